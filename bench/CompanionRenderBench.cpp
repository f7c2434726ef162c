// 100 positions of a tablet-app project (two layers of strokes, feathered
// strokes and erasers each) at 640 x 480: rendered through HWPI_Render, file
// read included, beside QPainter filling the same vertex strips as polygons
// into a QImage and converting it into the same 24-bit bitmaps.

#include "bench/BenchRatios.h"
#include "bench/KeyedArchiveWriter.h"

#include "GUI/TabletProjects/Archive/HWPI_Decode.h"
#include "GUI/TabletProjects/Archive/HWPI_EntryPoints.h"
#include "GUI/TabletProjects/Archive/HWPI_M_Project.h"
#include "GUI/TabletProjects/Archive/TP_CompanionProjects.h"
#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Bitmap/BM_PixelTypes.h"
#include "Service/Bitmap/BM_Util.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cmath>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

// Times two ways of turning one generated project archive into 100 bitmaps. ArchivePath writes the
// archive to a temporary folder on its first call and hands the same path to both benchmarks.
// BM_HWPI_Render reads and renders the file inside its timed loop, while BM_QPainterStrips lets
// Strips decode it beforehand and times just the painting and the conversion. Both collect their
// bitmaps in a vector that Free empties at the end of a pass, inside the timing.
constexpr int kPositions = 100;
constexpr int kWidth = 640;
constexpr int kHeight = 480;

