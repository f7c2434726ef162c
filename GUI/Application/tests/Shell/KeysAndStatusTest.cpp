/*
 * Checks how keys reach commands, what the status bar and titles say, how the program quits, and
 * how the update and guide commands behave, against one running application that the tests share
 * through App(). Because that object lives on from test to test, each test puts back what it
 * changed: working document, quit state, dialog scripts, handlers and preferences. The key tests
 * bind a command to a small receiver and send key events through the application's filter. The
 * quit tests replace the message provider's context with one backed by temporary files, and count
 * quits instead of ending the process.
 */
#include "GUI/Application/CVNMacMenuTranslator.h"
#include "GUI/Application/CVN_AcceleratorHandler.h"
#include "GUI/Application/tests/Shell/ShellTestApplication.h"
#include "GUI/Documents/CVNDocument.h"
#include "GUI/Resources/PR_Preferences.h"
#include "GUI/WebMessage/UP_UpdateLoader.h"
#include "GUI/WebMessage/WM_AppContext.h"
#include "GUI/Windows/GUT_FileDialog.h"
#include "GUI/WebMessage/WM_MessageProvider.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/ProjectDialogs/Wizard/NU_ProjectWizard.h"
#include "Platform/Desktop/PLD_Opener.h"
#include "TestSupport/CvnModal.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Http/CvnTestHttp.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QMessageBox>
#include <QPushButton>
#include <QTextEdit>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QMenuBar>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>

#include <memory>

namespace {

// The target of the test command. Qt calls its slots by name through the meta-object, which is why
// a class inside a source file needs Q_OBJECT and the moc file included further down.
class Receiver : public QObject
{
    Q_OBJECT

public:
    int runs = 0;
    bool enabled = true;

public slots:
    void OnTest() { ++runs; }
    // Nothing in the fixture connects this slot by name, yet the disabled-command test depends on
    // it: the command asks its receiver through a GUT_CmdUI whether it may run, and gets the
    // enabled flag as the answer.
    void OnUpdateTest(GUT_CmdUI* cmdUI) { cmdUI->SetEnabled(enabled); }
};

// Binds Ctrl+T to a command on the receiver and shows a window holding a line edit. The tests
// differ mainly in what has the focus, since that decides whether the key goes to the command or
// to the text field.
class AcceleratorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        receiver.setObjectName("testReceiver");
        action = new GUT_Action("Test", QKeySequence("Ctrl+T"), App()->GetMenuBar(), "testCommand");
        // The leading 1 is how Qt's SLOT() macro marks a slot in the text it makes, so this is the
        // same as SLOT(OnTest()).
        action->Connect(GUT_ActionTarget(&receiver), "1OnTest()");
        // With this context Qt's own shortcut fires only while the action's own widget has the
        // focus. The key is then left to the accelerator handler, and a run is not counted twice.
        action->GetQAction()->setShortcutContext(Qt::WidgetShortcut);
        App()->GetAccelerators().Add("testCommand", UI_Accelerators::eGlobal, "Test", "Test", action);
        window.setCentralWidget(&edit);
        window.show();
        // Focus set later counts only inside the active window.
        QApplication::setActiveWindow(&window);
    }
    void TearDown() override
    {
        // setCentralWidget gave the window ownership of the line edit, which is a member and not a
        // heap object. Taking it back ends that ownership before the fixture is destroyed.
        window.takeCentralWidget();
        // The entry is registered again with a null action before the action is deleted, so the
        // application's table does not keep a pointer to it after this test.
        App()->GetAccelerators().Add("testCommand", UI_Accelerators::eGlobal, "Test", "Test", nullptr);
        delete action;
    }
    Receiver receiver;
    GUT_Action* action = nullptr;
    QMainWindow window;
    QLineEdit edit;
};

void Send(int key, Qt::KeyboardModifiers modifiers, QWidget* to)
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    // sendEvent delivers at once and passes the application's event filters on the way, so the
    // effect of the key can be checked as soon as Send returns.
    QApplication::sendEvent(to, &event);
}

} // namespace

