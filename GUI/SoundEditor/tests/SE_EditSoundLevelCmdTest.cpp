/*
 * Runs the sound level edit command against a project built in memory that has one scene and one
 * sound level holding two clips. The command gets its own copy of the clips, filled by hand or
 * through EditProperties with a scripted or real editor, and the level must stay as it was until
 * the command is executed. Execution goes through the project's undo manager, so undo and redo can
 * be checked by comparing start frames and the streamed flag. Further tests cover a level id that
 * does not exist, the mouth buttons of the real editor dialog, and the notification sent for an
 * edit and for its undo.
 */
#include "GUI/SoundEditor/SE_EditSoundLevelCmd.h"
#include "GUI/SoundEditor/SE_SoundLevelEditorDlg.h"
#include "GUI/SoundEditor/SE_SoundLevelView.h"

#include "Platform/Audio/PLA_SoundFile.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/AS_SoundFileManager.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_Progress.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <QAbstractButton>
#include <QLabel>

#include <gtest/gtest.h>

using namespace SceneTests;

namespace {

class EditSoundLevelCmdTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The config map is static and outlives the fixture, so the value set here is erased again
        // in TearDown to keep it from reaching later tests.
        UT_CoreConfig::_boolConfigs[UT_ConfigCore::eAdjustSoundLength] = false;
        project = BuildProject("scene Main\nsound Voice:\n");
        project->SettingsChanged(24, 640, 480);
        CAnimationSetObj::s_pAS = project.get();
        scene = SceneNamed(*project, "Main");
        voice = dynamic_cast<AS_SoundLevel*>(LevelNamed(*scene, "Voice"));
        // Stops before Place would dereference a null level. A fatal failure in SetUp makes gtest
        // skip the test body, while TearDown still runs.
        ASSERT_NE(voice, nullptr);
        Place(0, 10);
        Place(20, 30);
        // Starts as streamed so that an edit carrying false makes a visible change, which undo
        // must then take back.
        voice->SetStreamed(true);
    }
    void TearDown() override
    {
        // The global still points at the project while its destructor runs; it is cleared right
        // after, so no dangling pointer is left for the next test.
        project.reset();
        CAnimationSetObj::s_pAS = nullptr;
        UT_CoreConfig::_boolConfigs.erase(UT_ConfigCore::eAdjustSoundLength);
    }
    // Imports a clip on frames [start, stop). The ASSERT at the end leaves only this helper, so
    // SetUp would go on to its next line, but the failure still keeps the test body from running.
    void Place(std::uint32_t start, std::uint32_t stop)
    {
        // 16000 samples at 8000 a second make a 2 s tone, longer than either clip plays.
        const auto wav = PLA_EncodeWav(8000, 1, std::vector<float>(16000, 0.25f));
        UT_SharedPtr<SE_SoundData> sound = project->GetSoundFileManager()->CreateWithPtr(
            UT_String("tone.wav"), wav.data(), static_cast<unsigned long>(wav.size()), false);
        SE_SoundBufferDesc d;
        d.m_startFrame = start;
        d.m_stopFrame = stop;
        // The stop time matches the frame count at the project's 24 frames a second: 10 frames
        // give about 0.417 s.
        d.m_stopTime = float(stop - start) / 24.0f;
        ASSERT_GT(voice->Import(sound, d, false), 0);
    }
    // Keeps the order of the level's cell list, so the comparisons check the order of the clips as
    // well as their frames.
    std::vector<long> Starts() const
    {
        std::vector<long> out;
        for (const AS_DopeSheetSoundCell& c : voice->GetCells())
            out.push_back(c.GetStartFrame());
        return out;
    }
    AS_CellIterator Cells() const { return AS_CellIterator(scene, scene->GetSPCompositionOrder()); }

    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    AS_SoundLevel* voice = nullptr;
};

