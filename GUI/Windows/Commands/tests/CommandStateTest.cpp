/*
 * Checks the defaults and flags of GUT_CmdUI and how GUT_CommandContext brings a recorded scene
 * back. The fixture builds a project with two scenes, publishes it through the global
 * CAnimationSetObj::s_pAS that Restore() works on, and records the notifications the project
 * sends.
 */
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "Service/Persistence/GUT_CommandContext.h"

#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

class RecordingObserver : public AS_DopeSheetObserverInterface
{
public:
    void OnUpdateDopeSheetObj(const AS_DopeSheetUpdateData& data) override
    {
        // Keeps the id and not the pointer, with AS_NoDopeSheetId standing for a notification
        // without a scene.
        seen.emplace_back(data.kind, data.scene ? data.scene->GetId() : AS_NoDopeSheetId);
    }
    std::vector<std::pair<int, AS_DopeSheetId>> seen;
};

class CommandContextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        first = project.AddDopeSheet(UT_String("Scene-1"));
        second = project.AddDopeSheet(UT_String("Scene-2"));
        // Registered after the scenes are added, so adding them leaves no entries in seen.
        project.GetDopeSheetNotifProxy()->AddObserver(&observer);
        CAnimationSetObj::s_pAS = &project;
    }
    void TearDown() override
    {
        // The global pointer and the observer registration are cleared here because both refer to
        // members that go away with the fixture.
        CAnimationSetObj::s_pAS = nullptr;
        project.GetDopeSheetNotifProxy()->RemoveObserver(&observer);
    }
    CAnimationSetObj project;
    CDopeSheetObj* first = nullptr;
    CDopeSheetObj* second = nullptr;
    RecordingObserver observer;
};

} // namespace

TEST(GUT_CmdUI, starts_disabled_unchecked_and_without_text)
{
    GUT_CmdUI ui;
    EXPECT_FALSE(ui.IsEnabled());
    EXPECT_FALSE(ui.IsChecked());
    EXPECT_FALSE(ui.IsCheckedInMenus());
    EXPECT_TRUE(ui.GetText().empty());
    ui.SetText(UT_String("&Undo"));
    ui.SetEnabled(true);
    EXPECT_EQ(ui.GetText(), UT_String("&Undo"));
    EXPECT_TRUE(ui.IsEnabled());
}

TEST(GUT_CmdUI, the_menu_check_mark_needs_both_flags)
{
    const struct
    {
        bool checked, showInMenu, expectChecked, expectInMenus;
    } rows[] = {
        {true, true, true, true},
        {true, false, true, false},
        {false, true, false, false},
        {false, false, false, false},
    };
    for (const auto& row : rows) {
        GUT_CmdUI ui;
        // Both flags start out true, so the rows with a false pass only if SetCheck() overwrites
        // the old pair.
        ui.SetCheck(true, true);
        ui.SetCheck(row.checked, row.showInMenu);
        EXPECT_EQ(ui.IsChecked(), row.expectChecked) << row.checked << row.showInMenu;
        EXPECT_EQ(ui.IsCheckedInMenus(), row.expectInMenus) << row.checked << row.showInMenu;
    }
}

TEST_F(CommandContextTest, restoring_makes_the_recorded_scene_current_and_tells_the_views)
{
    ASSERT_EQ(project.GetCurrentDopeSheet(), first);
    GUT_CommandContext(second->GetId()).Restore();
    EXPECT_EQ(project.GetCurrentDopeSheet(), second);
    using Seen = std::vector<std::pair<int, AS_DopeSheetId>>;
    // Both notifications carry the id of the new scene, and the order is part of the check.
    EXPECT_EQ(observer.seen, (Seen{{AS_DopeSheetUpdateData::eCurrentSceneChanging, second->GetId()},
                                   {AS_DopeSheetUpdateData::eCurrentSceneChanged, second->GetId()}}));
}

TEST_F(CommandContextTest, restoring_the_current_scene_or_a_scene_the_project_lost_does_nothing)
{
    GUT_CommandContext(first->GetId()).Restore();
    GUT_CommandContext(77).Restore();
    EXPECT_EQ(project.GetCurrentDopeSheet(), first);
    EXPECT_TRUE(observer.seen.empty());

    // The second scene still exists, so only the missing global project keeps Restore() from
    // switching.
    CAnimationSetObj::s_pAS = nullptr;
    GUT_CommandContext(second->GetId()).Restore();
    EXPECT_EQ(project.GetCurrentDopeSheet(), first);
    EXPECT_TRUE(observer.seen.empty());
}
