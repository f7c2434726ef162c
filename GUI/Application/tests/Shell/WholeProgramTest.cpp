// The whole program in one run, on the platform of the test run (under
// Xvfb with the X11 platform in the CTest entry Application_shell_tests_X11):
// the start screen, a new project saved with Save As, reopened as a
// registered document, saved again, and the Quit command; screenshots of
// the start screen and the project window are kept in the build tree. Then
// a user's session driven through the menu entries and keys alone: new
// project, Save, a change undone and redone, cells copied and pasted in the
// exposure sheet, Save As, close, and the project reopened from Open
// Recent, checked on disk after each step.

#include "GUI/Application/RecentFiles/CVN_RecentFileList.h"
#include "GUI/Application/tests/Shell/ShellTestApplication.h"
#include "GUI/ExposureSheet/CDopeSheetView.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/Commands/GUT_PopupMenu.h"
#include "GUI/Windows/GUT_AdvancedProgress.h"
#include "GUI/Windows/GUT_FileDialog.h"
#include "GUI/Windows/QUI_LayoutManagerInterface.h"
#include "GUI/WebMessage/WM_SideWebMessageDlg.h"
#include "GUI/ProjectDialogs/Wizard/NU_ProjectWizard.h"
#include "Service/Commands/DC_RenameLevelCommand.h"
#include "Service/Persistence/DB_FileIO.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Templates/QV_TemplateMgr.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "TestSupport/CvnTestTemp.h"
#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/Views/CCanvasView.h"
#include "GUI/Views/CVNEditorEnvironment.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/Scene/SceneTestSupport.h"
#include "Service/Scene/AS_CommonDrawingLevel.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"

#include <QClipboard>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QToolBar>
#include <QWindow>
#include <gtest/gtest.h>

#include <QSet>

#include <cmath>
#include <set>
#include <vector>

