#pragma once

// FX_Factory: builds a new effect of each kind a user can add.

class FX_Base;

class FX_Factory
{
public:
    enum FXType : int {
        eColorTransform = 6,
        eClip = 7,
        eDropShadow = 8,
        eBlur = 20,
        eShake = 21,
        eNatureParticles = 22,
        eBlockbusterParticles = 23,
    };

    virtual ~FX_Factory() = default;

    static FX_Factory* GetInstance();
    // A new effect with its defaults, the caller's; null for another kind.
    FX_Base* BuildEffect(FXType type) const;
};
