/*
 * Evaluates, edits and samples a keyframed function made of cubic Bezier segments, each shaped by
 * two neighbouring keys and the handles facing each other between them. Since a segment gives both
 * frame and value as functions of a parameter t, reading a value at a frame first has to find t:
 * evaluation and tangents narrow it by bisection, while inserting a key solves the cubic. Sampling
 * needs no search and steps through t directly. The keys stay in frame order, and key i is meant
 * to have number i and handle ids 2i and 2i + 1, so edits that shift keys must also bring these up
 * to date.
 */
#include "Service/Functions/CSpline.h"

#include "Service/Functions/CDiscretizedCurve.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/CTypeInfoRepository.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

CVN_REGISTER_STORED_CLASS(CSpline, "SplineFunction", CSpline::kTypeId)

namespace {

// Halvings of the curve parameter when a frame is bracketed on a segment.
constexpr int kBisections = 7;
// Above this horizontal extent a key's tangent is rescaled to one frame.
constexpr double kTangentExtent = 0.03;

// The cubic of one segment, x(t) and y(t) as polynomials.
struct SegmentCubic
{
    // Coefficients from the cubic term down to the constant one; x0 and y0 are the position at t =
    // 0.
    double ax, bx, cx, x0;
    double ay, by, cy, y0;

    // Turns the four Bezier points into power form. The order counts: b needs c, and a needs both.
    // For x values 0, 0, 3, 3 it gives c = 0, b = 9, a = -6, so X(0.5) = 1.5 and X(1) = 3.
    SegmentCubic(const C2DPoint& p0, const C2DPoint& p1, const C2DPoint& p2, const C2DPoint& p3)
    {
        x0 = p0.x;
        cx = 3.0 * (p1.x - p0.x);
        bx = 3.0 * (p2.x - p1.x) - cx;
        ax = p3.x - p0.x - cx - bx;
        y0 = p0.y;
        cy = 3.0 * (p1.y - p0.y);
        by = 3.0 * (p2.y - p1.y) - cy;
        ay = p3.y - p0.y - cy - by;
    }
    double X(double t) const { return ((ax * t + bx) * t + cx) * t + x0; }
    double Y(double t) const { return ((ay * t + by) * t + cy) * t + y0; }
    C2DPoint At(double t) const { return C2DPoint(X(t), Y(t)); }
};

} // namespace

// ---- CSplinePoint ----------------------------------------------------------

std::unique_ptr<CFunctionPoint> CSplinePoint::Clone() const
{
    return std::make_unique<CSplinePoint>(*this);
}

// Handles are absolute positions, so they have to travel with the key. Key and handles change
// their values by the same rule when dValue is 0 or scale is 1: with dValue 0 and scale 2, a key
// at 3 and its handle at 4 go to 6 and 8.
void CSplinePoint::Offset(double dFrame, double dValue, double scale)
{
    CFunctionPoint::Offset(dFrame, dValue, scale);
    for (CUIControlPoint* h : {&m_left, &m_right}) {
        h->x += dFrame;
        if (scale != 1.0)
            h->y *= scale;
        else
            h->y += dValue;
    }
}

void CSplinePoint::Load(CPersistentStore& store)
{
    // The key's own fields come first, then the right handle, then the left; Store writes in the
    // same order, and the two must change together.
    CFunctionPoint::Load(store);
    m_right.Load(store);
    m_left.Load(store);
}

void CSplinePoint::Store(CPersistentStore& store) const
{
    CFunctionPoint::Store(store);
    m_right.Store(store);
    m_left.Store(store);
}

void CSplinePoint::SetKeyPointValue(double frame, double value, const C2DPoint& tangent)
{
    CFunctionPoint::SetKeyPointValue(frame, value, tangent);
    double tx = tangent.x;
    double ty = tangent.y;
    // The tangent is turned to point forward in time, so that the left handle never lands after
    // the key nor the right one before it.
    if (tx < 0.0) {
        tx = -tx;
        ty = -ty;
    }
    // Scaling to one frame keeps the slope: for a key at (10, 5), a tangent of (-2, 4) becomes (2,
    // -4), then (1, -2), and the handles land on (9, 7) and (11, 3). A narrower tangent is used
    // unscaled, which also avoids dividing by zero when it is vertical.
    if (tx > kTangentExtent) {
        ty = ty / tx;
        tx = 1.0;
    }
    m_left.SetPoint(frame - tx, value - ty);
    m_right.SetPoint(frame + tx, value + ty);
}

int CSplinePoint::GetStoredSize(int fileVersion) const
{
    // Two handles of two floats and an id each.
    return CFunctionPoint::GetStoredSize(fileVersion) + 20;
}