TEST_F(EditSoundLevelCmdTest, the_edited_list_replaces_the_clips_and_undo_and_redo_swap_it_back_and_forth)
{
    std::vector<AS_DopeSheetSoundCell> edited;
    voice->GetSoundCellList(edited);
    // Erasing a cell does not free its sound buffer, so the buffer of the dropped clip has to be
    // deleted first, while the cell still gives access to it.
    delete edited.front().GetSoundBuffer();
    edited.erase(edited.begin());
    SE_EditSoundLevelCmd edit(project.get(), voice->GetLevelId(), Cells(), edited, false, scene->GetId());
    // With one clip left, the size of the command is the size of that clip.
    EXPECT_EQ(edit.GetSize(), int(edited.front().GetSize()));

    UT_UndoRedoManager& undo = *project->GetUndoRedoManager();
    ASSERT_TRUE(undo.ExecuteBorrowed(edit, UT_String("Edit Sound Element")));
    EXPECT_EQ(Starts(), (std::vector<long>{20}));
    EXPECT_FALSE(voice->IsStreamed());
    // The clips have moved from the command to the level. An empty list here means the command has
    // nothing left to free when it goes out of scope.
    EXPECT_TRUE(edit.GetClips().empty());

    // Undo has to restore the clip list and the streamed flag together; redo then swaps both
    // again.
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(Starts(), (std::vector<long>{0, 20}));
    EXPECT_TRUE(voice->IsStreamed());
    ASSERT_TRUE(undo.Redo());
    EXPECT_EQ(Starts(), (std::vector<long>{20}));
    EXPECT_FALSE(voice->IsStreamed());
}

TEST_F(EditSoundLevelCmdTest, an_element_that_has_gone_gives_no_reverse_and_an_unused_edit_frees_its_clips)
{
    std::vector<AS_DopeSheetSoundCell> edited;
    voice->GetSoundCellList(edited);
    SE_EditSoundLevelCmd missing(project.get(), DopeSheetLevelId(9999), Cells(), edited, true, scene->GetId());
    // No level has this id, so there is nothing to reverse and the result is null. Unlike after a
    // successful run, both clips stay with the command.
    EXPECT_EQ(missing.Execute(), nullptr);
    EXPECT_EQ(missing.GetClips().size(), 2u);
    EXPECT_EQ(Starts(), (std::vector<long>{0, 20}));
}

} // namespace

namespace {

// The editor as the command sees it: it keeps what it was given and answers
// Exec with a set result.
class ScriptedSoundEditor : public SE_SoundLevelEditorDlgIntr
{
public:
    int Exec() override { return result; }
    int Result() const override { return result; }
    void Show() override {}
    void Hide() override {}
    bool IsVisible() const override { return false; }
    // Stores the pointers it is given, not copies, so a test can change the command's own clips
    // and flag through them, as a dialog would. They are usable only as long as that command
    // lives.
    void SetPars(std::vector<AS_DopeSheetSoundCell>* c, bool& s, long rate, unsigned long) override
    {
        clips = c;
        streamed = &s;
        frameRate = rate;
    }
    // 0 stands for a cancelled dialog and 1 for an accepted one; EditProperties returns false or
    // true accordingly.
    int result = 0;
    std::vector<AS_DopeSheetSoundCell>* clips = nullptr;
    bool* streamed = nullptr;
    long frameRate = 0;
};

void MoveClip(AS_DopeSheetSoundCell& clip, std::uint32_t start)
{
    SE_SoundBufferDesc d;
    clip.GetProperties(&d);
    // The new stop must be worked out before the start is overwritten, or the length is lost.
    // Moving [20, 30) to 25 gives 25 + (30 - 20) = 35.
    d.m_stopFrame = start + (d.m_stopFrame - d.m_startFrame);
    d.m_startFrame = start;
    clip.SetProperties(&d);
}

// Counts how often it is shown.
class ShownProgress : public UT_Progress
{
public:
    void SetRange(unsigned, unsigned, unsigned) override {}
    unsigned GetLower() const override { return 0; }
    unsigned GetUpper() const override { return 0; }
    unsigned GetStep() const override { return 1; }
    void NextStep() override {}
    // Answers false so that work reporting to this window is not broken off.
    bool Cancelled() const override { return false; }
    void SetPos(unsigned) override {}
    unsigned GetPos() const override { return 0; }
    void PeekAndPump() override {}
    void SetMsg(const UT_String&) override {}
    void setCaption(const UT_String&) override {}
    void Show() override { ++shown; }
    void Hide() override {}
    int shown = 0;
};

} // namespace

