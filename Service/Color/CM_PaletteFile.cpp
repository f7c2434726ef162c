/*
 * Reads palettes out of a palette file and writes chosen palettes into one. On reading,
 * GetPaletteList opens a store over the file's bytes, LoadHeader checks signature and version, and
 * LoadBody builds the palettes, which pass to the caller only once all have loaded. LoadBody
 * relies on the valid flag and the file version that LoadHeader sets, so the header must come
 * first. On writing, ExportInFile composes the same layout in memory and hands the finished buffer
 * to one durable write.
 */
#include "Service/Color/CM_PaletteFile.h"

#include "Service/Color/CM_Palette.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Color/CM_StreamVersions_p.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_File.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Platform/Files/PLF_Durable.h"
#include "Service/UtilitiesSrv/UT_PreferenceAccess.h"

#include <QCoreApplication>

#include <vector>

namespace {

// The signature and its NUL must come within this many bytes.
constexpr unsigned kSignatureLimit = 38;
// A typed palette takes at least its type id and the smallest body.
constexpr unsigned kSmallestPalette = 26;
// Larger files are read from the disk as they are parsed.
constexpr long kInMemoryLimit = 64L << 20;

} // namespace

UT_String CM_PaletteFileReader::kFileFilter()
{
    return UT_String("Quorvane Color Palette") + UT_String(" (*.") + kFileExtension() + UT_String(")");
}

bool CM_PaletteFileReader::IsAcceptedVersion(int version)
{
    // Versions 32 to 50 and 63 fall in the gaps and are refused, as is anything above 76, the
    // version the writer puts in new files.
    return version == 30 || version == 31 || (version >= 51 && version <= 62) || (version >= 64 && version <= 76);
}

CM_PaletteFileReader::CM_PaletteFileReader(PL_FileSpec const& file, CM_PaletteList* list)
    : m_file(file)
    , m_list(list)
{}

CM_PaletteFileReader::~CM_PaletteFileReader() = default;

void CM_PaletteFileReader::DeletePalettes()
{
    for (CM_Palette* palette : m_palettes)
        delete palette;
    m_palettes.clear();
}

void CM_PaletteFileReader::GetPaletteList(std::list<CM_Palette*>& out, bool keepIds)
{
    DB_File input;
    if (!input.OpenForInput(m_file))
        return;
    // Palette files are small: read from memory, where every small value
    // and every count check costs no call into the file system.
    DB_MemFile memory;
    DB_Stream* stream = &input;
    const long size = input.Size();
    if (size > 0 && size <= kInMemoryLimit) {
        std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
        // stream is switched to memory only after the whole copy has succeeded; on a DB_Exception
        // it still points at the file, which is then parsed directly.
        try {
            input.Read(bytes.data(), static_cast<unsigned long>(size));
            memory.Write(bytes.data(), static_cast<unsigned long>(size));
            memory.Reset();
            stream = &memory;
        } catch (DB_Exception const&) {
            input.Reset();
        }
    }
    m_store = std::make_unique<CPersistentStore>(stream, true);
    m_store->SetFileVersion(kVersionCurrent());
    m_store->SetColorContext(m_list, m_store->GetDopeSheetId());
    // m_store is a member, but the streams under it are locals. The closer is declared after them
    // and so destroyed before them, exceptions included, which keeps the store from outliving its
    // stream.
    struct StoreCloser
    {
        std::unique_ptr<CPersistentStore>& store;
        ~StoreCloser() { store.reset(); }
    } closer{m_store};
    if (!LoadHeader())
        return;
    try {
        LoadBody(keepIds);
    } catch (...) {
        DeletePalettes();
        throw;
    }
    // Ownership moves here: clearing m_palettes drops the pointers without deleting, since out now
    // holds them.
    out.assign(m_palettes.begin(), m_palettes.end());
    m_palettes.clear();
}

