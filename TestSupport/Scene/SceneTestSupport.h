#pragma once

// Scenes to render in tests and benchmarks: colours in a palette of the
// project, drawings of filled rectangles and strokes, and vector levels
// that show one drawing over a range of frames; page levels that show one
// page.

#include "Service/Color/CM_Color.h"
#include "Service/Color/Values/CM_Rgba.h"
#include "Service/Color/CM_ColorId_t.h"
#include "Service/Geometry/GR_Box2d.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <vector>

class AS_PageLevelObj;
class AS_VectorGraphicLevelObj;
class CAnimationSetObj;
class CDopeSheetObj;
class CM_Palette;
class GR_PageObj;
class GR_VectorDrawingObj;

namespace SceneTests {

// A palette of the project's list, made on first use.
CM_Palette& PaletteOf(CAnimationSetObj& project);
// A colour kept under that id: solid in from, or a gradient from from to to.
CM_ColorId_t AddColour(CM_Palette& palette, long long id, CM_Rgba from,
                       CM_Color::enColorType type = CM_Color::eSolid, CM_Rgba to = CM_Rgba());

// A drawing of one empty layer.
GR_VectorDrawingObj* NewDrawing();
// Adds to the drawing's first layer the closed outline of the box filled
// with the colour; a gradient colour runs along the box's width.
void AddFilledBox(GR_VectorDrawingObj& drawing, GR_Box2d const& box, CM_ColorId_t const& fill, bool gradient = false);
// Adds the closed outline through the points (the last joined back to the
// first) filled with the colour; with an axis of two points a gradient
// colour runs from the first to the second.
void AddFilledOutline(GR_VectorDrawingObj& drawing, GR_Point2d const* points, int count, CM_ColorId_t const& fill,
                      GR_Point2d const* gradientAxis = nullptr);
// The points of an ellipse about (cx, cy), counter-clockwise from the
// right, for AddFilledOutline.
std::vector<GR_Point2d> EllipseOutline(double cx, double cy, double rx, double ry, int points = 40);
// Adds an open stroke through the points, a thick line whose thickness is
// half its width.
void AddStroke(GR_VectorDrawingObj& drawing, GR_Point2d const* points, int count, CM_ColorId_t const& colour,
               double thickness);

// A vector level of the scene, in front of the camera at depth z, showing
// the drawing (which it takes) at frames 0 to frames - 1.
AS_VectorGraphicLevelObj* AddDrawnLevel(CDopeSheetObj& scene, UT_String const& name, GR_VectorDrawingObj* drawing,
                                        double z, unsigned frames = 1);

// A page level of the scene showing one new page at frame 0.
struct PageLevel
{
    AS_PageLevelObj* level = nullptr;
    GR_PageObj* page = nullptr;
};
PageLevel AddPageLevel(CDopeSheetObj& scene, UT_String const& name);

} // namespace SceneTests
