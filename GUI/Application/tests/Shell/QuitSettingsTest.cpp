// File > Quit with a project open keeps what the user set (the main
// window's place, a preference) and reads back at the next start; the
// settings files that hold nothing new are left as they were, not written
// again.

#include "GUI/Application/tests/Shell/ShellProgram.h"
#include "GUI/Application/tests/Shell/ShellTestApplication.h"
#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Views/CInteractivePlaybackControl.h"
#include "GUI/Windows/QUI_LayoutManagerInterface.h"
#include "Platform/Preferences/PLPR_Store.h"
#include "TestSupport/CvnTestTemp.h"

#include <QAction>
#include <QEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <map>

namespace {

QString QuitSettingsFolder()
{
    return QString::fromStdString(PLPR_Store::CurrentUser().Folder());
}

// A project open in the shown main window.
void QuitOpenProject()
{
    ShellTestApplication::Get()->OnFileNewIndirect();
    ASSERT_NE(ShellTestApplication::Get()->GetWorkingDocument(), nullptr);
    ShellTestApplication::Get()->GetMainWindow()->show();
    Settle();
}

// File > Quit as its shortcut triggers it, to the end of the event loop.
void QuitFromTheMenu()
{
    QAction* quit = ShellTestApplication::Get()->findChild<QAction*>(QStringLiteral("appQuit"));
    ASSERT_NE(quit, nullptr);
    quit->trigger();
    ASSERT_TRUE(RunUntil([] { return ShellTestApplication::Get()->quits == 1; })) << "the quit ended the event loop";
    EXPECT_EQ(ShellTestApplication::Get()->GetWorkingDocument(), nullptr);
    // The program would end here; the next story goes on in it.
    ShellTestApplication::Get()->ResetQuit();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The folders a quit stores into: the preferences and the saved web
// messages.
QStringList QuitStoreFolders()
{
    return {QuitSettingsFolder(), ShellTestApplication::Get()->getPersistentPrefFolder() + "/wmessage"};
}

// Every file of those folders, linked into `links`: a linked file keeps its
// inode, so a file written anew (a new file renamed over it) has another.
std::map<QString, ino_t> QuitLinkAll(const QTemporaryDir& links)
{
    std::map<QString, ino_t> inodes;
    int k = 0;
    for (const QString& folder : QuitStoreFolders())
        for (const QString& name : QDir(folder).entryList(QDir::Files)) {
            const QString path = folder + "/" + name;
            const QByteArray from = QFile::encodeName(path);
            const QByteArray to = QFile::encodeName(links.filePath(QString::number(k++)));
            struct stat info{};
            EXPECT_EQ(::link(from.constData(), to.constData()), 0) << path.toStdString();
            EXPECT_EQ(::stat(from.constData(), &info), 0) << path.toStdString();
            inodes[path] = info.st_ino;
        }
    return inodes;
}

// The files (by name) whose inode is no longer the linked one, or that are new.
QStringList QuitRewritten(const std::map<QString, ino_t>& before)
{
    QStringList rewritten;
    for (const QString& folder : QuitStoreFolders())
        for (const QString& name : QDir(folder).entryList(QDir::Files)) {
            const QString path = folder + "/" + name;
            struct stat info{};
            const auto it = before.find(path);
            if (::stat(QFile::encodeName(path).constData(), &info) != 0 || it == before.end()
                || it->second != info.st_ino)
                rewritten << name;
        }
    for (const auto& [path, inode] : before)
        if (!QFile::exists(path))
            rewritten << QFileInfo(path).fileName() + " (removed)";
    return rewritten;
}

} // namespace

TEST(QuitSettings, a_quit_keeps_what_changed_and_leaves_every_other_settings_file_as_it_was)
{
    // A first quit stores every setting as this run has it.
    QuitOpenProject();
    QuitFromTheMenu();

    // Nothing changed since: no settings file is written again.
    QuitOpenProject();
    {
        QTemporaryDir links;
        const std::map<QString, ino_t> before = QuitLinkAll(links);
        ASSERT_FALSE(before.empty());
        QuitFromTheMenu();
        EXPECT_EQ(QuitRewritten(before).join(", ").toStdString(), "") << "a quit over unchanged settings";
    }

    // The user moves the main window and changes a preference (the Scene
    // tab's tension, as the Preferences dialog sets it).
    QuitOpenProject();
    QMainWindow* window = ShellTestApplication::Get()->GetMainWindow();
    const QRect original = window->geometry();
    const QRect moved = original.translated(37, 23);
    window->setGeometry(moved);
    ASSERT_EQ(window->geometry(), moved);
    PR_Preferences* preferences = PR_Preferences::GetInstance();
    const float tension = preferences->tension;
    preferences->tension = tension + 12.5f;
    {
        QTemporaryDir links;
        const std::map<QString, ino_t> before = QuitLinkAll(links);
        QuitFromTheMenu();
        QStringList rewritten = QuitRewritten(before);
        rewritten.sort();
        EXPECT_EQ(rewritten.join(", ").toStdString(), "Scene.cvnprefs, UserPosition%2F.cvnprefs")
            << "only the window's place and the preference's group";
    }

    // The next start reads them back as the start-up does.
    window->setGeometry(moved.translated(-60, -40));
    preferences->tension = tension;
    preferences->LoadSceneSettings();
    EXPECT_FLOAT_EQ(preferences->tension, tension + 12.5f);
    ShellTestApplication::Get()->GetLayoutManager()->RestoreMainWindowState();
    EXPECT_EQ(window->geometry(), moved);

    // Put back for the stories after.
    preferences->tension = tension;
    window->setGeometry(original);
    QuitOpenProject();
    QuitFromTheMenu();
    QuitOpenProject();
    ShellTestApplication::Get()->CloseWorkingDoc(false);
    ShellTestApplication::Get()->ResetQuit();
}

// A quit writes what it keeps before it tears the project down: a
// preference and the playback rate the user chose (which the playback
// control stores as it goes) are on disk when the control is deleted.
TEST(QuitSettings, what_a_quit_keeps_is_on_disk_before_the_project_is_torn_down)
{
    // A first quit stores every setting as this run has it.
    QuitOpenProject();
    QuitFromTheMenu();
    QuitOpenProject();
    ShellTestApplication* app = ShellTestApplication::Get();
    CInteractivePlaybackControl* playback = app->GetPlaybackControl();
    ASSERT_NE(playback, nullptr);
    const bool projectRate = playback->UsesProjectRate();
    const int rate = playback->GetChosenRate();
    PR_Preferences* preferences = PR_Preferences::GetInstance();
    const float tension = preferences->tension;

    if (rate == 6)
        playback->On12FPS();
    else
        playback->On6FPS();
    preferences->tension = tension + 3.5f;
    QTemporaryDir links;
    const std::map<QString, ino_t> before = QuitLinkAll(links);
    // Deleted with the playback control, in the project's teardown.
    struct Watch : QObject
    {
        std::function<void()> seen;
        ~Watch() override { seen(); }
    };
    QStringList onDiskAtTeardown;
    auto* watch = new Watch;
    watch->seen = [&] { onDiskAtTeardown = QuitRewritten(before); };
    watch->setParent(playback);
    QuitFromTheMenu();
    onDiskAtTeardown.sort();
    EXPECT_EQ(onDiskAtTeardown.join(", ").toStdString(), "InteractivePlayback.cvnprefs, Scene.cvnprefs");

    // Put back for the stories after.
    preferences->StoreUserPref(UT_String("InteractivePlayback"), UT_String("frameRate"), rate);
    preferences->StoreUserPref(UT_String("InteractivePlayback"), UT_String("useASFPS"), projectRate ? 1 : 0);
    preferences->tension = tension;
    preferences->StoreSceneSettings();
}

// Opening the project that is already first in the recent list leaves
// every settings file as it was; opening another rewrites the list alone,
// with the new one first.
TEST(QuitSettings, opening_the_last_project_again_writes_no_settings_file)
{
    ShellTestApplication* app = ShellTestApplication::Get();
    app->CloseWorkingDoc(false);
    CvnTestTemp temp;
    const QString first = temp.file("First.qvpd");
    const QString second = temp.file("Second.qvpd");
    ASSERT_TRUE(CopySampleProject(first));
    ASSERT_TRUE(CopySampleProject(second));
    const auto open = [app](const QString& package) {
        app->fileOpen(PL_FileSpec(UT_String(package)), false);
        ASSERT_NE(app->GetWorkingDocument(), nullptr) << package.toStdString();
        Settle();
        app->CloseWorkingDoc(false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    open(first);
    {
        QTemporaryDir links;
        const std::map<QString, ino_t> before = QuitLinkAll(links);
        open(first);
        EXPECT_EQ(QuitRewritten(before).join(", ").toStdString(), "") << "the same list again";
    }
    {
        QTemporaryDir links;
        const std::map<QString, ino_t> before = QuitLinkAll(links);
        open(second);
        EXPECT_EQ(QuitRewritten(before).join(", ").toStdString(), "Recent%20Files%20List.cvnprefs");
    }
    QFile recent(QuitSettingsFolder() + "/Recent%20Files%20List.cvnprefs");
    ASSERT_TRUE(recent.open(QIODevice::ReadOnly));
    const QByteArray stored = recent.readAll();
    const QByteArray secondEntry = (QFile::encodeName(second + "/Bouncing Ball.qvp") + '0').toHex().toUpper();
    const QByteArray firstEntry = (QFile::encodeName(first + "/Bouncing Ball.qvp") + '0').toHex().toUpper();
    ASSERT_TRUE(stored.contains(secondEntry)) << stored.toStdString();
    ASSERT_TRUE(stored.contains(firstEntry)) << stored.toStdString();
    EXPECT_LT(stored.indexOf("\"File0\""), stored.indexOf(secondEntry));
    EXPECT_LT(stored.indexOf(secondEntry), stored.indexOf("\"File1\""));
    EXPECT_GT(stored.indexOf(firstEntry), stored.indexOf("\"File1\""));
}

// From the Quit command until the quit runs, the main window paints
// nothing the window system exposes (a Quit right after the window shows
// waited for its first paint); once the quit runs it paints again, as it
// must behind a question to save or after a quit that does not happen.
TEST(QuitSettings, the_main_window_paints_nothing_from_the_quit_command_until_the_quit_runs)
{
    QuitOpenProject();
    ShellTestApplication* app = ShellTestApplication::Get();
    QMainWindow* window = app->GetMainWindow();
    struct Paints : QObject
    {
        int count = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            count += event->type() == QEvent::Paint;
            return false;
        }
    } paints;
    QWidget* painted = window->menuWidget() ? window->menuWidget() : window->centralWidget();
    ASSERT_NE(painted, nullptr);
    painted->installEventFilter(&paints);
    // Shown again: the window system exposes it.
    auto exposeAgain = [&] {
        window->hide();
        window->show();
        RunUntil([] { return false; }, 100);
    };
    exposeAgain();
    ASSERT_GT(paints.count, 0) << "an exposed window paints";

    app->holdPosts = true;
    QAction* quit = app->findChild<QAction*>(QStringLiteral("appQuit"));
    ASSERT_NE(quit, nullptr);
    quit->trigger();
    app->holdPosts = false;
    ASSERT_TRUE(app->posted.contains("OnQuit()"));
    paints.count = 0;
    exposeAgain();
    EXPECT_EQ(paints.count, 0) << "exposed while the quit waits to run";

    app->OnQuit();
    EXPECT_TRUE(window->updatesEnabled());
    EXPECT_EQ(app->quits, 1);
    app->ResetQuit();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    paints.count = 0;
    exposeAgain();
    EXPECT_GT(paints.count, 0) << "after the quit ran";
    painted->removeEventFilter(&paints);
}
