#pragma once

#include <QString>
#include <QTemporaryDir>

// A fresh temporary folder for one test, removed when the test ends.
class CvnTestTemp
{
public:
    CvnTestTemp();
    QString path() const { return m_dir.path(); }
    std::string stdPath() const { return m_dir.path().toStdString(); }
    // Absolute path of a name inside the folder.
    QString file(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};
