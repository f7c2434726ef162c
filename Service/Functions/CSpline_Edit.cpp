// Handle editing, reshaping, copying and conversion of splines.
#include "Service/Functions/CSpline.h"

#include "Service/Canvas/VS_Vector.h"
#include "Service/Functions/FunctionKeys_p.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Stands in for the bound an end key lacks on its outer side; std::max and std::min let a finite
// frame pass it unchanged.
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// How near a position must lie to a handle to pick it.
constexpr double kPickDistance = 0.1;

// Left handles have even ids and right handles odd ones, matching what Convert writes: key n gets
// 2n and 2n + 1, so ids 6 and 7 belong to key 3.
bool IsLeftId(short id)
{
    return (id & 1) == 0;
}

// The frames a handle may take so that the handle frames of its segments
// stay in order. The outer handles of the end keys belong to no segment and
// are bounded on their outer side only by the key.
void HandleInterval(bool left, CFunctionPoint* previous, CFunctionPoint* key, CFunctionPoint* next, double& lo,
                    double& hi)
{
    // With keys at frames 0, 10 and 20, the first key's right handle at 4 and the third key's left
    // handle at 17, the middle key's left handle may take frames 4 to 10 and its right handle 10
    // to 17.
    if (left) {
        lo = previous ? previous->GetRightControlPoint()->x : -kInfinity;
        hi = key->GetFrame();
    } else {
        lo = key->GetFrame();
        hi = next ? next->GetLeftControlPoint()->x : kInfinity;
    }
}

double ClampFrame(double frame, double lo, double hi)
{
    // The upper bound is applied last, so it wins should lo ever exceed hi.
    frame = std::max(frame, lo);
    return std::min(frame, hi);
}

// Slides a handle along its line through the key until its frame is inside
// [lo, hi].
void SlideTo(C2DPoint& handle, const CFunctionPoint& key, double bound)
{
    // Keeps the handle's slope: key (10, 5), handle (4, -3) and bound 7 give 5 + (-3) * (-8) /
    // (-6) = 1, so the handle ends at (7, 1). A handle straight above or below the key has no
    // slope to divide by; it keeps its value and takes the frame alone.
    if (handle.x != key.GetFrame())
        handle.y =
            key.GetValue() + (bound - key.GetFrame()) * (handle.y - key.GetValue()) / (handle.x - key.GetFrame());
    handle.x = bound;
}

// A handle already between lo and hi is left alone; one outside goes to the bound it crossed.
void SlideInto(C2DPoint& handle, const CFunctionPoint& key, double lo, double hi)
{
    if (handle.x < lo)
        SlideTo(handle, key, lo);
    if (handle.x > hi)
        SlideTo(handle, key, hi);
}

// The handle a move takes and its opposite, each with its frame interval.
struct HandleMove
{
    CUIControlPoint* moved;
    CUIControlPoint* opposite;
    double lo = 0.0;
    double hi = 0.0;
    double otherLo = 0.0;
    double otherHi = 0.0;

    // The side comes from the id's parity alone, so the id must be one of this key's own. Writing
    // through the two pointers edits the key itself.
    HandleMove(short id, CFunctionPoint* previous, CFunctionPoint* key, CFunctionPoint* next)
    {
        const bool left = IsLeftId(id);
        moved = left ? key->GetLeftControlPoint() : key->GetRightControlPoint();
        opposite = left ? key->GetRightControlPoint() : key->GetLeftControlPoint();
        HandleInterval(left, previous, key, next, lo, hi);
        HandleInterval(!left, previous, key, next, otherLo, otherHi);
    }
};

} // namespace

// Returns the key's own handle rather than a copy, so a change made through the pointer reaches
// the curve. Null when no key has a handle with that id.
CUIControlPoint* CSpline::GetControlPoint(short id)
{
    for (auto& key : m_points) {
        if (key->GetLeftControlPointID() == id)
            return key->GetLeftControlPoint();
        if (key->GetRightControlPointID() == id)
            return key->GetRightControlPoint();
    }
    return nullptr;
}

