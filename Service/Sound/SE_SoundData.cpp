#include "Service/Sound/SE_SoundData.h"

#include "Platform/Audio/PLA_SoundFile.h"
#include "Service/Persistence/CDatabaseManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {
bool ReadWhole(const PL_FileSpec& file, std::vector<unsigned char>& out)
{
    const std::string path = file.GetUTF8Path();
    if (path.empty() || !file.IsFile())
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool WriteWhole(const PL_FileSpec& file, const unsigned char* bytes, std::size_t size)
{
    const std::string path = file.GetUTF8Path();
    if (path.empty())
        return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    out.close();
    return bool(out);
}

// What 16-bit samples read back as at full scale.
constexpr float kFullScale = 32767.0f / 32768.0f;

char ToByte(float v)
{
    return static_cast<char>(std::lround(std::clamp(v, -1.0f, 1.0f) * 127.0f));
}
} // namespace

SE_SoundData::~SE_SoundData() = default;

const unsigned char* SE_SoundData::GetSoundDataPtr(unsigned long& size) const
{
    size = static_cast<unsigned long>(m_bytes.size());
    return m_bytes.empty() ? nullptr : m_bytes.data();
}

int SE_SoundData::GetSoundFormat(SoundFormat& format) const
{
    format = m_format;
    return format.type;
}

bool SE_SoundData::IsSameSound(const unsigned char* bytes, unsigned long size) const
{
    return size == m_bytes.size() && (size == 0 || std::memcmp(bytes, m_bytes.data(), size) == 0);
}

bool SE_SoundData::IsSafeFileName(const UT_String& name)
{
    if (name.empty() || name == UT_String(".") || name == UT_String(".."))
        return false;
    return name.find(u'/') == UT_String::npos && name.find(u'\\') == UT_String::npos &&
           name.find(u'\0') == UT_String::npos;
}

bool SE_SoundData::TakeBytes(std::vector<unsigned char> bytes, const UT_String& name)
{
    PLA_SoundInfo info;
    if (!PLA_ReadSound(bytes.data(), bytes.size(), info))
        return false;
    m_bytes = std::move(bytes);
    m_name = name;
    m_format.type = 1;
    m_format.sampleRate = static_cast<unsigned long>(info.sampleRate);
    m_format.channels = info.channels;
    m_format.duration = static_cast<float>(info.Duration());
    m_waveDone = false;
    m_wave.clear();
    return true;
}

bool SE_SoundData::OpenFile_priv(const UT_String& name, const PL_FileSpec& folder)
{
    if (!IsSafeFileName(name) || !folder.IsValid())
        return false;
    PL_FileSpec file = folder;
    file.Add(name);
    std::vector<unsigned char> bytes;
    if (!ReadWhole(file, bytes) || !TakeBytes(std::move(bytes), name))
        return false;
    m_savedIn = folder;
    return true;
}

bool SE_SoundData::ImportFile_priv(const PL_FileSpec& file, const UT_String& name)
{
    std::vector<unsigned char> bytes;
    return ReadWhole(file, bytes) && TakeBytes(std::move(bytes), name);
}

bool SE_SoundData::ImportFile_priv(const char* bytes, unsigned long size, const UT_String& name)
{
    if (!bytes || size == 0)
        return false;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    return TakeBytes(std::vector<unsigned char>(b, b + size), name);
}

PL_FileSpec SE_SoundData::WaveFormCacheFile(const PL_FileSpec& folder, const UT_String& name)
{
    PL_FileSpec file = folder;
    file.Add(name + UT_String(".wfm"));
    return file;
}

bool SE_SoundData::DoSave(const PL_FileSpec& folder)
{
    if (!IsSafeFileName(m_name) || !folder.IsValid() || m_bytes.empty())
        return false;
    PL_FileSpec file = folder;
    file.Add(m_name);
    if (!file.IsFile() && !WriteWhole(file, m_bytes.data(), m_bytes.size()))
        return false;
    const PL_FileSpec cache = WaveFormCacheFile(folder, m_name);
    if (!cache.IsFile()) {
        const auto& wave = GetWaveForm();
        WriteWhole(cache, reinterpret_cast<const unsigned char*>(wave.data()), wave.size() * sizeof(WavePair));
    }
    m_savedIn = folder;
    return true;
}

void SE_SoundData::RemoveFile(const PL_FileSpec& folder)
{
    if (!m_savedIn.IsValid() || !IsSafeFileName(m_name))
        return;
    PL_FileSpec file = folder;
    file.Add(m_name);
    CDatabaseManager::AddDeleteFileEntry(file);
    CDatabaseManager::AddDeleteFileEntry(WaveFormCacheFile(folder, m_name));
}

const std::vector<SE_SoundData::WavePair>& SE_SoundData::GetWaveForm(bool* clipped) const
{
    if (!m_waveDone) {
        m_waveDone = true;
        m_wave.clear();
        m_clipped = false;
        PLA_SoundInfo info;
        std::vector<float> samples;
        if (PLA_ReadSound(m_bytes.data(), m_bytes.size(), info, &samples) && info.channels > 0) {
            const std::size_t frames = samples.size() / static_cast<std::size_t>(info.channels);
            const double perPair = double(info.sampleRate) / kWavePairsPerSecond;
            const std::size_t pairs = static_cast<std::size_t>(std::ceil(double(frames) / perPair));
            m_wave.reserve(pairs);
            for (std::size_t p = 0; p < pairs; ++p) {
                const std::size_t from = static_cast<std::size_t>(p * perPair);
                const std::size_t to = std::min(frames, std::max(from + 1, static_cast<std::size_t>((p + 1) * perPair)));
                float lo = 1.0f, hi = -1.0f;
                for (std::size_t f = from; f < to; ++f) {
                    float sum = 0.0f;
                    for (int c = 0; c < info.channels; ++c) {
                        const float s = samples[f * info.channels + c];
                        sum += s;
                        if (std::fabs(s) >= kFullScale)
                            m_clipped = true;
                    }
                    const float v = sum / static_cast<float>(info.channels);
                    lo = std::min(lo, v);
                    hi = std::max(hi, v);
                }
                m_wave.emplace_back(ToByte(lo), ToByte(hi));
            }
        }
    }
    if (clipped)
        *clipped = m_clipped;
    return m_wave;
}

void SE_SoundData::SetTemplateImageBuffer(const DD_DragObject::TemplateImageBufferStruct* image)
{
    m_image.reset(image ? new DD_DragObject::TemplateImageBufferStruct(*image) : nullptr);
}
