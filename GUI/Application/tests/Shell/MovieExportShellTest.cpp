// File > Export... with the QuickTime movie chosen in the export dialog
// writes a real movie of the scene, Play Movie plays one in the player
// dialog, and Cancel in the progress window leaves no file.
#include "GUI/Application/tests/Shell/ShellExportDialog.h"
#include "GUI/Application/tests/Shell/ShellSwf.h"
#include "GUI/Application/tests/Shell/ShellTestApplication.h"
#include "GUI/Export/EX_Export.h"
#include "GUI/Export/EX_WebExporter.h"
#include "GUI/MediaDialogs/MMX_Movie.h"
#include "GUI/MediaDialogs/MMX_QuickTimePlaybackDlg.h"
#include "GUI/MediaDialogs/MMX_QuickTimeWndInterf.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/GUT_ProgressWnd.h"
#include "Service/UtilitiesSrv/UT_Progress.h"
#include "Service/Media/MMX_Playback.h"
#include "Service/Sound/Engine/MMX_SoundPlayer.h"
#include "Service/Sound/SE_SoundDataIterator.h"
#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Widgets/UI_OKCancelButtons.h"
#include "Platform/Credentials/PLC_Credentials.h"
#include "Platform/Desktop/PLD_Opener.h"
#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Canvas/Offscreen/VS_FrameRenderer.h"
#include "Service/Bitmap/BM_QVXBitmap.h"
#include "Service/Geometry/GR_BitmapDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/Swf/CvnSwfPlayer.h"
#include "TestSupport/CvnModal.h"
#include "TestSupport/Http/CvnTestHttp.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Movies/MovieTestSupport.h"
#include "TestSupport/Scene/SceneTestSupport.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QTextEdit>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QWindow>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

#include <cmath>
#include <set>
#include <cstdint>

namespace movie_export_shell {

// Runs events until `done` holds: the player's ticks and its end are what
// it waits for; the bound only ends a wait that never comes.
bool WaitFor(const std::function<bool()>& done)
{
    // The result tells whether the condition came true in time. Some callers drop it and examine
    // the state afterwards, so a wait that ran out shows up in their later checks.
    return RunUntil(done, 30000);
}

// The project, the probed movie and the software-drawn frames share this size. Pictures compared
// pixel by pixel below must have equal dimensions.
constexpr int kWidth = 320, kHeight = 240;

// The movie's sound plays nowhere; the player says whether it was started.
class SilentPlayer final : public MMX_SoundPlayer
{
public:
    // The stream is only passed on to the base class. The makers in the tests call Begin on it
    // before they build the player, since Init_impl here does nothing.
    explicit SilentPlayer(SE_SoundDataIteratorInterface* stream)
        : MMX_SoundPlayer(stream)
    {}
    void Init_impl() override {}
    void Play_impl() override { ++started; }
    void Stop_impl() override {}
    // The player denies playing and stays at sample 0 even after Play_impl. A test that wants to
    // know about sound has to read the counter, not ask the player.
    bool IsPlaying_impl() const override { return false; }
    unsigned long GetCurrentSample_impl() const override { return 0; }
    void StartFrameMode_impl() override {}
    void StopFrameMode_impl() override {}
    void DoFrameMode_impl(int, void*, unsigned long) override {}
    // The counter is shared by all instances because the program makes and drops the players
    // itself. It keeps its value from test to test, so a test that reads it sets it to 0 first.
    static inline int started = 0;
};

// Each test starts with a new document, a filled project and an export choice for the whole movie.
// A test changes the fields of the choice first, then builds the answer object from it, then
// triggers the command, since the dialog is answered while Trigger runs.
class MovieExportShellTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Skipping here leaves SetUp at once and the test body is not run, but GoogleTest still
        // calls TearDown. TearDown therefore can't assume that a document was opened.
        if (!MovieTests::ToolsPresent())
            GTEST_SKIP() << "ffmpeg, ffprobe and sox are needed (tools/setup.sh installs them)";
        App()->OnFileNewIndirect();
        ASSERT_NE(App()->GetWorkingDocument(), nullptr);
        set = App()->GetWorkingDocument()->GetAnimationSet();
        ASSERT_NE(set, nullptr);
        // The project's tone.wav is put in the temporary folder, so the folder listings in the
        // tests expect it beside the exported files.
        MovieTests::FillProject(*set, kWidth, kHeight, temp.path(), true);
        movie = temp.file("scene.mov");
        choice.path = movie;
        choice.format = QStringLiteral("QuickTime Movie");
        choice.type = "fullMovie";
        choice.range = "all";
    }
    // This runs after a skipped or failed SetUp too, hence the check for a document before closing
    // it.
    void TearDown() override
    {
        // The runner and the sound player maker are static and outlive a test, and the runners
        // capture its locals by reference. Left in place, the next movie played would call into
        // variables that are gone.
        MMX_QuickTimePlaybackDlg::SetRunner(nullptr);
        MMX_Movie::SetSoundPlayerMaker(nullptr);
        if (App()->GetWorkingDocument())
            App()->CloseWorkingDoc(false);
        App()->ResetQuit();
        // A null receiver means every object waiting for deleteLater. Deleting them now keeps
        // leftover dialogs out of the next test's widget searches.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The assertion in here returns from this helper only. A caller goes on after a failure,
    // though the test is still marked as failed.
    static void ExpectSceneMovie(const QString& path)
    {
        const MovieTests::Probe probe = MovieTests::ProbeMovie(path);
        const MovieTests::Stream* video = probe.Of("video");
        const MovieTests::Stream* audio = probe.Of("audio");
        ASSERT_TRUE(video && audio) << path.toStdString();
        // The QuickTime movie's defaults: the animation codec, PCM sound.
        EXPECT_EQ(video->codec, QLatin1String("qtrle"));
        EXPECT_EQ(audio->codec, QLatin1String("pcm_s16be"));
        EXPECT_EQ(video->width, kWidth);
        EXPECT_EQ(video->height, kHeight);
        EXPECT_EQ(video->frames, MovieTests::kFrames);
        EXPECT_EQ(audio->sampleRate, 44100);
        EXPECT_EQ(audio->channels, 2);
        // The length is kFrames at 24 frames a second, two seconds. The tolerance of 0.05 s is
        // just over one frame, 1/24 = 0.042 s.
        EXPECT_NEAR(probe.duration, 2.0, 0.05);
    }

    // As a member, the folder outlives TearDown, so the document that uses its sound file is
    // closed before the folder object is destroyed.
    CvnTestTemp temp;
    // Borrowed from the working document and fetched anew in SetUp. It must not be used after
    // TearDown has closed that document.
    CAnimationSetObj* set = nullptr;
    QString movie;
    ShellExportChoice choice;
};

