#include "Service/Templates/QV_QuorvaneTemplateFile.h"

#include "Service/DragDrop/DD_DragData.h"
#include "Service/DragDrop/DD_DragDescriptor.h"
#include "Service/DragDrop/DD_DragLevel.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_Certificate.h"
#include "Service/Persistence/DB_DigestStream.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_FileIO.h"
#include "Service/Persistence/DB_MemFile.h"

#include <algorithm>
#include <array>
#include <vector>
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

QV_QuorvaneTemplateWriter::QV_QuorvaneTemplateWriter(CPersistentStore& store, const std::string& signature,
                                                     const UT_String& copyright, const UT_String& artist,
                                                     const std::string& version,
                                                     const DD_DragLevelDescriptorList* descriptors,
                                                     const DD_DragLevelList* levels, const DD_DragBmpList* bitmaps)
{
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
        store.StoreObject(descriptors);
        store.StoreObject(levels);
        return;
    }
    DB_MemFile content;
    std::string signature;
    DB_Certificate* signer = DB_FileIO::installedCertificate();
    {
        DB_DigestStream digest(&content);
        CPersistentStore contentStore(&digest, true);
        contentStore.SetFileVersion(store.GetFileVersion());
        contentStore.gatedDragRecords = store.gatedDragRecords;
        contentStore.StoreObject(descriptors);
        contentStore.StoreObject(levels);
        if (!signer || !digest.sign(signer, signature))
            throw DB_Exception("Unknown Error [E2600b]");
    }
    store << signer->certificate(false);
    content.Store(store);
    store << signature;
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

void QV_QuorvaneTemplateReader::LoadBody(CPersistentStore& store)
{
    if (m_storeVersion < QV_Version::kVersionSigned) {
        LoadLevels(store);
        return;
    }
    std::string certificateText;
    store >> certificateText;
    DB_Certificate certificate(certificateText);
    DB_MemFile content;
    content.Load(store);
    std::string signature;
    store >> signature;
    // Nothing of the content is parsed before its signature is known to be
    // good: the whole content passes through the digest first.
    {
        DB_DigestStream digest(&content);
        // Through the digest in small pieces: no second copy of the body.
        std::vector<unsigned char> scratch(std::min<unsigned long>(content.GetLength(), 64 * 1024));
        for (unsigned long left = content.GetLength(); left > 0;) {
            const unsigned long n = std::min<unsigned long>(left, static_cast<unsigned long>(scratch.size()));
            digest.Read(scratch.data(), n);
            left -= n;
        }
        if (!digest.verifySignature(&certificate, signature))
            throw DB_Exception("Unknown Error [E2600c]");
    }
    // Other writers' templates carry the same versions with their frames in
    // another record: a body that does not read whole in this program's
    // records is read in theirs.
    for (bool gated : {false, true}) {
        content.Reset();
        CPersistentStore contentStore(&content, true);
        contentStore.SetFileVersion(store.GetFileVersion());
        contentStore.gatedDragRecords = gated;
        try {
            LoadLevels(contentStore);
        } catch (const DB_Exception&) {
            if (gated)
                throw;
            continue;
        }
        if (gated || (m_descriptors && m_levels && content.BytesLeft() == 0))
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
