/*
 * Checks the template file format from both ends: the writer that lays out header and body, the
 * reader that takes the header alone or the whole, and the node that turns a drag into such bytes
 * and back. Writer and reader do their work in their constructors, so a body that fails its check
 * shows as an exception there. Signing draws on a certificate and key held in static state, which
 * the fixture installs and clears. Lists are compared by their stored bytes, and the format itself
 * is pinned by an openssl run, by golden files and by a walk over the offsets.
 */
#include "Service/Templates/QV_QuorvaneTemplateFile.h"

#include "Service/DragDrop/DD_DragData.h"
#include "Service/DragDrop/DD_DragDescriptor.h"
#include "Service/DragDrop/DD_DragLevel.h"
#include "Service/DragDrop/DD_DragObject.h"
#include "Service/Persistence/CDatabaseManager.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_ByteVectorFile.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_File.h"
#include "Service/Persistence/DB_FileIO.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Persistence/DB_Signature.h"
#include "Service/Templates/QV_CatalogRootNode.h"
#include "Service/Templates/QV_TemplateNodes.h"
#include "Service/UtilitiesSrv/UT_PreferenceAccess.h"
#include "TestSupport/CvnTestTemp.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The test identity signs what the writer writes.
class TemplateFileTest : public ::testing::Test
{
protected:
    TemplateFileTest()
    {
        DB_FileIO::setIdentityFile(UT_String(CVN_SOURCE_ROOT "/Resources/signing/default_identity.hex"));
        DB_FileIO::setCertificate(DB_FileIO::demoCertificate().c_str());
    }
    ~TemplateFileTest() override
    {
        // Cleared so that a later test in the same process does not find a key it did not install.
        DB_FileIO::setCertificate(nullptr);
        DB_FileIO::setIdentityFile(UT_String());
    }

    // A drag of two vector levels, the second with a sequence at frame 3.
    static std::unique_ptr<DD_DragObject> TwoLevels()
    {
        // The two lists run in step: descriptor i belongs to level i, so each gets two entries.
        auto* descriptors = new DD_DragLevelDescriptorList;
        auto* first = new DD_DragVectorLevelDescriptor(1, true);
        first->AddSequence(0, 2);
        descriptors->AddObjectDescriptor(first, true);
        auto* second = new DD_DragVectorLevelDescriptor(1, false);
        second->AddSequence(3, 1);
        descriptors->AddObjectDescriptor(second, true);
        auto* levels = new DD_DragLevelList(UT_String("Walk"), AS_DopeSheetId(4));
        for (int i = 0; i < 2; ++i) {
            auto* level = new DD_DragLevel;
            // The offsets 5 and 6 make the levels differ, so swapped levels would show up in the
            // stored bytes.
            level->AddSequence(0, new DD_DragOffset(i + 5), true);
            levels->AddLevel(level, true);
        }
        auto* bitmaps = new DD_DragBmpList;
        bitmaps->AddBmpPath(UT_String("paper.png"), UT_String("/cache/paper.png"));
        return std::make_unique<DD_DragObject>(levels, descriptors, bitmaps, nullptr, 0);
    }

    // Two objects count as equal here when they store to the same bytes, which spares the tests a
    // field by field comparison.
    static std::vector<unsigned char> Bytes(const CPersistentObjBase& object)
    {
        DB_MemFile file;
        CPersistentStore store(&file, true);
        store.StoreObject(&object);
        return std::vector<unsigned char>(file.GetBuffer(), file.GetBuffer() + file.GetLength());
    }

    // Writes a header with no body behind it. The version text and the store version are set apart
    // from each other, so a case can carry the text of a version that is refused while the store
    // stays at 76.
    static std::vector<unsigned char> Written(const std::string& version, bool withBitmaps, int storeVersion = 76)
    {
        auto drag = TwoLevels();
        DB_MemFile file;
        CPersistentStore store(&file, true);
        store.SetFileVersion(storeVersion);
        QV_QuorvaneTemplateWriter::SaveHeader(store, QV_Version::kSignature(), version, UT_String("(c) Studio"),
                                              UT_String("Ann"), 0, withBitmaps ? drag->GetDragBmpList() : nullptr);
        return std::vector<unsigned char>(file.GetBuffer(), file.GetBuffer() + file.GetLength());
    }

    static std::unique_ptr<QV_QuorvaneTemplateReader> Read(const std::vector<unsigned char>& bytes,
                                                           QV_QuorvaneTemplateReader::Section section)
    {
        // File and store are locals that end with this call, yet the reader is handed out. That
        // works because the constructor has read what it needs by then; it is also why a broken
        // body throws from here.
        DB_MemFile file;
        file.Write(bytes.data(), static_cast<unsigned long>(bytes.size()));
        // Goes back to the start, as the write left the position at the end.
        file.Reset();
        CPersistentStore store(&file, true);
        return std::make_unique<QV_QuorvaneTemplateReader>(store, section);
    }

