// The product's answers to the shell: whether the drawing view has the
// focus, and the function-editor commands, with a project open.

#include "GUI/Application/CVN_Window.h"
#include "GUI/Application/tests/Shell/ShellTestApplication.h"
#include "GUI/Application/tests/Shell/ShellTestProject.h"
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

// Gives each test a new project and a visible main window, and leaves no window active afterwards.
class ProductServices : public ShellStoryTest
{
protected:
    void SetUp() override
    {
        // Set before the project is made, so that a progress window closing on the way does not
        // hold the test up.
        GUT_AdvancedProgress::SetClosingDelay(0);
        App()->OnFileNewIndirect();
        ASSERT_NE(App()->GetWorkingDocument(), nullptr);
        App()->GetMainWindow()->show();
    }
    void TearDown() override
    {
        // Done while the project's windows still exist, before the base class's clean-up.
        QApplication::setActiveWindow(nullptr);
        ShellStoryTest::TearDown();
    }
    // As a member it is there before SetUp starts and until TearDown has ended.
    ShellBoxes boxes;
};

TEST_F(ProductServices, the_drawing_view_has_the_focus_while_its_window_is_active_and_shows_the_current_view)
{
    CVNEditorEnvironment* drawing = App()->GetDrawingEnvironment();
    ASSERT_NE(drawing, nullptr);
    CScrollDrawView* current = drawing->GetCurrentFrame();
    ASSERT_NE(current, nullptr);
    QUI_Window* window = App()->GetLayoutManager()->GetWindow(CVN_Window::eDrawingView);
    ASSERT_NE(window, nullptr);
    // The last window() is the widget's top-level window, the kind setActiveWindow expects.
    QApplication::setActiveWindow(window->window()->window());
    ASSERT_TRUE(App()->GetLayoutManager()->WindowIsActive(CVN_Window::eDrawingView));
    EXPECT_TRUE(App()->DrawingViewInFocus());

    // Another view current in the drawing editor, or none at all.
    drawing->SetCurrentFrame(nullptr);
    // The window is still active here, so the answer turns on the current frame alone.
    EXPECT_FALSE(App()->DrawingViewInFocus());
    drawing->SetCurrentFrame(current);
    EXPECT_TRUE(App()->DrawingViewInFocus());

    // Now the reverse: the frame is current again, but no window is active.
    QApplication::setActiveWindow(nullptr);
    EXPECT_FALSE(App()->DrawingViewInFocus());
}

TEST_F(ProductServices, the_function_editor_commands_bring_the_editor_up_on_their_curve)
{
    QUI_Window* window = App()->GetLayoutManager()->GetWindow(CVN_Window::eFunctionEditor);
    ASSERT_NE(window, nullptr);
    auto* editorWindow = App()->GetFunctionEditor();
    ASSERT_NE(editorWindow, nullptr);
    EXPECT_TRUE(editorWindow->editor()->IsObserving()) << "the shell starts its observers";
    // Hidden first, so that its being visible below is the command's work.
    window->Hide();
    App()->OnOpenFunctionEditor();
    EXPECT_EQ(editorWindow->editor()->GetCurveKind(), eSPFctRotation);
    EXPECT_TRUE(window->window()->isVisible());
    // The editor is already up on the rotation curve, so this shows the command switching the
    // curve of an open editor.
    App()->OnEditVelocity();
    EXPECT_EQ(editorWindow->editor()->GetCurveKind(), eSPFctVelocity);

    // Both wait for an editor; the velocity curve also for a level with peg functions.
    GUT_CmdUI open, velocity;
    App()->OnUpdateOpenFunctionEditor(&open);
    App()->OnUpdateEditVelocity(&velocity);
    EXPECT_TRUE(open.IsEnabled());
    // Compared with the iterator's present state, not a fixed answer, so it holds whether or not
    // the new project has a current peg level.
    EXPECT_EQ(velocity.IsEnabled(),
              AS_GlobalCellIteratorObservable::GetInstance().GetCurrentPegLevelBasePtr() != nullptr);
}
