#include "GUI/Application/tests/Shell/ShellTestApplication.h"
#include "GUI/ScenePlanning/SPO_SettingsMgr.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "Platform/Desktop/PLD_Opener.h"
#include "Service/Export/EX_Export.h"
#include "Service/Templates/QV_TemplateMgr.h"
#include "Service/Export/EX_WebExporter.h"
#include "Service/Media/MMX_Playback.h"
#include "Service/Scene/AS_SceneExportIterator.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"
#include "TestSupport/CvnTestTemp.h"

#include <QFile>
#include <QPointer>
#include <QUrl>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <vector>

namespace {

ShellTestApplication* ExportApp()
{
    return ShellTestApplication::Get();
}

class ExportCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ExportApp()->OnFileNewIndirect();
        ASSERT_NE(ExportApp()->GetWorkingDocument(), nullptr);
        set = ExportApp()->GetWorkingDocument()->GetAnimationSet();
        ASSERT_NE(set, nullptr);
    }
    void TearDown() override
    {
        ExportApp()->CloseWorkingDoc(false);
        ExportApp()->ResetQuit();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    CAnimationSetObj* set = nullptr;
    ShellBoxes boxes;
};

} // namespace

TEST(TabletExport, the_target_is_the_file_names_last_extension)
{
    struct Case
    {
        const char* path;
        const char* output;
        const char* extension;
    };
    const Case cases[] = {
        {"/data/a.hwpi", "/data/a", "hwpi"},
        {"/x.hwpi/y.hwpi", "/x.hwpi/y", "hwpi"},
        {"/data/a.tar.gz", "/data/a.tar", "gz"},
        {"/data/a.", "/data/a", ""},
        {"/x.hwpi/y", "/x.hwpi/y", ""},
        {"plain", "plain", ""},
    };
    for (const Case& c : cases) {
        UT_String extension("stale");
        EXPECT_EQ(MainApplication::TabletOutputPath(UT_String(c.path), extension), UT_String(c.output)) << c.path;
        EXPECT_EQ(extension, UT_String(c.extension)) << c.path;
    }
}

TEST_F(ExportCommandsTest, a_project_without_project_file_is_not_exported_and_stays_modified)
{
    set->SetModified(true);
    ExportApp()->OnIPADExport();
    ExportApp()->SaveToIPAD(UT_String("/data/a.hwpi"));
    ExportApp()->SaveToIPAD(UT_String());
    ASSERT_EQ(boxes.shown.size(), 3u);
    for (const ShellBoxes::Box& box : boxes.shown) {
        EXPECT_EQ(box.type, 0);
        EXPECT_EQ(box.title, UT_String("Export To Ipad"));
        EXPECT_EQ(box.text, UT_String("Empty project can no be exported..."));
    }
    EXPECT_TRUE(set->IsSomethingModified());
}

TEST_F(ExportCommandsTest, an_empty_quick_swf_range_exports_nothing_after_removing_the_old_preview)
{
    SPO_SettingsMgr* settings = ExportApp()->GetWorkingDocument()->GetSPOSettingMgr();
    settings->SetPlaybackFreeRange(true);
    struct Case
    {
        const char* name;
        int start;
        int end;
    };
    for (const Case& c : {Case{"none", -1, -1}, Case{"reversed", 5, 2}}) {
        const QString preview = MMX_SwfPlaybackDlg::GetPreviewFileSpec().GetFilePath().ToQString();
        QFile old(preview);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old preview");
        old.close();
        settings->SetPlaybackStartFrame(c.start);
        settings->SetPlaybackEndFrame(c.end);
        boxes.shown.clear();
        ExportApp()->OnQuickFlashExport();
        ASSERT_EQ(boxes.shown.size(), 1u) << c.name;
        EXPECT_EQ(boxes.shown[0].text, UT_String("Nothing to export")) << c.name;
        EXPECT_FALSE(QFileInfo::exists(preview)) << c.name;
        EXPECT_FALSE(ExportApp()->IsExportInProgress());
    }
    settings->SetPlaybackFreeRange(false);
}