short CSpline::GetControlPointID(double frame, double value)
{
    // The hit area is a square with its edges excluded, not a circle: a position of (5, 2) picks a
    // handle at (5.09, 2.09) although it lies about 0.127 away. The first hit in key order wins,
    // left handle before right, even if a later handle is nearer.
    auto near = [&](const CUIControlPoint* h) {
        return frame - kPickDistance < h->x && h->x < frame + kPickDistance && value - kPickDistance < h->y
               && h->y < value + kPickDistance;
    };
    for (auto& key : m_points) {
        if (near(key->GetLeftControlPoint()))
            return key->GetLeftControlPointID();
        if (near(key->GetRightControlPoint()))
            return key->GetRightControlPointID();
    }
    return 0;
}

// Finds the key that owns the handle, lets the rule for the mode correct the position, and returns
// where the handle ended up. The validate methods take frame and value by reference and write the
// corrected numbers back, which is why the arguments themselves can be returned. The result is
// (-1, -1) when no key has the id, or when the mode is unknown and the key is an end key.
C2DPoint CSpline::MoveControlPoint(short id, enPointMode mode, double frame, double value)
{
    std::size_t k = 0;
    while (k < m_points.size() && m_points[k]->GetLeftControlPointID() != id
           && m_points[k]->GetRightControlPointID() != id)
        ++k;
    if (k == m_points.size())
        return C2DPoint(-1.0, -1.0);
    CFunctionPoint* key = m_points[k].get();
    CFunctionPoint* previous = k > 0 ? m_points[k - 1].get() : nullptr;
    CFunctionPoint* next = k + 1 < m_points.size() ? m_points[k + 1].get() : nullptr;
    // The ends are recognised by point number, not by the index k, so the numbers must run from 0
    // to size - 1 in list order for this test to hold.
    const short number = key->GetPointNumber();
    const bool interior = number != 0 && number != static_cast<short>(m_points.size() - 1);
    const int rule = static_cast<int>(mode);
    // An unknown mode moves no handle; for an interior key the requested position is simply handed
    // back.
    if (rule != ePointModeG0 && rule != ePointModeG1 && rule != ePointModeC1)
        return interior ? C2DPoint(frame, value) : C2DPoint(-1.0, -1.0);
    // Keys at either end always move their handles independently.
    if (!interior || rule == ePointModeG0)
        MoveControlPointValidateG0(id, frame, value, previous, key, next);
    else if (rule == ePointModeG1)
        MoveControlPointValidateG1(id, frame, value, previous, key, next);
    else
        MoveControlPointValidateC1(id, frame, value, previous, key, next);
    return C2DPoint(frame, value);
}

// Moves one handle and leaves its opposite alone, so the key may become a corner. The frame is
// held inside the interval, while the value is free.
bool CSpline::MoveControlPointValidateG0(short id, double& frame, double& value, CFunctionPoint* previous,
                                         CFunctionPoint* key, CFunctionPoint* next)
{
    const HandleMove move(id, previous, key, next);
    frame = ClampFrame(frame, move.lo, move.hi);
    move.moved->SetPoint(frame, value);
    return true;
}

