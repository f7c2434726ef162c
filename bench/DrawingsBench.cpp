// Storing and loading a vector drawing of 20,000 strokes beside memcpy of
// the same bytes and beside the stream form of its paths alone, and loading
// the same drawing written at version 31 (which asks for a self-merge).
// Laying out 10,000 characters of mixed formatting in DejaVu Sans beside
// QTextLayout on the same text, faces, sizes and line width, and building
// the glyph drawing beside QRawFont::pathForGlyph over the same glyphs.

#include "GUI/DrawingTools/FontManagerWrap.h"
#include "Platform/Fonts/PLFN_Fonts.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_TextLayer.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/GR_Color.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "TestSupport/Fonts/CvnTestFonts.h"
#include "bench/BenchRatios.h"

#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

// Times saving, loading, text layout and glyph outlines against plainer baselines, using two
// fixtures that are built on first use and then shared. One fixture holds the drawing with its
// serialized bytes, which the load benchmarks read back. The other holds one text with its list of
// runs, which drives both layouts and both glyph benchmarks. Benchmark functions fetch their
// fixture before the timed loop, so building it is not measured. Random generators have fixed
// seeds, so a given build sees the same data on each run. main then names the pairs to set side by
// side.
constexpr int kStrokes = 20000;
constexpr int kCharacters = 10000;
// Wrap width for both layouts. It means the same in both because the Qt fonts are given pixel
// sizes in the layer's world units.
constexpr int kLineWidth = 3000;

using Bytes = std::vector<unsigned char>;

struct DrawingData
{
    GR_VectorDrawingObj drawing;
    // Geometry of the same strokes in insertion order, without their colours.
    std::vector<GR_BezierPath2d> paths;
    Bytes current;
    Bytes at31;
    Bytes pathBytes;
    DrawingData()
    {
        // The layer goes into a node at position 0, 0 of the drawing, and must be there before the
        // strokes are inserted through this pointer.
        auto* layer = new GR_Layer(&drawing);
        UT_NodePosition at;
        at.Append(0);
        at.Append(0);
        drawing.InsertNodeAt(at, *new GR_LayerNode(layer));
        std::mt19937 random(7);
        std::uniform_real_distribution<double> jitter(-3, 3);
        const UT_SharedPtr<GR_Color> ink(new GR_Color(CM_ColorId_t(3)));
        for (int i = 0; i < kStrokes; ++i) {
            // Strokes stand on a grid of 200 columns by 100 rows, 20 units apart. Stroke 457 is in
            // column 57 of row 2, so it starts at 1140, 40. With jitter below 3 units, a stroke
            // stays within x to x + 17 and y - 3 to y + 10, so it never touches a neighbour.
            const double x = (i % 200) * 20.0;
            const double y = (i / 200) * 20.0;
            GR_StrokeData data;
            data.Append(GR_Bezier2d(GR_Point2d(x, y), GR_Point2d(x + 5 + jitter(random), y + 8),
                                    GR_Point2d(x + 10, y + jitter(random)), GR_Point2d(x + 15, y + 4)));
            // Begins exactly where the curve ends, so each stroke is one connected path of a curve
            // and a line.
            data.Append(GR_Segment2d(GR_Point2d(x + 15, y + 4), GR_Point2d(x + 17, y + 10)));
            if (i % 3 == 0)
                data.SetFirstColor(ink);
            paths.push_back(data.GetPath());
            layer->Insert(data);
        }
        // Both versions are serialized only after the last stroke is in, since Store writes the
        // drawing as it stands.
        current = Store(76);
        at31 = Store(31);
        DB_MemFile mem;
        // No file version is set here, nor in the two path benchmarks. All three have to stay
        // alike, because BM_LoadPathsAlone reads these bytes back.
        CPersistentStore store(&mem, false);
        for (GR_BezierPath2d const& path : paths)
            store << path;
        pathBytes.assign(mem.GetBuffer(), mem.GetBuffer() + mem.GetLength());
    }
    // Returns a copy of the bytes, because the memory file goes away with the call. That copy is
    // part of what BM_StoreDrawing times.
    Bytes Store(int version) const
    {
        DB_MemFile mem;
        CPersistentStore store(&mem, false);
        store.SetFileVersion(version);
        drawing.Store(store);
        return Bytes(mem.GetBuffer(), mem.GetBuffer() + mem.GetLength());
    }
};

DrawingData& Data()
{
    static DrawingData data;
    return data;
}

