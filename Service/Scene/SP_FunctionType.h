#pragma once

// The functions of a keyframed transform as the scene-planning tools name
// them around an edit (last-key snapping).
enum enSPFunctionType : int {
    eSPFunctionScaleNS = 1,
    eSPFunctionScaleEW = 2,
    eSPFunctionRotation = 3,
    eSPFunctionSkew = 4,
    eSPFunctionVelocity = 5,
    eSPFunctionMotionPath = 7,
    eSPFunctionPivotPoint = 8,
};
