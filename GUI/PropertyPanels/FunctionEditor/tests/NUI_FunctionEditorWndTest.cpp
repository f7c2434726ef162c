/*
 * Drives the whole function editor window over the scene of SceneFixture, from the picker and tool
 * bars through the view's selection to the curve stored on the peg. Most tests follow one path:
 * InitForLevel picks the level, OnCurveChanged or the picker picks the curve, SetSelection picks a
 * frame, and a button or typed value then acts on that selection. That order matters, since
 * enabled buttons and field contents depend on the selected curve and frame. Results are read back
 * from the fields, from the peg's own curve and from the undo manager. Frames are zero-based in
 * the view and the curves but one-based in the fields and the status bar.
 */
#include "GUI/PropertyPanels/FunctionEditor/CCurvePickerDlg.h"
#include "GUI/PropertyPanels/FunctionEditor/CFunctionEditor2.h"
#include "GUI/PropertyPanels/FunctionEditor/CProjectionDlg.h"
#include "GUI/PropertyPanels/FunctionEditor/CReshapeDlg.h"
#include "GUI/PropertyPanels/FunctionEditor/CToolsDlg.h"
#include "GUI/PropertyPanels/FunctionEditor/CViewArea.h"
#include "GUI/PropertyPanels/FunctionEditor/NUI_FunctionEditorWnd.h"
#include "GUI/PropertyPanels/FunctionEditor/tests/FunctionEditorTestSupport.h"
#include "GUI/Windows/GUT_DockWidget.h"
#include "Service/Functions/C2DPoint.h"
#include "Service/Functions/C3DFunction.h"
#include "Service/Functions/C3DPoint.h"
#include "Service/Functions/CFunctionAdapter.h"
#include "Service/Functions/CFunctionBox.h"
#include "Service/Functions/CFunctionPoint.h"
#include "Service/Functions/CSpline.h"
#include "Service/Persistence/UT_UndoRedoManager.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using namespace fe_tests;

