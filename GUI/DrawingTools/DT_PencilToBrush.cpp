/*
 * Replaces pencil lines by traced brush outlines in three steps. Collect groups the wanted strokes
 * by layer and colour and measures the box around them; Convert draws each group into an
 * off-screen canvas that this box is mapped on, traces the bitmap and inserts the outlines into a
 * new layer. The two public conversions differ in what they wrap around this: one takes the
 * selected lines and handles undo and the selection, the other takes all lines with a canvas of
 * its own.
 */
#include "GUI/DrawingTools/DT_PencilToBrush.h"

#include "GUI/DrawingTools/DT_BrushTool.h"
#include "GUI/ToolFramework/DT_DrawingSelection.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_Selection.h"
#include "GUI/ToolFramework/DT_VectorToolContext.h"
#include "Service/Canvas/Picking/VS_VectorizationCanvas.h"
#include "Service/Color/CM_ColorId_t.h"
#include "Service/Compositing/CCanvas.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/GR_LayerRenderer.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/CPenStyle.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Geometry/Access/GR_Bitmap2Vector.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Geometry/CColorList.h"
#include "Service/Geometry/GR_Box2d.h"

#include <QObject>

#include <map>
#include <memory>
#include <vector>

namespace {
// Layers in the order they were made: their brush layers are made in that order.
using Groups = std::map<GR_Layer*, std::map<CM_ColorId_t, std::vector<GR_VectorStroke*>>, GR_LayerIdLess>;

// Convert gives a line type 0 once it is drawn, so a converted line fails this test and is not
// taken a second time.
bool IsPencilLine(GR_VectorStroke const* stroke)
{
    const int type = int(stroke->GetLineStyle().GetLineType());
    return type == 3 || type == 4;
}

// The pencil lines from the bottom layer up, those the filter takes, by
// layer and colour, and the box of their control points widened by three
// thicknesses; false when none is taken.
template <class Filter>
bool Collect(GR_VectorDrawingObj& drawing, Filter take, double hairline, Groups& groups, GR_Box2d& box)
{
    bool any = false;
    for (GR_LayerNode* node = drawing.GetBottomLayerNode(); node; node = node->GetNextLayerNode()) {
        GR_Layer* layer = node->GetLayer();
        if (!layer)
            continue;
        layer->UpdateTopology();
        for (GR_VectorStroke* stroke : layer->GetStrokes()) {
            if (!IsPencilLine(stroke) || !take(stroke))
                continue;
            // The strokes are only borrowed from the layer. Grouping ends before Convert changes a
            // line style, because a changed line would no longer give its type and colour.
            groups[layer][stroke->GetLineStyle().GetColorID()].push_back(stroke);
            GR_Box2d own = stroke->GetPath().GetControlBox();
            // A hairline counts as wide as the view shows it.
            const float thickness = stroke->GetLineStyle().GetThickness();
            // A thickness of 40 widens the box by 120 on each side; a hairline where one pixel is
            // worth 20 units widens it by 60. The margin keeps the full width of the drawn line
            // within the mapped area, as the control box knows only the path.
            const double widen = 3.0 * (thickness > 0.0f ? double(thickness) : hairline);
            if (widen > 0)
                own.Inflate(widen);
            box.Add(own);
            any = true;
        }
    }
    return any;
}

// One canvas and one mapping serve all groups, so the box must enclose every stroke in them. The
// groups must not be empty, which the callers ensure by stopping when Collect returns false.
void Convert(Groups const& groups, GR_Box2d const& box, CGraphicOps const& source, VS_VectorizationCanvas& canvas,
             unsigned workSize, double smoothing, GR_DrawingAccess& access)
{
    // A copy with its three matrices set to identity makes the mapping independent of the current
    // pan, zoom and placement; the caller's ops stay unchanged and still supply the width of a
    // hairline.
    CGraphicOps plain(source);
    plain.SetProjectionMatrix(VS_Matrix());
    plain.SetModelMatrix(VS_Matrix());
    plain.SetViewMatrix(VS_Matrix());
    GR_Box2d device;
    plain.ModelToDevice(box, device);
    const auto corners = device.GetIntegerRect();
    UT_Rect rect(corners.first.x, corners.first.y, corners.second.x, corners.second.y);
    VS_Matrix toCanvas;
    VS_Matrix fromCanvas;
    DT_BrushTool::CalculateTransformationMatrix(rect, toCanvas, fromCanvas);
    std::unique_ptr<CGraphicOps> drawing = DT_BrushTool::GetAppropriatelyScaledGraphicOps(canvas, plain, toCanvas);
    BM_PixelMap<BM_Pixel2> work(workSize, workSize);

    access.BeginOperations(1);
    for (auto const& [layer, colours] : groups) {
        for (auto const& [colour, strokes] : colours) {
            GR_Layer* target = access.CreateLayerAbove(GR_Layer::LayerType(2), layer->GetLayerNode());
            // Each colour gets a fresh list: ApplyColor works through it while drawing, and
            // Vectorize receives the same list to give the outlines their colour.
            CColorList list;
            drawing->SetColorTransform(&list);
            canvas.SetBackground(VS_RGBA(0, 0, 0, 0));
            const VS_RGBA rgba = drawing->ApplyColor(colour);
            canvas.AddColor(rgba);
            bool drawn = false;
            // If BeginDraw fails, the lines of this group keep their style and nothing is traced
            // for them.
            if (canvas.BeginDraw(false, true, false)) {
                GR_LayerRenderer renderer;
                for (GR_VectorStroke* stroke : strokes) {
                    // A line one device pixel wide keeps no thickness: it is
                    // drawn as wide as the view shows it.
                    float thickness = stroke->GetLineStyle().GetThickness();
                    if (thickness <= 0.0f)
                        thickness = float(source.DeviceToModel(1.0));
                    renderer.DrawBezierPath(*drawing, stroke->GetPath(), rgba, false, thickness, 1.0f);
                    // The style is cleared only after the path has been drawn with its own
                    // thickness.
                    access.SetLineStyle(stroke, GR_LineStyle(GR_LineStyle::LineType(0), CM_ColorId_t(0), 1.0f, true));
                }
                canvas.EndDraw(false);
                drawn = true;
            }
            // The list is local to this pass, so the ops must let go of it before the pass ends,
            // also on the way out through the continue below.
            drawing->SetColorTransform(nullptr);
            BM_PixelMap<BM_Pixel1>* bitmap = drawn ? canvas.GetBitmap() : nullptr;
            if (!bitmap || !target)
                continue;
            std::vector<GR_StrokeData*> traced;
            GR_Bitmap2Vector<BM_Pixel1>(*bitmap, work, rect).Vectorize(traced, list, false);
            std::vector<GR_StrokeData*> out;
            // The processed strokes come back from canvas to drawing coordinates in out; those
            // that remain in traced are still owned here and are deleted.
            DT_BrushTool::ProcessVectorizedStrokes(out, traced, fromCanvas, plain, smoothing);
            for (GR_StrokeData* left : traced)
                delete left;
            access.Insert(out, target);
        }
    }
    access.EndOperations(true);
}
} // namespace

