// Range and duration edits of scalar functions: what inserting, deleting,
// stretching and pasting frames does to the keys of any kind.
#include "Service/Functions/CFunctionBase.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// z + 0.5 truncated toward zero.
double RoundHalf(double z)
{
    // Halves go up: 2.4 gives 2 and 2.5 gives 3. Because the sum is truncated toward zero, −2.3
    // gives −1.
    return std::trunc(z + 0.5);
}

// A frame truncated to 16 bits, saturating instead of wrapping.
int TruncateToShort(double frame)
{
    const double t = std::trunc(frame);
    // The negated comparison is also true for NaN, which therefore gives the lower limit and never
    // reaches the cast.
    if (!(t >= std::numeric_limits<short>::min()))
        return std::numeric_limits<short>::min();
    if (t > std::numeric_limits<short>::max())
        return std::numeric_limits<short>::max();
    return static_cast<int>(t);
}

void SetHandleValue(CUIControlPoint* handle, double value)
{
    // Keys without handles pass null here, so callers need no test of their own.
    if (handle)
        handle->y = value;
}

void SetHandle(CUIControlPoint* handle, double frame, double value)
{
    if (handle)
        handle->SetPoint(frame, value);
}

// A handle inside the segment A to B of a velocity function whose keys
// moved from A, B to A2, B2: it keeps its share of the segment's rise.
void clacNewVelocityHandle(CUIControlPoint* handle, const C2DPoint& A, const C2DPoint& B, const C2DPoint& A2,
                           const C2DPoint& B2)
{
    if (!handle)
        return;
    // Without a width in the old segment or a rise in the new one there is no share to compute, so
    // the handle takes the new start value. This also keeps the division by B.x - A.x below from
    // dividing by zero.
    if (B.x - A.x <= 0.0 || B2.y - A2.y <= 0.0) {
        handle->y = A2.y;
    } else if (B.y - A.y <= 0.0) {
        // A flat or falling old segment has no rise to take a share of, so the handle's place in
        // time decides. A handle at frame 5 between keys at 0 and 10 gets 50 when the new values
        // run from 0 to 100.
        handle->y = A2.y + (handle->x - A.x) / (B.x - A.x) * (B2.y - A2.y);
    } else {
        // With old values 0 to 50 and new values 0 to 100, a handle at 10 has a share of 0.2 and
        // goes to 20. The clamp catches handles that lay outside the old value range.
        double v = A2.y + (handle->y - A.y) / (B.y - A.y) * (B2.y - A2.y);
        v = std::min(v, B2.y);
        v = std::max(v, A2.y);
        handle->y = v;
    }
}

} // namespace

void CFunctionBase::shiftAllKeyFrames(int delta)
{
    if (delta == 0)
        return;
    // A value change of 0 with a scale of 1 leaves the values alone, so only time moves.
    for (auto& key : m_points)
        key->Offset(delta, 0.0, 1.0);
}

void CFunctionBase::StretchDuration(short duration)
{
    // A duration of 0 or less leaves no keys. A duration of 1 keeps just the last key, at the
    // frame it already has.
    if (duration < 2) {
        if (duration <= 0)
            m_points.clear();
        else if (m_points.size() > 1)
            m_points.erase(m_points.begin(), m_points.end() - 1);
        return;
    }
    if (m_points.size() >= 2) {
        const int first = TruncateToShort(m_points.front()->GetFrame());
        const int last = TruncateToShort(m_points.back()->GetFrame());
        // Keys within one frame have no span to stretch.
        if (last == first)
            return;
        // Keys at 0 and 10 with a duration of 21 give a factor of 20 / 10 = 2, so the keys land on
        // 0 and 20.
        StretchDuration(static_cast<double>(duration - 1) / (last - first), first);
    } else if (m_points.size() == 1) {
        CFunctionPoint& key = *m_points.front();
        // A single key has no span to stretch. It moves to the last frame, duration - 1, which
        // makes GetDuration return the requested duration.
        key.Offset((duration - 1) - key.GetFrame(), 0.0, 1.0);
    }
}

