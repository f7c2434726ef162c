#pragma once

#include "Service/Drawing/GR_VectorStroke.h"

class GR_Bezier2d;

// One end of one Bezier segment of a stroke: the stroke, the segment index
// in its path, and the segment end facing the given stroke extremity (start:
// the segment's first knot, end: its last). Small values, used as keys of
// sorted maps (operator<) and sets (BezierLess, which ignores the end).
class GR_BezierAccess
{
public:
    // The segment at that stroke end: 0 at the start, the last at the end
    // (-1 for a path without knots).
    explicit GR_BezierAccess(GR_StrokeAccess const& end);
    GR_BezierAccess(GR_StrokeAccess const& access, int index)
        : m_access(access)
        , m_index(index)
    {}
    virtual ~GR_BezierAccess();
    GR_BezierAccess(GR_BezierAccess const&) = default;
    GR_BezierAccess& operator=(GR_BezierAccess const&) = default;

    GR_StrokeAccess::StrokeExtremity GetStrokeExtremity() const { return m_access.GetExtremity(); }
    int GetBezierIndex() const { return m_index; }
    GR_VectorStroke* GetStrokePointer() const { return m_access.GetStroke(); }
    GR_Layer* GetLayer() const;

    bool IsSameBezier(GR_BezierAccess const& o) const;
    bool HaveSameStroke(GR_BezierAccess const& o) const;
    bool operator!=(GR_BezierAccess const& o) const;
    bool operator<(GR_BezierAccess const& o) const;

    struct BezierLess
    {
        bool operator()(GR_BezierAccess const& a, GR_BezierAccess const& b) const;
    };

    // Control points and degree into out; its interval and end kinds stay.
    void GetBezier(GR_Bezier2d& out) const;
    int GetDegree() const;
    GR_Point2d GetJointPosition() const;
    // The inner control point next to the selected end, or the end itself
    // on a straight segment.
    GR_Point2d GetControlPoint() const;
    GR_BezierAccess GetOtherExtremity() const;
    // The segment end that follows turning right at the selected end's knot:
    // the neighbouring segment at an inner knot, else through the joint.
    GR_BezierAccess GetRightTurn() const;

private:
    static int LastSegment(GR_VectorStroke const* stroke);
    GR_BezierPath2d const& Path() const { return m_access.GetStroke()->GetPath(); }

    GR_StrokeAccess m_access;
    int m_index = -1;
};
