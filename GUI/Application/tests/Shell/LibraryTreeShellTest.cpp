// The library tree of the Library window as an animator uses it: the
// project and its library side by side, a catalogue made from the tree's
// menu command and named in place, selected (the list fills, the caption
// names it), deleted, and every step undone and redone from the Edit menu;
// a library file opened, locked, unlocked, reloaded and closed.

#include "GUI/Application/tests/Shell/ShellSaveAs.h"
#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/Templates/QV_Frame.h"
#include "GUI/Templates/QV_LeftTreeCtrl.h"
#include "GUI/Templates/QV_RightListCtrl.h"
#include "GUI/Windows/GUT_FileDialog.h"
#include "Service/Persistence/CDatabaseManager.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_BufferFile.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Scene/AS_MediaObj.h"
#include "Service/Templates/QV_QuorvaneTemplateFile.h"
#include "TestSupport/CvnTestTemp.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Templates/QV_CatalogRootNode.h"
#include "Service/Templates/QV_TemplateMgr.h"
#include "Service/Templates/QV_TemplateNodes.h"
#include "Service/DragDrop/Cells/DD_CellItrDragAdapter.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "TestSupport/DragDrop/CvnScriptedDragSource.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/Templates/OlderTemplates.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Gives the tree panel that belongs to this animation set, or null if none has a tree yet, so
// callers assert the result before using it. Matching on the set keeps a panel of another document
// from being taken.
QV_Frame* TreePanel(CAnimationSetObj* set)
{
    // Tabbed behind in a new project: made once the user reaches it.
    ShellTestApplication::Get()->GetTemplateBrowserPtr();
    // allWidgets covers the whole application, hidden widgets included, so a panel that is tabbed
    // behind is found without knowing its parent. A panel whose tree is not made yet is passed
    // over.
    for (QWidget* w : QApplication::allWidgets())
        if (auto* found = qobject_cast<QV_Frame*>(w); found && found->GetAnimationSet() == set && found->GetTree())
            return found;
    return nullptr;
}

// Compares the exact text of column 0 and gives the first match, or null. The tests call it again
// after commands that change the tree instead of holding on to an item.
QTreeWidgetItem* TopItem(QTreeWidget* tree, const QString& text)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->text(0) == text)
            return tree->topLevelItem(i);
    return nullptr;
}

QStringList Children(QTreeWidgetItem* item)
{
    QStringList names;
    // The test of item sits in the loop condition, so a null item gives an empty list, just like
    // an item without children. Where the difference matters, assert the item first.
    for (int i = 0; item && i < item->childCount(); ++i)
        names << item->child(i)->text(0);
    return names;
}

} // namespace

