#pragma once

#include "Service/Persistence/CPersistentObjBase.h"
#include "Service/UtilitiesSrv/UT_String.h"

// A bitmap whose pixels live in a cache file and, once saved, in a file of
// the project. So far only its stored form: the two paths.
class BM_QVXBitmap : public CPersistentObjBase
{
public:
    static constexpr unsigned short kTypeId = 401;

    const UT_String& GetCachePath() const { return m_cachePath; }
    const UT_String& GetFilePath() const { return m_filePath; }
    void SetPaths(const UT_String& cachePath, const UT_String& filePath)
    {
        m_cachePath = cachePath;
        m_filePath = filePath;
    }

    // Writes a false flag, the cache path and the file path, and records the
    // pair in the store's bitmap references.
    void Store(CPersistentStore& store) const override;
    // Under a bitmap-location override the cache file is looked for in that
    // folder; a missing image file adds a load warning to the store.
    void Load(CPersistentStore& store) override;

private:
    UT_String m_cachePath;
    UT_String m_filePath;
};
