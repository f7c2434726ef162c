/*
 * Checks the movie window without the dialog: stepping, playing, volume, letterboxing and what a
 * missing file gives. The window is made in two ways. MMX_QuickTimeWnd is handed an opened
 * MMX_Movie through SetMovie, and the test goes on owning that movie, while MMX_QuickTimeWndMac
 * takes a file spec and gives access to its movie through CocoaWnd().
 */
#include "GUI/MediaDialogs/MMX_Movie.h"
#include "GUI/MediaDialogs/MMX_QuickTimeWnd.h"
#include "GUI/MediaDialogs/tests/MediaDialogsFixture.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"

#include <QImage>

#include <memory>

using MediaDialogsTests::Folder;
using MediaDialogsTests::MediaDialogsTest;
using MediaDialogsTests::Spec;

namespace {


} // namespace

TEST_F(MediaDialogsTest, steps_move_one_picture_whatever_their_size_and_zero_moves_nothing)
{
    MMX_QuickTimeWndMac plain(Spec(testsrc), false, nullptr);
    ASSERT_FLOAT_EQ(plain.GetPlayTime(), 2.0f);
    // Only the sign of the argument counts: 5 moves on by one picture, 0.1 s in testsrc, and -3
    // moves back by one, to the beginning.
    plain.Step(5);
    EXPECT_NEAR(plain.GetTimePointer(), 0.1f, 1e-4);
    plain.Step(0);
    EXPECT_NEAR(plain.GetTimePointer(), 0.1f, 1e-4);
    plain.Step(-3);
    EXPECT_NEAR(plain.GetTimePointer(), 0.0f, 1e-4);

    // Declared before the window so that it is destroyed after it: the window works on the raw
    // pointer. The tests below keep the same order.
    std::unique_ptr<MMX_Movie> movie = MMX_Movie::Open(testsrc);
    MMX_QuickTimeWnd window(nullptr);
    window.SetMovie(movie.get());
    window.SetTimePointer(0.5f);
    window.Step(0);
    EXPECT_NEAR(window.GetTimePointer(), 0.5f, 1e-4);
}

TEST_F(MediaDialogsTest, stepping_past_the_last_or_first_picture_lands_on_the_end_or_the_beginning)
{
    std::unique_ptr<MMX_Movie> movie = MMX_Movie::Open(testsrc);
    ASSERT_TRUE(movie);
    MMX_QuickTimeWnd window(nullptr);
    window.SetMovie(movie.get());
    // With ten pictures a second the last one begins at 1.9 s. No picture follows it, so the step
    // lands on the end of the movie, 2.0 s.
    window.SetTimePointer(1.9f);
    window.Step(1);
    EXPECT_FLOAT_EQ(window.GetTimePointer(), 2.0f);
    window.GoToBeginning();
    window.Step(-1);
    EXPECT_FLOAT_EQ(window.GetTimePointer(), 0.0f);
    window.Step(1);
    window.Step(1);
    EXPECT_NEAR(window.GetTimePointer(), 0.2f, 1e-4);
    window.Step(-1);
    EXPECT_NEAR(window.GetTimePointer(), 0.1f, 1e-4);
}

TEST_F(MediaDialogsTest, play_near_the_end_restarts_from_the_beginning_and_runs_to_the_end)
{
    std::unique_ptr<MMX_Movie> movie = MMX_Movie::Open(alpha);
    MMX_QuickTimeWnd window(nullptr);
    window.SetMovie(movie.get());
    // 0.95 s lies within the last 0.1 s of a 1.0 s movie, so Play starts over. The time is read
    // before the event loop runs again and is therefore still close to zero.
    window.SetTimePointer(0.95f);
    window.Play();
    EXPECT_TRUE(window.MovieIsPlaying());
    EXPECT_LT(window.GetTimePointer(), 0.1f) << "restarted";
    ASSERT_TRUE(Until([&] { return !window.MovieIsPlaying(); }));
    EXPECT_FLOAT_EQ(window.GetTimePointer(), 1.0f);
    // Not within the last 0.1 s: plays on from there.
    window.SetTimePointer(0.5f);
    window.Play();
    EXPECT_GE(window.GetTimePointer(), 0.5f);
    window.Stop();
    EXPECT_FALSE(window.MovieIsPlaying());
}

