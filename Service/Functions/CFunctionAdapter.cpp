/*
 * Passes edits and queries on to the function held in a box, which is fetched again by each call,
 * and gives neutral results when there is none. A key move runs in three steps: validation may
 * change the value, the function moves the key, and the result is clipped to the adapter's range.
 * The scale adapter swaps the function in the box for a converted one, so a function or key
 * pointer should not be kept across that call. The field of view adapter narrows the range, and
 * the velocity adapter also adjusts neighbouring handles to keep the curve from falling.
 */
#include "Service/Functions/CFunctionAdapter.h"

#include "Service/Functions/CDiscretizedCurve.h"
#include "Service/Functions/CFunctionBox.h"
#include "Service/Functions/CSpline.h"
#include "Service/Functions/CVelocityBased.h"

#include <algorithm>

namespace {

constexpr double kFieldOfViewMinimum = 10.0;
constexpr double kFieldOfViewMaximum = 150.0;
constexpr double kVelocityMinimum = 0.0;
constexpr double kVelocityMaximum = 100.0;
// Interior velocity keys stay this far inside the range.
constexpr double kVelocityMargin = 0.01;

// Returned in place of a handle position when there is no handle to move.
const C2DPoint kNoControlPoint(-1.0, -1.0);

// The index of the key that has a handle with that id, or the key count.
std::size_t KeyOfHandle(const CFunctionPointList& keys, short id)
{
    // A plain scan over both handle ids of each key; a result equal to the key count means not
    // found and must be tested before indexing.
    std::size_t k = 0;
    while (k < keys.size() && keys[k]->GetLeftControlPointID() != id && keys[k]->GetRightControlPointID() != id)
        ++k;
    return k;
}

} // namespace

// ---- CFunctionAdapter ------------------------------------------------------

CFunctionAdapter::CFunctionAdapter(CFunctionBox* box)
    : m_box(box)
{}

CFunctionBase* CFunctionAdapter::GetFunction() const
{
    // Null stands for a missing box as well as an empty one, so callers need just one test.
    return m_box ? m_box->Get() : nullptr;
}

void CFunctionAdapter::SetRange(double minimum, double maximum)
{
    // Only the limits are stored; existing keys are not clipped until they are next moved.
    m_minimum = minimum;
    m_maximum = maximum;
}

void CFunctionAdapter::SetClippingValues()
{
    SetRange(kDefaultMinimum, kDefaultMaximum);
}

int CFunctionAdapter::GetDuration() const
{
    const CFunctionBase* f = GetFunction();
    return f ? f->GetDuration() : 0;
}

bool CFunctionAdapter::AllowReshape()
{
    CFunctionBase* f = GetFunction();
    return f && f->AllowReshape();
}

void CFunctionAdapter::Reshape(short shape)
{
    if (CFunctionBase* f = GetFunction())
        f->Reshape(shape);
}

void CFunctionAdapter::ReshapeOneSegment(short number, short shape)
{
    if (CFunctionBase* f = GetFunction())
        f->ReshapeOneSegment(number, shape);
}

void CFunctionAdapter::ReshapeConstant(double value)
{
    if (CFunctionBase* f = GetFunction())
        f->ReshapeConstant(value);
}

void CFunctionAdapter::ReshapeConstantOneSegment(short number, double value)
{
    if (CFunctionBase* f = GetFunction())
        f->ReshapeConstantOneSegment(number, value);
}

CUIControlPoint* CFunctionAdapter::GetControlPoint(short id)
{
    CFunctionBase* f = GetFunction();
    return f ? f->GetControlPoint(id) : nullptr;
}

CFunctionPoint* CFunctionAdapter::GetKeyPoint(short number)
{
    CFunctionBase* f = GetFunction();
    return f ? f->GetKeyPoint(number) : nullptr;
}

