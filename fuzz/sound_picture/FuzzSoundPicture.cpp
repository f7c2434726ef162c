// The picture file "<sound name>.img" kept beside a sound of a project's Sound
// folder: four header words (or a mark and four words), then the picture's
// bytes. Only the program
// writes one, but a project folder comes from anywhere. (The waveform cache
// "<sound>.wfm" beside it is written, never read: the waveform is drawn
// again from the sound.)

#include "Service/Scene/AS_SoundFileManager.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"

#include "fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

namespace {

std::string Words(std::initializer_list<std::int32_t> words)
{
    std::string out;
    for (const std::int32_t v : words)
        for (int i = 0; i < 4; ++i)
            out.push_back(char(std::uint32_t(v) >> (8 * i) & 0xFF));
    return out;
}

// The first layout: bits a pixel in place of the format.
std::string OlderPicture(std::int32_t width, std::int32_t height, std::int32_t depth, const std::string& bytes)
{
    return Words({width, height, depth, std::int32_t(bytes.size())}) + bytes;
}

// A picture as the program writes it now.
std::string Picture(int width, int height, int format, const std::string& bytes, const char* name)
{
    const std::string sound = CvnFuzz::Scratch() + "/" + name + ".wav";
    const DD_DragObject::TemplateImageBufferStruct image(width, height, format, unsigned(bytes.size()),
                                                         reinterpret_cast<const unsigned char*>(bytes.data()));
    std::remove((CvnFuzz::Scratch() + "/" + name + ".img").c_str());
    AS_SoundFileManager::SaveSoundFileAssociatedImage(PL_FileSpec(UT_String::FromUTF8(sound)), &image);
    return CvnFuzz::ReadFile(CvnFuzz::Scratch() + "/" + name + ".img");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The picture of "tone.wav" is "tone.img".
    static const std::string sound = CvnFuzz::Scratch() + "/tone.wav";
    CvnFuzz::WriteFile(CvnFuzz::Scratch() + "/tone.img", data, size);
    const auto image = AS_SoundFileManager::LoadSoundFileAssociatedImage(PL_FileSpec(UT_String::FromUTF8(sound)));
    if (!image)
        return 0;
    const std::size_t header = size >= 4 && data[0] == 0xFE && data[1] == 0xFF && data[2] == 0xFF && data[3] == 0xFF
                                   ? 20
                                   : 16;
    if (!image->IsValid() || image->pixels.size() != image->byteCount || header + std::size_t(image->byteCount) > size)
        CvnFuzz::Fail("a picture was read with fewer bytes than it names");
    if (std::memcmp(image->pixels.data(), data + header, image->byteCount) != 0)
        CvnFuzz::Fail("a picture's bytes differ from the file's");
    return 0;
}

extern "C" int CvnFuzzWriteSeeds(const char* folder)
{
    const std::string dir = folder;
    CvnFuzz::WriteFile(dir + "/2x1-rgba.img", OlderPicture(2, 1, 32, std::string("\1\2\3\4\5\6\7\x08", 8)));
    CvnFuzz::WriteFile(dir + "/1x1-rgb.img", OlderPicture(1, 1, 24, std::string("\xFF\0\x80", 3)));
    // Image formats 5 (32-bit words with alpha) and 13 (three bytes).
    CvnFuzz::WriteFile(dir + "/2x1-argb32-format.img",
                       Picture(2, 1, 5, std::string("\1\2\3\4\5\6\7\x08", 8), "argb32"));
    CvnFuzz::WriteFile(dir + "/1x1-rgb888-format.img", Picture(1, 1, 13, std::string("\xFF\0\x80", 3), "rgb888"));
    // The seeds must reach past the header check.
    for (const char* seed : {"/1x1-rgb.img", "/1x1-rgb888-format.img"}) {
        CvnFuzz::WriteFile(CvnFuzz::Scratch() + "/tone.img", CvnFuzz::ReadFile(dir + seed));
        if (!AS_SoundFileManager::LoadSoundFileAssociatedImage(
                PL_FileSpec(UT_String::FromUTF8(CvnFuzz::Scratch() + "/tone.wav"))))
            CvnFuzz::Fail("a seed picture does not read");
    }
    return 0;
}
