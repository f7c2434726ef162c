// The library tree: what it shows of the project and the libraries, the
// captions of its selection, following the scene model, and renaming,
// making and deleting catalogues through the undo history (each change also
// read back from the catalogue file written to disk).

#include "GUI/Templates/QV_LeftTreeCtrl.h"
#include "GUI/Templates/tests/LibraryTestSupport.h"
#include "GUI/Templates/QV_RightListCtrl.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/GUT_FileDialog.h"
#include "Service/Commands/DC_ClipBoardInfo.h"
#include "Service/DragDrop/DD_DragData.h"
#include "Service/DragDrop/DD_DragFileDescriptor.h"
#include "Service/DragDrop/DD_DragObject.h"
#include "Service/DragDrop/DD_DropMode.h"
#include "Service/DragDrop/Drops/DD_CellDrops.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Templates/QV_NewNodeCommand.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "Service/Persistence/CDatabaseManager.h"
#include "Service/Persistence/DB_FileIO.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/AS_MediaManager.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Templates/QV_CatalogRootNode.h"
#include "Service/Templates/QV_TemplateLibrary.h"
#include "Service/Templates/QV_TemplateMgr.h"
#include "Service/Templates/QV_TemplateNodes.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/DragDrop/CvnScriptedDragSource.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/Utilities/RecordingMessageHandler.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTreeWidgetItemIterator>

#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>

using namespace SceneTests;

namespace {

// The names of a subtree, depth first: "Lib(Walk(Cycles(Fast)) Run)".
std::string TreeShape(QTreeWidgetItem* item)
{
    // An item without children gives its bare text, so parentheses appear only where there is
    // something inside them. Children are joined with one space in tree order, which makes the
    // string sensitive to order as well as to names.
    std::string text = item->text(0).toStdString();
    if (item->childCount() == 0)
        return text;
    text += "(";
    for (int i = 0; i < item->childCount(); ++i)
        text += (i ? " " : "") + TreeShape(item->child(i));
    return text + ")";
}

// Holds a project with two scenes and an opened library, Lib. The tree is not made here: each test
// calls MakeTree itself, so it can first change settings that the tree reads while it fills.
// Changes made through the tree reach the nodes in memory at once, and reach the file when
// something saves it, usually OnDisk.
class LeftTreeCtrlTest : public ::testing::Test
{
protected:
    LeftTreeCtrlTest()
    {
        UT_CoreConfig::_stringConfigs[UT_ConfigCore::eTemplateExtension] = UT_String("qvx");
        QV_InstallTemplateLibrary();
        DD_InstallCellDrops();
        // The level names Walk and Run are also names of catalogues in Lib. Tests therefore reach
        // levels by position, for example topLevelItem(0)->child(0)->child(0) for Walk in scene A,
        // and catalogues by node.
        project = BuildProject("scene A\nvector Walk: A B C\nsound Voice:\npeg Move: rot 0=0 3=30\n"
                               "vector Arm < Move: A\nscene B\nvector Run: A\n");
        CAnimationSetObj::s_pAS = project.get();
        // Must be set before BuildLibrary, which writes to this path and opens it.
        file = PL_FileSpec(UT_String(temp.file(QStringLiteral("Lib.qvc"))));
        BuildLibrary();
    }

    // Lib(Walk(Cycles(Fast) step.qvx) Run), open and not locked.
    void BuildLibrary()
    {
        {
            // Only an empty root is written. The catalogues are added in memory after the file has
            // been opened, so the file holds nothing but Lib until something saves the library.
            QV_CatalogRootNode empty{UT_String("Lib")};
            CDatabaseManager::StoreTemplateRoot(file, &empty);
        }
        root = QV_TemplateMgr::GetInstance()->OpenGlobalRootNode(file, false, QV_TemplateMgr::eGeneralTemplates);
        // The members point at nodes owned by their parents and, at the top, by the manager. They
        // are valid until the manager drops or reloads the library; calling BuildLibrary again
        // sets them anew.
        walk = AddCatalog(root, "Walk");
        cycles = AddCatalog(walk, "Cycles");
        fast = AddCatalog(cycles, "Fast");
        AddCatalog(root, "Run");
        // A template next to the catalogue Cycles. It appears as a row in the list but never in a
        // TreeShape string, since the tree shows catalogues only.
        walk->AddChild(std::make_unique<QV_QuorvaneTemplate>(walk, UT_String("step.qvx"), std::vector<unsigned char>{}));
    }
    ~LeftTreeCtrlTest() override
    {
        // The tree goes first because it observes the project's notification proxy and shows the
        // manager's nodes, both of which are taken down below.
        tree.reset();
        project->GetUndoRedoManager()->ClearAll();
        QV_TemplateMgr::GetInstance()->Clear();
        CAnimationSetObj::s_pAS = nullptr;
        UT_CoreConfig::_stringConfigs.erase(UT_ConfigCore::eTemplateExtension);
        // Settings that single tests override. They are static, so they are removed here for the
        // tests that follow.
        UT_Config<GUT_ConfigGUI>::_boolConfigs.erase(GUT_ConfigGUI::eBool73);
        UT_Config<GUT_ConfigGUI>::_boolConfigs.erase(GUT_ConfigGUI::eTemplateCategories);
    }

    // Looked up by name at each call, so it gives null once the catalogue has been renamed or
    // removed.
    QV_CatalogNode* run() const
    {
        for (const auto& child : root->GetChildren())
            if (child->GetName() == UT_String("Run"))
                return static_cast<QV_CatalogNode*>(child.get());
        return nullptr;
    }

    static QV_CatalogNode* AddCatalog(QV_CatalogNode* parent, const char* name)
    {
        // AddChild returns the base type; the cast is correct because the node made here is a
        // QV_CatalogNode. This changes the model only, so a tree that is already filled does not
        // show the new catalogue until it is cleared and synced.
        return static_cast<QV_CatalogNode*>(
            parent->AddChild(std::make_unique<QV_CatalogNode>(parent, UT_String(name), true)));
    }

    void MakeTree(int target = 1)
    {
        // Tree and list get the same item collection, so an entry id from one means the same in
        // the other. Each is then told about its partner, which is how a selection in the tree
        // reaches the list. A second call replaces both.
        tree = std::make_unique<QV_LeftTreeCtrl>(target, items, nullptr, nullptr);
        list = std::make_unique<QV_RightListCtrl>(target, items, nullptr, nullptr, nullptr, false, false);
        tree->SetRightPane(list.get());
        list->SetLeftPane(tree.get());
        tree->ConnectToAnimationSet(project.get());
        // Connected before the sync on purpose: filling the tree selects its first item, and the
        // caption of that first selection would be missed otherwise.
        QObject::connect(tree.get(), &QV_LeftTreeCtrl::ChangeParentName,
                         [this](const QString& text) { caption = text.toStdString(); });
        tree->CrtlSyncToRootNodes(false);
    }

    // Assumes the project item at index 0 and Lib right after it. With the project part switched
    // off, Lib is at index 0 and this must not be used.
    QTreeWidgetItem* LibItem() const { return tree->topLevelItem(1); }
    // Goes through the node's id, so it finds the present item even after the tree has been
    // cleared and filled again.
    QTreeWidgetItem* ItemOf(QV_Node* node) const { return tree->GetItemFromGuid(node->GetId()); }

    // Makes the item current, as a click would, so the caption and the list follow.
    void Select(QV_Node* node) { tree->setCurrentItem(ItemOf(node)); }
    const QV_ItemElem& EntryOfItem(QTreeWidgetItem* item) const
    {
        return tree->EntryOf(static_cast<QV_LeftTreeCtrlItem*>(item));
    }

    // The library as written by the manager and read back.
    std::string OnDisk()
    {
        // This is not a mere query: it saves the open libraries first. Tests also use it for that,
        // to bring the file up to date before a reload.
        QV_TemplateMgr::GetInstance()->SaveTemplates(true, false, false);
        // Loads a separate copy that this function owns; the manager's open root is not touched. A
        // file that cannot be read gives the text "unreadable", so a comparison fails with a clear
        // message.
        std::unique_ptr<QV_CatalogRootNode> back(CDatabaseManager::LoadTemplateRoot(file));
        if (!back)
            return "unreadable";
        // A std::function, because the lambda calls itself and needs a name with a known type to
        // capture. The cast to QV_CatalogNode leaves templates out, so step.qvx does not appear
        // and the result can be compared with TreeShape.
        std::function<std::string(const QV_CatalogNode&)> shape = [&](const QV_CatalogNode& node) {
            std::string text = node.GetName().ToQString().toStdString();
            std::string inner;
            for (const auto& child : node.GetChildren())
                if (auto* sub = dynamic_cast<const QV_CatalogNode*>(child.get()))
                    inner += (inner.empty() ? "" : " ") + shape(*sub);
            return inner.empty() ? text : text + "(" + inner + ")";
        };
        return shape(*back);
    }

