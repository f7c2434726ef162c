// A whole SWF file through the movie reader (header, decompression, the tag
// walk, sprites), then what the import does with what was read: every font,
// shape and text bloated, every ADPCM sound and stream block decoded, and
// every frame walked through its sprites. Nothing may read past its data,
// and no allocation may grow beyond a bound tied to the file's size.

#include "Service/Swf/Model/FL_Adpcm.h"
#include "Service/Swf/Model/FL_Dump.h"
#include "Service/Swf/Model/FL_Geometry.h"
#include "Service/Swf/Model/FL_Movie.h"
#include "Service/Swf/Model/FL_Read.h"
#include "Service/Swf/Model/FL_Sound.h"
#include "Service/Swf/Model/FL_Sprite.h"
#include "Service/Swf/Model/FL_Text.h"
#include "TestSupport/Swf/CvnSwfBuilder.h"

#include "fuzz/FuzzSupport.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The frames the data's own bits can hold (the smallest code is 2 bits).
unsigned FramesHeld(unsigned bytes, unsigned channels, std::uint32_t asked)
{
    const unsigned long long held = (unsigned long long)bytes * 8u / (2u * channels) + 1u;
    return unsigned(std::min<unsigned long long>(asked, held));
}

void Decode(const flaSound& sound, const unsigned char* data, unsigned length, std::uint32_t frames)
{
    if (sound.GetCompressFormat() != flaSound::eADPCM || !data || !length)
        return;
    const bool stereo = sound.GetChannels() == 2;
    const unsigned n = FramesHeld(length, stereo ? 2 : 1, frames);
    std::vector<short> out(std::size_t(n) * (stereo ? 2 : 1));
    FL_Adpcm(stereo, 0).Decompress(data, length, out.data(), n);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 24))
        return 0;
    flaMovie movie;
    if (!movie.ReadMovieFromBuffer(data, int(size), nullptr))
        return 0;
    movie.buildBloatedFonts();
    for (int i = 0; i < movie.GetCharacterCount(); ++i) {
        flaCharacter* character = movie.GetCharacterAt(i);
        if (auto* text = dynamic_cast<flaTextGeometry*>(character))
            text->BuildBloated(movie);
        else if (auto* shape = dynamic_cast<flaGeometry*>(character))
            shape->BuildBloated();
    }
    for (const auto& sound : movie.GetSounds())
        if (!sound->IsStreamed())
            Decode(*sound, sound->GetSamplePtr(), sound->GetSize(), sound->GetSampleCount());
    for (int f = 0; f < movie.GetFrameCount(); ++f) {
        const flaFrame* frame = movie.GetFrame(f);
        if (movie.GetReadStream() && frame->GetStreamedSound())
            Decode(*movie.GetReadStream(), frame->GetStreamedSound()->GetData(),
                   frame->GetStreamedSound()->GetLength(), movie.GetReadStream()->GetSampleCount());
        long walked = 0;
        for (flaCharacterInfoIterator walk(frame->CharacterBeginIter()); !walk.End(); walk.Next()) {
            flaCharacterInfoIterator::Holder<flaMatrix> m;
            walk.GetMatrix(m);
            if (++walked > flaCharacterInfoIterator::kMaxVisits)
                CvnFuzz::Fail("a frame's walk went past its bound");
        }
        std::vector<const flaSoundInfo*> events;
        frame->GetAllSoundEvent(events);
    }
    return 0;
}

