/*
 * Tests file specifications, first as plain text and then against real items in temporary folders.
 * The disk tests write small files, call an operation and check both its result and what is left
 * on the disk, since a failed call must not lose or double a file. Results are 0 for success, and
 * otherwise -1 or an errno value. Some tests change state of the whole process, such as the umask,
 * the sync fault hook or the progress logger, and put it back before they end. Moves between
 * volumes need /dev/shm to be a second, writable volume.
 */
#include "Service/UtilitiesSrv/PL_FileSpec.h"

#include "Platform/Files/PLF_Durable.h"
#include "Platform/Files/PLF_Files.h"
#include "TestSupport/CvnReadOnlyFolder.h"
#include "TestSupport/CvnTestTemp.h"
#include "FakeProgress.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file that cannot be opened reads as empty, so comparing with a non-empty text also proves that
// the file is there.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Creates the file or empties an existing one first. Errors are not reported, and the folder has
// to exist already.
void WriteAll(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The item `rel` inside the temporary folder, or the folder itself without a name.
PL_FileSpec Spec(const CvnTestTemp& tmp, const char* rel = nullptr)
{
    return PL_FileSpec(UT_String(rel ? tmp.file(rel) : tmp.path()));
}

// A path and the parts expected of it; `name` labels the case in a failure message.
struct PathCase
{
    const char* name;
    const char* path;
    const char* nameWithExt;
    const char* nameWithoutExt;
    const char* extension;
};

} // namespace

TEST(PL_FileSpec, text_paths_are_absolute_and_lose_trailing_slashes)
{
    // The root by itself is refused like a relative or an empty text: without its trailing slash
    // nothing would be left of it.
    EXPECT_FALSE(PL_FileSpec("/").IsValid());
    EXPECT_FALSE(PL_FileSpec("relative/path").IsValid());
    EXPECT_FALSE(PL_FileSpec("").IsValid());
    EXPECT_EQ(PL_FileSpec("/a/b///").GetFilePath(), UT_String("/a/b"));

    PL_FileSpec f;
    // The same rules in the form that reports: -1 for a relative path, and the trailing slash
    // trimmed on success.
    EXPECT_EQ(f.IFileSpec(UT_String("x/y")), -1);
    EXPECT_EQ(f.IFileSpec(UT_String("/x/y/")), 0);
    EXPECT_EQ(f.GetFilePath(), UT_String("/x/y"));
}

