/*
 * Checks how template libraries keep their tree of nodes, their files on disk and the project's
 * node lookup in step. Fixture tests start with an empty library "Local" over a temporary folder;
 * sounds written there become nodes through TryRecover, and the nodes are then looked up in the
 * media manager or loaded as scenes. Other tests store a library file, damage it or interrupt its
 * saving, and open it again to see what is kept, moved aside and reported. The library manager,
 * the current project and the configuration are shared by the whole process, so the fixture sets
 * them up and resets them, and a test that changes more, such as the global folder, has to undo
 * that itself.
 */
#include "Service/Templates/QV_TemplateMgr.h"

#include "Platform/Audio/PLA_SoundFile.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_MediaManager.h"
#include "Service/Scene/AS_MediaObj.h"
#include "Service/Scene/AS_NodeMap.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/AS_TemplateLibraryIntrf.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Templates/QV_CatalogRootNode.h"
#include "Service/Templates/QV_TemplateLibrary.h"
#include "Service/Templates/QV_TemplateNodes.h"
#include "Service/Persistence/CDatabaseManager.h"
#include "Service/Persistence/DB_FileIO.h"
#include "Service/Persistence/DB_SaveLog.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"
#include "TestSupport/CvnTestTemp.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

// A project in a temporary folder whose library "Local" has its folder
// "Templates"; files are written there by the tests.
class TemplateMgrTest : public ::testing::Test
{
protected:
    // The project gets its settings and root directory and becomes the current one before the
    // library is opened, because "Local" takes its files from the Templates folder beneath that
    // directory.
    TemplateMgrTest()
    {
        UT_CoreConfig::_stringConfigs[UT_ConfigCore::eTemplateExtension] = UT_String("qvx");
        UT_CoreConfig::_boolConfigs[UT_ConfigCore::eAdjustSoundLength] = false;
        project.SettingsChanged(24, 640, 480);
        project.SetRootDirectory(PL_FileSpec(UT_String(folder.path())));
        CAnimationSetObj::s_pAS = &project;
        QV_TemplateMgr::GetInstance()->SetRootNode(UT_String("Local"), true);
        QV_InstallTemplateLibrary();
    }
    // This body runs before the members are destroyed, so the libraries are cleared while the
    // project that knows their nodes still exists. The pointers and configuration entries are
    // reset because they outlive the fixture and would otherwise reach the next test.
    ~TemplateMgrTest() override
    {
        QV_TemplateMgr::GetInstance()->Clear();
        AS_TemplateLibraryIntrf::_instance = nullptr;
        CAnimationSetObj::s_pAS = nullptr;
        UT_CoreConfig::_stringConfigs.erase(UT_ConfigCore::eTemplateExtension);
        UT_CoreConfig::_boolConfigs.erase(UT_ConfigCore::eAdjustSoundLength);
    }
    // Makes missing parent folders first, so "Moves/Fast/voice.wav" works in an empty project. A
    // failed ASSERT_TRUE leaves only this helper; the calling test goes on. The file is closed on
    // return, so the bytes can be read by the next call.
    void Write(const QString& relative, const QByteArray& bytes)
    {
        const QString path = folder.path() + "/Templates/" + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Half a second of sound.
    void WriteSound(const QString& relative)
    {
        // 4000 samples at 8000 a second on one channel give 0.5 seconds, which the scene test
        // counts on for its length in frames.
        const auto wav = PLA_EncodeWav(8000, 1, std::vector<float>(4000, 0.25f));
        Write(relative, QByteArray(reinterpret_cast<const char*>(wav.data()), int(wav.size())));
    }
    // Asks the manager anew on each call, so it gives the present root even after SetRootNode has
    // opened the library again. A reference kept across such a call must not be used.
    QV_CatalogRootNode& Local() { return *QV_TemplateMgr::GetInstance()->GetRoot(true); }

    // Declared before the project and therefore destroyed after it, so the folder is still there
    // while the project goes.
    CvnTestTemp folder;
    CAnimationSetObj project;
};

} // namespace

