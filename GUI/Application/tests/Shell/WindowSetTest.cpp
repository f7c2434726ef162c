/*
 * Opens a project in one shared application object and checks the windows that come with it: their
 * ids and names, their place in the docks, and the moment their contents are built. The fixture
 * opens a project before each test and closes it afterwards; tests reach everything through App()
 * and its layout manager, so state set there outlasts a test unless it is put back. Many windows
 * hold a GUT_DeferredPanel, a host that stays empty until a show, a raised tab, a command or a
 * first paint makes the real panel. Tests therefore check the host first, trigger the event, let
 * Qt process events and only then look at the panel. Editor windows work differently: a frame
 * holds an editor environment, and environments can move between frames.
 */
#include "GUI/Application/CVN_Window.h"
#include "GUI/Application/tests/Shell/ShellTestApplication.h"
#include "GUI/ColorPanels/CUI_FavoriteColorDlg.h"
#include "GUI/Documents/CVNDocument.h"
#include "GUI/DrawingTools/FUI_FontTabDlg.h"
#include "GUI/ExposureSheet/CDopeSheetView.h"
#include "GUI/ExposureSheet/DS_DopeSheetGrid.h"
#include "GUI/ExposureSheet/DS_ElementInfoTabDlg.h"
#include "GUI/ProjectDialogs/Storyline/SQ_TransitionManagerDlg.h"
#include "GUI/PropertyPanels/PenStyleEditor/CPenStyleEditorDlg.h"
#include "GUI/PropertyPanels/FunctionEditor/CFunctionEditor2.h"
#include "GUI/PropertyPanels/FunctionEditor/NUI_FunctionEditorWnd.h"
#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Resources/RM_CoreResource.h"
#include "GUI/Templates/QV_ArtLibrary.h"
#include "GUI/Templates/QV_Frame.h"
#include "GUI/Templates/QV_LeftTreeCtrl.h"
#include "Service/Persistence/CDatabaseManager.h"
#include "Service/Templates/QV_CatalogRootNode.h"
#include "Service/Templates/QV_TemplateMgr.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/Views/CCanvasView.h"
#include "GUI/Views/CScrollDrawView.h"
#include "GUI/Views/CVNEditorEnvironment.h"
#include "GUI/Widgets/UI_CarbonFloatingToolBar.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/Commands/GUT_ActionTarget.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/Commands/GUT_PopupMenu.h"
#include "GUI/Windows/Desktop/QUI_LayoutManagerMacImpl.h"
#include "GUI/Windows/GUT_AdvancedProgress.h"
#include "GUI/Windows/GUT_DeferredPanel.h"
#include "GUI/Windows/QUI_LayoutManagerInterface.h"
#include "GUI/Windows/QUI_SoftPreviewWindow.h"
#include "GUI/Windows/QUI_ToolsPropertiesDlg.h"
#include "GUI/Windows/QUI_Window.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "Service/UtilitiesSrv/UT_ConfigStrings.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"
#include "TestSupport/CvnTestTemp.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QTabBar>
#include <QTreeWidgetItemIterator>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <list>
#include <set>
#include <string>

