/*
 * Runs the timeline's menu commands on an open project and checks their effect on levels, layer
 * rows and the command handler. The selection lives in a global cell iterator shared with the
 * exposure sheet, so the tests change it there, notify its observers and update the layer list
 * before triggering a command. Answers to dialogs are arranged before the command that opens them.
 * Rows are looked up again after each rebuild.
 */
#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/ScenePlanning/Tools/SP_ScenePlanningToolManager.h"
#include "GUI/Timeline/TL_LumwickLayerList.h"
#include "GUI/Timeline/TL_LumwickTimeline.h"
#include "GUI/Timeline/TL_TimelineCommandHandlerQT.h"
#include "GUI/Windows/Commands/GUT_ActionTarget.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "GUI/TimelineControls/TL_Layer.h"
#include "TestSupport/CvnModal.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class TimelineCommandsShellTest : public ShellProjectTest
{
protected:
    // The element alone selected in the timeline, as a click on its row does.
    void SelectRow(const std::string& name)
    {
        CDopeSheetObj* scene = set->GetCurrentDopeSheet();
        AS_DopeSheetLevelObj* level = SceneTests::LevelNamed(*scene, name);
        ASSERT_NE(level, nullptr) << name;
        AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
        // The position is set first, because the selection is then taken from it. Observers hear
        // of the change only through the explicit notification that follows.
        cells.SetCurrentPos(
            0, scene->GetSPCompositionOrder()->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, level->GetLevelId()));
        cells.SetSelection(cells.GetCurrentPos().visIdx);
        cells.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
        Rebuild();
    }
    void Rebuild()
    {
        TL_LumwickLayerList* rows = App()->Timeline()->GetLayerList();
        // The list is marked as out of date before the update, so its rows are built from the
        // current state of the scene.
        rows->MarkForUpdate(true);
        rows->Update(true);
    }
    // Compares the displayed layer names and returns the first match, or null.
    TL_Layer* Row(const std::string& name)
    {
        TL_LumwickLayerList* rows = App()->Timeline()->GetLayerList();
        for (int v = 0; v < rows->GetNumberOfLayers(); ++v)
            if (rows->GetLayer(v)->GetName().utf8() == name)
                return rows->GetLayer(v);
        return nullptr;
    }
};

// Types into the dialog's field key by key, as a user does, then Return.
void TypeIntoNextDialog(const char* text)
{
    // Must be called before the command is triggered, as it answers the next modal dialog. Only
    // the pointer to the text is captured, so the text has to live until then, as a string literal
    // does.
    CvnAnswerNextModal([text](QWidget* modal) {
        auto* field = modal->findChild<QLineEdit*>("value");
        ASSERT_NE(field, nullptr);
        // Selecting everything makes the typed text replace the value already in the field instead
        // of adding to it.
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    });
}

} // namespace

TEST_F(TimelineCommandsShellTest, the_timelines_commands_reach_its_handler_and_edit_the_selected_element)
{
    // The handler is the "TimeLine" target and the scene tools' timeline.
    GUT_ActionTarget target(std::string("TimeLine"));
    ASSERT_TRUE(GUT_ActionTargetList::ResolveTarget(target));
    auto* handler = qobject_cast<TL_TimelineCommandHandlerQT*>(target.GetObject());
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->GetTimeline(), App()->Timeline());
    ASSERT_NE(App()->GetSceneToolManagerPtr().get(), nullptr);
    EXPECT_EQ(App()->GetSceneToolManagerPtr()->GetTimelineCommandHandler(), handler);

    // An element chosen elsewhere (the exposure sheet) is the timeline's too.
    AS_DopeSheetLevelObj* level = MakeFirstVectorLevelCurrent();
    ASSERT_NE(level, nullptr);
    // Selects the current cell and notifies by hand, without SelectRow, to stand for a choice made
    // outside the timeline.
    AS_GlobalCellIteratorObservable::GetInstance().SetSelection(
        AS_GlobalCellIteratorObservable::GetInstance().GetCurrentPos().visIdx);
    AS_GlobalCellIteratorObservable::GetInstance().UpdateAllObserver(
        nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
    App()->Timeline()->GetLayerList()->Update(true);

    ASSERT_TRUE(Enabled("lockLock"));
    EXPECT_FALSE(level->IsScenePlanningLocked());
    Trigger("lockLock");
    EXPECT_TRUE(level->IsScenePlanningLocked());
    UndoOrRedo("editUndo");
    EXPECT_FALSE(level->IsScenePlanningLocked());

    // Sound playback turns off and on from the menu, its text telling which.
    EXPECT_TRUE(App()->Timeline()->IsSoundPlaybackOn());
    GUT_Action* playback = Action("SoundPlaybackSP");
    ASSERT_NE(playback, nullptr);
    // The action's text is refreshed by validation, so this comes before each reading. The text
    // names what a click would do: while sound is on it reads "Turn Off".
    playback->validateAction();
    EXPECT_EQ(playback->GetQAction()->text().remove(QLatin1Char('&')), QStringLiteral("Turn Off Sound Playback"));
    Trigger("SoundPlaybackSP");
    EXPECT_FALSE(App()->Timeline()->IsSoundPlaybackOn());
    playback->validateAction();
    EXPECT_EQ(playback->GetQAction()->text().remove(QLatin1Char('&')), QStringLiteral("Turn On Sound Playback"));
    // Turns playback on again, as it was at the start.
    Trigger("SoundPlaybackSP");
}

