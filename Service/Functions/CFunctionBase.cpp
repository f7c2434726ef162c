/*
 * Owns the ordered key list and does the work that needs no knowledge of the curve's shape:
 * loading and storing, finding keys, evaluating, inverse look-up and placing keys. The shape comes
 * from derived classes through methods such as CurveValue, AddPoint and MovePoint. Look-ups bisect
 * the list, so keys must stay sorted by frame and by point number, and Resequence renews the
 * numbers and handle ids from the list order. A look-up by frame returns a list position, while
 * GetKeyPoint searches the stored numbers, so the two agree only while the numbering is current.
 */
#include "Service/Functions/CFunctionBase.h"

#include "Service/Functions/CDiscretizedCurve.h"
#include "Service/Functions/FunctionPreferences.h"
#include "Service/Functions/FunctionStream_p.h"
#include "Service/Persistence/CPersistentStore.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace {

// Samples per key segment wherever a function is sampled for a look-up.
constexpr double kLookUpSteps = 35.0;
// Halvings of a bracket in the inverse look-up.
constexpr int kRefinements = 3;

} // namespace

CFunctionBase::CFunctionBase(float defaultValue)
    : m_defaultValue(defaultValue)
{}

CFunctionBase::~CFunctionBase() = default;

void CFunctionBase::Load(CPersistentStore& store)
{
    // The old keys go first, and a failure part way clears the list again before the exception
    // travels on, so a half-read list is never left behind.
    clearAllPoints();
    try {
        LoadPointList(store);
        // Earlier file versions hold no default, and the present one is then kept. Reading into a
        // local leaves the member unchanged if the read throws.
        if (store.GetFileVersion() >= kVersionDefaultValue) {
            float value = 0.0f;
            store >> value;
            m_defaultValue = value;
        }
    } catch (...) {
        clearAllPoints();
        throw;
    }
}

void CFunctionBase::Store(CPersistentStore& store) const
{
    // The order must match Load: count, keys, then the default under the same version test.
    store << static_cast<unsigned int>(m_points.size());
    for (const auto& key : m_points)
        key->Store(store);
    if (store.GetFileVersion() >= kVersionDefaultValue)
        store << m_defaultValue;
}

void CFunctionBase::LoadPointList(CPersistentStore& store)
{
    int count = 0;
    store >> count;
    if (count == 0)
        return;
    // The first key is made before the loop because its stored size is needed to check the count,
    // which happens before memory is reserved for that many keys. It is then used as key 0.
    std::unique_ptr<CFunctionPoint> key = MakeNewPointObject();
    // Only adapters make no keys, and they are never read from a file.
    if (!key)
        FunctionStream::ThrowDamaged(store);
    FunctionStream::CheckCount(store, count, key->GetStoredSize(store.GetFileVersion()));
    m_points.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            key = MakeNewPointObject();
        key->Load(store);
        m_points.push_back(std::move(key));
    }
}

int CFunctionBase::GetSize() const
{
    int size = 24;
    for (const auto& key : m_points)
        size += key->GetSize();
    return size;
}

int CFunctionBase::GetDuration() const
{
    if (m_points.empty())
        return 0;
    // Frames count from 0, so a last key at frame 59 gives a duration of 60.
    return static_cast<int>(m_points.back()->GetFrame()) + 1;
}

void CFunctionBase::ChangeDuration(short duration, bool scale, bool stretch, bool atStart)
{
    // Stretching takes precedence over scaling and has no use for atStart.
    if (stretch)
        StretchDuration(duration);
    else if (scale)
        ExtendDurationAndScale(duration, atStart);
    else
        ExtendDuration(duration, atStart);
}

CFunctionPoint* CFunctionBase::GetKeyPoint(short number)
{
    // The search needs rising point numbers but not gapless ones; it stops at the first number not
    // below the one asked for, hence the test for equality afterwards.
    const auto it =
        std::lower_bound(m_points.begin(), m_points.end(), number,
                         [](const std::unique_ptr<CFunctionPoint>& key, short n) { return key->GetPointNumber() < n; });
    if (it == m_points.end() || (*it)->GetPointNumber() != number)
        return nullptr;
    return it->get();
}