C2DPoint CFunctionAdapter::MoveControlPoint(short id, enPointMode mode, double frame, double value)
{
    CFunctionBase* f = GetFunction();
    if (!f || !f->GetControlPoint(id))
        return kNoControlPoint;
    f->MoveControlPoint(id, mode, frame, value);
    // Resequence numbers handles 2n on the left and 2n + 1 on the right of key n, so ids 6 and 7
    // both lead to key 3. The clip covers the key and both its handles, not just the one moved.
    ClipKeyPoint(static_cast<short>(id / 2));
    // The handle is read back after the clip, so the caller learns where it ended, which may
    // differ from the position asked for.
    const CUIControlPoint* moved = f->GetControlPoint(id);
    return moved ? C2DPoint(moved->x, moved->y) : kNoControlPoint;
}

short CFunctionAdapter::GetControlPointID(double frame, double value)
{
    CFunctionBase* f = GetFunction();
    return f ? f->GetControlPointID(frame, value) : 0;
}

void CFunctionAdapter::AddPoint(bool useLinear, bool constant, double frame, double value, bool keepShape)
{
    if (CFunctionBase* f = GetFunction())
        f->AddPoint(useLinear, constant, frame, value, keepShape);
}

void CFunctionAdapter::RemovePoint(short number)
{
    if (CFunctionBase* f = GetFunction())
        f->RemovePoint(number);
}

CFunctionPoint* CFunctionAdapter::GetFunctionPoint(short number)
{
    CFunctionBase* f = GetFunction();
    return f ? f->GetFunctionPoint(number) : nullptr;
}

std::unique_ptr<CFunctionBase> CFunctionAdapter::Duplicate(bool withKeys)
{
    CFunctionBase* f = GetFunction();
    return f ? f->Duplicate(withKeys) : nullptr;
}

void CFunctionAdapter::MakeCopy(CFunctionBase* from, bool withKeys)
{
    if (CFunctionBase* f = GetFunction())
        f->MakeCopy(from, withKeys);
}

double CFunctionAdapter::ValueAt(double frame) const
{
    const CFunctionBase* f = GetFunction();
    // Without a function the adapter's own default applies, which starts as 0.
    return f ? f->ValueAt(frame) : getDefaultValue();
}

void CFunctionAdapter::DiscretizeCurve(CDiscretizedCurve& curve, double steps) const
{
    if (const CFunctionBase* f = GetFunction()) {
        f->DiscretizeCurve(curve, steps);
        return;
    }
    // An empty box still yields one constant sample at frame 0, so code that reads the curve finds
    // a length of 1 rather than 0.
    curve.ClearAll();
    AddNewCurvePoint(curve, 0.0, getDefaultValue(), true);
}

void CFunctionAdapter::AddNewCurvePoint(CDiscretizedCurve& curve, double frame, double value, bool constant) const
{
    if (const CFunctionBase* f = GetFunction())
        f->AddNewCurvePoint(curve, frame, value, constant);
    else
        curve.AppendCurvePoint(CCurvePoint(frame, value, constant));
}

double CFunctionAdapter::CurveValue(int i0, int i1, double frame) const
{
    const CFunctionBase* f = GetFunction();
    return f ? f->CurveValue(i0, i1, frame) : getDefaultValue();
}

void CFunctionAdapter::MovePoint(short number, double& value, double& frameOut)
{
    CFunctionBase* f = GetFunction();
    // Nothing is validated, moved or clipped for a key the function lacks.
    if (!f || !f->GetKeyPoint(number))
        return;
    // Validation comes before the move because it may change the value by reference and compares
    // it with the value the key still has. The clip comes last and changes the key and its
    // handles, not the value handed back to the caller.
    ValidateKeyPointMove(number, value);
    f->MovePoint(number, value, frameOut);
    ClipKeyPoint(number);
}

void CFunctionAdapter::SetConstantKeyFrame(short number, bool constant)
{
    CFunctionBase* f = GetFunction();
    // The key comes from GetFunctionPoint, so a function that keeps the base version, which
    // returns null, is left unchanged.
    if (CFunctionPoint* key = f ? f->GetFunctionPoint(number) : nullptr)
        key->SetConstant(constant);
}

