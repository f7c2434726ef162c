#pragma once

// What the level factory needs beyond a kind, a name and an id to make a
// level: AS_DSEffectLevelInfo carries the effect a new effect level owns.

class FX_Base;

class AS_DSLevelInfo
{
public:
    virtual ~AS_DSLevelInfo() = default;
};

class AS_DSEffectLevelInfo : public AS_DSLevelInfo
{
public:
    // The effect passes to the level the factory makes from this record.
    explicit AS_DSEffectLevelInfo(FX_Base* effect)
        : m_effect(effect)
    {}

    FX_Base* GetEffect() const { return m_effect; }

private:
    FX_Base* m_effect; // not owned
};
