#include "Service/Media/MMX_Util.h"

#include "Platform/Audio/PLA_SoundFile.h"
#include "Service/UtilitiesSrv/UT_FormatMessage.h"
#include "Service/UtilitiesSrv/UT_LoadString.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <atomic>
#include <cctype>

namespace {
constexpr int kFileNotFound = -43;
std::atomic<bool> s_missingReported{false};
} // namespace

bool MMX_Util::IsFormatSupported(const UT_String& extension)
{
    std::string lower = extension.utf8();
    for (char& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return PLA_IsSoundExtension(lower);
}

void MMX_Util::InvalidFormatError(const UT_String& name, int code)
{
    if (code == kFileNotFound) {
        if (s_missingReported.exchange(true))
            return;
        UT_MessageBox(UT_MessageHandler::eError, UT_String(),
                      UT_FormatMessage(UT_LoadString(UT_String(
                                           "The file \"%S\" cannot be found.\nThe file may have been moved, renamed or "
                                           "deleted.\nFurther error messages will be suppressed.\n[E1211]")),
                                       name));
        return;
    }
    UT_MessageBox(UT_MessageHandler::eError, UT_String(),
                  UT_FormatMessage(UT_LoadString(UT_String("The format of (%S) is invalid or unsupported.\n[E1212]")),
                                   name));
}