TEST(AcceleratorKeys, shift_counts_only_for_keys_not_typed_with_it)
{
    // An exclamation mark already implies Shift on the keyboard, so Shift is dropped from the
    // combination. For a letter it is kept, since Shift+A has to differ from A.
    EXPECT_EQ(CVN_AcceleratorHandler::KeyCombination(Qt::Key_Exclam, Qt::ShiftModifier), int(Qt::Key_Exclam));
    EXPECT_EQ(CVN_AcceleratorHandler::KeyCombination(Qt::Key_A, Qt::ShiftModifier), int(Qt::SHIFT) | int(Qt::Key_A));
    // The keypad flag is dropped, so a key pressed there matches the same binding as one from the
    // main block.
    EXPECT_EQ(CVN_AcceleratorHandler::KeyCombination(Qt::Key_A, Qt::ControlModifier | Qt::AltModifier | Qt::KeypadModifier),
              int(Qt::CTRL) | int(Qt::ALT) | int(Qt::Key_A));
}

TEST_F(AcceleratorTest, a_bound_key_runs_its_command_once)
{
    // The window gets the focus in place of the line edit, which would otherwise keep the key for
    // typing.
    window.setFocus();
    ASSERT_FALSE(App()->GetPreventShortcuts());
    Send(Qt::Key_T, Qt::ControlModifier, &window);
    EXPECT_EQ(receiver.runs, 1);
    // A modifier pressed alone and a combination with no binding of this command must both leave
    // the count at one.
    Send(Qt::Key_Shift, Qt::ShiftModifier, &window);
    Send(Qt::Key_U, Qt::ControlModifier, &window);
    EXPECT_EQ(receiver.runs, 1);
}

TEST_F(AcceleratorTest, a_disabled_command_consumes_its_key_and_does_nothing)
{
    receiver.enabled = false;
    window.setFocus();
    ASSERT_FALSE(App()->GetPreventShortcuts());
    QKeyEvent event(QEvent::KeyPress, Qt::Key_T, Qt::ControlModifier);
    // The filter is called directly because its return value is the point: true means the key was
    // consumed and goes no further, even though the command did not run.
    CVN_AcceleratorHandler* handler = App()->findChild<CVN_AcceleratorHandler*>();
    ASSERT_NE(handler, nullptr);
    EXPECT_TRUE(handler->eventFilter(&window, &event));
    EXPECT_EQ(receiver.runs, 0);
}

TEST_F(AcceleratorTest, keys_go_to_a_focused_line_edit)
{
    edit.setFocus();
    ASSERT_EQ(QApplication::focusWidget(), &edit);
    // A text field in focus turns the shortcuts off altogether, so that editing keys keep their
    // usual meaning in it.
    EXPECT_TRUE(App()->GetPreventShortcuts());
    Send(Qt::Key_T, Qt::ControlModifier, &edit);
    EXPECT_EQ(receiver.runs, 0);
}

TEST_F(AcceleratorTest, no_command_runs_while_a_popup_is_up)
{
    window.setFocus();
    QMenu popup;
    popup.addAction("x");
    // popup() shows the menu without blocking, so the key can be sent while it is open.
    popup.popup(QPoint(0, 0));
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    Send(Qt::Key_T, Qt::ControlModifier, &popup);
    EXPECT_EQ(receiver.runs, 0);
    // Quit is dropped too.
    App()->ResetQuit();
    App()->OnQuit();
    EXPECT_EQ(App()->quits, 0);
    popup.close();
}

TEST(MenuTranslator, eight_texts_are_replaced_and_the_rest_left_to_the_others)
{
    CVNMacMenuTranslator translator;
    EXPECT_FALSE(translator.isEmpty());
    const char* cases[][3] = {{"QMenuBar", "Preference", "Preference"}, {"QMenuBar", "About", "About"},
                              {"QMenuBar", "About %1", "About %1"},     {"QMenuBar", "Exit", "E&xit"},
                              {"QWizard", "&Cancel", "C&ancel"},        {"QWizard", "< &Back", "< Back"},
                              {"QWizard", "&Next >", "&Next >"},        {"QWizard", "&Finish", "&Finish"}};
    // Each row holds the context, the source text and the expected text. Some rows only pin the
    // text as it is, others move or drop the shortcut letter: "Exit" becomes "E&xit", and "<
    // &Back" loses its ampersand.
    for (const auto& c : cases)
        EXPECT_EQ(translator.translate(c[0], c[1]), c[2]) << c[1];
    // An unknown text yields nothing here, even within a known context, so another translator can
    // supply it.
    EXPECT_EQ(translator.translate("QMenuBar", "Quit"), "");
    EXPECT_EQ(translator.translate("QWizard", "Help"), "");
}

