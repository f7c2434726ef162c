/*
 * Reads and writes sounds with libsndfile, from a path or from bytes in memory. MemoryFile and the
 * Mem functions stand in for a disk file: PLA_ReadSound and PLA_SoundReader use them over the
 * caller's bytes, PLA_EncodeWav over a vector that grows. Whole reads, from memory or from a path,
 * end in ReadOpen, which fills the info, decodes if asked and closes the handle. PLA_SoundReader
 * keeps its handle open between calls instead, so Open must succeed before Seek or Read can do
 * anything. Formats whose length is only a guess are decoded once in full to count their frames.
 */
#include "Platform/Audio/PLA_SoundFile.h"

#include <sndfile.h>

#include <cctype>

#include <algorithm>
#include <cstring>
#include <fstream>

namespace {
// A byte buffer seen by libsndfile as a file, readable and growable.
struct MemoryFile
{
    // Set for writing, null for reading; bytes is used only when this is null. The vector or the
    // bytes belong to the caller and must outlive the open handle.
    std::vector<unsigned char>* grow = nullptr;
    const unsigned char* bytes = nullptr;
    sf_count_t size = 0;
    sf_count_t pos = 0;

    const unsigned char* data() const { return grow ? grow->data() : bytes; }
};

sf_count_t MemLength(void* user)
{
    return static_cast<MemoryFile*>(user)->size;
}

sf_count_t MemSeek(sf_count_t offset, int whence, void* user)
{
    auto* f = static_cast<MemoryFile*>(user);
    sf_count_t to = offset;
    if (whence == SEEK_CUR)
        to += f->pos;
    else if (whence == SEEK_END)
        to += f->size;
    // A position before the start is refused and the old one kept. One past the end is accepted: a
    // read there gives 0.
    if (to < 0)
        return -1;
    f->pos = to;
    return to;
}

sf_count_t MemRead(void* ptr, sf_count_t count, void* user)
{
    auto* f = static_cast<MemoryFile*>(user);
    // With size 100 and pos 90, a request for 20 gives 10. If pos lies past the end the difference
    // is negative, and the max turns it into 0.
    const sf_count_t n = std::max<sf_count_t>(0, std::min(count, f->size - f->pos));
    if (n > 0)
        std::memcpy(ptr, f->data() + f->pos, static_cast<std::size_t>(n));
    f->pos += n;
    return n;
}

sf_count_t MemWrite(const void* ptr, sf_count_t count, void* user)
{
    auto* f = static_cast<MemoryFile*>(user);
    // A read-only buffer takes nothing; the short count tells libsndfile that the write failed.
    if (!f->grow)
        return 0;
    const sf_count_t end = f->pos + count;
    if (end > static_cast<sf_count_t>(f->grow->size()))
        f->grow->resize(static_cast<std::size_t>(end));
    std::memcpy(f->grow->data() + f->pos, ptr, static_cast<std::size_t>(count));
    f->pos = end;
    // libsndfile goes back to rewrite the WAV header once the length is known, so a write may end
    // before the data does; the max keeps such a write from shrinking the size.
    f->size = std::max(f->size, end);
    return count;
}

sf_count_t MemTell(void* user)
{
    return static_cast<MemoryFile*>(user)->pos;
}

SF_VIRTUAL_IO MemoryIO()
{
    SF_VIRTUAL_IO io;
    io.get_filelen = MemLength;
    io.seek = MemSeek;
    io.read = MemRead;
    io.write = MemWrite;
    io.tell = MemTell;
    return io;
}

// The stored sample size; 16 for the compressed codecs.
int BitsOf(int format)
{
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
        return 8;
    case SF_FORMAT_PCM_24:
        return 24;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
        return 32;
    case SF_FORMAT_DOUBLE:
        return 64;
    default:
        return 16;
    }
}

