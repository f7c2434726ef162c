/*
 * Exercises the nodes of a template library: naming, lookup by display path, joining and leaving
 * the media manager, reading file bytes on demand, and the choice of leaf class by extension. The
 * fixture sets a root library over a temporary folder and makes its own animation set the current
 * project, so nodes added below the root turn up in that project's media manager. Tests that need
 * bytes write real files first, then watch whether a node reads, drops or gives up on them. The
 * template extension and the current project are static state that the fixture sets and clears.
 */
#include "Service/Templates/QV_CatalogNode.h"

#include "Platform/Audio/PLA_SoundFile.h"
#include "Service/DragDrop/DD_DragFileDescriptor.h"
#include "Service/Scene/AS_MediaManager.h"
#include "Service/Scene/AS_MediaObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Templates/QV_CatalogRootNode.h"
#include "Service/Templates/QV_TemplateNodes.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/CvnTestTemp.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <memory>

namespace {

// Makes the parent folders first, because opening a QFile does not create them. ASSERT_TRUE leaves
// only this function, so after a failed open the test is marked failed but the caller runs on.
void WriteLibraryFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A library "Local" in a temporary folder with the template extension set.
class LibraryNodesTest : public ::testing::Test
{
protected:
    LibraryNodesTest()
    {
        UT_CoreConfig::_stringConfigs[UT_ConfigCore::eTemplateExtension] = UT_String("qvx");
        root.SetTemplateFolder(PL_FileSpec(UT_String(temp.path())));
        CAnimationSetObj::s_pAS = &project;
    }
    // This body runs before the members are destroyed, so the root and its nodes go down with no
    // current project set.
    ~LibraryNodesTest() override
    {
        CAnimationSetObj::s_pAS = nullptr;
        UT_CoreConfig::_stringConfigs.erase(UT_ConfigCore::eTemplateExtension);
    }
    PL_FileSpec File(const char* name, const QByteArray& bytes)
    {
        WriteLibraryFile(temp.file(name), bytes);
        return PL_FileSpec(UT_String(temp.file(name)));
    }

    CvnTestTemp temp;
    CAnimationSetObj project;
    QV_CatalogRootNode root{UT_String("Local")};
};

} // namespace

TEST(QV_CatalogNode, new_names_count_up_and_keep_the_extension)
{
    struct Case
    {
        const char* name;
        const char* next;
    };
    // GetNewName changes its argument in place. A number in parentheses before the extension goes
    // up by one, a name without parentheses gets (2), and parentheses without a number are
    // replaced by (1), as Jump (left) shows.
    const Case cases[] = {
        {"Walk.qvx", "Walk(2).qvx"},
        {"Walk(2).qvx", "Walk(3).qvx"},
        {"Jump (left).qvx", "Jump (1).qvx"},
        {"Moves", "Moves(2)"},
    };
    for (const Case& c : cases) {
        UT_String name(c.name);
        QV_CatalogNode::GetNewName(name);
        EXPECT_EQ(name, UT_String(c.next)) << c.name;
    }
}

TEST_F(LibraryNodesTest, unique_names_ignore_case_and_restart_after_each_change)
{
    root.AddChild(std::make_unique<QV_SoundFileNode>(&root, UT_String("walk.qvx"), PL_FileSpec(), false));
    root.AddChild(std::make_unique<QV_SoundFileNode>(&root, UT_String("Walk(2).qvx"), PL_FileSpec(), false));
    // Walk.qvx clashes with walk.qvx whatever the case, and Walk(2).qvx is taken as well, so the
    // count reaches 3. The next name clashes with nothing and comes back untouched, parentheses
    // included.
    EXPECT_EQ(root.GetUniqName(UT_String("Walk.qvx")), UT_String("Walk(3).qvx"));
    EXPECT_EQ(root.GetUniqName(UT_String("Run (x).qvx")), UT_String("Run (x).qvx"));
}

TEST_F(LibraryNodesTest, display_paths_start_at_the_root_and_find_descends_one_level_per_call)
{
    auto* moves = static_cast<QV_CatalogNode*>(
        root.AddChild(std::make_unique<QV_CatalogNode>(&root, UT_String("Moves"), true)));
    auto* fast = static_cast<QV_CatalogNode*>(
        moves->AddChild(std::make_unique<QV_CatalogNode>(moves, UT_String("Fast"), true)));
    QV_Node* walk = fast->AddChild(
        std::make_unique<QV_SoundFileNode>(fast, UT_String("Walk.wav"), File("Walk.wav", "RIFF"), false));

    EXPECT_EQ(walk->GetFullDisplayName(), UT_String("Local/Moves/Fast/Walk.wav"));
    EXPECT_EQ(static_cast<QV_FileNode*>(walk)->GetRoot(), &root);
    EXPECT_EQ(root.Find(UT_String("Local")), &root);
    // A call answers only the child that lies on the path, so reaching the sound takes three: the
    // root gives Moves, Moves gives Fast, Fast gives Walk.wav. A caller has to repeat the call on
    // the result.
    EXPECT_EQ(root.Find(UT_String("Local/Moves/Fast/Walk.wav")), moves);
    EXPECT_EQ(moves->Find(UT_String("Local/Moves/Fast/Walk.wav")), fast);
    EXPECT_EQ(fast->Find(UT_String("Local/Moves/Fast/Walk.wav")), walk);
    EXPECT_EQ(root.Find(UT_String("Global/Moves")), nullptr);
    // Moves was added before MovesFast and is a prefix of it. Find has to compare whole path
    // parts, or it would answer Moves here.
    QV_Node* movesFast = root.AddChild(std::make_unique<QV_CatalogNode>(&root, UT_String("MovesFast"), true));
    EXPECT_EQ(root.Find(UT_String("Local/MovesFast/Run.wav")), movesFast);
    EXPECT_TRUE(fast->IsAParent(&root));
    EXPECT_FALSE(fast->IsAParent(fast));
}

