/*
 * Drives the program's export, snapshot, print and preview commands in a running application and
 * checks what they leave behind: files, message boxes, preferences and the export-in-progress
 * flag. A typical test builds a small scene in a new project, installs a scripted answer for the
 * dialog, triggers the command, then compares the result with a frame drawn by the software
 * renderer or with an independent reader. The scripted answers are process-wide hooks that capture
 * local objects, so each has to be cleared before those objects die. Preferences and singletons
 * are shared too, so tests forget or restore the entries they depend on.
 */
#include "GUI/Application/tests/Shell/ShellExportDialog.h"
#include "GUI/Application/tests/Shell/ShellSwf.h"
#include "GUI/Documents/CVNDocument.h"
#include "Service/Persistence/QUI_ConversionInterface.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "GUI/Application/tests/Shell/ShellSaveAs.h"
#include "GUI/Application/tests/Shell/ShellTestApplication.h"
#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/Export/EX_Export.h"
#include "GUI/Export/EX_WebExporter.h"
#include "GUI/Resources/PR_Preferences.h"
#include "GUI/ScenePlanning/SPO_SettingsMgr.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/GUT_PreviewCacheInterface.h"
#include "GUI/Windows/GUT_ProgressPace.h"
#include "Platform/Desktop/PLD_Opener.h"
#include "Platform/Files/PLF_Durable.h"
#include "Platform/Movies/PLMV_MovieExport.h"
#include "Service/Export/EX_PrinterExporter.h"
#include "Service/Export/PDF_Framework.h"
#include "Service/Compositing/VL_View.h"
#include "Service/Drawing/GR_FontManagerIntrf.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_TextLayer.h"
#include "Service/Geometry/GR_Matrix2x3.h"
#include "Service/Drawing/GR_LineStyle.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Geometry/GR_Color.h"
#include "Service/Geometry/GR_Segment2d.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Effects/FX_Effects.h"
#include "Service/Functions/CInterpolation.h"
#include "Service/Scene/AS_CommonDrawingLevel.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DopeSheetLevelObjFactory.h"
#include "Service/Scene/AS_BoneLevelObj.h"
#include "Service/Scene/AS_CommonBoneLevel.h"
#include "Service/Compositing/GR_QueuedCanvasOperationManager.h"
#include "Service/Scene/AS_EffectLevel.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/AS_PageLevelObj.h"
#include "Service/UtilitiesSrv/oswUtil.h"
#include "TestSupport/Printing/CvnTestPrinters.h"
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
#include "TestSupport/CvnOutsideImages.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Scene/SceneTestSupport.h"
#include "TestSupport/Swf/CvnSwfPlayer.h"

#include <QProgressDialog>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpSocket>
#include <QPointer>
#include <QUrl>
#include <QFileInfo>
#include <QImageReader>
#include <QComboBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QLabel>
#include <QLineEdit>
#include <QCheckBox>
#include <QPushButton>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <vector>

namespace {

// Answers the program's save-file dialog with `path` (none: cancel),
// counting the questions, while it lives.
struct ShellSaveFile
{
    // The script captures `this` to count questions, so the object has to stay where it was built
    // for as long as the hook is installed. An empty path becomes an empty list of files, which is
    // how a cancelled dialog is expressed.
    explicit ShellSaveFile(QString path)
    {
        GUT_FileDialog::SetDialogScript([this, path](const GUT_FileDialog::DialogRequest&) {
            ++asked;
            return path.isEmpty() ? std::vector<UT_String>() : std::vector<UT_String>{UT_String(path)};
        });
    }
    // Clears the hook instead of putting an earlier one back, so two scripted file answers alive
    // at the same time do not nest: the first to die removes the script for both.
    ~ShellSaveFile() { GUT_FileDialog::SetDialogScript(nullptr); }
    int asked = 0;
};

// Gives each test a new project and a recorder for the message boxes. Tests read `boxes.shown` and
// clear it between steps, because the expected counts are exact.
class ExportCommandsTest : public ShellStoryTest
{
protected:
    // A fatal failure here keeps the test body from running, so the bodies can use `set` without
    // checking it for null.
    void SetUp() override
    {
        App()->OnFileNewIndirect();
        ASSERT_NE(App()->GetWorkingDocument(), nullptr);
        set = App()->GetWorkingDocument()->GetAnimationSet();
        ASSERT_NE(set, nullptr);
    }
    // Borrowed from the working document; it is valid while that document stays open.
    CAnimationSetObj* set = nullptr;
    // A member, so it is built before SetUp runs and is already there when the new project is
    // opened.
    ShellBoxes boxes;
};

} // namespace

// The split is at the last dot that follows the last slash. "/data/a.tar.gz" gives "/data/a.tar"
// and "gz"; "/x.hwpi/y" keeps its whole path, since the dot belongs to the folder. A trailing dot,
// as in "/data/a.", is dropped and leaves an empty extension.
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
        // Starts with a value that no row expects, so the rows with an empty extension prove that
        // the call overwrites the argument instead of leaving it alone.
        UT_String extension("stale");
        EXPECT_EQ(MainApplication::TabletOutputPath(UT_String(c.path), extension), UT_String(c.output)) << c.path;
        EXPECT_EQ(extension, UT_String(c.extension)) << c.path;
    }
}

namespace {

// Answers every question with its second button (Cancel), noting the boxes.
struct ShellDeclines : ShellBoxes
{
    int HandleMessage(MessageType type, const UT_String& title, const UT_String& text, const UT_String& a,
                      const UT_String& b, const UT_String& c) override
    {
        // The base class is called for its record in `shown`; its own answer is thrown away, and
        // 2, the second button, is returned in its place.
        ShellBoxes::HandleMessage(type, title, text, a, b, c);
        return 2;
    }
};

// A converter beside a resource folder that is the shipped one under
// another name: it notes the folder it was given and what it found there.
struct ShellTabletConverter
{
    // Builds a temporary folder tree in which the converter application sits beside a link to the
    // real Resources folder. The resource folder is switched first and the converter interface
    // deleted afterwards, so an instance that was set up for the former folder cannot serve the
    // test.
    ShellTabletConverter()
    {
        const QString contents = temp.file("Celvane/Contents");
        EXPECT_TRUE(QDir().mkpath(contents));
        EXPECT_TRUE(QFile::link(QStringLiteral(CVN_SOURCE_ROOT "/Resources"), contents + "/Resources"));
        const QString macos = contents + "/Quorvane File Converter.app/Contents/MacOS";
        EXPECT_TRUE(QDir().mkpath(macos));
        QFile script(macos + "/Quorvane File Converter");
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        // The script writes its first two arguments on a line each and then appends a listing of
        // the first one. The log therefore reads: folder, second argument, then the file names.
        // Both `%1` marks become the log's path; `%s` is no numbered mark for QString::arg and
        // passes through to the shell's printf.
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" \"$2\" > '%1'\nls \"$1\" >> '%1'\n")
                         .arg(log())
                         .toUtf8());
        // Closed before it is made executable and run: the bytes have to be on disk, and Linux
        // refuses to execute a file that is still open for writing.
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        PLT_Bundle::SetResourceFolder((contents + "/Resources").toStdU16String());
        QUI_ConversionInterface::DeleteInstance();
    }
    // Drops the interface that was used with this temporary tree, so a later test does not reach
    // for a converter whose folder has gone.
    ~ShellTabletConverter() { QUI_ConversionInterface::DeleteInstance(); }
    QString log() const { return temp.file("converter.log"); }

    CvnTestTemp temp;
};

} // namespace

// Both ways in are tried, the menu action and a direct call with a path. Each has to ask about the
// unsaved changes and stop at Cancel, so two questions are the whole output.
TEST_F(ExportCommandsTest, declining_to_save_exports_nothing_and_leaves_the_project_modified)
{
    ShellDeclines declines;
    set->SetModified(true);
    Trigger("ipadExport");
    App()->SaveToIPAD(UT_String("/data/a.hwpi"));
    // Exactly two: one question for each attempt. A further box, such as a failure notice after
    // the refusal, would break the count.
    ASSERT_EQ(declines.shown.size(), 2u);
    for (const ShellBoxes::Box& box : declines.shown) {
        EXPECT_EQ(box.title, UT_String("Export to Tablet App"));
        EXPECT_TRUE(box.text.ToQString().startsWith("The project has changes that are not saved.")) << box.text.utf8();
    }
    // Had the export gone on and saved, the modified mark would have been cleared.
    EXPECT_TRUE(set->IsSomethingModified());
}

// Covers the full route: the question, the save through the scripted name, the run of the
// converter and the closing information box. The converter's log shows what it was handed and
// which files were already in the project folder at that moment.
TEST_F(ExportCommandsTest, after_saving_at_the_question_the_tablet_export_hands_the_saved_project_to_the_converter)
{
    CvnTestTemp temp;
    ShellTabletConverter converter;
    ShellSaveAs saveAs(temp.file("Walk"));
    set->SetModified(true);
    Trigger("ipadExport");
    // The first box is the question and the last is the result. Boxes between them are tolerated,
    // hence the lower bound and the use of front and back.
    ASSERT_GE(boxes.shown.size(), 2u);
    EXPECT_TRUE(boxes.shown.front().text.ToQString().contains("save it now and export it?"))
        << boxes.shown.front().text.utf8();
    EXPECT_FALSE(set->IsSomethingModified());
    const QString project = App()->GetWorkingDocument()->GetProjectFolder().GetFilePath().ToQString();
    // The project folder is created inside the temporary folder under the name given to Save As,
    // so its parent is compared, not the folder itself.
    EXPECT_EQ(QFileInfo(project).absolutePath(), QFileInfo(temp.path()).absoluteFilePath());
    QFile log(converter.log());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << "the converter ran";
    const QStringList lines = QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
    // The folder, the second argument and at least one listed file are needed before the lines can
    // be indexed.
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0], project);
    EXPECT_EQ(lines[1], QStringLiteral("0"));
    // The settings file is in the listing taken by the script, so it was written before the
    // converter started.
    EXPECT_TRUE(lines.contains(QStringLiteral("conversion_settings.xml")));
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString& line) { return line.endsWith(".qvp"); }))
        << "the project file was saved before the converter ran: " << lines.join(' ').toStdString();
    EXPECT_EQ(boxes.shown.back().type, int(UT_MessageHandler::eInformation));
    EXPECT_TRUE(boxes.shown.back().text.ToQString().contains(QDir::toNativeSeparators(project)))
        << boxes.shown.back().text.utf8();
}

TEST_F(ExportCommandsTest, without_the_converter_a_saved_project_is_not_exported_and_the_box_says_where_it_was_looked_for)
{
    CvnTestTemp temp;
    ShellSaveAs saveAs(temp.file("Walk"));
    // Removes an interface that an earlier test may have left, so the converter is looked up in
    // the folder that is current now.
    QUI_ConversionInterface::DeleteInstance();
    set->SetModified(true);
    Trigger("ipadExport");
    // The save question and the error. The modified mark checked next is already clear, which
    // shows that the save comes first and is not undone by the missing converter.
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_FALSE(set->IsSomethingModified());
    const ShellBoxes::Box& box = boxes.shown.back();
    EXPECT_EQ(box.type, int(UT_MessageHandler::eError));
    EXPECT_TRUE(box.text.ToQString().contains("not installed")) << box.text.utf8();
    EXPECT_TRUE(box.text.ToQString().contains(QUI_ConversionInterface::ConverterFolder().ToQString()))
        << box.text.utf8();
    const QString project = App()->GetWorkingDocument()->GetProjectFolder().GetFilePath().ToQString();
    EXPECT_FALSE(QFile::exists(project + "/conversion_settings.xml")) << "nothing is written for a converter that is not there";
}

// Two kinds of empty range are tried: no range at all (-1 to -1) and a reversed one (5 to 2). Each
// has to end in the same single message.
TEST_F(ExportCommandsTest, an_empty_quick_swf_range_exports_nothing_after_removing_the_old_preview)
{
    SPO_SettingsMgr* settings = App()->GetWorkingDocument()->GetSPOSettingMgr();
    settings->SetPlaybackFreeRange(true);
    struct Case
    {
        const char* name;
        int start;
        int end;
    };
    for (const Case& c : {Case{"none", -1, -1}, Case{"reversed", 5, 2}}) {
        // A file with other contents is planted where the preview goes. Its disappearance proves
        // that the old preview is removed even though no new one follows, so a stale movie cannot
        // be taken for the result.
        const QString preview = MMX_SwfPlaybackDlg::GetPreviewFileSpec().GetFilePath().ToQString();
        QFile old(preview);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old preview");
        old.close();
        settings->SetPlaybackStartFrame(c.start);
        settings->SetPlaybackEndFrame(c.end);
        // Cleared for each row, because the count that follows is for one export alone.
        boxes.shown.clear();
        App()->OnQuickFlashExport();
        ASSERT_EQ(boxes.shown.size(), 1u) << c.name;
        EXPECT_EQ(boxes.shown[0].text, UT_String("Nothing to export")) << c.name;
        EXPECT_FALSE(QFileInfo::exists(preview)) << c.name;
        // The early way out has to release the flag as well; a flag left set would block the next
        // export, as the_export_in_progress_flag_blocks_a_second_start shows.
        EXPECT_FALSE(App()->IsExportInProgress());
    }
    settings->SetPlaybackFreeRange(false);
}

// The bounds of a range are both included: 1 to 1 is one frame, while 3 to 2 is none. An iterator
// that was never initialised reports zero.
TEST(ScenePlanningFrames, one_frame_ranges_and_shifted_ranges)
{
    CAnimationSetObj project;
    project.InitializeEmptyAnim(UT_String());
    AS_SceneExportIterator frames;
    EXPECT_EQ(frames.GetTotalNbOfFrames(), 0);
    frames.InitIterator(&project, true, 1, 1);
    // An empty project may have no scene or no visible frame, so the expected count is worked out
    // from the project: 1 if frame 1 exists, otherwise 0.
    const int drawable = project.GetCurrentDopeSheet() ? project.GetCurrentDopeSheet()->GetNumberOfVisibleFrames() : 0;
    EXPECT_EQ(frames.GetTotalNbOfFrames(), drawable >= 1 ? 1 : 0);
    frames.InitIterator(&project, true, 3, 2);
    EXPECT_EQ(frames.GetTotalNbOfFrames(), 0);
}

// The name "x.swf.mov" holds both extensions, and only the last may decide. `played` counts the
// visits to the movie player, so it tells which route each call took.
TEST_F(ExportCommandsTest, show_playback_goes_by_the_last_extension_and_reports_a_player_failure)
{
    CvnTestTemp temp;
    int played = 0;
    // Stands in for showing the player. The lambda refers to a local counter, so it is taken out
    // again at the end of the test.
    MMX_QuickTimePlaybackDlg::SetRunner([&](MMX_QuickTimePlaybackDlg&) { ++played; });
    const QString movie = temp.file("x.swf.mov");
    QFile file(movie);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("movie");
    file.close();
    App()->ShowPlayback(PL_FileSpec(UT_String(movie)), nullptr);
    EXPECT_EQ(played, 1);
    EXPECT_TRUE(boxes.shown.empty());

    // A SWF (any case) never reaches the movie player; one that is missing
    // cannot be copied beside the player page, which says so.
    App()->ShowPlayback(PL_FileSpec(UT_String(temp.file("clip.SWF"))), nullptr);
    // Still 1: the upper-case ".SWF" was recognised and sent the other way.
    EXPECT_EQ(played, 1);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.ToQString().contains("clip.SWF")) << boxes.shown[0].text.utf8();
    boxes.shown.clear();

    App()->ShowPlayback(PL_FileSpec(UT_String(temp.file("missing.mov"))), nullptr);
    // Still 1 for a ".mov" too: a missing file is reported before any player is shown.
    EXPECT_EQ(played, 1);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].type, 1);
    EXPECT_EQ(boxes.shown[0].text.ToQString(),
              QStringLiteral("The movie \"missing.mov\" could not be played: the file is missing, empty or cannot "
                             "be read.\n[E1255]"));
    MMX_QuickTimePlaybackDlg::SetRunner(nullptr);
}

