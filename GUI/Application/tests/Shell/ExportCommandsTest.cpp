#include "GUI/Application/tests/Shell/ShellExportDialog.h"
#include "GUI/Application/tests/Shell/ShellTestApplication.h"
#include "GUI/Export/EX_Export.h"
#include "GUI/Export/EX_WebExporter.h"
#include "GUI/Resources/PR_Preferences.h"
#include "GUI/ScenePlanning/SPO_SettingsMgr.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/GUT_PreviewCacheInterface.h"
#include "Platform/Desktop/PLD_Opener.h"
#include "Platform/Files/PLF_Durable.h"
#include "Service/Canvas/Offscreen/VS_FrameRenderer.h"
#include "Service/Canvas/Software/Renderer/SR_BitMapRenderer.h"
#include "Service/Canvas/Software/SR_BitMapCanvas.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "GUI/Templates/AA_AdvancedMotionDlg.h"
#include "Service/Templates/QV_TemplateMgr.h"
#include "GUI/MediaDialogs/MMX_QuickTimePlaybackDlg.h"
#include "Service/Media/MMX_Playback.h"
#include "Service/Scene/AS_SceneExportIterator.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Scene/SceneTestSupport.h"
#include "TestSupport/Swf/CvnSwfPlayer.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpSocket>
#include <QPointer>
#include <QUrl>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

namespace {

// Answers the program's save-file dialog with `path` (none: cancel),
// counting the questions, while it lives.
struct ShellSaveFile
{
    explicit ShellSaveFile(QString path)
    {
        GUT_FileDialog::SetDialogScript([this, path](const GUT_FileDialog::DialogRequest&) {
            ++asked;
            return path.isEmpty() ? std::vector<UT_String>() : std::vector<UT_String>{UT_String(path)};
        });
    }
    ~ShellSaveFile() { GUT_FileDialog::SetDialogScript(nullptr); }
    int asked = 0;
};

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

    // A SWF (any case) never reaches the movie player; one that is missing
    // cannot be copied beside the player page, which says so.
    ExportApp()->ShowPlayback(PL_FileSpec(UT_String(temp.file("clip.SWF"))), nullptr);
    EXPECT_EQ(played, 1);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.ToQString().contains("clip.SWF")) << boxes.shown[0].text.utf8();
    boxes.shown.clear();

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
    ShellExportChoice cancel;
    cancel.cancel = true;
    ShellExportDialogAnswer answer(cancel);
    if (QWidget* focus = QApplication::focusWidget())
        focus->clearFocus();
    ExportApp()->OnAppExportPrintComicStrip();
    EXPECT_EQ(answer.Seen(), 0);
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
    // An upload left from the previous export, doing nothing.
    struct IdleUpload : EX_WebExporter
    {
        void OnReplyFinished(QNetworkReply*) override {}
        QDialog* GetLoginDialog() override { return nullptr; }
        void Authenticate() override {}
        void UploadVideo() override {}
        QByteArray BuildHeader() override { return {}; }
        QByteArray BuildFooter() override { return {}; }
        bool ValidateInfo() override { return false; }
        void DisconnectAll() override {}
    };
    QPointer<EX_WebExporter> pending = new IdleUpload;
    ExportApp()->SetPendingWebExporter(pending);
    ShellExportChoice cancel;
    cancel.cancel = true;
    ShellExportDialogAnswer answer(cancel);
    ExportApp()->OnAppExport();
    EXPECT_EQ(answer.Seen(), 1);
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

