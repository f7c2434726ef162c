#pragma once

// The six effect classes. The colour transform, the blur and the shake
// animate through curves of their own (FX_BaseKeyframedEffect).

#include "Service/Effects/FX_Base.h"
#include "Service/Effects/FX_BaseKeyframedEffect.h"

#include <cstdint>
#include <memory>

class AS_DrawingLevelObj;
class CDopeSheetObj;
struct VS_Vector;

class FX_ColorTransform : public FX_BaseKeyframedEffect
{
public:
    // The curves in their stored order.
    enum Channel : int {
        eRedMultiplier = 0,
        eGreenMultiplier,
        eBlueMultiplier,
        eAlphaMultiplier,
        eRedAddend,
        eGreenAddend,
        eBlueAddend,
        eAlphaAddend,
        eChannelCount,
    };

    // The flatten flag is stored from this file version on.
    static constexpr int kVersionFlatten = 54;

    FX_ColorTransform();
    ~FX_ColorTransform() override;
    UT_String GetEffectName() const override { return UT_String("Color Transform"); }
    EffectType GetEffectType() const override { return eColorTransform; }
    FX_ParamList GetParamList() const override;
    // RGBA multipliers and addends at a frame; frames before 0 read 0,
    // frames past the curves their last key.
    void GetColorTransform(float* mul, float* add, int frame) const;
    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;
    std::vector<CInterpolation*> GetFunctions() const override;

    CInterpolation* GetChannel(int channel) const;
    // Takes an interpolation curve for the channel, freeing the one it
    // replaces; anything else (null included) is refused and not taken.
    bool UpdateChannel(int channel, CFunctionBase* function);
    void UpdateRedMultiplicative(CFunctionBase* f) { UpdateChannel(eRedMultiplier, f); }
    void UpdateGreenMultiplicative(CFunctionBase* f) { UpdateChannel(eGreenMultiplier, f); }
    void UpdateBlueMultiplicative(CFunctionBase* f) { UpdateChannel(eBlueMultiplier, f); }
    void UpdateAlphaMultiplicative(CFunctionBase* f) { UpdateChannel(eAlphaMultiplier, f); }
    void UpdateRedAdditive(CFunctionBase* f) { UpdateChannel(eRedAddend, f); }
    void UpdateGreenAdditive(CFunctionBase* f) { UpdateChannel(eGreenAddend, f); }
    void UpdateBlueAdditive(CFunctionBase* f) { UpdateChannel(eBlueAddend, f); }
    void UpdateAlphaAdditive(CFunctionBase* f) { UpdateChannel(eAlphaAddend, f); }

    bool m_flatten = false;

private:
    std::unique_ptr<CInterpolation> m_channels[eChannelCount];
};

class FX_ClipEffect : public FX_Base
{
public:
    UT_String GetEffectName() const override { return UT_String("Clip"); }
    EffectType GetEffectType() const override { return eClip; }
    bool IsEffectDynamic() const override { return false; }
    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;

    bool m_inverted = false;
};

class FX_DropShadow : public FX_Base
{
public:
    UT_String GetEffectName() const override { return UT_String("Drop Shadow"); }
    EffectType GetEffectType() const override { return eDropShadow; }
    bool IsEffectDynamic() const override { return false; }
    FX_ParamList GetParamList() const override;
    // The affine frame of the shadow: the images of the unit x and y
    // vectors and the origin, in the effect level's parent space.
    VS_Matrix GetMatrix() const;
    void GetColorTransform(float* mul, float* add, int frame) const;
    // The flatten and hide-elements switches, the two axes and the origin
    // (doubles), the alpha (float) and the colour (red in the low byte):
    // 58 bytes.
    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;

    struct Vector2
    {
        double x = 0.0;
        double y = 0.0;
    };

