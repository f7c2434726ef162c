/*
 * Exercises the update check from the server's reply to the saved package, against a local HTTP
 * server. Some tests build update records, loaders and dialogs directly; others run
 * CheckForUpdates whole and answer its windows with handlers that must be set before the call,
 * because it does not return until its modal windows are closed. The fixture points the loader at
 * the server and records the addresses passed to the opener instead of opening them. These hooks
 * are static and outlast a test, so TearDown resets them.
 */
#include "GUI/WebMessage/UP_CheckUpdates.h"
#include "GUI/WebMessage/UP_Dialogs.h"
#include "GUI/WebMessage/UP_Update.h"
#include "GUI/WebMessage/UP_UpdateLoader.h"
#include "GUI/Windows/AnnoyingMessageBox.h"
#include "GUI/Windows/GUT_FileDialog.h"
#include "Platform/Desktop/PLD_Opener.h"
#include "Service/UtilitiesSrv/UT_LocaleManager.h"

#include "TestSupport/CvnModal.h"
#include "TestSupport/CvnTestFiles.h"
#include "TestSupport/Http/CvnTestHttp.h"
#include "TestSupport/Resources/ShippedFormsTest.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QProgressBar>
#include <QResizeEvent>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDomDocument>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Each call replaces the content of the one static document, so the tests hand the element
// straight to UP_Update before they ask for another.
QDomElement Element(const QString& xml)
{
    static QDomDocument document;
    document.setContent(xml);
    return document.documentElement();
}

const char* const kPackage = "<package platform='linux' file_name='celvane-8.0.1.deb'>http://127.0.0.1/p/pkg</package>";

// Each test gets its own server, list of opened addresses and saved opener handler.
class UpdateCheck : public ShippedFormsTest
{
protected:
    void SetUp() override
    {
        ShippedFormsTest::SetUp();
        UP_UpdateLoader::SetBaseUrlForTesting(server.base());
        // The handler reports success without opening anything. It captures the fixture, so it
        // must not stay installed after the test.
        previousOpener = PLD_Opener::SetHandlerForTesting([this](const QUrl& url) {
            opened << url.toString();
            return true;
        });
    }
    // Undoes the hooks in place before the base class takes down its own part.
    void TearDown() override
    {
        PLD_Opener::SetHandlerForTesting(previousOpener);
        GUT_FileDialog::SetDialogScript({});
        UP_UpdateLoader::SetBaseUrlForTesting({});
        ShippedFormsTest::TearDown();
    }
    // The server's reply offers `updates`; change logs and the package by path.
    void offer(const QString& updates, const QByteArray& package = "package bytes")
    {
        // Both values are captured by copy, because the handler runs on later requests, after
        // offer has returned.
        server.setHandler([updates, package](const CvnTestHttpServer::Request& request) {
            CvnTestHttpServer::Response response;
            if (request.path == "/consumer/updates.php")
                response.body = ("<updates>" + updates + "</updates>").toUtf8();
            else if (request.path == "/log/en")
                response.body = "What is new";
            else if (request.path == "/log/fr")
                response.body = QString("Quoi de neuf").toUtf8() + QByteArray("\0tail", 5);
            else if (request.path == "/p/pkg")
                response.body = package;
            else
                response.status = "404 Not Found";
            return response;
        });
    }
    // Request::path holds no query, so "/consumer/updates.php" matches whatever parameters were
    // sent; target keeps them.
    int requestsTo(const char* path) const
    {
        return int(std::count_if(server.requests.begin(), server.requests.end(),
                                 [path](const CvnTestHttpServer::Request& r) { return r.path == path; }));
    }

    CvnTestHttpServer server;
    QStringList opened;
    // What SetHandlerForTesting returned in SetUp, put back by TearDown.
    PLD_Opener::Handler previousOpener;
};

} // namespace

