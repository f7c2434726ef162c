/*
 * Turns the cloud library's callbacks into an ordered list of text answers that a test can
 * compare, and gives a test folders of its own through environment variables. With an ICBench in
 * place, a request is started inside ICRecorder::Start, and WaitFor or Settle then pumps the
 * background queue and the event loop so that later callbacks reach Record. ICLog swaps the Qt
 * message handler to gather log lines.
 */
#include "Nimbrel/tests/IC_TestSupport.h"

#include "Platform/Dispatch/PLD_Dispatch.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <cstdio>

void ICRecorder::Record(const std::string& text)
{
    answers.push_back({text, QThread::currentThread() == QCoreApplication::instance()->thread(), m_inside});
}

void ICRecorder::ICloudLoadOk(const std::string& p)
{
    // Recorded before the hook runs, so answers to a request the hook starts land after this one.
    Record("ICloudLoadOk(" + p + ")");
    if (onLoadOk)
        onLoadOk(p);
}

void ICRecorder::ICloudQueryOk(const std::string& p, double time, bool onCloud)
{
    char text[64];
    std::snprintf(text, sizeof text, ", %.0f, %s)", time, onCloud ? "true" : "false");
    Record("ICloudQueryOk(" + p + text);
}

void ICRecorder::ICloudListOk(const std::vector<std::string>& names, bool onCloud)
{
    // Listings come in the folders' order; the tests compare sets.
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    std::string text = "ICloudListOk(";
    for (const std::string& name : sorted)
        text += name + " ";
    // The names b and a with onCloud true give "ICloudListOk(a b | true)".
    Record(text + (onCloud ? "| true)" : "| false)"));
}

void ICRecorder::WaitFor(std::size_t count)
{
    QElapsedTimer waited;
    waited.start();
    // Running out of time is not reported, so the caller must check answers itself.
    while (answers.size() < count && waited.elapsed() < 5000) {
        PLD_Dispatch::Drain();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

void ICRecorder::Settle()
{
    for (int turn = 0; turn < 5; ++turn) {
        PLD_Dispatch::Drain();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

ICBench::ICBench()
{
    if (const char* home = std::getenv("HOME"))
        m_home = home;
    setenv("HOME", temp.file("home").toLocal8Bit().constData(), 1);
    setenv("CVN_CLOUD_DESKTOP_FOLDER", Desktop().toLocal8Bit().constData(), 1);
    setenv("CVN_CLOUD_MOBILE_FOLDER", Mobile().toLocal8Bit().constData(), 1);
    for (const QString& folder : {Documents(), Desktop(), Mobile()})
        QDir().mkpath(folder);
    IC::SetICloudApplicationSubDirectory("");
}

ICBench::~ICBench()
{
    // Drained first, while the variables and temp still stand.
    PLD_Dispatch::Drain();
    unsetenv("CVN_CLOUD_DESKTOP_FOLDER");
    unsetenv("CVN_CLOUD_MOBILE_FOLDER");
    setenv("HOME", m_home.c_str(), 1);
    IC::SetICloudApplicationSubDirectory("");
}

QString ICBench::Staging() const
{
    return QString::fromStdString(IC::ICloudTempDir());
}

void ICBench::Put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

QByteArray ICBench::Bytes(const QString& path)
{
    QFile file(path);
    // The marker tells a file that cannot be opened from an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

namespace {
ICLog* g_log = nullptr;
QtMessageHandler g_previous = nullptr;

// A line that is kept is not passed on to the previous handler.
void Collect(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (g_log && context.category && QByteArray(context.category) == "cvn.nimbrel" && type >= QtWarningMsg)
        g_log->lines << message;
    else if (g_previous)
        g_previous(type, context, message);
}
} // namespace

// The globals hold one collector, so only one may live at a time.
ICLog::ICLog()
{
    g_log = this;
    g_previous = qInstallMessageHandler(Collect);
}

ICLog::~ICLog()
{
    qInstallMessageHandler(g_previous);
    g_log = nullptr;
}