TEST_F(TemplateMgrTest, an_old_path_is_rebuilt_from_the_file_with_its_missing_catalogues)
{
    WriteSound("Moves/Fast/voice.wav");
    QV_Node* node = QV_TemplateMgr::GetInstance()->TryRecover(UT_String("Local/Moves/Fast/voice.wav"), true);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetFullDisplayName(), UT_String("Local/Moves/Fast/voice.wav"));
    EXPECT_NE(dynamic_cast<QV_SoundFileNode*>(node), nullptr);
    EXPECT_EQ(project.GetMediaManager()->FindTemplateNode(node->GetId()), node);
    // Only "Moves" hangs directly under the root; "Fast" and the sound lie below it. The same
    // count after the second file shows that "Moves" was found again and not made twice.
    EXPECT_EQ(Local().GetChildren().size(), 1u);

    // A second file of the same catalogue joins it.
    WriteSound("Moves/Fast/other.wav");
    QV_Node* other = QV_TemplateMgr::GetInstance()->TryRecover(UT_String("Local/Moves/Fast/other.wav"), true);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(static_cast<QV_FileNode*>(other)->GetParent(), static_cast<QV_FileNode*>(node)->GetParent());
    EXPECT_EQ(Local().GetChildren().size(), 1u);
}

TEST_F(TemplateMgrTest, paths_that_leave_the_folder_or_name_no_file_find_nothing)
{
    WriteSound("voice.wav");
    WriteSound("Moves/voice.wav");
    // The first six would lead to one of the two sounds just written if dots, doubled or leading
    // separators and the backslash were tidied up, so it is the form of the path that has to be
    // refused. "Local/missing.wav" is well formed but has no file, and "Local" names the library
    // alone.
    const char* refused[] = {
        "Local/../Templates/voice.wav",
        "Local/./voice.wav",
        "Local/Moves/../voice.wav",
        "Local//voice.wav",
        "/Local/voice.wav",
        "Local/Moves\\voice.wav",
        "Local/missing.wav",
        "Local",
        "",
    };
    for (const char* path : refused)
        EXPECT_EQ(QV_TemplateMgr::GetInstance()->TryRecover(UT_String(path), true), nullptr) << path;
    // A refused path must not leave half of its catalogues behind: "Local/Moves/../voice.wav", for
    // one, may not add "Moves" before it fails.
    EXPECT_TRUE(Local().GetChildren().empty());
    // The project library does not answer for the global one.
    EXPECT_EQ(QV_TemplateMgr::GetInstance()->TryRecover(UT_String("Global/voice.wav"), true), nullptr);
}

TEST_F(TemplateMgrTest, the_node_map_recovers_old_paths_through_the_installed_library)
{
    WriteSound("Moves/voice.wav");
    AS_NodeMap map;
    // The path comes without the library's name, yet the node found reports it in front:
    // "Moves/voice.wav" becomes "Local/Moves/voice.wav". The map itself is new and empty, so the
    // node can only come from the library.
    QV_Node* node = map.CompatibilityFind(UT_String("Moves/voice.wav"), true);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetFullDisplayName(), UT_String("Local/Moves/voice.wav"));
}

TEST_F(TemplateMgrTest, a_media_object_builds_its_scene_from_a_library_sound)
{
    WriteSound("voice.wav");
    auto* node = dynamic_cast<QV_TemplateNode*>(
        QV_TemplateMgr::GetInstance()->TryRecover(UT_String("Local/voice.wav"), true));
    ASSERT_NE(node, nullptr);
    AS_MediaObj* media = project.GetMediaManager()->FindOrAddTemplate(*node);
    ASSERT_TRUE(media->Load());
    CDopeSheetObj* scene = media->GetDopeSheet();
    // Asserted and not just expected, since the next line asks for the level at index 0 and needs
    // one to be there.
    ASSERT_EQ(scene->GetSPCompositionOrder()->GetVisibleSize(AS_COVisIdx::eGroup1), 1);
    AS_DopeSheetLevelObj* level = scene->GetSPCompositionOrder()->GetLevelVisiblePtr(AS_COVisIdx(AS_COVisIdx::eGroup1, 0));
    EXPECT_EQ(level->GetLevelType(), eSoundLevel);
    EXPECT_EQ(level->GetLevelName(), UT_String("voice.wav"));
    EXPECT_EQ(media->GetLength(), 12); // half a second at 24 frames a second
}

