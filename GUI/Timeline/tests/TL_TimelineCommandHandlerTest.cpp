/*
 * Checks a timeline command handler against a real timeline over a small scripted scene, covering
 * what its update methods report to a GUT_CmdUI and what its command methods change. The fixture
 * connects project, global cell iterator, timeline and handler in that order. Tests mostly pick a
 * row with SelectLevel, which goes through the global iterator, and then ask for enabled state,
 * text or check marks. Effects are read back from the scene digest, the undo count, the iterator
 * or the timeline's views. The iterator and CAnimationSetObj::s_pAS are static state that outlives
 * a test, so teardown clears both.
 */
#include "GUI/Timeline/TL_TimelineCommandHandlerQT.h"

#include "GUI/Timeline/TL_LumwickLayerList.h"
#include "GUI/Timeline/TL_LumwickTimeline.h"
#include "GUI/Windows/Commands/GUT_ActionTarget.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <regex>
#include <string>

namespace {

AS_GlobalCellIteratorObservable& HandlerTestGlobal()
{
    return AS_GlobalCellIteratorObservable::GetInstance();
}

// The digest without the timeline's view flag, which is no model state.
std::string HandlerTestModel(const CAnimationSetObj& project)
{
    // The pattern takes the leading space too, so " timeline=1" vanishes whole and two digests
    // that differ in the flag alone compare equal.
    static const std::regex flag(" timeline=[0-9]+");
    return std::regex_replace(SceneTests::Digest(project), flag, "");
}

// A timeline over a project of a peg with two drawings under it and one
// drawing beside it, and the handler over that timeline.
class TimelineHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The expected values below lean on this script: Arm and Leg are Hero's first and last
        // child, Arm shows A on frames 0 and 1, Back has a single cell, Hero has rotation keys to
        // remove, and Voice serves the cases where a sound is refused.
        project = SceneTests::BuildProject("scene Main\npeg Hero: rot 0=0 4=10\nvector Arm < Hero: A A\n"
                                           "vector Leg < Hero: B B\nvector Back: C\nsound Voice:\n");
        CAnimationSetObj::s_pAS = project.get();
        scene = project->GetCurrentDopeSheet();
        HandlerTestGlobal().Initialize(scene, scene->GetSPCompositionOrder());
        timeline = std::make_unique<TL_LumwickTimeline>(nullptr);
        timeline->ConnectToDataSet(project.get(), &HandlerTestGlobal(), nullptr);
        handler.SetTimeline(timeline.get());
        timeline->GetLayerList()->Update(true);
    }
    void TearDown() override
    {
        // The handler is a member and outlives this method, so it lets go of the timeline before
        // the timeline is destroyed. The iterator is emptied while the scene it was given still
        // exists, and the project is released after that.
        handler.SetTimeline(nullptr);
        timeline.reset();
        HandlerTestGlobal().Initialize(nullptr, nullptr);
        project.reset();
        CAnimationSetObj::s_pAS = nullptr;
    }
    // The row of the level, which becomes the one selected row and the
    // current level.
    void SelectLevel(const char* name)
    {
        // A failed assertion returns from this helper alone; the calling test carries on with the
        // previous selection.
        AS_DopeSheetLevelObj* level = SceneTests::LevelNamed(*scene, name);
        ASSERT_NE(level, nullptr) << name;
        AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
        const AS_COVisIdx column = order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, level->GetLevelId());
        HandlerTestGlobal().SetCurrentPos(0, column);
        HandlerTestGlobal().SetSelection(column);
        // The change is announced and the layer list updated before returning, so a handler call
        // right after this helper works on the new row.
        HandlerTestGlobal().UpdateAllObserver(nullptr,
                                              AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
        timeline->GetLayerList()->Update(true);
    }
    // Starts from enabled, so a false result means the update method disabled the command. A true
    // result means it enabled the command or left it alone.
    bool Enabled(void (TL_TimelineCommandHandlerQT::*update)(GUT_CmdUI*))
    {
        GUT_CmdUI ui;
        ui.SetEnabled(true);
        (handler.*update)(&ui);
        return ui.IsEnabled();
    }
    // Unlike Enabled, this sets no starting state: whatever the update method leaves untouched
    // keeps its default-constructed value.
    GUT_CmdUI Updated(void (TL_TimelineCommandHandlerQT::*update)(GUT_CmdUI*))
    {
        GUT_CmdUI ui;
        (handler.*update)(&ui);
        return ui;
    }

    std::unique_ptr<CAnimationSetObj> project;
    // Borrowed from project, so it must not be used once project has been reset.
    CDopeSheetObj* scene = nullptr;
    std::unique_ptr<TL_LumwickTimeline> timeline;
    // Held by value, so it is constructed before SetUp and destroyed after TearDown. The name
    // lookup test relies on it being there for the whole test body.
    TL_TimelineCommandHandlerQT handler;
};

