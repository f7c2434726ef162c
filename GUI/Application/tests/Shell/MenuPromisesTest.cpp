// Menu items that do what their names say or say why not: View > Language
// lists the language that ships, New Template from Selection in the
// exposure sheet makes a template of the chosen cells, Delete Library
// deletes a library or says why the project's cannot go, and Home's Cloud
// says what its buttons then do and shows the cloud library.

#include "GUI/Application/tests/Shell/ShellLibrary.h"
#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/ProjectDialogs/Storyline/StandardHomeDlg.h"
#include "GUI/TabletProjects/ICG_LoadDlg.h"
#include "GUI/Templates/QV_LeftTreeCtrl.h"
#include "GUI/Templates/QV_RightListCtrl.h"
#include "GUI/Widgets/UI_MultipleListView.h"
#include "GUI/Widgets/IconView.h"
#include "Nimbrel/IC.h"
#include "Service/DragDrop/DD_DragData.h"
#include "Service/DragDrop/DD_DragDescriptor.h"
#include "Service/DragDrop/DD_DragLevel.h"
#include "Service/Templates/QV_TemplateNodes.h"
#include "TestSupport/CvnModal.h"
#include "TestSupport/CvnTestTemp.h"

#include <QDialog>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

namespace menu_promises_shell {

// The submenu of a menu of the bar, by their titles as shown (no "&").
QMenu* Submenu(const QString& menu, const QString& submenu)
{
    // QAction::text returns a copy, so stripping the "&" here leaves the menu itself alone. Titles
    // must match exactly after that, and the first match in bar order wins.
    for (QAction* top : ShellTestApplication::Get()->GetMenuBar()->actions())
        if (top->menu() && top->text().remove('&') == menu)
            for (QAction* item : top->menu()->actions())
                if (item->menu() && item->text().remove('&') == submenu)
                    return item->menu();
    // Null covers a missing menu, a missing entry and an entry without a submenu alike, so the
    // caller asserts on it before use.
    return nullptr;
}

} // namespace menu_promises_shell

