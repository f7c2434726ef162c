#include "Nimbrel/IC.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>

#include <functional>

IC_ConnectionInterface::IC_ConnectionInterface()
    : m_alive(std::make_shared<int>(0))
{}

IC_ConnectionInterface::~IC_ConnectionInterface() = default;

namespace {

QString Root()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Celvane/Cloud");
}

QString Made(const QString& folder)
{
    QDir().mkpath(folder);
    return folder;
}

QString Documents()
{
    return Made(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

// Runs the answer from the event loop, when the connection still exists.
void Answer(IC_ConnectionInterface* connection, std::function<void(IC_ConnectionInterface*)> answer)
{
    if (!connection)
        return;
    std::weak_ptr<int> alive = connection->Liveness();
    QObject* context = QCoreApplication::instance();
    if (!context)
        return;
    QTimer::singleShot(0, context, [connection, alive, answer = std::move(answer)] {
        if (!alive.expired())
            answer(connection);
    });
}

// The file name a container keeps a document under: the last component of
// the path, never a path of its own.
QString NameOf(const char* path)
{
    return QFileInfo(QString::fromUtf8(path ? path : "")).fileName();
}

bool IsPlainName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..");
}

void Load(IC_ConnectionInterface* connection, const char* path, bool onCloud, bool mobile)
{
    const std::string target(path ? path : "");
    const QString local = QString::fromStdString(target);
    if (!onCloud) {
        const bool there = QFileInfo(local).isFile();
        Answer(connection, [target, there](IC_ConnectionInterface* c) {
            there ? c->ICloudLoadOk(target) : c->ICloudLoadFileDoesntExist(target);
        });
        return;
    }
    const QString name = NameOf(path);
    const QString source = QString::fromStdString(IC::ContainerFolder(mobile)) + QLatin1Char('/') + name;
    if (!IsPlainName(name) || !QFileInfo(source).isFile()) {
        Answer(connection, [target](IC_ConnectionInterface* c) { c->ICloudLoadFileDoesntExist(target); });
        return;
    }
    QDir().mkpath(QFileInfo(local).absolutePath());
    QFile::remove(local);
    const bool copied = QFile::copy(source, local);
    Answer(connection, [target, copied](IC_ConnectionInterface* c) {
        copied ? c->ICloudLoadOk(target) : c->ICloudLoadError(target);
    });
}

void Rename(const char* oldPath, const char* newPath, bool onCloud, bool mobile)
{
    const QString from = NameOf(oldPath);
    const QString to = NameOf(newPath);
    if (!IsPlainName(from) || !IsPlainName(to))
        return;
    const QString folder = onCloud ? QString::fromStdString(IC::ContainerFolder(mobile)) : Documents();
    QFile::rename(folder + QLatin1Char('/') + from, folder + QLatin1Char('/') + to);
}

void Delete(IC_ConnectionInterface* connection, const char* path, bool onCloud, bool mobile)
{
    const std::string answered(path ? path : "");
    const QString name = NameOf(path);
    const QString folder = onCloud ? QString::fromStdString(IC::ContainerFolder(mobile)) : Documents();
    const QString file = folder + QLatin1Char('/') + name;
    if (!IsPlainName(name) || !QFileInfo(file).isFile()) {
        Answer(connection, [answered](IC_ConnectionInterface* c) { c->ICloudDeleteFileDoesntExist(answered); });
        return;
    }
    const bool removed = QFile::remove(file);
    if (onCloud)
        QFile::remove(QString::fromStdString(IC::StagingFolder()) + QLatin1Char('/') + name);
    Answer(connection, [answered, removed](IC_ConnectionInterface* c) {
        removed ? c->ICloudDeleteOk(answered) : c->ICloudDeleteError(answered);
    });
}

} // namespace

namespace IC {

bool isICloudSupported()
{
    // No cloud service on this platform; the containers are local folders.
    return false;
}

std::string ContainerFolder(bool mobile)
{
    return Made(Root() + (mobile ? QStringLiteral("/Mobile") : QStringLiteral("/Mac"))).toStdString();
}

std::string StagingFolder()
{
    return Made(Root() + QStringLiteral("/Staging")).toStdString();
}

std::string GetProperPath(const std::string& name, bool onCloud)
{
    const QString folder = onCloud ? QString::fromStdString(StagingFolder()) : Documents();
    return (folder + QLatin1Char('/') + QString::fromStdString(name)).toStdString();
}

void ListFilesOnICloudAll(IC_ConnectionInterface* connection, const char* types, bool onCloud)
{
    QStringList filters;
    for (const QString& suffix : QString::fromUtf8(types ? types : "").split(QLatin1Char(' '), Qt::SkipEmptyParts))
        filters << QLatin1Char('*') + suffix;
    QStringList folders;
    if (onCloud)
        folders << QString::fromStdString(ContainerFolder(false)) << QString::fromStdString(ContainerFolder(true));
    else
        folders << Documents();
    std::vector<std::string> names;
    for (const QString& folder : folders)
        for (const QString& name : QDir(folder).entryList(filters, QDir::Files, QDir::Name))
            names.push_back(name.toStdString());
    Answer(connection, [names, onCloud](IC_ConnectionInterface* c) {
        names.empty() ? c->ICloudListEmpty(onCloud) : c->ICloudListOk(names, onCloud);
    });
}

void LoadFromICloudMac(IC_ConnectionInterface* connection, const char* path, bool onCloud)
{
    Load(connection, path, onCloud, false);
}

void LoadFromICloudMobile(IC_ConnectionInterface* connection, const char* path, bool onCloud)
{
    Load(connection, path, onCloud, true);
}

void RenameOnICloudMac(IC_ConnectionInterface*, const char* oldPath, const char* newPath, bool onCloud)
{
    Rename(oldPath, newPath, onCloud, false);
}

void RenameOnICloudMobile(IC_ConnectionInterface*, const char* oldPath, const char* newPath, bool onCloud)
{
    Rename(oldPath, newPath, onCloud, true);
}

void DeleteFileOnICloudMac(IC_ConnectionInterface* connection, const char* path, bool onCloud)
{
    Delete(connection, path, onCloud, false);
}

void DeleteFileOnICloudMobile(IC_ConnectionInterface* connection, const char* path, bool onCloud)
{
    Delete(connection, path, onCloud, true);
}

} // namespace IC
