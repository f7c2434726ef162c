#include "Service/Effects/FX_Factory.h"

#include "Service/Effects/FX_Effects.h"

FX_Factory* FX_Factory::GetInstance()
{
    static FX_Factory factory;
    return &factory;
}

FX_Base* FX_Factory::BuildEffect(FXType type) const
{
    switch (type) {
    case eColorTransform:
        return new FX_ColorTransform();
    case eClip:
        return new FX_ClipEffect();
    case eDropShadow:
        return new FX_DropShadow();
    case eBlur:
        return new FX_BlurEffect();
    case eShake:
        return new FX_ShakeEffect();
    // The particle library, above the scene, installs its maker at
    // start-up; without it there is no particle effect to make.
    case eNatureParticles:
    case eBlockbusterParticles:
        return m_particleMaker ? m_particleMaker(type == eNatureParticles ? 0 : 1) : nullptr;
    }
    return nullptr;
}
