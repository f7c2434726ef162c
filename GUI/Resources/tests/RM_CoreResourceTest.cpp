/*
 * Checks resource look-up, folder listings and picture loading against a small installation built
 * in a temporary folder. The fixture lays out the tree, makes it the resource folder and prefers
 * French; tests then add the files they need and compare the returned paths, lists or pixels.
 * Missing resources give empty or null results, and captured debug lines show whether they were
 * also reported. Resource folder and languages are set for the whole program, so a test that
 * changes them affects the look-ups after it.
 */
#include "GUI/Resources/RM_CoreResource.h"
#include "GUI/Resources/RM_RenderResource.h"

#include "GUI/Resources/tests/ResourcesTestSupport.h"
#include "Service/UtilitiesSrv/UT_SkinsManager.h"
#include "TestSupport/CvnDiagnostics.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

namespace {

class ResourceTest : public PreferencesEnvironment
{
protected:
    void SetUp() override
    {
        PreferencesEnvironment::SetUp();
        root = m_tmp.file("App/Resources");
        touch("App/Resources/actions.xml");
        touch("App/Resources/cursors/macos/select.png");
        // Exists only in the French folder, so it can be found only through the preferred
        // language.
        touch("App/Resources/fr.lproj/help/aide.html");
        QDir().mkpath(m_tmp.file("App/Resources/add-ons"));
        PLT_Bundle::SetResourceFolder(root.toStdU16String());
        PLT_Bundle::SetPreferredLanguages({"fr"});
    }
    void TearDown() override
    {
        // The language choice is static and would otherwise carry over into later tests.
        PLT_Bundle::SetPreferredLanguages({});
        PreferencesEnvironment::TearDown();
    }
    // Collects the debug lines written while it lives.
    struct DebugLines
    {
        DebugLines()
        {
            // A message handler is a plain function and cannot capture this object, so it reaches
            // the list through the static pointer. That allows one DebugLines at a time. The
            // pointer is set before the handler goes in, because a message may arrive at once.
            sink = &lines;
            previous =
                qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) { sink->append(m); });
        }
        ~DebugLines() { qInstallMessageHandler(previous); }
        // As the first member it is constructed before the handler is installed and destroyed
        // after the handler has been taken out.
        CvnDiagnosticsOn diagnostics;
        QStringList lines;
        QtMessageHandler previous;
        static inline QStringList* sink = nullptr;
    };

    QString root;
};

} // namespace

TEST_F(ResourceTest, names_resolve_with_their_sub_folder_and_language_folders)
{
    EXPECT_EQ(RM_CoreResource::RM_GetResourceFolderPath(), UT_String(root));
    EXPECT_EQ(RM_CoreResource::RM_GetResourcePath(UT_String("actions.xml"), true), path("App/Resources/actions.xml"));
    EXPECT_EQ(RM_CoreResource::RM_GetResourcePath(UT_String("cursors/macos/select.png"), true),
              path("App/Resources/cursors/macos/select.png"));
    // The caller leaves out the language folder, and the returned path contains it.
    EXPECT_EQ(RM_CoreResource::RM_GetResourcePath(UT_String("help/aide.html"), true),
              path("App/Resources/fr.lproj/help/aide.html"));
    // A folder can be asked for by name just like a file.
    EXPECT_EQ(RM_CoreResource::RM_GetResourcePath(UT_String("add-ons"), true), path("App/Resources/add-ons"));
    // No Templates or Styles folder was made here, so these two paths are put together without
    // checking that they exist. They end in a slash, ready for a name to be added.
    EXPECT_EQ(RM_CoreResource::RM_TemplatePath(), UT_String(root + "/Templates/"));
    EXPECT_EQ(RM_CoreResource::RM_StyleSheetPath(), UT_String(root + "/Styles/"));
}

