/*
 * Builds centre lines in two batches of drawing operations inside one undo bracket. Before
 * anything is edited, the coloured strokes are collected and the selection is written to memory
 * files as positions. The first batch fills two working layers with polyline copies, one keeping
 * the strokes' colours and one recoloured with the pen. The second runs the engine on that pair,
 * styles the lines it made, deletes the selected shapes and empties the working layers. A change
 * listener spans both batches, so stored positions can still be restored afterwards and the new
 * layers can be selected.
 */
#include "GUI/DrawingTools/DT_CenterLineExtractor.h"

#include "GUI/Resources/RM_CursorManager.h"
#include "GUI/ToolFramework/DT_DrawingSelection.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_Selection.h"
#include "GUI/ToolFramework/DT_SelectionManipulator.h"
#include "GUI/ToolFramework/DT_VectorToolContext.h"
#include "Service/Compositing/CCanvas.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_LineStyle.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Geometry/Access/GR_CenterLineExtractor.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Geometry/GR_BezierDiscretizer.h"
#include "Service/Color/CM_ColorId_t.h"
#include "Service/Geometry/GR_Color.h"
#include "Service/Geometry/GR_Segment2d.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"

#include <QObject>

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace {

// A colour on one side is enough, as with the outer edge of a filled shape; a stroke with none on
// either side is passed over as a source.
bool IsColouredStroke(GR_VectorStroke const* stroke)
{
    return stroke->GetColor(GR_VectorStroke::eSide0) || stroke->GetColor(GR_VectorStroke::eSide1);
}

// The discretised points as a polyline of single-precision points.
void SetCentreLinePolyline(std::vector<GR_Point2d> const& points, GR_StrokeData& data)
{
    // Starting at 1 covers short input: no points or a single point append nothing, while 4 points
    // give 3 segments.
    for (std::size_t i = 1; i < points.size(); ++i) {
        // Both ends go through the same rounding to float, so the end of one segment and the start
        // of the next are the same value and the polyline has no hairline breaks.
        const GR_Point2d a(float(points[i - 1].x), float(points[i - 1].y));
        const GR_Point2d b(float(points[i].x), float(points[i].y));
        data.GetPath().Append(GR_Segment2d(a, b));
    }
}

// The watched layer, or none once the access erased it.
GR_Layer* StillThere(std::unique_ptr<GR_DrawingAccess::GR_LayerListener> const& watch)
{
    using Event = GR_DrawingAccess::GR_Listener::Event;
    // The event is tested before the layer pointer is handed out, so callers never get a pointer
    // to an erased layer. An empty watch, left when a working layer could not be made, gives null
    // as well.
    return watch && watch->m_lastEvent.m_type != Event::eNodeErased ? watch->m_layer : nullptr;
}

} // namespace

