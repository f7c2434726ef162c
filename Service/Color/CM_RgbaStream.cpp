#include "Service/Color/CM_RgbaStream.h"

#include "Service/Persistence/CPersistentStore.h"

CPersistentStore& operator<<(CPersistentStore& store, const CM_Rgba& colour)
{
    return store << colour.m_red << colour.m_green << colour.m_blue << colour.m_alpha;
}

// All four bytes are read before the colour changes.
CPersistentStore& operator>>(CPersistentStore& store, CM_Rgba& colour)
{
    CM_Rgba read;
    store >> read.m_red >> read.m_green >> read.m_blue >> read.m_alpha;
    colour = read;
    return store;
}
