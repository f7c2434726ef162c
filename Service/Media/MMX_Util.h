#pragma once

// MMX_Util: what the media layer can open, and how a sound it cannot decode
// is reported.

#include "Service/UtilitiesSrv/UT_String.h"

namespace MMX_Util {
// The extension (no dot; letter case ignored) names a sound format the
// program decodes.
bool IsFormatSupported(const UT_String& extension);
// "The format of (name) is invalid or unsupported." [E1212]; for a missing
// file (code -43) "cannot be found" [E1211], once a run.
void InvalidFormatError(const UT_String& name, int code);
} // namespace MMX_Util
