#pragma once

// FX_BaseKeyframedEffect: an effect whose parameters are curves it owns,
// one key point of every curve per key frame. Frames are local to the
// effect (0 is the effect level's start frame); the first curve of the
// list decides what counts as a key frame and how long the effect runs.

#include "Service/Effects/FX_Base.h"

#include <memory>
#include <vector>

class CFunctionBase;
class CInterpolation;

class FX_BaseKeyframedEffect : public FX_Base
{
public:
    ~FX_BaseKeyframedEffect() override;

    // A key point on every curve that has none at the frame, holding the
    // curve's value there; curves with one keep it.
    virtual void AddKeyFrame(int frame);
    virtual void RemoveKeyFrame(int frame);
    bool IsKeyFrame(int frame) const override;
    // Changes every curve's length (truncated to 16 bits); the base
    // duration is the level's to set.
    void SetAllFunctionDuration(int duration) override;
    // The first curve's duration: its last key's frame plus one.
    int Range() const override;

    // The curves in their fixed order; never empty, never null.
    virtual std::vector<CInterpolation*> GetFunctions() const = 0;

protected:
    // A stored curve: only an interpolation curve replaces the one in the
    // slot; anything else is dropped and the slot keeps its curve.
    static void LoadFunction(CPersistentStore& store, std::unique_ptr<CInterpolation>& slot);
    static void StoreFunction(CPersistentStore& store, const std::unique_ptr<CInterpolation>& slot);
    // A curve with keys (0, first) and (19, last) that never makes
    // constant keys.
    static std::unique_ptr<CInterpolation> NewFunction(double defaultValue, double first, double last);
    // The new curve when it is an interpolation curve (the slot's curve is
    // freed); false, taking nothing, otherwise.
    static bool Replace(std::unique_ptr<CInterpolation>& slot, CFunctionBase* function);
};