TEST(PL_FileSpec, names_and_extensions_follow_the_last_dot_of_the_last_component)
{
    // The last dot splits the name, so "archive.tar.gz" gives "archive.tar" and "gz". A dot in
    // first place belongs to the name, and one in a folder's name does not count.
    const PathCase cases[] = {
        {"double extension", "/x/archive.tar.gz", "archive.tar.gz", "archive.tar", "gz"},
        {"hidden file has no extension", "/x/.profile", ".profile", ".profile", ""},
        {"trailing dot gives an empty extension", "/x/name.", "name.", "name", ""},
        {"no dot", "/x/plain", "plain", "plain", ""},
        {"dot in a folder name only", "/x.d/plain", "plain", "plain", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PL_FileSpec f(c.path);
        EXPECT_EQ(f.GetName(true), UT_String(c.nameWithExt));
        EXPECT_EQ(f.GetName(false), UT_String(c.nameWithoutExt));
        EXPECT_EQ(f.GetExtension(), UT_String(c.extension));
        // The static function works on bare text and must agree with the method of the object.
        EXPECT_EQ(PL_FileSpec::ExtensionOf(UT_String(c.path)), UT_String(c.extension));
    }
    // Paths a PL_FileSpec refuses or trims: the same extension as GetExtension gives.
    for (const char* path : {"relative/a.png", "", "/", "//", "/x/a.png//", "/.png/", "a.png"})
        EXPECT_EQ(PL_FileSpec::ExtensionOf(UT_String(path)), PL_FileSpec(UT_String(path)).GetExtension()) << path;
}

TEST(PL_FileSpec, set_extension_replaces_appends_or_removes)
{
    struct Case
    {
        const char* name;
        const char* path;
        const char* ext;
        const char* result;
    };
    // ".cfg" counts as a name without an extension, so setting "png" appends to it and gives
    // ".cfg.png" instead of replacing everything after the dot.
    const Case cases[] = {
        {"replaces", "/x/a.jpg", "png", "/x/a.png"},
        {"appends without one", "/x/a", "png", "/x/a.png"},
        {"a leading dot is no extension", "/x/.cfg", "png", "/x/.cfg.png"},
        {"empty text removes it", "/x/a.jpg", "", "/x/a"},
        {"empty text on a name without one", "/x/a", "", "/x/a"},
        {"dot in the folder only", "/x.d/a", "png", "/x.d/a.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PL_FileSpec f(c.path);
        f.SetExtension(UT_String(c.ext));
        EXPECT_EQ(f.GetFilePath(), UT_String(c.result));
    }
    PL_FileSpec empty;
    // An extension alone makes no path: the empty specification stays invalid.
    empty.SetExtension(UT_String("png"));
    EXPECT_FALSE(empty.IsValid());

    PL_FileSpec a("/x/a");
    // An empty extension must not leave a trailing dot. Unlike SetExtension, adding stacks up:
    // "tar" and then "gz" end as ".tar.gz".
    a.AddExtension(UT_String(""));
    EXPECT_EQ(a.GetFilePath(), UT_String("/x/a"));
    a.AddExtension(UT_String("tar"));
    a.AddExtension(UT_String("gz"));
    EXPECT_EQ(a.GetFilePath(), UT_String("/x/a.tar.gz"));
}

TEST(PL_FileSpec, extension_tests_are_exact_singly_and_caseless_in_lists)
{
    const PL_FileSpec f("/x/a.png");
    EXPECT_TRUE(f.HasExtension(UT_String("png")));
    // One extension is compared with its letter case, while a list is split at the semicolons and
    // compared without it.
    EXPECT_FALSE(f.HasExtension(UT_String("PNG")));
    EXPECT_TRUE(f.HasExtensionInList(UT_String("jpg;PNG")));
    EXPECT_FALSE(f.HasExtensionInList(UT_String("jpg;gif")));
    const PL_FileSpec bare("/x/a");
    // An empty item in the list stands for "no extension": "jpg;" has one after the semicolon and
    // so matches a bare name, where "jpg" does not.
    EXPECT_TRUE(bare.HasExtensionInList(UT_String("")));
    EXPECT_TRUE(bare.HasExtensionInList(UT_String("jpg;")));
    EXPECT_FALSE(bare.HasExtensionInList(UT_String("jpg")));
}

TEST(PL_FileSpec, up_stops_below_the_root)
{
    PL_FileSpec f("/a/b");
    EXPECT_EQ(f.Up(), 0);
    EXPECT_EQ(f.GetFilePath(), UT_String("/a"));
    // Going up from "/a" would leave the root, which is not a valid specification, so the call
    // fails and the path stays.
    EXPECT_EQ(f.Up(), -1);
    EXPECT_EQ(f.GetFilePath(), UT_String("/a"));
    PL_FileSpec none;
    EXPECT_EQ(none.Up(), -1);
}

TEST(PL_FileSpec, add_grows_only_existing_folders_with_valid_names)
{
    CvnTestTemp tmp;
    struct Case
    {
        const char* name;
        UT_String component;
        int result;
    };
    // A component may have up to 255 units, and separators, colons and wildcard characters are
    // refused.
    const Case cases[] = {
        {"plain name", UT_String("child"), 0},
        {"255 units", UT_String(std::string(255, 'n')), 0},
        {"256 units", UT_String(std::string(256, 'n')), -1},
        {"empty", UT_String(""), -1},
        {"colon", UT_String("a:b"), -1},
        {"slash", UT_String("a/b"), -1},
        {"backslash", UT_String("a\\b"), -1},
        {"star", UT_String("a*"), -1},
        {"question mark", UT_String("a?"), -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PL_FileSpec f = Spec(tmp);
        EXPECT_EQ(f.Add(c.component), c.result);
        // A refused component must leave the specification as it was, not half extended.
        if (c.result == 0)
            EXPECT_EQ(f.GetName(), c.component);
        else
            EXPECT_EQ(f, Spec(tmp));
    }
    // The path being extended has to be an existing folder: a missing item and a plain file are
    // both refused, even with a valid name.
    PL_FileSpec missing = Spec(tmp, "missing");
    EXPECT_EQ(missing.Add(UT_String("x")), -1);
    WriteAll(tmp.file("file").toStdString(), "x");
    PL_FileSpec file = Spec(tmp, "file");
    EXPECT_EQ(file.Add(UT_String("x")), -1);
}

TEST(PL_FileSpec, order_is_by_path_units_with_prefixes_first)
{
    EXPECT_TRUE(PL_FileSpec("/a") < PL_FileSpec("/a/b"));
    EXPECT_TRUE(PL_FileSpec("/a/b") < PL_FileSpec("/b"));
    EXPECT_FALSE(PL_FileSpec("/a") < PL_FileSpec("/a"));
    // Units are compared by value without folding case: "A" is 0x41 and "a" is 0x61, so the
    // upper-case path comes first.
    EXPECT_TRUE(PL_FileSpec("/A") < PL_FileSpec("/a"));
    EXPECT_EQ(PL_FileSpec("/a/"), PL_FileSpec("/a"));
}

TEST(PL_FileSpec, kinds_access_length_and_times_of_real_items)
{
    CvnTestTemp tmp;
    WriteAll(tmp.file("f.txt").toStdString(), "12345");
    const PL_FileSpec file = Spec(tmp, "f.txt");
    const PL_FileSpec folder = Spec(tmp);
    const PL_FileSpec missing = Spec(tmp, "nothing");
    EXPECT_TRUE(file.IsFile());
    EXPECT_FALSE(file.IsFolder());
    EXPECT_TRUE(folder.IsFolder());
    EXPECT_FALSE(folder.IsFile());
    EXPECT_FALSE(missing.IsFile());
    EXPECT_FALSE(missing.IsFolder());
    EXPECT_EQ(file.TestAccess(false), 0);
    EXPECT_EQ(file.TestAccess(true), 0);
    // The access test answers with the errno value itself, so a caller can tell a missing item
    // from a forbidden one.
    EXPECT_EQ(missing.TestAccess(false), ENOENT);
    EXPECT_EQ(file.GetFileLength(), 5u);
    // A missing file has length 0 too, so the length alone does not show whether a file exists.
    EXPECT_EQ(missing.GetFileLength(), 0u);
    long changed = 0, modified = 0;
    EXPECT_EQ(file.GetFileTime(changed, modified), 0);
    EXPECT_GT(modified, 0);
    EXPECT_EQ(missing.GetFileTime(changed, modified), ENOENT);
}

TEST(PL_FileSpec, a_file_without_read_permission_fails_the_access_test)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file whatever its mode";
    CvnTestTemp tmp;
    WriteAll(tmp.file("secret").toStdString(), "x");
    // Mode 0200 allows writing but not reading, and mode 0400 the reverse. The argument false
    // therefore asks for reading, and true for writing.
    chmod(tmp.file("secret").toLocal8Bit().constData(), 0200);
    EXPECT_EQ(Spec(tmp, "secret").TestAccess(false), EACCES);
    chmod(tmp.file("secret").toLocal8Bit().constData(), 0400);
    EXPECT_EQ(Spec(tmp, "secret").TestAccess(true), EACCES);
}

TEST(PL_FileSpec, too_long_paths_have_no_file_system_form_and_fail_like_missing_items)
{
    // With the slash this is 2048 bytes, one more than fits. The text path stays valid, but its
    // file system form is empty, so calls that need the disk fail. The path of 2047 bytes below
    // still converts.
    PL_FileSpec f(UT_String("/" + std::string(2047, 'a')));
    EXPECT_TRUE(f.IsValid());
    EXPECT_TRUE(f.GetUTF8Path().empty());
    EXPECT_NE(f.TestAccess(false), 0);
    EXPECT_FALSE(f.IsFolder());
    EXPECT_EQ(PL_FileSpec(UT_String("/" + std::string(2046, 'a'))).GetUTF8Path().size(), 2047u);
}

TEST(PL_FileSpec, create_folder_makes_missing_parents_and_respects_the_umask)
{
    CvnTestTemp tmp;
    // A fixed umask makes the expected mode certain: 0777 without 022 is 0755. The old mask
    // returns right after the call, before any check can end the test.
    const mode_t old = umask(022);
    PL_FileSpec deep(UT_String(tmp.file("a/b/c")));
    EXPECT_EQ(deep.CreateFolder(), 0);
    umask(old);
    EXPECT_TRUE(deep.IsFolder());
    struct stat st;
    // Looks at a parent made on the way, not at the folder that was asked for, as parents must get
    // the same mode.
    ASSERT_EQ(stat(tmp.file("a/b").toLocal8Bit().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);
    EXPECT_EQ(deep.CreateFolder(), 0) << "an existing folder is success";

    WriteAll(tmp.file("file").toStdString(), "x");
    PL_FileSpec underFile(UT_String(tmp.file("file/sub")));
    EXPECT_EQ(underFile.CreateFolder(), EEXIST) << "the parent is a file";
}

TEST(PL_FileSpec, rename_stays_in_the_folder_and_refuses_bad_names)
{
    CvnTestTemp tmp;
    WriteAll(tmp.file("old").toStdString(), "data");
    WriteAll(tmp.file("taken").toStdString(), "other");
    PL_FileSpec f = Spec(tmp, "old");
    // The new name follows the same limits as a component in Add: no colon, not empty, at most 255
    // units.
    EXPECT_EQ(f.Rename(UT_String("a:b")), -1);
    EXPECT_EQ(f.Rename(UT_String("")), -1);
    EXPECT_EQ(f.Rename(UT_String(std::string(256, 'n'))), -1);
    // A name already in use is taken over, and the file that had it is replaced. The specification
    // is not updated, so it points at nothing afterwards.
    EXPECT_EQ(f.Rename(UT_String("taken")), 0);
    EXPECT_EQ(f.GetFilePath(), UT_String(tmp.file("old"))) << "the file specification keeps its path";
    EXPECT_EQ(ReadAll(tmp.file("taken").toStdString()), "data");
    EXPECT_FALSE(f.IsFile());

    PL_FileSpec missing = Spec(tmp, "missing");
    EXPECT_EQ(missing.Rename(UT_String("new")), ENOENT) << "nothing renamed is not a success";
    EXPECT_FALSE(Spec(tmp, "new").IsFile());
}

TEST(PL_FileSpec, renaming_onto_another_name_of_the_same_file_leaves_only_the_new_name)
{
    // The system's rename() does nothing when both names are one file, as
    // with a change of letter case on a case-folding volume.
    CvnTestTemp tmp;
    WriteAll(tmp.file("walk").toStdString(), "frames");
    // A hard link gives one file two names. That reproduces the case on volumes that tell upper
    // from lower case, where "walk" and "Walk" would otherwise be two files.
    ASSERT_EQ(link(tmp.file("walk").toLocal8Bit().constData(), tmp.file("Walk").toLocal8Bit().constData()), 0);
    PL_FileSpec f = Spec(tmp, "walk");
    EXPECT_EQ(f.Rename(UT_String("Walk")), 0);
    EXPECT_FALSE(Spec(tmp, "walk").IsFile()) << "the old name is gone";
    EXPECT_EQ(ReadAll(tmp.file("Walk").toStdString()), "frames");
    // Hidden entries are listed too, so a temporary name starting with a dot would show up here.
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Walk")})
        << "no name in between is left";
}

TEST(PL_FileSpec, copy_refuses_or_replaces_an_existing_destination)
{
    CvnTestTemp tmp;
    WriteAll(tmp.file("src").toStdString(), std::string(10000, 's'));
    WriteAll(tmp.file("dst").toStdString(), "keep");
    PL_FileSpec src = Spec(tmp, "src");
    // Without permission to replace, the copy answers -1 and touches neither file.
    EXPECT_EQ(src.Copy(Spec(tmp, "dst"), false), -1);
    EXPECT_EQ(ReadAll(tmp.file("dst").toStdString()), "keep");
    EXPECT_EQ(ReadAll(tmp.file("src").toStdString()), std::string(10000, 's'));

    EXPECT_EQ(src.Copy(Spec(tmp, "dst"), true), 0);
    EXPECT_EQ(ReadAll(tmp.file("dst").toStdString()), std::string(10000, 's'));
    EXPECT_EQ(src.Copy(Spec(tmp, "fresh")), 0);
    EXPECT_EQ(ReadAll(tmp.file("fresh").toStdString()), std::string(10000, 's'));
}

TEST(PL_FileSpec, a_failed_copy_over_a_file_leaves_the_old_file_in_place)
{
    CvnTestTemp tmp;
    WriteAll(tmp.file("dst").toStdString(), "keep");
    PL_FileSpec missing = Spec(tmp, "no-such-source");
    // Replacing is allowed here, but the source is missing. The old destination may not be removed
    // or emptied before the new contents are known to be complete.
    EXPECT_EQ(missing.Copy(Spec(tmp, "dst"), true), ENOENT);
    EXPECT_EQ(ReadAll(tmp.file("dst").toStdString()), "keep");
    // No temporary file is left behind either.
    int entries = 0;
    // The walk also returns hidden entries, so a leftover temporary file would be counted. The end
    // comes from another specification on each turn, which works because ends compare equal
    // whichever folder they come from.
    for (auto it = Spec(tmp).begin(); it != Spec(tmp).end(); ++it)
        ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(PL_FileSpec, move_renames_within_a_volume_and_crosses_volumes_by_copying)
{
    CvnTestTemp tmp;
    WriteAll(tmp.file("a").toStdString(), "payload");
    PL_FileSpec a = Spec(tmp, "a");
    EXPECT_EQ(a.Move(Spec(tmp, "b")), 0);
    EXPECT_FALSE(a.IsFile());
    EXPECT_EQ(ReadAll(tmp.file("b").toStdString()), "payload");

    // /dev/shm is a separate tmpfs on Linux; the build folder's volume is another.
    struct stat shm, here;
    // rename() cannot cross file systems, so differing device numbers are what forces the move to
    // copy and delete.
    if (stat("/dev/shm", &shm) != 0 || stat(tmp.path().toLocal8Bit().constData(), &here) != 0
        || shm.st_dev == here.st_dev || access("/dev/shm", W_OK) != 0)
        GTEST_SKIP() << "no second writable volume to move across";
    // The process number keeps test runs at the same time from using one name.
    const std::string other = "/dev/shm/cvn-move-" + std::to_string(getpid());
    PL_FileSpec folder = Spec(tmp, "tree");
    ASSERT_EQ(folder.CreateFolder(), 0);
    // A move has to take hidden files along, unlike copyDirectoryContent, which leaves them out.
    WriteAll(tmp.file("tree/.hidden").toStdString(), "h");
    PL_FileSpec sub(UT_String(tmp.file("tree/sub")));
    ASSERT_EQ(sub.CreateFolder(), 0);
    WriteAll(tmp.file("tree/sub/f").toStdString(), "deep");
    const PL_FileSpec target{UT_String(other)};
    EXPECT_EQ(folder.Move(target), 0);
    EXPECT_FALSE(folder.IsFolder());
    EXPECT_EQ(ReadAll(other + "/.hidden"), "h");
    EXPECT_EQ(ReadAll(other + "/sub/f"), "deep");
    PL_FileSpec cleanup{UT_String(other)};
    EXPECT_EQ(cleanup.Delete(), 0);

    WriteAll(tmp.file("single").toStdString(), "one");
    PL_FileSpec single = Spec(tmp, "single");
    // The path is used again, now for a single file; the tree moved there before has to be gone by
    // this point.
    EXPECT_EQ(single.Move(PL_FileSpec(UT_String(other))), 0);
    EXPECT_EQ(ReadAll(other), "one");
    EXPECT_FALSE(single.IsFile());
    unlink(other.c_str());
}

TEST(PL_FileSpec, a_move_that_moved_nothing_is_no_success_and_one_onto_another_name_of_the_file_keeps_only_it)
{
    CvnTestTemp tmp;
    PL_FileSpec missing = Spec(tmp, "missing");
    EXPECT_EQ(missing.Move(Spec(tmp, "there")), ENOENT) << "nothing moved is not a success";
    EXPECT_FALSE(Spec(tmp, "there").IsFile());

    // rename() does nothing, yet succeeds, between two names of one file.
    WriteAll(tmp.file("walk").toStdString(), "frames");
    ASSERT_EQ(link(tmp.file("walk").toLocal8Bit().constData(), tmp.file("Walk").toLocal8Bit().constData()), 0);
    PL_FileSpec walk = Spec(tmp, "walk");
    EXPECT_EQ(walk.Move(Spec(tmp, "Walk")), 0);
    EXPECT_FALSE(Spec(tmp, "walk").IsFile()) << "the old name is gone";
    EXPECT_EQ(ReadAll(tmp.file("Walk").toStdString()), "frames");
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Walk")})
        << "no name in between is left";

    // The rule above, dropping the old name when both names are one file, must not apply here: old
    // and new name are the same, and dropping it would lose the file.
    PL_FileSpec same = Spec(tmp, "Walk");
    EXPECT_EQ(same.Move(Spec(tmp, "Walk")), 0) << "a move onto its own path is already done";
    EXPECT_EQ(ReadAll(tmp.file("Walk").toStdString()), "frames");
}

TEST(PL_FileSpec, a_move_across_volumes_that_cannot_take_the_original_away_copies_nothing)
{
    CvnTestTemp tmp;
    struct stat shm, here;
    if (stat("/dev/shm", &shm) != 0 || stat(tmp.path().toLocal8Bit().constData(), &here) != 0 ||
        shm.st_dev == here.st_dev || access("/dev/shm", W_OK) != 0)
        GTEST_SKIP() << "no second writable volume to move across";
    const std::string other = "/dev/shm/cvn-move-" + std::to_string(getpid());
    ASSERT_EQ(mkdir(other.c_str(), 0700), 0);
    // Removes the folder in /dev/shm whichever way the test ends, since a failed ASSERT or a skip
    // returns early and the temporary folder object does not cover that place.
    struct Cleanup
    {
        std::string path;
        ~Cleanup() { PL_FileSpec(UT_String(path)).Delete(); }
    } cleanup{other};
    WriteAll(other + "/file", "one");
    ASSERT_EQ(mkdir((other + "/tree").c_str(), 0700), 0);
    WriteAll(other + "/tree/f", "deep");
    struct Case
    {
        const char* name;
        // `item` is what gets moved; `inside` is a file that shows whether its contents are there,
        // which for the folder is the file within it.
        const char* item;
        const char* inside;
    };
    const Case cases[] = {{"a file", "file", "file"}, {"a folder", "tree", "tree/f"}};
    {
        // Taking an entry away needs write access to the folder holding it. With that folder
        // locked the sources can be read but not removed, so a move that copied first would end
        // with two copies. The lock lasts until the end of this block.
        CvnReadOnlyFolder locked(QString::fromStdString(other));
        if (!locked.Effective())
            GTEST_SKIP() << "this file system cannot refuse a change here";
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            PL_FileSpec source(UT_String(other + "/" + c.item));
            const QString target = tmp.file(c.item);
            EXPECT_NE(source.Move(PL_FileSpec(UT_String(target))), 0);
            EXPECT_FALSE(QFileInfo::exists(target)) << "no second copy is left behind";
            EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(other + "/" + c.inside))) << "the original stays";
        }
    }
    // Unlocked, the same moves go through.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PL_FileSpec source(UT_String(other + "/" + c.item));
        // The same items move once the lock is gone, which shows that the lock caused the
        // refusals.
        EXPECT_EQ(source.Move(PL_FileSpec(UT_String(tmp.file(c.item)))), 0);
        EXPECT_TRUE(QFileInfo::exists(tmp.file(c.inside)));
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(other + "/" + c.item)));
    }

    // A file that cannot be read is no move either (the super-user reads
    // any file).
    WriteAll(other + "/secret", "s");
    ASSERT_EQ(chmod((other + "/secret").c_str(), 0), 0);
    // Asks the system whether the mode has any effect, and leaves the check out where the file can
    // be read regardless.
    if (access((other + "/secret").c_str(), R_OK) != 0) {
        PL_FileSpec secret(UT_String(other + "/secret"));
        // The folder is writable again, so the refusal comes from reading the file itself, and
        // EACCES has to reach the caller.
        EXPECT_EQ(secret.Move(Spec(tmp, "secret")), EACCES);
        EXPECT_FALSE(Spec(tmp, "secret").IsFile());
        EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(other + "/secret")));
    }
}