TEST_F(UpdateCheck, an_update_record_applies_to_exactly_the_versions_and_builds_its_condition_names)
{
    // The program under test is version 8.0.0, build 19051, and the conditions are set around
    // these numbers: build 19051 is not newer than itself, 19052 is, and * fits any build. A
    // condition that gives only the major version is still compared, so 7 and 9 both fail. The
    // "major x" row allows any build, so that the unreadable number alone has to refuse the
    // record. The last row shows that the platform name must match in letter case.
    struct Case
    {
        const char* name;
        QString xml;
        bool valid;
    };
    const QString package = kPackage;
    const Case cases[] = {
        {"no condition", "<update name='U' version='8.0.1'>" + package + "</update>", true},
        {"the same build", "<update name='U' version='v'><condition buildNumber='19051'/>" + package + "</update>", false},
        {"a newer build", "<update name='U' version='v'><condition buildNumber='19052'/>" + package + "</update>", true},
        {"any build", "<update name='U' version='v'><condition buildNumber='*'/>" + package + "</update>", true},
        {"this version", "<update name='U' version='v'><condition majorVersion='8' minorVersion='0' patchVersion='0'/>"
                             + package + "</update>", true},
        {"major 7", "<update name='U' version='v'><condition majorVersion='7'/>" + package + "</update>", false},
        {"major 9", "<update name='U' version='v'><condition majorVersion='9'/>" + package + "</update>", false},
        {"major x", "<update name='U' version='v'><condition majorVersion='x' buildNumber='*'/>" + package + "</update>",
         false},
        {"no name", "<update version='v'>" + package + "</update>", false},
        {"no version", "<update name='U'>" + package + "</update>", false},
        {"no package", "<update name='U' version='v'/>", false},
        {"another platform's case", "<update name='U' version='v'><package platform='Linux'>http://h/p</package></update>",
         false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UP_Update(Element(c.xml)).isValid(), c.valid) << c.name;

    const UP_Update update(Element("<update name='U' version='v'>"
                                   "<package platform='linux' open_in_browser='TRUE'>http://h/first</package>"
                                   "<package platform='linux'>http://h/second</package>"
                                   "<changelog>http://h/en1</changelog><changelog lang='fr'>http://h/fr</changelog>"
                                   "<changelog lang='En'>http://h/en2</changelog></update>"));
    // Of two packages for one platform the first is taken, the opposite of the rule for change
    // logs below.
    EXPECT_EQ(update.packageUrl().toString(), "http://h/first");
    EXPECT_TRUE(update.openInBrowser());
    // Three change logs leave two entries: the one without a language counts as En and is replaced
    // by the later En. An ASSERT, so that at() is not reached with a wrong map.
    ASSERT_EQ(update.readmeUrl().size(), 2u);
    EXPECT_EQ(update.readmeUrl().at("En").toString(), "http://h/en2") << "the later of one language";

    // The source's text is changed after the copy, and the source is gone before the checks. A
    // copy that shared the source's buffers could not still read "text".
    UP_Update copy;
    {
        UP_Update source(Element("<update name='S' version='1'>" + package + "<changelog>http://h/e</changelog></update>"));
        source.readme()["En"] = new QBuffer;
        source.readme()["En"]->setData("text");
        copy = source;
        source.readme()["En"]->setData("changed");
    }
    EXPECT_EQ(copy.name(), "S");
    EXPECT_EQ(copy.readme().at("En")->data(), "text") << "the copy's texts are its own";
}

TEST_F(UpdateCheck, the_request_names_the_program_and_the_first_valid_top_level_update_is_offered)
{
    // Nested is inside a group and so not at the top level, and Old asks for build 100 while the
    // program is at 19051. First and Second both apply, so the order in the reply decides.
    offer("<group><update name='Nested' version='9'>" + QString(kPackage) + "</update></group>"
          "<update name='Old' version='1'><condition buildNumber='100'/>" + kPackage + "</update>"
          "<update name='First' version='8.0.1'>" + kPackage + "</update>"
          "<update name='Second' version='8.0.2'>" + kPackage + "</update>");
    UP_UpdateLoader loader;
    // A list rather than a flag, so that a second signal arriving by the time of the check would
    // show.
    std::vector<bool> answers;
    QObject::connect(&loader, &UP_UpdateLoader::updateAvailable, [&](bool a) { answers.push_back(a); });
    // Emptied first, so that a time found afterwards must come from checkUpdate.
    PR_Preferences::GetInstance()->lastAutoUpdateCheck = UT_String();
    // True means that the request was started; the answer itself comes later, through the signal.
    ASSERT_TRUE(loader.checkUpdate());
    EXPECT_FALSE(PR_Preferences::GetInstance()->lastAutoUpdateCheck.empty());
    ASSERT_TRUE(CvnWaitUntil([&] { return !answers.empty(); }));
    // Program name, version and build are the whole query, in this order.
    EXPECT_EQ(server.requests.at(0).target, "/consumer/updates.php?p=Celvane&v=8.0.0&b=19051");
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(loader.availableUpdate().name(), "First");

    // An only invalid update is no update; so is a reply that is no XML.
    for (const QString& reply : {QString("<update name='Old' version='1'><condition buildNumber='100'/>") + kPackage
                                     + "</update>",
                                 QString("</broken")}) {
        // offer wraps the text in an updates element, so "</broken" makes the whole reply
        // malformed. No update then still produces an answer, false, and not silence.
        offer(reply);
        UP_UpdateLoader other;
        std::vector<bool> got;
        QObject::connect(&other, &UP_UpdateLoader::updateAvailable, [&](bool a) { got.push_back(a); });
        other.checkUpdate();
        ASSERT_TRUE(CvnWaitUntil([&] { return !got.empty(); }));
        EXPECT_EQ(got, std::vector<bool>{false});
    }
}

TEST_F(UpdateCheck, without_an_update_server_an_automatic_check_says_nothing)
{
    UP_UpdateLoader::SetBaseUrlForTesting({});
    // One look for a modal a moment later, wherever the check then is.
    int modals = 0;
    // A modal window would hold CheckForUpdates in its own event loop. The timer fires in that
    // loop and closes the window, so a failure shows as a count of 1 and not as a hanging test.
    QTimer::singleShot(20, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            ++modals;
            modal->close();
        }
    });
    UP_CheckUpdates::CheckForUpdates(nullptr, true, true);
    // The condition is never true, so this waits the full 50 ms, past the 20 ms timer: the look
    // takes place even when the check returns at once.
    CvnWaitUntil([] { return false; }, 50);
    EXPECT_EQ(modals, 0);
    EXPECT_TRUE(server.requests.empty());
}

