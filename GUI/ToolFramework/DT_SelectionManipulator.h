#pragma once

// DT_SelectionManipulator: turns a drawing selection into drawing changes.
// It copies the selected strokes, as they are or mapped point by point
// (TransformPoint, which the object and lattice manipulators override),
// grouped by layer position; stores and restores a selection; deletes one
// inside the caller's edit batch; re-creates a selected layer or text layer
// at another position; commits a transformation of selected page elements
// as an undoable step; finds the front-most object under a device point;
// and gives the box for handles a minimum on-screen size. Besides its
// picking pass it holds no state, so short-lived instances are cheap.

#include "GUI/ToolFramework/DT_DrawingSelection.h"
#include "GUI/ToolFramework/DT_Picking.h"
#include "Service/Geometry/GR_Box2d.h"
#include "Service/Geometry/GR_Matrix2x3.h"
#include "Service/Geometry/GR_Point2d.h"
#include "Service/UtilitiesSrv/UT_Point.h"
#include "Service/UtilitiesSrv/UT_SharedPtr.h"

#include <map>
#include <set>
#include <utility>
#include <vector>

class CCanvasObj;
class CGraphicOps;
class CPersistentStore;
class DT_ToolContext;
class GR_BezierPath2d;
class GR_Color;
class GR_Contour;
class GR_DrawingAccess;
class GR_Layer;
class GR_LayerNode;
class GR_ManipulableObj;
class GR_TextLayer;
class GR_TextNode;
class GR_VectorStroke;

class DT_SelectionManipulator
{
public:
    using StrokeMap = DT_DrawingSelection::StrokeMap;

    DT_SelectionManipulator();
    DT_SelectionManipulator(DT_SelectionManipulator const&) = delete;
    DT_SelectionManipulator& operator=(DT_SelectionManipulator const&) = delete;
    virtual ~DT_SelectionManipulator();

    // True when there was something to store.
    virtual bool StoreSelection(CPersistentStore& store, DT_DrawingSelection const& selection,
                                DT_ToolContext& context) const;
    virtual bool RestoreSelection(CPersistentStore& store, DT_DrawingSelection& selection, DT_ToolContext& context);
    // The point unchanged here.
    virtual GR_Point2d TransformPoint(GR_Point2d const& point) const;
    void TransformBezierPath(GR_BezierPath2d& out, GR_BezierPath2d const& in) const;

    // Copies of the selected strokes, owned by the map (ClearContainer).
    void GetOriginalStrokes(DT_DrawingSelection const& selection, StrokeMap& out) const;
    // The same copies with no regions, for callers that insert the strokes
    // alone (a merge), leaving out the layers in except.
    void GetOriginalStrokesWithoutRegions(DT_DrawingSelection const& selection, StrokeMap& out,
                                          std::set<GR_Layer const*> const& except = {}) const;
    void GetTransformedStrokes(DT_DrawingSelection const& selection, StrokeMap& out) const;
    // One layer only; nothing when it is not in the selection.
    void GetOriginalStrokes(DT_DrawingSelection const& selection, GR_Layer const& layer, StrokeMap& out) const;
    void GetTransformedStrokes(StrokeMap const& in, StrokeMap& out) const;
    // Copies mapped by the matrix; copies that shared a colour share its
    // mapped form.
    void GetTransformedStrokes(DT_DrawingSelection const& selection, StrokeMap& out, GR_Matrix2x3 const& m) const;
    static void ClearContainer(StrokeMap& map);

    // Inside the caller's edit batch. Deleted strokes stay, as line type 0:
    // they may still bound other zones.
    static void DeleteContour(GR_DrawingAccess& access, GR_Contour& contour);
    static void DeleteSelection(GR_DrawingAccess& access, DT_DrawingSelection::LayerEntry const& entry);
    static void DeleteSelection(GR_DrawingAccess& access, DT_DrawingSelection const& selection);
    static void DeleteSelection(GR_DrawingAccess& access, DT_DrawingSelection const& selection,
                                GR_TextLayer const& text);
    static void DeleteSelection(GR_DrawingAccess& access, DT_DrawingSelection const& selection,
                                GR_Layer const& layer);

    static GR_TextNode* CreateTextLayerNodeAt(UT_NodePosition const& position, GR_TextLayer const& text,
                                              DT_DrawingSelection const& selection, GR_DrawingAccess& access);
    // Null when the layer is not in the selection.
    static GR_LayerNode* CreateLayerNodeAt(UT_NodePosition const& position, GR_Layer const& layer,
                                           DT_DrawingSelection const& selection, GR_DrawingAccess& access);

    // One undo step "Transform Panel"; with copy, clones of the elements are
    // inserted and transformed, and result names them.
    void TransformPageElements(DT_ToolContext& context, DT_DrawingSelection& selection,
                               DT_DrawingSelection::PageElementContainer& result, GR_Matrix2x3 const& m, bool copy,
                               bool content) const;

    // One undo step "Move Text" for each selected text layer, in order.
    void TransformTextLayers(DT_DrawingSelection const& selection, GR_Matrix2x3 const& m, DT_ToolContext& context,
                             std::vector<GR_TextLayer*>& changed) const;

    // Null when nothing is under the point or the pass cannot start.
    GR_ManipulableObj* GetFrontMostObject(UT_Point const& point, DT_ToolContext& context, CCanvasObj& extra);
    void FlushPicking();

    // The box grown to the drawing length of 32 device pixels, truncated to
    // whole units, around its centre.
    static GR_Box2d GetApropriateBoundingBox(CGraphicOps const& ops, GR_Box2d const& box);
    static GR_Box2d GetApropriateBoundingBox(CGraphicOps const& ops, DT_DrawingSelection const& selection);

protected:
    using ColorPtr = UT_SharedPtr<GR_Color>;
    void CopySelection(DT_DrawingSelection const& selection, StrokeMap& out, bool transform, bool regions = true,
                       std::set<GR_Layer const*> const* except = nullptr) const;
    void CopyEntry(DT_DrawingSelection::LayerEntry const& entry, DT_DrawingSelection::StrokeDataContainer& container,
                   bool transform, bool regions = true) const;
    void TransformContour(GR_Contour const& contour, ColorPtr const& color,
                          DT_DrawingSelection::StrokeDataContainer& out, bool transform, bool regions = true) const;

private:
    DT_Picking m_picking;
};