TEST_F(ResourceTest, a_missing_resource_is_empty_and_reported_only_when_asked)
{
    QStringList lines;
    {
        DebugLines debug;
        EXPECT_TRUE(RM_CoreResource::RM_GetResourcePath(UT_String("icons/none.png"), false).empty());
        EXPECT_TRUE(debug.lines.isEmpty());
        EXPECT_TRUE(RM_CoreResource::RM_GetResourcePath(UT_String("icons/none.png"), true).empty());
        // Copied out because the list ends with the object. The comparison then runs with the
        // previous handler back in place.
        lines = debug.lines;
    }
    // Two look-ups and a single line: the call with false wrote nothing.
    EXPECT_EQ(lines, QStringList{QStringLiteral("resource not found (icons/none.png)")});
}

TEST_F(ResourceTest, the_installation_folder_counts_as_inside_the_resources)
{
    EXPECT_TRUE(RM_CoreResource::RM_IsInResources(path("App/Resources/actions.xml")));
    // This file lies beside Resources, in the App folder above it, and still counts as inside.
    EXPECT_TRUE(RM_CoreResource::RM_IsInResources(path("App/celvane")));
    EXPECT_FALSE(RM_CoreResource::RM_IsInResources(path("Projects/Walk.qvp")));
    // "Apps" begins with "App", so comparing the beginning of the text without the separator would
    // wrongly accept it.
    EXPECT_FALSE(RM_CoreResource::RM_IsInResources(path("Apps/Walk.qvp")));
    EXPECT_FALSE(RM_CoreResource::RM_IsInResources(UT_String()));
}

TEST_F(ResourceTest, a_name_splits_into_sub_folder_and_file_at_the_last_slash)
{
    // The dot in the folder name c.d must not be mistaken for the start of a file extension.
    touch("App/Resources/a/b/c.d/e.png");
    touch("App/Resources/top.png");
    EXPECT_EQ(RM_CoreResource::RM_GetResourcePath(UT_String("a/b/c.d/e.png"), false),
              path("App/Resources/a/b/c.d/e.png"));
    // With a leading slash the sub folder is empty, and the file is found in the resource folder
    // itself.
    EXPECT_EQ(RM_CoreResource::RM_GetResourcePath(UT_String("/top.png"), false), path("App/Resources/top.png"));
    // With a trailing slash the file name is empty, and the result is the folder without the
    // slash.
    EXPECT_EQ(RM_CoreResource::RM_GetResourcePath(UT_String("cursors/macos/"), false),
              path("App/Resources/cursors/macos"));
}

TEST_F(ResourceTest, tutorials_lie_beside_the_installation_and_never_past_the_root)
{
    // Two levels are dropped, Resources and Celvane, and Tutorials is added to what remains.
    PLT_Bundle::SetResourceFolder(u"/Applications/Tool/Celvane/Resources");
    EXPECT_EQ(RM_CoreResource::RM_TutorialPath(), UT_String("/Applications/Tool/Tutorials/"));
    PLT_Bundle::SetResourceFolder(u"/Celvane/Resources");
    EXPECT_EQ(RM_CoreResource::RM_TutorialPath(), UT_String("/Tutorials/"));
    // There is only one level to drop, so the path stops at the root and gives the same result as
    // the case above.
    PLT_Bundle::SetResourceFolder(u"/Resources");
    EXPECT_EQ(RM_CoreResource::RM_TutorialPath(), UT_String("/Tutorials/"));
}

TEST_F(ResourceTest, background_pictures_come_from_the_current_skin)
{
    QDir().mkpath(m_tmp.file("App/Resources/Styles/Default_mac/backgrounds"));
    UT_SkinsManager::GetInstance()->Initialize();
    // The skins manager joins its parts plainly; the folder is the same.
    EXPECT_EQ(QDir::cleanPath(RM_CoreResource::RM_AppBGPixFolderPath().ToQString()),
              root + "/Styles/Default_mac/backgrounds");
}

