/*
 * Carries one document's bytes between files: ReadFromFile takes a whole file into memory, and
 * SaveTo hands the same bytes to the durable writer. An atomic counter shared by the instances
 * tracks how many are alive.
 */
#include "Nimbrel/IC_Document.h"

#include "Platform/Files/PLF_Durable.h"

#include <QFile>

#include <atomic>
#include <cstdio>

namespace {
std::atomic<int> g_liveDocuments{0};
}

IC_Document::IC_Document()
{
    std::printf("constructor IC_Document %i\n", ++g_liveDocuments);
    std::fflush(stdout);
}

IC_Document::~IC_Document()
{
    std::printf("destructor IC_Document %i\n", --g_liveDocuments);
    std::fflush(stdout);
}

int IC_Document::LiveCount()
{
    return g_liveDocuments;
}

bool IC_Document::readFromData(const QByteArray& data, const std::string&)
{
    m_data = data;
    return true;
}

const QByteArray& IC_Document::dataOfType(const std::string&) const
{
    return m_data;
}

bool IC_Document::ReadFromFile(const std::string& path, const std::string& type)
{
    QFile file(QFile::decodeName(path.c_str()));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
    // readAll returns whatever it got, even after a failure part way, so only the error state
    // reveals a short read; m_data then keeps its former bytes.
    if (file.error() != QFileDevice::NoError)
        return false;
    return readFromData(data, type);
}

int IC_Document::SaveTo(const std::string& path, const std::string& type) const
{
    const QByteArray& data = dataOfType(type);
    return PLF_Durable::WriteFile(path, data.constData(), static_cast<std::size_t>(data.size()));
}