using Update = void (TL_TimelineCommandHandlerQT::*)(GUT_CmdUI*);

TEST_F(TimelineHandlerTest, it_is_the_timeline_target_while_it_lives)
{
    EXPECT_EQ(handler.objectName(), QStringLiteral("TimeLine"));
    GUT_ActionTarget target(std::string("TimeLine"));
    ASSERT_TRUE(GUT_ActionTargetList::ResolveTarget(target));
    EXPECT_EQ(target.GetObject(), &handler);
    {
        // The program makes a new one only after deleting the old one.
        auto second = std::make_unique<TL_TimelineCommandHandlerQT>();
        // With two handlers alive the name resolves to the newer one. Leaving this scope destroys
        // it, and the next lookup must fall back to the fixture's handler.
        GUT_ActionTarget newer(std::string("TimeLine"));
        ASSERT_TRUE(GUT_ActionTargetList::ResolveTarget(newer));
        EXPECT_EQ(newer.GetObject(), second.get());
    }
    GUT_ActionTarget after(std::string("TimeLine"));
    ASSERT_TRUE(GUT_ActionTargetList::ResolveTarget(after)) << "the one still there takes the name back";
    EXPECT_EQ(after.GetObject(), &handler);
}

TEST_F(TimelineHandlerTest, without_a_bound_timeline_every_update_disables_and_commands_do_nothing)
{
    // Hero is selected first so that the disabled results come from the lost timeline and not from
    // an empty selection: with this row, selecting a child or removing keyframes would otherwise
    // be enabled.
    SelectLevel("Hero");
    const std::string before = SceneTests::Digest(*project);
    for (bool unbound : {false, true}) {
        if (unbound) {
            // In the second pass the handler has a timeline again, but one without a data set. A
            // non-null timeline alone is therefore not enough for a command to run.
            handler.SetTimeline(timeline.get());
            timeline->ConnectToDataSet(nullptr, nullptr, nullptr);
        } else {
            handler.SetTimeline(nullptr);
        }
        for (Update update : {&TL_TimelineCommandHandlerQT::OnUpdateLock, &TL_TimelineCommandHandlerQT::OnUpdateShowAll,
                              &TL_TimelineCommandHandlerQT::OnUpdateSelectChild,
                              &TL_TimelineCommandHandlerQT::OnUpdateRemoveAllKeyframes,
                              &TL_TimelineCommandHandlerQT::OnUpdateSoundPlayback,
                              &TL_TimelineCommandHandlerQT::OnUpdateAddExposureKeyframe,
                              &TL_TimelineCommandHandlerQT::OnUpdateUniformLeftKeyframe})
            EXPECT_FALSE(Enabled(update)) << (unbound ? "unbound" : "no timeline");
        handler.OnLockAll();
        handler.OnRemoveAllKeyframes();
        handler.OnSelectAll();
        handler.OnDelete();
        EXPECT_FALSE(handler.IsDeletePossible());
        // The unfiltered digest is compared, so a change to the view flag would show up here as
        // well.
        EXPECT_EQ(SceneTests::Digest(*project), before);
    }
}

