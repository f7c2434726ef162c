/*
 * Checks the identity records byte by byte, the folders that count as private, and how a saved
 * identity is found again. The record tests compare against spelled-out bytes, so a change of
 * layout shows even when encoding and decoding still agree with each other. The folder and lookup
 * tests work on real files in a temporary folder and depend on the order of renames, deletions and
 * new files, because that order decides which object has which inode.
 */
#include "Platform/Files/PLF_Files.h"

#include "TestSupport/CvnTestTemp.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Uses lstat, so a link is examined itself and not its target. An item that cannot be examined
// gives 0, which differs from the 0700 the tests expect.
mode_t ModeOf(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

} // namespace

TEST(PLF_Files, an_identity_record_has_a_fixed_byte_layout)
{
    PLF_Files::FileIdentity id;
    id.absolutePath = "/p/a";
    id.relativePath = "a";
    id.device = 0x0102;
    id.inode = 0x0A0B0C;
    id.kind = PLF_Files::FileIdentity::Kind::File;
    id.size = 0x0304;
    id.modifiedNanoseconds = 0x05060708;
    // Six bytes of magic and a version byte, then each string as a 32-bit length and its bytes,
    // then device and inode in 64 bits, the kind in one byte, and size and time in 64 bits.
    // Numbers are stored lowest byte first: device 0x0102 becomes 02 01 followed by six zero
    // bytes.
    const QByteArray expected = QByteArray("CVNFID")
                                + QByteArray::fromHex("02"
                                                      "04000000"
                                                      "2f702f61"
                                                      "01000000"
                                                      "61"
                                                      "0201000000000000"
                                                      "0c0b0a0000000000"
                                                      "01"
                                                      "0403000000000000"
                                                      "0807060500000000");
    EXPECT_EQ(QByteArray::fromStdString(id.Encode()), expected);
    PLF_Files::FileIdentity back;
    ASSERT_TRUE(PLF_Files::FileIdentity::Decode(expected.toStdString(), back));
    EXPECT_EQ(back.absolutePath, "/p/a");
    EXPECT_EQ(back.relativePath, "a");
    EXPECT_EQ(back.device, 0x0102u);
    EXPECT_EQ(back.inode, 0x0A0B0Cu);
    EXPECT_EQ(back.kind, PLF_Files::FileIdentity::Kind::File);
    EXPECT_EQ(back.size, 0x0304u);
    EXPECT_EQ(back.modifiedNanoseconds, 0x05060708);
}

TEST(PLF_Files, an_identity_record_of_the_first_version_stays_readable)
{
    PLF_Files::FileIdentity id;
    id.absolutePath = "/p/a";
    id.relativePath = "a";
    id.device = 0x0102;
    id.inode = 0x0A0B0C;
    // The same layout up to the inode, where a record with version byte 01 ends.
    const QByteArray expected = QByteArray("CVNFID")
                                + QByteArray::fromHex("01"
                                                      "04000000"
                                                      "2f702f61"
                                                      "01000000"
                                                      "61"
                                                      "0201000000000000"
                                                      "0c0b0a0000000000");
    PLF_Files::FileIdentity back;
    ASSERT_TRUE(PLF_Files::FileIdentity::Decode(expected.toStdString(), back));
    EXPECT_EQ(back.absolutePath, "/p/a");
    EXPECT_EQ(back.relativePath, "a");
    EXPECT_EQ(back.device, 0x0102u);
    EXPECT_EQ(back.inode, 0x0A0B0Cu);
    // The record holds no kind, so the decoder has to report it as unknown instead of refusing the
    // record.
    EXPECT_EQ(back.kind, PLF_Files::FileIdentity::Kind::Unknown);
}

