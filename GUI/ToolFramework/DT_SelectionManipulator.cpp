/*
 * Copies the contours and strokes of a selection as separate stroke data, one container per layer
 * position, and deletes, recreates or transforms what is selected. CopySelection walks the layers,
 * CopyEntry handles the zones and loose strokes of one layer, and TransformContour walks one edge.
 * Points go through the virtual TransformPoint, which changes nothing here, so a derived
 * manipulator shapes the copies by overriding it. The copies are raw pointers that belong to their
 * map until ClearContainer frees them. Page elements and text layers take another path, through
 * commands added to the undo manager.
 */
#include "GUI/ToolFramework/DT_SelectionManipulator.h"

#include "GUI/ToolFramework/DT_PageElementCommand.h"
#include "GUI/ToolFramework/DT_SwapTextLayerCommand.h"
#include "GUI/ToolFramework/DT_VectorToolContext.h"
#include "GUI/ToolFramework/DT_ToolContext.h"
#include "Service/Canvas/CCanvasObj.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Contour.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_LineStyle.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_TextLayer.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Geometry/Access/GR_PageElementObj.h"
#include "Service/Geometry/Access/GR_PageObj.h"
#include "Service/Geometry/GR_Color.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_ComplexCommand.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <memory>
#include <vector>

namespace {

// A selection's sets go by address; what is made from them goes in the order
// their contours and strokes were made, so that the same edit gives the same
// drawing from run to run.
std::vector<GR_Contour*> InMadeOrder(DT_DrawingSelection::ContourSet const& contours)
{
    std::vector<GR_Contour*> ordered(contours.begin(), contours.end());
    std::sort(ordered.begin(), ordered.end(), GR_ContourIdLess());
    return ordered;
}

std::vector<GR_VectorStroke*> InMadeOrder(DT_DrawingSelection::StrokeSet const& strokes)
{
    std::vector<GR_VectorStroke*> ordered(strokes.begin(), strokes.end());
    std::sort(ordered.begin(), ordered.end(), GR_StrokeIdLess());
    return ordered;
}

// What selection copies that only bound a zone are drawn with: nothing.
GR_LineStyle ManipBoundaryOnly()
{
    return GR_LineStyle(GR_LineStyle::eNone, CM_ColorId_t(0), 1.0f, true);
}

// The line types that show on screen. TransformContour strips these from a zone's copied edge and
// leaves every other type as it is.
bool ManipIsDrawnLine(GR_LineStyle const& style)
{
    const auto type = style.GetLineType();
    return type == GR_LineStyle::eColored || type == GR_LineStyle::eHairline || type == GR_LineStyle::eThick;
}

// The caller owns the result. Attributes and path are copied in two steps, so the path can be
// replaced by a transformed one afterwards.
GR_StrokeData* ManipCopyOf(GR_VectorStroke const& stroke)
{
    auto* data = new GR_StrokeData();
    stroke.CopyAttributes(*data);
    data->GetPath() = stroke.GetPath();
    return data;
}

} // namespace

DT_SelectionManipulator::DT_SelectionManipulator()
    : m_picking(2)
{}

DT_SelectionManipulator::~DT_SelectionManipulator()
{
    m_picking.Flush();
}

bool DT_SelectionManipulator::StoreSelection(CPersistentStore& store, DT_DrawingSelection const& selection,
                                             DT_ToolContext& context) const
{
    // The copies exist only for the write. The result is kept in a variable so that they are freed
    // whether or not storing succeeded.
    StrokeMap strokes;
    GetOriginalStrokes(selection, strokes);
    const bool stored = DT_DrawingSelection::StoreStrokes(context, store, strokes);
    ClearContainer(strokes);
    return stored;
}

bool DT_SelectionManipulator::RestoreSelection(CPersistentStore& store, DT_DrawingSelection& selection,
                                               DT_ToolContext& context)
{
    return selection.RestoreStrokes(context, store, nullptr);
}

GR_Point2d DT_SelectionManipulator::TransformPoint(GR_Point2d const& point) const
{
    return point;
}

