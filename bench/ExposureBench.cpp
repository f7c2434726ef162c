// The exposure grid as a user feels it, beside Qt's own table doing the
// least the same job asks.
// - Scrolling: a sheet of 200 vector elements x 2,000 frames (holds of 1 to
//   4 frames, fixed seed) in a 1280 x 800 window, scrolled by page steps
//   down the frames and across the elements; each step a scroll-bar change
//   and a synchronous repaint of the viewport. Thumbnails off, then on
//   (cold: no picture kept; warm: every picture kept). The peer is a plain
//   QTableView over a count-only model whose delegate fills each cell and
//   draws a short text, with the same sizes and steps.
// - Model churn: InternalUpdate plus UpdateRefreshList on that sheet, and a
//   palette colour change scanning it, beside std::map lookups of the same
//   400,000 cells.
// - Pictures: a 200-stroke drawing's 50 x 50 picture (a 150 x 150 render,
//   then the reduce) beside QPainter drawing the same paths antialiased at
//   150 x 150, framed, as wide and in the same colour as ours (its
//   "diff/ink" counter says how near the two pictures are), and
//   QImage::scaled; waveform pictures of 1,000 sound cells;
//   a media cell's picture beside the same render with its renderers kept.

#include "bench/BenchRatios.h"

#include "GUI/Application/CVNGUIConfig.h"
#include "GUI/ExposureSheet/CDopeSheetView.h"
#include "GUI/ExposureSheet/CThumbnailDrawingMgr.h"
#include "GUI/ExposureSheet/DS_DopeSheetGrid.h"
#include "GUI/ExposureSheet/DS_DopeSheetViewImpl.h"
#include "GUI/ExposureSheet/DS_GridItemHelpers.h"
#include "GUI/ExposureSheet/DS_SoundMediaThumbnails.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "Platform/Audio/PLA_SoundFile.h"
#include "Service/Canvas/Offscreen/VS_FrameRenderer.h"
#include "Service/Canvas/Offscreen/VS_RenderUtil.h"
#include "Service/Canvas/Software/Renderer/SR_BitMapRenderer.h"
#include "Service/Canvas/Software/SR_BitMapCanvas.h"
#include "Service/Color/CM_ColorId_t.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_LineStyle.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_MediaLinkLevelObj.h"
#include "Service/Scene/AS_MediaManager.h"
#include "Service/Scene/AS_MediaObj.h"
#include "Service/Scene/AS_MediaSequence.h"
#include "Service/Scene/AS_TemplateLibraryIntrf.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/AS_SoundFileManager.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/Scene/MediaTestSupport.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/Scene/SceneTestSupport.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>

#include <functional>

#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// 200 elements by 2000 frames make the 400,000 cells that the map benchmark looks up.
constexpr int kElements = 200, kFrames = 2000, kStrokes = 200, kSoundCells = 1000;
constexpr int kWindowWidth = 1280, kWindowHeight = 800;

// Writes straight into the global configuration and installs the interface settings. It has to run
// before a window or a picture is made, because those read the settings; the thumbnails flag is
// the one value that differs between callers.
void ProductConfig(bool thumbnails)
{
    auto& core = UT_Config<UT_ConfigCore>::_boolConfigs;
    core[UT_ConfigCore::eExposureSheetThumbnails] = thumbnails;
    core[UT_ConfigCore::eThumbnailRendering] = false;
    core[UT_ConfigCore::eExposureSheetGridLayout] = false;
    auto& ints = UT_Config<UT_ConfigCore>::_intConfigs;
    // The peer table repeats this width for its columns, and ScrollSteps divides by it to count
    // cells, so the three have to change together.
    ints[UT_ConfigCore::eColumnWidth] = 100;
    ints[UT_ConfigCore::eGridCellPictureSize] = 60;
    ints[UT_ConfigCore::eEmptyFramesAfterLast] = 100;
    // Well above the sheet's 2000 frames and the 100 empty ones after them.
    ints[UT_ConfigCore::eMaxSceneFrames] = 100000;
    // The program's own interface settings: no grid lines, the cell texts
    // and colour stripes it shows, its row heights.
    UT_Config<GUT_ConfigGUI>::Install(std::make_unique<CVNGUIConfig>());
}

