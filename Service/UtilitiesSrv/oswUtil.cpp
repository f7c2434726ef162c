/*
 * Turns the names of optional libraries into paths inside one folder and wraps the system's
 * dynamic loader. The path built here carries no ending; DllOpen adds it and returns the handle
 * that DllSymbol and DllClose take, both of which accept a null handle. A process-wide override
 * can replace the folder.
 */
#include "Service/UtilitiesSrv/oswUtil.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>

#include <dlfcn.h>

namespace {

QString g_folderOverride;

QString LibraryFolder()
{
    // The override is returned as it stands, while the default folder below has to exist.
    if (!g_folderOverride.isEmpty())
        return g_folderOverride;
    const QString appDir = QCoreApplication::applicationDirPath();
    if (appDir.isEmpty())
        return {};
    const QString folder = QDir(appDir).absoluteFilePath("lib");
    return QFileInfo(folder).isDir() ? folder : QString();
}

} // namespace

QString oswUtil::getDynamicLibPath(const QString& libraryName)
{
    qCDebug(cvnDiagnostics).noquote() << "libNameO: " + libraryName;
    QString folder = LibraryFolder();
    if (folder.isEmpty())
        return {};
    if (!folder.endsWith('/'))
        folder += '/';
    const QString path = folder + libraryName;
    qCDebug(cvnDiagnostics).noquote() << "path to the dll: " + path;
    return path;
}

void oswUtil::setLibraryFolderForTesting(const QString& folder)
{
    g_folderOverride = folder;
}

QString DllBuildFrameworkName(const char* libraryName)
{
    return oswUtil::getDynamicLibPath(QString::fromUtf8(libraryName ? libraryName : "dummy"));
}

void* DllOpen(const QString& path)
{
    return dlopen(QFile::encodeName(path + ".so").constData(), RTLD_NOW);
}

void* DllSymbol(void* handle, const char* symbol)
{
    return handle ? dlsym(handle, symbol) : nullptr;
}

int DllClose(void* handle)
{
    return handle ? dlclose(handle) : -1;
}

const char* DllError()
{
    const char* text = dlerror();
    // dlerror clears its text when read, so a second call without a new failure gives the empty
    // text.
    return text ? text : "";
}
