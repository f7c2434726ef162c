// The function-curve editor in the running program: opened from the
// Element menu, the Window menu or the Properties tabs on the current peg, a
// key dragged, added or deleted in its graph, each step undone from the Edit
// menu, and Sync Current Frame moving the scene's frame.

#include "GUI/Application/CVN_Window.h"
#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/Application/tests/Shell/ShellViewInput.h"
#include "GUI/PropertyPanels/FunctionEditor/CFunctionEditor2.h"
#include "GUI/PropertyPanels/FunctionEditor/CViewArea.h"
#include "GUI/PropertyPanels/FunctionEditor/NUI_FunctionEditorWnd.h"
#include "GUI/Windows/GUT_DockWidget.h"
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

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Tests work in one order: MakeRig puts the peg into the open project and makes it current, a menu
// command opens the editor on it, and only then do Editor and SizedView have something to return.
// At turns a frame and value into the pixel to click, Click sends the mouse pair, and Rotation
// reads the keys from the peg itself, so an edit is checked in the scene and not merely in the
// graph.
class FunctionEditorShellTest : public ShellProjectTest
{
protected:
    // A peg with rotation keys at 0, 10 and 20 over its 21 frames, made the
    // current level.
    AS_PegLevelBase* MakeRig()
    {
        CDopeSheetObj* scene = set->GetCurrentDopeSheet();
        // The line describes the peg as frame=value pairs, the same form Rotation gives back, so
        // an untouched rig reads "0=0 10=30 20=0".
        SceneTests::AddToProject(*set, "peg Rig: rot 0=0 10=30 20=0\n");
        AS_DopeSheetLevelObj* rig = SceneTests::LevelNamed(*scene, "Rig");
        // Frames count from 0, so a length of 21 is what puts the key at 20 on the last frame.
        if (auto* peg = dynamic_cast<AS_PegLevelBase*>(rig))
            peg->SetKeyframeDuration(21);
        // The cell iterator is shared by the whole program. Selection and position are set first
        // and the observers told last, so that whoever answers the notice finds both already
        // pointing at the rig.
        AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
        AS_SPCompositionOrder& order = *scene->GetSPCompositionOrder();
        cells.SetSelection(rig);
        // The position is given as a visible index in the composition order, not as a level id, so
        // the id is looked up in the scene's order once the level is in it.
        cells.SetCurrentPos(0, order.GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, rig->GetLevelId()));
        cells.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
        // Null when the level is not a peg, which is why callers assert the result before using
        // it.
        return dynamic_cast<AS_PegLevelBase*>(rig);
    }
    QUI_Window* EditorWindow() const { return App()->GetLayoutManager()->GetWindow(CVN_Window::eFunctionEditor); }
    // Null when there is no editor window. SizedView uses the result unchecked, so it may only be
    // called once a command has opened the editor.
    CFunctionEditor2* Editor() const
    {
        auto* window = App()->GetFunctionEditor();
        return window ? window->editor() : nullptr;
    }
    // The graph at a size where the rig's keys lie well apart.
    CViewArea* SizedView()
    {
        CViewArea* view = Editor()->GetViewArea();
        view->window()->resize(800, 520);
        // The resize has to be handled before the visible range is set, since the range is mapped
        // onto the size the view has at that moment. The range takes in the rig's keys, frames 0
        // to 20 and values 0 to 30, with free space above them for clicks that should hit no key.
        QCoreApplication::processEvents();
        view->SetWindowPosition(0, -10, 30, 60);
        return view;
    }
    static QPoint At(CViewArea* view, double frame, double value)
    {
        // Rounding to the nearest pixel keeps the point within half a pixel of the true place on
        // either axis, near enough to hit a key. The mapping depends on the view's size and range,
        // so the point must be computed after SizedView.
        const QPointF at = view->WorldToPixel(frame, value);
        return QPoint(int(std::lround(at.x())), int(std::lround(at.y())));
    }
    static void Click(CViewArea* view, QPoint at, Qt::KeyboardModifiers modifiers)
    {
        shell_view::Mouse(view, QEvent::MouseButtonPress, at, Qt::LeftButton, modifiers);
        // By the time of the release the button is no longer held, so the button state is
        // NoButton, while the modifiers stay down for both events.
        shell_view::Mouse(view, QEvent::MouseButtonRelease, at, Qt::NoButton, modifiers);
    }
    static std::string Rotation(AS_PegLevelBase* peg)
    {
        std::string text;
        // Frames and values are rounded to whole numbers, so a key put on the curve at 14.9999
        // still reads as 15 and the tests can compare plain text. A space goes before a pair only
        // when text is already there. A peg without keys gives an empty string.
        for (auto const& point : peg->GetPegRotationAngle()->GetPointList())
            text += (text.empty() ? "" : " ") + std::to_string(int(std::lround(point->GetFrame()))) + "="
                    + std::to_string(int(std::lround(point->GetValue())));
        return text;
    }
};

} // namespace

