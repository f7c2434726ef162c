/*
 * Evaluates and edits a path that runs straight between key frames. The point list is the source
 * of truth, and ValueAt reads it directly; the sampled curve is derived from it. Adding or moving
 * a point resamples at once, while ChangeDuration only marks the path dirty. The list must stay in
 * ascending frame order with one point per frame, because ValueAt looks for the pair of neighbours
 * around a frame.
 */
#include "Service/Functions/C3DInterpolation.h"

#include "Service/Persistence/CTypeInfoRepository.h"

#include <cmath>

CVN_REGISTER_STORED_CLASS(C3DInterpolation, "3DInterpolation", C3DInterpolation::kTypeId)

namespace {

// Paths made with their points sample every point once.
constexpr short kPointResolution = 1;

} // namespace

std::unique_ptr<C3DFunctionPoint> C3DInterpolationPoint::Clone() const
{
    return std::make_unique<C3DInterpolationPoint>(*this);
}

C3DInterpolation::C3DInterpolation()
    : C3DFunction(false, C3DPoint())
{}

C3DInterpolation::C3DInterpolation(const C3DPoint& defaultValue)
    : C3DFunction(false, defaultValue)
{}

// The single point keeps the default number 0, and its position holds at every frame.
C3DInterpolation::C3DInterpolation(const C3DPoint& defaultValue, short frame, const C3DPoint& p)
    : C3DFunction(false, defaultValue)
{
    auto point = std::make_unique<C3DInterpolationPoint>();
    point->SetPoint(p);
    point->SetFrame(frame);
    m_points.push_back(std::move(point));
    SetFunctionResolution(kPointResolution);
    DiscretizeCurve(false);
}

// The points are listed and numbered in the order given, so frame1 must be less than frame2.
C3DInterpolation::C3DInterpolation(const C3DPoint& defaultValue, short frame1, const C3DPoint& p1, short frame2,
                                   const C3DPoint& p2, bool depthLocked)
    : C3DFunction(depthLocked, defaultValue)
{
    const short frames[2] = {frame1, frame2};
    const C3DPoint positions[2] = {p1, p2};
    for (int i = 0; i < 2; ++i) {
        auto point = std::make_unique<C3DInterpolationPoint>();
        point->SetPoint(positions[i]);
        point->SetFrame(frames[i]);
        point->SetPointNumber(static_cast<short>(i));
        m_points.push_back(std::move(point));
    }
    SetFunctionResolution(kPointResolution);
    DiscretizeCurve(false);
}

std::unique_ptr<C3DFunctionPoint> C3DInterpolation::MakeNewPointObject()
{
    return std::make_unique<C3DInterpolationPoint>();
}

// Without copyPoints the result is a fresh path that does not take over the default value either.
std::unique_ptr<C3DFunction> C3DInterpolation::Duplicate(bool copyPoints)
{
    auto copy = std::make_unique<C3DInterpolation>();
    if (copyPoints)
        copy->MakeCopy(this);
    return copy;
}

// Accepts a path of another kind: each point is remade as a linear one from its common fields.
// Null or the path itself changes nothing.
void C3DInterpolation::MakeCopy(C3DFunction* source)
{
    if (!source || source == this)
        return;
    C3DFunctionPointList points;
    for (const auto& from : source->GetPointList()) {
        auto point = std::make_unique<C3DInterpolationPoint>();
        point->CopyPointFields(*from);
        points.push_back(std::move(point));
    }
    m_points = std::move(points);
    CopyCommonFields(*source);
}

// Holds the end positions outside the keys and blends between them. With x 0 at frame 10 and x 5
// at frame 20, frame 14 gives r = 0.4 and x = 2. A constant key holds its position until just
// before the next key. An empty path gives the default value.
C3DPoint C3DInterpolation::ValueAt(double frame, bool, C3DPoint*, C3DPoint*)
{
    if (m_points.empty())
        return getDefaultValue();
    if (frame <= m_points.front()->GetFrame())
        return m_points.front()->Position();
    if (frame >= m_points.back()->GetFrame())
        return m_points.back()->Position();
    for (std::size_t i = 0; i + 1 < m_points.size(); ++i) {
        const C3DFunctionPoint& p = *m_points[i];
        const C3DFunctionPoint& q = *m_points[i + 1];
        if (p.GetFrame() == frame)
            return p.Position();
        if (q.GetFrame() == frame)
            return q.Position();
        // Both comparisons are strict, so the divisor below is above zero.
        if (p.GetFrame() < frame && frame < q.GetFrame()) {
            if (p.IsConstant())
                return p.Position();
            C3DPoint v;
            v.Interpolate(&p, &q, (frame - p.GetFrame()) / (q.GetFrame() - p.GetFrame()));
            return v;
        }
    }
    // A NaN frame fails the comparisons above and ends here.
    return m_points.back()->Position();
}

