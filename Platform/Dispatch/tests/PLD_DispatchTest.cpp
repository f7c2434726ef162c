/*
 * Checks the background queue and the posts to the main thread, using Drain as the point where
 * background work is known to be finished. Posted work needs the event loop as well, so the second
 * test turns it by hand.
 */
#include "Platform/Dispatch/PLD_Dispatch.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

TEST(PLD_Dispatch, background_work_runs_in_order_on_one_other_thread_and_drain_waits_for_it)
{
    std::mutex mutex;
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    for (int i = 0; i < 50; ++i)
        PLD_Dispatch::Async([&, i] {
            std::lock_guard<std::mutex> lock(mutex);
            order.push_back(i);
            threads.push_back(std::this_thread::get_id());
        });
    // Drain joins the worker, so the vectors can be read below without the mutex.
    PLD_Dispatch::Drain();
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(order[i], i);
    for (const std::thread::id& id : threads) {
        EXPECT_EQ(id, threads.front());
        EXPECT_NE(id, std::this_thread::get_id());
    }
}

TEST(PLD_Dispatch, a_post_from_the_worker_runs_later_on_the_main_thread)
{
    std::atomic<bool> onWorker{false};
    // Needs no atomic: it is written from the event loop of the thread that reads it.
    bool ran = false;
    QThread* ranOn = nullptr;
    PLD_Dispatch::Async([&] {
        onWorker = PLD_Dispatch::OnWorker();
        PLD_Dispatch::PostToMain([&] {
            ran = true;
            ranOn = QThread::currentThread();
        });
    });
    PLD_Dispatch::Drain();
    EXPECT_TRUE(onWorker);
    EXPECT_FALSE(ran) << "nothing runs before the event loop turns";
    QElapsedTimer waited;
    waited.start();
    // The time limit turns a lost post into a failed check instead of an endless loop.
    while (!ran && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(ran);
    EXPECT_EQ(ranOn, QCoreApplication::instance()->thread());
    EXPECT_FALSE(PLD_Dispatch::OnWorker());
}
