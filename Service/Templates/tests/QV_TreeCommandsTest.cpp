// The library's tree commands as the undo manager runs them: each returns
// its reverse, and the reverse of the reverse restores the change.

#include "Service/DragDrop/DD_DragData.h"
#include "Service/DragDrop/DD_DragDescriptor.h"
#include "Service/DragDrop/DD_DragLevel.h"
#include "Service/DragDrop/DD_DragObject.h"
#include "Service/Persistence/DB_FileIO.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_MediaManager.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Templates/QV_LeftTreeCtrlIntr.h"
#include "Service/Templates/QV_RightListCtrlIntr.h"
#include "Service/Templates/QV_CatalogRootNode.h"
#include "Service/Templates/QV_NewNodeCommand.h"
#include "Service/Templates/QV_TemplateNodes.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The terminating zero is left out, so "RIFF" becomes four bytes and Shape prints them back as
// "=RIFF".
std::vector<unsigned char> Data(const char* text)
{
    return std::vector<unsigned char>(text, text + std::char_traits<char>::length(text));
}

// Every call the commands make on the two views, in order.
struct RecordingViews : QV_LeftTreeCtrlIntr, QV_RightListCtrlIntr
{
    // Note returns nothing; the comma runs it and then yields true, so the command sees a tree
    // that accepted the change.
    bool RemoveQVItem(QV_Node*, const UT_Id&) override { return Note("tree remove"), true; }
    bool InsertQVItem(QV_Node*, const UT_Id&) override { return Note("tree insert"), true; }
    bool SetParentNameAndSort(QV_Node*, const UT_Id&) override { return Note("tree rename"), true; }
    void SetRightPane(QV_RightListCtrl*) override {}
    void ConnectToAnimationSet(CAnimationSetObj*) override {}
    void CrtlSyncToSpecificRootNodes(const std::list<UT_String>&) override {}
    void CrtlSyncToRootNodes(bool) override {}
    void CrtlSyncToSoundTemplatesRootNodes() override {}
    void CreateCatalog(const QV_TemplateMgr::CatalogRootType&) override {}
    void OpenTemplateLibrary() override {}
    QV_ItemId GetSelectedItemId() const override { return 0; }
    void ReloadRoot() override {}
    // The two RefreshForRemove overloads differ only in their parameters. They record different
    // texts, so a test can tell which view was called.
    void RefreshForRemove(const UT_Id&, const UT_Id&) override { Note("tree removed"); }
    void RefreshForAdd(const UT_Id&, QV_Node*) override { Note("added"); }
    void RefreshForRemove(const UT_Id&, const UT_Id&, QV_Node*) override { Note("list removed"); }
    void RefreshForRename(const UT_Id&, const UT_Id&) override { Note("list renamed"); }
    void triggerUpdate() override { Note("update"); }
    void Note(const char* call) { calls.emplace_back(call); }
    // Grows through the whole test. A test that compares the exact list must clear it first when
    // earlier commands have already run.
    std::vector<std::string> calls;
};

// Names of a tree with their ids and bytes, depth first.
std::string Shape(const QV_CatalogNode& catalog)
{
    // The node passed in is not named, only what lies below it. With ids 1 to 5 the fixture's Lib
    // gives "Moves#1(Fast#2(step.wav#3=RIFF ) pose.png#4=PNG hop.wav#5=HOP ) ". Since ids and
    // bytes are part of the text, two equal shapes mean that nodes came back with the same
    // identity and content, not just the same names.
    std::string text;
    for (const auto& child : catalog.GetChildren()) {
        text += child->GetName().ToQString().toStdString() + "#" + std::to_string(child->GetId().GetValue());
        if (auto* leaf = dynamic_cast<const QV_FileNode*>(child.get())) {
            const auto bytes = leaf->CloneFileBuffer();
            text += "=" + std::string(bytes.begin(), bytes.end());
        }
        if (auto* sub = dynamic_cast<const QV_CatalogNode*>(child.get()))
            text += "(" + Shape(*sub) + ")";
        text += " ";
    }
    return text;
}

