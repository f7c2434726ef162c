#pragma once

// The five effect classes (the particle effect lives in Particles/). The colour transform, the blur and the shake
// animate through curves of their own (FX_BaseKeyframedEffect).

#include "Service/Effects/FX_Base.h"
#include "Service/Effects/FX_BaseKeyframedEffect.h"
#include "Service/Geometry/GR_Point2d.h"

#include <cstdint>
#include <memory>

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
    // An effect about to be loaded: its curves come from the store, and
    // only slots holding something else get the defaults.
    static FX_ColorTransform* NewForLoad();
    UT_String GetEffectName() const override;
    EffectType GetEffectType() const override { return eColorTransform; }
    bool IsComposite() const override { return false; }
    bool IsEffectDynamic() const override { return true; }
    bool IsClonable() const override { return true; }
    // RGBA multipliers and addends (0 to 255) at a frame; frames before 0
    // read 0, frames past the curves their last key.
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

    // The levels under the effect are drawn as one group, and the effect
    // applies to the group.
    bool m_flatten = false;

private:
    struct ForLoad
    {};
    explicit FX_ColorTransform(ForLoad);
    static std::unique_ptr<CInterpolation> DefaultChannel(int channel);

    std::unique_ptr<CInterpolation> m_channels[eChannelCount];
};

// A mask: the effect holds nothing, the renderers draw its matte.
class FX_ClipEffect : public FX_Base
{
public:
    UT_String GetEffectName() const override;
    EffectType GetEffectType() const override { return eClip; }
    bool IsComposite() const override { return true; }
    bool IsEffectDynamic() const override { return false; }
    bool IsClonable() const override { return false; }
    // One group, "Mask".
    std::vector<UT_String> GetParamList() const override;
    void Load(CPersistentStore&) override {}
    void Store(CPersistentStore&) const override {}
};

class FX_DropShadow : public FX_Base
{
public:
    UT_String GetEffectName() const override;
    EffectType GetEffectType() const override { return eDropShadow; }
    bool IsComposite() const override { return false; }
    bool IsEffectDynamic() const override { return false; }
    bool IsClonable() const override { return true; }
    // The affine frame of the shadow: the images of the unit x and y
    // vectors and the origin, in the effect level's parent space.
    const VS_Matrix& GetMatrix() const;
    // The frame does not matter: no multiplier, and the shadow's colour
    // with its opacity (0 to 255) added.
    void GetColorTransform(float* mul, float* add, int frame) const;
    // The flatten and hide-elements switches, the two axes and the origin
    // (doubles), the alpha (float) and the colour (red in the low byte):
    // 58 bytes.
    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;
    static constexpr unsigned kStoredSize = 58;

    std::uint8_t Red() const { return std::uint8_t(m_colour & 0xFF); }
    std::uint8_t Green() const { return std::uint8_t(m_colour >> 8 & 0xFF); }
    std::uint8_t Blue() const { return std::uint8_t(m_colour >> 16 & 0xFF); }

    // True: the levels under the effect are drawn as one group that casts
    // the shadow.
    bool m_flatten = true;
    // Only the shadow is drawn, not what casts it.
    bool m_hideElements = false;
    // 0 to 1.
    float m_alpha = 0.5f;
    // Red in bits 0-7, green 8-15, blue 16-23.
    std::uint32_t m_colour = 0;
    GR_Vector2d m_xAxis{1.0, 0.0};
    // The default shadow leans 45 degrees.
    GR_Vector2d m_yAxis{1.0, 1.0};
    GR_Point2d m_origin{0.0, 0.0};

private:
    mutable VS_Matrix m_matrix;
};

class FX_BlurEffect : public FX_BaseKeyframedEffect
{
public:
    enum BlurType : int { eRadial = 0, eDirectional = 1 };

    FX_BlurEffect();
    ~FX_BlurEffect() override;
    UT_String GetEffectName() const override;
    EffectType GetEffectType() const override { return eBlur; }
    bool IsComposite() const override { return true; }
    bool IsEffectDynamic() const override { return true; }
    bool IsClonable() const override { return true; }
    // The radius and the directional angle (degrees) at a local frame.
    float GetRadius(int frame) const;
    float GetAngle(int frame) const;
    // The blur type, then radius and angle.
    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;
    // Radius, then angle.
    std::vector<CInterpolation*> GetFunctions() const override;
    CInterpolation* GetRadiusFunction() const { return m_radius.get(); }
    CInterpolation* GetAngleFunction() const { return m_angle.get(); }

    // The blur type: radial, or along the angle.
    int m_mode = eRadial;

private:
    std::unique_ptr<CInterpolation> m_radius;
    std::unique_ptr<CInterpolation> m_angle;
};

// Each key point of the amplitude curve is an impulse at its frame that
// starts a decaying oscillation along the axis; the impulses that have
// started add up to the shake's translation.
class FX_ShakeEffect : public FX_BaseKeyframedEffect
{
public:
    enum Axis : int { eX = 0, eY = 1, eZ = 2 };

    FX_ShakeEffect();
    ~FX_ShakeEffect() override;
    UT_String GetEffectName() const override;
    EffectType GetEffectType() const override { return eShake; }
    bool IsComposite() const override { return false; }
    bool IsEffectDynamic() const override { return true; }
    bool IsClonable() const override { return true; }
    void getMatrix(VS_Matrix& m, int frame) const override { getMatrixAtLocalFrame(m, frame); }
    // The translation at a frame local to the effect; identity before 0.
    void getMatrixAtLocalFrame(VS_Matrix& m, int frame) const;
    // What one impulse of an amplitude that starts at a key frame moves
    // by at a frame, in world units along the axis.
    double getImpulseComponentValueAt(double amplitude, double keyFrame, int frame) const;
    // An impulse of 1 where the amplitude has no key point.
    void AddKeyFrame(int frame) override;
    // The axis, the half-life, the period, then the amplitude.
    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;
    // The amplitude alone.
    std::vector<CInterpolation*> GetFunctions() const override;
    CInterpolation* GetAmplitudeFunction() const { return m_amplitude.get(); }
    double GetAmplitude(int frame) const;

    // World units per unit of amplitude along an axis (anything past Y is Z).
    static double AxisScale(int axis);

    // In frames.
    double m_period = 4.0;
    // Frames after which an impulse has decayed to half.
    double m_halfLife = 6.0;
    std::int32_t m_axis = eX;

private:
    std::unique_ptr<CInterpolation> m_amplitude;
};

