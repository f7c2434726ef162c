#pragma once

#include "Service/Functions/C3DFunction.h"

// A point of a linear path: always a key frame.
class C3DInterpolationPoint : public C3DFunctionPoint
{
public:
    C3DInterpolationPoint()
        : C3DFunctionPoint(false, true)
    {}
    C3DInterpolationPoint(const C3DInterpolationPoint&) = default;

    std::unique_ptr<C3DFunctionPoint> Clone() const override;
};

// A path in straight lines from key frame to key frame (a peg's pivot
// path). Its sampled form holds one curve point and one frame point per
// point, and is rebuilt whenever a point is added or moved.
class C3DInterpolation : public C3DFunction
{
public:
    static constexpr unsigned short kTypeId = 302;

    C3DInterpolation();
    explicit C3DInterpolation(const C3DPoint& defaultValue);
    C3DInterpolation(const C3DPoint& defaultValue, short frame, const C3DPoint& p);
    C3DInterpolation(const C3DPoint& defaultValue, short frame1, const C3DPoint& p1, short frame2, const C3DPoint& p2,
                     bool depthLocked);

    std::unique_ptr<C3DFunction> Duplicate(bool copyPoints) override;
    void MakeCopy(C3DFunction* source) override;
    C3DPoint ValueAt(double frame, bool flag = false, C3DPoint* first = nullptr, C3DPoint* second = nullptr) override;
    void DiscretizeCurve(bool force) override;
    // A negative frame, an occupied frame or a position already on the
    // path (with the test) adds nothing; every point is a key frame.
    void AddPoint(bool constant, const C3DPoint& position, double frame, short& number, bool lockedInTime, bool test,
                  double tolerance) override;
    void MovePoint(short number, const C3DPoint& position, double& frame) override;
    std::unique_ptr<C3DFunctionPoint> MakeNewPointObject() override;

    using C3DFunction::ChangeDuration;
    // Rescales the key frames so that the path ends at frame duration − 1.
    virtual void ChangeDuration(int duration);
};
