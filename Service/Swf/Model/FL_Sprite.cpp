#include "Service/Swf/Model/FL_Sprite.h"

#include "Service/Swf/Model/FL_Dump.h"

flaSprite::flaSprite(int id, flaMovie* parent)
    : flaCharacter(id)
    , m_parent(parent)
{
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
    for (const auto& frame : m_frames) {
        for (int s = 0; s < frame->GetSoundCount(); ++s)
            if (flaSound* sound = GetSound(frame->GetSound(s).GetSoundId()))
                sound->DumpSoundInFile(writer);
        frame->DumpAllCharactersInFile(writer);
    }
    writer.m_currentCostCode = m_costCode;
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