TEST(StatusBar, messages_of_the_selection_types)
{
    struct Case
    {
        int type;
        const char* message;
    };
    // The types are single bits: 1 is a drawing and 2 a peg, so 3 is a mixed selection, and it
    // shows no message, just like 0 for no selection.
    for (const Case& c : {Case{1, "Drawing : Walk"}, Case{2, "Peg : Walk"}, Case{4, "Camera : Walk"},
                          Case{8, "Sound : Walk"}, Case{16, "Media : Walk"}, Case{512, "Peg : Walk (Frame 5.50)"},
                          Case{3, ""}, Case{0, ""}}) {
        MainApplication::StatusBarState state;
        state.selectionType = c.type;
        state.levelName = UT_String("Walk");
        state.hasSplinePoint = true;
        // Times count from 0 and the message from 1, so 4.5 is shown as frame 5.50. The point is
        // set for every case, yet only type 512 mentions it.
        state.splinePointTime = 4.5;
        App()->ApplyStatusBarState(state);
        EXPECT_EQ(App()->GetStatusBar()->findChild<QLabel*>("long message")->text(), c.message) << c.type;
    }
}

TEST(StatusBar, progress_of_the_deformations_and_thumbnails_and_the_frame_rate)
{
    QStatusBar* bar = App()->GetStatusBar();
    auto* progress = bar->findChild<QProgressBar*>();
    MainApplication::StatusBarState state;
    // The queue shrinks from 10 to 9 to 8. The bar remembers the longest queue it has seen as its
    // maximum, so the value is 10 minus what is left: 0, 1, 2. This depends on the calls following
    // one another.
    for (int i = 0; i < 3; ++i) {
        state.queuedDeformations = 10 - i;
        App()->ApplyStatusBarState(state);
        EXPECT_EQ(progress->maximum(), 10);
        EXPECT_EQ(progress->value(), i);
    }
    // Visibility is asked relative to the main window, so the answer holds whether or not that
    // window is itself on screen.
    EXPECT_TRUE(progress->isVisibleTo(App()->GetMainWindow()));
    EXPECT_FALSE(bar->findChild<QLabel*>("short message 1")->isVisibleTo(App()->GetMainWindow()));
    EXPECT_EQ(bar->findChild<QLabel*>("long message")->text(), "Processing Bones Deformation    ");

    // A fresh state for each phase, so that the queue of the phase before cannot win over the one
    // being tested.
    state = {};
    state.generatingThumbnails = true;
    state.thumbnailCount = 7;
    state.thumbnailDone = 3;
    App()->ApplyStatusBarState(state);
    EXPECT_EQ(progress->maximum(), 7);
    EXPECT_EQ(progress->value(), 3);
    EXPECT_EQ(bar->findChild<QLabel*>("long message")->text(), "Generating Thumbnails    ");

    state = {};
    state.playing = true;
    state.frameRate = 23.976;
    App()->ApplyStatusBarState(state);
    EXPECT_FALSE(progress->isVisibleTo(App()->GetMainWindow()));
    EXPECT_FALSE(bar->findChild<QLabel*>("short message 1")->isVisibleTo(App()->GetMainWindow()))
        << "while playing the frame rate takes the short fields' place";
    // The rate is rounded to two decimals, so 23.976 reads 23.98.
    EXPECT_EQ(bar->findChild<QLabel*>("Frame Rate")->text(), "Frame Rate: 23.98");
    App()->ClearStatusBar();
    EXPECT_EQ(bar->findChild<QLabel*>("Frame Rate")->text(), "");
}

