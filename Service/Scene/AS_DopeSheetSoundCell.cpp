/*
 * Places a sound on a run of frames and keeps the lip-sync codes and names that go with those
 * frames. The clip's position, times and loop count live in the sound buffer's properties, while
 * the lip-sync vectors are indexed from the clip's start frame, so whatever moves the start must
 * shift the vectors too. A separate flag tells whether the codes still fit the sound; trims and
 * start changes clear it and ValidateLipSync can set it again. The stream operators write and read
 * the clip, and a clip whose sound cannot be found keeps its name and descriptor in place of a
 * buffer.
 */
#include "Service/Scene/AS_DopeSheetSoundCell.h"

#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_Messages.h"
#include "Service/Scene/AS_SoundFileManager.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/UtilitiesSrv/UT_FormatMessage.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int kLastVersionWithFades = 31;
// The number of values written after the count: m_lipSyncValid and m_lipSyncMode. The reader skips
// values beyond the two it knows, so new ones must be appended.
constexpr std::int32_t kFlagCount = 2;

// n is capped at the size, since the names may be fewer than the codes: dropping 12 from 5 names
// empties the vector.
template <class T>
void DropFront(std::vector<T>& v, long n)
{
    v.erase(v.begin(), v.begin() + std::min<long>(n, static_cast<long>(v.size())));
}

// The message for a clip whose sound cannot be found.
void ReportMissing(const UT_String& name)
{
    UT_MessageBox(UT_MessageHandler::eWarning, UT_String(), UT_String("Can't load sound file.\n[E1003]") + name);
}
} // namespace

int AS_DopeSheetSoundCell::FrameRate()
{
    return CAnimationSetObj::s_pAS ? CAnimationSetObj::s_pAS->GetFrameRate() : 1;
}

void AS_DopeSheetSoundCell::Clone(AS_DopeSheetSoundCell& target) const
{
    target.m_lipSyncCodes = m_lipSyncCodes;
    target.m_lipSyncNames = m_lipSyncNames;
    target.m_lipSyncValid = m_lipSyncValid;
    target.m_lipSyncMode = m_lipSyncMode;
    target.m_missingName = m_missingName;
    target.m_missingDesc = m_missingDesc;
    target.m_buffer = m_buffer ? SE_SoundBufferFactoryAbstract::m_impl->Clone(m_buffer) : nullptr;
}

UT_SharedPtr<SE_SoundData> AS_DopeSheetSoundCell::GetSoundData() const
{
    return m_buffer ? m_buffer->GetSoundData() : nullptr;
}

bool AS_DopeSheetSoundCell::GetProperties(SE_SoundBufferDesc* desc) const
{
    if (!m_buffer)
        return false;
    if (desc)
        *desc = m_buffer->GetProperties();
    return true;
}

bool AS_DopeSheetSoundCell::SetProperties(const SE_SoundBufferDesc* desc)
{
    if (!m_buffer || !desc)
        return false;
    const float oldStart = m_buffer->GetProperties().m_startTime;
    // Only a new start time clears the flag. A change of the stop alone leaves it set, so
    // LipSyncIsValid has to compare the lengths too.
    if (desc->m_startTime != oldStart)
        m_lipSyncValid = false;
    m_buffer->SetProperties(*desc);
    if (!m_lipSyncCodes.empty()) {
        const float rate = static_cast<float>(FrameRate());
        // An earlier start puts rest codes in front so that the old codes stay on their part of
        // the sound: from 1.0 to 0.5 seconds at 24 frames a second, n is 12. A later start drops
        // that many from the front.
        if (desc->m_startTime < oldStart) {
            const long n = static_cast<long>(rate * (oldStart - desc->m_startTime));
            m_lipSyncCodes.insert(m_lipSyncCodes.begin(), static_cast<std::size_t>(n), 0);
            m_lipSyncNames.insert(m_lipSyncNames.begin(), static_cast<std::size_t>(n), UT_String());
            m_lipSyncValid = false;
        } else if (desc->m_startTime > oldStart) {
            const long n = static_cast<long>(rate * (desc->m_startTime - oldStart));
            DropFront(m_lipSyncCodes, n);
            DropFront(m_lipSyncNames, n);
            m_lipSyncValid = false;
        }
    }
    return true;
}