TEST_F(ResourceTest, the_add_on_list_holds_readable_xml_files_by_name_ignoring_case)
{
    touch("App/Resources/add-ons/beta.xml");
    touch("App/Resources/add-ons/Alpha.xml");
    touch("App/Resources/add-ons/notes.txt");
    // A folder whose name ends in .xml must not be listed, and neither must the .txt file or the
    // unreadable file.
    QDir().mkpath(m_tmp.file("App/Resources/add-ons/folder.xml"));
    const bool locked = makeUnreadable("App/Resources/add-ons/locked.xml");
    const RM_CoreResource::StringList expected{path("App/Resources/add-ons/Alpha.xml"),
                                               path("App/Resources/add-ons/beta.xml")};
    EXPECT_EQ(RM_CoreResource::RM_GoodiesFilesList(), expected);
    // Skipping comes last so that the comparison above still runs on systems where a file cannot
    // be made unreadable.
    if (!locked)
        GTEST_SKIP() << "no way to make an unreadable file here";
}

TEST_F(ResourceTest, without_an_add_on_folder_the_list_is_empty_after_one_report)
{
    // The fixture has made this folder, so it has to go before the missing case can be tested.
    QDir(m_tmp.file("App/Resources/add-ons")).removeRecursively();
    DebugLines debug;
    EXPECT_TRUE(RM_CoreResource::RM_GoodiesFilesList().empty());
    EXPECT_EQ(debug.lines, QStringList{QStringLiteral("resource not found (add-ons)")});
}

TEST_F(ResourceTest, catalogues_go_to_the_list_of_their_kind_from_the_first_level_only)
{
    // A catalogue counts when it lies exactly one folder below Templates. That takes in
    // Props/p.qvc and leaves out c.qvc directly in Templates and x.qvc one folder too deep.
    touch("App/Resources/Templates/Props/p.qvc");
    touch("App/Resources/Templates/Props/deeper/x.qvc");
    touch("App/Resources/Templates/c.qvc");
    touch("App/Resources/Templates/Props/readme.txt");
    // Hidden acts as a root of its own, so its catalogues lie one folder further down and go to
    // the hidden list.
    touch("App/Resources/Templates/Hidden/Extra/a.qvc");
    touch("App/Resources/Templates/Hidden/Hidden/h.qvc");
    touch("App/Resources/TemplatesSound/Noises/b.qvc");
    // Appears in no list: Hidden under the sound templates is not treated as an ordinary folder of
    // sounds.
    touch("App/Resources/TemplatesSound/Hidden/s.qvc");
    touch("App/Resources/TemplatesMotionBasic/Walks/w.qvc");
    touch("App/Resources/TemplatesMotionAdv/Jumps/j.qvc");
    // The localized folder feeds the same general and hidden lists as Templates.
    touch("App/Resources/LocalizedTemplates/Props/l.qvc");
    touch("App/Resources/LocalizedTemplates/Hidden/Secret/s.qvc");

    RM_CoreResource::CatalogLists lists;
    // An entry already in the list is kept and sorted along with the new ones, so it ends up
    // behind Noises, because N comes before Z.
    lists[QV_TemplateMgr::eSoundTemplates].push_back(UT_String("/kept/Zz/k.qvc"));
    RM_CoreResource::RM_TemplateCatalogFilesLists(lists);
    using L = RM_CoreResource::StringList;
    // Both files lie in a folder named Props and so are equal for sorting. They stay in the order
    // of reading, Templates before LocalizedTemplates.
    EXPECT_EQ(lists[QV_TemplateMgr::eGeneralTemplates],
              (L{path("App/Resources/Templates/Props/p.qvc"), path("App/Resources/LocalizedTemplates/Props/l.qvc")}));
    EXPECT_EQ(
        lists[QV_TemplateMgr::eHiddenTemplates],
        (L{path("App/Resources/Templates/Hidden/Extra/a.qvc"), path("App/Resources/Templates/Hidden/Hidden/h.qvc"),
           path("App/Resources/LocalizedTemplates/Hidden/Secret/s.qvc")}));
    EXPECT_EQ(lists[QV_TemplateMgr::eSoundTemplates],
              (L{path("App/Resources/TemplatesSound/Noises/b.qvc"), UT_String("/kept/Zz/k.qvc")}));
    EXPECT_EQ(lists[QV_TemplateMgr::eBasicMotionTemplates],
              (L{path("App/Resources/TemplatesMotionBasic/Walks/w.qvc")}));
    EXPECT_EQ(lists[QV_TemplateMgr::eAdvancedMotionTemplates],
              (L{path("App/Resources/TemplatesMotionAdv/Jumps/j.qvc")}));
    EXPECT_EQ(lists.size(), 5u);
}

