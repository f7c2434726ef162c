#pragma once

// QT_Init: the one entry into the movie layer. The program's stills go
// through the platform's image codecs and its sounds and movies through
// FFmpeg (Platform/Movies), both linked with the program; what can still be
// missing is an image encoder or a recent enough FFmpeg.

#include "Service/UtilitiesSrv/UT_String.h"

#include <cstdint>
#include <optional>

class QT_Init
{
public:
    // 0 when the movie layer can be used; later calls only clear the
    // sticky movie error.
    static int InitQTML();
    // 0x04100000 or above once FFmpeg opens, else 0.
    static std::uint32_t GetQuickTimeVersion();
    // Whether an image encoder can be opened (PNG, the program's own still
    // format, is asked for).
    static bool CheckForImageCompresionMgr();
    // The warning that the movie libraries are missing, with text in place
    // of its %S. [E1227]
    static void QuickTimeMissingMessage(const UT_String& text);

    static bool sInit;
    // Tests: the version GetQuickTimeVersion answers.
    static void SetVersionForTesting(std::optional<std::uint32_t> version);
};
