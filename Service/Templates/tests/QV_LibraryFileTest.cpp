// The stored forms of a library: node records, leaf records in both kinds
// of store, the catalogue file, and what damaged files do.

#include "Service/DragDrop/DD_DragData.h"
#include "Service/DragDrop/DD_DragDescriptor.h"
#include "Service/DragDrop/DD_DragLevel.h"
#include "Service/DragDrop/DD_DragObject.h"
#include "Service/Persistence/CDatabaseManager.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_FileIO.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Scene/AS_MediaManager.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Templates/QV_CatalogRootNode.h"
#include "Service/Templates/QV_TemplateNodes.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Persistence/CvnTestBytes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cstring>
#include <functional>
#include <memory>

namespace {

// The bytes of the text without its terminating zero, so U("FWS") has three bytes.
std::vector<unsigned char> U(const char* text)
{
    return std::vector<unsigned char>(text, text + std::strlen(text));
}

// A file that cannot be opened reads as empty. Where a test has to tell a missing file from an
// empty one, it asks QFile::exists.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces what the file held. A failed assertion leaves just this helper, not the calling test.
// The bytes reach the disk at the latest when file is destroyed on return.
void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Builds the expected bytes of one node record independently of the code under test: name, 8-byte
// id, extension, save path, 4-byte type and thumbnail. The thumbnail is left empty, so a record
// with a cover has to be spelled out by the test.
void AppendRecord(Bytes& b, const char16_t* name, std::int64_t id, const char16_t* extension,
                  const char16_t* savePath, std::uint32_t type)
{
    appendString(b, name);
    appendLE(b, std::uint64_t(id), 8);
    appendString(b, extension);
    appendString(b, savePath);
    appendLE(b, type, 4);
    appendString(b, u"");
}

// Puts a node under parent with a chosen id. The id is set before the move, so the parent takes in
// a node that already has its final id. The returned pointer does not own the node; the parent
// does.
template <class T>
T* Add(QV_CatalogNode& parent, std::unique_ptr<T> node, std::int64_t id)
{
    node->Fields().id = UT_Id::FromInt64(id);
    return static_cast<T*>(parent.AddChild(std::move(node)));
}

// Gives a test its own folder, an empty project and a library root with id 1. The template
// extension, current project, signing identity and certificate are process-wide, so the destructor
// puts them back; otherwise they would reach into later tests.
class LibraryFileTest : public ::testing::Test
{
protected:
    LibraryFileTest()
    {
        UT_CoreConfig::_stringConfigs[UT_ConfigCore::eTemplateExtension] = UT_String("qvx");
        CAnimationSetObj::s_pAS = &project;
        DB_FileIO::setIdentityFile(UT_String(CVN_SOURCE_ROOT "/Resources/signing/default_identity.hex"));
        DB_FileIO::setCertificate(DB_FileIO::demoCertificate().c_str());
        root.Fields().id = UT_Id::FromInt64(1);
        root.SetSavePath(UT_String("Lib.qvc"));
        // The data files lie in the same folder as the catalogue, which is why the tests look for
        // both under temp.
        root.SetTemplateFolder(Folder());
    }
    ~LibraryFileTest() override
    {
        CAnimationSetObj::s_pAS = nullptr;
        UT_CoreConfig::_stringConfigs.erase(UT_ConfigCore::eTemplateExtension);
        DB_FileIO::setCertificate(nullptr);
        DB_FileIO::setIdentityFile(UT_String());
    }
    // A drag of one vector level with one drawing.
    static std::unique_ptr<DD_DragObject> OneLevel()
    {
        auto* descriptors = new DD_DragLevelDescriptorList;
        auto* descriptor = new DD_DragVectorLevelDescriptor(1, true);
        descriptor->AddSequence(0, 2);
        descriptors->AddObjectDescriptor(descriptor, true);
        auto* levels = new DD_DragLevelList(UT_String("Walk"), AS_DopeSheetId(4));
        auto* level = new DD_DragLevel;
        level->AddSequence(0, new DD_DragOffset(5), true);
        levels->AddLevel(level, true);
        return std::make_unique<DD_DragObject>(levels, descriptors, nullptr, nullptr, 0);
    }
    PL_FileSpec Folder() const { return PL_FileSpec(UT_String(temp.path())); }
    PL_FileSpec Catalogue() const { return PL_FileSpec(UT_String(temp.file("Lib.qvc"))); }

