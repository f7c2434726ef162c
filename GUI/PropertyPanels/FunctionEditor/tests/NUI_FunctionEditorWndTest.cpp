#include "GUI/PropertyPanels/FunctionEditor/CCurvePickerDlg.h"
#include "GUI/PropertyPanels/FunctionEditor/CFunctionEditor2.h"
#include "GUI/PropertyPanels/FunctionEditor/CToolsDlg.h"
#include "GUI/PropertyPanels/FunctionEditor/CViewArea.h"
#include "GUI/PropertyPanels/FunctionEditor/NUI_FunctionEditorWnd.h"
#include "GUI/PropertyPanels/FunctionEditor/tests/FunctionEditorTestSupport.h"

#include <QCheckBox>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using namespace fe_tests;

namespace {

class WindowFixture : public SceneFixture
{
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        window = std::make_unique<NUI_FunctionEditorWnd>(project.get(), nullptr, nullptr);
        window->resize(800, 500);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override
    {
        window.reset();
        SceneFixture::TearDown();
    }
    bool BarShown(CFunctionEditor2::enToolsGroup group) const { return window->GetToolBar(group)->isVisible(); }

    std::unique_ptr<NUI_FunctionEditorWnd> window;
};

} // namespace

TEST_F(WindowFixture, the_picker_lists_the_level_s_curves_and_a_choice_shows_that_curve)
{
    CFunctionEditor2* editor = window->editor();
    editor->InitForLevel(Level("Spin"));
    CCurvePickerDlg* picker = window->GetCurvePicker();
    ASSERT_EQ(picker->count(), 7);
    EXPECT_EQ(picker->currentText(), "Motion path");
    EXPECT_EQ(editor->GetCurveKind(), eSPFctMotionPath);
    EXPECT_TRUE(BarShown(CFunctionEditor2::eToolsGroupProjection)) << "the path editor's groups";
    EXPECT_FALSE(BarShown(CFunctionEditor2::eToolsGroupCurveType));

    const int rotation = picker->findText("Rotation");
    picker->setCurrentIndex(rotation);
    emit picker->activated(rotation);
    EXPECT_EQ(editor->GetCurveKind(), eSPFctRotation);
    EXPECT_EQ(window->windowTitle(), "Function Editor - Rotation (Spin)");
    EXPECT_FALSE(BarShown(CFunctionEditor2::eToolsGroupProjection));
    EXPECT_TRUE(BarShown(CFunctionEditor2::eToolsGroupCurveType));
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
    editor->GetViewArea()->SetSelection(10, 0, false);
    EXPECT_EQ(window->GetStatusBar()->FrameText(), "Frames : 11");
    EXPECT_EQ(window->GetStatusBar()->ValueText(), "Value : 30.0000");
    EXPECT_TRUE(window->GetToolsDlg()->Button(NUI_FECommon::eFEDDeletePoint)->isEnabled());
    EXPECT_FALSE(window->GetToolsDlg()->Button(NUI_FECommon::eFEDAddPoint)->isEnabled());

    window->GetStatusBar()->ToolBarToggle()->click();
    EXPECT_FALSE(BarShown(CFunctionEditor2::eToolsGroupTools));
    EXPECT_FALSE(BarShown(CFunctionEditor2::eToolsGroupCurveType));
    window->GetStatusBar()->ToolBarToggle()->click();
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
    EXPECT_EQ(editor->GetSyncFrame(), window->GetSyncFrameBox()->isChecked());
}
