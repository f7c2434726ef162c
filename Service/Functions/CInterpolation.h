#pragma once

#include "Service/Functions/CFunctionBase.h"

// A key of a linear function: no handles.
class CInterpolationPoint : public CFunctionPointWithoutHandles<CInterpolationPoint>
{
public:
    CInterpolationPoint() = default;
    CInterpolationPoint(const CInterpolationPoint&) = default;
};

// A function that runs in straight lines from key to key (effect
// parameters, functions built from sampled values). Its sampled form is its
// keys only.
class CInterpolation : public CFunctionBase
{
public:
    static constexpr unsigned short kTypeId = 304;

    CInterpolation();
    // Two keys numbered 0 and 1; the caller passes frame0 < frame1.
    CInterpolation(float defaultValue, short frame0, double value0, short frame1, double value1);

    bool AllowReshape() override { return false; }
    void Reshape(short) override {}
    void ReshapeOneSegment(short, short) override {}
    void ReshapeConstant(double) override {}
    void ReshapeConstantOneSegment(short, double) override {}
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
    void MakeCopyFromValues(std::vector<double>& values, int firstFrame, int count, bool flat) override;

    // The keys of any kind of function, as straight-line keys (handles dropped).
    virtual void Convert(const CFunctionBase& from);
};