    // What a save through the journal does, as the template manager runs it.
    void Save(QV_CatalogRootNode& library)
    {
        {
            SmPtr<DB_SaveLog> journal = CDatabaseManager::GetSaveLog();
            CDatabaseManager::StoreTemplateRoot(journal->AddNewFileEntry(Catalogue()), &library);
            // If this fails, the assertion leaves Save, so the library is not told of a success
            // that did not happen and keeps its unsaved state.
            ASSERT_TRUE(journal->Execute()) << journal->message.ToQString().toStdString();
        }
        // Comes after the inner block, when this function has released the journal.
        library.SaveWasSuccessfull();
    }

    // Members are destroyed in reverse order: the root with its nodes first, then the project,
    // then the folder.
    CvnTestTemp temp;
    CAnimationSetObj project;
    QV_CatalogRootNode root{UT_String("Lib")};
};

// Every node of two trees: kind, id, name, save path, order and bytes.
void ExpectSameTree(const QV_CatalogNode& a, const QV_CatalogNode& b, const std::string& where)
{
    // The sizes have to agree before b is indexed with the positions of a. On a mismatch just this
    // call returns; the comparison goes on with the siblings in the calling level.
    ASSERT_EQ(a.GetChildren().size(), b.GetChildren().size()) << where;
    for (std::size_t i = 0; i < a.GetChildren().size(); ++i) {
        const QV_Node& x = *a.GetChildren()[i];
        const QV_Node& y = *b.GetChildren()[i];
        const std::string here = where + "/" + x.GetName().ToQString().toStdString();
        EXPECT_EQ(typeid(x), typeid(y)) << here;
        EXPECT_EQ(x.GetId(), y.GetId()) << here;
        EXPECT_EQ(x.GetName(), y.GetName()) << here;
        EXPECT_EQ(x.GetFileType(), y.GetFileType()) << here;
        EXPECT_EQ(x.GetFullDisplayName(), y.GetFullDisplayName()) << here;
        if (auto* xc = dynamic_cast<const QV_CatalogNode*>(&x))
            ExpectSameTree(*xc, dynamic_cast<const QV_CatalogNode&>(y), here);
        if (auto* xl = dynamic_cast<const QV_FileNode*>(&x)) {
            // The check of typeid above does not stop the function. If the kinds differ, this cast
            // to a reference throws std::bad_cast instead of treating one kind as another.
            auto& yl = dynamic_cast<const QV_FileNode&>(y);
            EXPECT_EQ(xl->GetSavePath(), yl.GetSavePath()) << here;
            // Compares content, not where it is held: a node without a buffer in memory has to
            // fetch its bytes from the library's folder.
            EXPECT_EQ(xl->CloneFileBuffer(), yl.CloneFileBuffer()) << here;
        }
    }
}

} // namespace

TEST(QV_Node, renames_keep_the_extension_and_the_name_of_the_last_save)
{
    QV_CatalogRootNode root(UT_String("Lib"));
    struct Case
    {
        const char* from;
        bool catalogue;
        const char* to;
        const char* result;
        bool changed;
    };
    // A name without an extension takes the old one: Walk.qvx to Run gives Run.qvx. Run.left
    // brings its own and keeps it. WALK.qvx differs from Walk.qvx in case alone, so nothing
    // changes. A catalogue has no extension to carry over, so Moves becomes plain Jumps.
    const Case cases[] = {
        {"Walk.qvx", false, "Run", "Run.qvx", true},
        {"Walk.qvx", false, "Run.left", "Run.left", true},
        {"Walk.qvx", false, "WALK.qvx", "Walk.qvx", false},
        {"Moves", true, "Jumps", "Jumps", true},
    };
    for (const Case& c : cases) {
        QV_NodeFields fields(&root, UT_String(c.from),
                             c.catalogue ? QV_Node::eCatalogNode : QV_Node::eTemplateNode, false);
        EXPECT_EQ(fields.Rename(UT_String(c.to)), c.changed) << c.from << " -> " << c.to;
        EXPECT_EQ(fields.name, UT_String(c.result)) << c.from << " -> " << c.to;
        EXPECT_EQ(fields.modified, c.changed) << c.from << " -> " << c.to;
    }

    QV_NodeFields never(&root, UT_String("A"), QV_Node::eCatalogNode, false);
    never.Rename(UT_String("B"));
    // The second rename must not overwrite savedName with B. The name of the last save is still A,
    // and that is the one the stored files go by.
    never.Rename(UT_String("C"));
    EXPECT_EQ(never.savedName, UT_String("A"));
    EXPECT_TRUE(never.IsRename());
    never.SaveWasSuccessfull();
    EXPECT_FALSE(never.IsRename());
    EXPECT_FALSE(never.modified);
}

