#pragma once

// One end of a stroke: the stroke and which extremity (0 start: the path's
// first node; 1 end: its last). It also stands for running along the stroke
// towards that end, which is how contours are walked. The ends at one joint
// form a ring of right-turn links, kept in the strokes, in ascending order
// of the angle at which each stroke leaves the joint.

#include "Service/Drawing/DrawingFwd.h"
#include "Service/Geometry/GR_Point2d.h"
#include "Service/UtilitiesSrv/UT_SharedPtr.h"

class GR_Color;

class GR_StrokeAccess
{
public:
    enum StrokeExtremity : int { eStart = 0, eEnd = 1 };

    GR_StrokeAccess() = default;
    GR_StrokeAccess(GR_VectorStroke* stroke, StrokeExtremity extremity)
        : m_stroke(stroke)
        , m_extremity(extremity)
    {}

    bool operator==(GR_StrokeAccess const& o) const { return m_stroke == o.m_stroke && m_extremity == o.m_extremity; }
    bool operator!=(GR_StrokeAccess const& o) const { return !(*this == o); }
    bool IsEmpty() const { return m_stroke == nullptr; }

    GR_VectorStroke* GetStroke() const { return m_stroke; }
    StrokeExtremity GetExtremity() const { return m_extremity; }
    // The same stroke towards its other end.
    GR_StrokeAccess GetOpposite() const { return GR_StrokeAccess(m_stroke, m_extremity == eStart ? eEnd : eStart); }
    // The next access of a contour walk: the right turn at this end, taken
    // towards the other end of the stroke it names.
    GR_StrokeAccess GetNextInContour() const { return GetRightTurn().GetOpposite(); }

    // Ring links; empty while the stroke is in no joint.
    GR_StrokeAccess const& GetRightTurn() const;
    void SetRightTurn(GR_StrokeAccess const& next) const;
    // The end whose right turn is this one.
    GR_StrokeAccess GetLeftTurn() const;
    // Ends in the ring, 1 for a lone end.
    int GetJointDegree() const;
    // Points from the joint into the stroke.
    GR_Vector2d GetTangent() const;
    GR_Point2d GetJointPosition() const;

    // Side colours and contours: the start's inside is side 0's colour and
    // contour slot 1; the end's inside is side 1's colour and slot 0.
    UT_SharedPtr<GR_Color> const& GetInsideColor() const;
    UT_SharedPtr<GR_Color> const& GetOutsideColor() const;
    void SetInsideColor(UT_SharedPtr<GR_Color> const& color) const;
    void SetOutsideColor(UT_SharedPtr<GR_Color> const& color) const;
    UT_SharedPtr<GR_Contour> const& GetInsideContour() const;
    UT_SharedPtr<GR_Contour> const& GetOutsideContour() const;
    void SetInsideContour(UT_SharedPtr<GR_Contour> const& contour) const;

    bool IsMarked() const;
    void Mark() const;

    // Strict order by leaving angle (signed, from the positive x axis);
    // ends leaving in the same direction put a start before an end, two
    // starts by ascending stroke id and two ends by descending id.
    struct StrokeAccessLessAngle
    {
        bool operator()(GR_StrokeAccess const& a, GR_StrokeAccess const& b) const;
    };
    // Only ends leaving in the same direction, by the same tie-break.
    struct StrokeAccessLessColinearAngle
    {
        bool operator()(GR_StrokeAccess const& a, GR_StrokeAccess const& b) const;
    };
    // By stroke id, then extremity.
    struct StrokeAccessLess
    {
        bool operator()(GR_StrokeAccess const& a, GR_StrokeAccess const& b) const;
    };

private:
    GR_VectorStroke* m_stroke = nullptr;
    StrokeExtremity m_extremity = eStart;
};

// The ring of stroke ends at one point, entered at the end with the smallest
// angle. Its position is that of its first access.
class GR_Joint
{
public:
    GR_Joint() = default;
    GR_Joint(GR_StrokeAccess const& first)
        : m_first(first)
    {}

    GR_StrokeAccess const& GetFirstAccess() const { return m_first; }
    bool IsEmpty() const { return m_first.IsEmpty(); }
    GR_Point2d GetPosition() const { return m_first.GetJointPosition(); }

    void InsertStroke(GR_VectorStroke* stroke, GR_StrokeAccess::StrokeExtremity extremity);
    void RemoveStroke(GR_VectorStroke* stroke, GR_StrokeAccess::StrokeExtremity extremity);

private:
    GR_StrokeAccess m_first;
};
