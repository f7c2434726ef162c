/*
 * Copies, moves and persists a plain key, and orders keys by number or by frame. Load and Store
 * must keep the same field order and version test, or files become unreadable.
 */
#include "Service/Functions/CFunctionPoint.h"

#include "Service/Persistence/CPersistentStore.h"

void CFunctionPoint::Convert(const CFunctionPoint& other)
{
    x = other.x;
    y = other.y;
    m_pointMode = other.m_pointMode;
    m_pointNumber = other.m_pointNumber;
    m_constant = other.m_constant;
}

void CFunctionPoint::Offset(double dFrame, double dValue, double scale)
{
    x += dFrame;
    // A nonzero dValue is added and scale is then ignored. With dValue 0 the value is multiplied,
    // so a scale of 1 changes only the frame.
    if (dValue == 0.0)
        y *= scale;
    else
        y += dValue;
}

void CFunctionPoint::Load(CPersistentStore& store)
{
    C2DPoint::Load(store);
    store >> m_pointMode >> m_pointNumber;
    // Files before kVersionConstantKeys carry no flag, so their keys load as not constant.
    m_constant = false;
    if (store.GetFileVersion() >= kVersionConstantKeys)
        store >> m_constant;
}

void CFunctionPoint::Store(CPersistentStore& store) const
{
    C2DPoint::Store(store);
    store << m_pointMode << m_pointNumber;
    if (store.GetFileVersion() >= kVersionConstantKeys)
        store << m_constant;
}

void CFunctionPoint::SetKeyPointValue(double frame, double value, const C2DPoint&)
{
    y = value;
    x = frame;
}

int CFunctionPoint::GetStoredSize(int fileVersion) const
{
    return fileVersion >= kVersionConstantKeys ? 13 : 12;
}

bool CompareKeyPointPred(const CFunctionPoint* a, const CFunctionPoint* b)
{
    return a->GetPointNumber() < b->GetPointNumber();
}

bool ComparePred(const CFunctionPoint* a, const CFunctionPoint* b)
{
    return a->GetFrame() < b->GetFrame();
}
