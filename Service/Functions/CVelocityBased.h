#pragma once

#include "Service/Functions/CFunctionBase.h"

class CFunctionBox;

// A key of a velocity-based function: no handles.
class CVelocityBasedPoint : public CFunctionPointWithoutHandles<CVelocityBasedPoint>
{
public:
    CVelocityBasedPoint() = default;
    CVelocityBasedPoint(const CVelocityBasedPoint&) = default;
};

// A function that follows the timing of a reference function (a peg's
// velocity along its motion path): between two keys it covers the same
// share of its change as the reference covers of its own over those frames.
// Without a reference function, or where the reference is flat, it runs in
// a straight line.
class CVelocityBased : public CFunctionBase
{
public:
    static constexpr unsigned short kTypeId = 303;

    CVelocityBased();

    // The box of the reference function; not owned, not stored.
    void SetReferenceFunction(CFunctionBox* box) { m_reference = box; }
    CFunctionBox* GetReferenceFunction() const { return m_reference; }

    bool AllowReshape() override { return false; }
    void Reshape(short) override {}
    void ReshapeOneSegment(short, short) override {}
    void ReshapeConstant(double value) override;
    void ReshapeConstantOneSegment(short number, double value) override;
    CUIControlPoint* GetControlPoint(short) override { return nullptr; }
    C2DPoint MoveControlPoint(short, enPointMode, double, double) override { return C2DPoint(); }
    short GetControlPointID(double, double) override { return 0; }
    void AddPoint(bool useLinear, bool constant, double frame, double value, bool keepShape) override;
    void RemovePoint(short number) override;
    CFunctionPoint* GetFunctionPoint(short number) override;
    std::unique_ptr<CFunctionBase> Duplicate(bool withKeys) override;
    void MakeCopy(CFunctionBase* from, bool withKeys) override;
    void DiscretizeCurve(CDiscretizedCurve& curve, double steps) const override;
    void AddNewCurvePoint(CDiscretizedCurve& curve, double frame, double value, bool constant) const override;
    double CurveValue(int i0, int i1, double frame) const override;
    void MovePoint(short number, double& value, double& frameOut) override;
    void SetConstantKeyFrame(short number, bool constant) override;
    std::unique_ptr<CFunctionPoint> MakeNewPointObject() override;

    using CFunctionBase::ChangeDuration;
    // The reference function and then this one are extended or cut at their end.
    virtual void ChangeDuration(short duration);
    // The keys of any kind of function as velocity-based keys; default
    // value, flag and reference stay.
    virtual void Convert(const CFunctionBase& from);

private:
    // The reference function, or null when none is connected.
    const CFunctionBase* Reference() const;
    // The value at a frame between keys a and b, given the reference's
    // values r0 and r1 at their frames.
    double Between(const CFunctionPoint& a, const CFunctionPoint& b, double r0, double r1, double frame) const;

    CFunctionBox* m_reference = nullptr;
};