TEST_F(ResourceTest, without_catalogue_folders_the_lists_exist_and_keep_what_they_held)
{
    RM_CoreResource::CatalogLists lists;
    lists[QV_TemplateMgr::eGeneralTemplates] = {UT_String("/b/apple/2.qvc"), UT_String("/a/Zoo/1.qvc")};
    DebugLines debug;
    RM_CoreResource::RM_TemplateCatalogFilesLists(lists);
    EXPECT_TRUE(debug.lines.isEmpty());
    // Only the general list was filled before the call, so the other four were added by it.
    EXPECT_EQ(lists.size(), 5u);
    // The list is sorted even though nothing was added. Zoo comes before apple because capitals
    // have lower codes than small letters.
    EXPECT_EQ(lists[QV_TemplateMgr::eGeneralTemplates],
              (RM_CoreResource::StringList{UT_String("/a/Zoo/1.qvc"), UT_String("/b/apple/2.qvc")}));
}

TEST_F(ResourceTest, sorting_is_stable_by_the_holding_folder_in_code_unit_order)
{
    // Only the name of the folder directly holding the file is compared, giving Ab, Abc, Zoo,
    // apple. Equal names keep their given order: Abc/2 stays ahead of Abc/0, and /r/Zoo/3 ahead of
    // /s/Zoo/5.
    const RM_CoreResource::StringList list{
        UT_String("/r/apple/1.qvc"), UT_String("/r/Abc/2.qvc"), UT_String("/r/Zoo/3.qvc"),
        UT_String("/r/Ab/4.qvc"),    UT_String("/s/Zoo/5.qvc"), UT_String("/r/Abc/0.qvc"),
    };
    const RM_CoreResource::StringList sorted{
        UT_String("/r/Ab/4.qvc"),  UT_String("/r/Abc/2.qvc"), UT_String("/r/Abc/0.qvc"),
        UT_String("/r/Zoo/3.qvc"), UT_String("/s/Zoo/5.qvc"), UT_String("/r/apple/1.qvc"),
    };
    EXPECT_EQ(RM_CoreResource::SortList(list), sorted);
}

TEST_F(ResourceTest, pictures_load_by_resource_name_and_missing_ones_are_null)
{
    // Width and height differ, so the size checks would notice a swap.
    QImage red(4, 3, QImage::Format_RGB32);
    red.fill(Qt::red);
    QDir().mkpath(m_tmp.file("App/Resources/icons"));
    ASSERT_TRUE(red.save(m_tmp.file("App/Resources/icons/red.png")));
    EXPECT_EQ(RM_RenderResource::RM_LoadImage(UT_String("icons/red.png"), false).size(), QSize(4, 3));
    EXPECT_EQ(RM_RenderResource::RM_LoadPixmap(UT_String("icons/red.png")).size(), QSize(4, 3));
    RM_RenderResource::RM_Fade fade;
    // With a newly made fade the pixel keeps the colour of the picture, although 50 is passed.
    EXPECT_EQ(RM_RenderResource::RM_LoadFadeWhiteImage(UT_String("icons/red.png"), fade, 50).pixel(0, 0),
              red.pixel(0, 0));
    EXPECT_EQ(RM_RenderResource::RM_LoadFadeToggleWhiteImage(UT_String("icons/red.png"), fade, 50).size(), QSize(4, 3));
    DebugLines debug;
    EXPECT_TRUE(RM_RenderResource::RM_LoadImage(UT_String("icons/none.png"), false).isNull());
    EXPECT_TRUE(RM_RenderResource::RM_LoadPixmap(UT_String("icons/none.png")).isNull());
    // The image call passes false and stays silent, so the one line comes from the pixmap call.
    // The filter ignores unrelated messages.
    EXPECT_EQ(debug.lines.filter(QStringLiteral("resource not found")),
              QStringList{QStringLiteral("resource not found (icons/none.png)")});
}