// A GET of a page of the program's own loopback server, answered while
// this thread's event loop runs.
static QByteArray FetchLocal(const QUrl& url)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(url.port()));
    QByteArray answer;
    bool sent = false;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (!sent && socket.state() == QAbstractSocket::ConnectedState) {
            socket.write("GET " + url.path(QUrl::FullyEncoded).toUtf8() + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
            sent = true;
        }
        answer += socket.readAll();
        if (sent && socket.state() == QAbstractSocket::UnconnectedState)
            break;
    }
    return answer + socket.readAll();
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
    // The page is served over loopback, and the movie beside it.
    const QUrl page = opened[0];
    EXPECT_EQ(page.scheme(), QStringLiteral("http"));
    EXPECT_EQ(page.host(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(page.path(), QStringLiteral("/swfPlayer/player.html"));
    const QByteArray served = FetchLocal(page);
    EXPECT_TRUE(served.startsWith("HTTP/1.1 200")) << served.left(40).toStdString();
    EXPECT_TRUE(served.contains("../movie.swf"));
    const QByteArray movieServed = FetchLocal(page.resolved(QUrl(QStringLiteral("../movie.swf"))));
    EXPECT_TRUE(movieServed.startsWith("HTTP/1.1 200"));
    EXPECT_TRUE(movieServed.endsWith(swf)) << "the exported movie itself";
}

namespace {

// Triggers a shipped action the way its menu entry does.
void TriggerShipped(const char* id)
{
    GUT_Action* action = ExportApp()->GetAccelerators().GetAction(QString::fromLatin1(id));
    ASSERT_NE(action, nullptr) << id;
    action->GetQAction()->trigger();
}

// The new project's current scene with two coloured drawings: a red one
// over the whole camera and a small blue one in front of it, shown at
// frames 0 to 2; the current cell is frame 1 of the blue level.
struct TwoDrawings
{
    explicit TwoDrawings(CAnimationSetObj& set)
    {
        set.SettingsChanged(set.GetFrameRate(), 96, 54);
        scene = set.GetCurrentDopeSheet();
        CM_Palette& palette = SceneTests::PaletteOf(set);
        const CM_ColorId_t red = SceneTests::AddColour(palette, 94001, CM_Rgba(210, 20, 20, 255));
        const CM_ColorId_t blue = SceneTests::AddColour(palette, 94002, CM_Rgba(20, 30, 190, 255));
        GR_VectorDrawingObj* whole = SceneTests::NewDrawing();
        SceneTests::AddFilledBox(*whole, GR_Box2d(GR_Point2d(-40000, -40000), GR_Point2d(40000, 40000)), red);
        SceneTests::AddDrawnLevel(*scene, UT_String("Whole"), whole, 0.0, 3);
        GR_VectorDrawingObj* small = SceneTests::NewDrawing();
        SceneTests::AddFilledBox(*small, GR_Box2d(GR_Point2d(-300, -300), GR_Point2d(300, 300)), blue);
        AS_DopeSheetLevelObj* front = SceneTests::AddDrawnLevel(*scene, UT_String("Small"), small, 10.0, 3);
        AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
        AS_GlobalCellIteratorObservable::GetInstance().SetCurrentPos(
            1, order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, front->GetLevelId()));
    }
    // Frame 1 as the renderer draws it by itself.
    QImage Expected(const CAnimationSetObj& set) const
    {
        SR_BitMapCanvasQImage canvas;
        SR_BitMapRenderer adaptor(true, true, false, false, true, true, false);
        VS_FrameRenderer renderer;
        renderer.Setup(true, unsigned(set.GetCameraWidth()), unsigned(set.GetCameraHeight()), &canvas, nullptr,
                       &adaptor, 32);
        renderer.SetRenderScene(scene);
        EXPECT_TRUE(renderer.Render(1, nullptr, nullptr));
        return canvas.GetImage() ? canvas.GetImage()->convertToFormat(QImage::Format_ARGB32) : QImage();
    }
    CDopeSheetObj* scene = nullptr;
};

int LargestChannelDifference(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

} // namespace

TEST_F(ExportCommandsTest, snapshot_and_jpeg_write_the_current_frame_as_the_renderer_draws_it)
{
    TwoDrawings drawings(*set);
    const QImage expected = drawings.Expected(*set);
    ASSERT_EQ(expected.size(), QSize(96, 54));
    // The frame shows both drawings, so a blank picture cannot pass.
    EXPECT_LT(LargestChannelDifference(expected.pixel(2, 2), qRgb(210, 20, 20)), 3);
    EXPECT_LT(LargestChannelDifference(expected.pixel(48, 27), qRgb(20, 30, 190)), 3);

    struct Case
    {
        const char* action;
        const char* name;
        int meanTolerance;
        int pointTolerance;
    };
    // JPEG is lossy: its pixels only come close, least so at the edges.
    const Case cases[] = {{"snapshotExport", "frame.png", 0, 0}, {"jpgExport", "frame.jpg", 6, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        CvnTestTemp temp;
        const QString path = temp.file(c.name);
        boxes.shown.clear();
        {
            ShellSaveFile save(path);
            TriggerShipped(c.action);
            EXPECT_EQ(save.asked, 1);
        }
        EXPECT_TRUE(boxes.shown.empty());
        const QImage written = QImage(path).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(written.size(), expected.size());
        long total = 0;
        for (int y = 0; y < written.height(); ++y)
            for (int x = 0; x < written.width(); ++x)
                total += LargestChannelDifference(written.pixel(x, y), expected.pixel(x, y));
        EXPECT_LE(total / (written.width() * written.height()), c.meanTolerance);
        for (const QPoint at : {QPoint(2, 2), QPoint(48, 27)})
            EXPECT_LE(LargestChannelDifference(written.pixel(at), expected.pixel(at)), c.pointTolerance) << at.x();
        if (c.pointTolerance == 0) {
            EXPECT_EQ(written, expected);
        }
    }
}

TEST_F(ExportCommandsTest, a_snapshot_past_the_scene_or_to_a_folder_that_is_gone_says_so_and_writes_nothing)
{
    TwoDrawings drawings(*set);
    CvnTestTemp temp;
    const QString gone = temp.file("gone/frame.png");
    ShellSaveFile save(gone);
    TriggerShipped("snapshotExport");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, UT_String("Export failed, the file might be in use by another application."));
    EXPECT_FALSE(QFileInfo::exists(gone));

    boxes.shown.clear();
    TriggerShipped("jpgExport");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.ToQString().endsWith("[E1097]"));

    // A current cell past the scene's last frame has nothing to snap.
    boxes.shown.clear();
    AS_GlobalCellIteratorObservable::GetInstance().SetCurrentFrame(drawings.scene->GetNumberOfVisibleFrames() + 5);
    TriggerShipped("snapshotExport");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.ToQString().endsWith("[E1093]"));
}