void DT_SelectionManipulator::TransformBezierPath(GR_BezierPath2d& out, GR_BezierPath2d const& in) const
{
    // The lambda calls the virtual TransformPoint, so a derived class has to override only that to
    // bend whole paths.
    out = in.Transformed([this](GR_Point2d const& p) { return TransformPoint(p); });
}

// Walks the contour once around and copies each stroke it passes. The copies are held in a local
// list and reach the output only after the walk has closed, so an early return frees them and
// leaves the output as it was.
void DT_SelectionManipulator::TransformContour(GR_Contour const& contour, ColorPtr const& color,
                                               DT_DrawingSelection::StrokeDataContainer& out, bool transform,
                                               bool regions) const
{
    GR_StrokeAccess const start = contour.GetFirstAccess();
    if (start.IsEmpty())
        return;
    // A damaged topology may never lead back to the start: such a contour
    // is left out.
    GR_Layer const* layer = start.GetStroke()->GetLayer();
    // A stroke can border a contour with each of its two sides, so a sound walk takes at most two
    // steps per stroke. In a layer of 5 strokes the limit is 10: ten copies may be made, and if
    // the walk is still not back at the start it gives up. A missing layer or a count of zero is
    // taken as one stroke.
    const std::size_t limit = 2 * std::size_t(layer ? std::max<std::uint32_t>(layer->GetStrokeCount(), 1) : 1);
    std::vector<std::unique_ptr<GR_StrokeData>> copies;
    GR_StrokeAccess access = start;
    do {
        if (access.IsEmpty() || copies.size() >= limit)
            return;
        std::unique_ptr<GR_StrokeData> data(ManipCopyOf(*access.GetStroke()));
        // The path is computed from the original stroke and replaces the one copied a line
        // earlier.
        if (transform)
            TransformBezierPath(data->GetPath(), access.GetStroke()->GetPath());
        // Only the side facing the zone gets its colour: the second side when the stroke is
        // entered at its end, the first side otherwise. The other side is emptied, or the copy
        // would bring along the fill of the neighbouring zone.
        if (access.GetExtremity() == GR_StrokeAccess::eEnd) {
            data->SetSecondColor(color);
            data->SetFirstColor(ColorPtr());
        } else {
            data->SetFirstColor(color);
            data->SetSecondColor(ColorPtr());
        }
        // A visible line along the edge is not part of the zone. Lines are selected as strokes of
        // their own and copied by CopyEntry, so here the stroke only bounds the fill.
        if (ManipIsDrawnLine(data->GetLineStyle()))
            data->SetLineStyle(ManipBoundaryOnly());
        copies.push_back(std::move(data));
        access = access.GetNextInContour();
    } while (access != start);
    if (!regions) {
        for (auto& copy : copies)
            out.strokes.push_back(copy.release());
        return;
    }
    DT_DrawingSelection::Region region;
    for (auto& copy : copies) {
        // The index is taken before the stroke is added and so names its future place. With 4
        // strokes already in the container, a contour of three strokes gets the region 4, 5, 6.
        region.indices.insert(std::uint32_t(out.strokes.size()));
        out.strokes.push_back(copy.release());
    }
    out.regions.insert(std::move(region));
}

