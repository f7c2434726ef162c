/*
 * Evaluates, edits and samples a function that runs straight from key to key. The keys lie in
 * m_points in rising frame order, and evaluation by a pair of neighbouring indices relies on that
 * order. Inserting a key keeps the order and numbers the keys by position again. Copying with
 * keys, converting and filling from values build a full new list before it replaces m_points, so
 * the old keys stay in place until then.
 */
#include "Service/Functions/CInterpolation.h"

#include "Service/Functions/CDiscretizedCurve.h"
#include "Service/Functions/FunctionKeys_p.h"
#include "Service/Persistence/CTypeInfoRepository.h"

CVN_REGISTER_STORED_CLASS(CInterpolation, "InterpolationFunction", CInterpolation::kTypeId)

CInterpolation::CInterpolation()
    : CFunctionBase(0.0f)
{}

// The keys are appended as given, without sorting; their numbers equal their list positions.
CInterpolation::CInterpolation(float defaultValue, short frame0, double value0, short frame1, double value1)
    : CFunctionBase(defaultValue)
{
    auto first = std::make_unique<CInterpolationPoint>();
    first->SetPoint(frame0, value0);
    first->SetPointNumber(0);
    auto second = std::make_unique<CInterpolationPoint>();
    second->SetPoint(frame1, value1);
    second->SetPointNumber(1);
    m_points.push_back(std::move(first));
    m_points.push_back(std::move(second));
}

// Stops at the first key behind the frame and inserts before it: with keys at 0 and 10, a key at 5
// becomes number 1 and the old number 1 becomes 2. A frame that already has a key changes nothing,
// not even that key's value or flag.
void CInterpolation::AddPoint(bool, bool constant, double frame, double value, bool)
{
    auto at = m_points.begin();
    for (; at != m_points.end(); ++at) {
        if ((*at)->GetFrame() == frame)
            return;
        if ((*at)->GetFrame() > frame)
            break;
    }
    auto key = std::make_unique<CInterpolationPoint>();
    key->SetPoint(frame, value);
    key->SetConstant(constant);
    m_points.insert(at, std::move(key));
    for (std::size_t i = 0; i < m_points.size(); ++i)
        m_points[i]->SetPointNumber(static_cast<short>(i));
}

void CInterpolation::RemovePoint(short number)
{
    FunctionKeys::RemoveByNumber(m_points, number);
}

CFunctionPoint* CInterpolation::GetFunctionPoint(short number)
{
    return FunctionKeys::FindByNumber(m_points, number);
}

std::unique_ptr<CFunctionBase> CInterpolation::Duplicate(bool withKeys)
{
    auto copy = std::make_unique<CInterpolation>();
    copy->MakeCopy(this, withKeys);
    return copy;
}

void CInterpolation::MakeCopy(CFunctionBase* from, bool withKeys)
{
    // Here the keys are only dropped; the default value and the constant-key setting stay as they
    // were.
    if (!withKeys || !from) {
        m_points.clear();
        return;
    }
    // Keys of any kind copy by their common fields.
    CFunctionPointList keys =
        FunctionKeys::ConvertedKeys(*from, [] { return std::make_unique<CInterpolationPoint>(); });
    SetNeverCreateConstantKeyFrame(!from->CanCreateConstantKeyFrame());
    setDefaultValue(from->getDefaultValue());
    m_points = std::move(keys);
}

void CInterpolation::Convert(const CFunctionBase& from)
{
    m_points = FunctionKeys::ConvertedKeys(from, [] { return std::make_unique<CInterpolationPoint>(); });
}

// The step count is ignored, because a straight segment needs no samples between its keys.
void CInterpolation::DiscretizeCurve(CDiscretizedCurve& curve, double) const
{
    if (!FunctionKeys::BeginSamples(*this, curve))
        return;
    for (std::size_t i = 1; i < m_points.size(); ++i)
        AddNewCurvePoint(curve, m_points[i]->GetFrame(), m_points[i]->GetValue(), m_points[i]->IsConstant());
}

void CInterpolation::AddNewCurvePoint(CDiscretizedCurve& curve, double frame, double value, bool constant) const
{
    curve.AppendCurvePoint(CCurvePoint(frame, value, constant));
}

// The pair must be neighbours. A pair of -1 and 0, or a frame before the first key, gives the
// default value; a pair starting at the last key gives that key's value, and this test must come
// before i1 is used as an index.
double CInterpolation::CurveValue(int i0, int i1, double frame) const
{
    if (i1 != i0 + 1)
        return 0.0;
    if (m_points.empty() || i0 < 0 || frame < m_points.front()->GetFrame())
        return getDefaultValue();
    if (i0 >= static_cast<int>(m_points.size()) - 1)
        return m_points.back()->GetValue();
    const CFunctionPoint& a = *m_points[static_cast<std::size_t>(i0)];
    const CFunctionPoint& b = *m_points[static_cast<std::size_t>(i1)];
    if (frame < a.GetFrame() || frame > b.GetFrame())
        return 0.0;
    // Answering both ends exactly also keeps two keys on one frame from dividing by zero below.
    // Between keys at frames 10 and 20, frame 14 gives the fraction 4 / 10 = 0.4.
    if (frame == a.GetFrame())
        return a.GetValue();
    if (frame == b.GetFrame())
        return b.GetValue();
    C2DPoint p;
    p.Interpolate(a, b, (frame - a.GetFrame()) / (b.GetFrame() - a.GetFrame()));
    return p.y;
}

// Only the value changes; the key's unchanged frame is handed back. An unknown number leaves
// frameOut untouched.
void CInterpolation::MovePoint(short number, double& value, double& frameOut)
{
    CFunctionPoint* key = FunctionKeys::FindByNumber(m_points, number);
    if (!key)
        return;
    key->SetValue(value);
    frameOut = key->GetFrame();
}

void CInterpolation::SetConstantKeyFrame(short number, bool constant)
{
    if (CFunctionPoint* key = GetFunctionPoint(number))
        key->SetConstant(constant);
}

std::unique_ptr<CFunctionPoint> CInterpolation::MakeNewPointObject()
{
    return std::make_unique<CInterpolationPoint>();
}

void CInterpolation::MakeCopyFromValues(std::vector<double>& values, int firstFrame, int count, bool)
{
    // A count the values cannot fill changes nothing.
    if (!FunctionKeys::CheckValueCount(values, count))
        return;
    CFunctionPointList keys;
    keys.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        auto key = std::make_unique<CInterpolationPoint>();
        // The sum is made in double, so a large first frame cannot overflow an int. A first frame
        // of 5 with three values gives frames 5, 6 and 7.
        key->SetPoint(static_cast<double>(firstFrame) + i, values[static_cast<std::size_t>(i)]);
        key->SetPointNumber(static_cast<short>(i));
        keys.push_back(std::move(key));
    }
    m_points = std::move(keys);
}
