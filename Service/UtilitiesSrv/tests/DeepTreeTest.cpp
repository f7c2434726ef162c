// Folder walks over a tree far deeper than any path can name: each must
// neither recurse per level nor hold a descriptor per level, so they run
// here on a thread with a small stack. The tree is made in memory
// (/dev/shm) where there is such a volume, since deep trees are slow to
// remove from a disk.

#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/PL_FileUtil.h"
#include "Service/UtilitiesSrv/UT_BackupUtil.h"
#include "Service/UtilitiesSrv/UT_ZipUnzipUtils.h"

#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Utilities/BackupFileWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kLevels = 20000;

// A chain of kLevels folders "d" below `root`, with a file and a link at
// the bottom, made relative to open folders since no path reaches there.
bool MakeDeepTree(const std::string& root, int levels = kLevels)
{
    if (mkdir(root.c_str(), 0700) != 0)
        return false;
    int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY);
    for (int i = 0; i < levels && fd >= 0; ++i) {
        if (mkdirat(fd, "d", 0700) != 0) {
            close(fd);
            return false;
        }
        const int next = openat(fd, "d", O_RDONLY | O_DIRECTORY);
        close(fd);
        fd = next;
    }
    if (fd < 0)
        return false;
    const int file = openat(fd, "leaf", O_WRONLY | O_CREAT, 0600);
    const bool ok = file >= 0 && write(file, "x", 1) == 1 && symlinkat("..", fd, "up") == 0;
    if (file >= 0)
        close(file);
    close(fd);
    return ok;
}

// Runs `body` on a thread whose stack holds a few hundred frames at most.
void OnSmallStack(const std::function<void()>& body)
{
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 256 * 1024);
    pthread_t thread;
    auto run = [](void* arg) -> void* {
        (*static_cast<const std::function<void()>*>(arg))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attr, run, const_cast<std::function<void()>*>(&body)), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
}

bool Exists(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

PL_FileSpec Spec(const std::string& path)
{
    return PL_FileSpec(UT_String::FromUTF8(path.c_str()));
}

bool OnOtherVolume(const std::string& a, const std::string& b)
{
    struct stat sa, sb;
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev != sb.st_dev;
}

// A temporary folder in memory when the system has one, else on the disk.
struct MemoryTemp
{
    QTemporaryDir memory{"/dev/shm/cvn-deep-XXXXXX"};
    CvnTestTemp disk;
    bool inMemory() const { return memory.isValid(); }
    std::string file(const char* name) const
    {
        return ((inMemory() ? memory.path() : disk.path()) + "/" + name).toStdString();
    }
};

} // namespace

TEST(DeepTree, every_walk_over_a_tree_tens_of_thousands_of_levels_deep_ends_without_recursing)
{
    MemoryTemp where;
    CvnTestTemp tmp;
    const std::string root = where.file("deep");
    ASSERT_TRUE(MakeDeepTree(root));

    OnSmallStack([&] {
        // Too deep to name: not deletable by the rules, but answered.
        std::set<PL_FileSpec> blockers;
        EXPECT_FALSE(CanDeleteFile(Spec(root), true, &blockers));
        EXPECT_FALSE(blockers.empty());

        // A copy takes what paths can name (the rest cannot be opened and
        // is skipped, as unreadable files are).
        const std::string copy = where.file("copy");
        ASSERT_EQ(mkdir(copy.c_str(), 0700), 0);
        PL_FileSpec::copyDirectoryContent(Spec(root), Spec(copy));
        EXPECT_TRUE(Exists(copy + "/d/d/d"));
        EXPECT_EQ(Spec(copy).Delete(), 0);
        EXPECT_FALSE(Exists(copy));

        // A deep folder item of a backup is refused, the target removed.
        QString deepPath = "d";
        for (int i = 1; i < kLevels; ++i)
            deepPath += "/d";
        QFile backup(tmp.file("deep.bkp"));
        ASSERT_TRUE(backup.open(QIODevice::WriteOnly));
        backup.write(CvnBackupFile::Make({{UT_BackupUtil::Folder, deepPath, {}}}));
        backup.close();
        const QString restored = tmp.file("restored");
        QDir().mkpath(restored);
        EXPECT_FALSE(UT_ZipUnzipUtils::UnZip(UT_String(backup.fileName()), UT_String(restored)));
        EXPECT_FALSE(QFileInfo::exists(restored));

        // Creating a folder whose path is too long fails cleanly.
        PL_FileSpec tooLong(UT_String(tmp.path() + "/" + deepPath));
        EXPECT_NE(tooLong.CreateFolder(), 0);

        // Deleting removes the whole tree, the link at the bottom as a link.
        EXPECT_EQ(Spec(root).Delete(), 0);
        EXPECT_FALSE(Exists(root));
    });
}

TEST(DeepTree, a_move_of_a_deep_tree_to_another_volume_fails_and_keeps_the_original)
{
    MemoryTemp where;
    CvnTestTemp tmp;
    if (!where.inMemory() || !OnOtherVolume(where.file(""), tmp.stdPath()))
        GTEST_SKIP() << "no second volume to move to";
    // Deeper than the stack allows recursing, and copied onto the disk below
    // a long folder name, so that the copy reaches the path limit soon.
    const std::string root = where.file("deep");
    ASSERT_TRUE(MakeDeepTree(root, 3000));
    std::string base = tmp.stdPath();
    while (base.size() < 1800) {
        base += "/" + std::string(200, 'x');
        ASSERT_EQ(mkdir(base.c_str(), 0700), 0);
    }
    const std::string destination = base + "/deep";
    OnSmallStack([&] {
        PL_FileSpec source = Spec(root);
        EXPECT_NE(source.Move(Spec(destination)), 0);
        EXPECT_FALSE(Exists(destination)) << "the partial copy is removed";
        EXPECT_TRUE(Exists(root + "/d/d/d"));
        EXPECT_EQ(Spec(root).Delete(), 0);
    });
}