namespace {

// Stands in for the message boxes during a test: the text is recorded and the caller gets an
// answer at once, so no test waits for a user.
struct SilentBoxes : UT_MessageHandler
{
    std::vector<UT_String> shown;
    // Declared after the vector on purpose: members are constructed in order and destroyed in
    // reverse, so the list of texts exists for as long as this setter does.
    UT_MsgHandlerSetter setter{this};
    int HandleMessage(MessageType, const UT_String&, const UT_String& text, const UT_String&, const UT_String&,
                      const UT_String&) override
    {
        shown.push_back(text);
        // The answer is the same for every message type, so code under test that asks a question
        // takes whichever branch 1 selects.
        return 1;
    }
};

// A new project of the product, closed again at the end.
class WindowSetTest : public ::testing::Test
{
protected:
    // Clears the record of posted calls before opening, so a test sees only what its own project
    // caused. If the assertion fails, GoogleTest skips the test body but still runs TearDown.
    void SetUp() override
    {
        GUT_AdvancedProgress::SetClosingDelay(0);
        App()->posted.clear();
        App()->OnFileNewIndirect();
        ASSERT_NE(App()->GetWorkingDocument(), nullptr);
    }
    // Runs after every test, including one that ends with no working document because its open
    // failed, so the close must cope with that. The panel flag is put back here because the
    // application object is reused by the next test.
    void TearDown() override
    {
        App()->CloseWorkingDoc(false);
        App()->onlyLastingPanels = false;
        App()->ResetQuit();
        // Qt carries out deleteLater only when control returns to a suitable event loop, which
        // does not happen between tests. Sending the DeferredDelete events by hand, with a null
        // receiver meaning every object, destroys the closed project's leftovers before the next
        // SetUp.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static QUI_LayoutManagerInterface* Layout() { return App()->GetLayoutManager(); }
    // Returns the ids in the layout manager's own iteration order. Tests compare the result with
    // ascending vectors, so they check that order as well as the contents.
    static std::vector<int> Ids()
    {
        std::vector<int> ids;
        for (auto it = Layout()->BeginWindow(); it != Layout()->EndWindow(); ++it)
            ids.push_back(it->first);
        return ids;
    }
    // Gives null in two cases: no window has the id, or its widget is not a drawing frame. The id
    // is looked up at each call, so after two windows have swapped ids the same number yields the
    // other frame.
    static CScrollDrawView* FrameOf(int id)
    {
        QUI_Window* window = Layout()->GetWindow(id);
        return window ? qobject_cast<CScrollDrawView*>(window->internalWidget()) : nullptr;
    }
    SilentBoxes boxes;
};

} // namespace

TEST_F(WindowSetTest, a_project_gets_its_windows_under_the_fixed_ids)
{
    struct Expected
    {
        int id;
        const char* name;
        QString title;
        int type;
    };
    // Keep the rows in ascending id order: the loop collects the ids from here and the result is
    // compared with Ids() as a sequence. The names are exact object names, odd spellings included,
    // because the show and hide commands are looked up by the same name with ShowHide added.
    const Expected expected[] = {
        {2, "DrawingViewWindow", "Drawing View", 1},
        {3, "CameraViewWindow", "Camera View", 0},
        {4, "TopViewWindow", "Top View", 0},
        {5, "SideViewWindow", "Side View", 0},
        {6, "DopeSheetWindow",
         UT_ConfigStrings::GetInstance()->GetTranslatedConfigString(UT_ConfigStrings::eExposureSheet).ToQString(), 0},
        {7, "TemplateBrowserWindow", "Library", 0},
        {8, "ToolPropertiesWindow", "Tool Properties", 0},
        {9, "FonctionEditorWindow", "Function Editor", 0},
        {10, "TimeLineWindow", "Timeline", 0},
        {11, "ElementPropertiesWindow", "Properties", 0},
        {12, "FontWindow", "Text", 0},
        {13, "CellsWindow", "Cells", 0},
        {14, "PenWindow", "Pen", 0},
        {15, "ColorWindow", "Colour Palette", 0},
        {18, "TransitionManagerWindow", "Storyline", 0},
        {19, "SoftPreviewWindow", "Effect Preview", 0},
        {20, "MotionCaptureDlg", "Instant Motion", 0},
        {21, "LipSyncView", "Lip-sync", 0},
        {22, "LayerManagerWindow", "Layers", 0},
        {23, "ArtLibraryWindow", "Art Library", 0},
    };
    std::vector<int> ids;
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.id);
        ids.push_back(e.id);
        QUI_Window* window = Layout()->GetWindow(e.id);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->windowId(), e.id);
        EXPECT_EQ(window->objectName(), e.name);
        EXPECT_EQ(window->title().ToQString(), e.title);
        EXPECT_EQ(int(window->windowType()), e.type);
        // For a panel built on demand this widget is the host, so a non-null value here does not
        // mean that the panel itself exists.
        EXPECT_NE(window->internalWidget(), nullptr);
    }
    // Compares for equality, not containment, so an additional window fails the test too. For
    // example, a window under 16 or 17, which the table leaves out, would make the two vectors
    // differ.
    EXPECT_EQ(Ids(), ids);
    EXPECT_EQ(App()->GetPropertyTabsWindow(), nullptr);
    // The exposure sheet and the drawing view share one light table.
    ASSERT_NE(App()->GetDopeSheetView(), nullptr);
    EXPECT_EQ(App()->GetDopeSheetView()->GetLightTableCtrl(), CDrawingView::GetStaticLightTableControl());
}

TEST_F(WindowSetTest, without_optional_panels_the_set_is_the_lasting_windows)
{
    // SetUp has already opened a project with the full set. The flag affects windows as they are
    // created, so the project has to be closed, the flag set and a new project opened, in that
    // order.
    App()->CloseWorkingDoc(false);
    App()->onlyLastingPanels = true;
    App()->OnFileNewIndirect();
    EXPECT_EQ(Ids(), (std::vector<int>{2, 3, 4, 5, 6, 7, 9, 10, 18}));
    // Nothing to raise: the raise commands do nothing.
    App()->raisePropertyWindow();
    // These calls have no expectation after them; the test passes if they return normally although
    // windows 20 and 21 do not exist.
    App()->raiseLipsyncWindow();
    App()->raiseMotionCaptureWindow();
}

TEST_F(WindowSetTest, clearing_leaves_the_editors_and_skips_what_is_absent)
{
    // Taking the library panel out of the application makes it absent for the first clear, which
    // then passes over window 7 and leaves it in the set. Once the panel is put back, the second
    // clear removes that window, and only the four editors, 2 to 5, remain.
    GUT_DeferredPanel* library = App()->TakeTemplateBrowser();
    App()->ClearAllWindows();
    EXPECT_EQ(Ids(), (std::vector<int>{2, 3, 4, 5, 7}));
    App()->PutTemplateBrowser(library);
    App()->ClearAllWindows();
    EXPECT_EQ(Ids(), (std::vector<int>{2, 3, 4, 5}));
}

TEST_F(WindowSetTest, panels_made_only_when_absent_are_attached_again)
{
    // The first call supplies the panel and the second must hand back the same pointer instead of
    // building another. Whichever way it was obtained, the panel has to be bound to the animation
    // set of the open project.
    SQ_TransitionManagerDlg* storyline = App()->MakeTransitionManagerAgain();
    EXPECT_EQ(App()->MakeTransitionManagerAgain(), storyline);
    EXPECT_EQ(storyline->animationSet(), App()->GetWorkingDocument()->GetAnimationSet());
}