TEST_F(UpdateCheck, without_an_update_server_nothing_is_sent_but_the_check_time_is_kept)
{
    UP_UpdateLoader::SetBaseUrlForTesting({});
    PR_Preferences::GetInstance()->lastAutoUpdateCheck = UT_String();
    UP_UpdateLoader loader;
    // False tells the caller that no request went out and no signal is to be awaited.
    EXPECT_FALSE(loader.checkUpdate());
    // The time is written even though nothing could be asked, so the attempt itself counts as a
    // check.
    EXPECT_FALSE(PR_Preferences::GetInstance()->lastAutoUpdateCheck.empty());
    EXPECT_TRUE(server.requests.empty());
}

TEST_F(UpdateCheck, a_check_the_user_asks_for_says_why_it_could_not_look_instead_of_a_cancel)
{
    // "said" is only the beginning of the message, which is why it is compared with startsWith;
    // the sentence shared by both cases is looked for separately.
    struct Case
    {
        const char* name;
        QString base; // the update server; empty: none in this build
        const char* said;
    };
    const Case cases[] = {
        {"no update server", QString(), "This copy of the program has no update server to ask."},
        // Nothing listens on port 1 of this machine, as with no network.
        {"no answer", QStringLiteral("http://127.0.0.1:1"), "The update server 127.0.0.1 could not be reached"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UP_UpdateLoader::SetBaseUrlForTesting(c.base);
        QString text;
        // The box is closed by this handler, since CheckForUpdates waits for it; the text is
        // copied first because the box may be gone after the call.
        CvnAnswerNextModalOf("QMessageBox", [&](QWidget* box) {
            text = static_cast<QMessageBox*>(box)->text();
            static_cast<QMessageBox*>(box)->accept();
        });
        UP_CheckUpdates::CheckForUpdates(nullptr, false, false);
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.said))) << text.toStdString();
        EXPECT_TRUE(text.contains("No update could be looked for")) << text.toStdString();
        // A failure must not be worded like the user's own cancel, which the test of quiet checks
        // covers.
        EXPECT_FALSE(text.contains("Cancelled")) << text.toStdString();
    }
}

