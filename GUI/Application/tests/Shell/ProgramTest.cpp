// The program itself starts over the shipped resources, printing nothing,
// and ends through the Quit command when the desktop asks it to, storing its
// preferences; over a broken action file it ends at once with -1; a
// document named on its command line opens only once the splash is gone;
// the splash shows only when the last start was slow.

#include "GUI/Application/tests/Shell/ShellProgram.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

namespace {

// The same, with the program's diagnostics on.
QProcessEnvironment DiagnosedEnvironment(const QTemporaryDir& home)
{
    QProcessEnvironment environment = ProgramEnvironment(home);
    environment.insert("QT_LOGGING_RULES", "cvn.diagnostics.debug=true");
    return environment;
}

// The length of the last start, as a quit under `home` would have kept it.
void RememberLastStart(const QTemporaryDir& home, int ms)
{
    QFile general(home.filePath("XDG_CONFIG_HOME/Celvane/General.cvnprefs"));
    ASSERT_TRUE(general.open(QIODevice::WriteOnly));
    general.write(QStringLiteral("{\"group\": \"General\", \"value\": {\"dictionary\": "
                                 "{\"StartupMs\": {\"number\": %1}}}, \"version\": 1}\n")
                      .arg(ms)
                      .toUtf8());
}

// The standard error of `process` up to the line holding `text`, or to the
// end of 30 s without it.
QByteArray ErrorUntil(QProcess& process, const char* text)
{
    QByteArray err;
    for (int i = 0; i < 300 && !err.contains(text); ++i) {
        process.waitForReadyRead(100);
        err += process.readAllStandardError();
    }
    return err;
}

// A run from the start through the work start-up posts (the skins, the
// start screen) to the end the desktop asks for: what the program wrote to
// its error output, and whether it ended.
struct StartScreenRun
{
    QByteArray err;
    bool ended = false;
};

StartScreenRun RunToTheStartScreen(const char* program, const QProcessEnvironment& environment)
{
    StartScreenRun run;
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QString::fromLocal8Bit(program), QStringList{});
    if (!process.waitForStarted(5000))
        return run;
    for (int i = 0; i < 300 && !run.err.contains("start-up: menus done"); ++i) {
        process.waitForReadyRead(100);
        run.err += process.readAllStandardError();
    }
    process.waitForFinished(1000);
    run.err += process.readAllStandardError();
    process.terminate();
    run.ended = process.waitForFinished(30000);
    run.err += process.readAllStandardError();
    return run;
}

// Every file under `folder` by its path there, with its bytes.
std::map<QString, QByteArray> FilesUnder(const QString& folder)
{
    std::map<QString, QByteArray> files;
    for (QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            files[file.fileName().mid(folder.size())] = file.readAll();
    }
    return files;
}

} // namespace

// A quit with a project open (asked for by the desktop, as at a logout)
// ends the process as soon as the settings are on disk and the project is
// let go of, without the teardown: the project is as it was, its lock gone,
// and the settings name it as the last one opened.
TEST(Program, a_quit_with_a_project_open_ends_at_once_with_everything_on_disk)
{
    const char* program = std::getenv("CVN_PROGRAM");
    if (!program)
        GTEST_SKIP() << "CVN_PROGRAM names the program";
    QTemporaryDir home;
    const QString talk = home.filePath("Talk.qvpd");
    ASSERT_TRUE(CopySampleProject(talk));
    const std::map<QString, QByteArray> before = FilesUnder(talk);
    const QString project = talk + "/Bouncing Ball.qvp";

    QProcess process;
    process.setProcessEnvironment(DiagnosedEnvironment(home));
    process.start(QString::fromLocal8Bit(program), QStringList{talk});
    ASSERT_TRUE(process.waitForStarted(5000));
    const QByteArray opened = "opened the project \"" + QFile::encodeName(project) + "\"";
    QByteArray err = ErrorUntil(process, opened.constData());
    ASSERT_TRUE(err.contains(opened)) << err.toStdString();
    EXPECT_TRUE(QFile::exists(talk + "/.celvane.lock"));
    process.terminate();
    ASSERT_TRUE(process.waitForFinished(30000));
    err += process.readAllStandardError();
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << err.toStdString();
    EXPECT_TRUE(err.contains("end: the quit stored everything, the process ends at once")) << err.toStdString();

    EXPECT_TRUE(FilesUnder(talk) == before) << "the project as it was, without its lock";
    const QString settings = home.filePath("XDG_CONFIG_HOME/Celvane/");
    QFile recent(settings + "Recent%20Files%20List.cvnprefs");
    ASSERT_TRUE(recent.open(QIODevice::ReadOnly));
    EXPECT_TRUE(recent.readAll().contains((QFile::encodeName(project) + '0').toHex().toUpper()));
    QFile general(settings + "General.cvnprefs");
    ASSERT_TRUE(general.open(QIODevice::ReadOnly));
    EXPECT_TRUE(general.readAll().contains("\"StartupMs\""));
    EXPECT_TRUE(QFile::exists(settings + "UserPosition%2F.cvnprefs"));
}