TEST_F(WindowSetTest, switching_editors_raises_a_shown_window_and_swaps_with_a_hidden_one)
{
    CScrollDrawView* drawingFrame = FrameOf(2);
    CScrollDrawView* cameraFrame = FrameOf(3);
    ASSERT_TRUE(drawingFrame && cameraFrame);
    CVNEditorEnvironment* drawing = App()->GetDrawingEnvironment();
    CVNEditorEnvironment* camera = App()->GetCameraEnvironment();

    // This frame already holds the drawing environment, so the switch must change nothing.
    App()->switchToDrawing(drawingFrame);
    EXPECT_EQ(drawingFrame->GetEditorEnvironment(), drawing);

    QUI_Window* cameraWindow = Layout()->GetWindow(3);
    // With the camera window on screen, asking for the camera from the drawing frame leaves both
    // frames with their own environments. The same request after the hide below gives the opposite
    // result, so the window's visibility alone decides between the two.
    cameraWindow->window()->show();
    App()->switchToCamera(drawingFrame);
    EXPECT_EQ(drawingFrame->GetEditorEnvironment(), drawing);
    EXPECT_EQ(cameraFrame->GetEditorEnvironment(), camera);

    cameraWindow->window()->hide();
    // The pointer is taken before the swap because afterwards id 2 leads to the other window.
    QUI_Window* drawingWindow = Layout()->GetWindow(2);
    App()->switchToCamera(drawingFrame);
    EXPECT_EQ(drawingFrame->GetEditorEnvironment(), camera);
    EXPECT_EQ(cameraFrame->GetEditorEnvironment(), drawing);
    // Id, object name and title travel with the editor, not with the physical window. The window
    // that was 2 now answers to 3 and is called Camera View, and the layout manager's lookup has
    // to agree with the windows' own ids; otherwise menu commands and saved layouts keyed by these
    // names would address the wrong one.
    EXPECT_EQ(drawingWindow->windowId(), 3);
    EXPECT_EQ(drawingWindow->objectName(), "CameraViewWindow");
    EXPECT_EQ(drawingWindow->title(), UT_String("Camera View"));
    EXPECT_EQ(cameraWindow->windowId(), 2);
    EXPECT_EQ(cameraWindow->objectName(), "DrawingViewWindow");
    EXPECT_EQ(Layout()->GetWindow(3), drawingWindow);
    EXPECT_EQ(Layout()->GetWindow(2), cameraWindow);
    EXPECT_EQ(camera->GetCurrentFrame(), drawingFrame);
}

TEST_F(WindowSetTest, editor_refreshes_wait_a_second_after_the_last_request)
{
    QTimer* timer = App()->EditorsRefreshTimer();
    // A refresh an earlier test left pending goes first.
    App()->RefreshAllEditorsDelayed();
    CCanvasView* drawing = App()->GetDrawingEnvironment()->GetCanvasView();
    CCanvasView* camera = App()->GetCameraEnvironment()->GetCanvasView();
    // The order is drawing, camera, top, side. The expected additions in the cases below and the
    // index used at the end of the test depend on it.
    const auto counts = [&] {
        std::vector<int> c;
        for (CVNEditorEnvironment* e : {App()->GetDrawingEnvironment(), App()->GetCameraEnvironment(),
                                        App()->GetTopEnvironment(), App()->GetSideEnvironment()})
            c.push_back(e->GetCanvasView()->InvalidationCount());
        return c;
    };
    struct Case
    {
        const char* name;
        std::vector<CCanvasView*> requests;
        std::vector<int> added;
    };
    // The view that asks for a refresh is taken to be up to date and is left out, but only while
    // it is the sole requester. Two requests from the drawing view give {0, 1, 1, 1}; one from
    // drawing and one from camera give {1, 1, 1, 1}, since each has missed the other's change. A
    // null request names no view, so none is left out.
    const Case cases[] = {
        {"the same view each time is skipped", {drawing, drawing}, {0, 1, 1, 1}},
        {"different views refresh all", {drawing, camera}, {1, 1, 1, 1}},
        {"null refreshes all", {nullptr}, {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<int> before = counts();
        for (CCanvasView* view : c.requests)
            App()->RefreshAllEditors(view);
        ASSERT_TRUE(timer->isActive());
        EXPECT_TRUE(timer->isSingleShot());
        EXPECT_EQ(timer->interval(), 1000);
        // A request only starts the timer; no view may be invalidated before it fires.
        EXPECT_EQ(counts(), before);
        // Calls the delayed step directly instead of waiting out the 1000 ms. That step must also
        // stop the timer, or the same refresh would run a second time later.
        App()->RefreshAllEditorsDelayed();
        EXPECT_FALSE(timer->isActive());
        std::vector<int> added = counts();
        for (std::size_t i = 0; i < added.size(); ++i)
            added[i] -= before[i];
        EXPECT_EQ(added, c.added);
    }
    // An environment shown nowhere is not drawn.
    FrameOf(4)->SetEditorEnvironment(nullptr);
    const std::vector<int> before = counts();
    App()->RefreshAllEditors(nullptr);
    App()->RefreshAllEditorsDelayed();
    // Index 2 is the top environment, the one that window 4 showed until its frame was emptied.
    // Its canvas view still exists and can be counted, but must not be invalidated.
    EXPECT_EQ(counts()[2], before[2]);
}

TEST_F(WindowSetTest, view_refreshes_come_once_a_tenth_of_a_second_after_the_first_request)
{
    QTimer* timer = App()->ViewsRefreshTimer();
    CCanvasView* camera = App()->GetCameraEnvironment()->GetCanvasView();
    const int before = camera->InvalidationCount();
    // Ten requests in a row must end in a single refresh, which is why the count at the end may
    // rise by exactly one. Unlike the editor refresh test, this one lets the real timer fire; the
    // limit given to RunUntil is far above the 100 ms interval so that a slow machine does not
    // fail it.
    for (int i = 0; i < 10; ++i)
        App()->RefreshAllViewsFromRenderer();
    ASSERT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 100);
    RunUntil([&] { return !timer->isActive(); }, 10000);
    EXPECT_EQ(camera->InvalidationCount(), before + 1);
}

TEST_F(WindowSetTest, a_panel_form_that_cannot_be_loaded_fails_the_open_back_to_the_start_screen)
{
    App()->CloseWorkingDoc(false);
    CvnTestTemp temp;
    // The shipped resources without the colour panel's form.
    const QDir shipped(QString::fromStdU16String(PLT_Bundle::ResourceFolder()));
    QDir(temp.path()).mkpath("forms");
    // The forms folder is skipped here and rebuilt as a real directory of single links. Linking
    // the folder itself would bring in every form at once, and the one that is to be absent could
    // not be left out.
    for (const QFileInfo& entry : shipped.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot))
        if (entry.fileName() != "forms")
            QFile::link(entry.absoluteFilePath(), temp.file(entry.fileName()));
    for (const QFileInfo& form : QDir(shipped.filePath("forms")).entryInfoList(QDir::Files))
        if (form.fileName() != "CUI_PaletteEditor.ui")
            QFile::link(form.absoluteFilePath(), temp.file("forms/" + form.fileName()));
    // The resource folder is a global setting, so the old value is kept and put back straight
    // after the failing open. EXPECT_THROW does not leave the test on failure, so the line that
    // restores it is reached in either case.
    const std::u16string resources = PLT_Bundle::ResourceFolder();
    PLT_Bundle::SetResourceFolder(temp.path().toStdU16String());
    // Closing the first project may have posted calls of its own; clearing here ties the wizard
    // call checked below to the failed open.
    App()->posted.clear();
    EXPECT_THROW(App()->OnFileNewIndirect(), std::runtime_error);
    PLT_Bundle::SetResourceFolder(resources);
    // A failed open must leave nothing half built: no working document and an empty window list,
    // even though other windows may have been created before the form was missed.
    EXPECT_EQ(App()->GetWorkingDocument(), nullptr);
    EXPECT_TRUE(App()->posted.contains("OnOpenProjectWizard()"));
    EXPECT_EQ(Layout()->BeginWindow(), Layout()->EndWindow());
}

