/*
 * Turns a movie's JPEG character into a bitmap, or into a texture colour holding that bitmap. Both
 * ImportBitmap overloads pass through MakeTexture to ImportJpeg, which finds the character, reads
 * the frame size from its header to refuse oversized pictures, and then has the bitmap system
 * decode it. An alpha plane is inflated and written into the pixels, and the colours are divided
 * by it afterwards. Failures travel back up as null.
 */
#include "Service/Swf/Import/FL_FlashImportBitmap.h"

#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Bitmap/BM_PixelTypes.h"
#include "Service/Bitmap/BM_StoredBitmap.h"
#include "Service/Bitmap/BM_System.h"
#include "Service/Bitmap/BM_Util.h"
#include "Service/Color/CM_StyleId.h"
#include "Service/Color/CM_Texture.h"
#include "Service/Swf/Model/FL_Bitmap.h"
#include "Service/Swf/Model/FL_Movie.h"
#include "Service/UtilitiesSrv/UT_Id.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"
#include "Service/UtilitiesSrv/UT_PreferenceAccess.h"

#include <QCoreApplication>

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <string>

namespace {

// The translated text carries a literal %S, replaced here by a second translated string that names
// the bitmap by its id. A translation without the placeholder is shown as it stands.
void ReportTooBig(unsigned id)
{
    UT_String message(QCoreApplication::translate(
        "QObject", "Maximum file size limit reached.\n%S is too big and cannot be imported.\n[E1186]"));
    const std::size_t at = message.find(u"%S");
    if (at != UT_String::npos)
        message.replace(at, 2,
                        UT_String(QCoreApplication::translate("QObject", "Bitmap %1 of the Flash movie").arg(id)));
    UT_ErrorMessage(message);
}

// The alpha plane into the pixels' fourth bytes; false (pixels unchanged)
// when it does not inflate to exactly one byte a pixel.
bool ApplyAlpha(BM_PixelMap<BM_PixelRgba32>& map, const unsigned char* plane, int length)
{
    // The product is taken in 64 bits so that it cannot wrap, and the upper bound keeps it within
    // uLongf, which has only 32 bits on some platforms.
    const std::uint64_t area = std::uint64_t(map.GetWidth()) * map.GetHeight();
    if (!plane || length <= 0 || area == 0 || area > 0xFFFFFFFFu)
        return false;
    std::unique_ptr<unsigned char[]> alpha(new (std::nothrow) unsigned char[area]);
    if (!alpha)
        return false;
    // uncompress reads this as the room available and overwrites it with the bytes produced. Too
    // long a plane fails by its return code; too short a one succeeds, and only the comparison
    // with the area catches it.
    uLongf inflated = uLongf(area);
    if (uncompress(alpha.get(), &inflated, plane, uLong(length)) != Z_OK || inflated != area)
        return false;
    BM_PixelMap<BM_Pixel8> mask;
    mask.Reconstruct(alpha.release(), map.GetWidth(), map.GetHeight(), map.GetWidth(), true, false);
    BM_Util::SetAlpha(map, 0, 0, map.GetWidth(), map.GetHeight(), mask, 0, 0);
    return true;
}

// With keepId the texture takes colourId; without it colourId is ignored, which is why the shorter
// ImportBitmap can pass 0.
CM_Texture* MakeTexture(const flaMovie& movie, unsigned id, const UT_String& name, bool keepId, long long colourId)
{
    BM_Bitmap* bitmap = ImportJpeg(movie, id);
    if (!bitmap)
        return nullptr;
    const CM_StyleId style{UT_Id()};
    if (keepId)
        return new CM_Texture(style, name, bitmap, false, colourId);
    return new CM_Texture(style, name, bitmap, true);
}

} // namespace

// Hops from segment to segment without decoding. For FF D8 FF E0 00 10, the start marker moves
// `at` from 0 to 2, and the next segment, of length 16, moves it to 2 + 2 + 16 = 20.
bool FL_FlashImportBitmap::JpegFrameSize(const unsigned char* data, std::size_t length, unsigned& width,
                                         unsigned& height)
{
    std::size_t at = 0;
    while (at + 1 < length) {
        if (data[at] != 0xFF) {
            ++at;
            continue;
        }
        const unsigned char marker = data[at + 1];
        // Fill bytes, and markers without a length (start and end of image,
        // restarts, the temporary marker) stand alone.
        if (marker == 0xFF) {
            // One byte only, since the second FF may itself begin the marker: in FF FF C0 the
            // marker is found at offset 1.
            ++at;
            continue;
        }
        if (marker == 0x00 || marker == 0x01 || marker == 0xD8 || marker == 0xD9 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        if (at + 4 > length)
            return false;
        // Big-endian, and it counts its own two bytes but not the marker's. Hence the step of 2 +
        // segment below, and the refusal of lengths under 2.
        const std::size_t segment = std::size_t(data[at + 2]) << 8 | data[at + 3];
        // C4, C8 and CC lie within the range of the frame markers but do not start a frame.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (at + 9 > length || segment < 7)
                return false;
            // Height comes before width, after one byte of sample precision. Bytes 01 E0 02 80
            // give 480 high and 640 wide.
            height = unsigned(data[at + 5]) << 8 | data[at + 6];
            width = unsigned(data[at + 7]) << 8 | data[at + 8];
            return true;
        }
        if (segment < 2)
            return false;
        at += 2 + segment;
    }
    return false;
}