TEST(QV_Node, records_of_version_60_have_no_thumbnail_and_are_written_with_one)
{
    QV_NodeFields fields(nullptr, UT_String("Walk.qvx"), QV_Node::eTemplateNode, false);
    fields.id = UT_Id::FromInt64(7);
    fields.savePath = UT_String("Walk.qvx");
    fields.thumbnailPath = UT_String("/thumbs/walk.png");
    std::set<UT_String> paths;
    fields.GetAllSavePath(paths);
    EXPECT_EQ(paths, (std::set<UT_String>{UT_String("Walk.qvx"), UT_String("/thumbs/walk.png")}));
    // The thumbnail is reported together with a save path. Without a save path the set stays
    // empty, even though thumbnailPath is still filled.
    QV_NodeFields unsaved = fields;
    unsaved.savePath.clear();
    paths.clear();
    unsaved.GetAllSavePath(paths);
    EXPECT_TRUE(paths.empty());

    Bytes old;
    AppendRecord(old, u"Walk.qvx", 7, u"qvx", u"Walk.qvx", QV_Node::eTemplateNode);
    old.resize(old.size() - 4); // no thumbnail field before version 61
    DB_MemFile in;
    Append(in, old);
    CPersistentStore reader(&in, false);
    reader.SetFileVersion(60);
    QV_NodeFields back;
    // A value left from before would show if Load skipped the missing field without clearing it.
    back.thumbnailPath = UT_String("stale");
    back.Load(reader);
    EXPECT_TRUE(back.thumbnailPath.empty());
    EXPECT_EQ(back.name, UT_String("Walk.qvx"));
    EXPECT_FALSE(back.modified);

    DB_MemFile out;
    CPersistentStore writer(&out, false);
    back.Store(writer);
    // The full record, four bytes longer than the one read: writing adds the empty thumbnail field
    // that version 60 did not have.
    Bytes expected;
    AppendRecord(expected, u"Walk.qvx", 7, u"qvx", u"Walk.qvx", QV_Node::eTemplateNode);
    EXPECT_EQ(BytesOf(out), expected);
}

TEST(QV_Node, save_paths_that_are_no_plain_file_name_are_cleared_on_load)
{
    // A save path is taken relative to the library's folder, so it has to be a bare file name. The
    // list has a climb upwards, an absolute path, subfolders with either slash, the two dot names
    // and the empty name. The record itself is still accepted; just the path is dropped.
    for (const char16_t* path : {u"../x.qvx", u"/etc/x", u"a/b.qvx", u"a\\b.qvx", u".", u"..", u""}) {
        Bytes record;
        AppendRecord(record, u"x.qvx", 9, u"qvx", path, QV_Node::eTemplateNode);
        DB_MemFile in;
        Append(in, record);
        CPersistentStore reader(&in, false);
        QV_NodeFields back;
        back.Load(reader);
        EXPECT_TRUE(back.savePath.empty()) << UT_String(path).ToQString().toStdString();
    }
}

TEST_F(LibraryFileTest, a_leaf_in_a_single_stream_store_carries_its_bytes)
{
    QV_ImageFileNode* image = Add(root, std::make_unique<QV_ImageFileNode>(&root, UT_String("pic.png"),
                                                                           U("PNGDATA"), true),
                                  11);
    DB_MemFile mem;
    CPersistentStore out(&mem, true);
    out.StoreObject(image);
    // Reads the same memory file that was just written, with the same store mode, since the mode
    // decides whether the content is in the stream.
    CPersistentStore in(&mem, true);
    std::unique_ptr<CPersistentObjBase> read(in.LoadDynamic());
    auto* back = dynamic_cast<QV_ImageFileNode*>(read.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetId(), image->GetId());
    EXPECT_TRUE(back->IsSomethingModified());
    EXPECT_TRUE(back->HasBuffer());
    EXPECT_EQ(back->CloneFileBuffer(), U("PNGDATA"));

    // Without content: the byte 1, then the node record with its saved name.
    QV_SoundFileNode empty(&root, UT_String("gone.wav"), PL_FileSpec(), false);
    empty.Fields().id = UT_Id::FromInt64(12);
    DB_MemFile none;
    CPersistentStore store(&none, true);
    // Store is called directly instead of StoreObject, so the expected bytes begin without a type
    // id.
    empty.Store(store);
    Bytes expected{1};
    appendString(expected, u"");
    AppendRecord(expected, u"gone.wav", 12, u"wav", u"", QV_Node::eSoundFileNode);
    EXPECT_EQ(BytesOf(none), expected);
}