TEST_F(EditSoundLevelCmdTest, the_editor_edits_a_copy_that_only_an_accepted_edit_applies)
{
    ScriptedSoundEditor editor;
    ShownProgress progress;
    // The level's own buffer, remembered to show that the editor gets a different one and that the
    // level still has this one after the cancel.
    const SE_SoundBufferIntrf* first = voice->GetCells().front().GetSoundBuffer();
    {
        // The inner scope destroys the cancelled command with its changed copies before the level
        // is checked.
        SE_EditSoundLevelCmd cancelled(project.get(), voice->GetLevelId(), Cells(), scene->GetId());
        cancelled.setDialog(&editor);
        cancelled.setProgressWnd(&progress);
        EXPECT_FALSE(cancelled.EditProperties(0xFFC896, true));
        ASSERT_EQ(editor.clips, &cancelled.GetClips());
        EXPECT_EQ(editor.clips->size(), 2u);
        EXPECT_TRUE(*editor.streamed);
        EXPECT_EQ(editor.frameRate, 24);
        EXPECT_NE(editor.clips->front().GetSoundBuffer(), first) << "a copy";
        *editor.streamed = false;
        MoveClip(editor.clips->front(), 5);
        // The size is taken from the clips as they are now, both of them added up, not from a
        // value kept since the start.
        EXPECT_EQ(cancelled.GetSize(),
                  int(editor.clips->front().GetSize() + editor.clips->back().GetSize()));
    }
    EXPECT_EQ(Starts(), (std::vector<long>{0, 20}));
    EXPECT_TRUE(voice->IsStreamed());
    EXPECT_EQ(voice->GetCells().front().GetSoundBuffer(), first);

    // Every clip has its waveform now: no progress window.
    progress.shown = 0;
    editor.result = 1;
    // The pointers in the editor still refer to the destroyed command until EditProperties calls
    // SetPars again with this one's clips.
    SE_EditSoundLevelCmd accepted(project.get(), voice->GetLevelId(), Cells(), scene->GetId());
    accepted.setDialog(&editor);
    accepted.setProgressWnd(&progress);
    ASSERT_TRUE(accepted.EditProperties(0xFFC896, true));
    EXPECT_EQ(progress.shown, 0);
    // Changes the command's list after the dialog has been accepted but before execution, so the
    // move from 20 to 25 is part of what gets applied.
    MoveClip(editor.clips->back(), 25);
    ASSERT_TRUE(project->GetUndoRedoManager()->ExecuteBorrowed(accepted, UT_String("Edit Sound Element")));
    EXPECT_EQ(Starts(), (std::vector<long>{0, 25}));
    ASSERT_TRUE(project->GetUndoRedoManager()->Undo());
    EXPECT_EQ(Starts(), (std::vector<long>{0, 20}));
}

TEST_F(EditSoundLevelCmdTest, an_element_that_has_gone_opens_no_editor)
{
    ScriptedSoundEditor editor;
    SE_EditSoundLevelCmd edit(project.get(), voice->GetLevelId() + 100, Cells(), scene->GetId());
    edit.setDialog(&editor);
    EXPECT_FALSE(edit.EditProperties(0, false));
    // Still null, which shows that SetPars was not reached for the unknown level.
    EXPECT_EQ(editor.clips, nullptr);
}

