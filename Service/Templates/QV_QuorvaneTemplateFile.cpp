#include "Service/Templates/QV_QuorvaneTemplateFile.h"

#include "Service/DragDrop/DD_DragData.h"
#include "Service/DragDrop/DD_DragDescriptor.h"
#include "Service/DragDrop/DD_DragLevel.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_BufferFile.h"
#include "Service/Persistence/DB_Certificate.h"
#include "Service/Persistence/DB_DigestStream.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_FileIO.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Persistence/DB_Signature.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <utility>

namespace {

// Longest signature read before the header counts as no template's.
constexpr unsigned kSignatureLimit = 42;

// An object of the expected class, or null (another class is dropped).
template <class T>
std::unique_ptr<T> LoadTemplatePart(CPersistentStore& store)
{
    std::unique_ptr<CPersistentObjBase> object(store.LoadDynamic());
    if (auto* typed = dynamic_cast<T*>(object.get())) {
        object.release();
        return std::unique_ptr<T>(typed);
    }
    return nullptr;
}

} // namespace

std::string QV_Version::kSignature()
{
    return "Template - Quorvane Technologies (c)2000";
}

std::string QV_Version::kVersionCurrent()
{
    return "v8.1";
}

int QV_Version::StoreVersionOf(const std::string& version)
{
    static const std::array<std::pair<const char*, int>, 17> kVersions = {{
        {"v8.1", 76},
        {"v8.0", 75},
        {"v7.1", 73},
        {"v7.0.1", 72},
        {"v7.0", 71},
        {"v6.0", 68},
        {"v5.0", 64},
        {"v4.5.2", 63},
        {"v4.5.1", 61},
        {"v4.5", 58},
        {"v4.0", 57},
        {"v3.5", 56},
        {"3.0", 53},
        {"2.0", 51},
        {"1.2", 31},
        {"1.0", 30},
        {"Preview 1.1", 40},
    }};
    for (const auto& [text, store] : kVersions)
        if (version == text)
            return store;
    return 0;
}

bool QV_Version::IsAccepted(int storeVersion)
{
    return storeVersion == 30 || storeVersion == 31 || (storeVersion >= 51 && storeVersion <= 62)
           || (storeVersion >= 64 && storeVersion <= 76);
}

namespace {

// Counts the bytes written through it; nothing is kept.
class DB_CountingStream final : public DB_Stream
{
public:
    unsigned long Read(void*, unsigned long) override { throw DB_Exception("Read paste end of file"); }
    unsigned long Write(const void*, unsigned long count) override
    {
        m_count += count;
        return count;
    }
    long Pos() override { return static_cast<long>(m_count); }
    long Size() override { return static_cast<long>(m_count); }
    UT_String GetStreamName() const override { return UT_String("<count>"); }
    bool IsEOF() override { return true; }
    void Reset() override { m_count = 0; }
    unsigned long long Count() const { return m_count; }

private:
    unsigned long long m_count = 0;
};

void StoreContent(CPersistentStore& store, const DD_DragLevelDescriptorList* descriptors,
                  const DD_DragLevelList* levels)
{
    store.StoreObject(descriptors);
    store.StoreObject(levels);
}

// A signed body: the certificate, the content's length, the content, the
// signature of the content. The content is the bulk of a template: it is
// counted first, so that its bytes go once, through the digest, straight
// into the store (a body in a buffer of its own cost as much again).
class SignedBody
{
public:
    SignedBody(int fileVersion, bool gatedDragRecords, const DD_DragLevelDescriptorList* descriptors,
               const DD_DragLevelList* levels)
        : m_fileVersion(fileVersion)
        , m_gatedDragRecords(gatedDragRecords)
        , m_descriptors(descriptors)
        , m_levels(levels)
        , m_signer(DB_FileIO::installedCertificate())
    {
        // Fails before the store is written.
        if (!m_signer || !m_signer->privateKey())
            throw DB_Exception("Unknown Error [E2600b]");
        DB_CountingStream counting;
        {
            CPersistentStore count(&counting, true);
            count.SetFileVersion(fileVersion);
            count.gatedDragRecords = gatedDragRecords;
            StoreContent(count, descriptors, levels);
        }
        m_contentLength = counting.Count();
        if (m_contentLength > 0xFFFFFFFFull)
            throw DB_Exception("Unknown Error [E2600b]");
        CPersistentStore head(&m_head, true);
        head.SetFileVersion(fileVersion);
        head << m_signer->certificate(false) << static_cast<unsigned int>(m_contentLength);
    }

    // The certificate, the length and the content: what comes before the
    // signature.
    unsigned long long SizeBeforeSignature() const { return m_head.GetLength() + m_contentLength; }

