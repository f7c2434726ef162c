#pragma once

// The tablet app's stroke tessellation (see CP_StrokeRenderer).

#include "GUI/TabletProjects/Archive/CP_StrokeRenderer.h"

using HWPI_M_StrokeRenderer = CP_StrokeRenderer<CP_TabletApp>;
