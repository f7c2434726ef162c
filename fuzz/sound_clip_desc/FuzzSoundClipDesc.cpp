// A sound clip's description as sound cells and clip drags store it: the
// old 112-byte record (version 31) or the current one with its envelope
// (version 32; first byte: which). What reads stores again and reads back
// the same.

#include "Service/Sound/SE_SoundBufferDesc.h"

#include "fuzz/FuzzSupport.h"
#include "fuzz/stored_form/FuzzStoredForm.h"

#include <string>

namespace {
const int kVersions[] = {31, 32};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SE_SoundBufferDesc desc;
    long fadeIn = 0, fadeOut = 0;
    const bool read = CvnFuzz::ReadVersioned(data, size, kVersions, [&](CPersistentStore& store) {
        if (store.GetFileVersion() <= kSoundDescLastOldVersion) {
            desc.LoadOldFormat(store, fadeIn, fadeOut);
            desc.FixForOldFormat(fadeIn, fadeOut, 44100);
        } else {
            store >> desc;
        }
    });
    if (!read)
        return 0;
    desc.m_envelope.AddPoint(0.5f);
    desc.m_envelope.MovePoint(0, 1.0f, 0.5f, true);
    DB_MemFile mem;
    CPersistentStore out(&mem, false);
    out << desc;
    DB_MemFile back;
    const std::string first = CvnFuzz::BytesOf(mem);
    back.Write(first.data(), static_cast<unsigned long>(first.size()));
    back.Reset();
    CPersistentStore in(&back, false);
    SE_SoundBufferDesc again;
    in >> again;
    DB_MemFile second;
    CPersistentStore out2(&second, false);
    out2 << again;
    if (CvnFuzz::BytesOf(second) != first)
        CvnFuzz::Fail("a clip description read back differently from what was stored");
    return 0;
}

extern "C" int CvnFuzzWriteSeeds(const char* folder)
{
    const std::string dir = folder;
    SE_SoundBufferDesc d;
    d.m_startTime = 0.5f;
    d.m_stopTime = 2.0f;
    d.m_startFrame = 12;
    d.m_stopFrame = 48;
    d.m_loopCount = 2;
    d.m_envelope.FadeInAndFadeOut(0.25f, 1.0f, 3.0f);
    const std::string current = CvnFuzz::StoredSeed(kVersions, 1, [&](CPersistentStore& s) { s << d; });
    CvnFuzz::WriteFile(dir + "/envelope-v32", current.data(), current.size());
    // An old record: 0.25 s to 2 s, frames 10 to 58, fade mode 3 with both positions.
    std::string old(112, '\0');
    const unsigned char times[] = {0, 0, 0, 0, 0, 0, 0xD0, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0x40};
    old.replace(0, 16, reinterpret_cast<const char*>(times), 16);
    old[16] = 10;
    old[20] = 58;
    old[24] = 1;
    old[29] = 3;
    old[40] = char(0x22);
    old[41] = char(0x56); // fade in to sample 22050
    old[48] = char(0x44);
    old[49] = char(0xAC); // fade out from sample 44100
    const std::string oldSeed = CvnFuzz::VersionedSeed(0, old);
    CvnFuzz::WriteFile(dir + "/old-fades-v31", oldSeed.data(), oldSeed.size());
    return 0;
}