TEST(PLF_Files, damaged_identity_records_are_refused)
{
    // With an empty relative path the record has 52 bytes. The last 17 are the kind (1), the size
    // (8) and the time (8), so size() - 17 is the offset of the kind.
    const std::string good = PLF_Files::FileIdentity{"/p/a", "", 1, 2}.Encode();
    struct Case
    {
        const char* name;
        std::string bytes;
    };
    // Each case damages one thing. Offset 6 is the version and offsets 7 to 10 are the length of
    // the first path, here set to 0x7FFFFFFF. The record cut before the kind ends where a
    // first-version record would, but its version byte promises more.
    const Case cases[] = {
        {"empty", ""},
        {"other magic", "XVNFID" + good.substr(6)},
        {"unknown version", good.substr(0, 6) + '\x03' + good.substr(7)},
        {"cut short", good.substr(0, good.size() - 1)},
        {"cut before the kind", good.substr(0, good.size() - 17)},
        {"unknown kind", good.substr(0, good.size() - 17) + '\x07' + good.substr(good.size() - 16)},
        {"length beyond the end", good.substr(0, 7) + std::string("\xFF\xFF\xFF\x7F", 4) + good.substr(11)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PLF_Files::FileIdentity out;
        EXPECT_FALSE(PLF_Files::FileIdentity::Decode(c.bytes, out));
    }
}

TEST(PLF_Files, private_folders_are_made_and_kept_at_mode_0700)
{
    CvnTestTemp tmp;
    // The parents "a" and "a/b" do not exist yet and have to be made on the way.
    const std::string fresh = tmp.file("a/b/private").toStdString();
    ASSERT_TRUE(PLF_Files::MakePrivateFolder(fresh));
    EXPECT_EQ(ModeOf(fresh), 0700u);
    // Unlike a mode given at creation, chmod is not narrowed by the creation mask, so the folder
    // really is open to everyone here.
    chmod(fresh.c_str(), 0777);
    ASSERT_TRUE(PLF_Files::MakePrivateFolder(fresh));
    EXPECT_EQ(ModeOf(fresh), 0700u) << "an open folder of ours is closed again";
    EXPECT_FALSE(PLF_Files::MakePrivateFolder("relative/path"));
}

TEST(PLF_Files, a_link_a_file_or_a_folder_of_another_user_is_not_taken_as_private)
{
    CvnTestTemp tmp;
    const std::string target = tmp.file("target").toStdString();
    ASSERT_TRUE(PLF_Files::MakePrivateFolder(target));
    const std::string link = tmp.file("link").toStdString();
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    // Refused although the folder behind the link has just passed the same check.
    EXPECT_FALSE(PLF_Files::MakePrivateFolder(link));
    const std::string file = tmp.file("file").toStdString();
    std::ofstream(file) << "x";
    EXPECT_FALSE(PLF_Files::MakePrivateFolder(file));
    const std::string foreign = tmp.file("foreign").toStdString();
    // The mode is already right, so the owner is the one thing left to refuse it for.
    ASSERT_EQ(mkdir(foreign.c_str(), 0700), 0);
    // Only a super-user whose namespace maps the other user can do this.
    if (chown(foreign.c_str(), 65534, 65534) != 0)
        GTEST_SKIP() << "this user cannot give a folder to another user";
    EXPECT_FALSE(PLF_Files::MakePrivateFolder(foreign));
}

TEST(PLF_Files, the_program_folder_follows_the_test_override)
{
    CvnTestTemp tmp;
    PLF_Files::SetProgramFolderForTesting(tmp.file("program").toStdString());
    EXPECT_EQ(PLF_Files::ProgramFolder(), tmp.file("program").toStdString());
    EXPECT_EQ(ModeOf(PLF_Files::ProgramFolder()), 0700u);
    // The override is shared by the whole process and has to be taken back, or later calls would
    // use a folder that is deleted with tmp.
    PLF_Files::SetProgramFolderForTesting("");
    const std::string standard = PLF_Files::ProgramFolder();
    // "/Celvane" has 8 characters. The length is tested first because size() - 8 would wrap on a
    // shorter string and compare would throw.
    EXPECT_TRUE(standard.size() > 8 && standard.compare(standard.size() - 8, 8, "/Celvane") == 0) << standard;
}

TEST(PLF_Files, identities_resolve_by_path_then_by_inode)
{
    CvnTestTemp tmp;
    const std::string a = tmp.file("dir/a").toStdString();
    ASSERT_TRUE(PLF_Files::MakePrivateFolder(tmp.file("dir").toStdString()));
    std::ofstream(a) << "x";
    PLF_Files::FileIdentity id;
    ASSERT_EQ(PLF_Files::MakeIdentity(a, "", id), 0);
    EXPECT_NE(PLF_Files::MakeIdentity(tmp.file("missing").toStdString(), "", id), 0);
    // Taken again, so that the steps below do not depend on what the failed call left in id.
    ASSERT_EQ(PLF_Files::MakeIdentity(a, "", id), 0);
    // Replaced by a new file under the same name (a save by rename): the path wins.
    const std::string b = tmp.file("dir/b").toStdString();
    // The inode goes along to b and stays in use there, so the new file at a must get a different
    // one.
    ASSERT_EQ(rename(a.c_str(), b.c_str()), 0);
    std::ofstream(a) << "new";
    std::string found;
    ASSERT_EQ(PLF_Files::ResolveIdentity(id, "", found), 0);
    EXPECT_EQ(found, a);
    unlink(a.c_str());
    // The path is gone and only the inode leads to b. The name differs, but a rename changes
    // neither size nor modification time, so the file still counts as the same.
    ASSERT_EQ(PLF_Files::ResolveIdentity(id, "", found), 0);
    EXPECT_EQ(found, b);
}

TEST(PLF_Files, a_deleted_file_is_not_found_in_a_new_folder_or_file_that_reuses_its_inode)
{
    // Right after a deletion the file system hands the freed inode to the
    // next object made nearby; neither a folder nor an unrelated file is
    // the saved file.
    CvnTestTemp tmp;
    const std::string parent = tmp.file("parent").toStdString();
    ASSERT_EQ(mkdir(parent.c_str(), 0700), 0);
    // Whether the freed inode is reused is up to the file system, so several rounds make a reuse
    // likely.
    for (int attempt = 0; attempt < 20; ++attempt) {
        SCOPED_TRACE(attempt);
        const std::string file = parent + "/saved";
        std::ofstream(file) << "saved content";
        PLF_Files::FileIdentity id;
        ASSERT_EQ(PLF_Files::MakeIdentity(file, "", id), 0);
        ASSERT_EQ(unlink(file.c_str()), 0);
        const std::string folder = parent + "/new folder";
        const std::string other = parent + "/new file";
        // A folder and a file are both made, as either may get the inode. The file differs from
        // the saved one in name and in size, 5 bytes against 13.
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        std::ofstream(other) << "other";
        std::string found;
        EXPECT_EQ(PLF_Files::ResolveIdentity(id, "", found), ENOENT) << found;
        // Both are removed so that the next round can make them again.
        rmdir(folder.c_str());
        unlink(other.c_str());
    }
}

TEST(PLF_Files, a_moved_folder_or_a_moved_and_renamed_file_is_still_found_by_inode)
{
    CvnTestTemp tmp;
    const std::string parent = tmp.file("parent").toStdString();
    ASSERT_EQ(mkdir(parent.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((parent + "/sub").c_str(), 0700), 0);
    const std::string folder = parent + "/folder";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::string file = parent + "/file";
    std::ofstream(file) << "content";
    PLF_Files::FileIdentity folderId, fileId;
    ASSERT_EQ(PLF_Files::MakeIdentity(folder, "", folderId), 0);
    ASSERT_EQ(PLF_Files::MakeIdentity(file, "", fileId), 0);
    // Both items move one level down and change their names. The folder is then known by kind and
    // inode, the file also by its size and time.
    ASSERT_EQ(rename(folder.c_str(), (parent + "/sub/renamed folder").c_str()), 0);
    ASSERT_EQ(rename(file.c_str(), (parent + "/sub/renamed file").c_str()), 0);
    std::string found;
    ASSERT_EQ(PLF_Files::ResolveIdentity(folderId, "", found), 0);
    EXPECT_EQ(found, parent + "/sub/renamed folder");
    ASSERT_EQ(PLF_Files::ResolveIdentity(fileId, "", found), 0);
    EXPECT_EQ(found, parent + "/sub/renamed file");
    // Changed after the move: known by its name only, and that changed too.
    std::ofstream(parent + "/sub/renamed file", std::ios::app) << " more";
    // The file grew from 7 to 12 bytes and is no longer called "file", so the inode alone must not
    // be enough.
    EXPECT_EQ(PLF_Files::ResolveIdentity(fileId, "", found), ENOENT);
}