TEST_F(UpdateCheck, the_offer_shows_the_change_log_of_the_users_language)
{
    // A case gives the logs by language, the user's language, and the row and text expected to be
    // selected. The choice goes to the user's language in any letter case, then to En, then to row
    // 0. In the last case the empty En log gets no row, so fr is row 0 and it is row 1, not 2.
    struct Case
    {
        const char* name;
        std::vector<std::pair<QString, QByteArray>> logs;
        const char* language;
        int row;
        const char* text;
    };
    const Case cases[] = {
        {"fr for FR", {{"En", "english"}, {"fr", "french"}}, "FR", 1, "french"},
        {"En for de", {{"En", "english"}, {"fr", "french"}}, "de", 0, "english"},
        {"row 0 for de", {{"fr", "french"}, {"it", "italian"}}, "de", 0, "french"},
        {"an empty log gets no row", {{"En", ""}, {"fr", "french"}, {"it", "italian"}}, "it", 1, "italian"},
    };
    // The locale is shared by the whole program, so its name is kept here and put back after the
    // loop.
    const UT_String before = UT_LocaleManager::_currentLocale.shortName;
    for (const Case& c : cases) {
        UT_LocaleManager::_currentLocale.shortName = UT_String(c.language);
        UP_Update update(Element("<update name='Celvane 8.0.1' version='8.0.1'>" + QString(kPackage) + "</update>"));
        for (const auto& [language, text] : c.logs) {
            update.readme()[language] = new QBuffer;
            update.readme()[language]->setData(text);
        }
        UP_UpdateAvailableDlg dialog(nullptr, update);
        // The lines below use the dialog's widgets, so the test stops here if the form did not
        // load.
        ASSERT_NE(dialog.GetDialog(), nullptr) << c.name;
        EXPECT_EQ(dialog.languages()->currentIndex(), c.row) << c.name;
        EXPECT_EQ(dialog.changeLog()->toPlainText(), c.text) << c.name;
        // The dialog is never shown, so isVisible would be false for every widget; isHidden tells
        // whether the code hid this one.
        EXPECT_EQ(dialog.languages()->isHidden(), false) << c.name;
        EXPECT_EQ(dialog.GetDialog()->findChild<QLabel*>("titleLabel")->text(),
                  "A new version of Celvane 8.0.1 is available.");
    }
    UT_LocaleManager::_currentLocale.shortName = before;

    // One log leaves nothing to choose, so the language list is hidden, and an empty version hides
    // its label.
    UP_Update single(Element("<update name='U' version=''>" + QString(kPackage) + "</update>"));
    single.readme()["En"] = new QBuffer;
    // The length is given so that the NUL is part of the data: 4 letters, the NUL and 5 letters
    // make 10 bytes.
    single.readme()["En"]->setData(QByteArray("only\0after", 10));
    UP_UpdateAvailableDlg one(nullptr, single);
    EXPECT_TRUE(one.languages()->isHidden());
    EXPECT_EQ(one.changeLog()->toPlainText(), "only") << "read up to the first NUL";
    EXPECT_TRUE(one.GetDialog()->findChild<QLabel*>("versionLabel")->isHidden());

    // With no change log at all the frame is hidden and the dialog shrinks to a fixed small size.
    UP_UpdateAvailableDlg none(nullptr, UP_Update(Element("<update name='U' version='1'>" + QString(kPackage) + "</update>")));
    EXPECT_TRUE(none.GetDialog()->findChild<QFrame*>("changeLogFrame")->isHidden());
    EXPECT_EQ(none.GetDialog()->size(), QSize(400, 120));
}