    QV_CatalogRootNode root{UT_String("Local")};
};

TEST_F(TemplateFileTest, a_template_made_from_a_drag_gives_back_the_same_levels_signed)
{
    auto drag = TwoLevels();
    QV_QuorvaneTemplate node(&root, UT_String("Walk.qvx"), *drag);
    ASSERT_FALSE(node.HasFailToLoad());
    EXPECT_TRUE(node.IsSomethingModified());
    EXPECT_NE(node.GetVersionId(), UT_Id(0));

    std::unique_ptr<DD_DragLevelList> levels;
    std::unique_ptr<DD_DragLevelDescriptorList> descriptors;
    std::unique_ptr<DD_DragBmpList> bitmaps;
    int version = 0;
    // Fills the three owning pointers and the version from the bytes the node holds. The
    // conversion further down needs the same content again, so this call must not use it up.
    node.GetDragLevelList(levels, descriptors, bitmaps, version);
    ASSERT_TRUE(levels && descriptors && bitmaps);
    EXPECT_EQ(version, 76);
    EXPECT_EQ(Bytes(*levels), Bytes(*drag->GetDragDataObject()));
    EXPECT_EQ(Bytes(*descriptors), Bytes(*drag->GetDragObjectDescriptor()));
    EXPECT_EQ(bitmaps->GetBmpPaths(), drag->GetDragBmpList()->GetBmpPaths());

    // A drag object of the same levels, made twice over.
    auto again = node.ConvertToDragObject();
    ASSERT_TRUE(again);
    EXPECT_EQ(Bytes(*again->GetDragDataObject()), Bytes(*drag->GetDragDataObject()));
    EXPECT_EQ(again->GetDataVersion(), 76);

    // New content, new version.
    QV_QuorvaneTemplate other(&root, UT_String("Walk.qvx"), *drag);
    // The drag is the same one as before, so the id does not follow from the content: each of
    // these two nodes got its own.
    EXPECT_NE(other.GetVersionId(), node.GetVersionId());
}

TEST_F(TemplateFileTest, the_header_reads_alone_and_a_changed_body_byte_breaks_the_signature)
{
    auto drag = TwoLevels();
    DB_MemFile file;
    CPersistentStore store(&file, true);
    QV_QuorvaneTemplateWriter(store, QV_Version::kSignature(), UT_String("(c) Studio"), UT_String("Ann"),
                              QV_Version::kVersionCurrent(),
                              static_cast<DD_DragLevelDescriptorList*>(drag->GetDragObjectDescriptor()),
                              static_cast<DD_DragLevelList*>(drag->GetDragDataObject()), drag->GetDragBmpList());
    const std::vector<unsigned char> bytes(file.GetBuffer(), file.GetBuffer() + file.GetLength());

    auto header = Read(bytes, QV_QuorvaneTemplateReader::eHeader);
    ASSERT_TRUE(header->IsValid());
    EXPECT_EQ(header->GetCopyright(), UT_String("(c) Studio"));
    EXPECT_EQ(header->GetArtistName(), UT_String("Ann"));
    EXPECT_EQ(header->GetFileVersion(), "v8.1");
    EXPECT_EQ(header->GetStoreVersion(), 76);
    // The bitmap list belongs to the header and is there; the levels belong to the body, which was
    // not read.
    EXPECT_TRUE(header->GetBmpList(false));
    EXPECT_FALSE(header->GetLevelList(false)) << "the header alone reads no levels";
    const unsigned long body = header->GetBodySize();
    ASSERT_GT(body, 0u);

    // The body: the certificate text, the signed content, the signature,
    // each after its 32-bit length.
    const std::size_t bodyStart = bytes.size() - body;
    // Reads a 32-bit length with the lowest byte first: 10 01 00 00 in hex is 0x110, or 272.
    const auto lengthAt = [&](std::size_t at) {
        return std::size_t(bytes[at]) | std::size_t(bytes[at + 1]) << 8 | std::size_t(bytes[at + 2]) << 16
               | std::size_t(bytes[at + 3]) << 24;
    };
    // Skips the certificate's length, the certificate and the content's own length. With the body
    // at 100 and a certificate of 1000 bytes, the content length sits at 1104 and the content at
    // 1108.
    const std::size_t content = bodyStart + 4 + lengthAt(bodyStart) + 4;
    std::vector<unsigned char> tampered = bytes;
    // Flips one bit in the middle of the content. The length fields stay whole, so the fields are
    // still found and it is the signature check that refuses.
    tampered[content + lengthAt(content - 4) / 2] ^= 0x01;
    bool refused = false;
    // Caught by hand and not with EXPECT_THROW, because the error code in the message is checked
    // too.
    try {
        Read(tampered, QV_QuorvaneTemplateReader::eHeaderAndBody);
    } catch (const DB_Exception& error) {
        refused = true;
        EXPECT_NE(error.GetMessage().find(u"E2600"), UT_String::npos);
    }
    EXPECT_TRUE(refused);

    // The copyright is outside the signature.
    std::vector<unsigned char> renamed = bytes;
    // The signature text with its NUL is 41 bytes, v8.1 with its NUL 5 and the text length 4, so
    // the first character is at 50. The text is UTF-16 with the low byte first, so one byte turns
    // ( into X.
    const std::size_t copyright = QV_Version::kSignature().size() + 1 + 5 + 4;
    renamed[copyright] = 'X';
    auto read = Read(renamed, QV_QuorvaneTemplateReader::eHeaderAndBody);
    ASSERT_TRUE(read->IsValid());
    EXPECT_EQ(read->GetCopyright(), UT_String("Xc) Studio"));
    EXPECT_TRUE(read->GetLevelList(false));
}

