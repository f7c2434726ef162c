// The record readers of the SWF model over one tag each: the first input
// byte picks the reader (shapes with and without alpha, DefineFont2 with a
// DefineText over it, the palette tag, DefineSound, the stream head and a
// StartSound record, JPEG framing, an ADPCM stream); the rest is the tag,
// header included. Every parsed shape and text is bloated, and nothing may
// read past the tag or allocate beyond a bound tied to its length.

#include "Service/Swf/Model/FL_Adpcm.h"
#include "Service/Swf/Model/FL_Bitmap.h"
#include "Service/Swf/Model/FL_Dump.h"
#include "Service/Swf/Model/FL_Geometry.h"
#include "Service/Swf/Model/FL_Movie.h"
#include "Service/Swf/Model/FL_Palette.h"
#include "Service/Swf/Model/FL_Read.h"
#include "Service/Swf/Model/FL_Sound.h"
#include "Service/Swf/Model/FL_Text.h"

#include "fuzz/FuzzSupport.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// The first byte, taken modulo the number of kinds, chooses a reader, and the bytes after it are
// its data. These values are therefore part of the input format: reordering them changes what
// existing inputs mean, and eKinds must stay last. Most readers start from a shared flaRead
// standing at the tag header; the font case makes its own to cross two tags, and the ADPCM case
// takes raw bytes with no tag header. The seed writer builds objects, dumps them through the
// model's own writers and puts the kind in front.
enum Kind : unsigned char
{
    eShape = 0,
    eShapeAlpha,
    eFontAndText,
    ePalette,
    eDefineSound,
    eStreamHead,
    eStartSound,
    eJpeg3,
    eAdpcm,
    eKinds
};

// Compares the position with the size of all the reader's data. Standing exactly at the end is
// accepted.
void CheckWithinTag(const flaRead& reader, const char* what)
{
    if (reader.GetPosition() > reader.GetDataSize())
        CvnFuzz::Fail(std::string(what) + " read past its data");
}

// The header and the id are taken here first, because the geometry's constructor goes on from the
// position after them.
void Shape(flaRead& reader, bool alpha)
{
    reader.GetTag();
    const int id = int(reader.GetWord());
    flaGeometry shape(id, reader, alpha);
    shape.BuildBloated();
    CheckWithinTag(reader, "a shape");
}

// Makes its own reader because it needs two tags in turn, and a movie to carry the font from the
// first to the second.
void FontAndText(const std::vector<unsigned char>& bytes)
{
    // The font tag comes first; the text tag follows it.
    flaMovie movie;
    flaRead reader(bytes);
    reader.GetTag();
    // Noted while the font tag is the current one, since GetTag below moves on to the next.
    const unsigned textAt = reader.GetTagEnd();
    ImportDefineFont2 font;
    font.ReadFromFile(reader);
    // The font may fail to build; the text is then built against a movie without it.
    if (std::unique_ptr<flaFont> bloated = font.buildBloated())
        movie.AddBloatedFont(std::move(bloated));
    // The input ends with the font, so there is no text to read.
    if (textAt >= reader.GetDataSize())
        return;
    // The limit is set to the whole data before the jump, so the text tag can be read wherever the
    // font reader stopped.
    reader.SetLimit(reader.GetDataSize());
    reader.SetPosition(textAt);
    reader.GetTag();
    const int id = int(reader.GetWord());
    flaTextGeometry text(id, reader);
    text.BuildBloated(movie);
    CheckWithinTag(reader, "a text");
}

void Palette(flaRead& reader)
{
    reader.GetTag();
    flaQVData data;
    data.Read(reader);
    // What reads writes again.
    flaDump dump(640);
    data.Dump(dump);
}

// The size passed in is that of all the tag's bytes, header included, so samples taken from the
// tag must come to less.
void DefineSound(flaRead& reader, std::size_t size)
{
    reader.GetTag();
    flaSound sound;
    sound.ReadSoundFromFile(reader);
    if (sound.GetSize() > size)
        CvnFuzz::Fail("a DefineSound allocated more than its tag holds");
}

// Reads two tags: the head sets the format, then the block that follows is read through the same
// sound object.
void StreamHead(flaRead& reader, std::size_t size)
{
    reader.GetTag();
    flaSound head;
    head.ReadSoundStreamFromFile(1, reader);
    // Opens the limit to the whole data, then goes to the end of the head tag wherever its reader
    // stopped.
    reader.SetLimit(reader.GetDataSize());
    reader.SetPosition(reader.GetTagEnd());
    reader.GetTag();
    const std::unique_ptr<flaBuffer> block(head.ReadSoundStreamBlockFromFile(reader));
    if (block->GetLength() > size)
        CvnFuzz::Fail("a stream block allocated more than its tag holds");
}

