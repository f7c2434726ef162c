#pragma once

// DT_DropPreview: what is being dragged over the drawing view and where.
// The library list and the drawing view fill it around a drag; the
// drawing-tool manager only reads it when it draws.

#include "GUI/ToolFramework/DT_DrawingSelection.h"

#include <cstdint>

class GR_DrawingObj;

struct DT_DropPreview
{
    // The dragged drawing objects.
    DT_DrawingSelection objects;
    // Model-space translation of the objects; z is unused.
    float offset[3] = {0, 0, 0};
    // Model-space point under the pointer; z is unused.
    float dropPoint[3] = {0, 0, 0};
    bool shown = false;
    // Names the dragged item for its writers; 0 when none.
    std::uint32_t draggedItem = 0;
    // The drop goes into the page element under the drop point.
    bool pageElementTarget = false;
    // The library's drawing being dragged (not owned); null otherwise.
    GR_DrawingObj* draggedDrawing = nullptr;
};
