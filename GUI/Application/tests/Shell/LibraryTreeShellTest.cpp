// The library tree of the Library window as an animator uses it: the
// project and its library side by side, a catalogue made from the tree's
// menu command and named in place, selected (the list fills, the caption
// names it), deleted, and every step undone and redone from the Edit menu;
// a library file opened, locked, unlocked, reloaded and closed.

#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/Templates/QV_Frame.h"
#include "GUI/Templates/QV_LeftTreeCtrl.h"
#include "GUI/Templates/QV_RightListCtrl.h"
#include "GUI/Windows/GUT_FileDialog.h"
#include "Service/Persistence/CDatabaseManager.h"
#include "TestSupport/CvnTestTemp.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Templates/QV_CatalogRootNode.h"
#include "Service/Templates/QV_TemplateMgr.h"
#include "Service/Templates/QV_TemplateNodes.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

#include <gtest/gtest.h>

namespace {

QV_Frame* TreePanel(CAnimationSetObj* set)
{
    for (QWidget* w : QApplication::allWidgets())
        if (auto* found = qobject_cast<QV_Frame*>(w); found && found->GetAnimationSet() == set && found->GetTree())
            return found;
    return nullptr;
}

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
    ASSERT_EQ(animation->childCount(), 1);
    EXPECT_FALSE(Children(animation->child(0)).isEmpty()) << "the scene's drawing level";
    QTreeWidgetItem* library = TopItem(tree, local->GetName().ToQString());
    ASSERT_NE(library, nullptr) << "the project's library beside the project";
    ASSERT_NE(tree->GetContextMenu(), nullptr);
    QStringList offered;
    for (QAction* action : tree->GetContextMenu()->actions())
        if (!action->isSeparator())
            offered << action->text().remove('&');
    EXPECT_TRUE(offered.contains("New Catalog")) << offered.join(", ").toStdString();

    // New Catalog on the library: named in place "Moves".
    tree->setCurrentItem(library);
    ASSERT_TRUE(Enabled("qvLeftContextNewCatalog"));
    Trigger("qvLeftContextNewCatalog");
    EXPECT_EQ(Children(library), QStringList{QStringLiteral("NewCatalog")});
    ASSERT_TRUE(tree->IsRenaming());
    auto* editor = tree->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("Moves"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(editor, &enter);
    QCoreApplication::processEvents();
    ASSERT_EQ(local->GetChildren().size(), 1u);
    auto* moves = dynamic_cast<QV_CatalogNode*>(local->GetChildren()[0].get());
    ASSERT_NE(moves, nullptr);
    EXPECT_EQ(moves->GetName(), UT_String("Moves"));
    EXPECT_EQ(Children(library), QStringList{QStringLiteral("Moves")});

    // Selecting it fills the list and names it in the caption.
    moves->AddChild(std::make_unique<QV_SoundFileNode>(moves, UT_String("step.wav"),
                                                       std::vector<unsigned char>{'R', 'I', 'F', 'F'}, true));
    tree->setCurrentItem(library);
    tree->setCurrentItem(library->child(0));
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Library - ") + local->GetName().ToQString() + "\\Moves");
    ASSERT_NE(frame->GetItemList()->GetRow(0), nullptr);
    EXPECT_EQ(frame->GetItemList()->GetRow(0)->text(0), QStringLiteral("step.wav"));

    // Edit > Undo takes the name back, then the catalogue; Redo both again.
    EXPECT_EQ(UndoOrRedo("editUndo").remove('&'), QStringLiteral("Undo Rename"));
    EXPECT_EQ(Children(library), QStringList{QStringLiteral("NewCatalog")});
    EXPECT_EQ(UndoOrRedo("editUndo").remove('&'), QStringLiteral("Undo New Catalog"));
    EXPECT_TRUE(Children(library).isEmpty());
    EXPECT_TRUE(local->GetChildren().empty());
    UndoOrRedo("editRedo");
    UndoOrRedo("editRedo");
    EXPECT_EQ(Children(library), QStringList{QStringLiteral("Moves")});

    // Delete: off on the library itself, on for the catalogue; undoable.
    tree->setCurrentItem(library);
    EXPECT_FALSE(Enabled("qvLeftContextDelete"));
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
    QDir().mkpath(temp.file("Walks"));
    const QString path = temp.file("Walks/Walks.qvc");
    {
        QV_CatalogRootNode library{UT_String("Walks")};
        library.AddChild(std::make_unique<QV_CatalogNode>(&library, UT_String("Cycles"), true));
        CDatabaseManager::StoreTemplateRoot(PL_FileSpec(UT_String(path)), &library);
    }
    // File chosen in the open dialog.
    GUT_FileDialog::SetDialogScript([&](const GUT_FileDialog::DialogRequest&) { return std::vector<UT_String>{UT_String(path)}; });
    ASSERT_TRUE(Enabled("qvLeftContextOpenLibrary"));
    Trigger("qvLeftContextOpenLibrary");
    GUT_FileDialog::SetDialogScript({});
    QTreeWidgetItem* walks = TopItem(tree, QStringLiteral("Walks"));
    ASSERT_NE(walks, nullptr);
    EXPECT_EQ(tree->indexOfTopLevelItem(walks), tree->topLevelItemCount() - 1) << "shown last";
    EXPECT_EQ(Children(walks), QStringList{QStringLiteral("Cycles")});
    QV_CatalogRootNode* library = nullptr;
    for (QV_CatalogRootNode* root : QV_TemplateMgr::GetInstance()->GetRoots(QV_TemplateMgr::eGeneralTemplates))
        if (root->GetName() == UT_String("Walks"))
            library = root;
    ASSERT_NE(library, nullptr);
    EXPECT_FALSE(library->IsLocked());

    // Modify Library off: locked (nothing was changed, nothing asked).
    tree->setCurrentItem(walks);
    ASSERT_TRUE(Enabled("qvLeftContextLock"));
    EXPECT_TRUE(Action("qvLeftContextLock")->GetQAction()->isChecked());
    {
        ShellBoxes boxes;
        Trigger("qvLeftContextLock");
        EXPECT_TRUE(boxes.shown.empty());
    }
    library = QV_TemplateMgr::GetInstance()->GetRoots(QV_TemplateMgr::eGeneralTemplates).back();
    EXPECT_TRUE(library->IsLocked());
    walks = TopItem(tree, QStringLiteral("Walks"));
    ASSERT_NE(walks, nullptr);
    tree->setCurrentItem(walks);
    EXPECT_FALSE(Enabled("qvLeftContextNewCatalog")) << "a locked library takes no catalogue";
    EXPECT_FALSE(Enabled("qvLeftContextDeleteLibrary"));

    // And on again: open for changes, its lock file taken.
    Trigger("qvLeftContextLock");
    library = QV_TemplateMgr::GetInstance()->GetRoots(QV_TemplateMgr::eGeneralTemplates).back();
    EXPECT_FALSE(library->IsLocked());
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
    EXPECT_EQ(tree->currentItem()->text(0), QStringLiteral("Cycles"));
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Library - Walks\\Cycles"));

    // Closed: gone from the tree and the manager.
    tree->setCurrentItem(walks);
    Trigger("qvLeftContextCloseLibrary");
    EXPECT_EQ(TopItem(tree, QStringLiteral("Walks")), nullptr);
    frame->hide();
}