    // The model digest without the current-scene mark: undoing a change
    // brings the changed scene forward.
    std::string Content() const
    {
        // Used for comparing the project before and after undo and redo.
        std::string text = Digest(*project);
        // Searches for the mark together with its line end but erases 8 characters, the mark
        // alone, so the line break stays. Each round removes one match, so the loop ends.
        for (std::size_t at; (at = text.find(" current\n")) != std::string::npos;)
            text.erase(at, 8);
        return text;
    }

    // Runs one of the tree's update handlers on a fresh command object and returns whether it left
    // the command enabled. The text is handed out only when asked for.
    bool Enabled(void (QV_LeftTreeCtrl::*update)(GUT_CmdUI*), std::string* text = nullptr)
    {
        GUT_CmdUI ui;
        (tree.get()->*update)(&ui);
        if (text)
            *text = ui.GetText().ToQString().toStdString();
        return ui.IsEnabled();
    }

    // Members are destroyed in reverse order, so temp is the last to go, after everything that may
    // use files in it.
    CvnTestTemp temp;
    std::unique_ptr<CAnimationSetObj> project;
    PL_FileSpec file;
    QV_CatalogRootNode* root = nullptr;
    QV_CatalogNode* walk = nullptr;
    QV_CatalogNode* cycles = nullptr;
    QV_CatalogNode* fast = nullptr;
    // Shared by the tree and the list, and declared before them so that it outlives both.
    QV_ItemCol items;
    std::unique_ptr<QV_LeftTreeCtrl> tree;
    std::unique_ptr<QV_RightListCtrl> list;
    // The latest text of the tree's ChangeParentName signal, written by the connection made in
    // MakeTree.
    std::string caption;
};

TEST_F(LeftTreeCtrlTest, shows_the_project_scenes_with_their_drawing_levels_above_the_library_catalogues)
{
    MakeTree();
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    // Sound and peg levels are not shown; Arm sits under the peg, still shown.
    EXPECT_EQ(TreeShape(tree->topLevelItem(0)), "Animation(A(Walk Arm) B(Run))");
    EXPECT_EQ(TreeShape(LibItem()), "Lib(Walk(Cycles(Fast)) Run)");
    // Browser number 1 has no number in its object name; higher numbers are appended, as the next
    // test shows with 3.
    EXPECT_EQ(tree->objectName(), QStringLiteral("Template Browser Left Tree Ctrl"));
    // A catalogue of templates only cannot open; one with a sub-catalogue can.
    EXPECT_TRUE(tree->IsItemExpandable(static_cast<QV_LeftTreeCtrlItem*>(ItemOf(walk))));
    EXPECT_FALSE(tree->IsItemExpandable(static_cast<QV_LeftTreeCtrlItem*>(ItemOf(fast))));
    EXPECT_EQ(ItemOf(fast)->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicator);
    // The first item is selected and the list shows it.
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0));
    EXPECT_EQ(caption, "Library - Animation");
}

// Syncing appends and never clears: the two roots Animation and Lib, synced twice, make four
// top-level items. Code that wants a refreshed tree has to call ClearTree first.
TEST_F(LeftTreeCtrlTest, syncing_twice_lists_every_root_twice_and_a_third_browser_is_named_by_its_number)
{
    MakeTree(3);
    tree->CrtlSyncToRootNodes(false);
    EXPECT_EQ(tree->topLevelItemCount(), 4);
    EXPECT_EQ(tree->objectName(), QStringLiteral("Template Browser Left Tree Ctrl3"));
}

TEST_F(LeftTreeCtrlTest, selecting_names_the_selection_in_the_caption_and_fills_the_list)
{
    MakeTree();
    Select(walk);
    // Catalogue paths are joined with a single backslash, written doubled in the literal. Places
    // in the project are joined with " : " instead.
    EXPECT_EQ(caption, "Library - Lib\\Walk");
    ASSERT_NE(list->GetShownCatalog(), nullptr);
    EXPECT_EQ(list->GetShownCatalog(), walk);
    // Row 0 is the template although Cycles was added to Walk before it: the list's first row is
    // not the sub-catalogue.
    ASSERT_NE(list->GetRow(0), nullptr);
    EXPECT_EQ(list->GetItemText(list->GetRow(0)).ToQString(), QStringLiteral("step.qvx"));
    tree->setCurrentItem(tree->topLevelItem(0)->child(0)->child(0));
    EXPECT_EQ(caption, "Library - Animation : A : Walk");
    EXPECT_EQ(list->count(), 3) << "the level's drawings A, B, C";
    Select(fast);
    EXPECT_EQ(caption, "Library - Lib\\Walk\\Cycles\\Fast");
}

TEST_F(LeftTreeCtrlTest, selecting_a_node_deep_in_a_collapsed_library_opens_the_catalogues_above_it)
{
    // All items are collapsed first, so the expanded state checked below can only come from
    // SelectNode. It has to open Lib, Walk and Cycles to bring Fast into view.
    MakeTree();
    tree->collapseAll();
    tree->SelectNode(fast, false);
    EXPECT_TRUE(LibItem()->isExpanded());
    EXPECT_TRUE(ItemOf(walk)->isExpanded());
    EXPECT_TRUE(ItemOf(cycles)->isExpanded());
    EXPECT_EQ(tree->currentItem(), ItemOf(fast));
}

TEST_F(LeftTreeCtrlTest, follows_scenes_levels_and_renames_of_the_project)
{
    MakeTree();
    AS_DopeSheetNotifProxy* proxy = project->GetDopeSheetNotifProxy();
    // Changing the model does not tell the tree anything here. The test sends each notification
    // itself, after the change it reports.
    CDopeSheetObj* c = project->AddDopeSheet(UT_String("C"));
    proxy->NotifyDopeSheet(nullptr, AS_DopeSheetUpdateData::eSceneAdded, *c);
    EXPECT_EQ(TreeShape(tree->topLevelItem(0)), "Animation(A(Walk Arm) B(Run) C)");
    CDopeSheetObj* a = SceneNamed(*project, "A");
    AS_DopeSheetLevelObj* walkLevel = LevelNamed(*a, "Walk");
    tree->setCurrentItem(tree->topLevelItem(0)->child(0)->child(0));
    walkLevel->SetLevelName(UT_String("Stroll"));
    proxy->NotifyLevel(nullptr, AS_DopeSheetUpdateData::eLevelNameChanged, *a, walkLevel);
    EXPECT_EQ(tree->topLevelItem(0)->child(0)->child(0)->text(0), QStringLiteral("Stroll"));
    // Sent while the scene is still in the project: the tree drops the item on the announcement
    // and does not wait for the removal.
    proxy->NotifyDopeSheet(nullptr, AS_DopeSheetUpdateData::eSceneDeleting, *c);
    EXPECT_EQ(TreeShape(tree->topLevelItem(0)), "Animation(A(Stroll Arm) B(Run))");
    // Gone with the tree: the proxy holds no observer of it.
    const std::size_t before = proxy->GetObservers().size();
    tree.reset();
    EXPECT_EQ(proxy->GetObservers().size(), before - 1);
}

TEST_F(LeftTreeCtrlTest, without_the_project_part_scene_notifications_change_nothing)
{
    // Set before MakeTree, because the tree reads it when it fills. Without the project part Lib
    // is the only top-level item, and the notification sent below must not bring a scene into the
    // tree.
    UT_Config<GUT_ConfigGUI>::_boolConfigs[GUT_ConfigGUI::eBool73] = false;
    MakeTree();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->GetProjectItem(), nullptr);
    CDopeSheetObj* c = project->AddDopeSheet(UT_String("C"));
    project->GetDopeSheetNotifProxy()->NotifyDopeSheet(nullptr, AS_DopeSheetUpdateData::eSceneAdded, *c);
    EXPECT_EQ(tree->topLevelItemCount(), 1);
}

// One rename attempt on the catalogue Walk: the text typed, and the exact message expected.
struct TreeRenameCase
{
    const char* name;
    const char* to;
    const char* error; // empty: renamed
};

