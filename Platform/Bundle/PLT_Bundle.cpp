/*
 * Finds resource files and translated strings under one resource folder, with a "<language>.lproj"
 * folder for each language. All settings and caches sit in a single BundleState behind a mutex,
 * and the helpers named Locked expect the caller to hold it. A string lookup goes through the
 * resolved languages in order, loads each table on first use by way of ParseStringsTable and
 * Reader, and stops at the first hit. Resource searches copy what they need from the state and
 * touch the disk after the lock is released. FolderIndex lists the same folders once and then
 * answers from memory.
 */
#include "Platform/Bundle/PLT_Bundle.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QString>

#include <algorithm>
#include <map>
#include <mutex>
#include <unordered_map>

#include <dirent.h>
#include <sys/stat.h>

namespace {

using Table = std::unordered_map<std::u16string, std::u16string>;

// Two overrides and two caches that depend on them, so a setter must drop the cache its value
// feeds. The mutex is not recursive: a function that holds it has to use the Locked helpers, as
// the public ones would lock again and hang.
struct BundleState
{
    std::mutex mutex;
    std::u16string folder;              // override; empty = default
    std::vector<std::string> languages; // override; empty = user's
    // The languages looked up, worked out once per override: the system's
    // list is asked of the platform, which is slow for a per-string cost.
    std::vector<std::string> resolved;
    bool resolvedValid = false;
    // Keyed by "<language>/<table>"; a missing file is cached as an empty table.
    std::map<std::string, Table> tables;
};

BundleState& state()
{
    // Built on first use, so other static initialisers may call in before this file's own have
    // run.
    static BundleState s;
    return s;
}

QString toQ(const std::u16string& s)
{
    return QString::fromUtf16(s.data(), int(s.size()));
}

std::u16string fromQ(const QString& s)
{
    // The length is passed on, so a zero unit inside the text does not cut it short.
    return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), std::size_t(s.size()));
}

QString executableFolder()
{
    // Works with or without an application object.
    QFileInfo exe(QStringLiteral("/proc/self/exe"));
    return QFileInfo(exe.symLinkTarget()).absolutePath();
}

// Worked out at each call, not stored. An unset and an empty variable both lead to the folder
// beside the executable: /opt/x/bin/app gives /opt/x/bin/Resources.
std::u16string defaultFolder()
{
    const QByteArray env = qgetenv("CELVANE_RESOURCES");
    if (!env.isEmpty())
        return fromQ(QDir::cleanPath(QString::fromLocal8Bit(env)));
    return fromQ(QDir::cleanPath(executableFolder() + QStringLiteral("/Resources")));
}

// Keeps the list free of empty and repeated names; a repeat holds its first, stronger place.
// "pt-BR" and "pt_BR" count as one.
void addLanguage(std::vector<std::string>& out, std::string name)
{
    for (char& c : name)
        if (c == '-')
            c = '_';
    if (name.empty())
        return;
    for (const std::string& have : out)
        if (have == name)
            return;
    out.push_back(name);
}

// Order is priority. {"fr-CA", "en_GB"} gives fr_CA, fr, en_GB, en; the closing "en" is then a
// repeat and is not added again.
std::vector<std::string> resolveLanguages(const BundleState& s)
{
    std::vector<std::string> out;
    std::vector<std::string> wanted = s.languages;
    if (wanted.empty())
        for (const QString& ui : QLocale::system().uiLanguages())
            wanted.push_back(ui.toStdString());
    for (const std::string& w : wanted) {
        std::string name = w;
        for (char& c : name)
            if (c == '-')
                c = '_';
        addLanguage(out, name);
        // "fr_CA" also tries "fr"; "zh_Hant_TW" tries "zh_Hant" and "zh".
        for (std::size_t cut = name.rfind('_'); cut != std::string::npos && cut > 0; cut = name.rfind('_', cut - 1)) {
            addLanguage(out, name.substr(0, cut));
            if (cut == 0)
                break;
        }
    }
    // English comes last as the common fallback, which also means that the list is never empty.
    addLanguage(out, "en");
    return out;
}

// The reference points into the state, so it may be used only while the mutex is held.
const std::vector<std::string>& languagesLocked(BundleState& s)
{
    if (!s.resolvedValid) {
        s.resolved = resolveLanguages(s);
        s.resolvedValid = true;
    }
    return s.resolved;
}

std::u16string folderLocked(BundleState& s)
{
    return s.folder.empty() ? defaultFolder() : s.folder;
}

