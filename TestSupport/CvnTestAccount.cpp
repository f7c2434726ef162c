/*
 * Runs the tests in a forked child whose HOME, XDG and TMPDIR variables point into a fresh scratch
 * folder, while the parent waits, deletes the folder and ends with the child's status. The folders
 * and variables are set up before the fork, so the child simply inherits them. Functions
 * registered beforehand run in the child before it returns to main. The scratch path itself
 * travels in an environment variable, from which it is read back later.
 */
#include "TestSupport/CvnTestAccount.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr const char* kAccountVariable = "CVN_TEST_ACCOUNT";

// Read in a signal handler, hence the type. Zero means no child yet: kill with pid 0 would signal
// the whole process group.
volatile sig_atomic_t g_child = 0;

std::vector<void (*)()>& WhenInAccount()
{
    // Built on first use, so a library registering before main finds it ready whatever the order
    // of static initialisation.
    static std::vector<void (*)()> calls;
    return calls;
}

// A test may leave a folder it made read-only; its owner may still empty it.
void MakeRemovable(const fs::path& path)
{
    // symlink_status does not follow links, so a link to a folder elsewhere is neither walked nor
    // given new permissions.
    std::error_code error;
    if (!fs::is_directory(fs::symlink_status(path, error)))
        return;
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, error);
    for (const auto& entry : fs::directory_iterator(path, error))
        MakeRemovable(entry.path());
}

void Remove(const std::string& scratch)
{
    MakeRemovable(scratch);
    std::error_code error;
    fs::remove_all(scratch, error);
}

bool MakePrivateFolder(const std::string& path)
{
    // The error code decides, not the return value, which is also false for a folder that already
    // exists.
    std::error_code error;
    fs::create_directories(path, error);
    return !error && chmod(path.c_str(), 0700) == 0;
}

void Forward(int signal)
{
    if (g_child > 0)
        kill(pid_t(g_child), signal);
}

// Ends the way the child ended, so that CTest reports a crash as a crash.
[[noreturn]] void EndAs(int status)
{
    if (WIFEXITED(status))
        _exit(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        // The core worth having, if any, is the child's.
        const rlimit none{0, 0};
        setrlimit(RLIMIT_CORE, &none);
        std::signal(signal, SIG_DFL);
        // The signal may be blocked in this process, and raise would then leave it pending. The
        // exit below covers a signal that still does not end the process: 11 gives 139.
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, signal);
        sigprocmask(SIG_UNBLOCK, &set, nullptr);
        raise(signal);
        _exit(128 + signal);
    }
    _exit(1);
}

} // namespace

void CvnEnterOwnAccount(int argc, char** argv)
{
    // The 31 characters are the flag's name without its value. The re-run child returns here with
    // the variables it inherited.
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--gtest_internal_run_death_test", 31) == 0)
            return;
    const char* tmp = std::getenv("TMPDIR");
    const std::string base = tmp && *tmp ? tmp : "/tmp";
    const std::string program = argc > 0 && argv[0] ? fs::path(argv[0]).filename().string() : "test";
    std::string scratch = base + "/cvn-test-" + program + "-XXXXXX";
    // mkdtemp replaces the X's in place, so from here on scratch holds the real path.
    if (!mkdtemp(scratch.data())) {
        std::fprintf(stderr, "%s: cannot make the tests' own account under %s: %s\n", program.c_str(), base.c_str(),
                     std::strerror(errno));
        _exit(1);
    }
    const std::string home = scratch + "/home";
    const struct
    {
        const char* variable;
        std::string path;
    } folders[] = {
        {"HOME", home},
        {"XDG_CONFIG_HOME", home + "/.config"},
        {"XDG_CACHE_HOME", home + "/.cache"},
        {"XDG_DATA_HOME", home + "/.local/share"},
        {"XDG_STATE_HOME", home + "/.local/state"},
        {"XDG_RUNTIME_DIR", scratch + "/runtime"},
        // QTemporaryDir and the programs the tests start follow it.
        {"TMPDIR", scratch + "/tmp"},
    };
    for (const auto& folder : folders) {
        if (!MakePrivateFolder(folder.path)) {
            std::fprintf(stderr, "%s: cannot make %s\n", program.c_str(), folder.path.c_str());
            Remove(scratch);
            _exit(1);
        }
        setenv(folder.variable, folder.path.c_str(), 1);
    }
    // The system's own folders, not the session's list (which may name
    // folders in the home).
    setenv("XDG_CONFIG_DIRS", "/etc/xdg", 1);
    setenv("XDG_DATA_DIRS", "/usr/local/share:/usr/share", 1);
    // The session's bus reaches the user's keyring and settings.
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    setenv(kAccountVariable, scratch.c_str(), 1);

    // Output still buffered at the fork would be copied into the child and could be written twice.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        for (void (*then)() : WhenInAccount())
            then();
        return;
    }
    if (child < 0) {
        std::fprintf(stderr, "%s: cannot start the tests: %s\n", program.c_str(), std::strerror(errno));
        Remove(scratch);
        _exit(1);
    }
    g_child = child;
    struct sigaction forward = {};
    forward.sa_handler = Forward;
    sigemptyset(&forward.sa_mask);
    for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT})
        sigaction(signal, &forward, nullptr);
    // A forwarded signal interrupts waitpid. Waiting again keeps the folder in place until the
    // child has really ended.
    int status = 0;
    pid_t waited = 0;
    do
        waited = waitpid(child, &status, 0);
    while (waited < 0 && errno == EINTR);
    Remove(scratch);
    // 1 << 8 is the wait status of a normal exit with code 1, for when waitpid itself failed.
    EndAs(waited == child ? status : 1 << 8);
}

// The list is walked once, in order of registration, as the child starts; a function added later
// is not called.
void CvnWhenInOwnAccount(void (*then)())
{
    WhenInAccount().push_back(then);
}

std::string CvnAccountFolder()
{
    const char* folder = std::getenv(kAccountVariable);
    return folder ? folder : std::string();
}