TEST_F(WindowSetTest, a_frame_that_lost_its_editor_takes_its_window_along_when_the_project_closes)
{
    // Frames 2 and 4 no longer lead to an editor environment, so a close that found windows only
    // through their environments would leave these two behind. The empty range shows that they
    // went, and the new project must then give frames 2 to 5 an environment each.
    FrameOf(2)->SetEditorEnvironment(nullptr);
    FrameOf(4)->SetEditorEnvironment(nullptr);
    App()->CloseWorkingDoc(false);
    EXPECT_EQ(Layout()->BeginWindow(), Layout()->EndWindow());
    App()->OnFileNewIndirect();
    for (int id = 2; id <= 5; ++id) {
        SCOPED_TRACE(id);
        ASSERT_NE(FrameOf(id), nullptr);
        EXPECT_NE(FrameOf(id)->GetEditorEnvironment(), nullptr);
    }
}

TEST_F(WindowSetTest, a_new_project_opens_on_the_drawing_workspace_with_the_next_panels_tabbed_and_the_rest_hidden)
{
    QMainWindow* main = App()->GetMainWindow();
    main->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(Layout()->CurrentLayout().GetName(), UT_String("Drawing"));
    EXPECT_TRUE(Layout()->IsCentralWidget(CVN_Window::eDrawingView));

    // In front, seen whole in the window; tabbed behind one of them; or
    // hidden until the Window menu shows it.
    std::set<int> front, behind, hidden;
    std::set<QDockWidget*> inFront;
    for (int id : Ids()) {
        auto* dock = qobject_cast<QDockWidget*>(Layout()->GetWindow(id)->window());
        // A window that does not sit in a dock, such as the drawing view as central widget,
        // belongs to none of the three groups.
        if (!dock)
            continue;
        // The order of these checks matters. A dock tabbed behind another is not hidden in Qt's
        // sense; it is merely placed outside the visible area of the main window. So isHidden is
        // asked first, and the geometry then tells a front dock from one behind.
        if (dock->isHidden())
            hidden.insert(id);
        else if (QRect(QPoint(), main->size()).contains(dock->geometry()))
            front.insert(id), inFront.insert(dock);
        else
            behind.insert(id);
    }
    EXPECT_EQ(front, (std::set<int>{CVN_Window::eTimeLine, CVN_Window::eElementProperties, CVN_Window::eColor}));
    EXPECT_EQ(behind, (std::set<int>{CVN_Window::eDopeSheet, CVN_Window::eTemplateBrowser, CVN_Window::eFont,
                                     CVN_Window::eCells, CVN_Window::ePen}));
    EXPECT_EQ(hidden, (std::set<int>{CVN_Window::eCameraView, CVN_Window::eTopView, CVN_Window::eSideView,
                                     CVN_Window::eFunctionEditor, CVN_Window::eTransitionManager,
                                     CVN_Window::eSoftPreview, CVN_Window::eMotionCapture, CVN_Window::eLipSync,
                                     CVN_Window::eToolProperties, CVN_Window::eLayerManager,
                                     CVN_Window::eArtLibrary}));
    for (int id : behind) {
        SCOPED_TRACE(id);
        QDockWidget* dock = qobject_cast<QDockWidget*>(Layout()->GetWindow(id)->window());
        bool tabbedWithFront = false;
        // It is not enough that a panel shares tabs with some other dock: one partner must be in
        // front, or the user would see no tab bar through which to reach it.
        for (QDockWidget* partner : main->tabifiedDockWidgets(dock))
            tabbedWithFront = tabbedWithFront || inFront.count(partner);
        EXPECT_TRUE(tabbedWithFront);
    }
    EXPECT_EQ(main->dockWidgetArea(qobject_cast<QDockWidget*>(Layout()->GetWindow(CVN_Window::eTimeLine)->window())),
              Qt::BottomDockWidgetArea);
    EXPECT_EQ(main->dockWidgetArea(qobject_cast<QDockWidget*>(Layout()->GetWindow(CVN_Window::eColor)->window())),
              Qt::RightDockWidgetArea);

    // Beside it, the drawing tools' palette; the empty ones stay away.
    auto* platform = dynamic_cast<QUI_LayoutManagerMacImpl*>(Layout());
    ASSERT_NE(platform, nullptr);
    ASSERT_NE(platform->DrawingPalette(), nullptr);
    EXPECT_TRUE(platform->DrawingPalette()->IsVisible());
    // This palette may not exist at all; if it does, it has to stay out of sight.
    if (platform->BonePalette()) {
        EXPECT_FALSE(platform->BonePalette()->IsVisible());
    }

    // The Window menu's entry brings a hidden panel up.
    GUT_Action* showHide = App()->GetAccelerators().GetAction(QStringLiteral("FonctionEditorWindowShowHide"));
    ASSERT_NE(showHide, nullptr);
    showHide->GetQAction()->trigger();
    QCoreApplication::processEvents();
    EXPECT_FALSE(Layout()->GetWindow(CVN_Window::eFunctionEditor)->window()->isHidden());
}

