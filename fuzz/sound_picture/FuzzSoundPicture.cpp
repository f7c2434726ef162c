// The picture file "<sound>.img" kept beside a sound of a project's Sound
// folder: four header words, then the picture's bytes. Only the program
// writes one, but a project folder comes from anywhere. (The waveform cache
// "<sound>.wfm" beside it is written, never read: the waveform is drawn
// again from the sound.)

#include "Service/Scene/AS_SoundFileManager.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"

#include "fuzz/FuzzSupport.h"

#include <cstring>
#include <string>

namespace {

std::string Picture(std::int32_t width, std::int32_t height, std::int32_t depth, const std::string& bytes)
{
    std::string out;
    for (const std::int32_t v : {width, height, depth, std::int32_t(bytes.size())})
        for (int i = 0; i < 4; ++i)
            out.push_back(char(std::uint32_t(v) >> (8 * i) & 0xFF));
    return out + bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string sound = CvnFuzz::Scratch() + "/tone.wav";
    CvnFuzz::WriteFile(sound + ".img", data, size);
    const auto image = AS_SoundFileManager::LoadSoundFileAssociatedImage(PL_FileSpec(UT_String::FromUTF8(sound)));
    if (!image)
        return 0;
    if (!image->IsComplete() || image->bytes.size() != image->length || 16 + std::size_t(image->length) > size)
        CvnFuzz::Fail("a picture was read with fewer bytes than it names");
    if (std::memcmp(image->bytes.data(), data + 16, image->length) != 0)
        CvnFuzz::Fail("a picture's bytes differ from the file's");
    return 0;
}

extern "C" int CvnFuzzWriteSeeds(const char* folder)
{
    const std::string dir = folder;
    CvnFuzz::WriteFile(dir + "/2x1-rgba.img", Picture(2, 1, 32, std::string("\1\2\3\4\5\6\7\x08", 8)));
    CvnFuzz::WriteFile(dir + "/1x1-rgb.img", Picture(1, 1, 24, std::string("\xFF\0\x80", 3)));
    return 0;
}
