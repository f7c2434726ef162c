/*
 * Starts the movie layer on demand and reports its version, which callers compare with the oldest
 * they accept. Asking for the version runs the initialization itself, so no earlier call is
 * needed.
 */
#include "Service/Media/QT_Init.h"

#include "Platform/Movies/PLMV_MovieExport.h"
#include "Platform/Movies/PLMV_SoundDecoder.h"
#include "Platform/Movies/PLMV_Stills.h"
#include "Service/Media/MMX_Playback.h"
#include "Service/UtilitiesSrv/UT_FormatMessage.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QCoreApplication>

bool QT_Init::sInit = false;

namespace {
std::optional<std::uint32_t>& VersionOverride()
{
    static std::optional<std::uint32_t> version;
    return version;
}
} // namespace

int QT_Init::InitQTML()
{
    if (sInit) {
        ClearMoviesStickyError();
        return 0;
    }
    // FFmpeg's libraries are linked; what can fail is their version.
    if (!PLMV_Sound::Available())
        return -1;
    // Only success is remembered: after a failure the next call tests the libraries again.
    sInit = true;
    return 0;
}

std::uint32_t QT_Init::GetQuickTimeVersion()
{
    // The override is asked first, so a test gets its version without the libraries being touched;
    // setting an empty optional brings back the real answer.
    if (VersionOverride())
        return *VersionOverride();
    if (InitQTML() != 0)
        return 0;
    return PLMV_Formats::Version();
}

bool QT_Init::CheckForImageCompresionMgr()
{
    return PLMV_Stills::CanWrite("png");
}

void QT_Init::QuickTimeMissingMessage(const UT_String& text)
{
    // The text is translated with its %S still in place, so one translation serves every inserted
    // message.
    const UT_String message(QCoreApplication::translate(
        "QObject", "Failed to initialize the movie libraries.\n%S\nWe strongly suggest that you install or reinstall "
                   "FFmpeg's libraries from your distribution's packages:\n\n\t\t\t\tlibavformat, libavcodec, libswscale "
                   "and libswresample.\n[E1227]"));
    UT_WarningMessage(UT_FormatMessage(message, text));
}

void QT_Init::SetVersionForTesting(std::optional<std::uint32_t> version)
{
    VersionOverride() = version;
}
