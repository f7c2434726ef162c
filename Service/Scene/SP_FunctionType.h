#pragma once

// The functions of a keyframed transform as the scene-planning tools name
// them around an edit (last-key snapping, keyframe operations, the curve
// picker of the function editor).
enum enSPFunctionType : int {
    eSPFunctionNone = 0,
    eSPFunctionScaleNS = 1,
    eSPFunctionScaleEW = 2,
    eSPFunctionRotation = 3,
    eSPFunctionSkew = 4,
    eSPFunctionVelocity = 5,
    eSPFunctionFieldOfView = 6,
    eSPFunctionMotionPath = 7,
    eSPFunctionPivotPoint = 8,
    eSPFunctionBonePositionX = 9,
    eSPFunctionBonePositionY = 10,
    eSPFunctionBoneLength = 11,
};
