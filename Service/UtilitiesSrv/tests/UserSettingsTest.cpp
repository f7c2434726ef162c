/*
 * Checks the typed settings readers and writers against real folders on disk, together with the
 * two hex helpers. The fixture points the user store and the system store into a temporary folder,
 * so the tests stay away from the real preferences. Values go in through one typed call and come
 * out through the same or another type, with a default that differs from the stored value, so a
 * refused or absent value shows in the result. Where the disk copy matters, the user store is
 * given its folder again before the read.
 */
#include "Service/UtilitiesSrv/UserSettings.h"

#include "Platform/Files/PLF_Durable.h"
#include "TestSupport/CvnTestTemp.h"

#include <QDir>

#include <gtest/gtest.h>

#include <fstream>

#include <sys/stat.h>

namespace {

// gtest builds a new fixture for each test, so m_tmp is new each time and no test sees another's
// values.
class UserSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The two stores get separate folders, so a test can tell which of them answered a read.
        PLPR_Store::SetFoldersForTesting(m_tmp.file("user").toStdString(), m_tmp.file("system").toStdString());
    }
    // gtest runs this before it destroys the fixture's members, so the shared stores are turned
    // away from the folders while m_tmp still exists.
    void TearDown() override { PLPR_Store::SetFoldersForTesting("", ""); }

    CvnTestTemp m_tmp;
    const UT_String root = UT_String("Celvane");
    static constexpr auto U = UserSettings::CurrentUser;
};

} // namespace

TEST(ToHex, writes_upper_case_pairs_and_from_hex_reads_any_case)
{
    // The length 3 is needed because the bytes begin with a zero. Built from the bare literal, the
    // string would end there and be empty.
    EXPECT_EQ(ToHex(std::string("\x00\xAB\x7F", 3)), UT_String("00AB7F"));
    EXPECT_EQ(ToHex(""), UT_String(""));
    EXPECT_EQ(FromHex(UT_String("00ab7f")), std::string("\x00\xAB\x7F", 3));
    // An odd digit at the end has no partner and is dropped: "ABC" gives the one byte AB.
    EXPECT_EQ(FromHex(UT_String("ABC")), std::string("\xAB"));
    EXPECT_EQ(FromHex(UT_String("")), std::string());
    // Runs all 256 byte values through both helpers. Where char is signed, the values from 128 up
    // are negative, so a conversion that carried the sign along would show here.
    std::string all;
    for (int i = 0; i < 256; ++i)
        all.push_back(char(i));
    EXPECT_EQ(FromHex(ToHex(all)), all);
}

TEST_F(UserSettingsTest, values_written_in_one_run_read_back_by_type_in_the_next)
{
    UserSettings::PL_WriteUserSetting(U, root, UT_String("General"), UT_String("Name"), UT_String("Szene \xC3\xA9"));
    UserSettings::PL_WriteUserSetting(U, root, UT_String("General"), UT_String("Count"), -5);
    // The blob starts with a zero byte, so it survives only if its length is kept rather than
    // found by a terminator.
    UserSettings::PL_WriteUserBinarySetting(U, root, UT_String("General"), UT_String("Blob"),
                                            std::string("\x00\x01", 2));
    // A new store object on the same folder stands for the next run.
    PLPR_Store::CurrentUser().SetFolder(m_tmp.file("user").toStdString());
    EXPECT_EQ(UserSettings::PL_ReadUserSetting(U, root, UT_String("General"), UT_String("Name"), UT_String("d")),
              UT_String("Szene \xC3\xA9"));
    // The default 7 differs from the stored -5, so a fallback cannot pass for a value that was
    // read.
    EXPECT_EQ(UserSettings::PL_ReadUserSetting(U, root, UT_String("General"), UT_String("Count"), 7), -5);
    EXPECT_EQ(UserSettings::PL_ReadUserBinarySetting(U, root, UT_String("General"), UT_String("Blob"), "d"),
              std::string("\x00\x01", 2));
    EXPECT_EQ(UserSettings::PL_ReadUserSetting(U, root, UT_String("General"), UT_String("Missing"), 7), 7);
}

