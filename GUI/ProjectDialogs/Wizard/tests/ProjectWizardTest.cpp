/*
 * Drives the project start page, loaded from the shipped form, through its widgets and checks its
 * signals, preferences and painted pixels. Open builds the page in three steps, which are loading,
 * FinishCreate and InitializeContents with the recent list, and the fixture keeps it in a
 * unique_ptr. Choices are followed by pairing a spy on ProjectFileSelected with a call to
 * GetSelectedFile, which hands the chosen file over. File dialogs and the update check are
 * replaced by lambdas that record how they were called. Configuration and preferences are
 * process-wide, so the tests set what they depend on before they open the page.
 */
#include "GUI/Application/RecentFiles/CVN_RecentFileList.h"
#include "GUI/ProjectDialogs/FileLabel/NU_FileLabelWidget.h"
#include "GUI/ProjectDialogs/FileLabel/NU_WebButtonWidget.h"
#include "GUI/ProjectDialogs/Wizard/NU_FileListWidget.h"
#include "GUI/ProjectDialogs/Wizard/NU_NewProjectWidget.h"
#include "GUI/ProjectDialogs/Wizard/NU_ProjectWizard.h"
#include "GUI/WebMessage/UP_CheckUpdates.h"
#include "GUI/Widgets/UI_WidgetFactory.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "GUI/Windows/GUT_FileDialog.h"
#include "TestSupport/CvnTestFiles.h"
#include "TestSupport/Resources/ShippedFormsTest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The shipped defaults with the web buttons on, as the product has them.
struct WizardGuiConfig : GUT_ConfigGUI
{
    void Init(BoolMap& b, IntMap& i, StringMap& s) override
    {
        // The base fills the maps first, so that the one changed entry lands on top of whatever
        // default it stored.
        GUT_ConfigGUI::Init(b, i, s);
        b[eWizardWebButtons] = true;
    }
    void GetWindowsMenuOrder(std::list<int>&) override {}
    void GetToolBarsMenuOrder(std::list<UT_String>&) override {}
};

// The shipped start page with preferences of its own.
class ProjectWizardTest : public ShippedFormsTest
{
protected:
    void SetUp() override
    {
        ShippedFormsTest::SetUp();
        // Reset comes before Install so that the test starts from this configuration and not from
        // one an earlier test left active.
        UT_Config<GUT_ConfigGUI>::Reset();
        UT_Config<GUT_ConfigGUI>::Install(std::make_unique<WizardGuiConfig>());
        NU_ProjectWizard::RegisterWidget();
        recent = std::make_unique<CVN_RecentFileList>(UT_String("Wizard Test Recent"), UT_String("File%d"), 10,
                                                      nullptr);
    }
    void TearDown() override
    {
        // The page goes before the recent list, because InitializeContents was given that list by
        // reference.
        wizard.reset();
        recent.reset();
        // Erasing by key does nothing when the entry is absent, so tests that never set the count
        // pass through here as well.
        UT_Config<GUT_ConfigGUI>::_intConfigs.erase(GUT_ConfigGUI::eRecentProjectsShown);
        // The scripts capture locals of the test body by reference. One left installed would refer
        // to variables that no longer exist.
        GUT_FileDialog::SetDialogScript(nullptr);
        UT_Config<GUT_ConfigGUI>::Reset();
        ShippedFormsTest::TearDown();
    }
    // Builds a page and makes it the fixture's current one. A second call constructs the new page
    // before the old one is destroyed, and pointers into the old page are invalid afterwards.
    // Callers wrap it in ASSERT_NE, since it returns null when the form gives no wizard.
    NU_ProjectWizard* Open()
    {
        QFile file(QStringLiteral(CVN_SOURCE_ROOT "/Resources/forms/NU_ProjectWizard.ui"));
        UI_WidgetFactory factory;
        wizard.reset(qobject_cast<NU_ProjectWizard*>(factory.load(&file, nullptr)));
        // An ASSERT macro returns without a value and cannot stand in a function that returns a
        // pointer, hence EXPECT followed by a plain return.
        EXPECT_NE(wizard, nullptr);
        if (!wizard)
            return nullptr;
        wizard->FinishCreate();
        wizard->InitializeContents(*recent);
        return wizard.get();
    }
    // Needs an open page, since it dereferences wizard. The result is null if the project widget
    // is of another class.
    NU_NewProjectWidget* Form() const { return qobject_cast<NU_NewProjectWidget*>(wizard->GetProjectWidget()); }
    // Makes a small real file in the test's temporary folder and returns its path: "Walk6" gives a
    // path ending in Walk6.qvp.
    QString Project(const QString& name)
    {
        const QString path = temp.file(name + ".qvp");
        writeFile(path, "q");
        return path;
    }
    // Declared before wizard, so that it also outlives the page when members are destroyed in
    // reverse order.
    std::unique_ptr<CVN_RecentFileList> recent;
    std::unique_ptr<NU_ProjectWizard> wizard;
};

} // namespace

