// A backup file from outside, restored into a folder: whatever it holds,
// nothing is written beside the target.

#include "Service/UtilitiesSrv/UT_BackupUtil.h"

#include "fuzz/FuzzSupport.h"

#include <QByteArray>
#include <QDataStream>
#include <QList>
#include <QString>

#include <string>

namespace {

std::string Box()
{
    return CvnFuzz::Scratch() + "/box";
}

struct Item
{
    qint16 type;
    QString path;
    QByteArray data;
};

void PutLE32(QByteArray& out, qint32 v)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((quint32(v) >> (8 * i)) & 0xFF));
}

// The layout the producing program writes (the project only reads it):
// two little-endian header words of three, the item records, then the
// length-prefixed data blocks the records point at.
QByteArray Backup(const QList<Item>& items)
{
    auto records = [&](qint64 dataStart) {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_4_8);
        qint64 offset = dataStart;
        for (const Item& it : items) {
            out << it.type << it.path;
            if (it.type == UT_BackupUtil::PlainFile || it.type == UT_BackupUtil::CompressedFile) {
                out << offset;
                offset += 4 + (it.type == UT_BackupUtil::CompressedFile ? qCompress(it.data) : it.data).size();
            } else if (it.type == UT_BackupUtil::Skipped) {
                out << QString("skipped");
            }
        }
        return bytes;
    };
    QByteArray file;
    for (qint32 word : {qint32(UT_BackupUtil::HeaderID), 0, 0, 0, 0, qint32(items.size())})
        PutLE32(file, word);
    file += records(24 + records(0).size());
    QDataStream blocks(&file, QIODevice::Append);
    blocks.setVersion(QDataStream::Qt_4_8);
    for (const Item& it : items) {
        if (it.type == UT_BackupUtil::PlainFile || it.type == UT_BackupUtil::CompressedFile) {
            const QByteArray stored = it.type == UT_BackupUtil::CompressedFile ? qCompress(it.data) : it.data;
            blocks << quint32(stored.size());
            blocks.writeRawData(stored.constData(), stored.size());
        }
    }
    return file;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    CvnFuzz::EnsureApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string backup = CvnFuzz::Scratch() + "/input.bkp";
    CvnFuzz::WriteFile(backup, data, size);
    const std::string target = Box() + "/target";
    CvnFuzz::MakeFolder(target);
    UT_BackupUtil::restore(QString::fromStdString(backup), QString::fromStdString(target));
    for (const std::string& item : CvnFuzz::ListTree(Box()))
        if (item != "target" && item.rfind("target/", 0) != 0)
            CvnFuzz::Fail("the restore wrote outside its target: " + item);
    CvnFuzz::RemoveTree(Box());
    return 0;
}

extern "C" int CvnFuzzWriteSeeds(const char* folder)
{
    using T = UT_BackupUtil::ItemType;
    const std::string dir = folder;
    CvnFuzz::WriteFile(dir + "/folders",
                       Backup({{T::Folder, "Walk.qvpd", {}}, {T::Folder, "Walk.qvpd/Scene-001", {}}}).toStdString());
    const QByteArray project = Backup({{T::Folder, "Walk.qvpd", {}},
                                       {T::PlainFile, "Walk.qvpd/Walk.qvp", "project bytes"},
                                       {T::CompressedFile, "Walk.qvpd/drawing.qvd", QByteArray(300, 'd')},
                                       {T::Skipped, "Walk.qvpd/cache", {}}});
    CvnFuzz::WriteFile(dir + "/project", project.toStdString());
    return 0;
}