TEST_F(TemplateMgrTest, a_file_that_makes_no_scene_marks_its_node_once)
{
    // Neither file holds what its extension promises. TryRecover still gives a node for each, so
    // bad content shows only when the media object loads: Load returns false, the node is marked
    // as failed and no scene is left.
    Write("walk.qvx", "not a template");
    Write("broken.wav", "not a sound");
    for (const char* path : {"Local/walk.qvx", "Local/broken.wav"}) {
        auto* node = dynamic_cast<QV_FileNode*>(QV_TemplateMgr::GetInstance()->TryRecover(UT_String(path), true));
        ASSERT_NE(node, nullptr) << path;
        AS_MediaObj* media = project.GetMediaManager()->FindOrAddTemplate(*node);
        EXPECT_FALSE(media->Load()) << path;
        EXPECT_TRUE(node->HasFailToLoad()) << path;
        EXPECT_TRUE(media->GetDopeSheet() == nullptr) << path;
    }
}

TEST_F(TemplateMgrTest, clearing_the_libraries_leaves_no_node_with_the_project)
{
    WriteSound("voice.wav");
    QV_Node* node = QV_TemplateMgr::GetInstance()->TryRecover(UT_String("Local/voice.wav"), true);
    ASSERT_NE(node, nullptr);
    // The ids are copied out now, because after Clear the node pointer may no longer be followed,
    // while the media manager can still be asked by id.
    const UT_Id id = node->GetId();
    const UT_Id rootId = Local().GetId();
    AS_MediaObj* media = project.GetMediaManager()->FindOrAddTemplate(*dynamic_cast<QV_TemplateNode*>(node));
    EXPECT_EQ(project.GetMediaManager()->FindTemplateNode(rootId), &Local());

    QV_TemplateMgr::GetInstance()->Clear();
    EXPECT_EQ(project.GetMediaManager()->FindTemplateNode(id), nullptr);
    EXPECT_EQ(project.GetMediaManager()->FindTemplateNode(rootId), nullptr);
    // The media object outlives the library it was made from, so its link to the node has to be
    // cut and not left pointing at a node that is gone.
    EXPECT_EQ(media->GetTemplateNode(), nullptr);
}

namespace {

// Stands in for the user: keeps the kind and text of each message in order and answers 1 at once,
// so a test can count warnings and read the paths in them.
struct RecordingHandler : UT_MessageHandler
{
    int HandleMessage(MessageType type, const UT_String&, const UT_String& text, const UT_String&, const UT_String&,
                      const UT_String&) override
    {
        messages.push_back({type, text.ToQString()});
        return 1;
    }
    std::vector<std::pair<MessageType, QString>> messages;
};

} // namespace

// A valid library file is stored first and cut to half its length, then opened twice in that
// state. The first copy is still in the folder on the second round, so the new one must take the
// name with "-2" and leave the earlier one alone.
TEST_F(TemplateMgrTest, a_damaged_local_library_is_kept_aside_and_the_user_told)
{
    const QString path = folder.path() + "/Templates/Local.qvc";
    QDir().mkpath(folder.path() + "/Templates");
    QV_CatalogRootNode saved(UT_String("Local"));
    CDatabaseManager::StoreTemplateRoot(PL_FileSpec(UT_String(path)), &saved);
    QByteArray whole;
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        whole = file.readAll();
    }
    const QByteArray cut = whole.left(whole.size() / 2);
    RecordingHandler handler;
    // Declared after the handler and so destroyed before it, which keeps the handler alive for as
    // long as it is installed.
    UT_MsgHandlerSetter installed(&handler);
    for (const char* aside : {"Local.qvc.damaged", "Local.qvc.damaged-2"}) {
        Write("Local.qvc", cut);
        // Emptied for each round, so that a size of 1 means one message for this opening alone.
        handler.messages.clear();
        QV_TemplateMgr::GetInstance()->SetRootNode(UT_String("Local"), true);
        ASSERT_EQ(handler.messages.size(), 1u) << aside;
        EXPECT_EQ(handler.messages[0].first, UT_MessageHandler::eWarning);
        EXPECT_TRUE(handler.messages[0].second.contains(path)) << handler.messages[0].second.toStdString();
        EXPECT_TRUE(handler.messages[0].second.contains(folder.path() + "/Templates/" + aside));
        EXPECT_FALSE(QFile::exists(path)) << "nothing may be saved over the damaged library unasked";
        QFile kept(folder.path() + "/Templates/" + aside);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << aside;
        EXPECT_EQ(kept.readAll(), cut);
        EXPECT_TRUE(Local().GetChildren().empty());
    }
}