// Takes the form to both sides of its limits, one field at a time, then checks that Return in a
// field does the same as the button.
TEST_F(ProjectWizardTest, create_tells_the_application_only_for_values_that_make_a_project)
{
    ASSERT_NE(Open(), nullptr);
    NU_NewProjectWidget* form = Form();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->parentWidget(), wizard->findChild<QFrame*>("m_NewProjectFrame"));
    QSignalSpy creating(wizard.get(), &NU_ProjectWizardInterface::CreateNewProject);
    struct Case
    {
        const char* name;
        const char* rate;
        const char* width;
        const char* height;
        bool creates;
    };
    // The rejected rows each spoil one value of the good first row. Together the rows fix the
    // accepted ranges: frame rate 1 to 100, width and height 1 to 2048, and a name that is not
    // empty. The last row must stay an accepted one, because its values remain in the fields for
    // the checks after the loop.
    const Case cases[] = {
        {"Walk", "24", "640", "480", true},   {"", "24", "640", "480", false},   {"Walk", "0", "640", "480", false},
        {"Walk", "101", "640", "480", false}, {"Walk", "24", "0", "480", false}, {"Walk", "24", "2049", "480", false},
        {"Walk", "24", "640", "0", false},    {"Walk", "24", "640", "2049", false}, {"Walk", "100", "2048", "1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.rate << " " << c.width << " " << c.height);
        creating.clear();
        form->findChild<QLineEdit*>("m_projectName")->setText(c.name);
        // Past the fields' validators, as a stored preset could be.
        for (const auto& [field, text] : {std::pair{"m_frameRate", c.rate}, {"m_width", c.width}, {"m_height", c.height}}) {
            auto* line = form->findChild<QLineEdit*>(field);
            line->setText(text);
            // setText does not emit textEdited, which QLineEdit keeps for changes made by the
            // user, so the signal is raised by hand.
            emit line->textEdited(text);
        }
        form->findChild<QAbstractButton*>("m_btnCreate")->click();
        EXPECT_EQ(creating.count(), c.creates ? 1 : 0);
    }
    // Return in each field acts like Create and remembers the preset.
    for (const char* field : {"m_projectName", "m_frameRate", "m_width", "m_height"}) {
        SCOPED_TRACE(field);
        creating.clear();
        // The fields still hold "Walk", 100, 2048 and 1 from the last row, so one Return must give
        // exactly one signal.
        QTest::keyClick(form->findChild<QLineEdit*>(field), Qt::Key_Return);
        EXPECT_EQ(creating.count(), 1);
    }
    EXPECT_EQ(PR_Preferences::GetInstance()->lastUsedPresetName, UT_String("custom"));
    // The height 1 comes from the last row of the table.
    EXPECT_EQ(PR_Preferences::GetInstance()->lastUsedPresetCamHeight, 1);
}