// The drag is followed through four places: the peg's curve, the undo count and label, the scene's
// frame, and the pixels of the graph.
TEST_F(FunctionEditorShellTest, element_function_editor_shows_the_current_peg_s_rotation_and_a_drag_is_one_undo_step)
{
    AS_PegLevelBase* peg = MakeRig();
    ASSERT_NE(peg, nullptr);
    ASSERT_NE(EditorWindow(), nullptr);
    // Hidden first, so that the visibility checked below can only come from the menu command.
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
    // Taken after the selection, so that the highlighted key and the current frame are already in
    // the picture. Otherwise the comparison after the undo could not expect zero differing pixels.
    const QImage before = shell_view::Shown(view);
    // Index 1 is the key at frame 10, the middle one of three. The reference is used for the press
    // position only; later checks fetch the point again from the peg.
    auto const& key = editor->GetAdapter()->GetPointList()[1];
    const QPointF at = view->WorldToPixel(key->GetFrame(), key->GetValue());
    const QPoint press(int(at.x()), int(at.y()));
    ASSERT_TRUE(view->rect().contains(press));

    UT_UndoRedoManager* undo = set->GetUndoRedoManager();
    // Building the rig may have left steps of its own, so the test counts from here instead of
    // from zero.
    const std::size_t steps = undo->GetUndoCount();
    shell_view::Mouse(view, QEvent::MouseButtonPress, press, Qt::LeftButton);
    // Twelve moves of 4 pixels each, 48 in all. Pixel y grows downward, so subtracting dy pulls
    // the key up. Twelve moves must still end as a single undo step.
    for (int dy = 4; dy <= 48; dy += 4)
        shell_view::Mouse(view, QEvent::MouseMove, press - QPoint(0, dy), Qt::LeftButton);
    // Released where the last move ended, so the release itself adds no further movement to the
    // value.
    shell_view::Mouse(view, QEvent::MouseButtonRelease, press - QPoint(0, 48), Qt::NoButton);

    EXPECT_EQ(undo->GetUndoCount(), steps + 1);
    EXPECT_EQ(undo->GetUndoLabel(), UT_String("Rotate Peg"));
    // Kept for the redo check at the end, because the exact value is not known in advance.
    const double raised = peg->GetPegRotationAngle()->GetPointList()[1]->GetValue();
    // How far 48 pixels carry the key depends on the height of the graph, so only a bound is
    // checked: from 30 it must have passed 35.
    EXPECT_GT(raised, 35.0);
    EXPECT_GT(shell_view::Differing(before, shell_view::Shown(view)), 0) << "the graph shows the new curve";

    // UndoOrRedo gives back a text that has to name the step, so this line both performs the undo
    // and checks what the menu called it.
    EXPECT_TRUE(UndoOrRedo("editUndo").contains("Rotate Peg"));
    EXPECT_EQ(Rotation(peg), "0=0 10=30 20=0");
    EXPECT_EQ(shell_view::Differing(before, shell_view::Shown(view)), 0) << "and the curve from before";
    EXPECT_TRUE(UndoOrRedo("editRedo").contains("Rotate Peg"));
    // Redo must bring back the dragged value itself, not one rounded to a whole frame or degree,
    // hence the tight tolerance.
    EXPECT_NEAR(peg->GetPegRotationAngle()->GetPointList()[1]->GetValue(), raised, 1e-6);
}

