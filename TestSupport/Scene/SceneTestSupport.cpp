/*
 * Builds small scenes by hand: a colour's id goes from the palette into the fills and strokes of a
 * drawing, and the drawing goes onto a level of a scene. AddFilledBox is AddFilledOutline over
 * four corners, and like AddStroke it writes to layer 0, which NewDrawing supplies. AddDrawnLevel
 * takes a finished drawing, while AddPageLevel lets the level create its own page and hands back
 * both.
 */
#include "TestSupport/Scene/SceneTestSupport.h"

#include "Service/Color/CM_Palette.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_LineStyle.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/Access/GR_PageObj.h"
#include "Service/Geometry/GR_Color.h"
#include "Service/Scene/AS_CommonDrawingLevel.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_PageLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

#include <cmath>

namespace SceneTests {

CM_Palette& PaletteOf(CAnimationSetObj& project)
{
    // Whatever palette stands first is reused, so "Tests" is created only when there is no palette
    // 0.
    CM_PaletteList& palettes = *project.GetMainPaletteList();
    if (CM_Palette* first = palettes.GetPalette(0u))
        return *first;
    return *palettes.CreateNewPalette(UT_String("Tests"), UT_String("Normal"));
}

CM_ColorId_t AddColour(CM_Palette& palette, long long id, CM_Rgba from, CM_Color::enColorType type, CM_Rgba to)
{
    auto* colour = new CM_Color(palette.GetCurrentStyleId(), UT_String("colour"), type, id, true);
    // The marker at 0.0 is set for every type; a solid colour stops there and ignores to, other
    // types get a second marker at 1.0.
    colour->AddColorMarker(palette.GetCurrentStyleId(), CM_GradientData(0.0, from));
    if (type != CM_Color::eSolid)
        colour->AddColorMarker(palette.GetCurrentStyleId(), CM_GradientData(1.0, to));
    palette.AddColor(colour);
    return CM_ColorId_t(id);
}

GR_VectorDrawingObj* NewDrawing()
{
    auto* drawing = new GR_VectorDrawingObj;
    UT_NodePosition at;
    at.Append(0);
    at.Append(0);
    drawing->InsertNodeAt(at, *new GR_LayerNode(new GR_Layer(drawing)));
    return drawing;
}

void AddFilledBox(GR_VectorDrawingObj& drawing, GR_Box2d const& box, CM_ColorId_t const& fill, bool gradient)
{
    const GR_Point2d lo = box.m_min, hi = box.m_max;
    // A box from (0, 0) to (4, 2) gives (0, 0), (4, 0), (4, 2), (0, 2), and a gradient axis from
    // (0, 0) to (4, 0).
    const GR_Point2d corners[] = {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
    const GR_Point2d axis[] = {lo, {hi.x, lo.y}};
    AddFilledOutline(drawing, corners, 4, fill, gradient ? axis : nullptr);
}

void AddFilledOutline(GR_VectorDrawingObj& drawing, GR_Point2d const* points, int count, CM_ColorId_t const& fill,
                      GR_Point2d const* gradientAxis)
{
    GR_StrokeData data;
    // The modulo closes the outline: with count 4, k = 3 joins point 3 to point 0.
    for (int k = 0; k < count; ++k)
        data.Append(GR_Segment2d(points[k], points[(k + 1) % count]));
    const UT_SharedPtr<GR_Color> colour =
        gradientAxis ? GR_Color::CreateWith(fill, GR_Color::CalculateMatrixFrom2Point(gradientAxis[0], gradientAxis[1]))
                     : GR_Color::CreateWith(fill);
    data.SetFirstColor(colour);
    data.SetSecondColor(colour);
    drawing.GetLayerAt(0u)->Insert(data);
}

void AddStroke(GR_VectorDrawingObj& drawing, GR_Point2d const* points, int count, CM_ColorId_t const& colour,
               double thickness)
{
    GR_StrokeData data;
    // Stops one short, so three points give two segments and a single point gives none.
    for (int k = 0; k + 1 < count; ++k)
        data.Append(GR_Segment2d(points[k], points[k + 1]));
    data.SetLineStyle(GR_LineStyle(GR_LineStyle::eThick, colour, float(thickness), true));
    drawing.GetLayerAt(0u)->Insert(data);
}

AS_VectorGraphicLevelObj* AddDrawnLevel(CDopeSheetObj& scene, UT_String const& name, GR_VectorDrawingObj* drawing,
                                        double z, unsigned frames)
{
    AS_VectorGraphicLevelObj* level = AS_VectorGraphicLevelObj::BuildLevel(name, scene.GetNextLevelId());
    // The level is new and this is its first drawing, so a fixed id cannot clash.
    const DopeSheetDrawingId drawingId = 1;
    level->GetCommon()->InsertDrawing(drawingId)->SetDrawingObj(drawing);
    level->SetCellDrawingId(drawingId, 0, frames);
    level->SetElementOffsetFB(z);
    scene.AddLevel(level);
    return level;
}

std::vector<GR_Point2d> EllipseOutline(double cx, double cy, double rx, double ry, int points)
{
    std::vector<GR_Point2d> outline;
    outline.reserve(std::size_t(points));
    for (int i = 0; i < points; ++i) {
        // The angle stops short of a full turn, as AddFilledOutline joins the ends: with 40
        // points, i = 10 gives (cx, cy + ry) and i = 39 lies at 351 degrees.
        const double a = 2 * M_PI * i / points;
        outline.emplace_back(cx + rx * std::cos(a), cy + ry * std::sin(a));
    }
    return outline;
}

PageLevel AddPageLevel(CDopeSheetObj& scene, UT_String const& name)
{
    PageLevel made;
    made.level = AS_PageLevelObj::BuildLevel(name, scene.GetNextLevelId());
    scene.AddLevel(made.level);
    const DopeSheetDrawingId id = made.level->CreateDrawing();
    made.level->InitDrawing(id);
    made.level->SetCellDrawingId(id, 0);
    // page stays null if the drawing object is not a GR_PageObj.
    made.page = dynamic_cast<GR_PageObj*>(made.level->GetDrawing(id)->GetDrawingObj());
    return made;
}

} // namespace SceneTests