// The sheet of 200 elements, each exposing new drawings for 1 to 4 frames
// over 2,000 frames, in its window.
struct BigSheet
{
    // Builds the scene, exposes the drawings, points the global cell iterator at it and opens the
    // window last, so that the window finds complete data on its first layout.
    explicit BigSheet(bool thumbnails)
    {
        ProductConfig(thumbnails);
        DS_InstallExposureSheetServices();
        // Each element starts with the single drawing A; the loop below adds the others.
        std::string description = "scene Main\n";
        for (int i = 0; i < kElements; ++i)
            description += "vector E" + std::to_string(i) + ": A\n";
        project = SceneTests::BuildProject(description);
        // Code under the sheet reaches the project through this global, so it is set as soon as
        // the project exists and cleared in the destructor.
        CAnimationSetObj::s_pAS = project.get();
        scene = SceneTests::SceneNamed(*project, "Main");
        project->SetCurrentDopeSheet(scene);
        // The fixed seed gives every sheet in a run the same holds, with thumbnails or without, so
        // their timings describe the same layout.
        std::mt19937 random(11);
        std::uniform_int_distribution<int> hold(1, 4);
        for (int i = 0; i < kElements; ++i) {
            AS_DrawingLevelObj* level = SceneTests::DrawingLevelNamed(*scene, ("E" + std::to_string(i)).c_str());
            for (int frame = 0; frame < kFrames;) {
                // The last hold is cut at the end of the sheet: a hold of 4 at frame 1998 becomes
                // 2. With 2.5 frames on average, an element gets about 800 drawings.
                const int length = std::min(hold(random), kFrames - frame);
                // Frame 0 reuses the drawing that the description made; later holds each create a
                // new one.
                const DopeSheetDrawingId id = frame == 0 ? level->GetCellDrawingId(0) : level->CreateDrawing();
                // Thumbnails picture drawn drawings: a drawing without content is
                // pictured again at every paint, which no warm sheet shows.
                if (thumbnails && frame != 0)
                    if (AS_DopeSheetDrawingObj* drawing = level->GetCommon()->GetDrawing(id)) {
                        GR_VectorDrawingObj* content = SceneTests::NewDrawing();
                        // The end point moves with the frame, so neighbouring drawings differ: the
                        // one at frame 7 ends at x = 157, and no end lies beyond 199.
                        const GR_Point2d points[] = {GR_Point2d(-200.0, -100.0), GR_Point2d(150.0 + frame % 50, 120.0)};
                        SceneTests::AddStroke(*content, points, 2, CM_ColorId_t(1), 4.0);
                        drawing->SetDrawingObj(content);
                    }
                // Exposes the drawing on the frames from frame up to, but not including, frame +
                // length, which is where the next hold begins.
                level->SetCellDrawingId(id, unsigned(frame), unsigned(length));
                frame += length;
            }
        }
        // Comes before the cursor is placed, because the position below is given as an index among
        // the visible levels.
        scene->GetSPCompositionOrder()->UpdateVisibleLevels();
        AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
        cells.InitializeOnlyCompOrder(scene, scene->GetSPCompositionOrder());
        cells.SetCurrentPos(0, AS_COVisIdx(AS_COVisIdx::eGroup3, 0));
        cells.SetSelectionToCurrentPos();
        window = std::make_unique<CDopeSheetView>();
        window->resize(kWindowWidth, kWindowHeight);
        window->show();
        // Delivers the pending show and layout events now, so the scroll bars have their ranges
        // before a benchmark reads them.
        QCoreApplication::processEvents();
        grid = window->GetGrid();
        logic = window->GetLogic();
        // The setting may already have turned the pictures on, so the switch is made just when it
        // is still needed.
        if (thumbnails && !logic->GetShowThumbnails())
            logic->DopeSheetShowBmp(true);
        // No refresh steps between the measured ones.
        logic->GetRefreshTimer()->stop();
    }
    // The window goes first, while the project and the cell iterator it looks at are still valid.
    // The iterator is then detached, because the project itself is destroyed after this body, with
    // the other members. Resetting the configurations last leaves nothing behind for the next
    // benchmark.
    ~BigSheet()
    {
        window.reset();
        AS_GlobalCellIteratorObservable::GetInstance().InitializeOnlyCompOrder(nullptr, nullptr);
        CAnimationSetObj::s_pAS = nullptr;
        UT_Config<UT_ConfigCore>::Reset();
        UT_Config<GUT_ConfigGUI>::Reset();
    }

    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    std::unique_ptr<CDopeSheetView> window;
    DS_DopeSheetGrid* grid = nullptr;
    DS_DopeSheetViewImpl* logic = nullptr;
};