TEST_F(LibraryFileTest, the_catalogue_file_holds_the_typed_tree_and_the_root_record)
{
    Add(root, std::make_unique<QV_CatalogNode>(&root, UT_String("Moves"), false), 2);
    // The order fixes the expected bytes: the leaves get ids 3 to 6 and are written with the type
    // ids 103 to 106 in this sequence.
    std::vector<std::unique_ptr<QV_FileNode>> leaves;
    leaves.push_back(std::make_unique<QV_MovieFileNode>(&root, UT_String("clip.mov"), PL_FileSpec(), false));
    leaves.push_back(std::make_unique<QV_SoundFileNode>(&root, UT_String("voice.wav"), PL_FileSpec(), false));
    leaves.push_back(std::make_unique<QV_QuorvaneTemplate>(&root, UT_String("Walk.qvx"), PL_FileSpec(), false));
    leaves.push_back(std::make_unique<QV_ImageFileNode>(&root, UT_String("pic.png"), PL_FileSpec(), false));
    std::int64_t id = 3;
    for (auto& leaf : leaves) {
        // Sets the save path by hand, as no data file is written for these nodes. The catalogue
        // records just the path.
        leaf->SetSavePath(leaf->GetName());
        Add(root, std::move(leaf), id++);
    }

    CDatabaseManager::StoreTemplateRoot(Catalogue(), &root);

    Bytes expected;
    // Both header strings are stored with their terminating zero, hence the + 1.
    for (const char* text : {"QuorvaneTechnologiesInc ", "76"})
        expected.insert(expected.end(), text, text + std::strlen(text) + 1);
    appendLE(expected, 3, 4); // template catalogue
    expected.push_back(1);
    appendLE(expected, QV_CatalogRootNode::kTypeId, 2);
    // Children come before the record of the node that holds them. The root's count of 5 is
    // followed by the first child, 101 with its own count of 0 and its record, then the four
    // leaves, which have no count. The root's record closes the file.
    appendLE(expected, 5, 4);
    appendLE(expected, 101, 2);
    appendLE(expected, 0, 4);
    AppendRecord(expected, u"Moves", 2, u"", u"", QV_Node::eCatalogNode);
    appendLE(expected, 103, 2);
    AppendRecord(expected, u"clip.mov", 3, u"mov", u"clip.mov", QV_Node::eMovieFileNode);
    appendLE(expected, 104, 2);
    AppendRecord(expected, u"voice.wav", 4, u"wav", u"voice.wav", QV_Node::eSoundFileNode);
    appendLE(expected, 105, 2);
    AppendRecord(expected, u"Walk.qvx", 5, u"qvx", u"Walk.qvx", QV_Node::eTemplateNode);
    appendLE(expected, 106, 2);
    AppendRecord(expected, u"pic.png", 6, u"png", u"pic.png", QV_Node::eImageFileNode);
    AppendRecord(expected, u"Lib", 1, u"", u"Lib.qvc", QV_Node::eCatalogNode);
    const QByteArray written = ReadAll(temp.file("Lib.qvc"));
    EXPECT_EQ(Bytes(written.begin(), written.end()), expected);

    std::unique_ptr<QV_CatalogRootNode> back(CDatabaseManager::LoadTemplateRoot(Catalogue()));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetId(), root.GetId());
    EXPECT_EQ(back->GetSavePath(), UT_String("Lib.qvc"));
    EXPECT_FALSE(back->IsSomethingModified());
    ExpectSameTree(root, *back, "Lib");
    EXPECT_EQ(back->GetThumbnailSource(), nullptr) << "a file of before has no cover";
    // Storing the loaded tree again has to give the same bytes, so opening and saving an unchanged
    // library does not alter its file.
    CDatabaseManager::StoreTemplateRoot(Catalogue(), back.get());
    EXPECT_EQ(ReadAll(temp.file("Lib.qvc")), written);
}