void CFunctionBase::StretchDuration(double factor, int origin)
{
    // A factor of 1 returns before any rounding, so keys on fractional frames stay exactly where
    // they are.
    if (factor == 1.0 || factor <= 0.0)
        return;
    const double c = RoundHalf(origin * factor);
    std::size_t i = 0;
    while (i < m_points.size()) {
        CFunctionPoint& key = *m_points[i];
        const double f = key.GetFrame();
        const double F = RoundHalf((f + origin) * factor) - c;
        // Handles hold absolute frames, so their distance from the key is what gets scaled and
        // rounded. With factor 2 and origin 0, a key at 10 with its left handle at 7 goes to 20,
        // the distance 3 becomes 6 and the handle lands on 14. The old frame f is needed for this.
        if (CUIControlPoint* left = key.GetLeftControlPoint())
            left->x = F - (RoundHalf((f - left->x + origin) * factor) - c);
        if (CUIControlPoint* right = key.GetRightControlPoint())
            right->x = F + (RoundHalf((right->x - f + origin) * factor) - c);
        key.SetFrame(F);
        // Two keys may not share a frame, so a key that lands on its predecessor's frame is
        // removed and the earlier one stays. With factor 0.5 and origin 0, keys at 3 and 4 both
        // round to 2, and the one from 4 goes.
        if (i > 0 && m_points.size() >= 2 && RoundHalf(m_points[i - 1]->GetFrame()) == RoundHalf(F)) {
            const std::size_t before = m_points.size();
            RemovePoint(key.GetPointNumber());
            // RemovePoint works by point number, so an unchanged size shows that it found nothing
            // to remove.
            if (m_points.size() == before) {
                // Numbers out of step with the list: take the key out by place.
                m_points.erase(m_points.begin() + static_cast<std::ptrdiff_t>(i));
                for (std::size_t j = i; j < m_points.size(); ++j)
                    m_points[j]->SetPointNumber(static_cast<short>(m_points[j]->GetPointNumber() - 1));
            }
            // The index stays, because the next key has moved into this place.
            continue;
        }
        ++i;
    }
}

bool CFunctionBase::AppendStretchTimes(double factor, int origin, std::vector<double>& times) const
{
    const std::size_t start = times.size();
    // The same test that makes StretchDuration return early. Nothing can merge then, but the times
    // are still recorded.
    const bool moves = !(factor == 1.0 || factor <= 0.0);
    // The frames StretchDuration gives, compared as it compares them.
    const double c = moves ? RoundHalf(origin * factor) : 0.0;
    double previous = 0.0;
    for (std::size_t i = 0; i < m_points.size(); ++i) {
        CFunctionPoint& key = *m_points[i];
        const double f = key.GetFrame();
        if (moves) {
            // The outer rounding repeats the one in StretchDuration's merge test; both formulas
            // must change together, or this forecast no longer matches the stretch.
            const double F = RoundHalf(RoundHalf((f + origin) * factor) - c);
            if (i > 0 && previous == F) {
                // Entries the caller had in the vector before the call survive; only those
                // appended here are dropped.
                times.resize(start);
                return false;
            }
            previous = F;
        }
        // The present times are recorded, not the stretched ones. Frame, left handle, right handle
        // is the order in which RestoreKeyTimes reads them back.
        times.push_back(f);
        if (const CUIControlPoint* left = key.GetLeftControlPoint())
            times.push_back(left->x);
        if (const CUIControlPoint* right = key.GetRightControlPoint())
            times.push_back(right->x);
    }
    return true;
}