TEST_F(ExportCommandsTest, pdf_export_and_print_say_they_are_not_available_and_write_nothing)
{
    TwoDrawings drawings(*set);
    ShellSaveFile save{QString()};
    struct Case
    {
        const char* action;
        const char* text;
    };
    const Case cases[] = {{"pdfDrawingExport", "Export Drawing as PDF is not available yet."},
                          {"printerExport", "Printing is not available yet."}};
    for (const Case& c : cases) {
        boxes.shown.clear();
        TriggerShipped(c.action);
        ASSERT_EQ(boxes.shown.size(), 1u) << c.action;
        EXPECT_EQ(boxes.shown[0].text, UT_String(c.text)) << c.action;
    }
    EXPECT_EQ(save.asked, 0);
}

TEST_F(ExportCommandsTest, the_advanced_motion_preview_shows_the_foreground_drawn_by_the_software_renderer)
{
    set->SettingsChanged(set->GetFrameRate(), 160, 90);
    CDopeSheetObj* scene = set->GetCurrentDopeSheet();
    CM_Palette& palette = SceneTests::PaletteOf(*set);
    const CM_ColorId_t green = SceneTests::AddColour(palette, 94003, CM_Rgba(20, 170, 40, 255));
    GR_VectorDrawingObj* drawing = SceneTests::NewDrawing();
    SceneTests::AddFilledBox(*drawing, GR_Box2d(GR_Point2d(-500, -500), GR_Point2d(500, 500)), green);
    AS_DopeSheetLevelObj* level = SceneTests::AddDrawnLevel(*scene, UT_String("Foreground"), drawing, 0.0, 2);
    AS_GlobalCellIteratorObservable::GetInstance().SetCurrentPos(
        0, scene->GetSPCompositionOrder()->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, level->GetLevelId()));

    QImage shown;
    DopeSheetLevelId shownLevel = -2;
    AA_AdvancedMotionDlg::SetRunner([&](AA_AdvancedMotionDlg& dialog) {
        shown = dialog.Picture().toImage().convertToFormat(QImage::Format_ARGB32);
        shownLevel = dialog.Level();
        return 0;
    });
    TriggerShipped("advancedMotion");
    AA_AdvancedMotionDlg::SetRunner(nullptr);

    EXPECT_EQ(shownLevel, level->GetLevelId());
    ASSERT_EQ(shown.size(), QSize(800, 450));
    // The drawing framed with its margin: green in the middle, white
    // around it.
    EXPECT_LT(LargestChannelDifference(shown.pixel(400, 225), qRgb(20, 170, 40)), 3);
    EXPECT_LT(LargestChannelDifference(shown.pixel(400, 2), qRgb(255, 255, 255)), 3);
}

