// The timeline's recorder over a real project, the ALSA file device and a
// preview movie made by FFmpeg's encoder.

#include "GUI/SoundEditor/SE_EditSoundLevelCmd.h"
#include "GUI/SoundEditor/SE_MoviePreview.h"
#include "GUI/SoundEditor/SE_SimpleSoundRecordDlg.h"
#include "GUI/SoundEditor/SE_SoundLevelEditorDlg.h"
#include "GUI/SoundEditor/SE_SoundRecordDlg.h"

#include "Platform/Audio/PLA_SoundFile.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_SoundFileManager.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Sound/Engine/ST_SoundRecordManager.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"
#include "Service/UtilitiesSrv/oswUtil.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/CvnTimerTurn.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/Sound/CvnTestSoundDevice.h"
#include "TestSupport/Sound/CvnTestSoundFiles.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

using namespace SceneTests;

namespace {

// Answers every box with `answer` and keeps their texts.
struct RecorderBoxes : UT_MessageHandler
{
    int HandleMessage(MessageType, const UT_String&, const UT_String& text, const UT_String&, const UT_String&,
                      const UT_String&) override
    {
        texts.push_back(text.ToQString());
        return answer;
    }
    std::vector<QString> texts;
    // 1 accepts a question and 2 stands for No. Tests change it between steps, since it is read
    // anew for each box.
    int answer = 1;
    // Declared last, so the texts and the answer already exist when the handler is handed over.
    UT_MsgHandlerSetter setter{this};
};

// A second of a 300 Hz voice on the input.
std::vector<std::int16_t> Voice()
{
    // One second at 22050 samples a second holds exactly 300 full waves, so the end joins the
    // beginning without a jump if the signal is repeated.
    std::vector<std::int16_t> s(22050);
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = std::int16_t(6000.0 * std::sin(2.0 * 3.14159265358979 * 300.0 * double(i) / 22050.0));
    return s;
}

// A private library folder holding the system's libsndfile, which saves
// the recordings.
struct SndfileFolder
{
    SndfileFolder()
    {
#ifdef CVN_SNDFILE_LIBRARY
        QFile::link(QStringLiteral(CVN_SNDFILE_LIBRARY), temp.file(QStringLiteral("libsndfile.so")));
#endif
        oswUtil::setLibraryFolderForTesting(temp.path());
    }
    // The folder setting is withdrawn in the destructor body, before the member temp is destroyed,
    // so the program isn't left pointing at a removed folder.
    ~SndfileFolder() { oswUtil::setLibraryFolderForTesting(QString()); }
    CvnTestTemp temp;
};

// Runs the event loop until the condition holds or the time is up. Running out of time is not
// reported, so callers check the condition again afterwards. A condition that already holds
// returns without processing any events.
void Pump(const std::function<bool()>& done, int ms = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

class SoundRecordDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The test device records as fast as it is read: ten minutes and a
        // half at most.
        ST_SoundRecordManager::SetBlockLimitForTesting(13);
        PLT_Bundle::SetResourceFolder(QStringLiteral(CVN_SOURCE_ROOT "/Resources").toStdU16String());
        UT_CoreConfig::_boolConfigs[UT_ConfigCore::eAdjustSoundLength] = false;
        project = BuildProject("scene Main\nsound Voice:\n");
        project->SettingsChanged(24, 640, 480);
        // This global is a plain pointer that owns nothing; the fixture keeps the project alive
        // and clears the global in TearDown.
        CAnimationSetObj::s_pAS = project.get();
        scene = SceneNamed(*project, "Main");
        voice = dynamic_cast<AS_SoundLevel*>(LevelNamed(*scene, "Voice"));
        ASSERT_NE(voice, nullptr);
        // Two seconds of a constant level in mono: 16000 samples at 8000 a second. This is the
        // "old" sound that the tests replace, delete or keep.
        const auto wav = PLA_EncodeWav(8000, 1, std::vector<float>(16000, 0.25f));
        UT_SharedPtr<SE_SoundData> sound = project->GetSoundFileManager()->CreateWithPtr(
            UT_String("old.wav"), wav.data(), static_cast<unsigned long>(wav.size()), false);
        SE_SoundBufferDesc d;
        // Ten frames at 24 a second match the stop time of 10 / 24, about 0.417 seconds, the value
        // that later identifies the old sound after an undo.
        d.m_stopFrame = 10;
        d.m_stopTime = 10.0f / 24.0f;
        ASSERT_GT(voice->Import(sound, d, false), 0);
        manager = std::make_unique<ST_SoundRecordManager>(temp.file(QStringLiteral("recordings")));
        // The recorder removes through the program's cell iterator.
        AS_GlobalCellIteratorObservable::GetInstance().InitializeOnlyCompOrder(scene, scene->GetSPCompositionOrder());
    }
    void TearDown() override
    {
        // The runner refers to the script passed to Run, which is gone by now, so the static must
        // not keep it.
        SE_SoundRecordDlg::SetRunner(nullptr);
        // The iterator refers to the scene, which belongs to the project, so it is cleared before
        // the project goes.
        AS_GlobalCellIteratorObservable::GetInstance().InitializeOnlyCompOrder(nullptr, nullptr);
        // The command was given the editor as its dialog and therefore goes first. The project
        // goes last, and the global pointer is cleared only after it.
        command.reset();
        editor.reset();
        manager.reset();
        project.reset();
        CAnimationSetObj::s_pAS = nullptr;
        UT_CoreConfig::_boolConfigs.erase(UT_ConfigCore::eAdjustSoundLength);
        PLT_Bundle::SetResourceFolder(u"");
    }
    // The movie file the recorder previews: FFmpeg's grey pictures, or the
    // given bytes.
    PL_FileSpec Movie(const QByteArray& bytes = QByteArray())
    {
        QByteArray content = bytes;
        // An empty argument selects the grey movie, so a test that wants a movie without pictures
        // must still pass some bytes.
        if (content.isEmpty()) {
            const std::vector<unsigned char> movie = CvnEncodeGreyMovie(24, 24, 64, 48);
            content = QByteArray(reinterpret_cast<const char*>(movie.data()), int(movie.size()));
        }
        const QString path = temp.file(QStringLiteral("preview.avi"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        // The local QFile closes when the function returns, so the movie is completely written
        // before the recorder opens it.
        return PL_FileSpec(UT_String(path));
    }
    // As the timeline does: the simple editor bound to the element's clips,
    // then the recorder over it; the recorder's result.
    int Run(const PL_FileSpec& movie, const std::function<void(SE_SoundRecordDlg&)>& script)
    {
        // Editor and command are members, not locals, so a test can still execute the command
        // after Run has returned and the recorder is gone.
        editor = std::make_unique<SE_SimpleSoundLevelEditorDlg>(nullptr);
        command = std::make_unique<SE_EditSoundLevelCmd>(project.get(), voice->GetLevelId(), Cells(),
                                                         scene->GetId());
        command->setDialog(editor.get());
        EXPECT_TRUE(command->EditProperties(0xFFC896, false));
        // The runner takes the place of the dialog's event loop and drives it by direct calls. Its
        // 0 is not the dialog's result: Exec still gives 1 after an onOK that keeps a recording.
        // The script is captured by reference, which is valid because Exec finishes inside this
        // function.
        SE_SoundRecordDlg::SetRunner([&](SE_SoundRecordDlg& dialog) {
            script(dialog);
            return 0;
        });
        // The recorder is a local, so it is destroyed when Run returns. What the tests check after
        // Run is the state after the dialog has gone.
        SE_SoundRecordDlg recorder(nullptr, voice->GetLevelId(), manager.get(), editor.get(), movie);
        return recorder.Exec();
    }
    // The same call starts and stops a recording. The waiting runs the event loop, so the preview
    // can move and samples can arrive in the meantime.
    void RecordFor(SE_SoundRecordDlg& d, int ms)
    {
        d.onRecord();
        // A failed ASSERT leaves this helper only; the calling script goes on.
        ASSERT_TRUE(d.IsRecording());
        QElapsedTimer clock;
        clock.start();
        Pump([&] { return clock.elapsed() >= ms; }, ms + 100);
        d.onRecord();
        EXPECT_FALSE(d.IsRecording()) << "pressed again, record stops";
    }
    AS_CellIterator Cells() const { return AS_CellIterator(scene, scene->GetSPCompositionOrder()); }
    // Gives each clip's stop time, which equals its length as long as the clip starts at time 0. A
    // cell without a buffer is listed as -1, so the number of entries still matches the number of
    // cells.
    std::vector<float> Durations() const
    {
        std::vector<float> out;
        for (const AS_DopeSheetSoundCell& c : voice->GetCells())
            out.push_back(c.GetSoundBuffer() ? c.GetSoundBuffer()->GetProperties().m_stopTime : -1.0f);
        return out;
    }
    UT_String UndoLabel() const { return project->GetUndoRedoManager()->GetUndoLabel(); }

    // Declared first and so destroyed last: the recordings and the movie lie in this folder while
    // the other members still exist.
    CvnTestTemp temp;
    SndfileFolder sndfile;
    std::unique_ptr<CAnimationSetObj> project;
    // Scene and voice are borrowed pointers into the project and become invalid when the project
    // is reset.
    CDopeSheetObj* scene = nullptr;
    AS_SoundLevel* voice = nullptr;
    std::unique_ptr<ST_SoundRecordManager> manager;
    std::unique_ptr<SE_SimpleSoundLevelEditorDlg> editor;
    std::unique_ptr<SE_EditSoundLevelCmd> command;
};

} // namespace

// Covers the whole path: record, listen, OK, then execute the timeline's command and undo both
// steps. The old sound's removal and the new clip's arrival are separate undo steps, so the
// element is empty in between.
TEST_F(SoundRecordDlgTest, a_kept_recording_over_the_moving_preview_replaces_the_sound_when_committed)
{
    CvnTestSoundDevice device(Voice());
    RecorderBoxes boxes;
    const PL_FileSpec movie = Movie();
    int shown = 0;
    std::size_t recorded = 0;
    const int result = Run(movie, [&](SE_SoundRecordDlg& d) {
        ASSERT_NE(d.GetPreview(), nullptr);
        EXPECT_TRUE(d.GetPreview()->IsLoaded());
        EXPECT_TRUE(d.Button("playButton")->isEnabled()) << "the element has a sound to play";
        RecordFor(d, 300);
        ASSERT_TRUE(d.HasRecording());
        // Read inside the script, because the preview belongs to the dialog and can't be asked
        // after Run.
        shown = d.GetPreview()->FramesShown();
        EXPECT_FALSE(d.GetPreview()->IsPlaying()) << "the preview stops with the recording";
        EXPECT_TRUE(d.Button("quitButton")->isEnabled());
        // Play hears the new recording until its end event stops it.
        device.ClearPlayed();
        // The played samples were cleared just before, so what the device has collected at the end
        // comes from this playback.
        d.onPlay();
        EXPECT_TRUE(d.IsPlaying());
        Pump([&] { return !d.IsPlaying(); });
        EXPECT_FALSE(d.IsPlaying()) << "the end of playback stops the dialog";
        EXPECT_FALSE(CvnWithoutLeadingSilence(device.Played()).empty());
        // What OK commits: on a busy machine the device may still hand over
        // a last block after the stop.
        recorded = d.GetRecordManager()->getRecording().samples.size();
        d.onOK();
    });
    EXPECT_EQ(result, 1);
    EXPECT_GE(shown, 3) << "the preview moved during the recording";
    // Exactly one box: the question is asked when recording starts, and OK does not ask again.
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], QStringLiteral("This will overwrite the current sound. Do you want to continue?"));
    EXPECT_FALSE(QFile::exists(movie.GetFilePath().ToQString())) << "the preview movie goes with the dialog";
    // At this point the undo list already holds the removal, although the command that brings in
    // the recording has not run yet.
    EXPECT_EQ(UndoLabel(), UT_String("Remove Sound"));
    EXPECT_TRUE(voice->GetCells().empty()) << "the old sound went as its own step";

    // The command is passed by reference and the fixture remains its owner, so the unique_ptr
    // still deletes it in TearDown.
    ASSERT_TRUE(project->GetUndoRedoManager()->ExecuteBorrowed(*command, UT_String("Record Sound")));
    const std::vector<float> durations = Durations();
    ASSERT_EQ(durations.size(), 1u);
    // The clip's file is IMA ADPCM, whose last block is filled up: the clip
    // may outlast the recording by less than one block of 1017 samples
    // (however long the device had recorded, which a busy machine decides).
    const double seconds = double(recorded) / 22050.0;
    // As an example, 6615 recorded samples are 0.3 seconds. They need seven blocks, 7119 samples,
    // so the clip lasts about 0.323 seconds, below the limit of about 0.346.
    EXPECT_GE(double(durations[0]), seconds - 1e-3) << "the recording is the element's clip";
    EXPECT_LT(double(durations[0]), seconds + 1017.0 / 22050.0) << "the recording is the element's clip";
    // The clip's file is the recording: sox decodes it to the input's
    // samples within IMA ADPCM's error.
    UT_SharedPtr<SE_SoundData> kept = voice->GetCells().front().GetSoundBuffer()->GetSoundData();
    ASSERT_TRUE(kept);
    unsigned long size = 0;
    const unsigned char* bytes = kept->GetSoundDataPtr(size);
    ASSERT_NE(bytes, nullptr);
    const QString copy = temp.file(QStringLiteral("kept.wav"));
    {
        // The inner block closes the file before sox reads it; otherwise the last bytes could
        // still sit in the buffer.
        QFile out(copy);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(reinterpret_cast<const char*>(bytes), qint64(size));
    }
    QProcess sox;
    // The final "-" sends headerless signed 16-bit samples to standard output, so the bytes can be
    // compared directly with the input's samples.
    sox.start(QStringLiteral("sox"), {copy, QStringLiteral("-t"), QStringLiteral("raw"), QStringLiteral("-e"),
                                      QStringLiteral("signed-integer"), QStringLiteral("-b"), QStringLiteral("16"),
                                      QStringLiteral("-")});
    // A missing sox is reported as a failure but does not end the test, so the undo checks below
    // still run.
    if (!sox.waitForStarted(5000)) {
        ADD_FAILURE() << "sox is missing (tools/setup.sh installs it)";
    } else {
        ASSERT_TRUE(sox.waitForFinished(20000));
        const QByteArray raw = sox.readAllStandardOutput();
        const std::vector<std::int16_t> want = Voice();
        // The comparison covers one whole second of the voice, so at least 22050 decoded samples
        // must be there before they are read.
        ASSERT_GE(std::size_t(raw.size()) / 2, want.size());
        const auto* got = reinterpret_cast<const std::int16_t*>(raw.constData());
        double signal = 0;
        double noise = 0;
        for (std::size_t i = 0; i < want.size(); ++i) {
            // Samples are compared by position from the very first one, so a shifted start would
            // count as noise just like coding errors.
            signal += double(want[i]) * want[i];
            noise += (double(got[i]) - want[i]) * (double(got[i]) - want[i]);
        }
        // 20 dB means a hundred times more signal energy than noise. The voice's effective level
        // is 6000 / 1.414, about 4243, so the average error must stay below about 424. The lower
        // limit of 1 avoids a division by zero for a perfect copy.
        EXPECT_GT(10 * std::log10(signal / std::max(noise, 1.0)), 20.0) << "signal to noise in dB";
    }
    // The first undo takes back the recording and leaves the element empty; the second restores
    // the old sound.
    ASSERT_TRUE(project->GetUndoRedoManager()->Undo());
    EXPECT_TRUE(voice->GetCells().empty());
    ASSERT_TRUE(project->GetUndoRedoManager()->Undo());
    EXPECT_EQ(Durations().size(), 1u) << "the old sound is back";
    EXPECT_NEAR(Durations()[0], 10.0f / 24.0f, 1e-3);
}