// Table "Main" in "fr" is read from "<folder>/fr.lproj/Main.strings". The reference outlasts later
// insertions, because std::map does not move its nodes, but not a clearing of the cache.
const Table& tableLocked(BundleState& s, const std::string& language, const std::string& name)
{
    const std::string cacheKey = language + "/" + name;
    auto found = s.tables.find(cacheKey);
    if (found != s.tables.end())
        return found->second;

    Table table;
    const QString path = toQ(folderLocked(s)) + QLatin1Char('/') + QString::fromStdString(language)
                         + QStringLiteral(".lproj/") + QString::fromStdString(name) + QStringLiteral(".strings");
    QFile file(path);
    if (file.exists()) {
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = file.readAll();
            std::string error;
            // Entries read before the damage are kept and used. When a key occurs twice the later
            // value wins.
            for (auto& entry : PLT_Bundle::ParseStringsTable(bytes.toStdString(), &error))
                table[entry.first] = std::move(entry.second);
            if (!error.empty())
                qWarning().noquote() << "String table" << path << "is damaged:" << QString::fromStdString(error);
        } else {
            qWarning().noquote() << "String table" << path << "cannot be read";
        }
    }
    // Stored even when empty, so a missing or unreadable file is tried, and warned about, once
    // until the cache is cleared.
    return s.tables.emplace(cacheKey, std::move(table)).first->second;
}

// ---- ".strings" reader -----------------------------------------------------

class Reader
{
public:
    explicit Reader(const std::u16string& text)
        : m_text(text)
    {}

    std::vector<std::pair<std::u16string, std::u16string>> run(std::string* error)
    {
        std::vector<std::pair<std::u16string, std::u16string>> out;
        for (;;) {
            skipBlanks();
            // skipBlanks can fail too, on a comment that is never closed, so the flag is tested
            // along with the end.
            if (m_failed || atEnd())
                break;
            std::u16string key, value;
            if (!readString(key))
                break;
            skipBlanks();
            if (peek() == u';') {
                // A lone key stands for itself.
                ++m_pos;
                out.emplace_back(key, key);
                continue;
            }
            if (peek() != u'=') {
                fail("'=' expected");
                break;
            }
            ++m_pos;
            skipBlanks();
            if (!readString(value))
                break;
            skipBlanks();
            if (peek() != u';') {
                fail("';' expected");
                break;
            }
            ++m_pos;
            out.emplace_back(std::move(key), std::move(value));
        }
        if (error)
            *error = m_error;
        return out;
    }

private:
    bool atEnd() const { return m_pos >= m_text.size(); }
    // The zero unit at the end matches none of the expected marks, so callers can compare without
    // testing the end first.
    char16_t peek() const { return atEnd() ? u'\0' : m_text[m_pos]; }

    // The first fault wins; later ones are ignored. The line is one more than the newlines before
    // m_pos, so it must be called before the position moves on.
    void fail(const char* what)
    {
        if (m_failed)
            return;
        m_failed = true;
        int line = 1;
        for (std::size_t i = 0; i < m_pos && i < m_text.size(); ++i)
            if (m_text[i] == u'\n')
                ++line;
        m_error = std::string(what) + " at line " + std::to_string(line);
    }

    void skipBlanks()
    {
        while (!atEnd()) {
            char16_t c = m_text[m_pos];
            if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == 0xFEFF) {
                ++m_pos;
            } else if (c == u'/' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == u'/') {
                while (!atEnd() && m_text[m_pos] != u'\n')
                    ++m_pos;
            } else if (c == u'/' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == u'*') {
                std::size_t end = m_text.find(u"*/", m_pos + 2);
                if (end == std::u16string::npos) {
                    // Called while m_pos is still at the opening mark, so the message names the
                    // line where the comment begins, not the last line.
                    fail("unterminated comment");
                    m_pos = m_text.size();
                    return;
                }
                m_pos = end + 2;
            } else {
                return;
            }
        }
    }

    // The slash is allowed, so a//b without quotes is one string. At the start of a token
    // skipBlanks has already taken // as a comment.
    static bool isBareChar(char16_t c)
    {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_'
               || c == u'$' || c == u'+' || c == u'/' || c == u':' || c == u'.' || c == u'-';
    }

    static int hexValue(char16_t c)
    {
        if (c >= u'0' && c <= u'9')
            return c - u'0';
        if (c >= u'a' && c <= u'f')
            return c - u'a' + 10;
        if (c >= u'A' && c <= u'F')
            return c - u'A' + 10;
        return -1;
    }

    // Reads a quoted or a bare string. "" is a valid empty string, while a bare one needs at least
    // one character. Each false return comes after fail, so the caller can simply stop.
    bool readString(std::u16string& out)
    {
        out.clear();
        if (peek() != u'"') {
            while (!atEnd() && isBareChar(m_text[m_pos]))
                out += m_text[m_pos++];
            if (out.empty()) {
                fail("string expected");
                return false;
            }
            return true;
        }
        ++m_pos;
        while (!atEnd()) {
            char16_t c = m_text[m_pos++];
            if (c == u'"')
                return true;
            if (c != u'\\') {
                out += c;
                continue;
            }
            // A backslash as the last character leaves the loop and ends as an unterminated
            // string.
            if (atEnd())
                break;
            char16_t e = m_text[m_pos++];
            switch (e) {
            case u'n': out += u'\n'; break;
            case u't': out += u'\t'; break;
            case u'r': out += u'\r'; break;
            case u'a': out += u'\a'; break;
            case u'b': out += u'\b'; break;
            case u'f': out += u'\f'; break;
            case u'v': out += u'\v'; break;
            case u'U':
            case u'u': {
                // Takes one to four hex digits and makes one UTF-16 unit: \U00e9 gives 0xE9. A
                // character beyond U+FFFF needs two escapes, one for each surrogate.
                int v = 0, n = 0;
                while (n < 4 && !atEnd() && hexValue(m_text[m_pos]) >= 0) {
                    v = v * 16 + hexValue(m_text[m_pos++]);
                    ++n;
                }
                if (n == 0) {
                    fail("bad \\U escape");
                    return false;
                }
                out += char16_t(v);
                break;
            }
            default:
                if (e >= u'0' && e <= u'7') {
                    // Up to three octal digits: \101 goes 1, 8, 65 and gives "A". A fourth digit
                    // is ordinary text.
                    int v = e - u'0', n = 1;
                    while (n < 3 && !atEnd() && m_text[m_pos] >= u'0' && m_text[m_pos] <= u'7') {
                        v = v * 8 + (m_text[m_pos++] - u'0');
                        ++n;
                    }
                    out += char16_t(v);
                } else {
                    out += e; // \" \\ \' and anything else stand for themselves
                }
            }
        }
        fail("unterminated string");
        return false;
    }

    // Held by reference: the text must live as long as the reader.
    const std::u16string& m_text;
    std::size_t m_pos = 0;
    bool m_failed = false;
    std::string m_error;
};