// Follows the temporary movie through its life. It has to exist while the player runs and be gone
// once the command returns, and a preview requested in the meantime must not open a second player.
TEST_F(ExportCommandsTest, a_preview_movie_is_private_and_deleted_after_the_player_closes)
{
    ExposeFirstVectorDrawing(set, 3);
    QString shownPath;
    int players = 0;
    // Runs in place of the player, inside the call to OnDMPlaySceneAll, which makes it the one
    // moment at which the temporary file can be observed.
    MMX_QuickTimePlaybackDlg::SetRunner([&](MMX_QuickTimePlaybackDlg& player) {
        shownPath = player.Movie().GetFilePath().ToQString();
        EXPECT_TRUE(QFileInfo::exists(shownPath));
        // The rendering is over: the project may close or export while
        // the player shows, but a second preview waits for it.
        EXPECT_FALSE(App()->IsExportInProgress());
        // Counted before the nested request. If that request did open a player, this runner would
        // be entered again and the count would pass 1.
        ++players;
        App()->OnDMPlaySceneAll();
    });
    App()->OnDMPlaySceneAll();
    MMX_QuickTimePlaybackDlg::SetRunner(nullptr);
    EXPECT_FALSE(App()->IsExportInProgress());
    // An empty path means that the runner was never called. The flag is checked before this skip,
    // so it has to be released in that case too.
    if (shownPath.isEmpty())
        GTEST_SKIP() << "the new project has no drawable frame";
    EXPECT_TRUE(shownPath.startsWith(MainApplication::PrivateCacheFolder().ToQString()));
    EXPECT_TRUE(shownPath.endsWith(".mov"));
    // The same path existed inside the runner, so this is a deletion and not a file that was never
    // made.
    EXPECT_FALSE(QFileInfo::exists(shownPath));
    EXPECT_EQ(players, 1);
}

TEST_F(ExportCommandsTest, the_comic_strip_export_needs_a_focus_other_than_the_main_window)
{
    // A cancelling answer is installed although no dialog is expected. If one did open, it would
    // be closed and counted instead of waiting for a user.
    ShellExportChoice cancel;
    cancel.cancel = true;
    ShellExportDialogAnswer answer(cancel);
    if (QWidget* focus = QApplication::focusWidget())
        focus->clearFocus();
    App()->OnAppExportPrintComicStrip();
    // Zero dialogs seen: with the focus cleared the command ends before it asks anything.
    EXPECT_EQ(answer.Seen(), 0);
    EXPECT_EQ(App()->GetPendingWebExporter(), nullptr);
}

// The height follows the camera's proportions at a width of 800: 1080 * 800 / 1920 = 450. The
// result is held between 1 and 8000: 4000 x 1 would round down to 0 and gives 1, while 1 x 2048
// would be 1,638,400 and gives 8000. A camera of width 0 gives 1 as well.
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

// The empty range makes a start visible without rendering: a command that is let through shows one
// "Nothing to export" box, and a blocked one shows nothing.
TEST_F(ExportCommandsTest, the_export_in_progress_flag_blocks_a_second_start)
{
    SPO_SettingsMgr* settings = App()->GetWorkingDocument()->GetSPOSettingMgr();
    settings->SetPlaybackFreeRange(true);
    settings->SetPlaybackStartFrame(-1);
    settings->SetPlaybackEndFrame(-1);
    App()->SetExportInProgress(true);
    App()->OnQuickFlashExport();
    EXPECT_TRUE(boxes.shown.empty());
    // The test raised the flag itself, so it has to lower it itself; the blocked command did not.
    App()->SetExportInProgress(false);
    App()->OnQuickFlashExport();
    EXPECT_EQ(boxes.shown.size(), 1u);
    settings->SetPlaybackFreeRange(false);
}

// The dialog is cancelled, so the deletion cannot depend on the outcome of the new export. It
// happens merely because the command was started.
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
    // A QPointer turns null when its object is destroyed. That separates a real deletion from an
    // application that just forgot the pointer, which the last check covers on its own.
    QPointer<EX_WebExporter> pending = new IdleUpload;
    App()->SetPendingWebExporter(pending);
    ShellExportChoice cancel;
    cancel.cancel = true;
    ShellExportDialogAnswer answer(cancel);
    App()->OnAppExport();
    EXPECT_EQ(answer.Seen(), 1);
    EXPECT_TRUE(pending.isNull());
    EXPECT_EQ(App()->GetPendingWebExporter(), nullptr);
}

// The same state object passes through both updates, so the command has to write the enabled state
// each time. With a change pending, the command is enabled only if there is a template browser.
TEST_F(ExportCommandsTest, saving_the_global_library_waits_for_a_change)
{
    GUT_CmdUI state;
    QV_TemplateMgr::GetInstance()->SetModified(false, false);
    App()->OnUpdateSaveGlobalTemplates(&state);
    EXPECT_FALSE(state.IsEnabled());
    QV_TemplateMgr::GetInstance()->SetModified(false, true);
    App()->OnUpdateSaveGlobalTemplates(&state);
    EXPECT_EQ(state.IsEnabled(), App()->GetTemplateBrowserPtr() != nullptr);
    // The template manager is a singleton; the pending change made for this test is withdrawn for
    // the next one.
    QV_TemplateMgr::GetInstance()->SetModified(false, false);
}

// A GET of a page of the program's own loopback server, answered while
// this thread's event loop runs.
static QByteArray FetchLocal(const QUrl& url)
{
    // Client and server share this thread, so a blocking wait on the socket would keep the server
    // from ever answering. The loop runs the event loop in short turns instead, for five seconds
    // at most. What comes back is the raw answer, with status line and headers before the body.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(url.port()));
    QByteArray answer;
    bool sent = false;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Written once, and not before the connection stands. The path is sent fully
        // percent-encoded, as a request line needs it.
        if (!sent && socket.state() == QAbstractSocket::ConnectedState) {
            socket.write("GET " + url.path(QUrl::FullyEncoded).toUtf8() + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
            sent = true;
        }
        answer += socket.readAll();
        // The end of the answer is the server closing the connection. `sent` is tested as well,
        // because the socket may also be unconnected before the request goes out. A connection
        // that stays open would use up the five seconds.
        if (sent && socket.state() == QAbstractSocket::UnconnectedState)
            break;
    }
    // Bytes that arrived together with the close can still be in the socket's buffer, so it is
    // read once more after the loop.
    return answer + socket.readAll();
}

// Quick SWF Preview of frame 1 alone; the addresses the program asked the
// desktop to open.
static QList<QUrl> QuickSwfPreviewOfFrameOne()
{
    // Goes through the free playback range: start and end are both 1, which makes a movie of one
    // frame. The free range is switched off again before returning.
    SPO_SettingsMgr* settings = App()->GetWorkingDocument()->GetSPOSettingMgr();
    settings->SetPlaybackFreeRange(true);
    settings->SetPlaybackStartFrame(1);
    settings->SetPlaybackEndFrame(1);
    QList<QUrl> opened;
    // The handler records each address instead of starting a browser. It writes to a local list,
    // so the previous handler is put back before the function returns.
    const PLD_Opener::Handler previous = PLD_Opener::SetHandlerForTesting([&](const QUrl& url) {
        opened << url;
        return true;
    });
    App()->OnQuickFlashExport();
    PLD_Opener::SetHandlerForTesting(previous);
    settings->SetPlaybackFreeRange(false);
    return opened;
}