TEST(PL_FileSpec, delete_removes_trees_with_hidden_entries_and_missing_items_are_success)
{
    CvnTestTemp tmp;
    PL_FileSpec tree(UT_String(tmp.file("t/u")));
    ASSERT_EQ(tree.CreateFolder(), 0);
    WriteAll(tmp.file("t/.h").toStdString(), "x");
    WriteAll(tmp.file("t/u/f").toStdString(), "x");
    PL_FileSpec top = Spec(tmp, "t");
    EXPECT_EQ(top.Delete(), 0);
    EXPECT_FALSE(top.IsFolder());
    PL_FileSpec missing = Spec(tmp, "missing");
    // Deleting asks for the item to be gone, so a missing one counts as done, while Move and
    // Rename answer ENOENT for it.
    EXPECT_EQ(missing.Delete(), 0);
}

TEST(PL_FileSpec, delete_removes_a_link_to_a_folder_but_not_the_folder_behind_it)
{
    CvnTestTemp tmp;
    PL_FileSpec outside = Spec(tmp, "outside");
    ASSERT_EQ(outside.CreateFolder(), 0);
    WriteAll(tmp.file("outside/keep").toStdString(), "x");
    PL_FileSpec tree = Spec(tmp, "tree");
    ASSERT_EQ(tree.CreateFolder(), 0);
    // Following this link would empty a folder outside the tree; the file `keep` shows whether
    // that happened.
    ASSERT_EQ(symlink(tmp.file("outside").toLocal8Bit().constData(), tmp.file("tree/link").toLocal8Bit().constData()),
              0);
    EXPECT_EQ(tree.Delete(), 0);
    EXPECT_FALSE(tree.IsFolder());
    EXPECT_EQ(ReadAll(tmp.file("outside/keep").toStdString()), "x");
}

