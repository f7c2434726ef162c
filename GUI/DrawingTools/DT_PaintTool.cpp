/*
 * Turns pointer events into edits of the vector drawing. Button-down stores the anchor and either
 * starts a drag or paints at once; both routes end in OnLButtonUpIntern, which opens the undo
 * scope and calls PaintRegionAt for each drawing concerned. That function draws the drawing into a
 * picking canvas, asks what lies under the down point and passes it to PaintLineStyle or
 * PaintContour. PaintContour settles the zone, takes the placement from ComputeGradientMatrix and
 * writes the colour through the drawing access. The gap values are static, so they are shared by
 * both tools and by callers of the static functions.
 */
#include "GUI/DrawingTools/DT_PaintTool.h"

#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_ToolContext.h"
#include "GUI/ToolFramework/DT_ToolsSettings.h"
#include "GUI/ToolFramework/DT_Util.h"
#include "GUI/ToolFramework/DT_VectorToolContext.h"
#include "Service/Bitmap/BM_Bitmap.h"
#include "Service/Canvas/Picking/VS_PickingCanvas.h"
#include "Service/Canvas/VS_Vector.h"
#include "Service/Color/CM_Color.h"
#include "Service/Color/CM_ColorId_t.h"
#include "Service/Color/CM_Texture.h"
#include "Service/Compositing/CCanvas.h"
#include "Service/Compositing/GR_DrawingObjDecorator.h"
#include "Service/Compositing/GR_PickingCanvas.h"
#include "Service/Compositing/VU_RendUtils.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Contour.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_LineStyle.h"
#include "Service/Drawing/GR_PickingColorTransform.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Drawing/Paint/GR_Paint.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Geometry/GR_BezierPath2d.h"
#include "Service/Geometry/GR_Color.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_Rect.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"

#include <QObject>

#include <algorithm>
#include <cmath>
#include <list>
#include <memory>
#include <set>

// Overrides the user's gap setting inside PaintContour. The PaintRegionAt overload that takes a
// model point sets it for one call and then puts the old value back.
bool DT_BasePaintTool::m_forceNoAutogapClosing = false;
// PaintContour assigns this and the two values below just before it builds a GR_Paint, so a value
// set elsewhere does not last until the fill.
double DT_BasePaintTool::m_minGapArea = 0.0;
bool DT_BasePaintTool::m_useLineThickness = false;
double DT_BasePaintTool::m_epsilon = 0.0;

