/*
 * Applies key frame and length edits to the curves that GetFunctions lists, and moves curves to
 * and from a store. Edits loop over the whole list, while questions about keys and length go to
 * the first curve alone, so the list needs at least one entry. The static helpers work on the
 * unique_ptr slots that own the curves; the list only lends raw pointers.
 */
#include "Service/Effects/FX_BaseKeyframedEffect.h"

#include "Service/Functions/CInterpolation.h"
#include "Service/Persistence/CPersistentStore.h"


FX_BaseKeyframedEffect::~FX_BaseKeyframedEffect() = default;

void FX_BaseKeyframedEffect::AddKeyFrame(int frame)
{
    const bool linear = CFunctionBase::UseLinearSplinePreference();
    for (CInterpolation* function : GetFunctions())
        if (function->GetKeyPointNumber(frame) < 0)
            function->AddPoint(linear, false, frame, function->ValueAt(frame), true);
}

void FX_BaseKeyframedEffect::RemoveKeyFrame(int frame)
{
    for (CInterpolation* function : GetFunctions()) {
        // Looked up per curve, since the same frame can have a different key number on each.
        const short number = function->GetKeyPointNumber(frame);
        if (number >= 0)
            function->RemovePoint(number);
    }
}

bool FX_BaseKeyframedEffect::IsKeyFrame(int frame) const
{
    return GetFunctions().front()->GetKeyPointNumber(frame) >= 0;
}

int FX_BaseKeyframedEffect::Range() const
{
    return GetFunctions().front()->GetDuration();
}

void FX_BaseKeyframedEffect::SetAllFunctionDuration(int duration)
{
    const std::vector<CInterpolation*> functions = GetFunctions();
    // Read before the loop, because ChangeDuration alters the curve. A curve of 20 frames has its
    // end key at 19, which is oldDuration - 1.
    const int oldDuration = functions.front()->GetDuration();
    const std::size_t oldPoints = functions.front()->GetPointList().size();
    const auto length = static_cast<short>(duration);
    bool grew = false;
    for (CInterpolation* function : functions) {
        function->SetNeverCreateConstantKeyFrame(true);
        function->ChangeDuration(length, false, false, false);
        grew = grew || function->GetPointList().size() > oldPoints;
    }
    // A curve that gained its new end key leaves the old end as a key
    // frame of every curve.
    if (grew)
        AddKeyFrame(oldDuration - 1);
}

void FX_BaseKeyframedEffect::LoadFunction(CPersistentStore& store, std::unique_ptr<CInterpolation>& slot)
{
    std::unique_ptr<CPersistentObjBase> object(store.LoadDynamic());
    if (auto* function = dynamic_cast<CInterpolation*>(object.get())) {
        // Released only once the cast has succeeded; an object of another type stays with the
        // unique_ptr and is deleted on return.
        object.release();
        slot.reset(function);
    }
}

void FX_BaseKeyframedEffect::StoreFunction(CPersistentStore& store, const std::unique_ptr<CInterpolation>& slot)
{
    store.StoreObject(slot.get());
}

std::unique_ptr<CInterpolation> FX_BaseKeyframedEffect::NewFunction(double defaultValue, double first, double last)
{
    // Keys at 0 and 19 span 20 frames, the same as the default m_duration.
    auto function = std::make_unique<CInterpolation>(static_cast<float>(defaultValue), 0, first, 19, last);
    function->SetNeverCreateConstantKeyFrame(true);
    return function;
}

bool FX_BaseKeyframedEffect::Replace(std::unique_ptr<CInterpolation>& slot, CFunctionBase* function)
{
    auto* curve = dynamic_cast<CInterpolation*>(function);
    if (!curve)
        return false;
    // Resetting a unique_ptr to the pointer it already holds would delete the curve and leave the
    // slot dangling.
    if (curve != slot.get())
        slot.reset(curve);
    return true;
}
