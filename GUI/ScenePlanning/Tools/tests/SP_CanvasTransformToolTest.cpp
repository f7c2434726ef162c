#include "GUI/ScenePlanning/SPO_SettingsMgr.h"
#include "GUI/ScenePlanning/SP_SelectionManager.h"
#include "GUI/ScenePlanning/Tools/DC_InteractiveTransformCommand.h"
#include "GUI/ScenePlanning/Tools/SP_CanvasTransformTool.h"
#include "GUI/ScenePlanning/Tools/SP_PickableObject.h"
#include "GUI/ScenePlanning/Tools/SP_ScenePlanningToolManager.h"
#include "GUI/ScenePlanning/Tools/SP_ToolContext.h"
#include "GUI/ToolFramework/CVNAppCommandInterface.h"
#include "Service/Compositing/VL_View.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_BaseLevelElement.h"
#include "Service/Scene/AS_CameraLevelObj.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/ScenePlanning/ScenePlanningTestSupport.h"
#include "TestSupport/Tools/ToolRig.h"

#include <gtest/gtest.h>

#include <Qt>

#include <memory>
#include <string>
#include <vector>

using ScenePlanningTests::FakeSceneView;
using TransformTool = SP_CanvasTransformTool;

namespace {

// Move with Walk under it, Back on its own, Solo a peg over the peg Inner;
// the manager over a top view with graphics that is also the focused view.
class TransformToolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SP_GlobalSelectionMgrObservable::Install();
        project = SceneTests::BuildProject("scene Main\npeg Move: rot 0=0 9=0\nvector Walk < Move: A A\n"
                                           "vector Back: A\npeg Solo: rot 0=0\npeg Inner < Solo: rot 0=0\n");
        scene = project->GetCurrentDopeSheet();
        project->SetCurrentDopeSheet(scene, CAnimationSetObj::eProjectScene);
        settings = std::make_unique<SPO_SettingsMgr>(project.get());
        manager = std::make_unique<SP_ScenePlanningToolManager>(project.get(), settings.get());
        top.GetViewParameters()->SetCamera(scene->GetCurrentCamera() ? scene->GetCurrentCamera()
                                                                     : scene->GetDefaultCamera());
        top.UseGraphics(400, 300);
        manager->SetTopView(&top);
        manager->SetCurrentView(&top);
        app.focusView = &top;
        previousApp = CVNAppCommandInterface::_instance;
        CVNAppCommandInterface::_instance = &app;
        Cells().SetEmptySelection();
    }
    void TearDown() override
    {
        CVNAppCommandInterface::_instance = previousApp;
        manager.reset();
        SP_GlobalSelectionMgrObservable::Uninstall();
        Cells().Initialize(nullptr, nullptr);
    }
    static AS_CellIterator& Cells() { return AS_GlobalCellIteratorObservable::GetInstance(); }
    AS_DopeSheetLevelObj* Level(const char* name) { return SceneTests::LevelNamed(*scene, name); }
    TransformTool* Tool(int id) { return dynamic_cast<TransformTool*>(manager->GetTool(id)); }
    SP_ToolContext& Context() { return manager->GetToolContext(); }
    UT_UndoRedoManager& Undo() { return *project->GetUndoRedoManager(); }
    void Add(AS_DopeSheetLevelObj* level)
    {
        Cells().AddToSelection(
            Cells().GetCompositionOrder()->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, level->GetLevelId()));
    }
    void Press(TransformTool& tool, UT_Point point)
    {
        tool.OnLButtonDown(Context(), PL_Keyboard::Flags(false), point, 1.0f);
    }

    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    std::unique_ptr<SPO_SettingsMgr> settings;
    std::unique_ptr<SP_ScenePlanningToolManager> manager;
    std::vector<std::string> log;
    FakeSceneView top{"top", 3, log};
    ToolTests::FakeApp app;
    CVNAppCommandInterface* previousApp = nullptr;
};

} // namespace

TEST_F(TransformToolTest, the_table_holds_one_transform_tool_per_mode)
{
    ASSERT_NE(Tool(SP_ScenePlanningToolManager::eTransformTool), nullptr);
    EXPECT_EQ(Tool(SP_ScenePlanningToolManager::eTransformTool)->GetMode(), TransformTool::eDynamic);
    EXPECT_EQ(Tool(SP_ScenePlanningToolManager::eStaticTransformTool)->GetMode(), TransformTool::eStatic);
    EXPECT_EQ(Tool(SP_ScenePlanningToolManager::eMotionTransformTool)->GetMode(), TransformTool::eMotionSketch);
    EXPECT_NE(dynamic_cast<DC_InteractiveStaticTransformCommand*>(
                  Tool(SP_ScenePlanningToolManager::eStaticTransformTool)->GetTransformCommand()),
              nullptr);
    EXPECT_FALSE(Tool(SP_ScenePlanningToolManager::eMotionTransformTool)->NeedThresholdOnMouseMove());
    EXPECT_EQ(manager->GetCurrentTool(), Tool(SP_ScenePlanningToolManager::eStaticTransformTool))
        << "the manager starts with the static transform tool";
}

TEST_F(TransformToolTest, only_the_static_tool_accepts_cameras)
{
    scene->AddDefaultLevelsForNewScene(640, 480, true, 10);
    AS_CameraLevelObj* camera = scene->GetCurrentCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_TRUE(Tool(SP_ScenePlanningToolManager::eStaticTransformTool)->IsValidForSelection(camera, false));
    EXPECT_FALSE(Tool(SP_ScenePlanningToolManager::eTransformTool)->IsValidForSelection(camera, false));
    EXPECT_FALSE(Tool(SP_ScenePlanningToolManager::eMotionTransformTool)->IsValidForSelection(camera, false));
}