void DT_SelectionManipulator::CopyEntry(DT_DrawingSelection::LayerEntry const& entry,
                                        DT_DrawingSelection::StrokeDataContainer& container, bool transform,
                                        bool regions) const
{
    for (GR_Contour* contour : InMadeOrder(entry.first)) {
        if (!contour)
            continue;
        const ColorPtr inside = contour->GetInsideColor();
        ColorPtr colour;
        if (inside) {
            // A fill such as a gradient has its own placement, which must follow the zone.
            // TransformPoint maps points, not matrices, so the origin and the two unit points are
            // mapped and a matrix is rebuilt from them. For an identity matrix moved by (10, 0)
            // they become (10, 0), (11, 0) and (10, 1), which gives the axes (1, 0) and (0, 1) and
            // the origin (10, 0).
            GR_Matrix2x3 matrix = inside->GetMatrix();
            if (transform) {
                const GR_Point2d o = TransformPoint(matrix.Transform(GR_Point2d(0, 0)));
                const GR_Point2d x = TransformPoint(matrix.Transform(GR_Point2d(1, 0)));
                const GR_Point2d y = TransformPoint(matrix.Transform(GR_Point2d(0, 1)));
                matrix = GR_Matrix2x3(x - o, y - o, o);
            }
            // A colour whose matrix was not initialised is recreated without one, and the matrix
            // worked out above is then not used. A zone without an inside colour keeps the null
            // colour and is still copied as an edge.
            colour = inside->IsMatrixInitialized() ? GR_Color::CreateWith(inside->GetColorID(), matrix)
                                                   : GR_Color::CreateWith(inside->GetColorID());
        }
        TransformContour(*contour, colour, container, transform, regions);
        // The islands of the zone, as GR_Contour::SetContourAndChildrenColor paints them.
        GR_Contour const* first = contour->GetFirstChild().get();
        // The first child is taken whatever its kind, its later siblings only if they are outline
        // contours. They all receive the same colour object as the zone.
        for (GR_Contour const* child = first; child; child = child->GetNextSibling().get())
            if (child == first || child->IsOutlineContour())
                TransformContour(*child, colour, container, transform, regions);
    }
    for (GR_VectorStroke* stroke : InMadeOrder(entry.second)) {
        GR_StrokeData* data = ManipCopyOf(*stroke);
        if (transform)
            TransformBezierPath(data->GetPath(), stroke->GetPath());
        // A loose stroke stands for its line alone. Its side colours belong to the zones next to
        // it, which are copied only if they are selected themselves.
        data->SetFirstColor(ColorPtr());
        data->SetSecondColor(ColorPtr());
        if (!regions) {
            container.strokes.push_back(data);
            continue;
        }
        DT_DrawingSelection::Region region;
        // Marks a region of one stroke as a line, to tell it from the edge of a zone.
        region.line = true;
        region.indices.insert(std::uint32_t(container.strokes.size()));
        container.strokes.push_back(data);
        // A line region of the newest index sorts last.
        container.regions.insert(container.regions.end(), std::move(region));
    }
}

void DT_SelectionManipulator::CopySelection(DT_DrawingSelection const& selection, StrokeMap& out, bool transform,
                                            bool regions, std::set<GR_Layer const*> const* except) const
{
    // Empties the map without freeing any strokes, so a caller that reuses a map has to run
    // ClearContainer on it first.
    out.clear();
    // A layer without a node has no position to serve as key and is skipped, as are the layers in
    // the exception set. The map entry is made only after these tests, so a skipped layer leaves
    // no empty container behind.
    for (auto const& [layer, entry] : selection.GetLayers())
        if (layer->GetLayerNode() && !(except && except->count(layer)))
            CopyEntry(entry, out[UT_NodePosition(layer->GetLayerNode())], transform, regions);
}

void DT_SelectionManipulator::GetOriginalStrokes(DT_DrawingSelection const& selection, StrokeMap& out) const
{
    CopySelection(selection, out, false);
}

void DT_SelectionManipulator::GetOriginalStrokesWithoutRegions(DT_DrawingSelection const& selection,
                                                               StrokeMap& out,
                                                               std::set<GR_Layer const*> const& except) const
{
    CopySelection(selection, out, false, false, &except);
}

void DT_SelectionManipulator::GetTransformedStrokes(DT_DrawingSelection const& selection, StrokeMap& out) const
{
    CopySelection(selection, out, true);
}

void DT_SelectionManipulator::GetOriginalStrokes(DT_DrawingSelection const& selection, GR_Layer const& layer,
                                                 StrokeMap& out) const
{
    auto found = selection.FindLayer(layer);
    if (found == selection.GetLayers().end() || !layer.GetLayerNode())
        return;
    // Unlike CopySelection this does not empty the map first: the copies are added to what it
    // already holds.
    CopyEntry(found->second, out[UT_NodePosition(layer.GetLayerNode())], false);
}

