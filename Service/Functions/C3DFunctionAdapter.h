#pragma once

#include "Service/Functions/CDiscretizedCurve.h"
#include "Service/Functions/CFunctionAdapter.h"

#include <vector>

class C3DFunction;
class C3DFunctionBox;
class C3DPoint;

// A path point as the function editor sees one axis of it. Its one handle
// is never placed; ids answer −1.
class CAdapted3DPoint : public CFunctionPoint
{
public:
    CAdapted3DPoint() = default;
    CAdapted3DPoint(const CAdapted3DPoint&) = default;

    std::unique_ptr<CFunctionPoint> Clone() const override;
    short GetRightControlPointID() const override { return -1; }
    short GetLeftControlPointID() const override { return -1; }
    void SetLeftControlPointID(short) override {}
    void SetRightControlPointID(short) override {}
    CUIControlPoint* GetRightControlPoint() override { return &m_handle; }
    CUIControlPoint* GetLeftControlPoint() override { return &m_handle; }
    CUIControlPoint* GetUIControlPoints() override { return nullptr; }
    C2DPoint ValidateControlPointMove(CUIControlPoint*, double, double) override { return C2DPoint(x, y); }

private:
    CUIControlPoint m_handle;
};

// One coordinate of the path in a box, as a scalar function of the frame.
// Its own key list mirrors the path's points and is rebuilt from the path;
// edits change the path. An empty box reads as a function without keys.
class C3DFunctionAdapter : public CFunctionAdapterBase
{
public:
    // A fixed underlying type: an axis outside 0 to 2 is a value the adapter holds.
    enum eAxis : int { eX = 0, eY = 1, eZ = 2 };

    // The axis coordinate of a position; 0 for an axis outside 0 to 2.
    static float Coordinate(const C3DPoint& p, eAxis axis);
    // Replaces the axis coordinate; an axis outside 0 to 2 writes nothing.
    static void SetCoordinate(C3DPoint& p, eAxis axis, float value);

    C3DFunctionAdapter(C3DFunctionBox* box, bool flag, eAxis axis);
    ~C3DFunctionAdapter() override;

    bool AllowReshape() override { return false; }
    void Reshape(short) override {}
    void ReshapeOneSegment(short, short) override {}
    void ReshapeConstant(double) override {}
    void ReshapeConstantOneSegment(short, double) override {}
    CUIControlPoint* GetControlPoint(short) override { return nullptr; }
    C2DPoint MoveControlPoint(short, enPointMode, double, double) override { return C2DPoint(); }
    short GetControlPointID(double, double) override { return 0; }
    void AddPoint(bool useLinear, bool constant, double frame, double value, bool test) override;
    void RemovePoint(short number) override;
    CFunctionPoint* GetFunctionPoint(short) override { return nullptr; }
    std::unique_ptr<CFunctionBase> Duplicate(bool) override { return nullptr; }
    void MakeCopy(CFunctionBase*, bool) override {}
    double ValueAt(double frame) const override;
    // curve must be a CDiscretized3DCurveAdapter; any other is left alone.
    void DiscretizeCurve(CDiscretizedCurve& curve, double steps) const override;
    void AddNewCurvePoint(CDiscretizedCurve&, double, double, bool) const override {}
    double CurveValue(int i0, int i1, double frame) const override;
    void MovePoint(short number, double& value, double& frameOut) override;
    void SetConstantKeyFrame(short number, bool constant) override;
    short GetKeyPointNumber(double frame) const override;
    bool IsKeyPoint(double frame) const override;
    using CFunctionBase::GetPointList;
    // Rebuilds the mirror of the path's points, then returns it.
    CFunctionPointList& GetPointList() override;
    std::unique_ptr<CFunctionPoint> MakeNewPointObject() override { return nullptr; }
    void OffsetFunction(double delta) override;

    bool AllowReshapeConstant() override { return false; }
    bool AllowConstantKeyFrame() const override { return true; }
    void ChangeCurveType(enSPCurveType) override {}

    using CFunctionBase::ChangeDuration;
    virtual void ChangeDuration(short) {}
    using CFunctionBase::DuplicatePoint;
    // Copies the axis value at one frame into a key frame at another.
    virtual short DuplicatePoint(int fromFrame, int toFrame, bool makeSourceKey, int& index);
    virtual void SetLockedInTime(short number, double frame, bool lock);
    virtual bool GetLockedInTime(short number);
    virtual void SetLockedInSpace(short number, double frame, bool lock);
    virtual double GetMax() { return 0.0; }
    virtual double GetMin() { return 0.0; }

    // A key frame at the frame whose axis coordinate is the value, the other
    // coordinates the path's own there; index receives its number.
    void DelegateAddPoint(bool constant, double frame, double value, short& index, bool test);
    eAxis GetAxis() const { return m_axis; }
    void SetAxis(eAxis axis) { m_axis = axis; }
    // The box itself, for editors that put a saved copy back during a drag.
    C3DFunctionBox* GetBox() const { return m_box; }

private:
    C3DFunction* Path() const;
    void RebuildPointList();

    eAxis m_axis;
    C3DFunctionBox* m_box;
    bool m_flag;
};

// The sampled path as a sampled curve of one axis, for the editor to draw.
class CDiscretized3DCurveAdapter : public CDiscretizedCurve
{
public:
    CDiscretized3DCurveAdapter() = default;

    std::unique_ptr<CDiscretizedCurve> Duplicate() const override { return nullptr; }
    // Empties the own samples and the adapted path's sampled form.
    void ClearAll() override;
    int GetCurveLength() const override;
    void AppendCurvePoint(const CCurvePoint&) override {}
    void GetCurvePoint(int i, CCurvePoint& out) const override;
    void SetCurvePoint(int, const CCurvePoint&) override {}
    double GetMin() const override;
    double GetMax() const override;
    void GetBounds(double& minFrame, double& maxFrame, double& minValue, double& maxValue) const override;

    void SetSelectedAxis(C3DFunctionAdapter::eAxis axis) { m_axis = axis; }
    // Samples the path and takes its axis: a held value ends in a step.
    void SetAdaptedCurve(C3DFunction* path);

private:
    C3DFunction* m_path = nullptr;
    C3DFunctionAdapter::eAxis m_axis = C3DFunctionAdapter::eX;
    std::vector<CCurvePoint> m_own;
};
