#pragma once

// UT_BitmapAccumulator: a scanner listener that collects the pages as
// 32-bit BGRA bitmaps, which it owns.

#include "Service/Acquisition/Listener/UT_TWAINListener.h"

#include <list>

class BM_Bitmap;

class UT_BitmapAccumulator : public UT_TWAINListener
{
public:
    UT_BitmapAccumulator() = default;
    ~UT_BitmapAccumulator() override;
    UT_BitmapAccumulator(const UT_BitmapAccumulator&) = delete;
    UT_BitmapAccumulator& operator=(const UT_BitmapAccumulator&) = delete;

    // A new run: the pages of an earlier one are deleted.
    void Start() override;
    void AddImage(BM_UncompressedBitmap* image) override;
    void End() override {}
    bool Wants8bitGrayScale() const override { return false; }

    const std::list<BM_Bitmap*>& Bitmaps() const { return m_bitmaps; }

private:
    void Clear();

    std::list<BM_Bitmap*> m_bitmaps;
};
