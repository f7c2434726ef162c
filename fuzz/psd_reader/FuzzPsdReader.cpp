// The Photoshop reader over any bytes, layers kept and not: what it hands
// over must match the sizes it reports, fit the size limit, and a count it
// answers must cover what it delivered.

#include "Service/Import/PSD_DrawingImporter.h"
#include "TestSupport/Import/PsdBuilder.h"

#include "fuzz/FuzzSupport.h"

#include <string>

namespace {

// The limit is 16,777,216 bytes. At four bytes a pixel, 2048 by 2048 comes to exactly that and
// already fails the check in `AddBitmap`, while 2048 by 2047 passes.
constexpr unsigned long kFuzzLimit = 16ul << 20;

class CountingFactory : public SDK_BitmapFactory
{
public:
    SDK_Framework* GetFramework() override { return nullptr; }
    // Answering false throughout lets each import run to its own end or refusal.
    bool CancelImport() override { return false; }
    void AddBitmap(const unsigned short* name, int width, int height, std::vector<double> placement, bool,
                   const SDK_RGBA_Base<unsigned char>* pixels, double) override
    {
        // The name (a layer's, read from the file) ends within its bounds.
        std::size_t units = 0;
        // A null name ends the loop at once. The cap of 1,048,576 units turns a missing terminator
        // into a reported failure instead of an endless walk.
        while (name && name[units])
            if (++units > (1u << 20))
                CvnFuzz::Fail("a name without its end");
        // The signs are tested first, because a negative int cast to 64 bits would become a huge
        // number. Two positive ints times four still fit in 64 bits, so the product cannot wrap
        // round to a small, acceptable size.
        if (width <= 0 || height <= 0 || std::uint64_t(width) * std::uint64_t(height) * 4 >= kFuzzLimit)
            CvnFuzz::Fail("a bitmap outside the size limit was handed over");
        if (placement.size() < 4)
            CvnFuzz::Fail("a placement of fewer than four numbers");
        // Touch every pixel, so that a short buffer shows.
        unsigned sum = 0;
        for (std::size_t i = 0; i < std::size_t(width) * std::size_t(height); ++i)
            sum += pixels[i].a;
        (void)sum;
        ++count;
    }
    void AddBitmap(const unsigned short*, int, int, std::vector<double>, bool, const SDK_RGBA_Base<short>*) override
    {
        // Only the 8-bit overload counts bitmaps, so any delivery through this one is a failure in
        // itself.
        CvnFuzz::Fail("the reader delivered 16-bit pixels");
    }
    int count = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const unsigned short name[] = {'f', '.', 'p', 's', 'd', 0};
    // Reader and factory are made anew for each pass, so the second count starts at zero and
    // nothing carries over.
    for (bool keepLayers : {true, false}) {
        PSD_DrawingImporter reader(kFuzzLimit);
        CountingFactory factory;
        const int got = reader.Import(reinterpret_cast<const char*>(data), size, name, factory, keepLayers, 0.75);
        // The answer may exceed the deliveries but not fall short: 3 answered for 2 delivered
        // passes, 2 answered for 3 fails.
        if (got < 0 || factory.count > got)
            CvnFuzz::Fail("the count answered does not cover the bitmaps delivered");
    }
    return 0;
}

extern "C" int CvnFuzzWriteSeeds(const char* folder)
{
    using namespace PsdTest;
    const std::string dir = folder;
    Document rgb;
    rgb.width = 8, rgb.height = 4;
    rgb.layers = {SolidLayer(0, 0, 4, 8, 10, 20, 30), SolidLayer(1, 2, 3, 6, 200, 100, 50, 128)};
    rgb.layers[1].opacity = 128;
    rgb.layers[1].flags = 2;
    CvnFuzz::WriteFile(dir + "/rgb-two-layers-raw", rgb.Build());
    // The same document is packed and written again, so the two seeds differ only in how their
    // pixels are stored.
    for (Layer& l : rgb.layers)
        l.rle = true;
    rgb.mergedRle = true;
    CvnFuzz::WriteFile(dir + "/rgb-two-layers-packbits", rgb.Build());
    Document grey;
    grey.mode = 1, grey.channels = 2, grey.width = 3, grey.height = 2;
    Layer masked;
    masked.right = 3, masked.bottom = 2, masked.rle = true;
    masked.channels = {{-1, Fill(3, 2, 200), {}}, {0, Fill(3, 2, 60), {}}, {-2, Fill(3, 2, 0), {}}};
    Layer marker;
    marker.divider = 3;
    grey.layers = {masked, marker};
    // In this format a negative layer count says that the merged image's first extra channel is
    // its transparency, here the second channel beside the grey.
    grey.negativeCount = true;
    CvnFuzz::WriteFile(dir + "/grey-mask-and-group", grey.Build());
    Document flat;
    flat.width = 5, flat.height = 3, flat.channels = 4, flat.mergedRle = true, flat.withLayerSection = false;
    flat.merged = {Fill(5, 3, 1), Fill(5, 3, 2), Fill(5, 3, 3), Fill(5, 3, 4)};
    CvnFuzz::WriteFile(dir + "/rgba-merged-only", flat.Build());
    return 0;
}
