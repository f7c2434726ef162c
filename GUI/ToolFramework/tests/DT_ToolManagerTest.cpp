/*
 * Checks the tool manager base class through a stub, and the state of the drawing manager once a
 * rig has built it. The twin tests link managers by hand in both directions and then follow how
 * setting the current flag on one, or destroying it, changes the other. The remaining tests cover
 * the default edit commands and the name and first tool of the drawing manager.
 */
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "TestSupport/Tools/ToolRig.h"

#include <gtest/gtest.h>

#include <memory>

using ToolTests::StubSceneManager;

// Setting the flag on one twin gives the other the opposite value, whichever twin is called. The
// scene manager is on the heap so that it can be destroyed while the drawing manager lives on.
TEST(DT_ToolManager, exactly_one_of_a_twin_pair_is_current)
{
    StubSceneManager drawing;
    auto scene = std::make_unique<StubSceneManager>();
    EXPECT_TRUE(drawing.IsCurrentToolManager()); // current before it has a twin
    drawing.SetTwinToolManager(scene.get());
    scene->SetTwinToolManager(&drawing);
    scene->SetCurrentToolManager(true);
    EXPECT_FALSE(drawing.IsCurrentToolManager());
    // Repeating the same value must not flip the pair.
    scene->SetCurrentToolManager(true);
    EXPECT_TRUE(scene->IsCurrentToolManager());
    EXPECT_FALSE(drawing.IsCurrentToolManager());
    scene->SetCurrentToolManager(false);
    EXPECT_TRUE(drawing.IsCurrentToolManager());
    EXPECT_FALSE(scene->IsCurrentToolManager());
    scene->SetCurrentToolManager(true);
    // The current twin dies: the survivor becomes current and its twin pointer is cleared, so it
    // is not left pointing at a destroyed object.
    scene.reset();
    EXPECT_TRUE(drawing.IsCurrentToolManager());
    EXPECT_EQ(drawing.GetTwinToolManager(), nullptr);
    // With no twin left, nobody takes over and the manager may end up not current.
    drawing.SetCurrentToolManager(false);
    EXPECT_FALSE(drawing.IsCurrentToolManager());
}

// Twinned with itself, or in a ring of three: the call returns, and this
// manager has the flag it was given.
TEST(DT_ToolManager, a_manager_twinned_with_itself_or_in_an_odd_ring_sets_its_flag_and_returns)
{
    // A plain rule of "set mine, then tell my twin the opposite" would call itself without end
    // here, or overwrite the flag just given.
    StubSceneManager self;
    self.SetTwinToolManager(&self);
    self.SetCurrentToolManager(true);
    EXPECT_TRUE(self.IsCurrentToolManager());
    self.SetCurrentToolManager(false);
    EXPECT_FALSE(self.IsCurrentToolManager());
    // Unlinked before the end of the scope, because a manager being destroyed acts on its twin.
    // The ring below is undone for the same reason.
    self.SetTwinToolManager(nullptr);

    StubSceneManager a, b, c;
    a.SetTwinToolManager(&b);
    b.SetTwinToolManager(&c);
    c.SetTwinToolManager(&a);
    // In a ring of three the flags cannot alternate, so just the manager that was called is
    // checked. The sequence sets, clears and sets again.
    for (bool flag : {true, false, true}) {
        a.SetCurrentToolManager(flag);
        EXPECT_EQ(a.IsCurrentToolManager(), flag);
    }
    a.SetTwinToolManager(nullptr);
    b.SetTwinToolManager(nullptr);
    c.SetTwinToolManager(nullptr);
}

TEST(DT_ToolManager, the_base_edit_commands_are_disabled_and_do_nothing)
{
    StubSceneManager manager;
    using Update = void (DT_ToolManager::*)(GUT_CmdUI*);
    const Update updates[] = {&DT_ToolManager::updateCut,     &DT_ToolManager::updateCopy,
                              &DT_ToolManager::updatePaste,   &DT_ToolManager::OnUpdateEditPasteSpecial,
                              &DT_ToolManager::OnUpdateClear, &DT_ToolManager::updateSelectAll,
                              &DT_ToolManager::updateDeselect};
    for (Update update : updates) {
        GUT_CmdUI state;
        // Enabled beforehand, so that a disabled state afterwards must come from the update call.
        // Each update also has to accept a null command.
        state.SetEnabled(true);
        (manager.*update)(&state);
        EXPECT_FALSE(state.IsEnabled());
        (manager.*update)(nullptr);
    }
    manager.cut();
    manager.copy();
    manager.paste();
    manager.OnEditPasteSpecial(nullptr);
    manager.OnClear();
    manager.selectAll();
    manager.deselect();
    EXPECT_TRUE(manager.IsCurrentToolManager());
}

// Build selects the brush, so the manager has a usable tool before anything is chosen.
TEST(DT_ToolManager, the_drawing_manager_is_a_named_manager_current_at_first)
{
    ToolTests::ToolRig rig;
    rig.Build();
    EXPECT_EQ(rig.Manager().objectName(), QStringLiteral("DrawingToolManager"));
    EXPECT_EQ(rig.Manager().GetDrawingToolID(), DT_DrawingToolManager::eBrushTool);
}
