#pragma once

#include "Service/Scene/AS_CompositionOrder.h"
