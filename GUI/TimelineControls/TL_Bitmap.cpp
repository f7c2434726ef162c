#include "GUI/TimelineControls/TL_Bitmap.h"

TL_Bitmap::TL_Bitmap(TL_BitmapImplementation* implementation)
{
    SetImplementation(implementation);
}

TL_Bitmap::TL_Bitmap(const TL_Bitmap& other)
{
    SetImplementation(other.m_implementation);
}

TL_Bitmap& TL_Bitmap::operator=(const TL_Bitmap& other)
{
    SetImplementation(other.m_implementation);
    return *this;
}

TL_Bitmap::~TL_Bitmap()
{
    if (m_implementation)
        m_implementation->DecRef();
}

void TL_Bitmap::SetImplementation(TL_BitmapImplementation* implementation)
{
    if (implementation == m_implementation)
        return;
    // Take the new reference first: the old one may be the last holder of
    // an object that owns the new one.
    if (implementation)
        implementation->IncRef();
    if (m_implementation)
        m_implementation->DecRef();
    m_implementation = implementation;
}
