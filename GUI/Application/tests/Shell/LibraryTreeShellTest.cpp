// The library tree of the Library window as an animator uses it: the
// project and its library side by side, a catalogue made from the tree's
// menu command and named in place, selected (the list fills, the caption
// names it), deleted, and every step undone and redone from the Edit menu.

#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/Templates/QV_Frame.h"
#include "GUI/Templates/QV_LeftTreeCtrl.h"
#include "GUI/Templates/QV_RightListCtrl.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Templates/QV_CatalogRootNode.h"
#include "Service/Templates/QV_TemplateMgr.h"
#include "Service/Templates/QV_TemplateNodes.h"

#include <QApplication>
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