TEST_F(UpdateCheck, progress_dialogs_stay_readable_at_any_size)
{
    UP_DownloadProgressDlg dialog(nullptr, "x");
    dialog.ensurePolished();
    QEvent polish(QEvent::Polish);
    // The dialog is never shown, so the events that Qt would send on showing are sent by hand.
    QApplication::sendEvent(&dialog, &polish);
    EXPECT_GE(dialog.width(), 200);
    // Lifts the size limits set so far; otherwise the resize to a height of 12 could be refused.
    dialog.setMinimumSize(0, 0);
    dialog.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    dialog.resize(300, 12);
    // Qt puts off the resize event of a hidden widget until it is shown, so the layout code is
    // reached with an event of its own.
    QResizeEvent resize(QSize(300, 12), QSize());
    QApplication::sendEvent(&dialog, &resize);
    // Even in a height of 12 pixels the bar and the button must keep at least 4 each.
    EXPECT_GE(dialog.bar()->height(), 4);
    EXPECT_GE(dialog.cancelButton()->height(), 4);
}

TEST_F(UpdateCheck, quiet_checks_say_nothing_of_a_failure_but_a_cancel_is_always_told)
{
    CvnTestHttpServer::Response failure;
    failure.status = "500 Internal Server Error";
    failure.body = "<html/>";
    // The reply arrives but is an error, so this is a failure of the server and not of the
    // connection.
    server.route("/consumer/updates.php", failure);
    // One answer for the whole test: the failure must not use it up.
    QStringList texts;
    bool checked = false;
    // Set before the first check and meant for the second. If the quiet check opened a box, texts
    // would already be filled when it returns.
    CvnAnswerNextModalOf("QMessageBox", [&](QWidget* box) {
        auto* message = static_cast<AnnoyingMessageBox*>(box);
        texts << message->text();
        // Read before the next line clears it, to prove that the box opened with the preference's
        // value.
        checked = message->checkBox()->isChecked();
        message->checkBox()->setChecked(false);
        message->accept();
    });
    // Starts as true, so that the box's cleared choice is a change that can be seen at the end.
    PR_Preferences::GetInstance()->checkUpdateAutomatically = true;
    UP_CheckUpdates::CheckForUpdates(nullptr, true, true);
    EXPECT_TRUE(texts.isEmpty()) << "quiet: no message for a failure";

    CvnTestHttpServer::Response slow;
    // Three seconds keep the request open long enough for Cancel to be clicked before the reply.
    slow.delayMs = 3000;
    slow.body = "<updates/>";
    server.route("/consumer/updates.php", slow);
    // Two handlers now wait, each for its own kind of window: this one cancels the progress
    // dialog, and the earlier one then takes the message box.
    CvnAnswerNextModalOf("UP_DownloadProgressDialogBase", [](QWidget* progress) {
        static_cast<UP_DownloadProgressDialogBase*>(progress)->cancelButton()->click();
    });
    UP_CheckUpdates::CheckForUpdates(nullptr, false, true);
    EXPECT_EQ(texts, QStringList{"Cancelled. No updates found."});
    EXPECT_TRUE(checked);
    EXPECT_FALSE(PR_Preferences::GetInstance()->checkUpdateAutomatically) << "the box's choice is kept";
}

