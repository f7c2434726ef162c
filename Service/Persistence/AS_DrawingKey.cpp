#include "Service/Persistence/AS_DrawingKey.h"

#include "Service/Persistence/CPersistentStore.h"

void AS_DrawingKey::Store(CPersistentStore& store) const
{
    // As Load reads it: a store of an older version has no room for the
    // fields that came later.
    store << scene << level << drawing;
    if (store.GetFileVersion() > kLastVersionWithoutElement)
        store << element;
    if (store.GetFileVersion() > kLastVersionWithoutSubKey)
        store << subKey;
}

void AS_DrawingKey::Load(CPersistentStore& store)
{
    AS_DopeSheetId s = scene;
    std::int32_t l = level;
    std::int32_t d = drawing;
    UT_Id e = element;
    int k = subKey;
    store >> s >> l >> d;
    if (store.GetFileVersion() > kLastVersionWithoutElement)
        store >> e;
    if (store.GetFileVersion() > kLastVersionWithoutSubKey)
        store >> k;
    *this = AS_DrawingKey(s, l, d, e, k);
}