// Keeps both handles on one line through the key, each with its own length. With key (10, 5), a
// drag to (13, 9) and an opposite handle 10 long, the opposite goes to (10 - 3 * 10 / 5, 5 - 4 *
// 10 / 5) = (4, -3). If the previous key's right handle is at frame 7, it then slides to (7, 1)
// and is shorter than before.
bool CSpline::MoveControlPointValidateG1(short id, double& frame, double& value, CFunctionPoint* previous,
                                         CFunctionPoint* key, CFunctionPoint* next)
{
    const HandleMove move(id, previous, key, next);
    // Clamping comes first so that the opposite handle is aimed by the position that will be
    // stored, not by the one asked for.
    frame = ClampFrame(frame, move.lo, move.hi);
    const double dx = frame - key->GetFrame();
    const double dy = value - key->GetValue();
    const double d = std::sqrt(dx * dx + dy * dy);
    // The opposite handle points away with its own length.
    C2DPoint other = *move.opposite;
    // A handle dropped exactly on the key gives no direction and would divide by zero, so the
    // opposite handle keeps its place unless its interval forces it to slide.
    if (d != 0.0) {
        const double e = std::hypot(other.x - key->GetFrame(), other.y - key->GetValue());
        other.SetPoint(key->GetFrame() - dx * e / d, key->GetValue() - dy * e / d);
    }
    SlideInto(other, *key, move.otherLo, move.otherHi);
    move.moved->SetPoint(frame, value);
    move.opposite->SetPoint(other.x, other.y);
    return true;
}

// Makes the two handles mirror images of each other. With key (10, 5), a drag to (13, 9) mirrors
// to (7, 1). If the previous key's right handle is at frame 8.5, the mirror slides to (8.5, 3),
// which is 2.5 long instead of 5, and the moved handle is cut to the same length at (11.5, 7).
bool CSpline::MoveControlPointValidateC1(short id, double& frame, double& value, CFunctionPoint* previous,
                                         CFunctionPoint* key, CFunctionPoint* next)
{
    const HandleMove move(id, previous, key, next);
    frame = ClampFrame(frame, move.lo, move.hi);
    C2DPoint other(2.0 * key->GetFrame() - frame, 2.0 * key->GetValue() - value);
    SlideInto(other, *key, move.otherLo, move.otherHi);

    // Equal lengths, worked in single precision: a mirror that had to slide
    // shortens the moved handle too.
    VS_Vector u(static_cast<float>(frame - key->GetFrame()), static_cast<float>(value - key->GetValue()), 0.0f);
    VS_Vector w(static_cast<float>(other.x - key->GetFrame()), static_cast<float>(other.y - key->GetValue()), 0.0f);
    const float m = std::min(u.Magnitude(), w.Magnitude());
    u = u.Normalize() * m;
    w = w.Normalize() * m;
    // Written back through the references so that MoveControlPoint returns the shortened position,
    // not just the clamped one.
    frame = key->GetFrame() + u.x;
    value = key->GetValue() + u.y;
    move.moved->SetPoint(frame, value);
    move.opposite->SetPoint(key->GetFrame() + w.x, key->GetValue() + w.y);
    return true;
}

// Shapes the segment from a to b by placing the two handles that face each other; the keys and
// their outer handles are not written. The offsets are fractions of the segment's own span, so one
// shape fits segments of any length or direction. An unlisted shape changes nothing.
void CSpline::ReshapeOneSegment(short shape, CSplinePoint* a, CSplinePoint* b)
{
    const double x0 = a->GetFrame();
    const double y0 = a->GetValue();
    const double x3 = b->GetFrame();
    const double y3 = b->GetValue();
    const double dx = x3 - x0;
    const double dy = y3 - y0;
    CUIControlPoint* right = a->GetRightControlPoint();
    CUIControlPoint* left = b->GetLeftControlPoint();
    switch (shape) {
    case 0: // straight
        // Both handles lie on the chord, at its thirds: keys (0, 0) and (9, 6) give (3, 2) and (6,
        // 4).
        right->SetPoint(x0 + dx / 3.0, y0 + dy / 3.0);
        left->SetPoint(x3 - dx / 3.0, y3 - dy / 3.0);
        break;
    case 1: // ease in and out
        // Handles level with their own key make the curve leave and arrive flat; a quarter of the
        // span here, against half in the next case, sets how far that flatness reaches.
        right->SetPoint(x0 + 0.25 * dx, y0);
        left->SetPoint(x3 - 0.25 * dx, y3);
        break;
    case 2: // extreme ease in and out
        right->SetPoint(x0 + 0.5 * dx, y0);
        left->SetPoint(x3 - 0.5 * dx, y3);
        break;
    case 3: // slow deceleration
        // Keys (0, 0) and (10, 4) get handles (0, 4) and (1, 4), so the value changes quickly
        // after the first key and then levels out. The next case is the reverse, with handles (9,
        // 0) and (10, 0).
        right->SetPoint(x0, y3);
        left->SetPoint(0.9 * x0 + 0.1 * x3, y3);
        break;
    case 4: // slow acceleration
        right->SetPoint(0.1 * x0 + 0.9 * x3, y0);
        left->SetPoint(x3, y0);
        break;
    case 5: // fast in and out
        // Each handle shares its key's frame, the limit of its interval, so the curve is steepest
        // at the two keys.
        right->SetPoint(x0, y0 + 0.25 * dy);
        left->SetPoint(x3, y3 - 0.25 * dy);
        break;
    case 6: // extreme fast in and out
        right->SetPoint(x0, y0 + 0.5 * dy);
        left->SetPoint(x3, y3 - 0.5 * dy);
        break;
    default: break;
    }
}