TEST_F(MediaDialogsTest, volume_and_mute_follow_the_movies_signed_volume)
{
    std::unique_ptr<MMX_Movie> movie = MMX_Movie::Open(tone);
    MMX_QuickTimeWnd window(nullptr);
    window.SetMovie(movie.get());
    EXPECT_TRUE(window.MovieContainSound());
    EXPECT_FALSE(window.MovieContainFlashTrack());
    // Level and mute share one signed number: its size is the level, with 0.5 as 128, and a minus
    // sign means muted. Setting the volume while muted changes the size and keeps the sign, and
    // unmuting turns only the sign.
    window.Mute(true);
    window.SetVolume(0.5f);
    EXPECT_EQ(movie->Volume(), -128);
    window.Mute(false);
    EXPECT_EQ(movie->Volume(), 128);

    window.Mute(true);
    // InitVolume lifts the mute and returns the fraction it has set: 256 / 3 = 85.33, held as 85.
    EXPECT_FLOAT_EQ(window.InitVolume(), 0.33333334f);
    EXPECT_EQ(movie->Volume(), 85) << "unmuted at one third";

    MMX_QuickTimeWndMac plain(PL_FileSpec(UT_String(tone)), false, nullptr);
    plain.Mute(true);
    EXPECT_FLOAT_EQ(plain.InitVolume(), 0.33333334f);
    ASSERT_NE(plain.CocoaWnd()->Movie(), nullptr);
    EXPECT_EQ(plain.CocoaWnd()->Movie()->Volume(), 85);

    // The sound plays through the engine's player while the movie runs.
    plain.Play();
    // The counter covers the whole test. The first movie has the same sound but was never played
    // and has made no player, so the single one belongs to plain.
    EXPECT_EQ(players, 1);
    ASSERT_NE(plain.CocoaWnd()->Movie()->SoundPlayer(), nullptr);
    EXPECT_TRUE(plain.CocoaWnd()->Movie()->SoundPlayer()->IsPlaying());
    plain.Stop();
    // SilentPlayer does not stop by itself, so false here means that Stop reached the player.
    EXPECT_FALSE(plain.CocoaWnd()->Movie()->SoundPlayer()->IsPlaying());
}

TEST_F(MediaDialogsTest, a_four_by_three_movie_is_letterboxed_and_drawn_between_black_bands)
{
    std::unique_ptr<MMX_Movie> movie = MMX_Movie::Open(still);
    MMX_QuickTimeWnd window(nullptr);
    window.SetMovie(movie.get());
    EXPECT_EQ(window.size(), QSize(160, 120)) << "the movie's natural size";
    window.show();
    window.resize(400, 400);
    // The picture keeps its shape in whole pixels and is centred. At 400 by 400 it is 400 * 3 / 4
    // = 300 high, with 50 above and below. At 400 by 200 it is 200 * 4 / 3 = 266.67 wide, cut to
    // 266, and starts at (400 - 266) / 2 = 67.
    EXPECT_EQ(window.InnerWnd()->geometry(), QRect(0, 50, 400, 300));
    window.resize(400, 200);
    EXPECT_EQ(window.InnerWnd()->geometry(), QRect(67, 0, 266, 200));
    window.resize(400, 400);
    // RGB32 pixels read back with a full alpha byte, the 0xff in front of the expected colours.
    // The picture covers rows 50 to 349, so row 60 lies just inside it and rows 20 and 380 lie in
    // the bands.
    const QImage shot = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shot.size(), QSize(400, 400));
    EXPECT_EQ(shot.pixel(200, 200), 0xff3366ccu) << "the movie's colour";
    EXPECT_EQ(shot.pixel(200, 60), 0xff3366ccu);
    EXPECT_EQ(shot.pixel(200, 20), 0xff000000u) << "the band above";
    EXPECT_EQ(shot.pixel(200, 380), 0xff000000u) << "the band below";
}

TEST_F(MediaDialogsTest, a_file_that_cannot_be_read_gives_an_empty_window)
{
    // A missing file makes neither the constructor nor Play fail: the length is 0 and Play leaves
    // the window stopped.
    MMX_QuickTimeWndMac plain(PL_FileSpec(UT_String(Folder().filePath("missing.mov"))), false, nullptr);
    EXPECT_FLOAT_EQ(plain.GetPlayTime(), 0.0f);
    EXPECT_FALSE(plain.MovieContainSound());
    plain.Play();
    EXPECT_FALSE(plain.MovieIsPlaying());
    EXPECT_EQ(plain.CocoaWnd()->sizeHint(), QSize(0, 0));
}