short CFunctionAdapter::GetKeyPointNumber(double frame) const
{
    const CFunctionBase* f = GetFunction();
    return f ? f->GetKeyPointNumber(frame) : -1;
}

CFunctionPointList& CFunctionAdapter::GetPointList()
{
    CFunctionBase* f = GetFunction();
    // With no function the adapter's own empty list is returned, so the reference is valid in both
    // cases.
    return f ? f->GetPointList() : m_points;
}

short CFunctionAdapter::DuplicatePoint(int fromFrame, int toFrame, bool keyAtSource)
{
    CFunctionBase* f = GetFunction();
    return f ? f->DuplicatePoint(fromFrame, toFrame, keyAtSource) : -1;
}

void CFunctionAdapter::ChangeDuration(short frames)
{
    // The three false arguments select ExtendDuration at the end: no scaling, no stretching, not
    // at the start.
    if (CFunctionBase* f = GetFunction())
        f->ChangeDuration(frames, false, false, false);
}

void CFunctionAdapter::ClipKeyPoint(short number)
{
    CFunctionBase* f = GetFunction();
    CFunctionPoint* key = f ? f->GetKeyPoint(number) : nullptr;
    if (!key)
        return;
    // With the default range 12000 becomes 10000 and -20000 becomes -10000. The argument order
    // also matters: a value that is not a number comes out as the minimum.
    auto clip = [this](double v) { return std::min(m_maximum, std::max(m_minimum, v)); };
    key->SetValue(clip(key->GetValue()));
    if (CUIControlPoint* left = key->GetLeftControlPoint())
        left->y = clip(left->y);
    if (CUIControlPoint* right = key->GetRightControlPoint())
        right->y = clip(right->y);
}

// ---- CScaleFunctionAdapter -------------------------------------------------

CScaleFunctionAdapter::CScaleFunctionAdapter(CFunctionBox* scale, CFunctionBox* reference)
    : CFunctionAdapter(scale)
    , m_reference(reference)
{}

enSPCurveType CScaleFunctionAdapter::GetCurveType()
{
    // A cast of null gives null, so an empty box reports interpolation, as does a function of
    // neither class below.
    CFunctionBase* f = GetFunction();
    if (dynamic_cast<CSpline*>(f))
        return eSPCurveSpline;
    if (dynamic_cast<CVelocityBased*>(f))
        return eSPCurveVelocityBased;
    return eSPCurveInterpolation;
}

void CScaleFunctionAdapter::ChangeCurveType(enSPCurveType type)
{
    CFunctionBase* f = GetFunction();
    if (!f)
        return;
    // A velocity-based curve needs a function to follow; without a reference box a spline is built
    // instead.
    if (type == eSPCurveVelocityBased && !m_reference)
        type = eSPCurveSpline;
    // The replacement is built completely before the box is touched. Convert reads the old
    // function, which must stay alive until then, and if the conversion throws, the box still
    // holds the old one.
    std::unique_ptr<CFunctionBase> replacement;
    if (type == eSPCurveVelocityBased) {
        auto velocity = std::make_unique<CVelocityBased>();
        velocity->SetReferenceFunction(m_reference);
        velocity->Convert(*f);
        replacement = std::move(velocity);
    } else if (type == eSPCurveSpline) {
        auto spline = std::make_unique<CSpline>();
        spline->Convert(*f);
        replacement = std::move(spline);
    } else {
        // Interpolation is not a target of conversion, so asking for it leaves the box as it was.
        return;
    }
    // The quantity keeps its resting value and its rule on constant keys.
    replacement->setDefaultValue(f->getDefaultValue());
    // The getter says whether constant keys are allowed and the setter whether they are forbidden,
    // hence the negation.
    replacement->SetNeverCreateConstantKeyFrame(!f->CanCreateConstantKeyFrame());
    // This must be the last step, since f must not be used once the box has taken the new
    // function.
    m_box->Set(std::move(replacement));
}

