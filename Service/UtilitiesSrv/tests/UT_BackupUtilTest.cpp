/*
 * Writes small backup files into temporary folders, restores them through UT_BackupUtil, and
 * compares the resulting tree, return code and progress counts with what was packed. A result of 0
 * means success and anything else failure. The tests separate two kinds of failure: a file refused
 * as no backup leaves an existing target as it was, while a failure during the restore removes the
 * whole target. Most inputs come from the shared backup writer, but one is laid out by hand so
 * that the format is also pinned independently of that writer.
 */
#include "Service/UtilitiesSrv/UT_BackupUtil.h"

#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Utilities/BackupFileWriter.h"
#include "FakeProgress.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <optional>

#include <csignal>
#include <sys/resource.h>

namespace {

using Item = CvnBackupFile::Item;

// The first field of an item picks its treatment on restore: 0 makes a folder, 1 a file stored as
// is, 2 a compressed file, and 3 is skipped. A count is passed when the header must disagree with
// the items, such as -1 or 1000000 for a single folder.
QByteArray MakeBackup(const QList<Item>& items, qint32 blockForm = 0, std::optional<qint32> count = {})
{
    return CvnBackupFile::Make(items, blockForm, count);
}

// The parent folder must already exist, because opening a file for writing does not create it. The
// local QFile closes on return, so the bytes are flushed before the caller hands the path to
// restore.
QString Save(const CvnTestTemp& tmp, const QByteArray& bytes, const char* name = "backup.bkp")
{
    QFile f(tmp.file(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return f.fileName();
}

// The marker text keeps a file that cannot be opened distinct from one that is empty. Without it,
// the check on Project/empty would pass even if restore had never created that file.
QByteArray Read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Multiplying by 7, which is odd, steps through all 256 byte values before repeating: 3, 10, 17
// and so on up to 255 at i = 36, then 6 at i = 37. Zero bytes and bytes above 127 therefore occur
// in the data.
QByteArray Binary(int n)
{
    QByteArray b;
    for (int i = 0; i < n; ++i)
        b.append(char((i * 7 + 3) & 0xFF));
    return b;
}

} // namespace

TEST(UT_BackupUtil, header_id_is_the_checksum_of_the_first_five_letters)
{
    EXPECT_EQ(UT_BackupUtil::HeaderID, quint32(qChecksum("CVNBK", 5)));
    // The checksum has 16 bits but the stored id has 32, so the upper half must stay zero.
    EXPECT_EQ(UT_BackupUtil::HeaderID >> 16, 0u);
    CvnTestTemp tmp;
    EXPECT_TRUE(UT_BackupUtil::isBackupFile(Save(tmp, MakeBackup({{0, "a", {}}}))));
    EXPECT_FALSE(UT_BackupUtil::isBackupFile(Save(tmp, "PK\x03\x04 a zip file", "z.zip")));
    // Three bytes are too few to hold the four-byte id, so this covers the short read and not a
    // mismatch.
    EXPECT_FALSE(UT_BackupUtil::isBackupFile(Save(tmp, "abc", "short")));
    EXPECT_FALSE(UT_BackupUtil::isBackupFile(tmp.file("missing")));
}

TEST(UT_BackupUtil, a_hand_laid_backup_restores_byte_for_byte)
{
    QByteArray bytes;
    // The header takes 24 bytes with its numbers in little-endian order: 4 for the id, 8 zeros,
    // then three 4-byte fields that end with the item count.
    CvnBackupFile::PutLE32(bytes, qint32(UT_BackupUtil::HeaderID));
    bytes += QByteArray(8, '\0');
    bytes += QByteArray::fromHex("00000000"
                                 "00000000"
                                 "01000000"); // form 0, 1 item
    // Record numbers are big-endian, unlike those of the header. The record holds a 2-byte type, a
    // 4-byte name length in bytes (2 for one UTF-16 letter), the name, and an 8-byte offset from
    // the start of the file. That is 16 bytes, so the data begins at 24 + 16 = 40, or 0x28.
    bytes += QByteArray::fromHex("0001"
                                 "00000002"
                                 "0061"
                                 "0000000000000028"); // file "a" at 40
    // A data block starts with its own big-endian length, here 3, which gives 40 + 4 + 3 = 47
    // bytes in total.
    bytes += QByteArray::fromHex("00000003") + "xyz";
    ASSERT_EQ(bytes.size(), 47);
    CvnTestTemp tmp;
    const QString target = tmp.file("out");
    QDir().mkpath(target);
    EXPECT_EQ(UT_BackupUtil::restore(Save(tmp, bytes), target), 0);
    EXPECT_EQ(Read(target + "/a"), QByteArray("xyz"));
}

TEST(UT_BackupUtil, folders_plain_and_compressed_files_restore_exactly)
{
    const QByteArray plain = Binary(3 * 1048576 + 17); // more than one read piece
    // The patterned part and the long run of one letter give the decompressor both varied and
    // highly repetitive input, 25000 bytes in all.
    const QByteArray packed = Binary(5000) + QByteArray(20000, 'z');
    // Both block forms must yield the same tree. The target is not made beforehand here, so
    // restore has to create it as well.
    for (qint32 form : {0, 1}) {
        SCOPED_TRACE(form);
        CvnTestTemp tmp;
        const QString target = tmp.file("out");
        const QString backup = Save(tmp, MakeBackup({{0, "Project", {}},
                                                     {0, "Project/scene", {}},
                                                     {1, "Project/scene/plain.bin", plain},
                                                     {2, "Project/packed.bin", packed},
                                                     {3, "Project/ignored", {}},
                                                     {1, "Project/empty", {}}},
                                                    form));
        EXPECT_EQ(UT_BackupUtil::restore(backup, target), 0);
        EXPECT_EQ(Read(target + "/Project/scene/plain.bin"), plain);
        EXPECT_EQ(Read(target + "/Project/packed.bin"), packed);
        EXPECT_EQ(Read(target + "/Project/empty"), QByteArray());
        EXPECT_FALSE(QFile::exists(target + "/Project/ignored"));
    }
}

TEST(UT_BackupUtil, a_file_that_is_no_backup_leaves_the_target_alone)
{
    CvnTestTemp tmp;
    const QString target = tmp.file("out");
    QDir().mkpath(target);
    Save(tmp, "keep", "out/existing");
    // Forty bytes are more than a whole header, so the refusal comes from the wrong id and not
    // from the length. It has to happen before anything in the target is touched.
    EXPECT_NE(UT_BackupUtil::restore(Save(tmp, QByteArray(40, 'x')), target), 0);
    EXPECT_EQ(Read(target + "/existing"), QByteArray("keep"));
    EXPECT_NE(UT_BackupUtil::restore(tmp.file("missing"), target), 0);
    EXPECT_TRUE(QFile::exists(target + "/existing"));
}

TEST(UT_BackupUtil, failures_remove_the_partly_restored_target)
{
    const QByteArray good = MakeBackup({{0, "d", {}}, {1, "d/f", "data"}});
    QByteArray truncatedBlock = good;
    // The block still announces four bytes, but only "da" is left of "data".
    truncatedBlock.chop(2);
    QByteArray damagedPacked = MakeBackup({{0, "d", {}}, {2, "d/f", Binary(1000)}});
    damagedPacked[damagedPacked.size() - 5] = char(damagedPacked[damagedPacked.size() - 5] ^ 0x5A);
    QByteArray unknownType = MakeBackup({{0, "d", {}}});
    // The header fills bytes 0 to 23 and the type is a big-endian pair at 24 and 25, so this sets
    // its low byte and makes the type 9.
    unknownType[25] = 9; // the first record's type

    struct Case
    {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"no items", MakeBackup({}, 0, 0)},
        {"negative item count", MakeBackup({{0, "d", {}}}, 0, -1)},
        {"item count larger than the file", MakeBackup({{0, "d", {}}}, 0, 1000000)},
        {"data block cut short", truncatedBlock},
        {"damaged compressed data", damagedPacked},
        {"unknown item type", unknownType},
        {"file without its folder", MakeBackup({{1, "nofolder/f", "x"}})},
        {"absolute item path", MakeBackup({{0, "d", {}}, {1, "/tmp/cvn-escape", "x"}})},
        {"item path climbing out", MakeBackup({{0, "d", {}}, {1, "d/../../escape", "x"}})},
        {"folder climbing out", MakeBackup({{0, "../escaped-folder", {}}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CvnTestTemp tmp;
        // The target sits one level down in "box" so that a path climbing out of it lands where
        // the test can see it: "d/../../escape" would become box/escape. The backup itself is
        // saved outside "box", which must therefore end up empty.
        const QString target = tmp.file("box/out");
        QDir().mkpath(target);
        EXPECT_NE(UT_BackupUtil::restore(Save(tmp, c.bytes), target), 0);
        EXPECT_FALSE(QFileInfo::exists(target));
        EXPECT_EQ(QDir(tmp.file("box")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        EXPECT_FALSE(QFile::exists("/tmp/cvn-escape"));
    }
}

TEST(UT_BackupUtil, an_existing_link_in_the_target_is_not_followed)
{
    CvnTestTemp tmp;
    const QString target = tmp.file("out");
    QDir().mkpath(target);
    QDir().mkpath(tmp.file("elsewhere"));
    // "d" already exists as a link to a folder outside the target, and the backup has no folder
    // item for it. Writing "d/f" through the link would put the file in "elsewhere".
    ASSERT_TRUE(QFile::link(tmp.file("elsewhere"), target + "/d"));
    EXPECT_NE(UT_BackupUtil::restore(Save(tmp, MakeBackup({{1, "d/f", "x"}})), target), 0);
    EXPECT_FALSE(QFile::exists(tmp.file("elsewhere/f")));
}

TEST(UT_BackupUtil, a_file_that_cannot_be_written_fails_the_restore)
{
    CvnTestTemp tmp;
    const QString target = tmp.file("out");
    // An item that names a folder restored before it cannot be opened as a file.
    EXPECT_NE(UT_BackupUtil::restore(Save(tmp, MakeBackup({{0, "d", {}}, {1, "d", "x"}})), target), 0);
    EXPECT_FALSE(QFileInfo::exists(target));

    // A full disk, shown with a file-size limit (root is bound by it too):
    // the 6000-byte file cannot be written whole under a 4096-byte limit.
    const QString big =
        Save(tmp, MakeBackup({{0, "d", {}}, {1, "d/small", Binary(3000)}, {1, "d/big", Binary(6000)}}), "big.bkp");
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit limited = old;
    limited.rlim_cur = 4096;
    // By default SIGXFSZ ends the process. When it is ignored, the oversized write returns an
    // error that restore can report.
    const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const int result = UT_BackupUtil::restore(big, tmp.file("out2"));
    // Limit and handler are put back before the checks, so that the rest of the test program runs
    // without them. Only the soft limit was lowered, which is why it can be raised again.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
    EXPECT_NE(result, 0);
    EXPECT_FALSE(QFileInfo::exists(tmp.file("out2")));
}

TEST(UT_BackupUtil, cancelling_removes_the_partly_restored_target_and_skipped_items_count_as_steps)
{
    CvnTestTemp tmp;
    const QString backup = Save(tmp, MakeBackup({{0, "d", {}}, {3, "d/skip", {}}, {1, "d/a", "a"}, {1, "d/b", "b"}}));
    FakeProgress whole;
    QString message;
    EXPECT_EQ(UT_BackupUtil::restore(backup, tmp.file("out"), message, &whole), 0);
    // Four items give four steps, including the type 3 item that creates nothing. If skipped items
    // were not counted, the bar would stop at 3 of 4.
    EXPECT_EQ(whole.GetUpper(), 4u);
    EXPECT_EQ(whole.GetPos(), 4u);

    FakeProgress cancelling;
    // Two is below the four steps of this backup, so the cancel arrives partway and the folder
    // made by then has to disappear again.
    cancelling.cancelAfter = 2;
    EXPECT_NE(UT_BackupUtil::restore(backup, tmp.file("out2"), message, &cancelling), 0);
    EXPECT_FALSE(QFileInfo::exists(tmp.file("out2")));
}
