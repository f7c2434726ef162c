// The project dashboard over prepared Documents and container folders: the
// shown projects, what its actions ask of its owner, the thumbnails and
// their frames, and the mouse and key rules of renaming.

#include "GUI/TabletProjects/ICG_FileUtil.h"
#include "GUI/TabletProjects/ICG_LoadDlg.h"
#include "GUI/TabletProjects/ICG_ThumbLoader.h"
#include "Platform/Dispatch/PLD_Dispatch.h"
#include "TestSupport/CvnModal.h"
#include "TestSupport/CvnTimerTurn.h"
#include "TestSupport/Resources/ShippedFormsTest.h"

#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QStandardItemModel>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// One flat colour fills the picture, so a test can sample a point well inside the composed icon
// and know the colour to expect however the picture was scaled.
QByteArray Png(QColor color, QSize size = QSize(8, 8))
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The folder must already exist, since opening a file makes no folders; a file already there is
// overwritten. A failed assertion here leaves only this helper, and the calling test runs on.
void Put(const QString& path, const QByteArray& bytes = "project")
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// What the dashboard asked of its owner, one line a request.
struct Owner
{
    // Requests are recorded and not carried out, so files on disk stay as they were whatever is
    // asked. The connections hold this object's address, so it must stay where it was built while
    // the dashboard can still signal. Project-open and new-project requests are not connected and
    // leave no line.
    explicit Owner(ICG_LoadDlg& dashboard)
    {
        QObject::connect(&dashboard, &ICG_LoadDlg::openRequested, [this](const QString& name, bool cloud) {
            asked << QStringLiteral("open %1 %2").arg(name, cloud ? "cloud" : "local");
        });
        QObject::connect(&dashboard, &ICG_LoadDlg::renameRequested,
                         [this](const QString& from, const QString& to, bool cloud) {
                             asked << QStringLiteral("rename %1 %2 %3").arg(from, to, cloud ? "cloud" : "local");
                         });
        QObject::connect(&dashboard, &ICG_LoadDlg::deleteRequested, [this](const QString& name, bool cloud) {
            asked << QStringLiteral("delete %1 %2").arg(name, cloud ? "cloud" : "local");
        });
        QObject::connect(&dashboard, &ICG_LoadDlg::cloudDisabled, [this] { asked << QStringLiteral("cloud disabled"); });
    }
    QStringList asked;
};

class Dashboard : public ShippedFormsTest
{
protected:
    void SetUp() override
    {
        ShippedFormsTest::SetUp();
        // The old HOME is copied before it is replaced, because setenv may invalidate the pointer
        // getenv gave. A null result is skipped, as a std::string cannot be assigned from it.
        if (const char* home = std::getenv("HOME"))
            m_home = home;
        setenv("HOME", temp.file("home").toLocal8Bit().constData(), 1);
        setenv("CVN_CLOUD_DESKTOP_FOLDER", Desktop().toLocal8Bit().constData(), 1);
        setenv("CVN_CLOUD_MOBILE_FOLDER", Mobile().toLocal8Bit().constData(), 1);
        for (const QString& folder : {Documents(), Desktop(), Mobile()})
            QDir().mkpath(folder);
    }
    void TearDown() override
    {
        // Queued background work has to finish while the test's folders are still set; run later,
        // it could read the restored environment instead.
        PLD_Dispatch::Drain();
        unsetenv("CVN_CLOUD_DESKTOP_FOLDER");
        unsetenv("CVN_CLOUD_MOBILE_FOLDER");
        setenv("HOME", m_home.c_str(), 1);
        ShippedFormsTest::TearDown();
    }
    QString Documents() const { return temp.file("home/Documents"); }
    QString Desktop() const { return temp.file("cloud/Mac"); }
    QString Mobile() const { return temp.file("cloud/Mobile"); }