// Checks the preview at three levels: the bytes on disk, the pages served over loopback, and the
// page as a real browser shows it when Chromium is installed.
TEST_F(ExportCommandsTest, a_one_frame_quick_swf_is_written_and_shown_in_the_browser_page)
{
    ExposeFirstVectorDrawing(set, 3);
    const QList<QUrl> opened = QuickSwfPreviewOfFrameOne();
    EXPECT_FALSE(App()->IsExportInProgress());

    QFile movie(MMX_SwfPlaybackDlg::GetPreviewFileSpec().GetFilePath().ToQString());
    ASSERT_TRUE(movie.open(QIODevice::ReadOnly));
    const QByteArray swf = movie.readAll();
    // Eight fixed bytes, the frame rectangle and two more fields are read below, so a truncated
    // file has to stop the test here.
    ASSERT_GT(swf.size(), 12);
    EXPECT_TRUE(swf.startsWith("FWS"));
    // After the eight bytes of signature, version and length comes a rectangle packed in bits. Its
    // first five bits say how wide each of its four fields is, hence the shift by 3.
    const int nbits = (static_cast<unsigned char>(swf[8]) >> 3);
    // Five bits plus four fields, rounded up to whole bytes. With 15-bit fields that is 65 bits,
    // so (65 + 7) / 8 = 9 bytes.
    const int rectBytes = (5 + 4 * nbits + 7) / 8;
    // Steps over the two bytes of the frame rate to reach the frame count. With the 9-byte
    // rectangle of the example this is 8 + 9 + 2 = 19.
    const int at = 8 + rectBytes + 2;
    ASSERT_GT(swf.size(), at + 1);
    // The count is stored low byte first; one frame was asked for. The file starts with "FWS", the
    // uncompressed form, so the header can be read in place.
    EXPECT_EQ(static_cast<unsigned char>(swf[at]) | static_cast<unsigned char>(swf[at + 1]) << 8, 1);
    // The page is opened exactly once, and the list can be indexed after this.
    ASSERT_EQ(opened.size(), 1);
    // The page is served over loopback, and the movie beside it.
    const QUrl page = opened[0];
    EXPECT_EQ(page.scheme(), QStringLiteral("http"));
    EXPECT_EQ(page.host(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(page.path(), QStringLiteral("/swfPlayer/player.html"));
    const QByteArray served = FetchLocal(page);
    EXPECT_TRUE(served.startsWith("HTTP/1.1 200")) << served.left(40).toStdString();
    EXPECT_TRUE(served.contains("../movie.swf"));
    // Relative to /swfPlayer/player.html this resolves to /movie.swf, the same step that the
    // page's own reference takes.
    const QByteArray movieServed = FetchLocal(page.resolved(QUrl(QStringLiteral("../movie.swf"))));
    EXPECT_TRUE(movieServed.startsWith("HTTP/1.1 200"));
    // The answer still carries its HTTP headers, so the movie is compared with the end of it.
    EXPECT_TRUE(movieServed.endsWith(swf)) << "the exported movie itself";
    // The writer's size report of the uncompressed movie is shown under it.
    const QByteArray report = FetchLocal(page.resolved(QUrl(QStringLiteral("size-report.txt"))));
    EXPECT_TRUE(report.startsWith("HTTP/1.1 200")) << report.left(40).toStdString();
    EXPECT_TRUE(report.contains("Detailed size report")) << report.toStdString();
    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    // Without Chromium the test ends here as passed; the checks above have already covered the
    // served files.
    if (chromium.isEmpty())
        return;
    // A profile folder of its own keeps the browser apart from a user's settings and from another
    // running instance.
    CvnTestTemp profile;
    QProcess browser;
    // Chromium loads the page, gives its scripts a budget of virtual time and prints the resulting
    // document. The size report therefore has to have been fetched and inserted by the page, not
    // just be available at its address.
    browser.start(chromium, {"--headless", "--no-sandbox", "--disable-gpu", "--user-data-dir=" + profile.path(),
                             "--virtual-time-budget=5000", "--dump-dom", page.toString()});
    // The page server answers from this program's event loop.
    QElapsedTimer clock;
    clock.start();
    // Waiting on the process directly would stop the event loop and with it the server, and the
    // browser would wait for a page that never comes. The loop gives up after sixty seconds, and
    // the check that follows then fails.
    while (browser.state() != QProcess::NotRunning && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(browser.state(), QProcess::NotRunning);
    const QString dom = QString::fromUtf8(browser.readAllStandardOutput());
    EXPECT_TRUE(dom.contains(QStringLiteral("Detailed size report"))) << "the browser shows it: " << dom.toStdString();
}

// Changes three export options the way Customize stores them, makes a preview and reads the effect
// in the movie's header. The options must also come through the preview unchanged.
TEST_F(ExportCommandsTest, a_quick_swf_preview_uses_the_options_saved_from_customize_and_keeps_them)
{
    ExposeFirstVectorDrawing(set, 3);
    PR_Preferences* preferences = PR_Preferences::GetInstance();
    auto store = [&](const char* key, int value) {
        preferences->StoreUserPref(UT_String("Export"), UT_String(key), value);
    };
    // Compression off keeps the header readable, so the frame count can be taken straight from the
    // bytes.
    store("FlashCompression", 0);
    store("FlashJpegQuality", 33);
    store("IncludePreloader", 1);
    QuickSwfPreviewOfFrameOne();
    QFile movie(MMX_SwfPlaybackDlg::GetPreviewFileSpec().GetFilePath().ToQString());
    ASSERT_TRUE(movie.open(QIODevice::ReadOnly));
    const QByteArray swf = movie.readAll();
    ASSERT_TRUE(swf.startsWith("FWS"));
    const int nbits = (static_cast<unsigned char>(swf[8]) >> 3);
    // The same walk over the header as in the one-frame test: eight bytes, the packed rectangle,
    // two bytes of rate.
    const int at = 8 + (5 + 4 * nbits + 7) / 8 + 2;
    ASSERT_GT(swf.size(), at + 1);
    // Two frames of loading screen plus the one exported frame make 3; without the preloader
    // option the count is 1, as the one-frame test shows.
    EXPECT_EQ(static_cast<unsigned char>(swf[at]) | static_cast<unsigned char>(swf[at + 1]) << 8, 3)
        << "the loading screen's two frames before the one frame, as Customize asked";
    EXPECT_EQ(preferences->LoadUserPref(UT_String("Export"), UT_String("IncludePreloader"), -1), 1);
    EXPECT_EQ(preferences->LoadUserPref(UT_String("Export"), UT_String("FlashJpegQuality"), -1), 33);
    // Preferences outlive the test, so the quality is set to 80 and the preloader switched off for
    // those that follow.
    store("FlashJpegQuality", 80);
    store("IncludePreloader", 0);
}

namespace {

// Triggers a shipped action the way its menu entry does.
void TriggerShipped(const char* id)
{
    // The assertion below returns from this helper and not from the test. A caller therefore goes
    // on after an unknown id, and its own checks on dialogs or files run as well.
    GUT_Action* action = App()->GetAccelerators().GetAction(QString::fromLatin1(id));
    ASSERT_NE(action, nullptr) << id;
    action->GetQAction()->trigger();
}

// The new project's current scene with two coloured drawings: a red one
// over the whole camera and a small blue one in front of it, shown at
// frames 0 to 2; the current cell is frame 1 of the blue level.
struct TwoDrawings
{
    // The red box reaches 40,000 units each way, far past the camera, while the blue one reaches
    // 300 around the centre. Depth 10 puts blue in front of red at 0. Tests rely on this: near the
    // corner, at (2, 2), a frame is red, and at the centre, (48, 27), it is blue.
    explicit TwoDrawings(CAnimationSetObj& set)
    {
        // Sets the camera to 96 x 54, the size that the expected pictures and the sampled points
        // are based on.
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
        // Frames count from 0 here, so 1 is the second of the three; it is also the frame that
        // Expected draws.
        AS_GlobalCellIteratorObservable::GetInstance().SetCurrentPos(
            1, order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, front->GetLevelId()));
    }
    // Frame 1 as the renderer draws it by itself.
    QImage Expected(const CAnimationSetObj& set) const
    {
        // Draws through the frame renderer directly, without any export code, which makes the
        // picture an independent reference. The result is brought to one fixed pixel format, so
        // tests can compare it by equality with pictures converted the same way. A missing canvas
        // image gives a null picture.
        SR_BitMapCanvasQImage canvas;
        SR_BitMapRenderer adaptor(true, true, false, false, true, true, false);
        VS_FrameRenderer renderer;
        renderer.Setup(true, unsigned(set.GetCameraWidth()), unsigned(set.GetCameraHeight()), &canvas, nullptr,
                       &adaptor, 32);
        renderer.SetRenderScene(scene);
        EXPECT_TRUE(renderer.Render(1, nullptr, nullptr));
        return canvas.GetImage() ? canvas.GetImage()->convertToFormat(QImage::Format_ARGB32) : QImage();
    }
    // Borrowed from the project, like `set` in the fixture.
    CDopeSheetObj* scene = nullptr;
};

int LargestChannelDifference(QRgb a, QRgb b)
{
    // The largest of the red, green and blue differences; alpha is left out. (210, 20, 20) against
    // (207, 21, 20) gives 3.
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// The player's picture beside the renderer's at the points of a grid, every
// `step` pixels from `edge` in, that lie `margin` pixels inside one colour of
// the reference: counts those near each listed colour and reports up to five
// points where the picture differs.
struct InsideColours
{
    // One entry for each listed colour, in the order of the list. A point adds to the count by its
    // colour in the reference, so the counts show that the reference really contains what is being
    // compared.
    std::vector<int> counts;
    // Goes on counting past the five points that are reported.
    int differing = 0;
};

InsideColours CompareInsideColours(const QImage& reference, const QImage& shown, int edge, int step, int margin,
                                   std::initializer_list<QRgb> colours)
{
    // Walks a grid over the reference and reads the same coordinates in `shown`, so both pictures
    // must have the same size. `edge` must not be smaller than `margin`, or the patch around the
    // outermost points would lie outside the picture.
    InsideColours result;
    result.counts.assign(colours.size(), 0);
    for (int y = edge; y < reference.height() - edge; y += step)
        for (int x = edge; x < reference.width() - edge; x += step) {
            const QRgb c = reference.pixel(x, y);
            // A point counts as inside a colour if the square of 2 * margin + 1 pixels around it
            // varies by at most 1 from its centre; a margin of 3 checks 49 pixels. Points near an
            // outline fail this and are passed over, because two renderers may smooth an edge
            // differently.
            bool uniform = true;
            for (int d = -margin; d <= margin && uniform; ++d)
                for (int e = -margin; e <= margin && uniform; ++e)
                    uniform = LargestChannelDifference(reference.pixel(x + d, y + e), c) <= 1;
            if (!uniform)
                continue;
            // Each comparison adds 0 or 1 to its colour's count, with a tolerance of 3. A uniform
            // point that matches none of the listed colours adds nothing here but is still
            // compared below.
            int i = 0;
            for (QRgb colour : colours)
                result.counts[std::size_t(i++)] += LargestChannelDifference(c, colour) <= 3;
            // The counter goes up only where the pictures differ, and the limit is tested on the
            // new value: the sixth difference is counted without another message. Each message
            // also fails the test by itself.
            if (LargestChannelDifference(shown.pixel(x, y), c) > 3 && ++result.differing <= 5)
                ADD_FAILURE() << "at (" << x << ", " << y << ") " << std::hex << shown.pixel(x, y) << " for " << c;
        }
    return result;
}

} // namespace

namespace {

// The user at the snapshot dialog: the file through Browse, the all-frames
// box, Customize (when asked), then OK; `keepOpen` notes whether the dialog
// was still up after OK (a refused file), and then cancels it.
struct SnapshotChoice
{
    // Callers fill this by position, so the order of the fields matters: {name, false, true} asks
    // for Customize, and {QString(), false, false, true} cancels.
    QString path;
    bool allFrames = false;
    bool customize = false;
    bool cancel = false;
};

// Runs while the dialog is open and always leaves it closed: by Cancel at once, by an accepted OK,
// or by Cancel after a refused OK. `stayedOpen` is written only when OK was pressed, so a
// cancelled run leaves the caller's value as it was.
void FillSnapshotDialog(QDialog* dialog, const SnapshotChoice& choice, bool* stayedOpen = nullptr)
{
    auto* bar = dialog->findChild<UI_OKCancelButtons*>(QStringLiteral("m_OKCancelButtons"));
    if (choice.cancel) {
        emit bar->clickedCancel();
        return;
    }
    // An empty path leaves the file name that the dialog offers.
    if (!choice.path.isEmpty()) {
        const QString path = choice.path;
        // The script is needed just for the click, which opens the file dialog and returns when it
        // is answered. It is cleared afterwards, not put back, so a file script held by the test
        // would be lost. The test that holds one cancels before this point.
        GUT_FileDialog::SetDialogScript(
            [path](const GUT_FileDialog::DialogRequest&) { return std::vector<UT_String>{UT_String(path)}; });
        dialog->findChild<QPushButton*>(QStringLiteral("browse"))->click();
        GUT_FileDialog::SetDialogScript(nullptr);
    }
    // The file comes first, then the box, then Customize, and OK last, so OK sees the complete set
    // of choices.
    dialog->findChild<QCheckBox*>(QStringLiteral("allFrames_Checkbox"))->setChecked(choice.allFrames);
    if (choice.customize)
        dialog->findChild<QPushButton*>(QStringLiteral("customize"))->click();
    bar->getOKButton()->click();
    if (stayedOpen)
        *stayedOpen = dialog->isVisible();
    // A refused file leaves the dialog open. It has to be cancelled here, or the command that
    // opened it would never return.
    if (dialog->isVisible())
        emit bar->clickedCancel();
}

QStringList FilesIn(const QString& folder)
{
    // Sorted by name and without folders, so a test can compare the whole list with the files it
    // expects and notice any leftover.
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// A file of the user's that is there before the command runs, last changed
// at `changed` when that is given.
void PlaceUsersFile(const QString& path, const QByteArray& bytes, const QDateTime& changed = QDateTime())
{
    // The assertions return from this helper alone; callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
    // Flushed before the time is set. Bytes still in the buffer would otherwise be written later
    // and renew the modification time.
    ASSERT_TRUE(file.flush());
    if (changed.isValid()) {
        ASSERT_TRUE(file.setFileTime(changed, QFileDevice::FileModificationTime));
    }
}

// Makes the graphics exporter's settings dialog answer with the codec and
// depth while it lives.
struct ImageSettingsAnswer
{
    // Takes a four-letter code; the array of five includes the terminating zero, so a code of
    // another length does not compile. The runner captures `this` for its counter, so it must be
    // removed before the object dies.
    ImageSettingsAnswer(const char (&codec)[5], int depth)
    {
        const std::uint32_t type = PLMV_FourCC(codec);
        PLMV_MovieExport::SetUserDialogRunner([this, type, depth](PLMV_AtomContainer& settings) {
            ++asked;
            // Fills the settings record by hand. The loop writes the code's highest byte first,
            // with shifts of 24, 16, 8 and 0, so the byte order does not depend on the machine.
            // The depth goes into byte 9 and therefore has to fit in one byte.
            std::uint8_t spatial[14] = {};
            for (int i = 0; i < 4; ++i)
                spatial[i] = std::uint8_t(type >> (24 - 8 * i));
            spatial[9] = std::uint8_t(depth);
            spatial[12] = 0x03;
            settings.Set(PLMV_FourCC("vide"), PLMV_FourCC("sptl"), spatial, sizeof spatial);
            return true;
        });
    }
    // Takes the runner out again, since it would otherwise count into a destroyed object.
    ~ImageSettingsAnswer() { PLMV_MovieExport::SetUserDialogRunner(nullptr); }
    int asked = 0;
};

void ForgetSnapshotPreferences()
{
    // Two places are reset: the snapshot's own choices, and the picture settings made in
    // Customize, which are kept under "ExportQuickTime". Leaving the second would let the format
    // chosen in one test decide the files of another.
    PR_Preferences::GetInstance()->DeleteUserPref(UT_String("ExportSnapshot"));
    PR_Preferences::GetInstance()->StoreUserBinaryPref(UT_String("ExportQuickTime"), UT_String("xerg"), std::string());
}

} // namespace

TEST_F(ExportCommandsTest, a_snapshot_writes_the_current_frame_as_the_renderer_draws_it_through_its_dialog)
{
    ForgetSnapshotPreferences();
    TwoDrawings drawings(*set);
    // Drawn before the command runs, so the export cannot influence its own reference.
    const QImage expected = drawings.Expected(*set);
    ASSERT_EQ(expected.size(), QSize(96, 54));
    // The frame shows both drawings, so a blank picture cannot pass.
    EXPECT_LT(LargestChannelDifference(expected.pixel(2, 2), qRgb(210, 20, 20)), 3);
    EXPECT_LT(LargestChannelDifference(expected.pixel(48, 27), qRgb(20, 30, 190)), 3);

    CvnTestTemp temp;
    {
        // The answer lives in a block of its own, so the dialog hook is gone before the results
        // are examined.
        ShellDialogAnswer answer("EX_ExportSnapshotDlg",
                                 [&](QDialog* dialog) { FillSnapshotDialog(dialog, {temp.file("frame.png")}); });
        TriggerShipped("snapshotExport");
        EXPECT_EQ(answer.Seen(), 1);
    }
    EXPECT_TRUE(boxes.shown.empty());
    // Compares the complete listing, so a temporary file left beside the picture would fail too.
    ASSERT_EQ(FilesIn(temp.path()), QStringList{QStringLiteral("frame.png")});
    // PNG at automatic depth keeps the alpha channel.
    const QImage written(temp.file("frame.png"));
    EXPECT_TRUE(written.hasAlphaChannel());
    // PNG loses nothing, so the pixels have to be identical; the JPEG tests allow a tolerance
    // instead.
    EXPECT_EQ(written.convertToFormat(QImage::Format_ARGB32), expected);
    // The chosen path is kept for the next snapshot.
    EXPECT_EQ(PR_Preferences::GetInstance()->LoadUserPref(UT_String("ExportSnapshot"), UT_String("UserPath"),
                                                          UT_String()),
              UT_String(temp.file("frame.png")));
    EXPECT_FALSE(App()->IsExportInProgress());
    // The status bar says where the picture went.
    ASSERT_NE(App()->GetFileWrittenNote(), nullptr);
    EXPECT_FALSE(App()->GetFileWrittenNote()->isHidden());
    EXPECT_EQ(App()->GetFileWrittenNote()->toolTip(), QFileInfo(temp.file("frame.png")).absoluteFilePath());
}

// The name as the dialog offers it, without an extension: the pictures take
// their format's, and the status bar names the first of them, not the
// picture an earlier snapshot left under the plain name.
TEST_F(ExportCommandsTest, a_snapshot_named_without_an_extension_is_named_in_the_status_bar_with_its_formats)
{
    // Takes all frames under the bare name "still", so the first picture becomes still0001.png. An
    // older still.png lies beside it as a trap for code that would look for the picture under the
    // plain name.
    ForgetSnapshotPreferences();
    TwoDrawings drawings(*set);
    CvnTestTemp temp;
    ASSERT_NO_FATAL_FAILURE(
        PlaceUsersFile(temp.file("still.png"), "an earlier picture", QDateTime::currentDateTime().addDays(-1)));
    ShellDialogAnswer answer("EX_ExportSnapshotDlg",
                             [&](QDialog* dialog) { FillSnapshotDialog(dialog, {temp.file("still"), true}); });
    TriggerShipped("snapshotExport");
    EXPECT_EQ(answer.Seen(), 1);
    EXPECT_TRUE(boxes.shown.empty());
    // Proves that the numbered picture exists before the status bar is expected to name it.
    ASSERT_TRUE(QFileInfo(temp.file("still0001.png")).isFile());
    ASSERT_NE(App()->GetFileWrittenNote(), nullptr);
    EXPECT_FALSE(App()->GetFileWrittenNote()->isHidden());
    EXPECT_EQ(App()->GetFileWrittenNote()->toolTip().toStdString(),
              QFileInfo(temp.file("still0001.png")).absoluteFilePath().toStdString());
}

TEST_F(ExportCommandsTest, a_snapshot_of_all_frames_writes_one_numbered_picture_per_frame_of_the_visible_scenes)
{
    ForgetSnapshotPreferences();
    TwoDrawings drawings(*set);
    // The number of files is taken from the iterator over the project's frames and is not written
    // down as a constant. It has to be above 1, or the numbering would not be tested.
    AS_SceneExportIterator all;
    all.InitIterator(set, AS_SceneExportIterator::eAllFrames);
    const int count = all.GetTotalNbOfFrames();
    ASSERT_GT(count, 1);
    CvnTestTemp temp;
    ShellDialogAnswer answer("EX_ExportSnapshotDlg", [&](QDialog* dialog) {
        FillSnapshotDialog(dialog, {temp.file("shot.png"), true});
    });
    TriggerShipped("snapshotExport");
    QStringList names;
    // The number goes between name and extension, counts from 1 and is padded to four digits:
    // shot0001.png, shot0002.png. The padding also makes the order by name the order of the
    // frames.
    for (int i = 1; i <= count; ++i)
        names << QStringLiteral("shot%1.png").arg(i, 4, 10, QLatin1Char('0'));
    EXPECT_EQ(FilesIn(temp.path()), names);
    // The second frame is the one the current cell shows.
    EXPECT_EQ(QImage(temp.file("shot0002.png")).convertToFormat(QImage::Format_ARGB32), drawings.Expected(*set));
    ASSERT_NE(App()->GetFileWrittenNote(), nullptr);
    // With several pictures written, the status bar names the first.
    EXPECT_EQ(App()->GetFileWrittenNote()->toolTip(), QFileInfo(temp.file("shot0001.png")).absoluteFilePath());
    // The box is remembered for the next snapshot.
    EXPECT_EQ(PR_Preferences::GetInstance()->LoadUserPref(UT_String("ExportSnapshot"), UT_String("AllFrames"), 0), 1);
}

namespace {

// The commands that must wait while an export's dialog holds the project.
std::vector<std::string> EnabledWhileExporting()
{
    using Update = void (MainApplication::*)(GUT_CmdUI*);
    // Pairs a readable name with the update handler that enables each menu entry. The tests that
    // expect 8 enabled commands count the rows of this table, so a new row changes that number.
    const std::pair<const char*, Update> updates[] = {
        {"fileClose", &MainApplication::OnUpdateFileClose},
        {"appExport", &MainApplication::OnUpdateAppExport},
        {"snapshotExport", &MainApplication::OnUpdateSnapshotExport},
        {"jpgExport", &MainApplication::OnUpdateJpgExport},
        {"printerExport", &MainApplication::OnUpdatePrinterExport},
        {"pdfDrawingExport", &MainApplication::OnUpdatePdfDrawingExport},
        {"quickFlashExport", &MainApplication::OnUpdateQuickFlashExport},
        {"playMovie", &MainApplication::OnUpdatePlayMovie},
    };
    std::vector<std::string> enabled;
    for (const auto& [name, update] : updates) {
        // A new state for each command, so the result of one handler cannot be taken for that of
        // the next.
        GUT_CmdUI state;
        (App()->*update)(&state);
        if (state.IsEnabled())
            enabled.push_back(name);
    }
    // Returns names and not a count, so a failed comparison shows which command was wrongly
    // enabled.
    return enabled;
}

// What a user can do to the main window while a dialog is up: the
// dialog must block it, and the document must outlast every close request.
void ExpectTheDocumentWaits(QDialog* dialog, CAnimationSetObj* set)
{
    // Has to be called while the dialog is up, from inside the scripted answer. It checks the
    // modality, the disabled commands and the last line of defence, the close handler itself.
    EXPECT_NE(dialog->windowModality(), Qt::NonModal);
    EXPECT_EQ(QApplication::activeModalWidget(), dialog);
    EXPECT_EQ(EnabledWhileExporting(), std::vector<std::string>());
    // A close that reaches the program all the same (a posted command)
    // leaves the project open.
    App()->OnFileClose();
    // The close handler was called directly, past the disabled menu entry, and must refuse on its
    // own. The next check compares pointers, so a project that was closed and replaced by a new
    // one would be noticed.
    ASSERT_NE(App()->GetWorkingDocument(), nullptr);
    EXPECT_EQ(App()->GetWorkingDocument()->GetAnimationSet(), set);
}

} // namespace

// The checks run inside the open dialog, and then the same dialog is answered with a real export.
// The movie at the end shows that the refused close did no harm to the export.
TEST_F(ExportCommandsTest, the_export_dialog_holds_the_document_until_it_is_answered)
{
    TwoDrawings drawings(*set);
    CvnTestTemp temp;
    ShellExportChoice choice;
    choice.path = temp.file("held.swf");
    choice.format = QStringLiteral("Flash Movie");
    choice.type = "fullMovie";
    choice.range = "all";
    // The order matters: filling the dialog presses OK and ends it, so the checks have to come
    // before.
    ShellDialogAnswer answer("EX_ExportDialog", [&](QDialog* dialog) {
        ExpectTheDocumentWaits(dialog, set);
        ShellFillExportDialog(dialog, choice);
    });
    TriggerShipped("appExport");
    EXPECT_EQ(answer.Seen(), 1);
    EXPECT_TRUE(QFileInfo::exists(choice.path)) << "the export ran on the project that stayed open";
    EXPECT_EQ(EnabledWhileExporting().size(), 8u) << "every command is back once the export ends";
}

TEST_F(ExportCommandsTest, the_snapshot_dialog_holds_the_document_and_the_other_export_commands)
{
    ForgetSnapshotPreferences();
    TwoDrawings drawings(*set);
    ShellDialogAnswer answer("EX_ExportSnapshotDlg", [&](QDialog* dialog) {
        ExpectTheDocumentWaits(dialog, set);
        EXPECT_TRUE(EX_Export::IsRunning());
        // Cancels, so the release of the running mark and of the commands is tested on the path
        // where nothing is exported.
        FillSnapshotDialog(dialog, {QString(), false, false, true});
    });
    TriggerShipped("snapshotExport");
    EXPECT_EQ(answer.Seen(), 1);
    EXPECT_FALSE(EX_Export::IsRunning());
    EXPECT_EQ(EnabledWhileExporting().size(), 8u);
}

TEST_F(ExportCommandsTest, export_as_jpeg_asks_for_its_file_and_writes_the_frame_as_a_jpeg_picture)
{
    if (!CvnOutside::HasImageMagick())
        GTEST_SKIP() << "ImageMagick reads the picture back (tools/setup.sh installs it)";
    PR_Preferences::GetInstance()->DeleteUserPref(UT_String("ExportJpeg"));
    TwoDrawings drawings(*set);
    const QImage expected = drawings.Expected(*set);
    CvnTestTemp temp;
    QString title;
    // Starts as true, so the later check fails if the dialog never came up and the value was never
    // read.
    bool customizable = true;
    ShellDialogAnswer answer("EX_ExportSnapshotDlg", [&](QDialog* dialog) {
        title = dialog->windowTitle();
        customizable = dialog->findChild<QPushButton*>(QStringLiteral("customize"))->isVisible();
        // The name is given without an extension; the listing below shows that the command adds
        // ".jpg".
        FillSnapshotDialog(dialog, {temp.file("frame")});
    });
    TriggerShipped("jpgExport");
    EXPECT_EQ(answer.Seen(), 1);
    EXPECT_EQ(title, QStringLiteral("Export as JPEG"));
    EXPECT_FALSE(customizable);
    EXPECT_TRUE(boxes.shown.empty());
    ASSERT_EQ(FilesIn(temp.path()), QStringList{QStringLiteral("frame.jpg")});
    QString format;
    const QImage read = CvnOutside::ReadWithImageMagick(temp.file("frame.jpg"), &format);
    EXPECT_EQ(format, QStringLiteral("JPEG"));
    ASSERT_EQ(read.size(), expected.size());
    // JPEG changes pixels slightly, so the mean difference is limited to 8 where the PNG test asks
    // for equality.
    EXPECT_LE(CvnOutside::MeanDifference(read, expected), 8.0);
    // The snapshot's own choices are not the JPEG command's.
    EXPECT_EQ(PR_Preferences::GetInstance()->LoadUserPref(UT_String("ExportJpeg"), UT_String("UserPath"), UT_String()),
              UT_String(temp.file("frame.jpg")));
    ASSERT_NE(App()->GetFileWrittenNote(), nullptr);
    EXPECT_EQ(App()->GetFileWrittenNote()->toolTip(), QFileInfo(temp.file("frame.jpg")).absoluteFilePath())
        << "the status bar names the picture written";
}

// A full disk is simulated at the moment the new file is synced. The earlier picture has to keep
// its bytes, which requires that the new one is not written straight over it.
TEST_F(ExportCommandsTest, a_snapshot_that_cannot_be_written_says_so_and_keeps_the_earlier_picture)
{
    ForgetSnapshotPreferences();
    TwoDrawings drawings(*set);
    CvnTestTemp temp;
    const QString earlier = temp.file("frame.png");
    {
        QFile file(earlier);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the earlier picture");
    }
    // The disk is full where the picture goes.
    const std::string folder = QFile::encodeName(temp.path()).toStdString();
    // Returns an error code to make a step fail and 0 to let it pass. The prefix test limits the
    // fault to the temporary folder, so files that the program stores elsewhere during the command
    // are not hit.
    PLF_Durable::SetFaultForTesting([folder](PLF_Durable::Step step, const std::string& path) {
        return step == PLF_Durable::Step::SyncFile && path.compare(0, folder.size(), folder) == 0 ? ENOSPC : 0;
    });
    ShellDialogAnswer answer("EX_ExportSnapshotDlg", [&](QDialog* dialog) { FillSnapshotDialog(dialog, {earlier}); });
    TriggerShipped("snapshotExport");
    // Cleared right after the command; the fault is process-wide and would reach later writes.
    PLF_Durable::SetFaultForTesting(nullptr);
    EXPECT_EQ(answer.Seen(), 1);
    // The one box is the failure message; the existing file leads to no replace question in a
    // message box here.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.ToQString().startsWith(QStringLiteral("frame.png could not be written.")))
        << boxes.shown[0].text.ToQString().toStdString();
    EXPECT_TRUE(!App()->GetFileWrittenNote() || App()->GetFileWrittenNote()->isHidden())
        << "a picture not written is not named as written";
    QFile file(earlier);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("the earlier picture"));
    // No half-written file is left beside the old picture.
    EXPECT_EQ(FilesIn(temp.path()), QStringList{QStringLiteral("frame.png")});
}

TEST_F(ExportCommandsTest, the_settings_chosen_in_customize_serve_the_next_snapshots)
{
    ForgetSnapshotPreferences();
    TwoDrawings drawings(*set);
    const QImage expected = drawings.Expected(*set);
    CvnTestTemp temp;
    // Kept alive over both snapshots. Its counter going from 1 to 1 is the proof that the second
    // snapshot used the stored settings and did not open the settings dialog.
    ImageSettingsAnswer jpeg("jpeg", 0);
    // Names that do not say a kind: the settings choose it (a name ending
    // in ".png" would make a PNG).
    {
        ShellDialogAnswer answer("EX_ExportSnapshotDlg", [&](QDialog* dialog) {
            FillSnapshotDialog(dialog, {temp.file("first"), false, true});
        });
        TriggerShipped("snapshotExport");
    }
    EXPECT_EQ(jpeg.asked, 1);
    // Customize has stored something under the entry that ForgetSnapshotPreferences resets; this
    // is what the second snapshot reads.
    EXPECT_FALSE(PR_Preferences::GetInstance()
                     ->LoadUserBinaryPref(UT_String("ExportQuickTime"), UT_String("xerg"))
                     .empty());
    // A second snapshot, without Customize, writes JPEG again.
    {
        ShellDialogAnswer answer("EX_ExportSnapshotDlg",
                                 [&](QDialog* dialog) { FillSnapshotDialog(dialog, {temp.file("second")}); });
        TriggerShipped("snapshotExport");
    }
    EXPECT_EQ(jpeg.asked, 1);
    // Both names got their extension from the chosen format, including the one whose dialog never
    // opened Customize.
    EXPECT_EQ(FilesIn(temp.path()), (QStringList{QStringLiteral("first.jpg"), QStringLiteral("second.jpg")}));
    for (const char* name : {"first.jpg", "second.jpg"}) {
        QImageReader reader(temp.file(name));
        EXPECT_EQ(reader.format(), QByteArray("jpeg")) << name;
        const QImage picture = reader.read();
        // Automatic depth is 24 bits for JPEG: no alpha.
        EXPECT_FALSE(picture.hasAlphaChannel()) << name;
        ASSERT_EQ(picture.size(), expected.size()) << name;
        // Sampled in the middle of each colour, with a tolerance of 12 for the losses of JPEG.
        EXPECT_LE(LargestChannelDifference(picture.pixel(48, 27), expected.pixel(48, 27)), 12) << name;
        EXPECT_LE(LargestChannelDifference(picture.pixel(2, 2), expected.pixel(2, 2)), 12) << name;
    }
}

// Runs four cases in a fixed order. The folder "gone" made by the first is the folder that the
// second offers as a file name, so the blocks cannot be swapped.
TEST_F(ExportCommandsTest,
       a_snapshot_dialog_makes_a_missing_folder_refuses_a_folder_and_a_cell_past_the_scene_has_no_frame)
{
    ForgetSnapshotPreferences();
    TwoDrawings drawings(*set);
    CvnTestTemp temp;
    bool stayedOpen = false;
    // A missing folder is made once the user agrees (the answer is yes).
    {
        ShellDialogAnswer answer("EX_ExportSnapshotDlg", [&](QDialog* dialog) {
            FillSnapshotDialog(dialog, {temp.file("gone/frame.png")}, &stayedOpen);
        });
        TriggerShipped("snapshotExport");
    }
    // The same flag serves the first two cases: the accepted file leaves it false, the refused
    // folder turns it true.
    EXPECT_FALSE(stayedOpen);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.ToQString().startsWith(
        QStringLiteral("The folder %1 does not exist.").arg(temp.file("gone"))))
        << boxes.shown[0].text.ToQString().toStdString();
    EXPECT_EQ(FilesIn(temp.file("gone")), QStringList{QStringLiteral("frame.png")});

    // A folder is no file.
    boxes.shown.clear();
    {
        ShellDialogAnswer answer("EX_ExportSnapshotDlg", [&](QDialog* dialog) {
            FillSnapshotDialog(dialog, {temp.file("gone")}, &stayedOpen);
        });
        TriggerShipped("snapshotExport");
    }
    // The helper noted the open dialog and then cancelled it, so the refusal ends the command
    // without a picture.
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, UT_String("Invalid File Name parameter.\n[E1102]"));

    // A relative stored path is replaced by the Movies folder's "output".
    PR_Preferences::GetInstance()->StoreUserPref(UT_String("ExportSnapshot"), UT_String("UserPath"),
                                                 UT_String("relative/place.png"));
    // The expected path is built with the same file class the program uses, so the test does not
    // depend on where the Movies folder lies.
    PL_FileSpec movies;
    movies.IFileSpec(PL_FileSpec::MoviesFolder);
    movies.Add(UT_String("output"));
    QString shown;
    {
        ShellDialogAnswer answer("EX_ExportSnapshotDlg", [&](QDialog* dialog) {
            shown = dialog->findChild<QLineEdit*>(QStringLiteral("filename"))->text();
            FillSnapshotDialog(dialog, {QString(), false, false, true});
        });
        TriggerShipped("snapshotExport");
    }
    EXPECT_EQ(shown, movies.GetFilePath().ToQString()) << "the local path, with slashes";

    // A current cell past the scene's last frame has nothing to snap.
    boxes.shown.clear();
    // Five frames past the number of visible frames, so the position stays outside the scene even
    // if its length changes.
    AS_GlobalCellIteratorObservable::GetInstance().SetCurrentFrame(drawings.scene->GetNumberOfVisibleFrames() + 5);
    {
        ShellDialogAnswer answer("EX_ExportSnapshotDlg",
                                 [&](QDialog* dialog) { FillSnapshotDialog(dialog, {temp.file("late.png")}); });
        TriggerShipped("snapshotExport");
    }
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, UT_String("No frame to export.\n[E1093]"));
    // The listing leaves out folders, so "gone" and its picture do not count; empty means that
    // late.png was not written.
    EXPECT_TRUE(FilesIn(temp.path()).isEmpty());
}