// The rig starts with rotation keys, so the kind and title checked here show that the command
// chose the velocity curve, and the second half shows that this choice survives a change of level.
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
    // The same three steps as in MakeRig: selection, position, then the notice. Without the notice
    // the editor would have no reason to look at the new level.
    cells.SetSelection(other);
    cells.SetCurrentPos(0, scene->GetSPCompositionOrder()->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, other->GetLevelId()));
    cells.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
    // The editor pointer is the one fetched before the change, so the open editor itself has to
    // switch levels; nothing reopens it.
    EXPECT_EQ(editor->GetLevel(), other);
    EXPECT_EQ(editor->GetTitle().ToQString(), QStringLiteral("Function Editor - Velocity (Other)"));
}

TEST_F(FunctionEditorShellTest, a_value_typed_in_the_editing_panel_is_one_step_that_edit_undo_takes_back)
{
    AS_PegLevelBase* peg = MakeRig();
    ASSERT_NE(peg, nullptr);
    Trigger("OpenFunctionEditor");
    auto* window = App()->GetFunctionEditor();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->GetEditingDock()->isVisible());
    // The key at frame 20 is selected because the value field edits the selected key and is
    // enabled only then.
    window->editor()->GetViewArea()->SetSelection(20, 0, false);
    QLineEdit* value = window->GetValuesDlg()->GetLineEdit(CValuesDlg::eFieldValue);
    ASSERT_TRUE(value->isEnabled()) << "a key is selected";

    UT_UndoRedoManager* undo = set->GetUndoRedoManager();
    const std::size_t steps = undo->GetUndoCount();
    value->setText(QStringLiteral("12"));
    // In Qt, setText counts as a change by the program and does not finish an edit. The Return key
    // is what commits the typed 12, and so what should create the one undo step.
    QTest::keyClick(value, Qt::Key_Return);
    EXPECT_EQ(Rotation(peg), "0=0 10=30 20=12");
    EXPECT_EQ(undo->GetUndoCount(), steps + 1);
    EXPECT_TRUE(UndoOrRedo("editUndo").contains("Rotate Peg"));
    EXPECT_EQ(Rotation(peg), "0=0 10=30 20=0");
    EXPECT_EQ(value->text(), QStringLiteral("0")) << "the field follows the undo";
}

