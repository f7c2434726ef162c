// Our TGA reader: a header it accepts must come with the pixels it promises,
// and a decoded image has exactly the header's size.

#include "Platform/Movies/PLMV_Stills.h"
#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Bitmap/BM_StoredBitmap.h"
#include "Service/Bitmap/BM_System.h"

#include "fuzz/FuzzSupport.h"

#include <QByteArray>

#include <string>

namespace {

// Checks that the TGA header reader and the decoder agree on the same bytes, and makes seeds with
// the bitmap system's own encoders as well as from literal bytes. The header is read first,
// because its verdict and size are what the decoded image is judged by. An accepted header whose
// image fails to decode is no failure, but an image from a refused header is.
std::string Encoded(const BM_Bitmap& bitmap, int quantizeLevels = -1)
{
    BM_StoredBitmap stored("tga", 0);
    // A negative level count selects the plain encoder; zero or more goes to the quantizing one.
    const bool ok =
        quantizeLevels < 0 ? BM_EncodeTGA(bitmap, stored) : BM_EncodeQuantizedTGA(bitmap, quantizeLevels, stored);
    if (!ok)
        CvnFuzz::Fail("a seed could not be encoded");
    return std::string(stored.GetBuffer(), stored.GetBufferSize());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    PLMV_ImageHeader header;
    // A TGA run-length packet covers at most 128 pixels, so size times 128 is a generous ceiling:
    // 22 bytes allow up to 2816 pixels. The product is taken in 64 bits, as two large sides would
    // overflow int.
    const bool accepted = PLMV_Stills::ReadTgaHeader(bytes, header);
    // The header check is what keeps a huge image from being allocated.
    if (accepted && std::int64_t(header.width) * header.height > std::int64_t(size) * 128)
        CvnFuzz::Fail("a header was accepted for more pixels than the bytes can hold");
    // Decoding is tried even after the header was refused, to catch a decoder that is more lenient
    // than the header check.
    const QImage image = PLMV_Stills::DecodeTga(bytes);
    if (!image.isNull() && (!accepted || image.width() != header.width || image.height() != header.height))
        CvnFuzz::Fail("a decoded image differs from its header");
    return 0;
}

extern "C" int CvnFuzzWriteSeeds(const char* folder)
{
    const std::string dir = folder;
    BM_PixelMap<BM_PixelRgba32> wide(2, 1);
    wide.SetPixelAt(0u, 0u, BM_PixelRgba32{1, 2, 3, 4});
    wide.SetPixelAt(1u, 0u, BM_PixelRgba32{5, 6, 7, 8});
    CvnFuzz::WriteFile(dir + "/2x1-bgra", Encoded(wide));
    BM_PixelMap<BM_PixelBgra32> tall(1, 2);
    tall.SetPixelAt(0u, 1u, BM_PixelBgra32{9, 9, 9, 9});
    CvnFuzz::WriteFile(dir + "/1x2-bottom-first", Encoded(tall));
    // Four pixels with red values 0 to 3, encoded below with a level count of 4.
    BM_PixelMap<BM_PixelRgba32> levels(4, 1);
    for (unsigned i = 0; i < 4; ++i)
        levels.SetPixelAt(i, 0u, BM_PixelRgba32{std::uint8_t(i), 0, 0, 255});
    CvnFuzz::WriteFile(dir + "/quantized-4-levels", Encoded(levels, 4));
    // Forms other writers use, which the reader takes too.
    CvnFuzz::WriteFile(dir + "/rle-24-top-down",
                       std::string("\0\0\x0A\0\0\0\0\0\0\0\0\0\3\0\1\0\x18\x20\x82\x09\x08\x07", 22));
    // The explicit lengths here and above are needed because the data contains zero bytes, at
    // which a plain C string would end.
    CvnFuzz::WriteFile(dir + "/24-with-id-field", std::string("\3\0\2\0\0\0\0\0\0\0\0\0\1\0\1\0\x18\0abc\1\2\3", 24));
    return 0;
}
