/*
 * Runs the container, listing, move and lock functions against real files in a temporary
 * directory. Each test builds a Containers object first, which points both environment variables
 * into its own directory and unsets them at the end. The variables belong to the whole process, so
 * tests sharing one process must not overlap.
 */
#include "Platform/Cloud/PLC_Cloud.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

#include <cerrno>
#include <cstdlib>

namespace {

// The ASSERT needs a void function and ends only this helper, not the calling test. The file is
// closed on return, so its bytes are there for the next step.
void Put(const QString& path, const QByteArray& bytes = "x")
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

std::string S(const QString& text)
{
    return text.toStdString();
}

struct Containers
{
    Containers()
    {
        // Neither folder exists yet; the first ContainerFolder call makes it. The final 1
        // overwrites a value already set.
        setenv("CVN_CLOUD_DESKTOP_FOLDER", S(temp.filePath("Mac")).c_str(), 1);
        setenv("CVN_CLOUD_MOBILE_FOLDER", S(temp.filePath("Mobile")).c_str(), 1);
    }
    ~Containers()
    {
        unsetenv("CVN_CLOUD_DESKTOP_FOLDER");
        unsetenv("CVN_CLOUD_MOBILE_FOLDER");
    }
    QTemporaryDir temp;
};

} // namespace

TEST(PLC_Cloud, a_container_resolves_to_its_folder_made_or_to_nothing)
{
    Containers containers;
    const QString blocker = containers.temp.filePath("file");
    // A plain file where a folder is needed makes mkpath fail in the last row.
    Put(blocker);
    const std::string made = S(containers.temp.filePath("made/Mac"));
    const struct
    {
        const char* name;
        std::string configured;
        std::string resolved;
    } rows[] = {
        {"a configured folder is made", made, made},
        {"an empty value leaves it unset", "", ""},
        {"a relative folder is refused", "relative/Mac", ""},
        {"a folder below a file cannot be made", S(blocker + "/Mac"), ""},
    };
    for (const auto& row : rows) {
        setenv("CVN_CLOUD_DESKTOP_FOLDER", row.configured.c_str(), 1);
        EXPECT_EQ(PLC_Cloud::ContainerFolder(PLC_Cloud::Container::Desktop), row.resolved) << row.name;
    }
    EXPECT_TRUE(QDir(QString::fromStdString(made)).exists());
    // With the variable gone getenv returns null and the default is taken, unlike the empty value
    // in the rows above.
    unsetenv("CVN_CLOUD_DESKTOP_FOLDER");
    EXPECT_TRUE(QString::fromStdString(PLC_Cloud::ContainerFolder(PLC_Cloud::Container::Desktop))
                    .endsWith("/Celvane/Cloud/Mac"))
        << "the default under the user's data folder";
}

TEST(PLC_Cloud, listings_and_lookups_leave_hidden_files_and_folders_out)
{
    Containers containers;
    const QString folder = QString::fromStdString(PLC_Cloud::ContainerFolder(PLC_Cloud::Container::Mobile));
    Put(folder + "/p.wdpi");
    Put(folder + "/.p.wdpi.lock");
    Put(folder + "/.p.wdpi.AbC123");
    // Carries the same ending as the files, so only its kind can keep it out.
    QDir().mkpath(folder + "/sub.wdpi");
    QFile::link(folder + "/sub.wdpi", folder + "/link.wdpi");
    QFile::link(folder + "/p.wdpi", folder + "/q.wdpi");
    for (const PLC_Cloud::Times times : {PLC_Cloud::Times::Yes, PLC_Cloud::Times::No}) {
        std::vector<std::string> names;
        for (const PLC_Cloud::Entry& entry : PLC_Cloud::ListFolder(S(folder), {}, times)) {
            names.push_back(entry.name);
            EXPECT_EQ(entry.hasModified, times == PLC_Cloud::Times::Yes);
        }
        // The folder gives its entries in no set order, so they are sorted before comparing.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"p.wdpi", "q.wdpi"})) << "a link to a file is one, to a folder not";
    }
    PLC_Cloud::Entry entry;
    EXPECT_TRUE(PLC_Cloud::FindInFolder(S(folder), "p.wdpi", entry));
    EXPECT_EQ(entry.path, S(folder + "/p.wdpi"));
    EXPECT_TRUE(entry.hasModified);
    // In turn a hidden name, a folder, a path that leads to an existing file but is not a bare
    // name, and an empty name.
    for (const char* name : {".p.wdpi.lock", "sub.wdpi", "../Mobile/p.wdpi", ""})
        EXPECT_FALSE(PLC_Cloud::FindInFolder(S(folder), name, entry)) << name;
    EXPECT_TRUE(PLC_Cloud::IsCloudItem(S(folder + "/p.wdpi")));
    EXPECT_FALSE(PLC_Cloud::IsCloudItem(S(containers.temp.filePath("p.wdpi"))));
}

TEST(PLC_Cloud, a_move_without_replace_keeps_what_is_there_and_a_lock_takes_its_file_away)
{
    Containers containers;
    const QString folder = containers.temp.path();
    Put(folder + "/a", "a");
    Put(folder + "/b", "b");
    // Besides the error, the content of "b" is read back to show the refused move changed nothing.
    EXPECT_EQ(PLC_Cloud::MoveItem(S(folder + "/a"), S(folder + "/b"), false), EEXIST);
    QFile kept(folder + "/b");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "b");
    EXPECT_EQ(PLC_Cloud::MoveItem(S(folder + "/a"), S(folder + "/b"), true), 0);
    EXPECT_FALSE(QFile::exists(folder + "/a"));
    {
        PLC_Cloud::ItemLock lock(S(folder + "/b"));
        EXPECT_EQ(lock.Error(), 0);
        EXPECT_TRUE(QFile::exists(folder + "/.b.lock"));
        {
            // flock ties a lock to each separate open of the file, so a second object in this
            // process is refused just as another process would be.
            PLC_Cloud::ItemLock busy(S(folder + "/b"), PLC_Cloud::ItemLock::Wait::No);
            EXPECT_EQ(busy.Error(), EWOULDBLOCK) << "held: no waiting";
        }
        EXPECT_TRUE(QFile::exists(folder + "/.b.lock")) << "the one that did not get it leaves the holder's file";
    }
    EXPECT_FALSE(QFile::exists(folder + "/.b.lock"));
    {
        // Succeeds without waiting only if the first holder's lock ended with its scope.
        PLC_Cloud::ItemLock free(S(folder + "/b"), PLC_Cloud::ItemLock::Wait::No);
        EXPECT_EQ(free.Error(), 0);
    }
    EXPECT_FALSE(QFile::exists(folder + "/.b.lock"));
    // O_CREAT makes the lock file but not its parent folder, so open fails and the constructor
    // returns with ENOENT.
    PLC_Cloud::ItemLock nowhere(S(folder + "/missing/item"));
    EXPECT_EQ(nowhere.Error(), ENOENT);
}
