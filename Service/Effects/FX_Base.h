#pragma once

// FX_Base: an effect that an effect level applies to the levels under it
// over a span of frames. Its duration (frames of one pass) comes first and
// is read and written directly by the level's shared data, which stores it
// in front of the effect's own body.

#include "Service/Canvas/VS_Matrix.h"
#include "Service/Persistence/CPersistentObjBase.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <utility>
#include <vector>

struct FX_Param
{
    UT_String name;
    float value = 0.0f;
};
using FX_ParamList = std::vector<FX_Param>;

class FX_Base : public CPersistentObjBase
{
public:
    enum EffectType {
        eColorTransform = 0,
        eClip = 2,
        eDropShadow = 5,
        eBlur = 6,
        eShake = 7,
        eWeather = 8,
    };

    int m_duration = 20;

    ~FX_Base() override = default;

    virtual FX_ParamList GetParamList() const { return {}; }
    virtual UT_String GetEffectName() const = 0;
    virtual EffectType GetEffectType() const = 0;
    virtual bool IsClonable() const { return true; }
    // Last frame that draws something, -1: every frame.
    virtual int LastDrawableFrame() const { return -1; }
    virtual void getMatrix(VS_Matrix& m, int frame) const;
    virtual bool canBeLooped() const { return true; }
    virtual void SetAllFunctionDuration(int duration) { m_duration = duration; }
    // A dynamic effect changes over its duration.
    virtual bool IsEffectDynamic() const { return true; }
    virtual bool IsKeyFrame(int frame) const;
    // A sequenced effect runs as a sequence of pieces along its bar, each
    // (offset from the bar's start, length) in frames.
    virtual bool isSequencedEffect() const { return false; }
    virtual std::vector<std::pair<int, int>> getSequence() const { return {}; }

    // The effect's own body (the duration is not part of it).
    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;
};