TEST_F(ProjectWizardTest, escape_leaves_the_start_page_open)
{
    ASSERT_NE(Open(), nullptr);
    // As the program shows it: the panel embedded in the main window.
    QWidget host;
    auto* side = new WM_SideWebMessageDlg(wizard.get(), 1, QPixmap(), QPixmap(), true, false, nullptr, nullptr);
    side->setParent(&host);
    // A child counts as visible only while its ancestors are shown, so the checks below need the
    // host on screen.
    host.show();
    wizard->show();
    side->show();
    // The key goes to the page and to the panel around it, since either of them could react by
    // closing.
    QTest::keyClick(wizard.get(), Qt::Key_Escape);
    QTest::keyClick(side, Qt::Key_Escape);
    EXPECT_TRUE(side->isVisible());
    EXPECT_TRUE(wizard->isVisible());
    // The fixture's unique_ptr still owns the page. If the panel deleted it as a child, TearDown
    // would free it a second time, so the page must come out without a parent.
    delete side;
    EXPECT_EQ(wizard->parentWidget(), nullptr); // handed back
}

TEST_F(ProjectWizardTest, the_recent_list_shows_the_configured_number_and_hands_one_choice_over)
{
    std::vector<QString> paths;
    // Seven files, Walk0 to Walk6, are more than the five lines configured below. The last one
    // added is the newest.
    for (int i = 0; i < 7; ++i) {
        paths.push_back(Project(QStringLiteral("Walk%1").arg(i)));
        recent->Add(PL_FileSpec(UT_String(paths.back())), false);
    }
    // Set before Open, because the list is filled there.
    UT_Config<GUT_ConfigGUI>::_intConfigs[GUT_ConfigGUI::eRecentProjectsShown] = 5;
    ASSERT_NE(Open(), nullptr);
    NU_FileListWidget* list = wizard->RecentList();
    ASSERT_NE(list, nullptr);
    // Five of the seven are listed, newest first: Walk6 heads the list and Walk5, which is
    // paths[5], comes second.
    ASSERT_EQ(list->Lines().size(), 5u);
    EXPECT_EQ(list->Lines().front()->GetTitle(), "Walk6");
    EXPECT_EQ(list->Lines().front()->statusTip(), paths.back());
    EXPECT_EQ(list->Lines().front()->toolTip(), "<p>Walk6.qvp");
    ASSERT_NE(list->BrowseLine(), nullptr);
    EXPECT_EQ(list->BrowseLine()->GetTitle(), "Browse...");

    QSignalSpy chosen(wizard.get(), &NU_ProjectWizardInterface::ProjectFileSelected);
    (*std::next(list->Lines().begin()))->click();
    EXPECT_EQ(chosen.count(), 1);
    NU_Tutorial entry;
    // The first call hands the choice over and uses it up, so the second call below returns false.
    ASSERT_TRUE(wizard->GetSelectedFile(entry));
    EXPECT_EQ(entry.target().ToQString(), paths[5]);
    EXPECT_FALSE(wizard->GetSelectedFile(entry));

    // The browse line starts at the newest project and hands its file over.
    QString startedAt;
    // Stands in for the file dialog: it notes where the dialog would start and answers with Walk2.
    GUT_FileDialog::SetDialogScript([&](const GUT_FileDialog::DialogRequest& request) {
        startedAt = request.start.ToQString();
        return std::vector<UT_String>{UT_String(paths[2])};
    });
    list->BrowseLine()->click();
    // The spy was not cleared, so this counts the click on the second line and the browsed file
    // together.
    EXPECT_EQ(chosen.count(), 2);
    // Compared as a prefix of the newest project's path, so that its folder and the file itself
    // both match.
    EXPECT_TRUE(paths.back().startsWith(startedAt)) << startedAt.toStdString();
    ASSERT_TRUE(wizard->GetSelectedFile(entry));
    EXPECT_EQ(entry.target().ToQString(), paths[2]);
}

