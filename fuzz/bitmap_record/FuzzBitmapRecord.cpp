// The stored record of a project bitmap: inline pixels (versions before 58,
// or behind a true flag) and cache paths. The first input byte picks the
// file version the record is read as. Every bitmap that loads has an area
// of its own size; paths found nowhere give the placeholder.

#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Bitmap/BM_QVXBitmap.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Persistence/UT_Cache.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"

#include "fuzz/FuzzSupport.h"
#include "fuzz/stored_form/FuzzStoredForm.h"

#include <string>

namespace {

constexpr int kVersions[] = {76, 58, 57, 32, 31};

std::string Inline(std::uint32_t size, int width, int height, int depth, bool flag)
{
    DB_MemFile mem;
    CPersistentStore store(&mem, false);
    if (flag)
        store << true;
    store << size << width << height << depth;
    for (std::uint32_t i = 0; i < size; ++i)
        store << static_cast<unsigned char>(i * 13);
    store << false;
    return CvnFuzz::BytesOf(mem);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    CvnFuzz::EnsureApplication();
    // The search looks in the cache folders, which the cache clears when it
    // starts: they are the scratch folder's.
    UT_Cache::SetGeneralCacheFolderForTesting(UT_String(CvnFuzz::Scratch()) + "/cache/");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    BM_QVXBitmap bitmap;
    if (!CvnFuzz::ReadVersioned(data, size, kVersions, [&](CPersistentStore& store) { bitmap.Load(store); }))
        return 0;
    if (const BM_Bitmap* map = bitmap.GetBitmap()) {
        const auto* rows = dynamic_cast<const BM_UncompressedBitmap*>(map);
        if (!rows || std::uint64_t(rows->GetRowBytes()) * rows->GetHeight() != map->GetBufferSize())
            CvnFuzz::Fail("a loaded bitmap's area does not fit its rows");
    }
    return 0;
}

extern "C" int CvnFuzzWriteSeeds(const char* folder)
{
    const std::string dir = folder;
    CvnFuzz::WriteFile(dir + "/inline-57-rgb24", CvnFuzz::VersionedSeed(2, Inline(8, 2, 1, 24, false)));
    CvnFuzz::WriteFile(dir + "/inline-57-rgba32", CvnFuzz::VersionedSeed(2, Inline(8, 2, 1, 32, false)));
    CvnFuzz::WriteFile(dir + "/inline-58-flagged", CvnFuzz::VersionedSeed(1, Inline(8, 2, 1, 24, true)));
    CvnFuzz::WriteFile(dir + "/inline-31-bgr24", CvnFuzz::VersionedSeed(4, Inline(12, 3, 1, 24, false)));
    CvnFuzz::WriteFile(dir + "/inline-57-empty", CvnFuzz::VersionedSeed(2, Inline(0, 0, 0, 0, false).substr(0, 4)));
    LLVMFuzzerInitialize(nullptr, nullptr);
    BM_QVXBitmap paths(new BM_PixelMap<BM_PixelGray8>(2, 2));
    paths.UpdatePath(PL_FileSpec("/cache/Bitmap1.tga"), true);
    paths.UpdatePath(PL_FileSpec("/project/scene/Bitmap1.tga"), false);
    DB_MemFile mem;
    CPersistentStore store(&mem, false);
    paths.Store(store);
    CvnFuzz::WriteFile(dir + "/paths-76", CvnFuzz::VersionedSeed(0, CvnFuzz::BytesOf(mem)));
    return 0;
}