    // Writes the body.
    void StoreTo(CPersistentStore& store) const
    {
        store.StoreBuffer(m_head.GetBuffer(), m_head.GetLength());
        std::string signature;
        DB_Stream* stream = store.GetStream();
        const unsigned char* written = nullptr;
        unsigned long long start = 0;
        if (stream->WrittenBytes(written, start)) {
            // Into memory (a template node's buffer): the content is written
            // where it stays and digested there in one pass, on this thread.
            {
                CPersistentStore contentStore(stream, true);
                contentStore.SetFileVersion(m_fileVersion);
                contentStore.gatedDragRecords = m_gatedDragRecords;
                StoreContent(contentStore, m_descriptors, m_levels);
            }
            unsigned long long end = 0;
            stream->WrittenBytes(written, end);
            // The header announced the counted length.
            if (end - start != m_contentLength)
                throw DB_Exception("Unknown Error [E2600b]");
            DB_Signature digest;
            digest.begin();
            digest.add(written + start, m_contentLength);
            if (!digest.sign(m_signer, signature))
                throw DB_Exception("Unknown Error [E2600b]");
        } else {
            DB_DigestStream digest(store.GetStream());
            CPersistentStore contentStore(&digest, true);
            contentStore.SetFileVersion(m_fileVersion);
            contentStore.gatedDragRecords = m_gatedDragRecords;
            StoreContent(contentStore, m_descriptors, m_levels);
            if (!digest.sign(m_signer, signature))
                throw DB_Exception("Unknown Error [E2600b]");
        }
        DB_MemFile tail;
        CPersistentStore tailStore(&tail, true);
        tailStore.SetFileVersion(m_fileVersion);
        tailStore << signature;
        // The header announced a signature of the key's length.
        if (signature.size() != DB_Signature::SignatureLength(m_signer))
            throw DB_Exception("Unknown Error [E2600b]");
        store.StoreBuffer(tail.GetBuffer(), tail.GetLength());
    }

    // The stored size of a signature under this certificate's key.
    unsigned long long SignatureSize() const
    {
        DB_MemFile tail;
        CPersistentStore tailStore(&tail, true);
        tailStore.SetFileVersion(m_fileVersion);
        tailStore << std::string(DB_Signature::SignatureLength(m_signer), '\0');
        return tail.GetLength();
    }

private:
    int m_fileVersion;
    bool m_gatedDragRecords;
    const DD_DragLevelDescriptorList* m_descriptors;
    const DD_DragLevelList* m_levels;
    DB_Certificate* m_signer;
    unsigned long long m_contentLength = 0;
    DB_MemFile m_head;
};

// The next `count` bytes of the store where they lie in memory; from a
// stream that cannot lend them, read into `block`.
const unsigned char* LentOrRead(CPersistentStore& store, unsigned int count, std::unique_ptr<unsigned char[]>& block)
{
    const unsigned char* bytes = store.GetStream()->Lend(count);
    if (!bytes && count) {
        block = std::make_unique_for_overwrite<unsigned char[]>(count);
        store.LoadBuffer(block.get(), count);
        bytes = block.get();
    }
    return bytes;
}

} // namespace

QV_QuorvaneTemplateWriter::QV_QuorvaneTemplateWriter(CPersistentStore& store, const std::string& signature,
                                                     const UT_String& copyright, const UT_String& artist,
                                                     const std::string& version,
                                                     const DD_DragLevelDescriptorList* descriptors,
                                                     const DD_DragLevelList* levels, const DD_DragBmpList* bitmaps)
{
    if (store.GetFileVersion() >= QV_Version::kVersionSigned) {
        const SignedBody body(store.GetFileVersion(), store.gatedDragRecords, descriptors, levels);
        const unsigned long long size = body.SizeBeforeSignature() + body.SignatureSize();
        SaveHeader(store, signature, version, copyright, artist, static_cast<unsigned long>(size), bitmaps);
        // A memory store that grew on the way would copy what it holds at
        // each step (and, written through a digest stream, wait for the
        // digest to catch up first).
        store.GetStream()->Reserve(size);
        body.StoreTo(store);
        return;
    }
    DB_MemFile body;
    CPersistentStore bodyStore(&body, true);
    bodyStore.SetFileVersion(store.GetFileVersion());
    bodyStore.gatedDragRecords = store.gatedDragRecords;
    SaveBody(bodyStore, descriptors, levels);
    SaveHeader(store, signature, version, copyright, artist, body.GetLength(), bitmaps);
    store.StoreBuffer(body.GetBuffer(), body.GetLength());
}

void QV_QuorvaneTemplateWriter::SaveBody(CPersistentStore& store, const DD_DragLevelDescriptorList* descriptors,
                                         const DD_DragLevelList* levels)
{
    // Older versions (written for reading tests and conversions) carry
    // their levels unsigned.
    if (store.GetFileVersion() < QV_Version::kVersionSigned) {
        StoreContent(store, descriptors, levels);
        return;
    }
    SignedBody(store.GetFileVersion(), store.gatedDragRecords, descriptors, levels).StoreTo(store);
}

void QV_QuorvaneTemplateWriter::SaveHeader(CPersistentStore& store, const std::string& signature,
                                           const std::string& version, const UT_String& copyright,
                                           const UT_String& artist, unsigned long bodySize,
                                           const DD_DragBmpList* bitmaps)
{
    store.WriteStringNull(signature.c_str());
    store.WriteStringNull(version.c_str());
    store << copyright << artist;
    if (store.GetFileVersion() >= QV_Version::kVersionBodySize) {
        store << bodySize << (bitmaps != nullptr);
        if (bitmaps)
            store.StoreObject(bitmaps);
    }
}

