/*
 * Stores and loads animation sets through CDatabaseManager in a temporary folder and checks the
 * files, the error boxes and the lifetime of the shared logs. The fixture sets up the static
 * configuration and signing data before each test and clears them afterwards. A recording handler
 * collects the message boxes, which appear when the last handle to an error log goes. Tests that
 * read messages directly therefore hold a log handle across the store and clear it before letting
 * go.
 */
#include "Service/Persistence/CDatabaseManager.h"

#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_FileIO.h"
#include "TestSupport/Utilities/RecordingMessageHandler.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Utilities/CvnTestSpec.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <string>
#include <vector>

namespace {

struct RecordingOps : DB_SaveLogFileOps
{
    // Declared before previous, whose initializer installs this object, so the list exists before
    // a rename can arrive.
    std::vector<std::string> renames;
    // Install returns the operations in force until now; the destructor puts them back.
    DB_SaveLogFileOps* previous = DB_SaveLogFileOps::Install(this);
    ~RecordingOps() override { DB_SaveLogFileOps::Install(previous); }
    int Rename(const PL_FileSpec& item, const UT_String& newName) override
    {
        // Noted before the real rename runs, so a rename that fails is listed as well.
        renames.push_back(item.GetName().utf8() + " -> " + newName.utf8());
        return DB_SaveLogFileOps::Rename(item, newName);
    }
};

// A project whose body cannot be written.
struct UnwritableSet : CAnimationSetObj
{
    // Throws whatever store it is given, and the text turns up below the manager's own message in
    // the box.
    void Store(CPersistentStore&) const override { throw DB_Exception(UT_String("Disk full.\n[E1018]")); }
};

} // namespace

class DatabaseManagerTest : public ::testing::Test
{
protected:
    CvnTestTemp temp;
    RecordingMessageHandler boxes;

