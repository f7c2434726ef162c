/*
 * Keeps the pages of a scan as 32-bit copies: a received image is converted and then destroyed,
 * while its copy stays in the list until the next Start or the destructor deletes it.
 */
#include "Service/Acquisition/UT_BitmapAccumulator.h"

#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Bitmap/BM_Util.h"

#include <memory>

UT_BitmapAccumulator::~UT_BitmapAccumulator()
{
    Clear();
}

void UT_BitmapAccumulator::Clear()
{
    for (BM_Bitmap* bitmap : m_bitmaps)
        delete bitmap;
    m_bitmaps.clear();
}

void UT_BitmapAccumulator::Start()
{
    Clear();
}

void UT_BitmapAccumulator::AddImage(BM_UncompressedBitmap* image)
{
    // Takes ownership first, so the image is freed even if the conversion throws.
    std::unique_ptr<BM_UncompressedBitmap> received(image);
    if (!received)
        return;
    auto copy = std::make_unique<BM_PixelMap<BM_PixelBgra32>>(received->GetWidth(), received->GetHeight(),
                                                              BM_OwnerPersData{true, false});
    BM_Util::Convert(*copy, *received);
    m_bitmaps.push_back(copy.release());
}
