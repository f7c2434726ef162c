#include "Service/UtilitiesSrv/UT_UnzipMgr.h"
#include "Service/UtilitiesSrv/UT_ZipUnzipUtils.h"

#include "Platform/Files/PLF_Durable.h"
#include "Platform/Files/PLF_Files.h"
#include "Service/UtilitiesSrv/UT_BackupUtil.h"
#include "Service/UtilitiesSrv/UT_MultipleInstancesUtil.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Utilities/BackupFileWriter.h"
#include "ZipTestSupport.h"

#include <QDataStream>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

#include <utime.h>

namespace {

QByteArray Read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void SetModified(const QString& path, time_t when)
{
    struct utimbuf times
    {
        when, when
    };
    ASSERT_EQ(utime(QFile::encodeName(path).constData(), &times), 0);
}

} // namespace

TEST(UT_ZipUnzipUtils, unpacks_folders_and_files_into_the_folder_without_moving_the_caller)
{
    CvnTestTemp tmp;
    const QString zip = tmp.file("project.zip");
    ASSERT_TRUE(ZipTest::Write(zip, {{"Project/", {}}, {"Project/scene.xml", "<scene/>"}, {"readme", "hi"}}));
    QDir().mkpath(tmp.file("out"));
    const QString before = QDir::currentPath();
    EXPECT_TRUE(UT_ZipUnzipUtils::UnZip(UT_String(zip), UT_String(tmp.file("out"))));
    EXPECT_EQ(QDir::currentPath(), before);
    EXPECT_EQ(Read(tmp.file("out/Project/scene.xml")), QByteArray("<scene/>"));
    EXPECT_EQ(Read(tmp.file("out/readme")), QByteArray("hi"));
    EXPECT_FALSE(QFile::exists(tmp.file("out/zippedProject.wdp")));
}