namespace {
// Upper limit, in model units, for the gap tolerance that PaintContour derives from screen pixels.
constexpr double kMaxGap = 100.0;
constexpr int kPickingPurpose = 2;
// Packed 0x00BBGGRR.
constexpr unsigned long kHandleBlue = 0xFF8040ul;
constexpr unsigned long kWhite = 0xFFFFFFul;

// Exact comparison is enough to recognise a click: a click passes the same device point as start
// and end, and both go through the same conversion, so the results are identical.
bool SameModelPoint(GR_Point2d const& a, GR_Point2d const& b)
{
    return a.x == b.x && a.y == b.y;
}

// The angle is in radians; a zero vector has no direction and gives 0.
double AngleOf(GR_Vector2d const& v)
{
    return v.IsZero() ? 0.0 : std::atan2(v.y, v.x);
}

// Translation comes last so that origin is used unscaled and unrotated: it is where (0, 0) of the
// pattern lands.
GR_Matrix2x3 ScaleRotateTranslate(GR_Vector2d const& scale, double angle, GR_Point2d const& origin)
{
    return GR_Matrix2x3::CreateScale(scale) * GR_Matrix2x3::CreateRotate(angle)
           * GR_Matrix2x3::CreateTranslate(GR_Vector2d(origin.x, origin.y));
}

GR_Point2d ToModel(CGraphicOps const& ops, UT_Point const& p)
{
    GR_Point2d model;
    ops.DeviceToModel(p, model);
    return model;
}

// The access pointed at the drawing; the previous drawing is given back.
class CurrentDrawingScope
{
public:
    // Holds a reference and a plain pointer, so the access and the previous drawing must both
    // outlive the scope. The previous drawing may be null, and null is then set back.
    CurrentDrawingScope(GR_DrawingAccess& access, GR_DrawingObj& drawing)
        : m_access(access)
        , m_previous(access.GetCurrentDrawing())
    {
        if (static_cast<GR_DrawingObj*>(m_access.GetCurrentDrawing()) != &drawing)
            m_access.SetCurrentDrawing(&drawing);
    }
    ~CurrentDrawingScope()
    {
        // Compared afresh, because code inside the scope may itself have switched the current
        // drawing.
        if (static_cast<GR_DrawingObj*>(m_access.GetCurrentDrawing()) != m_previous)
            m_access.SetCurrentDrawing(m_previous);
    }
    // A copy would restore the previous drawing a second time, at a moment of its own.
    CurrentDrawingScope(CurrentDrawingScope const&) = delete;
    CurrentDrawingScope& operator=(CurrentDrawingScope const&) = delete;

private:
    GR_DrawingAccess& m_access;
    GR_DrawingObj* m_previous;
};

// Null when the context is not a vector one; callers then leave without editing.
GR_DrawingAccess* AccessOf(DT_ToolContext& context)
{
    auto* vector = dynamic_cast<DT_VectorToolContext*>(&context);
    return vector ? &vector->GetAccess() : nullptr;
}

// Looks up the pen's colour id on a copy of the graphics state. The result is null without
// graphics operations, and style is then left as the caller set it, so callers must initialise it.
// The pointer is borrowed and must not be deleted.
CM_BaseColorObj const* CurrentPaletteColour(DT_ToolContext& context, CM_StyleId* style = nullptr)
{
    CGraphicOps* ops = context.GetGrOps();
    if (!ops)
        return nullptr;
    CGraphicOps copy(*ops);
    const CM_StylizedColor colour = copy.GetColor(CM_ColorId_t(context.GetPenStyle().m_colorId));
    if (style)
        *style = colour.GetStyleId();
    return colour.GetBaseColorObj();
}

// Gradients and textures are placed by a drag.
bool IsDragColour(CM_BaseColorObj const* colour)
{
    if (!colour)
        return false;
    if (colour->GetKindOfColor() == CM_BaseColorObj::eTexture)
        return true;
    auto const* solid = dynamic_cast<CM_Color const*>(colour);
    return colour->GetKindOfColor() == CM_BaseColorObj::eColor && solid
           && solid->GetColorType() != CM_Color::eSolid;
}

UT_String PaintLabel(DT_BasePaintTool::PaintTool mode)
{
    return UT_String(mode == DT_BasePaintTool::ePaint ? QObject::tr("Paint Tool") : QObject::tr("Unpaint Tool"));
}
} // namespace

// The drag line.

void DT_BasePaintTool::RadiusCanvasObj::Draw(CGraphicOps& ops)
{
    // Both ends are in model space. The squares are drawn after the line, so they cover its ends.
    GR_BezierPath2d line;
    line.Append(GR_Bezier2d(m_start, m_end));
    DT_Util::DT_DrawBezierPath(line).Draw(ops);
    for (GR_Point2d const& p : {m_start, m_end})
        VU_RendUtils::DrawFixedSizeFilledSquare(ops, VS_Vector(float(p.x), float(p.y), 0.0f), 0.0, kWhite,
                                                kHandleBlue, 6.0);
}

// The tools.

DT_BasePaintTool::DT_BasePaintTool(DT_ToolContext& context, PaintTool mode)
    : CDrawTool(context)
    , m_mode(mode)
{}

DT_BasePaintTool::~DT_BasePaintTool() = default;
DT_PaintTool::~DT_PaintTool() = default;
DT_UnpaintTool::~DT_UnpaintTool() = default;

// Asked by both GetCursor and OnLButtonUpIntern, so that the cursor shown agrees with what the
// button will do.
bool DT_BasePaintTool::EveryDrawingEnabled()
{
    return UT_Config<UT_ConfigCore>::GetBool(UT_ConfigCore::ePaintCursorWithShiftAlt, true);
}

RM_CursorManagerInterface::Cursor DT_BasePaintTool::GetCursor(UT_Point const&)
{
    // No key flags are passed to this method, so it builds its own.
    const PL_Keyboard::Flags held(true);
    const bool every = held.IsShiftPressed() && held.IsAlternatePressed() && EveryDrawingEnabled();
    if (m_mode == ePaint)
        return every ? RM_CursorManagerInterface::eAutoPaint : RM_CursorManagerInterface::ePaintCurrent;
    return every ? RM_CursorManagerInterface::eAutoUnpaint : RM_CursorManagerInterface::eUnpaint;
}