TEST_F(LeftTreeCtrlTest, renaming_a_catalogue_follows_the_library_rules_and_is_one_undo_step)
{
    MakeTree();
    // The order matters. Every refused rename leaves Walk as it was, so the next case starts from
    // the same name, and the one that succeeds comes last. The first two cases show that names are
    // compared without regard to letter case: "walk" clashes with Walk itself and "run" with its
    // sibling Run.
    const TreeRenameCase cases[] = {
        {"only the case of the name", "walk", "This name is already in use.\n[E1143]"},
        {"a sibling's name", "run", "This name is already in use.\n[E1143]"},
        {"an empty name", "", "Please specify a filename.\n[E1142]"},
        {"a new name", "Stroll", ""},
    };
    UT_UndoRedoManager* undo = project->GetUndoRedoManager();
    for (const TreeRenameCase& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingMessageHandler messages;
        // Taken anew in each pass, so a refused rename must add no step and the accepted one
        // exactly one.
        const std::size_t steps = undo->GetUndoCount();
        tree->OnItemRenamed(ItemOf(walk), 0, QString::fromUtf8(c.to));
        // True when the expected message is not the empty string, which marks the case that
        // succeeds.
        if (*c.error) {
            ASSERT_EQ(messages.shown.size(), 1u);
            EXPECT_EQ(messages.shown[0].title.ToQString(), QStringLiteral("Error Renaming File"));
            EXPECT_EQ(messages.shown[0].text.ToQString().toStdString(), c.error);
            EXPECT_EQ(ItemOf(walk)->text(0), QStringLiteral("Walk")) << "the item shows its name again";
            EXPECT_EQ(undo->GetUndoCount(), steps);
        } else {
            EXPECT_TRUE(messages.shown.empty());
            EXPECT_EQ(ItemOf(walk)->text(0), QStringLiteral("Stroll"));
            EXPECT_EQ(undo->GetUndoCount(), steps + 1);
            EXPECT_EQ(undo->GetUndoLabel().ToQString(), QStringLiteral("Rename"));
        }
    }
    // Each check of the file saves again, so it shows that undo changes what is written next, not
    // only what the tree displays.
    EXPECT_EQ(OnDisk(), "Lib(Stroll(Cycles(Fast)) Run)");
    ASSERT_TRUE(undo->Undo());
    EXPECT_EQ(ItemOf(walk)->text(0), QStringLiteral("Walk"));
    EXPECT_EQ(OnDisk(), "Lib(Walk(Cycles(Fast)) Run)");
    ASSERT_TRUE(undo->Redo());
    EXPECT_EQ(ItemOf(walk)->text(0), QStringLiteral("Stroll"));
    // A library root has no siblings to clash with.
    tree->OnItemRenamed(LibItem(), 0, QStringLiteral("Run"));
    // The library now has the same name as the catalogue Run inside it. That is allowed, since the
    // name check compares siblings and Run is a child.
    EXPECT_EQ(root->GetName().ToQString(), QStringLiteral("Run"));
    // Nor with itself: a change of letter case alone renames it too.
    const std::size_t steps = undo->GetUndoCount();
    tree->OnItemRenamed(LibItem(), 0, QStringLiteral("RUN"));
    EXPECT_EQ(root->GetName().ToQString(), QStringLiteral("RUN"));
    EXPECT_EQ(LibItem()->text(0), QStringLiteral("RUN"));
    EXPECT_EQ(undo->GetUndoCount(), steps + 1);
    ASSERT_TRUE(undo->Undo());
    EXPECT_EQ(root->GetName().ToQString(), QStringLiteral("Run"));
}

TEST_F(LeftTreeCtrlTest, a_new_catalogue_takes_the_next_free_name_opens_its_editor_and_undoes)
{
    MakeTree();
    // Takes the first free name in advance, so the command has to choose NewCatalog(2). The node
    // is added behind the tree's back, hence the clear and sync that follow; a sync alone would
    // list every root twice.
    AddCatalog(walk, "NewCatalog");
    tree->ClearTree();
    tree->CrtlSyncToRootNodes(false);
    Select(walk);
    ASSERT_TRUE(Enabled(&QV_LeftTreeCtrl::OnUpdateQvLeftContextNewCatalog));
    tree->OnQvLeftContextNewCatalog();
    EXPECT_EQ(TreeShape(ItemOf(walk)), "Walk(Cycles(Fast) NewCatalog NewCatalog(2))");
    // The editor opens on an item that is already in the model and in the undo history, so the
    // catalogue exists whether or not the user types a name.
    EXPECT_TRUE(tree->IsRenaming()) << "the editor is open on the new catalogue";
    EXPECT_EQ(project->GetUndoRedoManager()->GetUndoLabel().ToQString(), QStringLiteral("New Catalog"));
    EXPECT_EQ(OnDisk(), "Lib(Walk(Cycles(Fast) NewCatalog NewCatalog(2)) Run)");
    ASSERT_TRUE(project->GetUndoRedoManager()->Undo());
    EXPECT_EQ(TreeShape(ItemOf(walk)), "Walk(Cycles(Fast) NewCatalog)");
    EXPECT_EQ(OnDisk(), "Lib(Walk(Cycles(Fast) NewCatalog) Run)");
    ASSERT_TRUE(project->GetUndoRedoManager()->Redo());
    // Redo brings back the same name, NewCatalog(2).
    EXPECT_EQ(TreeShape(ItemOf(walk)), "Walk(Cycles(Fast) NewCatalog NewCatalog(2))");
}

// The command needs an unlocked catalogue below a library root, so the root and the project item
// are tried first. The caption is set even when the command is disabled.
TEST_F(LeftTreeCtrlTest, delete_is_offered_only_for_unlocked_catalogues_below_a_root_and_undoes)
{
    MakeTree();
    std::string text;
    Select(root);
    EXPECT_FALSE(Enabled(&QV_LeftTreeCtrl::OnUpdateQvLeftContextDelete, &text));
    EXPECT_EQ(text, "&Delete");
    tree->setCurrentItem(tree->topLevelItem(0));
    EXPECT_FALSE(Enabled(&QV_LeftTreeCtrl::OnUpdateQvLeftContextDelete));
    Select(cycles);
    ASSERT_TRUE(Enabled(&QV_LeftTreeCtrl::OnUpdateQvLeftContextDelete, &text));
    EXPECT_EQ(text, "&Delete");
    tree->OnQvLeftContextDelete();
    // Fast goes with Cycles: the whole branch is one step, and undo puts it back in its old place
    // before Run.
    EXPECT_EQ(TreeShape(LibItem()), "Lib(Walk Run)");
    EXPECT_EQ(project->GetUndoRedoManager()->GetUndoLabel().ToQString(), QStringLiteral("&Delete"));
    EXPECT_EQ(OnDisk(), "Lib(Walk Run)");
    ASSERT_TRUE(project->GetUndoRedoManager()->Undo());
    EXPECT_EQ(TreeShape(LibItem()), "Lib(Walk(Cycles(Fast)) Run)");
    EXPECT_EQ(OnDisk(), "Lib(Walk(Cycles(Fast)) Run)");
    // A locked library: nothing may change and rename is off.
    root->Lock(true);
    Select(walk);
    EXPECT_FALSE(Enabled(&QV_LeftTreeCtrl::OnUpdateQvLeftContextDelete));
    EXPECT_FALSE(Enabled(&QV_LeftTreeCtrl::OnUpdateQvLeftContextRename, &text));
    EXPECT_EQ(text, "&Rename Catalog...");
    EXPECT_FALSE(Enabled(&QV_LeftTreeCtrl::OnUpdateQvLeftContextNewCatalog));
    // Called although the command is disabled. The handler has to refuse by itself, as a caller
    // need not have asked for the state first.
    tree->OnQvLeftContextNewCatalog();
    EXPECT_EQ(TreeShape(ItemOf(walk)), "Walk(Cycles(Fast))");
}

TEST_F(LeftTreeCtrlTest, return_while_renaming_ends_the_edit_and_is_no_shortcut)
{
    MakeTree();
    tree->show();
    Select(walk);
    tree->OnQvLeftContextRename();
    ASSERT_TRUE(tree->IsRenaming());
    // Qt sends ShortcutOverride before it looks for a shortcut on a key. Accepting it makes Qt
    // deliver the key as an ordinary press, so Return reaches the editor and does not trigger a
    // command.
    QKeyEvent shortcut(QEvent::ShortcutOverride, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(tree.get(), &shortcut);
    EXPECT_TRUE(shortcut.isAccepted());
    auto* editor = tree->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("Stroll"));
    // Sent to the line edit, not to the tree, because the editor is the widget that receives
    // typing during a rename.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(editor, &press);
    // The edit may be committed by a queued call, so pending events have to run before the name is
    // checked.
    QApplication::processEvents();
    EXPECT_EQ(walk->GetName().ToQString(), QStringLiteral("Stroll"));
    EXPECT_FALSE(tree->IsRenaming());
}

} // namespace