TEST_F(ShellProjectTest, the_library_tree_makes_names_selects_deletes_and_undoes_catalogues)
{
    QV_Frame* frame = TreePanel(set);
    ASSERT_NE(frame, nullptr) << "the Library window has its tree";
    QV_LeftTreeCtrl* tree = frame->GetTree();
    frame->show();
    QCoreApplication::processEvents();
    QV_CatalogRootNode* local = QV_TemplateMgr::GetInstance()->GetRoot(true);
    ASSERT_NE(local, nullptr);
    QTreeWidgetItem* animation = TopItem(tree, QStringLiteral("Animation"));
    ASSERT_NE(animation, nullptr);
    // The project's single scene is the one child here, so child(0) is that scene and its own
    // children are the levels.
    ASSERT_EQ(animation->childCount(), 1);
    EXPECT_FALSE(Children(animation->child(0)).isEmpty()) << "the scene's drawing level";
    QTreeWidgetItem* library = TopItem(tree, local->GetName().ToQString());
    ASSERT_NE(library, nullptr) << "the project's library beside the project";
    ASSERT_NE(tree->GetContextMenu(), nullptr);
    QStringList offered;
    // Separators have no command, and the ampersand that marks a shortcut letter would spoil the
    // comparison, so the first are skipped and the second is removed.
    for (QAction* action : tree->GetContextMenu()->actions())
        if (!action->isSeparator())
            offered << action->text().remove('&');
    EXPECT_TRUE(offered.contains("New Catalog")) << offered.join(", ").toStdString();

    // New Catalog on the library: named in place "Moves".
    tree->setCurrentItem(library);
    ASSERT_TRUE(Enabled("qvLeftContextNewCatalog"));
    Trigger("qvLeftContextNewCatalog");
    // The catalogue is already in the tree under its offered name while the editor is still open.
    // Making it and naming it are therefore two steps, which the undo part below counts on.
    EXPECT_EQ(Children(library), QStringList{QStringLiteral("NewCatalog")});
    ASSERT_TRUE(tree->IsRenaming());
    // IsRenaming is asserted first, so the line edit found among the tree's descendants is taken
    // to be the one for the name.
    auto* editor = tree->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("Moves"));
    // The key goes straight to the editor, so the test needs neither keyboard focus nor an active
    // window. sendEvent returns once the event is handled and does not take ownership, which is
    // why the event may live on the stack.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(editor, &enter);
    QCoreApplication::processEvents();
    ASSERT_EQ(local->GetChildren().size(), 1u);
    // A borrowed pointer: the library's child list owns the node. It is used only up to the added
    // sound, before the undo below takes the catalogue out of the list.
    auto* moves = dynamic_cast<QV_CatalogNode*>(local->GetChildren()[0].get());
    ASSERT_NE(moves, nullptr);
    EXPECT_EQ(moves->GetName(), UT_String("Moves"));
    EXPECT_EQ(Children(library), QStringList{QStringLiteral("Moves")});

    // Selecting it fills the list and names it in the caption.
    moves->AddChild(std::make_unique<QV_SoundFileNode>(moves, UT_String("step.wav"),
                                                       std::vector<unsigned char>{'R', 'I', 'F', 'F'}, true));
    // Qt reports no change when the item set is already the current one. Going to the library
    // first and then to the catalogue makes a real change of selection, made after step.wav was
    // added.
    tree->setCurrentItem(library);
    tree->setCurrentItem(library->child(0));
    // The caption is the path within the library joined by a backslash: a library named Demo would
    // give "Library - Demo\Moves".
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Library - ") + local->GetName().ToQString() + "\\Moves");
    ASSERT_NE(frame->GetItemList()->GetRow(0), nullptr);
    // The list leaves out the extension, so the node step.wav reads "step".
    EXPECT_EQ(frame->GetItemList()->GetRow(0)->text(0), QStringLiteral("step"));

    // Edit > Undo takes the name back, then the catalogue; Redo both again.
    EXPECT_EQ(UndoOrRedo("editUndo").remove('&'), QStringLiteral("Undo Rename"));
    EXPECT_EQ(Children(library), QStringList{QStringLiteral("NewCatalog")});
    EXPECT_EQ(UndoOrRedo("editUndo").remove('&'), QStringLiteral("Undo New Catalog"));
    EXPECT_TRUE(Children(library).isEmpty());
    EXPECT_TRUE(local->GetChildren().empty());
    // Two redos for two steps, in the opposite order to the undos: the first brings the catalogue
    // back as NewCatalog, the second names it Moves.
    UndoOrRedo("editRedo");
    UndoOrRedo("editRedo");
    EXPECT_EQ(Children(library), QStringList{QStringLiteral("Moves")});

    // Delete: off on the library itself, on for the catalogue; undoable.
    tree->setCurrentItem(library);
    EXPECT_FALSE(Enabled("qvLeftContextDelete"));
    // The child is fetched anew because undo took the catalogue's item out of the tree and redo
    // put one back; an item kept from before could be gone.
    tree->setCurrentItem(library->child(0));
    ASSERT_TRUE(Enabled("qvLeftContextDelete"));
    Trigger("qvLeftContextDelete");
    EXPECT_TRUE(Children(library).isEmpty());
    EXPECT_TRUE(local->GetChildren().empty());
    EXPECT_EQ(UndoOrRedo("editUndo").remove('&'), QStringLiteral("Undo Delete"));
    EXPECT_EQ(Children(library), QStringList{QStringLiteral("Moves")});
    frame->hide();
}

