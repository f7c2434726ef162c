// The main window's title marks unsaved changes the desktop's way: "*"
// beside the project's name and the window-modified state, set by the
// command that made the change and cleared by the save.

#include "GUI/Application/tests/Shell/ShellSaveAs.h"
#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "TestSupport/CvnTestTemp.h"

#include <QFileInfo>
#include <QMainWindow>
#include <QWindow>

namespace {

// The title the window system is given (Qt writes "*" for "[*]" while the
// window is modified), and the window's modified state.
QString ShownTitle(QMainWindow* window)
{
    const QString title = window->windowHandle() ? window->windowHandle()->title() : QString();
    return title + (window->isWindowModified() ? " (modified)" : "");
}

// Until the refresh the change scheduled has run.
void Refreshed()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

} // namespace

TEST_F(ShellProjectTest, the_window_title_marks_unsaved_changes_until_the_project_is_saved)
{
    QMainWindow* window = App()->GetMainWindow();
    ASSERT_NE(window, nullptr);
    window->show();
    ASSERT_TRUE(RunUntil([window] { return window->windowHandle() != nullptr; }));
    const QString name = set->Get_AnimationSet_Name().ToQString();
    const QString product = window->windowTitle().section(" - ", 0, 0);
    const QString clean = product + " - " + name;
    Refreshed();
    EXPECT_EQ(ShownTitle(window), clean) << "a new project has nothing to save";

    Trigger("addVectorElement");
    Refreshed();
    EXPECT_EQ(ShownTitle(window), clean + "* (modified)");

    CvnTestTemp temp;
    const QString saveTo = temp.file("Marked");
    ShellSaveAs saving(saveTo);
    Trigger("fileSave");
    ASSERT_TRUE(QFileInfo(saveTo + ".qvpd").isDir());
    Refreshed();
    EXPECT_EQ(ShownTitle(window), product + " - Marked") << "saved: no mark";

    Trigger("addVectorElement");
    Refreshed();
    EXPECT_EQ(ShownTitle(window), product + " - Marked* (modified)");
    Trigger("editUndo");
    Refreshed();
    EXPECT_EQ(ShownTitle(window), product + " - Marked") << "undone back to the saved state";
}
