// A scanner source's image information and strips from outside, through
// the scripted manager into a scan: whatever the counts claim, only what
// fits the program's buffer and the page's bitmap is copied.
//
// Input: width, length (1 byte each), samples, bits per sample, bits per
// pixel, preferred size (2 bytes, little-endian), listener wants grey (1);
// then strips of bytes per row, rows, y offset, bytes written (2 bytes
// each), result code (1), length (2) and that many bytes.

#include "Service/Acquisition/UT_BitmapAccumulator.h"
#include "Service/Acquisition/UT_TWAIN.h"

#include "Service/Bitmap/BM_Bitmap.h"
#include "TestSupport/Scanner/CvnTestScanner.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/widget_support/FuzzWidgets.h"

#include <cstddef>
#include <cstdint>

namespace {

struct Reader
{
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    unsigned U8() { return at < size ? data[at++] : 0; }
    unsigned U16() { return U8() | (U8() << 8); }
    bool More() const { return at < size; }
};

struct GreyAccumulator : UT_BitmapAccumulator
{
    bool grey = false;
    bool Wants8bitGrayScale() const override { return grey; }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    CvnFuzz::EnsureWidgetApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Reader in{data, size};
    CvnScannerScript& script = CvnScannerScript::Install();
    CvnScannerPage page;
    page.info.ImageWidth = TW_INT32(in.U8());
    page.info.ImageLength = TW_INT32(in.U8());
    page.info.SamplesPerPixel = TW_INT16(in.U8());
    page.info.BitsPerSample[0] = TW_INT16(in.U8());
    page.info.BitsPerPixel = TW_INT16(in.U8());
    script.preferred = in.U16();
    GreyAccumulator accumulator;
    accumulator.grey = in.U8() & 1;
    while (in.More() && page.strips.size() < 64) {
        CvnScannerStrip strip;
        strip.header.BytesPerRow = in.U16();
        strip.header.Rows = in.U16();
        strip.header.YOffset = in.U16();
        strip.header.BytesWritten = in.U16();
        strip.code = (in.U8() & 1) ? TWRC_XFERDONE : TWRC_SUCCESS;
        const unsigned length = in.U16();
        for (unsigned i = 0; i < length && in.More(); ++i)
            strip.bytes.push_back(std::uint8_t(in.U8()));
        page.strips.push_back(strip);
    }
    script.pages.push_back(page);

    UT_TWAIN* twain = UT_TWAIN::CreateInstance();
    if (twain->openDS() == 0)
        twain->enableDS(&accumulator);
    twain->closeCurrentState();
    for (BM_Bitmap* bitmap : accumulator.Bitmaps())
        if (bitmap->GetWidth() != unsigned(page.info.ImageWidth) || bitmap->GetHeight() != unsigned(page.info.ImageLength))
            __builtin_trap();
    UT_TWAIN::UseMakerForTests(nullptr);
    CvnScannerScript::Remove();
    return 0;
}