TEST_F(ExportCommandsTest, jpeg_export_without_frames_says_so_and_without_a_comic_page_exporter_asks_in_its_dialog)
{
    // Installed to catch the wrong question: the path is never meant to be used, and the test ends
    // by checking that it was not asked for.
    ShellSaveFile save(QStringLiteral("/nowhere/comic.jpg"));
    // An empty project has no frame.
    TriggerShipped("jpgExport");
    // With no frame in the project the command stops at the message, before a dialog. No answer is
    // installed yet at this point.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, UT_String("No frame to export.\n[E1096]"));
    boxes.shown.clear();
    TwoDrawings drawings(*set);
    ShellDialogAnswer answer("EX_ExportSnapshotDlg", [&](QDialog* dialog) {
        FillSnapshotDialog(dialog, {QString(), false, false, true});
    });
    TriggerShipped("jpgExport");
    EXPECT_EQ(answer.Seen(), 1) << "the JPEG dialog, not the comic exporter's file question";
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(save.asked, 0);
}

namespace {

// Answers each question with the next scripted button (1 the first, 2 the
// second), Yes once the script runs out, recording what was shown.
struct ScriptedBoxes : UT_MessageHandler
{
    // Takes the buttons in the order in which the questions are expected; {2} refuses the first
    // question and accepts the rest.
    explicit ScriptedBoxes(std::vector<int> answers)
        : script(std::move(answers))
    {}
    int HandleMessage(MessageType type, const UT_String& title, const UT_String& text, const UT_String&,
                      const UT_String&, const UT_String&) override
    {
        shown.push_back({int(type), title, text});
        // The position moves on only while the script lasts. Information boxes pass through here
        // as well and use up an entry if one is left.
        if (next < script.size())
            return script[next++];
        return 1;
    }
    int AskSaveChange(bool, const UT_String&, const UT_String&) override { return 2; }
    std::vector<int> script;
    std::size_t next = 0;
    std::vector<ShellBoxes::Box> shown;
    // Declared last, so it is set up after the members that HandleMessage uses and is destroyed
    // before them.
    UT_MsgHandlerSetter setter{this};
};

// The answers of the save dialog in turn (the last one repeats), and the
// start of each question.
struct ShellSaveFiles
{
    // Needs at least one path: the index below is the smaller of the question's number and the
    // last position, and an empty list has no last position.
    explicit ShellSaveFiles(std::vector<QString> paths)
    {
        GUT_FileDialog::SetDialogScript([this, paths](const GUT_FileDialog::DialogRequest& request) {
            // The start folder and the filter are recorded before the answer is picked, so
            // `starts.size() - 1` is the number of the present question. With two paths the third
            // question gives min(2, 1) = 1, the last path again.
            starts.push_back(request.start.ToQString());
            filters.push_back(request.filter.ToQString());
            const QString path = paths[std::min(starts.size() - 1, paths.size() - 1)];
            return path.isEmpty() ? std::vector<UT_String>() : std::vector<UT_String>{UT_String(path)};
        });
    }
    // Removes the script, which refers to the two lists of this object.
    ~ShellSaveFiles() { GUT_FileDialog::SetDialogScript(nullptr); }
    std::vector<QString> starts;
    std::vector<QString> filters;
};

// A cell of its own showing a drawing with a radial gradient region around
// an unpainted island, a solid region beside it and a thick line, the
// current cell at frame 0.
struct PdfFixture
{
    // Puts into one drawing the things a PDF has to reproduce: a gradient, a hole, a flat colour
    // and a line. Cell and cursor are set so that the export command finds the drawing at frame 0.
    explicit PdfFixture(CAnimationSetObj& set)
    {
        scene = set.GetCurrentDopeSheet();
        CM_Palette& palette = SceneTests::PaletteOf(set);
        const CM_ColorId_t glow = SceneTests::AddColour(palette, 95001, CM_Rgba(250, 220, 60, 255),
                                                        CM_Color::eRadialGradient, CM_Rgba(180, 30, 90, 255));
        const CM_ColorId_t teal = SceneTests::AddColour(palette, 95002, CM_Rgba(20, 140, 150, 255));
        const CM_ColorId_t ink = SceneTests::AddColour(palette, 95003, CM_Rgba(30, 30, 40, 255));
        drawing = SceneTests::NewDrawing();
        // An outline of 48 points around (-900, 200), 1,100 units wide and 900 high from the
        // centre. The gradient's axis runs from that centre 1,100 units to the right, to the rim
        // at (200, 200).
        const std::vector<GR_Point2d> ring = SceneTests::EllipseOutline(-900, 200, 1100, 900, 48);
        const GR_Point2d axis[] = {{-900, 200}, {200, 200}};
        SceneTests::AddFilledOutline(*drawing, ring.data(), int(ring.size()), glow, axis);
        const std::vector<GR_Point2d> island = SceneTests::EllipseOutline(-900, 200, 350, 300, 32);
        // The hole is an outline that is given no fill colour. Inserted into the same layer inside
        // the ring, it bounds a region that stays unpainted.
        GR_StrokeData hole;
        // The remainder joins the last point to the first. Without it the outline would stay open
        // and would not bound a region.
        for (std::size_t k = 0; k < island.size(); ++k)
            hole.Append(GR_Segment2d(island[k], island[(k + 1) % island.size()]));
        drawing->GetLayerAt(0u)->Insert(hole);
        SceneTests::AddFilledBox(*drawing, GR_Box2d(GR_Point2d(700, -1200), GR_Point2d(2000, 900)), teal);
        // A hairline: the thick lines' width in the file follows its own
        // rule, checked by the exporter's tests.
        GR_StrokeData line;
        line.Append(GR_Segment2d(GR_Point2d(-2000, -1500), GR_Point2d(0, -1000)));
        line.Append(GR_Segment2d(GR_Point2d(0, -1000), GR_Point2d(1800, -1500)));
        line.SetLineStyle(GR_LineStyle(GR_LineStyle::eHairline, ink, 0.0f, true));
        drawing->GetLayerAt(0u)->Insert(line);
        AS_DopeSheetLevelObj* level = SceneTests::AddDrawnLevel(*scene, UT_String("Pdf"), drawing, 5.0, 2);
        AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
        // Frame 0, the frame that Expected renders.
        AS_GlobalCellIteratorObservable::GetInstance().SetCurrentPos(
            0, order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, level->GetLevelId()));
    }
    // The drawing alone as the software renderer draws it in drawing mode
    // over white: the field-12 frame (5,000 x 3,750 units) at 150 dpi.
    QImage Expected() const
    {
        // 5,000 units across 1,800 pixels is 0.36 pixels for a unit, and 3,750 * 0.36 = 1,350. The
        // page is 864 x 648 points, which is 12 x 9 inches, and at 150 dpi that is also 1,800 x
        // 1,350, so the pictures can be compared pixel by pixel.
        const int w = 1800, h = 1350;
        SR_BitMapCanvasQImage canvas;
        SR_BitMapRenderer adaptor(true, true, false, false, true, true, false);
        VL_DrawingView view(1.0f);
        // The extent is the height of the frame in units; the width follows from the picture's
        // proportions.
        view.SetDrawingExtent(3750);
        view.SetDrawingCentre(0, 0);
        VS_FrameRenderer renderer;
        renderer.Setup(false, unsigned(w), unsigned(h), &canvas, &view, &adaptor, 32);
        renderer.SetRenderScene(scene);
        EXPECT_TRUE(renderer.Render(0, nullptr, nullptr));
        renderer.SetRenderScene(nullptr);
        // Unpainted parts of the canvas are transparent, while a page rendered from the PDF is
        // white there. Painting the canvas over white makes the two comparable.
        QImage page(w, h, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        if (canvas.GetImage())
            painter.drawImage(0, 0, *canvas.GetImage());
        // Painting ends before the picture is returned, while the painter still has its device.
        painter.end();
        return page;
    }
    CDopeSheetObj* scene = nullptr;
    GR_VectorDrawingObj* drawing = nullptr;
};

void ForgetPdfPreferences()
{
    PR_Preferences::GetInstance()->DeleteUserPref(UT_String("PDF_Export"));
}

} // namespace