void CSpline::Reshape(short shape)
{
    // Written as i + 1 < size() because size() is unsigned: size() - 1 would wrap round on an
    // empty list.
    for (std::size_t i = 0; i + 1 < m_points.size(); ++i)
        ReshapeOneSegment(shape, Key(i), Key(i + 1));
}

// The number names the key that starts the segment. The last key starts none, so the segment
// before it is taken: with keys 0, 1 and 2, numbers 1 and 2 both reshape the segment from key 1 to
// key 2. The early return for fewer than two keys keeps i - 1 valid in that case.
void CSpline::ReshapeOneSegment(short number, short shape)
{
    if (m_points.size() < 2)
        return;
    for (std::size_t i = 0; i < m_points.size(); ++i) {
        if (m_points[i]->GetPointNumber() != number)
            continue;
        if (i + 1 < m_points.size())
            ReshapeOneSegment(shape, Key(i), Key(i + 1));
        else
            ReshapeOneSegment(shape, Key(i - 1), Key(i));
        return;
    }
}

// Levels each key together with the handles inside a segment; the first key's left and the last
// key's right handle are not written, as they shape nothing.
void CSpline::ReshapeConstant(double value)
{
    for (std::size_t i = 0; i < m_points.size(); ++i) {
        CSplinePoint* key = Key(i);
        key->SetValue(value);
        if (i > 0)
            key->GetLeftControlPoint()->y = value;
        if (i + 1 < m_points.size())
            key->GetRightControlPoint()->y = value;
    }
}

// The loop stops before the last key, so that key's number changes nothing here, unlike in
// ReshapeOneSegment. Both keys take the value, and of the handles the two between them are
// written.
void CSpline::ReshapeConstantOneSegment(short number, double value)
{
    for (std::size_t i = 0; i + 1 < m_points.size(); ++i) {
        if (m_points[i]->GetPointNumber() != number)
            continue;
        CSplinePoint* a = Key(i);
        CSplinePoint* b = Key(i + 1);
        a->SetValue(value);
        a->GetRightControlPoint()->y = value;
        b->SetValue(value);
        b->GetLeftControlPoint()->y = value;
        return;
    }
}

// The base class does the duplication; this override then gives the target key handles at the same
// offsets as the source's. A source key (10, 2) with its left handle at (7, 1) gives a target key
// (30, 2) a left handle at (27, 1).
short CSpline::DuplicatePoint(int fromFrame, int toFrame, bool keyAtSource)
{
    const short result = CFunctionBase::DuplicatePoint(fromFrame, toFrame, keyAtSource);
    const short source = GetKeyPointNumber(fromFrame);
    const short target = GetKeyPointNumber(toFrame);
    // Without a key at the source the target keeps the handles it was made with.
    if (source >= 0 && target >= 0) {
        // Point numbers are used as list indexes here, which holds only while the numbers match
        // the list order.
        const CSplinePoint& from = *Key(static_cast<std::size_t>(source));
        CSplinePoint& to = *Key(static_cast<std::size_t>(target));
        const double dx = to.GetFrame() - from.GetFrame();
        const double dy = to.GetValue() - from.GetValue();
        const CUIControlPoint left = from.Left();
        const CUIControlPoint right = from.Right();
        to.SetLeftControlPoint(CUIControlPoint(left.x + dx, left.y + dy, left.GetControlPointID()));
        to.SetRightControlPoint(CUIControlPoint(right.x + dx, right.y + dy, right.GetControlPointID()));
    }
    Resequence();
    return result;
}

