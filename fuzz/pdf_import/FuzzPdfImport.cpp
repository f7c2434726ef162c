// The PDF plug-in's reader over any bytes, with a factory that records
// what it is handed: a refused file delivers no page, and every stroke
// delivered has rising ends that describe its points (segments of one or
// three steps), finite coordinates, at most the vertex limit of points, and
// gradients of at most eight stops.

#include "PlugIns/PdfImport/PDF_Reader.h"
#include "PlugIns/PdfImport/tests/PdfRecordingFactory.h"

#include "fuzz/FuzzSupport.h"

#include <cmath>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 18))
        return 0;
    // The first byte chooses layers kept; the rest is the file.
    const bool layers = size > 0 && (data[0] & 1);
    PdfRecordingFactory factory(layers);
    PDF_Reader reader(factory, nullptr);
    const int result =
        size > 0 ? reader.ReadMemory(reinterpret_cast<const char*>(data + 1), size - 1) : reader.ReadMemory("", 0);
    if (result < 0 && !factory.pages.empty())
        CvnFuzz::Fail("a refused file delivered pages");
    for (const PdfRecordingFactory::Page& page : factory.pages)
        for (const PdfRecordingFactory::Layer& layer : page.layers)
            for (const PdfRecordingFactory::Stroke& stroke : layer.strokes) {
                if (stroke.ends.size() < 2 || stroke.ends.front() != 0
                    || std::size_t(stroke.ends.back()) + 1 != stroke.points.size())
                    CvnFuzz::Fail("stroke ends that do not describe its points");
                if (stroke.points.size() > PDF_Reader::kMaxPathPoints)
                    CvnFuzz::Fail("a stroke past the vertex limit");
                for (std::size_t k = 1; k < stroke.ends.size(); ++k) {
                    const int step = stroke.ends[k] - stroke.ends[k - 1];
                    if (step != 1 && step != 3)
                        CvnFuzz::Fail("a segment of neither one nor three steps");
                }
                for (const SDK_Point& p : stroke.points)
                    if (!std::isfinite(p.x) || !std::isfinite(p.y))
                        CvnFuzz::Fail("a point that is not finite");
            }
    for (const PdfRecordingFactory::Colour& colour : factory.colours)
        if (colour.gradient && (colour.stops.count < 0 || colour.stops.count > SDK_Gradient::kMaxStops))
            CvnFuzz::Fail("a gradient of more than eight stops");
    return 0;
}