TEST_F(MovieExportShellTest, export_writes_the_scene_as_a_movie_and_play_movie_plays_one)
{
    choice.html = true;
    // The answer object has to exist before Trigger, because the command opens the dialog and
    // doesn't return until the dialog is dealt with. Seen() then tells how many dialogs were
    // answered.
    ShellExportDialogAnswer answer(choice);
    Trigger("appExport");
    EXPECT_EQ(answer.Seen(), 1);
    ASSERT_TRUE(QFileInfo::exists(movie));
    ExpectSceneMovie(movie);
    // Hidden files are listed as well, so a temporary file with a leading dot would be found. The
    // list comes sorted by name, which fixes the order of the expected names.
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({QStringLiteral("scene.html"), QStringLiteral("scene.mov"), QStringLiteral("tone.wav")}))
        << "nothing but its web page is left beside the movie";

    QString played;
    QStringList times;
    MMX_Movie::SetSoundPlayerMaker([](SE_SoundDataIteratorInterface* stream) -> MMX_SoundPlayer* {
        stream->Begin(MMX_SoundPlayer::kRate, 16, 2);
        return new SilentPlayer(stream);
    });
    SilentPlayer::started = 0;
    // The runner is called with the player instead of the program's own dialog loop, so it has to
    // show the dialog itself. Playing starts from being shown, and events run only inside the
    // WaitFor calls.
    MMX_QuickTimePlaybackDlg::SetRunner([&](MMX_QuickTimePlaybackDlg& player) {
        played = player.Movie().GetFilePath().ToQString();
        ExpectSceneMovie(played);
        // The dialog as the user sees it: it plays by itself once shown.
        QDialog* dialog = player.GetDialog();
        ASSERT_NE(dialog, nullptr);
        dialog->show();
        EXPECT_NEAR(player.MovieWindow()->GetPlayTime(), 2.0f, 0.05f);
        auto* time = dialog->findChild<QLabel*>(QStringLiteral("timeLabel"));
        ASSERT_NE(time, nullptr);
        auto* play = dialog->findChild<QToolButton*>(QStringLiteral("m_btnPlayStop"));
        ASSERT_NE(play, nullptr);
        EXPECT_TRUE(WaitFor([play] { return play->isChecked(); })) << "it plays once shown";
        // Three times while it plays (a loaded machine ticks less often).
        WaitFor([&] {
            // The condition also does the collecting: a text is added only when it differs from
            // the last one kept, so readings a, a, b leave two entries. The wait also ends when
            // the play button pops out, so a short run can't hang it.
            if (!time->text().isEmpty() && (times.isEmpty() || times.last() != time->text()))
                times << time->text();
            return times.size() >= 3 || !play->isChecked();
        });
        dialog->hide();
    });
    Trigger("playMovie");
    EXPECT_FALSE(played.isEmpty()) << "the player got the movie";
    EXPECT_GE(times.size(), 3) << "the time label advances while the movie plays: " << times.join(", ").toStdString();
    // Play was started once, by showing the dialog, so one start of the sound is expected. More
    // would mean the sound was restarted along the way.
    EXPECT_EQ(SilentPlayer::started, 1) << "the movie's sound plays with it";
}

// Play > Play Scene as a user meets it: the player in its own modal loop,
// titled with the scene, playing, starting over at the end, stepping and
// looping; closed by the window manager's close request or by Escape, it
// gives the main window back.
TEST_F(MovieExportShellTest, the_play_scene_player_plays_steps_loops_and_closing_it_gives_the_window_back)
{
    set->GetCurrentDopeSheet()->SetName(UT_String("Walk cycle"));
    MMX_Movie::SetSoundPlayerMaker([](SE_SoundDataIteratorInterface* stream) -> MMX_SoundPlayer* {
        stream->Begin(MMX_SoundPlayer::kRate, 16, 2);
        return new SilentPlayer(stream);
    });
    // The whole session is run twice, once for each way of closing. A player that left the main
    // window blocked after the first round would spoil the second.
    for (const char* closing : {"window manager", "Escape"}) {
        SCOPED_TRACE(closing);
        QString title;
        std::vector<std::string> disabled;
        // The starting value -1 fails each of the checks below. If the handler stops early or
        // never runs, the test can't pass on values that were not measured.
        float afterStep = -1, afterBack = -1, looped = -1;
        bool restarted = false;
        // The handler runs inside the player's own modal loop. The assertion in it leaves only the
        // handler, which is why results are carried out in variables and checked after Trigger.
        ShellDialogAnswer answer("MMX_QuickTimePlaybackDlg", [&](QDialog* dialog) {
            title = dialog->windowTitle();
            auto* play = dialog->findChild<QToolButton*>(QStringLiteral("m_btnPlayStop"));
            auto* time = dialog->findChild<QLabel*>(QStringLiteral("timeLabel"));
            // The movie window (the form's placeholder holds no movie).
            MMX_QuickTimeWndInterf* window = nullptr;
            for (MMX_QuickTimeWndInterf* candidate : dialog->findChildren<MMX_QuickTimeWndInterf*>())
                if (candidate->GetPlayTime() > 0)
                    window = candidate;
            ASSERT_TRUE(play && time && window);
            // It plays by itself to its end, then stops.
            EXPECT_TRUE(WaitFor([&] { return !play->isChecked() && window->GetTimePointer() > 1.9f; }))
                << "at " << window->GetTimePointer() << " of " << window->GetPlayTime() << ", playing "
                << window->MovieIsPlaying() << ", button " << play->isChecked();
            // Played again at the end, it starts over.
            play->click();
            // The pointer stood above 1.9 s at the end, so a reading under 1.0 s while playing can
            // only come from a new start.
            restarted = WaitFor([&] { return window->MovieIsPlaying() && window->GetTimePointer() < 1.0f; });
            // The second click stops the movie again, so the search for disabled buttons and the
            // steps below find a stopped player.
            play->click();
            EXPECT_FALSE(play->isChecked());
            for (QToolButton* button : dialog->findChildren<QToolButton*>())
                if (!button->isEnabled())
                    disabled.push_back(button->objectName().toStdString());
            // Steps, one frame (1/24 s) each way.
            dialog->findChild<QToolButton*>(QStringLiteral("m_btnGoToFirst"))->click();
            // From the first frame, one step forward gives 1/24 = 0.042 s and one back gives 0.
            // The checks allow 0.01 s, less than a frame, so a step of no frames or of two would
            // fail.
            dialog->findChild<QToolButton*>(QStringLiteral("m_btnFor"))->click();
            afterStep = window->GetTimePointer();
            dialog->findChild<QToolButton*>(QStringLiteral("m_btnRew"))->click();
            afterBack = window->GetTimePointer();
            // Looping: still playing past the end, from the start again.
            dialog->findChild<QToolButton*>(QStringLiteral("m_btnLoop"))->click();
            play->click();
            // The order of these two waits proves the loop: first near the end, then near the
            // start. Waiting for the start alone would be met at once by the beginning of the
            // first pass.
            WaitFor([&] { return window->GetTimePointer() > 1.8f; });
            WaitFor([&] { return window->GetTimePointer() < 0.5f; });
            // The button must still be down after the wrap. A player that stopped and rewound
            // would show a small time too, and is told apart by the -1.
            looped = play->isChecked() ? window->GetTimePointer() : -1;
            // Closed as the user closes it.
            if (QLatin1String(closing) == QLatin1String("Escape")) {
                // sendEvent delivers the key before it returns, so the event may live on the
                // stack. The close request in the other branch is posted, so it must be made with
                // new, as Qt deletes it after delivery. It goes to the native window if there is
                // one, which is where a window manager's request arrives.
                QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QCoreApplication::sendEvent(dialog, &escape);
            } else
                QCoreApplication::postEvent(dialog->windowHandle() ? static_cast<QObject*>(dialog->windowHandle())
                                                                   : static_cast<QObject*>(dialog),
                                            new QCloseEvent);
        });
        // Trigger comes back only when the player has closed, so everything from here on sees the
        // main window after the dialog.
        Trigger("dmPlaySceneAll");
        EXPECT_EQ(answer.Seen(), 1);
        EXPECT_EQ(title, QStringLiteral("Walk cycle"));
        EXPECT_EQ(disabled, std::vector<std::string>()) << "every button of a stopped player works";
        EXPECT_TRUE(restarted);
        EXPECT_NEAR(afterStep, 1.0f / MovieTests::kFrameRate, 0.01f);
        EXPECT_NEAR(afterBack, 0.0f, 0.01f);
        EXPECT_GE(looped, 0.0f) << "the looping movie plays on from its start";
        // The main window is the user's again.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_TRUE(App()->GetMainWindow()->isEnabled());
        EXPECT_FALSE(App()->IsExportInProgress());
        // The export command's own update handler is asked whether the menu item would be enabled,
        // which shows that the player left no busy state behind.
        GUT_CmdUI state;
        App()->OnUpdateAppExport(&state);
        EXPECT_TRUE(state.IsEnabled());
    }
}

