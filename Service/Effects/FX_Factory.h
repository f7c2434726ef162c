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

    // Makes a particle effect of a category (0 nature, 1 blockbuster). The
    // particle library lives above the scene and installs its own at
    // start-up.
    using ParticleMaker = FX_Base* (*)(int category);

    virtual ~FX_Factory() = default;

    static FX_Factory* GetInstance();
    // A new effect with its defaults, the caller's; null for another kind.
    FX_Base* BuildEffect(FXType type) const;
    // Null: no particle effects.
    void SetParticleMaker(ParticleMaker maker) { m_particleMaker = maker; }

private:
    ParticleMaker m_particleMaker = nullptr;
};