TEST_F(ShellProjectTest, view_language_lists_english_checked_and_choosing_it_keeps_it)
{
    QMenu* language = menu_promises_shell::Submenu("View", "Language");
    ASSERT_NE(language, nullptr);
    // The menu never pops up in the test, so its signal is sent by hand to let whatever fills or
    // ticks it run before the items are read.
    emit language->aboutToShow();
    QStringList shown;
    // Builds one string per item, with its state appended: an unchecked, disabled item would read
    // "English (greyed)". The single list comparison below thus checks the count, the text, the
    // tick and the enabled state together.
    for (QAction* item : language->actions())
        shown << item->text().remove('&') + (item->isChecked() ? " (checked)" : "") +
                     (item->isEnabled() ? "" : " (greyed)");
    EXPECT_EQ(shown, QStringList{"English (checked)"});
    ShellBoxes boxes;
    language->actions().front()->trigger();
    // The menu is refreshed as if opened again, and front() is fetched anew afterwards, because a
    // refill may replace the actions. An item that merely toggled when chosen would show up here
    // as unticked.
    emit language->aboutToShow();
    EXPECT_TRUE(language->actions().front()->isChecked());
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(ShellProjectTest, new_template_from_selection_in_the_exposure_sheet_makes_a_template_of_the_chosen_cells)
{
    QV_Frame* frame = ProjectLibraryPanel(set);
    ASSERT_NE(frame, nullptr);
    // Declared before the library that is made from it, so it is destroyed after the library.
    CvnTestTemp temp;
    shell_library::OpenLibrary mine(frame->GetTree(), temp, "Cells");
    ASSERT_NE(mine.root, nullptr);
    AS_DrawingLevelObj* level = ExposeFirstVectorDrawing(set, 3);
    ASSERT_NE(level, nullptr);
    CDopeSheetView* sheet = ShellDopeSheetView();
    ASSERT_NE(sheet, nullptr);
    App()->GetMainWindow()->show();
    QApplication::setActiveWindow(App()->GetMainWindow());
    sheet->setFocus(Qt::MouseFocusReason);
    // Window activation and focus can arrive only after events have run, so the test waits for
    // them. The focus may also land on a child of the sheet, which counts as well.
    ASSERT_TRUE(RunUntil([sheet] { return sheet->hasFocus() || sheet->isAncestorOf(QApplication::focusWidget()); }));
    ASSERT_TRUE(Enabled("exportTemplate")) << "offered with cells chosen in the sheet";
    {
        ShellBoxes boxes;
        Trigger("exportTemplate");
        // Each message becomes a non-fatal failure carrying its text, so the log tells what the
        // program complained of and the checks below still run.
        for (const ShellBoxes::Box& box : boxes.shown)
            ADD_FAILURE() << box.text.utf8();
    }
    ASSERT_EQ(mine.root->GetChildren().size(), 1u) << "one new template";
    auto* made = dynamic_cast<QV_QuorvaneTemplate*>(mine.root->GetChildren().front().get());
    ASSERT_NE(made, nullptr);
    // The template takes its name from the element, not from the cells: an element "Arm" gives
    // "Arm.qvx".
    EXPECT_EQ(made->GetName().ToQString(), level->GetLevelName().ToQString() + ".qvx");
    std::unique_ptr<DD_DragLevelList> levels;
    std::unique_ptr<DD_DragLevelDescriptorList> descriptors;
    std::unique_ptr<DD_DragBmpList> bitmaps;
    int version = 0;
    // Reads the template's content back through the three lists and the version, all filled by the
    // call. A template with the right name but no levels fails here.
    made->GetDragLevelList(levels, descriptors, bitmaps, version);
    ASSERT_NE(levels, nullptr);
    EXPECT_EQ(levels->CountLevel(), 1u) << "the chosen cells' element";
    // One undo must take the whole template away. The node leaves its parent with it, so the
    // pointer "made" is not used from here on.
    EXPECT_TRUE(UndoOrRedo("editUndo").contains("Add to catalog"));
    EXPECT_TRUE(mine.root->GetChildren().empty()) << "undone";
}

TEST_F(ShellProjectTest, delete_library_deletes_a_users_library_and_says_why_the_projects_stays)
{
    QV_Frame* frame = ProjectLibraryPanel(set);
    ASSERT_NE(frame, nullptr);
    QV_LeftTreeCtrl* tree = frame->GetTree();
    QV_CatalogRootNode* project = QV_TemplateMgr::GetInstance()->GetRoot(true);
    ASSERT_NE(project, nullptr);
    // OnDeleteLibrary takes no argument and works from the tree's selection, so the node is
    // selected first, here and for the second library.
    tree->SelectNode(project, false);
    {
        ShellBoxes boxes;
        tree->OnDeleteLibrary();
        // Fatal on purpose: the next line indexes the first box, which must exist.
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_TRUE(boxes.shown[0].text.ToQString().startsWith("The project's library is part of the project"))
            << boxes.shown[0].text.utf8();
    }
    EXPECT_EQ(QV_TemplateMgr::GetInstance()->GetRoot(true), project) << "still there";

    CvnTestTemp temp;
    const PL_FileSpec file = shell_library::EmptyLibraryFile(temp, "Doomed");
    ASSERT_TRUE(tree->OpenLibraryFiles({file}));
    // The library just opened is expected last among the general ones. The name check that follows
    // stops the test before it could delete another library.
    QV_CatalogRootNode* doomed = QV_TemplateMgr::GetInstance()->GetRoots(QV_TemplateMgr::eGeneralTemplates).back();
    ASSERT_EQ(doomed->GetName(), UT_String("Doomed"));
    doomed->Lock(false);
    tree->SelectNode(doomed, false);
    {
        ShellBoxes boxes; // answers Yes
        tree->OnDeleteLibrary();
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, UT_String("Are you sure you want to remove the collection?"));
    }
    // The roots are searched by name because "doomed" may point to a deleted node by now.
    for (QV_CatalogRootNode* root : QV_TemplateMgr::GetInstance()->GetRoots(QV_TemplateMgr::eGeneralTemplates))
        EXPECT_NE(root->GetName(), UT_String("Doomed"));
    EXPECT_FALSE(QFileInfo::exists(file.GetFilePath().ToQString())) << "its catalogue file went";
}