    // The requests' round trips: the background queue done, then the
    // answers it posted run, as often as an answer asks for more.
    static void Settle()
    {
        // The thumbnail loader alone needs a listing, a query and a load, each asked for by the
        // answer before it, so one trip is not enough. Five is a fixed bound and not a wait until
        // idle: a longer chain would need a larger count.
        for (int trip = 0; trip < 5; ++trip) {
            PLD_Dispatch::Drain();
            CvnRunTimersStartedBefore(0);
        }
    }
    // Gives one line a row in the model's order: label, file name, place. A pair in Documents
    // reads "pair pair.wdpi local".
    static QStringList Shown(ICG_LoadDlg& dashboard)
    {
        QStringList shown;
        for (int row = 0; row < dashboard.Count(); ++row)
            shown << QStringLiteral("%1 %2 %3")
                         .arg(dashboard.Model()->item(row)->text(), dashboard.NameAt(row),
                              dashboard.OnCloudAt(row) ? "cloud" : "local");
        return shown;
    }
    // The event goes to the viewport, which is where a list view gets its mouse input and whose
    // coordinates visualRect uses. The first row must exist, as it gives the x position. sendEvent
    // delivers before it returns, so the caller can check the outcome at once.
    static void DoubleClick(ICG_LoadDlg& dashboard, int y)
    {
        QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(dashboard.ListView()->visualRect(dashboard.Model()->index(0, 0)).center().x(), y),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(dashboard.ListView()->viewport(), &click);
    }

private:
    std::string m_home;
};

} // namespace

TEST(ICG_FileUtil, kinds_bases_and_project_names_come_from_the_name)
{
    // The two kinds differ by one letter, so "p.wdpi" must not pass as desktop merely because it
    // contains ".wdp". A trailing ".thumb" keeps the kind of its project, and case counts: "P.WDP"
    // is neither kind.
    const struct
    {
        const char* name;
        bool tablet;
        bool desktop;
    } kinds[] = {
        {"p.wdpi", true, false}, {"p.wdpi.thumb", true, false}, {"p.wdp", false, true},
        {"p.wdp.thumb", false, true}, {"p.hwpi", false, false}, {"P.WDP", false, false},
    };
    for (const auto& kind : kinds) {
        EXPECT_EQ(ICG_FileUtil::IsFromIpad(kind.name), kind.tablet) << kind.name;
        EXPECT_EQ(ICG_FileUtil::IsFromMac(kind.name), kind.desktop) << kind.name;
    }
    // The base ends at the first dot and not the last, so "my.project.wdp.thumb" gives "my". Names
    // that differ only after their first dot therefore share a base.
    EXPECT_EQ(ICG_FileUtil::RemoveExtension("my.project.wdp.thumb"), "my");
    EXPECT_EQ(ICG_FileUtil::RemoveExtension("plain"), "plain");
    EXPECT_EQ(ICG_FileUtil::GetProjectNameFromPath("/home/u/.local/share/Celvane/Cloud/Staging/p.wdpi.thumb"), "p.wdpi");
    EXPECT_EQ(ICG_FileUtil::ExtractProjectNameWithExtension("p.wdp"), "p.wdp");
}

TEST(ICG_Composition, the_picture_is_squeezed_into_its_place_under_the_frame_on_a_clear_canvas)
{
    // The picture is twice as high as wide, yet it must fill x 20 to 159 and y 5 to 134, which is
    // 140 by 130 pixels: its proportions are not kept. The samples below sit on both sides of
    // those edges.
    QPixmap picture(10, 20);
    picture.fill(Qt::red);
    QImage frameImage(163, 143, QImage::Format_ARGB32);
    frameImage.fill(Qt::transparent);
    frameImage.setPixelColor(0, 0, Qt::blue);
    // This point lies inside the picture's area, so green surviving there proves the frame is
    // drawn over the picture. The blue point at the corner lies outside it.
    frameImage.setPixelColor(30, 30, Qt::green);
    const QImage icon =
        ICG_LoadDlg::CompositeStatusAndThumbnail(picture, QPixmap::fromImage(frameImage)).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(icon.size(), QSize(163, 143));
    const struct
    {
        QPoint at;
        QColor color;
    } pixels[] = {
        {{0, 0}, Qt::blue},         {{30, 30}, Qt::green},        {{20, 5}, Qt::red},         {{159, 134}, Qt::red},
        {{19, 5}, Qt::transparent}, {{20, 4}, Qt::transparent},   {{160, 134}, Qt::transparent},
        {{159, 135}, Qt::transparent}, {{162, 142}, Qt::transparent},
    };
    for (const auto& pixel : pixels)
        EXPECT_EQ(icon.pixelColor(pixel.at).rgba(), pixel.color.rgba()) << pixel.at.x() << "," << pixel.at.y();
    const QImage empty = ICG_LoadDlg::CompositeStatusAndThumbnail(QPixmap(), QPixmap::fromImage(frameImage)).toImage();
    EXPECT_EQ(empty.pixelColor(20, 5).alpha(), 0) << "no picture, only the frame";
}