    bool m_enabled = true;
    bool m_shadowOnly = false;
    float m_alpha = 0.5f;
    std::uint8_t m_colour[4] = {0, 0, 0, 255};
    Vector2 m_xAxis{1.0, 0.0};
    Vector2 m_yAxis{0.0, 1.0};
    Vector2 m_origin{10.0, -10.0};
};

class FX_BlurEffect : public FX_BaseKeyframedEffect
{
public:
    FX_BlurEffect();
    ~FX_BlurEffect() override;
    UT_String GetEffectName() const override { return UT_String("Blur"); }
    EffectType GetEffectType() const override { return eBlur; }
    FX_ParamList GetParamList() const override;
    // The radius and the directional angle at a local frame.
    float GetRadius(int frame) const;
    float GetAngle(int frame) const;
    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;
    // Radius, then angle.
    std::vector<CInterpolation*> GetFunctions() const override;

    // 0 radial, 1 along the angle.
    int m_mode = 0;

private:
    std::unique_ptr<CInterpolation> m_radius;
    std::unique_ptr<CInterpolation> m_angle;
};

class FX_ShakeEffect : public FX_BaseKeyframedEffect
{
public:
    FX_ShakeEffect();
    ~FX_ShakeEffect() override;
    UT_String GetEffectName() const override { return UT_String("Shake"); }
    EffectType GetEffectType() const override { return eShake; }
    FX_ParamList GetParamList() const override;
    void getMatrix(VS_Matrix& m, int frame) const override { getMatrixAtLocalFrame(m, frame); }
    // A repeatable offset of at most the amplitude at the frame, new each
    // frame.
    void getMatrixAtLocalFrame(VS_Matrix& m, int frame) const;
    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;
    // The amplitude alone.
    std::vector<CInterpolation*> GetFunctions() const override;
    double GetAmplitude(int frame) const;

    // Stored with the shake; the offset above reads only the amplitude.
    std::int32_t m_axis = 0;
    double m_halfLife = 6.0;
    double m_period = 4.0;

protected:
    // A key the user adds shakes by 1.
    double NewKeyValue(const CInterpolation&, int) const override { return 1.0; }

private:
    std::unique_ptr<CInterpolation> m_amplitude;
};

class FX_WeatherEffect : public FX_Base
{
public:
    UT_String GetEffectName() const override { return UT_String("Weather"); }
    EffectType GetEffectType() const override { return eWeather; }
    FX_ParamList GetParamList() const override;
    bool IsClonable() const override { return false; }
    bool canBeLooped() const override { return false; }
    // Particles keep falling for their life time after the last emission.
    int LastDrawableFrame() const override { return m_duration + m_particleLife - 1; }
    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;

    // The particles alive at a local frame: m_particlesPerFrame emitted on
    // each frame of the duration, each living m_particleLife frames. Their
    // places are fixed by their emission frame and number, so a frame always
    // shows the same particles. The scene and particle level are not read.
    int getNumParticlesForFrame(CDopeSheetObj* scene, int localFrame, AS_DrawingLevelObj* particleLevel,
                                int startFrame) const;
    // Particle i of the frame: its matrix in the effect's own space (the
    // composer puts it under state), drawing order and opacity. False for a
    // particle that does not exist.
    bool getParticleInfoForFrame(CDopeSheetObj* scene, int localFrame, VS_Matrix const& state, int i, VS_Matrix& out,
                                 int& order, double& alpha, AS_DrawingLevelObj* particleLevel, int startFrame) const;
    // The sky behind the built-in particles, when the effect has one, placed
    // at state.
    bool getBackgroundInfoForFrame(int localFrame, VS_Matrix const& state, VS_Matrix& out, int& order,
                                   double& alpha) const;
    // What the particles can cover at a local frame.
    void getBoxForFrame(int localFrame, VS_Vector& min, VS_Vector& max) const;

    // Half the side of the square the particles fall through.
    static constexpr float kHalfArea = 2500.0f;

    int m_particlesPerFrame = 10;
    int m_particleLife = 30;
    // Not stored: only built-in skies have a background.
    bool m_background = false;
};