extern "C" int CvnFuzzWriteSeeds(const char* folder)
{
    using namespace CvnSwf;
    const std::string dir = folder;
    auto seed = [&](const char* name, const Bytes& bytes) {
        CvnFuzz::WriteFile(dir + "/" + name, bytes.data(), bytes.size());
    };
    const Matrix at = Translate(200, 400);
    const Matrix moved = Translate(800, 400);
    Cxform half;
    half.mult = true;
    half.add = true;
    half.mr = 128;
    half.ab = 40;
    Header h;
    h.frames = 3;
    const std::vector<Bytes> square = {SolidRectShape(1, 0, 0, 1000, 1000, 0xFF0000FF), PlaceObject2(1, 1, &at),
                                       ShowFrame(), PlaceObject2(1, -1, &moved, &half, true), ShowFrame(),
                                       RemoveObject2(1), ShowFrame(), End()};
    seed("moving-square-plain", Movie(h, square));
    seed("moving-square-compressed", Movie(h, square, true));

    Bits sprite;
    sprite.U16(2);
    sprite.U16(2);
    sprite.Append(PlaceObject2(1, 1, &at));
    sprite.Append(ShowFrame());
    sprite.Append(PlaceObject2(1, -1, &moved, nullptr, true));
    sprite.Append(ShowFrame());
    sprite.Append(End());
    seed("sprite-placed-twice", Movie(h, {SolidRectShape(1, 0, 0, 500, 500, 0x00FF0080), Tag(39, sprite.Get(), true),
                                          PlaceObject2(1, 2, &at), PlaceObject2(2, 2, &moved), ShowFrame(),
                                          ShowFrame(), ShowFrame(), Tag(24, {}), End()}));

    // An ADPCM event sound started in frame 1, and a stream of two blocks.
    std::vector<short> pcm(400);
    for (std::size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = short((i * 977) % 20000 - 10000);
    std::vector<unsigned char> adpcm;
    FL_Adpcm(false, 4).Compress(pcm.data(), adpcm, 400);
    Bits sound;
    sound.U16(3);
    sound.U8(0x1 << 4 | 0x2 << 2 | 0x2); // ADPCM, 22 kHz, 16 bits, mono
    sound.U32(400);
    sound.Append(adpcm);
    Bits start;
    start.U16(3);
    start.U8(0x08);
    start.U8(2);
    for (int p = 0; p < 2; ++p) {
        start.U32(std::uint32_t(p * 200));
        start.U16(32767);
        start.U16(p ? 0 : 32767);
    }
    Bits head;
    head.U8(0x0A);
    head.U8(0x1 << 4 | 0x2 << 2 | 0x2);
    head.U16(400);
    seed("sounds", Movie(h, {Tag(14, sound.Get()), ShowFrame(), Tag(15, start.Get()), Tag(18, head.Get()),
                             Tag(19, adpcm), ShowFrame(), Tag(19, adpcm), ShowFrame(), End()}));

    // The program's own writer: two frames with the palette tag.
    flaMovie written;
    auto* shape = new flaGeometry(written.GetNewCharacterId());
    flaSubGeometry* sub = shape->AddChildGeometry();
    flaRGBA red;
    red.r = 255;
    red.a = 255;
    auto* style = new flaStyle;
    style->m_fill0 = sub->CreateSolidColour(red, 0);
    auto* stroke = new flaStroke;
    stroke->assign({{0.1f, 0.1f}, {0.2f, 0.1f}, {0.2f, 0.2f}, {0.1f, 0.2f}, {0.1f, 0.1f}});
    sub->AddStroke(stroke, style);
    written.AddNewCharacter(shape);
    written.CreateFrames(2);
    written.GetFrame(0)->PlaceNewCharacterInFrame(flaCharacterInfo(shape, 1));
    written.GetFrame(1)->PlaceNewCharacterInFrame(flaCharacterInfo(shape, 1, flaMatrix(1, 0, 0, 1, 0.25f, 0), -1));
    written.m_paletteFlag = true;
    written.GetPaletteInformation()->AddColourIndex(flaPalette::CreateFlashKey(5, 0, false), 0x1234,
                                                    UT_String("Skin"), UT_String("Characters"));
    flaDump dump(640);
    written.DumpMovie(dump);
    seed("own-writer-with-palette", dump.Buffer());
    return 0;
}