// Applies the same tests as the conversion but stops at the first match and changes no line, so it
// suits enabling a command.
bool DT_PencilToBrush::WouldPerformWork(DT_ToolContext& context)
{
    auto* vector = dynamic_cast<DT_VectorToolContext*>(&context);
    if (!vector || context.IsLocked())
        return false;
    DT_DrawingSelection const& selection = vector->GetSelection().GetPaintedZoneSelection();
    if (!selection.HasLineStyle())
        return false;
    auto* drawing = dynamic_cast<GR_VectorDrawingObj*>(context.GetDrawingObj());
    if (!drawing)
        return false;
    for (GR_LayerNode* node = drawing->GetBottomLayerNode(); node; node = node->GetNextLayerNode()) {
        GR_Layer* layer = node->GetLayer();
        if (!layer)
            continue;
        layer->UpdateTopology();
        for (GR_VectorStroke* stroke : layer->GetStrokes())
            if (IsPencilLine(stroke) && selection.IsInSelection(stroke))
                return true;
    }
    return false;
}

void DT_PencilToBrush::ConvertPencilToBrush(DT_ToolContext& context, CPenStyle const& pen)
{
    auto* vector = dynamic_cast<DT_VectorToolContext*>(&context);
    if (!vector || context.IsLocked())
        return;
    DT_Selection& selection = vector->GetSelection();
    if (!selection.GetPaintedZoneSelection().HasLineStyle())
        return;
    GR_DrawingAccess* access = vector->GetCurrentDrawingAccess();
    auto* drawing = access ? access->GetCurrentDrawing() : nullptr;
    CGraphicOps* ops = context.GetGrOps();
    VS_VectorizationCanvas* canvas = vector->GetVectCanvas();
    if (!drawing || !ops || !canvas)
        return;
    Groups groups;
    GR_Box2d box;
    DT_DrawingSelection const& painted = selection.GetPaintedZoneSelection();
    // The box and the groups are gathered before the undo step is opened, so a selection without
    // pencil lines leaves no empty step behind.
    if (!Collect(*drawing, [&](GR_VectorStroke* stroke) { return painted.IsInSelection(stroke); },
                 ops->DeviceToModel(1.0), groups, box))
        return;

    selection.Backup(*vector);
    DT_DrawingToolManager::UndoScope bracket(context.GetManager().GetUndoRedo(*access),
                                             UT_String(QObject::tr("Convert Pencil Lines to Brush")));
    std::vector<GR_Layer*> created;
    {
        // The listener is attached only around the conversion and must be asked for the new layers
        // before this block ends.
        GR_DrawingAccess::GR_ChangeListener listener;
        GR_DrawingAccess::ListenerScope listening(*access, listener);
        Convert(groups, box, *ops, *canvas, 2048, double(pen.m_smoothness), *access);
        listener.GetAllNewLayers(*drawing, created);
    }
    // The step is closed by hand so that restoring and extending the selection happen outside it.
    bracket.Close();
    selection.Restore(*vector);
    // Added after Restore, which would otherwise put back a selection without the new layers.
    for (GR_Layer* layer : created) {
        layer->UpdateTopology();
        selection.GetPaintedZoneSelection().AddToSelection(*layer);
    }
    if (CCanvas* view = context.GetCanvas())
        view->Invalidate();
}

void DT_PencilToBrush::ConvertAllPencilsToBrushNoUndo(GR_VectorDrawingObj* drawing, CGraphicOps* ops,
                                                      GR_DrawingAccess* access)
{
    if (!drawing || !ops || !access)
        return;
    Groups groups;
    GR_Box2d box;
    if (!Collect(*drawing, [](GR_VectorStroke*) { return true; }, ops->DeviceToModel(1.0), groups, box))
        return;
    // This canvas belongs to the call, so no vector tool context is needed; the smoothing passed
    // on is zero.
    VS_VectorizationCanvas canvas(2048, 2048);
    Convert(groups, box, *ops, canvas, 204, 0.0, *access);
}