TEST_F(Dashboard, the_form_starts_with_the_advanced_options_hidden_and_they_toggle_back)
{
    ICG_LoadDlg dashboard(nullptr);
    ASSERT_NE(dashboard.GetDialog(), nullptr);
    ASSERT_NE(dashboard.ListView(), nullptr);
    EXPECT_EQ(dashboard.GetDialog()->windowTitle(), "Dashboard");
    EXPECT_EQ(dashboard.ListView()->viewMode(), QListView::IconMode);
    for (const char* name : {"okBtn", "cancelBtn", "deleteBtn", "AdvancedOptionsBtn", "moveToCloudBtn", "moveToLocalBtn",
                             "duplicateBtn", "new"})
        EXPECT_NE(dashboard.Button(name), nullptr) << name;
    const char* advanced[] = {"deleteBtn", "moveToCloudBtn", "moveToLocalBtn", "duplicateBtn"};
    // isHidden is asked, not isVisible, because the dialog itself is not shown in this test:
    // isVisible would be false for every button, whether or not it had been hidden.
    for (const char* name : advanced)
        EXPECT_TRUE(dashboard.Button(name)->isHidden()) << name;
    dashboard.Button("AdvancedOptionsBtn")->click();
    for (const char* name : advanced)
        EXPECT_FALSE(dashboard.Button(name)->isHidden()) << name;
    dashboard.Button("AdvancedOptionsBtn")->click();
    for (const char* name : advanced)
        EXPECT_TRUE(dashboard.Button(name)->isHidden()) << name;
    EXPECT_FALSE(dashboard.Button("okBtn")->isEnabled()) << "an empty list opens nothing";
    EXPECT_FALSE(dashboard.Button("deleteBtn")->isEnabled());
}

TEST_F(Dashboard, a_pair_shows_once_and_opens_its_desktop_file_and_a_lone_tablet_project_its_own)
{
    for (const char* name : {"pair.wdp", "pair.wdpi", "lone.wdpi", "desk.wdp", "notes.txt"})
        Put(Documents() + "/" + name);
    ICG_LoadDlg dashboard(nullptr);
    Owner owner(dashboard);
    // A local listing has answered by the time the call returns, so the rows can be checked
    // without Settle; the cloud listings in the other tests need it. The extension list keeps
    // notes.txt out.
    IC::ListFilesOnICloudAll(&dashboard, ".wdp .wdpi", false);
    EXPECT_EQ(Shown(dashboard), (QStringList{"desk desk.wdp local", "lone lone.wdpi local", "pair pair.wdpi local"}));
    // A QFont reports the family it was asked for, so this holds on a machine without that font.
    EXPECT_EQ(dashboard.Model()->item(0)->font().family(), QFont("Chalkduster").family());
    EXPECT_TRUE(dashboard.Button("okBtn")->isEnabled());
    // Rows are opened last to first, so the requests read pair, lone, desk. Row 2 is listed as
    // pair.wdpi but opens pair.wdp, the other file of the pair.
    for (int row : {2, 1, 0}) {
        dashboard.Select(row);
        dashboard.OnOk();
    }
    EXPECT_EQ(owner.asked, (QStringList{"open pair.wdp local", "open lone.wdpi local", "open desk.wdp local"}));
}

TEST_F(Dashboard, renaming_asks_for_both_files_and_thumbnails_and_the_same_base_changes_nothing)
{
    for (const char* name : {"pair.wdp", "pair.wdpi"})
        Put(Mobile() + "/" + name);
    ICG_LoadDlg dashboard(nullptr);
    Owner owner(dashboard);
    IC::ListFilesOnICloudAll(&dashboard, ".wdp .wdpi", true);
    Settle();
    ASSERT_EQ(dashboard.Count(), 1);
    // Setting the text raises the model's change signal, as an edit in the view would. Cut at the
    // first dot, "pair.other" has the base "pair", the same as before, so nothing is asked and the
    // label is put back.
    dashboard.Model()->item(0)->setText("pair.other");
    EXPECT_TRUE(owner.asked.isEmpty());
    EXPECT_EQ(dashboard.Model()->item(0)->text(), "pair");
    dashboard.Model()->item(0)->setText("renamed");
    // The row's own tablet file comes first, then its counterpart, each followed by its thumbnail.
    // Thumbnails are asked for although none was written here: the request does not depend on
    // their being there.
    EXPECT_EQ(owner.asked, (QStringList{"rename pair.wdpi renamed.wdpi cloud",
                                        "rename pair.wdpi.thumb renamed.wdpi.thumb cloud",
                                        "rename pair.wdp renamed.wdp cloud",
                                        "rename pair.wdp.thumb renamed.wdp.thumb cloud"}));
    EXPECT_EQ(Shown(dashboard), QStringList{"renamed renamed.wdpi cloud"});
    // The names are sorted in a copy because their order after a rename is not what is tested. The
    // list already holds the new names, though the owner has renamed nothing on disk.
    std::vector<std::string> names = dashboard.FileNames();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"renamed.wdp", "renamed.wdpi"}));
}