TEST_F(UserSettingsTest, a_value_of_another_kind_reads_as_the_default)
{
    UserSettings::PL_WriteUserSetting(U, root, UT_String("G"), UT_String("text"), UT_String("12"));
    UserSettings::PL_WriteUserSetting(U, root, UT_String("G"), UT_String("number"), 12);
    // The text "12" looks like a number but is not converted: the kind decides, and the reader
    // answers 99.
    EXPECT_EQ(UserSettings::PL_ReadUserSetting(U, root, UT_String("G"), UT_String("text"), 99), 99);
    EXPECT_EQ(UserSettings::PL_ReadUserSetting(U, root, UT_String("G"), UT_String("number"), UT_String("d")),
              UT_String("d"));
    EXPECT_EQ(UserSettings::PL_ReadUserBinarySetting(U, root, UT_String("G"), UT_String("number"), "d"), "d");
    const PL_FileSpec def("/default");
    EXPECT_EQ(UserSettings::PL_ReadUserPathSetting(U, root, UT_String("G"), UT_String("text"), def), def);
    // A number that does not fit 32 bits is refused too.
    CFPrefWriteObjectRef(U, UT_String("G"), UT_String("big"), PLPR_Value::FromNumber(4294967296.0));
    // 4294967296 is 2 to the power of 32. Cut down to its low 32 bits it would read as 0, so
    // getting 3 shows that the value was refused and not truncated.
    EXPECT_EQ(UserSettings::PL_ReadUserSetting(U, root, UT_String("G"), UT_String("big"), 3), 3);
}

TEST_F(UserSettingsTest, a_name_written_into_a_plain_group_value_replaces_it_with_a_dictionary)
{
    // With an empty name the value belongs to the group itself instead of to an entry inside it.
    UserSettings::PL_WriteUserSetting(U, root, UT_String("G"), UT_String(""), UT_String("plain"));
    EXPECT_EQ(UserSettings::PL_ReadUserSetting(U, root, UT_String("G"), UT_String(""), UT_String("d")),
              UT_String("plain"));
    UserSettings::PL_WriteUserSetting(U, root, UT_String("G"), UT_String("n"), 1);
    // The group now holds a dictionary, which is not text, so the same read that gave "plain"
    // falls back to its default.
    EXPECT_EQ(UserSettings::PL_ReadUserSetting(U, root, UT_String("G"), UT_String(""), UT_String("d")), UT_String("d"));
    const auto entry = CFPrefGetObjectRef(U, UT_String("G"), UT_String(""));
    ASSERT_TRUE(entry);
    ASSERT_EQ(entry->kind(), PLPR_Value::Dictionary);
    // A size of 1 shows that only "n" is in the dictionary; the earlier plain text was not carried
    // over under some other key.
    EXPECT_EQ(entry->dictionary().size(), 1u);
}

TEST_F(UserSettingsTest, delete_removes_a_name_a_group_or_everything)
{
    UserSettings::PL_WriteUserSetting(U, root, UT_String("A"), UT_String("x"), 1);
    UserSettings::PL_WriteUserSetting(U, root, UT_String("A"), UT_String("y"), 2);
    UserSettings::PL_WriteUserSetting(U, root, UT_String("B"), UT_String(""), 3);
    // The delete names AllUsers, yet the read below goes through CurrentUser and no longer finds
    // x. Deleting for all users therefore reaches the user's own value too.
    UserSettings::PL_DeleteUserSetting(UserSettings::AllUsers, root, UT_String("A"), UT_String("x"));
    EXPECT_EQ(UserSettings::PL_ReadUserSetting(U, root, UT_String("A"), UT_String("x"), 0), 0);
    EXPECT_EQ(UserSettings::PL_ReadUserSetting(U, root, UT_String("A"), UT_String("y"), 0), 2);
    // An empty name takes the whole group A with it, while B keeps its 3.
    UserSettings::PL_DeleteUserSetting(U, root, UT_String("A"), UT_String(""));
    EXPECT_EQ(UserSettings::PL_ReadUserSetting(U, root, UT_String("A"), UT_String("y"), 0), 0);
    EXPECT_EQ(UserSettings::PL_ReadUserSetting(U, root, UT_String("B"), UT_String(""), 0), 3);
    UserSettings::PL_DeleteUserSetting(U, root, UT_String(""), UT_String(""));
    EXPECT_EQ(UserSettings::PL_ReadUserSetting(U, root, UT_String("B"), UT_String(""), 0), 0);
    // Reading defaults would not reveal an emptied group that was still listed, so the keys
    // themselves are checked.
    EXPECT_TRUE(PLPR_Store::CurrentUser().Keys().empty());
}