void FL_FlashImportBitmap::Unpremultiply(BM_PixelMap<BM_PixelRgba32>& map)
{
    BM_Bitmap::BufferRef reference;
    map.GetPixelBuffer().GetRef(reference, true);
    if (!map.GetBaseAddr())
        return;
    for (unsigned y = 0; y < map.GetHeight(); ++y) {
        auto* p = reinterpret_cast<BM_PixelRgba32*>(map.GetRow(y));
        for (unsigned x = 0; x < map.GetWidth(); ++x, ++p) {
            const unsigned a = p->a;
            if (a == 255)
                continue;
            if (a == 0) {
                p->r = p->g = p->b = 0;
                continue;
            }
            // With alpha 127, a channel of 100 becomes 100 * 256 / 128 = 200.
            const unsigned c[3] = {p->r * 256u / (a + 1), p->g * 256u / (a + 1), p->b * 256u / (a + 1)};
            const unsigned m = std::max({c[0], c[1], c[2]});
            std::uint8_t* out[3] = {&p->r, &p->g, &p->b};
            // A channel larger than its alpha overshoots 255. All three are then scaled by the
            // largest, which keeps their proportions where clamping each would shift the hue: 400,
            // 200, 0 becomes 255, 127, 0.
            for (int i = 0; i < 3; ++i)
                *out[i] = m > 255 ? std::uint8_t(float(c[i]) / float(m) * 255.0f) : std::uint8_t(c[i]);
        }
    }
}

BM_Bitmap* ImportJpeg(const flaMovie& movie, unsigned id)
{
    const flaBitsJpegBase* character = movie.GetJPEGs().Find(id);
    if (!character)
        return nullptr;
    flaBitsJpegBase::JPEGData jpeg;
    if (!character->InitJpegData(jpeg) || jpeg.length <= 0)
        return nullptr;
    // Nothing is set aside for a picture larger than any bitmap may be.
    unsigned width = 0, height = 0;
    // The size is reckoned at four bytes a pixel whatever the picture's own format, in 64 bits,
    // and reaching the limit exactly is already refused.
    if (FL_FlashImportBitmap::JpegFrameSize(jpeg.data, std::size_t(jpeg.length), width, height)
        && std::uint64_t(width) * height * 4 >= std::uint64_t(UT_PreferenceAccess::MaximumSingleBitmapSize())) {
        ReportTooBig(id);
        return nullptr;
    }
    const bool withAlpha = jpeg.alpha && jpeg.alphaLength > 0;
    std::unique_ptr<BM_Bitmap> decoded;
    {
        // The block ends the life of this compressed copy before the alpha work sets aside its own
        // memory.
        BM_StoredBitmap stored("jpg", 0);
        stored.Allocate(std::uint32_t(jpeg.length));
        if (!stored.CopyBuffer(reinterpret_cast<const char*>(jpeg.data), std::uint32_t(jpeg.length)))
            return nullptr;
        decoded.reset(BM_System::GetInstance()->Load(stored, withAlpha ? 32 : 0));
    }
    if (!decoded || !withAlpha)
        return decoded.release();
    try {
        std::unique_ptr<BM_PixelMap<BM_PixelRgba32>> rgba;
        // Pixels already in RGBA are taken over without a copy. decoded lets go before rgba takes
        // hold, so that the bitmap never has two owners.
        if (auto* direct = dynamic_cast<BM_PixelMap<BM_PixelRgba32>*>(decoded.get())) {
            decoded.release();
            rgba.reset(direct);
        } else {
            rgba = std::make_unique<BM_PixelMap<BM_PixelRgba32>>(decoded->GetWidth(), decoded->GetHeight());
            BM_Util::Convert(*rgba, *decoded);
            decoded.reset();
        }
        // The colours are divided only once the alpha is in the pixels; when the plane is refused,
        // the picture is returned with its colours as decoded.
        if (ApplyAlpha(*rgba, jpeg.alpha, jpeg.alphaLength))
            FL_FlashImportBitmap::Unpremultiply(*rgba);
        return rgba.release();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

CM_Texture* FL_FlashImportBitmap::ImportBitmap(const flaMovie& movie, unsigned id, const UT_String& name,
                                               long long colourId)
{
    return MakeTexture(movie, id, name, true, colourId);
}

CM_Texture* FL_FlashImportBitmap::ImportBitmap(const flaMovie& movie, unsigned id, const UT_String& name)
{
    return MakeTexture(movie, id, name, false, 0);
}