TEST_F(ShellProjectTest, a_library_file_is_opened_locked_unlocked_and_reloaded_from_the_library_tree)
{
    QV_Frame* frame = TreePanel(set);
    ASSERT_NE(frame, nullptr);
    QV_LeftTreeCtrl* tree = frame->GetTree();
    frame->show();
    QCoreApplication::processEvents();
    CvnTestTemp temp;
    // The library gets a folder of its own, which must exist before the file is stored; its lock
    // file is expected in the same folder further down.
    QDir().mkpath(temp.file("Walks"));
    const QString path = temp.file("Walks/Walks.qvc");
    {
        // This root lives only in the block. It is gone before the shell opens the file, so what
        // the tree shows afterwards has come from disk.
        QV_CatalogRootNode library{UT_String("Walks")};
        library.AddChild(std::make_unique<QV_CatalogNode>(&library, UT_String("Cycles"), true));
        CDatabaseManager::StoreTemplateRoot(PL_FileSpec(UT_String(path)), &library);
    }
    // File chosen in the open dialog.
    GUT_FileDialog::SetDialogScript([&](const GUT_FileDialog::DialogRequest&) { return std::vector<UT_String>{UT_String(path)}; });
    ASSERT_TRUE(Enabled("qvLeftContextOpenLibrary"));
    Trigger("qvLeftContextOpenLibrary");
    // The script holds a reference to a local variable, so it is taken away as soon as the command
    // has run. Left in place it could answer a later dialog or outlive the test.
    GUT_FileDialog::SetDialogScript({});
    QTreeWidgetItem* walks = TopItem(tree, QStringLiteral("Walks"));
    ASSERT_NE(walks, nullptr);
    EXPECT_EQ(tree->indexOfTopLevelItem(walks), tree->topLevelItemCount() - 1) << "shown last";
    EXPECT_EQ(Children(walks), QStringList{QStringLiteral("Cycles")});
    QV_CatalogRootNode* library = nullptr;
    // The manager is searched by name and the loop runs to its end, so the last root called Walks
    // would win if there were several.
    for (QV_CatalogRootNode* root : QV_TemplateMgr::GetInstance()->GetRoots(QV_TemplateMgr::eGeneralTemplates))
        if (root->GetName() == UT_String("Walks"))
            library = root;
    ASSERT_NE(library, nullptr);
    EXPECT_FALSE(library->IsLocked());

    // Modify Library off: locked (nothing was changed, nothing asked).
    tree->setCurrentItem(walks);
    ASSERT_TRUE(Enabled("qvLeftContextLock"));
    // The check mark means the opposite of what the action's id suggests: checked is open for
    // changes, unchecked is locked. It therefore goes with IsLocked being false above.
    EXPECT_TRUE(Action("qvLeftContextLock")->GetQAction()->isChecked());
    {
        ShellBoxes boxes;
        Trigger("qvLeftContextLock");
        // An empty list shows that locking an unchanged library raised no question.
        EXPECT_TRUE(boxes.shown.empty());
    }
    // The root is asked for again after the command, so the test does not depend on the old object
    // surviving the change. back() relies on Walks being the last general library, as it was
    // opened last.
    library = QV_TemplateMgr::GetInstance()->GetRoots(QV_TemplateMgr::eGeneralTemplates).back();
    EXPECT_TRUE(library->IsLocked());
    walks = TopItem(tree, QStringLiteral("Walks"));
    ASSERT_NE(walks, nullptr);
    // What is enabled depends on the selected item, so the library is selected again before the
    // commands are looked at.
    tree->setCurrentItem(walks);
    EXPECT_FALSE(Enabled("qvLeftContextNewCatalog")) << "a locked library takes no catalogue";
    EXPECT_FALSE(Enabled("qvLeftContextDeleteLibrary"));

    // And on again: open for changes, its lock file taken.
    Trigger("qvLeftContextLock");
    library = QV_TemplateMgr::GetInstance()->GetRoots(QV_TemplateMgr::eGeneralTemplates).back();
    EXPECT_FALSE(library->IsLocked());
    // The lock file stands beside the library with the same base name: Walks.qvc goes with
    // Walks.lock.
    EXPECT_TRUE(QFile::exists(temp.file("Walks/Walks.lock")));

    // A catalogue selected, the list's Refresh reloads the library from disk
    // and selects it again.
    walks = TopItem(tree, QStringLiteral("Walks"));
    ASSERT_NE(walks, nullptr);
    tree->setCurrentItem(walks->child(0));
    Trigger("qvRightRefresh");
    walks = TopItem(tree, QStringLiteral("Walks"));
    ASSERT_NE(walks, nullptr);
    ASSERT_NE(tree->currentItem(), nullptr);
    // Compared by text and not by pointer, since the reload may have replaced the items. Cycles
    // was current before the Refresh and has to be current after it.
    EXPECT_EQ(tree->currentItem()->text(0), QStringLiteral("Cycles"));
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Library - Walks\\Cycles"));

    // Closed: gone from the tree and the manager.
    tree->setCurrentItem(walks);
    // The command closes the library of the current item, hence the selection just before it, made
    // with the item looked up after the reload.
    Trigger("qvLeftContextCloseLibrary");
    EXPECT_EQ(TopItem(tree, QStringLiteral("Walks")), nullptr);
    frame->hide();
}

