/*
 * Checks PLP_Process against small standard programs such as printf, pwd, false, sleep and cat,
 * each picked because its output or exit code shows one property of Run. The last test forks a
 * child of its own to check Running.
 */
#include "Platform/Process/PLP_Process.h"

#include "TestSupport/CvnTestTemp.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

TEST(PLP_Process, arguments_reach_the_program_unchanged_and_never_through_a_shell)
{
    CvnTestTemp tmp;
    const QString printfProgram = PLP_Process::FindProgram("printf");
    ASSERT_FALSE(printfProgram.isEmpty());
    // A shell would create `pwned` or, through the redirection, `x` in the working folder; printf
    // only prints the text back.
    const QString tricky = "$(touch " + tmp.file("pwned") + "); `id` & ; | > x";
    const PLP_Result r = PLP_Process::Run(printfProgram, {"%s", tricky}, tmp.path());
    EXPECT_TRUE(r.Succeeded());
    EXPECT_EQ(QString::fromUtf8(r.output), tricky);
    EXPECT_FALSE(QFile::exists(tmp.file("pwned")));
    EXPECT_FALSE(QFile::exists(tmp.file("x")));
}

TEST(PLP_Process, runs_in_the_working_folder_without_moving_the_caller)
{
    CvnTestTemp tmp;
    const QString before = QDir::currentPath();
    const PLP_Result r = PLP_Process::Run(PLP_Process::FindProgram("pwd"), {}, tmp.path());
    ASSERT_TRUE(r.Succeeded());
    // Compared as canonical paths, since the temporary folder may be reached through a symbolic
    // link.
    EXPECT_EQ(QDir(QString::fromUtf8(r.output).trimmed()).canonicalPath(), QDir(tmp.path()).canonicalPath());
    EXPECT_EQ(QDir::currentPath(), before);
}

TEST(PLP_Process, exit_codes_and_missing_programs_are_reported)
{
    const PLP_Result fail = PLP_Process::Run(PLP_Process::FindProgram("false"), {}, QString());
    // A non-zero exit code still counts as started and finished; only Succeeded() turns false.
    EXPECT_TRUE(fail.started);
    EXPECT_TRUE(fail.finished);
    EXPECT_NE(fail.exitCode, 0);
    EXPECT_FALSE(fail.Succeeded());
    const PLP_Result missing = PLP_Process::Run("/no/such/program", {}, QString());
    EXPECT_FALSE(missing.started);
    EXPECT_FALSE(missing.Succeeded());
    EXPECT_TRUE(PLP_Process::FindProgram("no-such-program-anywhere").isEmpty());
}

TEST(PLP_Process, a_program_over_its_time_limit_is_stopped)
{
    // The limit is 20 ms against a sleep of 5 seconds.
    const PLP_Result r = PLP_Process::Run(PLP_Process::FindProgram("sleep"), {"5"}, QString(), 20);
    EXPECT_TRUE(r.started);
    EXPECT_FALSE(r.finished);
    EXPECT_FALSE(r.Succeeded());
}

TEST(PLP_Process, standard_input_is_empty_so_a_prompt_cannot_hang)
{
    // With an inherited terminal cat would wait for input; the limit of 2 seconds keeps even a
    // failing test short.
    const PLP_Result r = PLP_Process::Run(PLP_Process::FindProgram("cat"), {}, QString(), 2000);
    EXPECT_TRUE(r.Succeeded());
    EXPECT_TRUE(r.output.isEmpty());
}

TEST(PLP_Process, a_process_runs_until_it_has_ended)
{
    EXPECT_TRUE(PLP_Process::Running(::getpid()));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // _exit skips the exit handlers and buffered output that the child has copied from the test
    // program.
    if (child == 0)
        ::_exit(0);
    int status = 0;
    // An ended child still answers kill() until it has been waited for, so Running is asked only
    // after this.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_FALSE(PLP_Process::Running(child)) << "ended and reaped";
    EXPECT_FALSE(PLP_Process::Running(0));
    EXPECT_FALSE(PLP_Process::Running(-1));
}
