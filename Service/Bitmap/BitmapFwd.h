/*
 * Lets headers name the pixel formats and bitmap classes in pointers and references without
 * including their definitions, which are still needed wherever an object is created or a member
 * used.
 */
#pragma once

// Forward declarations of the bitmap layer's types.

struct BM_Pixel1;
struct BM_Pixel2;
struct BM_Pixel4;
struct BM_Pixel8;
struct BM_PixelGray8;
struct BM_PixelArgb16;
struct BM_PixelBgra16;
struct BM_PixelRgb24;
struct BM_PixelBgr24;
struct BM_PixelHsv24;
struct BM_PixelArgb32;
struct BM_PixelBgra32;
struct BM_PixelRgba32;
struct BM_PixelGbar32;
struct BM_PixelHsva32;
struct BM_PixelRgba64;

class BM_Bitmap;
class BM_UncompressedBitmap;
template <class T>
class BM_PixelMap;
class BM_RLECompressedGray8Bitmap;
class BM_CacheableBitmapBuffer;
class BM_Util;
class BM_QVXBitmap;