TEST_F(ExportCommandsTest, pdf_drawing_export_writes_the_current_cell_as_the_software_renderer_draws_it)
{
    ForgetPdfPreferences();
    PdfFixture fixture(*set);
    CvnTestTemp temp;
    // A name without the extension gets it.
    ShellSaveFiles save({temp.file("cel")});
    TriggerShipped("pdfDrawingExport");
    const QString pdf = temp.file("cel.pdf");
    // With a new name there is no replace question, so the message that names the file is the one
    // box.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, UT_String(QStringLiteral("Drawing exported to: ") + pdf));
    ASSERT_EQ(save.starts.size(), 1u);
    // No path is stored after ForgetPdfPreferences, so the dialog starts in the user's Documents
    // folder.
    EXPECT_EQ(save.starts[0], QDir::homePath() + QStringLiteral("/Documents"));
    EXPECT_EQ(save.filters[0], QStringLiteral("Adobe PDF files (*.pdf)"));
    EXPECT_EQ(CvnPdf::PageCount(pdf), 1);
    EXPECT_EQ(CvnPdf::Box(pdf, "MediaBox"), QRectF(QPointF(0, 0), QPointF(864, 648)));
    EXPECT_EQ(CvnPdf::Box(pdf, "ArtBox"), QRectF(QPointF(0, 0), QPointF(864, 648)));
    const QImage expected = fixture.Expected();
    // The file is read by two independent programs, so an error that one of them forgives can
    // still show in the other.
    const QImage poppler = CvnPdf::RenderPage(pdf, 1, 150);
    const QImage gs = CvnPdf::RenderWithGhostscript(pdf, 150);
    ASSERT_EQ(poppler.size(), expected.size());
    // Smoothing differs between renderers, so the pictures are compared by signal-to-noise ratio
    // and not for equality.
    EXPECT_GE(CvnPdf::Psnr(poppler, expected), 30.0);
    EXPECT_GE(CvnPdf::Psnr(gs, expected), 30.0);
    // The island is a hole; the gradient runs from its warm centre out.
    const QPoint centre(int((2500 - 900) * 0.36), int((1875 - 200) * 0.36));
    // The island's centre (-900, 200) on the page: the origin moves to the middle and y turns
    // over, so x is (2500 - 900) * 0.36 = 576 and y is (1875 - 200) * 0.36 = 603. White there
    // means that the hole was kept.
    EXPECT_EQ(poppler.pixel(centre), qRgb(255, 255, 255));
    EXPECT_EQ(PR_Preferences::GetInstance()->LoadUserPathPref(UT_String("PDF_Export"), UT_String("UserFilePath"),
                                                              PL_FileSpec()),
              PL_FileSpec(UT_String(pdf)));
}

// The steps build on each other: the first leaves new.pdf as the last path, the second checks that
// the dialog starts there and replaces old.pdf, and the rest try folders that cannot take a file.
TEST_F(ExportCommandsTest, pdf_drawing_export_asks_before_replacing_and_reports_a_folder_it_cannot_write)
{
    ForgetPdfPreferences();
    PdfFixture fixture(*set);
    CvnTestTemp temp;
    const QString old = temp.file("old.pdf");
    {
        QFile file(old);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old");
    }
    {
        // No to the replace question: the dialog again, at the refused name.
        ScriptedBoxes answers({2});
        // The first answer names the existing file and the second a free one, so the number of
        // questions tells whether the refusal led back to the dialog.
        ShellSaveFiles save({old, temp.file("new.pdf")});
        TriggerShipped("pdfDrawingExport");
        ASSERT_EQ(save.starts.size(), 2u);
        EXPECT_EQ(save.starts[1], old);
        // The replace question and the final message. The script holds one answer, so the second
        // box gets the default.
        ASSERT_EQ(answers.shown.size(), 2u);
        EXPECT_EQ(answers.shown[0].type, int(UT_MessageHandler::eWarning));
        EXPECT_EQ(answers.shown[0].text, UT_String("old.pdf already exists.  Do you want to replace it?"));
        EXPECT_EQ(answers.shown[1].text,
                  UT_String(QStringLiteral("Drawing exported to: ") + temp.file("new.pdf")));
    }
    {
        // The next export starts where the last one went.
        ShellSaveFiles save({old});
        // This time the fixture's own message boxes answer, and they agree to the replacement.
        TriggerShipped("pdfDrawingExport");
        EXPECT_EQ(save.starts[0], temp.file("new.pdf"));
    }
    // The planted text was no PDF; a page count of 1 shows that new contents took its place.
    EXPECT_EQ(CvnPdf::PageCount(old), 1) << "Yes replaced it";
    boxes.shown.clear();
    // A folder that cannot be written: nothing written, E1092.
    const QString locked = temp.file("locked");
    ASSERT_TRUE(QDir().mkpath(locked));
    // Leaves reading and entering but removes writing, so the folder is found and creating a file
    // in it fails.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Permission bits do not stop an administrator account. The probe finds out whether they work
    // here, and the message is checked only if they do.
    const bool refuses = !QFile(locked + QStringLiteral("/probe")).open(QIODevice::WriteOnly);
    {
        ShellSaveFiles save({locked + QStringLiteral("/cel.pdf")});
        TriggerShipped("pdfDrawingExport");
    }
    // Write permission is given back so that the temporary folder can be cleaned up.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (refuses) {
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text,
                  UT_String("Export failed, the file might be in use by another application.\n[E1092]"));
    }
    boxes.shown.clear();
    {
        // A missing parent folder ends in the same message as a locked one; the PDF command does
        // not offer to create it.
        ShellSaveFiles save({temp.file("gone/cel.pdf")});
        TriggerShipped("pdfDrawingExport");
    }
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text,
              UT_String("Export failed, the file might be in use by another application.\n[E1092]"));
}

// Visits the three refusals in turn: no level, a level of another kind, and a vector level without
// a cell at that frame. None of them may open the file dialog.
TEST_F(ExportCommandsTest, pdf_drawing_export_needs_a_vector_cell_and_asks_nothing_without_one)
{
    ForgetPdfPreferences();
    TwoDrawings drawings(*set);
    AS_CellIterator& cells = AS_GlobalCellIteratorObservable::GetInstance();
    // Remembered before the cursor moves, because the later steps return to this level.
    AS_DopeSheetLevelObj* drawn = cells.GetCurrentLevelPtr();
    ASSERT_NE(drawn, nullptr);
    // An empty path, so the dialog is cancelled if it does open.
    ShellSaveFiles save({QString()});
    // No level at the cursor.
    cells.SetCurrentPos(0, AS_COVisIdx(AS_COVisIdx::eGroup1, 999));
    TriggerShipped("pdfDrawingExport");
    // A page level.
    const SceneTests::PageLevel page = SceneTests::AddPageLevel(*drawings.scene, UT_String("Page"));
    cells.SetCurrentPos(0, drawings.scene->GetSPCompositionOrder()->GetVisIdxFromLevelId(
                               AS_COVisIdx::eGroup1, page.level->GetLevelId()));
    TriggerShipped("pdfDrawingExport");
    // A frame past the drawing's cells.
    const AS_COVisIdx small =
        drawings.scene->GetSPCompositionOrder()->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, drawn->GetLevelId());
    // The drawing is shown for three frames, so frame 40 has no cell. The level's index was looked
    // up again after the page level joined the scene, since such an index is a position and may
    // shift.
    cells.SetCurrentPos(40, small);
    TriggerShipped("pdfDrawingExport");
    ASSERT_EQ(boxes.shown.size(), 3u);
    EXPECT_EQ(boxes.shown[0].text,
              UT_String("You must first select a drawing column in the timeline or the XSheet.\n[E1089]"));
    EXPECT_EQ(boxes.shown[1].text, UT_String("The selected column must be a vector drawing column.\n[E1090]"));
    EXPECT_EQ(boxes.shown[2].text, UT_String("Cell is empty, nothing to export.\n[E1091]"));
    // None of the three refused commands got as far as asking for a file.
    EXPECT_TRUE(save.starts.empty());
    // Cancelling the file dialog writes and stores nothing.
    cells.SetCurrentPos(1, small);
    boxes.shown.clear();
    TriggerShipped("pdfDrawingExport");
    // With a proper cell the dialog does come, which also shows that the earlier silence was not
    // the script's doing.
    EXPECT_EQ(save.starts.size(), 1u);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_FALSE(PR_Preferences::GetInstance()
                     ->LoadUserPathPref(UT_String("PDF_Export"), UT_String("UserFilePath"), PL_FileSpec())
                     .IsValid());
}

// The writer's library is looked for in a folder that does not contain it. The export has to fail
// before it touches the existing file, and still remembers where the user wanted to go.
TEST_F(ExportCommandsTest, pdf_drawing_export_without_the_writer_says_so_on_the_console_and_keeps_the_path)
{
    ForgetPdfPreferences();
    PdfFixture fixture(*set);
    CvnTestTemp temp;
    // An existing file (which it would have replaced): a path preference
    // names a file that exists.
    ASSERT_NO_FATAL_FAILURE(PlaceUsersFile(temp.file("cel.pdf"), "old"));
    // Resets the framework first, so a library that an earlier test loaded is not used again.
    PDF_Framework::ResetForTesting();
    oswUtil::setLibraryFolderForTesting(temp.path());
    ShellSaveFiles save({temp.file("cel.pdf")});
    // The failure is printed and not shown in a box, so the output is captured for the length of
    // the command. The capture ends before the checks, which print messages of their own.
    testing::internal::CaptureStdout();
    TriggerShipped("pdfDrawingExport");
    const std::string console = testing::internal::GetCapturedStdout();
    // The empty string takes the test folder out again.
    oswUtil::setLibraryFolderForTesting(QString());
    EXPECT_NE(console.find("PDF export failed.... could not initialize pdf exporter (" + temp.path().toStdString() +
                           "/libpanda) "),
              std::string::npos)
        << console;
    ASSERT_EQ(boxes.shown.size(), 1u) << "only the replace question";
    EXPECT_EQ(boxes.shown[0].text, UT_String("cel.pdf already exists.  Do you want to replace it?"));
    QFile kept(temp.file("cel.pdf"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("old"));
    // The path is stored although nothing was written to it.
    EXPECT_EQ(PR_Preferences::GetInstance()->LoadUserPathPref(UT_String("PDF_Export"), UT_String("UserFilePath"),
                                                              PL_FileSpec()),
              PL_FileSpec(UT_String(temp.file("cel.pdf"))));
    // A new file is not there to be named: its folder is kept.
    boxes.shown.clear();
    {
        ShellSaveFiles again({temp.file("fresh.pdf")});
        oswUtil::setLibraryFolderForTesting(temp.path());
        testing::internal::CaptureStdout();
        TriggerShipped("pdfDrawingExport");
        // Ends the second capture; its text was already checked in the first run.
        testing::internal::GetCapturedStdout();
        oswUtil::setLibraryFolderForTesting(QString());
    }
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(PR_Preferences::GetInstance()->LoadUserPathPref(UT_String("PDF_Export"), UT_String("UserFilePath"),
                                                              PL_FileSpec()),
              PL_FileSpec(UT_String(temp.path())));
}

namespace {

// The user at the print dialog: to a PDF file through Browse (or to the
// printer of that name), the layout by its button's name, the grid, OK.
struct PrintChoice
{
    // Filled by position like SnapshotChoice: file, printer, layout, rows, columns, type. A file
    // name decides for printing to a file, and the printer's name is then ignored.
    QString file;
    QString printer;
    const char* layout = "singlePage";
    int rows = 1;
    int columns = 1;
    const char* type = "fullMovie";
};

// `layout` and `type` are the object names of radio buttons in the dialog, so a misspelt one finds
// no button to click.
void FillPrintDialog(QDialog* dialog, const PrintChoice& choice)
{
    auto* toFile = dialog->findChild<QCheckBox*>(QStringLiteral("printToFile"));
    toFile->setChecked(!choice.file.isEmpty());
    if (!choice.file.isEmpty()) {
        // PDF is selected before Browse is clicked, so the file dialog opens with the format
        // already settled.
        dialog->findChild<QCheckBox*>(QStringLiteral("asPdf"))->setChecked(true);
        const QString path = choice.file;
        GUT_FileDialog::SetDialogScript(
            [path](const GUT_FileDialog::DialogRequest&) { return std::vector<UT_String>{UT_String(path)}; });
        dialog->findChild<QPushButton*>(QStringLiteral("browse"))->click();
        GUT_FileDialog::SetDialogScript(nullptr);
    } else {
        auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printerList"));
        // An unknown name gives index -1, which selects nothing. The test without printers relies
        // on this and passes an empty name.
        printers->setCurrentIndex(printers->findText(choice.printer));
    }
    dialog->findChild<QRadioButton*>(QLatin1String(choice.type))->click();
    dialog->findChild<QRadioButton*>(QLatin1String(choice.layout))->click();
    // Rows and columns are set after the layout has been chosen; the defaults of 1 and 1 serve the
    // layouts that have no grid.
    dialog->findChild<QSpinBox*>(QStringLiteral("layoutRowNum"))->setValue(choice.rows);
    dialog->findChild<QSpinBox*>(QStringLiteral("layoutColNum"))->setValue(choice.columns);
    dialog->findChild<UI_OKCancelButtons*>(QStringLiteral("m_OKCancelButtons"))->getOKButton()->click();
}

} // namespace

TEST_F(ExportCommandsTest, print_to_a_pdf_file_lays_the_frames_out_in_a_two_by_two_grid_on_white)
{
    PR_Preferences::GetInstance()->DeleteUserPref(UT_String("ExportToPrinter"));
    TwoDrawings drawings(*set);
    // Taken before printing, to check at the end that a background changed for white paper is put
    // back.
    const VS_RGBA background = drawings.scene->GetBackgroundColor();
    CvnTestTemp temp;
    CvnTestPrinters printers(temp.path());
    AS_SceneExportIterator all;
    all.InitIterator(set, AS_SceneExportIterator::eAllFrames);
    const int frames = all.GetTotalNbOfFrames();
    ASSERT_GT(frames, 0);
    const QString pdf = temp.file("sheets.pdf");
    {
        ShellDialogAnswer answer("EX_ExportPrinterDlg", [&](QDialog* dialog) {
            // Two by two cells and only the current scene: its three frames fit on one sheet and
            // leave one cell free.
            FillPrintDialog(dialog, {pdf, QString(), "multiDrawings", 2, 2, "spCurrentScene"});
        });
        TriggerShipped("printerExport");
        EXPECT_EQ(answer.Seen(), 1);
    }
    EXPECT_TRUE(boxes.shown.empty());
    AS_SceneExportIterator scene;
    scene.InitIterator(set, true, -1, -1);
    const int count = scene.GetTotalNbOfFrames();
    // The page count and the empty cell below both depend on there being three frames.
    ASSERT_EQ(count, 3);
    ASSERT_EQ(CvnPdf::PageCount(pdf), 1);
    // Printing to a file sends nothing to a printer.
    EXPECT_TRUE(printers.jobs.empty());
    // The printer's own paper.
    EXPECT_NEAR(CvnPdf::PageSize(pdf).width(), QPrinter().pageLayout().fullRect(QPageLayout::Point).width(), 1);
    const QImage page = CvnPdf::RenderPage(pdf, 1, 30);
    // Three frames in the grid's cells, the fourth cell empty white.
    int red = 0, blue = 0;
    // Counts the pixels near each colour over the whole sheet at 30 dpi. More than 300 red ones
    // means over 100 for each frame on average; blue is the small box, so a single pixel is
    // enough.
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            red += LargestChannelDifference(page.pixel(x, y), qRgb(210, 20, 20)) < 12 ? 1 : 0;
            blue += LargestChannelDifference(page.pixel(x, y), qRgb(20, 30, 190)) < 12 ? 1 : 0;
        }
    EXPECT_GT(red, 3 * 100);
    EXPECT_GT(blue, 0);
    // A point near the middle of the lower right quarter, moved four pixels up and left. That
    // quarter is the fourth cell, so it has to be plain white.
    const QPoint fourth(page.width() * 3 / 4 - 4, page.height() * 3 / 4 - 4);
    EXPECT_EQ(page.pixel(fourth), qRgb(255, 255, 255));
    EXPECT_EQ(drawings.scene->GetBackgroundColor().a, background.a) << "the background is put back";
    EXPECT_EQ(PR_Preferences::GetInstance()->LoadUserPref(UT_String("ExportToPrinter"), UT_String("layoutColNum"), 0), 2);
    // The folder that holds the intermediate pictures has to be gone after a successful print.
    EXPECT_FALSE(QFileInfo::exists(EX_PrinterExporter::WorkingFolder().GetFilePath().ToQString()));
}