std::unique_ptr<CFunctionBase> CSpline::Duplicate(bool withKeys)
{
    auto copy = std::make_unique<CSpline>();
    copy->MakeCopy(this, withKeys);
    return copy;
}

// Without keys or without a source it empties the list and leaves the default value and the
// constant-key flag as they were. Otherwise keys, flag and default value are all taken over.
void CSpline::MakeCopy(CFunctionBase* source, bool withKeys)
{
    if (!withKeys || !source) {
        m_points.clear();
        return;
    }
    if (!dynamic_cast<CSpline*>(source)) {
        // Another kind has no handles to copy: estimate them.
        Convert(*source);
    } else {
        // The new list is filled completely before it replaces m_points, so a spline can be copied
        // onto itself.
        CFunctionPointList keys;
        keys.reserve(source->GetPointList().size());
        for (const auto& point : source->GetPointList()) {
            if (const auto* key = dynamic_cast<const CSplinePoint*>(point.get()))
                keys.push_back(std::make_unique<CSplinePoint>(*key));
            else
                keys.push_back(AdoptPoint(point->Clone()));
        }
        m_points = std::move(keys);
    }
    // The getter tells whether constant keys may be created and the setter whether they may not,
    // hence the negation.
    SetNeverCreateConstantKeyFrame(!source->CanCreateConstantKeyFrame());
    setDefaultValue(source->getDefaultValue());
}

// Samples the source through ValueAt to estimate handles. A key's right handle is set one turn
// later, when the next key is known, because its length is a third of the gap between them.
void CSpline::Convert(const CFunctionBase& source)
{
    const CFunctionPointList& from = source.GetPointList();
    CFunctionPointList keys;
    keys.reserve(from.size());
    for (std::size_t i = 0; i < from.size(); ++i) {
        auto key = std::make_unique<CSplinePoint>();
        key->Convert(*from[i]);
        key->SetPointNumber(static_cast<short>(i));
        const double f = key->GetFrame();
        const double v = key->GetValue();
        if (i == 0) {
            // This handle and the last key's right one belong to no segment, so they get a
            // placeholder position but still an id from the 2i and 2i + 1 numbering.
            key->SetLeftControlPoint(CUIControlPoint(0.0, 0.0, 0));
        } else {
            // One-sided slopes over half a frame, carried over a third of the segment.
            auto& previous = static_cast<CSplinePoint&>(*keys.back());
            const double pf = previous.GetFrame();
            const double pv = previous.GetValue();
            const double L = (f - pf) / 3.0;
            const double vr = source.ValueAt(pf + 0.5);
            const double vl = source.ValueAt(f - 0.5);
            // For a straight source from (0, 0) to (9, 18), L is 3 and ValueAt(0.5) is 1, so the
            // right handle is (3, 0 + 2 * 1 * 3) = (3, 6); ValueAt(8.5) is 17, which puts the left
            // handle at (6, 12).
            previous.SetRightControlPoint(
                CUIControlPoint(pf + L, pv + 2.0 * (vr - pv) * L, static_cast<short>(2 * (i - 1) + 1)));
            key->SetLeftControlPoint(CUIControlPoint(f - L, v - 2.0 * (v - vl) * L, static_cast<short>(2 * i)));
        }
        keys.push_back(std::move(key));
    }
    if (!keys.empty())
        static_cast<CSplinePoint&>(*keys.back())
            .SetRightControlPoint(CUIControlPoint(0.0, 0.0, static_cast<short>(2 * (keys.size() - 1) + 1)));
    m_points = std::move(keys);
}

