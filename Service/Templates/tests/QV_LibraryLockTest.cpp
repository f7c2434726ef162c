// A global library opened for changes takes its lock file, so that a second
// running copy of the program (here a second process of this test program)
// finds it locked; and the side file "addinf.cti" that keeps the library's
// thumbnail template beside its catalogue.

#include "Service/Persistence/CDatabaseManager.h"
#include "Service/Persistence/DB_SaveLog.h"
#include "Service/Templates/QV_CatalogRootNode.h"
#include "Service/Templates/QV_CatalogSuppInfo.h"
#include "Service/Templates/QV_TemplateNodes.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/CvnTestTemp.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

const char* const kChildFolder = "CVN_LOCK_TEST_FOLDER";

QV_CatalogRootNode* GlobalLibrary(const QString& folder)
{
    auto* root = new QV_CatalogRootNode(UT_String("Lib"));
    root->SetGlobal(true);
    root->SetTemplateFolder(PL_FileSpec(UT_String(folder)));
    return root;
}

// Runs the child test of this program over the folder: 0 when it found the
// library locked, 1 when it could open it for changes.
int OtherCopyOpens(const QString& folder)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kChildFolder, folder);
    child.setProcessEnvironment(environment);
    child.start(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(),
                {QStringLiteral("--gtest_filter=LibraryLockChild.*")});
    if (!child.waitForFinished(60000))
        return -1;
    return child.exitCode();
}

} // namespace

// Only run as the second copy: exits 1 when it could open the library for
// changes (and then lets it go), 0 when it is locked.
TEST(LibraryLockChild, opens_the_library_of_the_folder_for_changes)
{
    const char* folder = std::getenv(kChildFolder);
    if (!folder)
        GTEST_SKIP() << "run by the lock tests as a second copy";
    std::unique_ptr<QV_CatalogRootNode> root(GlobalLibrary(QString::fromLocal8Bit(folder)));
    root->Lock(true);
    const bool opened = root->Lock(false);
    root->Lock(true);
    std::exit(opened ? 1 : 0);
}

TEST(LibraryLock, a_second_running_copy_finds_a_library_open_for_changes_locked)
{
    CvnTestTemp temp;
    std::unique_ptr<QV_CatalogRootNode> mine(GlobalLibrary(temp.path()));
    mine->Lock(true);
    EXPECT_EQ(OtherCopyOpens(temp.path()), 1) << "nobody holds it yet";
    ASSERT_TRUE(mine->Lock(false));
    EXPECT_FALSE(mine->IsLocked());
    EXPECT_TRUE(QFileInfo::exists(temp.file("Lib.lock")));
    EXPECT_EQ(OtherCopyOpens(temp.path()), 0) << "the other copy keeps it locked";
    EXPECT_TRUE(QFileInfo::exists(temp.file("Lib.lock"))) << "and leaves our lock alone";
    ASSERT_TRUE(mine->Lock(true));
    EXPECT_FALSE(QFileInfo::exists(temp.file("Lib.lock")));
    EXPECT_EQ(OtherCopyOpens(temp.path()), 1);
}

TEST(LibraryLock, locks_are_released_only_by_the_root_that_took_them)
{
    CvnTestTemp temp;
    std::unique_ptr<QV_CatalogRootNode> first(GlobalLibrary(temp.path()));
    std::unique_ptr<QV_CatalogRootNode> second(GlobalLibrary(temp.path()));
    for (QV_CatalogRootNode* root : {first.get(), second.get()})
        root->Lock(true);
    // Locking a locked library touches no file.
    QFile stray(temp.file("Lib.lock"));
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.write("4242");
    stray.close();
    EXPECT_TRUE(first->Lock(true));
    EXPECT_TRUE(QFileInfo::exists(temp.file("Lib.lock")));
    // A lock file already there keeps the library locked.
    EXPECT_FALSE(first->Lock(false));
    EXPECT_TRUE(first->IsLocked());
    QFile::remove(temp.file("Lib.lock"));

    ASSERT_TRUE(first->Lock(false));
    EXPECT_FALSE(second->Lock(false));
    EXPECT_TRUE(second->IsLocked());
    // The second one never held it: locking it again leaves the file.
    EXPECT_TRUE(second->Lock(true));
    EXPECT_TRUE(QFileInfo::exists(temp.file("Lib.lock")));
    first.reset();
    EXPECT_FALSE(QFileInfo::exists(temp.file("Lib.lock"))) << "a root that goes lets its lock go";
    // A project library takes no lock file.
    std::unique_ptr<QV_CatalogRootNode> project(GlobalLibrary(temp.path()));
    project->SetGlobal(false);
    project->Lock(true);
    EXPECT_TRUE(project->Lock(false));
    EXPECT_FALSE(QFileInfo::exists(temp.file("Lib.lock")));
}