TEST_F(UpdateCheck, a_package_is_saved_where_the_user_chooses_and_kept_only_when_it_is_the_announced_one)
{
    const QByteArray bytes = "the package";
    // Computed from the very bytes the server sends, as the hexadecimal text a package record
    // carries.
    const QString good = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    struct Case
    {
        const char* name;
        QString sha;
        const char* message;
        bool kept;
        const char* before; // what the chosen file held, or null
    };
    // "kept" says whether the chosen file exists afterwards. It is true in the last row although
    // the download is refused, because the user's older file has to survive.
    const Case cases[] = {
        {"no checksum", "", "Download completed successfully!", true, nullptr},
        {"the right checksum", good, "Download completed successfully!", true, nullptr},
        {"a wrong checksum", QString(64, 'a'), "An error occurred during the download.\n", false, nullptr},
        {"a wrong checksum over a file the user had", QString(64, 'b'), "An error occurred during the download.\n",
         true, "the older package the user chose to replace"},
    };
    for (const Case& c : cases) {
        // Gives each case a file of its own: saved-0, saved-64, saved-99 and saved-7 in the order
        // of the table, so no case finds what another one left.
        const QString target =
            temp.file(QString("saved-%1.deb").arg(c.before ? 7 : c.kept ? c.sha.size() : 99));
        if (c.before)
            writeFile(target, c.before);
        // The file name tries to climb out of its folder, for the checks on the proposed name
        // below. The package address is built from the server's base, so the download really takes
        // place.
        offer("<update name='U' version='8.0.1'><package platform='linux' file_name='../../evil/x.deb' sha256='" + c.sha
                  + "'>" + server.base() + "/p/pkg</package><changelog>" + server.base()
                  + "/log/en</changelog></update>",
              bytes);
        QString proposed;
        // Stands in for the save dialog: it records the proposed path and answers with the case's
        // own file.
        GUT_FileDialog::SetDialogScript([&](const GUT_FileDialog::DialogRequest& request) {
            proposed = request.start.ToQString();
            return std::vector<UT_String>{UT_String(target)};
        });
        // The first window of the run; the click on Download leads to the save dialog and then to
        // the closing message.
        CvnAnswerNextModalOf("UP_UpdateAvailableDlg", [](QWidget* offer) {
            EXPECT_EQ(offer->findChild<QTextEdit*>("changeLogTxt")->toPlainText(), "What is new");
            offer->findChild<QPushButton*>("downloadBtn")->click();
        });
        QString shown;
        CvnAnswerNextModalOf("QMessageBox", [&](QWidget* box) {
            shown = static_cast<QMessageBox*>(box)->text();
            static_cast<QDialog*>(box)->accept();
        });
        UP_CheckUpdates::CheckForUpdates(nullptr, false, false);
        EXPECT_EQ(shown, c.message) << c.name;
        EXPECT_EQ(QFile::exists(target), c.kept) << c.name;
        if (c.before) {
            // The content is compared, not just the file's existence: a refused package must not
            // have been written over the old one, even in part.
            EXPECT_EQ(readFile(target), QByteArray(c.before)) << c.name << ": not replaced by a package refused";
        }
        // From "../../evil/x.deb" only "x.deb" may reach the save dialog.
        EXPECT_TRUE(proposed.endsWith("/x.deb")) << c.name << ": only the last part of the name, " << proposed.toStdString();
        EXPECT_FALSE(proposed.contains("..")) << c.name;
    }
}

TEST_F(UpdateCheck, a_package_page_opens_in_the_browser_and_a_cancelled_save_ends_silently)
{
    offer("<update name='U' version='8.0.1'><package platform='linux' open_in_browser='true'>https://www.example/get"
          "</package></update>");
    CvnAnswerNextModalOf("UP_UpdateAvailableDlg",
                  [](QWidget* offer) { offer->findChild<QPushButton*>("downloadBtn")->click(); });
    UP_CheckUpdates::CheckForUpdates(nullptr, false, false);
    // The address reached the fixture's handler unchanged, and no save dialog was scripted for
    // this half.
    EXPECT_EQ(opened, QStringList{"https://www.example/get"});

    offer("<update name='U' version='8.0.1'>" + QString(kPackage) + "</update>");
    // An empty list is the answer of a save dialog that the user cancelled.
    GUT_FileDialog::SetDialogScript([](const GUT_FileDialog::DialogRequest&) { return std::vector<UT_String>{}; });
    CvnAnswerNextModalOf("UP_UpdateAvailableDlg",
                  [](QWidget* offer) { offer->findChild<QPushButton*>("downloadBtn")->click(); });
    int boxes = 0;
    // Set only to count: a cancel in the save dialog must end the check without a message box. If
    // one opened, it would be closed here and the test would fail instead of hanging.
    CvnAnswerNextModalOf("QMessageBox", [&](QWidget* box) {
        ++boxes;
        static_cast<QDialog*>(box)->accept();
    });
    UP_CheckUpdates::CheckForUpdates(nullptr, false, false);
    // Leaves 50 ms for a box that might open after the call has returned.
    CvnWaitUntil([] { return false; }, 50);
    EXPECT_EQ(boxes, 0);
    EXPECT_EQ(requestsTo("/p/pkg"), 0);
}
