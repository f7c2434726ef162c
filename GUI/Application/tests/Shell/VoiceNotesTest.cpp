/*
 * Runs the voice note command and the advanced motion dialog on a new project, with a script in
 * each test playing the user. The script is set as the dialog class's runner, and the command
 * hands it the dialog that would otherwise wait for input. A test sound device feeds a known tone
 * to the recorder and collects what is played. Results are read back from the animation set's
 * sound annotations and from the label of its undo step. The runners are static, so they must be
 * set before the command and cleared after the test.
 */
#include "GUI/Application/tests/Shell/ShellTestApplication.h"
#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_CompositionOrder.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_SoundFileManager.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "GUI/SoundEditor/SE_SimpleSoundRecordDlg.h"
#include "GUI/SoundEditor/SE_SoundRecordDlg.h"
#include "Service/Sound/SE_SoundPlayerManagerAbstract.h"
#include "GUI/Templates/AA_AdvancedMotionDlg.h"
#include "TestSupport/Sound/CvnTestSoundDevice.h"

#include <QAbstractButton>
#include <QDialog>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Record, then Record again once the input has given a tenth of a second.
void RecordVoice(SE_SimpleSoundRecordDlg& d)
{
    // OnRecord is a toggle: this call starts the recording and the second one below stops it.
    d.OnRecord();
    // A failed ASSERT leaves only this function, so the calling script goes on and Record still
    // quits the dialog.
    ASSERT_TRUE(d.IsRecording()) << "the input device records";
    QElapsedTimer clock;
    clock.start();
    // The input arrives through the event loop, so events are pumped until 2205 samples are in.
    // The limit of five seconds keeps a silent device from hanging the test.
    while (d.GetRecordManager().getRecording().samples.size() < 2205 && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    d.OnRecord();
    EXPECT_FALSE(d.IsRecording());
}

// A voice on the input: a tone, never silent.
std::vector<std::int16_t> NoteVoice()
{
    std::vector<std::int16_t> s(22050);
    // The values climb from 4000 to 4000 + 99 * 40 = 7960 and start over, so they fit 16 bits and
    // never touch zero.
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = std::int16_t(4000 + (i % 100) * 40);
    return s;
}

// A project whose current cell shows a drawing exposed at frames 0 to 2 of
// the first vector level.
class VoiceNotesTest : public ShellStoryTest
{
protected:
    void SetUp() override
    {
        App()->OnFileNewIndirect();
        ASSERT_NE(App()->GetWorkingDocument(), nullptr);
        set = App()->GetWorkingDocument()->GetAnimationSet();
        level = ExposeFirstVectorDrawing(set, 3);
        if (!level)
            GTEST_SKIP() << "a new project has no vector level";
        order = set->GetCurrentDopeSheet()->GetSPCompositionOrder();
        if (!AS_GlobalCellIteratorObservable::GetInstance().GetDrawing())
            GTEST_SKIP() << "the current cell shows no drawing";
        // The counter lives in the application that the tests share, so it is set back for each
        // test.
        App()->overwriteQuestions = 0;
    }
    void TearDown() override
    {
        // The scripts capture locals of the test by reference and must not be reachable once the
        // test has ended.
        SE_SimpleSoundRecordDlg::SetRunner(nullptr);
        AA_AdvancedMotionDlg::SetRunner(nullptr);
        ShellStoryTest::TearDown();
    }
    // Runs the command with the recorder answered by `script`; whether the
    // recorder was opened.
    bool Record(const std::function<void(SE_SimpleSoundRecordDlg&)>& script)
    {
        // Stays false when the command returns without reaching the runner, as it does when the
        // overwrite question is answered No. The dialog is quit here after the script, so a script
        // need not close it.
        bool opened = false;
        SE_SimpleSoundRecordDlg::SetRunner([&](SE_SimpleSoundRecordDlg& dialog) {
            opened = true;
            script(dialog);
            dialog.OnQuit();
            return 1;
        });
        App()->OnAddSoundAnnotation();
        return opened;
    }
    bool Annotated() const
    {
        const AS_CellIterator& cells = AS_GlobalCellIteratorObservable::GetInstance();
        // The key names the sheet, the level and the drawing but no frame, so the answer is the
        // same wherever the drawing is exposed. The current cell must show a drawing, since its id
        // is read without a check.
        const AS_DrawingKey key(cells.GetDopeSheet()->GetId(), cells.GetCommonLevelId(),
                                cells.GetDrawing()->GetDrawingId(), UT_Id(-1), -1);
        return set->GetSoundAnnotationsManager()->hasAnnotation(key);
    }
    UT_String UndoLabel() const { return set->GetUndoRedoManager()->GetUndoLabel(); }

    CAnimationSetObj* set = nullptr;
    AS_SPCompositionOrder* order = nullptr;
    AS_DrawingLevelObj* level = nullptr;
    // As a member it is built before SetUp runs and lasts through TearDown, so the device is there
    // for the whole test.
    CvnTestSoundDevice device{NoteVoice()};
};

} // namespace