CFunctionPoint* CFunctionBase::GetFunctionPoint(short)
{
    return nullptr;
}

double CFunctionBase::ValueAt(double frame) const
{
    const std::size_t n = m_points.size();
    if (n == 0)
        return m_defaultValue;
    // Written so that a frame that is not a number, asked for or read from a
    // damaged file, takes an end rather than a search that cannot close in.
    if (n == 1 || !(frame > m_points.front()->GetFrame()))
        return m_points.front()->GetValue();
    if (!(frame < m_points.back()->GetFrame()))
        return m_points.back()->GetValue();
    // Throughout the loop the frame lies after key lo and not after key hi, until the two are
    // neighbours. For keys at 1, 10, 20 and 30 and frame 20, lo becomes 1, then hi becomes 2, and
    // the test below finds the exact key.
    std::size_t lo = 0;
    std::size_t hi = n - 1;
    while (hi - 1 > lo) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (frame > m_points[mid]->GetFrame())
            lo = mid;
        else
            hi = mid;
    }
    // This comes before the constant test so that a held value ends exactly at the next key's
    // frame.
    if (m_points[hi]->GetFrame() == frame)
        return m_points[hi]->GetValue();
    // The flag of the left key governs the whole segment up to the next key.
    if (m_points[lo]->IsConstant())
        return m_points[lo]->GetValue();
    return CurveValue(static_cast<int>(lo), static_cast<int>(hi), frame);
}

double CFunctionBase::FrameFromValue(CDiscretizedCurve& curve, double value, double fromFrame)
{
    // The curve serves as the caller's cache: it is filled only when empty, so it must be cleared
    // after the function changes.
    if (curve.GetCurveLength() == 0)
        DiscretizeCurve(curve, kLookUpSteps);
    const int n = curve.GetCurveLength();
    if (n == 0)
        return -1.0;
    CCurvePoint sample;
    if (n == 1) {
        curve.GetCurvePoint(0, sample);
        return sample.point.y == value ? sample.point.x : -1.0;
    }
    int start = 0;
    // Finds the last sample before fromFrame, or the first sample if there is none; 0 skips the
    // search. Scanning starts with the bracket around fromFrame, so the result can lie slightly
    // before it.
    if (fromFrame != 0.0) {
        int lo = 0;
        int hi = n - 1;
        while (hi - 1 > lo) {
            const int mid = (lo + hi) / 2;
            curve.GetCurvePoint(mid, sample);
            if (fromFrame > sample.point.x)
                lo = mid;
            else
                hi = mid;
        }
        start = lo;
    }

    const CFunctionPointList& keys = GetPointList();
    // The value inside the key segment that holds a bracket starting at
    // frame `from`, found from the key frames: the samples before the first
    // key are its flat lead-in.
    auto segmentValue = [&](double from, double frame) {
        if (keys.empty())
            return ValueAt(frame);
        if (keys.size() == 1 || from < keys.front()->GetFrame())
            return keys.front()->GetValue();
        // The segment is chosen by the bracket's original left end, so one segment serves the
        // whole bracket. For keys at 1, 10 and 20, a start at 10 gives segment 1; a start at 20
        // would give 2 and is held to 1, the last segment.
        const auto after =
            std::upper_bound(keys.begin(), keys.end(), from,
                             [](double f, const std::unique_ptr<CFunctionPoint>& key) { return f < key->GetFrame(); });
        const int k = std::min(static_cast<int>(after - keys.begin()) - 1, static_cast<int>(keys.size()) - 2);
        return CurveValue(k, k + 1, frame);
    };

    CCurvePoint next;
    curve.GetCurvePoint(start, next);
    for (int i = start; i <= n - 2; ++i) {
        // Each sample is read once: it ends one bracket and starts the next.
        C2DPoint p0 = next.point;
        curve.GetCurvePoint(i + 1, next);
        C2DPoint p1 = next.point;
        // Both ends count and either may be the higher, so the test serves rising and falling
        // brackets.
        if (std::min(p0.y, p1.y) <= value && value <= std::max(p0.y, p1.y)) {
            const double from = p0.x;
            for (int step = 0; step < kRefinements; ++step) {
                const double mid = (p0.x + p1.x) * 0.5;
                const double v = segmentValue(from, mid);
                if (value >= v)
                    p0.SetPoint(mid, v);
                else
                    p1.SetPoint(mid, v);
            }
            // Equal values would make the division below one by zero, so the left end is returned.
            if (p0.y == p1.y)
                return p0.x;
            // The rest is linear: between (10, 4) and (12, 8), the value 5 gives t = 0.25 and
            // frame 10.5.
            const double t = (value - p0.y) / (p1.y - p0.y);
            return p0.x * (1.0 - t) + p1.x * t;
        }
    }
    return -1.0;
}

