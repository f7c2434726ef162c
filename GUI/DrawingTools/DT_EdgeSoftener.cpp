/*
 * Feathers the selected painted zones by drawing their open edges into an off-screen canvas and
 * tracing the pixels back into vector strokes. SoftenEdges first walks the contours, and
 * AddContour gathers their selected strokes by layer position and colour. After the old zones are
 * deleted, each group gets a new target layer that receives one traced band per step and then the
 * zone's own strokes again. All edits happen inside one undo mark, which is closed on success and
 * reverted on cancel or by the OpenMark guard on a throw. The user's selection is backed up before
 * the first edit and restored after the mark is settled.
 */
#include "GUI/DrawingTools/DT_EdgeSoftener.h"

#include "GUI/DrawingTools/DT_BrushTool.h"
#include "GUI/ToolFramework/DT_DrawingSelection.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_Selection.h"
#include "GUI/ToolFramework/DT_SelectionManipulator.h"
#include "GUI/ToolFramework/DT_VectorToolContext.h"
#include "Service/Canvas/Picking/VS_VectorizationCanvas.h"
#include "Service/Color/CM_Color.h"
#include "Service/Color/CM_CorrectedColor.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Color/Commands/CUI_ColorCommands.h"
#include "Service/Compositing/CCanvas.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/GR_LayerRenderer.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/CPenStyle.h"
#include "Service/Drawing/GR_Contour.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_PickingColorTransform.h"
#include "Service/Drawing/GR_StrokeAccess.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Geometry/Access/GR_Bitmap2Vector.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Geometry/CColorList.h"
#include "Service/Geometry/GR_Box2d.h"
#include "Service/Geometry/GR_Color.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"
#include "Service/UtilitiesSrv/UT_Progress.h"

#include <QObject>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace {

// Looks the text up in the QObject translation context; Qt returns the text itself when there is
// no translation.
UT_String SoftenerTr(const char* text)
{
    return UT_String(QObject::tr(text));
}

// The colour a zone's bands are made from: a correction stands for the
// colour it corrects.
struct BandColour
{
    // Null when the id is unknown or its object is not a CM_Color; such a group gets no bands.
    CM_Color* colour = nullptr;
    CM_Palette* palette = nullptr;
    // Id of the colour the bands correct; differs from the id asked for when that was a
    // correction.
    CM_ColorId_t id;
    bool texture = false;
};

// Follows a correction back to its original, so that new corrections are made from the base colour
// and not stacked on another correction. If no original is found, the correction itself goes on to
// the cast at the end.
BandColour FindBandColour(CM_PaletteList& list, CM_ColorId_t const& id)
{
    BandColour found;
    found.palette = list.GetPaletteForColor(id);
    CM_BaseColorObj* object = found.palette ? found.palette->GetColor(id) : nullptr;
    found.id = id;
    if (object && object->IsCorrection()) {
        bool fromScene = false;
        CM_StyleId style;
        if (CM_Color* original = static_cast<CM_CorrectedColor*>(object)->GetOriginalColor(fromScene, style)) {
            object = original;
            found.id = original->GetColorId();
            // The palette is looked up again for the original's id, because new corrections are
            // added to this palette.
            found.palette = list.GetPaletteForColor(found.id);
        }
    }
    found.colour = dynamic_cast<CM_Color*>(object);
    // An object that exists but is no CM_Color counts as a texture; an unknown id does not, so it
    // raises no message later.
    found.texture = object && !found.colour;
    return found;
}

// Gives false for a null list, an unknown id or a missing object. Unlike FindBandColour it judges
// the object as it is, without following a correction.
bool IsTextureColour(CM_PaletteList* list, CM_ColorId_t const& id)
{
    CM_Palette* palette = list ? list->GetPaletteForColor(id) : nullptr;
    CM_BaseColorObj* object = palette ? palette->GetColor(id) : nullptr;
    return object && object->GetKindOfColor() == 1;
}