long AS_DopeSheetSoundCell::GetStartFrame() const
{
    return m_buffer ? static_cast<long>(m_buffer->GetProperties().m_startFrame) : 0;
}

long AS_DopeSheetSoundCell::GetStopFrame() const
{
    return m_buffer ? static_cast<long>(m_buffer->GetProperties().m_stopFrame) : 0;
}

long AS_DopeSheetSoundCell::FrameCount() const
{
    // The stop frame is exclusive: start 10 and stop 34 make 24 frames, 10 to 33.
    return GetStopFrame() - GetStartFrame();
}

bool AS_DopeSheetSoundCell::IsEditable() const
{
    return !m_buffer || m_buffer->GetProperties().m_loopCount < 2;
}

void AS_DopeSheetSoundCell::ClearLipSync(bool valid)
{
    m_lipSyncCodes.clear();
    m_lipSyncNames.clear();
    m_lipSyncValid = valid;
}

long AS_DopeSheetSoundCell::ValidateLipSync()
{
    const long frames = FrameCount();
    if (static_cast<unsigned long>(m_lipSyncCodes.size()) >= static_cast<unsigned long>(frames))
        m_lipSyncValid = true;
    return frames;
}

bool AS_DopeSheetSoundCell::LipSyncIsValid() const
{
    return m_lipSyncValid && static_cast<unsigned long>(m_lipSyncCodes.size()) >= static_cast<unsigned long>(FrameCount());
}

void AS_DopeSheetSoundCell::SetLipSyncInfo(long frame, int code, bool invalidate)
{
    const long i = frame - GetStartFrame();
    if (i < 0 || i >= FrameCount())
        return;
    // Frames skipped between the old end and this one get 0, which GetLipSyncInfo reports as
    // kRestCode: setting index 5 in a vector of 3 fills 3 and 4 with 0.
    if (static_cast<long>(m_lipSyncCodes.size()) < i + 1)
        m_lipSyncCodes.resize(static_cast<std::size_t>(i + 1), 0);
    m_lipSyncCodes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(code);
    if (invalidate)
        m_lipSyncValid = false;
}

void AS_DopeSheetSoundCell::SetLipSyncInfo(long frame, const UT_String& name)
{
    const long i = frame - GetStartFrame();
    if (i < 0 || i >= FrameCount())
        return;
    if (static_cast<long>(m_lipSyncNames.size()) < i + 1)
        m_lipSyncNames.resize(static_cast<std::size_t>(i + 1));
    m_lipSyncNames[static_cast<std::size_t>(i)] = name;
}

bool AS_DopeSheetSoundCell::GetLipSyncInfo(long frame, int& code, UT_String& name) const
{
    name.clear();
    const long i = frame - GetStartFrame();
    // The bound is the number of stored codes, not the frame count. On false, code keeps its old
    // value while name is already cleared.
    if (i < 0 || i >= static_cast<long>(m_lipSyncCodes.size()))
        return false;
    if (i < static_cast<long>(m_lipSyncNames.size()))
        name = m_lipSyncNames[static_cast<std::size_t>(i)];
    const int stored = m_lipSyncCodes[static_cast<std::size_t>(i)];
    code = stored == 0 ? kRestCode : stored;
    return true;
}

void AS_DopeSheetSoundCell::TrimFrameAtStart(long n)
{
    if (n <= 0 || !m_buffer)
        return;
    m_lipSyncValid = false;
    SE_SoundBufferDesc d = m_buffer->GetProperties();
    // Frame and time have to move together: at 24 frames a second, trimming 12 frames takes the
    // start from frame 10 to 22 and adds 0.5 to the start time. Dropping 12 codes keeps index 0 on
    // the new start frame.
    d.m_startFrame += static_cast<std::uint32_t>(n);
    d.m_startTime += static_cast<float>(n) / static_cast<float>(FrameRate());
    m_buffer->SetProperties(d);
    if (!m_lipSyncCodes.empty()) {
        DropFront(m_lipSyncCodes, n);
        DropFront(m_lipSyncNames, n);
    }
}