bool CFunctionBase::RestoreKeyTimes(const double* times, std::size_t count)
{
    // Counting comes first so that a mismatch leaves the keys untouched. Two keys with both
    // handles need 2 * 3 = 6 times. Only the total is compared, so the keys must still have the
    // handles they had when the times were recorded.
    std::size_t needed = 0;
    for (const auto& key : m_points)
        needed += 1 + (key->GetLeftControlPoint() ? 1 : 0) + (key->GetRightControlPoint() ? 1 : 0);
    if (needed != count)
        return false;
    for (const auto& key : m_points) {
        key->SetFrame(*times++);
        if (CUIControlPoint* left = key->GetLeftControlPoint())
            left->x = *times++;
        if (CUIControlPoint* right = key->GetRightControlPoint())
            right->x = *times++;
    }
    return true;
}

void CFunctionBase::OffsetPoints(int from, int delta)
{
    if (delta == 0)
        return;
    // Keys before this index stay in place. Those from first up to i would land before `from` and
    // are dropped, which happens only with a negative delta. With from 10 and delta −3, keys at 5,
    // 11 and 14 become 5 and 11: the key at 11 would reach 8 and goes, the one at 14 moves to 11.
    const std::size_t first = LowerBoundIndex(from);
    std::size_t i = first;
    while (i < m_points.size() && m_points[i]->GetFrame() + delta < from)
        ++i;
    if (i < m_points.size()) {
        m_points[i]->Offset(delta, 0.0, 1.0);
        // The key before the gap and the first surviving key become neighbours and are now closer
        // together, so their facing handles could reach past each other. The survivor must have
        // moved already, since its new frame is the limit.
        if (delta < 0 && first > 0)
            FixAdjacentControlPoint(m_points[first - 1].get(), m_points[i].get());
        for (std::size_t j = i + 1; j < m_points.size(); ++j)
            m_points[j]->Offset(delta, 0.0, 1.0);
    }
    // Erasing comes last so that first and i stay valid above. Numbers are not renewed here; both
    // extends call Resequence afterwards.
    m_points.erase(m_points.begin() + static_cast<std::ptrdiff_t>(first),
                   m_points.begin() + static_cast<std::ptrdiff_t>(i));
}

int CFunctionBase::ClearPoints(int from, int count)
{
    if (count > 0 && !m_points.empty()) {
        // The range is half open, so a key at from + count stays. The sum is formed as a double
        // and cannot overflow an int.
        const double end = static_cast<double>(from) + count;
        std::erase_if(m_points, [&](const std::unique_ptr<CFunctionPoint>& key) {
            return key->GetFrame() >= from && key->GetFrame() < end;
        });
    }
    return GetDuration();
}

// A returned value is the final answer of the calling extend; nullopt tells it to go on with delta
// and pivot, which are set only then for certain.
std::optional<bool> CFunctionBase::PrepareExtend(short duration, bool atStart, int& delta, int& pivot)
{
    if (m_points.empty())
        return true;
    const int cur = GetDuration();
    if (duration == cur)
        return false;
    delta = duration - cur;
    if (m_points.size() == 1) {
        // A single key moves by the whole difference, so the new duration is reached without any
        // pivot.
        m_points.front()->Offset(delta, 0.0, 1.0);
        return true;
    }
    // At the start, the pivot lies just past the first key, which therefore stays while the later
    // ones move. At the end, going from 20 to 25 frames gives pivot 19, so only a last key at 19
    // moves, to 24. Going from 20 to 15 gives 19 − 5 = 14: the last key moves from 19 to 14, and
    // the keys from 14 up to it are dropped.
    pivot = atStart ? static_cast<int>(m_points.front()->GetFrame() + 1.0) : cur - 1 + std::min(delta, 0);
    // A pivot outside the present frames is refused before any key has moved. Shortening 20 frames
    // to 0 at the end gives pivot −1 and ends here.
    if (pivot < 0 || pivot > cur - 1)
        return false;
    return std::nullopt;
}

