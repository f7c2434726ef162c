#include "Service/Media/MMX_Util.h"

#include "Platform/Audio/PLA_SoundFile.h"
#include "Platform/Movies/PLMV_SoundDecoder.h"
#include "Service/UtilitiesSrv/UT_FormatMessage.h"
#include "Service/UtilitiesSrv/UT_LoadString.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <atomic>
#include <cctype>

namespace {
constexpr int kFileNotFound = -43;
std::atomic<bool> s_missingReported{false};
} // namespace

bool MMX_Util::Initialize()
{
    if (PLMV_Sound::Available())
        return true;
    UT_MessageBox(UT_MessageHandler::eError, UT_String(),
                  UT_LoadString(UT_String("You will not be able to import sounds.\n[E1210]")));
    return false;
}

bool MMX_Util::GetMimeTypeFromName(const UT_String& name, std::string& mime)
{
    const std::string text = name.utf8();
    const std::size_t dot = text.rfind('.');
    if (dot == std::string::npos || text.find('/', dot) != std::string::npos)
        return false;
    std::string extension = text.substr(dot + 1);
    for (char& c : extension)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return PLMV_Sound::MimeTypeOf(extension, mime);
}

bool MMX_Util::IsFormatSupported(const UT_String& extension)
{
    std::string lower = extension.utf8();
    for (char& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return PLA_IsSoundExtension(lower) || PLMV_Sound::IsReadableExtension(lower);
}

bool MMX_Util::GetSoundFormats(std::map<std::string, std::set<std::string>>& formats)
{
    formats.clear();
    for (const auto& [name, extension] : PLA_SoundFormats())
        formats[name].insert(extension);
    for (const char* extension : {"mp3", "m4a", "aac", "opus", "wma"})
        if (PLMV_Sound::IsReadableExtension(extension))
            formats["Compressed Sound"].insert(extension);
    return true;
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