void AS_DopeSheetSoundCell::TrimFrameAtEnd(long n)
{
    if (n <= 0 || !m_buffer)
        return;
    m_lipSyncValid = false;
    SE_SoundBufferDesc d = m_buffer->GetProperties();
    d.m_stopFrame -= static_cast<std::uint32_t>(n);
    // The stop time is computed from the new frame count rather than reduced: start 10 and stop 34
    // trimmed by 12 leave 12 frames, so at 24 frames a second it is the start time plus 0.5. Codes
    // beyond the new stop stay in the vector.
    d.m_stopTime = d.m_startTime + static_cast<float>(static_cast<long>(d.m_stopFrame) - static_cast<long>(d.m_startFrame)) /
                                       static_cast<float>(FrameRate());
    m_buffer->SetProperties(d);
}

unsigned long AS_DopeSheetSoundCell::GetSize() const
{
    unsigned long size = 4 + static_cast<unsigned long>(m_lipSyncCodes.size());
    for (const UT_String& name : m_lipSyncNames)
        size += 4 + static_cast<unsigned long>(name.length()) + 1;
    return size + (m_buffer ? m_buffer->GetSize() : 0);
}

UT_String AS_DopeSheetSoundCell::GetExposureSymbole(unsigned long frame, int frameRate) const
{
    if (!m_buffer)
        return UT_String();
    const SE_SoundBufferDesc d = m_buffer->GetProperties();
    const UT_String name = m_buffer->GetSoundName();
    if (frame == d.m_startFrame)
        return d.m_loopCount >= 2 ? name + UT_FormatMessage(" x%d", static_cast<int>(d.m_loopCount)) : name;
    const unsigned long offset = frame - d.m_startFrame;
    const long startOffset = static_cast<long>(d.m_startTime * static_cast<float>(frameRate));
    const float pass = (d.m_stopTime - d.m_startTime) * static_cast<float>(frameRate);
    UT_String text;
    // A pass of no length has no further passes to mark.
    if (pass > 0.0f) {
        const long from = std::max(0L, static_cast<long>(static_cast<float>(offset) / pass - 2.0f));
        for (long k = std::max(1L, from); k < static_cast<long>(d.m_loopCount); ++k) {
            // Pass k starts on the first whole frame at or after k * pass. With a pass of 2.5
            // frames and three loops, the later passes start at offsets 3 and 5, so offset 5 shows
            // the name before its number.
            const float at = std::ceil(static_cast<float>(k) * pass);
            if (at == static_cast<float>(offset)) {
                text = name;
                break;
            }
            if (at > static_cast<float>(offset))
                break;
        }
    }
    // Numbers count from 1 at the start of the sound, not of the clip: offset 5 with 12 frames cut
    // from the sound's start gives 18.
    return text + UT_FormatMessage(" %d", static_cast<long>(offset) + 1 + startOffset);
}

CPersistentStore& operator<<(CPersistentStore& store, const AS_DopeSheetSoundCell& clip)
{
    const UT_SharedPtr<SE_SoundData> sound = clip.GetSoundData();
    // Without a buffer the name and descriptor kept at loading are written back, so a missing
    // sound does not lose its reference when saved.
    store << (sound ? sound->GetName() : clip.m_missingName);
    store << (clip.m_buffer ? clip.m_buffer->GetProperties() : clip.m_missingDesc);
    if (store.IsStream1File()) {
        unsigned long size = 0;
        const unsigned char* bytes = sound ? sound->GetSoundDataPtr(size) : nullptr;
        store << static_cast<std::uint32_t>(bytes ? size : 0);
        if (bytes)
            store.StoreBuffer(bytes, static_cast<unsigned>(size));
    }
    store << kFlagCount << clip.m_lipSyncValid << clip.m_lipSyncMode;
    store << static_cast<std::uint32_t>(clip.m_lipSyncCodes.size());
    for (std::uint8_t c : clip.m_lipSyncCodes)
        store << c;
    store << static_cast<std::uint32_t>(clip.m_lipSyncNames.size());
    for (const UT_String& n : clip.m_lipSyncNames)
        store << n;
    return store;
}

