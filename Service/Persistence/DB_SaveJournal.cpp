#include "Service/Persistence/DB_SaveJournal.h"

#include "Service/Persistence/DB_Messages.h"
#include "Service/Persistence/DB_SaveLog.h"
#include "Service/UtilitiesSrv/UT_FormatMessage.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kHeader = "Celvane save journal 1\n";
// A project of a hundred thousand drawings needs a few megabytes.
constexpr std::size_t kMaxBytes = 64u << 20;

std::uint64_t Fnv1a(std::string_view bytes)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string Escape(const std::string& path)
{
    std::string out;
    for (char c : path) {
        if (c == '%' || c == '\t' || c == '\n' || c == '\r') {
            char code[4];
            std::snprintf(code, sizeof code, "%%%02X", unsigned(static_cast<unsigned char>(c)));
            out += code;
        } else {
            out += c;
        }
    }
    return out;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool Unescape(std::string_view text, std::string& out)
{
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size())
            return false;
        const int high = HexDigit(text[i + 1]), low = HexDigit(text[i + 2]);
        if (high < 0 || low < 0)
            return false;
        out += char(high * 16 + low);
        i += 2;
    }
    return true;
}

// "a/b" for a path inside the folder; the path itself otherwise.
std::string Relative(const std::string& folder, const std::string& path)
{
    if (path.size() > folder.size() + 1 && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/')
        return path.substr(folder.size() + 1);
    return path;
}

// A stored relative path: plain names joined by '/', none "." or "..".
bool IsPlainRelative(std::string_view path)
{
    if (path.empty() || path.front() == '/')
        return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == ".." || part.find('\0') != std::string_view::npos)
            return false;
        start = end + 1;
    }
    return true;
}

bool IsInside(const std::string& folder, const std::string& path)
{
    return Relative(folder, path) != path;
}