TEST_F(TemplateMgrTest, a_global_library_save_that_dies_at_any_operation_loads_as_the_last_saved_library_or_the_new_one)
{
    // The file system of a process that dies at its n-th operation: that
    // one and every later one fails, the undo of the save included.
    struct DyingOps : DB_SaveLogFileOps
    {
        int dieAt = 0;
        int count = 0;
        // Install hands back the operations that were in force, and the destructor puts them back.
        // An object of this type therefore governs file work exactly as long as its scope lasts,
        // which is why the tests below wrap it in braces.
        DB_SaveLogFileOps* previous = DB_SaveLogFileOps::Install(this);
        ~DyingOps() override { DB_SaveLogFileOps::Install(previous); }
        bool Dead() { return dieAt > 0 && ++count >= dieAt; }
        int Rename(const PL_FileSpec& item, const UT_String& name) override
        {
            // A dead operation returns the error code without calling the base, so the disk stays
            // as the operations before it left it.
            return Dead() ? EIO : DB_SaveLogFileOps::Rename(item, name);
        }
        int Delete(const PL_FileSpec& item) override { return Dead() ? EIO : DB_SaveLogFileOps::Delete(item); }
        int SyncFile(const PL_FileSpec& file) override { return Dead() ? EIO : DB_SaveLogFileOps::SyncFile(file); }
        int SyncFolder(const PL_FileSpec& dir) override { return Dead() ? EIO : DB_SaveLogFileOps::SyncFolder(dir); }
        int WriteDurably(const PL_FileSpec& file, const std::string& bytes) override
        {
            return Dead() ? EIO : DB_SaveLogFileOps::WriteDurably(file, bytes);
        }
    };
    CvnTestTemp global;
    QV_TemplateMgr* templates = QV_TemplateMgr::GetInstance();
    templates->SetGlobalFolder(PL_FileSpec(UT_String(global.file("Library"))));
    // The root's name serves as the content that tells one save from another. The library is
    // marked as modified, the journal is fetched before SaveTemplates and executed after it, and
    // the result of Execute is the answer. The error log is emptied so that a failed save does not
    // carry over into the next.
    const auto saveAs = [&](const char* name) {
        templates->GetRoot(false)->SetName(UT_String(name));
        templates->SetModified(false, true);
        SmPtr<DB_SaveLog> journal = CDatabaseManager::GetSaveLog();
        templates->SaveTemplates(true, false, false);
        const bool executed = journal->Execute();
        CDatabaseManager::GetErrorLog()->Clear();
        return executed;
    };
    // Clear comes first because saveAs has already renamed the root in memory, even when the save
    // failed. Without it the name read would be "new" whatever the disk holds.
    const auto reload = [&] {
        templates->Clear();
        templates->LoadGlobals();
        return templates->GetRoot(false)->GetName().utf8();
    };
    // Names whatever lies beside Global.qvc, hidden files included. An empty result means that
    // neither a temporary nor a backup file of the save remains; otherwise the names appear in the
    // failure text.
    const auto leftOvers = [&] {
        QStringList found = QDir(global.file("Library")).entryList(QDir::Files | QDir::Hidden);
        found.removeAll(QStringLiteral("Global.qvc"));
        return found.join(' ').toStdString();
    };
    templates->LoadGlobals();
    ASSERT_TRUE(saveAs("last saved"));
    int operations = 0;
    {
        DyingOps counting;
        ASSERT_TRUE(saveAs("new"));
        operations = counting.count;
        counting.dieAt = 0;
    }
    EXPECT_EQ(reload(), "new");
    EXPECT_EQ(leftOvers(), "");
    for (int dieAt = 1; dieAt <= operations + 1; ++dieAt) {
        SCOPED_TRACE(dieAt);
        // Runs with the normal file operations, so each round begins with a complete library of a
        // known name on disk, whatever the round before left.
        ASSERT_TRUE(saveAs("last saved"));
        {
            DyingOps ops;
            ops.dieAt = dieAt;
            // The result is not looked at: the save may fail or succeed here, and only what can be
            // loaded afterwards counts.
            saveAs("new");
        }
        const std::string loaded = reload();
        EXPECT_TRUE(loaded == "last saved" || loaded == "new") << loaded;
        EXPECT_EQ(leftOvers(), "");
    }
    // The manager outlives this test but the temporary folder does not, so it must not go on
    // pointing there.
    templates->SetGlobalFolder(PL_FileSpec());
}