namespace {

// The item of a level of the project's first scene.
QTreeWidgetItem* LevelItem(QTreeWidget* tree, const QString& name)
{
    QTreeWidgetItem* animation = TopItem(tree, QStringLiteral("Animation"));
    QTreeWidgetItem* scene = animation ? animation->child(0) : nullptr;
    // An item below a collapsed parent has no rectangle in the view. Expanding the scene gives the
    // level found below a place that a drag can use.
    if (scene)
        scene->setExpanded(true);
    // With no project item or no scene the loop does not start and the result is null, the same as
    // for an unknown level name.
    for (int i = 0; scene && i < scene->childCount(); ++i)
        if (scene->child(i)->text(0) == name)
            return scene->child(i);
    return nullptr;
}

} // namespace

// Adds to the project fixture a quick way to make catalogues, for tests that need them as places
// to drop on and not for their names.
class LibraryDragShellTest : public ShellProjectTest
{
protected:
    // New Catalog on the item, its name left as offered.
    void NewCatalogUnder(QV_LeftTreeCtrl* tree, QTreeWidgetItem* item)
    {
        tree->setCurrentItem(item);
        Trigger("qvLeftContextNewCatalog");
        // Return is sent without changing the text, which accepts the offered name and ends the
        // renaming. If no editor has opened, the catalogue is left as it is.
        if (auto* editor = tree->findChild<QLineEdit*>()) {
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(editor, &enter);
            QCoreApplication::processEvents();
        }
    }
};