TEST_F(TimelineCommandsShellTest, a_closed_project_leaves_the_scene_tools_without_the_timelines_handler)
{
    // The tool manager may outlive the close; kept here to look at it after.
    SmPtr<SP_ScenePlanningToolManager> tools = App()->GetSceneToolManagerPtr();
    ASSERT_NE(tools.get(), nullptr);
    ASSERT_NE(tools->GetTimelineCommandHandler(), nullptr);
    App()->CloseWorkingDoc(false);
    // Deferred deletions normally wait for the event loop. Sending them now makes sure that
    // objects due for deletion are gone before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(tools->GetTimelineCommandHandler(), nullptr) << "no pointer to the deleted handler";
}

TEST_F(TimelineCommandsShellTest, change_loops_with_9999_typed_keeps_the_bar_within_the_timelines_16000_frames)
{
    SceneTests::AddToProject(*set, "peg Hop: rot 0=0 9=30\n");
    // The keys span frames 0 to 9, as a peg keyed in the camera view has them.
    auto* peg = dynamic_cast<AS_PegLevelBase*>(SceneTests::LevelNamed(*set->GetCurrentDopeSheet(), "Hop"));
    ASSERT_NE(peg, nullptr);
    peg->SetFirstkeyframe(0);
    // The duration counts frames, not steps: keys at 0 and 9 span 10 frames.
    peg->SetKeyframeDuration(10);
    Rebuild();
    SelectRow("Hop");
    ASSERT_NE(Row("Hop"), nullptr);
    ASSERT_EQ(Row("Hop")->GetTrack().GetNumberOfFrames(), 10);
    ASSERT_TRUE(Enabled("changeLoops"));
    // Has to exist before the command runs, so that the message about the reduced number is
    // caught.
    ShellBoxes boxes;
    TypeIntoNextDialog("9999");
    Trigger("changeLoops");
    Rebuild();
    // (16000 - 0) / 9 loops of 9 frames and the closing key.
    EXPECT_EQ(Row("Hop")->GetTrack().GetNumberOfFrames(), 16000 / 9 * 9 + 1);
    ASSERT_EQ(boxes.shown.size(), 1u) << "the bar has other loops than typed: the user is told";
    EXPECT_EQ(boxes.shown[0].text.utf8(), "9999 is more than the largest number allowed here: 1777 is used.");
    EXPECT_LE(Row("Hop")->GetTrack().GetNumberOfFrames(),
              App()->Timeline()->GetLayerList()->GetMaxNumberOfFrames() + 1);

    // If the bar keeps its 15994 frames, it can start no later than frame 6 to stay within 16000,
    // so the typed 9999 must be cut down as well.
    TypeIntoNextDialog("9999");
    Trigger("changeStartFrame");
    Rebuild();
    // The reference is taken after the rebuild, so it belongs to the current row.
    const TL_Track& track = Row("Hop")->GetTrack();
    EXPECT_LE(track.GetStartFrame() + track.GetNumberOfFrames(), 16000);
}