TEST(PL_FileSpec, copy_directory_content_copies_folders_and_skips_hidden_files)
{
    CvnTestTemp tmp;
    // Hidden folders and hidden files are treated differently: ".hiddendir" is copied with its
    // contents, while the file ".secret" is left out.
    PL_FileSpec(UT_String(tmp.file("src/.hiddendir"))).CreateFolder();
    PL_FileSpec(UT_String(tmp.file("src/sub"))).CreateFolder();
    PL_FileSpec(UT_String(tmp.file("dst"))).CreateFolder();
    WriteAll(tmp.file("src/a").toStdString(), "A");
    WriteAll(tmp.file("src/.secret").toStdString(), "S");
    WriteAll(tmp.file("src/sub/b").toStdString(), std::string(9000, 'b'));
    WriteAll(tmp.file("src/.hiddendir/c").toStdString(), "C");
    // Longer than the new contents, so a copy that overwrote without cutting the file would leave
    // a tail behind the "A".
    WriteAll(tmp.file("dst/a").toStdString(), "old contents to overwrite");
    EXPECT_TRUE(PL_FileSpec::copyDirectoryContent(Spec(tmp, "src"), Spec(tmp, "dst")));
    EXPECT_EQ(ReadAll(tmp.file("dst/a").toStdString()), "A");
    EXPECT_EQ(ReadAll(tmp.file("dst/sub/b").toStdString()), std::string(9000, 'b'));
    EXPECT_EQ(ReadAll(tmp.file("dst/.hiddendir/c").toStdString()), "C");
    EXPECT_FALSE(Spec(tmp, "dst/.secret").IsFile());
}