// libsndfile guesses an MPEG stream's length from its size and bit rate; only
// a decode tells how many frames it holds.
bool LengthGuessed(const SF_INFO& sf)
{
    return (sf.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG;
}

// Counts the frames by decoding to the end, appending them to samples unless that is null. The
// handle is left at the end, so a caller that wants to read on must rewind it.
sf_count_t DecodeAll(SNDFILE* file, int channels, std::vector<float>* samples)
{
    constexpr sf_count_t kChunk = 4096;
    std::vector<float> scratch(static_cast<std::size_t>(kChunk * channels));
    sf_count_t total = 0;
    // The count is in frames, not samples: 4096 stereo frames fill 8192 floats, and the last block
    // is usually shorter. Zero or a negative result ends the loop.
    for (sf_count_t n; (n = sf_readf_float(file, scratch.data(), kChunk)) > 0; total += n)
        if (samples)
            samples->insert(samples->end(), scratch.begin(), scratch.begin() + std::ptrdiff_t(n * channels));
    return total;
}

// Takes over the handle and closes it on every path past the null test. On failure info is left as
// passed in, which is why both callers reset it first.
bool ReadOpen(SNDFILE* file, const SF_INFO& sf, PLA_SoundInfo& info, std::vector<float>* samples)
{
    if (!file)
        return false;
    bool ok = sf.samplerate > 0 && sf.channels > 0 && sf.frames >= 0;
    if (ok) {
        info.sampleRate = sf.samplerate;
        info.channels = sf.channels;
        info.frames = sf.frames;
        info.bitsPerSample = BitsOf(sf.format);
        if (LengthGuessed(sf)) {
            // DecodeAll appends, so whatever the caller's vector held has to go first.
            if (samples)
                samples->clear();
            info.frames = DecodeAll(file, sf.channels, samples);
        } else if (samples) {
            samples->assign(static_cast<std::size_t>(sf.frames) * static_cast<std::size_t>(sf.channels), 0.0f);
            const sf_count_t got = sf_readf_float(file, samples->data(), sf.frames);
            // Cuts the buffer to what was really decoded, as a damaged or shortened file can give
            // fewer frames than its header states.
            samples->resize(static_cast<std::size_t>(std::max<sf_count_t>(0, got)) * sf.channels);
        }
    }
    sf_close(file);
    return ok;
}
} // namespace

bool PLA_ReadSound(const unsigned char* bytes, std::size_t size, PLA_SoundInfo& info, std::vector<float>* samples)
{
    info = PLA_SoundInfo();
    if (!bytes || size == 0)
        return false;
    MemoryFile mem;
    mem.bytes = bytes;
    mem.size = static_cast<sf_count_t>(size);
    // io and mem are locals, which is enough because ReadOpen closes the handle before they go out
    // of scope.
    SF_VIRTUAL_IO io = MemoryIO();
    SF_INFO sf{};
    SNDFILE* file = sf_open_virtual(&io, SFM_READ, &sf, &mem);
    return ReadOpen(file, sf, info, samples);
}

bool PLA_ReadSoundFile(const std::string& utf8Path, PLA_SoundInfo& info, std::vector<float>* samples)
{
    info = PLA_SoundInfo();
    SF_INFO sf{};
    SNDFILE* file = sf_open(utf8Path.c_str(), SFM_READ, &sf);
    return ReadOpen(file, sf, info, samples);
}

std::vector<unsigned char> PLA_EncodeWav(int sampleRate, int channels, const std::vector<float>& samples)
{
    std::vector<unsigned char> out;
    if (sampleRate <= 0 || channels <= 0)
        return out;
    MemoryFile mem;
    mem.grow = &out;
    SF_VIRTUAL_IO io = MemoryIO();
    SF_INFO sf{};
    sf.samplerate = sampleRate;
    sf.channels = channels;
    sf.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open_virtual(&io, SFM_WRITE, &sf, &mem);
    if (!file)
        return {};
    // An incomplete last frame is dropped: 5 samples in 2 channels make 2 frames.
    const sf_count_t frames = static_cast<sf_count_t>(samples.size() / channels);
    const bool ok = sf_writef_float(file, samples.data(), frames) == frames;
    // Closing completes the header through MemWrite, so out must not be used as a finished WAV
    // before this.
    sf_close(file);
    if (!ok)
        out.clear();
    out.resize(static_cast<std::size_t>(mem.size));
    return out;
}

