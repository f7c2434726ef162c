#pragma once

// Writes backup files as the producing program lays them out (the project
// only reads them): for tests and for the seeds of the backup harness.

#include "Service/UtilitiesSrv/UT_BackupUtil.h"

#include <QByteArray>
#include <QDataStream>
#include <QList>
#include <QString>

#include <optional>

namespace CvnBackupFile {

struct Item
{
    qint16 type; // UT_BackupUtil::ItemType
    QString path;
    QByteArray data; // the file's bytes (compressed when written for type 2)
};

inline void PutLE32(QByteArray& out, qint32 v)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((quint32(v) >> (8 * i)) & 0xFF));
}

// The header (identifier, block form and item count as little-endian words
// among three unused ones), the item records, then the length-prefixed data
// blocks the records point at. `count` overrides the item count written.
inline QByteArray Make(const QList<Item>& items, qint32 blockForm = 0, std::optional<qint32> count = {})
{
    auto stored = [](const Item& it) {
        return it.type == UT_BackupUtil::CompressedFile ? qCompress(it.data) : it.data;
    };
    auto holdsData = [](const Item& it) {
        return it.type == UT_BackupUtil::PlainFile || it.type == UT_BackupUtil::CompressedFile;
    };
    auto records = [&](qint64 dataStart) {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_4_8);
        qint64 offset = dataStart;
        for (const Item& it : items) {
            out << it.type << it.path;
            if (holdsData(it)) {
                out << offset;
                offset += 4 + stored(it).size();
            } else if (it.type == UT_BackupUtil::Skipped) {
                out << QString("unused");
            }
        }
        return bytes;
    };
    QByteArray file;
    for (qint32 word : {qint32(UT_BackupUtil::HeaderID), 0, 0, blockForm, 0, count.value_or(qint32(items.size()))})
        PutLE32(file, word);
    file += records(24 + records(0).size());
    QDataStream blocks(&file, QIODevice::Append);
    blocks.setVersion(QDataStream::Qt_4_8);
    for (const Item& it : items) {
        if (holdsData(it)) {
            const QByteArray bytes = stored(it);
            blocks << quint32(bytes.size());
            blocks.writeRawData(bytes.constData(), bytes.size());
        }
    }
    return file;
}

} // namespace CvnBackupFile
