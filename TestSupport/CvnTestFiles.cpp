/*
 * Helpers that write, read and compare files, and a guard that makes large writes fail. Snapshot
 * reads through readFile, so an unreadable file appears there with empty content.
 */
#include "TestSupport/CvnTestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/resource.h>

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size()) << path.toStdString();
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

std::map<QString, QByteArray> Snapshot(const QString& root)
{
    std::map<QString, QByteArray> result;
    // Without the Hidden flag, dot files would be missing and a change to them would go unnoticed.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(root).relativeFilePath(path);
        // The lock an open project keeps in its folder says who has it
        // open, not what the project holds.
        if (it.fileName() == QLatin1String(".celvane.lock"))
            continue;
        // The slash keeps an empty folder "a/" distinct from an empty file "a".
        if (it.fileInfo().isDir())
            result[relative + "/"] = QByteArray();
        else
            result[relative] = readFile(path);
    }
    return result;
}

std::u16string u16(const QString& text)
{
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
}

// The signal is ignored before the limit drops, since by default it ends the process; the
// destructor undoes both in reverse. Only the soft limit changes, so it can be raised again
// without privileges.
CvnFullDisk::CvnFullDisk(unsigned long long bytes)
{
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    m_before[0] = limit.rlim_cur;
    m_before[1] = limit.rlim_max;
    m_signal = std::signal(SIGXFSZ, SIG_IGN);
    limit.rlim_cur = rlim_t(bytes);
    setrlimit(RLIMIT_FSIZE, &limit);
}

CvnFullDisk::~CvnFullDisk()
{
    rlimit limit{};
    limit.rlim_cur = rlim_t(m_before[0]);
    limit.rlim_max = rlim_t(m_before[1]);
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, m_signal);
}
