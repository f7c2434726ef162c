// Compressed sounds and the sound of movies as an import hands them over:
// FFmpeg's reading from memory, the format it measures, and the
// conversion to the player's and the lip-sync's formats. What is read
// must agree with what was measured.

#include "Platform/Movies/PLMV_SoundDecoder.h"

#include "fuzz/FuzzSupport.h"

#include <algorithm>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    PLMV_SoundDecoder decoder;
    if (!decoder.Open(data, size))
        return 0;
    const PLMV_SoundFormat& source = decoder.Source();
    if (source.sampleRate <= 0 || source.channels < 1 || source.channels > 2 || source.frames <= 0)
        CvnFuzz::Fail("a sound was accepted with no rate, a wrong channel count or no frames");
    const struct
    {
        int rate;
        int channels;
    } outputs[] = {{22050, 2}, {8000, 1}};
    std::vector<std::int16_t> block(2 * 4096);
    for (const auto& out : outputs) {
        if (!decoder.SetOutput(out.rate, out.channels))
            continue;
        const std::int64_t frames = decoder.OutputFrames();
        if (frames > source.frames * out.rate / source.sampleRate + 1)
            CvnFuzz::Fail("the conversion made more frames than the rate allows");
        std::int64_t total = 0;
        for (std::int64_t got; (got = decoder.Read(block.data(), 4096)) > 0;)
            total += got;
        if (total != frames)
            CvnFuzz::Fail("reading gave another count than measured");
        decoder.Seek(frames / 2);
        if (decoder.Read(block.data(), 4096) != std::min<std::int64_t>(4096, frames - frames / 2))
            CvnFuzz::Fail("a seek into the track read the wrong count");
    }
    return 0;
}