TEST(Titles, timeline_and_exposure_sheet)
{
    // Frames are passed counting from 0 and shown counting from 1: frame 2 becomes 3, and the
    // range 0 to 23 becomes 1 to 24. While playing, the range replaces the current frame in the
    // title.
    EXPECT_EQ(CVNApplication::TimelineTitle("Scene-1", false, 2, 0, 0), "Timeline [Scene-1] - [Frame 3]");
    EXPECT_EQ(CVNApplication::TimelineTitle("Scene-1", true, 2, 0, 23), "Timeline [Scene-1] - [Playing frames 1 to 24]");
    EXPECT_EQ(CVNApplication::ExposureSheetTitle("Scene-1"), "Exposure Sheet [Scene-1]");
}

TEST(ApplicationServices, web_message_context_and_focus)
{
    EXPECT_EQ(App()->getAppVersion(), "80");
    EXPECT_EQ(App()->getWebAppID(), "14133");
    EXPECT_EQ(App()->getAppBuildNumber(), "19051");
    const QString language = App()->getLanguage();
    EXPECT_FALSE(language.isEmpty());
    // The language is whatever the program runs in, so it is read first and the folder names are
    // checked against it.
    EXPECT_TRUE(App()->getWMResourcesSubFolder().endsWith("-" + language));
    EXPECT_TRUE(App()->getPersistentPrefFolder().endsWith(QDir::separator() + App()->getWMResourcesSubFolder()));
    EXPECT_FALSE(App()->DrawingViewInFocus());
    EXPECT_FALSE(App()->XSheetInFocus());
}

namespace {
// Refuses every close, which stands in for a user who answers Cancel when asked about unsaved
// work.
class RefusingDocument : public CVNDocument
{
public:
    using CVNDocument::CVNDocument;
    bool CanCloseDocument(bool) override { return false; }
};
} // namespace

TEST(Quit, a_refused_close_cancels_the_quit)
{
    RefusingDocument document(nullptr);
    App()->ResetQuit();
    App()->SetWorkingDocument(&document);
    App()->OnQuit();
    // The document lives on the stack, so the application must let go of it before the test ends.
    // It is done ahead of the check, and the later tests start without a working document.
    App()->SetWorkingDocument(nullptr);
    EXPECT_EQ(App()->quits, 0);
}

namespace {

// The program's own answers, with a resources folder that configures the
// quit message; the message provider reads it while this lives.
struct QuitMessageContext : WM_AppContext
{
    QuitMessageContext()
    {
        resources = temp.file("wmessage");
        data = temp.file("data");
        // The folder has to exist before the lambda below can create files in it; opening a file
        // for writing does not make its folder.
        QDir().mkpath(resources);
        const auto write = [this](const char* name, const QByteArray& bytes) {
            QFile file(QDir(resources).filePath(name));
            file.open(QIODevice::WriteOnly);
            file.write(bytes);
        };
        // The three files form a chain: the configuration maps the quit context to quit.wmi, and
        // that reply names quit.png as its picture. If one is missing there is no complete message
        // to show.
        write("wmessageconfig.xml",
              "<config><server><host/><urlPath/><argFormat/><refreshrate>24</refreshrate></server>"
              "<contexts><context id='2' reqArg='quit' fileName='quit.wmi'/></contexts></config>");
        write("quit.wmi", "<reply><result>1</result><item><id>1</id><source>quit.png</source><map/></item></reply>");
        QPixmap picture(40, 20);
        picture.fill(Qt::blue);
        picture.save(QDir(resources).filePath("quit.png"), "PNG");
        // The provider belongs to the whole program, so the one in place is closed before this
        // context takes over. It comes last because the files and both folder names must be ready
        // by the time the provider asks for them.
        WM_MessageProvider::close();
        WM_MessageProvider::init(this, true);
    }
    QString getWebAppID() const override { return App()->getWebAppID(); }
    QString getAppVersion() const override { return App()->getAppVersion(); }
    QString getAppBuildNumber() const override { return App()->getAppBuildNumber(); }
    QString getWMResourcesFolder() const override { return resources; }
    QString getWMResourcesSubFolder() const override { return App()->getWMResourcesSubFolder(); }
    // A folder of its own under the temporary one, so that what the provider keeps between runs
    // stays apart from the user's settings.
    QString getPersistentPrefFolder() const override { return data; }
    // Does nothing, so that no test opens a browser.
    void openWebSite(const QString&) override {}
    CvnTestTemp temp;
    QString resources, data;
};

} // namespace

