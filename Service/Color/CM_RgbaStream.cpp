/*
 * Writes and reads the four channels in one order; changing it in a single operator would swap the
 * channels of stored colours.
 */
#include "Service/Color/CM_RgbaStream.h"

#include "Service/Persistence/CPersistentStore.h"

CPersistentStore& operator<<(CPersistentStore& store, const CM_Rgba& colour)
{
    return store << colour.m_red << colour.m_green << colour.m_blue << colour.m_alpha;
}

CPersistentStore& operator>>(CPersistentStore& store, CM_Rgba& colour)
{
    return store >> colour.m_red >> colour.m_green >> colour.m_blue >> colour.m_alpha;
}