// Gives each test the same start: Lib holds Moves, and Moves holds Fast (with step.wav inside),
// pose.png and hop.wav in that order, while Other is empty. Tests pick children by position, so
// the order of the AddChild calls matters.
class TreeCommandsTest : public ::testing::Test
{
protected:
    TreeCommandsTest()
    {
        // This setting, the identity file, the certificate and s_pAS below are global to the
        // process; the destructor resets each one so that no later test inherits it.
        UT_CoreConfig::_stringConfigs[UT_ConfigCore::eTemplateExtension] = UT_String("qvx");
        DB_FileIO::setIdentityFile(UT_String(CVN_SOURCE_ROOT "/Resources/signing/default_identity.hex"));
        DB_FileIO::setCertificate(DB_FileIO::demoCertificate().c_str());
        CAnimationSetObj::s_pAS = &project;
        // The roots are members of the fixture, registered by address, so the destructor has to
        // take them out of the media manager before they are destroyed.
        for (QV_CatalogRootNode* root : {&lib, &other})
            project.GetMediaManager()->InsertTemplateNode(root);
        moves = Catalog(lib, "Moves");
        fast = Catalog(*moves, "Fast");
        fast->AddChild(std::make_unique<QV_SoundFileNode>(fast, UT_String("step.wav"), Data("RIFF"), true));
        moves->AddChild(std::make_unique<QV_ImageFileNode>(moves, UT_String("pose.png"), Data("PNG"), true));
        moves->AddChild(std::make_unique<QV_SoundFileNode>(moves, UT_String("hop.wav"), Data("HOP"), true));
    }
    ~TreeCommandsTest() override
    {
        // The filed commands were built with pointers to views and to nodes. Members are destroyed
        // in reverse order, views and the roots before project, so the history is emptied while
        // everything it may point to still exists.
        project.GetUndoRedoManager()->ClearAll();
        for (QV_CatalogRootNode* root : {&lib, &other})
            project.GetMediaManager()->RemoveTemplateNode(root->GetId());
        // project is destroyed only after this body ends, so the global pointer never outlives the
        // object.
        CAnimationSetObj::s_pAS = nullptr;
        DB_FileIO::setCertificate(nullptr);
        DB_FileIO::setIdentityFile(UT_String());
        UT_CoreConfig::_stringConfigs.erase(UT_ConfigCore::eTemplateExtension);
    }
    static QV_CatalogNode* Catalog(QV_CatalogNode& parent, const char* name)
    {
        // The cast holds because the node handed to AddChild on the next line is a QV_CatalogNode.
        // The tree owns it; the pointer returned is only borrowed.
        return static_cast<QV_CatalogNode*>(
            parent.AddChild(std::make_unique<QV_CatalogNode>(&parent, UT_String(name), true)));
    }
    // Executed, and its reverse filed with the project's undo manager, as
    // the browser does.
    void Run(UT_Command* command)
    {
        // The executed command is freed when Run ends, and only its reverse is kept.
        std::unique_ptr<UT_Command> owned(command);
        UT_Command* reverse = owned->Execute();
        // A failed ASSERT leaves Run only, not the calling test: nothing is filed then, and the
        // test goes on with a failure recorded.
        ASSERT_NE(reverse, nullptr);
        project.GetUndoRedoManager()->AddUndo(reverse, UT_String("Library"));
    }
    // Asks the media manager instead of walking the tree, so it shows whether a node is registered
    // and not merely attached to a parent.
    QV_Node* Find(const UT_Id& id) const { return project.GetMediaManager()->FindTemplateNode(id); }

    // Declared first and so destroyed last, after the roots and views that its undo history refers
    // to.
    CAnimationSetObj project;
    QV_CatalogRootNode lib{UT_String("Lib")};
    QV_CatalogRootNode other{UT_String("Other")};
    // moves and fast are borrowed from the tree. Once a command has deleted them they may dangle,
    // so the delete test works from ids taken beforehand.
    QV_CatalogNode* moves = nullptr;
    QV_CatalogNode* fast = nullptr;
    RecordingViews views;
};

} // namespace

