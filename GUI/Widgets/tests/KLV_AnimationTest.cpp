/*
 * Checks when a KLV_Animation reports the end of a loop and when it asks to be replaced. Most
 * tests step through a five-frame GIF by hand, so that their result does not hang on timing; the
 * single-frame and still-image tests start the movie and wait for up to two seconds. Results are
 * read either from signal spies or from a Receiver attached through ConnectTo.
 */
#include "GUI/Widgets/KLV_Animation.h"
#include "GUI/Widgets/tests/WidgetsTestSupport.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Stands in for the animated element: counts what the animation reports.
class Receiver : public QObject
{
    Q_OBJECT
public:
    int loops = 0;
    int replacements = 0;
public slots:
    // The tests hand ConnectTo just the object and no slot names, so these two slots must keep
    // their names to be found.
    void OnCurrentMovieLoopFinished() { ++loops; }
    void OnCurrentMovieNeedsReplacement() { ++replacements; }
};

class KLV_AnimationTest : public WidgetsTest
{
protected:
    KLV_AnimationTest() { WriteFiveFrameGif(file("five.gif")); }

    // Shows the frames in order, as the movie's timer would.
    static void play(KLV_Animation& animation, std::initializer_list<int> frames)
    {
        // A failed assertion returns from this helper only: the remaining frames are skipped and
        // the test is marked failed, but the caller carries on.
        for (int frame : frames)
            ASSERT_TRUE(animation.jumpToFrame(frame)) << frame;
    }
};

} // namespace

TEST_F(KLV_AnimationTest, reports_a_loop_end_at_each_four_to_zero_but_not_at_the_first_frame_zero)
{
    KLV_Animation animation(nullptr, file("five.gif"), false, false, 100);
    ASSERT_TRUE(animation.isValid());
    EXPECT_EQ(animation.frameCount(), 5);
    QSignalSpy loops(&animation, &KLV_Animation::LoopFinished);
    QSignalSpy replacements(&animation, &KLV_Animation::NeedsReplacement);

    // Frame 0 appears here just once, as the very first frame, and the run stops at 4, so no loop
    // has ended yet.
    play(animation, {0, 1, 2, 3, 4});
    EXPECT_EQ(loops.count(), 0);
    // The movie still stands at frame 4, so the first 0 ends one loop and the last 0 ends another,
    // which makes two.
    play(animation, {0, 1, 2, 3, 4, 0});
    EXPECT_EQ(loops.count(), 2);
    EXPECT_EQ(replacements.count(), 0) << "a looping animation is not replaced by itself";
}

TEST_F(KLV_AnimationTest, after_connect_to_the_first_frame_zero_is_no_loop_end_and_the_receiver_hears_the_rest)
{
    // The second flag makes the animation a one-shot, which asks for replacement by itself after a
    // loop.
    KLV_Animation animation(nullptr, file("five.gif"), true, true, 100);
    Receiver receiver;
    play(animation, {0, 1, 2, 3, 4});
    // The movie stands at frame 4, so the next 0 would count as a loop end. ConnectTo sets the
    // last frame back to -1, and that 0 becomes a first frame again.
    animation.ConnectTo(&receiver);
    EXPECT_EQ(animation.lastFrame(), -1);
    play(animation, {0});
    EXPECT_EQ(receiver.loops, 0);
    play(animation, {1, 2, 3, 4, 0});
    EXPECT_EQ(receiver.loops, 1);
    EXPECT_EQ(receiver.replacements, 1) << "a one-shot asks for replacement after its first loop";

    animation.Disconnect();
    play(animation, {1, 2, 3, 4, 0});
    EXPECT_EQ(receiver.loops, 1);
    EXPECT_EQ(animation.state(), QMovie::NotRunning);
}

TEST_F(KLV_AnimationTest, a_looping_animation_asks_for_replacement_only_after_stop_on_next_loop_and_from_then_on)
{
    KLV_Animation animation(nullptr, file("five.gif"), true, false, 100);
    QSignalSpy replacements(&animation, &KLV_Animation::NeedsReplacement);
    animation.start();
    ASSERT_TRUE(animation.isRunning());
    // Paused so that frames come from play alone and not from the movie's timer. Starting has
    // already shown frame 0, hence the sequence begins at 1.
    animation.setPaused(true);
    play(animation, {1, 2, 3, 4, 0});
    EXPECT_EQ(replacements.count(), 0);

    // Resumed for this one call, because the request is put off to the loop's end only while the
    // animation runs; a stopped one answers at once.
    animation.setPaused(false);
    animation.stopOnNextLoop(); // running: answered at the loop's end
    EXPECT_EQ(replacements.count(), 0);
    animation.setPaused(true);
    play(animation, {1, 2, 3, 4, 0});
    EXPECT_EQ(replacements.count(), 1);
    // The request is not used up by its first answer: each further loop end asks again.
    play(animation, {1, 2, 3, 4, 0});
    EXPECT_EQ(replacements.count(), 2);
}

TEST_F(KLV_AnimationTest, stop_on_next_loop_on_a_stopped_animation_asks_at_once)
{
    KLV_Animation animation(nullptr, file("five.gif"), false, false, 100);
    QSignalSpy replacements(&animation, &KLV_Animation::NeedsReplacement);
    EXPECT_FALSE(animation.isRunning());
    animation.stopOnNextLoop();
    EXPECT_EQ(replacements.count(), 1);
}

TEST_F(KLV_AnimationTest, a_single_frame_one_shot_pauses_and_asks_for_replacement_the_second_time_it_shows_frame_zero)
{
    WriteGif(file("one.gif"), {Qt::red}, 4, 4, true, 1);
    KLV_Animation animation(nullptr, file("one.gif"), true, true, 100);
    ASSERT_TRUE(animation.isValid());
    Receiver receiver;
    animation.ConnectTo(&receiver);
    // Starting shows frame 0 for the first time, which ends no loop. The movie's timer then shows
    // it again, and with a single frame that repeat is the loop end.
    animation.start();
    EXPECT_EQ(receiver.replacements, 0);
    QTRY_COMPARE_WITH_TIMEOUT(receiver.replacements, 1, 2000);
    EXPECT_EQ(receiver.loops, 1);
    EXPECT_EQ(animation.state(), QMovie::Paused);
}

TEST_F(KLV_AnimationTest, a_still_image_never_ends_a_loop_and_only_its_finished_signal_reaches_the_receiver)
{
    WritePng(file("still.png"), Qt::red, 4, 4);
    KLV_Animation animation(nullptr, file("still.png"), false, false, 100);
    ASSERT_TRUE(animation.isValid());
    Receiver receiver;
    animation.ConnectTo(&receiver);
    animation.start();
    // The still image has no frame to come back to, so the request arrives through the movie's
    // finished signal and the loop count stays 0.
    QTRY_COMPARE_WITH_TIMEOUT(receiver.replacements, 1, 2000);
    EXPECT_EQ(receiver.loops, 0);
}

TEST_F(KLV_AnimationTest, reads_from_a_device_and_plays_at_the_speed_given)
{
    // Handed over unopened, and the animation is valid all the same. QMovie does not own its
    // device, so the file is declared first and outlives the animation.
    QFile gif(file("five.gif"));
    KLV_Animation animation(&gif, QByteArrayLiteral("gif"), nullptr, false, false, 250);
    EXPECT_TRUE(animation.isValid());
    EXPECT_EQ(animation.speed(), 250);
    EXPECT_EQ(animation.cacheMode(), QMovie::CacheNone);
}

#include "KLV_AnimationTest.moc"
