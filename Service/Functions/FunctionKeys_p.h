#pragma once

// Key-list steps shared by the function kinds whose keys have no handles.

#include "Service/Functions/CFunctionBase.h"

#include <vector>

class CDiscretizedCurve;

namespace FunctionKeys {

// The key with that point number, by a linear search; null when none has it.
CFunctionPoint* FindByNumber(CFunctionPointList& keys, short number);
// Removes the key with that number and lowers the later keys' numbers by
// one; nothing when the number is outside the first and last keys' numbers.
void RemoveByNumber(CFunctionPointList& keys, short number);
// The samples every kind starts with: the lone default value of a function
// without keys, a flat lead-in from frame 0 when the first key lies after
// it, then the first key. False when there are no keys.
bool BeginSamples(const CFunctionBase& function, CDiscretizedCurve& curve);
// Whether MakeCopyFromValues may go on with this count: false (nothing
// changes) when it is negative or more than the values; a count of 2^30 or
// more is refused as the standard containers refuse it, by std::length_error.
bool CheckValueCount(const std::vector<double>& values, int count);
// Every key of `from` as a new key made by `make`, by the base fields.
template <class Make>
CFunctionPointList ConvertedKeys(const CFunctionBase& from, Make make)
{
    CFunctionPointList keys;
    keys.reserve(from.GetPointList().size());
    for (const auto& key : from.GetPointList()) {
        std::unique_ptr<CFunctionPoint> copy = make();
        copy->Convert(*key);
        keys.push_back(std::move(copy));
    }
    return keys;
}

} // namespace FunctionKeys