// A quick start goes straight to the main window; the splash is for a
// machine whose last start was slow, and it stays until the main window is
// on the screen. Each quit keeps how long its start took.
TEST(Program, the_splash_shows_only_when_the_last_start_was_slow)
{
    const char* program = std::getenv("CVN_PROGRAM");
    if (!program)
        GTEST_SKIP() << "CVN_PROGRAM names the program";
    const struct
    {
        const char* name;
        int lastStartMs; // < 0: none kept
        bool splash;
    } cases[] = {{"first start", -1, false}, {"quick last start", 400, false}, {"slow last start", 2500, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir home;
        const QProcessEnvironment environment = DiagnosedEnvironment(home);
        if (c.lastStartMs >= 0)
            RememberLastStart(home, c.lastStartMs);
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(QString::fromLocal8Bit(program), QStringList{});
        ASSERT_TRUE(process.waitForStarted(5000));
        QByteArray err = ErrorUntil(process, "start-up: main window on the screen");
        process.terminate();
        ASSERT_TRUE(process.waitForFinished(30000));
        err += process.readAllStandardError();
        const int shown = err.indexOf("start-up: main window on the screen after ");
        ASSERT_GE(shown, 0) << err.toStdString();
        EXPECT_EQ(err.contains("start-up: splash done"), c.splash) << err.toStdString();
        const int closed = err.indexOf("start-up: splash closed done");
        EXPECT_EQ(closed >= 0, c.splash) << err.toStdString();
        // The off-screen platform counts a shown window as on the screen at
        // once and tells its expose later; a display tells when it is.
        if (c.splash && environment.value("QT_QPA_PLATFORM") == "xcb") {
            EXPECT_LT(shown, closed) << err.toStdString();
        }
        // The quit kept this start's length, which the line gave.
        const int number = shown + int(qstrlen("start-up: main window on the screen after "));
        const QByteArray ms = err.mid(number, err.indexOf(' ', number) - number);
        QFile general(home.filePath("XDG_CONFIG_HOME/Celvane/General.cvnprefs"));
        ASSERT_TRUE(general.open(QIODevice::ReadOnly));
        const QByteArray stored = general.readAll().simplified();
        EXPECT_TRUE(stored.contains("\"StartupMs\": { \"number\": " + ms + " }")) << stored.toStdString();
    }
}

TEST(Program, starts_into_the_main_window_and_quits_cleanly_printing_nothing)
{
    const char* program = std::getenv("CVN_PROGRAM");
    if (!program)
        GTEST_SKIP() << "CVN_PROGRAM names the program";
    QTemporaryDir home;
    QProcessEnvironment environment = ProgramEnvironment(home);
    // Only the developer diagnostics are turned on, each line marked with
    // its category: whatever else reaches the output is what a user sees.
    environment.insert("QT_LOGGING_RULES", "cvn.diagnostics.debug=true");
    environment.insert("QT_MESSAGE_PATTERN", "%{category}| %{message}");

    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QString::fromLocal8Bit(program), QStringList{});
    ASSERT_TRUE(process.waitForStarted(5000));
    // The program is up once the menus are built.
    QByteArray err;
    for (int i = 0; i < 300 && !err.contains("start-up: menus done"); ++i) {
        process.waitForReadyRead(100);
        err += process.readAllStandardError();
    }
    ASSERT_TRUE(err.contains("start-up: menus done")) << err.toStdString();
    process.waitForFinished(1500);
    ASSERT_EQ(process.state(), QProcess::Running) << process.readAllStandardError().toStdString();
    process.terminate();
    // Quitting stores the preferences and tears the windows down, which takes
    // seconds on a busy machine.
    ASSERT_TRUE(process.waitForFinished(30000));
    err += process.readAllStandardError();
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << err.toStdString();
    EXPECT_EQ(process.readAllStandardOutput().toStdString(), "");
    QStringList others;
    for (const QByteArray& line : err.split('\n'))
        // The off-screen platform says what it cannot do for a window; a
        // real display says nothing of the kind.
        if (!line.isEmpty() && !line.startsWith("cvn.diagnostics| ")
            && !line.startsWith("default| This plugin does not support"))
            others << QString::fromUtf8(line);
    EXPECT_EQ(others, QStringList()) << err.toStdString();
    EXPECT_TRUE(err.startsWith("cvn.diagnostics| CVN STARTED")) << err.toStdString();
    // The preferences were stored on the way out.
    QDirIterator stored(home.filePath("XDG_CONFIG_HOME"), QDir::Files, QDirIterator::Subdirectories);
    EXPECT_TRUE(stored.hasNext());
}