TEST_F(ResourceTest, a_picture_edited_on_disk_is_read_again)
{
    const QString path = m_tmp.file("App/Resources/icons/edited.bmp");
    QDir().mkpath(m_tmp.file("App/Resources/icons"));
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(path));
    // Both loaders read the picture once before the edit, so a copy kept under its name alone
    // would still be red in the last two checks.
    EXPECT_EQ(RM_RenderResource::RM_LoadPixmap(UT_String("icons/edited.bmp")).toImage().pixelColor(0, 0),
              QColor(Qt::red));
    EXPECT_EQ(RM_RenderResource::RM_LoadImage(UT_String("icons/edited.bmp"), false).pixelColor(0, 0), QColor(Qt::red));
    // Same size in bytes (an uncompressed picture), a later time: only the time tells the edit.
    const qint64 bytes = QFileInfo(path).size();
    const QDateTime written = QFileInfo(path).lastModified();
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(path));
    ASSERT_EQ(QFileInfo(path).size(), bytes);
    // The second save may fall so close to the first that their times look equal, so the time is
    // moved 10 seconds on explicitly. Qt needs the file open to set its time, and ReadWrite does
    // not empty it as WriteOnly would.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(written.addSecs(10), QFileDevice::FileModificationTime));
    file.close();
    EXPECT_EQ(RM_RenderResource::RM_LoadPixmap(UT_String("icons/edited.bmp")).toImage().pixelColor(0, 0),
              QColor(Qt::blue));
    EXPECT_EQ(RM_RenderResource::RM_LoadImage(UT_String("icons/edited.bmp"), false).pixelColor(0, 0), QColor(Qt::blue));
}

TEST_F(ResourceTest, a_prefetched_picture_loads_as_read_and_a_missing_one_stays_null_and_unreported)
{
    QImage blue(5, 2, QImage::Format_ARGB32);
    // Half transparent, so a loss of the alpha channel would show in the comparison.
    blue.fill(QColor(0, 0, 255, 128));
    QDir().mkpath(m_tmp.file("App/Resources/icons"));
    ASSERT_TRUE(blue.save(m_tmp.file("App/Resources/icons/blue.png")));
    DebugLines debug;
    RM_RenderResource::RM_PrefetchImage(UT_String("icons/blue.png"));
    // Asking twice for the same picture, or for one that does not exist, must leave the later
    // loads unaffected.
    RM_RenderResource::RM_PrefetchImage(UT_String("icons/blue.png"));
    RM_RenderResource::RM_PrefetchImage(UT_String("icons/gone.png"));
    const QImage loaded = RM_RenderResource::RM_LoadImage(UT_String("icons/blue.png"), false);
    // The loaded picture may use another pixel format, so it is converted before the two are
    // compared.
    EXPECT_EQ(loaded.convertToFormat(QImage::Format_ARGB32), blue);
    EXPECT_TRUE(RM_RenderResource::RM_LoadImage(UT_String("icons/gone.png"), false).isNull());
    EXPECT_TRUE(debug.lines.filter(QStringLiteral("resource not found")).isEmpty());
}