// The version must be the one the bytes were stored with: 76 for current, 31 for at31. Filling the
// memory file and destroying the loaded drawing happen in here too, so they count towards the load
// time.
void LoadFrom(Bytes const& bytes, int version, CM_PaletteList* palettes)
{
    DB_MemFile mem;
    mem.Write(bytes.data(), static_cast<unsigned long>(bytes.size()));
    mem.Reset();
    CPersistentStore store(&mem, false);
    store.SetFileVersion(version);
    // Without palettes the colour context gets the no-sheet id; with them it gets id 1.
    store.SetColorContext(palettes, palettes ? 1 : AS_NoDopeSheetId);
    GR_VectorDrawingObj drawing;
    drawing.Load(store);
    benchmark::DoNotOptimize(drawing.GetLayerCount());
}

void BM_StoreDrawing(benchmark::State& state)
{
    DrawingData& d = Data();
    for (auto _ : state)
        benchmark::DoNotOptimize(d.Store(76).size());
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(d.current.size()));
}

void BM_LoadDrawing(benchmark::State& state)
{
    DrawingData& d = Data();
    for (auto _ : state)
        LoadFrom(d.current, 76, nullptr);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(d.current.size()));
}

void BM_LoadDrawingAt31(benchmark::State& state)
{
    DrawingData& d = Data();
    CM_PaletteList palettes;
    for (auto _ : state)
        LoadFrom(d.at31, 31, &palettes);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(d.at31.size()));
}

void BM_MemcpyDrawingBytes(benchmark::State& state)
{
    DrawingData& d = Data();
    // Allocated before the loop, so the timing holds the copy and no allocation.
    Bytes copy(d.current.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), d.current.data(), d.current.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(d.current.size()));
}

void BM_StorePathsAlone(benchmark::State& state)
{
    DrawingData& d = Data();
    for (auto _ : state) {
        DB_MemFile mem;
        CPersistentStore store(&mem, false);
        for (GR_BezierPath2d const& path : d.paths)
            store << path;
        benchmark::DoNotOptimize(mem.GetLength());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(d.pathBytes.size()));
}

void BM_LoadPathsAlone(benchmark::State& state)
{
    DrawingData& d = Data();
    for (auto _ : state) {
        DB_MemFile mem;
        mem.Write(d.pathBytes.data(), static_cast<unsigned long>(d.pathBytes.size()));
        mem.Reset();
        CPersistentStore store(&mem, false);
        // The stream holds no count of paths, so the number to read comes from the fixture.
        // Creating the empty paths is inside the timing.
        std::vector<GR_BezierPath2d> paths(d.paths.size());
        for (GR_BezierPath2d& path : paths)
            store >> path;
        benchmark::DoNotOptimize(paths.back().GetPointCount());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(d.pathBytes.size()));
}

// The same text for both layouts: words of 2 to 9 letters, a line end now
// and then, in runs of bold, italic and three sizes.
struct Run
{
    // Start and length index into TextData::text. The runs follow one another without gaps and
    // cover the whole text.
    int start;
    int length;
    bool bold;
    bool italic;
    unsigned size;
};

struct TextData
{
    // Declared first and so destroyed last: the installed manager is a raw pointer to this object,
    // and it outlives the layer below.
    std::unique_ptr<FontManagerWrap> fonts;
    unsigned family = 0;
    QString text;
    std::vector<Run> runs;
    GR_TextLayer layer;
    // Indexed by style bits: 1 for bold, 2 for italic, so 3 is bold italic. BM_PathForGlyph builds
    // the same index.
    QRawFont raw[4];
    TextData()
    {
        CvnTestFonts::DejaVuSans();
        fonts = std::make_unique<FontManagerWrap>();
        GR_FontManagerIntrf::Install(fonts.get());
        fonts->getDicoIndex(UT_String("DejaVu Sans"), family, true);
        std::mt19937 random(11);
        while (text.size() < kCharacters) {
            const int n = 2 + int(random() % 8);
            for (int i = 0; i < n; ++i)
                text += QChar('a' + int(random() % 26));
            text += random() % 12 == 0 ? QChar('\n') : QChar(' ');
        }
        // The last word can overshoot: at 9,995 characters, a word of 9 and its separator make
        // 10,005. Cutting back gives exactly kCharacters, the count used for the item rates.
        text.truncate(kCharacters);
        const unsigned sizes[] = {24, 36, 48};
        for (int at = 0; at < text.size();) {
            // Runs are 20 to 79 characters long, and the last takes what is left: at 9,970 a drawn
            // length of 45 becomes 30.
            const int length = std::min(20 + int(random() % 60), int(text.size()) - at);
            runs.push_back({at, length, random() % 3 == 0, random() % 4 == 0, sizes[random() % 3]});
            at += length;
        }
        layer.setFont(family);
        for (Run const& r : runs) {
            // The format is set before the run's characters go in, one at a time.
            layer.setBold(r.bold);
            layer.setItalic(r.italic);
            layer.setSize(r.size);
            for (int i = r.start; i < r.start + r.length; ++i)
                layer.insertCharacter(text[i].unicode());
        }
        layer.setFixedWidth(true);
        layer.setTextWidth(kLineWidth);
        layer.cleanUp();
        for (int style = 0; style < 4; ++style) {
            QFont font(QStringLiteral("DejaVu Sans"));
            // One pixel per font unit, whatever the run's size. That is why size plays no part in
            // choosing a raw font.
            font.setPixelSize(PLFN_Fonts::kUnitsPerEm);
            font.setBold(style & 1);
            font.setItalic(style & 2);
            raw[style] = QRawFont::fromFont(font);
        }
    }
};