TEST_F(FunctionEditorShellTest, option_click_adds_a_key_and_shift_option_click_deletes_one_each_an_undo_step)
{
    AS_PegLevelBase* peg = MakeRig();
    ASSERT_NE(peg, nullptr);
    Trigger("OpenFunctionEditor");
    ASSERT_NE(Editor(), nullptr);
    CViewArea* view = SizedView();
    UT_UndoRedoManager* undo = set->GetUndoRedoManager();
    const std::size_t steps = undo->GetUndoCount();

    // Option-click in empty graph space above frame 5: a key on the curve there.
    Click(view, At(view, 5, 40), Qt::AltModifier);
    EXPECT_EQ(undo->GetUndoCount(), steps + 1);
    EXPECT_EQ(undo->GetUndoLabel(), UT_String("Add Keyframe"));
    // The click is at value 40, but the new key lies on the curve: halfway from 0 at frame 0 to 30
    // at frame 10 is 15. The first 8 characters cover just "0=0 5=15"; the remaining keys are
    // covered by the count that follows.
    EXPECT_EQ(Rotation(peg).substr(0, 8), "0=0 5=15");
    // The adapter is what the graph draws from, so this count is separate from the peg's own and
    // shows that the editor took in the edit.
    EXPECT_EQ(Editor()->GetAdapter()->GetPointList().size(), 4u) << "the graph shows the new key";

    // Shift-Option-click on the key at 10 takes it away.
    Click(view, At(view, 10, 30), Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_EQ(undo->GetUndoCount(), steps + 2);
    EXPECT_EQ(undo->GetUndoLabel(), UT_String("Remove Keyframe"));
    // Four keys after the addition, three after the removal: 0, 5 and 20 remain.
    EXPECT_EQ(peg->GetPegRotationAngle()->GetPointList().size(), 3u);

    // Undo runs backwards, so the removal comes back first and the addition goes second; the
    // counts run 3, 4, 3.
    EXPECT_TRUE(UndoOrRedo("editUndo").contains("Remove Keyframe"));
    EXPECT_EQ(peg->GetPegRotationAngle()->GetPointList().size(), 4u);
    EXPECT_TRUE(UndoOrRedo("editUndo").contains("Add Keyframe"));
    EXPECT_EQ(Rotation(peg), "0=0 10=30 20=0");
    EXPECT_EQ(Editor()->GetAdapter()->GetPointList().size(), 3u) << "and the graph follows the undo";
}

TEST_F(FunctionEditorShellTest, sync_current_frame_moves_the_scene_s_frame_with_the_selection_only_while_checked)
{
    AS_PegLevelBase* peg = MakeRig();
    ASSERT_NE(peg, nullptr);
    Trigger("OpenFunctionEditor");
    auto* window = App()->GetFunctionEditor();
    ASSERT_NE(window, nullptr);
    QCheckBox* sync = window->GetSyncFrameBox();
    ASSERT_NE(sync, nullptr);
    CViewArea* view = SizedView();
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();

    // The box may be on or off when the editor opens. It is brought to off with a click and not
    // with a setter, so that the editor hears of it the way it would from the user.
    if (sync->isChecked())
        sync->click();
    ASSERT_FALSE(Editor()->GetSyncFrame());
    Click(view, At(view, 10, 30), Qt::NoModifier);
    // Asserted before the frame is looked at: had the click missed the key, an unmoved frame would
    // prove nothing.
    ASSERT_EQ(view->GetSelectionType(), CViewArea::eSelKeyPoint);
    // Frame 0 is where MakeRig left the scene, while the selection is at 10.
    EXPECT_EQ(cells.GetCurrentFrame(), 0) << "unchecked, the scene keeps its frame";

    sync->click();
    EXPECT_TRUE(Editor()->GetSyncFrame());
    EXPECT_EQ(cells.GetCurrentFrame(), 10) << "checking the box brings the scene to the selection";
    // Value 50 lies above the highest key, 30, so the click hits no key and selects the bare frame
    // 14. Syncing therefore works for both kinds of selection.
    Click(view, At(view, 14, 50), Qt::NoModifier);
    EXPECT_EQ(view->GetSelectionType(), CViewArea::eSelFrame);
    EXPECT_EQ(cells.GetCurrentFrame(), 14);
    // Moving the scene's frame goes through the same iterator that tells the editor which level to
    // show, so this checks that the round trip does not make it lose its peg.
    EXPECT_EQ(dynamic_cast<AS_PegLevelBase*>(Editor()->GetLevel()), peg) << "the editor stays on its peg";
}

TEST_F(FunctionEditorShellTest, window_function_editor_hides_and_shows_it_and_the_properties_buttons_bring_it_up)
{
    AS_PegLevelBase* peg = MakeRig();
    ASSERT_NE(peg, nullptr);
    // A Qt widget counts as visible only when the windows that hold it are shown too, so the main
    // window has to be up before visibility means anything.
    App()->GetMainWindow()->show();
    Trigger("OpenFunctionEditor");
    QWidget* top = EditorWindow()->window();
    ASSERT_TRUE(top->isVisible());
    // One command both hides and shows. The events are handled after each use so that the layout
    // has settled before the state is read.
    Trigger("FonctionEditorWindowShowHide");
    QCoreApplication::processEvents();
    EXPECT_FALSE(top->isVisible()) << "Window > Function Editor hides it";
    Trigger("FonctionEditorWindowShowHide");
    QCoreApplication::processEvents();
    EXPECT_TRUE(top->isVisible()) << "and shows it again";

    // The peg tab's velocity button, as the user clicks it.
    EditorWindow()->Hide();
    QUI_Window* properties = App()->GetLayoutManager()->GetWindow(11);
    ASSERT_NE(properties, nullptr);
    // The command toggles, so it is run only when the window is hidden; run on a shown window it
    // would take the tab away.
    if (properties->window()->isHidden())
        Trigger("ElementPropertiesWindowShowHide");
    QCoreApplication::processEvents();
    QToolButton* velocity = nullptr;
    // The button is looked for by object name among the widgets of the whole program. The
    // visibility test leaves out any button of that name on a tab that is not on screen.
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->objectName() == QLatin1String("m_btnEditVelocity") && widget->isVisible())
            velocity = qobject_cast<QToolButton*>(widget);
    ASSERT_NE(velocity, nullptr) << "the peg tab is shown";
    // Qt ignores click() on a disabled button, so this is checked first to tell a disabled button
    // from one that does nothing.
    ASSERT_TRUE(velocity->isEnabled());
    velocity->click();
    EXPECT_TRUE(top->isVisible());
    // The editor was opened on rotation above, so the Velocity title shows that the button changed
    // the curve as well as showing the window.
    EXPECT_EQ(Editor()->GetTitle().ToQString(), QStringLiteral("Function Editor - Velocity (Rig)"));
}