TEST_F(TimelineHandlerTest, stacking_and_family_commands_follow_the_row_and_its_siblings)
{
    struct Case
    {
        const char* level;
        // The limits are set among siblings, not among all rows: Leg cannot go backward although
        // Back follows it in the scene, and Arm cannot go forward although Hero comes before it.
        bool forward, backward, child, previous, next, parent;
    } cases[] = {
        // Hero: first top-level row, a peg with children.
        {"Hero", false, true, true, false, true, false},
        // Arm: first child of Hero.
        {"Arm", false, true, false, false, true, true},
        // Leg: last child of Hero.
        {"Leg", true, false, false, true, false, true},
    };
    for (const Case& c : cases) {
        SelectLevel(c.level);
        EXPECT_EQ(Enabled(&TL_TimelineCommandHandlerQT::OnUpdateElementBringForward), c.forward) << c.level;
        EXPECT_EQ(Enabled(&TL_TimelineCommandHandlerQT::OnUpdateElementBringToFront), c.forward) << c.level;
        EXPECT_EQ(Enabled(&TL_TimelineCommandHandlerQT::OnUpdateElementSendBackward), c.backward) << c.level;
        EXPECT_EQ(Enabled(&TL_TimelineCommandHandlerQT::OnUpdateElementSendToBack), c.backward) << c.level;
        EXPECT_EQ(Enabled(&TL_TimelineCommandHandlerQT::OnUpdateSelectChild), c.child) << c.level;
        EXPECT_EQ(Enabled(&TL_TimelineCommandHandlerQT::OnUpdateSelectPreviousChild), c.previous) << c.level;
        EXPECT_EQ(Enabled(&TL_TimelineCommandHandlerQT::OnUpdateSelectNextChild), c.next) << c.level;
        EXPECT_EQ(Enabled(&TL_TimelineCommandHandlerQT::OnUpdateSelectParent), c.parent) << c.level;
    }
    SelectLevel("Arm");
    handler.OnSelectParent();
    // The result is read from the global iterator, which shows that the command moved the shared
    // current level from Arm to Hero.
    EXPECT_EQ(HandlerTestGlobal().GetCurrentLevelPtr(), SceneTests::LevelNamed(*scene, "Hero"));
}

TEST_F(TimelineHandlerTest, note_commands_need_a_drawing_and_keyframe_commands_a_peg)
{
    struct Case
    {
        const char* level;
        // The three flags are separate conditions: note needs the drawing, constantZ the peg, and
        // keys accepts both but not the sound. Back has no parent and the script gives it no keys,
        // so neither is required for the keyframe commands.
        bool note, keys, constantZ;
    } cases[] = {{"Hero", false, true, true}, {"Back", true, true, false}, {"Voice", false, false, false}};
    for (const Case& c : cases) {
        SelectLevel(c.level);
        EXPECT_EQ(Enabled(&TL_TimelineCommandHandlerQT::OnUpdateSetAsNoteLevel), c.note) << c.level;
        EXPECT_EQ(Enabled(&TL_TimelineCommandHandlerQT::OnUpdateUnsetAsNoteLevel), c.note) << c.level;
        EXPECT_EQ(Enabled(&TL_TimelineCommandHandlerQT::OnUpdateRemoveAllKeyframes), c.keys) << c.level;
        EXPECT_EQ(Enabled(&TL_TimelineCommandHandlerQT::OnUpdateSetConstantKeyframe), c.keys) << c.level;
        EXPECT_EQ(Enabled(&TL_TimelineCommandHandlerQT::OnUpdateToggleConstantZ), c.constantZ) << c.level;
    }
}