TEST_F(WindowSetTest, the_panels_a_new_project_hides_are_made_on_their_windows_first_show_and_join_the_project)
{
    QMainWindow* main = App()->GetMainWindow();
    main->show();
    QCoreApplication::processEvents();
    CAnimationSetObj* set = App()->GetWorkingDocument()->GetAnimationSet();
    const struct
    {
        int id;
        const char* showHide;
        // Asked only after the panel has been made. It looks at the panel's own state, to prove
        // that a panel made late is still connected to the project that was opened before it
        // existed.
        std::function<bool()> joined;
    } panels[] = {
        {CVN_Window::eFunctionEditor, "FonctionEditorWindowShowHide",
         [] { return App()->GetFunctionEditor()->editor()->IsObserving(); }},
        {CVN_Window::eTransitionManager, "TransitionManagerWindowShowHide",
         [set] { return App()->GetStoryline()->animationSet() == set; }},
        {CVN_Window::eArtLibrary, "ArtLibraryWindowShowHide",
         [set] { return App()->GetArtLibrary()->GetAnimationSet() == set; }},
        {CVN_Window::eSoftPreview, "SoftPreviewWindowShowHide",
         [] { return App()->GetEffectPreview()->GetWorkingDoc() == App()->GetWorkingDocument(); }},
    };
    for (const auto& panel : panels) {
        SCOPED_TRACE(panel.showHide);
        QUI_Window* window = Layout()->GetWindow(panel.id);
        ASSERT_NE(window, nullptr);
        auto* host = qobject_cast<GUT_DeferredPanel*>(window->internalWidget());
        ASSERT_NE(host, nullptr);
        // This has to be checked before anything asks for the panel, because a request for it can
        // itself make it.
        EXPECT_FALSE(host->IsMade()) << "hidden, it is not made yet";
        GUT_Action* showHide = App()->GetAccelerators().GetAction(QString::fromLatin1(panel.showHide));
        ASSERT_NE(showHide, nullptr);
        // Triggering the action shows the dock, and the host makes its panel in response to being
        // shown; processing events lets that finish before the checks.
        showHide->GetQAction()->trigger();
        QCoreApplication::processEvents();
        ASSERT_TRUE(host->IsMade()) << "Window menu shows it";
        ASSERT_NE(host->Panel(), nullptr);
        EXPECT_TRUE(host->Panel()->isVisible());
        EXPECT_TRUE(window->window()->isAncestorOf(host->Panel()));
        EXPECT_TRUE(panel.joined());
    }
}

namespace {

// The user raises a tab by clicking it in its dock group's tab bar (the main
// window's own; panels have tab bars of their own inside).
bool ClickTab(QMainWindow* main, const QString& title)
{
    for (QTabBar* bar : main->findChildren<QTabBar*>(QString(), Qt::FindDirectChildrenOnly))
        for (int i = 0; i < bar->count(); ++i)
            if (bar->isVisible() && bar->tabText(i) == title) {
                QTest::mouseClick(bar, Qt::LeftButton, Qt::KeyboardModifiers(), bar->tabRect(i).center());
                QCoreApplication::processEvents();
                return true;
            }
    return false;
}

} // namespace

TEST_F(WindowSetTest, the_panels_a_new_project_tabs_behind_are_made_when_their_tab_is_raised_and_join_the_project)
{
    QMainWindow* main = App()->GetMainWindow();
    main->show();
    QCoreApplication::processEvents();
    CVNDocument* document = App()->GetWorkingDocument();
    const struct
    {
        int id;
        std::function<bool()> joined;
    } panels[] = {
        {CVN_Window::eTemplateBrowser,
         [set = document->GetAnimationSet()] { return App()->GetTemplateBrowserPtr()->GetAnimationSet() == set; }},
        {CVN_Window::eCells, [document] { return App()->GetCellsPanel()->GetWorkingDoc() == document; }},
        {CVN_Window::ePen, [document] { return App()->GetPenPanel()->GetWorkingDoc() == document; }},
        {CVN_Window::eFont,
         [] {
             auto* combo = App()->GetTextPanel()->findChild<QComboBox*>(QStringLiteral("m_fontCombo"));
             return combo && combo->count() > 0 && combo->currentIndex() == int(FUI_GlobalFontPropObservable.m_fontId);
         }},
    };
    for (const auto& panel : panels) {
        QUI_Window* window = Layout()->GetWindow(panel.id);
        ASSERT_NE(window, nullptr);
        SCOPED_TRACE(window->title().ToQString().toStdString());
        auto* dock = qobject_cast<QDockWidget*>(window->window());
        ASSERT_NE(dock, nullptr);
        auto* host = qobject_cast<GUT_DeferredPanel*>(window->internalWidget());
        ASSERT_NE(host, nullptr);
        ASSERT_TRUE(GUT_DeferredPanel::IsBehindATab(dock)) << "a new project tabs it behind another";
        // Checked immediately before this panel's own tab is clicked, so raising the earlier tabs
        // in the loop must not have made it either.
        EXPECT_FALSE(host->IsMade());
        // Qt labels a dock's tab with the dock's window title, which is why the title is enough to
        // find the tab.
        ASSERT_TRUE(ClickTab(main, dock->windowTitle()));
        EXPECT_TRUE(QRect(QPoint(), main->size()).contains(dock->geometry()));
        ASSERT_TRUE(host->IsMade()) << "raising its tab makes it";
        ASSERT_NE(host->Panel(), nullptr);
        EXPECT_TRUE(host->Panel()->isVisible());
        EXPECT_TRUE(dock->isAncestorOf(host->Panel()));
        EXPECT_TRUE(panel.joined());
    }
}

