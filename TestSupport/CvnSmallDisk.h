#pragma once

// A small disk of its own at a folder while the guard lives: a tmpfs of the
// size asked for, mounted in a mount namespace of the test process alone
// (so no other process sees it), on which a write past the size fails with
// "no space left on device" as on a real full disk. Only the super-user
// can make one; Effective() says whether it is there (a test skips when
// it is not).

#include <QString>

class CvnSmallDisk
{
public:
    CvnSmallDisk(const QString& folder, unsigned long long bytes);
    ~CvnSmallDisk();
    CvnSmallDisk(const CvnSmallDisk&) = delete;
    CvnSmallDisk& operator=(const CvnSmallDisk&) = delete;

    bool Effective() const { return m_mounted; }
    // Writes a filler file until the disk is full.
    void Fill() const;

private:
    QString m_folder;
    bool m_mounted = false;
};
