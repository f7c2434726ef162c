#pragma once

// A folder in which nothing can be created, renamed or removed while the
// guard lives, even for the super-user the suite may run as: the folder is
// made immutable where the file system allows it, else its write
// permissions are taken away. Effective() says whether a write is really
// refused now (a test skips when it is not).

#include <QString>

class CvnReadOnlyFolder
{
public:
    explicit CvnReadOnlyFolder(const QString& folder);
    ~CvnReadOnlyFolder();
    CvnReadOnlyFolder(const CvnReadOnlyFolder&) = delete;
    CvnReadOnlyFolder& operator=(const CvnReadOnlyFolder&) = delete;

    bool Effective() const { return m_effective; }

private:
    QString m_folder;
    bool m_immutable = false;
    bool m_effective = false;
};
