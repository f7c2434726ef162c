#pragma once

// DT_ContourEditingTool: the contour editor. The user selects components
// (a connected outline of strokes in one layer with the regions inside it);
// the tool shows an anchor at every joint of them and lets the user pick,
// move, add and erase anchors, drag tangent handles, bend segments, move
// whole components and smooth them. Every change replaces the strokes it
// touched, layer by layer, in one undo step "Contour Editing", with the
// selection kept as anchor positions around it.

#include "GUI/ToolFramework/CDrawTool.h"
#include "Service/Canvas/CCanvasObj.h"
#include "Service/Geometry/Access/GR_BezierAccess.h"
#include "Service/Geometry/GR_Bezier2d.h"
#include "Service/Geometry/GR_Matrix2x3.h"
#include "Service/Geometry/GR_Point2d.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

class DT_BezierPathRecorder;
class GR_BezierPath2d;
class GR_Contour;
class GR_Layer;
class GR_ManipulableObj;
class GR_StrokeData;
class GR_VectorDrawingObj;
class GR_VectorStroke;

class DT_ContourEditingTool : public CDrawTool
{
public:
    // One anchor: the segment ends meeting at one joint, each with whether
    // its handle shows and the handle position the tool holds for it.
    class AnchorPointsCanvasObj : public CCanvasObj
    {
    public:
        using Ends = std::map<GR_BezierAccess, std::pair<bool, GR_Point2d>>;

        // Handle groups by the direction leaving the joint, by signed angle;
        // equal angles are one key whatever the length.
        struct ControlPointOrdering
        {
            bool operator()(std::pair<GR_Vector2d, GR_Point2d> const& a,
                            std::pair<GR_Vector2d, GR_Point2d> const& b) const
            {
                return GR_Vector2d::VectorLessSignedAngle()(a.first, b.first);
            }
        };
        using DirectionGroups =
            std::map<std::pair<GR_Vector2d, GR_Point2d>, std::vector<GR_BezierAccess>, ControlPointOrdering>;
        using PointGroups = std::map<GR_Point2d, std::vector<Ends::iterator>, GR_Point2d::PointLessXY>;

        AnchorPointsCanvasObj() = default;
        AnchorPointsCanvasObj(AnchorPointsCanvasObj const& o);
        AnchorPointsCanvasObj& operator=(AnchorPointsCanvasObj const& o);
        ~AnchorPointsCanvasObj() override;

        void Draw(CGraphicOps& ops) override;
        void DrawControlPoints(CGraphicOps& ops);

        // The joint of the first end, or (0, 0).
        GR_Point2d CurrentJoint() const;
        bool operator<(AnchorPointsCanvasObj const& o) const;

        // Where a handle is shown and picked: the control point, or on a
        // straight segment the neighbouring anchor.
        static GR_Point2d GetControlPoint(GR_BezierAccess const& end);
        // (direction leaving the joint, joint).
        static std::pair<GR_Vector2d, GR_Point2d> GetOrderedControlPoint(GR_BezierAccess const& end);
        void BuildListOfControlPointToDraw(std::vector<std::pair<unsigned, GR_Point2d>>& out) const;
        void GetControlPoints(PointGroups& out);
        void GetControlPoints(DirectionGroups& out) const;

        Ends m_ends;
        bool m_selected = false;
        GR_Point2d m_position;
    };
    using AnchorSet = std::set<GR_Point2d, GR_Point2d::PointLessXY>;
    using AnchorTable = std::map<GR_Point2d, AnchorPointsCanvasObj, GR_Point2d::PointLessXY>;
    using ChangedSegments = std::map<GR_BezierAccess, std::pair<GR_Point2d, GR_Bezier2d>>;
    using StrokesToRemove = std::set<std::pair<GR_Layer*, GR_VectorStroke*>>;
    using NewStrokes = std::set<std::pair<GR_Layer*, GR_StrokeData*>>;
    using ErasedSegments = std::set<GR_BezierAccess, GR_BezierAccess::BezierLess>;

