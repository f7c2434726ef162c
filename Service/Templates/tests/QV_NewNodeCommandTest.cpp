/*
 * Drives the command that puts a template node into a catalogue, and the naming step that a drop
 * goes through. The fixture registers a root with one catalogue at the current project's media
 * manager, because the command receives its target as an id and not as a pointer. It also installs
 * a certificate and key, which a template made from a drag needs for its signed bytes. A
 * successful Execute hands back the command that reverses it, so undo and redo are a chain of
 * fresh commands.
 */
#include "Service/Templates/QV_NewNodeCommand.h"

#include "Service/DragDrop/DD_DragData.h"
#include "Service/DragDrop/DD_DragDescriptor.h"
#include "Service/DragDrop/DD_DragFileDescriptor.h"
#include "Service/DragDrop/DD_DragLevel.h"
#include "Service/DragDrop/DD_DragObject.h"
#include "Service/DragDrop/DD_DropMode.h"
#include "Service/Persistence/DB_FileIO.h"
#include "Service/Scene/AS_MediaManager.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Templates/QV_CatalogRootNode.h"
#include "Service/Templates/QV_TemplateNodes.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A drag of one vector level, named as the level list is.
std::unique_ptr<DD_DragObject> LevelDrag(const char* name)
{
    auto* descriptors = new DD_DragLevelDescriptorList;
    descriptors->AddObjectDescriptor(new DD_DragVectorLevelDescriptor(1, true), true);
    auto* levels = new DD_DragLevelList(UT_String(name), AS_DopeSheetId(1));
    levels->AddLevel(new DD_DragLevel, true);
    return std::make_unique<DD_DragObject>(levels, descriptors, nullptr, nullptr, 0);
}

class NewNodeCommandTest : public ::testing::Test
{
protected:
    NewNodeCommandTest()
    {
        UT_CoreConfig::_stringConfigs[UT_ConfigCore::eTemplateExtension] = UT_String("qvx");
        DB_FileIO::setIdentityFile(UT_String(CVN_SOURCE_ROOT "/Resources/signing/default_identity.hex"));
        DB_FileIO::setCertificate(DB_FileIO::demoCertificate().c_str());
        CAnimationSetObj::s_pAS = &project;
        project.GetMediaManager()->InsertTemplateNode(&root);
        // Added only after the project is set and the root registered, so that the catalogue's id
        // can be found there when a command asks for it.
        walks = static_cast<QV_CatalogNode*>(
            root.AddChild(std::make_unique<QV_CatalogNode>(&root, UT_String("Walks"), false)));
    }
    ~NewNodeCommandTest() override
    {
        // The root is a member of the fixture, so the media manager must let go of it before the
        // members are destroyed.
        project.GetMediaManager()->RemoveTemplateNode(root.GetId());
        CAnimationSetObj::s_pAS = nullptr;
        DB_FileIO::setCertificate(nullptr);
        DB_FileIO::setIdentityFile(UT_String());
    }

    CAnimationSetObj project;
    QV_CatalogRootNode root{UT_String("Local")};
    QV_CatalogNode* walks = nullptr;
};

} // namespace

TEST_F(NewNodeCommandTest, a_new_template_joins_its_catalogue_and_undo_and_redo_take_it_out_and_back)
{
    auto drag = LevelDrag("Walk");
    const QV_QuorvaneTemplate made(walks, UT_String("Walk.qvx"), *drag);
    const std::vector<unsigned char> bytes = made.CloneFileBuffer();
    ASSERT_FALSE(bytes.empty());
    // The node made above is not added itself: the command puts a node of the same id and bytes
    // into the catalogue under the name given here.
    QV_NewNodeCommand create(&made, nullptr, nullptr, walks->GetId(), UT_String("Walk(2).qvx"), AS_DopeSheetId(1));

    std::unique_ptr<UT_Command> undo(create.Execute());
    ASSERT_NE(undo, nullptr);
    ASSERT_EQ(walks->GetChildren().size(), 1u);
    auto* added = dynamic_cast<QV_QuorvaneTemplate*>(walks->GetChildren().front().get());
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->GetName(), UT_String("Walk(2).qvx"));
    EXPECT_EQ(added->GetId(), made.GetId());
    EXPECT_EQ(added->CloneFileBuffer(), bytes);
    EXPECT_EQ(project.GetMediaManager()->FindTemplateNode(made.GetId()), added);
    // A second run finds the id held, adds nothing and returns null, so there is no undo step for
    // it.
    EXPECT_EQ(create.Execute(), nullptr) << "the node is there already";

    std::unique_ptr<UT_Command> redo(undo->Execute());
    ASSERT_NE(redo, nullptr);
    EXPECT_TRUE(walks->GetChildren().empty());
    EXPECT_EQ(project.GetMediaManager()->FindTemplateNode(made.GetId()), nullptr);
    std::unique_ptr<UT_Command> again(redo->Execute());
    ASSERT_NE(again, nullptr);
    ASSERT_EQ(walks->GetChildren().size(), 1u);
    EXPECT_EQ(walks->GetChildren().front()->GetId(), made.GetId());
    EXPECT_EQ(static_cast<QV_QuorvaneTemplate*>(walks->GetChildren().front().get())->CloneFileBuffer(), bytes);
}