TEST_F(ExportCommandsTest, print_to_a_postscript_file_writes_postscript_that_ghostscript_reads)
{
    PR_Preferences::GetInstance()->DeleteUserPref(UT_String("ExportToPrinter"));
    TwoDrawings drawings(*set);
    CvnTestTemp temp;
    CvnTestPrinters printers(temp.path());
    const QString ps = temp.file("sheets.ps");
    QString shown;
    {
        ShellDialogAnswer answer("EX_ExportPrinterDlg", [&](QDialog* dialog) {
            dialog->findChild<QCheckBox*>(QStringLiteral("printToFile"))->setChecked(true);
            // Leaves PDF unselected, which is what asks for PostScript. FillPrintDialog always
            // selects PDF for a file, so this test fills the dialog itself.
            dialog->findChild<QCheckBox*>(QStringLiteral("asPdf"))->setChecked(false);
            GUT_FileDialog::SetDialogScript(
                [ps](const GUT_FileDialog::DialogRequest&) { return std::vector<UT_String>{UT_String(ps)}; });
            dialog->findChild<QPushButton*>(QStringLiteral("browse"))->click();
            GUT_FileDialog::SetDialogScript(nullptr);
            dialog->findChild<QRadioButton*>(QStringLiteral("spCurrentScene"))->click();
            shown = dialog->findChild<QLineEdit*>(QStringLiteral("filename"))->text();
            dialog->findChild<UI_OKCancelButtons*>(QStringLiteral("m_OKCancelButtons"))->getOKButton()->click();
        });
        TriggerShipped("printerExport");
    }
    EXPECT_TRUE(shown.endsWith(QStringLiteral("sheets.ps")));
    EXPECT_TRUE(boxes.shown.empty());
    ASSERT_TRUE(QFileInfo::exists(ps));
    QFile file(ps);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The first four bytes identify PostScript whatever the file is called.
    EXPECT_TRUE(file.read(4) == "%!PS");
    file.close();
    // Ghostscript reads it, and its three pages are the scene's frames.
    const QString pages = temp.file("page-%d.png");
    QProcess gs;
    gs.start(QStringLiteral("gs"), {QStringLiteral("-dBATCH"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-dSAFER"),
                                    QStringLiteral("-q"), QStringLiteral("-sDEVICE=png16m"), QStringLiteral("-r10"),
                                    QStringLiteral("-sOutputFile=") + pages, ps});
    // Ghostscript writes one picture for each page, numbered from 1. That page-3.png exists and
    // page-4.png does not pins the count at three.
    ASSERT_TRUE(gs.waitForFinished(60000));
    EXPECT_EQ(gs.exitCode(), 0);
    EXPECT_TRUE(QFileInfo::exists(temp.file("page-3.png")));
    EXPECT_FALSE(QFileInfo::exists(temp.file("page-4.png")));
    const QImage first(temp.file("page-1.png"));
    ASSERT_FALSE(first.isNull());
    // A third of the way across lies on the red drawing, clear of the small blue box in the
    // middle. At 10 dpi the colour is only roughly kept, hence the tolerance of 16.
    EXPECT_LT(LargestChannelDifference(first.pixel(first.width() / 3, first.height() / 2), qRgb(210, 20, 20)), 16);
    // The PDF that the PostScript is made from has to be deleted afterwards.
    EXPECT_FALSE(QFileInfo::exists(ps + QStringLiteral(".printing.pdf")));
}

// The first half sends a flipbook to a working printer and reads the job's file back; the second
// names a printer that fails and expects one message and no leftovers.
TEST_F(ExportCommandsTest, a_flipbook_goes_to_the_chosen_printer_and_a_broken_one_says_so)
{
    PR_Preferences::GetInstance()->DeleteUserPref(UT_String("ExportToPrinter"));
    TwoDrawings drawings(*set);
    CvnTestTemp temp;
    CvnTestPrinters printers(temp.path());
    {
        ShellDialogAnswer answer("EX_ExportPrinterDlg", [&](QDialog* dialog) {
            FillPrintDialog(dialog, {QString(), QStringLiteral("Proof Printer"), "flipbook", 1, 1, "spCurrentScene"});
        });
        TriggerShipped("printerExport");
    }
    ASSERT_EQ(printers.jobs.size(), 1u);
    EXPECT_EQ(printers.jobs[0].printer, QStringLiteral("Proof Printer"));
    EXPECT_EQ(CvnPdf::PageCount(printers.jobs[0].file), 1);
    // The frame numbers printed on the sheet show that the three frames are there and in order.
    EXPECT_EQ(CvnPdf::Text(printers.jobs[0].file).simplified(), QStringLiteral("1 2 3"));

    boxes.shown.clear();
    {
        ShellDialogAnswer answer("EX_ExportPrinterDlg", [&](QDialog* dialog) {
            FillPrintDialog(dialog, {QString(), QStringLiteral("Broken"), "singlePage", 1, 1, "spCurrentScene"});
        });
        TriggerShipped("printerExport");
    }
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.ToQString().endsWith(QStringLiteral("(Broken) may be invalid or unsupported.\n[E1235]")));
    // Cleaned up after the failed print as well.
    EXPECT_FALSE(QFileInfo::exists(EX_PrinterExporter::WorkingFolder().GetFilePath().ToQString()));
}

TEST_F(ExportCommandsTest, a_print_stopped_by_an_error_says_that_the_frames_were_not_printed_and_why)
{
    PR_Preferences::GetInstance()->DeleteUserPref(UT_String("ExportToPrinter"));
    TwoDrawings drawings(*set);
    CvnTestTemp temp;
    // A print queue that fails as the job starts, in the way of each row.
    struct FailingPrinters : CvnTestPrinters
    {
        using CvnTestPrinters::CvnTestPrinters;
        // Throws in place of opening the job, so nothing is added to `jobs`.
        void OpenJob(QPrinter&) override { fail(); }
        std::function<void()> fail;
    } printers(temp.path());
    struct Case
    {
        const char* name;
        std::function<void()> fail;
        QString said;
    };
    // One row throws a standard exception, whose text has to appear in the message. The other
    // throws an integer, which a handler for std::exception does not catch, so it needs the
    // general wording.
    const Case cases[] = {
        {"a standard error gives its own words",
         [] { throw std::runtime_error("the print queue stopped answering"); },
         QStringLiteral("The frames could not be printed: the print queue stopped answering\n[E1234]")},
        {"any other error is named unexpected", [] { throw 7; },
         QStringLiteral("The frames could not be printed: an unexpected error stopped the print.\n[E1234]")},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // The same printers serve both rows; only the way they fail is exchanged.
        printers.fail = row.fail;
        boxes.shown.clear();
        {
            ShellDialogAnswer answer("EX_ExportPrinterDlg", [&](QDialog* dialog) {
                FillPrintDialog(dialog, {QString(), QStringLiteral("Proof Printer"), "singlePage", 1, 1,
                                         "spCurrentScene"});
            });
            TriggerShipped("printerExport");
        }
        // A single box, although the exception interrupts the print midway: it must neither escape
        // from the command nor be swallowed.
        ASSERT_EQ(boxes.shown.size(), 1u) << "the failure is told";
        EXPECT_EQ(boxes.shown[0].type, UT_MessageHandler::eWarning);
        EXPECT_EQ(boxes.shown[0].text.ToQString(), row.said);
        EXPECT_TRUE(printers.jobs.empty());
        EXPECT_FALSE(QFileInfo::exists(EX_PrinterExporter::WorkingFolder().GetFilePath().ToQString()));
    }
}

TEST_F(ExportCommandsTest, printing_on_a_computer_without_a_printer_says_to_print_to_a_file)
{
    PR_Preferences::GetInstance()->DeleteUserPref(UT_String("ExportToPrinter"));
    TwoDrawings drawings(*set);
    CvnTestTemp temp;
    // A computer with no print queue at all.
    struct NoPrinters : CvnTestPrinters
    {
        using CvnTestPrinters::CvnTestPrinters;
        // All three questions come up empty: no names, no default, and no name for the printer a
        // job would use.
        QStringList PrinterNames() const override { return {}; }
        QString DefaultPrinterName() const override { return {}; }
        QString PrinterName(const QPrinter&) const override { return {}; }
    } printers(temp.path());
    // The progress box shows at once; the message notes what is up with it.
    const GUT_ProgressPace::Timing pace = GUT_ProgressPace::GetTiming();
    // With the usual delays a short print could end before its progress box ever appeared, and the
    // check that none is left standing would prove nothing.
    GUT_ProgressPace::SetTiming({0, 0, 0});
    struct SeeingBoxes : ShellBoxes
    {
        int HandleMessage(MessageType type, const UT_String& title, const UT_String& text, const UT_String& a,
                          const UT_String& b, const UT_String& c) override
        {
            // Looks at the open windows before the base class records and answers the message,
            // which is the moment a user would see the two together.
            QStringList up;
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window->isVisible() && qobject_cast<QProgressDialog*>(window))
                    up << window->windowTitle();
            progressUp.push_back(up);
            return ShellBoxes::HandleMessage(type, title, text, a, b, c);
        }
        std::vector<QStringList> progressUp;
    };
    // Created after the fixture's recorder and therefore the one that receives the messages; its
    // list is copied into `boxes` further down.
    SeeingBoxes seeing;
    {
        ShellDialogAnswer answer("EX_ExportPrinterDlg", [&](QDialog* dialog) {
            FillPrintDialog(dialog, {QString(), QString(), "singlePage", 1, 1, "spCurrentScene"});
        });
        TriggerShipped("printerExport");
    }
    // The timing is shared by the whole program and is restored before the checks.
    GUT_ProgressPace::SetTiming(pace);
    boxes.shown = seeing.shown;
    ASSERT_EQ(seeing.progressUp.size(), 1u);
    EXPECT_EQ(seeing.progressUp[0], QStringList()) << "the Print... box is gone before the warning shows";
    EXPECT_TRUE(printers.jobs.empty());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].type, UT_MessageHandler::eWarning);
    EXPECT_TRUE(boxes.shown[0].text.ToQString().startsWith(QStringLiteral("No printer is set up on this computer.")))
        << boxes.shown[0].text.utf8();
    EXPECT_TRUE(boxes.shown[0].text.ToQString().contains(QStringLiteral("Print to file")));
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files), QStringList()) << "nothing written";
}

TEST_F(ExportCommandsTest, print_current_page_asks_then_cannot_and_an_empty_project_has_nothing_to_print)
{
    // The new project has no frame, so the command ends at the message without asking.
    TriggerShipped("defaultPrintCurrentFrame");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, UT_String("No frame to export.\n[E1098]"));

    TwoDrawings drawings(*set);
    // An unusual colour with alpha 0, so that a background changed for printing and not restored
    // would show in any of the four channels.
    const VS_RGBA before(10, 20, 30, 0);
    drawings.scene->SetBackgroundColor(before);
    AS_SPCompositionOrder* order = drawings.scene->GetSPCompositionOrder();
    AS_GlobalCellIteratorObservable::GetInstance().SetCurrentPos(
        0, order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, order->GetLevelPtr(0)->GetLevelId()));
    boxes.shown.clear();
    TriggerShipped("defaultPrintCurrentFrame");
    // The question is accepted, then the command reports that it cannot print. No dialog answer is
    // installed, so no dialog is expected in between.
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].text, UT_String("Do you want to print the current page?"));
    EXPECT_EQ(boxes.shown[1].title, UT_String("Error"));
    EXPECT_EQ(boxes.shown[1].text, UT_String("Cannot print the current frame."));
    const VS_RGBA after = drawings.scene->GetBackgroundColor();
    // Compared as lists of numbers, so a failure prints all four channels.
    EXPECT_EQ(std::vector<int>({after.r, after.g, after.b, after.a}), std::vector<int>({10, 20, 30, 0}));
}

// Intercepts the dialog to read the preview it was given and the level it works on. The picture
// has to come from the foreground level selected by the cursor.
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
    // Starts with a value that the later comparison rejects, so a dialog that never opened cannot
    // pass.
    DopeSheetLevelId shownLevel = -2;
    AA_AdvancedMotionDlg::SetRunner([&](AA_AdvancedMotionDlg& dialog) {
        shown = dialog.Picture().toImage().convertToFormat(QImage::Format_ARGB32);
        shownLevel = dialog.Level();
        return 0;
    });
    // The runner is removed right after the command, because it writes to locals of this test.
    TriggerShipped("advancedMotion");
    AA_AdvancedMotionDlg::SetRunner(nullptr);

    EXPECT_EQ(shownLevel, level->GetLevelId());
    // The camera is 160 x 90, so at a width of 800 the height is 90 * 800 / 160 = 450.
    ASSERT_EQ(shown.size(), QSize(800, 450));
    // The drawing framed with its margin: green in the middle, white
    // around it.
    EXPECT_LT(LargestChannelDifference(shown.pixel(400, 225), qRgb(20, 170, 40)), 3);
    // Two pixels below the top edge: the drawing is fitted with a margin and must not touch the
    // border.
    EXPECT_LT(LargestChannelDifference(shown.pixel(400, 2), qRgb(255, 255, 255)), 3);
}

TEST_F(ExportCommandsTest, the_frame_previews_are_drawn_by_the_software_frame_renderer)
{
    TwoDrawings drawings(*set);
    GUT_PreviewCacheInterface* cache = GUT_PreviewCacheInterface::Get();
    ASSERT_NE(cache, nullptr);
    // Emptied first, so the picture found below was made by this call and not by an earlier test.
    cache->clearCache();
    const AS_DopeSheetId scene = drawings.scene->GetId();
    // First and last frame are both 1, the frame that TwoDrawings::Expected draws.
    cache->generatePreview(scene, 1, 1, GUT_PreviewCacheInterface::eFull, nullptr);
    ASSERT_TRUE(cache->isPreviewAvailable(scene, 1, GUT_PreviewCacheInterface::eFull));
    const QImage preview =
        cache->getPreview(scene, 1, GUT_PreviewCacheInterface::eFull).toImage().convertToFormat(QImage::Format_ARGB32);
    // Both pictures come from the same renderer at the same size, so they have to be equal and not
    // just close.
    EXPECT_EQ(preview, drawings.Expected(*set));
    cache->clearCache();
}


TEST_F(ExportCommandsTest, the_export_command_writes_the_frames_on_the_scene_background_plain_or_compressed)
{
    TwoDrawings drawings(*set);
    // The red drawing hides this colour completely. It can therefore be checked only through the
    // movie's background record, not in the picture.
    drawings.scene->SetBackgroundColor(VS_RGBA(30, 140, 60, 255));
    set->SettingsChanged(12, 96, 54);
    PR_Preferences* preferences = PR_Preferences::GetInstance();
    // Both preferences are changed by the export dialog and are put back after the loop.
    const int before = preferences->LoadUserPref(UT_String("Export"), UT_String("FlashCompression"), 0);
    const int index = preferences->LoadUserPref(UT_String("ExportSettingsIndex"), UT_String("index"), 0);
    struct Case
    {
        int frames;
        int compression;
        const char* signature;
    };
    // The short movies come first, because the 200-frame rows lengthen the scene and nothing
    // shortens it again. "FWS" marks a plain movie and "CWS" a compressed one.
    const Case cases[] = {{3, 0, "FWS"}, {3, 1, "CWS"}, {200, 0, "FWS"}, {200, 1, "CWS"}};
    const QImage expected = drawings.Expected(*set);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frames << " frames, compression " << c.compression);
        // Adds an empty drawing held for 200 frames, which lengthens the scene without changing
        // its look. On the fourth row the scene is already long enough and nothing is added.
        if (c.frames > drawings.scene->GetNumberOfVisibleFrames())
            SceneTests::AddDrawnLevel(*drawings.scene, UT_String("Long"), SceneTests::NewDrawing(), 0.0,
                                      unsigned(c.frames));
        AS_SceneExportIterator frames;
        frames.InitIterator(set, AS_SceneExportIterator::eWholeProject);
        ASSERT_EQ(frames.GetTotalNbOfFrames(), c.frames);
        CvnTestTemp temp;
        const QString path = temp.file("out.swf");
        boxes.shown.clear();
        {
            ShellExportChoice choice;
            choice.path = path;
            choice.format = QStringLiteral("Flash Movie");
            choice.type = "fullMovie";
            choice.range = "all";
            // Compression is chosen in the SWF settings behind Customize.
            choice.settingsDialog = "EX_FlashSettingsDialog";
            // Copied into a value that the lambda captures by copy, so the customisation does not
            // depend on the loop variable.
            const bool compress = c.compression != 0;
            choice.customize = [compress](QDialog* settings) {
                settings->findChild<QCheckBox*>(QStringLiteral("m_chCompress"))->setChecked(compress);
                settings->findChild<UI_OKCancelButtons*>(QStringLiteral("m_OKCancelButtons"))->getOKButton()->click();
            };
            ShellExportDialogAnswer answer(choice);
            TriggerShipped("appExport");
            EXPECT_EQ(answer.Seen(), 1);
        }
        // The choice made behind Customize was stored, not just used for this movie.
        EXPECT_EQ(preferences->LoadUserPref(UT_String("Export"), UT_String("FlashCompression"), -1), c.compression);
        // Not played: the completion box says where it is.
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].title, UT_String("Flash Export Complete"));
        const SwfSummary swf = Summarise(path);
        EXPECT_EQ(swf.signature, QByteArray(c.signature));
        EXPECT_EQ(swf.version, 6);
        EXPECT_EQ(swf.rate, 12);
        // The count in the header and the frames actually shown are checked apart, since a writer
        // could get one right and the other wrong.
        EXPECT_EQ(swf.headerFrames, c.frames);
        EXPECT_EQ(swf.shownFrames, c.frames);
        EXPECT_TRUE(swf.endTag);
        ASSERT_EQ(swf.backgrounds.size(), 1u);
        EXPECT_EQ(swf.backgrounds[0], qRgb(30, 140, 60));
        if (c.frames == 3 && c.compression == 1) {
            // The independent player shows the drawings as the renderer does.
            CvnSwfPlayer& player = CvnSwfPlayer::Get();
            // Where the player is missing this comparison is left out, except on the CI machine:
            // there the attempt is made anyway, and its failure fails the test.
            if (player.Unavailable().isEmpty() || qEnvironmentVariableIsSet("CI")) {
                QString error;
                const QImage shown = player.Draw(path, QSize(96, 54), CvnSwfPlayer::Renderer::eCanvas, 5, &error);
                ASSERT_FALSE(shown.isNull()) << error.toStdString();
                // Two points near opposite corners lie on the red drawing and the third on the
                // blue one in the centre.
                for (const QPoint at : {QPoint(4, 4), QPoint(90, 50), QPoint(48, 27)})
                    EXPECT_LE(CvnChannelDistance(shown.pixel(at), expected.pixel(at)), 3)
                        << at.x() << ", " << at.y() << ": " << std::hex << shown.pixel(at);
            }
        }
    }
    // Preferences outlast the test, so the values read at the start are written back.
    preferences->StoreUserPref(UT_String("Export"), UT_String("FlashCompression"), before);
    preferences->StoreUserPref(UT_String("ExportSettingsIndex"), UT_String("index"), index);
}