void CSplinePoint::PutHandlesOnKey()
{
    m_left.SetPoint(x, y);
    m_right.SetPoint(x, y);
}

// ---- CSpline ---------------------------------------------------------------

CSpline::CSpline()
    : CFunctionBase(0.0f)
{}

CSpline::CSpline(float defaultValue)
    : CFunctionBase(defaultValue)
{}

CSpline::CSpline(float defaultValue, short frame, double value)
    : CFunctionBase(defaultValue)
{
    auto key = std::make_unique<CSplinePoint>();
    key->SetPoint(frame, value);
    // This reads the key's position, so it has to follow SetPoint.
    key->PutHandlesOnKey();
    key->SetLeftControlPointID(0);
    key->SetRightControlPointID(1);
    m_points.push_back(std::move(key));
}

CSpline::CSpline(float defaultValue, short frame0, double value0, short frame1, double value1, bool flat)
    : CFunctionBase(defaultValue)
{
    // The division is between integers: frames 0 and 10 give L = 3, which puts the inner handles
    // on frames 3 and 7 and the outer ones on -3 and 13. Keys less than three frames apart get the
    // same handles as flat ones.
    const double L = flat ? 0.0 : static_cast<double>((frame1 - frame0) / 3);
    const short frames[2] = {frame0, frame1};
    const double values[2] = {value0, value1};
    for (int i = 0; i < 2; ++i) {
        auto key = std::make_unique<CSplinePoint>();
        key->SetPoint(frames[i], values[i]);
        key->SetPointNumber(static_cast<short>(i));
        key->SetLeftControlPoint(CUIControlPoint(frames[i] - L, values[i], static_cast<short>(2 * i)));
        key->SetRightControlPoint(CUIControlPoint(frames[i] + L, values[i], static_cast<short>(2 * i + 1)));
        m_points.push_back(std::move(key));
    }
}

// The cast is unchecked and holds only while every key in the list is a CSplinePoint; the index
// must be valid too.
CSplinePoint* CSpline::Key(std::size_t i) const
{
    return static_cast<CSplinePoint*>(m_points[i].get());
}

void CSpline::AddPoint(bool useLinear, bool constant, double frame, double value, bool keepShape)
{
    std::size_t next = 0;
    for (; next < m_points.size(); ++next) {
        if (m_points[next]->GetFrame() == frame)
            return;
        if (m_points[next]->GetFrame() > frame)
            break;
    }
    // The neighbours are looked up before the insertion, which shifts the indices. The pointers
    // stay valid afterwards because the list moves only its owning pointers, not the keys.
    CSplinePoint* previous = next > 0 ? Key(next - 1) : nullptr;
    CSplinePoint* following = next < m_points.size() ? Key(next) : nullptr;

    auto owned = std::make_unique<CSplinePoint>();
    CSplinePoint* key = owned.get();
    key->SetPoint(frame, value);
    key->SetConstant(constant);
    key->PutHandlesOnKey();
    m_points.insert(m_points.begin() + static_cast<std::ptrdiff_t>(next), std::move(owned));

    // With useLinear the new key keeps both handles on itself and the neighbours' handles are not
    // touched.
    if (!useLinear) {
        if (previous && following) {
            SetControlPoints(FindParameter(previous, following, frame), previous, key, following, keepShape);
        } else if (previous) {
            // With a neighbour on one side only, the facing handles go a third of the way along
            // the chord, which makes the segment straight: from (0, 0) to a new key at (9, 3) they
            // lie at (3, 1) and (6, 2). The neighbour's earlier handle position on that side is
            // lost.
            const double dx = frame - previous->GetFrame();
            const double dy = value - previous->GetValue();
            key->GetLeftControlPoint()->SetPoint(frame - dx / 3.0, value - dy / 3.0);
            previous->GetRightControlPoint()->SetPoint(previous->GetFrame() + dx / 3.0,
                                                       previous->GetValue() + dy / 3.0);
        } else if (following) {
            const double dx = following->GetFrame() - frame;
            const double dy = following->GetValue() - value;
            key->GetRightControlPoint()->SetPoint(frame + dx / 3.0, value + dy / 3.0);
            following->GetLeftControlPoint()->SetPoint(following->GetFrame() - dx / 3.0,
                                                       following->GetValue() - dy / 3.0);
        }
    }
    // The new key has been given no number or handle ids so far, and the keys behind it have moved
    // up one place, so renumbering comes last.
    Resequence();
}