TEST_F(Dashboard, deleting_a_local_pair_confirms_naming_its_folder_and_asks_for_all_four_files)
{
    for (const char* name : {"pair.wdp", "pair.wdpi"})
        Put(Documents() + "/" + name);
    ICG_LoadDlg dashboard(nullptr);
    Owner owner(dashboard);
    IC::ListFilesOnICloudAll(&dashboard, ".wdp .wdpi", false);
    dashboard.Select(0);
    QString asked;
    // No comes first: it must leave the row and its selection in place, or the Yes round would
    // have nothing to delete.
    for (auto button : {QMessageBox::No, QMessageBox::Yes}) {
        // The answer has to be arranged before OnDelete, which waits in the message box until a
        // button is clicked.
        CvnAnswerNextModalOf("QMessageBox", [&asked, button](QWidget* modal) {
            auto* box = static_cast<QMessageBox*>(modal);
            asked = box->windowTitle() + ": " + box->text();
            box->button(button)->click();
        });
        dashboard.OnDelete();
        if (button == QMessageBox::No) {
            EXPECT_TRUE(owner.asked.isEmpty());
        }
    }
    EXPECT_EQ(asked, QString("Delete Project: Do you really want to delete pair from %1?").arg(Documents()));
    // Deleting asks for the desktop file first, where renaming starts with the tablet one. The row
    // goes at once, without waiting for the owner to remove the files.
    EXPECT_EQ(owner.asked, (QStringList{"delete pair.wdp local", "delete pair.wdp.thumb local",
                                        "delete pair.wdpi local", "delete pair.wdpi.thumb local"}));
    EXPECT_EQ(dashboard.Count(), 0);
    EXPECT_FALSE(dashboard.Button("okBtn")->isEnabled());
}

TEST_F(Dashboard, duplicating_and_moving_a_pair_go_to_the_library_for_both_files_and_thumbnails)
{
    // Each file holds its own name as content, so the read at the end shows that the right file
    // arrived and not just one of that name.
    for (const char* name : {"pair.wdp", "pair.wdpi", "pair.wdp.thumb", "pair.wdpi.thumb"})
        Put(Documents() + "/" + name, name);
    ICG_LoadDlg dashboard(nullptr);
    IC::ListFilesOnICloudAll(&dashboard, ".wdp .wdpi", false);
    dashboard.Select(0);
    dashboard.OnDuplicateProject();
    // Four files and their four copies make eight. The "_(1)" goes before the first dot, so a
    // copied pair still shares one base.
    EXPECT_EQ(QDir(Documents()).entryList(QDir::Files).size(), 8);
    EXPECT_TRUE(QFile::exists(Documents() + "/pair_(1).wdpi.thumb"));
    dashboard.OnMoveToLocal(); // already local: nothing
    // The original is still selected after duplicating, so the copies stay behind in Documents.
    // The move splits the pair by kind: desktop files go to one container, tablet files to the
    // other.
    dashboard.OnMoveToCloud();
    Settle();
    EXPECT_EQ(QDir(Desktop()).entryList(QDir::Files), (QStringList{"pair.wdp", "pair.wdp.thumb"}));
    EXPECT_EQ(QDir(Mobile()).entryList(QDir::Files), (QStringList{"pair.wdpi", "pair.wdpi.thumb"}));
    QFile moved(Mobile() + "/pair.wdpi.thumb");
    ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
    EXPECT_EQ(moved.readAll(), "pair.wdpi.thumb");
}