// A range with both ends included, so 9 - 2 + 1 = 8 frames. The launch option opens the player
// after writing, and the runner here only notes which file it was given.
TEST_F(MovieExportShellTest, frames_two_to_nine_of_the_current_scene_play_when_written_with_their_page)
{
    choice.path = temp.file("clip.mov");
    choice.type = "spCurrentScene";
    choice.range = "frameRange";
    choice.from = QStringLiteral("2");
    choice.to = QStringLiteral("9");
    choice.launch = true;
    choice.html = true;
    QString played;
    MMX_QuickTimePlaybackDlg::SetRunner(
        [&](MMX_QuickTimePlaybackDlg& player) { played = player.Movie().GetFilePath().ToQString(); });
    // By now the runner is in place. It must be set before the export, since the written movie is
    // opened within the same Trigger.
    ShellExportDialogAnswer answer(choice);
    Trigger("appExport");
    EXPECT_EQ(answer.Seen(), 1);
    EXPECT_EQ(played, choice.path) << "the written movie plays";
    const MovieTests::Probe probe = MovieTests::ProbeMovie(choice.path);
    ASSERT_TRUE(probe.Of("video"));
    EXPECT_EQ(probe.Of("video")->frames, 8);
    EXPECT_TRUE(QFileInfo::exists(temp.file("clip.html")));
}

TEST_F(MovieExportShellTest, the_export_dialogs_panning_choice_makes_a_panning_video_of_the_frames)
{
    // Frames 2 to 4 as a storyboard: each rests 1.25 s and slides 1 s to
    // the next, at 24 frames a second.
    PR_Preferences::GetInstance()->StoreUserPref(UT_String("Export"), UT_String("panningVideo"), 1);
    choice.path = temp.file("board.mov");
    choice.type = "spCurrentScene";
    choice.range = "frameRange";
    choice.from = QStringLiteral("2");
    choice.to = QStringLiteral("4");
    // Message boxes that come up while this object lives are collected in it. Any one of them
    // fails the test with its own text, which tells more than a missing file would.
    ShellBoxes boxes;
    ShellExportDialogAnswer answer(choice);
    Trigger("appExport");
    // The preference outlives the test and would make later exports panning videos too. It is put
    // back before the checks, since a failed assertion would leave the test early.
    PR_Preferences::GetInstance()->StoreUserPref(UT_String("Export"), UT_String("panningVideo"), 0);
    EXPECT_EQ(answer.Seen(), 1);
    for (const auto& box : boxes.shown)
        ADD_FAILURE() << box.text.ToQString().toStdString();
    const MovieTests::Probe probe = MovieTests::ProbeMovie(choice.path);
    ASSERT_TRUE(probe.Of("video"));
    EXPECT_EQ(probe.Of("video")->frameRate, QLatin1String("24/1"));
    // At 24 frames a second a rest of 1.25 s is 30 frames and a slide of 1 s is 24, so three
    // pictures need 3 * 54 = 162 frames, or 6.75 s. The bound of 6 s below leaves some room, while
    // three plain frames would last 0.125 s.
    EXPECT_GE(probe.Of("video")->frames, 3 * (30 + 24)) << "three pictures resting and sliding, not three frames";
    EXPECT_GE(probe.duration, 6.0);
}