TEST_F(TemplateMgrTest, held_libraries_are_deleted_and_reloaded_of_their_own_kind)
{
    QV_TemplateMgr* templates = QV_TemplateMgr::GetInstance();
    QDir().mkpath(folder.path() + "/Sounds");
    const PL_FileSpec file(UT_String(folder.path() + "/Sounds/Voices.qvc"));
    {
        QV_CatalogRootNode voices(UT_String("Voices"));
        CDatabaseManager::StoreTemplateRoot(file, &voices);
    }
    QV_CatalogRootNode* opened = templates->OpenGlobalRootNode(file, false, QV_TemplateMgr::eSoundTemplates);
    ASSERT_NE(opened, nullptr);
    // ReloadRootNode is told no kind, so it has to find it from the root it is given: opened as a
    // sound library, the new root must be listed under sounds and not under the hidden ones. Only
    // the returned pointer is used from here on.
    QV_CatalogRootNode* reloaded = templates->ReloadRootNode(opened);
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(templates->GetRoots(QV_TemplateMgr::eSoundTemplates), std::vector<QV_CatalogRootNode*>{reloaded});
    EXPECT_TRUE(templates->GetRoots(QV_TemplateMgr::eHiddenTemplates).empty());

    // This root was never given to the manager and lives on the stack, so DeleteRootNode has to
    // answer false and leave it alone.
    QV_CatalogRootNode foreign(UT_String("Foreign"));
    EXPECT_FALSE(templates->DeleteRootNode(&foreign));
    EXPECT_TRUE(templates->DeleteRootNode(reloaded));
    EXPECT_TRUE(templates->GetRoots(QV_TemplateMgr::eSoundTemplates).empty());
}

// The counts start at 1 and go on from call to call, so nothing run earlier in the same process
// may have asked for a general or sound name. The hidden kind gets no numbered name, and asking
// for one does not use up a number of the general kind: 1 is followed by 2.
TEST(QV_TemplateMgr, new_library_names_count_per_kind)
{
    EXPECT_EQ(QV_TemplateMgr::GetNextCatalogName(QV_TemplateMgr::eGeneralTemplates), UT_String("Normal Catalog 1"));
    EXPECT_EQ(QV_TemplateMgr::GetNextCatalogName(QV_TemplateMgr::eHiddenTemplates), UT_String());
    EXPECT_EQ(QV_TemplateMgr::GetNextCatalogName(QV_TemplateMgr::eGeneralTemplates), UT_String("Normal Catalog 2"));
    EXPECT_EQ(QV_TemplateMgr::GetNextCatalogName(QV_TemplateMgr::eSoundTemplates), UT_String("Sound Catalog 1"));
}

TEST_F(TemplateMgrTest, a_catalogue_file_holding_another_kind_of_node_is_kept_aside_as_damaged)
{
    // A sub-catalogue where the library's root belongs: it reads, but it is
    // no library, and an empty one saved in its place would lose it.
    const QString path = folder.path() + "/Templates/Local.qvc";
    QDir().mkpath(folder.path() + "/Templates");
    QV_CatalogRootNode parent(UT_String("Local"));
    QV_CatalogNode stranger(&parent, UT_String("Moves"), false);
    // Written through DB_FileIO directly, because the node stored is a catalogue and not a library
    // root. The file is whole and readable; only the type of its top node is wrong.
    DB_FileIO().StoreDynamicFile(PL_FileSpec(UT_String(path)), &stranger, DB_FileIO::eTemplateCatalog);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    // Closed before the library is opened, since the file is about to be renamed and some
    // platforms refuse that while it is open.
    file.close();
    RecordingHandler handler;
    UT_MsgHandlerSetter installed(&handler);
    QV_TemplateMgr::GetInstance()->SetRootNode(UT_String("Local"), true);
    ASSERT_EQ(handler.messages.size(), 1u);
    EXPECT_TRUE(handler.messages[0].second.contains(path + ".damaged")) << handler.messages[0].second.toStdString();
    EXPECT_FALSE(QFile::exists(path));
    QFile kept(path + ".damaged");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), written);
    EXPECT_TRUE(Local().GetChildren().empty());
}