// Converts both ends again on each call, since the anchor is kept in device space. Callers open
// the overlay with BeginOverlay first.
void DT_BasePaintTool::DrawDragLine(UT_Point const& to)
{
    CGraphicOps* ops = GetCurrentGrOps();
    CCanvas* canvas = m_context->GetCanvas();
    if (!ops || !canvas)
        return;
    RadiusCanvasObj line(ToModel(*ops, m_anchor), ToModel(*ops, to));
    canvas->DrawOverlay(*ops, *ops, line, false);
}

// The anchor must be set before anything else, because both DrawDragLine and OnLButtonUpIntern
// read it. Without a drag colour, or in unpaint mode, the whole action runs here with the down
// point as its end, which makes it a click.
void DT_BasePaintTool::OnLButtonDown(PL_Keyboard::Flags flags, UT_Point const& point, float)
{
    m_dragging = false;
    SetAnchor(point);
    if (m_mode == ePaint && IsDragColour(CurrentPaletteColour(*m_context))) {
        m_dragging = true;
        if (CCanvas* canvas = m_context->GetCanvas())
            canvas->BeginOverlay();
        // Draws a line of zero length, so the handles show before the pointer moves.
        DrawDragLine(point);
        return;
    }
    OnLButtonUpIntern(flags, point);
}

void DT_BasePaintTool::OnMouseMove(PL_Keyboard::Flags flags, UT_Point const* points, float const*, unsigned count)
{
    if (m_mode != ePaint || !m_dragging || !points || count == 0)
        return;
    // Just the newest sample of the batch matters for a straight line: with count 5, points[4] is
    // used.
    UT_Point at = points[count - 1];
    // The same constraint is applied in OnLButtonUpIntern, so the line previewed is the line
    // painted.
    if (flags.IsShiftPressed())
        at = ConstraintLineAt15degrees(m_anchor, at);
    DrawDragLine(at);
}

void DT_BasePaintTool::OnLButtonUp(PL_Keyboard::Flags flags, UT_Point const& point)
{
    // Without a drag, button-down has already painted; going on would paint a second time.
    if (!m_dragging)
        return;
    // The overlay is ended before the drawing is changed and redrawn.
    if (CCanvas* canvas = m_context->GetCanvas())
        canvas->EndOverlay();
    OnLButtonUpIntern(flags, point);
}

// Runs in a fixed order: settle the two points, flush the selection, get the drawing access, open
// the undo scope, paint, return to the current cell, close the scope and redraw. The anchor may be
// moved here, so its value is copied only afterwards.
void DT_BasePaintTool::OnLButtonUpIntern(PL_Keyboard::Flags flags, UT_Point const& point)
{
    UT_Point up = point;
    if (flags.IsShiftPressed())
        up = ConstraintLineAt15degrees(m_anchor, up);
    // Within the drag threshold the action is a click.
    if (!TestDelta(up))
        m_anchor = up;
    DT_DrawingToolManager& manager = m_context->GetManager();
    auto* vector = dynamic_cast<DT_VectorToolContext*>(m_context);
    // Flushed before the drawing access is fetched and the undo scope opened, so the flush stays
    // outside the paint step.
    if (vector && !vector->GetSelection().Empty())
        manager.FlushSelection();
    GR_DrawingAccess* access = vector ? vector->GetCurrentDrawingAccess() : nullptr;
    // Past this point vector is known to be non-null, which the unconditional call after the
    // painting relies on.
    if (!access)
        return;
    // One scope surrounds the loop over the level, so painting many drawings is bracketed once,
    // not once per drawing.
    DT_DrawingToolManager::UndoScope bracket(manager.GetUndoRedo(*access), PaintLabel(m_mode));
    // Held until the method returns, so the wait cursor covers the painting and the redraw. It is
    // requested only when gap closing is on.
    std::unique_ptr<GUT_WaitCursorInterface> wait;
    if (m_mode == ePaint && m_context->GetSettings().m_gapValue != DT_ToolsSettings::eGapDisabled
        && RM_CursorManagerInterface::m_instance)
        wait = RM_CursorManagerInterface::m_instance->SetWaitCursor();

    // For a click this equals up exactly, and ComputeGradientMatrix depends on that to tell a
    // click from a drag.
    const UT_Point down = m_anchor;
    if (flags.IsShiftPressed() && flags.IsAlternatePressed() && EveryDrawingEnabled()) {
        // If the current level is not a vector level, nothing is painted; there is no fallback to
        // the current drawing.
        auto* level = dynamic_cast<AS_VectorGraphicLevelObj*>(
            AS_GlobalCellIteratorObservable::GetInstance().GetCurrentLevelPtr());
        if (level) {
            // The range is inclusive: a result of 4 visits drawings 0 to 4, and a negative one
            // visits none.
            const int last = level->ComputeMaxRange();
            // A locked drawing refuses edits, this one included.
            for (int i = 0; i <= last; ++i)
                if (AS_DopeSheetDrawingObj* cell = level->GetDrawing(unsigned(i)); cell && !cell->IsDrawingLocked())
                    if (GR_DrawingObj* drawing = cell->GetDrawingObj())
                        PaintRegionAt(*m_context, *drawing, down, up, m_mode);
        }
    } else if (GR_DrawingObj* drawing = m_context->GetDrawingObj()) {
        PaintRegionAt(*m_context, *drawing, down, up, m_mode);
    }
    // Back on the current cell's drawing.
    vector->GetCurrentDrawingAccess();
    bracket.Close();
    if (CCanvas* canvas = m_context->GetCanvas())
        if (CGraphicOps* ops = GetCurrentGrOps())
            canvas->Draw(*ops);
}