// Qt's table doing the least: counts, a fill and a short text per cell.
class PeerModel : public QAbstractTableModel
{
public:
    // A valid parent means a cell, and cells have no children in a flat table, so Qt expects zero
    // there.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : kFrames; }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : kElements;
    }
    // No role gets a value, which leaves the text to the delegate and keeps the model's share of
    // the time minimal.
    QVariant data(const QModelIndex&, int) const override { return QVariant(); }
};

// Works out each cell from its row alone. Row 5 is odd, so it gets the tinted fill and the text
// "E-2"; the texts repeat every four rows.
class PeerDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        painter->fillRect(option.rect, index.row() % 2 ? QColor(237, 243, 254) : QColor(Qt::white));
        painter->drawText(option.rect, Qt::AlignCenter, QStringLiteral("E-%1").arg(index.row() % 4 + 1));
    }
};

struct PeerTable
{
    explicit PeerTable(int rowHeight)
    {
        view.setModel(&model);
        // setItemDelegate does not take ownership, so the view is made the delegate's parent and
        // deletes it.
        view.setItemDelegate(new PeerDelegate(&view));
        // Per-pixel scrolling makes the bar's values and page step count pixels; by default they
        // count rows and columns, and a step would mean something else.
        view.setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        view.setShowGrid(false);
        view.verticalHeader()->setDefaultSectionSize(rowHeight);
        view.horizontalHeader()->setDefaultSectionSize(100);
        view.horizontalHeader()->setFixedHeight(20);
        view.resize(kWindowWidth, kWindowHeight);
        view.show();
        QCoreApplication::processEvents();
    }
    // Declared before the view, so the view is destroyed first and does not outlive its model.
    PeerModel model;
    QTableView view;
};

// Page steps down the frames or across the elements, each repainted at
// once; from the start again at the end. The cells each step shows.
template <class View>
void ScrollSteps(benchmark::State& state, View& view, bool acrossElements, const std::function<void()>& beforeEach)
{
    // Works with the sheet's grid and with QTableView alike, as it needs nothing beyond the scroll
    // bars, the viewport and the vertical header.
    QScrollBar* bar = acrossElements ? view.horizontalScrollBar() : view.verticalScrollBar();
    QWidget* viewport = view.viewport();
    const int rows = view.verticalHeader()->defaultSectionSize();
    // Counts the cells a page touches, with one more row and column for those cut at the edge. A
    // viewport of 1200 x 760 with rows of 20 gives (38 + 1) * (12 + 1) = 507.
    const int cells = (viewport->height() / rows + 1) * (viewport->width() / 100 + 1);
    bar->setValue(0);
    for (auto _ : state) {
        // An empty function tests false, so callers passing nullptr skip the pause. Preparation
        // such as dropping the pictures is left out of the time.
        if (beforeEach) {
            state.PauseTiming();
            beforeEach();
            state.ResumeTiming();
        }
        const int next = bar->value() + bar->pageStep();
        // Goes back to the start instead of stopping at the end, where setting the same value
        // again would scroll nothing. With a page of 700 and a maximum of 1000, the positions are
        // 700, 0, 700 and so on.
        bar->setValue(next > bar->maximum() ? 0 : next);
        // repaint paints before it returns, while update would queue the work and let the loop
        // finish without it.
        viewport->repaint();
    }
    // As a rate, the total of cells over all iterations is divided by the elapsed time.
    state.counters["cells/s"] = benchmark::Counter(double(cells) * double(state.iterations()),
                                                   benchmark::Counter::kIsRate);
}

void BM_GridScrollFrames(benchmark::State& state)
{
    BigSheet sheet(false);
    ScrollSteps(state, *sheet.grid, false, nullptr);
}
// A fixed count adds "/iterations:50" to the reported name, and the pairs in main spell that
// suffix out. Changing the number here means changing it there.
BENCHMARK(BM_GridScrollFrames)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_PeerScrollFrames(benchmark::State& state)
{
    // Rows of 20 stand against the sheet without pictures; the peer for the thumbnail sheets uses
    // 80. Taller rows mean fewer cells per page.
    PeerTable peer(20);
    ScrollSteps(state, peer.view, false, nullptr);
}
BENCHMARK(BM_PeerScrollFrames)->Unit(benchmark::kMillisecond);