void StartSound(flaRead& reader)
{
    reader.GetTag();
    flaSoundInfo info;
    info.Read(reader);
    // Checked before the dump below, which writes the kept points out again.
    if (info.GetEnvelopePointCount() > flaSoundInfo::kMaxEnvelopePoints)
        CvnFuzz::Fail("an envelope kept more than eight points");
    flaDump dump(640);
    info.DumpSoundStartInFile(dump);
}

// The framing gives pointers and lengths into the bitmap's own bytes. They are checked against
// that buffer and no picture is decoded.
void Jpeg3(flaRead& reader)
{
    reader.GetTag();
    flaBitsJpeg3 bitmap;
    bitmap.ReadFromFile(reader);
    flaBitsJpegBase::JPEGData data;
    if (!bitmap.InitJpegData(data))
        return;
    const unsigned char* begin = bitmap.GetData().data();
    const unsigned char* end = begin + bitmap.GetData().size();
    // The lengths are tested first: a negative one would pull the computed end backwards and slip
    // past the comparison with the end.
    if (data.length < 0 || data.alphaLength < 0 || data.data < begin || data.data + data.length > end ||
        data.alpha + data.alphaLength > end)
        CvnFuzz::Fail("a JPEG3 framing points outside its data");
}

void Adpcm(const std::vector<unsigned char>& bytes)
{
    if (bytes.empty())
        return;
    // The first byte: stereo and how many frames to ask for.
    const bool stereo = bytes[0] & 1;
    // The same byte serves twice: 3 gives stereo and 192 frames, 200 gives mono and 12800 cut to
    // 9000, and 0 asks for none.
    const unsigned frames = std::min<unsigned>(unsigned(bytes[0]) * 64u, 9000u);
    std::vector<short> out(std::size_t(frames) * (stereo ? 2 : 1));
    // Starts after the control byte. The frame count does not depend on the stream's length, so
    // the decoder may be asked for more than the stream holds.
    FL_Adpcm(stereo, 0).Decompress(bytes.data() + 1, unsigned(bytes.size() - 1), out.data(), frames);
    // Our own streams decode back to their length.
    std::vector<unsigned char> again;
    FL_Adpcm(stereo, 5).Compress(out.data(), again, frames);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The selector byte must exist before it is read and skipped.
    if (size < 1)
        return 0;
    const std::vector<unsigned char> bytes(data + 1, data + size);
    flaRead reader(bytes);
    // Turns twips into pixels: a stored 1000 becomes 50.
    reader.SetTranslationScale(1.0f / 20.0f);
    // For example, 13 % 9 = 4 picks eDefineSound.
    switch (data[0] % eKinds) {
    case eShape:
        Shape(reader, false);
        break;
    case eShapeAlpha:
        Shape(reader, true);
        break;
    case eFontAndText:
        FontAndText(bytes);
        break;
    case ePalette:
        Palette(reader);
        break;
    case eDefineSound:
        DefineSound(reader, bytes.size());
        break;
    case eStreamHead:
        StreamHead(reader, bytes.size());
        break;
    case eStartSound:
        StartSound(reader);
        break;
    case eJpeg3:
        Jpeg3(reader);
        break;
    case eAdpcm:
        Adpcm(bytes);
        break;
    }
    return 0;
}

namespace {

// The kind is below eKinds, so the modulo on reading gives it back unchanged.
void Seed(const std::string& folder, const char* name, Kind kind, const std::vector<unsigned char>& tag)
{
    std::string bytes(1, char(kind));
    bytes.append(tag.begin(), tag.end());
    CvnFuzz::WriteFile(folder + "/" + name, bytes);
}

std::shared_ptr<flaGlyphGeometry> Square()
{
    auto glyph = std::make_shared<flaGlyphGeometry>();
    flaSubGeometry* sub = glyph->AddChildGeometry();
    flaRGBA black;
    black.a = 255;
    auto* style = new flaStyle;
    style->m_fill1 = sub->CreateSolidColour(black, 0);
    auto* stroke = new flaStroke;
    // Gives 0.08. The outline uses negative y because glyphs rise from the baseline while y grows
    // downwards.
    const float e = 1024.0f / 12800.0f;
    stroke->assign({{0, 0}, {e, 0}, {e, -e}, {0, -e}, {0, 0}});
    sub->AddStroke(stroke, style);
    return glyph;
}

} // namespace