CPersistentStore& operator>>(CPersistentStore& store, AS_DopeSheetSoundCell& clip)
{
    // Reading goes into a local clip, and the target is assigned only at the end, so an exception
    // on the way leaves it as it was.
    AS_DopeSheetSoundCell read;
    UT_String name;
    store >> name;
    SE_SoundBufferDesc desc;
    long fadeIn = -1, fadeOut = -1;
    const bool old = store.GetFileVersion() <= kLastVersionWithFades;
    if (old)
        desc.LoadOldFormat(store, fadeIn, fadeOut);
    else
        store >> desc;

    // A name that fails this test reaches neither manager call, so the clip loads as a missing
    // sound; any embedded bytes are still read to keep the stream in step.
    const bool safe = SE_SoundData::IsSafeFileName(name);
    AS_SoundFileManager* sounds = AS_SoundFileManager::GetInstance();
    UT_SharedPtr<SE_SoundData> sound;
    if (store.IsStream1File()) {
        std::uint32_t size = 0;
        store >> size;
        if (size != 0) {
            store.CheckBytesLeft(size);
            std::vector<unsigned char> bytes(size);
            store.LoadBuffer(bytes.data(), size);
            if (safe && sounds)
                sound = sounds->CreateWithPtr(name, bytes.data(), size, false);
        }
    }
    if (!sound && safe && sounds)
        sound = sounds->CreateOpenFile(name);
    if (sound)
        read.m_buffer = SE_SoundBufferFactoryAbstract::m_impl->Create(sound, desc);
    // The old fades need the sample rate, which is known only once the buffer exists and has
    // computed its format.
    if (read.m_buffer && old) {
        read.m_buffer->ComputeFormat();
        SE_SoundData::SoundFormat format;
        if (read.m_buffer->GetSoundFormat(format) != 0) {
            desc.FixForOldFormat(fadeIn, fadeOut, format.sampleRate);
            read.m_buffer->SetProperties(desc);
        }
    }
    // From here on a failure must not leak the new buffer.
    struct Guard
    {
        SE_SoundBufferIntrf*& buffer;
        bool armed = true;
        ~Guard()
        {
            if (armed)
                delete buffer;
        }
    } guard{read.m_buffer};

    std::int32_t flags = 0;
    store >> flags;
    if (flags < 0)
        throw DB_Exception(DB_Messages::UnexpectedData(store.GetStreamName(), "E1025"));
    if (flags == 0) {
        read.m_lipSyncValid = false;
    } else {
        store >> read.m_lipSyncValid;
        if (flags >= 2)
            store >> read.m_lipSyncMode;
        // Values past the second are one byte each and skipped: a count of 5 leaves 3 to read.
        store.CheckBytesLeft(static_cast<unsigned long long>(std::max(0, flags - 2)));
        for (std::int32_t i = 2; i < flags; ++i) {
            bool ignored = false;
            store >> ignored;
        }
    }
    std::uint32_t codes = 0;
    store >> codes;
    store.CheckBytesLeft(codes);
    read.m_lipSyncCodes.resize(codes);
    for (std::uint8_t& c : read.m_lipSyncCodes)
        store >> c;
    std::uint32_t names = 0;
    store >> names;
    // Each name takes at least its count.
    store.CheckBytesLeft(static_cast<unsigned long long>(names) * 4);
    read.m_lipSyncNames.resize(names);
    for (UT_String& n : read.m_lipSyncNames)
        store >> n;

    if (!read.m_buffer) {
        read.m_missingName = name;
        read.m_missingDesc = desc;
        ReportMissing(name);
    }
    guard.armed = false;
    clip = read;
    return store;
}