// Memory lends the reader its bytes; a file does not. Both must give the
// same levels, written either way with the same bytes, and both refuse a
// changed byte of the content.
TEST_F(TemplateFileTest, a_template_written_to_and_read_from_a_file_is_the_one_in_memory)
{
    auto drag = TwoLevels();
    const auto* descriptors = static_cast<DD_DragLevelDescriptorList*>(drag->GetDragObjectDescriptor());
    const auto* levels = static_cast<DD_DragLevelList*>(drag->GetDragDataObject());
    DB_MemFile memory;
    {
        CPersistentStore store(&memory, true);
        QV_QuorvaneTemplateWriter(store, QV_Version::kSignature(), UT_String("(c) Studio"), UT_String("Ann"),
                                  QV_Version::kVersionCurrent(), descriptors, levels, nullptr);
    }
    const std::vector<unsigned char> bytes(memory.GetBuffer(), memory.GetBuffer() + memory.GetLength());

    CvnTestTemp temp;
    const PL_FileSpec path(UT_String(temp.file("Walk.qvx")));
    {
        DB_File file;
        ASSERT_TRUE(file.CreateForOutput(path));
        CPersistentStore store(&file, true);
        QV_QuorvaneTemplateWriter(store, QV_Version::kSignature(), UT_String("(c) Studio"), UT_String("Ann"),
                                  QV_Version::kVersionCurrent(), descriptors, levels, nullptr);
        // Closed here so that the bytes are on disk before QFile reads them back.
        ASSERT_EQ(file.Close(), 0);
    }
    QFile written(temp.file("Walk.qvx"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray onDisk = written.readAll();
    ASSERT_EQ(std::vector<unsigned char>(onDisk.begin(), onDisk.end()), bytes);

    // Uses EXPECT and not ASSERT, since ASSERT cannot leave a function that returns a value. An
    // exception from the reader passes through to the caller, which the tampered case below relies
    // on.
    const auto readFromFile = [&](const std::vector<unsigned char>& content) {
        {
            // The inner block closes the file before DB_File opens it.
            QFile out(temp.file("Read.qvx"));
            EXPECT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(reinterpret_cast<const char*>(content.data()), qint64(content.size()));
        }
        DB_File file;
        EXPECT_TRUE(file.OpenForInput(PL_FileSpec(UT_String(temp.file("Read.qvx")))));
        CPersistentStore store(&file, true);
        QV_QuorvaneTemplateReader reader(store, QV_QuorvaneTemplateReader::eHeaderAndBody);
        EXPECT_TRUE(reader.IsValid());
        return reader.GetLevelList(false) ? Bytes(*reader.GetLevelList(false)) : std::vector<unsigned char>();
    };
    EXPECT_EQ(readFromFile(bytes), Bytes(*levels));
    auto fromMemory = Read(bytes, QV_QuorvaneTemplateReader::eHeaderAndBody);
    ASSERT_TRUE(fromMemory->GetLevelList(false));
    EXPECT_EQ(Bytes(*fromMemory->GetLevelList(false)), Bytes(*levels));

    // The last content byte sits just before the signature and its length.
    std::vector<unsigned char> tampered = bytes;
    // In a file of 2000 bytes with a signature of 256, the signature starts at 1744, its length at
    // 1740, and the last content byte is 1739.
    tampered[tampered.size() - 4 - DB_Signature::SignatureLength(DB_FileIO::installedCertificate()) - 1] ^= 0x01;
    EXPECT_THROW(readFromFile(tampered), DB_Exception);
    EXPECT_THROW(Read(tampered, QV_QuorvaneTemplateReader::eHeaderAndBody), DB_Exception);
}

// Without a key to sign with nothing reaches the store.
TEST_F(TemplateFileTest, a_template_that_cannot_be_signed_writes_nothing)
{
    DB_FileIO::setCertificate(nullptr);
    DB_FileIO::setIdentityFile(UT_String());
    auto drag = TwoLevels();
    DB_MemFile file;
    CPersistentStore store(&file, true);
    EXPECT_THROW(QV_QuorvaneTemplateWriter(store, QV_Version::kSignature(), UT_String("(c) Studio"), UT_String("Ann"),
                                           QV_Version::kVersionCurrent(),
                                           static_cast<DD_DragLevelDescriptorList*>(drag->GetDragObjectDescriptor()),
                                           static_cast<DD_DragLevelList*>(drag->GetDragDataObject()), nullptr),
                 DB_Exception);
    // Not even the header is out, so the writer has to hold the signature before it stores its
    // first byte.
    EXPECT_EQ(file.GetLength(), 0u);
}

TEST_F(TemplateFileTest, headers_that_are_no_template_s_leave_the_reader_not_valid)
{
    struct Case
    {
        const char* name;
        std::vector<unsigned char> bytes;
        bool valid;
        int storeVersion;
    };
    // None of the 60 bytes is zero, so the search for the end of the signature text finds none.
    std::vector<unsigned char> noNul(60, 'T');
    // A version that is known but refused still reports its store version, 63 or 40, while an
    // unknown one reports 0. A store version is thus no sign of a valid header; IsValid has to be
    // asked.
    const std::vector<Case> cases = {
        {"42 bytes without a NUL", noNul, false, 0},
        {"refused 4.5.2", Written("v4.5.2", false), false, 63},
        {"refused preview", Written("Preview 1.1", false), false, 40},
        {"unknown version", Written("v9.9", false), false, 0},
        {"4.5.1 with its bitmap list", Written("v4.5.1", true, 61), true, 61},
    };
    for (const Case& c : cases) {
        auto reader = Read(c.bytes, QV_QuorvaneTemplateReader::eHeader);
        EXPECT_EQ(reader->IsValid(), c.valid) << c.name;
        EXPECT_EQ(reader->GetStoreVersion(), c.storeVersion) << c.name;
        if (c.valid) {
            EXPECT_TRUE(reader->GetBmpList(false)) << c.name;
        }
    }
}

TEST_F(TemplateFileTest, without_a_signing_certificate_the_error_log_says_so_and_the_node_holds_nothing)
{
    DB_FileIO::setCertificate(nullptr);
    // Taken before the node is built. The node turns the failed signing into an entry here, where
    // the writer on its own would throw.
    SmPtr<DB_ErrorLog> log = CDatabaseManager::GetErrorLog();
    auto drag = TwoLevels();
    QV_QuorvaneTemplate node(&root, UT_String("Walk.qvx"), *drag);
    EXPECT_FALSE(log->IsEmpty());
    EXPECT_TRUE(node.HasFailToLoad());
    EXPECT_FALSE(node.ConvertToDragObject());
    // The log is shared state, so the entry is removed to keep it out of other tests.
    log->Clear();
}

} // namespace

namespace {

std::uint32_t WordAt(const std::vector<unsigned char>& bytes, std::size_t at)
{
    // Lowest byte first, as the file holds it: 04 01 00 00 is 260. The at() calls throw on a
    // position past the end, so a wrong offset ends the test with an exception.
    return std::uint32_t(bytes.at(at)) | std::uint32_t(bytes.at(at + 1)) << 8 | std::uint32_t(bytes.at(at + 2)) << 16 |
           std::uint32_t(bytes.at(at + 3)) << 24;
}

// A counted field of the file: its bytes, and the position after it.
std::string Counted(const std::vector<unsigned char>& bytes, std::size_t& at)
{
    // Moves the position on by 4 plus the length, so calls in a row walk from field to field. With
    // a length of 3 at position 10 the field is bytes 14 to 16 and the position becomes 17.
    const std::uint32_t n = WordAt(bytes, at);
    const std::string field(bytes.begin() + long(at + 4), bytes.begin() + long(at + 4 + n));
    at += 4 + n;
    return field;
}

} // namespace

// The signature is checked by a tool of its own: what the writer signs, with
// the key of the certificate it puts in the body, is exactly the signed
// content.
TEST_F(TemplateFileTest, the_signed_content_verifies_with_openssl_against_the_certificate_in_the_body)
{
    auto drag = TwoLevels();
    const QV_QuorvaneTemplate node(&root, UT_String("Walk.qvx"), *drag);
    const std::vector<unsigned char> bytes = node.CloneFileBuffer();
    ASSERT_FALSE(bytes.empty());
    // Header: signature and version with their NULs, copyright, artist (UTF-16
    // counts), body size, has-bitmap-list, the typed bitmap list.
    std::size_t at = QV_Version::kSignature().size() + 1 + QV_Version::kVersionCurrent().size() + 1;
    // The two texts count UTF-16 units of two bytes, so a count of 3 takes 4 + 6 = 10 bytes.
    for (int field = 0; field < 2; ++field)
        at += 4 + 2 * std::size_t(WordAt(bytes, at));
    const std::uint32_t bodySize = WordAt(bytes, at);
    // Found from the end of the file, which saves parsing the bitmap list that lies between the
    // header fields and the body.
    const std::size_t bodyStart = bytes.size() - bodySize;
    at = bodyStart;
    const std::string certificate = Counted(bytes, at);
    const std::string content = Counted(bytes, at);
    const std::string signature = Counted(bytes, at);
    // The three fields have to use up the body exactly; a byte left over would mean that something
    // is written that no field accounts for.
    ASSERT_EQ(at, bytes.size());
    ASSERT_EQ(certificate.rfind("-----BEGIN CERTIFICATE-----", 0), 0u);

    CvnTestTemp temp;
    // Each call overwrites the file of that name and closes it on return, so openssl sees the full
    // content.
    const auto put = [&](const char* name, const std::string& data) {
        QFile file(temp.file(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data.data(), qint64(data.size()));
    };
    put("cert.pem", certificate);
    put("content.bin", content);
    put("signature.bin", signature);
    QProcess key;
    // Takes the public key out of the certificate from the body, so the check does not ask the
    // program which key it has installed. The openssl program must be on the path, or the wait
    // fails.
    key.start("openssl", {"x509", "-pubkey", "-noout", "-in", temp.file("cert.pem"), "-out", temp.file("key.pem")});
    ASSERT_TRUE(key.waitForFinished(20000));
    ASSERT_EQ(key.exitCode(), 0) << key.readAllStandardError().toStdString();
    QProcess verify;
    verify.start("openssl", {"dgst", "-sha1", "-verify", temp.file("key.pem"), "-signature",
                             temp.file("signature.bin"), temp.file("content.bin")});
    ASSERT_TRUE(verify.waitForFinished(20000));
    EXPECT_EQ(verify.exitCode(), 0) << verify.readAllStandardError().toStdString();
    EXPECT_TRUE(verify.readAllStandardOutput().contains("Verified OK"));

    // The same bytes with one byte of the signed content changed do not.
    std::string changed = content;
    changed[changed.size() / 2] = char(changed[changed.size() / 2] ^ 1);
    put("content.bin", changed);
    QProcess refuse;
    // Same key and same signature, so the changed byte is the only reason for a refusal.
    refuse.start("openssl", {"dgst", "-sha1", "-verify", temp.file("key.pem"), "-signature",
                             temp.file("signature.bin"), temp.file("content.bin")});
    ASSERT_TRUE(refuse.waitForFinished(20000));
    EXPECT_NE(refuse.exitCode(), 0);
}

TEST_F(TemplateFileTest, a_dropped_selection_without_bitmaps_is_signed_with_the_template_settings)
{
    auto* descriptors = new DD_DragLevelDescriptorList;
    descriptors->AddObjectDescriptor(new DD_DragVectorLevelDescriptor(1, true), true);
    auto* levels = new DD_DragLevelList(UT_String("Walk"), AS_DopeSheetId(1));
    levels->AddLevel(new DD_DragLevel, true);
    const DD_DragObject drag(levels, descriptors, nullptr, nullptr, 0);
    const QV_QuorvaneTemplate node(&root, UT_String("Walk.qvx"), drag);
    EXPECT_EQ(node.GetStoreVersion(), 76);
    EXPECT_EQ(node.GetVersion(), "v8.1");
    EXPECT_EQ(node.GetCopyright(), UT_PreferenceAccess::TemplateCopyright());
    EXPECT_EQ(node.GetArtistName(), UT_PreferenceAccess::TemplateUserName());
    EXPECT_FALSE(node.GetCopyright().empty());
    const auto header = Read(node.CloneFileBuffer(), QV_QuorvaneTemplateReader::eHeader);
    ASSERT_TRUE(header->IsValid());
    // No list in the drag means a null list in the header, not an empty one.
    EXPECT_EQ(header->GetBmpList(false), nullptr);
    EXPECT_EQ(header->GetCopyright(), UT_PreferenceAccess::TemplateCopyright());
}

TEST_F(TemplateFileTest, a_template_made_from_a_drag_holds_the_bytes_the_writer_puts_in_memory)
{
    auto drag = TwoLevels();
    const QV_QuorvaneTemplate node(&root, UT_String("Walk.qvx"), *drag);
    DB_MemFile file;
    CPersistentStore store(&file, true);
    store.SetFileVersion(CPersistentStore::kCurrentVersion);
    QV_QuorvaneTemplateWriter(store, QV_Version::kSignature(), UT_PreferenceAccess::TemplateCopyright(),
                              UT_PreferenceAccess::TemplateUserName(), QV_Version::kVersionCurrent(),
                              static_cast<DD_DragLevelDescriptorList*>(drag->GetDragObjectDescriptor()),
                              static_cast<DD_DragLevelList*>(drag->GetDragDataObject()), drag->GetDragBmpList());
    const std::vector<unsigned char> written(file.GetBuffer(), file.GetBuffer() + file.GetLength());
    // Whole files can be compared only because signing the same content with the same key gives
    // the same signature.
    EXPECT_EQ(node.CloneFileBuffer(), written);
}

namespace {

// The golden files of the template format, written by our writer with the
// program's own fixed identity (its RSA PKCS#1 v1.5 signatures are
// deterministic, so the whole file is fixed). CVN_UPDATE_RESOURCES=1 writes
// them again.
QString GoldenFile(const char* name)
{
    return QStringLiteral(CVN_SOURCE_ROOT "/Service/Templates/tests/data/") + QString::fromLatin1(name);
}

std::vector<unsigned char> ReadGolden(const char* name)
{
    QFile file(GoldenFile(name));
    // A missing golden file gives no bytes, so the comparison fails rather than passes unnoticed.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

void WriteGolden(const char* name, const std::vector<unsigned char>& bytes)
{
    QFile file(GoldenFile(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
}

// Puts both objects into one store one after the other, which is how an old body without
// certificate or signature holds its descriptors and levels.
std::vector<unsigned char> StoredAt(const CPersistentObjBase& a, const CPersistentObjBase& b, int version)
{
    DB_MemFile file;
    CPersistentStore store(&file, true);
    store.SetFileVersion(version);
    store.StoreObject(&a);
    store.StoreObject(&b);
    return std::vector<unsigned char>(file.GetBuffer(), file.GetBuffer() + file.GetLength());
}

} // namespace

TEST_F(TemplateFileTest, the_template_format_is_golden_for_each_version_we_write)
{
    struct Case
    {
        const char* file;
        const char* version;
        bool bitmaps;
    };
    const Case cases[] = {
        {"walk_v8.1.qvx", "v8.1", false},
        {"walk_v8.1_bitmaps.qvx", "v8.1", true},
        {"walk_v4.5.1.qvx", "v4.5.1", true},
        {"walk_v4.0.qvx", "v4.0", false},
    };
    auto drag = TwoLevels();
    const auto* descriptors = static_cast<DD_DragLevelDescriptorList*>(drag->GetDragObjectDescriptor());
    const auto* levels = static_cast<DD_DragLevelList*>(drag->GetDragDataObject());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The store version follows from the version text, so the two cannot drift apart as they
        // may in Written.
        const int storeVersion = QV_Version::StoreVersionOf(c.version);
        DB_MemFile file;
        CPersistentStore store(&file, true);
        store.SetFileVersion(storeVersion);
        QV_QuorvaneTemplateWriter(store, QV_Version::kSignature(), UT_String("(c) Studio"), UT_String("Ann"),
                                  c.version, descriptors, levels, c.bitmaps ? drag->GetDragBmpList() : nullptr);
        const std::vector<unsigned char> bytes(file.GetBuffer(), file.GetBuffer() + file.GetLength());
        // Only the presence of the variable counts, not its value. The golden file is rewritten
        // before it is read, so an update run compares the new bytes with themselves.
        if (std::getenv("CVN_UPDATE_RESOURCES"))
            WriteGolden(c.file, bytes);
        EXPECT_EQ(bytes, ReadGolden(c.file)) << "run with CVN_UPDATE_RESOURCES=1 after a deliberate format change";
        // The same template again through another kind of file, which must not change a byte.
        DB_ByteVectorFile vector;
        CPersistentStore vectorStore(&vector, true);
        vectorStore.SetFileVersion(storeVersion);
        QV_QuorvaneTemplateWriter(vectorStore, QV_Version::kSignature(), UT_String("(c) Studio"), UT_String("Ann"),
                                  c.version, descriptors, levels, c.bitmaps ? drag->GetDragBmpList() : nullptr);
        EXPECT_EQ(vector.Take(), bytes) << "written into a byte vector";

        // The layout: signature and version with their NULs (41 bytes for
        // the signature), copyright and artist.
        ASSERT_GT(bytes.size(), 41u);
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 41), QV_Version::kSignature() + '\0');
        std::size_t at = 41;
        EXPECT_EQ(std::string(bytes.begin() + long(at), bytes.begin() + long(at + std::strlen(c.version) + 1)),
                  std::string(c.version) + '\0');
        at += std::strlen(c.version) + 1;
        for (int field = 0; field < 2; ++field)
            at += 4 + 2 * std::size_t(WordAt(bytes, at));
        if (storeVersion < QV_Version::kVersionBodySize) {
            // The header ends with the artist; the two typed objects follow.
            EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + long(at), bytes.end()),
                      StoredAt(*descriptors, *levels, storeVersion));
        } else {
            const std::uint32_t bodySize = WordAt(bytes, at);
            at += 4;
            // One byte after the body size tells whether a bitmap list follows.
            EXPECT_EQ(bytes.at(at), c.bitmaps ? 1 : 0);
            // With a bitmap list the body would start behind it, at a place this walk does not
            // work out, so the fields are followed only without one.
            if (storeVersion >= QV_Version::kVersionSigned && !c.bitmaps) {
                // Body size, false, then the body: certificate, signed
                // content and signature, to the end.
                ++at;
                EXPECT_EQ(bytes.size() - at, bodySize);
                Counted(bytes, at);
                Counted(bytes, at);
                Counted(bytes, at);
                EXPECT_EQ(at, bytes.size());
            }
        }
        // And it reads back with its levels.
        auto reader = Read(bytes, QV_QuorvaneTemplateReader::eHeaderAndBody);
        ASSERT_TRUE(reader->IsValid());
        EXPECT_EQ(reader->GetStoreVersion(), storeVersion);
        EXPECT_EQ(reader->GetBmpList(false) != nullptr, c.bitmaps);
        ASSERT_TRUE(reader->GetLevelList(false));
        EXPECT_EQ(Bytes(*reader->GetLevelList(false)), Bytes(*levels));
    }
}

