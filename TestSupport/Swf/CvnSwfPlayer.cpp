/*
 * Drives a Node child process that renders movies and pages to PNG files, with one line of JSON
 * for each request and one for each answer. Draw and DrawPage only build the request; Shoot starts
 * the process on first use through Unavailable, writes the request, waits in ReadAnswer and loads
 * the picture. A failed start is remembered in m_problem and not tried again, so later calls
 * report the same reason at once.
 */
#include "TestSupport/Swf/CvnSwfPlayer.h"

#include "TestSupport/CvnTestTemp.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

constexpr int kStartMs = 90000;
constexpr int kDrawMs = 120000;

// Owned through this raw pointer and deleted by a post routine, so the child process is stopped
// while the application object goes down and not later, during static destruction.
CvnSwfPlayer* g_player = nullptr;

void StopAtExit()
{
    // Clearing the pointer lets a later Get() build a new player instead of returning a deleted
    // one.
    delete g_player;
    g_player = nullptr;
}

// Shots go to a folder of this process, removed with it.
CvnTestTemp& ShotFolder()
{
    static CvnTestTemp folder;
    return folder;
}

} // namespace

// Alpha is ignored. For pixel (250, 10, 0) and colour (255, 0, 0) the differences are 5, 10 and 0,
// so the result is 10.
int CvnChannelDistance(QRgb pixel, QRgb colour)
{
    return std::max({std::abs(qRed(pixel) - qRed(colour)), std::abs(qGreen(pixel) - qGreen(colour)),
                     std::abs(qBlue(pixel) - qBlue(colour))});
}

CvnSwfPlayer& CvnSwfPlayer::Get()
{
    if (!g_player) {
        g_player = new CvnSwfPlayer;
        qAddPostRoutine(StopAtExit);
    }
    return *g_player;
}

CvnSwfPlayer::~CvnSwfPlayer()
{
    Stop();
}

QString CvnSwfPlayer::Unavailable()
{
    if (!m_started) {
        // Set before Start() runs, so that a failure counts as the one attempt too.
        m_started = true;
        Start();
    }
    return m_problem;
}

bool CvnSwfPlayer::Start()
{
    const QString dir = QStringLiteral(CVN_SWFCHECK_DIR);
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (node.isEmpty()) {
        m_problem = QStringLiteral("node is not installed");
        return false;
    }
    if (!QFileInfo::exists(dir + QStringLiteral("/node_modules/@ruffle-rs/ruffle/ruffle.js")) ||
        !QFileInfo::exists(dir + QStringLiteral("/node_modules/puppeteer-core"))) {
        m_problem = QStringLiteral("the player's packages are not installed (tools/setup.sh deps)");
        return false;
    }
    m_process = new QProcess;
    m_process->setProgram(node);
    m_process->setArguments({dir + QStringLiteral("/swfcheck.js")});
    // Only the error channel is forwarded to the test's own output; standard output stays readable
    // here, because the answers arrive on it.
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process->start();
    if (!m_process->waitForStarted(kStartMs)) {
        m_problem = QStringLiteral("node did not start");
        Stop();
        return false;
    }
    const QString answer = ReadAnswer(kStartMs);
    const QJsonObject ready = QJsonDocument::fromJson(answer.toUtf8()).object();
    if (!ready.value(QStringLiteral("ready")).toBool()) {
        // An answer without an "error" text is reported as the raw line, so output that is not
        // JSON still shows up in the reason.
        m_problem = answer.isEmpty() ? QStringLiteral("the player did not answer")
                                     : ready.value(QStringLiteral("error")).toString(answer);
        Stop();
        return false;
    }
    return true;
}

void CvnSwfPlayer::Stop()
{
    // Start() calls this after a failure and the destructor calls it again; the null pointer makes
    // the second call do nothing.
    if (!m_process)
        return;
    if (m_process->state() != QProcess::NotRunning) {
        // The end of its input is the script's cue to finish; it is killed only when it still runs
        // 20 seconds later.
        m_process->closeWriteChannel();
        if (!m_process->waitForFinished(20000)) {
            m_process->kill();
            m_process->waitForFinished(5000);
        }
    }
    delete m_process;
    m_process = nullptr;
}

QString CvnSwfPlayer::ReadAnswer(int timeoutMs, bool runEvents)
{
    QElapsedTimer timer;
    timer.start();
    // The line test comes first, so a full line that an ended process left behind is still
    // returned. Each wait is cut to the time left: with 90000 ms allowed and 89500 gone, it lasts
    // at most 500 ms, not 1000.
    while (m_process && !m_process->canReadLine()) {
        if (m_process->state() == QProcess::NotRunning)
            return QString();
        const int left = timeoutMs - int(timer.elapsed());
        if (left <= 0)
            return QString();
        if (runEvents)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        m_process->waitForReadyRead(std::min(left, runEvents ? 20 : 1000));
    }
    return m_process ? QString::fromUtf8(m_process->readLine()).trimmed() : QString();
}

QImage CvnSwfPlayer::Draw(const QString& movie, QSize size, Renderer renderer, int frames, QString* error,
                          int settleMs)
{
    QJsonObject request;
    // An absolute path keeps the request independent of the folder the script resolves names
    // against.
    request.insert(QStringLiteral("file"), QFileInfo(movie).absoluteFilePath());
    request.insert(QStringLiteral("width"), size.width());
    request.insert(QStringLiteral("height"), size.height());
    request.insert(QStringLiteral("renderer"),
                   renderer == Renderer::eWgpuWebGL ? QStringLiteral("wgpu-webgl") : QStringLiteral("canvas"));
    request.insert(QStringLiteral("frames"), frames);
    request.insert(QStringLiteral("settle"), settleMs);
    return Shoot(request, error, false);
}

QImage CvnSwfPlayer::DrawPage(const QString& url, QSize size, int frames, QString* error)
{
    QJsonObject request;
    request.insert(QStringLiteral("page"), url);
    request.insert(QStringLiteral("width"), size.width());
    request.insert(QStringLiteral("height"), size.height());
    request.insert(QStringLiteral("frames"), frames);
    return Shoot(request, error, true);
}

QImage CvnSwfPlayer::Shoot(QJsonObject request, QString* error, bool runEvents)
{
    QString problem = Unavailable();
    if (problem.isEmpty() && (!m_process || m_process->state() != QProcess::Running))
        problem = QStringLiteral("the player stopped");
    static int shots = 0;
    // The counter also advances for shots that fail, so no file name is used twice in a run.
    const QString shot = ShotFolder().file(QStringLiteral("shot-%1.png").arg(++shots));
    if (problem.isEmpty()) {
        request.insert(QStringLiteral("out"), shot);
        // The compact form has no line breaks, so the added newline is the only one and marks the
        // end of the request.
        m_process->write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
        m_process->waitForBytesWritten(5000);
        const QString answer = ReadAnswer(kDrawMs, runEvents);
        const QJsonObject result = QJsonDocument::fromJson(answer.toUtf8()).object();
        if (!result.value(QStringLiteral("ok")).toBool())
            problem = answer.isEmpty() ? QStringLiteral("the player did not answer in time")
                                       : result.value(QStringLiteral("error")).toString(answer);
    }
    QImage image;
    if (problem.isEmpty()) {
        // A file that did not load gives a null image, which stays null through the conversion and
        // is caught below.
        image = QImage(shot).convertToFormat(QImage::Format_ARGB32);
        QFile::remove(shot);
        if (image.isNull())
            problem = QStringLiteral("the player's picture did not read");
    }
    // Written on success too, so a reason left from an earlier call is replaced by an empty
    // string.
    if (error)
        *error = problem;
    return image;
}