TEST_F(LibraryFileTest, the_cover_is_the_thumbnail_field_of_the_root_record_and_reads_back_byte_for_byte)
{
    auto* walk =
        Add(root, std::make_unique<QV_QuorvaneTemplate>(&root, UT_String("Walk.qvx"), PL_FileSpec(), false), 0x2a);
    walk->SetSavePath(walk->GetName());
    // Clears the flag set by building the tree, so that the check below can be met by the new
    // cover alone.
    root.SetModif(false);
    root.SetThumbnailSource(walk);
    EXPECT_TRUE(root.IsSomethingModified()) << "a new cover is a change to save";
    // The id is written as 16 hexadecimal digits with leading zeros: 0x2a, which is 42, becomes
    // 000000000000002a.
    EXPECT_EQ(root.GetThumbnailTemplateId(), UT_String("000000000000002a"));

    CDatabaseManager::StoreTemplateRoot(Catalogue(), &root);
    Bytes expected;
    for (const char* text : {"QuorvaneTechnologiesInc ", "76"})
        expected.insert(expected.end(), text, text + std::strlen(text) + 1);
    appendLE(expected, 3, 4);
    expected.push_back(1);
    appendLE(expected, QV_CatalogRootNode::kTypeId, 2);
    appendLE(expected, 1, 4);
    appendLE(expected, 105, 2);
    AppendRecord(expected, u"Walk.qvx", 0x2a, u"qvx", u"Walk.qvx", QV_Node::eTemplateNode);
    // The root's record is written field by field because AppendRecord leaves the last field
    // empty, and here it holds the id of the cover.
    appendString(expected, u"Lib");
    appendLE(expected, 1, 8);
    appendString(expected, u"");
    appendString(expected, u"Lib.qvc");
    appendLE(expected, std::uint32_t(QV_Node::eCatalogNode), 4);
    appendString(expected, u"000000000000002a");
    const QByteArray written = ReadAll(temp.file("Lib.qvc"));
    EXPECT_EQ(Bytes(written.begin(), written.end()), expected);
    EXPECT_FALSE(QFile::exists(temp.file("addinf.cti"))) << "no side file without core bool 53";

    std::unique_ptr<QV_CatalogRootNode> back(CDatabaseManager::LoadTemplateRoot(Catalogue()));
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->GetThumbnailSource(), nullptr);
    // Compared by id: the loaded library has its own nodes, so the pointers differ.
    EXPECT_EQ(back->GetThumbnailSource()->GetId(), walk->GetId());
    CDatabaseManager::StoreTemplateRoot(Catalogue(), back.get());
    EXPECT_EQ(ReadAll(temp.file("Lib.qvc")), written);

    // The same cover again changes nothing; a cover that is gone is none.
    back->SetModif(false);
    back->SetThumbnailSource(back->GetThumbnailSource());
    EXPECT_FALSE(back->IsSomethingModified());
    // The cover is the first and sole child. Once it is deleted, the library must answer null and
    // not a pointer to the freed node.
    back->DeleteChild(back->GetChildren().front().get());
    EXPECT_EQ(back->GetThumbnailSource(), nullptr);
}

