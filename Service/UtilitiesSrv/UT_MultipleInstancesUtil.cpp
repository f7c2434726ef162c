#include "Service/UtilitiesSrv/UT_MultipleInstancesUtil.h"

#include "Service/UtilitiesSrv/UT_ProgramFolder_p.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

UT_MultipleInstancesUtil* UT_MultipleInstancesUtil::s_instance = nullptr;

namespace {

std::function<QDateTime()> g_clock;

QDateTime Now()
{
    return g_clock ? g_clock() : QDateTime::currentDateTime();
}

// The files are read only by copies of this program; the stream version is
// pinned so that copies built against later Qt versions still agree.
constexpr QDataStream::Version kMessageStreamVersion = QDataStream::Qt_5_15;

} // namespace

UT_MultipleInstancesUtil* UT_MultipleInstancesUtil::Instance()
{
    if (!s_instance)
        s_instance = new UT_MultipleInstancesUtil();
    return s_instance;
}

UT_MultipleInstancesUtil::UT_MultipleInstancesUtil()
    : m_id(QUuid::createUuid().toString())
{
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QObject::destroyed, &UT_MultipleInstancesUtil::OnAppClosing);
    m_timer = new QTimer(this);
    m_timer->setInterval(kRefreshMs);
    connect(m_timer, &QTimer::timeout, this, &UT_MultipleInstancesUtil::LogMyInstance);
    m_timer->start();
    LogMyInstance();
}

UT_MultipleInstancesUtil::~UT_MultipleInstancesUtil()
{
    QFile::remove(MyFile());
    m_timer->stop();
}

void UT_MultipleInstancesUtil::SetClockForTesting(std::function<QDateTime()> clock)
{
    g_clock = std::move(clock);
}

QString UT_MultipleInstancesUtil::Folder()
{
    return UT_ProgramTempFolder().ToQString();
}

QString UT_MultipleInstancesUtil::MyFile() const
{
    const QString folder = Folder();
    return folder.isEmpty() ? QString() : folder + m_id + ".ins";
}

void UT_MultipleInstancesUtil::LogMyInstance() const
{
    const QString path = MyFile();
    if (path.isEmpty())
        return;
    QFile::remove(path);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return;
    QDataStream out(&f);
    out.setVersion(kMessageStreamVersion);
    out << Now();
}

bool UT_MultipleInstancesUtil::IsThereOtherInstance() const
{
    const QString folder = Folder();
    if (folder.isEmpty())
        return false;
    const QDir dir(folder);
    const QDateTime now = Now();
    for (const QString& name : dir.entryList({"*.ins"}, QDir::Files, QDir::Name | QDir::IgnoreCase)) {
        if (QFileInfo(name).completeBaseName() == m_id)
            continue;
        const QString path = dir.filePath(name);
        QFile f(path);
        QDateTime written;
        if (f.open(QIODevice::ReadOnly)) {
            QDataStream in(&f);
            in.setVersion(kMessageStreamVersion);
            in >> written;
            if (in.status() != QDataStream::Ok)
                written = QDateTime();
        }
        // A file without a readable time counts by its age on disk: it may
        // be one that another copy is writing at this very moment.
        if (!written.isValid())
            written = QFileInfo(path).lastModified();
        if (written.addSecs(kStaleSeconds) < now) {
            f.close();
            QFile::remove(path);
            continue;
        }
        return true;
    }
    return false;
}

void UT_MultipleInstancesUtil::OnAppClosing()
{
    delete s_instance;
    s_instance = nullptr;
}