TEST(Quit, the_quit_message_is_shown_once_and_quit_cannot_run_twice)
{
    App()->ResetQuit();
    QuitMessageContext context;
    ASSERT_TRUE(WM_MessageProvider::isSupportedContext(WM_MessageProvider::eQuitContext));
    // The farewell is shown as the program ends: nothing waits for it, the
    // main window goes at once, and it asks for no answer.
    int modals = 0;
    // Registered to count modal dialogs, with none expected. It would otherwise wait for the next
    // modal of some later test, which is why the pending answers are dropped below.
    CvnAnswerNextModal([&modals](QWidget* modal) {
        ++modals;
        modal->close();
    });
    App()->OnQuit();
    WM_WebMessageDlg* farewell = App()->Farewell();
    // The second call must change nothing: the count stays at one, and the farewell is still the
    // window fetched before it.
    App()->OnQuit();
    EXPECT_EQ(App()->quits, 1);
    EXPECT_EQ(modals, 0);
    ASSERT_NE(farewell, nullptr);
    EXPECT_EQ(App()->Farewell(), farewell);
    EXPECT_TRUE(farewell->isVisible());
    EXPECT_FALSE(farewell->isModal());
    EXPECT_FALSE(farewell->closeButton()->isVisible());
    // A picture in the label shows that the message came from the files of this context, right
    // down to quit.png.
    EXPECT_FALSE(farewell->messageWidget()->pixmap(Qt::ReturnByValue).isNull());
    EXPECT_FALSE(App()->GetMainWindow()->isVisible());
    CvnDropPendingAnswers();
    // Having been shown once, the message is no longer offered, so asking again says the context
    // is not supported.
    EXPECT_FALSE(WM_MessageProvider::isSupportedContext(WM_MessageProvider::eQuitContext));
    App()->ResetQuit();
}

namespace {

// Plays a window manager that takes every window's mapping and never
// answers: while it lives, no new window reaches the screen.
class WithheldMapping
{
public:
    WithheldMapping()
        : m_connection(xcb_connect(nullptr, nullptr))
    {
        // xcb_connect returns an object even when the connection fails, so the error has to be
        // asked for. The destructor may still disconnect it, which xcb requires in that case too.
        if (xcb_connection_has_error(m_connection))
            return;
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        // Under X11 only one client at a time may hold this mask on the root window. While it is
        // held, a request to map a top-level window goes to that client, and the window stays
        // unmapped until it acts.
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
        // The checked form waits for the server's answer, so by the end of the constructor it is
        // known whether the mask was granted. It is refused when a window manager already holds
        // it.
        xcb_generic_error_t* error = xcb_request_check(
            m_connection, xcb_change_window_attributes_checked(m_connection, screen->root, XCB_CW_EVENT_MASK, &mask));
        m_holding = error == nullptr;
        // xcb hands the error over as allocated memory that the caller frees; freeing null is
        // allowed.
        std::free(error);
    }
    // Closing the connection also gives up the mask, so windows can be mapped normally again
    // afterwards.
    ~WithheldMapping() { xcb_disconnect(m_connection); }
    // False when another window manager runs.
    bool Holding() const { return m_holding; }

private:
    xcb_connection_t* m_connection;
    bool m_holding = false;
};

} // namespace