TEST_F(ProjectWizardTest, without_recent_projects_the_browse_line_starts_in_the_documents_folder)
{
    ASSERT_NE(Open(), nullptr);
    NU_FileListWidget* list = wizard->RecentList();
    // The single line is a disabled placeholder. The browse line is not counted among Lines().
    ASSERT_EQ(list->Lines().size(), 1u);
    EXPECT_EQ(list->Lines().front()->GetTitle(), "No file is available");
    EXPECT_FALSE(list->Lines().front()->isEnabled());
    ASSERT_NE(list->BrowseLine(), nullptr);
    QString startedAt;
    GUT_FileDialog::SetDialogScript([&](const GUT_FileDialog::DialogRequest& request) {
        startedAt = request.start.ToQString();
        // An empty answer means that no file was picked, so below there must be neither a signal
        // nor a selected file.
        return std::vector<UT_String>{};
    });
    QSignalSpy chosen(wizard.get(), &NU_ProjectWizardInterface::ProjectFileSelected);
    list->BrowseLine()->click();
    PL_FileSpec documents;
    documents.IFileSpec(PL_FileSpec::SpecialFolderType(3));
    EXPECT_TRUE(startedAt.startsWith(documents.GetFilePath().ToQString())) << startedAt.toStdString();
    EXPECT_EQ(chosen.count(), 0);
    NU_Tutorial entry;
    EXPECT_FALSE(wizard->GetSelectedFile(entry));
    // The shipped tutorials list shows every tutorial of this language.
    ASSERT_NE(wizard->TutorialList(), nullptr);
    EXPECT_EQ(wizard->TutorialList()->Lines().size(), 3u);
    EXPECT_EQ(wizard->TutorialList()->BrowseLine(), nullptr);
}

TEST_F(ProjectWizardTest, dont_show_again_sets_the_start_up_behaviour_only_when_ticked)
{
    PR_Preferences* preferences = PR_Preferences::GetInstance();
    // Set before Open, since the page takes the state of its box from this preference.
    preferences->SetPreferredStartup(0);
    ASSERT_NE(Open(), nullptr);
    auto* box = wizard->findChild<QCheckBox*>("m_dontShowAgain");
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(preferences->PreferredStartup(), 0);
    box->click();
    // Ticking writes 4 and clearing the tick writes 0. Opening the page must write nothing, which
    // the check before the first click and the last check of the test confirm.
    EXPECT_EQ(preferences->PreferredStartup(), 4);
    box->click();
    EXPECT_EQ(preferences->PreferredStartup(), 0);
    // Opened with behaviour 2 set elsewhere: ticked, and still 2.
    preferences->SetPreferredStartup(2);
    ASSERT_NE(Open(), nullptr);
    // Looked up again because the second Open destroyed the page that box belongs to.
    EXPECT_TRUE(wizard->findChild<QCheckBox*>("m_dontShowAgain")->isChecked());
    EXPECT_EQ(preferences->PreferredStartup(), 2);
}

