/*
 * Interpolates between keys by borrowing the progress of a reference function. CurveValue and
 * DiscretizeCurve both read the reference at the frames of two neighbouring keys and pass those
 * values to Between, which falls back to a straight line. AddPoint and RemovePoint renumber the
 * later keys so that the numbers keep rising with the frames. The reference is reached through a
 * box held by plain pointer, so the box has to outlive its use here or be replaced through
 * SetReferenceFunction.
 */
#include "Service/Functions/CVelocityBased.h"

#include "Service/Functions/CDiscretizedCurve.h"
#include "Service/Functions/CFunctionBox.h"
#include "Service/Functions/FunctionKeys_p.h"
#include "Service/Persistence/CTypeInfoRepository.h"

CVN_REGISTER_STORED_CLASS(CVelocityBased, "VelocityBasedFunction", CVelocityBased::kTypeId)

CVelocityBased::CVelocityBased()
    : CFunctionBase(0.0f)
{}

const CFunctionBase* CVelocityBased::Reference() const
{
    return m_reference ? m_reference->Get() : nullptr;
}

double CVelocityBased::Between(const CFunctionPoint& a, const CFunctionPoint& b, double r0, double r1,
                               double frame) const
{
    const CFunctionBase* reference = Reference();
    // With key values 0 and 10 and reference values 2 and 6, a reference value of 3 gives 0 + (3 -
    // 2) / (6 - 2) * 10 = 2.5. Equal reference values would divide by zero and so take the
    // straight line below. If the reference leaves the range from r0 to r1, the result leaves the
    // range of the two keys as well.
    if (reference && r1 != r0)
        return a.GetValue() + (reference->ValueAt(frame) - r0) / (r1 - r0) * (b.GetValue() - a.GetValue());
    const double span = b.GetFrame() - a.GetFrame();
    // Two keys on the same frame get a slope of 0, which yields the first key's value at that
    // frame.
    const double slope = span == 0.0 ? 0.0 : (b.GetValue() - a.GetValue()) / span;
    return a.GetValue() + (frame - a.GetFrame()) * slope;
}

// Here i0 and i1 are list indexes, not point numbers, and must be neighbours; any other pair gives
// 0.0 once there are two or more keys. With a single key, i1 above 0 selects its value and
// otherwise the default value is returned.
double CVelocityBased::CurveValue(int i0, int i1, double frame) const
{
    const int n = static_cast<int>(m_points.size());
    if (n == 0)
        return getDefaultValue();
    if (n == 1)
        return i1 > 0 ? m_points.front()->GetValue() : getDefaultValue();
    if (i1 != i0 + 1 || i0 < 0 || i1 >= n)
        return 0.0;
    const CFunctionPoint& a = *m_points[static_cast<std::size_t>(i0)];
    const CFunctionPoint& b = *m_points[static_cast<std::size_t>(i1)];
    const CFunctionBase* reference = Reference();
    const double r0 = reference ? reference->ValueAt(a.GetFrame()) : 0.0;
    const double r1 = reference ? reference->ValueAt(b.GetFrame()) : 0.0;
    return Between(a, b, r0, r1, frame);
}

void CVelocityBased::DiscretizeCurve(CDiscretizedCurve& curve, double steps) const
{
    // Clears the curve and adds the first key's sample, which is why the loop below starts each
    // segment after its first key. Without keys the default value is the lone sample.
    if (!FunctionKeys::BeginSamples(*this, curve))
        return;
    const CFunctionBase* reference = Reference();
    for (std::size_t i = 0; i + 1 < m_points.size(); ++i) {
        const CFunctionPoint& a = *m_points[i];
        const CFunctionPoint& b = *m_points[i + 1];
        if (steps < 1.0)
            continue;
        const double r0 = reference ? reference->ValueAt(a.GetFrame()) : 0.0;
        const double r1 = reference ? reference->ValueAt(b.GetFrame()) : 0.0;
        // Four steps between frames 10 and 20 give samples at 12.5, 15, 17.5 and 20, so a whole
        // number of steps ends on key b and the next segment need not repeat it. Each sample
        // carries the constant flag of b.
        for (int m = 1; m <= steps; ++m) {
            const double f = a.GetFrame() + (1.0 / steps) * m * (b.GetFrame() - a.GetFrame());
            AddNewCurvePoint(curve, f, Between(a, b, r0, r1, f), b.IsConstant());
        }
    }
}

void CVelocityBased::AddNewCurvePoint(CDiscretizedCurve& curve, double frame, double value, bool constant) const
{
    curve.AppendCurvePoint(CCurvePoint(frame, value, constant));
}

