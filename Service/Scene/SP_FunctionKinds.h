#pragma once

// The function kinds under the names the function editor and its curve
// picker use; the same values as the enumerators of SP_FunctionType.h.

#include "Service/Scene/SP_FunctionType.h"

inline constexpr enSPFunctionType eSPFctNone = eSPFunctionNone;
inline constexpr enSPFunctionType eSPFctVScale = eSPFunctionScaleNS;
inline constexpr enSPFunctionType eSPFctHScale = eSPFunctionScaleEW;
inline constexpr enSPFunctionType eSPFctRotation = eSPFunctionRotation;
inline constexpr enSPFunctionType eSPFctSkewing = eSPFunctionSkew;
inline constexpr enSPFunctionType eSPFctVelocity = eSPFunctionVelocity;
inline constexpr enSPFunctionType eSPFctFOV = eSPFunctionFieldOfView;
inline constexpr enSPFunctionType eSPFctMotionPath = eSPFunctionMotionPath;
inline constexpr enSPFunctionType eSPFctPivotPath = eSPFunctionPivotPoint;
inline constexpr enSPFunctionType eSPFctHPosition = eSPFunctionBonePositionX;
inline constexpr enSPFunctionType eSPFctVPosition = eSPFunctionBonePositionY;
inline constexpr enSPFunctionType eSPFctLength = eSPFunctionBoneLength;
