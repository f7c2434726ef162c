#pragma once

#include "Service/Functions/C3DFunction.h"

#include <vector>

class CFunctionBase;
class CFunctionBox;

// A point of a motion path with the tension, continuity and bias of the
// path's tangents through it.
class CCatmullPoint : public C3DFunctionPoint
{
public:
    // The preferences' tension, continuity and bias, read now.
    CCatmullPoint();
    CCatmullPoint(bool lockedInSpace, bool lockedInTime);
    CCatmullPoint(bool lockedInSpace, bool lockedInTime, float tension, float continuity, float bias);
    CCatmullPoint(const CCatmullPoint&) = default;

    std::unique_ptr<C3DFunctionPoint> Clone() const override;
    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;
    int GetStoredSize(int fileVersion) const override;

    float GetTension() const { return m_tension; }
    float GetContinuity() const { return m_continuity; }
    float GetBias() const { return m_bias; }
    void SetTension(float v) { m_tension = v; }
    void SetContinuity(float v) { m_continuity = v; }
    void SetBias(float v) { m_bias = v; }

private:
    float m_tension = 1.0f;
    float m_continuity = 0.0f;
    float m_bias = 0.0f;
};

// A peg's motion path: a Kochanek–Bartels spline through its points with
// chord-length weights, sampled into a polyline that the peg travels at the
// pace of its velocity function. Key frames fix their frames; motion points
// take theirs from the timing. Without a velocity function the pace is even.
class CCatmullCurve : public C3DFunction
{
public:
    static constexpr unsigned short kTypeId = 301;
    // A double followed the common body up to this file version.
    static constexpr int kVersionTrailingDouble = 31;
    // Constant z is stored from this file version on.
    static constexpr int kVersionConstantZ = 52;

    CCatmullCurve();
    CCatmullCurve(const C3DPoint& defaultValue, CFunctionBox* velocity);
    CCatmullCurve(const C3DPoint& defaultValue, short frame, const C3DPoint& p, CFunctionBox* velocity);
    CCatmullCurve(const C3DPoint& defaultValue, short frame1, const C3DPoint& p1, short frame2, const C3DPoint& p2,
                  CFunctionBox* velocity, bool depthLocked);

    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;
    std::unique_ptr<C3DFunction> Duplicate(bool copyPoints) override;
    void MakeCopy(C3DFunction* source) override;
    C3DPoint ValueAt(double frame, bool flag = false, C3DPoint* first = nullptr, C3DPoint* second = nullptr) override;
    void DiscretizeCurve(bool force) override;
    void AddPoint(bool constant, const C3DPoint& position, double frame, short& number, bool lockedInTime, bool test,
                  double tolerance) override;
    // The point at that list index.
    void MovePoint(short index, const C3DPoint& position, double& frame) override;
    // One key frame per frame; the inner points get no tension, continuity
    // or bias, the end points the preferences'.
    void MakeCopyFromPoints(const std::vector<C3DPoint>& positions, int firstFrame, int count,
                            CFunctionBox* velocity) override;
    std::unique_ptr<C3DFunctionPoint> MakeNewPointObject() override;

    bool IsConstantZ() const { return m_constantZ; }
    void SetConstantZ(bool constantZ);
    void SetVelocity(CFunctionBox* velocity) { m_velocity = velocity; }
    CFunctionBox* GetVelocityBox() const { return m_velocity; }
    // The velocity function the box holds now, or null.
    CFunctionBase* GetVelocity() const;
    void SetConstantInterval(short number, double unused, bool constant);
    // Times the curve points, frames the motion points and builds the frame
    // points; keyIndex holds the curve point of every point of the path.
    void ApplyVelocity(const std::vector<unsigned int>& keyIndex);

private:
    CFunctionBox* m_velocity = nullptr;
    bool m_constantZ = false;
};
