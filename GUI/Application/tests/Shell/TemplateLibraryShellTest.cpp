// The template library as an animator reaches it: the Lip-sync window's
// Import Template opens the selector on the shipped mouth library and puts
// the chosen mouth chart on top of the exposure sheet as one undo step; the
// Library window shows the project's library.

#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/LipSync/LS_LipSyncView.h"
#include "GUI/Templates/QV_Frame.h"
#include "GUI/Views/CCanvasView.h"
#include "GUI/Views/CVNEditorEnvironment.h"
#include "GUI/Templates/QV_RightListCtrl.h"
#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Widgets/UI_OKCancelButtons.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/DragDrop/Cells/DD_CellItrDragAdapter.h"
#include "Service/Persistence/CDatabaseManager.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/AS_CameraLevelObj.h"
#include "Service/Scene/AS_MediaObj.h"
#include "GUI/Templates/QV_PreviewCtrl.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Templates/QV_CatalogRootNode.h"
#include "Service/Templates/QV_NewNodeCommand.h"
#include "Service/Templates/QV_TemplateMgr.h"
#include "Service/Templates/QV_TemplateNodes.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include "GUI/Widgets/IconView.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QTest>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <set>

namespace {

// Searches all widgets, not just the top-level ones, so a panel docked inside another window is
// found too. Returns null if no such panel has been made yet, so callers assert before using it.
LS_LipSyncView* LipSyncWindow()
{
    for (QWidget* w : QApplication::allWidgets())
        if (auto* panel = qobject_cast<LS_LipSyncView*>(w))
            return panel;
    return nullptr;
}

// Only a visible dialog with the right object name counts. One that exists but is hidden is passed
// over, so null means that the selector is not open at this moment.
QDialog* SelectorShown()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible() &&
                                                      dialog->objectName() == QLatin1String("QV_TemplateSelectorDlg"))
            return dialog;
    return nullptr;
}

} // namespace

TEST_F(ShellProjectTest, the_lip_sync_windows_import_template_puts_the_chosen_mouth_chart_on_top_as_one_step)
{
    CDopeSheetObj* scene = set->GetCurrentDopeSheet();
    ASSERT_NE(scene, nullptr);
    // The level must be missing at the start, or finding it after the import would prove nothing.
    ASSERT_EQ(SceneTests::LevelNamed(*scene, "Mouth A"), nullptr);
    Trigger("LipSyncViewShowHide");
    LS_LipSyncView* panel = LipSyncWindow();
    ASSERT_NE(panel, nullptr);

    QStringList offered;
    bool accepted = false;
    // Queued before the click on the import button, because a modal dialog keeps that click from
    // returning until it closes. The timer then fires inside the dialog's own event loop, and the
    // test can work the dialog from there.
    QTimer::singleShot(0, [&] {
        QDialog* dialog = SelectorShown();
        if (!dialog)
            return;
        auto* list = dialog->findChild<QV_RightListCtrl*>();
        if (list) {
            // GetRow gives null past the last row, which ends the loop. The names are kept in list
            // order and later compared as an exact sequence.
            for (std::size_t i = 0; list->GetRow(i); ++i)
                offered << list->GetRow(i)->text(0);
            list->setSelected(list->GetRow(0), true);
        }
        // The flag is set only once OK has been found and clicked, so it stays false when either
        // the selector or its buttons are missing.
        if (auto* buttons = dialog->findChild<UI_OKCancelButtons*>()) {
            buttons->getOKButton()->click();
            accepted = true;
        }
        // A selector still open after OK would hold up the click below forever. Rejecting it lets
        // the test go on and fail at its expectations instead of hanging.
        if (dialog->isVisible())
            dialog->reject();
    });
    panel->findChild<QAbstractButton*>(QStringLiteral("importTemplateButton"))->click();
    // If the click returned without running an event loop, the queued callback runs here, while
    // the locals it captured by reference still exist.
    QCoreApplication::processEvents();

    EXPECT_TRUE(accepted) << "the selector opened";
    EXPECT_EQ(offered, (QStringList{"Mouth A", "Mouth B", "Mouth C"}));
    // The label belongs to the newest undo step. Together with the single undo at the end it shows
    // that level, cells and palette came in as one step.
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoLabel(), UT_String("Add Templates"));
    ASSERT_NE(SceneTests::LevelNamed(*scene, "Mouth A"), nullptr);
    EXPECT_EQ(SceneTests::CellsOf(*SceneTests::DrawingLevelNamed(*scene, "Mouth A")), "A B C D E F G X");
    // The mouth shows in the drawing view, in the chart's lip colour.
    AS_DopeSheetLevelObj* mouth = MakeFirstVectorLevelCurrent();
    ASSERT_NE(mouth, nullptr);
    EXPECT_EQ(mouth->GetLevelName(), UT_String("Mouth A"));
    CCanvasView* view = App()->GetDrawingEnvironment()->GetCanvasView();
    ASSERT_NE(view, nullptr);
    // Asking for more than 50 matching pixels means a real painted area has to be there; a few
    // stray pixels of a similar colour are not enough.
    EXPECT_GT(PixelsNear(view->GetCanvasWidget()->grab().toImage(), QColor(196, 64, 72)), 50);
    // The palette it brought is the chart's, its colours named by what they paint.
    CM_Palette* brought = set->GetCurrentPaletteList()->GetPaletteByName(UT_String("Mouth A"));
    ASSERT_NE(brought, nullptr) << "the template's palette is named after the template";
    // A set leaves out the palette's order but still demands exactly these four names: a missing
    // or an extra colour fails the comparison.
    std::set<std::string> colours;
    for (const auto& colour : *brought)
        colours.insert(colour->GetName().utf8());
    EXPECT_EQ(colours, (std::set<std::string>{"Inside", "Lips", "Teeth", "Tongue"}));

    // One undo has to take the level away again. The show/hide command then runs a second time,
    // which reverses the toggle made at the start.
    Trigger("editUndo");
    EXPECT_EQ(SceneTests::LevelNamed(*scene, "Mouth A"), nullptr);
    Trigger("LipSyncViewShowHide");
}

