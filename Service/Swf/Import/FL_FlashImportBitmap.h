#pragma once

// The bitmaps of a SWF import: a JPEG character (DefineBits with the movie's
// tables, DefineBitsJPEG2, DefineBitsJPEG3 with its alpha plane) decoded by
// the bitmap system, and the texture colour made of it for bitmap fills.
// Lossless bitmaps give no texture; their fills stay the import's red.

#include "Service/Bitmap/BitmapFwd.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <cstddef>

class CM_Texture;
class flaMovie;

// The decoded bitmap of the movie's JPEG character, owned by the caller, or
// null. A picture whose header claims more than the largest single bitmap
// is refused before anything is decoded, with the program's message.
BM_Bitmap* ImportJpeg(const flaMovie& movie, unsigned id);

class FL_FlashImportBitmap
{
public:
    // A texture that takes the colour id given as its own, not tiled.
    static CM_Texture* ImportBitmap(const flaMovie& movie, unsigned id, const UT_String& name, long long colourId);
    // A texture with a fresh colour id, tiled.
    static CM_Texture* ImportBitmap(const flaMovie& movie, unsigned id, const UT_String& name);

    // The frame size a JPEG stream's first start-of-frame marker gives;
    // false when none is found in the bytes.
    static bool JpegFrameSize(const unsigned char* data, std::size_t length, unsigned& width, unsigned& height);
    // Premultiplied colours to straight ones, in place.
    static void Unpremultiply(BM_PixelMap<BM_PixelRgba32>& map);
};
