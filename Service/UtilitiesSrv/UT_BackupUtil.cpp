/*
 * Recognises backup files and unpacks them into a folder. A backup starts with two 12-byte
 * headers, followed by a list of items and the data blocks that the list points to by file offset.
 * The restore reads and checks the whole list first. It then takes the items in list order: each
 * path is resolved inside the target, and a file's block is read, uncompressed if need be and
 * written. Until the first header has been accepted a failure leaves the target alone; after that
 * every failure goes through Fail, which deletes it.
 */
#include "Service/UtilitiesSrv/UT_BackupUtil.h"

#include "Platform/Files/PLF_Durable.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/PL_FileSpecHooks_p.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <climits>

#include <sys/stat.h>

// Only the first five characters are summed, so the P plays no part. The checksum has 16 bits, so
// the upper two bytes of the 32-bit field are zero in a matching file.
const quint32 UT_BackupUtil::HeaderID = qChecksum("CVNBKP", 5);

namespace {

constexpr int kHeaderBytes = 12;
constexpr quint32 kNoBlock = 0xFFFFFFFFu;
constexpr int kPiece = 1048576;
// The writer's data stream version; these types encode alike in later versions.
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_4_8;
// Each record holds at least its type and a string length.
constexpr qint64 kMinRecordBytes = 6;

qint32 LittleEndian32(const char* p)
{
    // The casts to quint8 come first because char may be signed: a byte of 0x80 or more would
    // otherwise fill the higher bits with ones. The bytes 01 02 00 00 give 0x0201, which is 513.
    return qint32(quint32(quint8(p[0])) | quint32(quint8(p[1])) << 8 | quint32(quint8(p[2])) << 16
                  | quint32(quint8(p[3])) << 24);
}

// The item's path inside `target`, or empty when it would leave it (an
// absolute path, a ".." step, or an existing link on the way).
QString SafeItemPath(const QString& target, const QString& relative)
{
    // A NUL would end the C string early, so lstat would check a different path from the one built
    // here.
    if (relative.startsWith('/') || relative.contains('\\') || relative.contains(QChar(0)))
        return {};
    // Empty parts are dropped, so "a//b" equals "a/b". An empty path or "." yields the target
    // itself, which suits a folder item; restore refuses it for a file.
    const QStringList parts = relative.split('/', Qt::SkipEmptyParts);
    QString path = target;
    // Below the first missing part nothing exists, so no link either.
    bool existing = true;
    for (const QString& part : parts) {
        if (part == "..")
            return {};
        if (part == ".")
            continue;
        path += '/' + part;
        if (path.size() > PATH_MAX)
            return {}; // no file can be made there
        struct stat st;
        if (existing) {
            // lstat describes a link itself, where stat would follow it and hide it.
            if (lstat(QFile::encodeName(path).constData(), &st) != 0)
                existing = false;
            else if (S_ISLNK(st.st_mode))
                return {};
        }
    }
    return path;
}

// A restored file replaces any file of that name durably.
bool WriteAll(const QString& path, const QByteArray& bytes)
{
    return PLF_Durable::WriteFile(QFile::encodeName(path).toStdString(), bytes.constData(), std::size_t(bytes.size()))
           == 0;
}

// qUncompress answers empty both for an empty file and for damaged data.
bool Uncompress(const QByteArray& packed, QByteArray& plain)
{
    // An empty block stands for an empty file.
    if (packed.isEmpty()) {
        plain.clear();
        return true;
    }
    if (packed.size() < 4)
        return false;
    // qCompress puts the plain length in the first four bytes, high byte first. The bytes 00 00 01
    // 00 promise 256 bytes, so an empty answer from qUncompress is then known to be damage.
    const quint32 expected = quint32(quint8(packed[0])) << 24 | quint32(quint8(packed[1])) << 16
                             | quint32(quint8(packed[2])) << 8 | quint32(quint8(packed[3]));
    plain = qUncompress(packed);
    return quint32(plain.size()) == expected;
}

// Always returns 1, so callers can clean up and leave in one statement. It does not ask whether
// restore created the folder, so the target must be one the caller can afford to lose.
int Fail(const QString& target, const char* why)
{
    qCDebug(cvnDiagnostics).noquote() << QString("Backup restore failed (%1): \"%2\"").arg(why, target);
    PL_FileSpec folder{UT_String(target)};
    if (folder.IsFolder())
        folder.Delete();
    return 1;
}

} // namespace

bool UT_BackupUtil::isBackupFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() < 4)
        return false;
    const QByteArray head = f.read(kHeaderBytes);
    // Only the identifier is compared. An 8-byte file that starts with it passes here, yet restore
    // rejects it for its short header.
    return head.size() >= 4 && quint32(LittleEndian32(head.constData())) == HeaderID;
}

QString UT_BackupUtil::getAbsolutePath(const QString& folder, const QString& relative)
{
    return folder + "/" + relative;
}