TEST_F(VoiceNotesTest, a_recording_is_an_undoable_note_of_the_drawing_at_every_frame)
{
    ASSERT_TRUE(Record(RecordVoice));
    EXPECT_TRUE(Annotated());
    EXPECT_EQ(UndoLabel(), UT_String("Record Sound"));
    // The same drawing two frames later has the note: answering No opens nothing.
    AS_GlobalCellIteratorObservable::GetInstance().SetCurrentFrame(2);
    App()->overwriteAnswer = false;
    EXPECT_FALSE(Record([](SE_SimpleSoundRecordDlg&) {}));
    // One question in all: the first recording found no note and asked nothing, the second found
    // one and asked.
    EXPECT_EQ(App()->overwriteQuestions, 1);
    EXPECT_TRUE(Annotated());
    ASSERT_TRUE(set->GetUndoRedoManager()->Undo());
    EXPECT_FALSE(Annotated());
}

TEST_F(VoiceNotesTest, the_recorder_plays_its_recording_through_the_sound_device)
{
    std::size_t played = 0;
    ASSERT_TRUE(Record([&](SE_SimpleSoundRecordDlg& d) {
        RecordVoice(d);
        ASSERT_TRUE(d.GetRecordedFile().IsValid()) << "saved in the recording folder";
        d.OnPlay(true);
        ASSERT_NE(d.GetPlayedClip(), nullptr);
        QElapsedTimer clock;
        clock.start();
        // Playback ends by itself while events are pumped, and OnPlay(false) comes only after that
        // or after five seconds, so the count below covers the whole clip.
        while (SE_SoundPlayerManagerAbstract::m_impl->PlayerIsPlaying(d.GetPlayedClip()) && clock.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        d.OnPlay(false);
        played = CvnWithoutLeadingSilence(device.Played()).size();
    }));
    // RecordVoice waits for at least 2205 samples, and two channels double that to 4410.
    EXPECT_GE(played, 2u * 2205u) << "the recording sounded, in stereo";
    EXPECT_TRUE(Annotated());
}

TEST_F(VoiceNotesTest, deleting_in_the_recorder_removes_the_note_and_keeping_it_changes_nothing)
{
    ASSERT_TRUE(Record(RecordVoice));
    App()->overwriteAnswer = true;
    bool held = false;
    EXPECT_TRUE(Record([&](SE_SimpleSoundRecordDlg& d) { held = d.HoldsExistingSound(); }));
    EXPECT_TRUE(held);
    EXPECT_TRUE(Annotated());
    // The label is still that of the first recording, which shows that opening and leaving the
    // recorder added no undo step.
    EXPECT_EQ(UndoLabel(), UT_String("Record Sound"));
    EXPECT_TRUE(Record([](SE_SimpleSoundRecordDlg& d) { d.OnDelete(); }));
    EXPECT_FALSE(Annotated());
    EXPECT_EQ(UndoLabel(), UT_String("Delete Sound"));
}

TEST_F(VoiceNotesTest, advanced_motion_takes_the_levels_named_foreground_and_background_exactly)
{
    level->SetLevelName(UT_String("Foreground"));
    std::vector<DopeSheetLevelId> others;
    for (int i = 0; i < order->GetSize(); ++i) {
        AS_DopeSheetLevelObj* candidate = order->GetLevelPtr(unsigned(i));
        if (candidate && candidate != level) {
            // Only the first other level gets the exact name; the rest differ in case alone. With
            // three others the dialog must still count one background, and with none it must count
            // zero.
            candidate->SetLevelName(UT_String(others.empty() ? "Background" : "background"));
            others.push_back(candidate->GetLevelId());
        }
    }
    // Start values that the checks below do not expect, so a runner that was never called fails
    // the test.
    DopeSheetLevelId shown = -2;
    std::size_t backgrounds = 99;
    QSize picture;
    AA_AdvancedMotionDlg::SetRunner([&](AA_AdvancedMotionDlg& dialog) {
        shown = dialog.Level();
        backgrounds = dialog.Backgrounds().size();
        picture = dialog.Picture().size();
        return 0;
    });
    App()->OnAdvancedMotionDlg();
    EXPECT_EQ(shown, level->GetLevelId());
    EXPECT_EQ(backgrounds, others.empty() ? 0u : 1u);
    EXPECT_EQ(picture, MainApplication::MotionPreviewSize(set->GetCameraWidth(), set->GetCameraHeight()));
}

TEST_F(VoiceNotesTest, record_voice_note_on_a_cell_without_a_drawing_says_that_a_note_belongs_to_a_drawing)
{
    // The cell after the exposed drawing is empty, as a new project's first
    // cell is.
    AS_GlobalCellIteratorObservable::GetInstance().SetCurrentFrame(5);
    ASSERT_EQ(AS_GlobalCellIteratorObservable::GetInstance().GetDrawing(), nullptr);
    ShellBoxes boxes;
    bool opened = false;
    SE_SimpleSoundRecordDlg::SetRunner([&](SE_SimpleSoundRecordDlg&) {
        opened = true;
        return 0;
    });
    Trigger("addSoundAnnotation");
    EXPECT_FALSE(opened);
    ASSERT_EQ(boxes.shown.size(), 1u) << "the command does not do nothing without a word";
    EXPECT_NE(boxes.shown[0].text.ToQString().indexOf(QStringLiteral("belongs to a drawing")), -1);
    EXPECT_TRUE(UndoLabel().empty());
}

TEST_F(VoiceNotesTest, record_voice_note_without_an_input_device_says_so_when_record_is_pressed_and_stays_closable)
{
    // The fixture has already put its device in place, so the devices are taken away here, before
    // the recorder opens.
    CvnTestSoundDevice::RemoveAll();
    ShellBoxes boxes;
    bool opened = false;
    // The runner is set directly because Record would end with OnQuit, while this script leaves
    // through OnCancelAndExit.
    SE_SimpleSoundRecordDlg::SetRunner([&](SE_SimpleSoundRecordDlg& d) {
        opened = true;
        d.OnRecord();
        EXPECT_FALSE(d.IsRecording());
        // The buttons are found by object name, so renaming them in the dialog makes these checks
        // fail on a null pointer.
        auto* cancel = d.GetDialog()->findChild<QAbstractButton*>(QStringLiteral("btnCancelAndExit"));
        auto* record = d.GetDialog()->findChild<QAbstractButton*>(QStringLiteral("btnRecord"));
        EXPECT_TRUE(cancel && cancel->isEnabled()) << "the recorder can still be left";
        EXPECT_TRUE(record && record->isEnabled());
        d.OnCancelAndExit();
        return 1;
    });
    Trigger("addSoundAnnotation");
    EXPECT_TRUE(opened);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, SE_SoundRecordDlg::NoInputText());
    EXPECT_FALSE(Annotated());
    EXPECT_TRUE(UndoLabel().empty());
}