TEST_F(LibraryNodesTest, nodes_that_enter_and_leave_a_catalogue_reach_the_media_manager)
{
    AS_MediaManager& media = *project.GetMediaManager();
    auto moves = std::make_unique<QV_CatalogNode>(&root, UT_String("Moves"), false);
    auto sound = std::make_unique<QV_SoundFileNode>(moves.get(), UT_String("a.wav"), File("a.wav", "RIFF"), false);
    QV_SoundFileNode* kept = sound.get();
    // The id is copied while the node lives, because deleting the catalogue below destroys the
    // sound along with it.
    const UT_Id soundId = kept->GetId();
    moves->AddChild(std::move(sound));
    // The media object of a project opened before the library knew the node.
    AS_MediaObj* lost = media.FindOrAddTemplate(*kept);
    // With the link cut, only the id still ties the media object to the sound. Adding the
    // catalogue has to restore the link for a node nested inside it, not just register the
    // catalogue itself.
    lost->SetTemplateNode(nullptr);

    QV_Node* catalog = root.AddChild(std::move(moves));
    EXPECT_EQ(media.FindTemplateNode(catalog->GetId()), catalog);
    EXPECT_EQ(media.FindTemplateNode(soundId), kept);
    EXPECT_EQ(lost->GetTemplateNode(), kept);
    EXPECT_TRUE(root.IsSomethingModified());

    root.DeleteChild(catalog);
    // Leaving works through the subtree too: the sound's id is forgotten and the media object's
    // pointer is cleared, since it would otherwise point at a destroyed node.
    EXPECT_EQ(media.FindTemplateNode(soundId), nullptr);
    EXPECT_EQ(lost->GetTemplateNode(), nullptr);
    EXPECT_TRUE(root.GetChildren().empty());
}

TEST_F(LibraryNodesTest, a_second_node_of_a_held_id_is_dropped)
{
    QV_Node* first = root.AddChild(
        std::make_unique<QV_SoundFileNode>(&root, UT_String("a.wav"), File("a.wav", "RIFF"), false));
    auto twin = std::make_unique<QV_SoundFileNode>(&root, UT_String("b.wav"), File("b.wav", "RIFF"), false);
    twin->Fields().id = first->GetId();
    // The returned pointer is the node already held, not the one passed in, and the twin is not
    // kept. Callers must go on with the result; a null node adds nothing and gives null.
    EXPECT_EQ(root.AddChild(std::move(twin)), first);
    EXPECT_EQ(root.AddChild(std::unique_ptr<QV_Node>()), nullptr);
    EXPECT_EQ(root.GetChildren().size(), 1u);
    EXPECT_EQ(project.GetMediaManager()->FindTemplateNode(first->GetId()), first);
}

TEST_F(LibraryNodesTest, file_bytes_are_read_on_demand_and_let_go_while_not_modified)
{
    QV_ImageFileNode image(&root, UT_String("pic.png"), File("pic.png", "12345"), false);
    const std::vector<unsigned char> bytes{'1', '2', '3', '4', '5'};
    EXPECT_EQ(image.CloneFileBuffer(), bytes);
    EXPECT_FALSE(image.HasBuffer());
    EXPECT_EQ(image.CloneFileBuffer(), bytes); // read again from the file it came from
    EXPECT_EQ(image.GetSize(), 5u);
    EXPECT_EQ(image.GetFileExtension(), UT_String("png"));

    // From here the bytes could differ from the file, so a modified node keeps its buffer after
    // the clone instead of dropping it.
    image.SetModif(true);
    EXPECT_EQ(image.CloneFileBuffer(), bytes);
    EXPECT_TRUE(image.HasBuffer());
}

TEST_F(LibraryNodesTest, a_missing_file_gives_no_bytes_and_is_not_tried_again)
{
    QV_SoundFileNode sound(&root, UT_String("gone.wav"), File("gone.wav", "RIFF"), false);
    QFile::remove(temp.file("gone.wav"));
    sound.ReleaseIfNotModified();
    EXPECT_TRUE(sound.CloneFileBuffer().empty());
    EXPECT_TRUE(sound.HasFailToLoad());
    // The file is back, but the remembered failure answers first and the clone stays empty.
    File("gone.wav", "RIFF");
    EXPECT_TRUE(sound.CloneFileBuffer().empty());
}