TEST_F(ProjectWizardTest, the_automatic_update_check_runs_at_most_weekly)
{
    ASSERT_NE(Open(), nullptr);
    std::vector<std::pair<bool, bool>> checks;
    // Records the flags of each call instead of running a check. The former function is kept and
    // put back at the end, since this lambda refers to the local vector.
    const UP_CheckUpdates::Check previous = UP_CheckUpdates::SetCheckForTesting([&](QWidget*, bool silent, bool automatic) {
        checks.emplace_back(silent, automatic);
    });
    PR_Preferences* preferences = PR_Preferences::GetInstance();
    struct Case
    {
        const char* name;
        QString last;
        bool runs;
    };
    const QDateTime now = QDateTime::currentDateTime();
    // The limit is seven full days: six days is too soon and seven is due. A stored date that
    // cannot be read, or none at all, counts as due. The clock was read before the calls, so the
    // seven-day entry is never a moment short.
    const Case cases[] = {
        {"six days ago", now.addDays(-6).toString(Qt::ISODate), false},
        {"seven days ago", now.addDays(-7).toString(Qt::ISODate), true},
        {"unreadable", "last tuesday", true},
        {"never", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        checks.clear();
        preferences->lastAutoUpdateCheck = UT_String(c.last);
        wizard->checkForUpdates();
        ASSERT_EQ(checks.size(), c.runs ? 1u : 0u);
        if (c.runs) {
            EXPECT_EQ(checks.front(), std::make_pair(true, true));
            // Asked again at once: nothing more this week.
            wizard->checkForUpdates();
            // The count stays at 1, so the first call must have left a mark that holds the second
            // one back.
            EXPECT_EQ(checks.size(), 1u);
        }
    }
    // Showing the page runs it, from the event loop, only while
    // "checkUpdateAutomatically" is on.
    for (const bool automatic : {false, true}) {
        SCOPED_TRACE(automatic ? "on" : "off");
        checks.clear();
        // With no date stored a check is due, which leaves the preference alone to decide.
        preferences->lastAutoUpdateCheck = UT_String();
        preferences->checkUpdateAutomatically = automatic;
        // Hidden first, because show() on a page that is already visible would bring no new show
        // event in the second round.
        wizard->hide();
        wizard->show();
        // Nothing may run inside show() itself. The check comes once the events are processed on
        // the next line.
        EXPECT_TRUE(checks.empty());
        QCoreApplication::processEvents();
        EXPECT_EQ(checks.size(), automatic ? 1u : 0u);
    }
    UP_CheckUpdates::SetCheckForTesting(previous);
}

TEST_F(ProjectWizardTest, a_sample_project_that_is_not_there_opens_nothing)
{
    ASSERT_NE(Open(), nullptr);
    QSignalSpy chosen(wizard.get(), &NU_ProjectWizardInterface::ProjectFileSelected);
    NU_Tutorial entry;
    // An empty setting and a path with no file behind it must both leave the page without a signal
    // and without a selection.
    for (const char* resource : {"", "help/No such sample.qvp"}) {
        UT_Config<GUT_ConfigGUI>::_stringConfigs[GUT_ConfigGUI::eSampleProject] = UT_String(resource);
        wizard->OnOpenProjectClicked();
        EXPECT_EQ(chosen.count(), 0) << resource;
        EXPECT_FALSE(wizard->GetSelectedFile(entry));
    }
    // One that is there: the picture button opens it.
    UT_Config<GUT_ConfigGUI>::_stringConfigs[GUT_ConfigGUI::eSampleProject] = UT_String("add-ons/tutorials.xml");
    ASSERT_NE(wizard->SampleButton(), nullptr);
    wizard->SampleButton()->click();
    EXPECT_EQ(chosen.count(), 1);
    ASSERT_TRUE(wizard->GetSelectedFile(entry));
    EXPECT_EQ(entry.caption(), UT_String("Sample project"));
    // The setting is a relative path and the target a full one, so only the end is compared.
    EXPECT_TRUE(entry.target().ToQString().endsWith("add-ons/tutorials.xml"));
    UT_Config<GUT_ConfigGUI>::_stringConfigs.erase(GUT_ConfigGUI::eSampleProject);
}

TEST_F(ProjectWizardTest, the_page_paints_its_banner_and_the_picture_buttons_stand_in_place)
{
    ASSERT_NE(Open(), nullptr);
    wizard->setAutoFillBackground(true);
    wizard->resize(1024, 768);
    wizard->show();
    ASSERT_NE(wizard->GuideButton(), nullptr);
    ASSERT_NE(wizard->SampleButton(), nullptr);
    // Both buttons are 242 by 125 on one row. The first ends at x 277 and the second begins at
    // 289, a gap of 12 pixels.
    EXPECT_EQ(wizard->GuideButton()->geometry(), QRect(35, 534, 242, 125));
    EXPECT_EQ(wizard->SampleButton()->geometry(), QRect(289, 534, 242, 125));
    EXPECT_EQ(wizard->GuideButton()->toolTip(), "Getting Started Guide");
    EXPECT_EQ(wizard->SampleButton()->toolTip(), "Sample Project");
    const QImage page = wizard->grab().toImage();
    // The pixel checks below use page coordinates directly, which holds only if the grabbed image
    // has the page's own size.
    ASSERT_EQ(page.size(), QSize(1024, 768));
    const QImage banner(QStringLiteral(CVN_SOURCE_ROOT "/Resources/cvn_projectwizard.png"));
    const QImage guide(QStringLiteral(CVN_SOURCE_ROOT "/Resources/icons/forum_off_icon.png"));
    const QImage sample(QStringLiteral(CVN_SOURCE_ROOT "/Resources/icons/elearning_off_icon.png"));
    // The banner's title bar and its lower left corner, where nothing stands.
    for (const QPoint& at : {QPoint(1000, 5), QPoint(5, 760), QPoint(545, 600)})
        EXPECT_EQ(page.pixelColor(at), banner.pixelColor(at)) << at.x() << "," << at.y();
    // The middle of each button shows its picture.
    EXPECT_EQ(page.pixelColor(35 + 121, 534 + 100), guide.pixelColor(121, 100));
    EXPECT_EQ(page.pixelColor(289 + 121, 534 + 100), sample.pixelColor(121, 100));
    // Guards the check of the guide button: if picture and banner had the same colour at (156,
    // 634), that check would pass with no picture drawn.
    EXPECT_NE(guide.pixelColor(121, 100), banner.pixelColor(35 + 121, 534 + 100));
}

// Every widget the page looks up is optional: without its frames a page
// has no lists, and its new-project form is made but not shown, then freed
// with the page.
TEST_F(ProjectWizardTest, a_page_form_without_its_frames_builds_without_lists_and_frees_its_unshown_form)
{
    QFile shipped(QStringLiteral(CVN_SOURCE_ROOT "/Resources/forms/NU_ProjectWizard.ui"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    QByteArray form = shipped.readAll();
    // Renames the two frames in the form's text, so that name="m_RecentFileFrame" becomes
    // name="nom_RecentFileFrame" and a lookup by the old name finds nothing.
    for (const char* frame : {"m_NewProjectFrame", "m_RecentFileFrame"})
        form.replace(QByteArray("name=\"") + frame + '"', QByteArray("name=\"no") + frame + '"');
    QBuffer device(&form);
    UI_WidgetFactory factory;
    wizard.reset(qobject_cast<NU_ProjectWizard*>(factory.load(&device, nullptr)));
    ASSERT_NE(wizard, nullptr);
    wizard->FinishCreate();
    wizard->InitializeContents(*recent);
    EXPECT_EQ(wizard->RecentList(), nullptr);
    EXPECT_EQ(wizard->TutorialList(), nullptr);
    // A QPointer turns null when its widget is destroyed, which lets the last line see that the
    // page freed the form. The form has no parent that could do it.
    const QPointer<QWidget> unshown = wizard->GetProjectWidget();
    ASSERT_NE(unshown, nullptr);
    EXPECT_EQ(unshown->parentWidget(), nullptr);
    EXPECT_FALSE(unshown->isVisible());
    UT_String name;
    int frameRate = 0, width = 0, height = 0;
    wizard->GetNewProjectParams(name, frameRate, width, height);
    // The form answers with its default name although it was never put on the page.
    EXPECT_EQ(name, UT_String("Untitled"));
    wizard.reset();
    EXPECT_EQ(unshown, nullptr);
}

// The pages share one palette, so that the style's pictures kept by palette
// serve every showing; each must paint as a page given the application's
// palette and the banner of its own.
TEST_F(ProjectWizardTest, pages_built_in_turn_share_one_palette_and_paint_as_with_a_palette_of_their_own)
{
    const QPixmap banner(QStringLiteral(CVN_SOURCE_ROOT "/Resources/cvn_projectwizard.png"));
    // Fixes size and pixel format, so that two pages can be compared as whole images.
    auto paint = [](QWidget* page) {
        page->setAutoFillBackground(true);
        page->resize(1024, 768);
        return page->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    };
    auto paintWithOwnPalette = [&] {
        QPalette own = QGuiApplication::palette();
        own.setBrush(QPalette::All, QPalette::Light, QBrush(banner));
        wizard->setPalette(own);
        return paint(wizard.get());
    };
    const QPalette application = QGuiApplication::palette();
    QPalette reddish = application;
    reddish.setColor(QPalette::Button, QColor(200, 90, 90));
    reddish.setColor(QPalette::Base, QColor(250, 240, 200));
    reddish.setColor(QPalette::WindowText, QColor(20, 60, 20));
    // The second round shows that the shared palette follows the application's: one kept from the
    // first round would fail the Button colour check.
    for (const bool changed : {false, true}) {
        SCOPED_TRACE(changed ? "after the application palette changed" : "the application palette");
        if (changed)
            QApplication::setPalette(reddish);
        ASSERT_NE(Open(), nullptr);
        const qint64 first = wizard->palette().cacheKey();
        const QImage shared = paint(wizard.get());
        ASSERT_NE(Open(), nullptr);
        // Equal cache keys mean that both pages use the same palette data. The width field has the
        // key too, so it inherits the palette unchanged.
        EXPECT_EQ(wizard->palette().cacheKey(), first);
        EXPECT_EQ(wizard->findChild<QLineEdit*>("m_width")->palette().cacheKey(), first);
        EXPECT_EQ(wizard->palette().color(QPalette::Button), QGuiApplication::palette().color(QPalette::Button));
        // This gives the second page a palette of its own, so it has to come after the cache key
        // checks.
        EXPECT_TRUE(shared == paintWithOwnPalette());
    }
    // The application palette is global and would otherwise stay reddish for later tests.
    QApplication::setPalette(application);

    // A parent that sets the Light role hides the shared palette: the page
    // sets the banner on itself.
    QWidget parent;
    QPalette plain = parent.palette();
    plain.setColor(QPalette::Light, Qt::green);
    parent.setPalette(plain);
    wizard.reset(new NU_ProjectWizard(&parent));
    EXPECT_EQ(wizard->palette().brush(QPalette::Light).texture().toImage(), banner.toImage());
    // Released before parent leaves its scope. Otherwise parent would delete its child while the
    // unique_ptr still owned it.
    wizard.reset();
}

TEST_F(ProjectWizardTest, the_titles_are_bold_at_their_sizes_and_no_widget_of_the_page_has_its_own_sheet)
{
    ASSERT_NE(Open(), nullptr);
    const struct
    {
        const char* name;
        int pixels;
        bool white;
    } titles[] = {{"welcomeTitle", 22, true},
                  {"newProjectTitle", 16, false},
                  {"recentTitle", 16, false},
                  {"tutorialsTitle", 16, false}};
    for (const auto& title : titles) {
        auto* label = wizard->findChild<QLabel*>(QLatin1String(title.name));
        ASSERT_NE(label, nullptr) << title.name;
        EXPECT_EQ(label->font().pixelSize(), title.pixels) << title.name;
        EXPECT_TRUE(label->font().bold()) << title.name;
        // Compares two truth values, so a title not marked white fails if it is white.
        EXPECT_EQ(label->palette().color(QPalette::WindowText) == QColor(Qt::white), title.white) << title.name;
    }
    // findChildren goes down through all levels but leaves out the page itself.
    for (QWidget* widget : wizard->findChildren<QWidget*>())
        EXPECT_TRUE(widget->styleSheet().isEmpty()) << widget->objectName().toStdString();
}