TEST_F(UserSettingsTest, file_locations_follow_a_moved_file_and_missing_files_store_nothing)
{
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before its location is stored.
    std::ofstream(m_tmp.file("doc").toStdString()) << "x";
    const PL_FileSpec doc(UT_String(m_tmp.file("doc")));
    EXPECT_TRUE(UserSettings::PL_WriteUserPathSetting(U, root, UT_String("Recent"), UT_String("last"), doc));
    // A rename changes the path but keeps the file itself, so the read below succeeds only if more
    // than the path was stored.
    ASSERT_EQ(rename(m_tmp.file("doc").toLocal8Bit().constData(), m_tmp.file("moved").toLocal8Bit().constData()), 0);
    const PL_FileSpec def("/default");
    EXPECT_EQ(UserSettings::PL_ReadUserPathSetting(U, root, UT_String("Recent"), UT_String("last"), def),
              PL_FileSpec(UT_String(m_tmp.file("moved"))));
    unlink(m_tmp.file("moved").toLocal8Bit().constData());
    // New objects nearby, which may reuse the deleted file's inode, are not it.
    ASSERT_EQ(mkdir(m_tmp.file("new folder").toLocal8Bit().constData(), 0700), 0);
    std::ofstream(m_tmp.file("new file").toStdString()) << "y";
    EXPECT_FALSE(UserSettings::PL_ReadUserPathSetting(U, root, UT_String("Recent"), UT_String("last"), def).IsValid())
        << "a stored location that is gone gives no file, not the default";

    EXPECT_TRUE(UserSettings::PL_WriteUserPathSetting(U, root, UT_String("Recent"), UT_String("none"),
                                                      PL_FileSpec(UT_String(m_tmp.file("missing")))));
    // Writing a missing file reports success but leaves no entry, so this read gives the default.
    // That differs from the deleted file above, whose entry exists but leads nowhere.
    EXPECT_EQ(UserSettings::PL_ReadUserPathSetting(U, root, UT_String("Recent"), UT_String("none"), def), def);
}

TEST_F(UserSettingsTest, all_users_values_are_read_when_the_user_has_none)
{
    // Must hold first: with the system store closed, the write below would land in the user's
    // store and the test would check the wrong thing.
    ASSERT_TRUE(CanAccessToSystemPref());
    UserSettings::PL_WriteUserSetting(UserSettings::AllUsers, root, UT_String("Site"), UT_String("v"), 5);
    EXPECT_EQ(UserSettings::PL_ReadUserSetting(UserSettings::AllUsers, root, UT_String("Site"), UT_String("v"), 0), 5);
    EXPECT_EQ(UserSettings::PL_ReadUserSetting(U, root, UT_String("Site"), UT_String("v"), 0), 0)
        << "the current user's reader never looks at the machine-wide store";
    UserSettings::PL_WriteUserSetting(U, root, UT_String("Site"), UT_String("v"), 6);
    // Both stores now hold a value, 5 for the machine and 6 for the user, and the user's wins.
    EXPECT_EQ(UserSettings::PL_ReadUserSetting(UserSettings::AllUsers, root, UT_String("Site"), UT_String("v"), 0), 6);
}