// A byte order mark selects UTF-16 and its byte order; anything else is read as UTF-8. FF FE 41 00
// is little-endian and gives "A". The mark is left out of the result, and an odd last byte is
// dropped.
std::u16string decode(const std::string& bytes)
{
    QString text;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF))) {
        const bool little = b[0] == 0xFF;
        std::u16string units;
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
            units += little ? char16_t(b[i] | (b[i + 1] << 8)) : char16_t((b[i] << 8) | b[i + 1]);
        return units;
    }
    return fromQ(QString::fromUtf8(bytes.data(), int(bytes.size())));
}

} // namespace

namespace PLT_Bundle {

std::u16string ResourceFolder()
{
    BundleState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return folderLocked(s);
}

void SetResourceFolder(const std::u16string& path)
{
    BundleState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // An empty path brings back the default folder and is kept out of cleanPath, as empty is the
    // mark for "no override".
    s.folder = path.empty() ? path : fromQ(QDir::cleanPath(toQ(path)));
    // The cache keys hold language and table name but not the folder, so old tables would
    // otherwise answer for the new folder.
    s.tables.clear();
}

// The parent of the resource folder: /opt/app/Resources gives /opt/app. This relies on the stored
// path being cleaned, since with a trailing slash absolutePath would return the folder itself.
std::u16string InstallationFolder()
{
    const QString resources = toQ(ResourceFolder());
    return fromQ(QDir::cleanPath(QFileInfo(resources).absolutePath()));
}

std::vector<std::string> PreferredLanguages()
{
    BundleState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return languagesLocked(s);
}

void SetPreferredLanguages(const std::vector<std::string>& languages)
{
    BundleState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.languages = languages;
    // The tables can stay, because each is stored under its own language.
    s.resolvedValid = false;
}

// The search is per key: one missing from the "fr" table is still looked for in the languages
// after it. A key found with an empty value counts as a hit. On false, value is left untouched.
bool LookUpString(const std::u16string& key, const std::string& table, std::u16string& value)
{
    BundleState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    for (const std::string& language : languagesLocked(s)) {
        const Table& t = tableLocked(s, language, table);
        auto hit = t.find(key);
        if (hit != t.end()) {
            value = hit->second;
            return true;
        }
    }
    return false;
}

std::u16string CopyLocalizedString(const std::u16string& key, const std::u16string& fallback, const std::string& table)
{
    std::u16string value;
    return LookUpString(key, table, value) ? value : fallback;
}

namespace {

// The first candidate that exists (any kind, or a regular file only), one
// look at each.
std::u16string findResource(const std::u16string& name, const std::u16string& subFolder, bool fileOnly)
{
    if (name.empty())
        return {};
    std::u16string folder;
    {
        // The lock covers only the copy of the folder; the file checks below run without it, so a
        // slow disk does not hold up other callers.
        BundleState& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        folder = folderLocked(s);
    }
    const auto found = [fileOnly](const QString& candidate) {
        return fileOnly ? QFileInfo(candidate).isFile() : QFileInfo::exists(candidate);
    };
    const QString root = toQ(folder);
    // For subfolder "icons" and name "a.png" this is "icons/a.png", which goes after the folder
    // itself and then after each language folder.
    const QString tail = (subFolder.empty() ? QString() : toQ(subFolder) + QLatin1Char('/')) + toQ(name);
    // Most resources sit in the folder itself: the languages are asked for
    // only when it does not hold this one.
    if (const QString candidate = root + QLatin1Char('/') + tail; found(candidate))
        return fromQ(QDir::cleanPath(candidate));
    std::vector<std::string> languages;
    {
        BundleState& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        languages = languagesLocked(s);
    }
    for (const std::string& language : languages)
        if (const QString candidate =
                root + QLatin1Char('/') + QString::fromStdString(language) + QStringLiteral(".lproj/") + tail;
            found(candidate))
            return fromQ(QDir::cleanPath(candidate));
    return {};
}

} // namespace

std::u16string FindResource(const std::u16string& name, const std::u16string& subFolder)
{
    return findResource(name, subFolder, false);
}

std::u16string FindResourceFile(const std::u16string& name, const std::u16string& subFolder)
{
    // A folder of the wanted name is passed over here and the search goes on, while FindResource
    // would return it.
    return findResource(name, subFolder, true);
}

// Takes a snapshot in the order findResource searches: the folder itself, then each language.
// Files added later, or a later change of folder or language, are not seen until a new index is
// made.
FolderIndex::FolderIndex(const std::u16string& subFolder)
{
    std::u16string folder;
    std::vector<std::string> languages;
    {
        BundleState& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        folder = folderLocked(s);
        languages = languagesLocked(s);
    }
    const QString root = toQ(folder);
    const QString tail = subFolder.empty() ? QString() : toQ(subFolder) + QLatin1Char('/');
    // Regular files and links to them, as QFileInfo::isFile takes them;
    // the entry's own type spares a stat where the file system gives it.
    const auto list = [this](const QString& dir) {
        const QByteArray native = QFile::encodeName(dir);
        DIR* listing = ::opendir(native.constData());
        if (!listing)
            return;
        // A file's name adds nothing for cleanPath to clean ("." and ".."
        // are folders): the folder is cleaned once.
        QString clean = QDir::cleanPath(dir);
        // Find joins prefix and name directly, so the slash that cleanPath removes is put back.
        if (!clean.endsWith(QLatin1Char('/')))
            clean += QLatin1Char('/');
        auto& names = m_folders.emplace_back(fromQ(clean), decltype(m_folders)::value_type::second_type()).second;
        while (const dirent* entry = ::readdir(listing)) {
            const unsigned char type = entry->d_type;
            if (type != DT_REG && type != DT_LNK && type != DT_UNKNOWN)
                continue;
            // A link, or an entry of unknown type, is checked with stat, which follows links: a
            // broken link or one to a folder is left out.
            if (type != DT_REG) {
                struct stat st;
                // No separator is needed, as the folder names passed in below end in a slash.
                const QByteArray path = native + entry->d_name;
                if (::stat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode))
                    continue;
            }
            // Names in ASCII read alike in every encoding of file names.
            const std::string_view stored(entry->d_name);
            if (std::all_of(stored.begin(), stored.end(), [](char c) { return (c & 0x80) == 0; }))
                names.emplace(stored);
            else
                names.emplace(QFile::decodeName(entry->d_name).toStdString());
        }
        ::closedir(listing);
    };
    list(root + QLatin1Char('/') + tail);
    for (const std::string& language : languages)
        list(root + QLatin1Char('/') + QString::fromStdString(language) + QStringLiteral(".lproj/") + tail);
}

// The name is taken as UTF-8, the form in which the constructor stored the names. The first folder
// that holds it wins, and the disk is not touched.
std::u16string FolderIndex::Find(std::string_view name) const
{
    if (name.empty())
        return {};
    for (const auto& [prefix, names] : m_folders)
        if (names.find(name) != names.end())
            return prefix + QString::fromUtf8(name.data(), int(name.size())).toStdU16String();
    return {};
}

// The overrides stay; only what was derived from them or read from disk is dropped, so edited
// tables and a changed system language show at the next lookup.
void FlushCaches()
{
    BundleState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.tables.clear();
    s.resolvedValid = false;
}

// Uses no shared state and takes no lock, which lets tableLocked call it with the mutex held. If
// error is given it is set in each case, to an empty string on success.
std::vector<std::pair<std::u16string, std::u16string>> ParseStringsTable(const std::string& bytes, std::string* error)
{
    const std::u16string text = decode(bytes);
    return Reader(text).run(error);
}

} // namespace PLT_Bundle
