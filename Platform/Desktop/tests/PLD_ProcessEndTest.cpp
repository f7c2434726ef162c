#include "Platform/Desktop/PLD_ProcessEnd.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

#include <unistd.h>

// Run in a child of the test below: prints without flushing, leaves an exit
// handler that would mark a normal end, and a thread that never returns.
TEST(PLD_ProcessEnd, DISABLED_child)
{
    if (!std::getenv("CVN_PROCESS_END_CHILD"))
        GTEST_SKIP();
    std::fflush(nullptr);
    std::setvbuf(stdout, nullptr, _IOFBF, 4096);
    std::atexit([] { (void)!write(STDOUT_FILENO, "<teardown>", 10); });
    std::printf("<printed>");
    std::thread([] {
        for (;;)
            pause();
    }).detach();
    PLD_ProcessEnd::EndNow(7);
    std::_Exit(99);
}

// The child ends with the code it was given and what it printed, its
// thread still running, without the exit handlers of a normal end.
TEST(PLD_ProcessEnd, ends_with_the_code_and_the_output_but_without_the_teardown)
{
    if (!PLD_ProcessEnd::EndsAtOnce())
        GTEST_SKIP() << "the leak checker keeps the teardown";
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("CVN_PROCESS_END_CHILD", "1");
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=PLD_ProcessEnd.DISABLED_child", "--gtest_also_run_disabled_tests"});
    ASSERT_TRUE(child.waitForFinished(30000));
    const QByteArray out = child.readAllStandardOutput();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 7) << out.toStdString();
    EXPECT_TRUE(out.contains("<printed>")) << out.toStdString();
    EXPECT_FALSE(out.contains("<teardown>")) << out.toStdString();
}