TEST_F(Dashboard, thumbnails_frame_their_own_project_only_once_loaded)
{
    Put(Documents() + "/pair.wdp");
    Put(Documents() + "/pair.wdpi");
    // The desktop thumbnail is a valid red picture and the tablet one is unreadable, so any red in
    // the pair's icon would mean the wrong thumbnail was used.
    Put(Documents() + "/pair.wdp.thumb", Png(Qt::red));
    Put(Documents() + "/pair.wdpi.thumb", "not a picture");
    Put(Mobile() + "/sky.wdpi");
    Put(Mobile() + "/sky.wdpi.thumb", Png(Qt::blue));
    ICG_LoadDlg dashboard(nullptr);
    // The base must match a row's label exactly and be in the list, since a missing item would be
    // a null pointer here. Asking for the pixmap is also what makes an icon not yet read load its
    // file.
    const auto iconOf = [&](const QString& base) {
        return dashboard.Model()->findItems(base).value(0)->icon().pixmap(163, 143).toImage().convertToFormat(
            QImage::Format_ARGB32);
    };
    IC::ListFilesOnICloudAll(&dashboard, ".wdp .wdpi", false);
    // The local answers carry full paths: the status matches no row, and
    // the desktop thumbnail of a pair is not shown.
    std::vector<std::string> keys;
    // The map iterates in key order, and '.' sorts before 'i', so the .wdp thumbnail precedes the
    // .wdpi one without sorting. Local answers carry -1 as their time.
    for (const auto& [name, time] : dashboard.Status()) {
        keys.push_back(name);
        EXPECT_EQ(time, -1);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{(Documents() + "/pair.wdp.thumb").toStdString(),
                                              (Documents() + "/pair.wdpi.thumb").toStdString()}));
    const QImage pair = iconOf("pair");
    EXPECT_EQ(pair.size(), QSize(163, 143)) << "composed after the load";
    EXPECT_EQ(pair.pixelColor(80, 70).alpha(), 0) << "an unreadable thumbnail leaves the frame empty";
    // x 17 lies left of the picture's area, which starts at 20, so only the frame can colour it;
    // (80, 70) above lies well inside.
    EXPECT_EQ(pair.pixelColor(17, 70).rgba(), QColor(90, 96, 110).rgba()) << "the local frame";

    IC::ListFilesOnICloudAll(&dashboard, ".wdp .wdpi", true);
    Settle();
    const QImage sky = iconOf("sky");
    EXPECT_EQ(sky.pixelColor(80, 70).rgba(), QColor(Qt::blue).rgba());
    EXPECT_EQ(sky.pixelColor(10, 124).rgba(), QColor(70, 150, 230).rgba()) << "the cloud frame's badge";
    // A cloud answer is filed under the bare file name, unlike the full paths of the local ones.
    EXPECT_EQ(dashboard.Status().count("sky.wdpi.thumb"), 1u);
}