CFunctionPoint* CFunctionBase::GetSegmentKeyPoint(double frame)
{
    if (frame < 0.0)
        return nullptr;
    // For keys at 1, 10 and 20, frame 12 gives the key at 10 and frame 10 that key itself. Frames
    // before the first key or after the last give null.
    const std::size_t i = LowerBoundIndex(frame);
    if (i >= m_points.size())
        return nullptr;
    if (m_points[i]->GetFrame() == frame)
        return m_points[i].get();
    return i == 0 ? nullptr : m_points[i - 1].get();
}

short CFunctionBase::GetKeyPointNumber(double frame) const
{
    const std::size_t i = LowerBoundIndex(frame);
    // The frames must be exactly equal; 10.5 does not find a key at 10.
    if (i < m_points.size() && m_points[i]->GetFrame() == frame)
        return static_cast<short>(i);
    return -1;
}

bool CFunctionBase::IsKeyPoint(double frame) const
{
    return GetKeyPointNumber(frame) >= 0;
}

CFunctionPointList& CFunctionBase::GetPointList()
{
    return m_points;
}

void CFunctionBase::OffsetFunction(double delta)
{
    // The default value is not shifted, so a function without keys keeps its value.
    for (auto& key : m_points)
        key->SetValue(key->GetValue() + delta);
}

short CFunctionBase::DuplicatePoint(int fromFrame, int toFrame, bool keyAtSource)
{
    // The value is read before any key is added, as new keys may alter the curve.
    const double v = ValueAt(fromFrame);
    const bool useLinear = UseLinearSplinePreference();
    bool constant = ConstantKeyPreference();
    if (keyAtSource && GetKeyPointNumber(fromFrame) < 0)
        AddPoint(useLinear, constant, fromFrame, v, true);
    const short source = GetKeyPointNumber(fromFrame);
    // A key at the source decides the constant flag; the preference counts only when there is
    // none.
    if (source >= 0)
        constant = GetPointList()[static_cast<std::size_t>(source)]->IsConstant();
    const short existing = GetKeyPointNumber(toFrame);
    if (existing >= 0)
        GetPointList()[static_cast<std::size_t>(existing)]->SetConstant(constant);
    else
        AddPoint(useLinear, constant, toFrame, ValueAt(toFrame), false);
    // The number is looked up after the insertions, which may have moved positions. Existing and
    // new keys then both receive the source value through MovePoint.
    const short n = GetKeyPointNumber(toFrame);
    if (n >= 0) {
        double value = v;
        double frameOut = 0.0;
        MovePoint(n, value, frameOut);
    }
    return n;
}