// The static operations.

void DT_BasePaintTool::PaintRegionAt(DT_ToolContext& context, GR_DrawingObj& drawing, UT_Point const& down,
                                     UT_Point const& up, PaintTool mode)
{
    CGraphicOps* ops = context.GetGrOps();
    CCanvas* canvas = context.GetCanvas();
    if (!ops || !canvas)
        return;
    // Picking changes the graphics state, for instance the pick mode, so it works on a copy and
    // leaves the view's state alone.
    CGraphicOps copy(*ops);
    // The view's own picking canvas, else one of the view's size in memory:
    // the view's picture cannot always be read back.
    VS_Canvas* target = context.GetPickingCanvas();
    // Declared before picking, so it is destroyed after it and the target outlives the object
    // drawing into it.
    std::unique_ptr<VS_PickingCanvas> own;
    if (!target && canvas->GetCanvas()) {
        // The device space of the tool's points is the window of its ops.
        UT_Rect window;
        ops->GetWindowCoord(window);
        // Right and bottom count as part of the window: left 0 and right 799 give 800. An inverted
        // rectangle is clamped to 0 instead of wrapping round as unsigned.
        unsigned width = unsigned(std::max(0, window.right - window.left + 1));
        unsigned height = unsigned(std::max(0, window.bottom - window.top + 1));
        // An all-zero rectangle yields 1 x 1 because of the added pixel, so sizes up to 1 count as
        // unset and the canvas window's size is used. Its position is not needed.
        if (width <= 1 || height <= 1) {
            int x = 0, y = 0;
            canvas->GetCanvas()->GetWindowPos(x, y, width, height);
        }
        own = std::make_unique<VS_PickingCanvas>(long(width), long(height), false);
        target = own.get();
    }
    auto picking = std::make_unique<GR_PickingCanvas>();
    if (!picking->BeginDrawForPicking(target, copy))
        return;
    copy.SetPickMode(kPickingPurpose);
    if (GR_DrawingObjDecoratorBase* decorator = GR_DrawingObjDecoratorFactory::GetDecorator(&drawing, false))
        decorator->Draw(copy);
    picking->EndDraw();
    GR_PickableObj* picked = picking->PickAt(down.x, down.y, 0);
    const GR_Point2d start = ToModel(copy, down);
    const GR_Point2d end = ToModel(copy, up);
    // Lines are tested before zones. If the pick is null or of another type, both casts fail and
    // PaintContour gets no contour: painting may then search for a zone at the start point, while
    // unpainting stops there.
    if (auto* line = dynamic_cast<GR_StyledStrokeData*>(picked))
        PaintLineStyle(context, drawing, line->m_stroke, mode);
    else if (auto* zone = dynamic_cast<GR_SolidContourData*>(picked))
        PaintContour(context, drawing, zone->m_contour, start, end, mode);
    else
        PaintContour(context, drawing, nullptr, start, end, mode);
    // Comes after the painting, because the picked object is still used in the branches above.
    picking->EndPicking();
}