bool Exists(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

UT_String FromPath(const std::string& path)
{
    return UT_String(path.c_str());
}

std::string Parent(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Undoes one step whose effect is on the disk; true when nothing was left to do.
bool Undo(const std::string& folder, const DB_SaveJournal::Step& step, UT_String& message)
{
    DB_SaveLogFileOps& ops = DB_SaveLogFileOps::Current();
    const bool fromInside = IsInside(folder, step.from), toInside = IsInside(folder, step.to);
    if (step.kind == DB_SaveJournal::Copy) {
        // The copy did not exist before the save.
        if (toInside && Exists(step.to) && ops.Delete(PL_FileSpec(FromPath(step.to))) != 0) {
            message = UT_FormatMessage(DB_Messages::Translate("Unable to access file %1$S.\n[E1020]"),
                                       FromPath(NameOf(step.to)));
            return false;
        }
        return true;
    }
    // Outside paths are never read back into the project: a record is
    // outside input.
    if (!fromInside || !toInside || Exists(step.from) || !Exists(step.to))
        return true;
    const int failed = Parent(step.from) == Parent(step.to)
                           ? ops.Rename(PL_FileSpec(FromPath(step.to)), FromPath(NameOf(step.from)))
                           : ops.Move(PL_FileSpec(FromPath(step.to)), PL_FileSpec(FromPath(step.from)));
    if (failed != 0) {
        message = UT_FormatMessage(DB_Messages::Translate("Unable to rename %1$S to %2$S.\n[E1019]"),
                                   FromPath(NameOf(step.to)), FromPath(NameOf(step.from)));
        return false;
    }
    return true;
}

// What a save's temporary or set-aside name stands for: "X.new", "X.3.new",
// "X.deleted", "X.3.deleted" name X. Empty for other names.
std::string LeftOverBase(const std::string& name, const char* suffix)
{
    const std::string tail = std::string(".") + suffix;
    if (name.size() <= tail.size() || name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
        return std::string();
    return name.substr(0, name.size() - tail.size());
}

// "X.3" -> "X"; empty when there is no number.
std::string WithoutNumber(const std::string& base)
{
    const auto dot = base.find_last_of('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == base.size())
        return std::string();
    for (std::size_t i = dot + 1; i < base.size(); ++i)
        if (base[i] < '0' || base[i] > '9')
            return std::string();
    return base.substr(0, dot);
}

struct LeftOvers
{
    std::vector<std::string> temporary;                 // "*.new" and journal temporaries
    std::vector<std::pair<std::string, std::string>> aside; // set-aside path, the path it stood at
};

// Every file or folder in the project folder that a save left behind. Set-aside
// folders are not entered.
LeftOvers FindLeftOvers(const std::string& folder)
{
    LeftOvers found;
    const std::string journalTemp = std::string(".") + DB_SaveJournal::FileName() + ".";
    std::error_code error;
    fs::recursive_directory_iterator it(fs::path(folder), fs::directory_options::skip_permission_denied, error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        const std::string path = it->path().string();
        const std::string name = it->path().filename().string();
        const std::string parent = Parent(path);
        if (it.depth() == 0 && name.compare(0, journalTemp.size(), journalTemp) == 0) {
            found.temporary.push_back(path);
            continue;
        }
        // Saves write files under temporary names, never folders: a folder
        // of that name is the user's.
        if (!LeftOverBase(name, "new").empty()) {
            if (!it->is_directory(error))
                found.temporary.push_back(path);
            continue;
        }
        const std::string base = LeftOverBase(name, "deleted");
        if (base.empty())
            continue;
        if (it->is_directory(error))
            it.disable_recursion_pending();
        // "X.1.deleted" is X's second aside, unless an "X.1" is there.
        std::string stood = base;
        const std::string unnumbered = WithoutNumber(base);
        if (!unnumbered.empty() && !Exists(parent + "/" + base))
            stood = unnumbered;
        found.aside.emplace_back(path, parent + "/" + stood);
    }
    return found;
}

// Removes what interrupted saves left. With `restoreOver`, a set-aside file
// also replaces the one at its name (a damaged record: the save was not
// complete, so the set-aside files are the last saved ones); otherwise it
// comes back only where its name is free.
void RemoveLeftOvers(const std::string& folder, bool restoreOver)
{
    DB_SaveLogFileOps& ops = DB_SaveLogFileOps::Current();
    LeftOvers found = FindLeftOvers(folder);
    std::set<std::string> restored;
    for (const auto& [aside, stood] : found.aside) {
        const bool free = !Exists(stood);
        if ((free || restoreOver) && restored.insert(stood).second) {
            if (!free && fs::is_directory(fs::symlink_status(stood)) != fs::is_directory(fs::symlink_status(aside)))
                continue;
            if (!free)
                ops.Delete(PL_FileSpec(FromPath(stood)));
            if (ops.Rename(PL_FileSpec(FromPath(aside)), FromPath(NameOf(stood))) == 0)
                continue;
        }
        ops.Delete(PL_FileSpec(FromPath(aside)));
    }
    for (const std::string& path : found.temporary)
        ops.Delete(PL_FileSpec(FromPath(path)));
}

// Whether `from` is a temporary name a save gives the new content of `to`:
// "X.new" or "X.<n>.new".
bool IsTemporaryNameOf(const std::string& from, const std::string& to)
{
    const std::string base = LeftOverBase(from, "new");
    return !to.empty() && (base == to || WithoutNumber(base) == to);
}

// Whether the relative path leads through plain folders only (no link that
// could lead out of the folder).
bool ThroughPlainFolders(const std::string& folder, const std::string& relative)
{
    std::string path = folder;
    std::size_t start = 0;
    for (std::size_t slash = relative.find('/'); slash != std::string::npos; slash = relative.find('/', start)) {
        path += "/" + relative.substr(start, slash - start);
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            return false;
        start = slash + 1;
    }
    return true;
}

// A damaged record is not followed; but each of its lines that still reads
// as a new file of the save, renamed into place from its temporary name
// inside the folder, names a file that only the interrupted save brought:
// it goes once its temporary is gone (the rename happened). A file it
// replaced comes back from its set-aside copy afterwards.
void RemoveNewFilesOfDamagedRecord(const std::string& folder, std::string_view bytes)
{
    DB_SaveLogFileOps& ops = DB_SaveLogFileOps::Current();
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t end = std::min(bytes.find('\n', at), bytes.size());
        const std::string_view line = bytes.substr(at, end - at);
        at = end + 1;
        if (line.size() < 5 || line[0] != DB_SaveJournal::NewFile || line[1] != '\t')
            continue;
        const std::string_view rest = line.substr(2);
        const std::size_t tab = rest.find('\t');
        if (tab == std::string_view::npos || rest.find('\t', tab + 1) != std::string_view::npos)
            continue;
        std::string from, to;
        // Relative paths only: those are the ones inside the folder.
        if (!Unescape(rest.substr(0, tab), from) || !Unescape(rest.substr(tab + 1), to) || !IsPlainRelative(from)
            || !IsPlainRelative(to) || Parent("/" + from) != Parent("/" + to) || !IsTemporaryNameOf(from, to)
            || to == DB_SaveJournal::FileName() || !ThroughPlainFolders(folder, to))
            continue;
        const std::string target = folder + "/" + to;
        struct stat st;
        if (Exists(folder + "/" + from) || lstat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        ops.Delete(PL_FileSpec(FromPath(target)));
    }
}

} // namespace

const char* DB_SaveJournal::FileName()
{
    return "save.journal";
}

std::string DB_SaveJournal::Format(const std::string& folder, const std::vector<Step>& steps)
{
    std::string bytes(kHeader);
    for (const Step& step : steps) {
        bytes += char(step.kind);
        bytes += '\t';
        bytes += Escape(Relative(folder, step.from));
        bytes += '\t';
        bytes += Escape(Relative(folder, step.to));
        bytes += '\n';
    }
    char trailer[64];
    std::snprintf(trailer, sizeof trailer, "end\t%zu\t%016llx\n", steps.size(),
                  static_cast<unsigned long long>(Fnv1a(bytes)));
    return bytes + trailer;
}

bool DB_SaveJournal::Parse(const std::string& folder, std::string_view bytes, std::vector<Step>& steps)
{
    if (ParseSteps(folder, bytes, steps))
        return true;
    steps.clear();
    return false;
}

bool DB_SaveJournal::ParseSteps(const std::string& folder, std::string_view bytes, std::vector<Step>& steps)
{
    steps.clear();
    if (bytes.size() > kMaxBytes || bytes.substr(0, kHeader.size()) != kHeader || bytes.empty()
        || bytes.back() != '\n')
        return false;
    const std::size_t trailerStart = bytes.find_last_of('\n', bytes.size() - 2);
    if (trailerStart == std::string_view::npos || trailerStart + 1 < kHeader.size())
        return false;
    const std::string_view body = bytes.substr(0, trailerStart + 1);
    char expected[64];
    std::snprintf(expected, sizeof expected, "end\t%016llx\n", static_cast<unsigned long long>(Fnv1a(body)));
    std::string_view trailer = bytes.substr(trailerStart + 1);
    // "end\t<count>\t<hash>\n": the count is checked against the lines below.
    const std::size_t firstTab = trailer.find('\t'), lastTab = trailer.find_last_of('\t');
    if (firstTab != 3 || lastTab == firstTab || trailer.substr(0, 3) != "end"
        || std::string_view(expected + 3) != trailer.substr(lastTab))
        return false;
    const std::string_view count = trailer.substr(firstTab + 1, lastTab - firstTab - 1);
    if (count.empty() || count.size() > 9 || count.find_first_not_of("0123456789") != std::string_view::npos)
        return false;

    std::size_t at = kHeader.size();
    while (at < body.size()) {
        const std::size_t end = body.find('\n', at);
        const std::string_view line = body.substr(at, end - at);
        at = end + 1;
        if (line.size() < 5 || line[1] != '\t')
            return false;
        Step step;
        switch (line[0]) {
        case NewFile:
        case Rename:
        case Copy:
        case Move:
        case Remove: step.kind = Kind(line[0]); break;
        default: return false;
        }
        const std::string_view rest = line.substr(2);
        const std::size_t tab = rest.find('\t');
        if (tab == std::string_view::npos || rest.find('\t', tab + 1) != std::string_view::npos)
            return false;
        for (auto [text, path] : {std::pair{rest.substr(0, tab), &step.from}, std::pair{rest.substr(tab + 1), &step.to}}) {
            std::string plain;
            if (!Unescape(text, plain) || plain.empty())
                return false;
            if (plain.front() == '/') {
                if (!IsPlainRelative(std::string_view(plain).substr(1)))
                    return false;
                *path = plain;
            } else {
                if (!IsPlainRelative(plain))
                    return false;
                *path = folder + "/" + plain;
            }
        }
        steps.push_back(std::move(step));
    }
    return std::to_string(steps.size()) == count;
}

bool DB_SaveJournal::Recover(const PL_FileSpec& projectFolder, UT_String& message)
{
    message.clear();
    const std::string folder = projectFolder.GetUTF8Path();
    struct stat st;
    if (folder.empty() || lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return true;
    const std::string record = folder + "/" + FileName();
    DB_SaveLogFileOps& ops = DB_SaveLogFileOps::Current();
    // Only a plain file is a record: a folder or a pipe of that name is
    // left alone (and never waited on).
    if (lstat(record.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        std::string bytes;
        bool read = false;
        {
            std::ifstream in(record, std::ios::binary);
            if (in) {
                in.seekg(0, std::ios::end);
                const std::streamoff size = in.tellg();
                if (size >= 0 && std::size_t(size) <= kMaxBytes) {
                    in.seekg(0);
                    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
                    read = !in.bad();
                }
            }
        }
        std::vector<Step> steps;
        const bool valid = read && Parse(folder, bytes, steps);
        bool committed = valid && !steps.empty();
        for (const Step& step : steps)
            committed = committed && step.kind == Remove;
        if (committed) {
            // The save was complete: only its set-aside files were still to go.
            for (const Step& step : steps)
                if (IsInside(folder, step.from))
                    ops.Delete(PL_FileSpec(FromPath(step.from)));
        } else if (valid) {
            // Last step first: each undo finds its name free again.
            for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
                if (!Undo(folder, *step, message)) {
                    message = UT_FormatMessage(
                        DB_Messages::Translate("The last save of %1$S was interrupted and could not be undone.\n%2$S"),
                        projectFolder.GetName(), message);
                    return false;
                }
            }
            for (const Step& step : steps)
                if (step.kind == NewFile && IsInside(folder, step.from))
                    ops.Delete(PL_FileSpec(FromPath(step.from)));
        } else {
            RemoveNewFilesOfDamagedRecord(folder, bytes);
            RemoveLeftOvers(folder, true);
        }
        if (ops.Delete(PL_FileSpec(FromPath(record))) != 0 && Exists(record)) {
            message = UT_FormatMessage(DB_Messages::Translate("Unable to access file %1$S.\n[E1020]"),
                                       FromPath(FileName()));
            return false;
        }
        ops.SyncFolder(projectFolder);
    }
    RemoveLeftOvers(folder, false);
    return true;
}