bool CM_PaletteFileReader::LoadHeader()
{
    m_valid = false;
    if (!m_store)
        return false;
    // A header that ends early is a file of another kind, refused silently.
    try {
        char buffer[kSignatureLimit] = {};
        if (!m_store->ReadStringNull(buffer, kSignatureLimit))
            return false;
        m_signature = buffer;
        if (m_signature != kSignature())
            return false;
        int version = 0;
        *m_store >> version;
        m_version = version;
        m_valid = IsAcceptedVersion(version);
        // Until now the store was set to the current version; from here on it must decode by the
        // version in the file.
        if (m_valid)
            m_store->SetFileVersion(version);
        *m_store >> m_copyright >> m_userName;
    } catch (DB_Exception const&) {
        m_valid = false;
    }
    return m_valid;
}

void CM_PaletteFileReader::LoadBody(bool keepIds)
{
    m_palettes.clear();
    if (!m_valid || !m_store)
        return;
    CPersistentStore& store = *m_store;
    int count = 0;
    store >> count;
    if (count < 0)
        CM_StreamVersions::ThrowUnexpectedData(store);
    // A count of 3 needs at least 3 * 26 = 78 bytes left. The product is widened first so that a
    // huge count cannot wrap, and the check comes before the loop allocates anything.
    store.CheckBytesLeft(static_cast<unsigned long long>(count) * kSmallestPalette);
    for (int i = 0; i < count; ++i) {
        if (keepIds) {
            auto palette = std::make_unique<CM_Palette>();
            store.LoadObject(palette.get());
            m_palettes.push_back(palette.release());
            continue;
        }
        // Without keepIds the stored object serves only as a source: its type is checked, its
        // contents are copied into a newly constructed palette, and it is destroyed at the end of
        // the pass.
        std::unique_ptr<CPersistentObjBase> object(store.LoadDynamic());
        auto const* read = dynamic_cast<CM_Palette const*>(object.get());
        if (!read)
            CM_StreamVersions::ThrowUnexpectedData(store);
        auto palette = std::make_unique<CM_Palette>(read->GetName(), UT_String());
        palette->Copy(read);
        m_palettes.push_back(palette.release());
    }
}

CM_PaletteFileWriter::CM_PaletteFileWriter(CM_PaletteList* list, std::list<CM_ColorId_t> const& paletteIds,
                                           PL_FileSpec const& file)
    : m_file(file)
    , m_list(list)
    , m_paletteIds(paletteIds)
    , m_copyright(UT_PreferenceAccess::TemplateCopyright())
    , m_userName(UT_PreferenceAccess::TemplateUserName())
{}

CM_PaletteFileWriter::~CM_PaletteFileWriter() = default;

bool CM_PaletteFileWriter::ExportInFile()
{
    DB_MemFile memory;
    if (!m_paletteIds.empty()) {
        // Ids are resolved before anything is written, because the count precedes the palettes and
        // must match them: three ids of which one is unknown give a count of 2.
        std::vector<CM_Palette const*> palettes;
        for (CM_ColorId_t const& id : m_paletteIds)
            if (CM_Palette const* palette = m_list ? m_list->GetPalette(id) : nullptr)
                palettes.push_back(palette);
        try {
            // The store lives only inside this block, so it is gone before the buffer is taken
            // below. A DB_Exception returns before the target file is touched.
            CPersistentStore store(&memory, true);
            store.SetColorContext(m_list, AS_NoDopeSheetId);
            store.WriteStringNull(CM_PaletteFileReader::kSignature().c_str());
            store << static_cast<int>(CM_PaletteFileReader::kVersionCurrent()) << m_copyright << m_userName
                  << static_cast<unsigned int>(palettes.size());
            for (CM_Palette const* palette : palettes)
                store.StoreObject(palette);
        } catch (DB_Exception const&) {
            return false;
        }
    }
    return PLF_Durable::WriteFile(m_file.GetUTF8Path(), memory.GetBuffer(), std::size_t(memory.GetLength())) == 0;
}
