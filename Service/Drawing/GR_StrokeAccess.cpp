/*
 * Links stroke ends into a ring around each joint and keeps that ring sorted by leaving angle. An
 * access holds no ring data: links, colours, contours and marks live in the stroke and are reached
 * by extremity, so equal accesses see the same data and the setters can be const. GR_Joint keeps
 * just the entry end, and its insert and remove relink neighbours through SetRightTurn, ordered by
 * StrokeAccessLessAngle. Links, tangent and position accept an empty access; colours, contours and
 * marks need a stroke.
 */
#include "Service/Drawing/GR_StrokeAccess.h"

#include "Service/Drawing/GR_Contour.h"
#include "Service/Drawing/GR_VectorStroke.h"

namespace {

// Same-direction ends: a start before an end; two starts by ascending id,
// two ends by descending id.
bool TieBreakLess(GR_StrokeAccess const& a, GR_StrokeAccess const& b)
{
    if (a.GetExtremity() != b.GetExtremity())
        return a.GetExtremity() == GR_StrokeAccess::eStart;
    GR_StrokeIdLess less;
    if (a.GetExtremity() == GR_StrokeAccess::eStart)
        return less(a.GetStroke(), b.GetStroke());
    return less(b.GetStroke(), a.GetStroke());
}

// A bound on ring walks, so that a damaged ring cannot hang a walk.
constexpr int kMaxRingWalk = 1 << 24;

} // namespace

GR_StrokeAccess const& GR_StrokeAccess::GetRightTurn() const
{
    // The return type is a reference, so the empty answer needs an object that outlives the call.
    static const GR_StrokeAccess s_empty;
    return m_stroke ? m_stroke->GetRightTurn(m_extremity) : s_empty;
}

void GR_StrokeAccess::SetRightTurn(GR_StrokeAccess const& next) const
{
    if (m_stroke)
        m_stroke->SetRightTurn(m_extremity, next);
}

GR_StrokeAccess GR_StrokeAccess::GetLeftTurn() const
{
    GR_StrokeAccess current = *this;
    for (int i = 0; i < kMaxRingWalk; ++i) {
        GR_StrokeAccess next = current.GetRightTurn();
        // Links run one way, so the left neighbour is found by going right until the next link is
        // this end. In a ring A, B, C the walk from A stops at C; a lone end returns itself. A
        // chain that breaks off gives an empty access.
        if (next == *this || next.IsEmpty())
            return next.IsEmpty() ? GR_StrokeAccess() : current;
        current = next;
    }
    return GR_StrokeAccess();
}

int GR_StrokeAccess::GetJointDegree() const
{
    // Counting starts with this end, so an end without a link also gives 1.
    int degree = 1;
    for (GR_StrokeAccess a = GetRightTurn(); !a.IsEmpty() && a != *this && degree < kMaxRingWalk; a = a.GetRightTurn())
        ++degree;
    return degree;
}

GR_Vector2d GR_StrokeAccess::GetTangent() const
{
    return m_stroke ? m_stroke->GetTangent(m_extremity) : GR_Vector2d();
}

GR_Point2d GR_StrokeAccess::GetJointPosition() const
{
    if (!m_stroke)
        return GR_Point2d();
    GR_BezierPath2d const& path = m_stroke->GetPath();
    const unsigned knots = path.GetKnotCount();
    if (knots == 0)
        return GR_Point2d();
    return path.GetPoint(path.GetKnot(m_extremity == eEnd ? knots - 1 : 0));
}

UT_SharedPtr<GR_Color> const& GR_StrokeAccess::GetInsideColor() const
{
    return m_stroke->GetColor(m_extremity == eStart ? GR_VectorStroke::eSide0 : GR_VectorStroke::eSide1);
}

UT_SharedPtr<GR_Color> const& GR_StrokeAccess::GetOutsideColor() const
{
    return m_stroke->GetColor(m_extremity == eStart ? GR_VectorStroke::eSide1 : GR_VectorStroke::eSide0);
}

void GR_StrokeAccess::SetInsideColor(UT_SharedPtr<GR_Color> const& color) const
{
    m_stroke->SetColor(m_extremity == eStart ? GR_VectorStroke::eSide0 : GR_VectorStroke::eSide1, color);
}

void GR_StrokeAccess::SetOutsideColor(UT_SharedPtr<GR_Color> const& color) const
{
    m_stroke->SetColor(m_extremity == eStart ? GR_VectorStroke::eSide1 : GR_VectorStroke::eSide0, color);
}

UT_SharedPtr<GR_Contour> const& GR_StrokeAccess::GetInsideContour() const
{
    return m_stroke->GetContour(m_extremity == eStart ? GR_VectorStroke::eSide1 : GR_VectorStroke::eSide0);
}

