/*
 * Checks how a project file maps an id to a path inside its unpacked archive. The id is looked up
 * in the file list, and a listed name is resolved in the AddedFiles folder of the directory that
 * the shared unzip manager keeps for that archive.
 */
#include "Service/UtilitiesSrv/UT_PrjtFile.h"

#include "Platform/Files/PLF_Files.h"
#include "Service/UtilitiesSrv/UT_MultipleInstancesUtil.h"
#include "Service/UtilitiesSrv/UT_UnzipMgr.h"
#include "TestSupport/CvnTestTemp.h"
#include "ZipTestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

class PrjtFileTest : public ::testing::Test
{
protected:
    // Points the program folder into the temporary directory, so that what is looked up below it
    // stays within this test.
    void SetUp() override { PLF_Files::SetProgramFolderForTesting(m_tmp.file("program").toStdString()); }
    void TearDown() override
    {
        // Both helpers hold state across tests; they are closed while the test's program folder is
        // still set.
        UT_UnzipMgr::OnAppClosing();
        UT_MultipleInstancesUtil::OnAppClosing();
        PLF_Files::SetProgramFolderForTesting("");
    }
    CvnTestTemp m_tmp;
};

} // namespace

TEST_F(PrjtFileTest, an_unknown_id_gives_nothing_and_unpacks_nothing)
{
    // project.zip is never written here, so an attempt to unpack it could not succeed; the lookup
    // has to fail on the id first.
    UT_PrjtFile file(UT_String(m_tmp.file("project.zip")));
    UT_String path("unchanged");
    EXPECT_FALSE(file.GetFile(UT_PreviewPrjFile::_kthumbnailId, path));
    EXPECT_EQ(path, UT_String("unchanged"));
    EXPECT_TRUE(UT_UnzipMgr::GetInstance()->Entries().empty());
}

TEST_F(PrjtFileTest, a_listed_file_lies_in_the_added_files_folder_of_the_unpacked_archive)
{
    const QString zip = m_tmp.file("project.zip");
    ASSERT_TRUE(ZipTest::Write(zip, {{"AddedFiles/favs.xml", "<colors/>"}}));
    UT_PrjtFile file{UT_String(zip)};
    file.fileList()[UT_PrjtFile::kColorsId] = UT_String("favs.xml");
    UT_String path;
    ASSERT_TRUE(file.GetFile(UT_String("colors"), path));
    // Asks for the directory that GetFile has already unpacked into, to compare the full path.
    const UT_String unpacked = UT_UnzipMgr::GetInstance()->GetUnzipDir(UT_String(zip), false);
    EXPECT_EQ(path, unpacked + UT_String("AddedFiles/favs.xml"));
    QFile f(path.ToQString());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("<colors/>"));
}

TEST_F(PrjtFileTest, the_added_files_folder_is_created_when_the_archive_has_none)
{
    const QString zip = m_tmp.file("bare.zip");
    ASSERT_TRUE(ZipTest::Write(zip, {{"scene", "x"}}));
    UT_PrjtFile file{UT_String(zip)};
    const UT_String folder = file.addedFilesFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(folder.ToQString().endsWith("/AddedFiles/"));
    EXPECT_TRUE(QFileInfo(folder.ToQString()).isDir());
}