// A layer the command keeps adding into, found again after each batch.
class WatchedLayer
{
public:
    explicit WatchedLayer(GR_DrawingAccess& access)
        : m_access(access)
    {}
    ~WatchedLayer() { Forget(); }
    WatchedLayer(WatchedLayer const&) = delete;
    WatchedLayer& operator=(WatchedLayer const&) = delete;

    // Replaces the layer watched before. A null layer leaves nothing watched, and Get then returns
    // null.
    void Watch(GR_Layer* layer)
    {
        Forget();
        if (!layer)
            return;
        m_listener = std::make_unique<GR_DrawingAccess::GR_LayerListener>(*layer);
        m_access.AddListener(m_listener.get());
    }
    void Forget()
    {
        // The access holds a plain pointer to the listener, so it must be removed there before it
        // is freed.
        if (m_listener)
            m_access.RemoveListener(m_listener.get());
        m_listener.reset();
    }
    // None once the access erased it.
    GR_Layer* Get() const
    {
        using Event = GR_DrawingAccess::GR_Listener::Event;
        // The layer pointer is not handed out after an erase event, so callers must ask again each
        // time and not keep the result.
        return m_listener && m_listener->m_lastEvent.m_type != Event::eNodeErased ? m_listener->m_layer : nullptr;
    }

private:
    // Must outlive this object, whose destructor still calls it.
    GR_DrawingAccess& m_access;
    std::unique_ptr<GR_DrawingAccess::GR_LayerListener> m_listener;
};

// A run that ends by a throw takes back what it made: the mark left open
// would swallow the user's next steps.
class OpenMark
{
public:
    explicit OpenMark(UT_UndoRedoManager& undo)
        : m_undo(undo)
    {}
    ~OpenMark()
    {
        // Nothing to do after a normal end, or when the mark has been closed already.
        if (m_settled || !m_undo.IsUndoMarkOpen())
            return;
        // An exception leaving a destructor would end the process, so a failed revert is caught
        // and the mark is cancelled instead.
        try {
            m_undo.RevertUndoMark();
        } catch (...) {
            m_undo.CancelUndoMark();
        }
    }
    OpenMark(OpenMark const&) = delete;
    OpenMark& operator=(OpenMark const&) = delete;
    void Settled() { m_settled = true; }

private:
    UT_UndoRedoManager& m_undo;
    bool m_settled = false;
};

// Into the scratch layer, then moved into the target.
void PutIntoTarget(GR_DrawingAccess& access, GR_StrokeData const& data, WatchedLayer& scratch, WatchedLayer& target)
{
    // Without a target the stroke is dropped; the target is not made again, unlike the scratch
    // layer.
    if (!target.Get())
        return;
    // The scratch layer can have been erased since the last call, so it is made again on demand.
    // The cast gives the null a type for the call.
    if (!scratch.Get())
        scratch.Watch(access.CreateLayerAbove(GR_Layer::LayerType(2), static_cast<UT_Node const*>(nullptr)));
    if (!scratch.Get())
        return;
    // The data stays the caller's to free. When the insert yields no stroke there is nothing to
    // move.
    if (GR_VectorStroke* stroke = access.Insert(data, scratch.Get()))
        access.Move(stroke, target.Get());
}

} // namespace

