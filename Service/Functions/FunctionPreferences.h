#pragma once

// The user preferences (section "Scene") that decide how the curves, and
// the effects that animate through them, make keys and points for the user. Read on every call through the installed
// preference access; without one, the defaults.

namespace FunctionPreferences {

// "CreateConstantKeyFrame", default false.
bool CreateConstantKeyFrame();
// "useLinearSpline", default true.
bool UseLinearSpline();
// "Tension", "Continuity" and "Bias": whole percentages, defaults 100, 0, 0.
float Tension();
float Continuity();
float Bias();

} // namespace FunctionPreferences