TEST_F(ShellProjectTest, the_library_window_lists_the_project_library)
{
    QV_CatalogRootNode* local = QV_TemplateMgr::GetInstance()->GetRoot(true);
    ASSERT_NE(local, nullptr);
    // The root takes ownership of the node through the unique_ptr, and the node is also given the
    // root as its parent. Four bytes of sound data are enough, since only the listed name is
    // checked.
    local->AddChild(std::make_unique<QV_SoundFileNode>(local, UT_String("voice.wav"),
                                                       std::vector<unsigned char>{'R', 'I', 'F', 'F'}, true));
    QV_Frame* frame = nullptr;
    // Called for its effect, with the result dropped: the panel is made on demand, so the widget
    // scan below could miss it without this call.
    ShellTestApplication::Get()->GetTemplateBrowserPtr();
    // Frames may exist for other projects, so the match is on the animation set as well as on the
    // type.
    for (QWidget* w : QApplication::allWidgets())
        if (auto* found = qobject_cast<QV_Frame*>(w); found && found->GetAnimationSet() == set)
            frame = found;
    ASSERT_NE(frame, nullptr) << "the Library window's frame follows the open project";
    frame->ShowProjectLibrary();
    ASSERT_NE(frame->GetItemList()->GetRow(0), nullptr);
    // The list shows the name without its extension: "voice.wav" appears as "voice".
    EXPECT_EQ(frame->GetItemList()->GetRow(0)->text(0), QStringLiteral("voice"));
}

namespace {

// The names of the general libraries the manager holds, "(locked)" marked.
QStringList GeneralLibraries()
{
    // Names stay in the manager's order, so comparing the result with a fixed list checks the
    // order of the libraries too.
    QStringList names;
    for (QV_CatalogRootNode* root : QV_TemplateMgr::GetInstance()->GetRoots(QV_TemplateMgr::eGeneralTemplates))
        names << root->GetName().ToQString() + (root->IsLocked() ? " (locked)" : "");
    return names;
}

// Gives the first general library with this name, or null. The tests call it again after opening
// another project rather than keep the earlier pointer.
QV_CatalogRootNode* GeneralLibrary(const char* name)
{
    for (QV_CatalogRootNode* root : QV_TemplateMgr::GetInstance()->GetRoots(QV_TemplateMgr::eGeneralTemplates))
        if (root->GetName() == UT_String(name))
            return root;
    return nullptr;
}

} // namespace