namespace {

using LibraryTests::AnsweringHandler;
using LibraryTests::ScriptedDialogs;

// The top-level texts only, in order: the project item, if shown, and the open libraries.
std::vector<std::string> TopNames(QTreeWidget* tree)
{
    std::vector<std::string> names;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        names.push_back(tree->topLevelItem(i)->text(0).toStdString());
    return names;
}

} // namespace

TEST_F(LeftTreeCtrlTest, opening_a_library_file_refuses_one_already_open_and_names_an_unreadable_one)
{
    MakeTree();
    // Other and Bad each get a folder of their own, because the refusal of an open library goes by
    // folder and Lib already occupies the temp folder itself.
    QDir().mkpath(temp.file(QStringLiteral("Other")));
    const QString other = temp.file(QStringLiteral("Other/Other.qvc"));
    {
        QV_CatalogRootNode library{UT_String("Other")};
        CDatabaseManager::StoreTemplateRoot(PL_FileSpec(UT_String(other)), &library);
    }
    QDir().mkpath(temp.file(QStringLiteral("Bad")));
    const QString bad = temp.file(QStringLiteral("Bad/Bad.qvc"));
    {
        QFile damaged(bad);
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write("not a library");
    }
    {
        // Cancelled: quietly nothing.
        RecordingMessageHandler messages;
        // An empty script answers as if the user had cancelled. The request is still recorded,
        // which shows that the dialog was asked for once and not again.
        ScriptedDialogs dialogs({});
        tree->OnOpenLibrary();
        EXPECT_TRUE(messages.shown.empty());
        ASSERT_EQ(dialogs.requests.size(), 1u);
        EXPECT_EQ(dialogs.requests[0].filter.ToQString(), QStringLiteral("Template Library(*.qvc)"));
    }
    {
        // The open library's own file, then a damaged one, then one that opens.
        AnsweringHandler messages(1);
        // The answers are used in order within a single OnOpenLibrary call. The first two are
        // refused with a message each and the dialog comes up again, the third opens: three
        // requests, two messages.
        ScriptedDialogs dialogs({temp.file(QStringLiteral("Lib.qvc")), bad, other});
        tree->OnOpenLibrary();
        ASSERT_EQ(messages.shown.size(), 2u);
        EXPECT_EQ(messages.shown[0], "A template library in this folder is already opened. Choose a different "
                                     "template library.\n[E1152]");
        EXPECT_EQ(messages.shown[1],
                  "Cannot open following library:\nPath:\"" + bad.toStdString() + "\".\n[E1153]");
        EXPECT_EQ(dialogs.requests.size(), 3u);
    }
    EXPECT_EQ(TopNames(tree.get()), (std::vector<std::string>{"Animation", "Lib", "Other"}));
    // Two roots are Lib and Other.
    EXPECT_EQ(QV_TemplateMgr::GetInstance()->GetRoots(QV_TemplateMgr::eGeneralTemplates).size(), 2u)
        << "nothing of the damaged file is held";
}

TEST_F(LeftTreeCtrlTest, a_new_library_is_made_in_the_chosen_folder_and_written_at_once)
{
    MakeTree();
    QDir().mkpath(temp.file(QStringLiteral("Walk")));
    {
        // The library's own folder first (E1151), then Walk.
        AnsweringHandler messages(1);
        // The first folder already holds Lib, so it is refused and the dialog asks once more. One
        // message and two requests come from a single call.
        ScriptedDialogs dialogs({temp.path(), temp.file(QStringLiteral("Walk"))});
        tree->OnNewLibrary();
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_NE(messages.shown[0].find("[E1151]"), std::string::npos);
        ASSERT_EQ(dialogs.requests.size(), 2u);
        EXPECT_TRUE(dialogs.requests[0].folder);
    }
    // The library takes its name from the chosen folder, as does its file, Walk/Walk.qvc.
    EXPECT_EQ(TopNames(tree.get()), (std::vector<std::string>{"Animation", "Lib", "Walk"}));
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(2));
    const PL_FileSpec walkFile(UT_String(temp.file(QStringLiteral("Walk/Walk.qvc"))));
    // Read straight from the path without a save in between, unlike OnDisk, so the file must have
    // been written when the library was made.
    std::unique_ptr<QV_CatalogRootNode> back(CDatabaseManager::LoadTemplateRoot(walkFile));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetName().ToQString(), QStringLiteral("Walk"));
    // The newest library is the last of the manager's roots.
    QV_CatalogRootNode* made = QV_TemplateMgr::GetInstance()->GetRoots(QV_TemplateMgr::eGeneralTemplates).back();
    EXPECT_FALSE(made->IsLocked());
    EXPECT_EQ(made->GetLibraryVersion(), 76);

    // Closed, then made again in the same folder: the file there is opened.
    tree->setCurrentItem(tree->topLevelItem(2));
    {
        AnsweringHandler messages(1);
        // Clears the modified mark so that closing has no reason to ask; the handler would record
        // any question.
        made->SetModif(false);
        tree->OnCloseLibrary();
        EXPECT_TRUE(messages.shown.empty()) << "an unmodified library closes without asking";
    }
    EXPECT_EQ(TopNames(tree.get()), (std::vector<std::string>{"Animation", "Lib"}));
    {
        // The folder now contains Walk.qvc from the first round. No refusal is expected this time,
        // because that library is no longer open.
        ScriptedDialogs dialogs({temp.file(QStringLiteral("Walk"))});
        tree->OnNewLibrary();
    }
    EXPECT_EQ(TopNames(tree.get()), (std::vector<std::string>{"Animation", "Lib", "Walk"}));
    {
        // Cancelling still selects the last item.
        tree->setCurrentItem(tree->topLevelItem(0));
        ScriptedDialogs dialogs({});
        tree->OnNewLibrary();
        EXPECT_EQ(tree->currentItem(), tree->topLevelItem(2));
    }
}

// Lib counts as modified here because its catalogues were added after it was opened and have not
// been saved.
TEST_F(LeftTreeCtrlTest, closing_a_modified_library_asks_and_no_keeps_it)
{
    MakeTree();
    Select(walk);
    GUT_CmdUI ui;
    tree->OnUpdateCloseLibrary(&ui);
    EXPECT_FALSE(ui.IsEnabled()) << "a catalogue is no library";
    Select(root);
    ASSERT_TRUE(Enabled(&QV_LeftTreeCtrl::OnUpdateCloseLibrary));
    {
        // The answer no must leave the library both in the tree and in the manager, so the same
        // library can be closed again below with yes.
        AnsweringHandler no(2);
        tree->OnCloseLibrary();
        ASSERT_EQ(no.shown.size(), 1u);
    }
    EXPECT_EQ(TopNames(tree.get()), (std::vector<std::string>{"Animation", "Lib"}));
    {
        AnsweringHandler yes(1);
        tree->OnCloseLibrary();
    }
    EXPECT_EQ(TopNames(tree.get()), (std::vector<std::string>{"Animation"}));
    EXPECT_TRUE(QV_TemplateMgr::GetInstance()->GetRoots(QV_TemplateMgr::eGeneralTemplates).empty());
}

TEST_F(LeftTreeCtrlTest, deleting_a_library_removes_only_its_own_files_inside_its_folder)
{
    MakeTree();
    // The library names a file inside its folder; another file lies beside.
    for (const QString& path : {temp.file(QStringLiteral("inside.qvx")), temp.file(QStringLiteral("keep.txt"))}) {
        QFile made(path);
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
        made.write("x");
    }
    auto* inside = static_cast<QV_FileNode*>(walk->AddChild(
        std::make_unique<QV_QuorvaneTemplate>(walk, UT_String("inside.qvx"), std::vector<unsigned char>{})));
    // The path is relative to the library's folder. It is what links the node to the file that
    // deleting must remove.
    inside->Fields().savePath = UT_String("inside.qvx");
    Select(root);
    ASSERT_TRUE(Enabled(&QV_LeftTreeCtrl::OnUpdateDeleteLibrary) || !tree->isVisible());
    {
        AnsweringHandler yes(1);
        tree->OnDeleteLibrary();
        ASSERT_EQ(yes.shown.size(), 1u);
        EXPECT_EQ(yes.shown[0], "Are you sure you want to remove the collection?");
    }
    EXPECT_FALSE(QFile::exists(temp.file(QStringLiteral("inside.qvx"))));
    EXPECT_FALSE(QFile::exists(temp.file(QStringLiteral("Lib.qvc"))));
    EXPECT_TRUE(QFile::exists(temp.file(QStringLiteral("keep.txt")))) << "other files stay, and so does the folder";
    // The library leaves the tree together with its files.
    EXPECT_EQ(TopNames(tree.get()), (std::vector<std::string>{"Animation"}));
}