TEST_F(LibraryFileTest, a_library_of_three_levels_reopens_with_every_node_and_its_data)
{
    auto* moves = Add(root, std::make_unique<QV_CatalogNode>(&root, UT_String("Moves"), true), 2);
    auto* fast = Add(*moves, std::make_unique<QV_CatalogNode>(moves, UT_String("Fast"), true), 3);
    auto* made = Add(*fast, std::make_unique<QV_QuorvaneTemplate>(fast, UT_String("Walk.qvx"), *OneLevel()), 4);
    // Taken before the save, since saving drops the buffer and these bytes are compared with the
    // file afterwards.
    const std::vector<unsigned char> templateBytes = made->CloneFileBuffer();
    ASSERT_FALSE(templateBytes.empty());
    Add(*fast, std::make_unique<QV_ImageFileNode>(fast, UT_String("walk.QVX.png"), U("png"), true), 5);
    Add(*moves, std::make_unique<QV_SoundFileNode>(moves, UT_String("step.wav"), U("RIFFstep"), true), 6);
    // The same name deeper down: a second data file.
    Add(root, std::make_unique<QV_QuorvaneTemplate>(&root, UT_String("walk.qvx"), *OneLevel()), 7);
    Add(root, std::make_unique<QV_MovieFileNode>(&root, UT_String("clip.swf"), U("FWS"), true), 8);
    Save(root);

    // The template's own file: its bytes and an empty bitmap trailer.
    const QByteArray stored = ReadAll(temp.file("Walk.qvx"));
    std::vector<unsigned char> withTrailer = templateBytes;
    withTrailer.insert(withTrailer.end(), 4, 0);
    EXPECT_EQ(std::vector<unsigned char>(stored.begin(), stored.end()), withTrailer);
    // Walk.qvx and walk.qvx differ in case alone and count as the same file name. The nested node
    // lies under the first child and is saved first, so it keeps the plain name and the one at the
    // top gets the 1.
    EXPECT_TRUE(QFile::exists(temp.file("walk1.qvx")));
    EXPECT_FALSE(root.IsSomethingModified());

    // The project closes; its media manager forgets every node.
    std::unique_ptr<QV_CatalogRootNode> back(CDatabaseManager::LoadTemplateRoot(Catalogue()));
    ASSERT_NE(back, nullptr);
    // The catalogue stores bare file names and no folder. The folder has to be set before the
    // trees are compared, because the comparison reads the data files.
    back->SetTemplateFolder(Folder());
    ExpectSameTree(root, *back, "Lib");
    // Follows the first child three times: Moves, then Fast, then the template Walk.qvx.
    auto* walk = static_cast<QV_FileNode*>(
        static_cast<QV_CatalogNode*>(static_cast<QV_CatalogNode*>(back->GetChildren()[0].get())->GetChildren()[0].get())
            ->GetChildren()[0]
            .get());
    EXPECT_EQ(walk->GetFullDisplayName(), UT_String("Lib/Moves/Fast/Walk.qvx"));
    // The comparison above has already cloned the content; that must not leave it in memory.
    EXPECT_FALSE(walk->HasBuffer());
}

TEST_F(LibraryFileTest, a_rename_writes_a_new_file_and_the_old_goes_only_once_the_save_succeeded)
{
    auto* walk = Add(root, std::make_unique<QV_SoundFileNode>(&root, UT_String("Walk.wav"), U("walk"), true), 2);
    Save(root);
    ASSERT_EQ(walk->GetSavePath(), UT_String("Walk.wav"));
    // With no buffer in memory, the save after the rename has to get the bytes from the old file
    // Walk.wav. That is why the old file must not go before the new one is written.
    ASSERT_FALSE(walk->HasBuffer());

    ASSERT_TRUE(walk->Rename(UT_String("Run")));
    {
        // The steps of Save are repeated here so that the folder can be examined between storing
        // and Execute.
        SmPtr<DB_SaveLog> journal = CDatabaseManager::GetSaveLog();
        CDatabaseManager::StoreTemplateRoot(journal->AddNewFileEntry(Catalogue()), &root);
        EXPECT_TRUE(QFile::exists(temp.file("Walk.wav"))) << "deleted before the save succeeded";
        ASSERT_TRUE(journal->Execute());
    }
    root.SaveWasSuccessfull();
    // The rename gave no extension, so Run became Run.wav, and the save path follows the new name
    // once saved.
    EXPECT_EQ(walk->GetSavePath(), UT_String("Run.wav"));
    EXPECT_EQ(ReadAll(temp.file("Run.wav")), QByteArray("walk"));
    EXPECT_FALSE(QFile::exists(temp.file("Walk.wav")));
    EXPECT_FALSE(walk->IsRename());
}