TextData& Text()
{
    static TextData data;
    return data;
}

void BM_TextLayout(benchmark::State& state)
{
    TextData& t = Text();
    for (auto _ : state) {
        std::vector<GR_Point2d> points;
        t.layer.compCharPos(&points);
        benchmark::DoNotOptimize(points.size());
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * kCharacters);
}

void BM_QTextLayout(benchmark::State& state)
{
    TextData& t = Text();
    QString text = t.text;
    // QTextLayout breaks lines at the line separator, not at a newline character. The swap is one
    // for one, so the run positions still fit.
    text.replace(QChar('\n'), QChar::LineSeparator);
    QVector<QTextLayout::FormatRange> formats;
    for (Run const& r : t.runs) {
        QTextLayout::FormatRange range;
        range.start = r.start;
        range.length = r.length;
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(int(r.size * GR_TextLayer::dWorldUnitsPerFontPoint));
        font.setBold(r.bold);
        font.setItalic(r.italic);
        range.format.setFont(font);
        formats.push_back(range);
    }
    QFont base(QStringLiteral("DejaVu Sans"));
    // Only a default: the formats cover every character with a run's own font.
    base.setPixelSize(208);
    for (auto _ : state) {
        // A new layout in each pass makes Qt shape the text again instead of reusing earlier
        // results.
        QTextLayout layout(text, base);
        layout.setFormats(formats);
        layout.beginLayout();
        for (;;) {
            QTextLine line = layout.createLine();
            // createLine returns an invalid line once all the text is placed, which ends the loop.
            if (!line.isValid())
                break;
            // The width decides how much text this line takes, so it must be set before the next
            // line is created.
            line.setLineWidth(kLineWidth);
        }
        layout.endLayout();
        benchmark::DoNotOptimize(layout.lineCount());
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * kCharacters);
}

void BM_GlyphDrawing(benchmark::State& state)
{
    TextData& t = Text();
    for (auto _ : state) {
        // The caller owns the drawing, so each pass also times its destruction.
        std::unique_ptr<GR_VectorDrawingObj> drawing(t.layer.createDrawing(nullptr));
        benchmark::DoNotOptimize(drawing.get());
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * kCharacters);
}

void BM_PathForGlyph(benchmark::State& state)
{
    TextData& t = Text();
    std::vector<std::pair<int, quint32>> glyphs;
    for (Run const& r : t.runs)
        for (int i = r.start; i < r.start + r.length; ++i) {
            const int style = (r.bold ? 1 : 0) | (r.italic ? 2 : 0);
            // Glyph indexes are looked up before the timed loop, leaving only outline extraction
            // to measure. A character that yields no index is skipped, while the item rate still
            // counts characters.
            const auto index = t.raw[style].glyphIndexesForString(QString(t.text[i]));
            if (!index.isEmpty())
                glyphs.emplace_back(style, index[0]);
        }
    for (auto _ : state) {
        // Summing the element counts makes every outline contribute to a result that is kept.
        std::size_t elements = 0;
        for (auto const& g : glyphs)
            elements += std::size_t(t.raw[g.first].pathForGlyph(g.second).elementCount());
        benchmark::DoNotOptimize(elements);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * kCharacters);
}

} // namespace

BENCHMARK(BM_StoreDrawing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadDrawing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadDrawingAt31)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyDrawingBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StorePathsAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPathsAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextLayout)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QTextLayout)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlyphDrawing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PathForGlyph)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Each pair gives the measured benchmark first and its baseline second. The strings repeat the
    // function names registered above, so a renamed benchmark has to be renamed here as well.
    return BenchMainWithRatios(argc, argv,
                               {{"BM_StoreDrawing", "BM_MemcpyDrawingBytes"},
                                {"BM_LoadDrawing", "BM_MemcpyDrawingBytes"},
                                {"BM_StoreDrawing", "BM_StorePathsAlone"},
                                {"BM_LoadDrawing", "BM_LoadPathsAlone"},
                                {"BM_LoadDrawingAt31", "BM_LoadDrawing"},
                                {"BM_TextLayout", "BM_QTextLayout"},
                                {"BM_GlyphDrawing", "BM_PathForGlyph"}});
}
