#pragma once

// DT_EdgeSoftener: "Feather Edges" on the selected painted zones of the
// current vector drawing. Each zone is rebuilt in a new layer under its own:
// bands of its colour, more opaque and narrower step by step, along the
// edges that border unpainted areas, then the zone filled again on top;
// the selected zones leave their layer. The bands use corrections of the
// zone's palette colour that differ only in opacity, added to the palette
// when missing. A cancelled run is undone whole.

#include "Service/Color/CM_ColorId_t.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Geometry/GR_Matrix2x3.h"
#include "Service/UtilitiesSrv/UT_Node.h"

#include <list>
#include <map>

class DT_DrawingSelection;
class DT_ToolContext;
class GR_Box2d;
class GR_Contour;
class UT_Progress;

class DT_EdgeSoftener
{
public:
    // One boundary stroke of a zone, without the colour of its other side.
    struct StrokeInfo
    {
        GR_StrokeData data;
        // The other side had no colour: the stroke borders unpainted area.
        bool edge = false;
        GR_Matrix2x3 colorMatrix;
    };
    using Collection = std::map<UT_NodePosition, std::map<CM_ColorId_t, std::list<StrokeInfo>>>;

    // The progress stays the caller's (may be null).
    static void SoftenEdges(DT_ToolContext& context, int steps, int width, UT_Progress* progress);
    // The selected strokes around the contour into the collection, the box
    // widened by their control boxes grown by width * (2 steps + 2); true
    // when some were added, which also clears the flag.
    static bool AddContour(GR_Contour* contour, GR_Box2d& box, Collection& collection,
                           DT_DrawingSelection const& selection, bool& nothingAdded, int steps, int width);
};
