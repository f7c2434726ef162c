#pragma once

// SP_Keyframe: adds, deletes, holds and levels keyframes on the functions of
// a peg (any keyframed transform: pegs, skeletons, drawing elements) or of a
// bone, at one frame or over a range of frames. Every operation edits
// copies of the functions, applies each changed copy at once through a
// model update command and hands back one group holding the reverses of
// what it applied: executing the group undoes the operation. Nothing is
// registered with the undo manager; the caller registers the group under
// its own label. Null means nothing was done.
//
// Level indices are indices in the current scene's composition order, as
// every caller finds them (AS_CompositionOrder::GetIdxFromLevelId); frames
// are scene frames unless "relative".

#include "Service/Scene/SP_FunctionType.h"

#include <map>

class AS_BoneLevelObj;
class AS_PegLevelBase;
class C3DFunction;
class CFunctionBase;
class UT_ComplexCommand;

class SP_Keyframe
{
public:
    using FunctionMap = std::map<enSPFunctionType, CFunctionBase*>;

    // Peg forms: one flag per channel.
    static UT_ComplexCommand* AddKeyFrame(int firstFrame, int lastFrame, int levelIndex, bool add, bool left,
                                          bool right, bool motion, bool rotation, bool scale, bool skew, bool velocity,
                                          bool pivot, bool constant);
    static UT_ComplexCommand* AddKeyFrame(int frame, int levelIndex, bool add, bool left, bool right, bool motion,
                                          bool rotation, bool scale, bool skew, bool velocity, bool pivot,
                                          bool constant);
    // Bone forms: working copies of the bone's functions, made and freed by
    // the caller; they are changed in place and installed in the bone.
    static UT_ComplexCommand* AddKeyFrame(int firstFrame, int lastFrame, int levelIndex, bool add, bool left,
                                          bool right, FunctionMap const& functions, bool constant);
    static UT_ComplexCommand* AddKeyFrame(int frame, int levelIndex, bool add, bool left, bool right,
                                          FunctionMap const& functions, bool constant);

    static UT_ComplexCommand* DeleteKeyframe(int firstFrame, int lastFrame, int levelIndex, bool motion, bool rotation,
                                             bool scale, bool skew, bool velocity, bool pivot);
    static UT_ComplexCommand* DeleteKeyframe(int frame, int levelIndex, bool motion, bool rotation, bool scale,
                                             bool skew, bool velocity, bool pivot);
    static UT_ComplexCommand* DeleteKeyframe(int firstFrame, int lastFrame, int levelIndex,
                                             FunctionMap const& functions);
    static UT_ComplexCommand* DeleteKeyframe(int frame, int levelIndex, FunctionMap const& functions);

    // Append forward (not yet executed) updates to the caller's group that
    // set the constant flag of the key starting the segment at the frame.
    static void SetConstantInterval(AS_PegLevelBase* peg, int relativeFrame, bool constant, bool motion, bool rotation,
                                    bool scale, bool skew, UT_ComplexCommand* group);
    static void SetConstantInterval(AS_BoneLevelObj* bone, int relativeFrame, bool constant, bool horizontalPosition,
                                    bool verticalPosition, bool rotation, bool length, UT_ComplexCommand* group);

    // Peg only. Skew is levelled only when motion, rotation and scale are
    // all asked for.
    static UT_ComplexCommand* UniformKeyframe(int frame, int levelIndex, bool left, bool right, bool motion,
                                              bool rotation, bool scale);

    // Change the given function in place, at a relative frame. The scalar
    // form takes its keys' linear and constant flags from the preferences.
    static void AddKeyframeToFunction(CFunctionBase* function, int relativeFrame, bool left, bool right, bool constant);
    static void AddKeyframeToFunction(C3DFunction* function, int relativeFrame, bool left, bool right, bool constant);
    static void UniformKeyframeToFunction(CFunctionBase* function, int relativeFrame, bool left, bool right);
    static void UniformKeyframeTo3DFunction(C3DFunction* function, int relativeFrame, bool left, bool right);

    // The bone update kind of a bone function type: 9 → 30, 10 → 31,
    // 11 → 29, anything else → 28.
    static int ConvertBoneFunctionTypeToComandType(enSPFunctionType type);
};
