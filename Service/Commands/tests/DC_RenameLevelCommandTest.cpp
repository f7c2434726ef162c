/*
 * Checks that renaming a level changes its name, tells the project's observers when asked to, and
 * can be undone and redone. Each test starts from one scene holding one level named "Drawing",
 * with a recorder listening for updates. The rename runs either through the undo manager or by a
 * direct call to Execute, whose result is the reverse command, or null when the target is not
 * found.
 */
#include "Service/Commands/DC_RenameLevelCommand.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {
struct Recorder : AS_DopeSheetObserverInterface
{
    // Updates are kept by value, since the reference passed in need not outlive the call.
    std::vector<AS_DopeSheetUpdateData> seen;
    void OnUpdateDopeSheetObj(const AS_DopeSheetUpdateData& data) override { seen.push_back(data); }
};

class RenameLevelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        scene = project.AddDopeSheet(UT_String("Scene-1"));
        level = new AS_DopeSheetLevelObj(3, eVectorDrawingLevel);
        level->SetLevelName(UT_String("Drawing"));
        scene->AddLevel(level);
        // Registered last, so that nothing announced while the scene is built counts towards the
        // one update expected later.
        project.GetDopeSheetNotifProxy()->AddObserver(&recorder);
    }
    CAnimationSetObj project;
    CDopeSheetObj* scene = nullptr;
    AS_DopeSheetLevelObj* level = nullptr;
    Recorder recorder;
};
} // namespace

TEST_F(RenameLevelTest, a_rename_is_announced_and_undone_through_the_undo_manager)
{
    DC_RenameLevelCommand rename(&project, true, 3, UT_String("Walk"), scene->GetId());
    EXPECT_TRUE(project.GetUndoRedoManager()->ExecuteBorrowed(rename, UT_String("Rename element")));
    EXPECT_EQ(level->GetLevelName(), UT_String("Walk"));
    // Asserted rather than expected, because the lines below index the first element.
    ASSERT_EQ(recorder.seen.size(), 1u);
    EXPECT_EQ(recorder.seen[0].subject, AS_DopeSheetUpdateData::eLevelSubject);
    EXPECT_EQ(recorder.seen[0].kind, AS_DopeSheetUpdateData::eLevelNameChanged);
    EXPECT_EQ(recorder.seen[0].level, level);
    EXPECT_EQ(project.GetUndoRedoManager()->GetUndoLabel(), UT_String("Rename element"));

    EXPECT_TRUE(project.GetUndoRedoManager()->Undo());
    EXPECT_EQ(level->GetLevelName(), UT_String("Drawing"));
    EXPECT_TRUE(project.GetUndoRedoManager()->Redo());
    EXPECT_EQ(level->GetLevelName(), UT_String("Walk"));
}

TEST_F(RenameLevelTest, without_notification_the_observers_hear_nothing)
{
    DC_RenameLevelCommand rename(&project, false, 3, UT_String("Walk"), scene->GetId());
    // The caller owns the returned reverse command, so it is held here to be freed.
    std::unique_ptr<UT_Command> reverse(rename.Execute());
    ASSERT_TRUE(reverse);
    EXPECT_EQ(level->GetLevelName(), UT_String("Walk"));
    EXPECT_TRUE(recorder.seen.empty());
}

TEST_F(RenameLevelTest, a_level_or_scene_that_has_gone_is_left_alone)
{
    DC_RenameLevelCommand noLevel(&project, true, 99, UT_String("Walk"), scene->GetId());
    EXPECT_EQ(noLevel.Execute(), nullptr);
    // Level 3 exists but scene 77 must not, so this fails on the scene lookup alone.
    DC_RenameLevelCommand noScene(&project, true, 3, UT_String("Walk"), 77);
    EXPECT_EQ(noScene.Execute(), nullptr);
    EXPECT_EQ(level->GetLevelName(), UT_String("Drawing"));
    EXPECT_TRUE(recorder.seen.empty());
}
