/*
 * Gives the fuzz harnesses their ground on disk: a scratch folder for each process, whole-file
 * reads and writes, tree listing and removal, and a check that a reader kept to its target. The
 * first call to Scratch clears the folders of ended processes and makes a new one; later calls
 * return the same path. Failed writes and failed checks go through Fail, which prints to stderr
 * and aborts, while removal ignores its errors.
 */
#include "fuzz/FuzzSupport.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>

#include <cerrno>

#include <signal.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace CvnFuzz {

namespace {

// Folders of processes that are gone: libFuzzer ends without running
// destructors, so each new process clears what the ended ones left.
void RemoveOrphans(const std::string& base)
{
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(base, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("cvn-fuzz-", 0) != 0)
            continue;
        // Skips the nine characters of the prefix and stops at the dash after the pid, so
        // "cvn-fuzz-4711-aB3xYz" gives 4711. Without digits there the result is 0, which the next
        // test turns away.
        const long pid = std::strtol(name.c_str() + 9, nullptr, 10);
        // Signal 0 is never delivered and only asks whether the process exists. EPERM would mean a
        // live process of another user, so ESRCH alone counts as gone.
        if (pid > 0 && kill(pid_t(pid), 0) != 0 && errno == ESRCH)
            RemoveTree(entry.path().string());
    }
}

struct ScratchFolder
{
    std::string path;
    ScratchFolder()
    {
        std::error_code ec;
        const bool memory = fs::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0;
        const std::string base = memory ? std::string("/dev/shm") : fs::temp_directory_path().string();
        RemoveOrphans(base);
        // mkdtemp replaces the six X in place, so path can take the name only afterwards.
        // RemoveOrphans in a later process reads the pid back from it.
        std::string templ = base + "/cvn-fuzz-" + std::to_string(getpid()) + "-XXXXXX";
        if (!mkdtemp(templ.data()))
            Fail("cannot make the scratch folder");
        path = templ;
    }
    ~ScratchFolder() { RemoveTree(path); }
};

} // namespace

const std::string& Scratch()
{
    static ScratchFolder folder;
    return folder.path;
}

void WriteFile(const std::string& path, const void* data, std::size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), std::streamsize(size));
    if (!out)
        Fail("cannot write " + path);
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    WriteFile(path, bytes.data(), bytes.size());
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void EnsureApplication()
{
    // QCoreApplication keeps a reference to argc and uses argv for its whole life, so both must be
    // static.
    static int argc = 1;
    static char name[] = "cvn-fuzz";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        static QCoreApplication app(argc, argv);
}

std::vector<std::string> ListTree(const std::string& folder)
{
    std::vector<std::string> items;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        items.push_back(fs::relative(it->path(), folder, ec).string());
    std::sort(items.begin(), items.end());
    return items;
}

void RemoveTree(const std::string& path)
{
    std::error_code ec;
    fs::remove_all(path, ec);
}

void MakeFolder(const std::string& path)
{
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec)
        Fail("cannot make " + path);
}

void CheckNothingBeside(const std::string& folder, const std::string& name, const char* reader)
{
    // The slash belongs to the prefix: with the name "target", "target/a" passes but "target2"
    // stops the process.
    for (const std::string& item : ListTree(folder))
        if (item != name && item.rfind(name + "/", 0) != 0)
            Fail(std::string(reader) + " wrote outside its target: " + item);
}

void Fail(const std::string& what)
{
    std::fprintf(stderr, "cvn-fuzz: %s\n", what.c_str());
    std::abort();
}

} // namespace CvnFuzz
