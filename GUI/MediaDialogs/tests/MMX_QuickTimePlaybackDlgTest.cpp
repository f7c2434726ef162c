/*
 * Checks the time text of the movie playback dialog and drives the dialog through its own widgets.
 * The tests find a control by its object name, click it or set its value, then compare the
 * dialog's labels and sliders with the time, volume and playing state of the movie window behind
 * them. Playback ends on a timer tick, so a test that waits for it has to keep the event loop
 * turning with Until. The expected numbers rest on the fixture's movies: testsrc lasts 2 s and
 * alpha 1 s, and the time slider spans a movie in 1000 steps.
 */
#include "GUI/MediaDialogs/MMX_QuickTimePlaybackDlg.h"
#include "GUI/MediaDialogs/MMX_QuickTimeWnd.h"
#include "GUI/MediaDialogs/tests/MediaDialogsFixture.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

using MediaDialogsTests::Folder;
using MediaDialogsTests::MediaDialogsTest;
using MediaDialogsTests::Spec;

namespace {

// Searches below the QDialog that GetDialog() returns and gives null when no child has both the
// object name and the type T. Asking for QWidget therefore finds a control of any kind by its name
// alone.
template <class T>
T* Find(MMX_QuickTimePlaybackDlg& dialog, const char* name)
{
    return dialog.GetDialog()->findChild<T*>(QString::fromLatin1(name));
}


} // namespace