TEST_F(TransformToolTest, a_peg_and_its_child_cannot_be_selected_together_nor_a_drawing_with_a_peg)
{
    TransformTool& tool = *Tool(SP_ScenePlanningToolManager::eStaticTransformTool);
    Cells().SetSelection(Level("Move"));
    EXPECT_FALSE(tool.IsValidForSelection(Level("Walk"), true)) << "its peg is selected";
    EXPECT_TRUE(tool.IsValidForSelection(Level("Back"), false));
    EXPECT_TRUE(tool.ValidateExistingSelection());
    Add(Level("Back"));
    EXPECT_FALSE(tool.ValidateExistingSelection()) << "a drawing with a peg";
}

TEST_F(TransformToolTest, the_box_of_a_peg_is_that_of_its_element_children_and_empty_over_pegs_only)
{
    TransformTool& tool = *Tool(SP_ScenePlanningToolManager::eStaticTransformTool);
    Cells().SetSelection(Level("Move"));
    tool.CalcBoundingBox();
    EXPECT_FALSE(tool.GetBoundingBox().IsEmpty()) << "Walk's drawing";
    Cells().SetSelection(Level("Solo"));
    tool.CalcBoundingBox();
    EXPECT_TRUE(tool.GetBoundingBox().IsEmpty()) << "a peg whose only child is a peg";
}

TEST_F(TransformToolTest, a_press_selects_and_the_next_press_drags_the_selection_as_one_transform_step)
{
    TransformTool& tool = *Tool(SP_ScenePlanningToolManager::eStaticTransformTool);
    auto* back = dynamic_cast<AS_BaseLevelElement*>(Level("Back"));
    top.SetPicked(std::make_unique<SP_PickableBaseLevelObj>(back));
    Press(tool, UT_Point(200, 150));
    EXPECT_EQ(Cells().GetCurrentLevelPtr(), Level("Back"));
    EXPECT_FALSE(tool.InInteractiveMode()) << "the first press only selects";
    tool.OnLButtonUp(Context(), PL_Keyboard::Flags(false), UT_Point(200, 150));
    EXPECT_TRUE(Undo().IsUndoListEmpty());

    Press(tool, UT_Point(200, 150));
    EXPECT_TRUE(tool.HitSelection());
    EXPECT_TRUE(tool.InInteractiveMode());
    const UT_Point to(260, 150);
    tool.OnMouseMove(Context(), PL_Keyboard::Flags(false), &to, nullptr, 1);
    EXPECT_GT(back->GetOffsetEW(), 0.0) << "moved live";
    tool.OnLButtonUp(Context(), PL_Keyboard::Flags(false), to);
    EXPECT_FALSE(tool.InInteractiveMode());
    EXPECT_GT(back->GetOffsetEW(), 0.0);
    EXPECT_EQ(Undo().GetUndoCount(), 1u);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Transform"));
    Undo().Undo();
    EXPECT_NEAR(back->GetOffsetEW(), 0.0, 1e-6);
}

TEST_F(TransformToolTest, arrow_keys_nudge_until_the_key_is_released_as_one_step)
{
    TransformTool& tool = *Tool(SP_ScenePlanningToolManager::eStaticTransformTool);
    Cells().SetSelection(Level("Move"));
    auto* peg = dynamic_cast<AS_PegLevelBase*>(Level("Move"));
    const double zoom = top.GetViewParameters()->GetCurrentZoomFactor();
    EXPECT_TRUE(tool.OnKeyDown(Context(), PL_Keyboard::Key(Qt::Key_Right), false));
    EXPECT_TRUE(tool.OnKeyDown(Context(), PL_Keyboard::Key(Qt::Key_Right), true));
    EXPECT_NEAR(peg->GetOffsetEW(), 10.0 / zoom, 1e-3) << "two steps of 5 pixels";
    EXPECT_TRUE(Undo().IsUndoListEmpty());
    EXPECT_TRUE(tool.OnKeyUp(Context(), PL_Keyboard::Key(Qt::Key_Right)));
    EXPECT_EQ(Undo().GetUndoCount(), 1u);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Transform"));
    Undo().Undo();
    EXPECT_NEAR(peg->GetOffsetEW(), 0.0, 1e-6);
}

TEST_F(TransformToolTest, the_handle_cursors_follow_the_table)
{
    EXPECT_EQ(TransformTool::HandleCursor(0, TransformTool::eStatic), RM_CursorManagerInterface::eSizeHor);
    EXPECT_EQ(TransformTool::HandleCursor(0, TransformTool::eDynamic), RM_CursorManagerInterface::eArrow);
    EXPECT_EQ(TransformTool::HandleCursor(2, TransformTool::eStatic), RM_CursorManagerInterface::eRotateC);
    EXPECT_EQ(TransformTool::HandleCursor(3, TransformTool::eStatic), RM_CursorManagerInterface::eResize90);
    EXPECT_EQ(TransformTool::HandleCursor(4, TransformTool::eStatic), RM_CursorManagerInterface::eResize0);
    EXPECT_EQ(TransformTool::HandleCursor(5, TransformTool::eStatic), RM_CursorManagerInterface::eResize45);
    EXPECT_EQ(TransformTool::HandleCursor(6, TransformTool::eStatic), RM_CursorManagerInterface::eResizeM45);
}
