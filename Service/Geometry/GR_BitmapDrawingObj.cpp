#include "Service/Geometry/GR_BitmapDrawingObj.h"

#include "Service/Geometry/CDatabaseManager_Bitmaps_p.h"

#include "Service/Bitmap/BM_QVXBitmap.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/CTypeInfoRepository.h"

CVN_REGISTER_STORED_CLASS(GR_BitmapDrawingObj, "BitmapDrawingObj", GR_BitmapDrawingObj::kTypeId)

// Bitmap drawings are stored and loaded through the database manager.
[[maybe_unused]] static const bool s_storeOperations = GR_InstallBitmapDrawingOperations();

GR_BitmapDrawingObj::~GR_BitmapDrawingObj()
{
    delete m_bitmap;
}

void GR_BitmapDrawingObj::Store(CPersistentStore& store) const
{
    store << (m_bitmap != nullptr);
    if (m_bitmap)
        m_bitmap->Store(store);
}

void GR_BitmapDrawingObj::Load(CPersistentStore& store)
{
    // Old streams carry an unused word first.
    if (store.GetFileVersion() <= CPersistentStore::kUtf8StringVersion) {
        int unused = 0;
        store >> unused;
    }
    bool hasBitmap = false;
    store >> hasBitmap;
    if (!hasBitmap)
        return;
    auto* bitmap = new BM_QVXBitmap;
    try {
        bitmap->Load(store);
    } catch (...) {
        delete bitmap;
        throw;
    }
    delete m_bitmap;
    m_bitmap = bitmap;
}