TEST_F(TreeCommandsTest, undoing_the_delete_of_a_nested_catalogue_brings_back_the_whole_subtree_registered)
{
    const std::string before = Shape(lib);
    const UT_Id movesId = moves->GetId();
    const UT_Id stepId = fast->GetChildren().front()->GetId();
    Run(new QV_DeleteNodeCommand(moves, &views, &views, AS_DopeSheetId(1)));
    EXPECT_TRUE(lib.GetChildren().empty());
    // step.wav lies two levels below the deleted catalogue, so this checks that the delete
    // unregisters the whole subtree and not just its top node.
    EXPECT_EQ(Find(stepId), nullptr);

    project.GetUndoRedoManager()->Undo();
    EXPECT_EQ(Shape(lib), before);
    ASSERT_NE(Find(stepId), nullptr);
    EXPECT_EQ(Find(stepId)->GetFullDisplayName(), UT_String("Lib/Moves/Fast/step.wav"));
    // Redo runs the reverse of the reverse, and the undo after it runs a third generation of
    // command. Shape must still match, ids included.
    project.GetUndoRedoManager()->Redo();
    EXPECT_EQ(Find(movesId), nullptr);
    project.GetUndoRedoManager()->Undo();
    EXPECT_EQ(Shape(lib), before);
}

TEST_F(TreeCommandsTest, a_move_to_another_library_and_its_undo_detach_the_node_from_its_files_each_time)
{
    auto* hop = static_cast<QV_FileNode*>(moves->GetChildren().back().get());
    // Set here and again after the saves are reported, so the move surely starts from a node that
    // has a path to lose.
    hop->SetSavePath(UT_String("hop.wav"));
    // Without the two saves, the nodes added by the constructor could leave the libraries
    // modified, and the checks below would say nothing about the move.
    lib.SaveWasSuccessfull();
    other.SaveWasSuccessfull();
    hop->SetSavePath(UT_String("hop.wav"));
    Run(new QV_MoveNodeCommand(hop, other.GetId(), &views, &views, AS_DopeSheetId(1)));
    // hop is used again after the move and after its undo, so the command has to move the node
    // object itself and not put a copy in its place.
    EXPECT_EQ(hop->GetParent(), &other);
    EXPECT_TRUE(hop->GetSavePath().empty());
    EXPECT_TRUE(hop->IsSomethingModified());

    project.GetUndoRedoManager()->Undo();
    EXPECT_EQ(hop->GetParent(), moves);
    EXPECT_EQ(hop->GetFullDisplayName(), UT_String("Lib/Moves/hop.wav"));
    // Undo changes both sides: Other loses the node and Lib gets it back, so both need saving.
    EXPECT_TRUE(lib.IsSomethingModified());
    EXPECT_TRUE(other.IsSomethingModified());
}

TEST_F(TreeCommandsTest, renames_and_their_undo_tell_the_views_and_a_root_leaves_the_list_alone)
{
    // Index 1 because the children of Moves are Fast, pose.png and hop.wav.
    QV_Node* pose = moves->GetChildren()[1].get();
    Run(new QV_RenameNodeCommand(pose->GetId(), UT_String("stand"), &views, &views, AS_DopeSheetId(1)));
    // The new name was given without an extension and the file keeps its own: "stand" becomes
    // "stand.png".
    EXPECT_EQ(pose->GetName(), UT_String("stand.png"));
    // The whole list is compared, so renaming a file must make one call to the list and none to
    // the tree.
    EXPECT_EQ(views.calls, std::vector<std::string>{"list renamed"});
    project.GetUndoRedoManager()->Undo();
    EXPECT_EQ(pose->GetName(), UT_String("pose.png"));

    // A change of letter case alone changes nothing, nor does its undo.
    Run(new QV_RenameNodeCommand(pose->GetId(), UT_String("POSE.png"), &views, &views, AS_DopeSheetId(1)));
    // Run insists on a reverse, so even a rename that changes nothing has to return one.
    EXPECT_EQ(pose->GetName(), UT_String("pose.png"));
    project.GetUndoRedoManager()->Undo();
    EXPECT_EQ(pose->GetName(), UT_String("pose.png"));

    // A catalogue is only a name in the library's record: letter case counts.
    Run(new QV_RenameNodeCommand(moves->GetId(), UT_String("MOVES"), &views, &views, AS_DopeSheetId(1)));
    EXPECT_EQ(moves->GetName(), UT_String("MOVES"));
    EXPECT_TRUE(moves->IsSomethingModified());
    project.GetUndoRedoManager()->Undo();
    EXPECT_EQ(moves->GetName(), UT_String("Moves"));

    // The renames and undos above have left their calls in the record.
    views.calls.clear();
    Run(new QV_RenameNodeCommand(lib.GetId(), UT_String("Library"), &views, &views, AS_DopeSheetId(1)));
    EXPECT_EQ(lib.GetName(), UT_String("Library"));
    EXPECT_EQ(views.calls, std::vector<std::string>{"tree rename"});
}