TEST(Program, a_normal_start_finds_every_resource_it_asks_for)
{
    const char* program = std::getenv("CVN_PROGRAM");
    if (!program)
        GTEST_SKIP() << "CVN_PROGRAM names the program";
    QTemporaryDir home;
    // The diagnostics name each resource that is looked for and not found.
    const StartScreenRun run = RunToTheStartScreen(program, DiagnosedEnvironment(home));
    const QByteArray& err = run.err;
    ASSERT_TRUE(err.contains("start-up: menus done")) << err.toStdString();
    EXPECT_TRUE(run.ended);
    QStringList missing;
    for (const QByteArray& line : err.split('\n'))
        if (line.contains("resource not found"))
            missing << QString::fromUtf8(line);
    EXPECT_EQ(missing, QStringList()) << err.toStdString();
}

// On X11 (Application_shell_tests_X11) as off screen: OpenGL waits for the
// first view.
TEST(Program, the_start_screen_comes_up_without_an_opengl_context)
{
    const char* program = std::getenv("CVN_PROGRAM");
    if (!program)
        GTEST_SKIP() << "CVN_PROGRAM names the program";
    QTemporaryDir home;
    const StartScreenRun run = RunToTheStartScreen(program, DiagnosedEnvironment(home));
    ASSERT_TRUE(run.err.contains("start-up: menus done")) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains("Created shared OpenGL context")) << run.err.toStdString();
}

TEST(Program, a_broken_action_file_ends_start_up_with_minus_one)
{
    const char* program = std::getenv("CVN_PROGRAM");
    if (!program)
        GTEST_SKIP() << "CVN_PROGRAM names the program";
    QTemporaryDir home;
    QProcessEnvironment environment = ProgramEnvironment(home);
    // The shipped resources, but for an action file with a mode of no name.
    const QDir shipped(QStringLiteral(CVN_SOURCE_ROOT "/Resources"));
    const QString resources = home.filePath("Resources");
    QDir().mkpath(resources);
    for (const QFileInfo& entry : shipped.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        if (entry.fileName() != QLatin1String("actions.xml")) {
            ASSERT_TRUE(QFile::link(entry.absoluteFilePath(), resources + "/" + entry.fileName()));
        }
    }
    QFile broken(resources + "/actions.xml");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("<action-def><mode/></action-def>");
    broken.close();
    environment.insert("CELVANE_RESOURCES", resources);

    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QString::fromLocal8Bit(program), QStringList{});
    ASSERT_TRUE(process.waitForFinished(10000));
    const QByteArray err = process.readAllStandardError();
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 255) << err.toStdString();
    EXPECT_TRUE(err.contains("error while parsing action definition file, mode with no id")) << err.toStdString();
}