namespace {

// Keeps the picture beside the test program; false when it is one colour.
bool ShotHasDetail(const char* name)
{
    QMainWindow* window = App()->GetMainWindow();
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

// The entry of the menu as the user finds it when the menu opens; null
// when the menu does not show it.
QAction* MenuEntry(const char* menuTitle, const char* id)
{
    const auto& menus = App()->GetMenuBarElements();
    const auto found = menus.find(UT_String(menuTitle));
    QMenu* menu = found == menus.end() ? nullptr : found->second.second;
    if (!menu)
        return nullptr;
    emit menu->aboutToShow();
    for (QAction* action : menu->actions())
        if (action->objectName() == QLatin1String(id))
            return action;
    return nullptr;
}

// Chooses the menu entry, as a click would, when it is enabled.
bool Choose(const char* menuTitle, const char* id)
{
    QAction* entry = MenuEntry(menuTitle, id);
    if (!entry || !entry->isEnabled())
        return false;
    entry->trigger();
    Settle();
    return true;
}

// A key press on the main window, as the keyboard sends it.
void PressKey(int key, Qt::KeyboardModifiers modifiers)
{
    QMainWindow* window = App()->GetMainWindow();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(window, &event);
    Settle();
}

AS_DopeSheetLevelObj* FirstLevel()
{
    CVNDocument* document = App()->GetWorkingDocument();
    CAnimationSetObj* set = document ? document->GetAnimationSet() : nullptr;
    CDopeSheetObj* scene = set ? set->GetCurrentDopeSheet() : nullptr;
    AS_SPCompositionOrder* order = scene ? scene->GetSPCompositionOrder() : nullptr;
    return order && order->GetSize() > 0 ? order->GetLevelPtr(0) : nullptr;
}

QString FirstLevelName()
{
    const AS_DopeSheetLevelObj* level = FirstLevel();
    return level ? level->GetLevelName().ToQString() : QString();
}

// The user renames the first level; the change goes through its command.
void Rename(CAnimationSetObj* set, const char* name)
{
    const AS_DopeSheetLevelObj* level = FirstLevel();
    ASSERT_NE(level, nullptr);
    DC_RenameLevelCommand command(set, true, level->GetLevelId(), UT_String(name),
                                  set->GetCurrentDopeSheet()->GetId());
    set->GetUndoRedoManager()->ExecuteBorrowed(command, UT_String("Rename element"));
}

QByteArray Contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString FirstRecent()
{
    const CVN_RecentFileList* recent = App()->GetRecentFileList();
    return recent && recent->GetSize() > 0 ? recent->GetFileSpec(0).GetFilePath().ToQString() : QString();
}

// The exposure sheet, given the focus as a click would give it.
CDopeSheetView* FocusedSheet()
{
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* view = qobject_cast<CDopeSheetView*>(widget); view && view->objectName() == "DopeSheetView") {
            QApplication::setActiveWindow(view->window());
            view->setFocus(Qt::MouseFocusReason);
            return view;
        }
    return nullptr;
}

// The drawing level of the current project with that id.
AS_DrawingLevelObj* DrawingLevel(DopeSheetLevelId id)
{
    CVNDocument* document = App()->GetWorkingDocument();
    CAnimationSetObj* set = document ? document->GetAnimationSet() : nullptr;
    CDopeSheetObj* scene = set ? set->GetCurrentDopeSheet() : nullptr;
    AS_SPCompositionOrder* order = scene ? scene->GetSPCompositionOrder() : nullptr;
    for (int i = 0; order && i < order->GetSize(); ++i)
        if (AS_DopeSheetLevelObj* level = order->GetLevelPtr(unsigned(i)); level && level->GetLevelId() == id)
            return dynamic_cast<AS_DrawingLevelObj*>(level);
    return nullptr;
}

QStringList MenuTitles()
{
    QStringList titles;
    for (const QAction* action : App()->GetMenuBar()->actions())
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
    QMainWindow* window = App()->GetMainWindow();
    ASSERT_NE(window, nullptr);
    window->resize(1024, 700);
    window->show();

    // 1. The start screen, with the shipped message beside the page (no
    // message server is configured).
    WM_MessageProvider::close();
    WM_MessageProvider::init(App(), false);
    App()->OnOpenProjectWizard();
    Settle();
    ASSERT_NE(App()->GetStartScreen(), nullptr);
    WM_SideWebMessageDlg* startScreen = App()->GetStartScreen();
    ASSERT_TRUE(startScreen->isMessageShown());
    EXPECT_TRUE(startScreen->messageWidget()->isVisible());
    EXPECT_EQ(startScreen->messageWidget()->pixmap(Qt::ReturnByValue).size(), QSize(220, 768));
    EXPECT_EQ(startScreen->size(),
              QSize(App()->GetWelcomeWidget()->width() + 220, App()->GetWelcomeWidget()->height()));
    EXPECT_FALSE(startScreen->toggleButton()->isVisible());
    EXPECT_TRUE(ShotHasDetail("program_start_screen.png"));

    // 2. A new project, 3. saved with Save As.
    App()->OnFileNewIndirect();
    Settle();
    ASSERT_NE(App()->GetWorkingDocument(), nullptr);
    ASSERT_TRUE(Choose("&File", "fileSaveAs"));
    const QString package = saveTo + ".qvpd";
    ASSERT_TRUE(QFileInfo(package).isDir());
    const PL_FileSpec project = MainApplication::ResolveProjectPackage(PL_FileSpec(UT_String(package)));

    // 4. Reopened as a registered document, the command line's way.
    App()->RegisterDocument(project);
    App()->OnFileOpenRegistered();
    Settle();
    ASSERT_NE(App()->GetWorkingDocument(), nullptr);
    CAnimationSetObj* set = App()->GetWorkingDocument()->GetAnimationSet();
    ASSERT_NE(set, nullptr);
    const QString name = set->Get_AnimationSet_Name().ToQString();
    EXPECT_EQ(name, "Flow");
    EXPECT_EQ(window->windowHandle()->title(), "Celvane 8.0 - " + name);

    // The project window: menus in their fixed order, the tool bars, the
    // lasting windows of the set.
    const QStringList fixedOrder = {"&File",    "&Edit",  "&View",   "&Play",   "&Playback", "E&lement", "&Tools",
                                    "&Library", "P&ages", "F&rames", "Goodies", "&Window",   "&Help"};
    EXPECT_EQ(MenuTitles(), fixedOrder);
    std::set<QString> bars;
    for (QToolBar* bar : window->findChildren<QToolBar*>())
        bars.insert(bar->objectName());
    EXPECT_FALSE(bars.empty());
    QUI_LayoutManagerInterface* layout = App()->GetLayoutManager();
    ASSERT_NE(layout, nullptr);
    for (int id : {2, 3, 4, 5, 6, 7, 9, 10, 18})
        EXPECT_TRUE(layout->HasWindow(id)) << id;
    EXPECT_TRUE(ShotHasDetail("program_project_window.png"));

    // 5. Saved again by its key, after a change to the project and to its
    // library: both are written.
    Rename(set, "Walk");
    QV_TemplateMgr::GetInstance()->SetModified(true, true);
    PressKey(Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(App()->GetWorkingDocument()->IsDocumentDirty());
    EXPECT_FALSE(QV_TemplateMgr::GetInstance()->IsSomethingModified());
    EXPECT_TRUE(QFileInfo::exists(QV_TemplateMgr::GetInstance()->GetLocalCatalogFile().GetFilePath().ToQString()));

    // 6. The Quit command shows the quit message, closes the message
    // provider and ends the event loop once.
    App()->ResetQuit();
    // No server answered this run: closing the provider leaves its saved
    // folder with the index alone, naming no message.
    const QDir saved(App()->getPersistentPrefFolder() + QStringLiteral("/wmessage"));
    App()->OnQuit();
    Settle();
    ASSERT_NE(App()->Farewell(), nullptr);
    EXPECT_EQ(App()->Farewell()->messageWidget()->pixmap(Qt::ReturnByValue).size(), QSize(480, 270));
    EXPECT_EQ(saved.entryList(QDir::Files, QDir::Name), QStringList{QStringLiteral("wmessagesinfo.xml")});
    EXPECT_FALSE(WM_MessageProvider::isSupportedContext(WM_MessageProvider::eQuitContext));
    EXPECT_EQ(App()->quits, 1);
    EXPECT_EQ(App()->GetWorkingDocument(), nullptr);

    App()->ResetQuit();
    GUT_FileDialog::SetSaveAsScript(nullptr);
    DB_FileIO::setCertificate(DB_FileIO::demoCertificate().c_str()); // as start-up installs it
    DB_FileIO::setIdentityFile(UT_String());
}

TEST(Program, a_users_session_runs_through_the_menus_and_keys_and_lands_on_disk)
{
    CvnTestTemp temp;
    ShellBoxes boxes;
    DB_FileIO::setIdentityFile(UT_String(CVN_SOURCE_ROOT "/Resources/signing/default_identity.hex"));
    DB_FileIO::setCertificate(DB_FileIO::demoCertificate().c_str());
    GUT_AdvancedProgress::SetClosingDelay(0);
    QStringList answers = {temp.file("Walk"), temp.file("copies/Run")};
    int asked = 0;
    GUT_FileDialog::SetSaveAsScript([&](const PL_FileSpec&, const UT_String&, const UT_String&) {
        ++asked;
        return answers.isEmpty() ? PL_FileSpec() : PL_FileSpec(UT_String(answers.takeFirst()));
    });
    // Whatever fails, the next tests find no project open.
    struct Closing
    {
        ~Closing()
        {
            App()->CloseWorkingDoc(false);
            App()->ResetQuit();
            QV_TemplateMgr::GetInstance()->SetGlobalFolder(PL_FileSpec());
            GUT_FileDialog::SetSaveAsScript(nullptr);
            DB_FileIO::setCertificate(DB_FileIO::demoCertificate().c_str()); // as start-up installs it
            DB_FileIO::setIdentityFile(UT_String());
        }
    } closing;
    QMainWindow* window = App()->GetMainWindow();
    window->resize(1024, 700);
    window->show();

    // New Project from the File menu.
    ASSERT_TRUE(Choose("&File", "fileNew"));
    CVNDocument* document = App()->GetWorkingDocument();
    ASSERT_NE(document, nullptr);
    CAnimationSetObj* set = document->GetAnimationSet();
    ASSERT_NE(set, nullptr);
    ASSERT_NE(FirstLevel(), nullptr);

    // Ctrl+S on the untouched project asks where to keep it and writes it
    // there, with its library and the changed global library.
    QV_TemplateMgr::GetInstance()->SetGlobalFolder(PL_FileSpec(UT_String(temp.file("global"))));
    QV_TemplateMgr::GetInstance()->SetModified(true, true);
    QV_TemplateMgr::GetInstance()->SetModified(false, true);
    PressKey(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(asked, 1);
    const QString walk = temp.file("Walk.qvpd/Walk.qvp");
    ASSERT_TRUE(QFileInfo::exists(walk));
    EXPECT_TRUE(QFileInfo::exists(temp.file("Walk.qvpd/Templates")));
    EXPECT_FALSE(QV_TemplateMgr::GetInstance()->IsSomethingModified());
    EXPECT_TRUE(QFileInfo::exists(QV_TemplateMgr::GetInstance()->GetGlobalCatalogFile().GetFilePath().ToQString()));
    EXPECT_EQ(FirstRecent(), walk);
    EXPECT_FALSE(document->IsDocumentDirty());

    // A change, undone with Ctrl+Z and redone from the Edit menu.
    const QString original = FirstLevelName();
    Rename(set, "Hop");
    ASSERT_EQ(FirstLevelName(), "Hop");
    QAction* undo = MenuEntry("&Edit", "editUndo");
    ASSERT_NE(undo, nullptr);
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_TRUE(undo->text().contains("Rename element")) << undo->text().toStdString();
    PressKey(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(FirstLevelName(), original);
    ASSERT_TRUE(Choose("&Edit", "editRedo"));
    EXPECT_EQ(FirstLevelName(), "Hop");
    EXPECT_TRUE(document->IsDocumentDirty());

    // Cells copied from the Edit menu in the exposure sheet and pasted
    // with Ctrl+V further down: one undo step, and the paste is saved.
    AS_DrawingLevelObj* drawings = ExposeFirstVectorDrawing(set, 2);
    ASSERT_NE(drawings, nullptr);
    const DopeSheetLevelId drawingsId = drawings->GetLevelId();
    const DopeSheetDrawingId shown = drawings->GetCellDrawingId(0);
    ASSERT_NE(shown, AS_NoDrawingId);
    CDopeSheetView* sheet = FocusedSheet();
    ASSERT_NE(sheet, nullptr);
    // The window hands its focus on to its grid.
    ASSERT_TRUE(QApplication::focusWidget() == sheet || sheet->isAncestorOf(QApplication::focusWidget()));
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    const AS_COVisIdx column = cells.GetCurrentPos().visIdx;
    cells.SetSelection(column.group, 0, column.index, 1, column.index);
    const std::size_t steps = set->GetUndoRedoManager()->GetUndoCount();
    ASSERT_TRUE(Choose("&Edit", "editCopy"));
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoCount(), steps) << "copying leaves the history";
    cells.SetCurrentPos(5, column);
    cells.SetSelection(column.group, 5, column.index, 5, column.index);
    ASSERT_TRUE(MenuEntry("&Edit", "editPaste") && MenuEntry("&Edit", "editPaste")->isEnabled());
    PressKey(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(drawings->GetCellDrawingId(5), shown);
    EXPECT_EQ(drawings->GetCellDrawingId(6), shown);
    EXPECT_EQ(drawings->GetCellDrawingId(7), AS_NoDrawingId);
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoLabel(), UT_String("Paste"));
    PressKey(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(drawings->GetCellDrawingId(5), AS_NoDrawingId);
    ASSERT_TRUE(Choose("&Edit", "editRedo"));
    EXPECT_EQ(drawings->GetCellDrawingId(6), shown);
    window->setFocus(Qt::MouseFocusReason);

    // Save from the File menu writes the changes in place.
    const QByteArray before = Contents(walk);
    ASSERT_TRUE(Choose("&File", "fileSave"));
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(document->IsDocumentDirty());
    EXPECT_NE(Contents(walk), before);
    EXPECT_FALSE(MenuEntry("&File", "fileSave")->isEnabled());

    // Save As to a new folder: the copy is the project now, first in the
    // recent list, and the first package stays.
    PressKey(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(asked, 2);
    const QString run = temp.file("copies/Run.qvpd/Run.qvp");
    ASSERT_TRUE(QFileInfo::exists(run));
    EXPECT_TRUE(QFileInfo::exists(walk));
    EXPECT_EQ(set->Get_AnimationSet_Name().ToQString(), "Run");
    EXPECT_EQ(FirstRecent(), run);
    EXPECT_EQ(window->windowHandle()->title(), "Celvane 8.0 - Run");

    // Closed from the File menu, then reopened from Open Recent.
    ASSERT_TRUE(Choose("&File", "fileClose"));
    EXPECT_EQ(App()->GetWorkingDocument(), nullptr);
    for (auto const& box : boxes.shown)
        ADD_FAILURE() << "a box at close: " << box.title.ToQString().toStdString() << ": "
                      << box.text.ToQString().toStdString();
    const auto& menus = App()->GetMenuBarElements();
    QMenu* recent = nullptr;
    for (const auto& [title, entry] : menus)
        if (entry.second)
            for (QMenu* sub : entry.second->findChildren<QMenu*>())
                if (sub->title() == "Open &Recent")
                    recent = sub;
    ASSERT_NE(recent, nullptr);
    emit recent->aboutToShow();
    ASSERT_FALSE(recent->actions().isEmpty());
    EXPECT_EQ(recent->actions().first()->text(), "Run");
    recent->actions().first()->trigger();
    Settle();
    ASSERT_NE(App()->GetWorkingDocument(), nullptr);
    EXPECT_EQ(App()->GetWorkingDocument()->GetAnimationSet()->Get_AnimationSet_Name().ToQString(), "Run");
    EXPECT_EQ(FirstLevelName(), "Hop");
    EXPECT_FALSE(App()->GetWorkingDocument()->IsDocumentDirty());
    AS_DrawingLevelObj* reopened = DrawingLevel(drawingsId);
    ASSERT_NE(reopened, nullptr);
    EXPECT_NE(reopened->GetCellDrawingId(5), AS_NoDrawingId) << "the pasted cells were saved";
    EXPECT_EQ(reopened->GetCellDrawingId(5), reopened->GetCellDrawingId(0));
    EXPECT_EQ(reopened->GetCellDrawingId(6), reopened->GetCellDrawingId(0));

    // The Instant Motion panel, shown from the Window menu; Cut, Copy and
    // Paste of the Edit menu reach the text field that has the focus in it.
    // The reopened workspace may show the panel already; the entry toggles it.
    // The text panel's spin boxes, the Cells panel's name, the Properties
    // panel's values and the Pen panel's widths are fields too; they are not
    // the panel's.
    auto inTextPanel = [](QWidget* w) {
        for (; w; w = w->parentWidget())
            if (w->objectName() == QLatin1String("FUI_FontDlgForm") ||
                w->objectName() == QLatin1String("DS_ElementInfoTabDlg") || w->inherits("CPropertyBar") ||
                w->objectName() == QLatin1String("DUI_PenStyleEditor"))
                return true;
        return false;
    };
    auto visibleField = [&]() -> QLineEdit* {
        for (QLineEdit* candidate : window->findChildren<QLineEdit*>())
            if (candidate->isVisible() && candidate->isEnabled() && !candidate->isReadOnly() && !inTextPanel(candidate))
                return candidate;
        return nullptr;
    };
    const bool shownBefore = visibleField() != nullptr;
    ASSERT_TRUE(Choose("&Window", "MotionCaptureDlgShowHide"));
    EXPECT_NE(visibleField() != nullptr, shownBefore) << "the Window entry shows or hides the panel";
    if (shownBefore) {
        ASSERT_TRUE(Choose("&Window", "MotionCaptureDlgShowHide"));
    }
    QLineEdit* field = visibleField();
    ASSERT_NE(field, nullptr);
    QApplication::setActiveWindow(field->window());
    field->setFocus(Qt::MouseFocusReason);
    // A spin box holds the focus itself and hands the commands to its field.
    ASSERT_TRUE(QApplication::focusWidget() == field || QApplication::focusWidget() == field->parentWidget());
    const QString value = field->text();
    ASSERT_FALSE(value.isEmpty());
    field->selectAll();
    QApplication::clipboard()->clear();
    ASSERT_TRUE(Choose("&Edit", "editCopy"));
    EXPECT_EQ(QApplication::clipboard()->text(), value);
    ASSERT_TRUE(Choose("&Edit", "editCut"));
    EXPECT_EQ(field->text(), "");
    ASSERT_TRUE(Choose("&Edit", "editPaste"));
    EXPECT_EQ(field->text(), value);
    ASSERT_TRUE(Choose("&Window", "MotionCaptureDlgShowHide"));
    EXPECT_FALSE(field->isVisible());
    window->setFocus(Qt::MouseFocusReason);

    App()->ResetQuit();
    App()->OnQuit();
    Settle();
    EXPECT_EQ(App()->GetWorkingDocument(), nullptr);
}

TEST(Program, accepting_the_start_page_accepts_the_start_screen_around_it)
{
    WM_MessageProvider::close();
    WM_MessageProvider::init(App(), false);
    App()->CloseWorkingDoc(false);
    App()->OnOpenProjectWizard();
    Settle();
    WM_SideWebMessageDlg* startScreen = App()->GetStartScreen();
    ASSERT_NE(startScreen, nullptr);
    ASSERT_EQ(startScreen->GetNestedDialog(), App()->GetWelcomeWidget());
    EXPECT_TRUE(startScreen->isVisible());
    App()->GetWelcomeWidget()->accept();
    EXPECT_EQ(startScreen->result(), QDialog::Accepted);
    EXPECT_FALSE(startScreen->isVisible());
    App()->OnOpenProjectWizard();
    Settle();
    EXPECT_TRUE(App()->GetStartScreen()->isVisible());
}

namespace {

// The shipped sample: a ball bouncing across a floor, drawn frame by frame
// (twelve drawings on twos, one bounce a second at 24 frames a second) and
// squashed where it meets the floor.
constexpr int kBallDrawings = 12;
constexpr double kFloor = -800;
constexpr double kRadius = 170;

void FillSample(CAnimationSetObj& project)
{
    project.SettingsChanged(24, 1280, 720);
    CDopeSheetObj* scene = project.GetCurrentDopeSheet();
    ASSERT_NE(scene, nullptr);
    CM_Palette& palette = SceneTests::PaletteOf(project);
    const CM_ColorId_t sky = SceneTests::AddColour(palette, 8201, CM_Rgba(205, 226, 245, 255), CM_Color::eLinearGradient,
                                                   CM_Rgba(240, 246, 252, 255));
    const CM_ColorId_t floor = SceneTests::AddColour(palette, 8202, CM_Rgba(120, 150, 90, 255));
    const CM_ColorId_t ball = SceneTests::AddColour(palette, 8203, CM_Rgba(220, 60, 40, 255));
    const CM_ColorId_t shine = SceneTests::AddColour(palette, 8204, CM_Rgba(255, 190, 170, 255));
    const CM_ColorId_t shadow = SceneTests::AddColour(palette, 8205, CM_Rgba(70, 95, 55, 255));

    GR_VectorDrawingObj* backdrop = SceneTests::NewDrawing();
    const GR_Point2d top(0, 2500), bottom(0, kFloor);
    const GR_Point2d backdropPoints[] = {{-3500, kFloor}, {3500, kFloor}, {3500, 2500}, {-3500, 2500}};
    const GR_Point2d axis[] = {bottom, top};
    SceneTests::AddFilledOutline(*backdrop, backdropPoints, 4, sky, axis);
    SceneTests::AddFilledBox(*backdrop, GR_Box2d(GR_Point2d(-3500, -2500), GR_Point2d(3500, kFloor)), floor);
    AS_VectorGraphicLevelObj* back = SceneTests::AddDrawnLevel(*scene, UT_String("Backdrop"), backdrop, -50, 2 * kBallDrawings);
    back->GetCommon()->GetDrawing(1)->SetNameSuffix(UT_String("1"));

    AS_VectorGraphicLevelObj* level = AS_VectorGraphicLevelObj::BuildLevel(UT_String("Ball"), scene->GetNextLevelId());
    const auto ellipse = [](double cx, double cy, double rx, double ry) {
        return SceneTests::EllipseOutline(cx, cy, rx, ry, 48);
    };
    for (int i = 0; i < kBallDrawings; ++i) {
        const double t = double(i) / kBallDrawings;
        // Squashed on the floor, stretched just before and after.
        const double squash = i == 0 ? 0.72 : (i == 1 || i == kBallDrawings - 1) ? 1.12 : 1.0;
        const double rx = kRadius / std::sqrt(squash), ry = kRadius * squash;
        const double cx = -1300 + 2600 * t;
        const double cy = kFloor + ry + 1500 * 4 * t * (1 - t);
        GR_VectorDrawingObj* drawing = SceneTests::NewDrawing();
        const double height = (cy - ry - kFloor) / 1500;
        const std::vector<GR_Point2d> under = ellipse(cx, kFloor - 20, rx * (1 - 0.5 * height), 36 * (1 - 0.5 * height));
        SceneTests::AddFilledOutline(*drawing, under.data(), int(under.size()), shadow);
        const std::vector<GR_Point2d> body = ellipse(cx, cy, rx, ry);
        SceneTests::AddFilledOutline(*drawing, body.data(), int(body.size()), ball);
        const std::vector<GR_Point2d> spot = ellipse(cx - 0.35 * rx, cy + 0.4 * ry, 0.22 * rx, 0.16 * ry);
        SceneTests::AddFilledOutline(*drawing, spot.data(), int(spot.size()), shine);
        const DopeSheetDrawingId id = DopeSheetDrawingId(i + 1);
        AS_DopeSheetDrawingObj* cell = level->GetCommon()->InsertDrawing(id);
        cell->SetDrawingObj(drawing);
        cell->SetNameSuffix(UT_String(std::to_string(i + 1)));
        level->SetCellDrawingId(id, 2 * i, 2);
    }
    scene->AddLevel(level);
}

QString SampleFile()
{
    return QStringLiteral(CVN_SOURCE_ROOT "/Resources/help/Bouncing Ball/Bouncing Ball.qvp");
}

} // namespace

// Writes the shipped sample through the program's own Save As; run by
// tools/make_sample_project.sh only.
TEST(SampleProject, DISABLED_writes_the_shipped_sample)
{
    CvnTestTemp temp;
    DB_FileIO::setIdentityFile(UT_String(CVN_SOURCE_ROOT "/Resources/signing/default_identity.hex"));
    DB_FileIO::setCertificate(DB_FileIO::demoCertificate().c_str());
    GUT_AdvancedProgress::SetClosingDelay(0);
    App()->CloseWorkingDoc(false);
    App()->OnFileNewIndirect();
    Settle();
    CVNDocument* document = App()->GetWorkingDocument();
    ASSERT_NE(document, nullptr);
    CAnimationSetObj* set = document->GetAnimationSet();
    set->Set_AnimationSet_Name(UT_String("Bouncing Ball"));
    set->GetCurrentDopeSheet()->SetName(UT_String("Bounce"));
    // Only the sample's own elements: the new project's empty drawing goes.
    if (AS_DopeSheetLevelObj* empty = SceneTests::LevelNamed(*set->GetCurrentDopeSheet(), "Drawing"))
        set->GetCurrentDopeSheet()->DeleteLevel(empty->GetLevelId(), false);
    FillSample(*set);
    const QString saveTo = temp.file("Bouncing Ball");
    GUT_FileDialog::SetSaveAsScript(
        [&](const PL_FileSpec&, const UT_String&, const UT_String&) { return PL_FileSpec(UT_String(saveTo)); });
    ASSERT_TRUE(Choose("&File", "fileSaveAs"));
    GUT_FileDialog::SetSaveAsScript(nullptr);
    const QDir package(saveTo + ".qvpd");
    ASSERT_TRUE(package.exists());
    // The package's whole tree: the drawings are files of their own.
    QDir shipped(QFileInfo(SampleFile()).path());
    shipped.removeRecursively();
    QDirIterator files(package.path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString from = files.next();
        const QString to = shipped.filePath(package.relativeFilePath(from));
        QDir().mkpath(QFileInfo(to).path());
        ASSERT_TRUE(QFile::copy(from, to)) << from.toStdString();
    }
    App()->CloseWorkingDoc(false);
}

TEST(SampleProject, the_start_pages_sample_button_opens_the_bouncing_ball)
{
    ASSERT_TRUE(QFileInfo(SampleFile()).isFile());
    App()->CloseWorkingDoc(false);
    App()->OnOpenProjectWizard();
    Settle();
    ASSERT_NE(App()->GetWelcomeWidget(), nullptr);
    ASSERT_NE(App()->GetWelcomeWidget()->SampleButton(), nullptr);
    App()->GetWelcomeWidget()->SampleButton()->click();
    Settle();
    CVNDocument* document = App()->GetWorkingDocument();
    ASSERT_NE(document, nullptr);
    CAnimationSetObj* set = document->GetAnimationSet();
    EXPECT_EQ(set->GetFrameRate(), 24);
    CDopeSheetObj* scene = set->GetCurrentDopeSheet();
    ASSERT_NE(scene, nullptr);
    AS_DrawingLevelObj* ball = SceneTests::DrawingLevelNamed(*scene, "Ball");
    ASSERT_NE(ball, nullptr);
    // Twelve drawings on twos.
    const QStringList cells = QString::fromStdString(SceneTests::CellsOf(*ball)).split(' ', Qt::SkipEmptyParts);
    ASSERT_EQ(cells.size(), 2 * kBallDrawings);
    EXPECT_EQ(QSet<QString>(cells.begin(), cells.end()).size(), kBallDrawings);
    for (int i = 0; i < kBallDrawings; ++i)
        EXPECT_EQ(cells[2 * i], cells[2 * i + 1]);
    EXPECT_NE(SceneTests::DrawingLevelNamed(*scene, "Backdrop"), nullptr);
    // The ball, chosen in the timeline, shows in the drawing view: squashed
    // on the floor at frame 0.
    AS_DopeSheetLevelObj* current = MakeFirstVectorLevelCurrent();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->GetLevelName(), UT_String("Ball"));
    Settle();
    CCanvasView* view = App()->GetDrawingEnvironment()->GetCanvasView();
    ASSERT_NE(view, nullptr);
    EXPECT_GT(PixelsNear(view->GetCanvasWidget()->grab().toImage(), QColor(220, 60, 40)), 100);
    EXPECT_TRUE(ShotHasDetail("program_sample_project.png"));
    App()->CloseWorkingDoc(false);
}