extern "C" int CvnFuzzWriteSeeds(const char* folder)
{
    const std::string dir = folder;
    // Hands out the character ids and owns the font used in the blocks below.
    flaMovie movie;

    // A red square with a line, and the font and text of three squares.
    {
        flaGeometry shape(movie.GetNewCharacterId());
        flaSubGeometry* sub = shape.AddChildGeometry();
        auto* style = new flaStyle;
        flaRGBA red;
        red.r = 255;
        red.a = 255;
        style->m_fill1 = sub->CreateSolidColour(red, 0);
        style->m_line = sub->CreateLineColour(2.0f, red, 0);
        auto* stroke = new flaStroke;
        stroke->assign({{0, 0}, {0.1f, 0}, {0.1f, 0.1f}, {0, 0.1f}, {0, 0}});
        sub->AddStroke(stroke, style);
        flaDump dump(640);
        shape.DumpCharacterInFile(dump);
        Seed(dir, "red-square-with-a-line", eShapeAlpha, dump.Buffer());
    }
    {
        fontInfo info;
        info.m_name = UT_String("Box");
        flaFont& font = movie.getFont(info);
        font.addCode(u'A', Square(), 1.0f / 16.0f);
        flaTextGeometry text(movie.GetNewCharacterId());
        text.setText(UT_String("AAA"));
        // Ties the text to the font by id, which is how the reader must find it again.
        text.setFontId(font.getId());
        text.setFontSize(20);
        // Two opposite corners make the box, from (0, -0.05) to (0.5, 0).
        text.UpdateBBox(0, -0.05);
        text.UpdateBBox(0.5, 0);
        flaDump dump(640);
        // Both go into one dump, the font first, since the reader expects the text tag directly
        // after it.
        font.DumpCharacterInFile(dump);
        text.DumpCharacterInFile(dump);
        Seed(dir, "font-and-text-of-three-squares", eFontAndText, dump.Buffer());
    }
    {
        flaQVData data;
        flaPalette* palette = data.GetPaletteInformation();
        palette->AddColourIndex(flaPalette::CreateFlashKey(5, 0, false), 0x1234, UT_String("Skin"),
                                UT_String("Characters"));
        flaDump dump(640);
        data.Dump(dump);
        Seed(dir, "palette-of-one-colour", ePalette, dump.Buffer());
    }
    {
        flaSound sound;
        sound.SetId(4);
        sound.SetCompressFormat(flaSound::eADPCM);
        sound.SetSampleRate(22050);
        sound.SetSampleSize(16);
        sound.SetChannels(2);
        // Counted in frames: the 200 shorts are 100 stereo pairs, and the compressor below is
        // given 100 as well.
        sound.SetSampleCount(100);
        std::vector<short> pcm(200);
        for (std::size_t i = 0; i < pcm.size(); ++i)
            pcm[i] = short((i * 977) % 20000 - 10000);
        std::vector<unsigned char> adpcm;
        FL_Adpcm(true, 5).Compress(pcm.data(), adpcm, 100);
        sound.SetSamples(adpcm.data(), unsigned(adpcm.size()));
        flaDump dump(640);
        sound.DumpSoundInFile(dump);
        Seed(dir, "adpcm-define-sound", eDefineSound, dump.Buffer());
        // The control byte 3 means stereo and 192 frames, more than the 100 in the stream, so this
        // seed runs the decoder past the end of its input.
        std::vector<unsigned char> stream(1, 3);
        stream.insert(stream.end(), adpcm.begin(), adpcm.end());
        Seed(dir, "adpcm-stream", eAdpcm, stream);

        flaStreamedSound streamed;
        streamed.Activate(1837);
        flaDump head(640);
        streamed.DumpHeader(head);
        flaBuffer block;
        block.Assign(adpcm.data(), unsigned(adpcm.size()));
        // Appended to the same dump as the head, in the order the stream reader takes them.
        streamed.DumpBlock(head, block);
        Seed(dir, "stream-head-and-block", eStreamHead, head.Buffer());
    }
    {
        flaSoundInfo info(4);
        info.SetInPoint(10);
        info.SetOutPoint(2000);
        info.SetLoopCount(3);
        // Eight points, the most an envelope may keep, at positions 0 to 700.
        flaSoundInfo::EnvelopePoint points[8];
        for (int i = 0; i < 8; ++i)
            points[i].m_position = std::uint32_t(i * 100);
        info.SetEnvelope(points, points + 8);
        flaDump dump(640);
        info.DumpSoundStartInFile(dump);
        Seed(dir, "start-sound-with-eight-points", eStartSound, dump.Buffer());
    }
    {
        flaBitsJpeg3 bitmap;
        bitmap.m_id = 7;
        // Only a start marker, one byte and an end marker, with four alpha bytes. That is enough
        // here, because the reader checks the framing and does not decode.
        bitmap.SetImage({0xFF, 0xD8, 0x01, 0xFF, 0xD9}, {0, 128, 255, 128});
        flaDump dump(640);
        bitmap.DumpInFile(dump);
        Seed(dir, "jpeg3-with-alpha", eJpeg3, dump.Buffer());
    }
    return 0;
}
