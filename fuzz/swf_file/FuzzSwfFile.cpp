// A whole SWF file through the movie reader (header, decompression, the tag
// walk, sprites), then what the import does with what was read: every font,
// shape and text bloated, every ADPCM sound and stream block decoded, and
// every frame walked through its sprites, every JPEG bitmap joined and
// decoded with its alpha plane. Nothing may read past its data,
// and no allocation may grow beyond a bound tied to the file's size.

#include "Service/Bitmap/BM_Bitmap.h"
#include "Service/Media/MMX_BitmapSystemQT.h"
#include "Service/Swf/Import/FL_FlashImportBitmap.h"
#include "Service/Swf/Model/FL_Adpcm.h"
#include "Service/Swf/Model/FL_Bitmap.h"
#include "Service/Swf/Model/FL_Dump.h"
#include "Service/Swf/Model/FL_Geometry.h"
#include "Service/Swf/Model/FL_Movie.h"
#include "Service/Swf/Model/FL_Read.h"
#include "Service/Swf/Model/FL_Sound.h"
#include "Service/Swf/Model/FL_Sprite.h"
#include "Service/Swf/Model/FL_Text.h"
#include "TestSupport/Swf/CvnSwfBuilder.h"

#include "fuzz/FuzzSupport.h"

#include <QBuffer>
#include <QImage>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// The frames the data's own bits can hold (the smallest code is 2 bits).
unsigned FramesHeld(unsigned bytes, unsigned channels, std::uint32_t asked)
{
    // For example, 100 bytes of mono give 800 / 2 + 1 = 401 frames, and of stereo 800 / 4 + 1 =
    // 201. The product is taken in 64 bits so that a large byte count cannot wrap, and the result
    // never exceeds the count asked for.
    const unsigned long long held = (unsigned long long)bytes * 8u / (2u * channels) + 1u;
    return unsigned(std::min<unsigned long long>(asked, held));
}