// The first run opens the program's default library with the first
// project, though the Library panel, tabbed behind, is not made; the panel
// made later lists it.
TEST_F(WindowSetTest, the_first_run_opens_the_default_library_before_the_library_panel_is_made)
{
    App()->CloseWorkingDoc(false);
    // The shipped resources with a default library.
    CvnTestTemp temp;
    const QDir shipped(QString::fromStdU16String(PLT_Bundle::ResourceFolder()));
    for (const QFileInfo& entry : shipped.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot))
        QFile::link(entry.absoluteFilePath(), temp.file(entry.fileName()));
    QDir(temp.path()).mkpath("Templates");
    {
        // The root node lives only in this block. It is written to the file and destroyed, so a
        // library found in the manager later has been read from that file.
        QV_CatalogRootNode library{UT_String("Quorvane Templates")};
        CDatabaseManager::StoreTemplateRoot(PL_FileSpec(UT_String(temp.file("Templates/Quorvane Templates.qvc"))),
                                            &library);
    }
    const std::u16string resources = PLT_Bundle::ResourceFolder();
    PLT_Bundle::SetResourceFolder(temp.path().toStdU16String());
    QV_TemplateMgr* manager = QV_TemplateMgr::GetInstance();
    // Resolved only after the resource folder has been switched, so the path leads into the
    // temporary folder and matches what the application opens.
    const UT_String path = RM_CoreResource::RM_GetResourcePath(UT_String("Templates/Quorvane Templates.qvc"), true);
    ASSERT_FALSE(path.empty());
    // The preference marks whether the first run has already happened, and an earlier project may
    // have set it. Setting it to false makes the next open count as the first.
    PR_Preferences::GetInstance()->StoreDefaultTemplatesLoaded(false);

    App()->OnFileNewIndirect();
    ASSERT_NE(App()->GetWorkingDocument(), nullptr);
    auto* host = qobject_cast<GUT_DeferredPanel*>(Layout()->GetWindow(CVN_Window::eTemplateBrowser)->internalWidget());
    ASSERT_NE(host, nullptr);
    EXPECT_FALSE(host->IsMade());
    EXPECT_TRUE(manager->IsRootNodeLoaded(path)) << "opened on the first run";
    EXPECT_TRUE(PR_Preferences::GetInstance()->DefaultTemplatesLoaded());
    EXPECT_TRUE(App()->HasTemplateBrowser()) << "its libraries are saved with the project";

    // This call makes the panel if it does not exist yet, so the IsMade check had to come before
    // it. The library was opened earlier without a panel to tell, so the new tree has to be filled
    // from the manager's existing roots.
    QV_Frame* library = App()->GetTemplateBrowserPtr();
    ASSERT_NE(library, nullptr);
    ASSERT_NE(library->GetTree(), nullptr);
    bool listed = false;
    for (QTreeWidgetItemIterator it(library->GetTree()); *it; ++it)
        listed = listed || (*it)->text(0) == QStringLiteral("Quorvane Templates");
    EXPECT_TRUE(listed) << "the panel made later lists it";

    // The next project opens it no second time.
    App()->CloseWorkingDoc(false);
    App()->OnFileNewIndirect();
    int copies = 0;
    // Adds 1 for each root whose file is this path; the validity test comes first so that a root
    // without a file is not asked for one. With the preference now true, the second project must
    // leave the sum at 1; opening the library again would make it 2.
    for (QV_CatalogRootNode* root : manager->GetRoots(QV_TemplateMgr::eGeneralTemplates))
        copies += root->GetFileName().IsValid() && root->GetFileName().GetFilePath() == path;
    EXPECT_EQ(copies, 1);
    for (QV_CatalogRootNode* root : manager->GetRoots(QV_TemplateMgr::eGeneralTemplates))
        if (root->GetFileName().IsValid() && root->GetFileName().GetFilePath() == path)
            manager->DeleteRootNode(root);
    // Later stories remember no library of this folder.
    manager->SaveTemplates(true, false, false);
    PLT_Bundle::SetResourceFolder(resources);
}

TEST_F(WindowSetTest, the_window_menu_brings_a_panel_tabbed_behind_to_the_front_and_hides_it_only_from_there)
{
    QMainWindow* main = App()->GetMainWindow();
    main->show();
    QCoreApplication::processEvents();
    auto* sheet = qobject_cast<QDockWidget*>(Layout()->GetWindow(CVN_Window::eDopeSheet)->window());
    auto* timeline = qobject_cast<QDockWidget*>(Layout()->GetWindow(CVN_Window::eTimeLine)->window());
    ASSERT_NE(sheet, nullptr);
    ASSERT_NE(timeline, nullptr);
    ASSERT_TRUE(main->tabifiedDockWidgets(sheet).contains(timeline));
    const QRect inside(QPoint(), main->size());
    // Stricter than not being contained: no part of the sheet may lie within the main window,
    // which is how a dock behind a tab is placed.
    ASSERT_FALSE(inside.intersects(sheet->geometry()));

    GUT_Action* showHide = App()->GetAccelerators().GetAction(QStringLiteral("DopeSheetWindowShowHide"));
    ASSERT_NE(showHide, nullptr);
    // The sheet is not hidden at this point, only behind the timeline. An entry that toggled on
    // isHidden would hide it; this one must raise it, which pushes the timeline out of view.
    showHide->GetQAction()->trigger();
    QCoreApplication::processEvents();
    EXPECT_FALSE(sheet->isHidden());
    EXPECT_TRUE(inside.contains(sheet->geometry()));
    EXPECT_FALSE(inside.intersects(timeline->geometry()));
    // The check mark is brought up to date by validation, not by the trigger, so it has to be
    // refreshed before it is read.
    showHide->validateAction();
    EXPECT_TRUE(showHide->GetQAction()->isChecked());

    // Now in front, the same entry hides it.
    showHide->GetQAction()->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(sheet->isHidden());
}

