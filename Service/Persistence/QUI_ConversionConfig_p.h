#pragma once

// The product configuration entries the converter bridge reads, in one
// place, so that the bridge does not depend on where the tables live.

#include "Service/UtilitiesSrv/UT_String.h"

namespace QUI_ConversionConfig {

// Integer entry of the core configuration; 0 when the table lacks it.
int CoreInt(int index);
// Boolean entry of the core configuration; true when the table lacks it.
bool CoreBool(int index);
// The ";"-separated extensions the program opens itself (GUI string entry 3).
UT_String NativeExtensions();

} // namespace QUI_ConversionConfig