// A deletion takes effect at once as its own undo step. Closing with OK still returns 0, because
// there is no new recording for the caller to commit.
TEST_F(SoundRecordDlgTest, closed_without_a_new_recording_it_rejects_and_a_deletion_stays_one_step)
{
    RecorderBoxes boxes;
    const int result = Run(Movie(), [&](SE_SoundRecordDlg& d) {
        // With the answer No, the sound and the dialog's state must stay as they were, so the same
        // dialog can be asked again.
        boxes.answer = 2;
        d.OnDelete();
        EXPECT_FALSE(d.SoundDeleted()) << "answered No";
        boxes.answer = 1;
        d.OnDelete();
        EXPECT_TRUE(d.SoundDeleted());
        EXPECT_FALSE(d.Button("cancelButton")->isEnabled());
        // The sound is already gone, so this repeated call must add nothing; the single undo step
        // at the end proves it.
        d.OnDelete();
        d.onOK();
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(voice->GetCells().empty());
    EXPECT_EQ(UndoLabel(), UT_String("Remove Sound"));
    ASSERT_TRUE(project->GetUndoRedoManager()->Undo());
    EXPECT_EQ(voice->GetCells().size(), 1u);
    EXPECT_FALSE(project->GetUndoRedoManager()->Undo()) << "one step only";
}

// The error box appears before the script starts, so it is already in the list at the first check.
// The message handler must therefore exist before Run is called.
TEST_F(SoundRecordDlgTest, without_a_preview_the_error_shows_and_recording_still_works)
{
    CvnTestSoundDevice device(Voice());
    RecorderBoxes boxes;
    const std::vector<unsigned char> none = CvnMovieWithoutPictures();
    const QByteArray empty(reinterpret_cast<const char*>(none.data()), int(none.size()));
    const int result = Run(Movie(empty), [&](SE_SoundRecordDlg& d) {
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0], QStringLiteral("There was an error loading the preview. Please try again.\n[E1261]"));
        EXPECT_FALSE(d.GetPreview()->IsLoaded());
        // The default answer 1 accepts the overwrite question, so the recording can begin although
        // the preview is not loaded.
        RecordFor(d, 200);
        EXPECT_TRUE(d.HasRecording());
        d.onOK();
    });
    EXPECT_EQ(result, 1);
}