TEST_F(NewNodeCommandTest, a_template_of_levels_is_named_after_them_with_no_path_in_the_name)
{
    struct Row
    {
        const char* levels;
        const char* name;
    };
    // Both kinds of slash become an underscore, and a name that is only . or .. becomes a single
    // one, so no row keeps a path separator or a bare dot name.
    const Row rows[] = {
        {"Walk", "Walk"}, {"Arm/Left", "Arm_Left"}, {"..\\..\\etc", ".._.._etc"}, {".", "_"}, {"..", "_"},
    };
    for (const Row& row : rows) {
        UT_String name("ignored");
        bool fromLevels = false;
        const UT_String extension =
            walks->DetermineFileName(name, *LevelDrag(row.levels), DD_DropMode(), nullptr, fromLevels);
        EXPECT_TRUE(fromLevels) << row.levels;
        EXPECT_EQ(extension, UT_String("qvx")) << row.levels;
        EXPECT_EQ(name, UT_String(row.name)) << row.levels;
    }
    UT_String name("Kept");
    bool fromLevels = true;
    // With no data in the drag the extension is empty and the flag is cleared, but the name passed
    // in survives.
    const DD_DragObject nothing;
    EXPECT_TRUE(walks->DetermineFileName(name, nothing, DD_DropMode(), nullptr, fromLevels).empty());
    EXPECT_FALSE(fromLevels);
    EXPECT_EQ(name, UT_String("Kept"));
}

TEST_F(NewNodeCommandTest, a_dragged_library_file_keeps_its_name_and_asks_for_another_only_when_copied)
{
    struct Row
    {
        const char* dragged;   // the name the drag carries
        const char* node;      // the known source node's name, or null
        bool move;
        const char* name;
        const char* extension;
        bool rename;
    };
    // In the third row the source node's name wins over the dragged one, and only the last dot
    // splits it: step.v2.qvx gives step.v2 and qvx. Without a dot the extension is empty.
    const Row rows[] = {
        {"walk.qvx", nullptr, false, "walk", "qvx", true},
        {"walk.qvx", nullptr, true, "walk", "qvx", false},
        {"old.qvx", "step.v2.qvx", false, "step.v2", "qvx", true},
        {"Cycles", nullptr, true, "Cycles", "", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.dragged);
        const DD_DragObject object(new DD_DragFile(UT_Id(), UT_String(row.dragged)), new DD_DragTemplateFileDescriptor,
                                   nullptr, nullptr, 0);
        DD_DropMode mode;
        mode.SetDrop(DD_DropMode::eCopy, !row.move);
        mode.SetDrop(DD_DropMode::eMove, row.move);
        std::unique_ptr<QV_CatalogNode> node;
        if (row.node)
            node = std::make_unique<QV_CatalogNode>(walks, UT_String(row.node), true);
        UT_String name("ignored");
        // Starts as the opposite of the expected value, so the check fails unless the call sets
        // it.
        bool rename = !row.rename;
        const UT_String extension = walks->DetermineFileName(name, object, mode, node.get(), rename);
        EXPECT_EQ(name, UT_String(row.name));
        EXPECT_EQ(extension, UT_String(row.extension));
        EXPECT_EQ(rename, row.rename);
    }
}