TEST(PL_FileSpec, copy_directory_content_syncs_what_it_copied_and_reports_a_failed_sync)
{
    CvnTestTemp tmp;
    PL_FileSpec(UT_String(tmp.file("src/sub"))).CreateFolder();
    PL_FileSpec(UT_String(tmp.file("dst"))).CreateFolder();
    WriteAll(tmp.file("src/a").toStdString(), "A");
    WriteAll(tmp.file("src/sub/b").toStdString(), "B");
    const std::string dst = tmp.file("dst").toStdString();
    std::set<std::string> synced;
    std::string failOn = "nothing";
    // The hook sees each path about to be synced and answers 0 to go on or an errno value to make
    // that step fail. Cutting off the destination's path leaves "/sub/b" for a file and nothing
    // for the destination folder itself. The start value of `failOn` has no slash in front and so
    // matches no path.
    PLF_Durable::SetFaultForTesting([&](PLF_Durable::Step, const std::string& path) {
        synced.insert(path.substr(dst.size()));
        return path.substr(dst.size()) == failOn ? EIO : 0;
    });
    EXPECT_TRUE(PL_FileSpec::copyDirectoryContent(Spec(tmp, "src"), Spec(tmp, "dst")));
    // Folders are synced as well as files, because a new name is only durable once its folder is.
    // A set holds no order and no repeats, so neither is checked.
    EXPECT_EQ(synced, (std::set<std::string>{"", "/a", "/sub", "/sub/b"}));
    // One file and one folder: a failed sync of either kind must make the whole copy fail.
    for (const char* path : {"/a", "/sub"}) {
        SCOPED_TRACE(path);
        failOn = path;
        EXPECT_FALSE(PL_FileSpec::copyDirectoryContent(Spec(tmp, "src"), Spec(tmp, "dst")));
    }
    // The hook refers to local variables, so it has to be removed before they go out of scope.
    PLF_Durable::SetFaultForTesting({});
}

