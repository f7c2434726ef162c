#pragma once

#include "Service/Functions/CFunctionBase.h"

class CFunctionBox;

// The kinds of scalar function the editor lets the user choose between.
enum enSPCurveType : int {
    eSPCurveInterpolation = 0, // CInterpolation
    eSPCurveSpline = 1,        // CSpline
    eSPCurveVelocityBased = 2, // CVelocityBased
    eSPCurveVelocity = eSPCurveVelocityBased,
};

// What the function editor edits: a function of one value. Its own key list
// stays empty; an adapter presents another function or one axis of a path.
class CFunctionAdapterBase : public CFunctionBase
{
public:
    // May the whole function or one segment be made constant.
    virtual bool AllowReshapeConstant() = 0;
    virtual bool AllowConstantKeyFrame() const = 0;
    virtual void ChangeCurveType(enSPCurveType type) = 0;
    virtual enSPCurveType GetCurveType() { return eSPCurveSpline; }

protected:
    CFunctionAdapterBase()
        : CFunctionBase(0.0f)
    {}
};

// An adapter over the function a level holds in a box: every call reads
// the box, so a replaced function is used from the next call on. Values
// pass unchanged, except that moved keys and handles are clipped into the
// adapter's range. An empty box reads as a function without keys.
class CFunctionAdapter : public CFunctionAdapterBase
{
public:
    int GetDuration() const override;
    bool AllowReshape() override;
    void Reshape(short shape) override;
    void ReshapeOneSegment(short number, short shape) override;
    void ReshapeConstant(double value) override;
    void ReshapeConstantOneSegment(short number, double value) override;
    CUIControlPoint* GetControlPoint(short id) override;
    CFunctionPoint* GetKeyPoint(short number) override;
    C2DPoint MoveControlPoint(short id, enPointMode mode, double frame, double value) override;
    short GetControlPointID(double frame, double value) override;
    void AddPoint(bool useLinear, bool constant, double frame, double value, bool keepShape) override;
    void RemovePoint(short number) override;
    CFunctionPoint* GetFunctionPoint(short number) override;
    // A copy of the adapted function, not an adapter.
    std::unique_ptr<CFunctionBase> Duplicate(bool withKeys) override;
    void MakeCopy(CFunctionBase* from, bool withKeys) override;
    double ValueAt(double frame) const override;
    void DiscretizeCurve(CDiscretizedCurve& curve, double steps) const override;
    void AddNewCurvePoint(CDiscretizedCurve& curve, double frame, double value, bool constant) const override;
    double CurveValue(int i0, int i1, double frame) const override;
    void MovePoint(short number, double& value, double& frameOut) override;
    void SetConstantKeyFrame(short number, bool constant) override;
    short GetKeyPointNumber(double frame) const override;
    using CFunctionBase::GetPointList;
    CFunctionPointList& GetPointList() override;
    std::unique_ptr<CFunctionPoint> MakeNewPointObject() override { return nullptr; }
    short DuplicatePoint(int fromFrame, int toFrame, bool keyAtSource) override;

    using CFunctionBase::ChangeDuration;
    // Extends or shortens the function at its end, without scaling.
    virtual void ChangeDuration(short frames);
    virtual void ValidateKeyPointMove(short number, double& value) = 0;
    // The class's own clip range.
    virtual void SetClippingValues();

    // Clamps the key's value and its handles' values into the clip range.
    void ClipKeyPoint(short number);
    // The function in the box now, or null.
    CFunctionBase* GetFunction() const;
    // The box itself, for editors that put a saved copy back during a drag.
    CFunctionBox* GetBox() const { return m_box; }
    double GetMinimum() const { return m_minimum; }
    double GetMaximum() const { return m_maximum; }

protected:
    static constexpr double kDefaultMinimum = -10000.0;
    static constexpr double kDefaultMaximum = 10000.0;

    explicit CFunctionAdapter(CFunctionBox* box);
    void SetRange(double minimum, double maximum);

    CFunctionBox* m_box = nullptr;

private:
    double m_minimum = kDefaultMinimum;
    double m_maximum = kDefaultMaximum;
};

// The adapters of quantities whose curve kind the editor does not change:
// spline curves, keys moved as asked and clipped to ±10000.
class CFixedCurveFunctionAdapter : public CFunctionAdapter
{
public:
    bool AllowReshapeConstant() override { return true; }
    bool AllowConstantKeyFrame() const override { return true; }
    void ChangeCurveType(enSPCurveType) override {}
    void ValidateKeyPointMove(short, double&) override {}

protected:
    explicit CFixedCurveFunctionAdapter(CFunctionBox* box)
        : CFunctionAdapter(box)
    {}
};

// A bone's x or y position.
class C2DPositionFunctionAdapter : public CFixedCurveFunctionAdapter
{
public:
    explicit C2DPositionFunctionAdapter(CFunctionBox* box)
        : CFixedCurveFunctionAdapter(box)
    {}
};

// The rotation angle of a peg or bone.
class CRotationFunctionAdapter : public CFixedCurveFunctionAdapter
{
public:
    explicit CRotationFunctionAdapter(CFunctionBox* box)
        : CFixedCurveFunctionAdapter(box)
    {}
};

// The skew of a peg.
class CShearingFunctionAdapter : public CFixedCurveFunctionAdapter
{
public:
    explicit CShearingFunctionAdapter(CFunctionBox* box)
        : CFixedCurveFunctionAdapter(box)
    {}
};

// A peg's x, y or proportional scale, or a bone's length: the one quantity
// whose curve kind the user may switch. A velocity-based scale follows the
// peg's velocity function, from the reference box (none for a bone).
class CScaleFunctionAdapter : public CFunctionAdapter
{
public:
    CScaleFunctionAdapter(CFunctionBox* scale, CFunctionBox* reference);

    bool AllowReshapeConstant() override { return true; }
    bool AllowConstantKeyFrame() const override { return true; }
    // Replaces the function in the box by one of the kind, converted from
    // it; velocity-based without a reference box gives a spline.
    void ChangeCurveType(enSPCurveType type) override;
    enSPCurveType GetCurveType() override;
    void ValidateKeyPointMove(short, double&) override {}

private:
    CFunctionBox* m_reference = nullptr;
};

// A camera's field of view, 10 to 150.
class CFOVFunctionAdapter : public CFixedCurveFunctionAdapter
{
public:
    explicit CFOVFunctionAdapter(CFunctionBox* box);

    C2DPoint MoveControlPoint(short id, enPointMode mode, double frame, double value) override;
    void ValidateKeyPointMove(short number, double& value) override;
    void SetClippingValues() override;
};

// A peg's velocity along its motion path: 0 at the first key, 100 at the
// last, never falling in between.
class CVelocityFunctionAdapter : public CFixedCurveFunctionAdapter
{
public:
    explicit CVelocityFunctionAdapter(CFunctionBox* box);

    bool AllowReshapeConstant() override { return false; }
    void ReshapeConstant(double) override {}
    void ReshapeConstantOneSegment(short, double) override {}
    C2DPoint MoveControlPoint(short id, enPointMode mode, double frame, double value) override;
    // Never constant, and the neighbours' handles keep the curve rising.
    void AddPoint(bool useLinear, bool constant, double frame, double value, bool keepShape) override;
    void ValidateKeyPointMove(short number, double& value) override;
    void SetClippingValues() override;
};
