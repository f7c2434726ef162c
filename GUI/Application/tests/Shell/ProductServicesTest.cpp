// The product's answers to the shell: whether the drawing view has the
// focus, and the function-editor commands, with a project open.

#include "GUI/Application/CVN_Window.h"
#include "GUI/Application/tests/Shell/ShellTestApplication.h"
#include "GUI/PropertyPanels/FunctionEditor/CFunctionEditor2.h"
#include "GUI/PropertyPanels/FunctionEditor/NUI_FunctionEditorWnd.h"
#include "GUI/Views/CScrollDrawView.h"
#include "GUI/Views/CVNEditorEnvironment.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/GUT_AdvancedProgress.h"
#include "GUI/Windows/QUI_LayoutManagerInterface.h"
#include "GUI/Windows/QUI_Window.h"
#include "Service/Scene/AS_CellIterator.h"

#include <QApplication>
#include <QMainWindow>
#include <gtest/gtest.h>

namespace {

ShellTestApplication* ProductApp()
{
    return ShellTestApplication::Get();
}

} // namespace

class ProductServices : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GUT_AdvancedProgress::SetClosingDelay(0);
        ProductApp()->OnFileNewIndirect();
        ASSERT_NE(ProductApp()->GetWorkingDocument(), nullptr);
        ProductApp()->GetMainWindow()->show();
    }
    void TearDown() override
    {
        QApplication::setActiveWindow(nullptr);
        ProductApp()->CloseWorkingDoc(false);
        ProductApp()->ResetQuit();
    }
    ShellBoxes boxes;
};

TEST_F(ProductServices, the_drawing_view_has_the_focus_while_its_window_is_active_and_shows_the_current_view)
{
    CVNEditorEnvironment* drawing = ProductApp()->GetDrawingEnvironment();
    ASSERT_NE(drawing, nullptr);
    CScrollDrawView* current = drawing->GetCurrentFrame();
    ASSERT_NE(current, nullptr);
    QUI_Window* window = ProductApp()->GetLayoutManager()->GetWindow(CVN_Window::eDrawingView);
    ASSERT_NE(window, nullptr);
    QApplication::setActiveWindow(window->window()->window());
    ASSERT_TRUE(ProductApp()->GetLayoutManager()->WindowIsActive(CVN_Window::eDrawingView));
    EXPECT_TRUE(ProductApp()->DrawingViewInFocus());

    // Another view current in the drawing editor, or none at all.
    drawing->SetCurrentFrame(nullptr);
    EXPECT_FALSE(ProductApp()->DrawingViewInFocus());
    drawing->SetCurrentFrame(current);
    EXPECT_TRUE(ProductApp()->DrawingViewInFocus());

    QApplication::setActiveWindow(nullptr);
    EXPECT_FALSE(ProductApp()->DrawingViewInFocus());
}

TEST_F(ProductServices, the_function_editor_commands_bring_the_editor_up_on_their_curve)
{
    QUI_Window* window = ProductApp()->GetLayoutManager()->GetWindow(CVN_Window::eFunctionEditor);
    ASSERT_NE(window, nullptr);
    auto* editorWindow = ProductApp()->GetFunctionEditor();
    ASSERT_NE(editorWindow, nullptr);
    EXPECT_TRUE(editorWindow->editor()->IsObserving()) << "the shell starts its observers";
    window->Hide();
    ProductApp()->OnOpenFunctionEditor();
    EXPECT_EQ(editorWindow->editor()->GetCurveKind(), eSPFctRotation);
    EXPECT_TRUE(window->window()->isVisible());
    ProductApp()->OnEditVelocity();
    EXPECT_EQ(editorWindow->editor()->GetCurveKind(), eSPFctVelocity);

    // Both wait for an editor; the velocity curve also for a level with peg functions.
    GUT_CmdUI open, velocity;
    ProductApp()->OnUpdateOpenFunctionEditor(&open);
    ProductApp()->OnUpdateEditVelocity(&velocity);
    EXPECT_TRUE(open.IsEnabled());
    EXPECT_EQ(velocity.IsEnabled(),
              AS_GlobalCellIteratorObservable::GetInstance().GetCurrentPegLevelBasePtr() != nullptr);
}