// The point serves as both start and end, so gradients and textures are placed as for a click.
void DT_BasePaintTool::PaintRegionAt(DT_ToolContext& context, GR_Point2d const& point, bool noGapClosing)
{
    GR_DrawingObj* drawing = context.GetDrawingObj();
    if (!drawing)
        return;
    const bool saved = m_forceNoAutogapClosing;
    m_forceNoAutogapClosing = noGapClosing;
    PaintContour(context, *drawing, nullptr, point, point, ePaint);
    m_forceNoAutogapClosing = saved;
}

// Restyles the stroke and those connected to it as one group of operations. The set holds each
// stroke once, so inserting the picked one again does no harm if the search already returned it.
void DT_BasePaintTool::PaintLineStyle(DT_ToolContext& context, GR_DrawingObj& drawing, GR_VectorStroke* stroke,
                                      PaintTool mode)
{
    GR_DrawingAccess* access = AccessOf(context);
    if (!access || !stroke)
        return;
    // When a whole level is painted, the drawing may differ from the one the access points at.
    CurrentDrawingScope scope(*access, drawing);
    std::set<GR_VectorStroke*> strokes;
    GR_DrawingAccess::FindConnectedLineStyles(stroke, strokes);
    strokes.insert(stroke);
    access->BeginOperations(1);
    for (GR_VectorStroke* s : strokes) {
        // A copy is edited and written back, so attributes not touched here are kept. Painting
        // changes the colour id alone; unpainting changes the line type and leaves the colour id
        // in the style.
        GR_LineStyle style = s->GetLineStyle();
        if (mode == ePaint)
            style.SetColorID(CM_ColorId_t(context.GetPenStyle().m_colorId));
        else
            style.SetLineType(GR_LineStyle::eNone);
        access->SetLineStyle(s, style);
    }
    access->EndOperations(true);
}