TEST_F(MovieExportShellTest, the_movie_settings_chosen_behind_customize_make_the_movie_and_are_kept)
{
    PR_Preferences* preferences = PR_Preferences::GetInstance();
    // Going through Customize changes which settings entry later exports start from. The present
    // index is kept so that it can be stored again at the end.
    const int index = preferences->LoadUserPref(UT_String("ExportSettingsIndex"), UT_String("index"), 0);
    MMX_Movie::SetSoundPlayerMaker([](SE_SoundDataIteratorInterface* stream) -> MMX_SoundPlayer* {
        stream->Begin(MMX_SoundPlayer::kRate, 16, 2);
        return new SilentPlayer(stream);
    });
    SilentPlayer::started = 0;
    // H.264 at 12 frames a second without sound, chosen in the QuickTime
    // component's own dialog, after its preview played.
    choice.settingsDialog = "PLMV_MovieSettings";
    float previewed = 0;
    float previewLength = 0;
    int previewColours = 0;
    // This is called with the settings dialog once it is open. It plays the preview first and then
    // changes the settings, so the preview is judged with the dialog as it first appears.
    choice.customize = [&](QDialog* settings) {
        // A second of the scene's first frame with its sound, in the program's player.
        auto* preview = settings->findChild<QWidget*>(QStringLiteral("preview"));
        auto* play = settings->findChild<QToolButton*>(QStringLiteral("previewPlay"));
        auto* window = settings->findChild<MMX_QuickTimeWndInterf*>(QStringLiteral("previewMovie"));
        // If one of the preview's parts is missing, the three measurements stay 0 and fail after
        // the loop. The settings below are still made, so the export itself is tested either way.
        if (preview && play && window) {
            previewLength = window->GetPlayTime();
            play->click();
            // Until the preview has played to its end and stopped.
            WaitFor([play] { return !play->isChecked(); });
            // Read after the button has popped out, so it shows where playing stopped. The check
            // expects the end of the second, not a return to the start.
            previewed = window->GetTimePointer();
            // The first frame is on screen: more than the window's background.
            const QImage shown = window->grab().toImage();
            previewColours = 0;
            std::set<QRgb> colours;
            // Every fourth pixel in each direction is enough to tell a drawing from a plain
            // background and reads a sixteenth of the picture.
            for (int y = 0; y < shown.height(); y += 4)
                for (int x = 0; x < shown.width(); x += 4)
                    colours.insert(shown.pixel(x, y));
            previewColours = int(colours.size());
        }
        auto* codec = settings->findChild<QComboBox*>(QStringLiteral("codec"));
        // findText gives -1 for a name that isn't in the list, and the box would then have no
        // selection. The probe's codec check after the export covers that.
        codec->setCurrentIndex(codec->findText(QStringLiteral("H.264")));
        settings->findChild<QSpinBox*>(QStringLiteral("frameRate"))->setValue(12);
        settings->findChild<QCheckBox*>(QStringLiteral("sound"))->setChecked(false);
        settings->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    };
    // The first round sets everything in the dialog. The handler is then taken away, so the second
    // round can match only if the settings were saved and used again.
    for (const char* name : {"custom.mov", "again.mov"}) {
        SCOPED_TRACE(name);
        choice.path = temp.file(name);
        ShellExportDialogAnswer answer(choice);
        Trigger("appExport");
        EXPECT_EQ(answer.Seen(), 1);
        const MovieTests::Probe probe = MovieTests::ProbeMovie(choice.path);
        ASSERT_TRUE(probe.Of("video"));
        EXPECT_EQ(probe.Of("video")->codec, QLatin1String("h264"));
        // Two seconds of the scene at the rate chosen.
        EXPECT_EQ(probe.Of("video")->frameRate, QLatin1String("12/1"));
        // Half the frame rate over the same two seconds gives half the frames: 48 at 24 a second
        // become 24 at 12.
        EXPECT_EQ(probe.Of("video")->frames, MovieTests::kFrames / 2);
        EXPECT_EQ(probe.Of("audio"), nullptr);
        // The next export starts from "Custom" and the saved settings.
        choice.customize = nullptr;
    }
    EXPECT_NEAR(previewLength, 1.0f, 0.02f);
    EXPECT_NEAR(previewed, 1.0f, 0.02f) << "the preview played to its end";
    // The count covers both rounds. The preview is played only in the first, so one start is
    // expected.
    EXPECT_EQ(SilentPlayer::started, 1) << "with its sound";
    EXPECT_GE(previewColours, 3) << "the scene's first frame is drawn in the preview";
    EXPECT_FALSE(preferences->LoadUserBinaryPref(UT_String("ExportQuickTime"), UT_String("VooM")).empty());
    preferences->StoreUserBinaryPref(UT_String("ExportQuickTime"), UT_String("VooM"), std::string());
    // Preferences are shared by the tests in this process, so the settings entry is put back as it
    // was found.
    preferences->StoreUserPref(UT_String("ExportSettingsIndex"), UT_String("index"), index);
}

TEST_F(MovieExportShellTest, a_quicktime_movie_with_sound_named_film_mp4_holds_both_streams)
{
    PR_Preferences* preferences = PR_Preferences::GetInstance();
    const int index = preferences->LoadUserPref(UT_String("ExportSettingsIndex"), UT_String("index"), 0);
    // File > Export..., QuickTime Movie, H.264 chosen behind Customize with
    // the sound left on (PCM, which an MP4 file cannot hold), the movie
    // named "film.mp4".
    choice.settingsDialog = "PLMV_MovieSettings";
    // Sound is asserted to be on rather than switched on, so the test also holds the dialog to its
    // default.
    choice.customize = [](QDialog* settings) {
        auto* codec = settings->findChild<QComboBox*>(QStringLiteral("codec"));
        codec->setCurrentIndex(codec->findText(QStringLiteral("H.264")));
        // The best quality, so that the frames can be held to the software frame.
        settings->findChild<QSpinBox*>(QStringLiteral("quality"))->setValue(100);
        ASSERT_TRUE(settings->findChild<QCheckBox*>(QStringLiteral("sound"))->isChecked());
        settings->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    };
    choice.path = temp.file("film.mp4");
    {
        // The inner block ends the watch for message boxes and dialogs before the file is decoded
        // and compared.
        ShellBoxes boxes;
        ShellExportDialogAnswer answer(choice);
        Trigger("appExport");
        EXPECT_EQ(answer.Seen(), 1);
        for (const ShellBoxes::Box& box : boxes.shown)
            ADD_FAILURE() << "no failure is reported: " << box.text.utf8();
    }
    const MovieTests::Probe probe = MovieTests::ProbeMovie(choice.path);
    EXPECT_TRUE(probe.container.contains(QLatin1String("mp4"))) << probe.container.toStdString();
    const MovieTests::Stream* video = probe.Of("video");
    const MovieTests::Stream* audio = probe.Of("audio");
    ASSERT_TRUE(video && audio) << "ffprobe finds both streams";
    EXPECT_EQ(video->codec, QLatin1String("h264"));
    EXPECT_EQ(video->frames, MovieTests::kFrames);
    // The same sound choice gives PCM in the .mov of the first test and AAC here. The file name's
    // extension is what differs, so the sound codec has to follow the container.
    EXPECT_EQ(audio->codec, QLatin1String("aac"));
    EXPECT_EQ(audio->channels, 2);
    EXPECT_NEAR(probe.duration, 2.0, 0.05);
    // ffmpeg's decode of each frame is the scene's frame as the software
    // renderer draws it (as near as H.264's halved colour planes allow at
    // this small size), and nearer to it than to the other frames.
    const std::vector<QImage> decoded = MovieTests::DecodeFrames(choice.path, kWidth, kHeight);
    // The number of frames is asserted first because the loop below indexes into this list.
    ASSERT_EQ(int(decoded.size()), MovieTests::kFrames);
    // First, middle and last frame, 0, 24 and 47 of 48. They are far enough apart for the scene to
    // look different in each.
    const int checked[] = {0, MovieTests::kFrames / 2, MovieTests::kFrames - 1};
    for (int f : checked) {
        // The peak signal-to-noise ratio is in decibels, higher meaning more alike. The margin of
        // 3 dB below stands for about half the mean squared error, so a frame exported at the
        // wrong time would not pass even if it looked roughly similar.
        const double own =
            MovieTests::Psnr(decoded[std::size_t(f)],
                             VS_FrameRenderer::RenderSceneFrame(set->GetCurrentDopeSheet(), f, kWidth, kHeight));
        EXPECT_GE(own, 30.0) << "frame " << f;
        for (int other : checked) {
            if (other == f)
                continue;
            EXPECT_GT(own, MovieTests::Psnr(decoded[std::size_t(f)],
                                            VS_FrameRenderer::RenderSceneFrame(set->GetCurrentDopeSheet(), other,
                                                                               kWidth, kHeight))
                               + 3.0)
                << "frame " << f << " against frame " << other;
        }
    }
    const std::vector<std::int16_t> sound = MovieTests::DecodeSound(choice.path);
    // This also makes sure that the mean below doesn't divide by zero.
    ASSERT_GT(sound.size(), std::size_t(44100));
    double energy = 0;
    for (std::int16_t sample : sound)
        energy += double(sample) * sample;
    // The root mean square of the samples: silence gives 0 and a steady value of 1000 gives 1000.
    // It ignores sign, so a tone that swings evenly about zero still counts as loud.
    EXPECT_GT(std::sqrt(energy / double(sound.size())), 1000.0) << "the tone is heard, not silence";
    preferences->StoreUserBinaryPref(UT_String("ExportQuickTime"), UT_String("VooM"), std::string());
    preferences->StoreUserPref(UT_String("ExportSettingsIndex"), UT_String("index"), index);
}