TEST_F(TimelineHandlerTest, switch_texts_follow_their_state)
{
    // The starting state is set explicitly because the later calls toggle it. The text names what
    // the command would do next, so playback that is off reads "Turn On".
    timeline->SetSoundPlayback(false);
    GUT_CmdUI playback = Updated(&TL_TimelineCommandHandlerQT::OnUpdateSoundPlayback);
    EXPECT_EQ(playback.GetText(), UT_String("Turn On So&und Playback"));
    EXPECT_FALSE(playback.IsCheckedInMenus());
    handler.OnSoundPlayback();
    EXPECT_TRUE(timeline->IsSoundPlaybackOn());
    playback = Updated(&TL_TimelineCommandHandlerQT::OnUpdateSoundPlayback);
    EXPECT_EQ(playback.GetText(), UT_String("Turn Off So&und Playback"));
    // The two check states differ on purpose here: the command counts as checked while playback is
    // on, but not in menus, where the text already tells the state.
    EXPECT_TRUE(playback.IsChecked());
    EXPECT_FALSE(playback.IsCheckedInMenus());

    // The starting value is read rather than set, and both expectations derive from it, so the
    // check holds from either state.
    const bool drawn = timeline->GetLayerList()->MustDrawSoundWaveforms();
    EXPECT_EQ(Updated(&TL_TimelineCommandHandlerQT::OnUpdateShowSoundWaveforms).GetText(),
              UT_String(drawn ? "Hide Sou&nd Waveforms" : "Show Sou&nd Waveforms"));
    handler.OnShowSoundWaveforms();
    EXPECT_EQ(timeline->GetLayerList()->MustDrawSoundWaveforms(), !drawn);

    // Scrubbing needs playback, and its text follows its own switch.
    handler.OnSoundPlayback();
    // Playback was on, so the toggle just above turned it off. Scrubbing is now disabled while its
    // own switch is still on, hence "Turn Off".
    GUT_CmdUI scrub = Updated(&TL_TimelineCommandHandlerQT::OnUpdateSoundScrubbing);
    EXPECT_FALSE(scrub.IsEnabled());
    EXPECT_EQ(scrub.GetText(), UT_String("Turn Off Sound Scru&bbing"));
    // The command flips the switch even while its update method reports it disabled. Once playback
    // is back on, the new state shows as enabled, unchecked and "Turn On".
    handler.OnSoundScrubbing();
    EXPECT_FALSE(timeline->GetSoundScrubbing());
    handler.OnSoundPlayback();
    scrub = Updated(&TL_TimelineCommandHandlerQT::OnUpdateSoundScrubbing);
    EXPECT_TRUE(scrub.IsEnabled());
    EXPECT_EQ(scrub.GetText(), UT_String("Turn On Sound Scru&bbing"));
    EXPECT_FALSE(scrub.IsChecked());

    // A fitted range: start and end disabled, "Automatic Fit" checked in menus.
    struct Range {
        const char* name;
        bool free;
    };
    // Each pass sets its mode first, so the results do not depend on the mode the timeline started
    // in.
    for (Range r : {Range{"fitted", false}, Range{"free", true}}) {
        if (r.free)
            handler.OnPlaybackRangeFree();
        else
            handler.OnPlaybackRangeAutomaticFit();
        EXPECT_EQ(Updated(&TL_TimelineCommandHandlerQT::OnUpdateChangePlaybackStartFrame).IsEnabled(), r.free)
            << r.name;
        EXPECT_EQ(Updated(&TL_TimelineCommandHandlerQT::OnUpdateChangePlaybackEndFrame).IsEnabled(), r.free) << r.name;
        const GUT_CmdUI fit = Updated(&TL_TimelineCommandHandlerQT::OnUpdatePlaybackRangeAutomaticFit);
        EXPECT_EQ(fit.IsCheckedInMenus(), !r.free) << r.name;
        EXPECT_EQ(Updated(&TL_TimelineCommandHandlerQT::OnUpdatePlaybackRangeFree).IsCheckedInMenus(), r.free)
            << r.name;
    }

    // Motion capture reaches the timeline.
    AS_GlobalCellIteratorObservable::GetInstance().SetCurrentFrame(2);
    // Frame 2 is the position before the capture. Frame 7 shows in the tracks view during it, and
    // ending the capture must bring the view back to 2.
    handler.OnMotionCaptureStart();
    handler.OnMotionCaptureFrame(7);
    EXPECT_EQ(timeline->GetTracksView().GetCurrentFrame(), 7);
    handler.OnMotionCaptureEnd();
    EXPECT_EQ(timeline->GetTracksView().GetCurrentFrame(), 2);
}

