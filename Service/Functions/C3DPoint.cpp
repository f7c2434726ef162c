/*
 * Does coordinate arithmetic for positions and stores them as three floats in the order x, y, z.
 */
#include "Service/Functions/C3DPoint.h"

#include "Service/Persistence/CPersistentStore.h"

#include <cmath>

void C3DPoint::Offset(const C3DPoint& p)
{
    x += p.x;
    y += p.y;
    z += p.z;
}

void C3DPoint::Subtract(const C3DPoint& p)
{
    x -= p.x;
    y -= p.y;
    z -= p.z;
}

// With a->x 2, b->x 6 and r 0.25, x becomes 1.5 + 1.5 = 3. An r outside 0 to 1 extends the line
// past its ends.
void C3DPoint::Interpolate(const C3DPoint* a, const C3DPoint* b, double r)
{
    x = static_cast<float>(a->x * (1.0 - r) + b->x * r);
    y = static_cast<float>(a->y * (1.0 - r) + b->y * r);
    z = static_cast<float>(a->z * (1.0 - r) + b->z * r);
}

double C3DPoint::Distance(const C3DPoint* p) const
{
    const double dx = x - p->x;
    const double dy = y - p->y;
    const double dz = z - p->z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

void C3DPoint::Store(CPersistentStore& store) const
{
    store << x << y << z;
}

// Must read in the order Store writes, as no field carries a name.
void C3DPoint::Load(CPersistentStore& store)
{
    store >> x >> y >> z;
}
