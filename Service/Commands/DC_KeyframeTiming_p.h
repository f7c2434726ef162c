#pragma once

// Frame arithmetic shared by the peg and bone update commands: both keep a
// first keyframe, a duration and a loop, and change them the same way.

#include "Service/Scene/AS_LevelKeyframeInterface.h"

#include <optional>

namespace DC_KeyframeTiming {

// A double read as an int by truncation; false when it is not finite or
// out of the int range, in which case the caller changes nothing.
bool FrameToInt(double value, int& out);

// Frame arithmetic on scaled frames: add 0.5, truncate toward zero.
bool FrameRound(double value, int& out);

// Whether a loop of the given type and (rounded) value runs past the keys
// from start for duration frames, so the loop flag must be set.
bool LoopOutlastsKeys(Keyframe::LoopTypes_t loopType, int loopValue, int start, int duration);

struct SpanReachingFrame
{
    int first;
    int duration;
    bool extendOnly; // only the end moves
};

// The keyframe span grown to take in frame (relative to first); nothing
// when frame already lies inside it.
std::optional<SpanReachingFrame> GrowSpanToFrame(int first, int duration, int frame);

} // namespace DC_KeyframeTiming
