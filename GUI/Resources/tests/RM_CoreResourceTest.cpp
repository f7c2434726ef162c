#include "GUI/Resources/RM_CoreResource.h"

#include "Platform/Bundle/PLT_Bundle.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/CvnTestFiles.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

class ResourceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = temp.file("App/Resources");
        touch("App/Resources/actions.xml");
        touch("App/Resources/cursors/macos/select.png");
        touch("App/Resources/fr.lproj/help/aide.html");
        QDir().mkpath(temp.file("App/Resources/add-ons"));
        PLT_Bundle::SetResourceFolder(root.toStdU16String());
        PLT_Bundle::SetPreferredLanguages({"fr"});
    }
    void TearDown() override
    {
        PLT_Bundle::SetResourceFolder(u"");
        PLT_Bundle::SetPreferredLanguages({});
    }
    void touch(const QString& relative) { writeFile(temp.file(relative), QByteArray()); }
    UT_String path(const char* relative) { return UT_String(temp.file(relative)); }

    CvnTestTemp temp;
    QString root;
};

} // namespace

TEST_F(ResourceTest, names_resolve_with_their_sub_folder_and_language_folders)
{
    EXPECT_EQ(RM_CoreResource::RM_GetResourceFolderPath(), UT_String(root));
    EXPECT_EQ(RM_CoreResource::RM_GetResourcePath(UT_String("actions.xml"), true), path("App/Resources/actions.xml"));
    EXPECT_EQ(RM_CoreResource::RM_GetResourcePath(UT_String("cursors/macos/select.png"), true),
              path("App/Resources/cursors/macos/select.png"));
    EXPECT_EQ(RM_CoreResource::RM_GetResourcePath(UT_String("help/aide.html"), true),
              path("App/Resources/fr.lproj/help/aide.html"));
    EXPECT_EQ(RM_CoreResource::RM_GetResourcePath(UT_String("add-ons"), true), path("App/Resources/add-ons"));
    EXPECT_EQ(RM_CoreResource::RM_TemplatePath(), UT_String(root + "/Templates/"));
    EXPECT_EQ(RM_CoreResource::RM_StyleSheetPath(), UT_String(root + "/Styles/"));
}

TEST_F(ResourceTest, a_missing_resource_is_empty_and_reported_only_when_asked)
{
    QStringList lines;
    static QStringList* sink = nullptr;
    sink = &lines;
    QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) { sink->append(m); });
    EXPECT_TRUE(RM_CoreResource::RM_GetResourcePath(UT_String("icons/none.png"), false).empty());
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_TRUE(RM_CoreResource::RM_GetResourcePath(UT_String("icons/none.png"), true).empty());
    qInstallMessageHandler(previous);
    EXPECT_EQ(lines, QStringList{QStringLiteral("resource not found (icons/none.png)")});
}

TEST_F(ResourceTest, the_installation_folder_counts_as_inside_the_resources)
{
    EXPECT_TRUE(RM_CoreResource::RM_IsInResources(path("App/Resources/actions.xml")));
    EXPECT_TRUE(RM_CoreResource::RM_IsInResources(path("App/celvane")));
    EXPECT_FALSE(RM_CoreResource::RM_IsInResources(path("Projects/Walk.qvp")));
    EXPECT_FALSE(RM_CoreResource::RM_IsInResources(path("Apps/Walk.qvp")));
    EXPECT_FALSE(RM_CoreResource::RM_IsInResources(UT_String()));
}