void CSpline::SetControlPoints(double t, CSplinePoint* a, CSplinePoint* n, CSplinePoint* b, bool keepShape)
{
    const C2DPoint P0 = *a;
    const C2DPoint P1 = a->Right();
    const C2DPoint P2 = b->Left();
    const C2DPoint P3 = *b;
    auto lerp = [t](const C2DPoint& p, const C2DPoint& q) {
        return C2DPoint(p.x + t * (q.x - p.x), p.y + t * (q.y - p.y));
    };
    const C2DPoint Q0 = lerp(P0, P1);
    const C2DPoint Q1 = lerp(P1, P2);
    const C2DPoint Q2 = lerp(P2, P3);
    const C2DPoint R0 = lerp(Q0, Q1);
    const C2DPoint R1 = lerp(Q1, Q2);
    n->GetLeftControlPoint()->SetPoint(R0.x, R0.y);
    n->GetRightControlPoint()->SetPoint(R1.x, R1.y);
    if (keepShape) {
        a->GetRightControlPoint()->SetPoint(Q0.x, Q0.y);
        b->GetLeftControlPoint()->SetPoint(Q2.x, Q2.y);
    }
}

// Divides by a and solves the reduced cubic, by cosines when there are three distinct real roots
// and by cube roots otherwise. For t³ - 6t² + 11t - 6, Q is 1/3 and R is 0, and the roots come out
// as 1, 3 and 2, so they are not sorted. Outputs beyond count are left unwritten and must not be
// read.
void CSpline::FindCubicRealRoots(double a, double b, double c, double d, double& r1, double& r2, double& r3, int& count)
{
    count = 0;
    if (a == 0.0)
        return;
    const double p = b / a;
    const double q = c / a;
    const double r = d / a;
    const double Q = (p * p - 3.0 * q) / 9.0;
    const double R = (2.0 * p * p * p - 9.0 * p * q + 27.0 * r) / 54.0;
    const double Q3 = Q * Q * Q;
    if (Q3 > R * R) {
        // Rounding can put the cosine a hair outside [-1, 1].
        const double theta = std::acos(std::clamp(R / std::sqrt(Q3), -1.0, 1.0));
        const double s = -2.0 * std::sqrt(Q);
        r1 = s * std::cos(theta / 3.0) - p / 3.0;
        r2 = s * std::cos((theta + 2.0 * std::numbers::pi) / 3.0) - p / 3.0;
        r3 = s * std::cos((theta - 2.0 * std::numbers::pi) / 3.0) - p / 3.0;
        count = 3;
    } else {
        // Giving A the sign opposite to R lets both magnitudes add up instead of cancelling. A is
        // 0 only when Q and R both are, and then B must skip the division.
        const double sign = R >= 0.0 ? 1.0 : -1.0;
        const double A = -sign * std::cbrt(std::fabs(R) + std::sqrt(R * R - Q3));
        const double B = A != 0.0 ? Q / A : 0.0;
        r1 = A + B - p / 3.0;
        count = 1;
    }
}

double CSpline::FindParameter(const CSplinePoint* a, const CSplinePoint* b, double frame)
{
    const double x0 = a->GetFrame();
    const double x1 = a->Right().x;
    const double x2 = b->Left().x;
    const double x3 = b->GetFrame();
    // Coefficients of x(t) - frame, whose root is the wanted parameter. Evenly spaced x values
    // such as 0, 3, 6, 9 make c3 and c2 vanish, leaving the linear case: frame 3 gives t = 3 / 9.
    const double c3 = 3.0 * (x1 - x2) + x3 - x0;
    const double c2 = 3.0 * (x0 - 2.0 * x1 + x2);
    const double c1 = 3.0 * (x1 - x0);
    const double c0 = x0 - frame;

    // A frame outside the segment lies at its nearer end.
    if (frame < std::min(x0, x3))
        return x0 <= x3 ? 0.0 : 1.0;
    if (frame > std::max(x0, x3))
        return x0 <= x3 ? 1.0 : 0.0;

    double candidates[3];
    int count = 0;
    if (c3 != 0.0) {
        FindCubicRealRoots(c3, c2, c1, c0, candidates[0], candidates[1], candidates[2], count);
    } else if (c2 != 0.0) {
        // A negative discriminant only comes from rounding: take its root as 0.
        const double s = c1 >= 0.0 ? -1.0 : 1.0;
        // The two roots multiply to c0 / c2, so the second follows from q without another square
        // root. When q is 0 the first root is 0 and the second is skipped to avoid a division by
        // zero.
        const double q = -0.5 * (c1 + s * std::sqrt(std::max(0.0, c1 * c1 - 4.0 * c2 * c0)));
        candidates[count++] = q / c2;
        if (q != 0.0)
            candidates[count++] = c0 / q;
    } else if (c1 != 0.0) {
        candidates[count++] = -c0 / c1;
    }
    // Handles that make the curve fold back in time can put several roots inside the segment; the
    // first one in solver order is taken.
    for (int i = 0; i < count; ++i) {
        if (candidates[i] >= 0.0 && candidates[i] <= 1.0)
            return candidates[i];
    }
    // No root inside the segment: the candidate nearest to it, clamped, or
    // without any the end nearer to the frame.
    double best = std::numeric_limits<double>::quiet_NaN();
    // Starting at infinity lets the first finite candidate win. With -0.002 and 1.4 the distances
    // are 0.002 and 0.4, so the result is -0.002 clamped to 0.
    double bestDistance = std::numeric_limits<double>::infinity();
    for (int i = 0; i < count; ++i) {
        if (!std::isfinite(candidates[i]))
            continue;
        const double distance = candidates[i] < 0.0 ? -candidates[i] : candidates[i] - 1.0;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = candidates[i];
        }
    }
    if (std::isfinite(best))
        return std::clamp(best, 0.0, 1.0);
    return std::fabs(frame - x0) <= std::fabs(frame - x3) ? 0.0 : 1.0;
}