// Goes through two ways in which a recording does not start. In both, record is switched off
// again, and afterwards the old sound and an empty undo list must be left.
TEST_F(SoundRecordDlgTest, a_refused_overwrite_or_a_silent_recording_changes_nothing)
{
    RecorderBoxes boxes;
    const int result = Run(Movie(), [&](SE_SoundRecordDlg& d) {
        {
            CvnTestSoundDevice device(Voice());
            boxes.answer = 2;
            // A real click would check the button before the handler runs. The direct call
            // doesn't, so it is checked by hand to show that the handler unchecks it.
            d.Button("recordButton")->setChecked(true);
            d.onRecord();
            EXPECT_FALSE(d.IsRecording());
            EXPECT_FALSE(d.Button("recordButton")->isChecked()) << "the refused question turns record off";
            ASSERT_EQ(boxes.texts.size(), 1u);
            EXPECT_EQ(boxes.texts[0], QStringLiteral("This will overwrite the current sound. Do you want to continue?"));
        }
        // The answer is back to accept, so it can't be a refusal that stops the next attempt. The
        // cleared list lets the check count only the new box.
        boxes.answer = 1;
        boxes.texts.clear();
        // No input device: said at once, before any question, and the
        // recorder stays as it was, Done included.
        CvnTestSoundDevice::RemoveAll();
        d.Button("recordButton")->setChecked(true);
        d.onRecord();
        EXPECT_FALSE(d.IsRecording());
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0], SE_SoundRecordDlg::NoInputText().ToQString());
        EXPECT_FALSE(d.Button("recordButton")->isChecked());
        EXPECT_FALSE(d.HasRecording());
        EXPECT_TRUE(d.Button("recordButton")->isEnabled());
        EXPECT_TRUE(d.Button("quitButton")->isEnabled()) << "the recorder can still be closed";
        EXPECT_TRUE(d.Button("playButton")->isEnabled()) << "the element's sound still plays";
        // Nothing was recorded or deleted, so OK closes with 0 and the caller has nothing to
        // commit.
        d.onOK();
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(voice->GetCells().size(), 1u);
    EXPECT_TRUE(project->GetUndoRedoManager()->GetUndoLabel().empty()) << "nothing recorded, nothing removed";
}