TEST_F(TemplateFileTest, a_header_of_42_bytes_without_a_nul_reads_nothing_after_its_signature)
{
    // The bytes after the 42 look like a version, which a reader that went on past a failed
    // signature would take up. The position shows that it stopped.
    std::vector<unsigned char> bytes(42, 'T');
    bytes.insert(bytes.end(), {'v', '8', '.', '1', 0, 1, 2, 3});
    DB_MemFile file;
    file.Write(bytes.data(), static_cast<unsigned long>(bytes.size()));
    file.Reset();
    CPersistentStore store(&file, true);
    const QV_QuorvaneTemplateReader reader(store, QV_QuorvaneTemplateReader::eHeaderAndBody);
    EXPECT_FALSE(reader.IsValid());
    EXPECT_LE(file.Pos(), 42);
}

TEST_F(TemplateFileTest, a_template_with_frames_reads_in_our_records_and_in_other_writers)
{
    // One level, one sequence of a drawing frame and an empty cell.
    auto* descriptors = new DD_DragLevelDescriptorList;
    auto* descriptor = new DD_DragVectorLevelDescriptor(1, true);
    descriptor->AddSequence(0, 2);
    descriptors->AddObjectDescriptor(descriptor, true);
    auto* levels = new DD_DragLevelList(UT_String("Walk"), AS_DopeSheetId(4));
    auto* level = new DD_DragLevel;
    auto* sequence = new DD_DragSequence;
    auto* data = new DD_DragDataStore;
    // The value 7 is a marker: it is read back from the frame's data at the end of the loop.
    data->GetStore() << 7;
    sequence->AddFrame(new DD_DragFrame(data, true, UT_String("1"), UT_Id(21), UT_Id(22), UT_Id(23), UT_String("a")),
                       true);
    // A null frame is an empty cell. It still counts, which is why two frames come back and the
    // second is null.
    sequence->AddFrame(nullptr, false);
    level->AddSequence(0, sequence, true);
    levels->AddLevel(level, true);
    const DD_DragObject drag(levels, descriptors, nullptr, nullptr, 0);

    const auto written = [&](bool first, const std::string& version = "v8.1") {
        DB_MemFile file;
        CPersistentStore store(&file, true);
        store.SetFileVersion(QV_Version::StoreVersionOf(version));
        // Has to be set before the writer runs, since its constructor does the storing. Read
        // leaves this flag alone, so the reader must tell the two kinds of record apart by itself.
        store.gatedDragRecords = !first;
        QV_QuorvaneTemplateWriter(store, QV_Version::kSignature(), UT_String("(c) Studio"), UT_String("Ann"), version,
                                  descriptors, levels, nullptr);
        return std::vector<unsigned char>(file.GetBuffer(), file.GetBuffer() + file.GetLength());
    };
    // Stores a list in the named kind of record. Both sides of a comparison need the same kind,
    // because the other writers' record drops the ids and would not match ours.
    const auto levelBytes = [](const DD_DragLevelList& list, bool first) {
        DB_MemFile file;
        CPersistentStore store(&file, true);
        store.gatedDragRecords = !first;
        store.StoreObject(&list);
        return std::vector<unsigned char>(file.GetBuffer(), file.GetBuffer() + file.GetLength());
    };
    for (bool first : {true, false}) {
        SCOPED_TRACE(first ? "our records" : "other writers' records");
        const std::vector<unsigned char> bytes = written(first);
        auto reader = Read(bytes, QV_QuorvaneTemplateReader::eHeaderAndBody);
        ASSERT_TRUE(reader->IsValid());
        const DD_DragLevelList* read = reader->GetLevelList(false);
        ASSERT_TRUE(read);
        EXPECT_EQ(levelBytes(*read, first), levelBytes(*levels, first)) << "the levels write back byte for byte";
        const auto* frames = dynamic_cast<const DD_DragSequence*>(read->GetLevel(0)->GetSequence(0));
        ASSERT_TRUE(frames);
        ASSERT_EQ(frames->GetFrameCount(), 2);
        EXPECT_EQ(frames->GetFrame(1), nullptr);
        const auto* frame = dynamic_cast<const DD_DragFrame*>(frames->GetFrame(0));
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->GetLabel(), UT_String("1"));
        EXPECT_EQ(frame->GetTemplateId(), first ? UT_Id(22) : UT_Id(0)) << "other writers' records at 76 carry no ids";
        ASSERT_TRUE(frame->GetDataFrame());
        int value = 0;
        frame->GetDataFrame()->GetStore() >> value;
        EXPECT_EQ(value, 7);
    }
    // If both kinds gave the same bytes, the loop above would have tested one of them twice.
    EXPECT_NE(written(false), written(true));

    // The older programs' unsigned bodies, with and without a body size,
    // read in either record too, from memory and from a file.
    CvnTestTemp temp;
    for (const char* version : {"v7.0", "v4.0"}) {
        for (bool first : {true, false}) {
            SCOPED_TRACE(std::string(version) + (first ? " our records" : " other writers' records"));
            const std::vector<unsigned char> bytes = written(first, version);
            auto fromMemory = Read(bytes, QV_QuorvaneTemplateReader::eHeaderAndBody);
            ASSERT_TRUE(fromMemory->IsValid());
            ASSERT_TRUE(fromMemory->GetLevelList(false));
            ASSERT_TRUE(fromMemory->GetLevelDescriptorList(false));
            EXPECT_EQ(levelBytes(*fromMemory->GetLevelList(false), first), levelBytes(*levels, first));
            {
                QFile out(temp.file("Old.qvx"));
                ASSERT_TRUE(out.open(QIODevice::WriteOnly));
                out.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
            }
            DB_File file;
            ASSERT_TRUE(file.OpenForInput(PL_FileSpec(UT_String(temp.file("Old.qvx")))));
            CPersistentStore store(&file, true);
            QV_QuorvaneTemplateReader fromFile(store, QV_QuorvaneTemplateReader::eHeaderAndBody);
            ASSERT_TRUE(fromFile.GetLevelList(false));
            EXPECT_EQ(levelBytes(*fromFile.GetLevelList(false), first), levelBytes(*levels, first));
        }
        // Cut in the middle of its levels, the body is refused in both.
        std::vector<unsigned char> cut = written(false, version);
        // The levels are stored last, so taking 6 bytes off the end cuts into them, not into the
        // header or the descriptors.
        cut.resize(cut.size() - 6);
        EXPECT_THROW(Read(cut, QV_QuorvaneTemplateReader::eHeaderAndBody), DB_Exception) << version;
    }
}
