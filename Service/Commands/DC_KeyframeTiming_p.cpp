/*
 * Converts scaled frame numbers to ints and works out loop and span limits, as pure functions that
 * keep no state and report failure through their return value.
 */
#include "Service/Commands/DC_KeyframeTiming_p.h"

#include <climits>
#include <cmath>

namespace DC_KeyframeTiming {

bool FrameToInt(double value, int& out)
{
    // The limits are exclusive and one beyond the int range because the cast truncates: INT_MAX +
    // 0.5 still becomes INT_MAX. Casting a value outside them would be undefined behaviour.
    if (!std::isfinite(value) || value <= double(INT_MIN) - 1.0 || value >= double(INT_MAX) + 1.0)
        return false;
    out = static_cast<int>(value);
    return true;
}

bool FrameRound(double value, int& out)
{
    return FrameToInt(value + 0.5, out);
}

// With start 5 and duration 10 the last key frame is 14, so a fixed length of 10, an until-frame
// of 14 or a single cycle needs no flag.
bool LoopOutlastsKeys(Keyframe::LoopTypes_t loopType, int loopValue, int start, int duration)
{
    switch (loopType) {
    case Keyframe::eLoopFixedLength: return loopValue != duration;
    case Keyframe::eLoopUntilFrame: return loopValue != start + duration - 1;
    case Keyframe::eLoopCycles: return loopValue > 1;
    }
    return false;
}

std::optional<SpanReachingFrame> GrowSpanToFrame(int first, int duration, int frame)
{
    if (duration == 0)
        return SpanReachingFrame{frame, 1, false};
    // With first 5 and duration 10, frame 12 gives first 5 and duration 13.
    if (frame + 1 > duration)
        return SpanReachingFrame{first, frame + 1, true};
    if (frame >= 0)
        return std::nullopt;
    // The start moves back and the end stays: first 5, duration 10 and frame -3 give first 2 and
    // duration 13, both ending at 14.
    return SpanReachingFrame{first + frame, duration - frame, false};
}

} // namespace DC_KeyframeTiming