TEST(UT_ZipUnzipUtils, refuses_missing_folders_and_broken_archives)
{
    CvnTestTemp tmp;
    const QString zip = tmp.file("a.zip");
    ASSERT_TRUE(ZipTest::Write(zip, {{"f", "x"}}));
    EXPECT_FALSE(UT_ZipUnzipUtils::UnZip(UT_String(zip), UT_String(tmp.file("missing"))));
    QFile junk(tmp.file("junk.zip"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("this is not a zip archive at all");
    junk.close();
    QDir().mkpath(tmp.file("out"));
    EXPECT_FALSE(UT_ZipUnzipUtils::UnZip(UT_String(junk.fileName()), UT_String(tmp.file("out"))));
    EXPECT_FALSE(UT_ZipUnzipUtils::UnZip(UT_String(tmp.file("nothing.zip")), UT_String(tmp.file("out"))));
}

TEST(UT_ZipUnzipUtils, refuses_entries_that_would_land_outside_the_folder)
{
    struct Case
    {
        const char* name;
        QList<ZipTest::Entry> entries;
    };
    const Case cases[] = {
        {"absolute name", {{"ok", "x"}, {"/tmp/cvn-zip-escape", "evil"}}},
        {"parent step", {{"ok", "x"}, {"../cvn-zip-escape", "evil"}}},
        {"parent step deeper in", {{"a/b/../../../cvn-zip-escape", "evil"}}},
        {"backslash parent step", {{"..\\cvn-zip-escape", "evil"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CvnTestTemp tmp;
        const QString zip = tmp.file("evil.zip");
        ASSERT_TRUE(ZipTest::Write(zip, c.entries));
        QDir().mkpath(tmp.file("box/out"));
        EXPECT_FALSE(UT_ZipUnzipUtils::UnZip(UT_String(zip), UT_String(tmp.file("box/out"))));
        EXPECT_FALSE(QFile::exists(tmp.file("box/cvn-zip-escape")));
        EXPECT_FALSE(QFile::exists("/tmp/cvn-zip-escape"));
        EXPECT_FALSE(QFile::exists(tmp.file("box/out/ok"))) << "nothing is unpacked from a refused archive";
    }
}

QStringList Everything(const QString& folder)
{
    QStringList all;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        all << QDir(folder).relativeFilePath(it.next());
    all.sort();
    return all;
}

TEST(UT_ZipUnzipUtils, an_archive_with_a_link_leading_outside_is_refused_and_leaves_nothing_behind)
{
    struct Case
    {
        const char* name;
        QList<ZipTest::Entry> entries;
    };
    // OUTSIDE stands for the absolute path of a folder beside the target.
    const Case cases[] = {
        {"absolute link", {{"data", "x"}, {"inside", "data", true}, {"link", "OUTSIDE", true}}},
        {"relative link", {{"data", "x"}, {"link", "../../outside", true}}},
        {"link to a link", {{"link", "hop", true}, {"hop", "../../outside", true}}},
        {"link through a link that looks inside", {{"d/", {}}, {"d/up", "..", true}, {"link", "d/up/../..", true}}},
        {"a file through a link", {{"link", "OUTSIDE", true}, {"link/evil", "evil"}}},
        {"a link back to the target's parent by its absolute path", {{"link", "OUTSIDE/..", true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CvnTestTemp tmp;
        const QString outside = tmp.file("outside");
        const QString target = tmp.file("box/out");
        QDir().mkpath(outside);
        QDir().mkpath(target);
        QList<ZipTest::Entry> entries = c.entries;
        for (auto& e : entries)
            e.data.replace("OUTSIDE", QFile::encodeName(outside));
        const QString zip = tmp.file("evil.zip");
        ASSERT_TRUE(ZipTest::Write(zip, entries));
        EXPECT_FALSE(UT_ZipUnzipUtils::UnZip(UT_String(zip), UT_String(target)));
        EXPECT_EQ(Everything(target), QStringList()) << "nothing is unpacked from a refused archive";
        EXPECT_EQ(Everything(outside), QStringList());

        // A harmless archive into the same folder afterwards.
        const QString innocent = tmp.file("innocent.zip");
        ASSERT_TRUE(ZipTest::Write(innocent, {{"link/", {}}, {"link/evil", "evil"}}));
        EXPECT_TRUE(UT_ZipUnzipUtils::UnZip(UT_String(innocent), UT_String(target)));
        EXPECT_EQ(Everything(outside), QStringList());
        EXPECT_EQ(Read(target + "/link/evil"), QByteArray("evil"));
    }
}

TEST(UT_ZipUnzipUtils, unpacking_never_writes_through_a_link_the_folder_already_held)
{
    CvnTestTemp tmp;
    const QString outside = tmp.file("outside");
    const QString target = tmp.file("out");
    QDir().mkpath(outside);
    QDir().mkpath(target);
    ASSERT_TRUE(QFile::link(outside, target + "/link"));
    ASSERT_TRUE(QFile::link(outside + "/file", target + "/file"));

    const QString through = tmp.file("through.zip");
    ASSERT_TRUE(ZipTest::Write(through, {{"ok", "fine"}, {"link/evil", "evil"}}));
    EXPECT_FALSE(UT_ZipUnzipUtils::UnZip(UT_String(through), UT_String(target)));
    EXPECT_EQ(Everything(outside), QStringList());
    EXPECT_FALSE(QFile::exists(target + "/ok")) << "a refused archive moves nothing in";

    // A file of the archive replaces the link itself.
    const QString over = tmp.file("over.zip");
    ASSERT_TRUE(ZipTest::Write(over, {{"file", "new"}}));
    EXPECT_TRUE(UT_ZipUnzipUtils::UnZip(UT_String(over), UT_String(target)));
    EXPECT_EQ(Everything(outside), QStringList());
    EXPECT_FALSE(QFileInfo(target + "/file").isSymLink());
    EXPECT_EQ(Read(target + "/file"), QByteArray("new"));

    // A link of the archive that leads outside only through a link the
    // folder held is removed where it lands.
    const QString chained = tmp.file("chained.zip");
    ASSERT_TRUE(ZipTest::Write(chained, {{"alias", "link/x", true}}));
    EXPECT_FALSE(UT_ZipUnzipUtils::UnZip(UT_String(chained), UT_String(target)));
    EXPECT_FALSE(QFileInfo(target + "/alias").isSymLink());
}

TEST(UT_ZipUnzipUtils, links_inside_the_folder_are_kept_and_newer_files_on_disk_stay)
{
    CvnTestTemp tmp;
    const QString good = tmp.file("good.zip");
    ASSERT_TRUE(ZipTest::Write(good, {{"d/data", "x"}, {"d/alias", "data", true}, {"up", "d/../d", true}}));
    QDir().mkpath(tmp.file("out2"));
    EXPECT_TRUE(UT_ZipUnzipUtils::UnZip(UT_String(good), UT_String(tmp.file("out2"))));
    EXPECT_EQ(Read(tmp.file("out2/d/alias")), QByteArray("x"));
    EXPECT_TRUE(QFileInfo(tmp.file("out2/up")).isSymLink());

    // The archive's entries are dated 1980: a file changed since stays.
    QFile changed(tmp.file("out2/d/data"));
    ASSERT_TRUE(changed.open(QIODevice::WriteOnly | QIODevice::Truncate));
    changed.write("mine");
    changed.close();
    EXPECT_TRUE(UT_ZipUnzipUtils::UnZip(UT_String(good), UT_String(tmp.file("out2"))));
    EXPECT_EQ(Read(tmp.file("out2/d/data")), QByteArray("mine"));
    SetModified(tmp.file("out2/d/data"), 0);
    EXPECT_TRUE(UT_ZipUnzipUtils::UnZip(UT_String(good), UT_String(tmp.file("out2"))));
    EXPECT_EQ(Read(tmp.file("out2/d/data")), QByteArray("x"));
    EXPECT_EQ(Everything(tmp.file("out2")), (QStringList{"d", "d/alias", "d/data", "up"}));
}

TEST(UT_ZipUnzipUtils, what_moves_in_is_synced_first_and_a_failed_sync_moves_nothing_in)
{
    CvnTestTemp tmp;
    const QString zip = tmp.file("a.zip");
    ASSERT_TRUE(ZipTest::Write(zip, {{"d/data", "x"}, {"top", "y"}}));
    const QString target = tmp.file("out");
    QDir().mkpath(target);
    const std::string out = QFile::encodeName(target).toStdString();

    // Each step as "file <name>", "folder <name>" or "folder out" for the
    // target, in the order they run.
    std::vector<std::string> steps;
    int failAt = 0;
    PLF_Durable::SetFaultForTesting([&](PLF_Durable::Step step, const std::string& path) {
        if (step == PLF_Durable::Step::Rename)
            return 0;
        const std::string name = path == out ? "out" : path.substr(path.find_last_of('/') + 1);
        steps.push_back((step == PLF_Durable::Step::SyncFile ? "file " : "folder ") + name);
        return int(steps.size()) == failAt ? EIO : 0;
    });
    EXPECT_TRUE(UT_ZipUnzipUtils::UnZip(UT_String(zip), UT_String(target)));
    std::vector<std::string> sorted(steps.begin(), steps.end() - 1);
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{"file data", "file top", "folder d"}));
    EXPECT_EQ(steps.back(), "folder out") << "the target's new names are synced after the moves";

    for (failAt = 1; failAt <= 3; ++failAt) {
        SCOPED_TRACE(failAt);
        steps.clear();
        const QString fresh = tmp.file("fresh" + QString::number(failAt));
        QDir().mkpath(fresh);
        EXPECT_FALSE(UT_ZipUnzipUtils::UnZip(UT_String(zip), UT_String(fresh)));
        EXPECT_EQ(Everything(fresh), QStringList());
    }
    PLF_Durable::SetFaultForTesting({});
}

TEST(UT_ZipUnzipUtils, program_backup_files_are_restored_instead_of_unzipped)
{
    CvnTestTemp tmp;
    QFile f(tmp.file("p.bkp"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(CvnBackupFile::Make({{UT_BackupUtil::Folder, "restored", {}}}));
    f.close();
    QDir().mkpath(tmp.file("out"));
    EXPECT_TRUE(UT_ZipUnzipUtils::UnZip(UT_String(f.fileName()), UT_String(tmp.file("out"))));
    EXPECT_TRUE(QFileInfo(tmp.file("out/restored")).isDir());
}

namespace {

class UnzipMgrTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PLF_Files::SetProgramFolderForTesting(m_tmp.file("program").toStdString());
        UT_MultipleInstancesUtil::SetClockForTesting([] { return QDateTime::currentDateTime(); });
        m_zip = m_tmp.file("package.zip");
        ASSERT_TRUE(ZipTest::Write(m_zip, {{"scene.xml", "v1"}}));
        SetModified(m_zip, 1700000000);
    }
    void TearDown() override
    {
        UT_UnzipMgr::OnAppClosing();
        UT_MultipleInstancesUtil::OnAppClosing();
        UT_MultipleInstancesUtil::SetClockForTesting({});
        PLF_Files::SetProgramFolderForTesting("");
    }

    CvnTestTemp m_tmp;
    QString m_zip;
};

} // namespace

TEST_F(UnzipMgrTest, an_unchanged_archive_is_unpacked_once_and_reused)
{
    auto* mgr = UT_UnzipMgr::GetInstance();
    const UT_String first = mgr->GetUnzipDir(UT_String(m_zip), false);
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(first.ToQString().startsWith(UT_UnzipMgr::GetCacheRoot().ToQString() + "{"));
    EXPECT_TRUE(first.ToQString().endsWith("}/"));
    EXPECT_EQ(Read(first.ToQString() + "scene.xml"), QByteArray("v1"));
    QFile::remove(first.ToQString() + "scene.xml"); // a second unpacking would bring it back
    EXPECT_EQ(mgr->GetUnzipDir(UT_String(m_zip), false), first);
    EXPECT_FALSE(QFile::exists(first.ToQString() + "scene.xml"));
    EXPECT_EQ(mgr->Entries().at(UT_String(m_zip)).archiveTime, 1700000000u);
}

TEST_F(UnzipMgrTest, a_changed_archive_or_a_refresh_unpacks_into_a_new_folder)
{
    auto* mgr = UT_UnzipMgr::GetInstance();
    const UT_String first = mgr->GetUnzipDir(UT_String(m_zip), false);
    ASSERT_TRUE(ZipTest::Write(m_zip, {{"scene.xml", "v2"}}));
    SetModified(m_zip, 1700000100);
    const UT_String second = mgr->GetUnzipDir(UT_String(m_zip), false);
    EXPECT_NE(second, first);
    EXPECT_FALSE(QFileInfo::exists(first.ToQString()));
    EXPECT_EQ(Read(second.ToQString() + "scene.xml"), QByteArray("v2"));
    const UT_String third = mgr->GetUnzipDir(UT_String(m_zip), true);
    EXPECT_NE(third, second);
    EXPECT_FALSE(QFileInfo::exists(second.ToQString()));
    EXPECT_EQ(Read(third.ToQString() + "scene.xml"), QByteArray("v2"));
}

TEST_F(UnzipMgrTest, a_failed_unpacking_gives_nothing_and_the_next_request_tries_again)
{
    auto* mgr = UT_UnzipMgr::GetInstance();
    QFile junk(m_tmp.file("broken.zip"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("PK not really");
    junk.close();
    EXPECT_TRUE(mgr->GetUnzipDir(UT_String(junk.fileName()), false).empty());
    EXPECT_EQ(mgr->Entries().count(UT_String(junk.fileName())), 0u);
    EXPECT_TRUE(mgr->GetUnzipDir(UT_String(junk.fileName()), false).empty());
    // A path that is no file gets an empty folder of its own.
    const UT_String empty = mgr->GetUnzipDir(UT_String(m_tmp.file("absent.zip")), false);
    ASSERT_FALSE(empty.empty());
    EXPECT_TRUE(QDir(empty.ToQString()).isEmpty());
}

TEST_F(UnzipMgrTest, the_cache_lives_in_the_private_program_folder)
{
    const UT_String folder = UT_UnzipMgr::GetInstance()->GetUnzipDir(UT_String(m_zip), false);
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(folder.ToQString().startsWith(m_tmp.file("program") + "/UnzipCache/"));
    EXPECT_EQ(QFile(m_tmp.file("program")).permissions() & 0x0077, 0);
}

TEST_F(UnzipMgrTest, closing_alone_removes_the_whole_cache_root)
{
    const UT_String folder = UT_UnzipMgr::GetInstance()->GetUnzipDir(UT_String(m_zip), false);
    const QString leftOver = UT_UnzipMgr::GetCacheRoot().ToQString() + "{left-over}";
    QDir().mkpath(leftOver);
    UT_UnzipMgr::OnAppClosing();
    EXPECT_FALSE(QFileInfo::exists(folder.ToQString()));
    EXPECT_FALSE(QFileInfo::exists(leftOver));
}

TEST_F(UnzipMgrTest, with_another_copy_running_closing_keeps_its_folders)
{
    auto* mgr = UT_UnzipMgr::GetInstance();
    const UT_String mine = mgr->GetUnzipDir(UT_String(m_zip), false);
    const QString theirs = UT_UnzipMgr::GetCacheRoot().ToQString() + "{other-copy}";
    QDir().mkpath(theirs);
    QFile other(UT_MultipleInstancesUtil::Folder() + "{other-copy}.ins");
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    QDataStream stamp(&other);
    stamp.setVersion(QDataStream::Qt_5_15);
    stamp << QDateTime::currentDateTime();
    other.close();
    UT_UnzipMgr::OnAppClosing();
    EXPECT_FALSE(QFileInfo::exists(mine.ToQString()));
    EXPECT_TRUE(QFileInfo::exists(theirs));
}

TEST(UT_ZipUnzipUtils, an_archive_named_like_a_pattern_unpacks_itself_not_its_match)
{
    CvnTestTemp tmp;
    ASSERT_TRUE(ZipTest::Write(tmp.file("t1.zip"), {{"which", "t1"}}));
    ASSERT_TRUE(ZipTest::Write(tmp.file("t[1].zip"), {{"which", "t[1]"}}));
    ASSERT_TRUE(ZipTest::Write(tmp.file("a*.zip"), {{"which", "a*"}}));
    ASSERT_TRUE(ZipTest::Write(tmp.file("ab.zip"), {{"which", "ab"}}));
    for (const char* name : {"t[1].zip", "a*.zip", "t1.zip"}) {
        const QString out = tmp.file(QStringLiteral("out-%1").arg(QString::number(qHash(QString(name)))));
        QDir().mkpath(out);
        EXPECT_TRUE(UT_ZipUnzipUtils::UnZip(UT_String(tmp.file(name)), UT_String(out))) << name;
        EXPECT_EQ(Read(out + "/which"), QByteArray(name).chopped(4)) << name;
    }
}
