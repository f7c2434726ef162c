/*
 * Reads a DefineSprite body into frames and writes the sprite back as a tag. The parsing
 * constructor runs ParseTags, which walks the nested tags and hands each to a parser that fills
 * the frames. Sprites own no dictionary, so lookups of characters and sounds climb to the parent
 * movie, and the frame budget is shared through the root movie. Writing goes the other way:
 * definitions first, then the tag with its frames.
 */
#include "Service/Swf/Model/FL_Sprite.h"

#include "Service/Swf/Model/FL_Dump.h"
#include "Service/Swf/Model/FL_Read.h"

flaSprite::flaSprite(int id, flaMovie* parent)
    : flaCharacter(id)
    , m_parent(parent)
{
}

flaSprite::flaSprite(int id, flaMovie* parent, flaRead& reader)
    : flaCharacter(id)
    , m_parent(parent)
{
    ParseTags(reader);
}

void flaSprite::ParseTags(flaRead& reader)
{
    const unsigned end = reader.GetTagEnd();
    m_readFrameCount = int(reader.GetWord());
    // Frames are made as announced, within what the whole file may cost.
    flaMovie* root = GetRootMovie();
    std::size_t frames = std::size_t(m_readFrameCount);
    // The announced count is a 16-bit word that costs the file nothing, so it is charged to the
    // root's budget. With 100 left and 5000 announced, 100 frames are made, the budget drops to 0
    // and the root is marked as bounded.
    if (frames > root->m_framesLeft) {
        frames = root->m_framesLeft;
        root->m_bounded = true;
    }
    root->m_framesLeft -= frames;
    CreateFrames(int(frames));
    m_headerFrameCount = m_readFrameCount;
    while (reader.GetPosition() < end) {
        reader.ClearOverrun();
        const int code = reader.GetTag();
        // The sum is made in 64 bits so that a huge tag length cannot wrap round and pass the
        // test.
        if (reader.Overrun() || (unsigned long long)reader.GetPosition() + reader.GetTagLength() > end)
            break;
        const unsigned tagEnd = reader.GetTagEnd();
        switch (code) {
        case 0:
            reader.SetPosition(tagEnd);
            return;
        case 1:
            ParseShowFrame(reader);
            break;
        case 4:
            ParsePlaceObject(reader);
            break;
        case 5:
            ParseRemoveObject(reader);
            break;
        case 12:
            AddToUnsupportedList({2});
            break;
        case 15:
            ReadSoundStartFromFile(reader);
            break;
        case 18:
            ParseSoundStreamHead(reader);
            break;
        case 19:
            ParseSoundStreamBlock(reader);
            break;
        case 26:
            ParsePlaceObject2(reader);
            break;
        case 28:
            ParseRemoveObject2(reader);
            break;
        case 45:
            ParseSoundStreamHead2(reader);
            break;
        default:
            break;
        }
        // Position is forced to the tag's end whatever its parser consumed, so a short or long
        // read cannot shift the next tag.
        reader.SetLimit(reader.GetDataSize());
        reader.SetPosition(tagEnd);
    }
}

void flaSprite::SetTransformation(const flaMatrix& m)
{
    for (const auto& frame : m_frames)
        frame->TransformAllPlaceObjects(m);
}

void flaSprite::DumpCharacterInFile(flaDump& writer) const
{
    DumpSpriteInFile(writer);
}

flaCharacter* flaSprite::GetCharacter(int id) const
{
    return m_parent ? m_parent->GetCharacter(id) : nullptr;
}

flaSound* flaSprite::GetSound(int id) const
{
    return m_parent ? m_parent->GetSound(id) : nullptr;
}

flaUnsupported& flaSprite::GetUnsupported()
{
    return m_parent ? m_parent->GetUnsupported() : flaMovie::GetUnsupported();
}

int flaSprite::DumpSpriteInFile(flaDump& writer) const
{
    // DefineSprite may not contain definition tags, so sounds and characters go out before its
    // header.
    for (const auto& frame : m_frames) {
        for (int s = 0; s < frame->GetSoundCount(); ++s)
            if (flaSound* sound = GetSound(frame->GetSound(s).GetSoundId()))
                sound->DumpSoundInFile(writer);
        frame->DumpAllCharactersInFile(writer);
    }
    writer.m_currentCostCode = m_costCode;
    // Tag code 39 shifted left by six, with the low bits all set to announce a 32-bit length,
    // which is patched at the end.
    writer.DataU16(0x09FF);
    const unsigned at = writer.GetCurrentPosition();
    writer.DataU32(0);
    writer.DataU16(static_cast<unsigned short>(m_id));
    writer.DataU16(static_cast<unsigned short>(m_frames.size()));
    m_streamed.DumpHeader(writer);
    const flaFrame* previous = nullptr;
    for (const auto& frame : m_frames) {
        if (m_streamed.IsActive() && frame->GetStreamedSound())
            m_streamed.DumpBlock(writer, *frame->GetStreamedSound());
        for (int s = 0; s < frame->GetSoundCount(); ++s)
            frame->GetSound(s).DumpSoundStartInFile(writer);
        frame->DumpFrameInFile(writer, previous, false);
        previous = frame.get();
    }
    writer.DataU16(0);
    writer.FixLength32(at);
    writer.m_currentCostCode = 0;
    return 1;
}
