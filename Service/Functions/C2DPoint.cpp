/*
 * Saves and restores points in a fixed order: x and y as floats, then the id for a control point.
 * Each Load must read exactly what its Store wrote.
 */
#include "Service/Functions/C2DPoint.h"

#include "Service/Persistence/CPersistentStore.h"

void C2DPoint::Load(CPersistentStore& store)
{
    float fx = 0.0f;
    float fy = 0.0f;
    // The reads go through floats because Store writes floats; reading straight into the doubles
    // would not match them.
    store >> fx >> fy;
    x = fx;
    y = fy;
}

void C2DPoint::Store(CPersistentStore& store) const
{
    store << static_cast<float>(x) << static_cast<float>(y);
}

void CUIControlPoint::Load(CPersistentStore& store)
{
    C2DPoint::Load(store);
    store >> m_id;
}

void CUIControlPoint::Store(CPersistentStore& store) const
{
    C2DPoint::Store(store);
    store << m_id;
}
