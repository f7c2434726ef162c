#pragma once

// Small builders for the path tests.

#include "Service/Functions/C3DFunction.h"

#include <initializer_list>
#include <vector>

namespace PathTest {

inline std::vector<double> Frames(const C3DFunction& path)
{
    std::vector<double> frames;
    for (const auto& p : path.GetPointList())
        frames.push_back(p->GetFrame());
    return frames;
}

inline std::vector<short> Numbers(const C3DFunction& path)
{
    std::vector<short> numbers;
    for (const auto& p : path.GetPointList())
        numbers.push_back(p->GetPointNumber());
    return numbers;
}

// Adds key frames (or motion points) at the frames, at x = frame.
inline void AddAt(C3DFunction& path, std::initializer_list<double> frames, bool lockedInTime = true)
{
    for (double f : frames) {
        short number = -1;
        path.AddPoint(false, C3DPoint(static_cast<float>(f), 0.0f, 0.0f), f, number, lockedInTime, false, 0.0);
    }
}

} // namespace PathTest