TEST_F(ShellProjectTest, home_says_what_cloud_mode_does_and_its_open_shows_the_cloud_library)
{
    const std::vector<std::string> shared = IC::ContainerFolders();
    ASSERT_FALSE(shared.empty());
    ASSERT_TRUE(IC::isICloudSupported());
    QString local, cloud;
    bool dashboardShown = false;
    // The answer is registered before OnHomeButton opens the dialog, since a modal dialog holds
    // that call until it closes. The local text is read before the click on Cloud changes it.
    CvnAnswerNextModalOf("StandardHomeDlg", [&](QWidget*) {
        StandardHomeDlg* home = App()->GetHomeDialog();
        local = home->ModeText();
        home->CloudButton()->click();
        cloud = home->ModeText();
        EXPECT_TRUE(home->OpenButton()->isChecked());
        home->OpenButton()->click();
    });
    App()->OnHomeButton();
    QString status;
    // With no dashboard, the flag stays false and the status empty, so the expectations below fail
    // without a null pointer being followed.
    if (ICG_LoadDlg* dashboard = App()->GetCloudDashboard()) {
        dashboardShown = dashboard->IsVisible();
        // The status starts with "Looking" while the search runs. A timeout is not checked here;
        // it shows as a status that lacks the folder.
        RunUntil([dashboard] { return !dashboard->StatusText().startsWith("Looking"); }, 5000);
        status = dashboard->StatusText();
        dashboard->Hide();
    }
    const QString folder = QString::fromStdString(shared.front());
    EXPECT_EQ(local, QString("Local files: Open and Save use the folders of this computer; Cloud switches them to the "
                             "shared folder %1.")
                         .arg(folder));
    EXPECT_EQ(cloud, QString("Cloud: Open shows the projects in %1 and Save keeps this project there.").arg(folder));
    EXPECT_TRUE(dashboardShown) << "Open in cloud mode shows the cloud library";
    // It names the places it looked in: the shared folders, not Documents.
    EXPECT_TRUE(status.contains(folder)) << status.toStdString();
    EXPECT_FALSE(status.contains("Documents")) << status.toStdString();
    // The mode is the dialog's: the next story starts local.
    App()->GetHomeDialog()->OnActivateOnICloud(false);
}


TEST_F(ShellProjectTest, a_new_templates_large_icon_is_drawn_from_its_picture)
{
    ASSERT_NE(ToolTests::RecordingToolSet::Instance(), nullptr);
    shell_library::ProgramToolsProject project;
    set = project.Set();
    QV_Frame* frame = ProjectLibraryPanel(set);
    ASSERT_NE(frame, nullptr);
    frame->show();
    // The user's global library, as a new user finds it.
    QV_CatalogRootNode* global = QV_TemplateMgr::GetInstance()->GetRoot(false);
    ASSERT_NE(global, nullptr);
    frame->GetTree()->SelectNode(global, false);
    // The library may already hold templates, so the count is taken first. It doubles as the new
    // template's row: with 2 before, there are 3 afterwards and the new one is row 2, counting
    // from zero.
    const std::size_t before = global->GetChildren().size();
    auto* app = dynamic_cast<MainApplication*>(QCoreApplication::instance());
    ASSERT_NE(shell_library::SelectedCross(set, app->GetDrawingToolManager()), nullptr);
    Trigger("exportTemplate");
    ASSERT_EQ(global->GetChildren().size(), before + 1);
    QV_RightListCtrl* list = frame->GetItemList();
    Trigger("qvRightViewLargeIcon");
    ASSERT_EQ(list->mode(), UI_MultipleListView::LargeIconMode);
    // Thumbnails are made in the background, and reading the icon earlier could catch a
    // placeholder.
    ASSERT_TRUE(RunUntil([&] { return !list->IsGeneratingThumbnails(); }, 5000));
    ASSERT_NE(list->GetRow(int(before)), nullptr);
    // An icon may give a smaller pixmap than the 80 by 80 asked for, so the error picture is
    // scaled to the size actually received.
    const QImage shown = list->GetRow(before)->GetIconItem()->icon().pixmap(80, 80).toImage();
    const QImage error(CVN_SOURCE_ROOT "/Resources/icons/TemplateBrowserLib/large_error.png");
    ASSERT_FALSE(error.isNull());
    EXPECT_GT(ShellDiffering(shown, error.scaled(shown.size())), 0.2) << "not the picture of a missing picture";
    // The cross's strokes, dark on the light background.
    int dark = 0;
    // Adds 1 for each pixel whose grey value, from 0 to 255, is under 100: a grey of 90 counts,
    // one of 128 does not.
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            dark += qGray(shown.pixel(x, y)) < 100;
    EXPECT_GT(dark, 20) << "the strokes show";
    // The template went into the user's global library, not a temporary one, so the view mode and
    // the library are both put back.
    Trigger("qvRightViewList");
    Trigger("editUndo");
}