    // One selected component: its layer and outline contour.
    class SelectedComponentCanvasObj : public CCanvasObj
    {
    public:
        SelectedComponentCanvasObj(GR_Layer* layer, GR_Contour* contour)
            : m_layer(layer)
            , m_contour(contour)
        {}
        SelectedComponentCanvasObj(SelectedComponentCanvasObj const& o)
            : CCanvasObj()
            , m_layer(o.m_layer)
            , m_contour(o.m_contour)
        {}
        SelectedComponentCanvasObj& operator=(SelectedComponentCanvasObj const& o)
        {
            m_layer = o.m_layer;
            m_contour = o.m_contour;
            return *this;
        }
        ~SelectedComponentCanvasObj() override;
        void Draw(CGraphicOps& ops) override;
        bool operator<(SelectedComponentCanvasObj const& o) const
        {
            return std::less<GR_Layer*>()(m_layer, o.m_layer)
                   || (m_layer == o.m_layer && std::less<GR_Contour*>()(m_contour, o.m_contour));
        }

        GR_Layer* m_layer;
        GR_Contour* m_contour;
    };

    // The selection as points: one item per point, the first inserted.
    struct SelectionItem
    {
        double x = 0.0;
        double y = 0.0;
        bool selected = false;
        bool operator<(SelectionItem const& o) const { return x < o.x || (x == o.x && y < o.y); }
    };

    enum DragMode : int { eNoDrag = 0, eLasso = 1, eRectangle = 2, eDragging = 3, eSpreading = 4 };
    enum TransformMode : int { eMove = 0, eRotate = 1, eScale = 2 };

    explicit DT_ContourEditingTool(DT_ToolContext& context);
    ~DT_ContourEditingTool() override;

    void OnLButtonDown(PL_Keyboard::Flags flags, UT_Point const& point, float pressure) override;
    void OnLButtonUp(PL_Keyboard::Flags flags, UT_Point const& point) override;
    void OnMouseMove(PL_Keyboard::Flags flags, UT_Point const* points, float const* pressures,
                     unsigned count) override;
    void ResetTool() override;
    bool OnKeyDown(PL_Keyboard::Key key, bool autoRepeat) override;
    void Draw(CGraphicOps& ops) override;
    RM_CursorManagerInterface::Cursor GetCursor(UT_Point const& point) override;
    bool SelectionExist() const override;
    void SetEmptySelection() override;
    bool SelectAll() override;
    void DeleteSelection(UT_String const& label) override;
    void SmoothSelection() override;
    bool IsSupportingFeature(Feature features) const override;
    bool StoreSelection(CPersistentStore& store) override;
    bool RestoreSelection(CPersistentStore& store) override;
    void StoreSelection(std::set<SelectionItem>& items) const;
    void RestoreSelection(std::set<SelectionItem> const& items);

    // floor(v * 1024 + 0.5) / 1024.
    static double Grid(double v);
    static GR_Point2d Grid(GR_Point2d const& p);

    // Picking and gestures.
    GR_ManipulableObj* PickGeometricalyAt(UT_Point const& point);
    GR_Point2d Snap(UT_Point const& point);
    void UpdateCurrentTransformation(bool shift, bool alternate);

    // Selection.
    void FlushSelection(bool components, bool anchors, bool handle, bool anchor);
    void AddSelectedComponent(GR_Layer* layer, GR_Contour* contour, bool replace);
    void RemoveSelectedComponent(GR_Layer* layer, GR_Contour* contour);
    void BuildListOfAnchorPointsForComponent(AnchorTable& table, GR_Contour const& contour) const;
    void SelectComponentFromStrokes(std::set<GR_VectorStroke*> const& strokes, GR_BezierPath2d const& path);
    void SelectAllComponentsContainingThisPoint(GR_Point2d const& p);
    void SetSelectionStatusOfAnchor(AnchorTable::iterator& it, bool selected);
    void AddAnchorsBoundToControlHandleToSelection(AnchorSet& set,
                                                   std::pair<GR_Point2d, GR_Point2d> const* handle) const;