UT_SharedPtr<GR_Contour> const& GR_StrokeAccess::GetOutsideContour() const
{
    return m_stroke->GetContour(m_extremity == eStart ? GR_VectorStroke::eSide0 : GR_VectorStroke::eSide1);
}

void GR_StrokeAccess::SetInsideContour(UT_SharedPtr<GR_Contour> const& contour) const
{
    m_stroke->SetContour(contour, m_extremity == eStart ? GR_VectorStroke::eSide1 : GR_VectorStroke::eSide0);
}

bool GR_StrokeAccess::IsMarked() const
{
    return m_stroke->HasFlag(m_extremity == eStart ? GR_VectorStroke::kStartMarked : GR_VectorStroke::kEndMarked);
}

void GR_StrokeAccess::Mark() const
{
    m_stroke->SetFlag(m_extremity == eStart ? GR_VectorStroke::kStartMarked : GR_VectorStroke::kEndMarked, true);
}

bool GR_StrokeAccess::StrokeAccessLessAngle::operator()(GR_StrokeAccess const& a, GR_StrokeAccess const& b) const
{
    const GR_Vector2d t1 = a.GetTangent();
    const GR_Vector2d t2 = b.GetTangent();
    const double cross = t1.x * t2.y - t1.y * t2.x;
    const double dot = t1.x * t2.x + t1.y * t2.y;
    // Parallel tangents reach the tie-break only when they don't point apart: (1,0) and (2,0) have
    // cross 0 and dot 2 and tie, while (1,0) and (-1,0) have dot -1 and go by angle.
    if (cross != 0.0 || dot < 0.0)
        return GR_Vector2d::VectorLessSignedAngle()(t1, t2);
    return TieBreakLess(a, b);
}

bool GR_StrokeAccess::StrokeAccessLessColinearAngle::operator()(GR_StrokeAccess const& a,
                                                                GR_StrokeAccess const& b) const
{
    const GR_Vector2d t1 = a.GetTangent();
    const GR_Vector2d t2 = b.GetTangent();
    const double cross = t1.x * t2.y - t1.y * t2.x;
    const double dot = t1.x * t2.x + t1.y * t2.y;
    return cross == 0.0 && !(dot < 0.0) && TieBreakLess(a, b);
}

bool GR_StrokeAccess::StrokeAccessLess::operator()(GR_StrokeAccess const& a, GR_StrokeAccess const& b) const
{
    GR_StrokeIdLess less;
    if (less(a.GetStroke(), b.GetStroke()))
        return true;
    if (less(b.GetStroke(), a.GetStroke()))
        return false;
    return a.GetExtremity() < b.GetExtremity();
}

void GR_Joint::InsertStroke(GR_VectorStroke* stroke, GR_StrokeAccess::StrokeExtremity extremity)
{
    const GR_StrokeAccess x(stroke, extremity);
    if (m_first.IsEmpty() || x == m_first) {
        m_first = x;
        x.SetRightTurn(x);
        return;
    }
    GR_StrokeAccess::StrokeAccessLessAngle less;
    GR_StrokeAccess prev = m_first.GetLeftTurn();
    GR_StrokeAccess cur = m_first;
    // Stops at the first end that x sorts before, or after one full circle. With angles -2, 0 and
    // 1, inserting 0.5 stops at 1 with prev at 0. The smallest and the largest angle both end
    // between the last end and m_first.
    while (!less(x, cur)) {
        prev = cur;
        cur = cur.GetRightTurn();
        if (cur == m_first || cur.IsEmpty())
            break;
    }
    prev.SetRightTurn(x);
    x.SetRightTurn(cur);
    // Of those two cases, only the smaller angle becomes the new entry; a largest end leaves
    // m_first alone.
    if (cur == m_first && less(x, m_first))
        m_first = x;
}

void GR_Joint::RemoveStroke(GR_VectorStroke* stroke, GR_StrokeAccess::StrokeExtremity extremity)
{
    const GR_StrokeAccess x(stroke, extremity);
    if (x.GetRightTurn().IsEmpty())
        return; // not in a ring
    // Both neighbours are read before relinking, because the left walk has to come back to x.
    const GR_StrokeAccess left = x.GetLeftTurn();
    const GR_StrokeAccess right = x.GetRightTurn();
    if (right == x || right.IsEmpty()) {
        m_first = GR_StrokeAccess();
    } else {
        left.SetRightTurn(right);
        // The left of the entry is the ring's last end and the right its second, so the smaller of
        // them keeps the entry at the lowest angle.
        if (x == m_first)
            m_first = GR_StrokeAccess::StrokeAccessLessAngle()(left, right) ? left : right;
    }
    // An empty link is what marks an end as outside any ring.
    x.SetRightTurn(GR_StrokeAccess());
}
