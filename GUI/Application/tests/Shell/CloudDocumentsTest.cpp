/*
 * Drives the application object returned by App() through cloud document requests and through the
 * modal projects dashboard, then checks the files left behind, the dashboard rows and the slot
 * names recorded in App()->posted. A typical test puts small files in the container or Documents
 * folders, triggers a request, serves the dispatch queue and Qt events until the answer arrives,
 * and then asserts. The application outlives a single test, so posted is cleared before a request
 * whose posts matter, and holdPosts is switched back off after use. Dashboard tests must register
 * their scripted answer before triggering the action, because the script runs inside the modal
 * dialog that the trigger opens.
 */
#include "GUI/Application/IC_Connection.h"
#include "GUI/Application/tests/Shell/ShellSaveAs.h"
#include "GUI/Application/tests/Shell/ShellTestApplication.h"
#include "GUI/TabletProjects/ICG_LoadDlg.h"
#include "Nimbrel/IC.h"
#include "Platform/Cloud/PLC_Cloud.h"
#include "Platform/Dispatch/PLD_Dispatch.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "TestSupport/CvnModal.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"
#include "TestSupport/CvnTestTemp.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QListView>
#include <QMessageBox>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QToolButton>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <vector>

namespace {

// The QFile destructor flushes and closes on return, so the content is on disk before the caller
// makes its request.
void PutInContainer(bool mobile, const char* name)
{
    QFile file(QString::fromStdString(PLC_Cloud::ContainerFolder(mobile ? PLC_Cloud::Container::Mobile : PLC_Cloud::Container::Desktop)) + "/" + name);
    // ASSERT_TRUE expands to a plain return, so this helper has to be void. A failure ends the
    // helper and is recorded, but the calling test goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("document");
}

// Asks the file system afresh on each call, which makes it usable as a condition to poll in
// WaitUntil.
bool InContainer(bool mobile, const char* name)
{
    return QFileInfo::exists(QString::fromStdString(PLC_Cloud::ContainerFolder(mobile ? PLC_Cloud::Container::Mobile : PLC_Cloud::Container::Desktop)) + "/" + name);
}

// Gives up after 5000 ms without reporting a failure, so callers have to assert the awaited state
// themselves afterwards.
void WaitUntil(const std::function<bool()>& done)
{
    QElapsedTimer waited;
    waited.start();
    // The condition is tested before anything is served: if it already holds, no dispatched work
    // or event runs here. The time limit is checked between turns, so one slow handler can stretch
    // the wait.
    while (!done() && waited.elapsed() < 5000) {
        // Both queues need serving on this thread, since an answer may pass through the dispatch
        // queue and then through Qt events before the condition turns true.
        PLD_Dispatch::Drain();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

} // namespace

TEST(CloudDocuments, open_with_cloud_documents_lists_tablet_documents_and_opens_no_file_dialog)
{
    PutInContainer(true, "drawing.hwpi");
    // The desktop document is the counterexample: were it listed too, Count() would reach 2 and
    // the check for exactly 1 would fail.
    PutInContainer(false, "desktop.wdp");
    App()->OnActivateIcloudOnStartup(true);
    App()->posted.clear();
    App()->OnFileOpen();
    // Switched off before the first assertion, so that a failing ASSERT_ cannot leave cloud
    // documents active for the tests that follow.
    App()->OnActivateIcloudOnStartup(false);
    EXPECT_FALSE(App()->posted.contains("OnFileOpenIndirect()"));
    ICG_LoadDlg* dashboard = App()->GetCloudDashboard();
    ASSERT_NE(dashboard, nullptr);
    WaitUntil([dashboard] { return dashboard->Count() == 1; });
    // Repeats the awaited condition because WaitUntil may have timed out, and guards the row 0
    // lookups below.
    ASSERT_EQ(dashboard->Count(), 1);
    EXPECT_EQ(dashboard->NameAt(0), "drawing.hwpi");
    EXPECT_TRUE(dashboard->OnCloudAt(0));
}

TEST(CloudDocuments, delete_is_routed_by_extension_and_overlapping_answers_reach_a_live_connection)
{
    PutInContainer(true, "tablet.wdpi");
    PutInContainer(false, "desk.wdp");
    PutInContainer(false, "other.wdp");
    // No container is passed, just the name: .wdpi has to reach the mobile container and .wdp the
    // desktop one.
    App()->DeleteFromICloud("tablet.wdpi", true);
    App()->DeleteFromICloud("desk.wdp", true);
    App()->posted.clear();
    IC_Connection* connection = App()->GetCloudConnection();
    ASSERT_NE(connection, nullptr);
    // Nothing has served events since the two deletes, so neither can have been answered yet and
    // both still count.
    EXPECT_EQ(connection->Outstanding(), 2);
    // Before the deletes answered, a download through the same connection.
    App()->holdPosts = true;
    App()->OpenFileFromICloud("other.wdp", false, true);
    // Read through the pointer taken before the load, so a count of 3 shows that the load joined
    // the same connection. The pointer must not be used after the wait below, which ends with that
    // connection gone.
    EXPECT_EQ(connection->Outstanding(), 3);
    // The three answers, however long a loaded machine takes.
    WaitUntil([] {
        // Files and connection are awaited together, because the deletes and the load may be
        // answered in any order.
        return !InContainer(true, "tablet.wdpi") && !InContainer(false, "desk.wdp")
               && App()->GetCloudConnection() == nullptr;
    });
    App()->holdPosts = false;
    EXPECT_FALSE(InContainer(true, "tablet.wdpi"));
    EXPECT_FALSE(InContainer(false, "desk.wdp"));
    // The load answer let the connection go; the next request makes another.
    EXPECT_EQ(App()->GetCloudConnection(), nullptr);
    EXPECT_TRUE(QFileInfo::exists(App()->GetCloudStagingFile().GetFilePath().ToQString()));
    // The staging copy is then opened as the registered document.
    EXPECT_TRUE(App()->posted.contains("OnFileOpenRegistered()"));
}

TEST(CloudDocuments, only_bare_file_names_are_taken)
{
    // A connection an earlier story made would hide one made here.
    if (IC_Connection* earlier = App()->GetCloudConnection())
        App()->DiscardCloudConnection(earlier);
    ASSERT_EQ(App()->GetCloudConnection(), nullptr);
    // A copy taken beforehand, since an earlier test may have left a staging file set. An
    // unchanged value afterwards shows that no load was accepted.
    const PL_FileSpec before = App()->GetCloudStagingFile();
    // Every name goes through all three requests. In the rename the new name is a good one, so a
    // refusal can only come from the old name.
    for (const char* name : {"../escape.wdp", "a/b.wdp", "", "..", "x/../../y.wdpi"}) {
        App()->OpenFileFromICloud(name, false, true);
        App()->DeleteFromICloud(name, false);
        App()->RenameFileFromICloud(name, "fine.wdp", false);
    }
    EXPECT_EQ(App()->GetCloudStagingFile(), before);
    // Means something only because the connection was null before the loop: a request that got
    // through would have made one.
    EXPECT_EQ(App()->GetCloudConnection(), nullptr);
}

TEST(CloudDocuments, a_staging_copy_of_an_unsupported_kind_shows_the_converters_message)
{
    CvnTestTemp temp;
    const QString staging = temp.file("notes.txt");
    QFile file(staging);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("text");
    // Closed explicitly, so the text is on disk before OpenICloud looks at the file. The QFile
    // object itself lives on to the end of the test.
    file.close();
    // Has to exist before OpenICloud is called, so that the message box raised there ends up in
    // boxes.shown.
    ShellBoxes boxes;
    App()->posted.clear();
    App()->holdPosts = true;
    App()->SetCloudStagingFile(PL_FileSpec(UT_String(staging)));
    App()->OpenICloud();
    App()->holdPosts = false;
    // Fatal on purpose: indexing boxes.shown[0] below needs an entry.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.ToQString().endsWith("[E1256]"));
    EXPECT_FALSE(App()->posted.contains("OnFileOpenRegistered()"));
}

namespace {

// Both containers in a folder of the test's own, and the names it puts in
// the run's Documents folder, removed afterwards.
struct CloudFolders
{
    // The members at the end of the struct are initialised before this body runs, so temp can
    // already supply the paths and before has already recorded the Documents folder.
    CloudFolders()
    {
        // The last argument replaces a value that is already set. setenv copies the string, so the
        // temporary byte array may go away afterwards.
        setenv("CVN_CLOUD_DESKTOP_FOLDER", Desktop().toLocal8Bit().constData(), 1);
        setenv("CVN_CLOUD_MOBILE_FOLDER", Mobile().toLocal8Bit().constData(), 1);
        QDir().mkpath(Desktop());
        QDir().mkpath(Mobile());
    }
    ~CloudFolders()
    {
        // Work still queued runs while the variables and folders are in place; run later, it could
        // write files after the clean-up or resolve other container folders.
        PLD_Dispatch::Drain();
        QCoreApplication::processEvents();
        unsetenv("CVN_CLOUD_DESKTOP_FOLDER");
        unsetenv("CVN_CLOUD_MOBILE_FOLDER");
        // Removes plain files that were not there at construction. A file that existed before is
        // kept even if a test overwrote it, and folders are not touched, so a test that creates a
        // project folder in Documents must remove it itself.
        for (const QString& name : QDir(Documents()).entryList(QDir::Files))
            if (!before.contains(name))
                QFile::remove(Documents() + "/" + name);
    }
    QString Desktop() const { return temp.file("Mac"); }
    QString Mobile() const { return temp.file("Mobile"); }
    static QString Documents() { return QString::fromStdString(IC::LocalDir()); }
    // Takes a full path, unlike PutInContainer, so one helper serves Documents and both
    // containers. The folder must already exist, as opening a file for writing does not create it.
    static void Put(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // One solid colour survives scaling in the middle of the picture, and PNG is lossless, so
    // tests can compare a pixel for exact equality.
    static QByteArray Thumbnail(QColor color)
    {
        QImage image(8, 8, QImage::Format_ARGB32);
        image.fill(color);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }
    static QByteArray Bytes(const QString& path)
    {
        QFile file(path);
        // The marker keeps a missing file apart from an empty one, and shows up plainly in a
        // failed comparison.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Destroyed after the destructor body has finished, so the container paths remain valid
    // throughout the clean-up there.
    CvnTestTemp temp;
    QStringList before = QDir(Documents()).entryList(QDir::Files);
};

// Gives one string per row made of the shown text, the file name and the place, for example "pair
// pair.wdpi cloud", so a single comparison covers content and order. A null dashboard gives an
// empty list.
QStringList Shown(ICG_LoadDlg* dashboard)
{
    QStringList shown;
    for (int row = 0; dashboard && row < dashboard->Count(); ++row)
        shown << QStringLiteral("%1 %2 %3")
                     .arg(dashboard->Model()->item(row)->text(), dashboard->NameAt(row),
                          dashboard->OnCloudAt(row) ? "cloud" : "local");
    return shown;
}

// Matches the text shown in the row, not the file name: "pair" finds the row whose file is
// pair.wdpi. Returns the first match, or -1, which callers must rule out before using the row.
int RowOf(ICG_LoadDlg* dashboard, const QString& base)
{
    for (int row = 0; row < dashboard->Count(); ++row)
        if (dashboard->Model()->item(row)->text() == base)
            return row;
    return -1;
}

// The colour in the middle of a row's icon, where its thumbnail shows.
QColor ThumbnailColour(ICG_LoadDlg* dashboard, int row)
{
    // At 163 by 143 the centre is near (81, 71), so (80, 70) falls well inside the thumbnail. The
    // row must exist, since item() returns null for one that does not.
    return dashboard->Model()->item(row)->icon().pixmap(163, 143).toImage().pixelColor(80, 70);
}

// Whatever a scripted modal dashboard checks, it ends hidden.
struct HideDashboardAtEnd
{
    // Runs on every way out of the script, including the early return of a failed ASSERT_, which
    // would otherwise leave the modal dashboard open with nobody to close it.
    ~HideDashboardAtEnd()
    {
        if (ICG_LoadDlg* dashboard = App()->GetCloudDashboard())
            dashboard->Hide();
    }
};

GUT_Action* OpenFromProjects()
{
    return App()->GetAccelerators().GetAction(QStringLiteral("openDashBoard"));
}

} // namespace

TEST(CloudDocuments, open_from_projects_shows_framed_thumbnails_and_opens_the_pairs_desktop_file)
{
    CloudFolders folders;
    // The two files of the pair differ in content and thumbnail colour, so the checks below can
    // tell which half was shown and which was opened.
    folders.Put(folders.Desktop() + "/pair.wdp", "desktop pair");
    folders.Put(folders.Mobile() + "/pair.wdpi", "tablet pair");
    folders.Put(folders.Desktop() + "/pair.wdp.thumb", CloudFolders::Thumbnail(Qt::red));
    folders.Put(folders.Mobile() + "/pair.wdpi.thumb", CloudFolders::Thumbnail(Qt::blue));
    folders.Put(folders.Documents() + "/lone.wdpi", "lone");
    folders.Put(folders.Documents() + "/lone.wdpi.thumb", CloudFolders::Thumbnail(Qt::green));
    GUT_Action* action = OpenFromProjects();
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->GetQAction()->text(), "Open from Projects...");

    QStringList shown;
    QString status;
    QColor pairColour, loneColour, cloudBadge, localBadge;
    // Registered before trigger(), which does not return until the dashboard closes. The script
    // therefore runs while this function's locals are alive, and capturing them by reference is
    // sound.
    CvnAnswerNextModalOf("DashBoardDlg", [&](QWidget*) {
        HideDashboardAtEnd hide;
        ICG_LoadDlg* dashboard = App()->GetCloudDashboard();
        WaitUntil([&] {
            const int pair = RowOf(dashboard, "pair");
            // The row test comes first because ThumbnailColour needs a valid row. Waiting for the
            // colour as well allows for a thumbnail that arrives after its row.
            return pair >= 0 && ThumbnailColour(dashboard, pair) == QColor(Qt::blue);
        });
        shown = Shown(dashboard);
        status = dashboard->StatusText();
        const int pair = RowOf(dashboard, "pair");
        const int lone = RowOf(dashboard, "lone");
        ASSERT_GE(pair, 0);
        ASSERT_GE(lone, 0);
        pairColour = ThumbnailColour(dashboard, pair);
        loneColour = ThumbnailColour(dashboard, lone);
        // Samples near the lower left of the 163 by 143 icon, far from the thumbnail's middle,
        // where the framing differs between cloud and local projects.
        cloudBadge = dashboard->Model()->item(pair)->icon().pixmap(163, 143).toImage().pixelColor(10, 124);
        localBadge = dashboard->Model()->item(lone)->icon().pixmap(163, 143).toImage().pixelColor(10, 124);
        // A double click on the middle of the pair's picture.
        dashboard->Select(pair);
        // visualRect gives viewport coordinates, which is why the event goes to the viewport and
        // not to the list view itself.
        const QRect rect = dashboard->ListView()->visualRect(dashboard->Model()->index(pair, 0));
        QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(rect.center().x(), rect.top() + 40), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(dashboard->ListView()->viewport(), &click);
    });
    App()->posted.clear();
    App()->holdPosts = true;
    action->GetQAction()->trigger();
    WaitUntil([] { return App()->posted.contains("OnFileOpenRegistered()"); });
    App()->holdPosts = false;

    // Three documents give two rows: pair.wdp and pair.wdpi share a base name and merge into one,
    // listed under the tablet file's name.
    EXPECT_EQ(shown, (QStringList{"lone lone.wdpi local", "pair pair.wdpi cloud"}));
    EXPECT_EQ(status, QString("2 projects found in the Documents folder (%1), the shared folder %2, the shared folder %3.")
                          .arg(folders.Documents(), folders.Desktop(), folders.Mobile()));
    EXPECT_EQ(pairColour, QColor(Qt::blue)) << "the tablet thumbnail of the pair";
    EXPECT_EQ(loneColour, QColor(Qt::green));
    EXPECT_EQ(cloudBadge, QColor(70, 150, 230)) << "framed as cloud";
    EXPECT_EQ(localBadge, QColor(140, 200, 140)) << "framed as local";
    ASSERT_NE(App()->GetCloudDashboard(), nullptr);
    EXPECT_FALSE(App()->GetCloudDashboard()->IsVisible());
    const QString staged = QString::fromStdString(IC::GetProperPath("pair.wdp", true));
    EXPECT_EQ(App()->GetCloudStagingFile().GetFilePath().ToQString(), staged);
    // The row is named after the tablet file, yet the staged bytes are those of the desktop file,
    // which is the half that gets opened.
    EXPECT_EQ(CloudFolders::Bytes(staged), "desktop pair");
    EXPECT_TRUE(App()->posted.contains("OnFileOpenRegistered()"));
    QFile::remove(staged);
}

TEST(CloudDocuments, an_empty_dashboard_says_where_it_looked_and_its_buttons_wait_for_a_project)
{
    CloudFolders folders;
    QString status;
    // Starts at -1 so that a result of 0 proves the script ran and read the model, and was not
    // simply skipped.
    int rows = -1;
    std::map<QString, bool> enabled;
    CvnAnswerNextModalOf("DashBoardDlg", [&](QWidget*) {
        HideDashboardAtEnd hide;
        ICG_LoadDlg* dashboard = App()->GetCloudDashboard();
        // The status begins with "Looking" during the search. With no rows to wait for, the change
        // of that text is the sign that the search has ended.
        WaitUntil([&] { return !dashboard->StatusText().startsWith("Looking"); });
        status = dashboard->StatusText();
        rows = dashboard->Model()->rowCount();
        dashboard->Button("AdvancedOptionsBtn")->click();
        for (const char* name : {"okBtn", "deleteBtn", "duplicateBtn", "moveToCloudBtn", "moveToLocalBtn", "new"})
            enabled[name] = dashboard->Button(name)->isEnabled();
        // New Project leaves the dashboard for a new project.
        dashboard->Button("new")->click();
    });
    App()->posted.clear();
    App()->holdPosts = true;
    OpenFromProjects()->GetQAction()->trigger();
    App()->holdPosts = false;

    ASSERT_EQ(rows, 0);
    EXPECT_EQ(status, QString("No projects were found in the Documents folder (%1), the shared folder %2, the shared "
                              "folder %3.")
                          .arg(folders.Documents(), folders.Desktop(), folders.Mobile()));
    const std::map<QString, bool> expected{{"okBtn", false},          {"deleteBtn", false},
                                           {"duplicateBtn", false},   {"moveToCloudBtn", false},
                                           {"moveToLocalBtn", false}, {"new", true}};
    // Comparing whole maps also catches a script that stopped early, because a missing button name
    // makes them unequal.
    EXPECT_EQ(enabled, expected);
    EXPECT_FALSE(App()->GetCloudDashboard()->IsVisible());
    EXPECT_TRUE(App()->posted.contains("OnFileNew()")) << App()->posted.join(' ').toStdString();
}

TEST(CloudDocuments, the_dashboard_renames_duplicates_moves_and_deletes_projects)
{
    CloudFolders folders;
    folders.Put(folders.Documents() + "/mine.wdpi", "mine");
    folders.Put(folders.Documents() + "/mine.wdpi.thumb", CloudFolders::Thumbnail(Qt::green));
    folders.Put(folders.Desktop() + "/shared.wdp", "shared");
    QString asked;
    CvnAnswerNextModalOf("DashBoardDlg", [&](QWidget*) {
        HideDashboardAtEnd hide;
        ICG_LoadDlg* dashboard = App()->GetCloudDashboard();
        WaitUntil([&] { return RowOf(dashboard, "shared") >= 0; });
        ASSERT_GE(RowOf(dashboard, "mine"), 0);
        // Changing the item's text is the rename itself: mine.wdpi and its thumbnail become
        // ours.wdpi and ours.wdpi.thumb. The row is looked up again under the new name afterwards.
        dashboard->Model()->item(RowOf(dashboard, "mine"))->setText("ours");
        dashboard->Select(RowOf(dashboard, "ours"));
        dashboard->Button("AdvancedOptionsBtn")->click();
        // The copy becomes ours_(1).wdpi while "ours" remains the selected project, so the move
        // that follows takes ours.wdpi and leaves the copy in Documents.
        dashboard->Button("duplicateBtn")->click();
        dashboard->Button("moveToCloudBtn")->click();
        dashboard->Select(RowOf(dashboard, "shared"));
        // Registered before the delete button is clicked, as that click opens the question modally
        // and would otherwise wait for an answer.
        CvnAnswerNextModalOf("QMessageBox", [&asked](QWidget* box) {
            asked = static_cast<QMessageBox*>(box)->text();
            static_cast<QMessageBox*>(box)->button(QMessageBox::Yes)->click();
        });
        dashboard->Button("deleteBtn")->click();
        // The deletion is waited for while the dashboard is still open, before Cancel closes it.
        WaitUntil([&] { return !QFile::exists(folders.Desktop() + "/shared.wdp"); });
        dashboard->Button("cancelBtn")->click();
    });
    OpenFromProjects()->GetQAction()->trigger();
    // The move may finish after the dashboard has closed. The thumbnail's arrival is awaited here,
    // and the document's own arrival is checked below.
    WaitUntil([&] { return QFile::exists(folders.Mobile() + "/ours.wdpi.thumb"); });

    EXPECT_EQ(asked, "Do you really want to delete shared from the shared folder?");
    EXPECT_EQ(QDir(folders.Desktop()).entryList(QDir::Files), QStringList());
    EXPECT_EQ(QDir(folders.Mobile()).entryList(QDir::Files), (QStringList{"ours.wdpi", "ours.wdpi.thumb"}));
    EXPECT_EQ(CloudFolders::Bytes(folders.Mobile() + "/ours.wdpi"), "mine");
    EXPECT_EQ(CloudFolders::Bytes(folders.Documents() + "/ours_(1).wdpi"), "mine");
    EXPECT_TRUE(QFile::exists(folders.Documents() + "/ours_(1).wdpi.thumb"));
    EXPECT_FALSE(QFile::exists(folders.Documents() + "/mine.wdpi"));
    EXPECT_FALSE(QFile::exists(folders.Documents() + "/ours.wdpi")) << "moved, not copied";
    // The deleted "shared" row is gone, the moved project is still listed as local, and the
    // duplicate has no row of its own.
    EXPECT_EQ(Shown(App()->GetCloudDashboard()), QStringList{"ours ours.wdpi local"})
        << "moves leave the list as it was";
}

TEST(CloudDocuments, an_unusable_container_warns_once_turns_the_cloud_off_and_still_lists_local_projects)
{
    CloudFolders folders;
    folders.Put(folders.Documents() + "/lone.wdpi", "lone");
    // Must follow the construction of folders, whose constructor sets this variable to a usable
    // folder. Its destructor clears the variable again.
    setenv("CVN_CLOUD_MOBILE_FOLDER", "", 1);
    App()->OnActivateIcloudOnStartup(true);
    QStringList warnings;
    QStringList shown;
    CvnAnswerNextModalOf("QMessageBox", [&](QWidget* modal) {
        auto* box = static_cast<QMessageBox*>(modal);
        warnings << box->windowTitle() + ": " + box->text();
        // The dashboard's script is registered from inside the warning's, before OK is clicked,
        // because the dashboard opens once the warning has been dismissed.
        CvnAnswerNextModalOf("DashBoardDlg", [&](QWidget*) {
            HideDashboardAtEnd hide;
            ICG_LoadDlg* dashboard = App()->GetCloudDashboard();
            WaitUntil([&] { return dashboard && dashboard->Count() > 0; });
            shown = Shown(dashboard);
            dashboard->Button("cancelBtn")->click();
        });
        box->button(QMessageBox::Ok)->click();
    });
    OpenFromProjects()->GetQAction()->trigger();
    EXPECT_EQ(warnings.size(), 1);
    // value(0) yields an empty string if no warning came, so this check fails cleanly where
    // indexing would be out of range.
    EXPECT_TRUE(warnings.value(0).startsWith("Shared Folders: The shared project folders cannot be used"))
        << warnings.value(0).toStdString();
    EXPECT_FALSE(App()->CloudDocumentsActive());
    // Checked along with the active state: the activation requested above must be dropped, not
    // left waiting for another try.
    EXPECT_FALSE(App()->IsCloudActivationPending());
    EXPECT_EQ(shown, QStringList{"lone lone.wdpi local"});
}

TEST(CloudDocuments, open_from_projects_lists_the_projects_saved_in_documents_and_the_shared_folder_and_opens_one)
{
    CloudFolders folders;
    const QString kept = folders.Documents() + "/Kept.qvpd";
    // Needed because a saved project is a folder, which CloudFolders does not remove. Being
    // declared after folders, it is destroyed first, while the folder setup still stands.
    struct RemoveAtEnd
    {
        QString path;
        ~RemoveAtEnd() { QDir(path).removeRecursively(); }
    } removeKept{kept};
    App()->OnFileNewIndirect();
    ASSERT_NE(App()->GetWorkingDocument(), nullptr);
    {
        // The block limits the scripted save dialog to this one save. The path is given without an
        // ending, and the save is expected to add .qvpd.
        ShellSaveAs saving(folders.Documents() + "/Kept");
        App()->GetAccelerators().GetAction("fileSave")->GetQAction()->trigger();
    }
    ASSERT_TRUE(QFileInfo(kept).isDir());
    // With no working document left, the later wait for a non-null one can only be met by the
    // project opened from the dashboard.
    App()->CloseWorkingDoc(false);
    // An empty folder is enough to be listed: the ending and being a folder decide, not the
    // contents.
    ASSERT_TRUE(QDir().mkpath(folders.Desktop() + "/Shared.qvpd"));
    // A file of that ending is no project.
    folders.Put(folders.Documents() + "/Stray.qvpd", "not a folder");
    struct RemoveStray
    {
        QString path;
        ~RemoveStray() { QFile::remove(path); }
    } removeStray{folders.Documents() + "/Stray.qvpd"};

    QStringList shown;
    QString status;
    std::map<QString, bool> enabled;
    CvnAnswerNextModalOf("DashBoardDlg", [&](QWidget*) {
        HideDashboardAtEnd hide;
        ICG_LoadDlg* dashboard = App()->GetCloudDashboard();
        WaitUntil([&] { return !dashboard->StatusText().startsWith("Looking"); });
        shown = Shown(dashboard);
        status = dashboard->StatusText();
        const int row = RowOf(dashboard, "Kept");
        ASSERT_GE(row, 0);
        // Compares the full path, since the row's text and file name alone would not show which
        // folder the project came from.
        EXPECT_EQ(dashboard->PathAt(row), kept);
        dashboard->Select(row);
        dashboard->Button("AdvancedOptionsBtn")->click();
        for (const char* name : {"okBtn", "deleteBtn", "duplicateBtn", "moveToCloudBtn", "moveToLocalBtn"})
            enabled[name] = dashboard->Button(name)->isEnabled();
        const QRect rect = dashboard->ListView()->visualRect(dashboard->Model()->index(row, 0));
        QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(rect.center().x(), rect.top() + 40), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(dashboard->ListView()->viewport(), &click);
    });
    OpenFromProjects()->GetQAction()->trigger();

    // Stray.qvpd is absent although its ending matches, so the count in the status text is 2 as
    // well.
    EXPECT_EQ(shown, (QStringList{"Kept Kept.qvpd local", "Shared Shared.qvpd cloud"}));
    EXPECT_EQ(status, QString("2 projects found in the Documents folder (%1), the shared folder %2, the shared folder %3.")
                          .arg(folders.Documents(), folders.Desktop(), folders.Mobile()));
    const std::map<QString, bool> expected{{"okBtn", true},
                                           {"deleteBtn", false},
                                           {"duplicateBtn", false},
                                           {"moveToCloudBtn", false},
                                           {"moveToLocalBtn", false}};
    EXPECT_EQ(enabled, expected) << "a saved project is renamed, moved and deleted in the file manager";
    // RunUntil returns whether the condition was met, so it can be asserted directly, and its
    // limit is set well above the one in WaitUntil because a whole project is loaded here.
    ASSERT_TRUE(RunUntil([] { return App()->GetWorkingDocument() != nullptr; }, 20000));
    // The name comes back as "Kept", the folder name without its ending, which also tells it apart
    // from the other listed project, Shared.
    EXPECT_EQ(App()->GetWorkingDocument()->GetAnimationSet()->Get_AnimationSet_Name(), UT_String("Kept"));
    EXPECT_FALSE(App()->GetCloudDashboard()->IsVisible());
    // Closes the opened project so that later tests do not start with a working document.
    App()->CloseWorkingDoc(false);
}
