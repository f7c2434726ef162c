/*
 * Decides which extensions the import accepts, builds the dialog filters and words the errors for
 * files that fail. Both tables are built on first use and then only read, so the filters and the
 * extension checks draw on the same data. The movie table comes from the video reader and the
 * sound table is fixed here. Error reporting keeps its own state for the whole run: a flag that
 * silences repeated missing-file errors, and a locked set of the names called unreadable, which
 * later queries read.
 */
#include "Service/Media/MMX_Util.h"

#include "Platform/Audio/PLA_SoundFile.h"
#include "Platform/Movies/PLMV_SoundDecoder.h"
#include "Platform/Movies/PLMV_Stills.h"
#include "Platform/Movies/PLMV_VideoReader.h"
#include "Service/Media/QT_Init.h"
#include "Service/UtilitiesSrv/UT_FormatMessage.h"
#include "Service/UtilitiesSrv/UT_LoadString.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QCoreApplication>

#include <atomic>
#include <mutex>
#include <set>
#include <cctype>

namespace {
constexpr int kFileNotFound = -43;
// One flag for all names: once one missing file has been reported, a different missing file is
// silent too.
std::atomic<bool> s_missingReported{false};
// Names whose format was said to be unreadable in this run.
std::mutex s_unreadableLock;
std::set<UT_String> s_unreadable;

// The movies the movie layer reads: what FFmpeg has readers for.
const MMX_Util::FormatTable& MovieTable()
{
    // A function-local static is built at the first call, even with several threads calling, so
    // the reader is not asked during static initialization.
    static const MMX_Util::FormatTable table = PLMV_VideoReader::ReadableMovieFormats();
    return table;
}

const MMX_Util::FormatTable& SoundTable()
{
    // The map sorts by byte value, so the filter groups run AIFF, MP3, SUN, Wave and then m4a,
    // whose small letter sorts after the capitals.
    static const MMX_Util::FormatTable table = {{"AIFF", {"aif", "aifc", "aiff"}},
                                                {"MP3 - mpeg1 layer3", {"mp3"}},
                                                {"SUN uLaw", {"au"}},
                                                {"Wave", {"wav", "wave"}},
                                                {"m4a", {"m4a"}}};
    return table;
}

// Lowers only A to Z and leaves other bytes alone, so the result does not depend on the locale:
// "WAV" gives "wav".
std::string Lower(const UT_String& text)
{
    std::string lower = UT_W2S(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return lower;
}

// The comparison is exact, so callers pass lower case without a dot: "wav" is found, ".wav" is
// not.
bool InTable(const MMX_Util::FormatTable& table, const std::string& extension)
{
    for (const auto& [description, extensions] : table)
        if (extensions.count(extension))
            return true;
    return false;
}

QString Tr(const char* text)
{
    return QCoreApplication::translate("QObject", text);
}

// "Heading (*.a *.b );;Group (*.a *.b);;...;;All Files (*)".
QString FilterOf(const MMX_Util::FormatTable& table, const char* heading, bool withSwf)
{
    // The first group gathers the patterns of the whole table, since a Qt file dialog starts on
    // the first filter. The sound table gives "Supported Sound Formats (*.aif *.aifc *.aiff *.mp3
    // ... );;AIFF (*.aif *.aifc *.aiff);;" and so on.
    QString filter = Tr(heading) + QStringLiteral(" (");
    for (const auto& [description, extensions] : table)
        for (const std::string& extension : extensions)
            filter += QStringLiteral("*.") + QString::fromStdString(extension) + QLatin1Char(' ');
    if (withSwf)
        filter += QStringLiteral(" *.swf");
    filter += QStringLiteral(");;");
    for (const auto& [description, extensions] : table) {
        QStringList patterns;
        for (const std::string& extension : extensions)
            patterns << QStringLiteral("*.") + QString::fromStdString(extension);
        filter += QString::fromStdString(description) + QStringLiteral(" (") + patterns.join(QLatin1Char(' '))
                  + QStringLiteral(");;");
    }
    if (withSwf)
        filter += QStringLiteral("Flash (*.swf);;");
    return filter + Tr("All Files") + QStringLiteral(" (*)");
}

} // namespace

bool MMX_Util::Initialize()
{
    // The smallest version that passes is 0x04100000. The 0 of a movie layer that did not start
    // fails here too and brings the warning.
    if (QT_Init::GetQuickTimeVersion() > 0x040FFFFF)
        return true;
    QT_Init::QuickTimeMissingMessage(UT_String(Tr("You will not be able to import sounds.\n[E1210]")));
    return false;
}

bool MMX_Util::IsMovieFormatSupported(const UT_String& extension)
{
    return InTable(MovieTable(), Lower(extension));
}

bool MMX_Util::GetMovieDefaultExtensionAndFilterForImport(UT_String& extension, UT_String& filter, bool withSwf)
{
    extension = UT_String();
    filter = UT_String(FilterOf(MovieTable(), "Supported Movie Formats", withSwf));
    return true;
}

bool MMX_Util::MFCObtainDefaultExtensionAndFilterForImport(UT_String& extension, UT_String& filter)
{
    extension = UT_String("wav");
    filter = UT_String(FilterOf(SoundTable(), "Supported Sound Formats", false));
    return true;
}

bool MMX_Util::GetMovieDefaultExtensionAndFilterForImport(FormatTable& formats)
{
    if (&formats != &MovieTable())
        formats = MovieTable();
    return true;
}

bool MMX_Util::MFCObtainDefaultExtensionAndFilterForImport(FormatTable& formats)
{
    if (&formats != &SoundTable())
        formats = SoundTable();
    return true;
}

bool MMX_Util::GetMimeTypeFromName(const UT_String& name, std::string& mime)
{
    const std::string text = name.utf8();
    // The last dot counts, and a slash after it means that it belongs to a folder: "a.b/clip" has
    // no extension, while "clip.MOV" goes on as "mov".
    const std::size_t dot = text.rfind('.');
    // A name whose only dot comes first (".mov") has no extension.
    if (dot == std::string::npos || dot == 0 || text.find('/', dot) != std::string::npos)
        return false;
    std::string extension = text.substr(dot + 1);
    // The cast matters because tolower is undefined for negative values, which bytes of UTF-8 text
    // can be where char is signed.
    for (char& c : extension)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return PLMV_Sound::MimeTypeOf(extension, mime);
}

int MMX_Util::PictureCount(const PL_FileSpec& file)
{
    return PLMV_Stills::PictureCount(file.GetFilePath().ToQString());
}

bool MMX_Util::IsFormatSupported(const UT_String& extension)
{
    const std::string lower = Lower(extension);
    // The two tables are asked before the decoders. The last two tests look beyond the tables, so
    // an extension can be supported without standing in an import filter.
    return InTable(SoundTable(), lower) || IsMovieFormatSupported(extension) || PLA_IsSoundExtension(lower)
           || PLMV_Sound::IsReadableExtension(lower);
}

bool MMX_Util::GetSoundFormats(FormatTable& formats)
{
    formats.clear();
    // Indexing creates a group at its first row, so rows with the same name merge into one set of
    // extensions.
    for (const auto& [name, extension] : PLA_SoundFormats())
        formats[name].insert(extension);
    // The group is created only when one of these is readable, so no empty "Compressed Sound"
    // entry appears.
    for (const char* extension : {"mp3", "m4a", "aac", "opus", "wma"})
        if (PLMV_Sound::IsReadableExtension(extension))
            formats["Compressed Sound"].insert(extension);
    return true;
}

void MMX_Util::InvalidFormatError(const UT_String& name, int code)
{
    if (code == kFileNotFound) {
        // exchange sets the flag and gives its old value in one step, so of two threads arriving
        // together only one shows the message. Missing files return from this branch and never
        // enter the unreadable set.
        if (s_missingReported.exchange(true))
            return;
        UT_MessageBox(UT_MessageHandler::eError, UT_String(),
                      UT_FormatMessage(UT_LoadString(UT_String(
                                           "The file \"%S\" cannot be found.\nThe file may have been moved, renamed or "
                                           "deleted.\nFurther error messages will be suppressed.\n[E1211]")),
                                       name));
        return;
    }
    {
        // The block ends the lock before the message box opens; otherwise a thread asking
        // WasInvalidFormatReported would wait until the user closed it.
        const std::lock_guard<std::mutex> lock(s_unreadableLock);
        s_unreadable.insert(name);
    }
    UT_MessageBox(UT_MessageHandler::eError, UT_String(),
                  UT_FormatMessage(UT_LoadString(UT_String("The format of (%S) is invalid or unsupported.\n[E1212]")),
                                   name));
}

bool MMX_Util::WasInvalidFormatReported(const UT_String& name)
{
    const std::lock_guard<std::mutex> lock(s_unreadableLock);
    return s_unreadable.count(name) != 0;
}
