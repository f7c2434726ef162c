/*
 * Exercises name validation, the deletion check and the sub-path test, mostly on real files under
 * a temporary folder that each test makes for itself. The deletion tests pass a set that collects
 * the items standing in the way and compare it with the exact paths expected. The lock query in
 * PLF_Files is shared by the whole process, so a test that replaces it also holds a guard that
 * puts it back.
 */
#include "Service/UtilitiesSrv/PL_FileUtil.h"

#include "Platform/Files/PLF_Files.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/CvnTestFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

PL_FileSpec At(const CvnTestTemp& tmp, const char* rel)
{
    return PL_FileSpec(UT_String(tmp.file(rel)));
}

// Restores the system's lock query when a test ends.
struct LockQueryGuard
{
    // The destructor does this so that a failed ASSERT, which returns early from the test body,
    // cannot leave the replacement active for later tests.
    ~LockQueryGuard() { PLF_Files::SetItemLockQueryForTesting({}); }
};

} // namespace

TEST(ValidateCVNName, accepts_up_to_255_units_without_the_nine_forbidden_characters)
{
    struct Case
    {
        const char* name;
        UT_String text;
        bool valid;
    };
    const Case cases[] = {
        {"255 characters", UT_String(std::string(255, 'a')), true},
        {"256 characters", UT_String(std::string(256, 'a')), false},
        {"empty", UT_String(""), true},
        {"leading space", UT_String(" scene"), true},
        {"leading dot", UT_String(".scene"), true},
        {"vertical bar", UT_String("a|b"), false},
        {"double quote", UT_String("a\"b"), false},
        {"backslash", UT_String("a\\b"), false},
        {"slash", UT_String("a/b"), false},
        {"colon", UT_String("a:b"), false},
        {"star", UT_String("a*b"), false},
        {"question mark", UT_String("a?b"), false},
        {"less-than", UT_String("a<b"), false},
        {"greater-than", UT_String("a>b"), false},
        {"accented letters", UT_String("Szene \xC3\xA9t\xC3\xA9"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ValidateCVNName(c.text), c.valid);
        EXPECT_EQ(ValidateFileName(c.text), c.valid);
    }
}

TEST(CanDeleteFile, a_missing_file_cannot_be_deleted_and_blocks)
{
    CvnTestTemp tmp;
    std::set<PL_FileSpec> blockers;
    EXPECT_FALSE(CanDeleteFile(At(tmp, "missing"), false, &blockers));
    EXPECT_EQ(blockers, std::set<PL_FileSpec>{At(tmp, "missing")});
    writeFile(tmp.file("here"), "x");
    EXPECT_TRUE(CanDeleteFile(At(tmp, "here"), false, &blockers));
    // The set still holds "missing" from the first call: a successful check neither adds to it nor
    // empties it, so a caller that reuses a set clears it first.
    EXPECT_EQ(blockers.size(), 1u);
}

TEST(CanDeleteFile, a_full_folder_blocks_itself_unless_recursive_and_a_locked_file_blocks_alone)
{
    CvnTestTemp tmp;
    PL_FileSpec folder = At(tmp, "f");
    // One call makes both levels, since "f" does not exist yet.
    ASSERT_EQ(PL_FileSpec(UT_String(tmp.file("f/sub"))).CreateFolder(), 0);
    writeFile(tmp.file("f/a"), "x");
    writeFile(tmp.file("f/sub/locked"), "x");
    std::set<PL_FileSpec> blockers;
    EXPECT_FALSE(CanDeleteFile(folder, false, &blockers));
    EXPECT_EQ(blockers, std::set<PL_FileSpec>{folder});

    blockers.clear();
    EXPECT_TRUE(CanDeleteFile(folder, true, &blockers));
    EXPECT_TRUE(blockers.empty());

    // Root may change immutable flags, and tmpfs has none: the lock query is replaced.
    LockQueryGuard guard;
    const std::string lockedPath = tmp.file("f/sub/locked").toStdString();
    // The return value is an error code, with 0 for success, and the lock state goes out through
    // the reference. The path is captured by value, so the query owns its copy.
    PLF_Files::SetItemLockQueryForTesting([lockedPath](const std::string& p, bool& locked) {
        locked = p == lockedPath;
        return 0;
    });
    EXPECT_FALSE(CanDeleteFile(folder, true, &blockers));
    // Only the file itself is named; the folders above it are not added.
    EXPECT_EQ(blockers, std::set<PL_FileSpec>{At(tmp, "f/sub/locked")});
}

TEST(CanDeleteFile, an_item_whose_lock_state_cannot_be_read_fails)
{
    CvnTestTemp tmp;
    writeFile(tmp.file("a"), "x");
    LockQueryGuard guard;
    // A non-zero result leaves the lock state unknown, and unknown counts as not deletable. The
    // blocker set is optional and left out here.
    PLF_Files::SetItemLockQueryForTesting([](const std::string&, bool&) { return EIO; });
    EXPECT_FALSE(CanDeleteFile(At(tmp, "a"), false));
}

TEST(CanDeleteFile, an_own_file_in_a_shared_sticky_folder_of_another_user_can_be_deleted)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "the super-user passes the parent's permission test by rule";
    struct stat st;
    // In a sticky folder an entry can be removed by its own owner, the folder's owner or the
    // super-user. The folder must belong to someone else for file ownership alone to decide.
    if (stat("/tmp", &st) != 0 || !(st.st_mode & S_ISVTX) || st.st_uid == geteuid())
        GTEST_SKIP() << "no sticky shared folder owned by another user";
    // mkstemp writes the final name over the X characters, so this must be a writable array.
    char templ[] = "/tmp/cvn-own-XXXXXX";
    const int fd = mkstemp(templ);
    ASSERT_GE(fd, 0);
    close(fd);
    EXPECT_TRUE(CanDeleteFile(PL_FileSpec(templ), false));
    unlink(templ);
}

TEST(PL_FileUtil, is_sub_path_compares_the_parent_as_a_caseless_prefix)
{
    CvnTestTemp tmp;
    ASSERT_EQ(PL_FileSpec(UT_String(tmp.file("Proj"))).CreateFolder(), 0);
    const PL_FileSpec proj = At(tmp, "Proj");
    EXPECT_TRUE(PL_FileUtil::IsSubPath(proj, At(tmp, "Proj/scene/file")));
    EXPECT_FALSE(PL_FileUtil::IsSubPath(proj, proj));
    // The comparison is on text and does not stop at a separator: "PROJECT/x" starts with "Proj"
    // once case is ignored.
    EXPECT_TRUE(PL_FileUtil::IsSubPath(proj, At(tmp, "PROJECT/x")));
    // The text is a prefix here too, but a parent that does not exist gives false, which is why
    // "Proj" is created first.
    EXPECT_FALSE(PL_FileUtil::IsSubPath(At(tmp, "missing"), At(tmp, "missing/x/y")));
    EXPECT_FALSE(PL_FileUtil::IsSubPath(proj, PL_FileSpec("/top")));
}