TEST_F(ExportCommandsTest, the_frame_previews_are_drawn_by_the_software_frame_renderer)
{
    TwoDrawings drawings(*set);
    GUT_PreviewCacheInterface* cache = GUT_PreviewCacheInterface::Get();
    ASSERT_NE(cache, nullptr);
    cache->clearCache();
    const AS_DopeSheetId scene = drawings.scene->GetId();
    cache->generatePreview(scene, 1, 1, GUT_PreviewCacheInterface::eFull, nullptr);
    ASSERT_TRUE(cache->isPreviewAvailable(scene, 1, GUT_PreviewCacheInterface::eFull));
    const QImage preview =
        cache->getPreview(scene, 1, GUT_PreviewCacheInterface::eFull).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(preview, drawings.Expected(*set));
    cache->clearCache();
}

namespace {

// The tags of a written SWF file: the frame count of its header, the
// ShowFrame count and each SetBackgroundColor's colour, after undoing the
// compressed form.
struct SwfSummary
{
    QByteArray signature;
    int version = 0;
    int rate = 0;
    int headerFrames = -1;
    int shownFrames = 0;
    std::vector<QRgb> backgrounds;
    bool endTag = false;
};

SwfSummary Summarise(const QString& path)
{
    SwfSummary summary;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return summary;
    QByteArray bytes = file.readAll();
    if (bytes.size() < 8)
        return summary;
    summary.signature = bytes.left(3);
    summary.version = static_cast<unsigned char>(bytes[3]);
    const quint32 length = quint32(static_cast<unsigned char>(bytes[4])) |
                           quint32(static_cast<unsigned char>(bytes[5])) << 8 |
                           quint32(static_cast<unsigned char>(bytes[6])) << 16 |
                           quint32(static_cast<unsigned char>(bytes[7])) << 24;
    if (summary.signature == "CWS") {
        QByteArray packed;
        const quint32 body = length - 8;
        packed.append(char(body >> 24)).append(char(body >> 16)).append(char(body >> 8)).append(char(body));
        packed.append(bytes.mid(8));
        bytes = bytes.left(8) + qUncompress(packed);
    }
    if (quint32(bytes.size()) != length)
        return summary;
    const auto byte = [&](int at) { return at < bytes.size() ? int(static_cast<unsigned char>(bytes[at])) : 0; };
    const int nbits = byte(8) >> 3;
    int at = 8 + (5 + 4 * nbits + 7) / 8;
    summary.rate = byte(at + 1);
    summary.headerFrames = byte(at + 2) | byte(at + 3) << 8;
    at += 4;
    while (at + 2 <= bytes.size()) {
        const int head = byte(at) | byte(at + 1) << 8;
        at += 2;
        int size = head & 0x3F;
        if (size == 0x3F) {
            size = byte(at) | byte(at + 1) << 8 | byte(at + 2) << 16 | byte(at + 3) << 24;
            at += 4;
        }
        const int code = head >> 6;
        if (code == 0) {
            summary.endTag = true;
            break;
        }
        if (code == 1)
            ++summary.shownFrames;
        if (code == 9 && size == 3)
            summary.backgrounds.push_back(qRgb(byte(at), byte(at + 1), byte(at + 2)));
        at += size;
    }
    return summary;
}

} // namespace