void DT_SelectionManipulator::GetTransformedStrokes(StrokeMap const& in, StrokeMap& out) const
{
    // The target is emptied before the source is read, so the two must be different maps.
    ClearContainer(out);
    for (auto const& [position, source] : in) {
        DT_DrawingSelection::StrokeDataContainer& target = out[position];
        target.strokes.clear();
        for (GR_StrokeData const* data : source.strokes) {
            auto* copy = new GR_StrokeData(*data);
            TransformBezierPath(copy->GetPath(), data->GetPath());
            target.strokes.push_back(copy);
        }
        // The strokes were copied in the same order and number, so the region indices still fit
        // and can be taken over unchanged.
        target.regions = source.regions;
    }
}

// Copies the strokes as they are, then applies the matrix to paths and colours. TransformPoint
// plays no part here, so the result does not depend on a running gesture.
void DT_SelectionManipulator::GetTransformedStrokes(DT_DrawingSelection const& selection, StrokeMap& out,
                                                    GR_Matrix2x3 const& m) const
{
    ClearContainer(out);
    CopySelection(selection, out, false);
    // Each old colour is replaced by one new colour, found again by address. The strokes around a
    // zone share a colour object, and a zone of four strokes must come out with one moved colour,
    // not four equal ones.
    std::map<GR_Color const*, ColorPtr> mapped;
    auto move = [&](ColorPtr const& colour) -> ColorPtr {
        if (!colour)
            return colour;
        auto it = mapped.find(colour.get());
        if (it != mapped.end())
            return it->second;
        ColorPtr moved = GR_Color::CreateWith(colour->GetColorID(), colour->GetMatrix() * m);
        mapped.emplace(colour.get(), moved);
        return moved;
    };
    // The old colours stay alive while the map points at them.
    std::vector<ColorPtr> keep;
    for (auto& [position, container] : out) {
        for (GR_StrokeData* data : container.strokes) {
            data->GetPath() *= m;
            // Kept before the setters below can drop the last reference. If an old colour were
            // freed, a new one could be created at the same address and be mistaken for one
            // already mapped.
            keep.push_back(data->GetFirstColor());
            keep.push_back(data->GetSecondColor());
            data->SetFirstColor(move(data->GetFirstColor()));
            data->SetSecondColor(move(data->GetSecondColor()));
        }
    }
}

// Frees the strokes and then empties the map, so a second call does nothing. The map must still
// own its strokes when it is passed in.
void DT_SelectionManipulator::ClearContainer(StrokeMap& map)
{
    for (auto& [position, container] : map)
        for (GR_StrokeData* data : container.strokes)
            delete data;
    map.clear();
}

// Deleting a zone means giving it and its islands a null colour. The strokes around it stay in the
// layer, since they may bound other zones or carry visible lines.
void DT_SelectionManipulator::DeleteContour(GR_DrawingAccess& access, GR_Contour& contour)
{
    ColorPtr none;
    access.SetContourAndChildrenColor(&contour, none);
}

void DT_SelectionManipulator::DeleteSelection(GR_DrawingAccess& access, DT_DrawingSelection::LayerEntry const& entry)
{
    for (GR_Contour* contour : InMadeOrder(entry.first))
        if (contour)
            DeleteContour(access, *contour);
    // The stroke is not taken out but loses its visible line, so it can go on bounding the fills
    // beside it.
    for (GR_VectorStroke* stroke : InMadeOrder(entry.second))
        access.SetLineStyle(stroke, ManipBoundaryOnly());
}

void DT_SelectionManipulator::DeleteSelection(GR_DrawingAccess& access, DT_DrawingSelection const& selection)
{
    for (auto const& item : selection.GetLayers())
        DeleteSelection(access, item.second);
}

void DT_SelectionManipulator::DeleteSelection(GR_DrawingAccess& access, DT_DrawingSelection const& selection,
                                              GR_TextLayer const& text)
{
    // Nothing happens unless the text layer is part of the selection and has a node, because the
    // node's position is what the erasing goes by.
    if (selection.FindTextLayer(text) == selection.GetTextLayers().end() || !text.GetTextNode())
        return;
    access.EraseTextNodeAt(UT_NodePosition(text.GetTextNode()));
}

