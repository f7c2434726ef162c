// The library tree: what it shows of the project and the libraries, the
// captions of its selection, following the scene model, and renaming,
// making and deleting catalogues through the undo history (each change also
// read back from the catalogue file written to disk).

#include "GUI/Templates/QV_LeftTreeCtrl.h"
#include "GUI/Templates/QV_RightListCtrl.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "Service/Persistence/CDatabaseManager.h"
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
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/Utilities/RecordingMessageHandler.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <functional>

using namespace SceneTests;

namespace {

// The names of a subtree, depth first: "Lib(Walk(Cycles(Fast)) Run)".
std::string TreeShape(QTreeWidgetItem* item)
{
    std::string text = item->text(0).toStdString();
    if (item->childCount() == 0)
        return text;
    text += "(";
    for (int i = 0; i < item->childCount(); ++i)
        text += (i ? " " : "") + TreeShape(item->child(i));
    return text + ")";
}

class LeftTreeCtrlTest : public ::testing::Test
{
protected:
    LeftTreeCtrlTest()
    {
        UT_CoreConfig::_stringConfigs[UT_ConfigCore::eTemplateExtension] = UT_String("qvx");
        QV_InstallTemplateLibrary();
        project = BuildProject("scene A\nvector Walk: A B C\nsound Voice:\npeg Move: rot 0=0 3=30\n"
                               "vector Arm < Move: A\nscene B\nvector Run: A\n");
        CAnimationSetObj::s_pAS = project.get();
        file = PL_FileSpec(UT_String(temp.file(QStringLiteral("Lib.qvc"))));
        {
            QV_CatalogRootNode empty{UT_String("Lib")};
            CDatabaseManager::StoreTemplateRoot(file, &empty);
        }
        root = QV_TemplateMgr::GetInstance()->OpenGlobalRootNode(file, false, QV_TemplateMgr::eGeneralTemplates);
        walk = AddCatalog(root, "Walk");
        cycles = AddCatalog(walk, "Cycles");
        fast = AddCatalog(cycles, "Fast");
        AddCatalog(root, "Run");
        walk->AddChild(std::make_unique<QV_QuorvaneTemplate>(walk, UT_String("step.qvx"), std::vector<unsigned char>{}));
    }
    ~LeftTreeCtrlTest() override
    {
        tree.reset();
        project->GetUndoRedoManager()->ClearAll();
        QV_TemplateMgr::GetInstance()->Clear();
        CAnimationSetObj::s_pAS = nullptr;
        UT_CoreConfig::_stringConfigs.erase(UT_ConfigCore::eTemplateExtension);
        UT_Config<GUT_ConfigGUI>::_boolConfigs.erase(GUT_ConfigGUI::eBool73);
        UT_Config<GUT_ConfigGUI>::_boolConfigs.erase(GUT_ConfigGUI::eTemplateCategories);
    }

    static QV_CatalogNode* AddCatalog(QV_CatalogNode* parent, const char* name)
    {
        return static_cast<QV_CatalogNode*>(
            parent->AddChild(std::make_unique<QV_CatalogNode>(parent, UT_String(name), true)));
    }

    void MakeTree(int target = 1)
    {
        tree = std::make_unique<QV_LeftTreeCtrl>(target, items, nullptr, nullptr);
        list = std::make_unique<QV_RightListCtrl>(target, items, nullptr, nullptr, nullptr, false, false);
        tree->SetRightPane(list.get());
        list->SetLeftPane(tree.get());
        tree->ConnectToAnimationSet(project.get());
        QObject::connect(tree.get(), &QV_LeftTreeCtrl::ChangeParentName,
                         [this](const QString& text) { caption = text.toStdString(); });
        tree->CrtlSyncToRootNodes(false);
    }

    QTreeWidgetItem* LibItem() const { return tree->topLevelItem(1); }
    QTreeWidgetItem* ItemOf(QV_Node* node) const { return tree->GetItemFromGuid(node->GetId()); }