TEST_F(LibraryFileTest, deleted_nodes_leave_their_files_to_the_next_save_and_missing_ones_are_skipped)
{
    auto* moves = Add(root, std::make_unique<QV_CatalogNode>(&root, UT_String("Moves"), true), 2);
    Add(*moves, std::make_unique<QV_SoundFileNode>(moves, UT_String("a.wav"), U("a"), true), 3);
    Add(*moves, std::make_unique<QV_SoundFileNode>(moves, UT_String("b.wav"), U("b"), true), 4);
    Save(root);
    ASSERT_TRUE(QFile::exists(temp.file("a.wav")));
    // The file of a node that is about to be deleted is already gone. The next save must pass over
    // it; Save asserts that the journal still succeeds.
    QFile::remove(temp.file("b.wav"));
    WriteAll(temp.file("keep.txt"), "mine");

    root.DeleteChild(moves);
    // Deleting a catalogue lists the save paths of the leaves below it, not just something for the
    // node itself. The files stay until the next save.
    EXPECT_EQ(root.GetDelList(), (std::set<UT_String>{UT_String("a.wav"), UT_String("b.wav")}));
    // This path points out of the library's folder, while a keep.txt lies inside it. The check
    // below fails if the path is cut down to its last part and that file is deleted.
    root.AddToDelList(UT_String("../keep.txt"));
    Save(root);
    EXPECT_FALSE(QFile::exists(temp.file("a.wav")));
    EXPECT_TRUE(QFile::exists(temp.file("keep.txt")));
    // The list is emptied by a successful save, so a later save does not delete a new file that
    // has taken one of the old names.
    EXPECT_TRUE(root.GetDelList().empty());
}

TEST_F(LibraryFileTest, an_undo_stream_of_a_root_reports_no_folder_and_deletes_nothing)
{
    QV_CatalogRootNode nowhere(UT_String("Lib"));
    nowhere.AddToDelList(UT_String("x.qvx"));
    WriteAll(temp.file("x.qvx"), "x");
    // Both logs are held for the whole test, so that what storing adds to them can be examined
    // afterwards.
    SmPtr<DB_ErrorLog> log = CDatabaseManager::GetErrorLog();
    SmPtr<DB_SaveLog> journal = CDatabaseManager::GetSaveLog();
    DB_MemFile mem;
    // Storing into memory, as for an undo step, is no save: the missing folder is no error there
    // and the list of files to delete must not reach the journal.
    CPersistentStore out(&mem, true);
    out.StoreObject(&nowhere);
    EXPECT_TRUE(log->IsEmpty());
    EXPECT_TRUE(journal->IsEmpty());

    // The same library stored to a file does need its folder, so now the error log has an entry.
    CDatabaseManager::StoreTemplateRoot(PL_FileSpec(UT_String(temp.file("n.qvc"))), &nowhere);
    EXPECT_FALSE(log->IsEmpty()) << "a library without folder is reported";
}

TEST_F(LibraryFileTest, save_paths_get_a_one_before_the_extension_until_unused)
{
    auto* walk = Add(root, std::make_unique<QV_SoundFileNode>(&root, UT_String("a.wav"), U("a"), true), 2);
    // The save path decides what counts as taken, not the node's name: this node is still called
    // a.wav. No file is written in this test.
    walk->SetSavePath(UT_String("walk.qvx"));
    // Case is ignored when looking for a taken name, but the result keeps the spelling asked for:
    // walk.qvx is taken, so Walk.qvx becomes Walk1.qvx.
    EXPECT_EQ(root.GetSavePath(UT_String("Walk.qvx")).GetName(true), UT_String("Walk1.qvx"));
    auto* walk1 = Add(root, std::make_unique<QV_SoundFileNode>(&root, UT_String("b.wav"), U("b"), true), 3);
    walk1->SetSavePath(UT_String("Walk1.qvx"));
    // A further 1 is appended instead of counting up: Walk and Walk1 are taken, so the result is
    // Walk11 and not Walk2.
    EXPECT_EQ(root.GetSavePath(UT_String("Walk.qvx")).GetName(true), UT_String("Walk11.qvx"));
    walk->SetSavePath(UT_String("Mend"));
    // Without an extension the 1 goes to the end of the name.
    EXPECT_EQ(root.GetSavePath(UT_String("Mend")).GetName(true), UT_String("Mend1"));
}