TEST_F(LibraryDragShellTest, levels_become_a_template_that_drops_onto_a_scene_and_catalogues_move_each_as_one_step)
{
    // The line describes a drawing level Walk with the cells A and B, the same text that CellsOf
    // must give for the dropped copy later on.
    SceneTests::AddToProject(*set, "vector Walk: A B\n");
    // The level is announced as the program's own commands do.
    AS_DopeSheetLevelObj* added = SceneTests::LevelNamed(*set->GetCurrentDopeSheet(), "Walk");
    set->GetDopeSheetNotifProxy()->NotifyLevelList(nullptr, AS_DopeSheetUpdateData::eLevelsAdded,
                                                   *set->GetCurrentDopeSheet(), {added->GetLevelId()},
                                                   {added->GetCommonLevelId()});
    QV_Frame* frame = TreePanel(set);
    ASSERT_NE(frame, nullptr);
    QV_LeftTreeCtrl* tree = frame->GetTree();
    QV_RightListCtrl* list = frame->GetItemList();
    // Drops are aimed at the middle of tree rows, so the panel needs a real size with those rows
    // in view.
    frame->resize(700, 600);
    frame->show();
    QCoreApplication::processEvents();
    QV_CatalogRootNode* local = QV_TemplateMgr::GetInstance()->GetRoot(true);
    ASSERT_NE(local, nullptr);
    QTreeWidgetItem* library = TopItem(tree, local->GetName().ToQString());
    ASSERT_NE(library, nullptr);
    NewCatalogUnder(tree, library);
    library = TopItem(tree, local->GetName().ToQString());
    NewCatalogUnder(tree, library);
    library = TopItem(tree, local->GetName().ToQString());
    // The second catalogue is offered a name its sibling does not have, so the number in brackets
    // tells the two apart in the checks that follow.
    ASSERT_EQ(Children(library), (QStringList{QStringLiteral("NewCatalog"), QStringLiteral("NewCatalog(2)")}));
    // Every row must be open and laid out before its rectangle is read, or the drop points would
    // not lie on the catalogues.
    tree->expandAll();
    QCoreApplication::processEvents();

    // The scene's level dragged onto the first catalogue: a template of it.
    QTreeWidgetItem* walk = LevelItem(tree, QStringLiteral("Walk"));
    ASSERT_NE(walk, nullptr) << Children(TopItem(tree, QStringLiteral("Animation"))->child(0)).join(", ").toStdString();
    tree->setCurrentItem(walk);
    {
        ShellBoxes boxes;
        // The drop point is the centre of the first catalogue's row in viewport coordinates, as
        // visualItemRect gives it. The script is set up before dragObject, which drags the current
        // item, and ends with the block, so it covers this one drag only.
        CvnScriptedDrags drags(tree->viewport(), {tree->visualItemRect(library->child(0)).center()});
        tree->dragObject();
        EXPECT_TRUE(boxes.shown.empty());
    }
    auto* moves = dynamic_cast<QV_CatalogNode*>(local->GetChildren()[0].get());
    ASSERT_NE(moves, nullptr);
    ASSERT_EQ(moves->GetChildren().size(), 1u);
    EXPECT_NE(dynamic_cast<QV_QuorvaneTemplate*>(moves->GetChildren()[0].get()), nullptr);
    {
        // The action is only brought up to date and read, not triggered: the template has to stay
        // in the catalogue for the next drag.
        GUT_Action* undo = Action("editUndo");
        undo->validateAction();
        EXPECT_EQ(undo->GetQAction()->text().remove('&'), QStringLiteral("Undo Copy"));
    }

    // The template dragged from the list onto the scene: a new level after
    // the last, one step.
    library = TopItem(tree, local->GetName().ToQString());
    tree->setCurrentItem(library->child(0));
    ASSERT_NE(list->GetRow(0), nullptr);
    // Current and selected are separate states in Qt, so both are set to make the row stand as if
    // the user had clicked it.
    list->setCurrentItem(list->GetRow(0));
    list->setSelected(list->GetRow(0), true);
    CDopeSheetObj* scene = set->GetCurrentDopeSheet();
    // The count before the drop is also the index the new level will have. With 2 visible levels
    // the count becomes 3 and the dropped level is at index 2.
    const int columns = scene->GetSPCompositionOrder()->GetVisibleSize(AS_COVisIdx::eGroup3);
    const std::string before = SceneTests::Digest(*set);
    QTreeWidgetItem* sceneItem = TopItem(tree, QStringLiteral("Animation"))->child(0);
    {
        ShellBoxes boxes;
        CvnScriptedDrags drags(tree->viewport(), {tree->visualItemRect(sceneItem).center()});
        list->dragObject();
        EXPECT_TRUE(boxes.shown.empty());
    }
    ASSERT_EQ(scene->GetSPCompositionOrder()->GetVisibleSize(AS_COVisIdx::eGroup3), columns + 1);
    auto* dropped = dynamic_cast<AS_DrawingLevelObj*>(
        scene->GetSPCompositionOrder()->GetLevelVisiblePtr(AS_COVisIdx(AS_COVisIdx::eGroup3, columns)));
    ASSERT_NE(dropped, nullptr);
    EXPECT_EQ(SceneTests::CellsOf(*dropped), "A B");
    EXPECT_NE(LevelItem(tree, dropped->GetLevelName().ToQString()), nullptr) << "the tree lists the new level";
    // The timeline gives the new level its row once events run.
    QCoreApplication::processEvents();
    // Taken only after the waiting events have run, so it holds the settled state that redo must
    // reach again. Taken earlier, it could lack the new row.
    const std::string after = SceneTests::Digest(*set);
    EXPECT_EQ(UndoOrRedo("editUndo").remove('&'), QStringLiteral("Undo Copy"));
    EXPECT_EQ(SceneTests::Digest(*set), before);
    UndoOrRedo("editRedo");
    EXPECT_EQ(SceneTests::Digest(*set), after);

    // A catalogue dragged onto the other moves there; Undo puts it back.
    library = TopItem(tree, local->GetName().ToQString());
    tree->expandAll();
    tree->setCurrentItem(library->child(0));
    {
        ShellBoxes boxes;
        CvnScriptedDrags drags(tree->viewport(), {tree->visualItemRect(library->child(1)).center()});
        tree->dragObject();
        EXPECT_TRUE(boxes.shown.empty());
    }
    // Only one catalogue is left at the top because the other was moved into it, not copied.
    ASSERT_EQ(local->GetChildren().size(), 1u);
    library = TopItem(tree, local->GetName().ToQString());
    EXPECT_EQ(Children(library), QStringList{QStringLiteral("NewCatalog(2)")});
    EXPECT_EQ(Children(library->child(0)), QStringList{QStringLiteral("NewCatalog")});
    EXPECT_EQ(UndoOrRedo("editUndo").remove('&'), QStringLiteral("Undo Move"));
    library = TopItem(tree, local->GetName().ToQString());
    QStringList back = Children(library);
    // Sorted because the test asks only that both catalogues are back at the top, not in which
    // order. The shorter name sorts first, being the start of the other.
    back.sort();
    EXPECT_EQ(back, (QStringList{QStringLiteral("NewCatalog"), QStringLiteral("NewCatalog(2)")}));
    frame->hide();
}