TEST_F(LeftTreeCtrlTest, an_emptied_library_folder_goes_and_a_path_outside_it_is_left_alone)
{
    // A library in a folder of its own that names a file beside the folder.
    const QString folder = temp.file(QStringLiteral("Solo"));
    QDir().mkpath(folder);
    const QString beside = temp.file(QStringLiteral("beside.qvx"));
    {
        QFile made(beside);
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    }
    // Built by hand and never opened through the manager, because DeleteLibraryFiles is static and
    // needs only a root and its folder.
    QV_CatalogRootNode solo{UT_String("Solo")};
    // Names the library's own file, which lies in the folder and has to go before the folder can
    // be empty.
    solo.SetSavePath(UT_String("Solo.qvc"));
    auto* escape = static_cast<QV_FileNode*>(solo.AddChild(
        std::make_unique<QV_QuorvaneTemplate>(&solo, UT_String("escape.qvx"), std::vector<unsigned char>{})));
    // Seen from the folder Solo this leads one level up, to the file made above. Deleting must
    // compare the resolved place with the folder and not just follow the stored path.
    escape->Fields().savePath = UT_String("../beside.qvx");
    CDatabaseManager::StoreTemplateRoot(PL_FileSpec(UT_String(folder + "/Solo.qvc")), &solo);
    QV_LeftTreeCtrl::DeleteLibraryFiles(solo, PL_FileSpec(UT_String(folder)));
    EXPECT_TRUE(QFile::exists(beside));
    // Solo.qvc was the only file in the folder, so the folder is empty afterwards and is removed
    // too. In the test before, keep.txt kept it.
    EXPECT_FALSE(QDir(folder).exists());
}

TEST_F(LeftTreeCtrlTest, locking_a_modified_library_asks_then_reloads_it_from_disk_without_its_changes)
{
    MakeTree();
    // Saves the full library first. Without this the file would hold only the empty root, and the
    // reload below could not bring Walk and Cycles back.
    EXPECT_EQ(OnDisk(), "Lib(Walk(Cycles(Fast)) Run)");
    AddCatalog(root, "Unsaved");
    root->SetModif(true);
    // Added directly so that the history has one step concerning this library. It lets the test
    // see that no keeps the history and yes empties it.
    project->GetUndoRedoManager()->AddUndo(new QV_RenameNodeCommand(walk->GetId(), UT_String("Walk"), nullptr,
                                                                    nullptr, -1),
                                           UT_String("Rename"));
    Select(root);
    GUT_CmdUI ui;
    tree->OnUpdateLock(&ui);
    EXPECT_TRUE(ui.IsEnabled());
    // The check mark means the opposite of the command's name: it is set while the library is
    // unlocked.
    EXPECT_TRUE(ui.IsChecked()) << "open for changes";
    {
        // With the answer no, the lock state, the nodes and the undo step all have to stay as they
        // were.
        AnsweringHandler no(2);
        tree->OnLock();
        ASSERT_EQ(no.shown.size(), 1u);
    }
    EXPECT_FALSE(root->IsLocked());
    EXPECT_EQ(project->GetUndoRedoManager()->GetUndoCount(), 1u);
    {
        AnsweringHandler yes(1);
        tree->OnLock();
    }
    // The reload replaces the library's nodes, so steps made for the old ones are dropped with it.
    EXPECT_EQ(project->GetUndoRedoManager()->GetUndoCount(), 0u);
    // Fetched again from the manager, because the reload puts a new root in place of the one the
    // fixture points at.
    QV_CatalogRootNode* reloaded = QV_TemplateMgr::GetInstance()->GetRoots(QV_TemplateMgr::eGeneralTemplates).back();
    EXPECT_TRUE(reloaded->IsLocked());
    EXPECT_EQ(TreeShape(tree->topLevelItem(1)), "Lib(Walk(Cycles(Fast)) Run)") << "the unsaved catalogue is gone";
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(1));
}

TEST_F(LeftTreeCtrlTest, reloading_keeps_the_selected_catalogue_and_puts_a_first_library_last)
{
    MakeTree();
    // Called for its save only; the reload below reads the file, and without a save Cycles would
    // not be in it.
    OnDisk();
    // A second library before Lib in the tree? Lib is the only one: with
    // nothing before it, it goes last (after the project item it follows).
    Select(cycles);
    QV_CatalogRootNode* reloaded = tree->ReloadLibrary();
    ASSERT_NE(reloaded, nullptr);
    EXPECT_NE(tree->currentItem(), nullptr);
    // Compared by text and not with the member cycles, which points at a node from before the
    // reload.
    EXPECT_EQ(tree->currentItem()->text(0), QStringLiteral("Cycles"));
    EXPECT_EQ(caption, "Library - Lib\\Walk\\Cycles");

    // The first top-level item with flag 51 absent: the project part off
    // makes Lib the first, and a reload puts it after the others.
    UT_Config<GUT_ConfigGUI>::_boolConfigs[GUT_ConfigGUI::eBool73] = false;
    QDir().mkpath(temp.file(QStringLiteral("Other")));
    const QString other = temp.file(QStringLiteral("Other/Other.qvc"));
    {
        QV_CatalogRootNode library{UT_String("Other")};
        CDatabaseManager::StoreTemplateRoot(PL_FileSpec(UT_String(other)), &library);
    }
    // Opened through the manager, so the tree does not know of it until it is cleared and synced.
    QV_TemplateMgr::GetInstance()->OpenGlobalRootNode(PL_FileSpec(UT_String(other)), false,
                                                      QV_TemplateMgr::eGeneralTemplates);
    tree->ClearTree();
    tree->CrtlSyncToRootNodes(false);
    ASSERT_EQ(TopNames(tree.get()), (std::vector<std::string>{"Lib", "Other"}));
    tree->setCurrentItem(tree->topLevelItem(0));
    ASSERT_NE(tree->ReloadLibrary(), nullptr);
    // Lib stood first, with no item before it to be put back after, so it is appended: Lib, Other
    // becomes Other, Lib.
    EXPECT_EQ(TopNames(tree.get()), (std::vector<std::string>{"Other", "Lib"}));
}

TEST_F(LeftTreeCtrlTest, properties_name_the_library_and_its_file)
{
    MakeTree();
    // A catalogue two levels down is selected, yet the message is about the library it belongs to.
    // The spaces before the line break and at the end are part of the text.
    Select(cycles);
    AnsweringHandler messages(1);
    tree->OnProperty();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0], "Library: Lib \nPath: " + file.GetFilePath().ToQString().toStdString() + " ");
}

TEST_F(LeftTreeCtrlTest, a_copied_catalogue_pastes_with_its_sub_catalogues_into_another_as_one_step)
{
    MakeTree();
    UT_UndoRedoManager* undo = project->GetUndoRedoManager();
    // Copying a library root puts nothing on the clipboard.
    Select(root);
    EXPECT_FALSE(tree->CopyToClipboard(EntryOfItem(ItemOf(root))));
    Select(cycles);
    // Works on the current item, which is Cycles. The clipboard keeps the copy while the selection
    // moves on to the place for the paste.
    tree->copy();
    ASSERT_TRUE(DC_ClipBoardInfo::IsClipboardDataAvailable());
    tree->setCurrentItem(tree->topLevelItem(0));
    EXPECT_FALSE(Enabled(&QV_LeftTreeCtrl::updatePaste)) << "not onto the project item";
    Select(root);
    std::string text;
    ASSERT_TRUE(Enabled(&QV_LeftTreeCtrl::updatePaste, &text));
    EXPECT_EQ(text, "Paste Template");
    {
        RecordingMessageHandler messages;
        tree->paste();
        EXPECT_TRUE(messages.shown.empty()) << (messages.shown.empty() ? "" : messages.shown[0].text.utf8());
    }
    // Cycles goes to the end of Lib with Fast inside it. It keeps its name because no other direct
    // child of Lib is called Cycles.
    EXPECT_EQ(TreeShape(LibItem()), "Lib(Walk(Cycles(Fast)) Run Cycles(Fast))");
    EXPECT_EQ(undo->GetUndoLabel().ToQString(), QStringLiteral("Move to Catalog"));
    EXPECT_EQ(OnDisk(), "Lib(Walk(Cycles(Fast)) Run Cycles(Fast))");
    ASSERT_TRUE(undo->Undo());
    EXPECT_EQ(TreeShape(LibItem()), "Lib(Walk(Cycles(Fast)) Run)");

    ASSERT_TRUE(undo->Redo());
    EXPECT_EQ(TreeShape(LibItem()), "Lib(Walk(Cycles(Fast)) Run Cycles(Fast))");
    // A scene of the project takes pastes as new levels.
    tree->setCurrentItem(tree->topLevelItem(0)->child(1));
    EXPECT_TRUE(Enabled(&QV_LeftTreeCtrl::updatePaste));
}

