// The whole program in one run, on the platform of the test run (under
// Xvfb with the X11 platform in the CTest entry Application_shell_tests_X11):
// the start screen, a new project saved through the document, reopened as a
// registered document, saved again, and the Quit command; screenshots of
// the start screen and the project window are kept in the build tree.

#include "GUI/Application/tests/Shell/ShellTestApplication.h"
#include "GUI/Windows/GUT_AdvancedProgress.h"
#include "GUI/Windows/GUT_FileDialog.h"
#include "GUI/Windows/QUI_LayoutManagerInterface.h"
#include "Service/Persistence/DB_FileIO.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "TestSupport/CvnTestTemp.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QToolBar>
#include <gtest/gtest.h>

#include <set>

namespace {

ShellTestApplication* WholeApp()
{
    return ShellTestApplication::Get();
}

void Settle()
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 150)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Keeps the picture beside the test program; false when it is one colour.
bool ShotHasDetail(const char* name)
{
    QMainWindow* window = WholeApp()->GetMainWindow();
    const QImage shot = window->grab().toImage();
    shot.save(QDir::current().filePath(QString::fromLatin1(name)), "PNG");
    if (shot.isNull())
        return false;
    const QRgb first = shot.pixel(0, 0);
    for (int y = 0; y < shot.height(); y += 3)
        for (int x = 0; x < shot.width(); x += 3)
            if (shot.pixel(x, y) != first)
                return true;
    return false;
}

QStringList MenuTitles()
{
    QStringList titles;
    for (const QAction* action : WholeApp()->GetMenuBar()->actions())
        titles << action->text();
    return titles;
}

} // namespace

TEST(Program, runs_a_project_from_the_start_screen_to_the_quit_command)
{
    CvnTestTemp temp;
    DB_FileIO::setIdentityFile(UT_String(CVN_SOURCE_ROOT "/Resources/signing/default_identity.hex"));
    DB_FileIO::setCertificate(DB_FileIO::demoCertificate().c_str());
    GUT_AdvancedProgress::SetClosingDelay(0);
    const QString saveTo = temp.file("Flow");
    GUT_FileDialog::SetSaveAsScript(
        [&](const PL_FileSpec&, const UT_String&, const UT_String&) { return PL_FileSpec(UT_String(saveTo)); });
    QMainWindow* window = WholeApp()->GetMainWindow();
    ASSERT_NE(window, nullptr);
    window->resize(1024, 700);
    window->show();

    // 1. The start screen.
    WholeApp()->OnOpenProjectWizard();
    Settle();
    ASSERT_NE(WholeApp()->GetStartScreen(), nullptr);
    EXPECT_TRUE(ShotHasDetail("program_start_screen.png"));

    // 2. A new project, 3. saved through the document.
    WholeApp()->OnFileNewIndirect();
    Settle();
    ASSERT_NE(WholeApp()->GetWorkingDocument(), nullptr);
    ASSERT_TRUE(WholeApp()->GetWorkingDocument()->saveAs());
    const QString package = saveTo + ".qvpd";
    ASSERT_TRUE(QFileInfo(package).isDir());
    const PL_FileSpec project = MainApplication::ResolveProjectPackage(PL_FileSpec(UT_String(package)));

    // 4. Reopened as a registered document, the command line's way.
    WholeApp()->RegisterDocument(project);
    WholeApp()->OnFileOpenRegistered();
    Settle();
    ASSERT_NE(WholeApp()->GetWorkingDocument(), nullptr);
    CAnimationSetObj* set = WholeApp()->GetWorkingDocument()->GetAnimationSet();
    ASSERT_NE(set, nullptr);
    const QString name = set->Get_AnimationSet_Name().ToQString();
    EXPECT_EQ(name, "Flow");
    EXPECT_EQ(window->windowTitle(), "Celvane 8.0 - " + name);

    // The project window: menus in their fixed order, the tool bars, the
    // lasting windows of the set.
    const QStringList fixedOrder = {"&File",    "&Edit",  "&View",   "&Play",   "&Playback", "E&lement", "&Tools",
                                    "&Library", "P&ages", "F&rames", "Goodies", "&Window",   "&Help"};
    EXPECT_EQ(MenuTitles(), fixedOrder);
    std::set<QString> bars;
    for (QToolBar* bar : window->findChildren<QToolBar*>())
        bars.insert(bar->objectName());
    EXPECT_FALSE(bars.empty());
    QUI_LayoutManagerInterface* layout = WholeApp()->GetLayoutManager();
    ASSERT_NE(layout, nullptr);
    for (int id : {2, 3, 4, 5, 6, 7, 9, 10, 18})
        EXPECT_TRUE(layout->HasWindow(id)) << id;
    EXPECT_TRUE(ShotHasDetail("program_project_window.png"));

    // 5. Saved again.
    EXPECT_TRUE(WholeApp()->GetWorkingDocument()->save());

    // 6. The Quit command ends the event loop once.
    WholeApp()->ResetQuit();
    WholeApp()->OnQuit();
    Settle();
    EXPECT_EQ(WholeApp()->quits, 1);
    EXPECT_EQ(WholeApp()->GetWorkingDocument(), nullptr);

    WholeApp()->ResetQuit();
    GUT_FileDialog::SetSaveAsScript(nullptr);
    DB_FileIO::setCertificate(nullptr);
    DB_FileIO::setIdentityFile(UT_String());
}