TEST_F(ExportCommandsTest, the_independent_player_draws_a_red_quick_swf_from_the_page_the_program_serves)
{
    CVN_REQUIRE_SWF_PLAYER();
    // A camera of 96 x 54 is shown below at 192 x 108, twice the size, so the sampled points are
    // in the doubled picture.
    set->SettingsChanged(set->GetFrameRate(), 96, 54);
    CDopeSheetObj* scene = set->GetCurrentDopeSheet();
    const CM_ColorId_t red =
        SceneTests::AddColour(SceneTests::PaletteOf(*set), 94011, CM_Rgba(210, 20, 20, 255));
    GR_VectorDrawingObj* whole = SceneTests::NewDrawing();
    SceneTests::AddFilledBox(*whole, GR_Box2d(GR_Point2d(-40000, -40000), GR_Point2d(40000, 40000)), red);
    SceneTests::AddDrawnLevel(*scene, UT_String("Red"), whole, 0.0, 3);
    const QList<QUrl> opened = QuickSwfPreviewOfFrameOne();
    // Has to hold before the first address is used.
    ASSERT_EQ(opened.size(), 1);
    ASSERT_EQ(opened[0].host(), QStringLiteral("127.0.0.1"));

    // A browser of its own loads the served page, which plays the served
    // movie with the bundled player.
    QString error;
    const QImage shown = CvnSwfPlayer::Get().DrawPage(opened[0].toString(), QSize(192, 108), 5, &error);
    // A null picture comes with the reason in `error`, which is printed in place of a comparison
    // that could not be made.
    ASSERT_FALSE(shown.isNull()) << error.toStdString();
    for (const QPoint at : {QPoint(96, 54), QPoint(60, 40), QPoint(130, 70)})
        EXPECT_LE(CvnChannelDistance(shown.pixel(at), qRgb(210, 20, 20)), 3)
            << at.x() << ", " << at.y() << ": " << std::hex << shown.pixel(at);
}

namespace {

// The scene of the movies compared with the renderer: 320 x 240 at 24
// frames a second over white.
CDopeSheetObj* WhiteMovieScene(CAnimationSetObj& set)
{
    // The size is repeated as 320 x 240 in RenderedFirstFrame, in RenderedBent and in the calls to
    // the player, so it can only be changed in all of them together. Returns null if the project
    // has no current scene.
    set.SettingsChanged(24, 320, 240);
    CDopeSheetObj* scene = set.GetCurrentDopeSheet();
    if (scene)
        scene->SetBackgroundColor(VS_RGBA(255, 255, 255, 255));
    return scene;
}

// A vector level that shows `drawing` in its one cell, at depth `z`.
AS_VectorGraphicLevelObj* OneCellLevel(CDopeSheetObj& scene, const char* name, GR_VectorDrawingObj* drawing, double z)
{
    // The drawing is stored in the level as number 1, and the first cell is then pointed at it.
    // The level is not yet part of the scene: the caller adds it, and has to do so before
    // ParentLevel can find it.
    AS_VectorGraphicLevelObj* made = AS_VectorGraphicLevelObj::BuildLevel(UT_String(name), scene.GetNextLevelId());
    made->GetCommon()->InsertDrawing(1)->SetDrawingObj(drawing);
    made->SetCellDrawingId(1, 0, 1);
    made->SetElementOffsetFB(z);
    return made;
}

// Puts `child` under `group` in the scene's composition order.
void ParentLevel(AS_SPCompositionOrder& order, AS_DopeSheetLevelObj* child, AS_DopeSheetLevelObj* group)
{
    // Takes levels and looks up their positions by id at each call. Moving a level can shift the
    // positions of others, so an index kept from before an earlier move might point at the wrong
    // one.
    order.ChangeParent(order.GetIdxFromLevelId(child->GetLevelId()), order.GetIdxFromLevelId(group->GetLevelId()));
}

// The scene's first frame as the software renderer draws it at the movie's size.
QImage RenderedFirstFrame(CDopeSheetObj* scene)
{
    SR_BitMapCanvasQImage canvas;
    SR_BitMapRenderer adaptor(true, true, false, false, true, true, false);
    VS_FrameRenderer renderer;
    renderer.Setup(true, 320u, 240u, &canvas, nullptr, &adaptor, 32);
    renderer.SetRenderScene(scene);
    // A failed render gives a null picture; callers stop on it before they compare anything.
    if (!renderer.Render(0, nullptr, nullptr) || !canvas.GetImage())
        return QImage();
    return canvas.GetImage()->convertToFormat(QImage::Format_ARGB32);
}

// File > Export of the whole scene as a Flash movie, answered in its dialog.
void ExportFlashMovie(const QString& path)
{
    // Leaves out Customize, so the movie is written with the export options as they are stored.
    // The answer object lives until the function returns and so covers the whole command.
    ShellExportChoice choice;
    choice.path = path;
    choice.format = QStringLiteral("Flash Movie");
    choice.type = "fullMovie";
    choice.range = "all";
    ShellExportDialogAnswer answer(choice);
    TriggerShipped("appExport");
    EXPECT_EQ(answer.Seen(), 1);
}

} // namespace

// Fails the last step, where the finished movie takes the place of the old one. The data has been
// written by then, which makes this the case in which a careless writer would already have lost
// the old movie.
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
    ExportFlashMovie(path);
    // Cleared before the old file is read; this fault applies to every path.
    PLF_Durable::SetFaultForTesting({});
    // The replace question and the failure message, in that order.
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].type, 0);
    EXPECT_TRUE(boxes.shown[1].text.ToQString().contains(QStringLiteral("old.swf")));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("previous movie"));
}

TEST_F(ExportCommandsTest, a_text_goes_out_as_a_static_text_over_its_glyphs_as_the_renderer_draws_them)
{
    unsigned dejaVu = 0;
    // A nonzero result means that the font was not found; the test is then skipped, because its
    // checks name this font.
    if (GR_FontManagerIntrf::Get().getDicoIndex(UT_String("DejaVu Sans"), dejaVu, true) != 0)
        GTEST_SKIP() << "DejaVu Sans is not installed (fonts-dejavu-core)";
    CDopeSheetObj* scene = WhiteMovieScene(*set);
    ASSERT_NE(scene, nullptr);
    CM_Palette& palette = SceneTests::PaletteOf(*set);
    const CM_ColorId_t ink = SceneTests::AddColour(palette, 94101, CM_Rgba(30, 60, 170, 255));
    GR_VectorDrawingObj* drawing = SceneTests::NewDrawing();
    auto* text = new GR_TextLayer;
    text->setFont(dejaVu);
    text->setSize(400);
    text->setFillColor(ink.GetValue());
    for (const char c : std::string("HIM"))
        text->insertCharacter(static_cast<unsigned short>(c));
    text->setTransform(GR_Matrix2x3::CreateTranslate(GR_Vector2d(-2400, -900)));
    UT_NodePosition at;
    // The position is a path of two indices, both 0: the first place at each depth of the
    // drawing's tree.
    at.Append(0);
    at.Append(0);
    drawing->InsertTextNodeAt(at, *new GR_TextNode(text));
    SceneTests::AddDrawnLevel(*scene, UT_String("Title"), drawing, 0.0, 3);

    // Rendered before the export, from the same scene, so that it shows what the movie should look
    // like.
    const QImage reference = RenderedFirstFrame(scene);
    ASSERT_FALSE(reference.isNull());
    CvnTestTemp temp;
    const QString path = temp.file("text.swf");
    ExportFlashMovie(path);
    // One font holding the three glyphs, one static text in the ink, and no
    // shape.
    const SwfSummary swf = Summarise(path);
    std::vector<QByteArray> fonts;
    std::vector<QByteArray> texts;
    int shapes = 0;
    // Sorts the movie's records by their SWF tag codes: 48 is a font, 11 a static text, and 2, 22,
    // 32 and 83 are the four shape records. No shape may appear, or the letters would have gone
    // out as outlines.
    for (const auto& [code, body] : swf.tags) {
        if (code == 48)
            fonts.push_back(body);
        if (code == 11)
            texts.push_back(body);
        shapes += code == 2 || code == 22 || code == 32 || code == 83;
    }
    ASSERT_EQ(fonts.size(), 1u);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(shapes, 0);
    const QByteArray& font = fonts[0];
    // A font record starts with a two-byte id, a byte of flags and a byte of language. The name's
    // length is therefore at byte 4, the name follows from byte 5, and the glyph count comes right
    // after the name.
    const int nameLength = static_cast<unsigned char>(font[4]);
    EXPECT_EQ(font.mid(5, nameLength), QByteArray("DejaVu Sans"));
    const int glyphs = static_cast<unsigned char>(font[5 + nameLength]);
    ASSERT_EQ(glyphs, 3);
    // The three character codes end the record, two bytes each with the low byte first. The length
    // 6 is given explicitly, because the zeros would otherwise end the string after "H".
    EXPECT_EQ(font.right(6), QByteArray("H\0I\0M\0", 6)) << "the codes, wide";
    // The ink (30, 60, 170) written in hexadecimal is 1E 3C AA.
    EXPECT_TRUE(texts[0].contains(QByteArray("\x1E\x3C\xAA", 3))) << "the ink";
    // The checks of the file's structure above need no player; the comparison of pictures below
    // does.
    CVN_REQUIRE_SWF_PLAYER();
    QString error;
    const QImage shown =
        CvnSwfPlayer::Get().Draw(path, QSize(320, 240), CvnSwfPlayer::Renderer::eCanvas, 5, &error);
    ASSERT_FALSE(shown.isNull()) << error.toStdString();
    // Inside the glyphs and between them: every point 3 pixels inside one
    // colour of the reference.
    const InsideColours inside =
        CompareInsideColours(reference, shown, 3, 2, 3, {qRgb(30, 60, 170), qRgb(255, 255, 255)});
    // The two counts guard against an empty comparison: without glyphs in the reference, "nothing
    // differs" would be true and worthless.
    EXPECT_GT(inside.counts[0], 50) << "the renderer draws the glyphs";
    EXPECT_GT(inside.counts[1], 1000);
    EXPECT_EQ(inside.differing, 0);
}

// Builds a clipped group by hand, exports it and checks both the structure of the movie and its
// picture. The title has to stay a text when it is clipped and not be turned into shapes.
TEST_F(ExportCommandsTest, a_title_inside_a_matte_goes_out_clipped_as_static_text)
{
    unsigned dejaVu = 0;
    if (GR_FontManagerIntrf::Get().getDicoIndex(UT_String("DejaVu Sans"), dejaVu, true) != 0)
        GTEST_SKIP() << "DejaVu Sans is not installed (fonts-dejavu-core)";
    CDopeSheetObj* scene = WhiteMovieScene(*set);
    ASSERT_NE(scene, nullptr);
    CM_Palette& palette = SceneTests::PaletteOf(*set);
    const CM_ColorId_t ink = SceneTests::AddColour(palette, 94121, CM_Rgba(30, 60, 170, 255));
    const CM_ColorId_t card = SceneTests::AddColour(palette, 94122, CM_Rgba(240, 200, 120, 255));
    const CM_ColorId_t grey = SceneTests::AddColour(palette, 94123, CM_Rgba(90, 90, 90, 255));
    // A card and a title over it, seen through a matte that cuts both.
    const auto level = [&](const char* name, GR_VectorDrawingObj* drawing, double z) {
        return OneCellLevel(*scene, name, drawing, z);
    };
    GR_VectorDrawingObj* cardDrawing = SceneTests::NewDrawing();
    // The card is larger than the matte's window (-1500 to 1000 across, -1200 to 1000 up) on all
    // sides, so the matte cuts each of its edges.
    SceneTests::AddFilledBox(*cardDrawing, GR_Box2d(GR_Point2d(-2400, -1700), GR_Point2d(2400, 1700)), card);
    GR_VectorDrawingObj* titleDrawing = SceneTests::NewDrawing();
    auto* text = new GR_TextLayer;
    text->setFont(dejaVu);
    text->setSize(400);
    text->setFillColor(ink.GetValue());
    for (const char c : std::string("HIM"))
        text->insertCharacter(static_cast<unsigned short>(c));
    text->setTransform(GR_Matrix2x3::CreateTranslate(GR_Vector2d(-2400, -900)));
    UT_NodePosition at;
    at.Append(0);
    at.Append(0);
    titleDrawing->InsertTextNodeAt(at, *new GR_TextNode(text));
    GR_VectorDrawingObj* matteDrawing = SceneTests::NewDrawing();
    SceneTests::AddFilledBox(*matteDrawing, GR_Box2d(GR_Point2d(-1500, -1200), GR_Point2d(1000, 1000)), grey);
    // The effect level is the head of the group. It holds the pictures to be clipped and a side
    // group, and the matte sits in that side group.
    AS_DopeSheetLevelObj* clip = AS_EffectLevel::BuildLevel(UT_String("Matte"), scene->GetNextLevelId(), new FX_ClipEffect);
    AS_DopeSheetLevelObj* cardLevel = level("Card", cardDrawing, 60.0);
    AS_DopeSheetLevelObj* titleLevel = level("Title", titleDrawing, 70.0);
    AS_DopeSheetLevelObj* side = AS_DopeSheetLevelObjFactory::_instance.CreateLevel(
        eParameterGroupLevel, UT_String("Mask side"), scene->GetNextLevelId(), 1);
    AS_DopeSheetLevelObj* matte = level("Window", matteDrawing, 80.0);
    // The levels join the scene before they are arranged, because ParentLevel finds them by id in
    // the scene's order.
    for (AS_DopeSheetLevelObj* l : {matte, side, titleLevel, cardLevel, clip})
        scene->AddLevel(l);
    AS_SPCompositionOrder& order = *scene->GetSPCompositionOrder();
    const auto parent = [&order](AS_DopeSheetLevelObj* child, AS_DopeSheetLevelObj* group) {
        ParentLevel(order, child, group);
    };
    // The resulting tree: the clip effect holds the card, the title and the side group, and the
    // side group holds the matte.
    parent(cardLevel, clip);
    parent(titleLevel, clip);
    parent(side, clip);
    parent(matte, side);

    const QImage reference = RenderedFirstFrame(scene);
    ASSERT_FALSE(reference.isNull());
    CvnTestTemp temp;
    const QString path = temp.file("matte.swf");
    ExportFlashMovie(path);
    // The matte is placed with a clip depth over the card and the title,
    // which is a static text over its font.
    const SwfSummary swf = Summarise(path);
    int clipping = 0;
    int texts = 0;
    int fonts = 0;
    for (const auto& [code, body] : swf.tags) {
        // Tag 26 places an object, and bit 0x40 of its first byte says that it carries a clip
        // depth. The record is tested for being empty before that byte is read.
        clipping += code == 26 && !body.isEmpty() && (static_cast<unsigned char>(body[0]) & 0x40);
        texts += code == 11;
        fonts += code == 48;
    }
    EXPECT_EQ(clipping, 1);
    EXPECT_EQ(texts, 1);
    EXPECT_EQ(fonts, 1);
    CVN_REQUIRE_SWF_PLAYER();
    QString error;
    const QImage shown =
        CvnSwfPlayer::Get().Draw(path, QSize(320, 240), CvnSwfPlayer::Renderer::eCanvas, 5, &error);
    ASSERT_FALSE(shown.isNull()) << error.toStdString();
    const InsideColours inside = CompareInsideColours(
        reference, shown, 3, 2, 3, {qRgb(30, 60, 170), qRgb(240, 200, 120), qRgb(255, 255, 255)});
    EXPECT_GT(inside.counts[0], 20) << "the title shows through the matte";
    EXPECT_GT(inside.counts[1], 200);
    EXPECT_GT(inside.counts[2], 1000) << "the card is cut by the matte";
    // The counts above come from the reference; this is the check on the movie, at each sampled
    // point inside a colour.
    EXPECT_EQ(inside.differing, 0);
}

