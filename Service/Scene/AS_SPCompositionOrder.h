#pragma once

#include "Service/Scene/AS_CompositionOrder.h"

// The scene-planning composition order of one scene: the order in which its
// levels are put together in the scene-planning view, through which a
// camera finds the pegs it hangs on.
class AS_SPCompositionOrder : public AS_CompositionOrder
{};