void CSpline::GetSegmentAt(int i, int j, double frame, C2DPoint& before, C2DPoint& after) const
{
    const int n = static_cast<int>(m_points.size());
    // Without a segment to search, both points coincide at the requested frame, so there is no
    // slope between them.
    if (n == 1) {
        const CFunctionPoint& key = *m_points.front();
        before = after = C2DPoint(frame, key.GetFrame() > frame ? getDefaultValue() : key.GetValue());
        return;
    }
    if (n == 0 || i < 0 || j < 0 || i >= n || j >= n) {
        before = after = C2DPoint(frame, getDefaultValue());
        return;
    }
    const CSplinePoint* A = Key(static_cast<std::size_t>(i));
    const CSplinePoint* B = Key(static_cast<std::size_t>(j));
    const SegmentCubic cubic(*A, A->Right(), B->Left(), *B);
    double lo = 0.0;
    double hi = 1.0;
    // Keeps x(lo) at or before the frame and x(hi) after it, provided the segment's ends bracket
    // the frame and x rises along t. Seven halvings leave hi - lo = 1/128: on an evenly paced
    // segment from frame 0 to 128, frame 50.5 ends up between 50 and 51.
    for (int step = 0; step < kBisections; ++step) {
        const double mid = lo + (hi - lo) * 0.5;
        // Written as selects: the side taken is unpredictable.
        const bool above = cubic.X(mid) > frame;
        hi = above ? mid : hi;
        lo = above ? lo : mid;
    }
    before = cubic.At(lo);
    after = cubic.At(hi);
}

// Interpolates linearly inside the narrow bracket from GetSegmentAt instead of solving the cubic:
// a bracket of (50, 10) and (51, 12) gives 11 at frame 50.5. Frames before the first key and pairs
// starting at the last key are answered first, since they have no segment.
double CSpline::CurveValue(int i, int j, double frame) const
{
    if (j != i + 1)
        return 0.0;
    if (m_points.empty() || i < 0 || frame < m_points.front()->GetFrame())
        return getDefaultValue();
    if (i >= static_cast<int>(m_points.size()) - 1)
        return m_points.back()->GetValue();
    C2DPoint before;
    C2DPoint after;
    GetSegmentAt(i, j, frame, before, after);
    if (frame > after.x)
        return after.y;
    // The second test prevents a division by zero when the bracket has no width in time.
    if (frame < before.x || after.x == before.x)
        return before.y;
    return before.y + (frame - before.x) * (after.y - before.y) / (after.x - before.x);
}

// A pair that is not two neighbouring keys, a frame outside the bracket or a bracket of zero
// length all give a default point instead of a unit vector, so callers must be ready for one
// without a direction.
C2DPoint CSpline::GetTangentAtFrame(int i, int j, double frame) const
{
    if (i < 0 || j >= static_cast<int>(m_points.size()) || j != i + 1)
        return C2DPoint();
    C2DPoint before;
    C2DPoint after;
    GetSegmentAt(i, j, frame, before, after);
    const double dx = after.x - before.x;
    const double dy = after.y - before.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    if (before.x <= frame && frame <= after.x && length > 0.0)
        return C2DPoint(dx / length, dy / length);
    return C2DPoint();
}