// The number is written only when a point is added, so a caller that must tell the cases apart
// sets it beforehand. The lock argument is ignored.
void C3DInterpolation::AddPoint(bool constant, const C3DPoint& position, double frame, short& number, bool, bool test,
                                double tolerance)
{
    if (frame < 0.0)
        return;
    const std::size_t at = LowerBoundIndex(frame);
    if (at < m_points.size() && m_points[at]->GetFrame() == frame)
        return;
    if (test && PassesWithin(frame, position, tolerance))
        return;
    auto point = std::make_unique<C3DInterpolationPoint>();
    point->SetPoint(position);
    point->SetFrame(frame);
    point->SetConstant(constant);
    number = InsertNumbered(at, std::move(point));
    DiscretizeCurve(false);
}

// Changes the position only. The frame is purely an output: the point's own frame, or −1 when no
// point has the number.
void C3DInterpolation::MovePoint(short number, const C3DPoint& position, double& frame)
{
    frame = -1.0;
    for (auto& point : m_points) {
        if (point->GetPointNumber() != number)
            continue;
        point->SetPoint(position);
        DiscretizeCurve(false);
        frame = point->GetFrame();
        return;
    }
}

// Rebuilds the samples in full, whatever the argument. Keys at 5 and 10 give curve points at 0, 5
// and 10, the first being a copy of the key at 5, so that the curve starts at frame 0.
void C3DInterpolation::DiscretizeCurve(bool)
{
    m_curve.ClearAll();
    if (m_points.empty())
        m_curve.AppendCurvePoint(C3DCurvePoint(getDefaultValue(), 0.0, false));
    else if (m_points.front()->GetFrame() > 0.0)
        m_curve.AppendCurvePoint(C3DCurvePoint(m_points.front()->Position(), 0.0, false));
    for (const auto& point : m_points)
        m_curve.AppendCurvePoint(C3DCurvePoint(point->Position(), point->GetFrame(), point->IsConstant()));
    // At least 1, since an empty path has put in its default value. For three points the index
    // pairs are 0–1, 1–2 and 1–2: the last point has no successor and shares the final segment.
    const int n = m_curve.GetCurvePointCount();
    for (int i = 0; i < n; ++i) {
        C3DCurvePoint p;
        m_curve.GetCurvePoint(i, p);
        if (n == 1)
            m_curve.AppendFramePoint(p.position, 0, 0);
        else if (i + 1 < n)
            m_curve.AppendFramePoint(p.position, static_cast<unsigned>(i), static_cast<unsigned>(i + 1));
        else
            m_curve.AppendFramePoint(p.position, static_cast<unsigned>(n - 2), static_cast<unsigned>(n - 1));
    }
    SetDirty(false);
}

void C3DInterpolation::ChangeDuration(int duration)
{
    if (m_points.size() < 2)
        return;
    const int last = static_cast<int>(m_points.back()->GetFrame());
    // A last frame that truncates to 0 leaves nothing to scale by.
    if (duration == last + 1 || duration < 2 || last == 0)
        return;
    // The first point keeps its frame and the last is set exactly below. For a path ending at 20
    // and duration 11, a key at 10 goes to 10 · 10 / 20 = 5.
    for (std::size_t i = 1; i + 1 < m_points.size(); ++i) {
        C3DFunctionPoint& point = *m_points[i];
        point.SetFrame(std::floor(point.GetFrame() * (duration - 1) / last + 0.5));
    }
    m_points.back()->SetFrame(duration - 1);
    // Rounding can put neighbours on one frame: in that example keys at 9 and 10 both reach 5. The
    // earlier stays, and i waits because the next point moves into its place.
    for (std::size_t i = 1; i < m_points.size();) {
        if (m_points[i]->GetFrame() == m_points[i - 1]->GetFrame())
            m_points.erase(m_points.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
    // Removals leave gaps in the numbers, which later look-ups by number depend on.
    Resequence();
    MakeDirty();
}