TEST_F(MovieExportShellTest, a_movie_for_the_video_sharing_service_goes_up_after_its_export)
{
    // Six seconds at 8 frames a second: long enough for the service.
    set->SettingsChanged(8, kWidth, kHeight);
    ShellBoxes boxes;
    // Credentials go to a store in memory, not to the machine's own. Only its address is
    // installed, so it must be uninstalled before this local goes out of scope.
    PLC_Credentials::MemoryStore store;
    PLC_Credentials::Install(&store);
    CvnTestHttpServer server;
    // The server plays the parts of the service by path: the category list, the sign-in and the
    // upload, which is answered as created. Any other path gets a 404, so a request to a wrong
    // address can't pass unnoticed.
    server.setHandler([](const CvnTestHttpServer::Request& request) {
        CvnTestHttpServer::Response response;
        if (request.path == "/schemas/2007/categories.cat")
            response.body = "<app:categories xmlns:app='http://www.w3.org/2007/app' "
                            "xmlns:atom='http://www.w3.org/2005/Atom' xmlns:yt='http://gdata.youtube.com/schemas/2007'>"
                            "<atom:category term='Film' label='Film'><yt:assignable/></atom:category></app:categories>";
        else if (request.path == "/youtube/accounts/ClientLogin")
            response.body = "Auth=TOKEN\nYouTubeUser=animator\n";
        else if (request.path == "/feeds/api/users/animator/uploads")
            response.status = "201 Created";
        else
            response.status = "404 Not Found";
        return response;
    });
    PR_Preferences* preferences = PR_Preferences::GetInstance();
    // All three addresses are pointed at the local server before the export starts, so no request
    // leaves the machine.
    for (const char* key : {"YTSignInAddress", "YTCategoryAddress", "YTUploadAddress"})
        preferences->StoreUserPref(UT_String("Web"), UT_String(key), UT_String(server.base()));
    // The answer is queued before Trigger, because the sign-in dialog comes up during the export
    // command and would otherwise wait for a user.
    CvnAnswerNextModalOf("YouTubeAuthentication", [](QWidget* modal) {
        modal->findChild<QLineEdit*>("username")->setText("me@example.org");
        modal->findChild<QLineEdit*>("password")->setText("pw");
        modal->findChild<QLineEdit*>("title")->setText("Walk");
        modal->findChild<QTextEdit*>("description")->setPlainText("A walk");
        modal->findChild<QCheckBox*>("rememberLogin")->setChecked(false);
        emit modal->findChild<UI_OKCancelButtons*>("m_OKCancelButtons")->clickedOK();
    });
    choice.path = temp.file("shared.mov");
    choice.format = QStringLiteral("YouTube");
    ShellExportDialogAnswer answer(choice);
    Trigger("appExport");
    EXPECT_EQ(answer.Seen(), 1);
    // The upload goes on after the command has returned, so the object doing it has to outlive the
    // command. The application keeps the pointer.
    ASSERT_NE(App()->GetPendingWebExporter(), nullptr) << "the upload object is the application's";
    const CvnTestHttpServer::Request* upload = nullptr;
    // The wait runs the event loop that both the server and the uploader need. Without it no
    // request would arrive.
    ASSERT_TRUE(CvnWaitUntil(
        [&] {
            for (const auto& request : server.requests)
                if (request.path == "/feeds/api/users/animator/uploads")
                    upload = &request;
            return upload != nullptr;
        },
        20000));
    QFile movie(choice.path);
    ASSERT_TRUE(movie.open(QIODevice::ReadOnly));
    // In a multipart body the closing line is two dashes, the boundary and two dashes again.
    // Checking the end of the body shows that the file was sent whole, byte for byte, as the last
    // part.
    EXPECT_TRUE(upload->body.endsWith(movie.readAll() + "\n--99a3299--"));
    EXPECT_TRUE(upload->body.contains("<media:title type=\"plain\">Walk</media:title>"));
    // The file is named .mov like the QuickTime export, but the format chosen for the service has
    // to give H.264, not the animation codec.
    EXPECT_EQ(MovieTests::ProbeMovie(choice.path).Of("video")->codec, QLatin1String("h264"));
    // The message depends on the server's answer and so comes later than the request, which needs
    // a wait of its own.
    ASSERT_TRUE(CvnWaitUntil([&] { return !boxes.shown.empty(); }, 10000));
    EXPECT_EQ(boxes.shown.back().text, UT_String("Your animation has been uploaded to your YouTube account."));
    // The uploader is deleted before the credentials store is taken away, and the application's
    // pointer is cleared so that it doesn't point at a deleted object.
    delete App()->GetPendingWebExporter();
    App()->SetPendingWebExporter(nullptr);
    PLC_Credentials::Install(nullptr);
}

TEST_F(MovieExportShellTest, a_movie_for_the_video_sharing_service_without_a_network_says_the_site_cannot_be_reached)
{
    // The slower rate stretches the 48 frames to 6 s. At 24 a second the movie would be refused as
    // too short before any connection was tried.
    set->SettingsChanged(8, kWidth, kHeight);
    ShellBoxes boxes;
    PLC_Credentials::MemoryStore store;
    PLC_Credentials::Install(&store);
    // Nothing listens on port 1 of this machine, as with no network.
    PR_Preferences* preferences = PR_Preferences::GetInstance();
    for (const char* key : {"YTSignInAddress", "YTCategoryAddress", "YTUploadAddress"})
        preferences->StoreUserPref(UT_String("Web"), UT_String(key), UT_String("http://127.0.0.1:1"));
    int logins = 0;
    // The handler is a named std::function because it queues itself again for the next dialog. It
    // captures itself by reference, so it has to stay alive until both dialogs have been answered.
    std::function<void(QWidget*)> fill = [&](QWidget* modal) {
        ++logins;
        // The second dialog is the one that returns after the failed sign-in. It is cancelled,
        // which ends the attempts.
        if (logins > 1) {
            emit modal->findChild<UI_OKCancelButtons*>("m_OKCancelButtons")->clickedCancel();
            return;
        }
        modal->findChild<QLineEdit*>("username")->setText("me@example.org");
        modal->findChild<QLineEdit*>("password")->setText("pw");
        modal->findChild<QLineEdit*>("title")->setText("Walk");
        modal->findChild<QTextEdit*>("description")->setPlainText("A walk");
        modal->findChild<QCheckBox*>("rememberLogin")->setChecked(false);
        // The next answer is queued before OK is sent, since the signal may bring up the following
        // dialog before it returns.
        CvnAnswerNextModalOf("YouTubeAuthentication", fill);
        emit modal->findChild<UI_OKCancelButtons*>("m_OKCancelButtons")->clickedOK();
    };
    CvnAnswerNextModalOf("YouTubeAuthentication", fill);
    choice.path = temp.file("offline.mov");
    choice.format = QStringLiteral("YouTube");
    ShellExportDialogAnswer answer(choice);
    Trigger("appExport");
    EXPECT_EQ(answer.Seen(), 1);
    // Two dialogs prove that the failure led back to the sign-in. The messages are read only after
    // that, when the failure has been reported.
    ASSERT_TRUE(CvnWaitUntil([&] { return logins == 2; }, 20000));
    QStringList said;
    for (const ShellBoxes::Box& box : boxes.shown)
        said << box.text.ToQString();
    // The text is looked for anywhere among the boxes, so others may appear beside it. It names
    // the host, which the preferences above supplied.
    EXPECT_TRUE(said.contains("The video site 127.0.0.1 could not be reached: there is no network connection, or "
                              "the site gave no answer. Nothing can be uploaded until it answers; try again once the "
                              "network is back."))
        << said.join(" | ").toStdString();
    for (const QString& text : said)
        EXPECT_FALSE(text.contains("[E1244]")) << text.toStdString();
    EXPECT_TRUE(QFileInfo::exists(choice.path)) << "the exported movie stays";
    delete App()->GetPendingWebExporter();
    App()->SetPendingWebExporter(nullptr);
    // The addresses are removed from the preferences so that later tests are not sent to a port
    // where nothing answers.
    for (const char* key : {"YTSignInAddress", "YTCategoryAddress", "YTUploadAddress"})
        preferences->DeleteUserPref(UT_String("Web"), UT_String(key));
    PLC_Credentials::Install(nullptr);
}

