// The account of its own that every test program runs in.

#include "TestSupport/CvnTestAccount.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <cstdlib>
#include <string>

#include <sys/resource.h>
#include <sys/stat.h>

namespace {

std::string Variable(const char* name)
{
    const char* value = std::getenv(name);
    // An unset variable reads as empty, since a string can't be built from null. Where unset
    // itself matters, the test asks getenv directly.
    return value ? value : std::string();
}

bool Within(const std::string& path, const std::string& folder)
{
    // A match at position 0 makes this a prefix test. The added slash keeps "/tmp/ab" out of
    // "/tmp/a", and the folder itself doesn't count as within. An empty folder has to be refused,
    // or the prefix would be "/" and fit any absolute path.
    return !folder.empty() && path.rfind(folder + "/", 0) == 0;
}

bool PrivateFolder(const std::string& path)
{
    struct stat info;
    // The mask keeps just the nine permission bits, so the owner must have full access and group
    // and others none: 0700 passes, 0750 fails.
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && (info.st_mode & 0777) == 0700;
}

// This program again, running one of its tests with TMPDIR in `base`, so
// that the account it makes there can be looked for after it ends.
QProcess::ExitStatus RunAlone(const QString& test, const QString& base, int* code)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), base);
    // Marks the child: the disabled tests skip without it, so running all disabled tests by hand
    // neither fails nor crashes.
    environment.insert(QStringLiteral("CVN_ACCOUNT_TEST_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=") + test, QStringLiteral("--gtest_also_run_disabled_tests")});
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has one
    // to return.
    EXPECT_TRUE(child.waitForFinished(60000)) << test.toStdString();
    *code = child.exitCode();
    return child.exitStatus();
}

} // namespace

TEST(CvnTestAccount, the_home_its_xdg_folders_and_the_temporary_folder_are_the_tests_own)
{
    const std::string account = CvnAccountFolder();
    ASSERT_FALSE(account.empty());
    const std::string home = Variable("HOME");
    EXPECT_TRUE(Within(home, account)) << home;
    EXPECT_TRUE(PrivateFolder(home)) << home;
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"}) {
        EXPECT_TRUE(Within(Variable(name), home)) << name << " " << Variable(name);
        EXPECT_TRUE(PrivateFolder(Variable(name))) << name;
    }
    for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
        EXPECT_TRUE(Within(Variable(name), account)) << name << " " << Variable(name);
        EXPECT_TRUE(PrivateFolder(Variable(name))) << name;
    }
    // Qt's own idea of the home has to agree with the variable, as code may ask either.
    EXPECT_EQ(QDir::homePath().toStdString(), home);
    EXPECT_TRUE(Within(QDir::tempPath().toStdString(), account));
    // The session's list of folders and its bus are the person's.
    EXPECT_EQ(Variable("XDG_DATA_DIRS"), "/usr/local/share:/usr/share");
    EXPECT_EQ(Variable("XDG_CONFIG_DIRS"), "/etc/xdg");
    EXPECT_EQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr);
}

// Run only by the test below, in a program of their own.
TEST(CvnTestAccount, DISABLED_fails)
{
    if (!std::getenv("CVN_ACCOUNT_TEST_CHILD"))
        GTEST_SKIP();
    // Puts something into the home first, so the account to be removed isn't an empty tree.
    QDir(QDir::homePath()).mkpath(QStringLiteral(".cache/Celvane"));
    ADD_FAILURE() << "as asked";
}

TEST(CvnTestAccount, DISABLED_crashes)
{
    if (!std::getenv("CVN_ACCOUNT_TEST_CHILD"))
        GTEST_SKIP();
    QDir(QDir::homePath()).mkpath(QStringLiteral(".config/Celvane"));
    const rlimit none{0, 0};
    // The crash is deliberate, so it asks for no core file.
    setrlimit(RLIMIT_CORE, &none);
    // With the default action back, the signal ends the process itself. A handler set earlier
    // could turn it into an ordinary exit, and the parent would not see CrashExit.
    std::signal(SIGSEGV, SIG_DFL);
    std::raise(SIGSEGV);
}

TEST(CvnTestAccount, the_account_goes_when_the_program_ends_however_its_tests_ended)
{
    // Each row gives a way to end and what QProcess should report for it. Google Test's main
    // result is 1 when a test failed, hence the code of the second row.
    const struct
    {
        const char* name;
        const char* test;
        QProcess::ExitStatus status;
        int code;
    } ends[] = {
        {"a pass", "CvnTestAccount.the_home_its_xdg_folders_and_the_temporary_folder_are_the_tests_own",
         QProcess::NormalExit, 0},
        {"a failure", "CvnTestAccount.DISABLED_fails", QProcess::NormalExit, 1},
        {"a crash", "CvnTestAccount.DISABLED_crashes", QProcess::CrashExit, SIGSEGV},
    };
    for (const auto& end : ends) {
        SCOPED_TRACE(end.name);
        // A new base for each row, so what one child left can't be counted against the next.
        QTemporaryDir base;
        ASSERT_TRUE(base.isValid());
        int code = -1;
        const QProcess::ExitStatus status = RunAlone(QString::fromLatin1(end.test), base.path(), &code);
        EXPECT_EQ(status, end.status);
        // A crash is reported as the child's own signal.
        EXPECT_EQ(code, end.code);
        // Hidden entries are listed too, so a leftover whose name starts with a dot also fails the
        // check.
        EXPECT_EQ(QDir(base.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }
}
