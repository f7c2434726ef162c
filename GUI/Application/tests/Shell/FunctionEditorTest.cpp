// The function-curve editor in the running program: opened from the
// Element menu on the current peg, a key dragged in its graph, the step
// undone from the Edit menu.

#include "GUI/Application/CVN_Window.h"
#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/Application/tests/Shell/ShellViewInput.h"
#include "GUI/PropertyPanels/FunctionEditor/CFunctionEditor2.h"
#include "GUI/PropertyPanels/FunctionEditor/CViewArea.h"
#include "GUI/PropertyPanels/FunctionEditor/NUI_FunctionEditorWnd.h"
#include "GUI/Windows/QUI_LayoutManagerInterface.h"
#include "GUI/Windows/QUI_Window.h"
#include "Service/Functions/CFunctionAdapter.h"
#include "Service/Functions/CFunctionBase.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

class FunctionEditorShellTest : public ShellProjectTest
{
protected:
    // A peg with rotation keys at 0, 10 and 20, made the current level.
    AS_PegLevelBase* MakeRig()
    {
        CDopeSheetObj* scene = set->GetCurrentDopeSheet();
        SceneTests::AddToProject(*set, "peg Rig: rot 0=0 10=30 20=0\n");
        AS_DopeSheetLevelObj* rig = SceneTests::LevelNamed(*scene, "Rig");
        AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
        AS_SPCompositionOrder& order = *scene->GetSPCompositionOrder();
        cells.SetSelection(rig);
        cells.SetCurrentPos(0, order.GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, rig->GetLevelId()));
        cells.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
        return dynamic_cast<AS_PegLevelBase*>(rig);
    }
    QUI_Window* EditorWindow() const { return App()->GetLayoutManager()->GetWindow(CVN_Window::eFunctionEditor); }
    CFunctionEditor2* Editor() const
    {
        auto* window = qobject_cast<NUI_FunctionEditorWnd*>(EditorWindow()->internalWidget());
        return window ? window->editor() : nullptr;
    }
    static std::string Rotation(AS_PegLevelBase* peg)
    {
        std::string text;
        for (auto const& point : peg->GetPegRotationAngle()->GetPointList())
            text += (text.empty() ? "" : " ") + std::to_string(int(std::lround(point->GetFrame()))) + "="
                    + std::to_string(int(std::lround(point->GetValue())));
        return text;
    }
};

} // namespace

TEST_F(FunctionEditorShellTest, element_function_editor_shows_the_current_peg_s_rotation_and_a_drag_is_one_undo_step)
{
    AS_PegLevelBase* peg = MakeRig();
    ASSERT_NE(peg, nullptr);
    ASSERT_NE(EditorWindow(), nullptr);
    EditorWindow()->Hide();
    ASSERT_TRUE(Enabled("OpenFunctionEditor"));
    Trigger("OpenFunctionEditor");
    CFunctionEditor2* editor = Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(EditorWindow()->window()->isVisible());
    EXPECT_EQ(editor->GetCurveKind(), eSPFctRotation);
    EXPECT_EQ(editor->GetTitle().ToQString(), QStringLiteral("Function Editor - Rotation (Rig)"));

    // The graph, at a size where its keys lie well apart.
    CViewArea* view = editor->GetViewArea();
    view->window()->resize(800, 520);
    QCoreApplication::processEvents();
    view->SetWindowPosition(0, -10, 30, 60);
    // The key about to be dragged selected: with Sync Current Frame the
    // scene's frame follows it.
    view->SetSelection(10, 0, false);
    EXPECT_EQ(AS_GlobalCellIteratorObservable::GetInstance().GetCurrentFrame(), 10);
    const QImage before = shell_view::Shown(view);
    auto const& key = editor->GetAdapter()->GetPointList()[1];
    const QPointF at = view->WorldToPixel(key->GetFrame(), key->GetValue());
    const QPoint press(int(at.x()), int(at.y()));
    ASSERT_TRUE(view->rect().contains(press));

    UT_UndoRedoManager* undo = set->GetUndoRedoManager();
    const std::size_t steps = undo->GetUndoCount();
    shell_view::Mouse(view, QEvent::MouseButtonPress, press, Qt::LeftButton);
    for (int dy = 4; dy <= 48; dy += 4)
        shell_view::Mouse(view, QEvent::MouseMove, press - QPoint(0, dy), Qt::LeftButton);
    shell_view::Mouse(view, QEvent::MouseButtonRelease, press - QPoint(0, 48), Qt::NoButton);

    EXPECT_EQ(undo->GetUndoCount(), steps + 1);
    EXPECT_EQ(undo->GetUndoLabel(), UT_String("Rotate Peg"));
    const double raised = peg->GetPegRotationAngle()->GetPointList()[1]->GetValue();
    EXPECT_GT(raised, 35.0);
    EXPECT_GT(shell_view::Differing(before, shell_view::Shown(view)), 0) << "the graph shows the new curve";

    EXPECT_TRUE(UndoOrRedo("editUndo").contains("Rotate Peg"));
    EXPECT_EQ(Rotation(peg), "0=0 10=30 20=0");
    EXPECT_EQ(shell_view::Differing(before, shell_view::Shown(view)), 0) << "and the curve from before";
    EXPECT_TRUE(UndoOrRedo("editRedo").contains("Rotate Peg"));
    EXPECT_NEAR(peg->GetPegRotationAngle()->GetPointList()[1]->GetValue(), raised, 1e-6);
}

TEST_F(FunctionEditorShellTest, element_edit_velocity_shows_the_velocity_curve_and_the_editor_follows_the_level)
{
    AS_PegLevelBase* peg = MakeRig();
    ASSERT_NE(peg, nullptr);
    ASSERT_TRUE(Enabled("EditVelocityCurve"));
    Trigger("EditVelocityCurve");
    CFunctionEditor2* editor = Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetCurveKind(), eSPFctVelocity);
    EXPECT_EQ(editor->GetTitle().ToQString(), QStringLiteral("Function Editor - Velocity (Rig)"));

    // Another peg made current: its velocity, same kind.
    SceneTests::AddToProject(*set, "peg Other: rot 0=0 5=10\n");
    CDopeSheetObj* scene = set->GetCurrentDopeSheet();
    AS_DopeSheetLevelObj* other = SceneTests::LevelNamed(*scene, "Other");
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    cells.SetSelection(other);
    cells.SetCurrentPos(0, scene->GetSPCompositionOrder()->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, other->GetLevelId()));
    cells.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
    EXPECT_EQ(editor->GetLevel(), other);
    EXPECT_EQ(editor->GetTitle().ToQString(), QStringLiteral("Function Editor - Velocity (Other)"));
}
