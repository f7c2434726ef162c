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

class FX_Base : public CPersistentObjBase
{
public:
    // What the compositors and renderers read to choose how to draw an
    // effect level.
    enum EffectType {
        eColorTransform = 0,
        eClip = 2,
        eDropShadow = 5,
        eBlur = 6,
        eShake = 7,
        eWeather = 8,
    };

    // Only the particle effect reads it; keyframed effects take their
    // length from their curves.
    int m_duration = 20;

    ~FX_Base() override = default;

    // The names of the effect's parameter groups: a new effect level gets
    // one group level under it per name.
    virtual std::vector<UT_String> GetParamList() const { return {}; }
    // The levels under the effect are drawn as one group.
    virtual bool IsComposite() const = 0;
    // Translated.
    virtual UT_String GetEffectName() const = 0;
    // The effect is animated.
    virtual bool IsEffectDynamic() const = 0;
    virtual void SetAllFunctionDuration(int duration) { m_duration = duration; }
    virtual EffectType GetEffectType() const = 0;
    virtual int Range() const { return 0; }
    virtual bool IsKeyFrame(int) const { return false; }
    virtual bool IsClonable() const = 0;
    // Last frame that draws something, -1: every frame.
    virtual int LastDrawableFrame() const { return -1; }
    // A sequenced effect runs as a sequence of pieces along its bar, each
    // (offset from the bar's start, length) in frames.
    virtual bool isSequencedEffect() const { return false; }
    virtual std::vector<std::pair<int, int>> getSequence() const { return {}; }
    virtual int getSequenceLength() const { return 0; }
    // False with (-1, -1) for a piece that is not there.
    virtual bool getSequenceComponent(int index, std::pair<int, int>& piece) const
    {
        (void)index;
        piece = {-1, -1};
        return false;
    }
    virtual void splitSequenceComponent(int, int) {}
    virtual void appendSequenceComponent(int, int) {}
    // Leaves the matrix alone unless the effect moves what it covers.
    virtual void getMatrix(VS_Matrix&, int) const {}
    // Only colour transforms repeat over a longer bar.
    bool canBeLooped() const { return GetEffectType() == eColorTransform; }
};