TEST_F(UserSettingsTest, all_users_writes_go_to_the_user_when_the_system_store_is_closed)
{
    PLPR_Store::AllUsers().SetFolder("");
    EXPECT_FALSE(CanAccessToSystemPref());
    // The write names AllUsers, but the value is then found by the current user's reader, which
    // does not look at the system store.
    UserSettings::PL_WriteUserSetting(UserSettings::AllUsers, root, UT_String("Site"), UT_String("v"), 5);
    EXPECT_EQ(UserSettings::PL_ReadUserSetting(U, root, UT_String("Site"), UT_String("v"), 0), 5);
}

TEST_F(UserSettingsTest, a_value_that_cannot_reach_the_disk_leaves_the_old_one_and_no_temporary_file)
{
    ASSERT_TRUE(UserSettings::PL_WriteUserSetting(U, root, UT_String("G"), UT_String("n"), 1));
    for (const auto failing : {PLF_Durable::Step::SyncFile, PLF_Durable::Step::Rename}) {
        // The hook answers EIO for the one step under test and 0 for the others, so the write
        // breaks at a known point in each round.
        PLF_Durable::SetFaultForTesting(
            [failing](PLF_Durable::Step step, const std::string&) { return step == failing ? EIO : 0; });
        // The result is not looked at here; the test judges by what a later read finds on disk.
        UserSettings::PL_WriteUserSetting(U, root, UT_String("G"), UT_String("n"), 2);
        PLF_Durable::SetFaultForTesting({});
        // Setting the folder again makes the read come from the file, not from a 2 still held in
        // memory.
        PLPR_Store::CurrentUser().SetFolder(m_tmp.file("user").toStdString());
        EXPECT_EQ(UserSettings::PL_ReadUserSetting(U, root, UT_String("G"), UT_String("n"), 0), 1);
        // Hidden files are counted as well, so a leftover with a leading dot would be noticed. The
        // one file expected is the store's own.
        EXPECT_EQ(QDir(m_tmp.file("user")).entryList(QDir::Files | QDir::Hidden).size(), 1)
            << "no temporary file is left behind";
    }
}

TEST_F(UserSettingsTest, a_defaults_scope_reads_every_kind_as_its_default_and_leaves_the_store_as_it_was)
{
    const UT_String general("General");
    UserSettings::PL_WriteUserSetting(U, root, general, UT_String("Name"), UT_String("stored"));
    UserSettings::PL_WriteUserSetting(U, root, general, UT_String("Count"), 5);
    UserSettings::PL_WriteUserBinarySetting(U, root, general, UT_String("Blob"), "ab");
    {
        // The scope must have a name. An unnamed temporary would be destroyed at the semicolon,
        // and the reads below would see the stored values.
        const UserSettings::DefaultsScope defaults;
        EXPECT_TRUE(UserSettings::ReadingDefaults());
        EXPECT_EQ(UserSettings::PL_ReadUserSetting(U, root, general, UT_String("Name"), UT_String("d")), UT_String("d"));
        EXPECT_EQ(UserSettings::PL_ReadUserSetting(U, root, general, UT_String("Count"), 7), 7);
        EXPECT_EQ(UserSettings::PL_ReadUserBinarySetting(U, root, general, UT_String("Blob"), "d"), "d");
        EXPECT_FALSE(UserSettings::PL_ReadUserPathSetting(U, root, general, UT_String("Path"), PL_FileSpec()).IsValid());
    }
    EXPECT_FALSE(UserSettings::ReadingDefaults());
    // The stored values come back once the block has destroyed the scope, so it hid them without
    // changing them.
    EXPECT_EQ(UserSettings::PL_ReadUserSetting(U, root, general, UT_String("Name"), UT_String("d")), UT_String("stored"));
    EXPECT_EQ(UserSettings::PL_ReadUserSetting(U, root, general, UT_String("Count"), 7), 5);
}