TEST_F(TreeCommandsTest, a_node_made_from_a_drag_keeps_its_id_through_undo_and_redo)
{
    // A drag with one vector level: one descriptor and one level in the two lists.
    auto* descriptors = new DD_DragLevelDescriptorList;
    descriptors->AddObjectDescriptor(new DD_DragVectorLevelDescriptor(1, true), true);
    auto* levels = new DD_DragLevelList(UT_String("Walk"), AS_DopeSheetId(1));
    levels->AddLevel(new DD_DragLevel, true);
    DD_DragObject drag(levels, descriptors, nullptr, nullptr, 0);
    Run(new QV_NewNodeCommand(drag, &views, &views, fast->GetId(), UT_String("Walk.qvx"), AS_DopeSheetId(1),
                              nullptr));
    // step.wav was there already, so the new node makes two and stands last. The ASSERT guards the
    // back() calls below.
    ASSERT_EQ(fast->GetChildren().size(), 2u);
    const UT_Id id = fast->GetChildren().back()->GetId();
    EXPECT_NE(dynamic_cast<QV_QuorvaneTemplate*>(fast->GetChildren().back().get()), nullptr);
    project.GetUndoRedoManager()->Undo();
    // Looked up by id because undo may destroy the node object. Redo has to bring the same id
    // back, or commands that name a node by id, such as a rename, would no longer find it.
    EXPECT_EQ(Find(id), nullptr);
    project.GetUndoRedoManager()->Redo();
    ASSERT_NE(Find(id), nullptr);
    EXPECT_EQ(Find(id)->GetFullDisplayName(), UT_String("Lib/Moves/Fast/Walk.qvx"));
}

TEST_F(TreeCommandsTest, a_command_whose_node_or_catalogue_is_gone_changes_nothing)
{
    // An id that belongs to no node of either library.
    const UT_Id gone = UT_Id();
    const std::string before = Shape(lib);
    QV_RenameNodeCommand rename(gone, UT_String("x"), &views, &views, AS_DopeSheetId(1));
    // The commands live on the stack, but Execute returns a raw pointer; the unique_ptr frees it
    // should a command return one against expectation.
    EXPECT_EQ(std::unique_ptr<UT_Command>(rename.Execute()), nullptr);
    QV_MoveNodeCommand move(fast, gone, &views, &views, AS_DopeSheetId(1));
    EXPECT_EQ(std::unique_ptr<UT_Command>(move.Execute()), nullptr);
    QV_NewNodeCommand create(fast, &views, &views, gone, UT_String(), AS_DopeSheetId(1));
    EXPECT_EQ(std::unique_ptr<UT_Command>(create.Execute()), nullptr);
    QV_DeleteNodeCommand remove(nullptr, &views, &views, AS_DopeSheetId(1));
    EXPECT_EQ(std::unique_ptr<UT_Command>(remove.Execute()), nullptr);
    EXPECT_EQ(Shape(lib), before);
    // No recorded call at all means that each command checks its node and target before it touches
    // a view.
    EXPECT_TRUE(views.calls.empty());
}

TEST_F(TreeCommandsTest, a_catalogue_move_the_catalogue_refuses_puts_its_tree_item_back)
{
    // Into its own subtree: the catalogue refuses, the item must stay shown.
    const std::string before = Shape(lib);
    // Fast lies inside Moves, so accepting the move would cut both off from the library and make a
    // ring.
    QV_MoveNodeCommand move(moves, fast->GetId(), &views, &views, AS_DopeSheetId(1));
    EXPECT_EQ(std::unique_ptr<UT_Command>(move.Execute()), nullptr);
    EXPECT_EQ(Shape(lib), before);
    int removed = 0;
    int inserted = 0;
    for (const std::string& call : views.calls) {
        // Each comparison adds 0 or 1. Equal counts also hold when the command never touched the
        // tree.
        removed += call == "tree remove";
        inserted += call == "tree insert";
    }
    EXPECT_EQ(removed, inserted) << "every item taken out of the tree is put back";
}
