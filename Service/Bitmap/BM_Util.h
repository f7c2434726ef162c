#pragma once

// BM_Util: the static bitmap operations: conversion, resizing, alpha planes,
// flips, blits, inversion and thresholds. Every operation pins the buffers it
// works on for its whole length.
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

#include <cstdint>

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
    // Row y of a bitmap of a byte or more per pixel as BGRA32, for writers
    // that stream a picture out a piece at a time; false for other sources.
    // The caller holds a reference on the source's buffer.
    static bool ConvertRow(BM_PixelBgra32* destination, const BM_Bitmap& source, unsigned int y);
    // The same conversion chosen once for all rows of a source (a row's
    // bytes and its width in pixels); null for the sources ConvertRow refuses.
    using RowToBgra = void (*)(BM_PixelBgra32* destination, const unsigned char* row, unsigned width);
    static RowToBgra RowToBgraFor(const BM_Bitmap& source);

    // ---- resizing

    // Resamples any bitmap into any destination at the size, through RGBA32:
    // each destination pixel is the area-weighted mean of the source pixels
    // it covers. The same size converts.
    static void Resize(const BM_Bitmap& source, unsigned int width, unsigned int height, BM_Bitmap& destination);
    static void Resize(const BM_PixelMap<BM_PixelRgba32>* source, unsigned int width, unsigned int height,
                       BM_PixelMap<BM_PixelRgba32>* destination);
    // Shrinks by box averages over fixed-point blocks of about the ratio
    // (straight from RGBA32, BGRA32, RGB24 and BGR24 sources); enlarging in
    // either direction and other sources go to Resize.
    static void FastResize(const BM_Bitmap& source, unsigned int width, unsigned int height, BM_Bitmap& destination);

    // ---- alpha planes

    // Rectangles of alpha bytes between a 32-bit colour map and an 8-bit
    // plane, clipped to both maps; an origin outside its map copies nothing.
    static void SetAlpha(BM_PixelMap<BM_PixelRgba32>& colour, unsigned int dx, unsigned int dy, unsigned int width,
                         unsigned int height, const BM_PixelMap<BM_Pixel8>& plane, unsigned int sx, unsigned int sy);
    static void GetAlpha(BM_PixelMap<BM_Pixel8>& plane, unsigned int dx, unsigned int dy, unsigned int width,
                         unsigned int height, const BM_PixelMap<BM_PixelRgba32>& colour, unsigned int sx,
                         unsigned int sy);
    static void GetAlpha(BM_PixelMap<BM_Pixel8>& plane, unsigned int dx, unsigned int dy, unsigned int width,
                         unsigned int height, const BM_PixelMap<BM_PixelBgra32>& colour, unsigned int sx,
                         unsigned int sy);
    // Whether a sampled pixel (every fifth column of every fifth row from
    // x0, y0) is not fully opaque.
    static bool HasAlpha(const BM_PixelMap<BM_PixelRgba32>& colour, unsigned int x0, unsigned int y0);

    // ---- rows and bytes

    // Reverses the order of the rows: the image turns upside down.
    static void HorizontalFlipBitmap(BM_UncompressedBitmap& bitmap);
    // Complements every pixel byte (pad bits included); annotation blocks
    // stay as they are.
    static void Invert(BM_Bitmap& bitmap);
    // Copies the source rectangle at (sx, sy) to (dx, dy), clipped to both
    // maps; an origin outside its map copies nothing. For BGRA32 and RGBA32.
    template <class T>
    static void BitBlt(BM_PixelMap<T>& destination, unsigned int dx, unsigned int dy, unsigned int width,
                       unsigned int height, const BM_PixelMap<T>& source, unsigned int sx, unsigned int sy);
    // Inverts the grey map and marks as ink (a clear mask bit) every pixel
    // that was at most the level, widened to discs of the outer radius and
    // narrowed again by outer minus inner (radii at most 15). True when the
    // map holds fewer than three grey values. A mask of another size than the
    // grey map gives false and nothing changes.
    static bool ThresholdImage(BM_PixelMap<BM_PixelGray8>* grey, BM_PixelMap<BM_Pixel1>* mask, unsigned char level,
                               unsigned int outerRadius, unsigned int innerRadius);
    // The mask ThresholdImage makes with both radii 0, the grey map left as
    // it is: every mask byte set (pad bits included) but the bits of pixels
    // of at most the level. A mask of another size gives false and nothing
    // changes.
    static bool ThresholdBits(const BM_PixelMap<BM_PixelGray8>& grey, BM_PixelMap<BM_Pixel1>& mask,
                              unsigned char level);
    // Remaps the grey levels: below low to 0, low to high - 1 linearly onto
    // outLow to outHigh (rounded), high and above to 255; all 0 when low is 255.
    static void AdjustMinMaxScale(BM_PixelMap<BM_PixelGray8>* grey, unsigned char low, unsigned char high,
                                  unsigned char outLow, unsigned char outHigh);

private:
    template <class S, class D>
    static void Sg_FastResizeWithRatioImpl(const BM_PixelMap<S>& source, double ratioX, double ratioY,
                                           BM_PixelMap<D>& destination, unsigned width, unsigned height);
    template <class D>
    static void Sg_FeedLine(BM_PixelMap<D>& destination, unsigned row, unsigned width, std::uint64_t* sums, int* counts,
                            bool opaque);
    template <class T>
    static void Sg_SetAlpha(BM_PixelMap<T>& colour, unsigned dx, unsigned dy, unsigned width, unsigned height,
                            const BM_PixelMap<BM_Pixel8>& plane, unsigned sx, unsigned sy);
    template <class T>
    static void Sg_GetAlpha(BM_PixelMap<BM_Pixel8>& plane, unsigned dx, unsigned dy, unsigned width, unsigned height,
                            const BM_PixelMap<T>& colour, unsigned sx, unsigned sy);
    template <class T>
    static bool Sg_HasAlpha(const BM_PixelMap<T>& colour, unsigned x0, unsigned y0);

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