TEST(MMX_QuickTimePlaybackDlgTime, times_read_as_hours_minutes_and_seconds_to_the_hundredth)
{
    // Rounding to hundredths has to come before the split into fields: 59.999 s is 6000 hundredths
    // and carries into the minutes, where rounding the seconds last would read 00:00:60.00. In the
    // same way 3599.996 carries through to the hour, and the hours field grows to three digits at
    // 100 hours.
    const struct {
        float seconds;
        const char* text;
    } cases[] = {
        {75.5f, "00:01:15.50"},   {3725.5f, "01:02:05.50"}, {360000.0f, "100:00:00.00"},
        {0.0f, "00:00:00.00"},    {59.999f, "00:01:00.00"}, {0.004f, "00:00:00.00"},
        {3599.996f, "01:00:00.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MMX_QuickTimePlaybackDlg::FormatTime(c.seconds).ToQString().toStdString(), c.text) << c.seconds;
}

TEST_F(MediaDialogsTest, the_dialog_shows_only_the_controls_its_movie_and_report_call_for)
{
    const UT_String empty;
    MMX_QuickTimePlaybackDlg silent(Spec(testsrc), false, &empty, nullptr);
    ASSERT_NE(silent.GetDialog(), nullptr);
    // isHidden reads the widget's own state, while isVisible would also depend on the dialog being
    // on screen.
    EXPECT_TRUE(Find<QPushButton>(silent, "m_btnShowSizeReport")->isHidden()) << "an empty report is none";
    for (const char* name : {"m_lVolume", "m_sldVolume", "m_chMute"})
        EXPECT_TRUE(Find<QWidget>(silent, name)->isHidden()) << name;
    EXPECT_EQ(Find<QLabel>(silent, "totalLabel")->text(), QStringLiteral("Total : 00:00:02.00"));
    EXPECT_NE(dynamic_cast<MMX_QuickTimeWnd*>(Find<QWidget>(silent, "m_quickTimeView")), nullptr)
        << "the form's placeholder is the factory's movie window";

    const UT_String report("Frame 1: 120 bytes");
    MMX_QuickTimePlaybackDlg sounding(Spec(tone), false, &report, nullptr);
    for (const char* name : {"m_lVolume", "m_sldVolume", "m_chMute"})
        EXPECT_FALSE(Find<QWidget>(sounding, name)->isHidden()) << name;
    // The starting volume is one third, which the slider shows as 333. The movie counts slider 500
    // as 128, so a third comes to 85. Muting keeps that level and turns its sign, and the second
    // click turns it back.
    EXPECT_EQ(Find<QSlider>(sounding, "m_sldVolume")->value(), 333);
    auto* mute = Find<QCheckBox>(sounding, "m_chMute");
    auto* movie = dynamic_cast<MMX_QuickTimeWndMac*>(sounding.MovieWindow());
    ASSERT_NE(movie, nullptr);
    mute->click();
    EXPECT_EQ(movie->CocoaWnd()->Movie()->Volume(), -85) << "pressing an unchecked box mutes";
    mute->click();
    EXPECT_EQ(movie->CocoaWnd()->Movie()->Volume(), 85);
    Find<QSlider>(sounding, "m_sldVolume")->setValue(500);
    EXPECT_EQ(movie->CocoaWnd()->Movie()->Volume(), 128);

    auto* show = Find<QPushButton>(sounding, "m_btnShowSizeReport");
    EXPECT_FALSE(show->isHidden());
    EXPECT_EQ(show->text(), QStringLiteral("Show Size Report"));
    show->click();
    EXPECT_EQ(show->text(), QStringLiteral("Hide Size Report"));
    ASSERT_NE(sounding.SizeReportPanel(), nullptr);
    EXPECT_EQ(sounding.SizeReportPanel()->toPlainText(), QStringLiteral("Frame 1: 120 bytes"));
    EXPECT_TRUE(sounding.SizeReportPanel()->isReadOnly());
    show->click();
    EXPECT_EQ(show->text(), QStringLiteral("Show Size Report"));
    EXPECT_TRUE(sounding.SizeReportPanel()->isHidden());
    show->click();
    EXPECT_EQ(show->text(), QStringLiteral("Hide Size Report"));
}

TEST_F(MediaDialogsTest, the_end_of_the_movie_stops_playback_there_unless_it_loops)
{
    MMX_QuickTimePlaybackDlg dialog(Spec(alpha), false, nullptr, nullptr);
    auto* play = Find<QToolButton>(dialog, "m_btnPlayStop");
    auto* first = Find<QToolButton>(dialog, "m_btnGoToFirst");
    auto* timer = dialog.findChild<QTimer*>();
    ASSERT_TRUE(play && first && timer);
    QSignalSpy toggles(play, &QToolButton::toggled);
    // Leaves 0.2 s to play before the end at 1.0 s. A start within the last 0.1 s would not do,
    // because Play then goes back to the beginning.
    dialog.MovieWindow()->SetTimePointer(0.8f);
    play->click();
    EXPECT_TRUE(play->isChecked());
    EXPECT_FALSE(first->isEnabled()) << "navigation waits while playing";
    ASSERT_TRUE(Until([&] { return !timer->isActive(); }));
    EXPECT_FALSE(play->isChecked());
    // The one signal counted is that of the click. Unchecking the button at the end adds no second
    // one.
    EXPECT_EQ(toggles.count(), 1) << "unchecked with its signals blocked";
    EXPECT_TRUE(first->isEnabled());
    EXPECT_FLOAT_EQ(dialog.MovieWindow()->GetTimePointer(), 1.0f);
    EXPECT_EQ(Find<QSlider>(dialog, "m_sldTime")->value(), 1000);
    EXPECT_EQ(Find<QLabel>(dialog, "timeLabel")->text(), QStringLiteral("Time : 00:00:01.00"));

    Find<QToolButton>(dialog, "m_btnLoop")->click();
    EXPECT_TRUE(dialog.MovieWindow()->IsLooping());
    dialog.MovieWindow()->SetTimePointer(0.8f);
    play->click();
    QElapsedTimer clock;
    clock.start();
    // The elapsed time is itself the condition, so the result is not looked at. From 0.8 s the
    // movie reaches its end after 0.2 s, and half a second of looping leaves it near 0.3 s, well
    // below the 0.8 s checked next.
    Until([&] { return clock.elapsed() > 500; });
    EXPECT_TRUE(timer->isActive()) << "looping plays on past the end";
    EXPECT_TRUE(dialog.MovieWindow()->MovieIsPlaying());
    EXPECT_LT(dialog.MovieWindow()->GetTimePointer(), 0.8f) << "round again";
    // A looping movie does not end by itself, so it is stopped before the dialog is destroyed.
    play->click();
}

TEST_F(MediaDialogsTest, dragging_the_time_slider_while_playing_stops_at_the_dragged_place)
{
    MMX_QuickTimePlaybackDlg dialog(Spec(testsrc), true, nullptr, nullptr);
    auto* play = Find<QToolButton>(dialog, "m_btnPlayStop");
    ASSERT_TRUE(Until([&] { return play->isChecked(); })) << "auto-play presses play";
    EXPECT_TRUE(dialog.MovieWindow()->MovieIsPlaying());
    // Step 500 of 1000 in a 2 s movie is 1.0 s. The movie is there at once, but the button may
    // stay checked until the next tick, hence the wait. The place is read again after it to show
    // that playback did not run on.
    Find<QSlider>(dialog, "m_sldTime")->setValue(500);
    EXPECT_NEAR(dialog.MovieWindow()->GetTimePointer(), 1.0f, 1e-4);
    ASSERT_TRUE(Until([&] { return !play->isChecked(); })) << "the next tick unchecks play";
    EXPECT_NEAR(dialog.MovieWindow()->GetTimePointer(), 1.0f, 1e-4);
    EXPECT_TRUE(Find<QToolButton>(dialog, "m_btnRew")->isEnabled());

    // A picture of testsrc lasts 0.1 s, so one step leads from 1.0 to 1.1 s and the slider to 1.1
    // / 2.0 * 1000 = 550.
    Find<QToolButton>(dialog, "m_btnFor")->click();
    EXPECT_NEAR(dialog.MovieWindow()->GetTimePointer(), 1.1f, 1e-4);
    EXPECT_EQ(Find<QSlider>(dialog, "m_sldTime")->value(), 550);
    Find<QToolButton>(dialog, "m_btnGoToLast")->click();
    EXPECT_EQ(Find<QSlider>(dialog, "m_sldTime")->value(), 1000);
    Find<QToolButton>(dialog, "m_btnGoToFirst")->click();
    EXPECT_EQ(Find<QSlider>(dialog, "m_sldTime")->value(), 0);
}

TEST_F(MediaDialogsTest, a_movie_the_layer_cannot_decode_opens_empty)
{
    const QString junk = Folder().filePath("junk.mov");
    QFile file(junk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a movie");
    // Closed before the dialog opens it, so that the bytes are in the file and not still in
    // QFile's buffer.
    file.close();
    MMX_QuickTimePlaybackDlg dialog(Spec(junk), false, nullptr, nullptr);
    EXPECT_EQ(Find<QLabel>(dialog, "totalLabel")->text(), QStringLiteral("Total : 00:00:00.00"));
    // With a length of zero the last picture is also the first, so the slider has to stay at 0 and
    // not jump to 1000.
    Find<QToolButton>(dialog, "m_btnGoToLast")->click();
    EXPECT_EQ(Find<QSlider>(dialog, "m_sldTime")->value(), 0);
    // A file that exists but cannot be decoded still opens a dialog, while a path with no file
    // behind it makes DoPlayBack throw, so its callers have to expect the exception.
    EXPECT_THROW(MMX_QuickTimePlaybackDlg::DoPlayBack(Spec(Folder().filePath("missing.mov")), true, true, nullptr,
                                                      nullptr),
                 std::runtime_error);
}
