#pragma once

// Files as tests make, read and compare them.

#include <QByteArray>
#include <QString>

#include <map>
#include <string>

// Writes the bytes, creating the folders above the file; a failure fails the
// test.
void writeFile(const QString& path, const QByteArray& bytes);
// The file's bytes; empty when it cannot be read.
QByteArray readFile(const QString& path);
// Every file and folder under a root with its content (folders end in "/"):
// two snapshots are equal exactly when nothing was created, removed or
// changed. An open project's lock file (".celvane.lock") is left out.
std::map<QString, QByteArray> Snapshot(const QString& root);
// The text as UTF-16 units, as the platform layers take paths.
std::u16string u16(const QString& text);

// While it lives, writing a file past `bytes` fails as on a full disk (the
// process's file size limit, its signal ignored).
class CvnFullDisk
{
public:
    explicit CvnFullDisk(unsigned long long bytes);
    ~CvnFullDisk();
    CvnFullDisk(const CvnFullDisk&) = delete;
    CvnFullDisk& operator=(const CvnFullDisk&) = delete;

private:
    unsigned long long m_before[2];
    void (*m_signal)(int);
};