// Passes over sounds in other formats and empty data. The frame count comes from the file, so it
// is cut to what the bytes can hold before it sizes the buffer.
void Decode(const flaSound& sound, const unsigned char* data, unsigned length, std::uint32_t frames)
{
    if (sound.GetCompressFormat() != flaSound::eADPCM || !data || !length)
        return;
    const bool stereo = sound.GetChannels() == 2;
    const unsigned n = FramesHeld(length, stereo ? 2 : 1, frames);
    // One short for each channel of each frame, while the decoder is told the number of frames.
    std::vector<short> out(std::size_t(n) * (stereo ? 2 : 1));
    FL_Adpcm(stereo, 0).Decompress(data, length, out.data(), n);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // 16 MiB, which also keeps the size within the reader's int parameter.
    if (size > (1u << 24))
        return 0;
    CvnFuzz::EnsureApplication();
    MMX_BitmapSystemQT::Install();
    flaMovie movie;
    if (!movie.ReadMovieFromBuffer(data, int(size), nullptr))
        return 0;
    // Done before the characters are visited, because building a text below works from the movie
    // and its fonts.
    movie.buildBloatedFonts();
    for (int i = 0; i < movie.GetCharacterCount(); ++i) {
        flaCharacter* character = movie.GetCharacterAt(i);
        // A text needs the movie to build, other geometry does not. A character of neither type is
        // passed over.
        if (auto* text = dynamic_cast<flaTextGeometry*>(character))
            text->BuildBloated(movie);
        else if (auto* shape = dynamic_cast<flaGeometry*>(character))
            shape->BuildBloated();
    }
    for (const auto& jpeg : movie.GetJPEGs()) {
        flaBitsJpegBase::JPEGData joined;
        if (!jpeg->InitJpegData(joined))
            continue;
        unsigned width = 0, height = 0;
        // The width and height are not used; the call makes the frame header search run over the
        // joined bytes.
        FL_FlashImportBitmap::JpegFrameSize(joined.data, std::size_t(joined.length), width, height);
        // Looks the bitmap up again by its id and may return null, which is accepted.
        std::unique_ptr<BM_Bitmap> decoded(ImportJpeg(movie, unsigned(jpeg->m_id)));
        // The width is widened before the multiplication, so huge sizes cannot wrap to a small
        // product. 4500 by 4500 gives 81000000 and passes; 4501 by 4500 gives 81018000 and fails.
        if (decoded && std::uint64_t(decoded->GetWidth()) * decoded->GetHeight() * 4 > 81000001ull)
            CvnFuzz::Fail("a bitmap larger than the largest one was decoded");
    }
    for (const auto& sound : movie.GetSounds())
        if (!sound->IsStreamed())
            Decode(*sound, sound->GetSamplePtr(), sound->GetSize(), sound->GetSampleCount());
    for (int f = 0; f < movie.GetFrameCount(); ++f) {
        const flaFrame* frame = movie.GetFrame(f);
        // A block carries no format of its own and is decoded with that of the stream head, so
        // both must be present. The head's sample count is only an upper request, which the
        // block's length cuts down.
        if (movie.GetReadStream() && frame->GetStreamedSound())
            Decode(*movie.GetReadStream(), frame->GetStreamedSound()->GetData(),
                   frame->GetStreamedSound()->GetLength(), movie.GetReadStream()->GetSampleCount());
        long walked = 0;
        // Visits what the frame shows, going into sprites, which can hold further sprites. Exactly
        // kMaxVisits steps are allowed, and one more is a failure.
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

// A small JPEG made by Qt's writer, for the bitmap seeds.
static CvnSwf::Bytes SeedJpeg()
{
    // The two halves are 8 pixels wide, the size of a JPEG block, so each block has one flat
    // colour.
    QImage image(16, 8, QImage::Format_RGB32);
    image.fill(qRgb(100, 50, 0));
    for (int y = 0; y < 8; ++y)
        for (int x = 8; x < 16; ++x)
            image.setPixel(x, y, qRgb(30, 30, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 90);
    return CvnSwf::Bytes(bytes.begin(), bytes.end());
}

extern "C" int CvnFuzzWriteSeeds(const char* folder)
{
    using namespace CvnSwf;
    CvnFuzz::EnsureApplication();
    const std::string dir = folder;
    auto seed = [&](const char* name, const Bytes& bytes) {
        CvnFuzz::WriteFile(dir + "/" + name, bytes.data(), bytes.size());
    };
    // SWF measures in twips, twenty to a pixel, so this moves by 10 and 20 pixels.
    const Matrix at = Translate(200, 400);
    const Matrix moved = Translate(800, 400);
    Cxform half;
    half.mult = true;
    half.add = true;
    // A multiplier of 256 means one, so 128 halves the red, and 40 is added to the blue.
    half.mr = 128;
    half.ab = 40;
    Header h;
    h.frames = 3;
    // Frame 1 places the shape, frame 2 moves and tints what is at depth 1 without naming a
    // character, and frame 3 removes it. The three ShowFrame tags match the header's count.
    const std::vector<Bytes> square = {SolidRectShape(1, 0, 0, 1000, 1000, 0xFF0000FF), PlaceObject2(1, 1, &at),
                                       ShowFrame(), PlaceObject2(1, -1, &moved, &half, true), ShowFrame(),
                                       RemoveObject2(1), ShowFrame(), End()};
    seed("moving-square-plain", Movie(h, square));
    seed("moving-square-compressed", Movie(h, square, true));

    Bits sprite;
    // The sprite's id, then its frame count, which must agree with the two ShowFrame tags inside
    // it.
    sprite.U16(2);
    sprite.U16(2);
    sprite.Append(PlaceObject2(1, 1, &at));
    sprite.Append(ShowFrame());
    sprite.Append(PlaceObject2(1, -1, &moved, nullptr, true));
    sprite.Append(ShowFrame());
    sprite.Append(End());
    // The shape is defined before the sprite that uses it. The main timeline has three frames and
    // the sprite two, so the sprite runs out first.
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
    // Names the sound by id 3. The flag 0x08 announces an envelope, and the next byte says it has
    // two points.
    start.U16(3);
    start.U8(0x08);
    start.U8(2);
    for (int p = 0; p < 2; ++p) {
        start.U32(std::uint32_t(p * 200));
        start.U16(32767);
        // The right level drops to 0 at the second point while the left stays up.
        start.U16(p ? 0 : 32767);
    }
    // The head goes before the blocks of tag 19, which rely on its format; its second byte matches
    // the event sound's.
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
    // The palette is dumped along with the movie, so the flag and the entry are set before
    // DumpMovie.
    written.m_paletteFlag = true;
    written.GetPaletteInformation()->AddColourIndex(flaPalette::CreateFlashKey(5, 0, false), 0x1234,
                                                    UT_String("Skin"), UT_String("Characters"));
    flaDump dump(640);
    written.DumpMovie(dump);
    seed("own-writer-with-palette", dump.Buffer());

    // Bitmaps of every kind, filling shapes.
    const Bytes jpeg = SeedJpeg();
    Matrix pixels;
    pixels.scale = true;
    // 20 in 16.16 fixed point: one bitmap pixel covers 20 twips, so the 16 by 8 picture fills the
    // 320 by 160 rectangle.
    pixels.sx = pixels.sy = 20 << 16;
    // Splits one JPEG into shared tables and an image without them. Both parts open with their own
    // start marker.
    Bytes tables = {0xFF, 0xD8}, image = {0xFF, 0xD8};
    for (std::size_t pos = 2; pos + 4 <= jpeg.size() && jpeg[pos] == 0xFF;) {
        const std::size_t length = std::size_t(jpeg[pos + 2]) << 8 | jpeg[pos + 3];
        // The scan data after this marker has no length to step by, so the rest is copied whole,
        // end marker included.
        if (jpeg[pos + 1] == 0xDA) {
            image.insert(image.end(), jpeg.begin() + long(pos), jpeg.end());
            break;
        }
        // Quantization (0xDB) and Huffman (0xC4) tables go to the shared part, other segments to
        // the image.
        Bytes& to = (jpeg[pos + 1] == 0xDB || jpeg[pos + 1] == 0xC4) ? tables : image;
        to.insert(to.end(), jpeg.begin() + long(pos), jpeg.begin() + long(pos + 2 + length));
        // The length counts its own two bytes but not the marker's: a length of 67 means a step of
        // 69.
        pos += 2 + length;
    }
    tables.insert(tables.end(), {0xFF, 0xD9});
    Bits bits;
    bits.U16(4);
    bits.Append(image);
    Header one;
    // The alpha plane has one byte for each of the 16 * 8 pixels. Bitmap 4 depends on the tables
    // in tag 8, and the shape comes after the four bitmaps it fills with.
    seed("bitmaps", Movie(one, {BitsJpeg2(2, jpeg), BitsJpeg3(3, jpeg, Bytes(16 * 8, 127)), Tag(8, tables, true),
                                Tag(6, bits.Get(), true), BitsLossless(5, 4, 4, 0xFF3366CC),
                                RectShape(1, 0, 0, 320, 160,
                                          {BitmapFill(2, pixels), BitmapFill(3, pixels, 0x40), BitmapFill(4, pixels),
                                           BitmapFill(5, pixels)},
                                          {}, 1, 2),
                                PlaceObject2(1, 1, &at), ShowFrame(), End()}));
    return 0;
}
