/*
 * Checks two small platform pieces: the record of which thread is the main one, and the Carbon
 * event and tablet calls, which answer with fixed error codes. The first test needs a process in
 * which no thread has been recorded yet.
 */
#include "Platform/Desktop/KAPP_Application.h"
#include "Platform/Desktop/PLD_Tablet.h"
#include "Platform/Desktop/TCarbonEvent.h"

#include <gtest/gtest.h>

#include <thread>

TEST(KAPP_Application, only_the_recorded_thread_is_the_main_one)
{
    // Before the record no thread is, this one included.
    EXPECT_FALSE(KAPP_Application::isMainThread());
    // Starts as the wrong answer, so the check passes only if the thread really wrote its result.
    bool otherBefore = true;
    std::thread([&] { otherBefore = KAPP_Application::isMainThread(); }).join();
    EXPECT_FALSE(otherBefore);

    KAPP_Application::setupMainThread();
    EXPECT_TRUE(KAPP_Application::isMainThread());
    bool other = true;
    std::thread([&] { other = KAPP_Application::isMainThread(); }).join();
    EXPECT_FALSE(other);

    // A thread that records itself takes the part over.
    std::thread([] { KAPP_Application::setupMainThread(); }).join();
    EXPECT_FALSE(KAPP_Application::isMainThread());
    // Gives the role back to this thread for tests that run later in the process.
    KAPP_Application::setupMainThread();
}

TEST(PLD_Platform, native_events_and_tablet_requests_answer_not_available)
{
    int marker = 7;
    const TCarbonEvent event(&marker);
    EXPECT_EQ(event.Event(), &marker);
    int out = 42;
    EXPECT_EQ(event.GetParameter(0x2D2D2D2D, 0x6C697374, sizeof out, &out), TCarbonEvent::kParameterNotFound);
    // A parameter that is not found must leave the caller's buffer untouched.
    EXPECT_EQ(out, 42);
    EXPECT_EQ(ResendLastTabletEventofType(0x57655078), kTabletDriverNotAvailable); // 'WePx'
}