// Both statics are set up once, on the first call. folder comes before path because the lambda
// uses it, and its destructor removes the directory at program exit, so the file stays readable
// for the whole run.
std::string const& ArchivePath()
{
    static QTemporaryDir folder;
    static std::string const path = [] {
        ArchiveWriter w;
        const std::uint64_t array = w.Class("NSArray");
        const std::uint64_t brush = w.Class("HWPI_M_BrushStroke");
        const std::uint64_t feather = w.Class("HWPI_M_FeatherBrushStroke");
        const std::uint64_t eraser = w.Class("HWPI_M_EraserStroke");
        const std::uint64_t drawing = w.Class("HWPI_M_Drawing");
        const std::uint64_t projectClass = w.Class("HWPI_M_Project");
        // The fixed seed repeats the same strokes from run to run, so timings stay comparable.
        std::mt19937 rng(3);
        std::uniform_real_distribution<float> start(-250, 250), step(-4, 4), width(1, 6);
        std::vector<std::uint64_t> positions;
        for (int p = 0; p < kPositions; ++p) {
            std::vector<std::uint64_t> layers;
            for (int l = 0; l < 2; ++l) {
                std::vector<std::uint64_t> strokes;
                for (int s = 0; s < 12; ++s) {
                    std::vector<float> xy;
                    float x = start(rng), y = start(rng) * 0.7f;
                    for (int i = 0; i < 100; ++i) {
                        xy.push_back(x);
                        xy.push_back(y);
                        x += step(rng);
                        y += step(rng);
                    }
                    // Of the 12 strokes in a layer, s = 5 and 11 become erasers, 1, 4, 7 and 10
                    // feathers, and the other six plain brushes.
                    const std::uint64_t cls = s % 6 == 5 ? eraser : s % 3 == 1 ? feather : brush;
                    plist_t r = w.Record(cls);
                    // 100 points make 200 floats, so this is 800 bytes of x, y pairs.
                    // plist_new_data copies them, which lets xy go out of scope before Finish.
                    plist_dict_set_item(r, "p", plist_new_data(reinterpret_cast<const char*>(xy.data()),
                                                               xy.size() * sizeof(float)));
                    plist_dict_set_item(r, "c", plist_new_uint(uint64_t(rng() & 0xFFFFFF)));
                    plist_dict_set_item(r, "w", plist_new_real(double(width(rng))));
                    if (cls == feather)
                        plist_dict_set_item(r, "minw", plist_new_real(0.5));
                    strokes.push_back(w.Add(r));
                }
                plist_t d = w.Record(drawing);
                // Children are added before their parent, which refers to them by the id that Add
                // or Array returned: strokes, then their array, then the drawing.
                plist_dict_set_item(d, "graphic", plist_new_uid(w.Array(array, strokes)));
                layers.push_back(w.Add(d));
            }
            positions.push_back(w.Array(array, layers));
        }
        plist_t project = w.Record(projectClass);
        plist_dict_set_item(project, "drawings", plist_new_uid(w.Array(array, positions)));
        const std::vector<char> bytes = w.Finish(w.Add(project));
        const std::string file = folder.filePath(QStringLiteral("bench.hwpi")).toStdString();
        // The temporary stream is destroyed at the end of this statement, which closes the file
        // before its path is returned.
        std::ofstream(file, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        return file;
    }();
    return path;
}

void Free(std::vector<BM_Bitmap*>& bitmaps)
{
    for (BM_Bitmap* b : bitmaps)
        delete b;
    bitmaps.clear();
}

void BM_HWPI_Render(benchmark::State& state)
{
    TP_InstallCompanionProjects();
    const PL_FileSpec file(ArchivePath().c_str());
    for (auto _ : state) {
        std::vector<BM_Bitmap*> bitmaps;
        std::vector<HWPI_DrawingInfo> infos;
        // A wrong count ends the run like a failed render, since a pass over fewer positions would
        // not compare with the peer.
        if (!HWPI_Render(file, bitmaps, infos, kWidth, kHeight, 2.0f) || bitmaps.size() != kPositions) {
            state.SkipWithError("no OpenGL context: run under Xvfb");
            Free(bitmaps);
            return;
        }
        Free(bitmaps);
    }
}

// The plain path's strips of every position: paint, then strokes, per layer.
struct Strip
{
    // Vertex i has its position at xy[2i] and xy[2i + 1] and its colour at rgba[4i] to rgba[4i +
    // 3].
    std::vector<float> xy;
    std::vector<uint8_t> rgba;
};

std::vector<std::vector<Strip>> Strips()
{
    TP_InstallCompanionProjects();
    const auto project = HWPI_UnarchiveProject(ArchivePath());
    std::vector<std::vector<Strip>> out;
    if (!project)
        return out;
    for (std::uint32_t i = 0; i < project->nDrawings(); ++i) {
        std::vector<Strip> strips;
        for (const HWPI_DrawingPtr& layer : *project->drawingAtAllLayer(i)) {
            // These two calls have to come before the copy below, which reads the caches they
            // generate.
            layer->generatePaintOptimizedRepresentation(false, nullptr);
            layer->generateStrokeOptimizedRepresentation(false, nullptr);
            for (const HWPI_VertexCache* c : {&layer->_paintCache, &layer->_strokeCache})
                strips.push_back(Strip{std::vector<float>(c->triangles.begin(), c->triangles.begin() + 2 * c->nPoints),
                                       std::vector<uint8_t>(c->colors.begin(), c->colors.begin() + 4 * c->nPoints)});
        }
        out.push_back(std::move(strips));
    }
    return out;
}

void BM_QPainterStrips(benchmark::State& state)
{
    const std::vector<std::vector<Strip>> positions = Strips();
    // Strips returns an empty list when the archive cannot be decoded, and that case ends here.
    if (positions.size() != kPositions) {
        state.SkipWithError("the archive did not read");
        return;
    }
    for (auto _ : state) {
        std::vector<BM_Bitmap*> bitmaps;
        for (const std::vector<Strip>& strips : positions) {
            QImage image(kWidth, kHeight, QImage::Format_RGB32);
            // A new QImage starts with uninitialised pixels, so the background has to be painted.
            image.fill(Qt::white);
            {
                // The painter has its own block so that it is finished with the image before
                // Convert reads it.
                QPainter p(&image);
                // With a pen, drawPolygon would also outline every triangle.
                p.setPen(Qt::NoPen);
                // One model unit is scale / 2 = 1 pixel, y up, the origin at the centre.
                p.translate(kWidth / 2.0, kHeight / 2.0);
                // Applied to a point before the translation: (10, 20) becomes (10, -20) and lands
                // on pixel (330, 220).
                p.scale(1, -1);
                for (const Strip& s : strips) {
                    const std::size_t n = s.xy.size() / 2;
                    // In a strip each vertex from the third on closes a triangle with the two
                    // before it, so n vertices give n - 2 triangles and fewer than three give
                    // none.
                    for (std::size_t i = 2; i < n; ++i) {
                        const QPointF t[3] = {{s.xy[2 * i - 4], s.xy[2 * i - 3]},
                                              {s.xy[2 * i - 2], s.xy[2 * i - 1]},
                                              {s.xy[2 * i], s.xy[2 * i + 1]}};
                        // The whole triangle takes the colour of its last vertex. The fourth byte
                        // is not passed on, so the fill is opaque.
                        p.setBrush(QColor(s.rgba[4 * i], s.rgba[4 * i + 1], s.rgba[4 * i + 2]));
                        p.drawPolygon(t, 3);
                    }
                }
            }
            auto bitmap = new BM_PixelMap<BM_PixelRgb24>(kWidth, kHeight, BM_OwnerPersData{true, false});
            BM_Util::Convert(image, *bitmap);
            bitmaps.push_back(bitmap);
        }
        Free(bitmaps);
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("BM_HWPI_Render_100", BM_HWPI_Render)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_QPainterStrips_100", BM_QPainterStrips)->Unit(benchmark::kMillisecond);
    // These names have to match the registered ones above.
    return BenchMainWithRatios<QGuiApplication>(argc, argv, {{"BM_HWPI_Render_100", "BM_QPainterStrips_100"}});
}
