#pragma once

// flaSprite: a movie clip, a character of the main movie that is itself a
// small movie. Every character it shows is defined in the parent movie.

#include "Service/Swf/Model/FL_Movie.h"

class flaSprite : public flaCharacter, public flaMovie
{
public:
    flaSprite(int id, flaMovie* parent);
    // Reads the DefineSprite body after its character id, up to the tag's end.
    flaSprite(int id, flaMovie* parent, flaRead& reader);

    bool IsSprite() const override { return true; }
    // Every placement of every frame becomes placement x m.
    void SetTransformation(const flaMatrix& m) override;
    void DumpCharacterInFile(flaDump& writer) const override;
    flaCharacter* GetCharacter(int id) const override;
    flaSound* GetSound(int id) const override;
    flaUnsupported& GetUnsupported() override;
    bool PreProsessStaticCharacters() override { return false; }
    flaMovie* GetRootMovie() override { return m_parent ? m_parent->GetRootMovie() : this; }

    // Definitions first (outside the sprite), then the DefineSprite tag.
    int DumpSpriteInFile(flaDump& writer) const;
    int GetReadFrameCount() const { return m_readFrameCount; }
    flaMovie* GetParent() const { return m_parent; }

private:
    void ParseTags(flaRead& reader);

    int m_readFrameCount = 0;
    flaMovie* m_parent;
};