TEST(PL_FileSpec, copy_directory_content_fails_when_a_folder_cannot_be_made)
{
    CvnTestTemp tmp;
    PL_FileSpec(UT_String(tmp.file("src/sub"))).CreateFolder();
    PL_FileSpec(UT_String(tmp.file("dst"))).CreateFolder();
    WriteAll(tmp.file("src/a").toStdString(), "A");
    WriteAll(tmp.file("dst/sub").toStdString(), "a file in the way");
    EXPECT_FALSE(PL_FileSpec::copyDirectoryContent(Spec(tmp, "src"), Spec(tmp, "dst")));
    EXPECT_FALSE(Spec(tmp, "dst/a").IsFile()) << "nothing is copied before all folders exist";
}

TEST(PL_FileSpec, copy_directory_content_fails_when_a_file_cannot_be_read)
{
    CvnTestTemp tmp;
    PL_FileSpec(UT_String(tmp.file("src"))).CreateFolder();
    PL_FileSpec(UT_String(tmp.file("dst"))).CreateFolder();
    WriteAll(tmp.file("src/a").toStdString(), "A");
    // A link to a file that is gone: nothing to read, so the copy is not whole.
    ASSERT_EQ(symlink(tmp.file("gone").toLocal8Bit().constData(), tmp.file("src/b").toLocal8Bit().constData()), 0);
    EXPECT_FALSE(PL_FileSpec::copyDirectoryContent(Spec(tmp, "src"), Spec(tmp, "dst")));
}