    void Select(QV_Node* node) { tree->setCurrentItem(ItemOf(node)); }

    // The library as written by the manager and read back.
    std::string OnDisk()
    {
        QV_TemplateMgr::GetInstance()->SaveTemplates(true, false, false);
        std::unique_ptr<QV_CatalogRootNode> back(CDatabaseManager::LoadTemplateRoot(file));
        if (!back)
            return "unreadable";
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

    bool Enabled(void (QV_LeftTreeCtrl::*update)(GUT_CmdUI*), std::string* text = nullptr)
    {
        GUT_CmdUI ui;
        (tree.get()->*update)(&ui);
        if (text)
            *text = ui.GetText().ToQString().toStdString();
        return ui.IsEnabled();
    }

    CvnTestTemp temp;
    std::unique_ptr<CAnimationSetObj> project;
    PL_FileSpec file;
    QV_CatalogRootNode* root = nullptr;
    QV_CatalogNode* walk = nullptr;
    QV_CatalogNode* cycles = nullptr;
    QV_CatalogNode* fast = nullptr;
    QV_ItemCol items;
    std::unique_ptr<QV_LeftTreeCtrl> tree;
    std::unique_ptr<QV_RightListCtrl> list;
    std::string caption;
};

TEST_F(LeftTreeCtrlTest, shows_the_project_scenes_with_their_drawing_levels_above_the_library_catalogues)
{
    MakeTree();
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    // Sound and peg levels are not shown; Arm sits under the peg, still shown.
    EXPECT_EQ(TreeShape(tree->topLevelItem(0)), "Animation(A(Walk Arm) B(Run))");
    EXPECT_EQ(TreeShape(LibItem()), "Lib(Walk(Cycles(Fast)) Run)");
    EXPECT_EQ(tree->objectName(), QStringLiteral("Template Browser Left Tree Ctrl"));
    // A catalogue of templates only cannot open; one with a sub-catalogue can.
    EXPECT_TRUE(tree->IsItemExpandable(static_cast<QV_LeftTreeCtrlItem*>(ItemOf(walk))));
    EXPECT_FALSE(tree->IsItemExpandable(static_cast<QV_LeftTreeCtrlItem*>(ItemOf(fast))));
    EXPECT_EQ(ItemOf(fast)->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicator);
    // The first item is selected and the list shows it.
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0));
    EXPECT_EQ(caption, "Library - Animation");
}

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
    EXPECT_EQ(caption, "Library - Lib\\Walk");
    ASSERT_NE(list->GetShownCatalog(), nullptr);
    EXPECT_EQ(list->GetShownCatalog(), walk);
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
    CDopeSheetObj* c = project->AddDopeSheet(UT_String("C"));
    proxy->NotifyDopeSheet(nullptr, AS_DopeSheetUpdateData::eSceneAdded, *c);
    EXPECT_EQ(TreeShape(tree->topLevelItem(0)), "Animation(A(Walk Arm) B(Run) C)");
    CDopeSheetObj* a = SceneNamed(*project, "A");
    AS_DopeSheetLevelObj* walkLevel = LevelNamed(*a, "Walk");
    tree->setCurrentItem(tree->topLevelItem(0)->child(0)->child(0));
    walkLevel->SetLevelName(UT_String("Stroll"));
    proxy->NotifyLevel(nullptr, AS_DopeSheetUpdateData::eLevelNameChanged, *a, walkLevel);
    EXPECT_EQ(tree->topLevelItem(0)->child(0)->child(0)->text(0), QStringLiteral("Stroll"));
    proxy->NotifyDopeSheet(nullptr, AS_DopeSheetUpdateData::eSceneDeleting, *c);
    EXPECT_EQ(TreeShape(tree->topLevelItem(0)), "Animation(A(Stroll Arm) B(Run))");
    // Gone with the tree: the proxy holds no observer of it.
    const std::size_t before = proxy->GetObservers().size();
    tree.reset();
    EXPECT_EQ(proxy->GetObservers().size(), before - 1);
}