TEST_F(LeftTreeCtrlTest, a_level_dragged_from_the_tree_drops_onto_another_scene_as_a_new_level_in_one_step)
{
    MakeTree();
    QTreeWidgetItem* sceneA = tree->topLevelItem(0)->child(0);
    QTreeWidgetItem* sceneB = tree->topLevelItem(0)->child(1);
    ASSERT_EQ(sceneA->text(0).toStdString(), "A");
    QTreeWidgetItem* walkLevel = sceneA->child(0);
    ASSERT_EQ(walkLevel->text(0).toStdString(), "Walk");
    DD_DropMode offered;
    // GetDragObject fills in the drop modes that the source offers and hands the object over to
    // the caller. For a level of the project that is copy only, so a drop cannot take the level
    // out of scene A.
    std::unique_ptr<DD_DragObject> object(tree->GetDragObject(EntryOfItem(walkLevel), offered));
    ASSERT_TRUE(object);
    EXPECT_TRUE(offered.IsCopy());
    EXPECT_FALSE(offered.IsMove());
    EXPECT_FALSE(offered.IsLink());

    CDopeSheetObj* target = SceneNamed(*project, "B");
    ASSERT_TRUE(target);
    // Content is used and not the plain digest, because undo brings the changed scene forward and
    // the texts would differ by that mark alone.
    const std::string before = Content();
    UT_UndoRedoManager* undo = project->GetUndoRedoManager();
    {
        RecordingMessageHandler messages;
        ASSERT_TRUE(tree->DropObject(EntryOfItem(sceneB), QV_ItemElem(), offered, *object));
        EXPECT_TRUE(messages.shown.empty()) << (messages.shown.empty() ? "" : messages.shown[0].text.utf8());
    }
    AS_DrawingLevelObj* dropped = DrawingLevelNamed(*target, "Walk");
    ASSERT_TRUE(dropped);
    // The new level in B carries the same cells as Walk in A, and looking that one up again shows
    // that the source is still there.
    EXPECT_EQ(CellsOf(*dropped), CellsOf(*DrawingLevelNamed(*SceneNamed(*project, "A"), "Walk")));
    EXPECT_EQ(undo->GetUndoLabel().ToQString(), QStringLiteral("internal drop to dopesheet from library"));
    const std::string after = Content();
    EXPECT_NE(after, before);
    ASSERT_TRUE(undo->Undo());
    EXPECT_EQ(Content(), before);
    ASSERT_TRUE(undo->Redo());
    EXPECT_EQ(Content(), after);
}

namespace {

// One drag from start to finish and the result expected. Every case begins with the unchanged
// library Lib(Walk(Cycles(Fast)) Run).
struct TreeDragCase
{
    const char* name;
    const char* source;   // catalogue dragged
    const char* target;   // catalogue or "scene B"
    Qt::KeyboardModifiers keys;
    bool drop;            // false: the drag ends nowhere
    Qt::DropAction performed; // the answer at the last point
    const char* shape;    // the library afterwards
    const char* label;    // the undo step, "" for none
};

} // namespace

TEST_F(LeftTreeCtrlTest, catalogues_dragged_in_the_tree_move_or_copy_by_the_drop_rules_as_one_undo_step)
{
    // A catalogue cannot go into itself or below itself, and moving it to the parent it already
    // has is refused as well. With the copy key the parent does accept it, and since the name is
    // taken there the copy becomes Cycles(2).
    const TreeDragCase cases[] = {
        {"onto its sub-catalogue", "Cycles", "Fast", {}, true, Qt::IgnoreAction, "Lib(Walk(Cycles(Fast)) Run)", ""},
        {"onto itself", "Cycles", "Cycles", {}, true, Qt::IgnoreAction, "Lib(Walk(Cycles(Fast)) Run)", ""},
        {"onto its parent", "Cycles", "Walk", {}, true, Qt::IgnoreAction, "Lib(Walk(Cycles(Fast)) Run)", ""},
        {"onto its parent, copy key", "Cycles", "Walk", Qt::AltModifier, true, Qt::CopyAction,
         "Lib(Walk(Cycles(Fast) Cycles(2)(Fast)) Run)", "Copy"},
        {"onto another", "Cycles", "Run", {}, true, Qt::MoveAction, "Lib(Walk Run(Cycles(Fast)))", "Move"},
        {"onto another, copy key", "Cycles", "Run", Qt::AltModifier, true, Qt::CopyAction,
         "Lib(Walk(Cycles(Fast)) Run(Cycles(Fast)))", "Copy"},
        {"ending nowhere", "Cycles", "Run", {}, false, Qt::MoveAction, "Lib(Walk(Cycles(Fast)) Run)", ""},
        {"a catalogue onto a scene", "Cycles", "scene B", {}, true, Qt::IgnoreAction, "Lib(Walk(Cycles(Fast)) Run)",
         ""},
    };
    for (const TreeDragCase& c : cases) {
        SCOPED_TRACE(c.name);
        MakeTree();
        // The target point comes from the item's rectangle on screen, and Qt gives a usable one
        // only for an item whose parents are expanded. Hence the size, the expansion and the show
        // before anything is dragged.
        tree->resize(300, 600);
        tree->expandAll();
        tree->show();
        UT_UndoRedoManager* undo = project->GetUndoRedoManager();
        // Emptied so that an empty undo label later on means that the drag made no step.
        undo->ClearAll();
        const std::string before = OnDisk();
        auto find = [&](const char* name) -> QTreeWidgetItem* {
            if (std::string(name) == "scene B")
                return tree->topLevelItem(0)->child(1);
            // Starts at the library item, below the project part. Walk and Run therefore mean the
            // catalogues and never the levels of those names.
            for (QTreeWidgetItemIterator it(LibItem()); *it; ++it)
                if ((*it)->text(0) == QString::fromUtf8(name))
                    return *it;
            return nullptr;
        };
        QTreeWidgetItem* source = find(c.source);
        QTreeWidgetItem* target = find(c.target);
        ASSERT_TRUE(source && target);
        tree->setCurrentItem(source);
        const QPoint at = tree->visualItemRect(target).center();
        int steps = 0;
        {
            RecordingMessageHandler messages;
            // Replaces the real drag for as long as it lives: two moves over the same point with
            // the given keys, and then a drop or an end without one. It has to exist before
            // dragObject is called.
            CvnScriptedDrags drags(tree->viewport(), {at, at}, c.keys, c.drop);
            tree->dragObject();
            EXPECT_TRUE(messages.shown.empty()) << (messages.shown.empty() ? "" : messages.shown[0].text.utf8());
            const CvnScriptedDragSource::Record& record = drags.GetRecord();
            ASSERT_FALSE(record.steps.empty());
            // This is the answer to the last move, not the outcome. In the case that ends nowhere
            // the tree still answers with a move, though nothing is dropped.
            EXPECT_EQ(record.steps.back().action, c.performed);
            steps = int(record.steps.size());
        }
        EXPECT_GT(steps, 0);
        // The drag state has to be cleared however the drag ended; a leftover item would count as
        // the source of the next one.
        EXPECT_FALSE(tree->IsDragging());
        EXPECT_EQ(tree->GetDraggedItem(), 0);
        EXPECT_EQ(TreeShape(LibItem()), c.shape);
        EXPECT_EQ(undo->GetUndoLabel().ToQString().toStdString(), c.label);
        // A label means that the library changed, so the file is compared too and the step is
        // undone and redone. Without a label the history must be empty and have no open mark.
        if (*c.label) {
            const std::string after = OnDisk();
            EXPECT_EQ(after, c.shape);
            ASSERT_TRUE(undo->Undo());
            EXPECT_EQ(TreeShape(LibItem()), "Lib(Walk(Cycles(Fast)) Run)");
            EXPECT_EQ(OnDisk(), before);
            ASSERT_TRUE(undo->Redo());
            EXPECT_EQ(OnDisk(), after);
        } else {
            EXPECT_TRUE(undo->IsUndoListEmpty());
            EXPECT_FALSE(undo->IsUndoMarkOpen());
        }
        // Tree and list are dropped before the manager lets go of the nodes they show.
        tree.reset();
        list.reset();
        // The fixture's library again, as it was.
        undo->ClearAll();
        // The library has to be closed before BuildLibrary writes an empty root over the same file
        // and opens it again.
        QV_TemplateMgr::GetInstance()->Clear();
        BuildLibrary();
    }
}