TEST_F(TimelineHandlerTest, commands_edit_the_scene_through_the_timelines_selection_in_one_step)
{
    UT_UndoRedoManager& undo = *project->GetUndoRedoManager();
    struct Case
    {
        const char* name;
        const char* level;
        // Each command gets a row where it has something to do, since one without effect would
        // fail the changed-model check: Hero carries keys, and Arm has a sibling behind it and a
        // parent to leave.
        std::function<void()> command;
    } cases[] = {
        {"send backward", "Arm", [&] { handler.OnElementSendBackward(); }},
        {"lock", "Back", [&] { handler.OnLock(); }},
        {"remove all keyframes", "Hero", [&] { handler.OnRemoveAllKeyframes(); }},
        {"detach", "Arm", [&] { handler.OnDetachFromParent(); }},
    };
    for (const Case& c : cases) {
        SelectLevel(c.level);
        const std::string before = HandlerTestModel(*project);
        // Model and count are taken after SelectLevel and anew for each case, so selecting a row
        // is not mistaken for the command's effect.
        const std::size_t steps = undo.GetUndoCount();
        c.command();
        EXPECT_NE(HandlerTestModel(*project), before) << c.name;
        EXPECT_EQ(undo.GetUndoCount(), steps + 1) << c.name;
        // Undoing also hands the next case the original scene, so a failed undo ends the test
        // instead of letting later cases start from an edited one.
        ASSERT_TRUE(undo.Undo()) << c.name;
        EXPECT_EQ(HandlerTestModel(*project), before) << c.name;
    }
    // The commands without effect stay enabled and change nothing.
    const std::string before = HandlerTestModel(*project);
    GUT_CmdUI clear;
    clear.SetEnabled(true);
    handler.OnUpdateClearPeg(&clear);
    EXPECT_TRUE(clear.IsEnabled());
    handler.OnClearPeg();
    EXPECT_EQ(HandlerTestModel(*project), before);
}

} // namespace

// Although the unnamed namespace is closed, its fixture and helpers stay visible to the rest of
// this translation unit.
TEST_F(TimelineHandlerTest, insert_cell_and_note_texts_follow_the_selection)
{
    // A one-frame element asks with the dialog; a run of two does not.
    SelectLevel("Back");
    GUT_CmdUI insert = Updated(&TL_TimelineCommandHandlerQT::OnUpdateInsertCells);
    EXPECT_TRUE(insert.IsEnabled());
    EXPECT_EQ(insert.GetText(), UT_String("Insert Cell..."));
    AS_DopeSheetLevelObj* arm = SceneTests::LevelNamed(*scene, "Arm");
    // The layer list's selection takes the plain index of the level, not the AS_COVisIdx column
    // that SelectLevel hands to the iterator.
    const int node = scene->GetSPCompositionOrder()->GetIdxFromLevelId(arm->GetLevelId());
    TL_Selection run;
    run.AddLayer(node, TL_CellsSelection(0, 2));
    run.SetCurrentSelectedLayer(node);
    timeline->GetLayerList()->SetInternalSelection(run);
    insert = Updated(&TL_TimelineCommandHandlerQT::OnUpdateInsertCells);
    EXPECT_TRUE(insert.IsEnabled());
    EXPECT_EQ(insert.GetText(), UT_String("Insert Cell"));
    // Nothing to insert into: disabled, the text left as it was.
    SelectLevel("Hero");
    // The text is preset because a default one could not show whether the update method had
    // overwritten it.
    GUT_CmdUI kept;
    kept.SetText(UT_String("Insert Cell"));
    handler.OnUpdateInsertCells(&kept);
    EXPECT_FALSE(kept.IsEnabled());
    EXPECT_EQ(kept.GetText(), UT_String("Insert Cell"));

    SelectLevel("Back");
    EXPECT_EQ(Updated(&TL_TimelineCommandHandlerQT::OnUpdateInsertLevelAnnotation).GetText(),
              UT_String("Add Element &Note..."));
    SceneTests::LevelNamed(*scene, "Back")->SetAnnotation(UT_String("keep the arm low"));
    // The note was set straight on the level and not through a command, so the test itself marks
    // and updates the list before asking for the text again.
    timeline->GetLayerList()->MarkForUpdate(true);
    timeline->GetLayerList()->Update(true);
    const GUT_CmdUI note = Updated(&TL_TimelineCommandHandlerQT::OnUpdateInsertLevelAnnotation);
    EXPECT_TRUE(note.IsEnabled());
    EXPECT_EQ(note.GetText(), UT_String("Update Element &Note..."));
}

