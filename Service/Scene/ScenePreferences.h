#pragma once

// The user preferences (section "Scene") that the scene model and the
// document commands read: read on every call through the installed
// preference access; without one, the defaults.

namespace ScenePreferences {

// "CreateConstantKeyFrame", default false: new keys are constant keys.
bool CreateConstantKeyFrame();
// "useLinearSpline", default true.
bool UseLinearSpline();
// "ShouldSnapLastFrame", default false.
bool ShouldSnapLastFrame();

} // namespace ScenePreferences
