#include "GUI/Application/IC_Connection.h"
#include "GUI/Application/tests/Shell/ShellTestApplication.h"
#include "GUI/TabletProjects/ICG_LoadDlg.h"
#include "Nimbrel/IC.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"
#include "TestSupport/CvnTestTemp.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <vector>

namespace {

ShellTestApplication* CloudApp()
{
    return ShellTestApplication::Get();
}

void PutInContainer(bool mobile, const char* name)
{
    QFile file(QString::fromStdString(IC::ContainerFolder(mobile)) + "/" + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("document");
}

bool InContainer(bool mobile, const char* name)
{
    return QFileInfo::exists(QString::fromStdString(IC::ContainerFolder(mobile)) + "/" + name);
}

// Lets the library's answers arrive.
void LetAnswersCome()
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 20)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace

TEST(CloudDocuments, open_with_cloud_documents_lists_tablet_documents_and_opens_no_file_dialog)
{
    PutInContainer(true, "drawing.hwpi");
    PutInContainer(false, "desktop.wdp");
    CloudApp()->OnActivateIcloudOnStartup(true);
    CloudApp()->posted.clear();
    CloudApp()->OnFileOpen();
    CloudApp()->OnActivateIcloudOnStartup(false);
    EXPECT_FALSE(CloudApp()->posted.contains("OnFileOpenIndirect()"));
    ICG_LoadDlg* dashboard = CloudApp()->GetCloudDashboard();
    ASSERT_NE(dashboard, nullptr);
    LetAnswersCome();
    ASSERT_EQ(dashboard->Count(), 1);
    EXPECT_EQ(dashboard->NameAt(0), "drawing.hwpi");
    EXPECT_TRUE(dashboard->OnCloudAt(0));
}

TEST(CloudDocuments, delete_is_routed_by_extension_and_overlapping_answers_reach_a_live_connection)
{
    PutInContainer(true, "tablet.wdpi");
    PutInContainer(false, "desk.wdp");
    PutInContainer(false, "other.wdp");
    CloudApp()->DeleteFromICloud("tablet.wdpi", true);
    CloudApp()->DeleteFromICloud("desk.wdp", true);
    CloudApp()->posted.clear();
    IC_Connection* connection = CloudApp()->GetCloudConnection();
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(connection->Outstanding(), 2);
    // Before the deletes answered, a download through the same connection.
    CloudApp()->holdPosts = true;
    CloudApp()->OpenFileFromICloud("other.wdp", false, true);
    EXPECT_EQ(connection->Outstanding(), 3);
    LetAnswersCome();
    CloudApp()->holdPosts = false;
    EXPECT_FALSE(InContainer(true, "tablet.wdpi"));
    EXPECT_FALSE(InContainer(false, "desk.wdp"));
    // The load answer let the connection go; the next request makes another.
    EXPECT_EQ(CloudApp()->GetCloudConnection(), nullptr);
    EXPECT_TRUE(QFileInfo::exists(CloudApp()->GetCloudStagingFile().GetFilePath().ToQString()));
    // The staging copy is then opened as the registered document.
    EXPECT_TRUE(CloudApp()->posted.contains("OnFileOpenRegistered()"));
}

TEST(CloudDocuments, only_bare_file_names_are_taken)
{
    const PL_FileSpec before = CloudApp()->GetCloudStagingFile();
    for (const char* name : {"../escape.wdp", "a/b.wdp", "", "..", "x/../../y.wdpi"}) {
        CloudApp()->OpenFileFromICloud(name, false, true);
        CloudApp()->DeleteFromICloud(name, false);
        CloudApp()->RenameFileFromICloud(name, "fine.wdp", false);
    }
    EXPECT_EQ(CloudApp()->GetCloudStagingFile(), before);
    EXPECT_EQ(CloudApp()->GetCloudConnection(), nullptr);
}

TEST(CloudDocuments, a_staging_copy_of_an_unsupported_kind_shows_the_converters_message)
{
    CvnTestTemp temp;
    const QString staging = temp.file("notes.txt");
    QFile file(staging);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("text");
    file.close();
    ShellBoxes boxes;
    CloudApp()->posted.clear();
    CloudApp()->holdPosts = true;
    CloudApp()->SetCloudStagingFile(PL_FileSpec(UT_String(staging)));
    CloudApp()->OpenICloud();
    CloudApp()->holdPosts = false;
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.ToQString().endsWith("[E1256]"));
    EXPECT_FALSE(CloudApp()->posted.contains("OnFileOpenRegistered()"));
}