TEST(SimpleSoundRecordDlgTest, record_locks_after_a_stop_nothing_records_without_a_device_and_cancel_leaves_no_file)
{
    PLT_Bundle::SetResourceFolder(QStringLiteral(CVN_SOURCE_ROOT "/Resources").toStdU16String());
    SndfileFolder sndfile;
    RecorderBoxes boxes;
    // The recorder saves under the program's temporary folder.
    CvnTestTemp temporary;
    // The setting is changed before a dialog is created, so recordings go to the test's own
    // folder, which is removed with its contents at the end.
    UT_CoreConfig::_stringConfigs[UT_ConfigCore::eTemporaryFolder] = UT_String(temporary.path() + QLatin1Char('/'));
    // Finds a button by its object name. The result is used without a check, so the name must
    // exist in the dialog.
    auto button = [](SE_SimpleSoundRecordDlg& d, const char* name) {
        return d.GetDialog()->findChild<QAbstractButton*>(QString::fromLatin1(name));
    };
    {
        // No input device: nothing records and nothing changes.
        CvnTestSoundDevice::RemoveAll();
        // This dialog lives in its own block and is gone before the input device is created for
        // the main part.
        SE_SimpleSoundRecordDlg d(nullptr, nullptr);
        ASSERT_NE(d.GetDialog(), nullptr);
        d.OnRecord();
        EXPECT_FALSE(d.IsRecording()) << "nothing to record from";
        ASSERT_EQ(boxes.texts.size(), 1u) << "and that is said";
        EXPECT_EQ(boxes.texts[0], SE_SoundRecordDlg::NoInputText().ToQString());
        boxes.texts.clear();
    }
    CvnTestSoundDevice device(Voice());
    // Declared after the device and so destroyed before it: the dialog never outlives the device
    // it records from.
    SE_SimpleSoundRecordDlg d(nullptr, nullptr);
    ASSERT_NE(d.GetDialog(), nullptr);
    EXPECT_TRUE(button(d, "btnRecord")->isEnabled());
    EXPECT_FALSE(button(d, "btnPlay")->isEnabled());
    d.OnRecord();
    ASSERT_TRUE(d.IsRecording());
    // Waits for 2205 samples, a tenth of a second, so the stop that follows has something to save.
    Pump([&] { return d.GetRecordManager().getRecording().samples.size() >= 2205; });
    d.OnRecord();
    ASSERT_TRUE(d.GetRecordedFile().IsValid());
    // The path is copied now because the dialog forgets its file on cancel, and the test must
    // still look for it on disk.
    const QString file = d.GetRecordedFile().GetFilePath().ToQString();
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_TRUE(button(d, "btnRecord")->isEnabled()) << "still enabled at once";
    // The dialog locks its buttons on a short timer of its own.
    CvnRunTimersStartedBefore(10);
    EXPECT_FALSE(button(d, "btnRecord")->isEnabled()) << "a new take needs a delete first";
    EXPECT_TRUE(button(d, "btnDelete")->isEnabled());

    // The runner acts on the dialog that already holds a finished take, so cancelling has a file
    // and a clip to remove.
    d.SetRunner([&](SE_SimpleSoundRecordDlg& dialog) {
        dialog.OnCancelAndExit();
        return 0;
    });
    EXPECT_EQ(d.Exec(), 1) << "cancel-and-exit closes as accepted";
    // The runner is static and captures locals of this test, so it is cleared as soon as Exec has
    // returned.
    SE_SimpleSoundRecordDlg::SetRunner(nullptr);
    EXPECT_FALSE(d.GetRecordedFile().IsValid());
    EXPECT_FALSE(QFile::exists(file)) << "no file is left";
    EXPECT_EQ(d.GetPlayedClip(), nullptr) << "and no clip";
    EXPECT_TRUE(button(d, "btnRecord")->isEnabled());
    // As after the stop, the buttons are locked by a timer: record is available at once, but
    // delete is switched off only once the timer has run.
    CvnRunTimersStartedBefore(10);
    EXPECT_FALSE(button(d, "btnDelete")->isEnabled());
    // This test has no fixture, so it takes back its program-wide settings itself.
    UT_CoreConfig::_stringConfigs.erase(UT_ConfigCore::eTemporaryFolder);
    PLT_Bundle::SetResourceFolder(u"");
}