void DT_BasePaintTool::PaintContour(DT_ToolContext& context, GR_DrawingObj& drawing, GR_Contour* contour,
                                    GR_Point2d const& start, GR_Point2d const& end, PaintTool mode)
{
    GR_DrawingAccess* access = AccessOf(context);
    CGraphicOps* ops = context.GetGrOps();
    if (!access || !ops)
        return;
    CGraphicOps copy(*ops);
    const CM_ColorId_t current(context.GetPenStyle().m_colorId);
    // Stays null unless the picked contour's first stroke names a layer; the fill receives it
    // either way.
    GR_Layer* layer = nullptr;
    if (contour) {
        if (mode == ePaint) {
            // Null for a zone without colour, which then goes on to be painted.
            const UT_SharedPtr<GR_Color> inside = contour->GetInsideColor();
            if (inside && inside->GetColorID() == current) {
                auto const* colour = dynamic_cast<CM_Color const*>(copy.GetColor(current).GetBaseColorObj());
                // A gradient or texture is placed again by the new drag.
                if (colour && colour->GetColorType() == CM_Color::eSolid)
                    return;
            }
        }
        if (GR_VectorStroke* bounding = contour->GetFirstAccess().GetStroke())
            layer = bounding->GetLayer();
    } else if (mode == eUnpaint) {
        // With no zone picked there is no colour to take away.
        return;
    }

    GR_Contour* zone = nullptr;
    if (UT_Config<UT_ConfigCore>::GetBool(UT_ConfigCore::ePaintContourKeepsGapArea, true)) {
        zone = contour;
    } else {
        m_minGapArea = 100.0;
        const DT_ToolsSettings::enGapValues gap = context.GetSettings().m_gapValue;
        if (m_forceNoAutogapClosing || gap == DT_ToolsSettings::eGapDisabled) {
            m_useLineThickness = false;
            m_epsilon = 0.0;
        } else {
            m_useLineThickness = true;
            // The gap setting is a distance on screen: 2, 4 or 8 pixels for small, medium and the
            // remaining setting.
            const double pixels = gap == DT_ToolsSettings::eGapSmall ? 2.0 : gap == DT_ToolsSettings::eGapMedium ? 4.0 : 8.0;
            GR_Vector2d model;
            // Converting a vector, not a point, leaves the view's offset out, and taking its
            // length drops sign and rotation. At 0.5 model units per pixel, medium gives 4 * 0.5 =
            // 2.
            copy.DeviceToModel(GR_Vector2d(0.0, pixels), model);
            // Far zoomed out the tolerance would grow without bound: 8 pixels at 30 units each
            // make 240, which is cut to 100.
            m_epsilon = std::min(model.Length(), kMaxGap);
        }
        CurrentDrawingScope scope(*access, drawing);
        {
            // The block ends the life of this GR_Paint before the frame strokes below change the
            // drawing.
            GR_Paint paint(*access, m_useLineThickness, m_epsilon, m_minGapArea);
            zone = paint.Paint(start, layer);
        }
        if (!zone) {
            // The frame of the page element under the pointer closes the zone.
            UT_Point device;
            // The page frames are looked up by device position, while start is in model space.
            copy.ModelToDevice(start, device);
            const std::list<GR_StrokeData> frames = context.GetManager().GetAutoCloseRegionStrokes(device);
            if (!frames.empty() && access->GetCurrentDrawing()) {
                access->BeginOperations(1);
                GR_Layer* frameLayer = access->CreateLayerAbove(GR_Layer::LayerType(7), nullptr);
                // Records what happens to the temporary layer, so that the clean-up can tell
                // whether it still exists.
                std::unique_ptr<GR_DrawingAccess::GR_LayerListener> watch;
                if (frameLayer) {
                    watch = std::make_unique<GR_DrawingAccess::GR_LayerListener>(*frameLayer);
                    access->AddListener(watch.get());
                    // Taken by value, because the list is const and the line style is replaced.
                    for (GR_StrokeData frame : frames) {
                        frame.SetLineStyle(GR_LineStyle(GR_LineStyle::eColored, CM_ColorId_t(2), 1.0f, true));
                        access->Insert(frame, frameLayer);
                    }
                }
                access->EndOperations(true);
                // Removed once the operations have ended and their events are in. The listener
                // object lives on, as its last event is read after the fill.
                if (watch)
                    access->RemoveListener(watch.get());
                {
                    GR_Paint paint(*access, m_useLineThickness, m_epsilon, m_minGapArea);
                    zone = paint.Paint(start, layer);
                }
                // If the last event recorded was the erasing of the layer, frameLayer must not be
                // used again; otherwise the temporary layer is removed here.
                if (watch && watch->m_lastEvent.m_type != GR_DrawingAccess::GR_Listener::Event::eNodeErased) {
                    access->SetCurrentDrawing(&drawing);
                    access->Erase(frameLayer);
                }
            }
        }
    }
    if (!zone)
        return;
    const GR_Matrix2x3 matrix = ComputeGradientMatrix(context, zone, start, end);
    // Stays null in unpaint mode, and writing a null colour is what clears the zone.
    UT_SharedPtr<GR_Color> colour;
    if (mode == ePaint)
        colour = GR_Color::CreateWith(current, matrix);
    CurrentDrawingScope scope(*access, drawing);
    access->BeginOperations(1);
    access->SetContourAndChildrenColor(zone, colour);
    access->EndOperations(true);
}

