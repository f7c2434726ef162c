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
    // Both particle categories are the built-in weather until the
    // particle library installs its maker.
    case eNatureParticles:
    case eBlockbusterParticles:
        if (m_particleMaker)
            return m_particleMaker(type == eNatureParticles ? 0 : 1);
        return new FX_WeatherEffect();
    }
    return nullptr;
}