// The zoom command belongs to the canvas, and keyboard focus decides that the graph receives it
// instead.
TEST_F(FunctionEditorShellTest, canvas_zoom_in_with_the_editor_focused_zooms_its_graph)
{
    AS_PegLevelBase* peg = MakeRig();
    ASSERT_NE(peg, nullptr);
    Trigger("OpenFunctionEditor");
    CViewArea* view = SizedView();
    // Qt reports a focus widget only inside the active window, so the window is activated before
    // the graph is given the focus.
    QApplication::setActiveWindow(view->window());
    view->setFocus(Qt::MouseFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), view);
    double sx = 0, sy = 0;
    view->GetScale(sx, sy);
    Trigger("canvasZoomIn");
    double zx = 0, zy = 0;
    view->GetScale(zx, zy);
    // Both axes grow by the same factor: a scale of 20 pixels per frame would become 25. The old
    // scale is read first because it depends on the size of the view.
    EXPECT_NEAR(zx, sx * 1.25, 1e-9);
    EXPECT_NEAR(zy, sy * 1.25, 1e-9);
}

TEST_F(FunctionEditorShellTest, the_graph_s_menu_adds_keys_beside_a_frame_and_makes_them_uniform_each_an_undo_step)
{
    AS_PegLevelBase* peg = MakeRig();
    ASSERT_NE(peg, nullptr);
    Trigger("OpenFunctionEditor");
    CViewArea* view = SizedView();
    QApplication::setActiveWindow(view->window());
    view->setFocus(Qt::MouseFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), view);
    QMenu* menu = view->ContextMenu();
    ASSERT_NE(menu, nullptr) << "the graph has its context menu";
    // The menu as the user opens it: shown, its commands checked, one chosen.
    auto choose = [&](const QString& text) {
        // popup() returns at once, where exec() would block the test. Showing the menu gives it
        // the chance to update its commands before the enabled state is checked.
        menu->popup(view->mapToGlobal(QPoint(10, 10)));
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions())
            if (action->text().remove(QLatin1Char('&')) == text)
                chosen = action;
        // A failed ASSERT leaves only this lambda, not the test. The test then goes on, and the
        // undo count checked after the call fails as well.
        ASSERT_NE(chosen, nullptr) << text.toStdString();
        EXPECT_TRUE(chosen->isEnabled()) << text.toStdString();
        chosen->trigger();
        menu->hide();
    };
    UT_UndoRedoManager* undo = set->GetUndoRedoManager();
    const std::size_t steps = undo->GetUndoCount();

    // Add Keyframe (Right) at frame 5: a key there and one at 6 holding key 10's value.
    Click(view, At(view, 5, 40), Qt::NoModifier);
    // The command works beside the selected frame, so the click has to have chosen the bare frame
    // and not a key.
    ASSERT_EQ(view->GetSelectionType(), CViewArea::eSelFrame);
    choose(QStringLiteral("Add Keyframe (Right)"));
    EXPECT_EQ(undo->GetUndoCount(), steps + 1);
    EXPECT_EQ(Rotation(peg), "0=0 5=15 6=30 10=30 20=0");
    EXPECT_EQ(Editor()->GetAdapter()->GetPointList().size(), 5u) << "the graph shows both keys";
    // One undo has to take back both new keys, since they were added as a single step.
    UndoOrRedo("editUndo");
    EXPECT_EQ(Rotation(peg), "0=0 10=30 20=0");

    // Uniform Right Keyframe on the key at 10: the last key takes its value.
    Click(view, At(view, 10, 30), Qt::NoModifier);
    ASSERT_EQ(view->GetSelectionType(), CViewArea::eSelKeyPoint);
    // Counted afresh, because the undo just above has changed the count since the first one was
    // taken.
    const std::size_t beforeUniform = undo->GetUndoCount();
    choose(QStringLiteral("Uniform Right Keyframe"));
    EXPECT_EQ(undo->GetUndoCount(), beforeUniform + 1);
    EXPECT_EQ(Rotation(peg), "0=0 10=30 20=30");
    UndoOrRedo("editUndo");
    EXPECT_EQ(Rotation(peg), "0=0 10=30 20=0");
}