void DT_SelectionManipulator::DeleteSelection(GR_DrawingAccess& access, DT_DrawingSelection const& selection,
                                              GR_Layer const& layer)
{
    // A layer that is not part of the selection is left alone, without an error.
    auto found = selection.FindLayer(layer);
    if (found != selection.GetLayers().end())
        DeleteSelection(access, found->second);
}

GR_TextNode* DT_SelectionManipulator::CreateTextLayerNodeAt(UT_NodePosition const& position, GR_TextLayer const& text,
                                                            DT_DrawingSelection const&, GR_DrawingAccess& access)
{
    GR_TextNode* node = access.CreateTextNodeAt(position);
    // The assignment replaces the whole content of the new layer. If no node could be made the
    // result is null, and the caller has to test for it.
    if (node && node->GetTextLayer())
        *node->GetTextLayer() = text;
    return node;
}

// Makes a new layer of the same type that holds only the selected part of the given one. An
// unselected layer gives null before anything is created.
GR_LayerNode* DT_SelectionManipulator::CreateLayerNodeAt(UT_NodePosition const& position, GR_Layer const& layer,
                                                         DT_DrawingSelection const& selection, GR_DrawingAccess& access)
{
    if (selection.FindLayer(layer) == selection.GetLayers().end())
        return nullptr;
    DT_SelectionManipulator manipulator;
    StrokeMap strokes;
    manipulator.GetOriginalStrokes(selection, layer, strokes);
    GR_LayerNode* node = access.CreateLayerNodeAt(layer.GetLayerType(), position);
    if (node && node->GetLayer()) {
        for (auto& [at, container] : strokes)
            access.Insert(container.strokes, node->GetLayer());
    }
    // Reached whether or not a node was made, so the temporary copies are freed in both cases.
    ClearContainer(strokes);
    return node;
}

// With copy set, duplicates are inserted and transformed while the originals stay; otherwise the
// selected elements themselves change. The result receives the elements that were worked on, for
// the caller to select.
void DT_SelectionManipulator::TransformPageElements(DT_ToolContext& context, DT_DrawingSelection& selection,
                                                    DT_DrawingSelection::PageElementContainer& result,
                                                    GR_Matrix2x3 const& m, bool copy, bool content) const
{
    if (!selection.HasPageElements())
        return;
    // Only a setting that is present and false stops the change; a missing one counts as true.
    if (UT_CoreConfig::HasBool(UT_ConfigCore::eSelectAllPageElements) &&
        !UT_CoreConfig::GetBool(UT_ConfigCore::eSelectAllPageElements, true))
        return;
    UT_UndoRedoManager* undo = context.GetUndoRedoManager();
    CDopeSheetObj* scene = AS_GlobalCellIteratorObservable::GetInstance().GetDopeSheet();
    if (!undo || !scene)
        return;
    result.clear();
    const DT_DrawingSelection::PageElementContainer elements = selection.GetPageElements();
    // The owner of the first element is taken as the page for all of them. HasPageElements was
    // tested at the top, so there is a first element to ask.
    GR_PageObj* page = elements.InZOrder().begin()->second->GetOwner();
    std::list<GR_PageElementObj*> listed;
    for (auto const& [number, element] : elements.InZOrder()) {
        GR_PageElementObj* one = copy ? element->Duplicate() : element;
        if (!one)
            continue;
        listed.push_back(one);
        // A duplicate is entered without a page, because it is put on one only by the insert
        // command further down.
        result.insert(copy ? nullptr : page, one);
    }
    // Insertion and transformation are gathered in one command, so a single undo takes back both.
    auto steps = std::make_unique<UT_ComplexCommand>();
    if (copy) {
        // Insertion has to run before the transformation, so that the duplicates are on the page
        // when they are transformed.
        DT_InsertPageElementCommand insert(scene->GetId(), listed, page, context.GetManager());
        steps->AddCommand(insert.Execute());
    }
    DT_TransformPageElementCommand transform(scene->GetId(), listed, m, context.GetManager(), content);
    steps->AddCommand(transform.Execute());
    // The undo manager takes over the combined command, hence the release.
    undo->AddUndo(steps.release(), UT_String("Transform Panel"));
}

