#pragma once

// DT_SelectableObjectManipulator: the bounding-box manipulator of the
// selection tools. It draws the selection's box with eight square handles,
// a rotation knob and a pivot, tells which of them lies under the pointer,
// and turns a drag into a move, a copy, a one- or two-axis scale, a
// rotation about the pivot or a move of the pivot, keeping the gesture's
// transformation for the tool's preview and for writing the result. Moves
// and scales may snap the moving box to other boxes (alignment of sides
// and centres, or an equal gap), and the overlay then shows what snapped.
//
// Drawing objects work in device space (handles square on screen however
// the view turns); page elements work in drawing coordinates, so that
// their handles follow the page.

#include "GUI/ToolFramework/DT_SelectionManipulator.h"
#include "Service/Canvas/CCanvasObj.h"
#include "Service/Canvas/VS_RGBA.h"
#include "Service/Drawing/GR_SnapData.h"
#include "Service/Geometry/GR_Box2d.h"
#include "Service/Geometry/GR_Matrix2x3.h"
#include "Service/Geometry/GR_Point2d.h"
#include "Service/Geometry/GR_Rect2d.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <cstdint>

class CCanvas;

class DT_SelectableObjectManipulator : public DT_SelectionManipulator
{
public:
    enum Mode : std::int32_t {
        eIdle = 0,
        eMove = 1,
        eCopy = 2,
        eScaleHorizontal = 3,
        eScaleVertical = 4,
        eScaleCorner = 5,
        eRotate = 6,
        eMovePivot = 7,
        eSelecting = 8,
    };

    // The drawing of one manipulator state.
    class ContourCanvasObj : public CCanvasObj
    {
    public:
        ContourCanvasObj(GR_Box2d const& box, GR_Vector2d const& pivotOffset, bool pivotOnly, bool inverted,
                         bool pageElements);
        void Draw(CGraphicOps& ops) override;
        // The box with its minimum size: in device space for drawing
        // objects, in drawing coordinates for page elements.
        void ComputeBox(GR_Box2d& out, CGraphicOps const& ops) const;
        // The outline of the box itself, no minimum size.
        void DrawOnlyBox(CGraphicOps& ops, VS_RGBA colour, unsigned int width);

    private:
        GR_Box2d m_box;
        GR_Vector2d m_pivotOffset;
        bool m_pivotOnly;
        bool m_inverted;
        bool m_pageElements;
    };

    DT_SelectableObjectManipulator();
    ~DT_SelectableObjectManipulator() override;

    // The current transformation applied.
    GR_Point2d TransformPoint(GR_Point2d const& point) const override;
    // Nothing during a gesture or into a picking context.
    virtual void Draw(CGraphicOps& ops, GR_Box2d const& box, bool invert) const;

    void ResetManipulator();
    // The zone under a device point: 0 none, 1 to 8 the handles (1 top
    // left, 2 middle left, 3 bottom left, 4 top, 5 bottom, 6 top right, 7
    // middle right, 8 bottom right, as on screen), 9 rotation, 10 the
    // pivot; angle gets the handle's direction in radians.
    static int AnalyzePoint(UT_Point const& point, CGraphicOps& ops, GR_Box2d const& box, GR_Point2d const& pivot,
                            bool pageElements, float& angle);
    // Starts a scale, a rotation or a pivot move when the point is on a
    // handle, in a rotation zone or on the pivot.
    bool GeometricPicking(UT_Point const& point, CGraphicOps& ops, GR_Box2d const& box);
    void OnButtonDown(UT_Point const& point, CCanvas& canvas, CGraphicOps const& ops, bool emptySelection);
    void OnMouseMove(UT_Point const& point, CCanvas& canvas, CGraphicOps const& ops, GR_Box2d const& box,
                     GR_Rect2d const& visible, CGraphicOps& preview);
    // The tools call it once they wrote the result, with the new box.
    void OnButtonUp(GR_Box2d const& box);
    void CalculatePivot(CGraphicOps const& ops, GR_Box2d const& box);
    void ComputeTranslation(CGraphicOps& ops, GR_Point2d const& point, GR_Box2d const& box, GR_Rect2d const& visible);
    void ComputeScaling(CGraphicOps& ops, GR_Point2d const& point, GR_Box2d const& box);
    void ComputeRotation(CGraphicOps& ops, GR_Point2d const& point);
    GR_Matrix2x3 GetScalingTransformation(CGraphicOps& ops, GR_Point2d const& from, GR_Point2d const& to) const;
    UT_String GetUndoString() const;

    void DrawPivotPoint(CGraphicOps& ops, GR_Box2d const& box) const;
    void DrawRotatePath(CGraphicOps& ops, GR_Box2d const& box) const;
    // The box is the moving box where the transformation put it.
    void DrawSnapDecoration(CGraphicOps& ops, GR_Box2d const& box);
    void DrawSnappingPts(CGraphicOps& ops, GR_Point2d const& point);
    void DrawSpacingSnappingPts(CGraphicOps& ops, GR_Point2d const& point, bool vertical);

    Mode GetMode() const { return m_mode; }
    void SetMode(Mode mode) { m_mode = mode; }
    int GetPickedZone() const { return m_zone; }
    GR_Point2d const& GetDownPoint() const { return m_downPoint; }
    GR_Point2d const& GetOrigin() const { return m_origin; }
    GR_Vector2d const& GetPivotOffset() const { return m_pivotOffset; }
    void SetPivotOffset(GR_Vector2d const& offset) { m_pivotOffset = offset; }
    GR_Matrix2x3 const& GetTransformation() const { return m_transformation; }
    void SetConstrain(bool on) { m_constrain = on; }
    void SetKeepVisible(bool on) { m_keepVisible = on; }
    void SetSnapping(bool on) { m_snapping = on; }
    bool IsSnapping() const { return m_snapping; }
    GR_SnapData& GetSnapData() { return m_snapData; }
    GR_SnapData::Result const& GetSnapResult() const { return m_snapResult; }
    void SetPageElements(bool on) { m_pageElements = on; }
    bool IsPageElements() const { return m_pageElements; }

private:
    // The snap step of a move: the corrected pointer.
    GR_Point2d SnapMove(GR_Point2d const& point, GR_Box2d const& box);
    // The rotation of the handles of page elements, in degrees; 0 otherwise.
    double MarkerAngle(CGraphicOps const& ops) const;

    Mode m_mode = eIdle;
    std::int32_t m_zone = 0;
    GR_Point2d m_downPoint;
    GR_Point2d m_centreAtPick;
    GR_Vector2d m_pivotOffset;
    GR_Point2d m_origin;
    GR_Matrix2x3 m_transformation;
    bool m_constrain = false;
    bool m_keepVisible = false;
    bool m_snapping = false;
    GR_SnapData m_snapData;
    GR_SnapData::Result m_snapResult;
    bool m_pageElements = false;
};
