// The stored bitmap drawing: the leading word of old streams, the has-bitmap
// flag and the bitmap's record. The first input byte picks the file version.
// Whatever loads answers its boxes and a lasso test.

#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Bitmap/BM_QVXBitmap.h"
#include "Service/Geometry/GR_BezierPath2d.h"
#include "Service/Geometry/GR_BitmapDrawingObj.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/UT_Cache.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"

#include "fuzz/FuzzSupport.h"
#include "fuzz/stored_form/FuzzStoredForm.h"

#include <cmath>
#include <string>

namespace {

// The seeds name their versions by position here: 0 is 76, 2 is 32 and 3 is 31. A reordered table
// would store other versions under the same seed names.
constexpr int kVersions[] = {76, 58, 32, 31};

std::string Seed(std::size_t versionIndex, const GR_BitmapDrawingObj& drawing)
{
    return CvnFuzz::StoredSeed(kVersions, versionIndex, [&](CPersistentStore& store) {
        // Old streams carry a word ahead of the drawing's record. It is written here by hand, and
        // before Store, so that it leads the stream.
        if (kVersions[versionIndex] <= GR_BitmapDrawingObj::kVersionLeadingWord)
            store << 0;
        drawing.Store(store);
    });
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    CvnFuzz::EnsureApplication();
    // The cache clears its folders when it starts, so they are put under the scratch folder.
    UT_Cache::SetGeneralCacheFolderForTesting(UT_String(CvnFuzz::Scratch()) + "/cache/");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    GR_BitmapDrawingObj drawing;
    // A read that fails ends the input here, so the checks below only meet a drawing whose load
    // went through.
    if (!CvnFuzz::ReadVersioned(data, size, kVersions, [&](CPersistentStore& store) { drawing.Load(store); }))
        return 0;
    const GR_Box2d box = drawing.GetWorldBBox();
    // An empty box is accepted. Any other must run from exactly -2500 to 2500 in x, whatever the
    // bitmap's size; its upper y may vary but must be finite.
    if (!box.IsEmpty() && (box.m_min.x != -2500 || box.m_max.x != 2500 || !std::isfinite(box.m_max.y)))
        CvnFuzz::Fail("a bitmap drawing's box is not 5000 wide and finite");
    using P = GR_BezierPath2d::Point;
    GR_BezierPath2d lasso;
    // A closed triangle, its first point repeated at the end. Its slanted side passes through (0,
    // 0), the middle of the box's width.
    lasso.SetChecked({P(-10, -10), P(10, -10), P(10, 10), P(-10, -10)}, {}, 1);
    if (drawing.GetBitmap() && drawing.GetBitmap()->GetWidth() > 0 && !drawing.IsIntersecting(lasso))
        CvnFuzz::Fail("a lasso at the centre misses a bitmap drawing");
    return 0;
}

extern "C" int CvnFuzzWriteSeeds(const char* folder)
{
    const std::string dir = folder;
    // Called by hand so that the application and the cache folder are set before any bitmap is
    // made.
    LLVMFuzzerInitialize(nullptr, nullptr);
    CvnFuzz::WriteFile(dir + "/empty-76", Seed(0, GR_BitmapDrawingObj()));
    CvnFuzz::WriteFile(dir + "/empty-31", Seed(3, GR_BitmapDrawingObj()));
    auto* bitmap = new BM_QVXBitmap(new BM_PixelMap<BM_PixelGray8>(4, 2));
    bitmap->UpdatePath(PL_FileSpec("/cache/Bitmap1.tga"), true);
    bitmap->UpdatePath(PL_FileSpec("/project/scene/Bitmap1.tga"), false);
    const GR_BitmapDrawingObj drawing(bitmap);
    CvnFuzz::WriteFile(dir + "/paths-76", Seed(0, drawing));
    CvnFuzz::WriteFile(dir + "/paths-32", Seed(2, drawing));
    return 0;
}