// Walks once around the contour from its first access and stores each selected stroke with the
// colour of the inner side only. Strokes outside the selection are passed over without ending the
// walk. Returns false for a null or empty contour.
bool DT_EdgeSoftener::AddContour(GR_Contour* contour, GR_Box2d& box, Collection& collection,
                                 DT_DrawingSelection const& selection, bool& nothingAdded, int steps, int width)
{
    if (!contour)
        return false;
    const GR_StrokeAccess start = contour->GetFirstAccess();
    if (start.IsEmpty())
        return false;
    // Room for the widest band around the strokes. With width 3 and steps 4 this is 3 * (8 + 2) =
    // 30, while the first band is drawn with thickness 2 * 3 * 4 = 24.
    const double grow = double(width) * (2.0 * steps + 2.0);
    bool added = false;
    GR_StrokeAccess side = start;
    do {
        GR_VectorStroke* stroke = side.GetStroke();
        if (stroke && selection.IsInSelection(stroke)) {
            StrokeInfo info;
            // Path and attributes are taken now because the selected zones are deleted before
            // these strokes are put back.
            info.data.GetPath() = stroke->GetPath();
            stroke->CopyAttributes(info.data);
            UT_SharedPtr<GR_Color> const& inside = side.GetInsideColor();
            // A stroke shared with a painted neighbour is no edge: it gets no band but is still
            // needed to fill the zone again.
            info.edge = !side.GetOutsideColor();
            // The start's inside is side 0, the end's side 1.
            if (side.GetExtremity() == GR_StrokeAccess::eStart)
                info.data.SetSecondColor(UT_SharedPtr<GR_Color>());
            else
                info.data.SetFirstColor(UT_SharedPtr<GR_Color>());
            if (inside)
                info.colorMatrix = inside->GetMatrix();
            GR_Layer* layer = stroke->GetLayer();
            const UT_NodePosition where(layer ? static_cast<UT_Node const*>(layer->GetLayerNode()) : nullptr);
            // The info is moved from here, so the box below is taken from the stroke. A side
            // without colour is filed under a default id.
            collection[where][inside ? inside->GetColorID() : CM_ColorId_t()].push_back(std::move(info));
            // A Bezier curve stays within the hull of its control points, so this box encloses the
            // stroke.
            GR_Box2d own = stroke->GetPath().GetControlBox();
            own.Inflate(grow);
            box.Add(own);
            nothingAdded = false;
            added = true;
        }
        // The walk ends back at the start, or earlier if the contour has no next side.
        side = side.GetNextInContour();
    } while (!side.IsEmpty() && side != start);
    return added;
}