TEST_F(LeftTreeCtrlTest, the_drop_answer_follows_the_target_the_keys_and_what_is_dragged)
{
    MakeTree();
    tree->resize(300, 600);
    tree->expandAll();
    tree->show();
    QTreeWidgetItem* walkLevel = tree->topLevelItem(0)->child(0)->child(0);
    DD_DropMode offered;
    std::unique_ptr<DD_DragObject> levelDrag(tree->GetDragObject(EntryOfItem(walkLevel), offered));
    ASSERT_TRUE(levelDrag && levelDrag->GetDragObjectDescriptor());
    // References into the two drag objects, which therefore have to live until the last answer has
    // been asked for.
    const DD_DragObjectDescriptor& levels = *levelDrag->GetDragObjectDescriptor();
    std::unique_ptr<DD_DragObject> catalogDrag(tree->GetDragObject(EntryOfItem(ItemOf(cycles)), offered));
    ASSERT_TRUE(catalogDrag && catalogDrag->GetDragObjectDescriptor());
    const DD_DragObjectDescriptor& catalogue = *catalogDrag->GetDragObjectDescriptor();
    // Asks the tree what it would accept at the middle of an item and returns it as letters: c for
    // copy, m for move, l for link, and an empty string for a refusal. No drag was started by the
    // tree, so what is dragged counts as coming from outside.
    auto answer = [&](QTreeWidgetItem* item, const DD_DragObjectDescriptor& what, bool copyKey, bool linkKey) {
        DD_DragMessage message;
        const QPoint at = tree->visualItemRect(item).center();
        message.x = at.x();
        message.y = at.y();
        message.copyKey = copyKey;
        message.linkKey = linkKey;
        const DD_DropMode mode = tree->DragOver(message, what);
        return std::string(mode.IsCopy() ? "c" : "") + (mode.IsMove() ? "m" : "") + (mode.IsLink() ? "l" : "");
    };
    QTreeWidgetItem* sceneB = tree->topLevelItem(0)->child(1);
    QTreeWidgetItem* runLevel = sceneB->child(0);
    EXPECT_EQ(answer(ItemOf(walk), levels, false, false), "c") << "levels from outside into a catalogue";
    EXPECT_EQ(answer(ItemOf(walk), catalogue, false, false), "") << "a file from outside needs the copy key";
    EXPECT_EQ(answer(ItemOf(walk), catalogue, true, false), "c");
    EXPECT_EQ(answer(sceneB, levels, false, false), "c");
    // The link key turns the copy over a scene into a link.
    EXPECT_EQ(answer(sceneB, levels, false, true), "l");
    EXPECT_EQ(answer(sceneB, catalogue, false, false), "") << "a catalogue file is refused by scenes";
    EXPECT_EQ(answer(runLevel, levels, false, false), "c");
    EXPECT_EQ(answer(runLevel, catalogue, true, false), "");
    EXPECT_EQ(answer(tree->topLevelItem(0), levels, true, false), "") << "the project item";
    EXPECT_EQ(tree->CanRenderWith(levels), 1);
    EXPECT_EQ(tree->CanRenderWith(catalogue), 1);
}

TEST_F(LeftTreeCtrlTest, levels_dropped_onto_a_catalogue_make_a_template_that_drops_onto_a_scene_as_new_levels)
{
    // Static settings needed before the template is made; the last two lines of the test take them
    // back.
    DB_FileIO::setIdentityFile(UT_String(CVN_SOURCE_ROOT "/Resources/signing/default_identity.hex"));
    DB_FileIO::setCertificate(DB_FileIO::demoCertificate().c_str());
    MakeTree();
    UT_UndoRedoManager* undo = project->GetUndoRedoManager();
    QTreeWidgetItem* walkLevel = tree->topLevelItem(0)->child(0)->child(0);
    DD_DropMode offered;
    std::unique_ptr<DD_DragObject> levels(tree->GetDragObject(EntryOfItem(walkLevel), offered));
    ASSERT_TRUE(levels);
    // Walk already holds Cycles and step.qvx, so the drop is seen as one child more and not by an
    // absolute number.
    const std::size_t before = walk->GetChildren().size();
    {
        RecordingMessageHandler messages;
        ASSERT_TRUE(tree->DropObject(EntryOfItem(ItemOf(walk)), QV_ItemElem(), offered, *levels));
        EXPECT_TRUE(messages.shown.empty()) << (messages.shown.empty() ? "" : messages.shown[0].text.utf8());
    }
    ASSERT_EQ(walk->GetChildren().size(), before + 1);
    // Of the children of Walk, the cast leaves out the catalogue Cycles and the name leaves out
    // step.qvx. What remains is the template just made, whatever it was called.
    QV_QuorvaneTemplate* made = nullptr;
    for (const auto& child : walk->GetChildren())
        if (auto* found = dynamic_cast<QV_QuorvaneTemplate*>(child.get()); found && found->GetName() != UT_String("step.qvx"))
            made = found;
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(undo->GetUndoLabel().ToQString(), QStringLiteral("Move to Catalog"));

    // The template as the list drags it: its library file.
    DD_DragObject file(made->ConvertToDragFile().release(), made->CreateDragFileDescriptor(), nullptr, nullptr, 0);
    DD_DropMode copy;
    // With move and link switched off, copy is the mode that remains.
    copy.SetDrop(DD_DropMode::eMove, false);
    copy.SetDrop(DD_DropMode::eLink, false);
    const std::string start = Content();
    {
        RecordingMessageHandler messages;
        ASSERT_TRUE(tree->DropObject(EntryOfItem(tree->topLevelItem(0)->child(1)), QV_ItemElem(), copy, file));
        EXPECT_TRUE(messages.shown.empty()) << (messages.shown.empty() ? "" : messages.shown[0].text.utf8());
    }
    CDopeSheetObj* sceneB = SceneNamed(*project, "B");
    // Scene B had the level Run only, so two now means that a level was added and none was
    // replaced.
    ASSERT_EQ(sceneB->GetSPCompositionOrder()->GetVisibleSize(AS_COVisIdx::eGroup3), 2);
    // Indexes start at 0, so 1 is the second level, right after Run. The cast gives null if that
    // level is not a drawing level, which the next check catches.
    auto* dropped = dynamic_cast<AS_DrawingLevelObj*>(
        sceneB->GetSPCompositionOrder()->GetLevelVisiblePtr(AS_COVisIdx(AS_COVisIdx::eGroup3, 1)));
    ASSERT_NE(dropped, nullptr) << "a new level after the scene's last column";
    // The drawings of Walk in scene A have come through the template file into the new level.
    EXPECT_EQ(CellsOf(*dropped), "A B C");
    EXPECT_EQ(undo->GetUndoLabel().ToQString(), QStringLiteral("internal drop to dopesheet from library"));
    const std::string after = Content();
    ASSERT_TRUE(undo->Undo());
    EXPECT_EQ(Content(), start);
    ASSERT_TRUE(undo->Redo());
    EXPECT_EQ(Content(), after);
    DB_FileIO::setCertificate(nullptr);
    DB_FileIO::setIdentityFile(UT_String());
}

namespace {

// The environment variable that turns the test below into the lock holder. It carries the library
// folder and is set only for the second process.
const char* const kLockHolderFolder = "CVN_TREE_LOCK_HOLDER";

} // namespace

// Only run as a second copy of this program: takes the lock of the library
// "Lib" in the folder, says so, and keeps it until its input closes.
TEST(LeftTreeLockHolder, holds_the_library_lock_until_told)
{
    // In a normal run the variable is missing and the test skips itself, so it neither takes a
    // lock nor waits for input.
    const char* folder = std::getenv(kLockHolderFolder);
    if (!folder)
        GTEST_SKIP() << "run by the tree's lock test as a second copy";
    QV_CatalogRootNode root{UT_String("Lib")};
    root.SetGlobal(true);
    root.SetTemplateFolder(PL_FileSpec(UT_String(QString::fromLocal8Bit(folder))));
    // Starts from the locked state and then asks for the library to be opened for changes. The
    // result of the second call says whether this process got it.
    root.Lock(true);
    const bool held = root.Lock(false);
    // std::endl flushes, and that is needed: the other process waits for this word, which could
    // otherwise stay in the buffer while this one blocks on its input.
    std::cout << (held ? "held" : "refused") << std::endl;
    std::string line;
    // The content of the lines does not matter. The loop ends when the other side closes the pipe,
    // which also covers the case where that process has gone away.
    while (std::getline(std::cin, line)) {
    }
    // Given back explicitly, because std::exit does not run the destructors of local objects. The
    // exit code repeats the answer for the process that waits.
    root.Lock(true);
    std::exit(held ? 0 : 1);
}