TEST_F(LeftTreeCtrlTest, without_the_project_part_scene_notifications_change_nothing)
{
    UT_Config<GUT_ConfigGUI>::_boolConfigs[GUT_ConfigGUI::eBool73] = false;
    MakeTree();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->GetProjectItem(), nullptr);
    CDopeSheetObj* c = project->AddDopeSheet(UT_String("C"));
    project->GetDopeSheetNotifProxy()->NotifyDopeSheet(nullptr, AS_DopeSheetUpdateData::eSceneAdded, *c);
    EXPECT_EQ(tree->topLevelItemCount(), 1);
}

struct TreeRenameCase
{
    const char* name;
    const char* to;
    const char* error; // empty: renamed
};

TEST_F(LeftTreeCtrlTest, renaming_a_catalogue_follows_the_library_rules_and_is_one_undo_step)
{
    MakeTree();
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
        const std::size_t steps = undo->GetUndoCount();
        tree->OnItemRenamed(ItemOf(walk), 0, QString::fromUtf8(c.to));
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
    EXPECT_EQ(OnDisk(), "Lib(Stroll(Cycles(Fast)) Run)");
    ASSERT_TRUE(undo->Undo());
    EXPECT_EQ(ItemOf(walk)->text(0), QStringLiteral("Walk"));
    EXPECT_EQ(OnDisk(), "Lib(Walk(Cycles(Fast)) Run)");
    ASSERT_TRUE(undo->Redo());
    EXPECT_EQ(ItemOf(walk)->text(0), QStringLiteral("Stroll"));
    // A library root has no siblings to clash with.
    tree->OnItemRenamed(LibItem(), 0, QStringLiteral("Run"));
    EXPECT_EQ(root->GetName().ToQString(), QStringLiteral("Run"));
}

TEST_F(LeftTreeCtrlTest, a_new_catalogue_takes_the_next_free_name_opens_its_editor_and_undoes)
{
    MakeTree();
    AddCatalog(walk, "NewCatalog");
    tree->ClearTree();
    tree->CrtlSyncToRootNodes(false);
    Select(walk);
    ASSERT_TRUE(Enabled(&QV_LeftTreeCtrl::OnUpdateQvLeftContextNewCatalog));
    tree->OnQvLeftContextNewCatalog();
    EXPECT_EQ(TreeShape(ItemOf(walk)), "Walk(Cycles(Fast) NewCatalog NewCatalog(2))");
    EXPECT_TRUE(tree->IsRenaming()) << "the editor is open on the new catalogue";
    EXPECT_EQ(project->GetUndoRedoManager()->GetUndoLabel().ToQString(), QStringLiteral("New Catalog"));
    EXPECT_EQ(OnDisk(), "Lib(Walk(Cycles(Fast) NewCatalog NewCatalog(2)) Run)");
    ASSERT_TRUE(project->GetUndoRedoManager()->Undo());
    EXPECT_EQ(TreeShape(ItemOf(walk)), "Walk(Cycles(Fast) NewCatalog)");
    EXPECT_EQ(OnDisk(), "Lib(Walk(Cycles(Fast) NewCatalog) Run)");
    ASSERT_TRUE(project->GetUndoRedoManager()->Redo());
    EXPECT_EQ(TreeShape(ItemOf(walk)), "Walk(Cycles(Fast) NewCatalog NewCatalog(2))");
}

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
    QKeyEvent shortcut(QEvent::ShortcutOverride, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(tree.get(), &shortcut);
    EXPECT_TRUE(shortcut.isAccepted());
    auto* editor = tree->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("Stroll"));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(editor, &press);
    QApplication::processEvents();
    EXPECT_EQ(walk->GetName().ToQString(), QStringLiteral("Stroll"));
    EXPECT_FALSE(tree->IsRenaming());
}

} // namespace