// ---- CFOVFunctionAdapter ---------------------------------------------------

CFOVFunctionAdapter::CFOVFunctionAdapter(CFunctionBox* box)
    : CFixedCurveFunctionAdapter(box)
{
    // The base constructor leaves the range at its defaults, and a virtual call made there would
    // not reach this class, so the range is set here.
    CFOVFunctionAdapter::SetClippingValues();
}

void CFOVFunctionAdapter::SetClippingValues()
{
    SetRange(kFieldOfViewMinimum, kFieldOfViewMaximum);
}

void CFOVFunctionAdapter::ValidateKeyPointMove(short, double& value)
{
    // Clamping before the move means the function receives a value already in range: 200 becomes
    // 150 and 5 becomes 10.
    value = std::min(GetMaximum(), std::max(GetMinimum(), value));
}

C2DPoint CFOVFunctionAdapter::MoveControlPoint(short id, enPointMode mode, double frame, double value)
{
    CFunctionBase* f = GetFunction();
    if (!f || !f->GetControlPoint(id))
        return kNoControlPoint;
    // The value is limited before the move, and no ClipKeyPoint follows as in the base adapter, so
    // the position returned is the function's own. The key number passed here plays no part in the
    // clamp.
    ValidateKeyPointMove(static_cast<short>(id / 2), value);
    return f->MoveControlPoint(id, mode, frame, value);
}

// ---- CVelocityFunctionAdapter ----------------------------------------------

CVelocityFunctionAdapter::CVelocityFunctionAdapter(CFunctionBox* box)
    : CFixedCurveFunctionAdapter(box)
{
    // Replaces the default limits, which the base constructor cannot do through the virtual
    // method.
    CVelocityFunctionAdapter::SetClippingValues();
}

void CVelocityFunctionAdapter::SetClippingValues()
{
    SetRange(kVelocityMinimum, kVelocityMaximum);
}

void CVelocityFunctionAdapter::ValidateKeyPointMove(short number, double& value)
{
    CFunctionBase* f = GetFunction();
    if (!f)
        return;
    CFunctionPointList& keys = f->GetPointList();
    // The end keys are pinned whatever was asked: 37 becomes 0 on the first key and 100 on the
    // last. A lone key counts as the first.
    if (number == 0) {
        value = GetMinimum();
        return;
    }
    if (number == static_cast<short>(keys.size()) - 1) {
        value = GetMaximum();
        return;
    }
    // The number finds the key, and the scan then finds its position in the list, which is needed
    // to reach its neighbours.
    const CFunctionPoint* target = f->GetKeyPoint(number);
    std::size_t k = 0;
    while (k < keys.size() && keys[k].get() != target)
        ++k;
    // A neighbour is needed on both sides for the limits that follow.
    if (!target || k == 0 || k + 1 >= keys.size())
        return;
    CFunctionPoint& P = *keys[k - 1];
    CFunctionPoint& K = *keys[k];
    CFunctionPoint& N = *keys[k + 1];
    // The margin is applied first and the neighbours' values after it. With neighbours at 20 and
    // 80, a request of 105 goes to 99.99 and then to 80.
    value = std::max(value, GetMinimum() + kVelocityMargin);
    value = std::min(value, GetMaximum() - kVelocityMargin);
    value = std::min(value, N.GetValue());
    // The next key's left handle may not lie below this key: with the value at 80, a handle at 70
    // is raised to 80.
    if (CUIControlPoint* left = N.GetLeftControlPoint(); left && value > left->y)
        left->y = value;
    value = std::max(value, P.GetValue());
    // The mirror case: the previous key's right handle is lowered so that it does not rise above
    // this key.
    if (CUIControlPoint* right = P.GetRightControlPoint(); right && right->y > value)
        right->y = value;
    // The move that follows shifts K's handles by the change of K's value.
    const double shift = value - K.GetValue();
    // The handle is set so that it lands on P's value after the shift. With P at 20, K going from
    // 50 to 22 and the handle at 45, the shift of -28 would give 17; the handle is set to 20 - 22
    // + 50 = 48 and lands on 20.
    if (CUIControlPoint* left = K.GetLeftControlPoint(); left && P.GetValue() > left->y + shift)
        left->y = P.GetValue() - value + K.GetValue();
    // Likewise against N: with N at 80, K going from 50 to 75 and the handle at 60, the handle is
    // set to 55 and lands on 80.
    if (CUIControlPoint* right = K.GetRightControlPoint(); right && right->y + shift > N.GetValue())
        right->y = N.GetValue() - value + K.GetValue();
}