TEST_F(ExportCommandsTest, the_export_command_writes_the_frames_on_the_scene_background_plain_or_compressed)
{
    TwoDrawings drawings(*set);
    drawings.scene->SetBackgroundColor(VS_RGBA(30, 140, 60, 255));
    set->SettingsChanged(12, 96, 54);
    PR_Preferences* preferences = PR_Preferences::GetInstance();
    const int before = preferences->LoadUserPref(UT_String("Export"), UT_String("FlashCompression"), 0);
    struct Case
    {
        int frames;
        int compression;
        const char* signature;
    };
    const Case cases[] = {{3, 0, "FWS"}, {3, 1, "CWS"}, {200, 0, "FWS"}, {200, 1, "CWS"}};
    const QImage expected = drawings.Expected(*set);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frames << " frames, compression " << c.compression);
        if (c.frames > drawings.scene->GetNumberOfVisibleFrames())
            SceneTests::AddDrawnLevel(*drawings.scene, UT_String("Long"), SceneTests::NewDrawing(), 0.0,
                                      unsigned(c.frames));
        AS_SceneExportIterator frames;
        frames.InitIterator(set, AS_SceneExportIterator::eWholeProject);
        ASSERT_EQ(frames.GetTotalNbOfFrames(), c.frames);
        preferences->StoreUserPref(UT_String("Export"), UT_String("FlashCompression"), c.compression);
        CvnTestTemp temp;
        const QString path = temp.file("out.swf");
        boxes.shown.clear();
        {
            ShellExportChoice choice;
            choice.path = path;
            choice.format = QStringLiteral("Flash Movie");
            choice.type = "fullMovie";
            choice.range = "all";
            ShellExportDialogAnswer answer(choice);
            TriggerShipped("appExport");
            EXPECT_EQ(answer.Seen(), 1);
        }
        // Not played: the completion box says where it is.
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].title, UT_String("Flash Export Complete"));
        const SwfSummary swf = Summarise(path);
        EXPECT_EQ(swf.signature, QByteArray(c.signature));
        EXPECT_EQ(swf.version, 6);
        EXPECT_EQ(swf.rate, 12);
        EXPECT_EQ(swf.headerFrames, c.frames);
        EXPECT_EQ(swf.shownFrames, c.frames);
        EXPECT_TRUE(swf.endTag);
        ASSERT_EQ(swf.backgrounds.size(), 1u);
        EXPECT_EQ(swf.backgrounds[0], qRgb(30, 140, 60));
        if (c.frames == 3 && c.compression == 1) {
            // The independent player shows the drawings as the renderer does.
            CvnSwfPlayer& player = CvnSwfPlayer::Get();
            if (player.Unavailable().isEmpty() || qEnvironmentVariableIsSet("CI")) {
                QString error;
                const QImage shown = player.Draw(path, QSize(96, 54), CvnSwfPlayer::Renderer::eCanvas, 5, &error);
                ASSERT_FALSE(shown.isNull()) << error.toStdString();
                for (const QPoint at : {QPoint(4, 4), QPoint(90, 50), QPoint(48, 27)})
                    EXPECT_LE(CvnChannelDistance(shown.pixel(at), expected.pixel(at)), 3)
                        << at.x() << ", " << at.y() << ": " << std::hex << shown.pixel(at);
            }
        }
    }
    preferences->StoreUserPref(UT_String("Export"), UT_String("FlashCompression"), before);
}

TEST_F(ExportCommandsTest, the_independent_player_draws_a_red_quick_swf_from_the_page_the_program_serves)
{
    CVN_REQUIRE_SWF_PLAYER();
    set->SettingsChanged(set->GetFrameRate(), 96, 54);
    CDopeSheetObj* scene = set->GetCurrentDopeSheet();
    const CM_ColorId_t red =
        SceneTests::AddColour(SceneTests::PaletteOf(*set), 94011, CM_Rgba(210, 20, 20, 255));
    GR_VectorDrawingObj* whole = SceneTests::NewDrawing();
    SceneTests::AddFilledBox(*whole, GR_Box2d(GR_Point2d(-40000, -40000), GR_Point2d(40000, 40000)), red);
    SceneTests::AddDrawnLevel(*scene, UT_String("Red"), whole, 0.0, 3);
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
    ASSERT_EQ(opened.size(), 1);
    ASSERT_EQ(opened[0].host(), QStringLiteral("127.0.0.1"));

    // A browser of its own loads the served page, which plays the served
    // movie with the bundled player.
    QString error;
    const QImage shown = CvnSwfPlayer::Get().DrawPage(opened[0].toString(), QSize(192, 108), 5, &error);
    ASSERT_FALSE(shown.isNull()) << error.toStdString();
    for (const QPoint at : {QPoint(96, 54), QPoint(60, 40), QPoint(130, 70)})
        EXPECT_LE(CvnChannelDistance(shown.pixel(at), qRgb(210, 20, 20)), 3)
            << at.x() << ", " << at.y() << ": " << std::hex << shown.pixel(at);
}

TEST_F(ExportCommandsTest, a_movie_that_cannot_be_stored_names_the_file_and_keeps_the_old_one)
{
    TwoDrawings drawings(*set);
    CvnTestTemp temp;
    const QString path = temp.file("old.swf");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("previous movie");
    }
    // The disk refuses the replacement (the replace question is answered yes).
    PLF_Durable::SetFaultForTesting([](PLF_Durable::Step step, const std::string&) {
        return step == PLF_Durable::Step::Rename ? EACCES : 0;
    });
    {
        ShellExportChoice choice;
        choice.path = path;
        choice.format = QStringLiteral("Flash Movie");
        choice.type = "fullMovie";
        choice.range = "all";
        ShellExportDialogAnswer answer(choice);
        TriggerShipped("appExport");
        EXPECT_EQ(answer.Seen(), 1);
    }
    PLF_Durable::SetFaultForTesting({});
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].type, 0);
    EXPECT_TRUE(boxes.shown[1].text.ToQString().contains(QStringLiteral("old.swf")));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("previous movie"));
}
