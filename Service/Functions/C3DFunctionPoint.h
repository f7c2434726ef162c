#pragma once

#include "Service/Functions/C3DPoint.h"

#include <memory>

class CPersistentStore;

// One point of a path: a key frame when locked in time, else a motion point
// whose frame the path computes from its place along the path.
class C3DFunctionPoint : public C3DPoint
{
public:
    // Points carry their constant flag from this file version on.
    static constexpr int kVersionConstantPoints = 53;
    // Frames are 16-bit wherever they are narrowed; stored ones are kept in range.
    static constexpr double kMaxFrame = 32767.0;

    C3DFunctionPoint() = default;
    C3DFunctionPoint(bool lockedInSpace, bool lockedInTime)
        : m_lockedInTime(lockedInTime)
        , m_lockedInSpace(lockedInSpace)
    {}
    virtual ~C3DFunctionPoint() = default;

    virtual std::unique_ptr<C3DFunctionPoint> Clone() const;
    virtual void Load(CPersistentStore& store);
    virtual void Store(CPersistentStore& store) const;
    // The bytes one stored point takes at a file version.
    virtual int GetStoredSize(int fileVersion) const;

    short GetPointNumber() const { return m_number; }
    void SetPointNumber(short number) { m_number = number; }
    double GetFrame() const { return m_frame; }
    void SetFrame(double frame) { m_frame = frame; }
    bool GetLockedInTime() const { return m_lockedInTime; }
    void SetLockInTime(bool locked) { m_lockedInTime = locked; }
    bool GetLockedInSpace() const { return m_lockedInSpace; }
    void SetLockInSpace(bool locked) { m_lockedInSpace = locked; }
    bool IsConstant() const { return m_constant; }
    void SetConstant(bool constant) { m_constant = constant; }
    const C3DPoint& Position() const { return *this; }
    // Position, number, frame and the three flags of a point of any kind.
    void CopyPointFields(const C3DFunctionPoint& other);

protected:
    C3DFunctionPoint(const C3DFunctionPoint&) = default;
    C3DFunctionPoint& operator=(const C3DFunctionPoint&) = default;

private:
    short m_number = 0;
    double m_frame = 0.0;
    bool m_lockedInTime = false;
    bool m_constant = false;
    bool m_lockedInSpace = false;
};

// Ordering predicates for the searches of a point list.
bool CompareFrameNumberPred(const C3DFunctionPoint* a, const C3DFunctionPoint* b);
bool CompareKeyPointNumberPred(const C3DFunctionPoint* a, const C3DFunctionPoint* b);
