#pragma once

// Helpers of the bitmap tests: a fixture that turns bitmap caching on with
// its own cache folder, clock and a one-unit (100,000-byte) memory cache,
// and byte views of maps.

#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Persistence/UT_Cache.h"
#include "Service/Persistence/UT_SimpleCacheMgr.h"
#include "TestSupport/CvnTestTemp.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

class BitmapCacheTest : public ::testing::Test
{
protected:
    static constexpr int kBitmapType = 1;
    // One unit of the memory cache: a map this big fills it on its own.
    static constexpr unsigned kOneUnitSide = 160; // 160 x 160 x 4 = 102,400 bytes

    void SetUp() override
    {
        UT_Cache::SetGeneralCacheFolderForTesting(UT_String(temp.path()) + "/cache/");
        UT_Cache::SetOtherInstanceCheckForTesting([] { return false; });
        UT_Cache::SetClockForTesting([this] { return now; });
        UT_SimpleCacheMgr::Instance()->SetMaximumMemoryUsage(kBitmapType, UT_SimpleCacheMgr::kCostUnit);
        BM_Bitmap::Buffer::SetType(kBitmapType);
    }
    void TearDown() override
    {
        UT_SimpleCacheMgr::Instance()->ClearCache();
        BM_Bitmap::Buffer::SetType(BM_Bitmap::Buffer::kNoCacheType);
        if (UT_Cache::_instance)
            UT_Cache::_instance->OnAppClosing();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        UT_Cache::SetGeneralCacheFolderForTesting(UT_String());
        UT_Cache::SetOtherInstanceCheckForTesting({});
        UT_Cache::SetClockForTesting({});
    }

    static bool InMemoryCache(const BM_Bitmap& bitmap)
    {
        return UT_SimpleCacheMgr::Instance()->Holds(kBitmapType, bitmap.GetPixelBuffer().Id());
    }

    CvnTestTemp temp;
    std::int64_t now = 1000;
};

// The whole byte area of a bitmap.
inline Bytes AreaOf(const BM_Bitmap& bitmap)
{
    BM_Bitmap::BufferRef reference;
    bitmap.GetPixelBuffer().GetRef(reference, false);
    const std::uint8_t* bytes = bitmap.GetBaseAddr();
    return bytes ? Bytes(bytes, bytes + bitmap.GetBufferSize()) : Bytes();
}

// A map of the given size whose first row starts with the bytes.
template <class T>
BM_PixelMap<T> MapWithRow(unsigned width, const Bytes& bytes, unsigned height = 1)
{
    BM_PixelMap<T> map(width, height);
    BM_Bitmap::BufferRef reference;
    map.GetPixelBuffer().GetRef(reference, true);
    std::copy(bytes.begin(), bytes.end(), map.GetRow(0));
    return map;
}

// The first count bytes of row y.
template <class T>
Bytes RowOf(const BM_PixelMap<T>& map, unsigned count, unsigned y = 0)
{
    BM_Bitmap::BufferRef reference;
    map.GetPixelBuffer().GetRef(reference, false);
    const std::uint8_t* row = map.GetRow(y);
    return Bytes(row, row + count);
}
