/*
 * Works on key lists by point number and starts off the sampling of a function. Numbers are
 * expected to rise along the list, and a removal closes the gap it leaves.
 */
#include "Service/Functions/FunctionKeys_p.h"

#include "Service/Functions/CDiscretizedCurve.h"

#include <stdexcept>

namespace FunctionKeys {

bool CheckValueCount(const std::vector<double>& values, int count)
{
    constexpr long long kMaxKeyCount = 1ll << 30;
    // Tested before the upper limit, so a huge count with too few values returns false instead of
    // throwing.
    if (count < 0 || static_cast<std::size_t>(count) > values.size())
        return false;
    if (count >= kMaxKeyCount)
        throw std::length_error("vector::reserve");
    return true;
}

CFunctionPoint* FindByNumber(CFunctionPointList& keys, short number)
{
    for (auto& key : keys) {
        if (key->GetPointNumber() == number)
            return key.get();
    }
    return nullptr;
}

void RemoveByNumber(CFunctionPointList& keys, short number)
{
    // The emptiness test must come first, since front and back need at least one key.
    if (keys.empty() || number < keys.front()->GetPointNumber() || number > keys.back()->GetPointNumber())
        return;
    for (auto it = keys.begin(); it != keys.end(); ++it) {
        if ((*it)->GetPointNumber() != number)
            continue;
        it = keys.erase(it);
        for (; it != keys.end(); ++it)
            (*it)->SetPointNumber(static_cast<short>((*it)->GetPointNumber() - 1));
        return;
    }
}

bool BeginSamples(const CFunctionBase& function, CDiscretizedCurve& curve)
{
    curve.ClearAll();
    const CFunctionPointList& keys = function.GetPointList();
    if (keys.empty()) {
        function.AddNewCurvePoint(curve, 0.0, function.getDefaultValue(), true);
        return false;
    }
    const CFunctionPoint& first = *keys.front();
    // A first key at frame 5 with value 3 gives samples at (0, 3) and (5, 3); one at or before
    // frame 0 needs no lead-in.
    if (first.GetFrame() > 0.0)
        function.AddNewCurvePoint(curve, 0.0, first.GetValue(), true);
    function.AddNewCurvePoint(curve, first.GetFrame(), first.GetValue(), first.IsConstant());
    return true;
}

} // namespace FunctionKeys