TEST_F(LibraryDragShellTest, a_template_file_is_imported_edited_in_place_left_by_return_to_scene_and_its_edit_undone_from_the_scene)
{
    SceneTests::AddToProject(*set, "vector Walk: A B\n");
    CDopeSheetObj* scene = set->GetCurrentDopeSheet();
    QV_Frame* frame = TreePanel(set);
    ASSERT_NE(frame, nullptr);
    QV_LeftTreeCtrl* tree = frame->GetTree();
    QV_RightListCtrl* list = frame->GetItemList();
    frame->show();
    QCoreApplication::processEvents();
    QV_CatalogRootNode* local = QV_TemplateMgr::GetInstance()->GetRoot(true);
    ASSERT_NE(local, nullptr);
    // A template file on disk, written by the library's own writer.
    CvnTestTemp temp;
    // The position of Walk's column among the columns of this group; the drag adapter is told by
    // it which cells to take.
    const int column = scene->GetSPCompositionOrder()
                           ->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1,
                                                  SceneTests::LevelNamed(*scene, "Walk")->GetLevelId())
                           .index;
    {
        // The scratch root serves only as the template's parent while the file is written. It and
        // the cells are declared before the template, so both outlive it.
        QV_CatalogRootNode scratch{UT_String("Scratch")};
        DD_CellItrDragAdapter cells(scene, scene->GetSPCompositionOrder(), {AS_COVisIdx(AS_COVisIdx::eGroup1, column)},
                                    0, 1, DD_DragMode(false));
        QV_QuorvaneTemplate made(&scratch, UT_String("hop.qvx"), cells);
        ASSERT_TRUE(made.SaveTemplateToDisk(PL_FileSpec(UT_String(temp.file("hop.qvx")))));
    }
    QTreeWidgetItem* library = TopItem(tree, local->GetName().ToQString());
    ASSERT_NE(library, nullptr);
    tree->setCurrentItem(library);
    ASSERT_TRUE(Enabled("qvRightContextImportTemplate"));
    GUT_FileDialog::SetDialogScript(
        [&](const GUT_FileDialog::DialogRequest&) { return std::vector<UT_String>{UT_String(temp.file("hop.qvx"))}; });
    Trigger("qvRightContextImportTemplate");
    GUT_FileDialog::SetDialogScript({});
    ASSERT_NE(list->GetRow(0), nullptr);
    EXPECT_EQ(list->GetRow(0)->text(0), QStringLiteral("hop")) << "shown without its file's extension";
    // The import went into the library because that was the current item when the command ran.
    ASSERT_EQ(local->GetChildren().size(), 1u);
    EXPECT_EQ(UndoOrRedo("editUndo").remove('&'), QStringLiteral("Undo Import Quorvane Template..."));
    EXPECT_TRUE(local->GetChildren().empty());
    UndoOrRedo("editRedo");
    ASSERT_EQ(local->GetChildren().size(), 1u);

    // Edit Template opens its scene; Return to Scene names the scene and
    // goes back to it.
    tree->setCurrentItem(library);
    list->setCurrentItem(list->GetRow(0));
    list->setSelected(list->GetRow(0), true);
    // Return to Scene is off while a project scene is shown and comes on once a template is open,
    // as the check after Edit Template confirms.
    EXPECT_FALSE(Enabled("qvRightReturnToScene"));
    ASSERT_TRUE(Enabled("qvRightContextEdit"));
    Trigger("qvRightContextEdit");
    ASSERT_TRUE(set->IsCurrDSaTemplate());
    // Editing a template changes which sheet is current in the same animation set. The project's
    // scene stays alive meanwhile, so its pointer still serves for comparison.
    EXPECT_NE(set->GetCurrentDopeSheet(), scene);
    ASSERT_TRUE(Enabled("qvRightReturnToScene"));
    EXPECT_EQ(Action("qvRightReturnToScene")->GetQAction()->text().remove('&'),
              QStringLiteral("Return to Scene: ") + scene->GetName().ToQString());
    // An edit made in the template scene...
    CDopeSheetObj* templateScene = set->GetCurrentDopeSheet();
    // Counted before the edit, so that one added level and its removal by undo can both be
    // checked: 3 levels would go to 4 and back to 3.
    const int templateLevels = templateScene->GetSPCompositionOrder()->GetSize();
    {
        ShellBoxes boxes;
        Trigger("addPegElement");
    }
    ASSERT_EQ(templateScene->GetSPCompositionOrder()->GetSize(), templateLevels + 1);
    Trigger("qvRightReturnToScene");
    EXPECT_TRUE(set->IsCurrDSaScene());
    EXPECT_EQ(set->GetCurrentDopeSheet(), scene);

    // ...is undone there, from the project scene: the template scene is
    // shown again while its edit goes.
    UndoOrRedo("editUndo");
    EXPECT_TRUE(set->IsCurrDSaTemplate());
    EXPECT_EQ(set->GetCurrentDopeSheet(), templateScene);
    // The global cell iterator must change over together with the animation set, otherwise the two
    // would disagree about which sheet is shown.
    EXPECT_EQ(AS_GlobalCellIteratorObservable::GetInstance().GetDopeSheet(), templateScene);
    EXPECT_EQ(templateScene->GetSPCompositionOrder()->GetSize(), templateLevels);
    ASSERT_TRUE(Enabled("qvRightReturnToScene"));
    // Undo leaves the template scene open, so the command is needed once more to end on the
    // project's scene.
    Trigger("qvRightReturnToScene");
    EXPECT_EQ(set->GetCurrentDopeSheet(), scene);
    frame->hide();
}