bool CFunctionBase::ExtendDuration(short duration, bool atStart)
{
    int delta = 0;
    int pivot = 0;
    if (const std::optional<bool> done = PrepareExtend(duration, atStart, delta, pivot))
        return *done;
    OffsetPoints(pivot, delta);
    // OffsetPoints may have dropped keys, so the numbers are renewed before keys are looked up by
    // number below.
    Resequence();
    // Shortening is complete at this point; only added frames need a hold.
    if (delta <= 0)
        return true;

    if (!atStart) {
        CFunctionPoint& last = *m_points.back();
        // This handle shaped the curve into the old last key and has moved along with it. It is
        // read before the new key is made, which may put another neighbour beside it.
        CUIControlPoint* held = last.GetLeftControlPoint();
        const double lastValue = last.GetValue();
        // The added frames hold the last value. Going from 20 to 25 frames, the last key is now at
        // 24 and the new key goes to 25 − 5 − 1 = 19, where the last key was.
        const short n = MakeKeyPoint(GetDuration() - delta - 1, lastValue, true, 0.01, false);
        CFunctionPoint* k = n >= 0 ? GetKeyPoint(n) : nullptr;
        if (k && k->GetLeftControlPoint() && k->GetRightControlPoint() && held) {
            // The new key takes over the old incoming handle, moved back by delta, so the curve
            // before the hold keeps its shape. The handles facing the hold get the held value,
            // which keeps it flat.
            k->GetLeftControlPoint()->SetPoint(held->x - delta, held->y);
            k->GetRightControlPoint()->y = k->GetValue();
            held->y = lastValue;
        }
    } else {
        // The mirror image at the start: the first key stayed while the later ones moved by delta.
        // With the first key at 0 and 5 added frames, the new key at 5 ends the hold and takes
        // over the outgoing handle, moved forward by 5.
        CFunctionPoint& first = *m_points.front();
        CUIControlPoint* held = first.GetRightControlPoint();
        const double firstValue = first.GetValue();
        const short n = MakeKeyPoint(delta, firstValue, true, 0.01, false);
        CFunctionPoint* k = n >= 0 ? GetKeyPoint(n) : nullptr;
        if (k && k->GetLeftControlPoint() && k->GetRightControlPoint() && held) {
            k->GetRightControlPoint()->SetPoint(held->x + delta, held->y);
            k->GetLeftControlPoint()->y = k->GetValue();
            held->y = firstValue;
        }
    }
    return true;
}

bool CFunctionBase::ExtendDurationAndScale(short duration, bool atStart)
{
    int delta = 0;
    int pivot = 0;
    if (const std::optional<bool> done = PrepareExtend(duration, atStart, delta, pivot))
        return *done;
    // The old length must be read before OffsetPoints changes it.
    const int old = GetDuration();
    OffsetPoints(pivot, delta);
    Resequence();
    // No length to scale toward.
    if (duration <= 0)
        return true;
    const double g = static_cast<double>(old) / duration;
    const bool up = g > 1.0;
    // The first key is the anchor when shortening at the start or lengthening at the end;
    // otherwise it is the last key.
    const bool anchorFirst = atStart == up;
    const double h = anchorFirst ? m_points.front()->GetValue() : m_points.back()->GetValue();
    // The scale is the shorter length over the longer one and so never exceeds 1: both 20 to 40
    // and 40 to 20 give 0.5. With anchor value 2, a value of 10 becomes (10 − 2) * 0.5 + 2 = 6.
    const double s = g <= 1.0 ? g : 1.0 / g;
    auto scaled = [&](double v) { return (v - h) * s + h; };
    // The anchor key keeps its value, and just its handle toward the other keys is scaled.
    if (anchorFirst) {
        if (CUIControlPoint* right = m_points.front()->GetRightControlPoint())
            right->y = scaled(right->y);
    } else {
        if (CUIControlPoint* left = m_points.back()->GetLeftControlPoint())
            left->y = scaled(left->y);
    }
    // Both end keys are left out, so the function still starts and ends on the same values.
    for (std::size_t i = 1; i + 1 < m_points.size(); ++i) {
        CFunctionPoint& key = *m_points[i];
        key.SetValue(scaled(key.GetValue()));
        if (CUIControlPoint* left = key.GetLeftControlPoint())
            left->y = scaled(left->y);
        if (CUIControlPoint* right = key.GetRightControlPoint())
            right->y = scaled(right->y);
    }
    return true;
}

