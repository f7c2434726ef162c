#pragma once

// Backup files: one file holding a folder tree, each file's content a
// length-prefixed block, stored plain or compressed. Only read here.

#include <QByteArray>
#include <QDataStream>
#include <QString>
#include <QtGlobal>

class UT_Progress;

class UT_BackupUtil
{
public:
    enum ItemType { Folder = 0, PlainFile = 1, CompressedFile = 2, Skipped = 3 };

    struct itemInfo_t
    {
        qint16 type = 0;
        QString path;
        QString extra;
        qint64 values[3] = {0, 0, 0}; // values[0]: offset of the data block
    };

    // qChecksum over "CVNBK".
    static const quint32 HeaderID;

    static bool isBackupFile(const QString& path);
    static QString getAbsolutePath(const QString& folder, const QString& relative);
    // One block: uint32 length (0xFFFFFFFF: none) and the bytes, read in
    // pieces so a damaged length cannot force a huge allocation.
    static void readData(QDataStream& stream, QByteArray& data);

    // Restores the tree under `target`. 0 on success; otherwise non-zero and
    // the target folder is removed (also when cancelled through `progress`).
    // Items whose path would leave the target are refused.
    static int restore(const QString& backup, const QString& target, QString& message, UT_Progress* progress);
    static int restore(const QString& backup, const QString& target);
};