    void SetUp() override
    {
        // The configuration is static, so values set by an earlier test would otherwise carry
        // over.
        UT_Config<UT_ConfigCore>::Reset();
        UT_Config<UT_ConfigCore>::_stringConfigs[UT_ConfigCore::eProjectExtension] = UT_String("qvp");
        DB_FileIO::setIdentityFile(UT_String(CVN_SOURCE_ROOT "/Resources/signing/default_identity.hex"));
        DB_FileIO::setCertificate(DB_FileIO::demoCertificate().c_str());
    }
    void TearDown() override
    {
        UT_Config<UT_ConfigCore>::Reset();
        DB_FileIO::setCertificate(nullptr);
        DB_FileIO::setIdentityFile(UT_String());
    }
    // Hidden entries are included so that a forgotten journal or temporary file shows up, and
    // sorting by name lets the result be compared with a fixed list.
    static QStringList Entries(const QString& dir)
    {
        return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
};

TEST_F(DatabaseManagerTest, a_project_is_written_into_a_new_folder_through_a_temporary_file)
{
    CAnimationSetObj set;
    set.Set_AnimationSet_Name(UT_String("Walk"));
    set.AddDopeSheet(UT_String("Scene-1"));
    const QString folder = temp.file("a/Walk.qvpd");
    RecordingOps ops;
    EXPECT_TRUE(CDatabaseManager::StoreAnimationSet(Spec(folder), &set));
    // No journal is held here, so the store has done its single rename by the time it returns. The
    // content goes to Walk.qvp.new first and takes its final name only once written.
    EXPECT_EQ(ops.renames, (std::vector<std::string>{"Walk.qvp.new -> Walk.qvp"}));
    EXPECT_EQ(Entries(folder), (QStringList{"Scene-001", "Sound", "Walk.qvp"}));
    EXPECT_EQ(set.GetRootDirectory(), Spec(folder));
    EXPECT_TRUE(boxes.shown.empty());

    CAnimationSetObj back;
    // The store wrote no Walk.txt; loading succeeds all the same, so the extension in the given
    // path does not have to be the project's.
    EXPECT_TRUE(CDatabaseManager::LoadAnimationSet(Spec(folder + "/Walk.txt"), &back));
    EXPECT_EQ(back.GetDopeSheetCount(), 1u);
    EXPECT_EQ(back.GetFileVersion(), 76);
}

TEST_F(DatabaseManagerTest, without_naming_after_the_set_the_project_file_is_called_project)
{
    UT_Config<UT_ConfigCore>::_boolConfigs[UT_ConfigCore::eProjectFileNamedAfterSet] = false;
    CAnimationSetObj set;
    set.Set_AnimationSet_Name(UT_String("Walk"));
    EXPECT_TRUE(CDatabaseManager::StoreAnimationSet(Spec(temp.path()), &set));
    EXPECT_EQ(Entries(temp.path()), (QStringList{"Sound", "project.qvp"}));
}

TEST_F(DatabaseManagerTest, a_folder_that_cannot_be_created_fails_with_E1012_and_writes_nothing)
{
    // A plain file stands where a parent folder is needed, so creating file/Walk.qvpd fails
    // whatever rights the test runs with.
    QFile blocker(temp.file("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    CAnimationSetObj set;
    set.Set_AnimationSet_Name(UT_String("Walk"));
    {
        // This handle keeps the log alive after the store returns, so its messages can be read;
        // clearing it leaves nothing to show on release.
        SmPtr<DB_ErrorLog> log = CDatabaseManager::GetErrorLog();
        EXPECT_FALSE(CDatabaseManager::StoreAnimationSet(Spec(temp.file("file/Walk.qvpd")), &set));
        ASSERT_EQ(log->GetMessageList().size(), 1u);
        EXPECT_EQ(log->GetMessageList()[0], UT_String("Unable to create the project folder.\n[E1012]"));
        log->Clear();
    }
    EXPECT_EQ(Entries(temp.path()), QStringList{"file"});
}

TEST_F(DatabaseManagerTest, a_body_that_cannot_be_written_aborts_the_journal_and_the_log_shows_it_once_released)
{
    UnwritableSet set;
    set.Set_AnimationSet_Name(UT_String("Walk"));
    {
        SmPtr<DB_ErrorLog> owner = CDatabaseManager::GetErrorLog();
        EXPECT_FALSE(CDatabaseManager::StoreAnimationSet(Spec(temp.path()), &set));
        // The failure is already logged, but owner still holds the log, so no box may appear yet.
        EXPECT_TRUE(boxes.shown.empty());
    }
    // Neither a temporary file nor the Sound folder of a successful save remains.
    EXPECT_TRUE(Entries(temp.path()).isEmpty());
    ASSERT_EQ(boxes.shown.size(), 1u);
    // The manager's message comes first, then an empty line and the cause taken from the
    // exception.
    EXPECT_EQ(boxes.shown[0].text,
              UT_String("Error while saving the animation set.\n[E1011]\n\nDisk full.\n[E1018]\n"));
}

TEST_F(DatabaseManagerTest, operations_that_overlap_share_one_log_and_one_journal)
{
    SmPtr<DB_ErrorLog> first = CDatabaseManager::GetErrorLog();
    SmPtr<DB_SaveLog> journal = CDatabaseManager::GetSaveLog();
    {
        SmPtr<DB_ErrorLog> second = CDatabaseManager::GetErrorLog();
        EXPECT_EQ(first.get(), second.get());
        EXPECT_EQ(journal.get(), CDatabaseManager::GetSaveLog().get());
        second->AddErrorMessage(UT_String("one"));
        // The flag sits on the shared log, not on this handle, so it still applies when first is
        // released below.
        second->displayOnDestroy = true;
    }
    // Dropping second leaves first holding the log, so nothing is shown.
    EXPECT_TRUE(boxes.shown.empty());
    first->AddErrorMessage(UT_String("two"));
    // The last handle goes here, and both messages must arrive in one box, not two.
    first.Release();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(CDatabaseManager::GetErrorLog().get(), nullptr);
}

TEST_F(DatabaseManagerTest, an_entry_without_a_save_in_progress_is_carried_out_at_once)
{
    QFile f(temp.file("old"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // With no journal held, the rename is done when the call returns, so the folder can be checked
    // straight away.
    CDatabaseManager::AddRenameEntry(Spec(temp.file("old")), Spec(temp.file("new")));
    EXPECT_EQ(Entries(temp.path()), QStringList{"new"});
    CDatabaseManager::AddDeleteFileEntry(Spec(temp.file("new")));
    EXPECT_TRUE(Entries(temp.path()).isEmpty());
}

TEST_F(DatabaseManagerTest, a_damaged_project_file_is_refused_with_an_error_box_and_left_as_it_is)
{
    CAnimationSetObj set;
    set.Set_AnimationSet_Name(UT_String("Walk"));
    ASSERT_TRUE(CDatabaseManager::StoreAnimationSet(Spec(temp.path()), &set));
    QFile file(temp.file("Walk.qvp"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // XOR with a nonzero value is certain to change the byte, while the file keeps its length.
    bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x5a);
    // Reading left the position at the end; without the seek the bytes would be appended instead
    // of overwriting the file.
    file.seek(0);
    file.write(bytes);
    file.close();

    CAnimationSetObj back;
    EXPECT_FALSE(CDatabaseManager::LoadAnimationSet(Spec(temp.file("Walk.qvp")), &back));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].type, UT_MessageHandler::eError);
    EXPECT_TRUE(boxes.shown[0].title.empty());
    EXPECT_TRUE(boxes.shown[0].text.ToQString().contains("[E10")) << boxes.shown[0].text.utf8();
    QFile again(temp.file("Walk.qvp"));
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    // Compared with the damaged bytes, so a load that repaired or rewrote the file would fail
    // here.
    EXPECT_EQ(again.readAll(), bytes);
    EXPECT_EQ(Entries(temp.path()), (QStringList{"Sound", "Walk.qvp"}));
}
