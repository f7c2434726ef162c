/*
 * Checks the folder listing against real files in a temporary folder, and the failure path of
 * loading with a file that is not a shared object.
 */
#include "Platform/Plugins/PLPG_SharedObject.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

TEST(PLPG_SharedObject, lists_only_the_shared_objects_directly_in_a_folder)
{
    QTemporaryDir dir;
    for (const char* name : {"b.so", "a.SO", "c.bundle", "notes.txt"}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A folder with a matching name must not be listed, since only files count.
    ASSERT_TRUE(QDir(dir.path()).mkdir("d.so"));
    const std::vector<std::string> found = PLPG_SharedObject::List(dir.path().toStdString());
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], dir.filePath("a.SO").toStdString());
    EXPECT_EQ(found[1], dir.filePath("b.so").toStdString());
    EXPECT_TRUE(PLPG_SharedObject::List(dir.filePath("missing").toStdString()).empty());
    EXPECT_TRUE(PLPG_SharedObject::List(std::string()).empty());
}

TEST(PLPG_SharedObject, a_file_that_is_no_shared_object_does_not_load)
{
    QTemporaryDir dir;
    QFile f(dir.filePath("broken.so"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not an ELF file");
    // Closing writes out the buffered text, so the loader finds the bytes on disk.
    f.close();
    PLPG_SharedObject object(f.fileName().toStdString());
    EXPECT_FALSE(object.Load());
    EXPECT_FALSE(object.ErrorString().empty());
    // After a failed load a lookup gives null and does not try again.
    EXPECT_EQ(object.Resolve("SDKImporterInit"), nullptr);
}