TEST(ScenePlanningFrames, one_frame_ranges_and_shifted_ranges)
{
    CAnimationSetObj project;
    project.InitializeEmptyAnim(UT_String());
    AS_SceneExportIterator frames;
    EXPECT_EQ(frames.GetTotalNbOfFrames(), 0);
    frames.InitIterator(&project, true, 1, 1);
    const int drawable = project.GetCurrentDopeSheet() ? project.GetCurrentDopeSheet()->GetNumberOfVisibleFrames() : 0;
    EXPECT_EQ(frames.GetTotalNbOfFrames(), drawable >= 1 ? 1 : 0);
    frames.InitIterator(&project, true, 3, 2);
    EXPECT_EQ(frames.GetTotalNbOfFrames(), 0);
}

TEST_F(ExportCommandsTest, show_playback_goes_by_the_last_extension_and_reports_a_player_failure)
{
    CvnTestTemp temp;
    int played = 0;
    MMX_QuickTimePlaybackDlg::SetRunner([&](MMX_QuickTimePlaybackDlg&) { ++played; });
    const QString movie = temp.file("x.swf.mov");
    QFile file(movie);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("movie");
    file.close();
    ExportApp()->ShowPlayback(PL_FileSpec(UT_String(movie)), nullptr);
    EXPECT_EQ(played, 1);
    EXPECT_TRUE(boxes.shown.empty());

    // A SWF (any case) never reaches the movie player.
    ExportApp()->ShowPlayback(PL_FileSpec(UT_String(temp.file("clip.SWF"))), nullptr);
    EXPECT_EQ(played, 1);

    ExportApp()->ShowPlayback(PL_FileSpec(UT_String(temp.file("missing.mov"))), nullptr);
    EXPECT_EQ(played, 1);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].type, 1);
    EXPECT_TRUE(boxes.shown[0].text.ToQString().endsWith("[E1255]"));
    MMX_QuickTimePlaybackDlg::SetRunner(nullptr);
}

TEST_F(ExportCommandsTest, a_preview_movie_is_private_and_deleted_after_the_player_closes)
{
    ExposeFirstVectorDrawing(set, 3);
    QString shownPath;
    MMX_QuickTimePlaybackDlg::SetRunner([&](MMX_QuickTimePlaybackDlg& player) {
        shownPath = player.Movie().GetFilePath().ToQString();
        EXPECT_TRUE(QFileInfo::exists(shownPath));
        EXPECT_TRUE(ExportApp()->IsExportInProgress());
        // A second preview or a quick SWF meanwhile does nothing.
        ExportApp()->OnDMPlaySceneAll();
    });
    ExportApp()->OnDMPlaySceneAll();
    MMX_QuickTimePlaybackDlg::SetRunner(nullptr);
    EXPECT_FALSE(ExportApp()->IsExportInProgress());
    if (shownPath.isEmpty())
        GTEST_SKIP() << "the new project has no drawable frame";
    EXPECT_TRUE(shownPath.startsWith(MainApplication::PrivateCacheFolder().ToQString()));
    EXPECT_TRUE(shownPath.endsWith(".mov"));
    EXPECT_FALSE(QFileInfo::exists(shownPath));
}

TEST_F(ExportCommandsTest, the_comic_strip_export_needs_a_focus_other_than_the_main_window)
{
    int asked = 0;
    EX_Export::SetFileChooser([&](QWidget*, const QString&, const QString&) {
        ++asked;
        return QString();
    });
    if (QWidget* focus = QApplication::focusWidget())
        focus->clearFocus();
    ExportApp()->OnAppExportPrintComicStrip();
    EXPECT_EQ(asked, 0);
    EX_Export::SetFileChooser(nullptr);
    EXPECT_EQ(ExportApp()->GetPendingWebExporter(), nullptr);
}