// A damaged project double-clicked on the desktop: the box that says so is
// modal, and opened under the splash (which stays on top and takes no
// click while the box is up) it left the user before a picture with no way
// on. The document is opened after the splash has closed.
TEST(Program, a_document_named_on_the_command_line_opens_after_the_splash_has_closed)
{
    const char* program = std::getenv("CVN_PROGRAM");
    if (!program)
        GTEST_SKIP() << "CVN_PROGRAM names the program";
    QTemporaryDir home;
    QProcessEnvironment environment = ProgramEnvironment(home);
    environment.insert("QT_LOGGING_RULES", "cvn.diagnostics.debug=true");
    // A slow machine's start, which has the splash.
    RememberLastStart(home, 5000);
    const QString damaged = home.filePath("Walk.qvp");
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("QuorvaneTechnologiesInc 76 cut short");
    file.close();

    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QString::fromLocal8Bit(program), QStringList{damaged});
    ASSERT_TRUE(process.waitForStarted(5000));
    QByteArray err;
    for (int i = 0; i < 300 && !err.contains("opening the registered document"); ++i) {
        process.waitForReadyRead(100);
        err += process.readAllStandardError();
    }
    // The box that says the file is damaged waits for the user: the
    // program is ended rather than asked to quit.
    process.kill();
    process.waitForFinished(30000);
    err += process.readAllStandardError();
    const int opening = err.indexOf("opening the registered document");
    ASSERT_GE(opening, 0) << err.toStdString();
    EXPECT_TRUE(err.contains(damaged.toUtf8())) << err.toStdString();
    const int closed = err.indexOf("start-up: splash closed done");
    ASSERT_GE(closed, 0) << err.toStdString();
    EXPECT_LT(closed, opening) << err.toStdString();
}

// `celvane /path/Talk.qvpd`: a project folder named on the command line opens
// as the project, not the start page; a path that names nothing is said to
// be unopenable.
TEST(Program, a_project_folder_named_on_the_command_line_opens_and_a_missing_one_is_told)
{
    const char* program = std::getenv("CVN_PROGRAM");
    if (!program)
        GTEST_SKIP() << "CVN_PROGRAM names the program";
    QTemporaryDir home;
    const QProcessEnvironment environment = DiagnosedEnvironment(home);
    // The shipped sample, in a package folder of another name.
    const QString talk = home.filePath("Talk.qvpd");
    ASSERT_TRUE(CopySampleProject(talk));
    const struct
    {
        const char* name;
        QString given;
        QByteArray awaited;
    } cases[] = {
        {"project folder", talk, "opened the project \"" + QFile::encodeName(talk) + "/Bouncing Ball.qvp\""},
        {"missing", home.filePath("Gone.qvpd"), "message box \"" + QFile::encodeName(home.filePath("Gone.qvpd"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(QString::fromLocal8Bit(program), QStringList{c.given});
        ASSERT_TRUE(process.waitForStarted(5000));
        QByteArray err;
        for (int i = 0; i < 600 && !err.contains(c.awaited) && process.state() == QProcess::Running; ++i) {
            process.waitForReadyRead(100);
            err += process.readAllStandardError();
        }
        // The failure's box waits for the user: the program is ended.
        process.kill();
        process.waitForFinished(30000);
        err += process.readAllStandardError();
        EXPECT_TRUE(err.contains(c.awaited)) << err.toStdString();
    }
}