QV_QuorvaneTemplateReader::QV_QuorvaneTemplateReader(CPersistentStore& store, Section section)
{
    LoadHeader(store);
    if (m_valid && section == eHeaderAndBody)
        LoadBody(store);
}

QV_QuorvaneTemplateReader::~QV_QuorvaneTemplateReader() = default;

void QV_QuorvaneTemplateReader::LoadHeader(CPersistentStore& store)
{
    std::array<char, kSignatureLimit> text{};
    if (!store.ReadStringNull(text.data(), kSignatureLimit))
        return;
    m_signature = text.data();
    if (m_signature != QV_Version::kSignature())
        return;
    std::unique_ptr<char[]> version(store.ReadStringNull());
    m_version = version.get();
    m_valid = true;
    m_storeVersion = QV_Version::StoreVersionOf(m_version);
    if (!m_storeVersion || !QV_Version::IsAccepted(m_storeVersion))
        m_valid = false;
    else
        store.SetFileVersion(m_storeVersion);
    store >> m_copyright >> m_artist;
    if (m_storeVersion >= QV_Version::kVersionBodySize) {
        bool withBitmaps = false;
        store >> m_bodySize >> withBitmaps;
        if (withBitmaps)
            m_bitmaps = LoadTemplatePart<DD_DragBmpList>(store);
    }
}

void QV_QuorvaneTemplateReader::LoadLevels(CPersistentStore& store)
{
    m_descriptors = LoadTemplatePart<DD_DragLevelDescriptorList>(store);
    m_levels = LoadTemplatePart<DD_DragLevelList>(store);
}

void QV_QuorvaneTemplateReader::LoadLegacyBody(CPersistentStore& store)
{
    // The body is the header's body size, or (before the body size was
    // written) the rest of the stream, where a trailer may follow it.
    const bool sized = m_storeVersion >= QV_Version::kVersionBodySize;
    const long long left = store.GetStream()->BytesLeft();
    const unsigned long long length = sized ? m_bodySize : static_cast<unsigned long long>(std::max(left, 0ll));
    if (left < 0 || length > static_cast<unsigned long long>(left)) {
        // A stream that cannot tell, or a body cut short: read as it comes.
        LoadLevels(store);
        return;
    }
    const auto count = static_cast<unsigned int>(length);
    std::unique_ptr<unsigned char[]> block;
    const unsigned char* bytes = LentOrRead(store, count, block);
    LoadContent(store.GetFileVersion(), bytes, count, sized);
}

void QV_QuorvaneTemplateReader::LoadBody(CPersistentStore& store)
{
    if (m_storeVersion < QV_Version::kVersionSigned) {
        LoadLegacyBody(store);
        return;
    }
    std::string certificateText;
    store >> certificateText;
    const std::shared_ptr<DB_Certificate> certificate = DB_Certificate::Read(certificateText);
    unsigned int length = 0;
    store >> length;
    store.CheckBytesLeft(length);
    // A template is read from its buffer in memory: the content is verified
    // and parsed where it lies. Other streams read it into a block first.
    std::unique_ptr<unsigned char[]> block;
    const unsigned char* bytes = LentOrRead(store, length, block);
    std::string signature;
    store >> signature;
    // Nothing of the content is parsed before its signature is known to be
    // good.
    DB_Signature digest;
    digest.begin();
    digest.add(bytes, length);
    if (!digest.verifySignature(certificate.get(), signature))
        throw DB_Exception("Unknown Error [E2600c]");
    LoadContent(store.GetFileVersion(), bytes, length, true);
}

void QV_QuorvaneTemplateReader::LoadContent(int fileVersion, const unsigned char* bytes, unsigned int length,
                                            bool whole)
{
    DB_BufferFile content;
    content.SetView(bytes, length);
    // Other writers' templates (the older programs' among them) carry the
    // same versions with their frames in another record: a body that does
    // not read (whole, when it is all the view holds) in this program's
    // records is read in theirs.
    for (bool gated : {false, true}) {
        content.Reset();
        m_descriptors.reset();
        m_levels.reset();
        CPersistentStore contentStore(&content, true);
        contentStore.SetFileVersion(fileVersion);
        contentStore.gatedDragRecords = gated;
        try {
            LoadLevels(contentStore);
        } catch (const DB_Exception&) {
            if (gated)
                throw;
            continue;
        }
        if (gated || (m_descriptors && m_levels && (!whole || content.BytesLeft() == 0)))
            return;
    }
}

DD_DragLevelDescriptorList* QV_QuorvaneTemplateReader::GetLevelDescriptorList(bool take)
{
    return take ? m_descriptors.release() : m_descriptors.get();
}

DD_DragLevelList* QV_QuorvaneTemplateReader::GetLevelList(bool take)
{
    return take ? m_levels.release() : m_levels.get();
}

DD_DragBmpList* QV_QuorvaneTemplateReader::GetBmpList(bool take)
{
    return take ? m_bitmaps.release() : m_bitmaps.get();
}