TEST_F(WindowSetTest, the_tool_properties_window_shows_what_belongs_to_the_current_tool)
{
    QUI_Window* window = Layout()->GetWindow(CVN_Window::eToolProperties);
    ASSERT_NE(window, nullptr);
    auto* panel = qobject_cast<QUI_ToolsPropertiesDlg*>(window->internalWidget());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel, App()->GetToolsPropertiesDlg());
    ASSERT_NE(panel->GetNoticeLabel(), nullptr) << "no tool has properties of its own yet";
    EXPECT_EQ(panel->GetNoticeLabel()->text(), QStringLiteral("This tool has no properties."));

    // The Window menu lists it, as the user opens the menu.
    const auto& menus = App()->GetMenuBarElements();
    const auto found = menus.find(UT_String("&Window"));
    ASSERT_NE(found, menus.end());
    QMenu* windowMenu = found->second.second;
    ASSERT_NE(windowMenu, nullptr);
    // Qt emits this signal just before a menu opens. Emitting it by hand lets the menu prepare its
    // entries without being shown, so the search below sees what a user would see.
    emit windowMenu->aboutToShow();
    QAction* entry = nullptr;
    for (QAction* action : windowMenu->actions())
        if (action->objectName() == QLatin1String("ToolPropertiesWindowShowHide"))
            entry = action;
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(), QStringLiteral("Tool Properties"));
    EXPECT_TRUE(window->window()->isHidden());
    entry->trigger();
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->window()->isHidden());

    // A widget registered for the pencil shows while the pencil is chosen.
    QWidget pencilOptions;
    panel->RegisterDrawingToolWidget({DT_DrawingToolManager::ePencilTool}, &pencilOptions);
    // The order is part of the check. The pencil comes first and must bring up the registered
    // widget; the brush has nothing registered, so the notice label returns and the pencil's
    // widget ends up hidden, as the last line confirms.
    for (const char* id : {"pencilTool", "brushTool"}) {
        GUT_Action* tool = App()->GetAccelerators().GetAction(QString::fromLatin1(id));
        ASSERT_NE(tool, nullptr) << id;
        tool->GetQAction()->trigger();
        QCoreApplication::processEvents();
        if (std::string(id) == "pencilTool")
            EXPECT_EQ(panel->GetShownWidgets(), std::list<QWidget*>{&pencilOptions});
        else
            EXPECT_EQ(panel->GetShownWidgets(), std::list<QWidget*>{panel->GetNoticeLabel()});
    }
    EXPECT_TRUE(pencilOptions.isHidden());
}

TEST_F(WindowSetTest, the_text_window_holds_the_font_panel_whose_bold_command_sets_the_program_font)
{
    QUI_Window* window = Layout()->GetWindow(12);
    ASSERT_NE(window, nullptr);
    auto* host = qobject_cast<GUT_DeferredPanel*>(window->internalWidget());
    ASSERT_NE(host, nullptr);
    ASSERT_FALSE(host->IsMade());
    // A new project starts with the first font at 36 points, kerned, before
    // anyone opens the panel.
    EXPECT_EQ(FUI_GlobalFontPropObservable.m_fontId, 0u);
    EXPECT_EQ(FUI_GlobalFontPropObservable.m_size, 36u);
    EXPECT_TRUE(FUI_GlobalFontPropObservable.m_autoKerning);
    // Bold runs before the panel was ever shown: the panel is made for it
    // and shows it.
    GUT_Action* bold = App()->GetAccelerators().GetAction(QStringLiteral("textBold"));
    ASSERT_NE(bold, nullptr);
    // Menus and toolbars validate commands often, so finding out whether bold is available must
    // not build the panel. Only running the command does.
    bold->validateAction();
    EXPECT_TRUE(bold->GetQAction()->isEnabled());
    EXPECT_FALSE(host->IsMade()) << "showing the command's state makes nothing";
    // Bold is compared with its starting value, not with a fixed one: from false, the first
    // trigger gives true and the second false again. The button in the newly made panel must show
    // the toggled state, although the command was given before the button existed.
    const bool first = FUI_GlobalFontPropObservable.m_bold;
    bold->GetQAction()->trigger();
    EXPECT_EQ(FUI_GlobalFontPropObservable.m_bold, !first);
    ASSERT_TRUE(host->IsMade());
    auto* panel = qobject_cast<FUI_FontTabDlg*>(App()->GetTextPanel());
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(window->internalWidget()->isAncestorOf(panel));
    ASSERT_NE(panel->findChild<QAbstractButton*>(QStringLiteral("m_boldB")), nullptr);
    EXPECT_EQ(panel->findChild<QAbstractButton*>(QStringLiteral("m_boldB"))->isChecked(), !first);
    bold->GetQAction()->trigger();
    EXPECT_EQ(FUI_GlobalFontPropObservable.m_bold, first);
    EXPECT_EQ(panel->objectName(), QStringLiteral("FUI_FontDlgForm"));
    auto* fonts = panel->findChild<QComboBox*>(QStringLiteral("m_fontCombo"));
    ASSERT_NE(fonts, nullptr);
    const int dejaVu = fonts->findText(QStringLiteral("DejaVu Sans"));
    ASSERT_GE(dejaVu, 0);
    fonts->setCurrentIndex(dejaVu);
    // Setting the index from code does not make QComboBox send activated, which is reserved for a
    // choice by the user. It is emitted here so that the panel passes the font on; the index in
    // the list serves as the font id.
    emit fonts->activated(dejaVu);
    EXPECT_EQ(FUI_GlobalFontPropObservable.m_fontId, unsigned(dejaVu));
    // Repeats the toggle after the font change, to show that bold still works with another font
    // chosen and comes back to where it was.
    const bool before = FUI_GlobalFontPropObservable.m_bold;
    bold->GetQAction()->trigger();
    EXPECT_EQ(FUI_GlobalFontPropObservable.m_bold, !before);
    bold->GetQAction()->trigger();
    EXPECT_EQ(FUI_GlobalFontPropObservable.m_bold, before);
}