TEST(Program, quit_sleeps_while_the_window_system_has_not_shown_its_farewell)
{
    // The mapping is withheld through the X11 protocol, which the other platforms of Qt do not
    // use.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server";
    App()->ResetQuit();
    QuitMessageContext context;
    ASSERT_TRUE(WM_MessageProvider::isSupportedContext(WM_MessageProvider::eQuitContext));
    {
        // Lives only inside this block, so the redirect is gone before the quit state is reset and
        // later tests show windows of their own.
        WithheldMapping manager;
        ASSERT_TRUE(manager.Holding()) << "no other window manager runs under the test's X server";
        // The wake-ups of the event loop while Quit waits for the farewell
        // to be shown, which never happens here: a wait that sleeps wakes
        // for its time limit and the few events there are, a spinning one
        // all the time.
        int wakeUps = 0;
        const QMetaObject::Connection counting = QObject::connect(QAbstractEventDispatcher::instance(),
                                                                  &QAbstractEventDispatcher::awake, [&] { ++wakeUps; });
        App()->OnQuit();
        // The lambda holds a reference to the local counter, so it is disconnected before the
        // counter goes out of scope. This also keeps later wake-ups out of the count.
        QObject::disconnect(counting);
        ASSERT_NE(App()->Farewell(), nullptr);
        // Exposed means that the window system has put the window on screen. It must be false
        // here, or the wait being measured would have ended early.
        EXPECT_FALSE(App()->Farewell()->windowHandle()->isExposed());
        EXPECT_EQ(App()->quits, 1) << "Quit went on without it";
        EXPECT_LT(wakeUps, 40);
    }
    App()->ResetQuit();
}

TEST(MainWindow, closing_asks_the_project_and_an_accepted_close_quits)
{
    QMainWindow* window = App()->GetMainWindow();
    RefusingDocument document(nullptr);
    App()->SetWorkingDocument(&document);
    // close() returns false when the close event is refused, so the window has to stay visible as
    // well.
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    App()->SetWorkingDocument(nullptr);

    App()->ResetQuit();
    App()->posted.clear();
    EXPECT_TRUE(window->close());
    // An accepted close does not quit from within the close event. It posts OnQuit, which runs
    // when the event loop next turns.
    EXPECT_EQ(App()->posted, QList<QByteArray>{"OnQuit()"});
    // Up to 50 turns of at most 10 milliseconds, about half a second, which end as soon as the
    // quit has run. A quit that does not come fails the next check instead of hanging the test.
    for (int i = 0; i < 50 && App()->quits == 0; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(App()->quits, 1);
    // The main window is shared, so it is shown again for the tests that follow.
    window->show();
    App()->ResetQuit();
}

#include "KeysAndStatusTest.moc"

// Help > Check for Updates against a loopback update server offering one
// update for this build with English and French change logs.
TEST(CheckForUpdates, the_help_command_offers_the_update_and_saves_its_package_where_the_user_says)
{
    CvnTestHttpServer server;
    const QByteArray package = "the package bytes";
    // Computed from the same bytes the server hands out, so the sum in the update list matches the
    // package.
    const QString sha = QCryptographicHash::hash(package, QCryptographicHash::Sha256).toHex();
    server.setHandler([&](const CvnTestHttpServer::Request& request) {
        CvnTestHttpServer::Response response;
        // The list is built anew for each request, because the server's address, which goes into
        // the links, is known only once it runs.
        if (request.path == "/consumer/updates.php")
            response.body = ("<updates><update name='Celvane 8.0.1' version='8.0.1'><condition majorVersion='8' "
                             "minorVersion='0' patchVersion='0'/><package platform='linux' file_name='celvane.deb' "
                             "sha256='" + sha + "'>" + server.base() + "/pkg</package><changelog lang='En'>"
                             + server.base() + "/en</changelog><changelog lang='fr'>" + server.base()
                             + "/fr</changelog></update></updates>")
                                .toUtf8();
        else if (request.path == "/en")
            response.body = "Faster exports.";
        else if (request.path == "/fr")
            response.body = "Exports plus rapides.";
        else if (request.path == "/pkg")
            response.body = package;
        return response;
    });
    UP_UpdateLoader::SetBaseUrlForTesting(server.base());
    CvnTestTemp temp;
    const QString target = temp.file("celvane.deb");
    QString proposed;
    // Stands in for the save dialog: it records the proposed path and answers with the chosen one,
    // so both can be checked later.
    GUT_FileDialog::SetDialogScript([&](const GUT_FileDialog::DialogRequest& request) {
        proposed = request.start.ToQString();
        return std::vector<UT_String>{UT_String(target)};
    });
    // Switched on beforehand, so that the box being unchecked in the offer makes a difference that
    // can be seen in the preference.
    PR_Preferences::GetInstance()->checkUpdateAutomatically = true;
    QString changeLog;
    CvnAnswerNextModalOf("UP_UpdateAvailableDlg", [&](QWidget* offer) {
        // Read before the download button is pressed, as the offer may be gone after that.
        changeLog = offer->findChild<QTextEdit*>("changeLogTxt")->toPlainText();
        offer->findChild<QCheckBox*>("autoCheckUpdatesCkb")->setChecked(false);
        offer->findChild<QPushButton*>("downloadBtn")->click();
    });
    QString told;
    // A second answer for a dialog of another class. Both are registered ahead of time because
    // offer, download and closing message all come up while the command is running.
    CvnAnswerNextModalOf("QMessageBox", [&](QWidget* box) {
        told = static_cast<QMessageBox*>(box)->text();
        static_cast<QMessageBox*>(box)->accept();
    });
    GUT_Action* action = App()->GetAccelerators().GetAction("checkForUpdates");
    ASSERT_NE(action, nullptr);
    action->activateAction();
    // Script and server address are cleared before the checks, so that an ASSERT leaving the test
    // early cannot pass them on to the next one.
    GUT_FileDialog::SetDialogScript({});
    UP_UpdateLoader::SetBaseUrlForTesting({});

    EXPECT_EQ(changeLog, "Faster exports.");
    EXPECT_TRUE(proposed.endsWith("/celvane.deb")) << proposed.toStdString();
    EXPECT_EQ(told, "Download completed successfully!");
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), package);
    EXPECT_FALSE(PR_Preferences::GetInstance()->checkUpdateAutomatically) << "the offer's check box is kept";
    // The query carries the product, the version and the build number, and the last is the same
    // 19051 the application reports about itself.
    EXPECT_EQ(server.requests.front().target, "/consumer/updates.php?p=Celvane&v=8.0.0&b=19051");
    // Back to on, since the preferences outlive the test.
    PR_Preferences::GetInstance()->checkUpdateAutomatically = true;
}

