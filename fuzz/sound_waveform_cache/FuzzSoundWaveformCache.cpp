// The waveform cache "<sound>.wff" beside a sound in a project's Sound
// folder: "BINW" pairs or "TXTW" text pairs. What reads writes again as
// "BINW" and reads back the same.

#include "Service/Sound/SE_SoundData.h"

#include "fuzz/FuzzSupport.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {
// unique_ptr does not call its deleter on null, so a failed tmpfile or fopen never reaches fclose.
struct Closer
{
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, Closer>;

File Over(const std::uint8_t* data, std::size_t size)
{
    File f(std::tmpfile());
    if (f && size)
        std::fwrite(data, 1, size, f.get());
    if (f)
        std::rewind(f.get());
    return f;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    File in = Over(data, size);
    if (!in)
        return 0;
    const std::unique_ptr<SE_SoundData::WaveForm> wave = SE_SoundData::ReadWaveForm(in.get());
    if (!wave)
        return 0;
    // The mark takes four bytes and each point two, an odd last byte being dropped: 7 bytes give
    // (7 - 4) / 2 = 1 point.
    if (size >= 4 && std::string(reinterpret_cast<const char*>(data), 4) == "BINW" && wave->size() != (size - 4) / 2)
        CvnFuzz::Fail("a binary cache gave another number of points than its pairs");
    File out(std::tmpfile());
    if (!out || !SE_SoundData::WriteWaveForm(out.get(), *wave))
        CvnFuzz::Fail("a waveform read could not be written");
    // Writing leaves the position at the end, and C requires a reposition between writing and
    // reading the same stream.
    std::rewind(out.get());
    const std::unique_ptr<SE_SoundData::WaveForm> again = SE_SoundData::ReadWaveForm(out.get());
    // The points are compared, not the bytes: a text table comes back as BINW, and an odd last
    // byte is gone.
    if (!again || *again != *wave)
        CvnFuzz::Fail("a written waveform read back differently");
    return 0;
}

extern "C" int CvnFuzzWriteSeeds(const char* folder)
{
    const std::string dir = folder;
    SE_SoundData::WaveForm wave;
    // The pairs run from (-128, 127) to (124, -125), nearly the whole range of a signed byte.
    for (int i = 0; i < 64; ++i)
        wave.emplace_back(char(i * 4 - 128), char(127 - i * 4));
    File f(std::fopen((dir + "/binary.wff").c_str(), "wb"));
    if (!f || !SE_SoundData::WriteWaveForm(f.get(), wave))
        CvnFuzz::Fail("a seed could not be written");
    CvnFuzz::WriteFile(dir + "/text.wff", std::string("TXTW -3 5 0x10 7\n012 -0x7f"));
    CvnFuzz::WriteFile(dir + "/odd.wff", std::string("BINW\x01\x02\x03", 7));
    return 0;
}