namespace {

// Each drawing of the level by name with its content in the current form.
std::map<std::string, std::vector<unsigned char>> DrawingsOf(AS_DrawingLevelObj& level)
{
    std::map<std::string, std::vector<unsigned char>> contents;
    for (auto d = level.BeginDrawing(); d != level.EndDrawing(); ++d) {
        // Each drawing gets a memory file of its own, so its bytes can be compared without regard
        // to the order of the drawings.
        DB_MemFile mem;
        // A drawing without content writes nothing and still gets an entry, an empty one, so a
        // drawing lost altogether differs from one that is merely empty.
        if (const CPersistentObjBase* content = d->second->GetDrawingObj()) {
            // Opened with false for writing; the reader further down passes true. The store ends
            // with this block, before the buffer is copied.
            CPersistentStore out(&mem, false);
            out.StoreObject(content);
        }
        // Keyed by name suffix, so a drawing used by several cells, as A is in A B A, has one
        // entry. The bytes are copied because the memory file ends with each turn of the loop.
        contents[d->second->GetNameSuffix().utf8()] =
            std::vector<unsigned char>(mem.GetBuffer(), mem.GetBuffer() + mem.GetLength());
    }
    return contents;
}

} // namespace

// An old "v7.0" template of drawings, as the programs of that version wrote
// it, imported into the project's library: saving the project writes it as
// "v8.1", signed, and the reopened project's library gives the same cells
// and drawings back.
TEST_F(LibraryDragShellTest, an_imported_v7_0_template_is_saved_as_v8_1_and_reopens_with_its_drawings)
{
    SceneTests::AddToProject(*set, "vector Walk: A B A\n");
    CDopeSheetObj* scene = set->GetCurrentDopeSheet();
    AS_DrawingLevelObj* walk = SceneTests::DrawingLevelNamed(*scene, "Walk");
    ASSERT_NE(walk, nullptr);
    // Kept as plain bytes, independent of the level, which goes when the document is closed. The
    // last check compares the reopened drawings with them.
    const auto drawings = DrawingsOf(*walk);
    const AS_COVisIdx column =
        scene->GetSPCompositionOrder()->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, walk->GetLevelId());
    CvnTestTemp temp;
    {
        // The range 0 to 2 takes in all three cells, A B A, as the reopened level shows at the
        // end.
        const std::vector<unsigned char> old = TemplateTests::OlderTemplateOf(
            *scene, {column}, 0, 2, "v7.0", UT_String("(c) Old Studio"), UT_String("Bob"));
        QFile file(temp.file("Walk.qvx"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file closes at the end of the block, which flushes the bytes to disk before the
        // import reads them.
        file.write(reinterpret_cast<const char*>(old.data()), qint64(old.size()));
    }

    QV_Frame* frame = TreePanel(set);
    ASSERT_NE(frame, nullptr);
    frame->show();
    QCoreApplication::processEvents();
    QV_CatalogRootNode* local = QV_TemplateMgr::GetInstance()->GetRoot(true);
    ASSERT_NE(local, nullptr);
    frame->GetTree()->setCurrentItem(TopItem(frame->GetTree(), local->GetName().ToQString()));
    GUT_FileDialog::SetDialogScript(
        [&](const GUT_FileDialog::DialogRequest&) { return std::vector<UT_String>{UT_String(temp.file("Walk.qvx"))}; });
    Trigger("qvRightContextImportTemplate");
    GUT_FileDialog::SetDialogScript({});
    frame->hide();
    ASSERT_EQ(local->GetChildren().size(), 1u);
    auto* imported = dynamic_cast<QV_QuorvaneTemplate*>(local->GetChildren().at(0).get());
    ASSERT_NE(imported, nullptr);
    // Importing leaves the version as it was; it is the save below that brings the template up to
    // the current form.
    EXPECT_EQ(imported->GetVersion(), "v7.0");

    const QString saveTo = temp.file("Upgraded");
    // Stands ready before the save is triggered, to supply the path. The path has no extension;
    // the package is then expected under it with .qvpd added, and as a folder.
    ShellSaveAs saving(saveTo);
    Trigger("fileSave");
    const QString package = saveTo + ".qvpd";
    ASSERT_TRUE(QFileInfo(package).isDir());
    QStringList written;
    // Searched through all subfolders, so the test does not depend on where in the package the
    // template is put. Exactly one is expected, for the one template imported.
    for (QDirIterator files(package, {QStringLiteral("*.qvx")}, QDir::Files, QDirIterator::Subdirectories);
         files.hasNext();)
        written << files.next();
    ASSERT_EQ(written.size(), 1) << written.join(' ').toStdString();
    {
        QFile file(written.front());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Declared before the view, the store and the reader, so it is destroyed after them and
        // the memory they work on stays valid.
        const QByteArray bytes = file.readAll();
        DB_BufferFile view;
        view.SetView(reinterpret_cast<const unsigned char*>(bytes.constData()), unsigned(bytes.size()));
        CPersistentStore store(&view, true);
        QV_QuorvaneTemplateReader reader(store, QV_QuorvaneTemplateReader::eHeaderAndBody);
        ASSERT_TRUE(reader.IsValid());
        EXPECT_EQ(reader.GetFileVersion(), "v8.1");
        EXPECT_EQ(reader.GetArtistName(), UT_String("Bob"));
        EXPECT_NE(reader.GetLevelList(false), nullptr) << "its signature verifies";
    }

    App()->CloseWorkingDoc(false);
    // Objects released with deleteLater wait for the event loop to delete them. Sending those
    // events now clears the old document's leftovers before the package is opened.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    App()->fileOpen(PL_FileSpec(UT_String(package)), false);
    ASSERT_NE(App()->GetWorkingDocument(), nullptr);
    // Asked for again because the library belongs to the reopened project; the pointers taken
    // before the close must not be used from here on.
    local = QV_TemplateMgr::GetInstance()->GetRoot(true);
    ASSERT_NE(local, nullptr);
    ASSERT_EQ(local->GetChildren().size(), 1u);
    auto* reopened = dynamic_cast<QV_QuorvaneTemplate*>(local->GetChildren().at(0).get());
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->GetVersion(), "v8.1");
    AS_MediaObj* media = reopened->GetMediaObj(true, true);
    ASSERT_TRUE(media && media->GetDopeSheet());
    AS_DrawingLevelObj* again = SceneTests::DrawingLevelNamed(*media->GetDopeSheet(), "Walk");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(SceneTests::CellsOf(*again), "A B A");
    // Equal maps mean the same drawing names with the same bytes. Both sides were written in the
    // current form by DrawingsOf, so the older form of the imported file does not show as a
    // difference.
    EXPECT_EQ(DrawingsOf(*again), drawings);
}