TEST_F(EditSoundLevelCmdTest, the_mouth_buttons_set_the_frame_under_the_pointer_and_the_label_names_its_drawing)
{
    PLT_Bundle::SetResourceFolder(QStringLiteral(CVN_SOURCE_ROOT "/Resources").toStdU16String());
    {
        // The scope destroys the dialog and the command before the resource folder is reset at the
        // end.
        SE_SoundLevelEditorDlg editor(nullptr);
        SE_EditSoundLevelCmd edit(project.get(), voice->GetLevelId(), Cells(), scene->GetId());
        edit.setDialog(&editor);
        ASSERT_TRUE(edit.EditProperties(0xFFC896, false));
        SE_SoundLevelView* view = editor.GetLevelView();
        ASSERT_NE(view, nullptr);
        // The editing copy's first clip has mouths at frames 0 to 4.
        AS_DopeSheetSoundCell& clip = const_cast<AS_DopeSheetSoundCell&>(edit.GetClips().front());
        for (long f = 0; f < 5; ++f)
            clip.SetLipSyncInfo(f, 8, false);
        // Frame 2 gets its own code and, by a separate call, a drawing name. The label joins them:
        // code 2 reads as B, giving "mouth2(B)".
        clip.SetLipSyncInfo(2, 2, false);
        clip.SetLipSyncInfo(2, UT_String("mouth2"));

        // Pointer 3 stands on frame 2 (pointers count from 1).
        view->SetPlaybackPointer(3, SE_SoundLevelView::PointerScrollReveal);
        editor.SetFramePointer();
        auto* name = editor.Widget<QLabel>("lipsyncUserName");
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->text(), QStringLiteral("mouth2(B)"));
        auto* mouthD = editor.Widget<QAbstractButton>("lipSyncD");
        ASSERT_NE(mouthD, nullptr);
        EXPECT_TRUE(mouthD->isEnabled());
        // The button replaces the code and leaves the drawing name alone, so the label goes from
        // "mouth2(B)" to "mouth2(D)".
        mouthD->click();
        int code = 0;
        UT_String drawing;
        ASSERT_TRUE(clip.GetLipSyncInfo(2, code, drawing));
        EXPECT_EQ(code, 4) << "D at frame p - 1";
        ASSERT_TRUE(clip.GetLipSyncInfo(3, code, drawing));
        EXPECT_EQ(code, 8) << "the next frame keeps its mouth";
        EXPECT_EQ(name->text(), QStringLiteral("mouth2(D)"));

        // Past the mouths the buttons are off and the label empty.
        view->SetPlaybackPointer(9, SE_SoundLevelView::PointerScrollReveal);
        editor.SetFramePointer();
        EXPECT_FALSE(mouthD->isEnabled());
        EXPECT_TRUE(name->text().isEmpty());
    }
    PLT_Bundle::SetResourceFolder(u"");
}

namespace {

struct EditTimingRecorder : AS_DopeSheetObserverInterface
{
    void OnUpdateDopeSheetObj(const AS_DopeSheetUpdateData& data) override
    {
        kinds.push_back(int(data.kind));
        // Keeps the scene behind the cell iterator, or null when an update carries no cells.
        scenes.push_back(data.cells ? data.cells->GetDopeSheet() : nullptr);
    }
    std::vector<int> kinds;
    std::vector<CDopeSheetObj*> scenes;
};

} // namespace

TEST_F(EditSoundLevelCmdTest, an_applied_edit_and_its_undo_each_tell_the_timing_listeners_once)
{
    std::vector<AS_DopeSheetSoundCell> edited;
    voice->GetSoundCellList(edited);
    // The clips and the streamed flag equal what the level already has, so the notification
    // expected below comes from applying an edit, not from a difference in content.
    SE_EditSoundLevelCmd edit(project.get(), voice->GetLevelId(), Cells(), edited, true, scene->GetId());
    EditTimingRecorder recorder;
    project->GetDopeSheetNotifProxy()->AddObserver(&recorder);
    UT_UndoRedoManager& undo = *project->GetUndoRedoManager();
    ASSERT_TRUE(undo.ExecuteBorrowed(edit, UT_String("Edit Sound Element")));
    ASSERT_TRUE(undo.Undo());
    // The recorder is a local registered by address and has to be taken off before it goes out of
    // scope.
    project->GetDopeSheetNotifProxy()->RemoveObserver(&recorder);
    // One entry comes from the execution and one from the undo; a second notification for either
    // would make the list longer.
    EXPECT_EQ(recorder.kinds, (std::vector<int>{25, 25})) << "timing changed";
    EXPECT_EQ(recorder.scenes, (std::vector<CDopeSheetObj*>{scene, scene})) << "with cells over the edited scene";
}