void CFunctionBase::InsertFunctionRange(CFunctionBase* source, int sourceStart, int count, int destinationStart,
                                        bool addEndKeys, bool insert, float valueOffset, float valueScale)
{
    if (count <= 0 || !source)
        return;
    // The end is exclusive and formed as a double, so a large start plus count cannot overflow
    // here.
    const double sourceEnd = static_cast<double>(sourceStart) + count;
    const int lastDestination = destinationStart + count - 1;

    // The new keys are made first: the source may be this function.
    CFunctionPointList added;
    for (const auto& key : source->GetPointList()) {
        if (key->GetFrame() < sourceStart || key->GetFrame() >= sourceEnd)
            continue;
        std::unique_ptr<CFunctionPoint> copy = key->Clone();
        // An insert copies values unchanged; valueOffset and valueScale count only when existing
        // frames are overwritten.
        if (insert)
            copy->Offset(destinationStart - sourceStart, 0.0, 1.0);
        else
            copy->Offset(destinationStart - sourceStart, valueOffset, valueScale);
        added.push_back(AdoptPoint(std::move(copy)));
    }
    // A key of the source's kind at `to` holding the source's value and
    // slope at `at`.
    auto boundary = [&](int at, int to) -> std::unique_ptr<CFunctionPoint> {
        std::unique_ptr<CFunctionPoint> key = source->MakeNewPointObject();
        if (!key)
            return nullptr;
        C2DPoint tangent;
        // The segment key is taken as the later end of its segment, hence k - 1 and k. This relies
        // on the source's point numbers matching its list order. Without a segment the tangent
        // stays as constructed.
        if (CFunctionPoint* segment = source->GetSegmentKeyPoint(at)) {
            const int k = segment->GetPointNumber();
            tangent = source->GetTangentAtFrame(k - 1, k, at);
        }
        key->SetKeyPointValue(to, source->ValueAt(at), tangent);
        return AdoptPoint(std::move(key));
    };
    // End keys pin the pasted piece at both borders: with a destination of 20 and a count of 10
    // they stand at 20 and 29. With a count of 1 both frames are the same, and the second test
    // finds the key that the first one added.
    if (addEndKeys) {
        if (added.empty() || added.front()->GetFrame() != destinationStart) {
            if (auto key = boundary(sourceStart, destinationStart))
                added.insert(added.begin(), std::move(key));
        }
        if (added.empty() || added.back()->GetFrame() != lastDestination) {
            if (auto key = boundary(sourceStart + count - 1, lastDestination))
                added.push_back(std::move(key));
        }
    }

    const std::size_t first = LowerBoundIndex(destinationStart);
    std::size_t removedEnd = first;
    // Inserting makes room by moving the later keys by count and removes none, so removedEnd stays
    // at first. Overwriting moves none and marks the keys inside the destination range for
    // removal.
    if (insert) {
        for (std::size_t j = first; j < m_points.size(); ++j)
            m_points[j]->Offset(count, 0.0, 1.0);
    } else {
        const double end = static_cast<double>(destinationStart) + count;
        while (removedEnd < m_points.size() && m_points[removedEnd]->GetFrame() < end)
            ++removedEnd;
    }
    // Each seam gets new neighbours, whose facing handles must stay between their keys. This is
    // done before the splice because both indices refer to the old list.
    if (!added.empty()) {
        if (first > 0)
            FixAdjacentControlPoint(m_points[first - 1].get(), added.front().get());
        if (removedEnd < m_points.size())
            FixAdjacentControlPoint(added.back().get(), m_points[removedEnd].get());
    }
    const auto at = m_points.erase(m_points.begin() + static_cast<std::ptrdiff_t>(first),
                                   m_points.begin() + static_cast<std::ptrdiff_t>(removedEnd));
    m_points.insert(at, std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
}

void CFunctionBase::FixFunctionEnds(int duration, bool velocity)
{
    if (duration < 1 || !velocity)
        return;
    // Frames count from 0, so a duration of 50 ends on frame 49.
    const int L = std::max(0, duration - 1);
    // Keys past the end would be left behind the new last key.
    if (L > 0)
        std::erase_if(m_points, [&](const std::unique_ptr<CFunctionPoint>& key) { return key->GetFrame() > L; });
    if (m_points.empty()) {
        std::unique_ptr<CFunctionPoint> start = MakeNewPointObject();
        if (!start)
            return;
        // Only the frames are set here; the steps further down give the end keys their values 0
        // and 100.
        start->SetFrame(0.0);
        m_points.push_back(std::move(start));
        if (L > 0) {
            std::unique_ptr<CFunctionPoint> end = MakeNewPointObject();
            end->SetFrame(L);
            m_points.push_back(std::move(end));
        }
    } else if (m_points.front()->GetFrame() != 0.0) {
        CFunctionPoint& first = *m_points.front();
        // A first key that already has the value 0 can simply move to frame 0. Any other one stays
        // as an inner key, and a copy becomes the new start: a key at frame 5 with value 30
        // remains, and its copy at frame 0 is set to 0 below.
        if (first.GetValue() == 0.0) {
            first.SetFrame(0.0);
            SetHandle(first.GetLeftControlPoint(), 0.0, 0.0);
            SetHandle(first.GetRightControlPoint(), 0.0, 0.0);
        } else {
            std::unique_ptr<CFunctionPoint> copy = first.Clone();
            copy->Offset(-copy->GetFrame(), 0.0, 1.0);
            m_points.insert(m_points.begin(), std::move(copy));
        }
    }
    if (L > 0 && m_points.back()->GetFrame() != L) {
        CFunctionPoint& last = *m_points.back();
        // The same choice at the end, with 100 as the value that lets the key itself move.
        if (last.GetValue() == 100.0) {
            last.SetFrame(L);
            SetHandle(last.GetLeftControlPoint(), L, 100.0);
            SetHandle(last.GetRightControlPoint(), L, 100.0);
        } else {
            std::unique_ptr<CFunctionPoint> copy = last.Clone();
            copy->Offset(L - copy->GetFrame(), 0.0, 1.0);
            m_points.push_back(std::move(copy));
        }
    }
    CFunctionPoint& first = *m_points.front();
    if (first.GetValue() != 0.0) {
        first.SetValue(0.0);
        SetHandle(first.GetLeftControlPoint(), 0.0, 0.0);
        SetHandle(first.GetRightControlPoint(), 0.0, 0.0);
    }
    CFunctionPoint& last = *m_points.back();
    if (last.GetValue() != 100.0) {
        last.SetValue(100.0);
        SetHandle(last.GetLeftControlPoint(), last.GetFrame(), 100.0);
        SetHandle(last.GetRightControlPoint(), last.GetFrame(), 100.0);
    }
    for (std::size_t i = 0; i + 1 < m_points.size(); ++i) {
        CFunctionPoint& a = *m_points[i];
        CFunctionPoint& b = *m_points[i + 1];
        for (CUIControlPoint* h : {b.GetLeftControlPoint(), a.GetRightControlPoint()}) {
            if (!h)
                continue;
            // Handles are held between the values of their two keys. If a lies above b, the later
            // min decides and the handle gets b's value.
            h->y = std::max(h->y, a.GetValue());
            h->y = std::min(h->y, b.GetValue());
        }
    }
}

void CFunctionBase::mapImage(double low, double high)
{
    const std::size_t n = m_points.size();
    if (n == 0)
        return;
    auto setAll = [](CFunctionPoint& key, double v) {
        key.SetValue(v);
        SetHandleValue(key.GetLeftControlPoint(), v);
        SetHandleValue(key.GetRightControlPoint(), v);
    };
    if (n == 1) {
        setAll(*m_points.front(), low);
        return;
    }
    // Two keys become low and high in list order, whatever their values were, and their handles
    // are levelled with them.
    if (n == 2) {
        setAll(*m_points.front(), low);
        setAll(*m_points.back(), high);
        return;
    }
    // The value range below is taken from the keys alone, so a handle that overshoots it would map
    // outside low to high without this clamp.
    auto clamp = [&](double v) { return std::min(std::max(v, low), high); };
    double m = m_points.front()->GetValue();
    double M = m;
    for (const auto& key : m_points) {
        m = std::min(m, key->GetValue());
        M = std::max(M, key->GetValue());
    }
    if (m != M) {
        // Key values from 2 to 6 mapped to 0 to 100 give s = 25, so a value of 3 becomes 25.
        const double s = (high - low) / (M - m);
        auto map = [&](double v) { return clamp((v - m) * s + low); };
        for (auto& key : m_points) {
            key->SetValue(map(key->GetValue()));
            if (CUIControlPoint* left = key->GetLeftControlPoint())
                left->y = map(left->y);
            if (CUIControlPoint* right = key->GetRightControlPoint())
                right->y = map(right->y);
        }
    } else {
        // Equal values leave no range to divide by, so the keys form a straight ramp over time:
        // frames 0, 5 and 20 mapped to 0 to 100 give 0, 25 and 100. The divisor is not zero, since
        // no two keys share a frame.
        const double f0 = m_points.front()->GetFrame();
        const double fN = m_points.back()->GetFrame();
        auto byFrame = [&](double frame) { return clamp((frame - f0) / (fN - f0) * (high - low) + low); };
        for (auto& key : m_points) {
            key->SetValue(byFrame(key->GetFrame()));
            if (CUIControlPoint* left = key->GetLeftControlPoint())
                left->y = byFrame(left->x);
            if (CUIControlPoint* right = key->GetRightControlPoint())
                right->y = byFrame(right->x);
        }
    }
}

void CFunctionBase::FixVelocityScale()
{
    // A function that already rises, with its handles inside their segments, is left as it is. One
    // with fewer than two keys passes too.
    bool monotone = true;
    for (std::size_t i = 0; monotone && i + 1 < m_points.size(); ++i) {
        const CFunctionPoint& a = *m_points[i];
        const CFunctionPoint& b = *m_points[i + 1];
        auto inside = [&](const CUIControlPoint* h) { return !h || (h->y >= a.GetValue() && h->y <= b.GetValue()); };
        monotone = a.GetValue() <= b.GetValue() && inside(m_points[i]->GetRightControlPoint())
                   && inside(m_points[i + 1]->GetLeftControlPoint());
    }
    if (monotone)
        return;
    const int D = GetDuration();
    // The ramp below divides by D - 1.
    if (D < 2)
        return;
    // The handles need the old values to find their share of each segment, and the loop overwrites
    // them.
    std::vector<double> oldValues;
    oldValues.reserve(m_points.size());
    for (auto& key : m_points) {
        oldValues.push_back(key->GetValue());
        // With a duration of 21, a key at frame 5 gets 5 / 20 * 100 = 25.
        key->SetValue(key->GetFrame() / (D - 1) * 100.0);
    }
    // A second pass is needed because a segment's handles depend on the new values of both its
    // keys.
    for (std::size_t i = 0; i + 1 < m_points.size(); ++i) {
        CFunctionPoint& a = *m_points[i];
        CFunctionPoint& b = *m_points[i + 1];
        const C2DPoint A(a.GetFrame(), oldValues[i]);
        const C2DPoint B(b.GetFrame(), oldValues[i + 1]);
        const C2DPoint A2(a.GetFrame(), a.GetValue());
        const C2DPoint B2(b.GetFrame(), b.GetValue());
        clacNewVelocityHandle(b.GetLeftControlPoint(), A, B, A2, B2);
        clacNewVelocityHandle(a.GetRightControlPoint(), A, B, A2, B2);
    }
}
