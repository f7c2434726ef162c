#pragma once

// AS_LevelKeyframeInterface: what the exposure sheet and the key-frame
// editors ask of every level animated by keys (pegs, skeletons, elements,
// bones): where the animation starts, how long it is and how it loops.

namespace Keyframe {

// How a looping animation ends; the loop value's meaning follows the type.
enum LoopTypes_t : int {
    eLoopCycles = 0,      // a number of cycles
    eLoopUntilFrame = 1,  // until an exposure-sheet frame (absolute)
    eLoopFixedLength = 2, // a total length in frames
};

} // namespace Keyframe

class AS_LevelKeyframeInterface
{
public:
    virtual ~AS_LevelKeyframeInterface() = default;

    virtual void SetLoopFlag(bool loop) = 0;
    virtual bool GetLoopFlag() = 0;
    virtual void SetLoopValue(int value) = 0;
    virtual int GetLoopValue() const = 0;
    virtual void SetLoopType(Keyframe::LoopTypes_t type) = 0;
    virtual Keyframe::LoopTypes_t GetLoopType() const = 0;
    virtual int GetKeyframeDuration() const = 0;
    virtual void SetKeyframeDuration(int duration) = 0;
    virtual void SetFirstkeyframe(int frame) = 0;
    virtual int GetFirstKeyframe() const = 0;
    virtual int GetKeyframeRange() const = 0;
    virtual int GetLastKeyframe() const = 0;
    virtual int GetLastKeyframeWithLoops() const = 0;
};