// Two paths are remembered, one of them damaged, and a new project is opened twice with a save in
// between. The first opening must report the damaged file, the save must drop it from the
// preferences, and the second opening must then be silent.
TEST_F(ShellProjectTest, the_users_libraries_are_remembered_in_the_preferences_and_open_with_every_project)
{
    CvnTestTemp temp;
    PR_Preferences* preferences = PR_Preferences::GetInstance();
    const UT_String section("Template");
    // Cleans up in a destructor because a failing ASSERT returns from the test at once. The
    // preferences and the template manager are singletons, so anything left in them would reach
    // the tests that follow. Being declared after temp, this object is destroyed first, and the
    // global folder is reset before temp goes.
    struct Restore
    {
        ~Restore()
        {
            PR_Preferences* preferences = PR_Preferences::GetInstance();
            for (const char* key : {"GlobalTemplateCount", "GlobalTemplatePath1", "GlobalTemplatePath2"})
                preferences->DeleteUserPref(UT_String("Template"), UT_String(key));
            QV_TemplateMgr::GetInstance()->SetGlobalFolder(PL_FileSpec());
        }
    } restore;
    // Keeps the global library inside the temporary folder, so that the test does not depend on
    // one already set up on the machine.
    QV_TemplateMgr::GetInstance()->SetGlobalFolder(PL_FileSpec(UT_String(temp.file("Global"))));
    // The user's library "Walks" elsewhere on the disk, and a file that is
    // no longer a library.
    const QString walks = temp.file("Mine/Walks.qvc");
    QDir().mkpath(temp.file("Mine"));
    {
        // The root lives only in this block. Once it is stored, the file on disk is what the new
        // project has to load from.
        QV_CatalogRootNode root{UT_String("Walks")};
        CDatabaseManager::StoreTemplateRoot(PL_FileSpec(UT_String(walks)), &root);
    }
    const QString damaged = temp.file("Old/Old.qvc");
    QDir().mkpath(temp.file("Old"));
    {
        // Leaving the block closes the file, which flushes its text to disk before the new project
        // tries to read it.
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a library");
    }
    // The count says how many numbered path keys follow, starting at 1. The damaged path comes
    // first on purpose: failing on it must not stop the second from being loaded.
    preferences->StoreUserPref(section, UT_String("GlobalTemplateCount"), 2);
    preferences->StoreUserPathPref(section, UT_String("GlobalTemplatePath1"), PL_FileSpec(UT_String(damaged)));
    preferences->StoreUserPathPref(section, UT_String("GlobalTemplatePath2"), PL_FileSpec(UT_String(walks)));

    // File > New: the remembered library opens for changes; the damaged
    // one is reported and left alone.
    {
        // Collects the message boxes raised while it is in scope. Of the two remembered paths just
        // one may raise a box.
        ShellBoxes boxes;
        Trigger("fileNew");
        QCoreApplication::processEvents();
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].title, UT_String("Error"));
        EXPECT_EQ(boxes.shown[0].text, UT_String("Cannot open library.\n[E1038]"));
    }
    // File > New replaces the working document, so the fixture's pointer has to be fetched again;
    // the undo manager used below must be the new project's.
    set = App()->GetWorkingDocument()->GetAnimationSet();
    // The damaged library is absent, and no name carries "(locked)", so all three libraries can be
    // changed.
    EXPECT_EQ(GeneralLibraries(), (QStringList{"Local", "Global", "Walks"}));
    QV_CatalogRootNode* library = GeneralLibrary("Walks");
    ASSERT_NE(library, nullptr);

    // A catalogue made in it as the library window makes one, then
    // File > Save Global Library writes it and remembers only it.
    QV_CatalogNode moves(nullptr, UT_String("Moves"), true);
    {
        std::unique_ptr<UT_Command> create(
            new QV_NewNodeCommand(&moves, nullptr, nullptr, library->GetId(), UT_String(), AS_DopeSheetId()));
        // Execute returns the command that reverses the change. Filing it with the undo manager
        // makes the new catalogue an ordinary undoable step.
        UT_Command* reverse = create->Execute();
        ASSERT_NE(reverse, nullptr);
        set->GetUndoRedoManager()->AddUndo(reverse, UT_String("New Catalog"));
    }
    // The save command is enabled after the edit and must be disabled again after saving, so it
    // follows whether a library has unsaved changes.
    ASSERT_TRUE(Enabled("saveGlobalTemplates"));
    {
        ShellBoxes boxes;
        Trigger("saveGlobalTemplates");
        EXPECT_TRUE(boxes.shown.empty()) << (boxes.shown.empty() ? "" : boxes.shown[0].text.utf8());
    }
    // The defaults, -1 and an empty path, tell a missing preference from a stored one. The count
    // falls from 2 to 1, and the Walks path moves up from key 2 to key 1.
    EXPECT_EQ(preferences->LoadUserPref(section, UT_String("GlobalTemplateCount"), -1), 1);
    EXPECT_EQ(preferences->LoadUserPathPref(section, UT_String("GlobalTemplatePath1"), PL_FileSpec()).GetFilePath(),
              UT_String(walks));
    EXPECT_FALSE(Enabled("saveGlobalTemplates"));
    QFile kept(damaged);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("not a library"));

    // The next project opens it with its catalogue, and nothing to report.
    {
        ShellBoxes boxes;
        Trigger("fileNew");
        QCoreApplication::processEvents();
        EXPECT_TRUE(boxes.shown.empty());
    }
    // Project and library are both looked up again after the switch. Exactly one child means the
    // catalogue was neither lost nor doubled on its way through the file.
    set = App()->GetWorkingDocument()->GetAnimationSet();
    library = GeneralLibrary("Walks");
    ASSERT_NE(library, nullptr);
    ASSERT_EQ(library->GetChildren().size(), 1u);
    EXPECT_EQ(library->GetChildren()[0]->GetName(), UT_String("Moves"));
    EXPECT_FALSE(library->IsLocked());
}

