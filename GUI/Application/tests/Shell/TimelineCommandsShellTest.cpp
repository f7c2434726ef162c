#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/ScenePlanning/Tools/SP_ScenePlanningToolManager.h"
#include "GUI/Timeline/TL_LumwickLayerList.h"
#include "GUI/Timeline/TL_LumwickTimeline.h"
#include "GUI/Timeline/TL_TimelineCommandHandlerQT.h"
#include "GUI/Windows/Commands/GUT_ActionTarget.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"

#include <gtest/gtest.h>

namespace {

class TimelineCommandsShellTest : public ShellProjectTest
{
};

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
    playback->validateAction();
    EXPECT_EQ(playback->GetQAction()->text().remove(QLatin1Char('&')), QStringLiteral("Turn Off Sound Playback"));
    Trigger("SoundPlaybackSP");
    EXPECT_FALSE(App()->Timeline()->IsSoundPlaybackOn());
    playback->validateAction();
    EXPECT_EQ(playback->GetQAction()->text().remove(QLatin1Char('&')), QStringLiteral("Turn On Sound Playback"));
    Trigger("SoundPlaybackSP");
}

TEST_F(TimelineCommandsShellTest, a_closed_project_leaves_the_scene_tools_without_the_timelines_handler)
{
    // The tool manager may outlive the close; kept here to look at it after.
    SmPtr<SP_ScenePlanningToolManager> tools = App()->GetSceneToolManagerPtr();
    ASSERT_NE(tools.get(), nullptr);
    ASSERT_NE(tools->GetTimelineCommandHandler(), nullptr);
    App()->CloseWorkingDoc(false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(tools->GetTimelineCommandHandler(), nullptr) << "no pointer to the deleted handler";
}