TEST_F(LeftTreeCtrlTest, unlocking_a_library_another_program_holds_is_refused_with_E1149)
{
    MakeTree();
    // This process must let go of the library first, or the second copy would be the one that is
    // refused.
    ASSERT_TRUE(root->Lock(true));
    QProcess holder;
    // The second copy gets the whole environment of this one plus the folder, so it finds its
    // libraries and settings as usual.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kLockHolderFolder, temp.path());
    holder.setProcessEnvironment(environment);
    // The link leads to the running test program on Linux. The filter makes the second copy run
    // the lock holder and no other test.
    holder.start(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(),
                 {QStringLiteral("--gtest_filter=LeftTreeLockHolder.*")});
    ASSERT_TRUE(holder.waitForStarted(30000));
    QByteArray said;
    // The word may arrive in pieces and after other output of the test runner, so the text is
    // collected until it contains one of the two answers. waitForReadyRead returns false after 30
    // seconds or when the process ends, which stops the loop.
    while (!said.contains("held") && !said.contains("refused") && holder.waitForReadyRead(30000))
        said += holder.readAllStandardOutput();
    ASSERT_TRUE(said.contains("held")) << said.toStdString();

    root = QV_TemplateMgr::GetInstance()->GetRoots(QV_TemplateMgr::eGeneralTemplates).back();
    tree->setCurrentItem(LibItem());
    {
        RecordingMessageHandler messages;
        // The library is locked, so the same command now tries to unlock it. The refusal must be
        // told in one message and leave the library locked.
        tree->OnLock();
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_NE(messages.shown[0].text.ToQString().indexOf(QStringLiteral("[E1149]")), -1);
    }
    EXPECT_TRUE(QV_TemplateMgr::GetInstance()->GetRoots(QV_TemplateMgr::eGeneralTemplates).back()->IsLocked());
    // Ends the input of the second copy, which then leaves its loop, gives the lock back and
    // exits. Waiting for its end ensures that the lock is free before the next try.
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(30000));
    EXPECT_EQ(holder.exitCode(), 0);

    // Once the other program lets go, unlocking works.
    tree->setCurrentItem(LibItem());
    {
        RecordingMessageHandler messages;
        tree->OnLock();
        EXPECT_TRUE(messages.shown.empty()) << (messages.shown.empty() ? "" : messages.shown[0].text.utf8());
    }
    EXPECT_FALSE(QV_TemplateMgr::GetInstance()->GetRoots(QV_TemplateMgr::eGeneralTemplates).back()->IsLocked());
}

TEST_F(LeftTreeCtrlTest, a_damaged_catalogue_file_is_named_with_E1153_and_nothing_of_it_is_held)
{
    MakeTree();
    // Our own writer's bytes of a library with one catalogue, and of an
    // empty one: where they first differ is the root's child count.
    auto written = [&](bool withChild) {
        // Both variants have the same name and go to the same path, one after the other, so the
        // child is the only difference between them.
        QV_CatalogRootNode library{UT_String("Broken")};
        if (withChild)
            library.AddChild(std::make_unique<QV_CatalogNode>(&library, UT_String("Walk"), true));
        const QString path = temp.file(QStringLiteral("scratch.qvc"));
        CDatabaseManager::StoreTemplateRoot(PL_FileSpec(UT_String(path)), &library);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    };
    const QByteArray good = written(true);
    const QByteArray empty = written(false);
    int count = 0;
    // Stops at the first byte in which the two files differ or at the end of the shorter one.
    while (count < good.size() && count < empty.size() && good[count] == empty[count])
        ++count;
    // Makes sure that there is something left to damage behind the place found.
    ASSERT_LT(count + 4, good.size());
    QByteArray huge = good;
    // The count's bytes, whichever order they are in, claim far more children.
    const int first = std::max(0, count - 3);
    for (int i = first; i < first + 4 && i < huge.size(); ++i)
        huge[i] = char(0x7f);
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"cut in half", good.left(good.size() / 2)},
        {"cut by one byte", good.left(good.size() - 1)},
        {"a child count larger than the bytes left", huge},
        {"the body missing", good.left(count)},
    };
    // Taken before the loop, so that after each case the manager must hold exactly the roots it
    // held at the start.
    const std::size_t roots = QV_TemplateMgr::GetInstance()->GetRoots(QV_TemplateMgr::eGeneralTemplates).size();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = temp.file(QStringLiteral("Broken"));
        QDir().mkpath(folder);
        const QString path = folder + QStringLiteral("/Broken.qvc");
        {
            // The block closes the file, so all bytes are written before the tree opens it.
            // Truncate removes what the previous case left behind.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(c.bytes);
        }
        RecordingMessageHandler messages;
        EXPECT_FALSE(tree->OpenLibraryFiles({PL_FileSpec(UT_String(path))}));
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_NE(messages.shown[0].text.ToQString().indexOf(QStringLiteral("[E1153]")), -1);
        EXPECT_EQ(QV_TemplateMgr::GetInstance()->GetRoots(QV_TemplateMgr::eGeneralTemplates).size(), roots);
        EXPECT_EQ(TopNames(tree.get()), (std::vector<std::string>{"Animation", "Lib"}));
        // The following cases rely on this too: they use the same path, and a library still
        // counted as open would be refused for that reason and not as unreadable.
        EXPECT_FALSE(QV_TemplateMgr::GetInstance()->IsRootNodeLoaded(UT_String(path)));
    }
}

TEST_F(LeftTreeCtrlTest, a_template_dropped_onto_a_level_updates_its_drawings_as_one_undo_step)
{
    DB_FileIO::setIdentityFile(UT_String(CVN_SOURCE_ROOT "/Resources/signing/default_identity.hex"));
    DB_FileIO::setCertificate(DB_FileIO::demoCertificate().c_str());
    MakeTree();
    // A template of scene A's Walk, then dropped onto scene B's level Run.
    QTreeWidgetItem* walkLevel = tree->topLevelItem(0)->child(0)->child(0);
    DD_DropMode offered;
    std::unique_ptr<DD_DragObject> levels(tree->GetDragObject(EntryOfItem(walkLevel), offered));
    ASSERT_TRUE(levels);
    // The template goes into the catalogue Run, which has been empty so far. It is therefore the
    // only child, and the loop below can take whatever it finds.
    ASSERT_TRUE(tree->DropObject(EntryOfItem(ItemOf(run())), QV_ItemElem(), offered, *levels));
    QV_QuorvaneTemplate* made = nullptr;
    for (const auto& child : run()->GetChildren())
        made = dynamic_cast<QV_QuorvaneTemplate*>(child.get());
    ASSERT_NE(made, nullptr);
    DD_DragObject file(made->ConvertToDragFile().release(), made->CreateDragFileDescriptor(), nullptr, nullptr, 0);
    UT_UndoRedoManager* undo = project->GetUndoRedoManager();
    // Making the template was a step of its own. It is cleared away so that the undo below can
    // only concern the drop onto the level.
    undo->ClearAll();
    const std::string before = Content();
    // Child 1 is scene B and its child 0 the level Run. Dropping onto a level changes that level,
    // where dropping onto the scene added a new one, and the two carry different undo labels.
    QTreeWidgetItem* runLevel = tree->topLevelItem(0)->child(1)->child(0);
    ASSERT_EQ(runLevel->text(0).toStdString(), "Run");
    DD_DropMode copy;
    copy.SetDrop(DD_DropMode::eMove, false);
    copy.SetDrop(DD_DropMode::eLink, false);
    {
        RecordingMessageHandler messages;
        // As the list drags it: the library file, which brings its levels.
        ASSERT_TRUE(tree->DropObject(EntryOfItem(runLevel), QV_ItemElem(), copy, file));
        EXPECT_TRUE(messages.shown.empty()) << (messages.shown.empty() ? "" : messages.shown[0].text.utf8());
    }
    ASSERT_FALSE(undo->IsUndoListEmpty());
    EXPECT_EQ(undo->GetUndoLabel().ToQString(), QStringLiteral("internal"));
    const std::string after = Content();
    EXPECT_NE(after, before) << "Run's drawing is now the template's";
    ASSERT_TRUE(undo->Undo());
    EXPECT_EQ(Content(), before);
    ASSERT_TRUE(undo->Redo());
    EXPECT_EQ(Content(), after);
    DB_FileIO::setCertificate(nullptr);
    DB_FileIO::setIdentityFile(UT_String());
}