namespace {

// The window is created last and destroyed first, because it is given a raw pointer to the project
// that the base fixture owns.
class WindowFixture : public SceneFixture
{
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        window = std::make_unique<NUI_FunctionEditorWnd>(project.get(), nullptr, nullptr);
        window->resize(800, 500);
        window->show();
        // A fatal failure in SetUp makes gtest skip the test body. The visibility checks need a
        // shown window, since a child of a hidden window never counts as visible.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override
    {
        // This must come before the base TearDown, which destroys the project and restores the
        // preferences.
        window.reset();
        SceneFixture::TearDown();
    }
    bool BarShown(CFunctionEditor2::enToolsGroup group) const { return window->GetToolBar(group)->isVisible(); }
    Qt::DockWidgetArea PanelArea() const { return window->dockWidgetArea(window->GetEditingDock()); }
    // Types the text into a value field and presses Return.
    void Type(CValuesDlg::enFields_t field, const QString& text)
    {
        QLineEdit* edit = window->GetValuesDlg()->GetLineEdit(field);
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    QString Field(CValuesDlg::enFields_t field) const { return window->GetValuesDlg()->GetLineEdit(field)->text(); }
    // The manager belongs to the project, so the reference is good only while the project lives.
    UT_UndoRedoManager& Undo() { return *project->GetUndoRedoManager(); }

    std::unique_ptr<NUI_FunctionEditorWnd> window;
};

} // namespace

TEST_F(WindowFixture, the_picker_lists_the_level_s_curves_and_a_choice_shows_that_curve)
{
    CFunctionEditor2* editor = window->editor();
    editor->InitForLevel(Level("Spin"));
    CCurvePickerDlg* picker = window->GetCurvePicker();
    // Spin scales its axes separately, so it gets the full peg list of seven curves.
    ASSERT_EQ(picker->count(), 7);
    EXPECT_EQ(picker->currentText(), "Motion path");
    EXPECT_EQ(editor->GetCurveKind(), eSPFctMotionPath);
    EXPECT_TRUE(BarShown(CFunctionEditor2::eToolsGroupProjection)) << "the path editor's groups";
    EXPECT_FALSE(BarShown(CFunctionEditor2::eToolsGroupCurveType));

    const int rotation = picker->findText("Rotation");
    picker->setCurrentIndex(rotation);
    // setCurrentIndex does not emit activated, so the signal is sent by hand to stand for a user's
    // choice. The index is set first, leaving the picker as a real choice would.
    emit picker->activated(rotation);
    EXPECT_EQ(editor->GetCurveKind(), eSPFctRotation);
    EXPECT_EQ(window->windowTitle(), "Function Editor - Rotation (Spin)");
    EXPECT_FALSE(BarShown(CFunctionEditor2::eToolsGroupProjection));
    EXPECT_TRUE(BarShown(CFunctionEditor2::eToolsGroupCurveType));
    // Action 7 is the eighth and last button of the bar, the one that locks in time.
    EXPECT_FALSE(window->GetToolsDlg()->actions()[7]->isVisible()) << "no lock in time for a scalar curve";

    // An element level's list has no pivot path; it keeps the kind.
    editor->InitForLevel(Level("Arm"));
    EXPECT_EQ(picker->findText("Pivot path"), -1);
    EXPECT_EQ(picker->currentText(), "Rotation");
}

TEST_F(WindowFixture, the_status_bar_reads_the_selection_and_hides_and_restores_the_tool_bars)
{
    CFunctionEditor2* editor = window->editor();
    editor->InitForLevel(Level("Spin"));
    editor->OnCurveChanged(eSPFctRotation);
    // Frame 10 holds the middle key, whose value is 30. The status bar counts frames from one and
    // so reads 11.
    editor->GetViewArea()->SetSelection(10, 0, false);
    EXPECT_EQ(window->GetStatusBar()->FrameText(), "Frames : 11");
    EXPECT_EQ(window->GetStatusBar()->ValueText(), "Value : 30.0000");
    // On an existing key there is something to delete and nothing to add, so the two buttons are
    // in opposite states.
    EXPECT_TRUE(window->GetToolsDlg()->Button(NUI_FECommon::eFEDDeletePoint)->isEnabled());
    EXPECT_FALSE(window->GetToolsDlg()->Button(NUI_FECommon::eFEDAddPoint)->isEnabled());

    window->GetStatusBar()->ToolBarToggle()->click();
    EXPECT_FALSE(BarShown(CFunctionEditor2::eToolsGroupTools));
    EXPECT_FALSE(BarShown(CFunctionEditor2::eToolsGroupCurveType));
    window->GetStatusBar()->ToolBarToggle()->click();
    // Switching the bars back on must not show every group: the projection group was hidden for a
    // scalar curve before the toggle and stays hidden after it.
    EXPECT_TRUE(BarShown(CFunctionEditor2::eToolsGroupCurveType));
    EXPECT_FALSE(BarShown(CFunctionEditor2::eToolsGroupProjection)) << "each group keeps its own visibility";
}

TEST_F(WindowFixture, the_tool_bar_drives_the_view_s_tools_and_grid)
{
    CFunctionEditor2* editor = window->editor();
    editor->InitForLevel(Level("Spin"));
    editor->OnCurveChanged(eSPFctRotation);
    CToolsDlg* tools = window->GetToolsDlg();
    EXPECT_TRUE(tools->Button(NUI_FECommon::eFEDSelect)->isChecked());
    tools->Button(NUI_FECommon::eFEDZoom)->click();
    EXPECT_EQ(editor->GetViewArea()->GetTool(), NUI_FECommon::eFEDZoom);
    tools->Button(NUI_FECommon::eFEDGrid)->click();
    EXPECT_TRUE(editor->GetViewArea()->GetGrid());
    window->GetSyncFrameBox()->click();
    // The test does not set the box's starting state, so it checks that editor and box agree
    // instead of expecting a fixed value.
    EXPECT_EQ(editor->GetSyncFrame(), window->GetSyncFrameBox()->isChecked());
}

TEST_F(WindowFixture, the_editing_panel_docks_by_the_window_s_shape_and_moves_only_past_the_thresholds)
{
    GUT_DockWidget* dock = window->GetEditingDock();
    EXPECT_EQ(PanelArea(), Qt::RightDockWidgetArea) << "a wide window docks the panel at the right";
    // Equal minimum and maximum widths pin the dock, so it cannot be dragged wider or narrower at
    // the side.
    EXPECT_EQ(dock->minimumWidth(), 143);
    EXPECT_EQ(dock->maximumWidth(), 143);
    EXPECT_EQ(window->GetEditingPanel()->layoutDirection(), UI_MultipleDirectionWidgetInterface::eVertical);

    // Sizes are handed over directly and the window itself is not resized here. The calls build on
    // each other: a size that moves nothing leaves the panel where the previous call put it, so
    // their order matters.
    window->UpdatePanelPosition(QSize(600, 900));
    EXPECT_EQ(PanelArea(), Qt::RightDockWidgetArea) << "narrow, but 600 wide";
    // The shape is nearly that of the step before, 0.64 against 0.67 in width over height. It is
    // the smaller width that lets the panel move.
    window->UpdatePanelPosition(QSize(450, 700));
    EXPECT_EQ(PanelArea(), Qt::BottomDockWidgetArea);
    // At the bottom the height is pinned, where the width was pinned at the side.
    EXPECT_EQ(dock->minimumHeight(), 85);
    EXPECT_EQ(dock->maximumHeight(), 85);
    EXPECT_EQ(window->GetEditingPanel()->layoutDirection(), UI_MultipleDirectionWidgetInterface::eHorizontal);
    // Width over height is 1.25 here, and 2.25 in the 900 by 400 step that does move the panel
    // back to the right.
    window->UpdatePanelPosition(QSize(1000, 800));
    EXPECT_EQ(PanelArea(), Qt::BottomDockWidgetArea) << "wide, but 800 high";
    window->UpdatePanelPosition(QSize(550, 500));
    EXPECT_EQ(PanelArea(), Qt::BottomDockWidgetArea) << "a ratio near 1 never moves it";
    window->UpdatePanelPosition(QSize(900, 400));
    EXPECT_EQ(PanelArea(), Qt::RightDockWidgetArea);

    // The value fields sit in the panel with the constant-segment box.
    EXPECT_TRUE(window->GetEditingPanel()->isAncestorOf(window->GetValuesDlg()));
    EXPECT_TRUE(window->GetEditingPanel()->isAncestorOf(window->GetConstantSegmentBox()));
    window->GetStatusBar()->EditingPanelToggle()->click();
    EXPECT_FALSE(dock->isVisible());
    window->GetStatusBar()->EditingPanelToggle()->click();
    EXPECT_TRUE(dock->isVisible());
}

TEST_F(WindowFixture, a_typed_value_moves_the_selected_key_as_one_undo_step_and_frames_round_to_the_level)
{
    CFunctionEditor2* editor = window->editor();
    editor->InitForLevel(Level("Spin"));
    editor->OnCurveChanged(eSPFctRotation);
    EXPECT_FALSE(window->Get1DValuesDlg()->isVisible()) << "the scalar editor shows the two-dimensional fields";
    editor->GetViewArea()->SetSelection(10, 0, false);
    EXPECT_EQ(Field(CValuesDlg::eFieldFrame), "11");
    EXPECT_NE(Field(CValuesDlg::eFieldDist1), "---") << "a middle key shows both handles";
    EXPECT_NE(Field(CValuesDlg::eFieldAngle2), "---");

    // Undo steps are counted from here, so anything already on the stack does not matter.
    const std::size_t steps = Undo().GetUndoCount();
    Type(CValuesDlg::eFieldValue, "45");
    // Only the middle key changes, from 30 to 45; its frame and both neighbours stay put.
    EXPECT_EQ(Keys(Peg("Spin")->GetPegRotationAngle()), "0=0 10=45 20=0");
    EXPECT_EQ(Undo().GetUndoCount(), steps + 1);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Rotate Peg"));
    Type(CValuesDlg::eFieldValue, "200000");
    // Key 1 is the second key, the selected one. A typed 200000 must be limited to 100000 at most
    // before it reaches the curve.
    EXPECT_LE(Peg("Spin")->GetPegRotationAngle()->GetKeyPoint(1)->GetValue(), 100000.0);

    // Tab from the graph goes to the value field with its text selected.
    QKeyEvent tab(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier);
    // A lone key release, with no press before it, is enough to move on to the value field.
    QApplication::sendEvent(editor, &tab);
    QLineEdit* valueField = window->GetValuesDlg()->GetLineEdit(CValuesDlg::eFieldValue);
    EXPECT_EQ(valueField->selectedText(), valueField->text());
    // Two empty strings would also pass the comparison above, so the field must be shown to hold
    // text.
    EXPECT_FALSE(valueField->text().isEmpty());

    // The typed frame is rounded first and then made zero-based: 7.5 becomes 8 and lands on 7,
    // while 7.4 becomes 7 and lands on 6. Anything before the start, such as -3, is held at the
    // first frame, which is 0 in the view and 1 in the field.
    Type(CValuesDlg::eFieldFrame, "7.5");
    EXPECT_EQ(editor->GetViewArea()->GetRelativeFrameNumber(), 7);
    EXPECT_EQ(Field(CValuesDlg::eFieldFrame), "8");
    Type(CValuesDlg::eFieldFrame, "7.4");
    EXPECT_EQ(editor->GetViewArea()->GetRelativeFrameNumber(), 6);
    Type(CValuesDlg::eFieldFrame, "-3");
    EXPECT_EQ(editor->GetViewArea()->GetRelativeFrameNumber(), 0);
    EXPECT_EQ(Field(CValuesDlg::eFieldFrame), "1");
}

TEST_F(WindowFixture, typed_handle_angles_stay_on_their_side_and_the_end_keys_lack_the_outer_handle)
{
    CFunctionEditor2* editor = window->editor();
    editor->InitForLevel(Level("Spin"));
    editor->OnCurveChanged(eSPFctRotation);
    editor->GetViewArea()->SetSelection(10, 0, false);
    CFunctionPoint* key = Peg("Spin")->GetPegRotationAngle()->GetKeyPoint(1);
    // The handle is dereferenced further down, so the test ends here if the key has none.
    ASSERT_NE(key->GetLeftControlPoint(), nullptr);
    // Looks the key up anew at each call and returns a copy of the handle, so it reads the curve
    // as it stands after an edit without relying on a pointer taken before it.
    auto handle = [this] { return *Peg("Spin")->GetPegRotationAngle()->GetKeyPoint(1)->GetLeftControlPoint(); };

    // Degrees: up and to the left.
    Type(CValuesDlg::eFieldDist1, "4");
    // Negative angles point up: the offset is 4 cos(-135) = -2.83 in x and -4 sin(-135) = +2.83 in
    // y. From the key at (10, 30) this puts the handle near (7.17, 32.83).
    Type(CValuesDlg::eFieldAngle1, "-135");
    EXPECT_NEAR(handle().x, 10 - 2 * std::sqrt(2.0), 1e-6);
    EXPECT_NEAR(handle().y, 30 + 2 * std::sqrt(2.0), 1e-6);
    EXPECT_NEAR(window->GetValuesDlg()->GetField(CValuesDlg::eFieldAngle1), -135, 1e-4);
    // -30 would put the left handle up and to the right of its key.
    Type(CValuesDlg::eFieldAngle1, "-30");
    // Taken as typed, the angle would give an x offset of +3.46, on the wrong side of the key. The
    // handle stops at the key's own frame instead and keeps its length of 4, which makes it (10,
    // 34) and the angle -90.
    EXPECT_NEAR(handle().x, 10, 1e-6) << "held vertical";
    EXPECT_NEAR(handle().y, 34, 1e-6) << "above the key";
    EXPECT_NEAR(window->GetValuesDlg()->GetField(CValuesDlg::eFieldAngle1), -90, 1e-4);
    EXPECT_NEAR(window->GetValuesDlg()->GetField(CValuesDlg::eFieldDist1), 4, 1e-4);

    editor->GetViewArea()->SetSelection(0, 0, false);
    EXPECT_EQ(Field(CValuesDlg::eFieldDist1), "---");
    // The count proves that the refused entry did not leave an empty undo step behind, besides the
    // field returning to dashes.
    const std::size_t steps = Undo().GetUndoCount();
    Type(CValuesDlg::eFieldDist1, "5");
    EXPECT_EQ(Field(CValuesDlg::eFieldDist1), "---") << "the first key has no left handle";
    EXPECT_EQ(Undo().GetUndoCount(), steps);
    // The mirror case at the other end of the curve, where the right handle is the one that is
    // absent.
    editor->GetViewArea()->SetSelection(20, 0, false);
    Type(CValuesDlg::eFieldAngle2, "10");
    EXPECT_EQ(Field(CValuesDlg::eFieldAngle2), "---") << "the last key has no right handle";
}

TEST_F(WindowFixture, a_preset_reshapes_the_selected_segment_as_one_undo_step)
{
    CFunctionEditor2* editor = window->editor();
    editor->InitForLevel(Level("Spin"));
    editor->OnCurveChanged(eSPFctRotation);
    CReshapeDlg* reshape = window->GetReshapeDlg();
    EXPECT_TRUE(BarShown(CFunctionEditor2::eToolsGroupReshape));
    // Frame 5 lies between the keys at 0 and 10, so the selection means the segment around it and
    // not a key.
    editor->GetViewArea()->SetSelection(5, 0, false);
    EXPECT_TRUE(reshape->isEnabled()) << "a frame inside a segment";
    CFunctionAdapterBase* adapter = editor->GetAdapter();
    // Frame 15 lies in the second segment. Its value is taken before the edit to show that
    // reshaping the first segment does not spill over.
    const double laterBefore = adapter->ValueAt(15);

    const std::size_t steps = Undo().GetUndoCount();
    QAction* linear = reshape->GetAction(CReshapeDlg::eReshapeLinear);
    // Emitting the menu's signal stands for choosing the entry without opening a popup, which
    // would wait for input.
    emit reshape->GetMenu()->triggered(linear);
    // A straight line from 0 at frame 0 to 30 at frame 10 passes through 15 at frame 5. The
    // adapter is asked for again here instead of reusing the pointer taken before the edit.
    EXPECT_NEAR(editor->GetAdapter()->ValueAt(5), 15, 1e-6) << "the first segment is a straight line";
    EXPECT_NEAR(editor->GetAdapter()->ValueAt(15), laterBefore, 1e-6) << "the second keeps its shape";
    EXPECT_EQ(Undo().GetUndoCount(), steps + 1);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Rotate Peg"));

    // The constant preset on a frame holds the curve's value there.
    editor->GetViewArea()->SetSelection(15, 0, false);
    const double held = editor->GetAdapter()->ValueAt(15);
    // Choosing the form and then clicking the button applies it, the second way to a preset
    // besides the menu.
    reshape->SetReshapeForm(CReshapeDlg::eReshapeConstant);
    reshape->click();
    // Frame 18 is between the selected frame and the last key, where the curve would otherwise be
    // on its way down to 0.
    EXPECT_NEAR(editor->GetAdapter()->ValueAt(18), held, 1e-6);
}

TEST_F(WindowFixture, the_path_editor_s_projection_buttons_choose_the_axis_and_a_pivot_has_no_depth)
{
    CFunctionEditor2* editor = window->editor();
    editor->InitForLevel(Level("Spin"));
    ASSERT_EQ(editor->GetCurveKind(), eSPFctMotionPath);
    CProjectionDlg* projection = window->GetProjectionDlg();
    EXPECT_TRUE(BarShown(CFunctionEditor2::eToolsGroupProjection));
    EXPECT_FALSE(BarShown(CFunctionEditor2::eToolsGroupReshape));
    EXPECT_TRUE(projection->GetButton(CProjectionDlg::eProjectionZ)->isEnabled());
    // The buttons map to the numbers GetProjection returns: X is 1, Z is 2, and Y, as seen after
    // the fallback below, is 0.
    projection->GetButton(CProjectionDlg::eProjectionX)->click();
    EXPECT_EQ(editor->GetProjection(), 1);
    projection->GetButton(CProjectionDlg::eProjectionZ)->click();
    EXPECT_EQ(editor->GetProjection(), 2);

    // Depth is the current projection at this point, which is what makes the fallback visible.
    // Disabling the button alone would leave the editor plotting an axis that a pivot does not
    // have.
    editor->OnCurveChanged(eSPFctPivotPath);
    EXPECT_FALSE(projection->GetButton(CProjectionDlg::eProjectionZ)->isEnabled());
    EXPECT_EQ(editor->GetProjection(), 0) << "a pivot's depth falls back to Y";
    EXPECT_TRUE(projection->GetButton(CProjectionDlg::eProjectionY)->isChecked());
}

TEST_F(WindowFixture, the_path_editor_s_fields_show_the_plotted_axis_and_a_typed_value_moves_the_key_on_it)
{
    C3DFunction* path = Peg("Spin")->GetPegMotionPath();
    ASSERT_NE(path, nullptr);
    short number = 0;
    // The keys go straight into the path before the editor opens on the level, so they are in
    // place when it loads and fall outside the undo count taken later.
    path->AddPoint(false, C3DPoint(0, 0, 0), 0, number, true, false, 0);
    // Three different components let the checks at the end tell which axis was changed.
    path->AddPoint(false, C3DPoint(2, 4, 6), 10, number, true, false, 0);
    CFunctionEditor2* editor = window->editor();
    editor->InitForLevel(Level("Spin"));
    ASSERT_EQ(editor->GetCurveKind(), eSPFctMotionPath);
    // The path editor uses the one-dimensional fields, the reverse of the scalar editor, which
    // shows the two-dimensional ones.
    EXPECT_TRUE(window->Get1DValuesDlg()->isVisible());
    EXPECT_FALSE(window->GetValuesDlg()->isVisible());
    window->GetProjectionDlg()->GetButton(CProjectionDlg::eProjectionX)->click();
    editor->GetViewArea()->SetSelection(10, 0, false);
    QLineEdit* value = window->Get1DValuesDlg()->GetLineEdit(C1DValuesDlg::eFieldValue);
    EXPECT_EQ(window->Get1DValuesDlg()->GetLineEdit(C1DValuesDlg::eFieldFrame)->text(), "11");
    // The displayed number is not assumed to equal the stored 2. The test adds 1 to whatever is
    // shown and later asks only that the stored x has grown.
    const double shown = value->text().toDouble();

    const std::size_t steps = Undo().GetUndoCount();
    value->setText(QString::number(shown + 1));
    QTest::keyClick(value, Qt::Key_Return);
    EXPECT_EQ(Undo().GetUndoCount(), steps + 1);
    EXPECT_NEAR(value->text().toDouble(), shown + 1, 1e-3);
    // A copy of the path's value at the key's frame. Unchanged y and z show that the edit stayed
    // on the plotted axis.
    const C3DPoint moved = Peg("Spin")->GetPegMotionPath()->ValueAt(10);
    EXPECT_GT(moved.x, 2.0f) << "the x axis moved";
    EXPECT_FLOAT_EQ(moved.y, 4.0f);
    EXPECT_FLOAT_EQ(moved.z, 6.0f);
}

TEST_F(WindowFixture, a_velocity_key_can_be_added_only_within_the_velocity_s_duration)
{
    // A velocity over 20 frames.
    auto velocity = std::make_unique<CSpline>();
    velocity->AddPoint(false, false, 0, 0, false);
    velocity->AddPoint(false, false, 20, 100, false);
    // The box takes ownership of the spline, so the local pointer is empty from here on.
    Peg("Spin")->GetPegVelocityBox()->Set(std::move(velocity));
    CFunctionEditor2* editor = window->editor();
    editor->InitForLevel(Level("Spin"));
    editor->OnCurveChanged(eSPFctVelocity);
    ASSERT_EQ(editor->GetCurveKind(), eSPFctVelocity);
    const int duration = editor->GetAdapter()->GetDuration();
    // The cases include duration - 2, which must stay at 1 or more to be a frame after the start.
    ASSERT_GT(duration, 2);
    QToolButton* add = window->GetToolsDlg()->Button(NUI_FECommon::eFEDAddPoint);
    const struct
    {
        int frame;
        bool enabled;
    } cases[] = {{1, true}, {duration - 2, true}, {duration, false}, {duration + 4, false}};
    for (const auto& c : cases) {
        // The cases count from the start of the velocity, so the editor's start frame is added to
        // reach the view's numbering.
        editor->GetViewArea()->SetSelection(editor->GetStartFrame() + c.frame, 0, false);
        EXPECT_EQ(add->isEnabled(), c.enabled) << c.frame;
    }
}