namespace {

class SideFileTest : public ::testing::Test
{
protected:
    SideFileTest() { UT_CoreConfig::_boolConfigs[UT_ConfigCore::eKeepTemplateThumbnails] = true; }
    ~SideFileTest() override { UT_CoreConfig::_boolConfigs.erase(UT_ConfigCore::eKeepTemplateThumbnails); }
    bool Save(QV_CatalogRootNode& root)
    {
        SmPtr<DB_SaveLog> journal = CDatabaseManager::GetSaveLog();
        CDatabaseManager::StoreTemplateRoot(journal->AddNewFileEntry(PL_FileSpec(UT_String(temp.file("Lib.qvc")))),
                                            &root);
        return journal->Execute();
    }
    QByteArray SideFile() const
    {
        QFile file(temp.file("addinf.cti"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    CvnTestTemp temp;
};

} // namespace

TEST_F(SideFileTest, the_thumbnail_template_is_kept_beside_the_catalogue_and_found_again)
{
    std::unique_ptr<QV_CatalogRootNode> root(GlobalLibrary(temp.path()));
    auto* walk = root->AddChild(std::make_unique<QV_SoundFileNode>(root.get(), UT_String("walk.wav"),
                                                                   std::vector<unsigned char>{'R'}, true));
    root->SetThumbnailSource(walk);
    ASSERT_TRUE(Save(*root));
    const QByteArray written = SideFile();
    EXPECT_TRUE(written.startsWith("<!DOCTYPE catalogExtraInfo>")) << written.toStdString();
    EXPECT_TRUE(written.contains("<infos>\n    <thumbnail templateid=\"" + walk->GetId().AsString().ToQString().toUtf8() +
                                 "\"/>"))
        << written.toStdString();

    std::unique_ptr<QV_CatalogRootNode> read(CDatabaseManager::LoadTemplateRoot(PL_FileSpec(UT_String(temp.file("Lib.qvc")))));
    ASSERT_NE(read, nullptr);
    read->SetTemplateFolder(PL_FileSpec(UT_String(temp.path())));
    ASSERT_NE(read->GetThumbnailSource(), nullptr);
    EXPECT_EQ(read->GetThumbnailSource()->GetId(), walk->GetId());

    // A library without thumbnail template saved there: the side file goes.
    UT_CoreConfig::_boolConfigs[UT_ConfigCore::eKeepTemplateThumbnails] = false;
    std::unique_ptr<QV_CatalogRootNode> cleared(GlobalLibrary(temp.path()));
    UT_CoreConfig::_boolConfigs[UT_ConfigCore::eKeepTemplateThumbnails] = true;
    ASSERT_TRUE(cleared->GetThumbnailTemplateId().empty());
    ASSERT_TRUE(QFileInfo::exists(temp.file("addinf.cti")));
    ASSERT_TRUE(Save(*cleared));
    EXPECT_FALSE(QFileInfo::exists(temp.file("addinf.cti")));
}

TEST_F(SideFileTest, a_damaged_side_file_changes_nothing_and_without_the_setting_none_is_written)
{
    QFile file(temp.file("addinf.cti"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<infos><thumbnail templateid=");
    file.close();
    std::unique_ptr<QV_CatalogRootNode> root(GlobalLibrary(temp.path()));
    EXPECT_TRUE(root->GetThumbnailTemplateId().empty());
    QV_CatalogSuppInfo info;
    EXPECT_FALSE(info.load(UT_String(temp.file("addinf.cti"))));

    QFile::remove(temp.file("addinf.cti"));
    UT_CoreConfig::_boolConfigs[UT_ConfigCore::eKeepTemplateThumbnails] = false;
    auto* walk = root->AddChild(std::make_unique<QV_SoundFileNode>(root.get(), UT_String("walk.wav"),
                                                                   std::vector<unsigned char>{'R'}, true));
    root->SetThumbnailSource(walk);
    ASSERT_TRUE(Save(*root));
    EXPECT_FALSE(QFileInfo::exists(temp.file("addinf.cti")));
}
