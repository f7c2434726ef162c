#pragma once

// Wendrel's stroke tessellation (see CP_StrokeRenderer).

#include "GUI/TabletProjects/Archive/CP_StrokeRenderer.h"

using M_StrokeRenderer = CP_StrokeRenderer<CP_WendrelApp>;