// Makes one key per frame: values[i] lands on frame start + i, so start shifts the frames and is
// no offset into the values. A count of 0 passes the check and leaves the spline without keys.
void CSpline::MakeCopyFromValues(std::vector<double>& values, int start, int count, bool flat)
{
    // A count the values cannot fill changes nothing.
    if (!FunctionKeys::CheckValueCount(values, count))
        return;
    CFunctionPointList keys;
    keys.reserve(static_cast<std::size_t>(count));
    if (count == 1) {
        auto key = std::make_unique<CSplinePoint>();
        key->SetPoint(start, values[0]);
        key->PutHandlesOnKey();
        keys.push_back(std::move(key));
    } else if (count >= 2) {
        // The end handles are horizontal and, like every handle here, stay
        // within their one-frame segment so the handle frames keep their order.
        const double L = flat ? 0.0 : std::min(1.0, static_cast<double>((count - 1) / 3));
        const double last = values[static_cast<std::size_t>(count - 1)];
        // Added in double, so a large start plus count cannot overflow an int.
        const double end = static_cast<double>(start) + count - 1;
        auto first = std::make_unique<CSplinePoint>();
        first->SetPoint(start, values[0]);
        first->SetLeftControlPoint(CUIControlPoint(start, values[0], 0));
        first->SetRightControlPoint(CUIControlPoint(start + L, values[0], 1));
        keys.push_back(std::move(first));
        for (int i = 1; i <= count - 2; ++i) {
            const double f = static_cast<double>(start) + i;
            const double v = values[static_cast<std::size_t>(i)];
            // The slope through the neighbouring values, over a third of a frame.
            const double slope =
                (values[static_cast<std::size_t>(i + 1)] - values[static_cast<std::size_t>(i - 1)]) / 2.0;
            auto key = std::make_unique<CSplinePoint>();
            key->SetPoint(f, v);
            key->SetLeftControlPoint(CUIControlPoint(f - 1.0 / 3.0, v - slope / 3.0, 0));
            key->SetRightControlPoint(CUIControlPoint(f + 1.0 / 3.0, v + slope / 3.0, 0));
            keys.push_back(std::move(key));
        }
        auto lastKey = std::make_unique<CSplinePoint>();
        lastKey->SetPoint(end, last);
        lastKey->SetPointNumber(1);
        lastKey->SetLeftControlPoint(CUIControlPoint(end - L, last, 2));
        lastKey->SetRightControlPoint(CUIControlPoint(end, last, 3));
        keys.push_back(std::move(lastKey));
        // With three keys, keys[1] is both the second and the next to last, and each block treats
        // one of its handles. When L is 1 the end handle already reaches the neighbour's frame, so
        // the neighbour's handle ends up on its own key; when L is 0 nothing has to slide.
        if (count >= 3) {
            // The inner handles next to an end handle reaching across the
            // whole segment shorten along their line to its frame.
            auto& second = static_cast<CSplinePoint&>(*keys[1]);
            C2DPoint left = second.Left();
            SlideInto(left, second, static_cast<CSplinePoint&>(*keys.front()).Right().x, second.GetFrame());
            second.GetLeftControlPoint()->SetPoint(left.x, left.y);
            auto& beforeLast = static_cast<CSplinePoint&>(*keys[keys.size() - 2]);
            C2DPoint right = beforeLast.Right();
            SlideInto(right, beforeLast, beforeLast.GetFrame(), static_cast<CSplinePoint&>(*keys.back()).Left().x);
            beforeLast.GetRightControlPoint()->SetPoint(right.x, right.y);
        }
    }
    m_points = std::move(keys);
    Resequence();
}
