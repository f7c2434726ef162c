#include "Platform/Desktop/PLD_Opener.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>

#include <spawn.h>
#include <sys/wait.h>

#include <memory>
#include <utility>

extern char** environ;

namespace {
PLD_Opener::Handler& CurrentHandler()
{
    static PLD_Opener::Handler handler;
    return handler;
}

QString& OpenerProgram()
{
    static QString program;
    return program;
}

// How long an opener's failure is waited for before it counts as shown.
constexpr int kReportWithinMs = 8000;
// How often a running opener is looked at.
constexpr int kPollMs = 100;

// Waits for the opener without blocking: reports its outcome, then reaps it
// whenever it ends.
void Watch(pid_t child, std::function<void(bool)> done)
{
    auto* timer = new QTimer(QCoreApplication::instance());
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    auto report = std::make_shared<std::function<void(bool)>>(std::move(done));
    QObject::connect(timer, &QTimer::timeout, timer, [timer, child, clock, report] {
        int status = 0;
        const pid_t ended = waitpid(child, &status, WNOHANG);
        if (ended == child || ended < 0) {
            if (*report)
                std::exchange(*report, nullptr)(ended == child && WIFEXITED(status) && WEXITSTATUS(status) == 0);
            timer->deleteLater();
            return;
        }
        if (*report && clock->elapsed() >= kReportWithinMs)
            std::exchange(*report, nullptr)(true);
    });
    timer->start(kPollMs);
}
} // namespace

namespace PLD_Opener {

bool IsOpenable(const QUrl& url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    if (!url.isLocalFile())
        return false;
    const QFileInfo file(url.toLocalFile());
    // A launcher file starts what it names, executable or not.
    return file.isFile() && !file.isExecutable() && file.suffix().toLower() != QLatin1String("desktop");
}

bool Open(const QUrl& url)
{
    if (!IsOpenable(url))
        return false;
    if (const Handler& handler = CurrentHandler())
        return handler(url);
    return QDesktopServices::openUrl(url);
}

namespace {

// Hands an address already judged openable to the desktop's opener.
void Launch(const QUrl& url, std::function<void(bool shown)> done)
{
    const auto answer = [&done](bool shown) {
        if (done)
            QTimer::singleShot(0, QCoreApplication::instance(), [done, shown] { done(shown); });
    };
    if (const Handler& handler = CurrentHandler()) {
        answer(handler(url));
        return;
    }
    const QString program =
        OpenerProgram().isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("xdg-open")) : OpenerProgram();
    if (program.isEmpty()) {
        answer(QDesktopServices::openUrl(url));
        return;
    }
    // An argument list, never a command line: the address is one argument.
    const QByteArray path = program.toLocal8Bit();
    const QByteArray address = url.isLocalFile() ? url.toLocalFile().toLocal8Bit() : url.toEncoded();
    char* arguments[] = {const_cast<char*>(path.constData()), const_cast<char*>(address.constData()), nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, path.constData(), nullptr, nullptr, arguments, environ) != 0) {
        answer(false);
        return;
    }
    Watch(child, std::move(done));
}

} // namespace

void Open(const QUrl& url, std::function<void(bool shown)> done)
{
    if (!IsOpenable(url)) {
        if (done)
            QTimer::singleShot(0, QCoreApplication::instance(), [done] { done(false); });
        return;
    }
    Launch(url, std::move(done));
}

void OpenFolder(const QString& folder, std::function<void(bool shown)> done)
{
    // Only an existing folder named by its whole path: the file manager
    // shows it, and nothing in it is run.
    const QFileInfo info(folder);
    if (folder.isEmpty() || !info.isAbsolute() || !info.isDir()) {
        if (done)
            QTimer::singleShot(0, QCoreApplication::instance(), [done] { done(false); });
        return;
    }
    Launch(QUrl::fromLocalFile(info.absoluteFilePath()), std::move(done));
}

void SetOpenerProgramForTesting(const QString& program)
{
    OpenerProgram() = program;
}

Handler SetHandlerForTesting(Handler handler)
{
    return std::exchange(CurrentHandler(), std::move(handler));
}

} // namespace PLD_Opener
