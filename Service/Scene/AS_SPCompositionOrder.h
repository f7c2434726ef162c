#pragma once

// The scene-planning composition order of one scene: the order in which its
// levels are put together in the scene-planning view. So far it holds
// nothing.
class AS_SPCompositionOrder
{};