void BM_GridScrollElements(benchmark::State& state)
{
    BigSheet sheet(false);
    ScrollSteps(state, *sheet.grid, true, nullptr);
}
BENCHMARK(BM_GridScrollElements)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_PeerScrollElements(benchmark::State& state)
{
    PeerTable peer(20);
    ScrollSteps(state, peer.view, true, nullptr);
}
BENCHMARK(BM_PeerScrollElements)->Unit(benchmark::kMillisecond);

void BM_GridScrollFramesThumbnailsCold(benchmark::State& state)
{
    BigSheet sheet(true);
    CThumbnailDrawingMgr* pictures = sheet.logic->GetThumbnailManager();
    // Drops the pictures before each step, outside the timing, so every step has to make the ones
    // it shows. The captured pointer belongs to the sheet, which outlives the call.
    ScrollSteps(state, *sheet.grid, false, [pictures] { pictures->DestroyAllThumbnails(); });
}
BENCHMARK(BM_GridScrollFramesThumbnailsCold)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_GridScrollFramesThumbnailsWarm(benchmark::State& state)
{
    BigSheet sheet(true);
    // One pass over every page first: each picture is kept.
    QScrollBar* bar = sheet.grid->verticalScrollBar();
    // Visits multiples of the page step up to the maximum, which are the same positions the
    // measured loop stops at. No measured step then meets a page that was not painted before.
    for (int value = 0; value <= bar->maximum(); value += bar->pageStep()) {
        bar->setValue(value);
        sheet.grid->viewport()->repaint();
    }
    ScrollSteps(state, *sheet.grid, false, nullptr);
}
BENCHMARK(BM_GridScrollFramesThumbnailsWarm)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_PeerScrollFramesThumbnailRows(benchmark::State& state)
{
    // Rows of 80 keep the number of cells per page comparable with the sheet when it shows
    // pictures.
    PeerTable peer(80);
    ScrollSteps(state, peer.view, false, nullptr);
}
BENCHMARK(BM_PeerScrollFramesThumbnailRows)->Unit(benchmark::kMillisecond);