TEST(Help, the_user_guide_getting_started_and_the_start_pages_guide_open_the_shipped_guide)
{
    QList<QUrl> opened;
    // The handler takes the address instead of the desktop and returns true, so the caller
    // believes the file was opened. The handler before it is kept and put back ahead of the
    // checks.
    const PLD_Opener::Handler previous = PLD_Opener::SetHandlerForTesting([&](const QUrl& url) {
        opened << url;
        return true;
    });
    for (const char* id : {"helpUserGuide", "gettingStarted"}) {
        GUT_Action* action = App()->GetAccelerators().GetAction(id);
        ASSERT_NE(action, nullptr) << id;
        action->activateAction();
    }
    // The project is closed first, so that the start page is reached the way it is when no project
    // is open.
    App()->CloseWorkingDoc(false);
    App()->OnOpenProjectWizard();
    ASSERT_NE(App()->GetWelcomeWidget(), nullptr);
    ASSERT_NE(App()->GetWelcomeWidget()->GuideButton(), nullptr);
    App()->GetWelcomeWidget()->GuideButton()->click();
    PLD_Opener::SetHandlerForTesting(previous);

    // Asserted because the checks below index the list: two menu commands and one button make
    // three.
    ASSERT_EQ(opened.size(), 3);
    EXPECT_TRUE(opened[0].toLocalFile().endsWith("/English.lproj/help/Celvane_Getting_Started.pdf"));
    EXPECT_TRUE(opened[1].toLocalFile().endsWith("/English.lproj/help/Celvane 8 Getting Started.pdf"));
    // The start page's button opens the same file as the user guide command, while the
    // getting-started command opens a different one.
    EXPECT_EQ(opened[2], opened[0]);
    for (const QUrl& url : opened) {
        QFile guide(url.toLocalFile());
        ASSERT_TRUE(guide.open(QIODevice::ReadOnly)) << url.toString().toStdString();
        // A PDF file begins with these five characters, so the path has to lead to a real document
        // and not merely to an existing file.
        EXPECT_EQ(guide.read(5), "%PDF-");
    }
}