void UT_BackupUtil::readData(QDataStream& stream, QByteArray& data)
{
    data.clear();
    quint32 length = 0;
    stream >> length;
    // An absent block leaves the data empty and the status Ok, while a failed read also leaves it
    // empty; callers must check the stream status to tell them apart.
    if (stream.status() != QDataStream::Ok || length == kNoBlock)
        return;
    quint32 done = 0;
    while (done < length) {
        // The buffer grows only as bytes really arrive. A length of 2500000 is read as 1048576,
        // 1048576 and 402848 bytes.
        const int piece = int(qMin<quint32>(kPiece, length - done));
        data.resize(int(done) + piece);
        if (stream.readRawData(data.data() + done, piece) != piece) {
            data.clear();
            stream.setStatus(QDataStream::ReadPastEnd);
            return;
        }
        done += quint32(piece);
    }
}

int UT_BackupUtil::restore(const QString& backup, const QString& target)
{
    QString message;
    return restore(backup, target, message, nullptr);
}

int UT_BackupUtil::restore(const QString& backup, const QString& target, QString&, UT_Progress* progress)
{
    QFile file(backup);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray first = file.read(kHeaderBytes);
    if (first.size() != kHeaderBytes || quint32(LittleEndian32(first.constData())) != HeaderID)
        return 1; // not a backup: the target is left alone
    const QByteArray second = file.read(kHeaderBytes);
    if (second.size() != kHeaderBytes)
        return Fail(target, "truncated header");
    // The second header holds the block form in its first four bytes and the item count in its
    // last four. Both are little-endian, unlike the big-endian item list after them.
    const qint32 blockForm = LittleEndian32(second.constData());
    const qint32 count = LittleEndian32(second.constData() + 8);
    if (count <= 0)
        return Fail(target, "no items");
    // Bounds the loop below before anything is allocated for it. A file of 84 bytes has 60 after
    // the headers, room for at most 10 records.
    if (qint64(count) > (file.size() - 2 * kHeaderBytes) / kMinRecordBytes)
        return Fail(target, "item count larger than the file");

    QDataStream in(&file);
    in.setVersion(kStreamVersion);
    in.setByteOrder(QDataStream::BigEndian);
    // The list is read to its end before any block, because the blocks are fetched by seeking in
    // the same file, which would lose the place in the list.
    QList<itemInfo_t> items;
    for (qint32 i = 0; i < count; ++i) {
        itemInfo_t item;
        in >> item.type >> item.path;
        // What follows the path depends on the type: files have a 64-bit block offset, skipped
        // items a second string, folders nothing. An unknown type has no known length, so the next
        // record could not be found.
        switch (item.type) {
        case PlainFile:
        case CompressedFile: in >> item.values[0]; break;
        case Skipped: in >> item.extra; break;
        case Folder: break;
        default: return Fail(target, "unknown item type");
        }
        if (in.status() != QDataStream::Ok)
            return Fail(target, "damaged item list");
        items.append(item);
    }

    PL_FileSpecHooks::SetRange(progress, unsigned(items.size()));
    // Removes a trailing slash and "." steps, so that the comparison with root below holds.
    const QString root = QDir::cleanPath(target);
    for (const itemInfo_t& item : items) {
        if (item.type == Folder || item.type == PlainFile || item.type == CompressedFile) {
            const QString path = SafeItemPath(root, item.path);
            if (path.isEmpty())
                return Fail(target, "item path leaves the target");
            if (item.type == Folder) {
                PL_FileSpec folder{UT_String(path)};
                if (folder.CreateFolder() != 0)
                    return Fail(target, "cannot create a folder");
            } else {
                // Offsets count from the start of the backup, not from the end of the list.
                if (path == root || item.values[0] < 0 || item.values[0] >= file.size() || !file.seek(item.values[0]))
                    return Fail(target, "bad data offset");
                // A new stream per block starts with a clean status at the position just sought,
                // in QDataStream's default big-endian order.
                QDataStream block(&file);
                block.setVersion(kStreamVersion);
                QByteArray data;
                if (blockForm == 1)
                    block >> data;
                else
                    readData(block, data);
                if (block.status() != QDataStream::Ok)
                    return Fail(target, "damaged data block");
                if (item.type == CompressedFile) {
                    QByteArray plain;
                    if (!Uncompress(data, plain))
                        return Fail(target, "damaged compressed data");
                    data = plain;
                }
                if (!WriteAll(path, data))
                    return Fail(target, "cannot write a file");
            }
        }
        if (PL_FileSpecHooks::Cancelled(progress))
            return Fail(target, "cancelled");
        PL_FileSpecHooks::NextStep(progress);
    }
    // Catches a cancellation that arrives during the last progress step; even a fully written tree
    // is then removed.
    if (PL_FileSpecHooks::Cancelled(progress))
        return Fail(target, "cancelled");
    return 0;
}