TEST(MotionPreview, the_preview_is_800_wide_and_bounded_in_height)
{
    struct Case
    {
        int width;
        int height;
        int expected;
    };
    for (const Case& c : {Case{1920, 1080, 450}, Case{1280, 720, 450}, Case{0, 720, 1}, Case{1, 2048, 8000},
                          Case{4000, 1, 1}})
        EXPECT_EQ(MainApplication::MotionPreviewSize(c.width, c.height), QSize(800, c.expected)) << c.width;
}

TEST_F(ExportCommandsTest, the_export_in_progress_flag_blocks_a_second_start)
{
    SPO_SettingsMgr* settings = ExportApp()->GetWorkingDocument()->GetSPOSettingMgr();
    settings->SetPlaybackFreeRange(true);
    settings->SetPlaybackStartFrame(-1);
    settings->SetPlaybackEndFrame(-1);
    ExportApp()->SetExportInProgress(true);
    ExportApp()->OnQuickFlashExport();
    EXPECT_TRUE(boxes.shown.empty());
    ExportApp()->SetExportInProgress(false);
    ExportApp()->OnQuickFlashExport();
    EXPECT_EQ(boxes.shown.size(), 1u);
    settings->SetPlaybackFreeRange(false);
}

TEST_F(ExportCommandsTest, a_dialog_export_first_deletes_the_pending_web_exporter)
{
    QPointer<EX_WebExporter> pending = new EX_WebExporter;
    ExportApp()->SetPendingWebExporter(pending);
    EX_Export::SetFileChooser([](QWidget*, const QString&, const QString&) { return QString(); });
    ExportApp()->OnAppExport();
    EX_Export::SetFileChooser(nullptr);
    EXPECT_TRUE(pending.isNull());
    EXPECT_EQ(ExportApp()->GetPendingWebExporter(), nullptr);
}

TEST_F(ExportCommandsTest, saving_the_global_library_waits_for_a_change)
{
    GUT_CmdUI state;
    QV_TemplateMgr::GetInstance()->SetModified(false, false);
    ExportApp()->OnUpdateSaveGlobalTemplates(&state);
    EXPECT_FALSE(state.IsEnabled());
    QV_TemplateMgr::GetInstance()->SetModified(false, true);
    ExportApp()->OnUpdateSaveGlobalTemplates(&state);
    EXPECT_EQ(state.IsEnabled(), ExportApp()->GetTemplateBrowser() != nullptr);
    QV_TemplateMgr::GetInstance()->SetModified(false, false);
}

TEST_F(ExportCommandsTest, a_one_frame_quick_swf_is_written_and_shown_in_the_browser_page)
{
    ExposeFirstVectorDrawing(set, 3);
    SPO_SettingsMgr* settings = ExportApp()->GetWorkingDocument()->GetSPOSettingMgr();
    settings->SetPlaybackFreeRange(true);
    settings->SetPlaybackStartFrame(1);
    settings->SetPlaybackEndFrame(1);
    QList<QUrl> opened;
    const PLD_Opener::Handler previous = PLD_Opener::SetHandlerForTesting([&](const QUrl& url) {
        opened << url;
        return true;
    });
    ExportApp()->OnQuickFlashExport();
    PLD_Opener::SetHandlerForTesting(previous);
    settings->SetPlaybackFreeRange(false);
    EXPECT_FALSE(ExportApp()->IsExportInProgress());

    QFile movie(MMX_SwfPlaybackDlg::GetPreviewFileSpec().GetFilePath().ToQString());
    ASSERT_TRUE(movie.open(QIODevice::ReadOnly));
    const QByteArray swf = movie.readAll();
    ASSERT_GT(swf.size(), 12);
    EXPECT_TRUE(swf.startsWith("FWS"));
    const int nbits = (static_cast<unsigned char>(swf[8]) >> 3);
    const int rectBytes = (5 + 4 * nbits + 7) / 8;
    const int at = 8 + rectBytes + 2;
    ASSERT_GT(swf.size(), at + 1);
    EXPECT_EQ(static_cast<unsigned char>(swf[at]) | static_cast<unsigned char>(swf[at + 1]) << 8, 1);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].toLocalFile().endsWith("/player.html"));
}