TEST_F(MovieExportShellTest, a_movie_too_short_for_the_video_sharing_service_is_refused_before_it_is_rendered)
{
    // Two seconds: the service wants five.
    ShellBoxes boxes;
    int progresses = 0;
    // The maker stands in as a detector: it is called when an export wants a progress window, so a
    // count of 0 shows that the refusal came before rendering.
    EX_Export::SetProgressMaker([&](QWidget*) -> std::unique_ptr<UT_Progress> {
        ++progresses;
        return nullptr;
    });
    choice.path = temp.file("short.mov");
    choice.format = QStringLiteral("YouTube");
    ShellExportDialogAnswer answer(choice);
    Trigger("appExport");
    // The maker holds a reference to the local counter and must be gone before the test ends.
    EX_Export::SetProgressMaker(nullptr);
    EXPECT_EQ(answer.Seen(), 1);
    ASSERT_EQ(boxes.shown.size(), 1u);
    // The length in the text is the fixture's own: 48 frames at 24 a second are 2 s, under the 5 s
    // asked for.
    EXPECT_EQ(boxes.shown[0].text, UT_String("Your movie is too short for YouTube. The minimum is 5 seconds long.  "
                                             "Your movie is 2 seconds long.\n[E1084]"));
    EXPECT_EQ(progresses, 0) << "nothing was rendered";
    EXPECT_FALSE(QFileInfo::exists(choice.path));
    // No uploader may be left waiting after a refusal, or the application would hold one for a
    // movie that was never made.
    EXPECT_EQ(App()->GetPendingWebExporter(), nullptr);
}

TEST_F(MovieExportShellTest, a_movie_for_the_social_video_service_goes_up_after_the_browser_signs_in)
{
    ShellBoxes boxes;
    CvnTestHttpServer server;
    // Two paths are served: one trades the browser's code for a token, the other takes the movie.
    // The token returned here has to turn up in the upload request checked below.
    server.setHandler([](const CvnTestHttpServer::Request& request) {
        CvnTestHttpServer::Response response;
        if (request.path == "/oauth/access_token")
            response.body = "access_token=SOCIALTOKEN&expires=5";
        else if (request.path == "/me/videos")
            response.body = "{\"id\":\"77\"}";
        else
            response.status = "404 Not Found";
        return response;
    });
    PR_Preferences* preferences = PR_Preferences::GetInstance();
    quint16 port = 0;
    {
        // Listening on port 0 lets the system choose a free port. The probe is closed at the end
        // of the block, so the program can then listen on that number itself.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    preferences->StoreUserPref(UT_String("Web"), UT_String("FBGraphAddress"), UT_String(server.base()));
    preferences->StoreUserPref(UT_String("Web"), UT_String("FBRedirectPort"), int(port));
    CvnAnswerNextModalOf("FacebookAuthentication", [](QWidget* modal) {
        modal->findChild<QLineEdit*>("title")->setText("Walk");
        modal->findChild<QTextEdit*>("description")->setPlainText("A walk");
        emit modal->findChild<UI_OKCancelButtons*>("m_OKCancelButtons")->clickedOK();
    });
    // The user's browser: signing in takes longer than the wait for its
    // request, which starts only once it connects; then it comes back to
    // the address it was given.
    const int wait = preferences->LoadUserPref(UT_String("Web"), UT_String("FBRedirectWaitMs"), 30000);
    // The wait is set to 200 ms and the browser below connects after 600 ms. A wait counted from
    // the opening of the page would run out 400 ms too early, so this passes only if it starts
    // with the connection.
    preferences->StoreUserPref(UT_String("Web"), UT_String("FBRedirectWaitMs"), 200);
    std::vector<QUrl> opened;
    auto browser = std::make_unique<QTcpSocket>();
    // The handler takes the place of the desktop's browser and returns at once, so the program can
    // go on to wait for the answer. The previous handler is kept and set again at the end.
    const PLD_Opener::Handler previous = PLD_Opener::SetHandlerForTesting([&](const QUrl& url) {
        opened.push_back(url);
        // The port is read from the redirect address inside the opened link, not from the local
        // variable. This shows that the address handed out is one the program really listens on.
        const QUrl back(QUrlQuery(url).queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
        QTcpSocket* socket = browser.get();
        QObject::connect(socket, &QTcpSocket::connected, socket,
                         [socket] { socket->write("GET /?code=SOCIALCODE HTTP/1.1\r\nHost: localhost\r\n\r\n"); });
        const quint16 to = quint16(back.port());
        // The socket is also the timer's context object, so the call is dropped if the socket is
        // destroyed first.
        QTimer::singleShot(600, socket, [socket, to] { socket->connectToHost(QHostAddress::LocalHost, to); });
        return true;
    });
    choice.path = temp.file("social.mov");
    choice.format = QStringLiteral("Facebook");
    ShellExportDialogAnswer answer(choice);
    Trigger("appExport");
    EXPECT_EQ(answer.Seen(), 1);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].path(), QStringLiteral("/dialog/oauth/"));
    ASSERT_NE(App()->GetPendingWebExporter(), nullptr) << "the upload object is the application's";
    const CvnTestHttpServer::Request* upload = nullptr;
    ASSERT_TRUE(CvnWaitUntil(
        [&] {
            for (const auto& request : server.requests)
                if (request.path == "/me/videos")
                    upload = &request;
            return upload != nullptr;
        },
        20000));
    QFile movie(choice.path);
    ASSERT_TRUE(movie.open(QIODevice::ReadOnly));
    // The movie only has to appear somewhere in the body, since other form fields may follow it.
    EXPECT_TRUE(upload->body.contains(movie.readAll()));
    // The token comes from the server's reply and the title from the dialog, so this one line ties
    // the sign-in and the form to the upload.
    EXPECT_TRUE(upload->target.startsWith("/me/videos?access_token=SOCIALTOKEN&title=Walk"));
    EXPECT_EQ(MovieTests::ProbeMovie(choice.path).Of("video")->codec, QLatin1String("h264"));
    // The upload is over for the user when the wizard's OK button can be pressed. Waiting for that
    // also lets the server's reply be handled before the uploader is deleted.
    ASSERT_TRUE(CvnWaitUntil(
        [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->objectName() == QLatin1String("FacebookWizard") && top->isVisible())
                    if (auto* ok = top->findChild<QPushButton*>("okPushButton"); ok && ok->isEnabled())
                        return true;
            return false;
        },
        10000));
    EXPECT_TRUE(boxes.shown.empty());
    preferences->StoreUserPref(UT_String("Web"), UT_String("FBRedirectWaitMs"), wait);
    PLD_Opener::SetHandlerForTesting(previous);
    delete App()->GetPendingWebExporter();
    App()->SetPendingWebExporter(nullptr);
}