TEST_F(LibraryNodesTest, a_saved_node_reads_its_own_file_in_the_template_folder)
{
    QV_SoundFileNode sound(&root, UT_String("a.wav"), PL_FileSpec(), false);
    File("stored-a.wav", "abc");
    // The stored name differs from the node's own name, which shows that the save path, joined to
    // the root's template folder, decides the file.
    sound.SetSavePath(UT_String("stored-a.wav"));
    EXPECT_EQ(sound.GetFileName(), PL_FileSpec(UT_String(temp.file("stored-a.wav"))));
    EXPECT_EQ(sound.CloneFileBuffer(), (std::vector<unsigned char>{'a', 'b', 'c'}));
}

TEST_F(LibraryNodesTest, within_a_folder_check_scope_the_template_folder_is_looked_for_once)
{
    const QString folder = temp.file("later");
    root.SetTemplateFolder(PL_FileSpec(UT_String(folder)));
    QV_SoundFileNode sound(&root, UT_String("a.wav"), PL_FileSpec(), false);
    sound.SetSavePath(UT_String("a.wav"));
    QV_SoundFileNode odd(&root, UT_String("b.wav"), PL_FileSpec(), false);
    odd.SetSavePath(UT_String("b:c.wav"));
    {
        const QV_FolderCheckScope scope;
        EXPECT_FALSE(sound.GetFileName().IsValid()) << "no such folder yet";
        ASSERT_TRUE(QDir().mkpath(folder));
        EXPECT_FALSE(sound.GetFileName().IsValid()) << "the scope's answer holds";
    }
    // The first scope ended with the block above, so this one looks afresh and finds the folder.
    // It then keeps that answer even after the folder is removed.
    const QV_FolderCheckScope scope;
    EXPECT_EQ(sound.GetFileName(), PL_FileSpec(UT_String(folder + "/a.wav")));
    ASSERT_TRUE(QDir(folder).removeRecursively());
    EXPECT_EQ(sound.GetFileName(), PL_FileSpec(UT_String(folder + "/a.wav")));
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_FALSE(odd.GetFileName().IsValid()) << "the name is checked all the same";
}

TEST_F(LibraryNodesTest, each_kind_of_file_node_makes_its_own_descriptor)
{
    const PL_FileSpec none;
    const std::unique_ptr<DD_DragFileDescriptor> descriptors[] = {
        std::unique_ptr<DD_DragFileDescriptor>(
            QV_ImageFileNode(&root, UT_String("a.png"), none, false).CreateDragFileDescriptor()),
        std::unique_ptr<DD_DragFileDescriptor>(
            QV_SoundFileNode(&root, UT_String("a.wav"), none, false).CreateDragFileDescriptor()),
        std::unique_ptr<DD_DragFileDescriptor>(
            QV_MovieFileNode(&root, UT_String("a.mov"), none, false).CreateDragFileDescriptor()),
        std::unique_ptr<DD_DragFileDescriptor>(
            QV_QuorvaneTemplate(&root, UT_String("a.qvx"), none, false).CreateDragFileDescriptor()),
    };
    EXPECT_NE(dynamic_cast<DD_DragImageFileDescriptor*>(descriptors[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<DD_DragSoundFileDescriptor*>(descriptors[1].get()), nullptr);
    EXPECT_NE(dynamic_cast<DD_DragMovieFileDescriptor*>(descriptors[2].get()), nullptr);
    EXPECT_NE(dynamic_cast<DD_DragTemplateFileDescriptor*>(descriptors[3].get()), nullptr);

    EXPECT_EQ(QV_MovieFileNode(&root, UT_String("a.SWF"), none, false).GetType(), 0);
    EXPECT_EQ(QV_MovieFileNode(&root, UT_String("a.mov"), none, false).GetType(), 1);
}

TEST_F(LibraryNodesTest, found_files_become_the_leaf_of_their_extension)
{
    struct Case
    {
        const char* file;
        int nodeType; // 0: no node
    };
    const Case cases[] = {
        {"walk.qvx", QV_QuorvaneTemplate::kNodeType},
        {"walk.QVX", 0}, // the template extension counts letter case
        {"voice.wav", QV_SoundFileNode::kNodeType},
        {"clip.swf", QV_MovieFileNode::kNodeType},
        {"notes.txt", 0},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QV_Node> node = QV_CatalogNode::BuildNode(File(c.file, "x"), &root);
        // A null node makes the cast null as well, so a file with no matching leaf counts as 0 in
        // the table.
        auto* leaf = dynamic_cast<QV_FileNode*>(node.get());
        EXPECT_EQ(leaf ? leaf->GetFileType() : 0, c.nodeType) << c.file;
        if (leaf) {
            EXPECT_EQ(leaf->GetName(), UT_String(c.file));
        }
    }
    EXPECT_TRUE(PLA_IsSoundExtension("WAV"));
    EXPECT_FALSE(PLA_IsSoundExtension(""));
}