void DT_EdgeSoftener::SoftenEdges(DT_ToolContext& toolContext, int steps, int width, UT_Progress* progress)
{
    CPenStyle pen;
    pen.m_maximum = 10;
    pen.m_smoothness = 5;
    auto* context = dynamic_cast<DT_VectorToolContext*>(&toolContext);
    // These checks and the ones below come before any edit, so an early return leaves drawing,
    // selection and undo list as they were.
    if (!context || context->IsLocked() || context->GetSelection().GetPaintedZoneSelection().IsEmpty() || steps < 1
        || width < 1)
        return;
    GR_DrawingAccess* access = context->GetCurrentDrawingAccess();
    GR_VectorDrawingObj* drawing = access ? access->GetCurrentDrawing() : nullptr;
    CGraphicOps* ops = context->GetGrOps();
    VS_VectorizationCanvas* canvas = context->GetVectCanvas();
    CM_PaletteList* palettes = ops ? ops->GetPalettes() : nullptr;
    UT_UndoRedoManager* undo = context->GetUndoRedoManager();
    if (!drawing || !ops || !canvas || !palettes || !undo)
        return;

    // Collect the selected boundary strokes of the selected zones.
    DT_Selection& selection = context->GetSelection();
    DT_DrawingSelection const& zone = selection.GetPaintedZoneSelection();
    // A copy, so that its matrices can be replaced below without disturbing the view's own.
    CGraphicOps plain(*ops);
    Collection collection;
    GR_Box2d box;
    DT_DrawingSelection removal;
    bool nothingAdded = true;
    for (GR_LayerNode* node = drawing->GetBottomLayerNode(); node; node = node->GetNextLayerNode()) {
        GR_Layer* layer = node->GetLayer();
        if (!layer)
            continue;
        layer->UpdateTopology();
        // An explicit stack instead of recursion. The child is pushed after the sibling and so is
        // popped first, which visits a contour's children before its siblings.
        std::vector<GR_Contour*> pending;
        if (layer->GetFirstContour())
            pending.push_back(layer->GetFirstContour().get());
        while (!pending.empty()) {
            GR_Contour* contour = pending.back();
            pending.pop_back();
            if (contour->GetNextSibling())
                pending.push_back(contour->GetNextSibling().get());
            if (contour->GetFirstChild())
                pending.push_back(contour->GetFirstChild().get());
            // Outline contours are skipped here because they are handled as holes of the zone
            // around them. Unpainted contours and colours found in no palette are skipped too.
            UT_SharedPtr<GR_Color> const& inside = contour->GetFirstAccess().GetInsideColor();
            if (contour->IsOutlineContour() || !inside || !palettes->GetPaletteForColor(inside->GetColorID()))
                continue;
            GR_SolidContourData solid(contour, layer);
            // The order of the tests matters: AddContour collects the strokes even of a textured
            // zone, but the last test keeps that zone out of the removal. It therefore stays in
            // the drawing, and its group only triggers the message at the end.
            if (zone.IsInSelection(&solid) &&
                AddContour(contour, box, collection, zone, nothingAdded, steps, width) &&
                !IsTextureColour(palettes, inside->GetColorID()))
                removal.AddToSelection(*access, &solid);
            // The edges of the zone's holes.
            for (GR_Layer::ComponentConstIterator hole(contour->GetFirstChild().get(), false); !hole.AtEnd();
                 hole.Increment()) {
                // The outline itself is not tested against the selection; AddContour tests each of
                // its strokes. The const_cast is needed because AddContour takes a non-const
                // contour.
                auto* outline = const_cast<GR_Contour*>(hole.Get());
                if (!outline->IsOutlineContour())
                    continue;
                UT_SharedPtr<GR_Color> const& colour = outline->GetFirstAccess().GetInsideColor();
                if (colour && AddContour(outline, box, collection, zone, nothingAdded, steps, width) &&
                    !IsTextureColour(palettes, colour->GetColorID())) {
                    GR_SolidContourData edge(outline, layer);
                    removal.AddToSelection(*access, &edge);
                }
            }
        }
    }
    if (collection.empty())
        return;
    // Must precede the deletion below; paired with the Restore near the end.
    selection.Backup(*context);

    // The vectorisation of the whole box at the canvas resolution.
    plain.SetProjectionMatrix(VS_Matrix());
    plain.SetModelMatrix(VS_Matrix());
    plain.SetViewMatrix(VS_Matrix());
    GR_Box2d device;
    plain.ModelToDevice(box, device);
    const auto corners = device.GetIntegerRect();
    // The same rectangle sets the canvas transformation and is given to the tracing, so both must
    // keep using it.
    UT_Rect rect(corners.first.x, corners.first.y, corners.second.x, corners.second.y);
    VS_Matrix toCanvas;
    VS_Matrix fromCanvas;
    // Fills both matrices: toCanvas scales the drawing, fromCanvas brings the traced strokes back.
    DT_BrushTool::CalculateTransformationMatrix(rect, toCanvas, fromCanvas);
    std::unique_ptr<CGraphicOps> drawn = DT_BrushTool::GetAppropriatelyScaledGraphicOps(*canvas, plain, toCanvas);
    // One work bitmap shared by all the tracing passes.
    auto work = std::make_unique<BM_PixelMap<BM_Pixel2>>(2048, 2048);

    const UT_String label = SoftenerTr("Feather Edges");
    const AS_DopeSheetId scene = ops->GetSceneId();
    // The guard follows at once, so a throw from here on reverts the mark. The bracket and
    // listener are declared after the guard and are therefore destroyed before it reverts.
    undo->OpenUndoMark();
    OpenMark mark(*undo);
    DT_DrawingToolManager::UndoScope bracket(context->GetManager().GetUndoRedo(*access), label);
    GR_DrawingAccess::GR_ChangeListener changes;
    // Held in an optional so that listening can stop before the end of the function.
    std::optional<GR_DrawingAccess::ListenerScope> listening(std::in_place, *access, changes);

    // Counts colour groups, not strokes. Two layers with 3 and 1 colours give 4 entries, so 5
    // steps make a range of 21, the extra one for closing the mark.
    std::size_t entries = 0;
    for (auto const& [position, colours] : collection)
        entries += colours.size();
    if (progress) {
        progress->SetMsg(label);
        progress->SetRange(0, unsigned(steps * entries + 1), 1);
        progress->Show();
    }
    // False without a progress; asked afresh at each call.
    auto cancelled = [progress] { return progress && progress->Cancelled(); };

    bool textures = false;
    CM_ColorId_t lastPalette;
    // From here to the end of the loops a batch is open, apart from short gaps where one is ended
    // and the next begun.
    access->BeginOperations(1);
    DT_SelectionManipulator::DeleteSelection(*access, removal);
    for (auto const& [position, colours] : collection) {
        for (auto const& [colourId, infos] : colours) {
            // Leaves only the inner loop; the groups of the next position meet the same check and
            // stop at once.
            if (cancelled())
                break;
            BandColour source = FindBandColour(*palettes, colourId);
            if (source.palette)
                lastPalette = CM_ColorId_t(source.palette->GetId());
            // Textured or unknown colours get neither bands nor a new layer.
            if (!source.colour) {
                textures = textures || source.texture;
                continue;
            }
            WatchedLayer target(*access);
            WatchedLayer scratch(*access);
            const UT_Node* none = nullptr;
            // If no node is found at the stored position, the target is created relative to a null
            // node instead.
            if (UT_Node* node = drawing->GetNodeAt(position)) {
                target.Watch(access->CreateLayerUnder(GR_Layer::LayerType(2), node));
                scratch.Watch(access->CreateLayerAbove(GR_Layer::LayerType(2), none));
            } else {
                target.Watch(access->CreateLayerAbove(GR_Layer::LayerType(2), none));
                scratch.Watch(access->CreateLayerUnder(GR_Layer::LayerType(2), none));
            }
            // The matrix of the last stroke stands for the whole group.
            const GR_Matrix2x3 matrix = infos.empty() ? GR_Matrix2x3() : infos.back().colorMatrix;
            for (int i = 1; i <= steps && !cancelled(); ++i) {
                // Cut to two decimals, so that a later run asks FindCorrection for the same value.
                // With 3 steps the opacities are 0.25, 0.5 and 0.75; with 2 steps they are 0.33
                // and 0.66.
                const float opacity =
                    float(std::trunc(double(float(i * (1.0 / (steps + 1)))) * 100.0) / 100.0);
                // Widest at the lowest opacity: width 3 and 3 steps give 18, 12 and 6.
                const float thickness = float(2 * width * (steps - i + 1));
                CM_ColorId_t corrected;
                // A correction of this opacity is reused if the colour has one; otherwise it is
                // made, added to the palette and entered in the colour's table for later lookups.
                if (!source.colour->FindCorrection(opacity, corrected)) {
                    auto* correction = new CM_CorrectedColor(1.0, 1.0, 1.0, opacity, CM_StyleId(UT_Id()), palettes,
                                                             source.id);
                    corrected = correction->GetColorId();
                    source.palette->AddColor(correction);
                    source.colour->GetCorrectionTable()[opacity] = corrected;
                    // Recorded inside the open mark, so that a revert also covers the added
                    // colour.
                    undo->AddUndo(new CUI_RemoveCorrectionColorCommand(palettes, CM_ColorId_t(source.palette->GetId()),
                                                                      corrected, scene, true),
                                  SoftenerTr("Add Color"));
                }

                CColorList colourList;
                // The list collects this step's colours and is handed to the tracing. It is local
                // to the loop body, so the transform has to be reset before the list dies.
                drawn->SetColorTransform(&colourList);
                canvas->SetBackground(VS_RGBA(0, 0, 0, 0));
                const VS_RGBA rgba = drawn->ApplyColor(corrected);
                canvas->AddColor(rgba);
                // Stays false when the group has no open edge or drawing cannot begin; the bitmap
                // is then not fetched and no bands arise.
                bool any = false;
                if (canvas->BeginDraw(false, true, false)) {
                    GR_LayerRenderer renderer;
                    for (StrokeInfo const& info : infos)
                        if (info.edge) {
                            renderer.DrawBezierPath(*drawn, info.data.GetPath(), rgba, false, thickness, 1.0f);
                            any = true;
                        }
                    canvas->EndDraw(false);
                }
                drawn->SetColorTransform(nullptr);
                BM_PixelMap<BM_Pixel1>* bitmap = any ? canvas->GetBitmap() : nullptr;
                std::vector<GR_StrokeData*> bands;
                if (bitmap) {
                    std::vector<GR_StrokeData*> traced;
                    GR_Bitmap2Vector<BM_Pixel1>(*bitmap, *work, rect).Vectorize(traced, colourList, false);
                    // Scales the traced strokes back into bands. Whatever is left in the traced
                    // list is freed right below, the bands after they are inserted.
                    DT_BrushTool::ProcessVectorizedStrokes(bands, traced, fromCanvas, plain, 5.0);
                    for (GR_StrokeData* left : traced)
                        delete left;
                }
                for (GR_StrokeData* band : bands) {
                    // Only a side that already has a colour is recoloured; an empty side must stay
                    // empty, or the band would paint beyond its shape.
                    if (band->GetFirstColor())
                        band->SetFirstColor(UT_SharedPtr<GR_Color>(new GR_Color(corrected, matrix)));
                    if (band->GetSecondColor())
                        band->SetSecondColor(UT_SharedPtr<GR_Color>(new GR_Color(corrected, matrix)));
                    PutIntoTarget(*access, *band, scratch, target);
                    delete band;
                }
                // Each step that gave bands is finished as its own batch. The progress advances
                // while no batch is open, and a new one is begun for whatever follows.
                if (any && !bands.empty()) {
                    access->EndOperations(true);
                    if (progress)
                        progress->NextStep();
                    access->BeginOperations(1);
                }
            }
            // All strokes go back in, not just the edges, since together they enclose the fill.
            // After a cancel this is pointless, as everything is reverted.
            if (target.Get() && !cancelled()) {
                // The zone itself again, above its bands.
                for (StrokeInfo const& info : infos)
                    PutIntoTarget(*access, info.data, scratch, target);
                access->EndOperations(true);
                access->BeginOperations(1);
            }
        }
    }
    // Ends the batch left open on every way out of the loops, before the new layers are asked for.
    access->EndOperations(true);
    std::vector<GR_Layer*> created;
    changes.GetAllNewLayers(*drawing, created);
    // The listener and the inner bracket are finished before the outer mark is closed or reverted.
    listening.reset();
    bracket.Close();

    // Read once, so that the undo step and the selection below follow the same answer even if the
    // user cancels in between.
    const bool stopped = cancelled();
    if (stopped) {
        // What the run made is taken back and nothing is recorded: the
        // user's previous step and redo list stay as they were.
        undo->RevertUndoMark();
    } else {
        if (progress)
            progress->NextStep();
        // Turns the whole run into one undo step, with a command for the last palette that was
        // used.
        undo->CloseUndoMark(label, new CUI_UpdatePalettesCommand(palettes, lastPalette, scene));
    }
    // Only now, so that a throw from the revert or the close still reaches the guard.
    mark.Settled();
    work.reset();
    selection.Restore(*context);
    // After a revert the created layers are no longer part of the drawing, so their pointers are
    // not touched.
    if (!stopped)
        for (GR_Layer* layer : created) {
            layer->UpdateTopology();
            selection.GetPaintedZoneSelection().AddToSelection(*layer);
        }
    if (CCanvas* view = context->GetCanvas())
        view->Invalidate();
    // Shown last, when drawing, selection and undo mark are settled.
    if (textures)
        UT_AnnoyingInfoMessage(
            SoftenerTr("Feather Edges does not support textures. Textured strokes were ignored.\n[E1179]"));
}
