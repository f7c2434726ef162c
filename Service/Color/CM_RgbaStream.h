#pragma once

// The stored form of CM_Rgba: four bytes, red, green, blue, alpha.

#include "Service/Color/Values/CM_Rgba.h"

class CPersistentStore;

CPersistentStore& operator<<(CPersistentStore& store, const CM_Rgba& colour);
CPersistentStore& operator>>(CPersistentStore& store, CM_Rgba& colour);