TEST_F(Dashboard, thumbnails_are_read_when_shown_and_the_rest_after_the_first_paint)
{
    // Two-digit numbers make the order by name the numeric order, so p39 is row 39. Hues run from
    // 0 to 39 * 9 = 351, below the limit of 360, and give each project its own colour.
    for (int i = 0; i < 40; ++i) {
        Put(Documents() + QStringLiteral("/p%1.wdpi").arg(i, 2, 10, QLatin1Char('0')));
        Put(Documents() + QStringLiteral("/p%1.wdpi.thumb").arg(i, 2, 10, QLatin1Char('0')),
            Png(QColor::fromHsv(i * 9, 200, 200)));
    }
    ICG_LoadDlg dashboard(nullptr);
    IC::ListFilesOnICloudAll(&dashboard, ".wdp .wdpi", false);
    Settle();
    EXPECT_EQ(dashboard.IconsToMake(), 40) << "nothing read while nothing was painted";

    dashboard.GetDialog()->show();
    QElapsedTimer waited;
    waited.start();
    // The time limit turns a stalled queue into a failed check below instead of a hang. The count
    // must reach zero before the last icon is asked for, so that this request is not what reads
    // it.
    while (dashboard.IconsToMake() > 0 && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(dashboard.IconsToMake(), 0);
    ASSERT_EQ(dashboard.Count(), 40);
    const QImage last = dashboard.Model()->item(39)->icon().pixmap(163, 143).toImage();
    EXPECT_EQ(last.size(), QSize(163, 143));
    EXPECT_EQ(last.pixelColor(80, 70).rgba(), QColor::fromHsv(39 * 9, 200, 200).rgba());
    EXPECT_EQ(last.pixelColor(17, 70).rgba(), QColor(90, 96, 110).rgba()) << "framed";
    dashboard.Hide();
}

TEST_F(Dashboard, a_double_click_just_above_the_labels_bottom_renames_and_elsewhere_opens)
{
    Put(Documents() + "/only.wdpi");
    const struct
    {
        int above;
        // Heights count up from the bottom of the row's rectangle: 1 to 20 pixels above it starts
        // a rename, while 0 and 21 fall just outside the band and open the project.
        bool renames;
    } clicks[] = {{0, false}, {1, true}, {20, true}, {21, false}, {60, false}};
    // Each click gets a fresh dashboard, because the one before was left either renaming or hidden
    // by the open.
    for (const auto& click : clicks) {
        ICG_LoadDlg dashboard(nullptr);
        Owner owner(dashboard);
        IC::ListFilesOnICloudAll(&dashboard, ".wdpi", false);
        dashboard.GetDialog()->show();
        dashboard.Select(0);
        // Pending events run first so that the shown list is laid out before the row's rectangle
        // is measured.
        QApplication::processEvents();
        const int bottom = dashboard.ListView()->visualRect(dashboard.Model()->index(0, 0)).bottom();
        DoubleClick(dashboard, bottom - click.above);
        EXPECT_EQ(dashboard.IsRenaming(), click.renames) << click.above;
        EXPECT_EQ(owner.asked.size(), click.renames ? 0 : 1) << click.above;
        EXPECT_EQ(dashboard.Button("okBtn")->isEnabled(), !click.renames) << click.above;
        if (click.renames) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            // The filter is called directly: false lets the key through to the editor, true
            // swallows it.
            EXPECT_FALSE(dashboard.eventFilter(dashboard.ListView(), &escape)) << "Escape reaches the editor";
            EXPECT_TRUE(dashboard.eventFilter(dashboard.ListView(), &key)) << "Return does not";
            // At the very bottom this click would open the project if no rename were under way;
            // here it only ends the rename, and nothing is asked.
            DoubleClick(dashboard, bottom);
            EXPECT_FALSE(dashboard.IsRenaming()) << "a double click while renaming ends it";
            EXPECT_TRUE(owner.asked.isEmpty());
        }
        QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
        EXPECT_TRUE(dashboard.eventFilter(dashboard.ListView(), &letter)) << "keys are swallowed while browsing";
    }
}

TEST_F(Dashboard, an_unusable_cloud_warns_once_and_says_so_to_its_owner)
{
    Put(Documents() + "/here.wdp");
    // Set but empty is what disables the cloud here; SetUp had given the variable a usable folder.
    setenv("CVN_CLOUD_MOBILE_FOLDER", "", 1);
    ICG_LoadDlg dashboard(nullptr);
    Owner owner(dashboard);
    QStringList warnings;
    const auto answer = [&warnings](QWidget* modal) {
        auto* box = static_cast<QMessageBox*>(modal);
        warnings << box->windowTitle() + ": " + box->text();
        box->button(QMessageBox::Ok)->click();
    };
    // One answer is arranged for three listings, so just one box is expected. The owner is still
    // told at both cloud listings, and the local one fills the list as usual.
    CvnAnswerNextModalOf("QMessageBox", answer);
    IC::ListFilesOnICloudAll(&dashboard, ".wdp .wdpi", true);
    IC::ListFilesOnICloudAll(&dashboard, ".wdp .wdpi", true);
    IC::ListFilesOnICloudAll(&dashboard, ".wdp .wdpi", false);
    Settle();
    EXPECT_EQ(warnings, QStringList{QString("Shared Folders: The shared project folders cannot be used: "
                                            "CVN_CLOUD_DESKTOP_FOLDER or CVN_CLOUD_MOBILE_FOLDER is set empty, or a "
                                            "folder cannot be made. Projects are kept in %1.")
                                        .arg(Documents())});
    EXPECT_EQ(owner.asked, (QStringList{"cloud disabled", "cloud disabled"}));
    EXPECT_EQ(Shown(dashboard), QStringList{"here here.wdp local"});
}
