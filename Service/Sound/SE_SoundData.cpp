/*
 * Holds a sound's bytes, format and waveform, and moves them between memory and the project
 * folder. Bytes and the waveform cache are read from the folder when first asked for, and a failed
 * read is remembered so that it is not repeated. Saving writes through temporary files listed in
 * the save journal, and deleting likewise adds journal entries instead of touching the files here.
 * The stored flag, the name and the folder together decide where a sound is looked for, so
 * opening, importing and saving have to keep them in step.
 */
#include "Service/Sound/SE_SoundData.h"

#include "Service/Persistence/CDatabaseManager.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_Messages.h"
#include "Service/Persistence/DB_SaveLog.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"

#include <cstdio>
#include <cstring>
#include <fstream>

// While this is null, new sounds use the plain in-memory block; the choice is made once, in the
// SE_SoundData constructor.
SE_SoundDataAbstrFactory* SE_SoundDataAbstrFactory::m_impl = nullptr;

namespace {
struct FileCloser
{
    void operator()(std::FILE* f) const
    {
        if (f)
            std::fclose(f);
    }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File Open(const PL_FileSpec& file, const char* mode)
{
    const std::string path = file.GetUTF8Path();
    // An empty path gives a null handle without trying to open anything, so callers test for null
    // alone.
    return File(path.empty() ? nullptr : std::fopen(path.c_str(), mode));
}

// Readable and not empty.
bool HasContent(const PL_FileSpec& file)
{
    if (!file.IsFile())
        return false;
    File f = Open(file, "rb");
    // Reading one byte proves the file can be opened and read; a zero-length file counts as having
    // no content.
    return f && std::fgetc(f.get()) != EOF;
}

// Whether the journal under way already puts a file under this name.
bool WritePending(const PL_FileSpec& target)
{
    // A file written during this save does not yet have its final name, so IsFile alone would miss
    // it and a second sound of the same name would be written again.
    SmPtr<DB_SaveLog> log = CDatabaseManager::GetSaveLog();
    for (const auto& e : log->entries.list)
        if ((e.type == DB_SaveLog::Entries::Entry::RenameFile || e.type == DB_SaveLog::Entries::Entry::NewFile)
            && e.second == target)
            return true;
    return false;
}
} // namespace

// ---- the plain block ----------------------------------------------------

bool SE_SoundDataBlock::ReadFile(const PL_FileSpec& file)
{
    m_block.reset();
    // Assumes failure up front, so each early return below leaves the flag set; only a complete
    // read clears it.
    m_readFailed = true;
    File f = Open(file, "rb");
    if (!f || std::fseek(f.get(), 0, SEEK_END) != 0)
        return false;
    const long length = std::ftell(f.get());
    // An empty file is treated as a failed read, as is the -1 that ftell returns on error.
    if (length <= 0 || std::fseek(f.get(), 0, SEEK_SET) != 0)
        return false;
    auto block = std::make_unique<std::vector<char>>();
    try {
        block->resize(static_cast<std::size_t>(length));
    } catch (const std::bad_alloc&) {
        // A file too large for memory becomes an ordinary read failure.
        return false;
    }
    if (std::fread(block->data(), 1, block->size(), f.get()) != block->size())
        return false;
    // The block is installed only when whole, so a short read leaves no partial sound behind.
    m_block = std::move(block);
    m_readFailed = false;
    return true;
}

bool SE_SoundDataBlock::ImportFile_priv(const char* bytes, unsigned long size)
{
    // Null bytes make an empty block whatever the size says, and the block exists afterwards in
    // either case.
    m_block = std::make_unique<std::vector<char>>(bytes, bytes + (bytes ? size : 0));
    m_readFailed = false;
    return true;
}

unsigned long SE_SoundDataBlock::GetDataSize() const
{
    return m_block ? static_cast<unsigned long>(m_block->size()) : 0;
}

void SE_SoundDataBlock::AddData(const char* bytes, unsigned long size)
{
    // Appending needs a block from an earlier read or import; without one the bytes are dropped.
    if (!m_block)
        return;
    if (bytes)
        m_block->insert(m_block->end(), bytes, bytes + size);
    m_readFailed = false;
}

char* SE_SoundDataBlock::LockData()
{
    // An empty block yields null, so callers have to check the size before using the pointer.
    return m_block && !m_block->empty() ? m_block->data() : nullptr;
}

// ---- sound data ---------------------------------------------------------

SE_SoundData::SE_SoundData()
    : m_data(SE_SoundDataAbstrFactory::m_impl ? SE_SoundDataAbstrFactory::m_impl->CreateSoundData()
                                              : new SE_SoundDataBlock)
{}

SE_SoundData::~SE_SoundData()
{
    // The scratch file belongs to this object and goes with it.
    if (m_scratchFile.IsValid() && m_scratchFile.IsFile())
        m_scratchFile.Delete();
}

PL_FileSpec SE_SoundData::SoundPath(const PL_FileSpec& folder) const
{
    // An invalid spec is the failure signal. The name is checked because one with a separator
    // would point outside the folder.
    if (!IsSafeFileName(m_name) || !folder.IsValid())
        return PL_FileSpec();
    PL_FileSpec file = folder;
    file.Add(m_name);
    return file;
}

void SE_SoundData::LoadBytes()
{
    // Bytes in memory win over the file, an imported sound has no project file to read, and a read
    // that failed once is not tried again.
    if (m_data->HasBlock() || !m_storedInProject || m_data->ReadFailed())
        return;
    const PL_FileSpec file = SoundPath(m_folder);
    if (!file.IsValid() || !m_data->ReadFile(file))
        qCDebug(cvnDiagnostics).noquote() << "SE_SoundData: cannot read" << QString::fromStdString(file.GetUTF8Path());
}

const unsigned char* SE_SoundData::GetSoundDataPtr(unsigned long& size)
{
    LoadBytes();
    // The size is taken after loading, since it is 0 until the block exists. Callers pair this
    // with UnlockData even when the pointer is null.
    size = m_data->GetDataSize();
    return reinterpret_cast<const unsigned char*>(m_data->LockData());
}

unsigned long SE_SoundData::GetDataSize()
{
    LoadBytes();
    return m_data->GetDataSize();
}

void SE_SoundData::LockData()
{
    m_data->LockData();
}

void SE_SoundData::UnlockData()
{
    m_data->UnlockData();
}

void SE_SoundData::AddData(const char* bytes, unsigned long size)
{
    m_data->AddData(bytes, size);
}

bool SE_SoundData::IsSameSound(const unsigned char* bytes, unsigned long size)
{
    LoadBytes();
    if (!m_data->HasBlock() || m_data->GetDataSize() != size)
        return false;
    const char* mine = m_data->LockData();
    // Two empty sounds are equal without looking at the pointers, which may be null then and must
    // not reach memcmp.
    const bool same = size == 0 || (bytes && std::memcmp(mine, bytes, size) == 0);
    m_data->UnlockData();
    return same;
}

bool SE_SoundData::GetSoundFormat(SoundFormat& format) const
{
    // The format is copied out even when unknown, so the return value has to be checked before
    // using it.
    format = m_format;
    return m_formatKnown;
}

void SE_SoundData::SetSoundFormat(const SoundFormat& format)
{
    m_format = format;
    m_format.valid = true;
    m_formatKnown = true;
}

bool SE_SoundData::IsSafeFileName(const UT_String& name)
{
    if (name.empty() || name == UT_String(".") || name == UT_String(".."))
        return false;
    // Both separators are refused on every platform, so "a/b.wav" and "a\b.wav" fail alike. An
    // embedded null would cut the path short when it is handed to fopen.
    return name.find(u'/') == UT_String::npos && name.find(u'\\') == UT_String::npos &&
           name.find(u'\0') == UT_String::npos;
}

bool SE_SoundData::OpenFile_priv(const UT_String& name, const PL_FileSpec& folder)
{
    if (!IsSafeFileName(name))
        return false;
    // Name and folder are recorded before the block is asked to open, and they stay recorded if it
    // refuses; later loads use them.
    m_storedInProject = true;
    m_name = name;
    m_folder = folder;
    return m_data->OpenFile_priv(name, folder);
}

bool SE_SoundData::ImportFile_priv(const PL_FileSpec& file, const UT_String& name)
{
    // Cleared before the attempt, so even a failed import stops the sound from being read from the
    // project folder. The old name and waveform survive such a failure.
    m_storedInProject = false;
    if (!m_data->ImportFile_priv(file))
        return false;
    m_name = name;
    m_wave.reset();
    return true;
}

bool SE_SoundData::ImportFile_priv(const char* bytes, unsigned long size, const UT_String& name)
{
    m_storedInProject = false;
    const bool imported = m_data->ImportFile_priv(bytes, size);
    m_name = name;
    // The old waveform belongs to the old bytes, and this form drops it and takes the new name
    // whatever the import returned.
    m_wave.reset();
    return imported;
}

UT_String SE_SoundData::GetExtension() const
{
    // The last dot counts: "a.b.mp3" gives "mp3", while "voice" and "voice." both give an empty
    // string.
    const std::size_t dot = m_name.rfind(u'.');
    return dot == UT_String::npos ? UT_String() : m_name.substr(dot + 1);
}

UT_String SE_SoundData::GetWffFileName() const
{
    // The whole name: voice.wav and voice.mp3 are two sounds with two
    // waveforms.
    return m_name + UT_String(".wff");
}

const SE_SoundData::WaveForm* SE_SoundData::LoadWFFData()
{
    if (m_wave)
        return m_wave.get();
    // The cache is used only for a sound stored in the project whose bytes have not failed to
    // load.
    if (!m_storedInProject || m_data->ReadFailed() || !IsSafeFileName(m_name) || !m_folder.IsValid())
        return nullptr;
    PL_FileSpec cache = m_folder;
    cache.Add(GetWffFileName());
    if (!HasContent(cache))
        return nullptr;
    // An unknown header gives null, and the caller then samples the sound as if there were no
    // cache.
    if (File f = Open(cache, "rb"))
        m_wave = ReadWaveForm(f.get());
    return m_wave.get();
}

void SE_SoundData::SetWFFData(std::unique_ptr<WaveForm> wave)
{
    // Takes ownership and frees the previous waveform, which ends pointers and iterators into it.
    // Null leaves the sound without one.
    m_wave = std::move(wave);
}

bool SE_SoundData::WriteWaveForm(std::FILE* file, const WaveForm& wave)
{
    // Four header bytes, then one byte for each side of a point: 1500 points make 3004 bytes.
    if (!file || std::fwrite("BINW", 1, 4, file) != 4)
        return false;
    std::vector<char> bytes;
    bytes.reserve(wave.size() * 2);
    for (const WavePair& p : wave) {
        bytes.push_back(p.first);
        bytes.push_back(p.second);
    }
    // An empty waveform is the header alone (fwrite wants a real buffer).
    return bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

// The first four bytes select the binary or the text layout; both end at the first incomplete pair
// and keep what came before.
std::unique_ptr<SE_SoundData::WaveForm> SE_SoundData::ReadWaveForm(std::FILE* file)
{
    char magic[4];
    if (!file || std::fread(magic, 1, 4, file) != 4)
        return nullptr;
    auto wave = std::make_unique<WaveForm>();
    if (std::memcmp(magic, "BINW", 4) == 0) {
        char pair[2];
        // A lone last byte is no point.
        while (std::fread(pair, 1, 2, file) == 2)
            wave->emplace_back(pair[0], pair[1]);
        return wave;
    }
    if (std::memcmp(magic, "TXTW", 4) == 0) {
        int a = 0, b = 0;
        while (std::fscanf(file, "%i%i", &a, &b) == 2)
            wave->emplace_back(static_cast<char>(a & 0xFF), static_cast<char>(b & 0xFF));
        return wave;
    }
    return nullptr;
}

bool SE_SoundData::DoSave(const PL_FileSpec& folder)
{
    const PL_FileSpec sound = SoundPath(folder);
    if (!sound.IsValid())
        return false;
    PL_FileSpec cache = folder;
    cache.Add(GetWffFileName());
    // Must run before m_folder changes below, because the bytes may still have to come from the
    // old folder.
    LoadBytes();

    // New files of the journal: each takes its name only when the whole save
    // succeeds, and a save that cannot write one fails.
    if (!sound.IsFile() && m_data->HasBlock() && !WritePending(sound)) {
        SE_SoundDataImplIntrf& data = *m_data;
        WriteForSave(sound, [&data](std::FILE* file) {
            const std::size_t size = data.GetDataSize();
            // The size test keeps a null pointer from an empty block away from fwrite.
            const bool written = size == 0 || std::fwrite(data.LockData(), 1, size, file) == size;
            data.UnlockData();
            return written;
        });
        qCDebug(cvnDiagnostics) << "SE_SoundData::DoSave: " << QString::fromStdString(sound.GetUTF8Path());
    }
    // The cache is written under the same conditions as the sound: an existing or pending file of
    // that name is left alone.
    if (m_wave && !cache.IsFile() && !WritePending(cache)) {
        const WaveForm& wave = *m_wave;
        WriteForSave(cache, [&wave](std::FILE* file) { return WriteWaveForm(file, wave); });
    }
    // Reached only if neither write threw, so a failed save leaves the sound pointing at its
    // previous folder.
    m_folder = folder;
    m_storedInProject = true;
    return true;
}

void SE_SoundData::WriteForSave(const PL_FileSpec& target, const std::function<bool(std::FILE*)>& write)
{
    SmPtr<DB_SaveLog> journal = CDatabaseManager::GetSaveLog();
    const PL_FileSpec temporary = journal->AddNewFileEntry(target);
    bool written = false;
    if (File f = Open(temporary, "wb")) {
        written = write(f.get());
        // Buffered bytes can fail as late as the close, so its result counts too. It is called
        // first in the expression so that it runs even after a failed write, and release keeps the
        // file from being closed twice.
        written = std::fclose(f.release()) == 0 && written;
    }
    if (!written) {
        // Nothing of this save replaces what is on disk; the journal
        // removes its temporary files.
        journal->aborted = true;
        throw DB_Exception(DB_Messages::Format("Unable to save file %S.\n[E1048]", target.GetName()));
    }
}

bool SE_SoundData::RemoveFile(const PL_FileSpec& folder)
{
    // A sound that was not stored in the project has no files to delete, which counts as success.
    if (!m_storedInProject)
        return true;
    const PL_FileSpec sound = SoundPath(folder);
    // With the sound missing or empty, nothing is entered for deletion, not even its cache.
    if (!sound.IsValid() || !HasContent(sound))
        return false;
    CDatabaseManager::AddDeleteFileEntry(sound);
    PL_FileSpec cache = folder;
    cache.Add(GetWffFileName());
    if (cache.IsFile())
        CDatabaseManager::AddDeleteFileEntry(cache);
    return true;
}

void SE_SoundData::SetTemplateImageBuffer(const DD_DragObject::TemplateImageBufferStruct* image)
{
    if (image && image->IsValid())
        m_image = std::make_unique<DD_DragObject::TemplateImageBufferStruct>(*image);
}