namespace {

// The main window shown, its project closed.
QMainWindow* ShownWithoutProject()
{
    QMainWindow* main = App()->GetMainWindow();
    main->show();
    QCoreApplication::processEvents();
    App()->CloseWorkingDoc(false);
    main->show();
    QCoreApplication::processEvents();
    return main;
}

} // namespace

// The exposure sheet, tabbed behind the timeline, is made once a new
// project's window has painted: made then, it shows the cell chosen before,
// follows the cells and takes the exposure commands. The favourite colours
// are made then too, their command ready before.
TEST_F(WindowSetTest, the_exposure_sheet_and_the_favourites_are_made_once_the_window_has_painted)
{
    ShownWithoutProject();
    // Sets the flag for this test only. The destructor resets it even when a failed assertion
    // returns early, so later tests do not get panels made after painting.
    struct AfterPaint
    {
        AfterPaint() { App()->panelsAfterPaint = true; }
        ~AfterPaint() { App()->panelsAfterPaint = false; }
    } afterPaint;
    App()->OnFileNewIndirect();
    QUI_Window* window = Layout()->GetWindow(CVN_Window::eDopeSheet);
    ASSERT_NE(window, nullptr);
    auto* host = qobject_cast<GUT_DeferredPanel*>(window->internalWidget());
    ASSERT_NE(host, nullptr);
    // No events have been processed since the project opened, so the window cannot have painted
    // yet and the panels must still be pending.
    EXPECT_FALSE(host->IsMade()) << "nothing of it before the window paints";
    EXPECT_TRUE(App()->PanelsAfterPaintPending());
    GUT_CmdUI ui;
    App()->OnUpdateShowFavoriteColors(&ui);
    EXPECT_TRUE(ui.IsEnabled());
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    // Moves to the given frame while keeping the current column, selects that cell and then
    // notifies the observers, here without naming a sender.
    const auto choose = [&cells](int frame) {
        cells.SetCurrentPos(frame, cells.GetCurrentPos().visIdx);
        cells.SetSelectionToCurrentPos();
        cells.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
    };
    // The sheet does not exist yet and so misses this notification. Finding row 5 later proves
    // that it reads the current cell when it is made; the change to 8 then proves that it listens
    // from there on.
    choose(5);
    ASSERT_TRUE(QTest::qWaitFor([] { return !App()->PanelsAfterPaintPending(); }, 5000))
        << "made once the window has painted";
    ASSERT_TRUE(host->IsMade());
    CDopeSheetView* sheet = App()->GetDopeSheetView();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(window->window()->isAncestorOf(sheet));
    // Being made after painting must not raise the tab, unlike the cases where showing the panel
    // is what makes it.
    EXPECT_TRUE(GUT_DeferredPanel::IsBehindATab(qobject_cast<QDockWidget*>(window->window())))
        << "its tab stays behind";
    DS_DopeSheetGrid* grid = sheet->GetGrid();
    ASSERT_NE(grid, nullptr);
    // Polled for up to two seconds, because the grid may move to the row some time after the cell
    // has changed.
    EXPECT_TRUE(QTest::qWaitFor([grid] { return grid->currentRow() == 5; }, 2000)) << "the cell chosen before";
    choose(8);
    EXPECT_TRUE(QTest::qWaitFor([grid] { return grid->currentRow() == 8; }, 2000)) << "it follows the cells";
    EXPECT_TRUE(GUT_ActionTargetList::IsRegistred(sheet));
    // The favourites dialog is looked for among the application's top-level windows, because it is
    // not one of the layout manager's docks; it only has to exist, not to be visible.
    const QWidgetList tops = QApplication::topLevelWidgets();
    EXPECT_TRUE(std::any_of(tops.begin(), tops.end(),
                            [](QWidget* top) { return qobject_cast<CUI_FavoriteColorDlg*>(top) != nullptr; }));
}

// A project made while the main window is up (New after Close) restores its
// docks in a shown window: the panels tabbed behind are not made either.
TEST_F(WindowSetTest, a_project_made_in_the_shown_window_leaves_the_panels_tabbed_behind_unmade)
{
    QMainWindow* main = ShownWithoutProject();
    ASSERT_TRUE(main->isVisible());
    App()->OnFileNewIndirect();
    // Events run before the check, so a host that reacted to a passing show while the docks were
    // being restored would already have made its panel and would be caught here.
    QCoreApplication::processEvents();
    for (int id : {CVN_Window::eTemplateBrowser, CVN_Window::eCells, CVN_Window::eFont, CVN_Window::ePen}) {
        SCOPED_TRACE(id);
        auto* host = qobject_cast<GUT_DeferredPanel*>(Layout()->GetWindow(id)->internalWidget());
        ASSERT_NE(host, nullptr);
        EXPECT_TRUE(GUT_DeferredPanel::IsBehindATab(qobject_cast<QDockWidget*>(Layout()->GetWindow(id)->window())));
        EXPECT_FALSE(host->IsMade());
    }
}
