#include "TestSupport/CvnBetweenTests.h"
#include "TestSupport/CvnThirdPartyLeaks.h"

#include <QApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

// Only read when the tests run under LeakSanitizer.
extern "C" const char* __lsan_default_suppressions()
{
    return CvnThirdPartyLeaks();
}

namespace {

// A test may leave a folder it made read-only; its owner may still empty it.
void MakeRemovable(const std::filesystem::path& path)
{
    std::error_code error;
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(path, error)))
        return;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, error);
    for (const auto& entry : std::filesystem::directory_iterator(path, error))
        MakeRemovable(entry.path());
}

std::string MakeFolder(const std::string& path)
{
    return mkdir(path.c_str(), 0700) == 0 ? path : std::string();
}

} // namespace

int main(int argc, char** argv)
{
    // Tests never touch the real user's settings, caches or runtime files.
    QStandardPaths::setTestModeEnabled(true);
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Everything a test program writes lives under one scratch folder of its
    // own, removed at the end whatever the tests did: its temporary folders
    // (TMPDIR, which QTemporaryDir and the programs the tests start follow),
    // the home that test mode keeps its files under (~/.qttest, which the
    // test programs that run side by side would otherwise share) and the
    // runtime folder. A death test's child leaves by _exit or a signal, so it
    // keeps its parent's folders, which the parent removes.
    bool deathTestChild = false;
    for (int i = 1; i < argc; ++i)
        deathTestChild = deathTestChild || std::strncmp(argv[i], "--gtest_internal_run_death_test", 31) == 0;
    std::string scratch;
    if (!deathTestChild) {
        const char* tmp = std::getenv("TMPDIR");
        const std::string base = tmp && *tmp ? tmp : "/tmp";
        std::string templ = base + "/cvn-test-" + std::filesystem::path(argv[0]).filename().string() + "-XXXXXX";
        if (mkdtemp(templ.data())) {
            scratch = templ;
            const std::string temporary = MakeFolder(scratch + "/tmp");
            if (!temporary.empty())
                setenv("TMPDIR", temporary.c_str(), 1);
            const std::string home = MakeFolder(scratch + "/home");
            if (!home.empty())
                setenv("HOME", home.c_str(), 1);
            if (!std::getenv("XDG_RUNTIME_DIR")) {
                const std::string runtime = MakeFolder(scratch + "/runtime");
                if (!runtime.empty())
                    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
            }
        }
    }
    ::testing::InitGoogleTest(&argc, argv);
    CvnWatchBetweenTests();
    int result = 0;
    {
        QApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
    if (!scratch.empty()) {
        MakeRemovable(scratch);
        std::error_code error;
        std::filesystem::remove_all(scratch, error);
    }
    return result;
}
