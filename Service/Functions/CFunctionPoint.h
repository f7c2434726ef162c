#pragma once

#include "Service/Functions/C2DPoint.h"

#include <memory>

class CPersistentStore;

// One key of a scalar function: x is its frame, y its value.
class CFunctionPoint : public C2DPoint
{
public:
    CFunctionPoint() = default;
    virtual ~CFunctionPoint() = default;

    // A size estimate for undo bookkeeping, the same for every kind.
    virtual int GetSize() const { return 32; }
    virtual std::unique_ptr<CFunctionPoint> Clone() const = 0;
    virtual short GetRightControlPointID() const = 0;
    virtual short GetLeftControlPointID() const = 0;
    virtual void SetLeftControlPointID(short id) = 0;
    virtual void SetRightControlPointID(short id) = 0;
    virtual CUIControlPoint* GetRightControlPoint() = 0;
    virtual CUIControlPoint* GetLeftControlPoint() = 0;
    virtual CUIControlPoint* GetUIControlPoints() = 0;
    virtual C2DPoint ValidateControlPointMove(CUIControlPoint* handle, double frame, double value) = 0;
    // Frame, value, point mode, point number and constant flag of a key of any kind.
    virtual void Convert(const CFunctionPoint& other);
    // frame += dFrame; the value gets dValue added, or is multiplied by
    // scale when dValue is exactly 0.
    virtual void Offset(double dFrame, double dValue, double scale);
    virtual void Load(CPersistentStore& store);
    virtual void Store(CPersistentStore& store) const;
    // Sets value and frame; keys with handles place them from the tangent.
    virtual void SetKeyPointValue(double frame, double value, const C2DPoint& tangent);
    // The bytes one stored key takes at a file version, for checking counts
    // read from a file before anything is made.
    virtual int GetStoredSize(int fileVersion) const;

    double GetFrame() const { return x; }
    double GetValue() const { return y; }
    void SetFrame(double frame) { x = frame; }
    void SetValue(double value) { y = value; }
    short GetPointMode() const { return m_pointMode; }
    void SetPointMode(short mode) { m_pointMode = mode; }
    short GetPointNumber() const { return m_pointNumber; }
    void SetPointNumber(short number) { m_pointNumber = number; }
    bool IsConstant() const { return m_constant; }
    void SetConstant(bool constant) { m_constant = constant; }

    // Key records carry the constant flag from this file version on.
    static constexpr int kVersionConstantKeys = 53;

protected:
    CFunctionPoint(const CFunctionPoint&) = default;
    CFunctionPoint& operator=(const CFunctionPoint&) = default;

private:
    short m_pointMode = 0;
    short m_pointNumber = 0;
    bool m_constant = false;
};

// The keys of the kinds without handles (linear and velocity-based): no
// handles, ids 0, id setters ignored.
template <class Derived>
class CFunctionPointWithoutHandles : public CFunctionPoint
{
public:
    std::unique_ptr<CFunctionPoint> Clone() const override
    {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
    short GetRightControlPointID() const override { return 0; }
    short GetLeftControlPointID() const override { return 0; }
    void SetLeftControlPointID(short) override {}
    void SetRightControlPointID(short) override {}
    CUIControlPoint* GetRightControlPoint() override { return nullptr; }
    CUIControlPoint* GetLeftControlPoint() override { return nullptr; }
    CUIControlPoint* GetUIControlPoints() override { return nullptr; }
    C2DPoint ValidateControlPointMove(CUIControlPoint*, double, double) override { return C2DPoint(); }
};

// Ordering predicates for binary searches over a key list.
bool CompareKeyPointPred(const CFunctionPoint* a, const CFunctionPoint* b);
bool ComparePred(const CFunctionPoint* a, const CFunctionPoint* b);