void CSpline::DiscretizeCurve(CDiscretizedCurve& curve, double steps) const
{
    curve.ClearAll();
    if (m_points.empty()) {
        AddNewCurvePoint(curve, 0.0, getDefaultValue(), true);
        return;
    }
    const CSplinePoint& first = *Key(0);
    // The stretch from frame 0 up to a later first key is held at that key's value.
    if (first.GetFrame() > 0.0)
        AddNewCurvePoint(curve, 0.0, first.GetValue(), true);
    AddNewCurvePoint(curve, first.GetFrame(), first.GetValue(), first.IsConstant());
    for (std::size_t s = 0; s + 1 < m_points.size(); ++s) {
        const CSplinePoint& A = *Key(s);
        const CSplinePoint& B = *Key(s + 1);
        const C2DPoint p0 = A;
        C2DPoint p1 = A.Right();
        C2DPoint p2 = B.Left();
        const C2DPoint p3 = B;
        // Handles reaching past the other key slide back along their own line.
        if (p1.x > p3.x) {
            p1.y = p0.y + (p1.y - p0.y) * (p3.x - p0.x) / (p1.x - p0.x);
            p1.x = p3.x;
        }
        p1.x = std::max(p1.x, p0.x);
        if (p2.x < p0.x) {
            p2.y = p3.y + (p2.y - p3.y) * (p0.x - p3.x) / (p2.x - p3.x);
            p2.x = p0.x;
        }
        p2.x = std::min(p2.x, p3.x);
        if (steps < 1.0)
            continue;
        const SegmentCubic cubic(p0, p1, p2, p3);
        // Starts at 1 because t = 0 is the key already appended. Four steps give t = 0.25, 0.5,
        // 0.75 and 1, the last being key B. A constant key A holds its value up to there, and B's
        // sample then brings B's own value and flag.
        for (int k = 1; k <= steps; ++k) {
            const double t = k * (1.0 / steps);
            if (!A.IsConstant())
                AddNewCurvePoint(curve, cubic.X(t), cubic.Y(t), false);
            else if (k == steps)
                AddNewCurvePoint(curve, B.GetFrame(), B.GetValue(), B.IsConstant());
            else
                AddNewCurvePoint(curve, cubic.X(t), A.GetValue(), true);
        }
    }
}

void CSpline::AddNewCurvePoint(CDiscretizedCurve& curve, double frame, double value, bool constant) const
{
    curve.AppendCurvePoint(CCurvePoint(frame, value, constant));
}

// The neighbours keep their handles, so the joined segment is shaped by the previous key's right
// handle and the next key's left one. Removing number 1 turns key 2 with left id 4 into number 1
// with left id 2.
void CSpline::RemovePoint(short number)
{
    if (m_points.empty() || number < m_points.front()->GetPointNumber() || number > m_points.back()->GetPointNumber())
        return;
    std::size_t i = 0;
    while (i < m_points.size() && m_points[i]->GetPointNumber() != number)
        ++i;
    if (i == m_points.size())
        return;
    m_points.erase(m_points.begin() + static_cast<std::ptrdiff_t>(i));
    for (; i < m_points.size(); ++i) {
        CFunctionPoint& key = *m_points[i];
        key.SetPointNumber(static_cast<short>(key.GetPointNumber() - 1));
        key.SetLeftControlPointID(static_cast<short>(key.GetLeftControlPointID() - 2));
        // The last key keeps its right id until the next renumbering.
        if (i + 1 < m_points.size())
            key.SetRightControlPointID(static_cast<short>(key.GetLeftControlPointID() + 1));
    }
}

CFunctionPoint* CSpline::GetFunctionPoint(short number)
{
    return GetKeyPoint(number);
}

void CSpline::MovePoint(short number, double& value, double& frameOut)
{
    CFunctionPoint* key = GetKeyPoint(number);
    if (!key)
        return;
    // The difference has to be taken before the value is overwritten. Shifting both handles by it
    // keeps the slopes at the key; the frame does not change.
    const double delta = value - key->GetValue();
    key->SetValue(value);
    key->GetLeftControlPoint()->y += delta;
    key->GetRightControlPoint()->y += delta;
    frameOut = key->GetFrame();
}

void CSpline::SetConstantKeyFrame(short number, bool constant)
{
    // Only the flag changes, and the handles stay. Sampling reads it from the key that starts a
    // segment, so it affects the stretch after this key.
    if (CFunctionPoint* key = GetFunctionPoint(number))
        key->SetConstant(constant);
}

std::unique_ptr<CFunctionPoint> CSpline::MakeNewPointObject()
{
    // Key() casts without a check, so this must go on producing CSplinePoint objects.
    return std::make_unique<CSplinePoint>();
}