TEST_F(TemplateMgrTest, every_flipped_or_cut_byte_of_a_library_reads_as_it_is_or_is_kept_aside_with_one_word)
{
    // Sounds at three depths put nested catalogues and several nodes into the stored file, so the
    // damage below falls on more than a bare root.
    WriteSound("Moves/Fast/voice.wav");
    WriteSound("Moves/other.wav");
    WriteSound("talk.wav");
    for (const char* node : {"Local/Moves/Fast/voice.wav", "Local/Moves/other.wav", "Local/talk.wav"})
        ASSERT_NE(QV_TemplateMgr::GetInstance()->TryRecover(UT_String(node), true), nullptr);
    const QString path = folder.path() + "/Templates/Local.qvc";
    CDatabaseManager::StoreTemplateRoot(PL_FileSpec(UT_String(path)), &Local());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    file.close();
    RecordingHandler handler;
    UT_MsgHandlerSetter installed(&handler);
    // Each position is tried twice. Flipping changes the byte for certain, as the mask is not
    // zero: 0x00 becomes 0x5A. Cutting keeps the bytes before the position, so 0 gives an empty
    // file and the last position loses just one byte.
    for (int at = 0; at < whole.size(); ++at)
        for (const bool cut : {false, true}) {
            QByteArray damaged = cut ? whole.left(at) : whole;
            if (!cut)
                damaged[at] = char(damaged[at] ^ 0x5A);
            // The copy set aside in an earlier round is removed, or the next one would get a
            // numbered name and the checks for ".damaged" would look at old bytes.
            QFile::remove(path + ".damaged");
            Write("Local.qvc", damaged);
            handler.messages.clear();
            QV_TemplateMgr::GetInstance()->SetRootNode(UT_String("Local"), true);
            const std::string name = (cut ? "cut at " : "flipped at ") + std::to_string(at);
            // Whether the file is still in its place decides which outcome is checked. If it is,
            // the library was accepted and there may be no message and no copy; if not, there must
            // be one message, a copy with the same bytes and an empty library.
            if (QFile::exists(path)) {
                EXPECT_TRUE(handler.messages.empty()) << name;
                EXPECT_FALSE(QFile::exists(path + ".damaged")) << name;
                continue;
            }
            ASSERT_EQ(handler.messages.size(), 1u) << name;
            QFile kept(path + ".damaged");
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << name;
            EXPECT_EQ(kept.readAll(), damaged) << name;
            EXPECT_TRUE(Local().GetChildren().empty()) << name;
        }
}

TEST_F(TemplateMgrTest, a_library_gone_leaves_no_node_of_it_behind_for_the_next_one_read_under_the_same_ids)
{
    // A library made and stored, then read again from its file: the nodes
    // read are the project's nodes under those ids, not the ones gone.
    const QString path = folder.path() + "/Walks.qvc";
    // Kept outside the block as a plain id, because the node it belongs to ends with the library.
    UT_Id catalogueId;
    {
        QV_CatalogRootNode library{UT_String("Walks")};
        QV_Node* cycles = library.AddChild(std::make_unique<QV_CatalogNode>(&library, UT_String("Cycles"), true));
        catalogueId = cycles->GetId();
        ASSERT_EQ(project.GetMediaManager()->FindTemplateNode(catalogueId), cycles);
        CDatabaseManager::StoreTemplateRoot(PL_FileSpec(UT_String(path)), &library);
    }
    // The library has just been destroyed at the end of its block, and its nodes have to leave the
    // media manager with it. The file holds the same id, so an entry left behind would answer for
    // the new node with a pointer to the old one.
    EXPECT_EQ(project.GetMediaManager()->FindTemplateNode(catalogueId), nullptr);
    std::unique_ptr<QV_CatalogRootNode> read(CDatabaseManager::LoadTemplateRoot(PL_FileSpec(UT_String(path))));
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->GetChildren().size(), 1u);
    QV_Node* again = read->GetChildren().front().get();
    ASSERT_EQ(again->GetId(), catalogueId);
    // This library was loaded directly and not opened through the manager, so its nodes are
    // entered by hand before the lookup by id.
    QV_TemplateMgr::GetInstance()->InsertNodeToMap(read.get());
    EXPECT_EQ(project.GetMediaManager()->FindTemplateNode(catalogueId), again);
}
