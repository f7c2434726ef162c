/*
 * Copies, stores, loads and orders the points of a path. Load and Store must keep the same field
 * order and version test, and GetStoredSize must agree with both.
 */
#include "Service/Functions/C3DFunctionPoint.h"

#include "Service/Persistence/CPersistentStore.h"

std::unique_ptr<C3DFunctionPoint> C3DFunctionPoint::Clone() const
{
    return std::unique_ptr<C3DFunctionPoint>(new C3DFunctionPoint(*this));
}

// Takes only the base fields, so points of different derived kinds can be copied into one another.
void C3DFunctionPoint::CopyPointFields(const C3DFunctionPoint& other)
{
    SetPoint(other);
    m_number = other.m_number;
    m_frame = other.m_frame;
    m_lockedInTime = other.m_lockedInTime;
    m_constant = other.m_constant;
    m_lockedInSpace = other.m_lockedInSpace;
}

void C3DFunctionPoint::Load(CPersistentStore& store)
{
    C3DPoint::Load(store);
    // Read into a local first, so that the range checks run before the member is set; the negated
    // test below also turns a NaN into 0.
    double frame = 0.0;
    store >> m_number >> frame >> m_lockedInSpace >> m_lockedInTime;
    // Frames from a file are kept within what every frame look-up can index.
    if (!(frame >= 0.0))
        frame = 0.0;
    if (frame > kMaxFrame)
        frame = kMaxFrame;
    m_frame = frame;
    // Points from files before the flag existed load as not constant.
    m_constant = false;
    if (store.GetFileVersion() >= kVersionConstantPoints)
        store >> m_constant;
}

void C3DFunctionPoint::Store(CPersistentStore& store) const
{
    C3DPoint::Store(store);
    store << m_number << m_frame << m_lockedInSpace << m_lockedInTime;
    if (store.GetFileVersion() >= kVersionConstantPoints)
        store << m_constant;
}

int C3DFunctionPoint::GetStoredSize(int fileVersion) const
{
    // Three floats, a short, a double and two one-byte flags make 12 + 2 + 8 + 2 = 24; the
    // constant flag adds one.
    return fileVersion >= kVersionConstantPoints ? 25 : 24;
}

bool CompareFrameNumberPred(const C3DFunctionPoint* a, const C3DFunctionPoint* b)
{
    // Strictly less, as the standard searches require: points on equal frames count as equivalent.
    return a->GetFrame() < b->GetFrame();
}

bool CompareKeyPointNumberPred(const C3DFunctionPoint* a, const C3DFunctionPoint* b)
{
    return a->GetPointNumber() < b->GetPointNumber();
}