void CVelocityBased::ReshapeConstant(double value)
{
    for (auto& key : m_points)
        key->SetValue(value);
}

// Sets the key and the one after it. For the last key there is no next one, so it alone takes the
// value.
void CVelocityBased::ReshapeConstantOneSegment(short number, double value)
{
    for (std::size_t i = 0; i < m_points.size(); ++i) {
        if (m_points[i]->GetPointNumber() != number)
            continue;
        m_points[i]->SetValue(value);
        if (i + 1 < m_points.size())
            m_points[i + 1]->SetValue(value);
        return;
    }
}

// Keeps the list sorted by frame. A frame that already has a key leaves that key unchanged and
// drops the new one.
void CVelocityBased::AddPoint(bool, bool constant, double frame, double value, bool)
{
    auto key = std::make_unique<CVelocityBasedPoint>();
    key->SetPoint(frame, value);
    key->SetPointMode(0);
    key->SetConstant(constant);
    if (m_points.empty()) {
        key->SetPointNumber(0);
        m_points.push_back(std::move(key));
        return;
    }
    for (auto it = m_points.begin(); it != m_points.end(); ++it) {
        if ((*it)->GetFrame() == frame)
            return;
        if ((*it)->GetFrame() > frame) {
            // The new key takes the number of the key it pushes back: with frames 1, 5 and 9
            // numbered 0 to 2, a key at 7 becomes number 2 and the one at 9 becomes 3. The
            // iterator is taken anew from insert because inserting may invalidate the old one.
            key->SetPointNumber((*it)->GetPointNumber());
            it = m_points.insert(it, std::move(key));
            for (++it; it != m_points.end(); ++it)
                (*it)->SetPointNumber(static_cast<short>((*it)->GetPointNumber() + 1));
            return;
        }
    }
    key->SetPointNumber(static_cast<short>(m_points.back()->GetPointNumber() + 1));
    m_points.push_back(std::move(key));
}

void CVelocityBased::RemovePoint(short number)
{
    FunctionKeys::RemoveByNumber(m_points, number);
}

CFunctionPoint* CVelocityBased::GetFunctionPoint(short number)
{
    return FunctionKeys::FindByNumber(m_points, number);
}

std::unique_ptr<CFunctionBase> CVelocityBased::Duplicate(bool withKeys)
{
    auto copy = std::make_unique<CVelocityBased>();
    copy->MakeCopy(this, withKeys);
    return copy;
}

// Without keys it returns early, so the default value, the flag and the reference stay as they
// are, and Duplicate(false) yields a function with no reference. With keys, another velocity-based
// source shares its reference box; any other kind leaves the present reference in place.
void CVelocityBased::MakeCopy(CFunctionBase* from, bool withKeys)
{
    if (!withKeys || !from) {
        m_points.clear();
        return;
    }
    CFunctionPointList keys =
        FunctionKeys::ConvertedKeys(*from, [] { return std::make_unique<CVelocityBasedPoint>(); });
    SetNeverCreateConstantKeyFrame(!from->CanCreateConstantKeyFrame());
    if (const auto* velocity = dynamic_cast<const CVelocityBased*>(from))
        m_reference = velocity->m_reference;
    setDefaultValue(from->getDefaultValue());
    m_points = std::move(keys);
}

// Changes the value alone and reports the key's unchanged frame through frameOut; with an unknown
// number neither is touched.
void CVelocityBased::MovePoint(short number, double& value, double& frameOut)
{
    CFunctionPoint* key = FunctionKeys::FindByNumber(m_points, number);
    if (!key)
        return;
    frameOut = key->GetFrame();
    key->SetValue(value);
}

void CVelocityBased::SetConstantKeyFrame(short number, bool constant)
{
    if (CFunctionPoint* key = GetFunctionPoint(number))
        key->SetConstant(constant);
}

std::unique_ptr<CFunctionPoint> CVelocityBased::MakeNewPointObject()
{
    return std::make_unique<CVelocityBasedPoint>();
}

void CVelocityBased::ChangeDuration(short duration)
{
    // The reference is changed in place, so other users of the same box see the new duration too.
    // Get is called directly because Reference() returns a const pointer.
    if (CFunctionBase* reference = m_reference ? m_reference->Get() : nullptr)
        reference->ChangeDuration(duration, false, false, false);
    ChangeDuration(duration, false, false, false);
}

void CVelocityBased::Convert(const CFunctionBase& from)
{
    m_points = FunctionKeys::ConvertedKeys(from, [] { return std::make_unique<CVelocityBasedPoint>(); });
}
