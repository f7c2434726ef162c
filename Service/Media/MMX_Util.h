#pragma once

// MMX_Util: what the media layer can open, and how a sound it cannot decode
// is reported.

#include "Service/UtilitiesSrv/UT_String.h"

#include <map>
#include <set>
#include <string>

namespace MMX_Util {
// Whether sounds can be decoded; otherwise says "You will not be able to
// import sounds." [E1210] and gives false.
bool Initialize();
// The MIME type the movie layer's readers declare for the name's
// extension; false when none.
bool GetMimeTypeFromName(const UT_String& name, std::string& mime);
// The extension (no dot; letter case ignored) names a sound format the
// program decodes.
bool IsFormatSupported(const UT_String& extension);
// The sound formats by description, each with its extensions (no dot):
// libsndfile's own, then the compressed sounds FFmpeg reads; true.
bool GetSoundFormats(std::map<std::string, std::set<std::string>>& formats);
// "The format of (name) is invalid or unsupported." [E1212]; for a missing
// file (code -43) "cannot be found" [E1211], once a run.
void InvalidFormatError(const UT_String& name, int code);
} // namespace MMX_Util