void BM_InternalUpdateAndRefreshList(benchmark::State& state)
{
    // Thumbnails are on, so the drawings carry strokes and the refresh list has pictures to
    // consider. Building the sheet stays outside the loop.
    BigSheet sheet(true);
    for (auto _ : state) {
        sheet.logic->InternalUpdate();
        sheet.logic->UpdateRefreshList(DS_DopeSheetViewImpl::eGridRebuilt, CM_ColorId_t());
    }
}
BENCHMARK(BM_InternalUpdateAndRefreshList)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_PaletteColourScan(benchmark::State& state)
{
    // The strokes BigSheet adds use colour 1 while the scan asks for colour 3, so none of them
    // matches and lets the search end early. The content has to exist for this, hence the sheet
    // with thumbnails.
    BigSheet sheet(true);
    for (auto _ : state)
        sheet.logic->UpdateRefreshList(DS_DopeSheetViewImpl::eColorChanged, CM_ColorId_t(3));
}
BENCHMARK(BM_PaletteColourScan)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_MapLookupOfTheCells(benchmark::State& state)
{
    // Filled before the timing starts with a key for each cell, so find succeeds for every lookup
    // and its result can be used without a test.
    std::map<std::pair<int, int>, int> cells;
    for (int e = 0; e < kElements; ++e)
        for (int f = 0; f < kFrames; ++f)
            cells[{e, f}] = e + f;
    for (auto _ : state) {
        long sum = 0;
        for (int e = 0; e < kElements; ++e)
            for (int f = 0; f < kFrames; ++f)
                sum += cells.find({e, f})->second;
        // The sum comes to 439,600,000, which fits even a 32-bit long; using it keeps the lookups
        // from being optimised away.
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_MapLookupOfTheCells)->Unit(benchmark::kMillisecond);

// A scene with one drawing of 200 strokes, and the same strokes as paths.
struct StrokedDrawing
{
    StrokedDrawing()
    {
        ProductConfig(false);
        project = SceneTests::BuildProject("scene Main\nvector Walk: A\n");
        CAnimationSetObj::s_pAS = project.get();
        scene = SceneTests::SceneNamed(*project, "Main");
        project->SetCurrentDopeSheet(scene);
        drawing = SceneTests::DrawingLevelNamed(*scene, "Walk")->GetDrawing(0u);
        // If the drawing is not a vector one, or has no layer, no stroke is added and paths stays
        // empty. BM_CreateThumbnail reports that case as an error instead of timing a blank
        // picture.
        auto* vector = dynamic_cast<GR_VectorDrawingObj*>(drawing->GetDrawingObj());
        GR_Layer* layer = vector ? vector->GetTopLayer() : nullptr;
        std::mt19937 random(5);
        std::uniform_real_distribution<double> at(-400, 400);
        for (int i = 0; i < kStrokes && layer; ++i) {
            // The order in which x and y are drawn from the generator is unspecified, but stroke
            // and path are both built from the same three points, so they agree whatever the
            // order.
            const GR_Point2d a(at(random), at(random)), b(at(random), at(random)), c(at(random), at(random));
            GR_StrokeData data;
            // A cubic from a to c, with b bending it through the two control points. For a = (0,
            // 0), b = (100, 50), c = (200, 150) the controls are (50, 0) and (100, 100). The path
            // below repeats these formulas and must change with them.
            data.Append(GR_Bezier2d(a, GR_Point2d((a.x + b.x) / 2, a.y), GR_Point2d(b.x, (b.y + c.y) / 2), c));
            data.SetLineStyle(GR_LineStyle(GR_LineStyle::eThick, CM_ColorId_t(kColour), kThickness, true));
            layer->Insert(data);
            QPainterPath path(QPointF(a.x, a.y));
            path.cubicTo((a.x + b.x) / 2, a.y, b.x, (b.y + c.y) / 2, c.x, c.y);
            paths.push_back(path);
        }
        // The peer frames the strokes as the picture does: the drawing's box
        // with its margin over the canvas, y up, lines as wide as ours.
        if (vector) {
            const VS_RenderUtil::Framing framing =
                VS_RenderUtil::FrameDrawing(vector->GetWorldBBox(), scene, true, true);
            const GR_Point2d centre = framing.box.GetCenter();
            // Scales the framed extent onto the 150 pixels of the canvas: an extent of 600 gives
            // 0.25. An empty frame falls back to 1.0 instead of dividing by zero.
            const double k = framing.extent > 0 ? 150.0 / framing.extent : 1.0;
            // QTransform applies the last call to a point first, so this reads backwards: move the
            // centre to the origin, scale while turning y downwards, then move to the middle of
            // the canvas. With k = 0.25, a point 100 above the centre lands on (75, 50).
            toCanvas.translate(75, 75);
            toCanvas.scale(k, -k);
            toCanvas.translate(-centre.x, -centre.y);
        }
        // Resolves the stroke's colour id through the scene's palettes, so the peer paints with
        // the colour the renderer gets.
        CGraphicOps ops;
        if (scene->GetPalList())
            ops.AttachPalettes(scene->GetPalList(), scene->GetId());
        const VS_RGBA ink = ops.ApplyColor(CM_ColorId_t(kColour));
        colour = QColor(ink.r, ink.g, ink.b);
    }
    // Runs before the members are destroyed, so the global is cleared while the project still
    // exists.
    ~StrokedDrawing() { CAnimationSetObj::s_pAS = nullptr; }

    // The stroke's thickness is its half-width.
    QPen Pen() const
    {
        // The width is in drawing units, 8 here, and the painter's transform scales it together
        // with the paths.
        QPen pen(colour, 2.0 * kThickness);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        return pen;
    }
    static constexpr float kThickness = 4.f;
    static constexpr int kColour = 7;
    QTransform toCanvas;
    QColor colour;

    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    AS_DopeSheetDrawingObj* drawing = nullptr;
    std::vector<QPainterPath> paths;
};

void BM_CreateThumbnail(benchmark::State& state)
{
    // Building the scene, the canvas and the renderer is left out of the timing; the loop pays for
    // the picture object and its rendering.
    StrokedDrawing stroked;
    SR_BitMapCanvasQImage canvas;
    SR_BitMapRenderer renderer(false, false, false, false, true, true, false);
    {
        // The strokes show in the picture, or the timing means nothing.
        CThumbnail picture;
        picture.CreateThumbnail(&canvas, &renderer, stroked.drawing, 0xffffffu, 50, 50, nullptr);
        const QImage image = picture.toImage();
        int inked = 0;
        // Each pixel that is not pure white counts as ink, as the background passed above is
        // 0xffffff. Zero means that no stroke reached the picture.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                inked += image.pixelColor(x, y) != QColor(Qt::white);
        if (stroked.paths.size() != std::size_t(kStrokes) || inked == 0) {
            state.SkipWithError(stroked.paths.empty() ? "the drawing has no layer" : "the drawing's strokes do not show");
            return;
        }
        state.counters["inked px"] = inked;
    }
    for (auto _ : state) {
        // A new picture per pass, so nothing kept in the previous one can shorten the work.
        CThumbnail picture;
        picture.CreateThumbnail(&canvas, &renderer, stroked.drawing, 0xffffffu, 50, 50, nullptr);
        benchmark::DoNotOptimize(picture.isNull());
    }
}
BENCHMARK(BM_CreateThumbnail)->Unit(benchmark::kMillisecond);

void BM_PeerPaintAndScale(benchmark::State& state)
{
    StrokedDrawing stroked;
    QImage big(150, 150, QImage::Format_ARGB32_Premultiplied);
    // The painter ends when the lambda returns, so the image is complete before it is compared or
    // scaled. Filling with white first removes the previous pass.
    auto paint = [&stroked, &big] {
        big.fill(Qt::white);
        QPainter painter(&big);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setTransform(stroked.toCanvas);
        painter.setPen(stroked.Pen());
        for (const QPainterPath& path : stroked.paths)
            painter.drawPath(path);
    };
    {
        // The peer paints the picture ours renders: the summed difference of
        // their 150 x 150 pictures' channels over our ink says how near.
        SR_BitMapCanvasQImage canvas;
        SR_BitMapRenderer renderer(false, false, false, false, true, true, false);
        CThumbnail picture;
        picture.CreateThumbnail(&canvas, &renderer, stroked.drawing, 0xffffffu, 50, 50, nullptr);
        paint();
        // After CreateThumbnail the canvas still holds the full 150 x 150 render, before the
        // reduction to 50 x 50. Both images are brought to the same format so their channels can
        // be compared directly.
        const QImage ours = canvas.GetImage()->convertToFormat(QImage::Format_ARGB32);
        const QImage peer = big.convertToFormat(QImage::Format_ARGB32);
        double difference = 0, ink = 0;
        for (int y = 0; y < 150; ++y)
            for (int x = 0; x < 150; ++x) {
                const QRgb a = ours.pixel(x, y), b = peer.pixel(x, y);
                difference += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                              std::abs(qBlue(a) - qBlue(b));
                // 765 is 3 * 255, so a white pixel adds no ink and a black one adds 765. If ours
                // is (255, 0, 0) and the peer's is (255, 51, 51), the difference is 102 over an
                // ink of 510, or 0.2. Zero means identical pictures.
                ink += 765 - qRed(a) - qGreen(a) - qBlue(a);
            }
        state.counters["diff/ink"] = ink > 0 ? difference / ink : 0.0;
    }
    for (auto _ : state) {
        paint();
        // Reduces the peer's painting to the size of our picture inside the timing, since making
        // ours includes that step too.
        const QImage small = big.scaled(50, 50, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        benchmark::DoNotOptimize(small.constBits());
    }
}
BENCHMARK(BM_PeerPaintAndScale)->Unit(benchmark::kMillisecond);

void BM_WaveformCells(benchmark::State& state)
{
    ProductConfig(false);
    auto project = SceneTests::BuildProject("scene Main\nvector Walk: A\n");
    // The rate of 24 frames per second set here is the one the clip's length below is worked out
    // with.
    project->SettingsChanged(24, 640, 480);
    CAnimationSetObj::s_pAS = project.get();
    CDopeSheetObj* scene = SceneTests::SceneNamed(*project, "Main");
    project->SetCurrentDopeSheet(scene);
    AS_SoundLevel* track = AS_SoundLevel::BuildLevel(UT_String("Voice"), 4001);
    scene->AddLevel(track);
    // A stereo clip as long as the cells, a tone whose level rises.
    const int rate = 8000, samples = rate * kSoundCells / 24 + rate;
    std::vector<float> tone(std::size_t(samples) * 2);
    // Left and right are interleaved at 2i and 2i + 1 with equal values. The wave repeats every 40
    // samples, which is 200 Hz at this rate, and its level climbs from zero to nearly full, so the
    // cells do not all show the same waveform.
    for (int i = 0; i < samples; ++i)
        tone[std::size_t(2 * i)] = tone[std::size_t(2 * i + 1)] = float((i % 40) - 20) / 20.f * float(i) / float(samples);
    const auto wav = PLA_EncodeWav(rate, 2, tone);
    UT_SharedPtr<SE_SoundData> sound = project->GetSoundFileManager()->CreateWithPtr(
        UT_String("voice.wav"), wav.data(), static_cast<unsigned long>(wav.size()), false);
    if (track->Import(sound, 0) <= 0) {
        state.SkipWithError("the sound was not imported");
        // The project is a local, so the early return has to clear the global as the normal path
        // does.
        CAnimationSetObj::s_pAS = nullptr;
        return;
    }
    for (auto _ : state)
        for (int frame = 0; frame < kSoundCells; ++frame)
            benchmark::DoNotOptimize(DS_SoundThumbnailMgr::GetPixmap(track, frame, 0xffffffu).isNull());
    // Lets go of the sound while the global still points at the project, and before the project
    // itself is destroyed.
    sound = UT_SharedPtr<SE_SoundData>();
    CAnimationSetObj::s_pAS = nullptr;
}
BENCHMARK(BM_WaveformCells)->Unit(benchmark::kMillisecond);


// A media cell's picture: the sheet's picture builds its canvas, renderer
// and frame renderer at every call; beside the same 50 x 50 render of the
// media's frames with one set of them reused. The ratio is reported: it
// decides whether the sheet should keep one.
struct MediaCell
{
    MediaCell()
    {
        ProductConfig(false);
        // The current library is remembered before the test library is made, so that the
        // destructor can put it back.
        savedLibrary = AS_TemplateLibraryIntrf::_instance;
        // The callback fills the media's inner scene when it is asked for and adds its ink to the
        // palettes of the project in s_pAS. That global must therefore be set before a media is
        // loaded, as it is below.
        library = std::make_unique<MediaTestLibrary>([](const MediaTestNode&, CDopeSheetObj& inner) {
            CM_ColorId_t ink = SceneTests::AddColour(SceneTests::PaletteOf(*CAnimationSetObj::s_pAS), 4107,
                                                     CM_Rgba(40, 60, 200, 255));
            GR_VectorDrawingObj* drawing = SceneTests::NewDrawing();
            // Seeded inside the callback, so the inner drawing comes out the same in both media
            // benchmarks.
            std::mt19937 random(3);
            std::uniform_real_distribution<double> at(-300, 300);
            for (int i = 0; i < 50; ++i) {
                const GR_Point2d points[] = {GR_Point2d(at(random), at(random)), GR_Point2d(at(random), at(random)),
                                             GR_Point2d(at(random), at(random))};
                SceneTests::AddStroke(*drawing, points, 3, ink, 6.0);
            }
            SceneTests::AddDrawnLevel(inner, UT_String("Walk"), drawing, 0.0, 24);
            return true;
        });
        project = SceneTests::BuildProject("scene Main\nvector Walk: A\n");
        CAnimationSetObj::s_pAS = project.get();
        scene = SceneTests::SceneNamed(*project, "Main");
        project->SetCurrentDopeSheet(scene);
        level = AS_MediaLinkLevelObj::BuildLevel(UT_String("Movie"), scene->GetNextLevelId());
        // Places the media on the level from frame 0 for 24 frames, the length of its inner
        // drawing and of the node; the benchmarks cycle through the same 24.
        level->InsertSequence(AS_MediaSequence(project->GetMediaManager()->FindOrAddTemplate(node), 0, 24, 0));
        scene->AddLevel(level);
    }
    // The project goes while the library and the global it may reach are still there. The library
    // follows, and then the earlier instance is put back, so later benchmarks see the state from
    // before.
    ~MediaCell()
    {
        project.reset();
        CAnimationSetObj::s_pAS = nullptr;
        library.reset();
        AS_TemplateLibraryIntrf::_instance = savedLibrary;
    }
    // Whether the picture shows more than its background.
    static bool ShowsTheMedia(const QImage& image)
    {
        // Forces alpha to opaque before comparing, so a transparent white pixel counts as
        // background too. Stops at the first pixel of another colour.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if ((image.pixel(x, y) | 0xff000000u) != 0xffffffffu)
                    return true;
        return false;
    }

    AS_TemplateLibraryIntrf* savedLibrary = nullptr;
    std::unique_ptr<MediaTestLibrary> library;
    MediaTestNode node{9101, "walk", "Global/Scenes/walk", 24};
    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    AS_MediaLinkLevelObj* level = nullptr;
};

void BM_MediaCellPicture(benchmark::State& state)
{
    MediaCell media;
    // Checked ahead of the loop, so a blank picture is reported as an error and not as a fast
    // result.
    if (!MediaCell::ShowsTheMedia(DS_MediaThumbnailMgr::GetPixmap(media.level, 0, 0xffffffu).toImage())) {
        state.SkipWithError("the media's picture shows nothing");
        return;
    }
    int frame = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(DS_MediaThumbnailMgr::GetPixmap(media.level, frame, 0xffffffu).isNull());
        // Steps through frames 0 to 23 and wraps, staying within the sequence.
        frame = (frame + 1) % 24;
    }
}
BENCHMARK(BM_MediaCellPicture)->Unit(benchmark::kMillisecond);

void BM_MediaCellOneRendererReused(benchmark::State& state)
{
    MediaCell media;
    const int size = DS_MediaThumbnailMgr::kSize;
    // Canvas and renderer are declared before the frame renderer that receives pointers to them,
    // so they are destroyed after it.
    SR_BitMapCanvasQImage canvas;
    SR_BitMapRenderer renderer(false, false, false, false, true, true, false);
    VS_FrameRenderer frames;
    frames.Setup(true, unsigned(size), unsigned(size), &canvas, nullptr, &renderer, 32);
    // Sequence and object are looked up and loaded once before timing. A missing sequence leaves
    // the object null, and the test below ends the benchmark in that case before either is used.
    const AS_MediaSequence* sequence = media.level->GetMediaSequenceUnderSeq(0, 1);
    AS_MediaObj* object = sequence ? sequence->GetMediaObj() : nullptr;
    if (!object || !object->Load()) {
        state.SkipWithError("the media does not load");
        return;
    }
    int frame = 0;
    for (auto _ : state) {
        QImage image(size, size, QImage::Format_ARGB32);
        image.fill(Qt::white);
        // The sequence translates the sheet's frame into the media's own. If the render fails or
        // leaves no image, the white picture prepared above remains.
        if (VS_RenderUtil::RenderMedia(frames, object, unsigned(sequence->GetFrameInMediaObj(frame))) &&
            canvas.GetImage())
            image = canvas.GetImage()->convertToFormat(QImage::Format_ARGB32);
        // The conversion to a pixmap is timed as well, because the sheet's call returns a pixmap.
        benchmark::DoNotOptimize(QPixmap::fromImage(image).isNull());
        frame = (frame + 1) % 24;
    }
}
BENCHMARK(BM_MediaCellOneRendererReused)->Unit(benchmark::kMillisecond);

} // namespace

// The sheet's benchmarks run a fixed number of steps: each run builds its
// sheet, which takes long.
int main(int argc, char** argv)
{
    // The names carry the iteration suffix where a count was fixed. Two peers serve twice: the
    // tall-row table stands against both the cold and the warm sheet, and the map lookups against
    // both the update and the colour scan.
    return BenchMainWithRatios(argc, argv,
                               {{"BM_GridScrollFrames/iterations:50", "BM_PeerScrollFrames"},
                                {"BM_GridScrollElements/iterations:50", "BM_PeerScrollElements"},
                                {"BM_GridScrollFramesThumbnailsWarm/iterations:30", "BM_PeerScrollFramesThumbnailRows"},
                                {"BM_GridScrollFramesThumbnailsCold/iterations:20", "BM_PeerScrollFramesThumbnailRows"},
                                {"BM_InternalUpdateAndRefreshList/iterations:200", "BM_MapLookupOfTheCells"},
                                {"BM_PaletteColourScan/iterations:10", "BM_MapLookupOfTheCells"},
                                {"BM_CreateThumbnail", "BM_PeerPaintAndScale"},
                                {"BM_MediaCellPicture", "BM_MediaCellOneRendererReused"}});
}