// The end of an export as the user sees it: the status bar names the file
// and its folder, and its link shows that folder in the file manager.
TEST_F(MovieExportShellTest, a_finished_export_names_its_file_in_the_status_bar_and_its_link_shows_the_folder)
{
    // The fixture's choice is used unchanged, so the file expected in the note is scene.mov.
    ShellExportDialogAnswer answer(choice);
    Trigger("appExport");
    EXPECT_EQ(answer.Seen(), 1);
    ASSERT_TRUE(QFileInfo::exists(movie));
    QLabel* note = App()->GetFileWrittenNote();
    ASSERT_NE(note, nullptr);
    EXPECT_FALSE(note->isHidden());
    const QString folder = QFileInfo(movie).absolutePath();
    EXPECT_TRUE(note->text().contains(QStringLiteral("scene.mov"))) << note->text().toStdString();
    // The note is rich text, so the folder is compared in its escaped form: a folder named a&b
    // appears as a&amp;b.
    EXPECT_TRUE(note->text().contains(folder.toHtmlEscaped())) << note->text().toStdString();
    EXPECT_EQ(note->toolTip(), QFileInfo(movie).absoluteFilePath());

    // The link is cut out of the label's own HTML, so the test follows what the user would click
    // and not a path it made up.
    const QRegularExpressionMatch link = QRegularExpression(QStringLiteral("href=\"([^\"]+)\"")).match(note->text());
    ASSERT_TRUE(link.hasMatch()) << note->text().toStdString();
    std::vector<QUrl> opened;
    // The handler records the address and reports success, so no file manager opens during the
    // test.
    const auto previous = PLD_Opener::SetHandlerForTesting([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    // Emitting the signal does what a click on the link would do. Events are then run once, in
    // case the opening is queued.
    emit note->linkActivated(link.captured(1));
    QCoreApplication::processEvents();
    PLD_Opener::SetHandlerForTesting(previous);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(QFileInfo(opened[0].toLocalFile()).absoluteFilePath(), folder);

    // The next export that writes nothing takes the note away.
    choice.cancel = true;
    // The second answer is built after the cancel flag was set. Cancelling still counts as one
    // dialog seen.
    ShellExportDialogAnswer cancelled(choice);
    Trigger("appExport");
    EXPECT_EQ(cancelled.Seen(), 1);
    // The same label is checked, so the program has to hide the note it showed earlier.
    EXPECT_TRUE(note->isHidden());
}

TEST_F(MovieExportShellTest, an_export_that_cannot_write_its_file_says_why_and_names_no_file)
{
    ShellBoxes boxes;
    // A folder no file can be made in, whoever runs the test (root too).
    choice.path = QStringLiteral("/proc/scene.mov");
    ShellExportDialogAnswer answer(choice);
    Trigger("appExport");
    EXPECT_EQ(answer.Seen(), 1);
    // Asserted before back() is used, which needs at least one entry.
    ASSERT_FALSE(boxes.shown.empty()) << "a failed export says so";
    EXPECT_EQ(boxes.shown.back().type, int(UT_MessageHandler::eError));
    EXPECT_TRUE(boxes.shown.back().text.ToQString().contains(QStringLiteral("scene.mov")))
        << boxes.shown.back().text.utf8();
    QLabel* note = App()->GetFileWrittenNote();
    // Both outcomes are right: the label may never have been made, or it exists and is hidden. The
    // null test comes first so that isHidden is not called on nothing.
    EXPECT_TRUE(!note || note->isHidden());
}

TEST_F(MovieExportShellTest, cancelling_in_the_progress_window_leaves_no_file)
{
    int made = 0;
    // The maker builds the program's real progress window, so Cancel takes the same way as for a
    // user. The window is handed over on return, and the export owns it from then on.
    EX_Export::SetProgressMaker([&](QWidget* parent) -> std::unique_ptr<UT_Progress> {
        auto window = std::make_unique<GUT_ProgressWnd>(parent, "Exporting", true, Qt::WindowFlags());
        ++made;
        // The user presses Cancel as soon as the window takes events.
        QPointer<GUT_ProgressWnd> target(window.get());
        // A delay of 0 fires when the event loop next runs, after the maker has returned and the
        // export has its window. The QPointer turns null if the window is deleted before then.
        QTimer::singleShot(0, window.get(), [target] {
            if (!target)
                return;
            // All push buttons of the window are clicked, so the test doesn't depend on the name
            // of the Cancel button.
            for (QPushButton* button : target->findChildren<QPushButton*>())
                button->click();
        });
        return window;
    });
    ShellExportDialogAnswer answer(choice);
    Trigger("appExport");
    EX_Export::SetProgressMaker(nullptr);
    EXPECT_EQ(answer.Seen(), 1);
    EXPECT_EQ(made, 1);
    EXPECT_FALSE(QFileInfo::exists(movie));
    // Only the project's sound is left. Hidden files are listed too, so a half-written or
    // temporary movie would show here.
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden), QStringList({QStringLiteral("tone.wav")}));
}