// A matte with nothing in it lets nothing through. The danger is an exporter that drops the empty
// matte and thereby shows the whole card.
TEST_F(ExportCommandsTest, a_matte_wiped_clean_hides_its_group_as_the_renderer_does)
{
    CDopeSheetObj* scene = WhiteMovieScene(*set);
    ASSERT_NE(scene, nullptr);
    CM_Palette& palette = SceneTests::PaletteOf(*set);
    const CM_ColorId_t card = SceneTests::AddColour(palette, 94161, CM_Rgba(240, 200, 120, 255));
    const CM_ColorId_t ink = SceneTests::AddColour(palette, 94162, CM_Rgba(30, 60, 170, 255));
    const auto level = [&](const char* name, GR_VectorDrawingObj* drawing, double z) {
        return OneCellLevel(*scene, name, drawing, z);
    };
    // A card seen through a matte whose drawing holds nothing, and a box in
    // front of the group.
    GR_VectorDrawingObj* cardDrawing = SceneTests::NewDrawing();
    SceneTests::AddFilledBox(*cardDrawing, GR_Box2d(GR_Point2d(-2400, -1700), GR_Point2d(2400, 1700)), card);
    GR_VectorDrawingObj* boxDrawing = SceneTests::NewDrawing();
    SceneTests::AddFilledBox(*boxDrawing, GR_Box2d(GR_Point2d(-600, -500), GR_Point2d(600, 500)), ink);
    AS_DopeSheetLevelObj* clip = AS_EffectLevel::BuildLevel(UT_String("Matte"), scene->GetNextLevelId(), new FX_ClipEffect);
    AS_DopeSheetLevelObj* cardLevel = level("Card", cardDrawing, 60.0);
    AS_DopeSheetLevelObj* side = AS_DopeSheetLevelObjFactory::_instance.CreateLevel(
        eParameterGroupLevel, UT_String("Mask side"), scene->GetNextLevelId(), 1);
    // A drawing without contents, yet a real level with a cell: the group has a matte, and that
    // matte is empty.
    AS_DopeSheetLevelObj* matte = level("Window", SceneTests::NewDrawing(), 80.0);
    for (AS_DopeSheetLevelObj* l : {matte, side, cardLevel, clip})
        scene->AddLevel(l);
    AS_SPCompositionOrder& order = *scene->GetSPCompositionOrder();
    const auto parent = [&order](AS_DopeSheetLevelObj* child, AS_DopeSheetLevelObj* group) {
        ParentLevel(order, child, group);
    };
    // The same tree as in the title test, without the title: card and side group under the clip
    // effect, matte under the side group.
    parent(cardLevel, clip);
    parent(side, clip);
    parent(matte, side);
    // Added at the top of the scene and not put under the effect, so the matte must not touch it.
    // It shows that the export still draws what lies outside the group.
    scene->AddLevel(level("Front", boxDrawing, 120.0));

    const QImage reference = RenderedFirstFrame(scene);
    ASSERT_FALSE(reference.isNull());
    CvnTestTemp temp;
    const QString path = temp.file("wiped.swf");
    ExportFlashMovie(path);
    CVN_REQUIRE_SWF_PLAYER();
    QString error;
    const QImage shown =
        CvnSwfPlayer::Get().Draw(path, QSize(320, 240), CvnSwfPlayer::Renderer::eCanvas, 5, &error);
    ASSERT_FALSE(shown.isNull()) << error.toStdString();
    const InsideColours inside =
        CompareInsideColours(reference, shown, 4, 3, 3, {qRgb(240, 200, 120), qRgb(30, 60, 170), qRgb(255, 255, 255)});
    // Zero in the reference settles what is right; the comparison then holds the movie to it.
    EXPECT_EQ(inside.counts[0], 0) << "the renderer shows nothing of the card";
    EXPECT_GT(inside.counts[1], 100) << "the box in front";
    EXPECT_GT(inside.counts[2], 1000);
    EXPECT_EQ(inside.differing, 0);
}

namespace {

// A bone turned 40 degrees from its resting place along x, and an arm drawing
// along it in the skin group.
void AddBentArm(CDopeSheetObj& scene, GR_VectorDrawingObj* drawing)
{
    // Builds a small rig: one bone, an arm drawing and the groups that connect them. The assertion
    // in the middle leaves only this function, so a caller would continue with a scene without an
    // arm, and its count of arm pixels would then fail.
    const auto make = [&](AS_DopeSheetLevelType kind, const char* name) {
        return AS_DopeSheetLevelObjFactory::_instance.CreateLevel(kind, UT_String(name), scene.GetNextLevelId(), 1);
    };
    AS_DopeSheetLevelObj* bone = make(eBoneLevel, "Bone");
    // The factory returns the general level type; the rotation belongs to the bone level, hence
    // the checked cast.
    auto* rigged = dynamic_cast<AS_BoneLevelObj*>(bone);
    ASSERT_NE(rigged, nullptr);
    // The setter leaves the curve it replaces to its caller.
    const std::unique_ptr<CFunctionBase> replaced(rigged->GetCommon()->GetRotationAngle());
    // The new curve holds 40 at both ends, so the pose is the same from frame 0 to 47. The old
    // curve was taken into `replaced` beforehand and is freed when the function ends, after the
    // bone has let go of it.
    rigged->GetCommon()->SetRotationAngle(new CInterpolation(0.0f, 0, 40.0, 47, 40.0));
    AS_VectorGraphicLevelObj* arm = AS_VectorGraphicLevelObj::BuildLevel(UT_String("Arm"), scene.GetNextLevelId());
    arm->GetCommon()->InsertDrawing(1)->SetDrawingObj(drawing);
    arm->SetCellDrawingId(1, 0, 1);
    AS_DopeSheetLevelObj* rig = make(eSkeletonLevel, "Rig");
    AS_DopeSheetLevelObj* bones = make(eParameterGroupLevel, "Bones");
    AS_DopeSheetLevelObj* skins = make(eParameterGroupLevel, "Skins");
    // The cast gives all entries of the list the same pointer type, which the loop needs to deduce
    // one. The levels are added before they are arranged, as ParentLevel requires.
    for (AS_DopeSheetLevelObj* l : {static_cast<AS_DopeSheetLevelObj*>(arm), skins, bone, bones, rig})
        scene.AddLevel(l);
    AS_SPCompositionOrder& order = *scene.GetSPCompositionOrder();
    const auto parent = [&order](AS_DopeSheetLevelObj* child, AS_DopeSheetLevelObj* group) {
        ParentLevel(order, child, group);
    };
    // The resulting tree: the rig holds the groups "Bones" and "Skins", the bone lies in the first
    // and the arm in the second.
    parent(bones, rig);
    parent(bone, bones);
    parent(skins, rig);
    parent(arm, skins);
}

// The scene's frame 0 as the renderer draws it once its bent drawings are
// built (they come off the queue after a first render).
QImage RenderedBent(CDopeSheetObj& scene)
{
    // Differs from RenderedFirstFrame in drawing twice. The first pass puts the bending of the
    // drawing on a queue, the queue is then worked off, and the second pass finds the bent drawing
    // ready.
    SR_BitMapCanvasQImage canvas;
    SR_BitMapRenderer adaptor(true, true, false, false, true, true, false);
    VS_FrameRenderer renderer;
    renderer.Setup(true, 320u, 240u, &canvas, nullptr, &adaptor, 32);
    renderer.SetRenderScene(&scene);
    EXPECT_TRUE(renderer.Render(0, nullptr, nullptr));
    // Without this call the queued work would wait, and the second render would be no further than
    // the first.
    GR_QueuedCanvasOperationManager::GetInstance()->OnProcessQueuedCanvasOperations();
    EXPECT_TRUE(renderer.Render(0, nullptr, nullptr));
    return canvas.GetImage() ? canvas.GetImage()->convertToFormat(QImage::Format_ARGB32) : QImage();
}

} // namespace

TEST_F(ExportCommandsTest, an_arm_bent_by_its_bone_goes_out_in_its_pose)
{
    CDopeSheetObj* scene = WhiteMovieScene(*set);
    ASSERT_NE(scene, nullptr);
    const CM_ColorId_t purple = SceneTests::AddColour(SceneTests::PaletteOf(*set), 94141, CM_Rgba(120, 30, 160, 255));
    // The arm painted on its inside.
    GR_VectorDrawingObj* drawing = SceneTests::NewDrawing();
    const GR_Point2d corners[] = {{-300, -120}, {2000, -120}, {2000, 120}, {-300, 120}};
    GR_StrokeData data;
    // The remainder closes the rectangle from the fourth corner back to the first.
    for (int k = 0; k < 4; ++k)
        data.Append(GR_Segment2d(corners[k], corners[(k + 1) % 4]));
    // Colours one side of the outline, the inside for the direction in which the corners are
    // listed. Listed the other way round, the colour would lie outside.
    data.SetFirstColor(GR_Color::CreateWith(purple));
    drawing->GetLayerAt(0u)->Insert(data);
    AddBentArm(*scene, drawing);
    // The reference comes first, which also means that the queue has been worked off before the
    // export starts.
    const QImage reference = RenderedBent(*scene);
    ASSERT_FALSE(reference.isNull());
    CvnTestTemp temp;
    const QString path = temp.file("bent.swf");
    ExportFlashMovie(path);
    CVN_REQUIRE_SWF_PLAYER();
    QString error;
    const QImage shown =
        CvnSwfPlayer::Get().Draw(path, QSize(320, 240), CvnSwfPlayer::Renderer::eCanvas, 5, &error);
    ASSERT_FALSE(shown.isNull()) << error.toStdString();
    const InsideColours inside = CompareInsideColours(reference, shown, 4, 3, 3, {qRgb(120, 30, 160)});
    // Shows that the arm is in the reference at all, since a rig that drew nothing would match an
    // empty movie.
    EXPECT_GT(inside.counts[0], 50) << "the renderer draws the arm in its pose";
    EXPECT_EQ(inside.differing, 0);
}

TEST_F(ExportCommandsTest, a_huge_bent_drawing_keeps_the_width_of_its_lines)
{
    CDopeSheetObj* scene = WhiteMovieScene(*set);
    ASSERT_NE(scene, nullptr);
    const CM_ColorId_t ink = SceneTests::AddColour(SceneTests::PaletteOf(*set), 94151, CM_Rgba(20, 40, 120, 255));
    // A thick line along the arm, and a speck far off the frame that makes
    // the drawing too large for the format: it is built at a third of its
    // size and placed back.
    GR_VectorDrawingObj* drawing = SceneTests::NewDrawing();
    const GR_Point2d along[] = {{-300, 0}, {2200, 0}};
    // The line is 70 units wide. Scaling the drawing down has to scale this width too, and placing
    // it back has to restore it.
    SceneTests::AddStroke(*drawing, along, 2, ink, 70.0);
    const GR_Point2d speck[] = {{100000, 0}, {100020, 0}};
    SceneTests::AddStroke(*drawing, speck, 2, ink, 10.0);
    AddBentArm(*scene, drawing);
    const QImage reference = RenderedBent(*scene);
    ASSERT_FALSE(reference.isNull());
    CvnTestTemp temp;
    const QString path = temp.file("huge.swf");
    ExportFlashMovie(path);
    CVN_REQUIRE_SWF_PLAYER();
    QString error;
    const QImage shown =
        CvnSwfPlayer::Get().Draw(path, QSize(320, 240), CvnSwfPlayer::Renderer::eCanvas, 5, &error);
    ASSERT_FALSE(shown.isNull()) << error.toStdString();
    // Every probe on the line and beside it: a line drawn three times as wide
    // covers the white beside it.
    const InsideColours inside = CompareInsideColours(reference, shown, 4, 2, 2, {qRgb(20, 40, 120), qRgb(255, 255, 255)});
    // The line is thin, so the margin is 2 and the patch 5 x 5 pixels; a larger margin would leave
    // few points inside the line.
    EXPECT_GT(inside.counts[0], 20) << "the renderer draws the bent line";
    EXPECT_EQ(inside.differing, 0);
}

TEST_F(ExportCommandsTest, a_see_through_group_goes_out_as_one_shape_that_hides_what_it_covers)
{
    CDopeSheetObj* scene = WhiteMovieScene(*set);
    ASSERT_NE(scene, nullptr);
    CM_Palette& palette = SceneTests::PaletteOf(*set);
    const CM_ColorId_t teal = SceneTests::AddColour(palette, 94111, CM_Rgba(20, 160, 150, 255));
    const CM_ColorId_t gold = SceneTests::AddColour(palette, 94112, CM_Rgba(240, 190, 20, 255));
    // A group at half opacity drawn as one: the gold box hides the teal one,
    // as the renderer shows them.
    auto* transform = new FX_ColorTransform;
    // Both ends of the curve are 0.5, so the group has the same half opacity over its whole
    // length.
    transform->UpdateAlphaMultiplicative(new CInterpolation(1.0f, 0, 0.5, 47, 0.5));
    // The group is drawn as one picture and then faded. Faded box by box, the teal would shine
    // through the half-transparent gold where they overlap.
    transform->m_flatten = true;
    AS_DopeSheetLevelObj* group = AS_EffectLevel::BuildLevel(UT_String("Faded"), scene->GetNextLevelId(), transform);
    // Makes a level with a single filled box in its first cell. The depth decides what covers
    // what: gold at 75 lies over teal at 70.
    const auto boxLevel = [&](const char* name, const GR_Box2d& box, const CM_ColorId_t& colour, double z) {
        AS_VectorGraphicLevelObj* level = AS_VectorGraphicLevelObj::BuildLevel(UT_String(name), scene->GetNextLevelId());
        GR_VectorDrawingObj* drawing = SceneTests::NewDrawing();
        SceneTests::AddFilledBox(*drawing, box, colour);
        level->GetCommon()->InsertDrawing(1)->SetDrawingObj(drawing);
        level->SetCellDrawingId(1, 0, 1);
        level->SetElementOffsetFB(z);
        return level;
    };
    AS_DopeSheetLevelObj* under =
        boxLevel("Under", GR_Box2d(GR_Point2d(-2000, -1200), GR_Point2d(500, 800)), teal, 70.0);
    AS_DopeSheetLevelObj* over =
        boxLevel("Over", GR_Box2d(GR_Point2d(-500, -600), GR_Point2d(2000, 1400)), gold, 75.0);
    scene->AddLevel(over);
    scene->AddLevel(under);
    scene->AddLevel(group);
    AS_SPCompositionOrder& order = *scene->GetSPCompositionOrder();
    // Good for the next line only: once a level has moved, the group's position may have changed,
    // so the second move looks it up again.
    const int groupAt = order.GetIdxFromLevelId(group->GetLevelId());
    order.ChangeParent(order.GetIdxFromLevelId(under->GetLevelId()), groupAt);
    order.ChangeParent(order.GetIdxFromLevelId(over->GetLevelId()), order.GetIdxFromLevelId(group->GetLevelId()));

    const QImage reference = RenderedFirstFrame(scene);
    ASSERT_FALSE(reference.isNull());
    CvnTestTemp temp;
    const QString path = temp.file("faded.swf");
    ExportFlashMovie(path);
    CVN_REQUIRE_SWF_PLAYER();
    QString error;
    const QImage shown =
        CvnSwfPlayer::Get().Draw(path, QSize(320, 240), CvnSwfPlayer::Renderer::eCanvas, 5, &error);
    ASSERT_FALSE(shown.isNull()) << error.toStdString();
    // Half gold over white where the boxes overlap: no teal shows through.
    const InsideColours inside = CompareInsideColours(reference, shown, 4, 3, 4, {qRgb(247, 222, 137)});
    // Half gold over white is the mean of the two: (240 + 255) / 2, (190 + 255) / 2 and (20 + 255)
    // / 2, cut to (247, 222, 137). Points inside this colour have to exist in the reference, or
    // the comparison would say nothing about the gold box.
    EXPECT_GT(inside.counts[0], 200) << "the renderer shows the gold box alone where they overlap";
    EXPECT_EQ(inside.differing, 0);
}