void DT_SelectionManipulator::TransformTextLayers(DT_DrawingSelection const& selection, GR_Matrix2x3 const& m,
                                                  DT_ToolContext& context, std::vector<GR_TextLayer*>& changed) const
{
    auto* vector = dynamic_cast<DT_VectorToolContext*>(&context);
    UT_UndoRedoManager* undo = context.GetUndoRedoManager();
    if (!vector || !undo)
        return;
    // Each text layer gets its own command. One without a node, or met while there is no current
    // drawing, is skipped and does not appear in the changed list.
    for (GR_TextLayer const* text : selection.GetTextLayers()) {
        GR_TextNode* node = text->GetTextNode();
        GR_DrawingAccess* access = vector->GetCurrentDrawingAccess();
        GR_VectorDrawingObj* drawing = access ? access->GetCurrentDrawing() : nullptr;
        if (!node || !drawing)
            continue;
        // Made before the change: it keeps the text as it was.
        auto* swap = new DT_SwapTextLayerCommand(
            *node, UT_NodePosition(node), *drawing, DT_SwapTextLayerCommand::eSwapTransform,
            DT_Util::StoreCurrentToolSelection(context.GetManager()), UT_NodePosition(), -1);
        // The selection hands out const pointers, but the text is changed in place, so the
        // selection goes on pointing at the same layer.
        auto* moved = const_cast<GR_TextLayer*>(text);
        moved->applyTransform(m);
        changed.push_back(moved);
        undo->AddUndo(swap, UT_String("Move Text"));
    }
}

// Draws the context's objects and then the extra object into the picking buffer and asks which one
// lies at the point. Drawing must be ended before the lookup, and Terminate comes last, after the
// object was read. If Begin fails nothing was started, so the method returns null without ending
// anything.
GR_ManipulableObj* DT_SelectionManipulator::GetFrontMostObject(UT_Point const& point, DT_ToolContext& context,
                                                               CCanvasObj& extra)
{
    if (!m_picking.Begin(context))
        return nullptr;
    m_picking.Draw(context);
    extra.Draw(m_picking.GetGrOps());
    m_picking.End();
    GR_ManipulableObj* object = m_picking.PickAt(point);
    m_picking.Terminate(context);
    return object;
}

void DT_SelectionManipulator::FlushPicking()
{
    m_picking.Flush();
}

// Gives the box a minimum size of about 32 screen pixels, so that a tiny selection still has room
// for its handles. The pixels are first converted to a model length, so the minimum follows the
// zoom.
GR_Box2d DT_SelectionManipulator::GetApropriateBoundingBox(CGraphicOps const& ops, GR_Box2d const& box)
{
    const double span = ops.DeviceToModel(1.0) * 32.0;
    // Truncating a non-finite length would be undefined: no minimum then.
    if (!std::isfinite(span))
        return box;
    // The length comes through single-precision matrices: 32 pixels at unit zoom
    // must not truncate to 31.
    const double half = std::trunc(span * (1.0 + 1e-4)) * 0.5;
    // The square is laid around the box's centre and only widens what is too small. With one unit
    // per pixel half is 16, so a box from 8 to 12 has its centre at 10 and grows to -6 to 26,
    // while a side 100 long stays as it is. If 32 pixels come to less than one unit, half
    // truncates to 0 and the box does not grow.
    const GR_Point2d centre = box.GetCenter();
    const GR_Point2d lo(centre.x - half, centre.y - half), hi(centre.x + half, centre.y + half);
    // An empty box has no extent to widen, so the square itself is the answer.
    if (box.IsEmpty())
        return GR_Box2d(lo, hi);
    GR_Box2d grown = box;
    grown.Add(lo, GR_Constants::kClosed);
    grown.Add(hi, GR_Constants::kClosed);
    return grown;
}

GR_Box2d DT_SelectionManipulator::GetApropriateBoundingBox(CGraphicOps const& ops,
                                                           DT_DrawingSelection const& selection)
{
    return GetApropriateBoundingBox(ops, selection.GetBoundingBox());
}