namespace {

// Two passes: the first prefers a frame whose object name is not the plain "QV_Frame", the second
// accepts any frame of this project. Null if there is none.
QV_Frame* TemplatesPanel(CAnimationSetObj* set)
{
    // Tabbed behind in a new project: made once the user reaches it.
    ShellTestApplication::Get()->GetTemplateBrowserPtr();
    for (QWidget* w : QApplication::allWidgets())
        if (auto* found = qobject_cast<QV_Frame*>(w); found && found->GetAnimationSet() == set &&
                                                      found->objectName() != QLatin1String("QV_Frame"))
            return found;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* found = qobject_cast<QV_Frame*>(w); found && found->GetAnimationSet() == set)
            return found;
    return nullptr;
}

} // namespace

TEST_F(ShellProjectTest, the_library_panel_renders_thumbnails_in_large_icons_with_the_progress_in_the_status_bar)
{
    SceneTests::AddToProject(*set, "vector Walk: A B\n");
    CDopeSheetObj* scene = set->GetCurrentDopeSheet();
    QV_CatalogRootNode* local = QV_TemplateMgr::GetInstance()->GetRoot(true);
    ASSERT_NE(local, nullptr);
    // The drag adapter addresses a level by its column, so the level's id is translated first.
    // This way the test does not rely on where the new level was inserted.
    const int column = scene->GetSPCompositionOrder()->GetVisIdxFromLevelId(
                                                          AS_COVisIdx::eGroup1,
                                                          SceneTests::LevelNamed(*scene, "Walk")->GetLevelId())
                           .index;
    for (const char* name : {"walk.qvx", "stride.qvx"}) {
        // The last two numbers are the first and last row, both included: 0 to 1 covers the cells
        // A and B.
        DD_CellItrDragAdapter cells(scene, scene->GetSPCompositionOrder(), {AS_COVisIdx(AS_COVisIdx::eGroup1, column)},
                                    0, 1, DD_DragMode(false));
        local->AddChild(std::make_unique<QV_QuorvaneTemplate>(local, UT_String(name), cells));
    }
    QV_Frame* frame = TemplatesPanel(set);
    ASSERT_NE(frame, nullptr);
    frame->ShowProjectLibrary();
    QV_RightListCtrl* list = frame->GetItemList();
    ASSERT_EQ(list->count(), 2);
    EXPECT_NE(frame->GetPreview(), nullptr) << "the preview sits beside the list";
    ASSERT_NE(list->GetContextMenu(), nullptr);
    QStringList offered;
    // Ampersands only mark keyboard shortcuts in the menu text, so they are removed before
    // comparing.
    for (QAction* action : list->GetContextMenu()->actions())
        if (!action->isSeparator())
            offered << action->text().remove('&');
    EXPECT_TRUE(offered.contains("Large Icons")) << offered.join(", ").toStdString();

    Trigger("qvRightViewLargeIcon");
    EXPECT_EQ(list->mode(), UI_MultipleListView::LargeIconMode);
    // Checked straight after the command, since the job ends by itself once its entries are done.
    ASSERT_TRUE(list->IsGeneratingThumbnails());
    auto* progress = App()->GetMainWindow()->findChild<QProgressBar*>();
    ASSERT_NE(progress, nullptr);
    // isVisibleTo asks whether the bar would show if its parent did, so the check holds even when
    // the main window is not on screen. The maximum of 2 is one step for each template.
    EXPECT_TRUE(progress->isVisibleTo(progress->parentWidget()));
    EXPECT_EQ(progress->maximum(), 2);
    auto* message = App()->GetMainWindow()->findChild<QLabel*>(QStringLiteral("long message"));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), QStringLiteral("Generating Thumbnails    "));

    // One entry per 100 ms tick of the list's own timer.
    RunUntil([&] { return !list->IsGeneratingThumbnails(); }, 4000);
    EXPECT_FALSE(list->IsGeneratingThumbnails());
    EXPECT_FALSE(progress->isVisibleTo(progress->parentWidget()));
    for (std::size_t i = 0; i < 2; ++i) {
        ASSERT_NE(list->GetRow(i), nullptr);
        EXPECT_TRUE(list->GetRow(i)->m_thumbnailDone);
        // An icon may return a smaller pixmap than requested but does not enlarge it, so getting
        // 80 by 80 shows the thumbnail was made at least that big.
        const QImage shown = list->GetRow(i)->GetIconItem()->icon().pixmap(80, 80).toImage();
        EXPECT_EQ(shown.size(), QSize(80, 80));
    }
}

