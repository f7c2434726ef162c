#pragma once

// MMX_Util: which movie and sound files the program imports, the
// file-dialog filters for them, their MIME types from the movie layer's
// readers, the version check before an import, and how a media file that
// cannot be read is reported.

#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <map>
#include <set>
#include <string>

namespace MMX_Util {
using FormatTable = std::map<std::string, std::set<std::string>>;

// Whether the movie libraries are recent enough (version 0x04100000 on);
// otherwise the [E1227] warning with "You will not be able to import
// sounds." [E1210] and false.
bool Initialize();
// The MIME type the movie layer's readers declare for the name's
// extension; false when none.
bool GetMimeTypeFromName(const UT_String& name, std::string& mime);
// The extension (no dot; letter case ignored, compared whole) names a sound
// or movie format of the tables, or a sound the program decodes.
bool IsFormatSupported(const UT_String& extension);
// The extension names a movie format of the table.
bool IsMovieFormatSupported(const UT_String& extension);
// Open-dialog filters: movies (default extension empty), with SWF or not;
// sounds (default extension "wav").
bool GetMovieDefaultExtensionAndFilterForImport(UT_String& extension, UT_String& filter, bool withSwf);
bool MFCObtainDefaultExtensionAndFilterForImport(UT_String& extension, UT_String& filter);
// Copies of the movie and sound tables; true.
bool GetMovieDefaultExtensionAndFilterForImport(FormatTable& formats);
bool MFCObtainDefaultExtensionAndFilterForImport(FormatTable& formats);
// The sound formats by description, each with its extensions (no dot):
// libsndfile's own, then the compressed sounds FFmpeg reads; true.
bool GetSoundFormats(FormatTable& formats);
// How many pictures a picture file holds (an animated GIF's frames, a
// TIFF's pages); 0 when it is no picture.
int PictureCount(const PL_FileSpec& file);
// "The format of (name) is invalid or unsupported." [E1212]; for a missing
// file (code -43) "cannot be found" [E1211], once a run.
void InvalidFormatError(const UT_String& name, int code);
// Whether this run said of the name that its format is invalid.
bool WasInvalidFormatReported(const UT_String& name);
} // namespace MMX_Util