TEST_F(LibraryFileTest, a_catalogue_file_written_before_trees_were_kept_opens_as_an_empty_library)
{
    Bytes old;
    for (const char* text : {"QuorvaneTechnologiesInc ", "76"})
        old.insert(old.end(), text, text + std::strlen(text) + 1);
    appendLE(old, 3, 4);
    old.push_back(1);
    appendLE(old, QV_CatalogRootNode::kTypeId, 2);
    // In this form the name follows the type id directly, with no child count and no node record.
    // The header before it is the same as in the current form, so the difference shows first after
    // the type id.
    appendString(old, u"Local");
    WriteAll(temp.file("Lib.qvc"), QByteArray(reinterpret_cast<const char*>(old.data()), int(old.size())));
    std::unique_ptr<QV_CatalogRootNode> back(CDatabaseManager::LoadTemplateRoot(Catalogue()));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetName(), UT_String("Local"));
    EXPECT_TRUE(back->GetChildren().empty());
}

TEST_F(LibraryFileTest, damaged_catalogue_files_are_refused)
{
    auto* moves = Add(root, std::make_unique<QV_CatalogNode>(&root, UT_String("Moves"), false), 2);
    Add(*moves, std::make_unique<QV_SoundFileNode>(moves, UT_String("a.wav"), PL_FileSpec(), false), 3);
    Add(root, std::make_unique<QV_ImageFileNode>(&root, UT_String("b.png"), PL_FileSpec(), false), 4);
    DB_MemFile mem;
    CPersistentStore out(&mem, false);
    out.StoreObject(&root);
    const Bytes good = BytesOf(mem);
    // The loaded object is freed at once; what matters is whether the load throws.
    const auto read = [](CPersistentStore& store) { std::unique_ptr<CPersistentObjBase>(store.LoadDynamic()); };
    // The list holds the shortened lengths that loaded without an error, so an empty list means
    // that each cut was refused.
    EXPECT_EQ(TruncationsAccepted(good, read), std::vector<std::size_t>{});

    const auto refusal = [&](const Bytes& bytes) {
        DB_MemFile in;
        Append(in, bytes);
        CPersistentStore store(&in, false);
        return MessageOf([&] { read(store); });
    };
    // The unchanged bytes have to load; otherwise the refusals below would prove nothing about the
    // changes made.
    EXPECT_EQ(refusal(good), "(no exception)");
    // A child count far beyond the bytes left is refused before allocating.
    Bytes huge = good;
    // Bytes 0 and 1 are the root's type id and bytes 2 to 5 its child count, low byte first. The
    // count becomes 0x3fffffff, about a thousand million children.
    huge[2] = 0xff;
    huge[3] = 0xff;
    huge[4] = 0xff;
    huge[5] = 0x3f;
    EXPECT_EQ(refusal(huge), "Error Reading - Truncated file.\n[E1017]");
    // A registered class that is no library node (a drag file, id 71).
    Bytes stranger = good;
    // Byte 6 is the low byte of the first child's type id, right after the count. The high byte is
    // 0 already, so the id read is 71.
    stranger[6] = 71;
    EXPECT_NE(refusal(stranger), "(no exception)");
    // Two nodes of one id.
    Bytes twins;
    {
        auto* image = static_cast<QV_FileNode*>(root.GetChildren()[1].get());
        // The image at the top gets id 3, which a.wav inside Moves already has. The two are not
        // siblings, so the ids have to be unique over the whole tree and not just within one
        // catalogue.
        image->Fields().id = UT_Id::FromInt64(3);
        DB_MemFile again;
        CPersistentStore twice(&again, false);
        twice.StoreObject(&root);
        twins = BytesOf(again);
    }
    EXPECT_EQ(refusal(twins), "Unexpected data found while reading <memory file>.\n[E1025]");
    // Nesting beyond the bound.
    Bytes deep;
    const int levels = QV_CatalogNode::kMaxStoredDepth + 2;
    // Since children come before their parent's record, a chain starts with all the type ids and
    // counts. Each level announces one child and the innermost announces none; the records follow
    // in the loop below.
    for (int i = 0; i < levels; ++i) {
        appendLE(deep, i == 0 ? QV_CatalogRootNode::kTypeId : QV_CatalogNode::kTypeId, 2);
        appendLE(deep, i + 1 < levels ? 1 : 0, 4);
    }
    // The records follow from the innermost level outwards. The ids 100 + i all differ, so the
    // refusal cannot come from a repeated id.
    for (int i = 0; i < levels; ++i)
        AppendRecord(deep, u"d", 100 + i, u"", u"", QV_Node::eCatalogNode);
    EXPECT_EQ(refusal(deep), "Unexpected data found while reading <memory file>.\n[E1025]");
}
