/*
 * Holds the sampled form of a path in two lists: curve points in path order, and a frame table
 * whose entries refer to curve points by index. A path clears it, reserves room and appends to
 * both lists, then reads positions back by frame.
 */
#include "Service/Functions/CDiscretized3DCurve.h"

int CDiscretized3DCurve::GetSize() const
{
    return 24 * static_cast<int>(m_curve.size()) + 20 * static_cast<int>(m_frames.size());
}

void CDiscretized3DCurve::ClearAll()
{
    m_curve.clear();
    m_frames.clear();
}

void CDiscretized3DCurve::Prepare(int curvePoints, int framePoints)
{
    // Negative counts are raised to 0 first, since converting them to an unsigned size would
    // request an enormous reservation.
    m_curve.reserve(static_cast<std::size_t>(curvePoints > 0 ? curvePoints : 0) + 1);
    m_frames.reserve(static_cast<std::size_t>(framePoints > 0 ? framePoints : 0) + 1);
}

void CDiscretized3DCurve::AppendCurvePoint(const C3DCurvePoint& point)
{
    m_curve.push_back(point);
}

// The index is not checked; callers keep it below GetCurvePointCount.
void CDiscretized3DCurve::GetCurvePoint(int index, C3DCurvePoint& out) const
{
    out = m_curve[static_cast<std::size_t>(index)];
}

// The reference is good only until curve points are next appended or cleared, as the vector may
// move its contents.
C3DCurvePoint& CDiscretized3DCurve::PointAt(int index)
{
    return m_curve[static_cast<std::size_t>(index)];
}

void CDiscretized3DCurve::AppendFramePoint(const C3DPoint& position, unsigned int lower, unsigned int upper)
{
    m_frames.push_back(t_FramePoint{position, lower, upper});
}

// With 10 entries, frame 12 answers entry 9. Null is returned only for an empty table.
const t_FramePoint* CDiscretized3DCurve::ClampedFramePoint(short frame) const
{
    if (m_frames.empty())
        return nullptr;
    if (frame < 0)
        return &m_frames.front();
    if (static_cast<std::size_t>(frame) >= m_frames.size())
        return &m_frames.back();
    return &m_frames[static_cast<std::size_t>(frame)];
}

void CDiscretized3DCurve::GetFramePoint(short frame, C3DPoint& out) const
{
    const t_FramePoint* p = ClampedFramePoint(frame);
    out = p ? p->position : C3DPoint();
}

void CDiscretized3DCurve::GetFramePointBrackets(short frame, C3DPoint& lower, C3DPoint& upper) const
{
    const t_FramePoint* p = ClampedFramePoint(frame);
    // Brackets are stored as given, so they are checked against the curve list here.
    auto curvePoint = [this](unsigned int i) { return i < m_curve.size() ? m_curve[i].position : C3DPoint(); };
    lower = p ? curvePoint(p->lower) : C3DPoint();
    upper = p ? curvePoint(p->upper) : C3DPoint();
}

// Does not clamp as GetFramePoint does: beyond the table the answer is 0, which is also a valid
// index.
unsigned int CDiscretized3DCurve::GetFramePointBefore(short frame) const
{
    if (frame < 0 || static_cast<std::size_t>(frame) >= m_frames.size())
        return 0;
    return m_frames[static_cast<std::size_t>(frame)].lower;
}

unsigned int CDiscretized3DCurve::GetFramePointAfter(short frame) const
{
    if (frame < 0 || static_cast<std::size_t>(frame) >= m_frames.size())
        return 0;
    return m_frames[static_cast<std::size_t>(frame)].upper;
}

void CDiscretized3DCurve::MakeCopy(const CDiscretized3DCurve* other)
{
    if (!other || other == this)
        return;
    m_curve = other->m_curve;
    m_frames = other->m_frames;
}