short CFunctionBase::MakeKeyPoint(int frame, double value, bool onlyIfDifferent, double tolerance, bool keepShape)
{
    const double f = frame;
    if (GetKeyPointNumber(f) < 0) {
        const double current = ValueAt(f);
        // The tolerance applies only where no key exists; an existing key is always moved. The
        // comparison is strict, so a tolerance of 0 skips nothing.
        if (onlyIfDifferent && std::fabs(current - value) < tolerance)
            return -1;
        // The key is added with the curve's present value and takes the wanted one in the move
        // below.
        AddPoint(UseLinearSplinePreference(), ConstantKeyPreference(), f, current, keepShape);
    }
    const short n = GetKeyPointNumber(f);
    if (n >= 0) {
        double v = value;
        double frameOut = 0.0;
        MovePoint(n, v, frameOut);
    }
    return n;
}

void CFunctionBase::MakeCopyFromValues(std::vector<double>&, int, int, bool)
{}

C2DPoint CFunctionBase::GetTangentAtFrame(int, int, double) const
{
    return C2DPoint();
}

bool CFunctionBase::ClearKeyPoint(double frame)
{
    const short n = GetKeyPointNumber(frame);
    if (n < 0)
        return false;
    RemovePoint(n);
    return true;
}

void CFunctionBase::clearAllPoints()
{
    m_points.clear();
}

void CFunctionBase::Resequence()
{
    // Key 3 gets handle ids 6 and 7. Ids derive from the position even when a key lacks a handle,
    // so id / 2 always gives the key's number.
    for (std::size_t i = 0; i < m_points.size(); ++i) {
        CFunctionPoint& key = *m_points[i];
        key.SetPointNumber(static_cast<short>(i));
        if (key.GetLeftControlPoint())
            key.SetLeftControlPointID(static_cast<short>(2 * i));
        if (key.GetRightControlPoint())
            key.SetRightControlPointID(static_cast<short>(2 * i + 1));
    }
}

bool CFunctionBase::UseLinearSplinePreference()
{
    return FunctionPreferences::UseLinearSpline();
}

bool CFunctionBase::ConstantKeyPreference() const
{
    // The user's preference counts only if this function permits constant keys.
    return FunctionPreferences::CreateConstantKeyFrame() && CanCreateConstantKeyFrame();
}

std::unique_ptr<CFunctionPoint> CFunctionBase::AdoptPoint(std::unique_ptr<CFunctionPoint> point)
{
    // A fresh key shows which class this function works with. If it makes none, the given key is
    // handed back as it is.
    std::unique_ptr<CFunctionPoint> own = MakeNewPointObject();
    if (!own || !point)
        return point;
    const CFunctionPoint& wanted = *own;
    const CFunctionPoint& given = *point;
    // The exact class is compared; a matching key is returned untouched, with its handles where
    // they were.
    if (typeid(wanted) == typeid(given))
        return point;
    own->Convert(*point);
    // After a conversion both handles start on the key itself.
    if (CUIControlPoint* left = own->GetLeftControlPoint())
        left->SetPoint(own->GetFrame(), own->GetValue());
    if (CUIControlPoint* right = own->GetRightControlPoint())
        right->SetPoint(own->GetFrame(), own->GetValue());
    return own;
}

std::size_t CFunctionBase::LowerBoundIndex(double frame) const
{
    const auto it =
        std::lower_bound(m_points.begin(), m_points.end(), frame,
                         [](const std::unique_ptr<CFunctionPoint>& key, double f) { return key->GetFrame() < f; });
    // Equals the key count when all keys lie before the frame, so callers must test it before
    // indexing.
    return static_cast<std::size_t>(it - m_points.begin());
}

void FixAdjacentControlPoint(CFunctionPoint* a, CFunctionPoint* b)
{
    if (!a || !b)
        return;
    const double lo = a->GetFrame();
    const double hi = b->GetFrame();
    // These are the two handles that belong to the segment between a and b. Only their frames are
    // limited: for keys at 10 and 20, a handle at 23 goes to 20 and one at 8 to 10.
    for (CUIControlPoint* h : {a->GetRightControlPoint(), b->GetLeftControlPoint()}) {
        if (!h)
            continue;
        if (h->x < lo)
            h->x = lo;
        if (h->x > hi)
            h->x = hi;
    }
}
