#pragma once

#include "Service/Functions/CFunctionBase.h"

// A key of a spline with its two handles, absolute positions in the
// (frame, value) plane: moving the key moves its handles only explicitly.
class CSplinePoint : public CFunctionPoint
{
public:
    CSplinePoint() = default;
    CSplinePoint(const CSplinePoint&) = default;
    CSplinePoint& operator=(const CSplinePoint&) = default;

    std::unique_ptr<CFunctionPoint> Clone() const override;
    short GetRightControlPointID() const override { return m_right.GetControlPointID(); }
    short GetLeftControlPointID() const override { return m_left.GetControlPointID(); }
    void SetLeftControlPointID(short id) override { m_left.SetControlPointID(id); }
    void SetRightControlPointID(short id) override { m_right.SetControlPointID(id); }
    CUIControlPoint* GetRightControlPoint() override { return &m_right; }
    CUIControlPoint* GetLeftControlPoint() override { return &m_left; }
    CUIControlPoint* GetUIControlPoints() override { return nullptr; }
    C2DPoint ValidateControlPointMove(CUIControlPoint*, double, double) override { return C2DPoint(); }
    // The key moves as any key; the handles move by dFrame and have their
    // values scaled when scale is not 1, else dValue added.
    void Offset(double dFrame, double dValue, double scale) override;
    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;
    // Handles from the tangent, one frame wide when it is wider than 0.03.
    void SetKeyPointValue(double frame, double value, const C2DPoint& tangent) override;
    int GetStoredSize(int fileVersion) const override;

    void SetLeftControlPoint(const CUIControlPoint& handle) { m_left = handle; }
    void SetRightControlPoint(const CUIControlPoint& handle) { m_right = handle; }
    const CUIControlPoint& Left() const { return m_left; }
    const CUIControlPoint& Right() const { return m_right; }
    // Both handles on the key itself.
    void PutHandlesOnKey();

private:
    CUIControlPoint m_right;
    CUIControlPoint m_left;
};

// A keyframed function whose segments are cubic Bezier curves in the
// (frame, value) plane: key A, A's right handle, B's left handle, key B.
// Every key of a spline is a CSplinePoint.
class CSpline : public CFunctionBase
{
public:
    static constexpr unsigned short kTypeId = 300;

    CSpline();
    explicit CSpline(float defaultValue);
    // One key with both handles on it.
    CSpline(float defaultValue, short frame, double value);
    // Two keys with horizontal handles a third of the way (truncated to whole
    // frames) towards each other, or on the keys when flat.
    CSpline(float defaultValue, short frame0, double value0, short frame1, double value1, bool flat);

    bool AllowReshape() override { return true; }
    void Reshape(short shape) override;
    void ReshapeOneSegment(short number, short shape) override;
    void ReshapeConstant(double value) override;
    void ReshapeConstantOneSegment(short number, double value) override;
    CUIControlPoint* GetControlPoint(short id) override;
    C2DPoint MoveControlPoint(short id, enPointMode mode, double frame, double value) override;
    short GetControlPointID(double frame, double value) override;
    void AddPoint(bool useLinear, bool constant, double frame, double value, bool keepShape) override;
    void RemovePoint(short number) override;
    CFunctionPoint* GetFunctionPoint(short number) override;
    std::unique_ptr<CFunctionBase> Duplicate(bool withKeys) override;
    void MakeCopy(CFunctionBase* source, bool withKeys) override;
    void DiscretizeCurve(CDiscretizedCurve& curve, double steps) const override;
    void AddNewCurvePoint(CDiscretizedCurve& curve, double frame, double value, bool constant) const override;
    double CurveValue(int i, int j, double frame) const override;
    void MovePoint(short number, double& value, double& frameOut) override;
    void SetConstantKeyFrame(short number, bool constant) override;
    std::unique_ptr<CFunctionPoint> MakeNewPointObject() override;
    short DuplicatePoint(int fromFrame, int toFrame, bool keyAtSource) override;
    void MakeCopyFromValues(std::vector<double>& values, int start, int count, bool flat) override;
    // The unit chord of the 1/128 bracket around the frame on segment i to j.
    C2DPoint GetTangentAtFrame(int i, int j, double frame) const override;

    // Keys at the source's key frames with handles from its one-sided slopes.
    virtual void Convert(const CFunctionBase& source);

    // The two curve points, 1/128 of the parameter apart, around the frame
    // on the segment from key i to key j.
    void GetSegmentAt(int i, int j, double frame, C2DPoint& before, C2DPoint& after) const;
    // The curve parameter of segment a to b at the frame, always in [0, 1].
    static double FindParameter(const CSplinePoint* a, const CSplinePoint* b, double frame);
    // The real roots of a·t³ + b·t² + c·t + d; count 0 when a is 0.
    static void FindCubicRealRoots(double a, double b, double c, double d, double& r1, double& r2, double& r3,
                                   int& count);
    // The handles of key n, inserted between a and b at parameter t (a de
    // Casteljau split); a and b are reshaped only with keepShape.
    static void SetControlPoints(double t, CSplinePoint* a, CSplinePoint* n, CSplinePoint* b, bool keepShape);

    // The continuity rules of a handle move: each updates frame and value to
    // the moved handle's final position.
    bool MoveControlPointValidateG0(short id, double& frame, double& value, CFunctionPoint* previous,
                                    CFunctionPoint* key, CFunctionPoint* next);
    bool MoveControlPointValidateG1(short id, double& frame, double& value, CFunctionPoint* previous,
                                    CFunctionPoint* key, CFunctionPoint* next);
    bool MoveControlPointValidateC1(short id, double& frame, double& value, CFunctionPoint* previous,
                                    CFunctionPoint* key, CFunctionPoint* next);
    // Rewrites the handles between neighbouring keys a and b with a shape 0 to 6.
    static void ReshapeOneSegment(short shape, CSplinePoint* a, CSplinePoint* b);

private:
    CSplinePoint* Key(std::size_t i) const;
};