bool PLA_WriteWav(const std::string& utf8Path, int sampleRate, int channels, const std::vector<float>& samples)
{
    const std::vector<unsigned char> bytes = PLA_EncodeWav(sampleRate, channels, samples);
    if (bytes.empty())
        return false;
    std::ofstream file(utf8Path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The stream's state covers opening and writing together: a path that cannot be opened makes
    // the write fail too, and the result is false.
    return bool(file);
}

// Kept on the heap so that mem has a fixed address: libsndfile holds a pointer to it for as long
// as the file is open. It also keeps the sndfile types out of the header.
struct PLA_SoundReader::State
{
    MemoryFile mem;
    SF_VIRTUAL_IO io = MemoryIO();
    SNDFILE* file = nullptr;
};

PLA_SoundReader::PLA_SoundReader()
    : m_state(new State)
{}

PLA_SoundReader::~PLA_SoundReader()
{
    if (m_state->file)
        sf_close(m_state->file);
    delete m_state;
}

bool PLA_SoundReader::Open(const unsigned char* bytes, std::size_t size)
{
    // The old handle is closed before mem is replaced below, since it still refers to it. A failed
    // Open therefore leaves the reader empty, not on the previous sound.
    if (m_state->file)
        sf_close(m_state->file);
    m_state->file = nullptr;
    m_info = PLA_SoundInfo();
    if (!bytes || size == 0)
        return false;
    m_state->mem = MemoryFile();
    m_state->mem.bytes = bytes;
    m_state->mem.size = static_cast<sf_count_t>(size);
    SF_INFO sf{};
    m_state->file = sf_open_virtual(&m_state->io, SFM_READ, &sf, &m_state->mem);
    if (!m_state->file)
        return false;
    if (sf.samplerate <= 0 || sf.channels <= 0 || sf.frames < 0) {
        sf_close(m_state->file);
        m_state->file = nullptr;
        return false;
    }
    m_info.sampleRate = sf.samplerate;
    m_info.channels = sf.channels;
    m_info.frames = sf.frames;
    m_info.bitsPerSample = BitsOf(sf.format);
    if (LengthGuessed(sf)) {
        // The samples are not kept, only counted; this decodes the whole sound, so Open takes
        // longer for these formats.
        m_info.frames = DecodeAll(m_state->file, sf.channels, nullptr);
        // The count left the handle at the end. If the decoder cannot go back to frame 0, the file
        // is opened afresh, with pos reset so that the header is read from the first byte.
        if (sf_seek(m_state->file, 0, SEEK_SET) != 0) {
            sf_close(m_state->file);
            m_state->mem.pos = 0;
            m_state->file = sf_open_virtual(&m_state->io, SFM_READ, &sf, &m_state->mem);
            if (!m_state->file)
                return (m_info = PLA_SoundInfo()), false;
        }
    }
    return true;
}

bool PLA_SoundReader::Seek(std::int64_t frame)
{
    return m_state->file && sf_seek(m_state->file, frame, SEEK_SET) >= 0;
}

std::int64_t PLA_SoundReader::Read(std::int16_t* out, std::int64_t frames)
{
    if (!m_state->file || frames <= 0)
        return 0;
    // A negative count from the library becomes 0, so callers cannot tell an error from the end.
    return std::max<sf_count_t>(0, sf_readf_short(m_state->file, out, frames));
}

bool PLA_IsSoundExtension(const std::string& extension)
{
    if (extension.empty())
        return false;
    std::string lower(extension);
    // The cast to unsigned char matters: std::tolower is undefined for the negative values a plain
    // char can hold.
    for (char& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    int count = 0;
    sf_command(nullptr, SFC_GET_FORMAT_MAJOR_COUNT, &count, sizeof(int));
    for (int i = 0; i < count; ++i) {
        SF_FORMAT_INFO info{};
        // The field works both ways: it carries the index in, and the call replaces it with the
        // format's code. The null handle is right here, as the question is about the library and
        // not a file.
        info.format = i;
        if (sf_command(nullptr, SFC_GET_FORMAT_MAJOR, &info, sizeof(info)) == 0 && info.extension
            && lower == info.extension)
            return true;
    }
    return false;
}

std::vector<std::pair<std::string, std::string>> PLA_SoundFormats()
{
    std::vector<std::pair<std::string, std::string>> formats;
    int count = 0;
    sf_command(nullptr, SFC_GET_FORMAT_MAJOR_COUNT, &count, sizeof(int));
    for (int i = 0; i < count; ++i) {
        SF_FORMAT_INFO info{};
        info.format = i;
        // Entries without a name or an extension are left out, so the list can be shorter than the
        // count.
        if (sf_command(nullptr, SFC_GET_FORMAT_MAJOR, &info, sizeof(info)) == 0 && info.name && info.extension)
            formats.emplace_back(info.name, info.extension);
    }
    return formats;
}