TEST_F(TimelineHandlerTest, duplicate_drawing_needs_one_frame_of_a_drawing_that_shows_one)
{
    AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
    struct Case
    {
        const char* name;
        const char* level;
        // Both ends are inclusive: 1 to 1 is one frame and 0 to 1 is two. Frame 3 is empty because
        // Arm's exposures end at frame 1.
        int first, last;
        bool enabled;
    } cases[] = {
        {"a drawing's exposed frame", "Arm", 1, 1, true},
        {"two frames", "Arm", 0, 1, false},
        {"an empty frame", "Arm", 3, 3, false},
        {"a peg", "Hero", 1, 1, false},
        {"a sound", "Voice", 0, 0, false},
    };
    for (const Case& c : cases) {
        SelectLevel(c.level);
        AS_DopeSheetLevelObj* level = SceneTests::LevelNamed(*scene, c.level);
        const AS_COVisIdx column = order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, level->GetLevelId());
        HandlerTestGlobal().SetCurrentPos(c.first, column);
        HandlerTestGlobal().SetSelection(c.first, column, c.last, column);
        EXPECT_EQ(Enabled(&TL_TimelineCommandHandlerQT::OnUpdateDuplicateDrawing), c.enabled) << c.name;
    }
    // The loop left Voice selected, so Arm is selected again and narrowed to frame 1 before the
    // command runs.
    SelectLevel("Arm");
    const AS_COVisIdx arm = order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1,
                                                         SceneTests::LevelNamed(*scene, "Arm")->GetLevelId());
    HandlerTestGlobal().SetCurrentPos(1, arm);
    HandlerTestGlobal().SetSelection(1, arm, 1, arm);
    handler.OnDuplicateDrawing();
    EXPECT_EQ(project->GetUndoRedoManager()->GetUndoLabel(), UT_String("Duplicate Drawing Exposure"));
    const std::string cells = SceneTests::CellsOf(*SceneTests::DrawingLevelNamed(*scene, "Arm"));
    // Arm began as "A A". Frame 0 must still read A, while the text from position 2 on, which was
    // "A", must now name another drawing.
    EXPECT_EQ(cells.substr(0, 2), "A ") << cells;
    EXPECT_NE(cells.substr(2), "A") << cells;
}

TEST_F(TimelineHandlerTest, zoom_reaches_both_tracks_views)
{
    // The widths are read for each view separately, so the test needs no fixed numbers. One zoom
    // in followed by one zoom out must restore them exactly.
    const int tracks = timeline->GetTracksView().GetRuler().GetCellWidth();
    const int extra = timeline->GetExtraTracksView().GetRuler().GetCellWidth();
    handler.OnZoomIn();
    EXPECT_GT(timeline->GetTracksView().GetRuler().GetCellWidth(), tracks);
    EXPECT_GT(timeline->GetExtraTracksView().GetRuler().GetCellWidth(), extra);
    handler.OnZoomOut();
    EXPECT_EQ(timeline->GetTracksView().GetRuler().GetCellWidth(), tracks);
    EXPECT_EQ(timeline->GetExtraTracksView().GetRuler().GetCellWidth(), extra);
}
