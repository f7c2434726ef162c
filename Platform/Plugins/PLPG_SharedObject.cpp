/*
 * Wraps a QLibrary behind plain strings, converting paths to and from the system's file name
 * encoding; symbols can be resolved only between a successful Load and an Unload.
 */
#include "Platform/Plugins/PLPG_SharedObject.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>

PLPG_SharedObject::PLPG_SharedObject(const std::string& path)
    : m_path(path)
    , m_library(std::make_unique<QLibrary>(QFile::decodeName(path.c_str())))
{
}

// QLibrary's destructor does not unload.
PLPG_SharedObject::~PLPG_SharedObject() = default;

bool PLPG_SharedObject::Load()
{
    return m_library->load();
}

void* PLPG_SharedObject::Resolve(const char* symbol) const
{
    // QLibrary::resolve would load the library by itself, so without this check a mere lookup
    // could run the object's initialisers.
    if (!m_library->isLoaded())
        return nullptr;
    return reinterpret_cast<void*>(m_library->resolve(symbol));
}

void PLPG_SharedObject::Unload()
{
    if (m_library->isLoaded())
        m_library->unload();
}

std::string PLPG_SharedObject::ErrorString() const
{
    return m_library->errorString().toStdString();
}

std::vector<std::string> PLPG_SharedObject::List(const std::string& folder)
{
    std::vector<std::string> paths;
    if (folder.empty())
        return paths;
    const QDir dir(QFile::decodeName(folder.c_str()));
    if (!dir.exists())
        return paths;
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        // The suffix is what follows the last dot: "x.so" is listed, "x.so.1" has the suffix "1"
        // and is not.
        if (entry.suffix().compare(QLatin1String("so"), Qt::CaseInsensitive) == 0)
            paths.push_back(QFile::encodeName(entry.absoluteFilePath()).toStdString());
    }
    return paths;
}