TEST(PL_FileSpec, folder_walk_returns_every_entry_once_hidden_ones_included)
{
    CvnTestTemp tmp;
    PL_FileSpec empty = Spec(tmp, "empty");
    ASSERT_EQ(empty.CreateFolder(), 0);
    EXPECT_TRUE(empty.begin() == empty.end());

    PL_FileSpec hidden = Spec(tmp, "hidden");
    ASSERT_EQ(hidden.CreateFolder(), 0);
    WriteAll(tmp.file("hidden/.only").toStdString(), "");
    auto it = hidden.begin();
    ASSERT_TRUE(it != hidden.end());
    EXPECT_EQ(it->GetName(), UT_String(".only"));
    ++it;
    EXPECT_TRUE(it == hidden.end());

    PL_FileSpec many = Spec(tmp, "many");
    ASSERT_EQ(many.CreateFolder(), 0);
    for (const char* n : {"a", "b", "c", "d"})
        WriteAll((tmp.file("many/") + n).toStdString(), "");
    std::set<UT_String> names;
    // The set starts with the first name from this walk. The later loop begins again, so that name
    // may already be present, while any other name seen twice fails. Four names at the end show
    // that none was left out.
    auto first = many.begin();
    names.insert(first->GetName());
    auto copy = first; // a copy continues from the same place
    ++copy;
    // Advancing the copy must not move the iterator it was made from.
    EXPECT_NE(copy->GetName(), first->GetName());
    for (auto i = many.begin(); i != many.end(); ++i)
        EXPECT_TRUE(names.insert(i->GetName()).second || i->GetName() == first->GetName());
    EXPECT_EQ(names.size(), 4u);
    // A missing folder walks like an empty one, so callers need no separate check before a loop.
    EXPECT_TRUE(Spec(tmp, "missing").begin() == many.end());
}