void DT_CenterLineExtractor::ExtractCenterLine(DT_ToolContext& toolContext)
{
    auto* context = dynamic_cast<DT_VectorToolContext*>(&toolContext);
    if (!context || context->IsLocked())
        return;
    GR_DrawingAccess* access = context->GetCurrentDrawingAccess();
    GR_VectorDrawingObj* drawing = access ? access->GetCurrentDrawing() : nullptr;
    // A drawing without any layer ends here, before the cursor changes or an undo step is opened.
    if (!drawing || !drawing->GetRootnode() || !drawing->GetRootnode()->GetFirstChild())
        return;
    // Held in a local so that it lasts until the function returns; it stays empty when there is no
    // cursor manager.
    std::unique_ptr<GUT_WaitCursorInterface> wait;
    if (RM_CursorManagerInterface* cursors = RM_CursorManagerInterface::m_instance)
        wait = cursors->SetWaitCursor();

    DT_Selection& selection = context->GetSelection();
    DT_DrawingSelection& zone = selection.GetPaintedZoneSelection();
    // Decides the scope of the whole command, so it is read while the zone still holds the user's
    // selection.
    const bool onlySelected = !zone.IsEmpty();
    GR_StrokeSet selected;
    zone.GetStrokesInSelection(selected);
    // The sources are listed before any copy exists: the copies are first inserted into the
    // source's own layer, and a loop over that layer would meet them.
    std::vector<GR_VectorStroke*> candidates;
    for (GR_LayerNode* node = drawing->GetBottomLayerNode(); node; node = node->GetNextLayerNode()) {
        GR_Layer* layer = node->GetLayer();
        if (!layer)
            continue;
        for (GR_VectorStroke* stroke : layer->GetStrokes())
            if (IsColouredStroke(stroke) && (!onlySelected || selected.count(stroke)))
                candidates.push_back(stroke);
    }
    CGraphicOps* ops = context->GetGrOps();
    // Sets both tolerances: the discretiser gets scale / 1.5 and the engine gets smoothing /
    // scale. Without graphics operations it is 1.0, so a smoothness of 10 gives about 0.67 and 10.
    const double scale = ops ? ops->GetDiscretizationScale() : 1.0;

    // Also translates the stored line selection's layer positions.
    DT_DrawingSelection::ChangeListener changes;
    // Must be in place before the first batch, since the restores and GetAllNewLayers below rely
    // on changes having seen both batches.
    GR_DrawingAccess::ListenerScope listening(*access, changes);
    // The shapes give way to their lines only once lines were made: kept
    // by position, which the listener follows through the batches.
    DT_DrawingSelection removal = zone;
    // Strokes selected as lines leave the removal copy, so deleting the zones does not take the
    // user's selected lines along.
    removal.RemoveStyledStrokeFromSelection();
    DB_MemFile shapes;
    {
        // The inner block ends this store before the file is reset and later read through another
        // one.
        CPersistentStore store(&shapes, true);
        removal.Store(*context, store);
    }
    shapes.Reset();
    DB_MemFile lines;
    if (zone.HasLineStyle()) {
        // Selected strokes with a line type other than 0 are stored apart, to be selected again at
        // the end. Without any line style in the zone the file stays empty, which is what the
        // length test at the end looks for.
        std::set<GR_VectorStroke*> styled;
        for (GR_LayerNode* node = drawing->GetBottomLayerNode(); node; node = node->GetNextLayerNode())
            if (GR_Layer* layer = node->GetLayer())
                for (GR_VectorStroke* stroke : layer->GetStrokes())
                    if (selected.count(stroke) && int(stroke->GetLineStyle().GetLineType()) != 0)
                        styled.insert(stroke);
        DT_DrawingSelection kept;
        kept.AddStrokesToSelection(*access, styled);
        {
            CPersistentStore store(&lines, true);
            kept.Store(*context, store);
        }
        lines.Reset();
    }

    DT_DrawingToolManager::UndoScope bracket(context->GetManager().GetUndoRedo(*access),
                                             UT_String(QObject::tr("Extract Centre Line")));
    CPenStyle const& pen = context->GetPenStyle();
    UT_SharedPtr<GR_Color> colour(new GR_Color(CM_ColorId_t(pen.m_colorId)));

    access->BeginOperations(1);
    // The engine needs the pair: unless both layers are made, nothing is copied, the watches stay
    // empty and the second batch is skipped.
    GR_Layer* outlines = access->CreateLayerAbove(GR_Layer::LayerType(0), static_cast<UT_Node const*>(nullptr));
    GR_Layer* colours = access->CreateLayerAbove(GR_Layer::LayerType(0), static_cast<UT_Node const*>(nullptr));
    std::unique_ptr<GR_DrawingAccess::GR_LayerListener> watchA, watchB;
    // Declared after the watches, so on any way out the scopes are destroyed before the listeners
    // they were given.
    std::optional<GR_DrawingAccess::ListenerScope> listeningA, listeningB;
    if (outlines && colours) {
        watchA = std::make_unique<GR_DrawingAccess::GR_LayerListener>(*outlines);
        watchB = std::make_unique<GR_DrawingAccess::GR_LayerListener>(*colours);
        listeningA.emplace(*access, *watchA);
        listeningB.emplace(*access, *watchB);
        GR_BezierPathDiscretizer discretizer(scale / 1.5);
        for (GR_VectorStroke* stroke : candidates) {
            if (!IsColouredStroke(stroke))
                continue;
            std::vector<GR_Point2d> points;
            discretizer.Discretize(stroke->GetPath(), points);
            GR_StrokeData data;
            stroke->CopyAttributes(data);
            SetCentreLinePolyline(points, data);
            // The copy starts in the source's layer, moves to the first working layer and is then
            // duplicated into the second. The source stroke itself is left alone here.
            GR_VectorStroke* copy = access->Insert(data, stroke->GetLayer());
            if (!copy)
                continue;
            access->Move(copy, watchA->m_layer);
            GR_VectorStroke* coloured = access->Copy(copy, watchB->m_layer);
            if (!coloured)
                continue;
            // A side is recoloured only if it had a colour. Giving one to a bare side would turn
            // the outside of a shape into filled area.
            if (coloured->GetColor(GR_VectorStroke::eSide0))
                access->SetColor(coloured, colour, GR_VectorStroke::eSide0);
            if (coloured->GetColor(GR_VectorStroke::eSide1))
                access->SetColor(coloured, colour, GR_VectorStroke::eSide1);
        }
    }
    access->EndOperations(true);

    // Tested after the first batch has closed, because closing it may have removed a layer; the
    // engine is run only with both inputs present.
    if (StillThere(watchA) && StillThere(watchB)) {
        // The engine makes layers of its own: the lines are in the new ones.
        std::set<GR_Layer*> before;
        for (GR_LayerNode* node = drawing->GetBottomLayerNode(); node; node = node->GetNextLayerNode())
            if (node->GetLayer())
                before.insert(node->GetLayer());
        access->BeginOperations(1);
        // Created after the snapshot of layers, so lines placed in it are counted as new just like
        // those in layers the engine adds.
        GR_Layer* result = access->CreateLayerAbove(GR_Layer::LayerType(9), static_cast<UT_Node const*>(nullptr));
        GR_LineStyle style(GR_LineStyle::LineType(4), CM_ColorId_t(pen.m_colorId), float(pen.m_maximum), true);
        // The smoothness has a floor of 1, so the tolerance never reaches zero: a smoothness of 0
        // at scale 2 gives 1 / 2 = 0.5.
        const double smoothing = std::max(1.0, double(pen.m_smoothness));
        GR_CenterLineExtractor().ExtractCenterLine(StillThere(watchA), StillThere(watchB), result, style, *access,
                                                   smoothing / scale, 3, nullptr);
        // The lines carry the pen's width and the current colour, whatever
        // the colours of the shapes they come from.
        const GR_LineStyle drawn(GR_LineStyle::LineType(4), CM_ColorId_t(pen.m_colorId), float(pen.m_maximum), true);
        bool made = false;
        for (GR_LayerNode* node = drawing->GetBottomLayerNode(); node; node = node->GetNextLayerNode()) {
            GR_Layer* layer = node->GetLayer();
            if (!layer || before.count(layer))
                continue;
            // Works on a copy of the stroke list, so restyling a line cannot disturb the loop.
            for (GR_VectorStroke* line :
                 std::vector<GR_VectorStroke*>(layer->GetStrokes().begin(), layer->GetStrokes().end())) {
                access->SetLineStyle(line, drawn);
                made = true;
            }
        }
        // If the engine produced no line the shapes stay. Restoring through changes shifts the
        // stored positions past the layers added since they were written.
        if (made) {
            DT_DrawingSelection taken;
            CPersistentStore store(&shapes, true);
            if (taken.Restore(*context, store, &changes))
                DT_SelectionManipulator::DeleteSelection(*access, taken);
        }
        for (GR_Layer* working : {StillThere(watchA), StillThere(watchB)}) {
            if (!working)
                continue;
            // Copied out first because erasing changes the very container being read.
            std::vector<GR_VectorStroke*> strokes(working->GetStrokes().begin(), working->GetStrokes().end());
            for (GR_VectorStroke* stroke : strokes)
                access->Erase(stroke);
        }
        access->EndOperations(true);
    }
    // The two layer watches stop before the undo bracket closes, while changes goes on listening
    // because the restore below still uses it.
    listeningA.reset();
    listeningB.reset();
    bracket.Close();

    std::vector<GR_Layer*> created;
    changes.GetAllNewLayers(*drawing, created);
    // The order matters: clearing comes first, then the kept lines come back, then the new layers
    // are added, so the final selection holds both.
    zone.Clear();
    if (lines.GetLength() > 0) {
        CPersistentStore store(&lines, true);
        zone.Restore(*context, store, &changes);
    }
    for (GR_Layer* layer : created) {
        // The layer has just received strokes, so its topology is brought up to date before the
        // selection reads it.
        layer->UpdateTopology();
        zone.AddToSelection(*layer);
    }
    // Taken last, once the selection has its final content.
    selection.Backup(*context);
    if (CCanvas* canvas = context->GetCanvas())
        canvas->Invalidate();
}
