/*
 * Checks how running copies of the program find each other through small .ins files that hold a
 * time stamp. Each copy writes its own file, and a search for others reads the rest, deletes stale
 * ones and stops at the first live one. The fixture moves the program folder to a temporary place
 * and supplies the clock, so a test sets ages by writing old stamps or by changing m_now. The
 * instance under test is a singleton and has to be closed after each test.
 */
#include "Service/UtilitiesSrv/UT_MultipleInstancesUtil.h"

#include "Platform/Files/PLF_Files.h"
#include "TestSupport/CvnTestTemp.h"

#include <QDataStream>
#include <QFile>
#include <gtest/gtest.h>

namespace {

class InstancesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PLF_Files::SetProgramFolderForTesting(m_tmp.file("program").toStdString());
        // The lambda reads m_now at each call, so changing the member moves the time at once. It
        // holds the fixture's address, which is why TearDown() takes it out.
        UT_MultipleInstancesUtil::SetClockForTesting([this] { return m_now; });
    }
    void TearDown() override
    {
        // Closing comes first, while folder and clock are still the test's, because it deletes the
        // instance's file in that folder.
        UT_MultipleInstancesUtil::OnAppClosing();
        UT_MultipleInstancesUtil::SetClockForTesting({});
        PLF_Files::SetProgramFolderForTesting("");
    }

    // Another copy's file, written `age` seconds before the test's now.
    QString OtherInstance(const char* name, int age)
    {
        const QString path = UT_MultipleInstancesUtil::Folder() + name + ".ins";
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // Must match the format the search reads: one QDateTime with the stream version fixed. The
        // file is closed when the function returns, before any search.
        QDataStream out(&f);
        out.setVersion(QDataStream::Qt_5_15);
        out << m_now.addSecs(-age);
        return path;
    }

    CvnTestTemp m_tmp;
    // A fixed time in whole seconds, so stamps compare exactly.
    QDateTime m_now = QDateTime(QDate(2026, 3, 1), QTime(12, 0, 0));
};

} // namespace

TEST_F(InstancesTest, announces_itself_in_a_private_folder_and_is_alone_with_its_own_file)
{
    auto* me = UT_MultipleInstancesUtil::Instance();
    EXPECT_EQ(UT_MultipleInstancesUtil::Instance(), me);
    EXPECT_TRUE(me->InstanceId().startsWith('{'));
    const QString mine = UT_MultipleInstancesUtil::Folder() + me->InstanceId() + ".ins";
    ASSERT_TRUE(QFile::exists(mine));
    // The mask covers the read, write and execute bits of group and others in Qt's permission
    // flags.
    EXPECT_EQ(QFile(m_tmp.file("program")).permissions() & 0x0077, 0) << "no rights for group or others";
    EXPECT_FALSE(me->IsThereOtherInstance());
    UT_MultipleInstancesUtil::OnAppClosing();
    EXPECT_FALSE(QFile::exists(mine)) << "the file goes with the instance";
}

TEST_F(InstancesTest, files_older_than_ten_minutes_are_stale_and_deleted)
{
    auto* me = UT_MultipleInstancesUtil::Instance();
    // 601 and 599 seconds lie on either side of the limit of 600. The search itself deletes the
    // stale file.
    const QString stale = OtherInstance("{old}", 601);
    EXPECT_FALSE(me->IsThereOtherInstance());
    EXPECT_FALSE(QFile::exists(stale));
    const QString live = OtherInstance("{live}", 599);
    EXPECT_TRUE(me->IsThereOtherInstance());
    EXPECT_TRUE(QFile::exists(live));
}

TEST_F(InstancesTest, the_first_live_file_ends_the_search)
{
    auto* me = UT_MultipleInstancesUtil::Instance();
    // The names set the order of the search: a is stale and deleted, b is live and ends it. The
    // stale c added later therefore survives the second search.
    const QString staleFirst = OtherInstance("{a-stale}", 601);
    const QString liveSecond = OtherInstance("{b-live}", 10);
    EXPECT_TRUE(me->IsThereOtherInstance());
    EXPECT_FALSE(QFile::exists(staleFirst));

    const QString staleLast = OtherInstance("{c-stale}", 601);
    EXPECT_TRUE(me->IsThereOtherInstance());
    EXPECT_TRUE(QFile::exists(staleLast)) << "files after the live one are not looked at";
}

TEST_F(InstancesTest, each_rewrite_stamps_the_file_with_the_current_local_time)
{
    auto* me = UT_MultipleInstancesUtil::Instance();
    const QString mine = UT_MultipleInstancesUtil::Folder() + me->InstanceId() + ".ins";
    // Reads the file anew at each call, in the format OtherInstance() writes.
    auto stamp = [&] {
        QFile f(mine);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        QDataStream in(&f);
        in.setVersion(QDataStream::Qt_5_15);
        QDateTime t;
        in >> t;
        return t;
    };
    EXPECT_EQ(stamp(), m_now);
    // The constant is in milliseconds and addSecs() takes seconds.
    m_now = m_now.addSecs(UT_MultipleInstancesUtil::kRefreshMs / 1000);
    me->LogMyInstance();
    EXPECT_EQ(stamp(), m_now);
}

TEST_F(InstancesTest, an_unreadable_file_counts_by_its_age_on_disk)
{
    auto* me = UT_MultipleInstancesUtil::Instance();
    const QString path = UT_MultipleInstancesUtil::Folder() + "{garbage}.ins";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    // The file has no readable stamp, so its age comes from the disk, which follows the real
    // clock. The test's time is therefore set to the real one before it is moved on by 601
    // seconds.
    m_now = QDateTime::currentDateTime();
    EXPECT_TRUE(me->IsThereOtherInstance()) << "just written: may be a copy writing it now";
    m_now = m_now.addSecs(601);
    EXPECT_FALSE(me->IsThereOtherInstance());
    EXPECT_FALSE(QFile::exists(path));
}