TEST(PL_FileSpec, temporary_names_differ_and_live_in_a_private_folder)
{
    CvnTestTemp tmp;
    PLF_Files::SetProgramFolderForTesting(tmp.file("program").toStdString());
    PL_FileSpec a, b;
    ASSERT_EQ(a.IFileSpec(PL_FileSpec::TempFile), 0);
    ASSERT_EQ(b.IFileSpec(PL_FileSpec::TempFile), 0);
    EXPECT_NE(a, b);
    EXPECT_TRUE(a.GetName().starts_with(u"tmpfs_"));
    EXPECT_EQ(a.GetExtension(), UT_String("tmp"));
    EXPECT_FALSE(a.IsFile()) << "only the name is made";
    // One step up from the generated name is the folder holding it, which has to exist already and
    // be open to its owner alone.
    PL_FileSpec folder = a;
    folder.Up();
    EXPECT_EQ(folder.GetName(), UT_String("CelvaneTempDir"));
    struct stat st;
    ASSERT_EQ(stat(folder.GetUTF8Path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    PLF_Files::SetProgramFolderForTesting("");
    PL_FileSpec bad;
    // A number outside the enumeration is refused, and the specification stays invalid.
    EXPECT_EQ(bad.IFileSpec(PL_FileSpec::SpecialFolderType(99)), -1);
    EXPECT_FALSE(bad.IsValid());
}

TEST(PL_FileSpec, special_folders_resolve_to_existing_user_folders)
{
    for (auto kind : {PL_FileSpec::DesktopFolder, PL_FileSpec::DocumentsFolder, PL_FileSpec::PicturesFolder,
                      PL_FileSpec::MusicFolder, PL_FileSpec::MoviesFolder}) {
        PL_FileSpec f;
        // A result of 0 is not enough: the folder named must also be there.
        ASSERT_EQ(f.IFileSpec(kind), 0) << kind;
        EXPECT_TRUE(f.IsFolder()) << kind;
    }
}

TEST(PL_FileSpec, saved_identities_find_the_file_after_a_move_in_its_volume)
{
    CvnTestTemp tmp;
    PL_FileSpec(UT_String(tmp.file("one"))).CreateFolder();
    PL_FileSpec(UT_String(tmp.file("two"))).CreateFolder();
    WriteAll(tmp.file("one/doc").toStdString(), "x");
    PL_FileSpec::SavableID id;
    // An identity can be taken from an existing item alone.
    EXPECT_EQ(Spec(tmp, "missing").GetSavableID(id), -1);
    ASSERT_EQ(Spec(tmp, "one/doc").GetSavableID(id), 0);
    EXPECT_GT(id.length(), 0u);
    EXPECT_EQ(id.data()[id.length()], 0) << "one spare byte after the record";

    PL_FileSpec::SavableID copy = id;
    PL_FileSpec found;
    ASSERT_EQ(found.IFileSpec(copy), 0);
    EXPECT_EQ(found, Spec(tmp, "one/doc"));

    // The plain system call moves the file without the specification knowing. Folder and name both
    // change, so the stored path by itself could not lead to the file any more.
    ASSERT_EQ(rename(tmp.file("one/doc").toLocal8Bit().constData(), tmp.file("two/renamed").toLocal8Bit().constData()),
              0);
    ASSERT_EQ(found.IFileSpec(id), 0);
    EXPECT_EQ(found, Spec(tmp, "two/renamed"));

    unlink(tmp.file("two/renamed").toLocal8Bit().constData());
    // `found` still held a valid path from the step before; a failed lookup must clear it, so that
    // a stale path is not taken for an answer.
    EXPECT_NE(found.IFileSpec(id), 0);
    EXPECT_FALSE(found.IsValid());
    // An identity that was not filled in is refused with -1.
    EXPECT_EQ(found.IFileSpec(PL_FileSpec::SavableID()), -1);
}

TEST(PL_FileSpec, saved_identities_relative_to_a_base_follow_the_base)
{
    CvnTestTemp tmp;
    PL_FileSpec(UT_String(tmp.file("base/sub"))).CreateFolder();
    WriteAll(tmp.file("base/sub/doc").toStdString(), "x");
    const PL_FileSpec base = Spec(tmp, "base");
    PL_FileSpec::SavableID id;
    ASSERT_EQ(Spec(tmp, "base/sub/doc").GetSavableID(id, &base), 0);
    // The whole base folder gets another name. The identity is then resolved against the new base,
    // and the part below it, "sub/doc", stays the same.
    ASSERT_EQ(rename(tmp.file("base").toLocal8Bit().constData(), tmp.file("moved").toLocal8Bit().constData()), 0);
    const PL_FileSpec moved = Spec(tmp, "moved");
    PL_FileSpec found;
    ASSERT_EQ(found.IFileSpec(id, &moved), 0);
    EXPECT_EQ(found, Spec(tmp, "moved/sub/doc"));
}

TEST(PL_FileSpec, display_names_and_colon_paths)
{
    CvnTestTemp tmp;
    WriteAll(tmp.file("f.txt").toStdString(), "x");
    const PL_FileSpec f = Spec(tmp, "f.txt");
    EXPECT_EQ(f.GetDisplayName(), UT_String("f.txt"));
    EXPECT_EQ(PL_FileSpec("/no/such/thing.x").GetDisplayName(), UT_String("thing.x"));
    // Builds the colon form by hand: the leading slash is dropped and the others become colons, so
    // "/a/b" turns into "a:b".
    UT_String expected = UT_String(tmp.path()).substr(1);
    std::replace(expected.begin(), expected.end(), u'/', u':');
    EXPECT_EQ(f.GetDisplayFilePath(), expected + UT_String(":f.txt"));
    // The item itself may be missing as long as its folder exists; without the folder the result
    // is empty.
    EXPECT_EQ(Spec(tmp, "new.txt").GetDisplayFilePath(), expected + UT_String(":new.txt"));
    EXPECT_EQ(PL_FileSpec("/no/such/thing").GetDisplayFilePath(), UT_String());
}

TEST(PL_FileSpec, streams_open_on_the_path)
{
    CvnTestTemp tmp;
    PL_FileSpec f = Spec(tmp, "s.bin");
    FILE* out = f.get_fs("wb");
    ASSERT_NE(out, nullptr);
    std::fputs("abc", out);
    // Closing writes out the buffered bytes, so the stream opened next can read them.
    std::fclose(out);
    std::ifstream in;
    f.get_fstream(in, std::ios::in | std::ios::binary);
    std::string s;
    in >> s;
    EXPECT_EQ(s, "abc");
}

TEST(PL_FileSpec, packages_are_folders_with_a_registered_extension)
{
    CvnTestTemp tmp;
    PLF_Files::RegisterPackageExtension("cvnpkg");
    PL_FileSpec pkg = Spec(tmp, "Project.cvnpkg");
    ASSERT_EQ(pkg.CreateFolder(), 0);
    EXPECT_TRUE(pkg.IsBundle());
    EXPECT_TRUE(pkg.MakeBundle());
    EXPECT_FALSE(Spec(tmp).IsBundle());
    // The extension alone does not make a package: this one is a plain file, and neither asking
    // nor MakeBundle accepts it.
    WriteAll(tmp.file("file.cvnpkg").toStdString(), "");
    EXPECT_FALSE(Spec(tmp, "file.cvnpkg").IsBundle());
    EXPECT_FALSE(Spec(tmp, "file.cvnpkg").MakeBundle());
}

TEST(PL_FileSpec, moves_copies_and_deletes_log_one_step_each_naming_the_item)
{
    CvnTestTemp tmp;
    std::vector<UT_String> steps;
    UT_ProgressLogger::SetImpl(new RecordingLogger(&steps));
    WriteAll(tmp.file("a").toStdString(), "x");
    WriteAll(tmp.file("taken").toStdString(), "x");
    PL_FileSpec a = Spec(tmp, "a");
    // A refused copy must stay out of the log, so the first step expected is the second copy.
    a.Copy(Spec(tmp, "taken"), false); // refused: no step
    a.Copy(Spec(tmp, "b"));
    a.Move(Spec(tmp, "c"));
    PL_FileSpec b = Spec(tmp, "b");
    b.Delete();
    // The logger keeps a pointer to `steps`, so it is taken out before the vector goes away.
    UT_ProgressLogger::SetImpl(nullptr);
    // Copies and moves are logged under the name of the destination, and a deletion under the
    // item's own name.
    EXPECT_EQ(steps, (std::vector<UT_String>{UT_String("Copying file b"), UT_String("Moving file c"),
                                             UT_String("Deleting file b")}));
}

TEST(PL_FileSpec, copy_directory_content_reports_one_step_per_file)
{
    CvnTestTemp tmp;
    PL_FileSpec(UT_String(tmp.file("src/sub"))).CreateFolder();
    PL_FileSpec(UT_String(tmp.file("dst"))).CreateFolder();
    for (const char* n : {"src/a", "src/b", "src/sub/c", "src/.hidden"})
        WriteAll(tmp.file(n).toStdString(), "x");
    FakeProgress progress;
    EXPECT_TRUE(PL_FileSpec::copyDirectoryContent(Spec(tmp, "src"), Spec(tmp, "dst"), &progress));
    EXPECT_EQ(progress.GetLower(), 0u);
    // Four files exist, but the hidden one is not copied and must not be counted: the range runs
    // from 0 to 3, and the position ends exactly at 3.
    EXPECT_EQ(progress.GetUpper(), 3u);
    EXPECT_EQ(progress.GetStep(), 1u);
    EXPECT_EQ(progress.GetPos(), 3u);
}
