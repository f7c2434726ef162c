// Sounds made by sox and ffmpeg brought in through File > Import Files...:
// each clip is as long as ffmpeg says the sound is and spans the frames that
// length covers, before and after the project is saved and reopened.

#include "GUI/Application/tests/Fidelity/FidelityStory.h"

#include "Service/Scene/AS_DopeSheetSoundCell.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Sound/SE_SoundBufferDesc.h"
#include "Platform/Audio/PLA_AudioStream.h"
#include "TestSupport/Sound/CvnTestSoundDevice.h"
#include "GUI/ScenePlanning/SPO_SettingsMgr.h"

#include "GUI/Windows/GUT_MessageHandler.h"

#include <QMessageBox>
#include <QTimer>

#include <cmath>
#include <set>

namespace fidelity {
namespace {

// Adds a check for the command line tools and two helpers: one measures a file's length apart from
// the program, the other finds the imported level.
class SoundsFidelity : public FidelityStory
{
protected:
    void SetUp() override
    {
        // A fatal failure or a skip in the base SetUp only returns from that function, so its
        // outcome is asked for before going on.
        FidelityStory::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        // Skipping here, in SetUp, keeps the test body from running at all.
        if (!Have(QStringLiteral("sox")) || !Have(QStringLiteral("ffmpeg")) || !Have(QStringLiteral("ffprobe")))
            GTEST_SKIP() << "sox and ffmpeg are needed (tools/setup.sh deps installs them)";
    }
    // ffmpeg's length of the decoded sound, in seconds.
    static double DecodedSeconds(const QString& path)
    {
        // The sound is decoded to raw mono samples of 2 bytes at 44100 a second, and the length
        // follows from the byte count: 132300 bytes / 2 / 44100 = 1.5 s. A failed run gives -1,
        // which the lower bound in the caller turns into a failure.
        QByteArray out;
        if (!RunTool(QStringLiteral("ffmpeg"),
                     {"-v", "error", "-i", path, "-f", "s16le", "-ac", "1", "-ar", "44100", "-"}, &out))
            return -1.0;
        return double(out.size()) / 2.0 / 44100.0;
    }
    // Gives null also when the name belongs to a level that is not a sound, because of the
    // dynamic_cast.
    AS_SoundLevel* SoundLevel(const std::string& name) const
    {
        return dynamic_cast<AS_SoundLevel*>(SceneTests::LevelNamed(*Scene(), name));
    }
};

TEST_F(SoundsFidelity, a_one_and_a_half_second_tone_spans_18_frames_at_12_a_second_in_every_format)
{
    const QString wav = world.file(QStringLiteral("tone.wav"));
    ASSERT_TRUE(RunTool(QStringLiteral("sox"), {"-n", "-r", "44100", "-c", "1", wav, "synth", "1.5", "sine", "440"}));
    // How one test file is made: the first entry of make is the tool, the rest are its arguments,
    // and the output path is added at the end. An empty list means the file exists already.
    struct Kind
    {
        const char* name;
        QStringList make;
    };
    // The other three formats are converted from the same WAV, so the WAV has to be made first.
    const Kind kinds[] = {
        {"tone.wav", {}},
        {"tone.aiff", {"sox", wav}},
        {"tone.flac", {"sox", wav}},
        {"tone.mp3", {"ffmpeg", "-v", "error", "-i", wav, "-c:a", "libmp3lame", "-b:a", "128k"}},
    };
    std::vector<std::pair<std::string, double>> made;
    for (const Kind& kind : kinds) {
        const QString path = world.file(QString::fromLatin1(kind.name));
        if (!kind.make.isEmpty()) {
            QStringList arguments = kind.make.mid(1);
            arguments << path;
            ASSERT_TRUE(RunTool(kind.make.front(), arguments)) << kind.name;
        }
        const double seconds = DecodedSeconds(path);
        // The bound is below 1.5 because a lossy format need not keep the length exactly; MP3
        // encoders add padding. It still catches a failed or cut off decode. The measured length,
        // not 1.5, is what each clip is held to.
        ASSERT_GT(seconds, 1.4) << kind.name;
        made.emplace_back(kind.name, seconds);
        ImportFiles({path});
    }
    // Messages without "[E1" in their text are accepted here, then cleared away.
    for (const ShellBoxes::Box& box : boxes.shown)
        EXPECT_FALSE(box.text.ToQString().contains(QStringLiteral("[E1"))) << box.text.utf8();
    boxes.shown.clear();

    // Runs the same checks before and after the reopening. Levels are fetched by name on each
    // call, since level pointers do not outlast the closed project.
    const auto expectClips = [&](const char* when) {
        for (const auto& [name, seconds] : made) {
            SCOPED_TRACE(name + " " + when);
            AS_SoundLevel* level = SoundLevel(name);
            ASSERT_NE(level, nullptr) << SceneTests::Digest(*set);
            ASSERT_EQ(level->GetCells().size(), 1u);
            SE_SoundBufferDesc clip;
            ASSERT_TRUE(level->GetCells().front().GetProperties(&clip));
            // The clip's times are in seconds, so the tolerance is 2 ms.
            EXPECT_NEAR(clip.m_stopTime - clip.m_startTime, seconds, 0.002) << "the clip is as long as the sound";
            const double frames = seconds * 12.0;
            // A frame that is only partly covered counts as a whole one: 1.52 s gives 18.24 and so
            // 19 frames. A remainder of up to a thousandth of a frame is dropped, so that rounding
            // noise on an exact 18.0 does not ask for a 19th.
            const unsigned expected = unsigned(std::floor(frames)) + (frames - std::floor(frames) > 1e-3 ? 1 : 0);
            EXPECT_EQ(clip.m_stopFrame - clip.m_startFrame, expected) << seconds << " s";
        }
    };
    expectClips("after the import");
    // The WAV made by sox is exactly 1.5 s: 18 frames, not 19.
    EXPECT_EQ(SoundLevel("tone.wav")->GetCells().front().GetStopFrame()
                  - SoundLevel("tone.wav")->GetCells().front().GetStartFrame(),
              18);
    SaveCloseReopen();
    expectClips("after reopening");
}

TEST_F(SoundsFidelity, without_a_sound_device_a_spoken_line_imports_silently_and_playback_says_so_once)
{
    if (!Have(QStringLiteral("espeak-ng")))
        GTEST_SKIP() << "espeak-ng is needed (tools/setup.sh deps installs it)";
    // Must come before the import, as both the import and the playback are to run without any test
    // sound device.
    CvnTestSoundDevice::RemoveAll();
    const QString wav = world.file(QStringLiteral("line.wav"));
    ASSERT_TRUE(RunTool(QStringLiteral("espeak-ng"), {"-w", wav, "Hello there"}));
    ImportFiles({wav});
    AS_SoundLevel* level = SoundLevel("line.wav");
    ASSERT_NE(level, nullptr) << SceneTests::Digest(*set);
    // Asked before the first playback, because from then on the notice is part of Shown().
    EXPECT_EQ(Shown(), "") << "importing says nothing about the sound device";

    SPO_SettingsMgr* settings = App()->GetWorkingDocument()->GetSPOSettingMgr();
    ASSERT_NE(settings, nullptr);
    // The free range limits playback to frames 0 to 3, so each run is over quickly.
    settings->SetPlaybackFreeRange(true);
    settings->SetPlaybackStartFrame(0);
    settings->SetPlaybackEndFrame(3);
    // Ends with a line break because Shown() gives a box's text followed by one. The next test
    // reads the text from the box itself and expects none.
    const std::string expected = "No sound output is available: " + PLA_Audio::DefaultOutputName()
                                 + " could not be opened.\nThe animation plays without sound.\n";
    // The record of boxes is not cleared between the two runs, so a second notice would double the
    // text and fail the comparison.
    for (int run = 0; run < 2; ++run) {
        AS_GlobalCellIteratorObservable::GetInstance().SetCurrentFrame(0);
        ASSERT_TRUE(Enabled("playbackPlay"));
        Trigger("playbackPlay");
        // The wait has a limit, and playback still going after it is stopped, so the next run
        // starts from rest.
        RunUntil([] { return !ShellTestApplication::Get()->InPlayback(); }, 5000);
        if (App()->InPlayback())
            Trigger("playbackStop");
        // Lets queued events be handled, so a late message is in the record before it is compared.
        QCoreApplication::processEvents();
        EXPECT_EQ(Shown(), expected) << "said once, on the first playback";
    }
    // The user reads a sentence, and this raw error number must not appear in it.
    EXPECT_EQ(Shown().find("-9996"), std::string::npos);
}

TEST_F(SoundsFidelity, without_a_sound_device_playback_runs_on_under_a_notice_that_waits_for_no_answer)
{
    CvnTestSoundDevice::RemoveAll();
    const QString wav = world.file(QStringLiteral("tone.wav"));
    // At 12 frames a second the 3 s tone covers 36 frames, more than the 24 that are played, so
    // there is sound to play up to the last frame.
    ASSERT_TRUE(RunTool(QStringLiteral("sox"), {"-n", "-r", "44100", "-c", "1", wav, "synth", "3", "sine", "440"}));
    ImportFiles({wav});
    ASSERT_NE(SoundLevel("tone.wav"), nullptr) << SceneTests::Digest(*set);
    SPO_SettingsMgr* settings = App()->GetWorkingDocument()->GetSPOSettingMgr();
    ASSERT_NE(settings, nullptr);
    settings->SetPlaybackFreeRange(true);
    settings->SetPlaybackStartFrame(0);
    settings->SetPlaybackEndFrame(23);

    // The program's own boxes, as a user meets them; a box that waits for
    // an answer is noted and closed, so the story cannot hang on one.
    GUT_MessageHandler program;
    // The handler is declared before the setter that points to it and is therefore destroyed after
    // it.
    UT_MsgHandlerSetter shownByTheProgram(&program);
    QStringList waitedFor;
    QTimer modal;
    modal.setInterval(5);
    // A box that waits runs its own event loop, in which this timer still fires, so it can be
    // closed from here. Only the active modal widget is looked at, so a non-modal notice is left
    // alone. The list is captured by reference and declared before the timer, so it outlives it.
    QObject::connect(&modal, &QTimer::timeout, [&waitedFor] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            waitedFor << box->text();
            box->done(QMessageBox::Ok);
        }
    });
    modal.start();
    // Collects the message boxes the user can see now; a box that has been closed is no longer
    // visible and drops out.
    auto notices = [] {
        QList<QMessageBox*> shown;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
                shown << box;
        return shown;
    };
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    const QString expected = QString::fromStdString("No sound output is available: " + PLA_Audio::DefaultOutputName()
                                                    + " could not be opened.\nThe animation plays without sound.");
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "the first playback" : "the second");
        cells.SetCurrentFrame(0);
        ASSERT_TRUE(Enabled("playbackPlay"));
        Trigger("playbackPlay");
        // The frames the playback reaches while the notice is up.
        std::set<int> framesUnderNotice;
        // The condition also takes the samples: each time it is asked, it notes the current frame
        // if a notice is up. The frame is noted before the end of playback is tested, so the last
        // pass counts too.
        RunUntil(
            [&] {
                if (!notices().isEmpty())
                    framesUnderNotice.insert(cells.GetCurrentFrame());
                return !App()->InPlayback();
            },
            8000);
        if (App()->InPlayback())
            Trigger("playbackStop");
        QCoreApplication::processEvents();
        // An entry in the list means that a box blocked playback until the timer closed it.
        EXPECT_TRUE(waitedFor.isEmpty()) << "no box holds the playback up: " << waitedFor.join(" | ").toStdString();
        const QList<QMessageBox*> shown = notices();
        // Fatal, since front() on an empty list is not allowed. In the second run the notice from
        // the first is still open, so a size of 1 shows that no other was added.
        ASSERT_EQ(shown.size(), 1) << "the notice stays up until the user closes it, and is said once";
        EXPECT_EQ(shown.front()->text(), expected);
        EXPECT_EQ(shown.front()->windowModality(), Qt::NonModal);
        if (run == 0) {
            // Frames are sampled while playback runs, and some may be missed, so 5 different ones
            // out of 24 are enough. The last frame, 23, is required by name.
            EXPECT_GE(framesUnderNotice.size(), 5u) << "the animation plays on while the notice is shown";
            EXPECT_EQ(framesUnderNotice.count(23), 1u) << "to its last frame";
        } else {
            // Closed by the user, it does not come back with the next playback.
            shown.front()->close();
        }
    }
    // The third playback starts with no notice on screen. It shows that the message stays away
    // because it was already given, and not merely because an open box stands for it.
    Trigger("playbackPlay");
    RunUntil([] { return !ShellTestApplication::Get()->InPlayback(); }, 8000);
    if (App()->InPlayback())
        Trigger("playbackStop");
    QCoreApplication::processEvents();
    EXPECT_TRUE(notices().isEmpty()) << "said once in the run";
    EXPECT_TRUE(waitedFor.isEmpty()) << waitedFor.join(" | ").toStdString();
}

} // namespace
} // namespace fidelity