// Works out where the colour lies in model space, from the drag or, for a click, from the start
// point and the zone's box. Without a usable colour a default matrix is returned.
GR_Matrix2x3 DT_BasePaintTool::ComputeGradientMatrix(DT_ToolContext& context, GR_Contour const* zone,
                                                     GR_Point2d const& start, GR_Point2d const& end)
{
    GR_Box2d box;
    if (zone)
        box = zone->GetBox();
    const double x0 = box.m_min.x, y0 = box.m_min.y, x1 = box.m_max.x, y1 = box.m_max.y;
    CM_StyleId style = CM_StyleId::FromValue(0);
    CM_BaseColorObj const* colour = CurrentPaletteColour(context, &style);
    const bool click = SameModelPoint(start, end);
    if (!colour)
        return GR_Matrix2x3();
    if (colour->GetKindOfColor() == CM_BaseColorObj::eTexture) {
        auto const* texture = dynamic_cast<CM_Texture const*>(colour);
        if (texture && texture->IsTile(style)) {
            // A texture whose picture is missing or empty tiles as 1 x 1: a
            // zero tile would store a matrix that cannot be inverted, which
            // Edit Texture could never move again.
            BM_Bitmap const* bitmap = texture->GetBitmap(style);
            const double w = bitmap && bitmap->GetWidth() > 0 ? double(bitmap->GetWidth()) : 1.0;
            const double h = bitmap && bitmap->GetHeight() > 0 ? double(bitmap->GetHeight()) : 1.0;
            // The tile is enlarged ten times and centred on the click. A 64 x 32 picture clicked
            // at (500, 400) gets scale (640, 320) and origin (180, 240), so it spans 180 to 820
            // and 240 to 560.
            if (click)
                return ScaleRotateTranslate(GR_Vector2d(10.0 * w, 10.0 * h), 0.0,
                                            GR_Point2d(start.x - 5.0 * w, start.y - 5.0 * h));
            const GR_Vector2d direction = end - start;
            const double length = direction.Length();
            // The drag length scales both axes alike, so the picture's size has no influence here.
            return ScaleRotateTranslate(GR_Vector2d(length, length), AngleOf(direction), start);
        }
        // Stretched over the zone, along the drag.
        GR_Vector2d direction(1.0, 0.0);
        // Start and end differ in this branch, so the length divided by is not zero.
        if (!click) {
            direction = end - start;
            const double length = direction.Length();
            direction = GR_Vector2d(direction.x / length, direction.y / length);
        }
        // A frame with its axis along the drag; the zone's box is measured in it.
        const GR_Matrix2x3 m = GR_Color::CalculateMatrixFrom2Point(start, start + direction);
        GR_Matrix2x3 inverse;
        if (!inverse.MatrixInverse(m))
            return GR_Matrix2x3();
        double u0 = 0, w0 = 0, u1 = 0, w1 = 0;
        bool first = true;
        // In a turned frame any of the four corners can be the outermost, so all are tried. The
        // first one seeds the limits, as starting from 0 would wrongly pull in the origin.
        for (GR_Point2d const& corner : {GR_Point2d(x0, y0), GR_Point2d(x1, y0), GR_Point2d(x0, y1), GR_Point2d(x1, y1)}) {
            const GR_Point2d local = inverse.Transform(corner);
            if (first) {
                u0 = u1 = local.x;
                w0 = w1 = local.y;
                first = false;
            }
            u0 = std::min(u0, local.x);
            u1 = std::max(u1, local.x);
            w0 = std::min(w0, local.y);
            w1 = std::max(w1, local.y);
        }
        // Three corners of the measured rectangle go back to model space and form the matrix: two
        // edges and an origin. If m merely shifts the origin to (30, 40), a box from (10, 20) to
        // (110, 70) measures u -20 to 80 and w -20 to 30, giving p0 (10, 20) and edges (100, 0)
        // and (0, 50).
        const GR_Point2d p0 = m.Transform(GR_Point2d(u0, w0));
        const GR_Point2d p1 = m.Transform(GR_Point2d(u1, w0));
        const GR_Point2d p2 = m.Transform(GR_Point2d(u0, w1));
        return GR_Matrix2x3(p1 - p0, p2 - p0, p0);
    }
    auto const* gradient = dynamic_cast<CM_Color const*>(colour);
    if (colour->GetKindOfColor() != CM_BaseColorObj::eColor || !gradient)
        return GR_Matrix2x3();
    switch (gradient->GetColorType()) {
    case CM_Color::eLinearGradient:
        // Two equal points give no direction, so a click falls back on the zone's box.
        if (click)
            return GR_Color::GetDefaultMatrix(box, CM_Color::eLinearGradient);
        return GR_Color::CalculateMatrixFrom2Point(start, end);
    case CM_Color::eRadialGradient: {
        GR_Point2d to = end;
        // A click takes the radius to the farther edge on each axis. In a box from (0, 0) to (100,
        // 60), a click at (30, 50) compares 30 with 70 and 50 with 10, picks (100, 0) and gets a
        // radius of about 86. Distances are cut to whole units, and ties go to x1 and y1.
        if (click) {
            to.x = std::abs(std::trunc(start.x - x0)) > std::abs(std::trunc(x1 - start.x)) ? x0 : x1;
            to.y = std::abs(std::trunc(start.y - y0)) > std::abs(std::trunc(y1 - start.y)) ? y0 : y1;
        }
        const GR_Vector2d radius = to - start;
        const double r = radius.Length();
        return ScaleRotateTranslate(GR_Vector2d(r, r), AngleOf(radius), start);
    }
    default:
        // Solid colours end here too: their matrix comes from the box and ignores the drag.
        return GR_Color::GetDefaultMatrix(box, gradient->GetColorType());
    }
}