TEST_F(ShellProjectTest, a_template_double_clicked_in_the_library_panel_plays_in_its_preview_as_a_new_scene_would_show_it)
{
    SceneTests::AddToProject(*set, "vector Walk: A B C D\n");
    CDopeSheetObj* scene = set->GetCurrentDopeSheet();
    QV_CatalogRootNode* local = QV_TemplateMgr::GetInstance()->GetRoot(true);
    ASSERT_NE(local, nullptr);
    const int column = scene->GetSPCompositionOrder()->GetVisIdxFromLevelId(
                                                          AS_COVisIdx::eGroup1,
                                                          SceneTests::LevelNamed(*scene, "Walk")->GetLevelId())
                           .index;
    DD_CellItrDragAdapter cells(scene, scene->GetSPCompositionOrder(), {AS_COVisIdx(AS_COVisIdx::eGroup1, column)}, 0,
                                3, DD_DragMode(false));
    // Added in reverse order and with a capital W on purpose. Sorting by character code would put
    // "Walk cycle" before "bounce", because capitals come first; only a sort that ignores case
    // puts "bounce" in row 0.
    local->AddChild(std::make_unique<QV_QuorvaneTemplate>(local, UT_String("Walk cycle.qvx"), cells));
    local->AddChild(std::make_unique<QV_QuorvaneTemplate>(local, UT_String("bounce.qvx"), cells));
    QV_Frame* frame = TemplatesPanel(set);
    ASSERT_NE(frame, nullptr);
    frame->ShowProjectLibrary();
    QV_RightListCtrl* list = frame->GetItemList();
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->GetRow(0)->text(0), QStringLiteral("bounce")) << "by name, whatever the case";

    // The user double-clicks the walk in the list.
    QV_RightListCtrlItem* walk = list->GetRow(1);
    IconView* icons = list->GetIconView();
    // The rectangle is in viewport coordinates, which is why the clicks go to the viewport. An
    // empty one would mean the item has no place on screen and the clicks would miss it.
    const QRect at = icons->visualItemRect(walk->GetIconItem());
    ASSERT_FALSE(at.isEmpty());
    // A double click as the system sends it: a click, then the second press.
    QTest::mouseClick(icons->viewport(), Qt::LeftButton, Qt::NoModifier, at.center());
    QTest::mouseDClick(icons->viewport(), Qt::LeftButton, Qt::NoModifier, at.center());
    QV_PreviewCtrl* preview = frame->GetPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->GetSelectedItemId(), walk->GetItemId());
    // Rows 0 to 3 were copied into the template, which makes four frames.
    EXPECT_EQ(preview->GetFrameCount(), 4);
    ASSERT_NE(preview->GetMediaObj(), nullptr);
    AS_CameraLevelObj* camera = preview->GetMediaObj()->GetDopeSheet()->GetDefaultCamera();
    ASSERT_NE(camera, nullptr) << "the template has the default levels of a new scene";
    EXPECT_EQ(camera->GetWidth(), double(set->GetCameraWidth()));
    EXPECT_EQ(camera->GetHeight(), double(set->GetCameraHeight()));

    // Play runs at the project's frame rate.
    preview->GetPlayButton()->setChecked(true);
    // The interval is the length of one frame in milliseconds: at 25 frames a second it would be
    // 40. Releasing the button must stop the timer.
    EXPECT_EQ(preview->GetTimer().interval(), 1000 / set->GetFrameRate());
    preview->GetPlayButton()->setChecked(false);
    EXPECT_FALSE(preview->GetTimer().isActive());
}