    // Edits.
    void MovePickedControlPointsTo(GR_Point2d const& target);
    static void BuildChangedBezier(AnchorTable& table, AnchorSet const& anchors, ChangedSegments& changed,
                                   bool spread);
    void SynchronizeMovedControlPoints();
    void TranslateAllSelectedComponent(GR_Vector2d const& v);
    void AddAnAnchorPoint(GR_VectorStroke* stroke, double parameter);
    static void EraseSelectedPointInContour(GR_Contour const& contour, AnchorSet const& erased,
                                            NewStrokes& add, ErasedSegments& erasedSegments);
    static GR_StrokeData* MakeNewStroke(GR_BezierAccess const& e1, GR_BezierAccess const& e2);
    static GR_StrokeData* MakeNewStrokeForErasedOne(GR_BezierAccess const& e1, GR_BezierAccess const& e2, bool outline,
                                                    bool junction);
    static void UpdateListOfStrokes(StrokesToRemove& remove, NewStrokes& add, ErasedSegments const& erasedSegments);
    static void AddNewStrokeThatStayAfterRemoval(NewStrokes& add, GR_BezierAccess const& end,
                                                 std::set<unsigned> const& indices);
    void UpdateEachLayer(StrokesToRemove const& remove, NewStrokes const& add);
    // Data of the stroke's attributes with another path.
    static GR_StrokeData* DeriveStrokeData(GR_VectorStroke const* stroke, GR_BezierPath2d const& path);

    // Drawing.
    void DrawToolControls(CGraphicOps& ops);

    // State, for the tests and the drawing.
    std::set<SelectedComponentCanvasObj> const& GetSelectedComponents() const { return m_components; }
    AnchorTable const& GetAnchorTable() const { return m_anchors; }
    AnchorTable& GetAnchorTable() { return m_anchors; }
    AnchorSet const& GetSelectedAnchors() const { return m_selectedAnchors; }
    std::pair<GR_Point2d, GR_Point2d> const* GetPickedHandle() const { return m_pickedHandle.get(); }
    GR_Point2d const* GetPickedAnchor() const { return m_pickedAnchor.get(); }
    int GetDragMode() const { return m_dragMode; }
    GR_Point2d const& GetPivot() const { return m_pivot; }
    GR_Matrix2x3 const& GetCurrentTransform() const { return m_currentTransform; }
    bool IsBending() const { return m_bending; }
    GR_Bezier2d const& GetBendSegment() const { return m_bendSegment; }
    bool IsComponentMove() const { return m_componentMove; }

private:

    GR_VectorDrawingObj* CurrentVectorDrawing() const;
    // Drops a selection whose strokes or contours the drawing no longer
    // holds (an undo or another tool changed it), without touching them.
    void DropStaleSelection() const;
    void ClearAnchorStatus();
    // While an anchor is dragged: the selected anchors and their handles
    // where the current transform takes them, on the grid.
    void ApplyAnchorTransform();
    void Commit(StrokesToRemove const& remove, NewStrokes const& add);
    void RedrawCanvas();
    void DrawOverlay();
    double PixelsToModel(double pixels) const;
    bool ClosestStroke(GR_Point2d const& model, double pixels, std::pair<GR_VectorStroke*, double>& out) const;
    void CommitBend();

    UT_Point m_downPoint{0, 0};
    bool m_moved = false;
    UT_Point m_lastPoint{0, 0};
    GR_Point2d m_snapped;
    std::unique_ptr<DT_BezierPathRecorder> m_recorder;
    GR_VectorStroke* m_bendStroke = nullptr;
    double m_bendParameter = 0.0;
    bool m_bending = false;
    GR_Bezier2d m_bendSegment;
    mutable std::set<SelectedComponentCanvasObj> m_components;
    mutable AnchorTable m_anchors;
    mutable AnchorSet m_selectedAnchors;
    std::unique_ptr<std::pair<GR_Point2d, GR_Point2d>> m_pickedHandle;
    bool m_spread = false;
    std::unique_ptr<GR_Point2d> m_pickedAnchor;
    bool m_componentMove = false;
    std::uint32_t m_snapDistance = 10;
    int m_dragMode = eNoDrag;
    GR_Matrix2x3 m_baseTransform;
    GR_Matrix2x3 m_currentTransform;
    GR_Point2d m_pivot{0.0, 0.0};
    int m_transformMode = eMove;
};