C2DPoint CVelocityFunctionAdapter::MoveControlPoint(short id, enPointMode mode, double frame, double value)
{
    CFunctionBase* f = GetFunction();
    if (!f)
        return kNoControlPoint;
    CFunctionPointList& keys = f->GetPointList();
    const std::size_t k = KeyOfHandle(keys, id);
    if (k == keys.size())
        return kNoControlPoint;
    const CFunctionPoint& K = *keys[k];
    // The end keys' outer handles are bounded by the velocity range.
    double lo = 0.0;
    double hi = 0.0;
    // Even ids are left handles and odd ids right ones. For keys at 20, 50 and 80, the middle
    // key's left handle is held to 20..50 and its right one to 50..80.
    if ((id & 1) == 0) {
        lo = k > 0 ? keys[k - 1]->GetValue() : GetMinimum();
        hi = K.GetValue();
    } else {
        lo = K.GetValue();
        hi = k + 1 < keys.size() ? keys[k + 1]->GetValue() : GetMaximum();
    }
    value = std::min(std::max(value, lo), hi);
    const C2DPoint result = f->MoveControlPoint(id, mode, frame, value);
    // The call is made for its effect on the handles; keyValue is a local copy and is not written
    // back to the key. When the value passes unchanged, the shift is 0 and an interior key's
    // handles are limited directly by its neighbours' values.
    double keyValue = K.GetValue();
    ValidateKeyPointMove(K.GetPointNumber(), keyValue);
    return result;
}

void CVelocityFunctionAdapter::AddPoint(bool useLinear, bool, double frame, double value, bool)
{
    CFunctionBase* f = GetFunction();
    if (!f)
        return;
    // The caller's constant and keepShape flags are ignored: the key is never constant and the
    // shape is always to be kept.
    f->AddPoint(useLinear, false, frame, value, true);
    CFunctionPointList& keys = f->GetPointList();
    // The new key is looked up by frame rounded to the nearest whole number, so 12.6 matches a key
    // at 13.
    const int rounded = static_cast<int>(frame + 0.5);
    std::size_t k = 0;
    while (k < keys.size() && static_cast<int>(keys[k]->GetFrame() + 0.5) != rounded)
        ++k;
    if (k == keys.size())
        return;
    CFunctionPoint& K = *keys[k];
    // On the left, the new key's handle is held between P's value and the new value, and P's right
    // handle may not exceed the new value. With P at 20 and a new key at 50, a left handle at 10
    // becomes 20 and P's handle at 60 becomes 50.
    if (k > 0) {
        CFunctionPoint& P = *keys[k - 1];
        if (CUIControlPoint* left = K.GetLeftControlPoint())
            left->y = std::min(value, std::max(P.GetValue(), left->y));
        if (CUIControlPoint* right = P.GetRightControlPoint(); right && right->y > value)
            right->y = value;
    }
    // On the right the limits are mirrored. With N at 80, the new key's right handle at 90 becomes
    // 80, and N's left handle at 40 becomes 50.
    if (k + 1 < keys.size()) {
        CFunctionPoint& N = *keys[k + 1];
        if (CUIControlPoint* right = K.GetRightControlPoint())
            right->y = std::min(N.GetValue(), std::max(value, right->y));
        if (CUIControlPoint* left = N.GetLeftControlPoint(); left && left->y < value)
            left->y = value;
    }
}