TEST_F(MovieExportShellTest, two_scenes_go_out_as_a_compressed_swf_with_the_loading_screen_a_bitmap_level_and_streamed_sound)
{
    // An opaque green bitmap over the left of the frame, above the sky.
    auto* pixels = new BM_PixelMap<BM_PixelRgba32>(100, 50);
    // The pixels are written one by one in a single opaque colour, so the picture drawn at the end
    // can be compared with that exact value.
    for (unsigned y = 0; y < 50; ++y)
        for (unsigned x = 0; x < 100; ++x)
            *pixels->GetPixelAt(x, y) = BM_PixelRgba32{40, 200, 70, 255};
    CDopeSheetObj* scene = set->GetCurrentDopeSheet();
    AS_BitmapLevelObj* scan = AS_BitmapLevelObj::BuildLevel(UT_String("Scan"), scene->GetNextLevelId());
    scan->GetCommon()->InsertDrawing(1)->SetDrawingObj(new GR_BitmapDrawingObj(new BM_QVXBitmap(pixels)));
    // Drawing 1, inserted on the line before, is put in the cells from frame 0 for kFrames frames,
    // the length of the scene. It is therefore visible in whichever frame of this scene is drawn
    // later.
    scan->SetCellDrawingId(1, 0, MovieTests::kFrames);
    scan->SetElementOffsetFB(80.0);
    scene->AddLevel(scan);
    PR_Preferences* preferences = PR_Preferences::GetInstance();
    // The dialog stores its choices as preferences, so the three values are read before it opens
    // and written back after the export.
    const int compression = preferences->LoadUserPref(UT_String("Export"), UT_String("FlashCompression"), 0);
    const int preloader = preferences->LoadUserPref(UT_String("Export"), UT_String("IncludePreloader"), 0);
    const int index = preferences->LoadUserPref(UT_String("ExportSettingsIndex"), UT_String("index"), 0);
    // A second scene of five frames follows the first in the movie.
    CDopeSheetObj* second = set->AddDopeSheet(UT_String("Second"));
    ASSERT_NE(second, nullptr);
    // The new scene is given a camera of the same size as the movie.
    second->AddDefaultCamera(kWidth, kHeight);
    SceneTests::AddDrawnLevel(*second, UT_String("Still"), SceneTests::NewDrawing(), 0.0, 5);
    choice.path = temp.file("scene.swf");
    choice.format = QStringLiteral("Flash Movie");
    choice.type = "fullMovie";
    choice.range = "all";
    // Compression and the preloader are chosen in the SWF settings behind
    // Customize.
    choice.settingsDialog = "EX_FlashSettingsDialog";
    // The settings are made through the dialog's own check boxes and OK button, so this also tests
    // that they reach the exporter.
    choice.customize = [](QDialog* settings) {
        settings->findChild<QCheckBox*>(QStringLiteral("m_chCompress"))->setChecked(true);
        settings->findChild<QCheckBox*>(QStringLiteral("m_chIncludePreloader"))->setChecked(true);
        settings->findChild<UI_OKCancelButtons*>(QStringLiteral("m_OKCancelButtons"))->getOKButton()->click();
    };
    ShellBoxes boxes;
    {
        ShellExportDialogAnswer answer(choice);
        Trigger("appExport");
        EXPECT_EQ(answer.Seen(), 1);
    }
    // The default of -1 is neither on nor off, so a value that was never stored can't be mistaken
    // for a choice.
    EXPECT_EQ(preferences->LoadUserPref(UT_String("Export"), UT_String("IncludePreloader"), -1), 1);
    // The preferences are restored before the file is examined, because an assertion below could
    // leave the test early.
    preferences->StoreUserPref(UT_String("Export"), UT_String("FlashCompression"), compression);
    preferences->StoreUserPref(UT_String("Export"), UT_String("IncludePreloader"), preloader);
    preferences->StoreUserPref(UT_String("ExportSettingsIndex"), UT_String("index"), index);
    const SwfSummary swf = Summarise(choice.path);
    // A SWF file that begins with CWS is zlib-compressed after its header, while an uncompressed
    // one begins with FWS. This shows that the check box took effect.
    EXPECT_EQ(swf.signature, QByteArray("CWS"));
    // With 48 frames in the first scene this is 48 + 5 + 2 = 55.
    EXPECT_EQ(swf.headerFrames, MovieTests::kFrames + 5 + 2) << "the preloader's two frames, then the scenes'";
    EXPECT_TRUE(swf.endTag);
    // One stream head serves the whole movie, so the second scene must not start a stream of its
    // own. The sound blocks come about one to a frame, with one fewer allowed.
    EXPECT_EQ(swf.streamHeads, 1);
    EXPECT_GE(swf.streamBlocks, MovieTests::kFrames - 1);

    // FFmpeg's SWF reader hears the tone for its length. It is given the
    // movie inflated: its own inflating of compressed movies drops tags at
    // random (FFmpeg 5.1: "Packet corrupt"), while Summarise and the player
    // read the compressed file whole.
    QFile written(choice.path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QString plain = temp.file("scene-plain.swf");
    {
        // The block closes the inflated copy, so its data is on disk before ffmpeg opens it.
        QFile out(plain);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(PlainSwf(written.readAll()));
    }
    // The sound is written to standard output as raw 16-bit little-endian samples without a
    // header, so the bytes can be counted and read directly.
    const QByteArray raw = MovieTests::Run(
        QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), plain,
                                   QStringLiteral("-vn"), QStringLiteral("-f"), QStringLiteral("s16le"),
                                   QStringLiteral("-")});
    // A stereo frame takes two samples of two bytes, 4 bytes in all. At 22050 frames a second,
    // 1.98 s is about 43659 frames.
    const std::size_t frames = std::size_t(raw.size()) / 4;
    EXPECT_NEAR(double(frames) / 22050.0, 1.98, 0.05);
    double energy = 0;
    for (std::size_t i = 0; i + 1 < std::size_t(raw.size()); i += 2) {
        // Each sample is put together with the low byte first: 0x00 and 0x40 give 0x4000, which is
        // 16384. The casts to unsigned bytes keep a byte above 127 from being extended with its
        // sign.
        const auto v = double(std::int16_t(quint16(quint8(raw[int(i)])) | quint16(quint8(raw[int(i + 1)])) << 8));
        energy += v * v;
    }
    // vol 0.5: a sine of amplitude 16384 has an RMS near 11585.
    EXPECT_NEAR(std::sqrt(energy / double(std::max<std::size_t>(frames * 2, 1))), 11585.0, 1200.0);

    CvnSwfPlayer& player = CvnSwfPlayer::Get();
    // Without a player the test ends here, with the checks above already made. Where the CI
    // variable is set it goes on, so there a missing player can't pass silently.
    if (!player.Unavailable().isEmpty() && !qEnvironmentVariableIsSet("CI"))
        return;
    QString error;
    const QImage shown = player.Draw(choice.path, QSize(kWidth, kHeight), CvnSwfPlayer::Renderer::eCanvas, 5, &error);
    // The error text from the player is shown on failure, since a null image alone would not say
    // what went wrong.
    ASSERT_FALSE(shown.isNull()) << error.toStdString();
    // The bitmap fills the frame's width in a band at the middle; the sky
    // above and below it.
    for (const QPoint at : {QPoint(10, kHeight / 2 - 20), QPoint(kWidth - 10, kHeight / 2 + 20)})
        EXPECT_LE(CvnChannelDistance(shown.pixel(at), qRgb(40, 200, 70)), 3) << at.x() << ", " << at.y();
    // Scaled evenly to the full width of 320, the 100 by 50 bitmap is 160 high and covers rows 40
    // to 200. The two points above lie inside it at rows 100 and 140, and this one at row 10 is
    // still sky.
    EXPECT_LE(CvnChannelDistance(shown.pixel(QPoint(10, 10)), qRgb(40, 90, 200)), 3);
}

} // namespace movie_export_shell
