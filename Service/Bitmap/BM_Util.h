#pragma once

// BM_Util: the static bitmap operations.
//
// Conversion turns the pixels of a bitmap into the pixel type of a typed
// destination map, which takes the source's size (a destination of that size
// keeps its buffer, row bytes and pad bytes). Destinations: BGRA32, RGBA32,
// ARGB32, BGR24, RGB24, ARGB16, Pixel8 and Gray8; sources: those and Pixel2
// and Pixel1. Pixels pass as R, G, B, A: grey is the largest channel, ARGB16
// keeps the top 5 bits of each channel and sets its alpha bit for alpha 16
// or more, Pixel8 packs the top bits (2 R, 3 G, 3 B). Pixel8 and Gray8 copy
// their bytes into each other unchanged; Pixel2 and Pixel1 give Pixel8 their
// grey level. A source of the destination's own type is copied whole. Other
// pairs (RGBA64 either way, Pixel2 or Pixel1 as destination, compressed
// sources through the generic entry) give false and touch nothing.

#include "Service/Bitmap/BitmapFwd.h"

class QImage;

class BM_Util
{
public:
    static bool Convert(BM_Bitmap& destination, const BM_Bitmap& source);
    static bool Convert(BM_PixelMap<BM_PixelBgra32>& destination, const BM_Bitmap& source);
    static bool Convert(BM_PixelMap<BM_PixelArgb32>& destination, const BM_Bitmap& source);
    static bool Convert(BM_PixelMap<BM_PixelBgr24>& destination, const BM_Bitmap& source);
    static bool Convert(BM_PixelMap<BM_PixelRgb24>& destination, const BM_Bitmap& source);
    static void Convert(BM_PixelMap<BM_PixelRgb24>& destination, const BM_PixelMap<BM_PixelBgra32>& source);
    // Any Qt image, through its non-premultiplied ARGB32 form.
    static void Convert(const QImage& source, BM_Bitmap& destination);
    // A null image when the bitmap cannot be converted.
    static void Convert(const BM_Bitmap& source, QImage& destination);
    // Decodes a compressed grey bitmap; false for damaged data.
    static bool Convert(BM_PixelMap<BM_PixelGray8>& destination, const BM_RLECompressedGray8Bitmap& source);

private:
    // The dispatcher of one destination type.
    template <class D>
    static bool Sg_Convert(BM_PixelMap<D>& destination, const BM_Bitmap& source);
    // The pixel loop of one pair, for sources of a byte or more per pixel.
    template <class D, class S>
    static void Sg_Convert(BM_PixelMap<D>& destination, const BM_PixelMap<S>& source);
    // The pixel loop of one pair, for sub-byte sources.
    template <class D, class S>
    static void Sg_ConvertFromSubbyte(BM_PixelMap<D>& destination, const BM_PixelMap<S>& source);
};
