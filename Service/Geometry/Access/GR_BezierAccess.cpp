/*
 * Addresses one end of one Bezier segment in a stroke by a stroke end plus a segment index, and
 * orders, reads and walks such ends. Knots are indices into the path's points: segment i runs from
 * knot i to knot i + 1 and shares that last point with the segment after it. The geometry getters
 * need an index from 0 to LastSegment, whereas an access on a stroke without segments can hold -1.
 */
#include "Service/Geometry/Access/GR_BezierAccess.h"

#include "Service/Geometry/GR_Bezier2d.h"

#include <cassert>
#include <functional>
#include <tuple>

namespace {
GR_StrokeAccess::StrokeExtremity Opposite(GR_StrokeAccess::StrokeExtremity e)
{
    return e == GR_StrokeAccess::eStart ? GR_StrokeAccess::eEnd : GR_StrokeAccess::eStart;
}

// Addresses compared as a total order.
template <class T>
bool Before(T* a, T* b)
{
    return std::less<T*>()(a, b);
}
} // namespace

int GR_BezierAccess::LastSegment(GR_VectorStroke const* stroke)
{
    if (!stroke)
        return -1;
    // Three knots bound two segments, so the last index is 1. A single knot gives -1, like none.
    unsigned knots = stroke->GetPath().GetKnotCount();
    return knots == 0 ? -1 : int(knots) - 2;
}

GR_BezierAccess::GR_BezierAccess(GR_StrokeAccess const& end)
    : m_access(end)
    , m_index(end.GetExtremity() == GR_StrokeAccess::eStart ? 0 : LastSegment(end.GetStroke()))
{}

GR_BezierAccess::~GR_BezierAccess() = default;

GR_Layer* GR_BezierAccess::GetLayer() const
{
    return m_access.GetStroke() ? m_access.GetStroke()->GetLayer() : nullptr;
}

bool GR_BezierAccess::IsSameBezier(GR_BezierAccess const& o) const
{
    return GetStrokePointer() == o.GetStrokePointer() && m_index == o.m_index;
}

bool GR_BezierAccess::HaveSameStroke(GR_BezierAccess const& o) const
{
    return GetLayer() == o.GetLayer() && GetStrokePointer() == o.GetStrokePointer();
}

bool GR_BezierAccess::operator!=(GR_BezierAccess const& o) const
{
    return m_index != o.m_index || !(m_access == o.m_access);
}

// The end is left out, so both ends of a segment are equivalent here; operator< then puts the
// start first. Before uses std::less because plain < on unrelated addresses guarantees no order.
// The resulting order can differ between runs.
bool GR_BezierAccess::BezierLess::operator()(GR_BezierAccess const& a, GR_BezierAccess const& b) const
{
    if (a.GetLayer() != b.GetLayer())
        return Before(a.GetLayer(), b.GetLayer());
    if (a.GetStrokePointer() != b.GetStrokePointer())
        return Before(a.GetStrokePointer(), b.GetStrokePointer());
    return a.m_index < b.m_index;
}

bool GR_BezierAccess::operator<(GR_BezierAccess const& o) const
{
    if (BezierLess()(*this, o))
        return true;
    if (BezierLess()(o, *this))
        return false;
    return GetStrokeExtremity() == GR_StrokeAccess::eStart && o.GetStrokeExtremity() == GR_StrokeAccess::eEnd;
}

void GR_BezierAccess::GetBezier(GR_Bezier2d& out) const
{
    GR_BezierPath2d const& path = Path();
    unsigned a = path.GetKnot(unsigned(m_index));
    unsigned b = path.GetKnot(unsigned(m_index) + 1);
    // Knots 0 and 3 give degree 3 and copy four points.
    out.m_degree = b - a;
    for (unsigned i = a; i <= b; ++i)
        out.m_points[i - a] = path.GetPoint(i);
    out.Invalidate();
}

int GR_BezierAccess::GetDegree() const
{
    GR_BezierPath2d const& path = Path();
    return int(path.GetKnot(unsigned(m_index) + 1) - path.GetKnot(unsigned(m_index)));
}

GR_Point2d GR_BezierAccess::GetJointPosition() const
{
    GR_BezierPath2d const& path = Path();
    unsigned k = GetStrokeExtremity() == GR_StrokeAccess::eEnd ? unsigned(m_index) + 1 : unsigned(m_index);
    return path.GetPoint(path.GetKnot(k));
}

GR_Point2d GR_BezierAccess::GetControlPoint() const
{
    GR_BezierPath2d const& path = Path();
    unsigned a = path.GetKnot(unsigned(m_index));
    unsigned b = path.GetKnot(unsigned(m_index) + 1);
    bool atEnd = GetStrokeExtremity() == GR_StrokeAccess::eEnd;
    // Degree 1 has no inner point, so the segment's own end is returned. A cubic on points 0 to 3
    // gives 1 at the start and 2 at the end; a quadratic gives 1 for both.
    if (b - a < 2)
        return path.GetPoint(atEnd ? b : a);
    return path.GetPoint(atEnd ? b - 1 : a + 1);
}

GR_BezierAccess GR_BezierAccess::GetOtherExtremity() const
{
    // Passes m_index on; the one-argument constructor would jump to the first or last segment.
    return GR_BezierAccess(GR_StrokeAccess(GetStrokePointer(), Opposite(GetStrokeExtremity())), m_index);
}

GR_BezierAccess GR_BezierAccess::GetRightTurn() const
{
    int last = LastSegment(GetStrokePointer());
    bool atEnd = GetStrokeExtremity() == GR_StrokeAccess::eEnd;
    // With knots 0, 3, 6 the end of segment 0 turns to the start of segment 1, and a second turn
    // leads back. At the stroke's own ends the stroke access decides, and the constructor picks
    // the first or last segment from the end it returns.
    if (atEnd && m_index < last)
        return GR_BezierAccess(GR_StrokeAccess(GetStrokePointer(), GR_StrokeAccess::eStart), m_index + 1);
    if (!atEnd && m_index > 0)
        return GR_BezierAccess(GR_StrokeAccess(GetStrokePointer(), GR_StrokeAccess::eEnd), m_index - 1);
    return GR_BezierAccess(m_access.GetRightTurn());
}
