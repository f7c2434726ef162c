// The timeline's layer list over a 500-level scene of 5,000 frames (300
// drawing elements with exposures of 3 frames, 150 pegs keyed every 10
// frames, 50 bones): the rebuild after an edit beside a plain loop over
// the same cells and keys; dragging 100 peg bars (preview moves, then the
// drop with its undo and redo) beside the same first-key changes made on
// the levels and one rebuild; stretching 100 pegs of 20 keys through the
// list beside the stretch of their seven functions alone; painting the
// tracks in a 1920 x 1080 viewport beside a plain fill of the same cells.

#include "GUI/Timeline/Base/TL_DragObject.h"
#include "GUI/Timeline/TL_LumwickLayerList.h"
#include "GUI/TimelineControls/TL_GraphicToolbox.h"
#include "GUI/TimelineControls/TL_TracksView.h"
#include "Service/Commands/DC_ClipBoardInfo.h"
#include "Service/Functions/C3DFunction.h"
#include "Service/Functions/CFunctionBase.h"
#include "Service/Functions/CSpline.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_BoneLevelObj.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_CommonBoneLevel.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_PegLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

#include "bench/BenchRatios.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kFrames = 5000;
constexpr int kElements = 300;
constexpr int kPegs = 150;
constexpr int kBones = 50;
// Pegs in the drag scene and in the stretch scene alike. SelectAllPegs selects this many rows, so
// a scene handed to it needs at least as many layers.
constexpr int kDragged = 100;

// Keys at 0, step, 2 * step and so on below frames, each with the value f % 7. Step 10 over 200
// frames gives 20 keys, the last at 190, with the values 0, 3, 6, 2, 5, 1, 4 and again from 0, so
// neighbouring keys always differ. The step must be above zero, or the loop never ends.
std::unique_ptr<CSpline> KeyedEvery(int step, int frames)
{
    auto spline = std::make_unique<CSpline>(0.0f);
    for (int f = 0; f < frames; f += step)
        spline->AddPoint(true, false, f, f % 7, false);
    return spline;
}

// The duration is set to the same frame count the keys were made for, so all keys lie inside the
// bar that starts at 0. The returned pointer is for later changes to the peg; the callers keep it
// in Timeline::pegs and never delete it.
AS_PegLevelObj* KeyedPeg(CDopeSheetObj& scene, int step, int frames)
{
    AS_PegLevelObj* peg = AS_PegLevelObj::BuildPeg(UT_String("Peg"), scene.GetNextLevelId(), frames);
    peg->SetPegRotationAngle(KeyedEvery(step, frames));
    peg->SetFirstkeyframe(0);
    peg->SetKeyframeDuration(frames);
    scene.AddLevel(peg);
    return peg;
}

// A project and the list bound to it through the application's iterator.
struct Timeline
{
    // Declared first because the scene's initialiser calls into it, and because members are
    // destroyed in reverse order: the project goes after the list.
    std::unique_ptr<CAnimationSetObj> project = std::make_unique<CAnimationSetObj>();
    CDopeSheetObj* scene = project->AddDopeSheet(UT_String("Main"));
    // Null until Bind() has run; everything that selects, drags, pastes or rebuilds goes through
    // it, so Bind() comes first.
    std::unique_ptr<TL_LumwickLayerList> list;
    std::vector<AS_PegLevelObj*> pegs;

    // Points the process-wide project and cell iterator at this scene, then builds a new list on
    // them. The iterator serves one scene at a time, so a benchmark that shares the process with
    // other scenes calls this before it starts. Levels are added before the call, so that the
    // first rebuild finds them. On a second call the old list is destroyed, and raw pointers to it
    // dangle.
    void Bind()
    {
        CAnimationSetObj::s_pAS = project.get();
        AS_GlobalCellIteratorObservable::GetInstance().Initialize(scene, scene->GetSPCompositionOrder());
        list = std::make_unique<TL_LumwickLayerList>();
        list->ConnectToDataSet(project.get(), &AS_GlobalCellIteratorObservable::GetInstance(), nullptr);
        // The first rebuild happens here, so that it is not counted in a benchmark's first round.
        list->MarkForUpdate(true);
        list->Update(true);
    }
    ~Timeline()
    {
        // The list goes first, while the project and the iterator it was connected to still exist.
        // Then the two globals are cleared, and only after this body does the project member go.
        list.reset();
        AS_GlobalCellIteratorObservable::GetInstance().Initialize(nullptr, nullptr);
        CAnimationSetObj::s_pAS = nullptr;
    }
};

// Null until BigScene() has built its scene. PasteScene reads it to learn whether there is a list
// to disconnect, without building 500 levels just to ask.
Timeline* g_bigScene = nullptr;

// 300 elements, 150 pegs, 50 bones.
Timeline& BigScene()
{
    // Built on the first call and shared by all later ones, so a benchmark must leave the scene as
    // it found it. The callers fetch it before their timed loop, which keeps the building out of
    // the figures. It is never deleted, so nothing is torn down at exit.
    static Timeline* timeline = [] {
        auto* t = new Timeline;
        for (int e = 0; e < kElements; ++e) {
            AS_DrawingLevelObj* level = AS_VectorGraphicLevelObj::BuildLevel(UT_String("Walk"), t->scene->GetNextLevelId());
            // 5000 / 3 + 1 = 1667 drawings, numbered from 1, one for each exposure the next loop
            // sets.
            for (int d = 0; d < kFrames / 3 + 1; ++d)
                level->GetCommon()->InsertDrawing(d + 1);
            // Frame f shows drawing f / 3 + 1: frames 0 to 2 show drawing 1, frames 3 to 5 drawing
            // 2. The last exposure starts at 4998 with drawing 1667 and is cut by the minimum to 2
            // frames, so the level ends at frame 5000 exactly.
            for (int f = 0; f < kFrames; f += 3)
                level->SetCellDrawingId(f / 3 + 1, unsigned(f), unsigned(std::min(3, kFrames - f)));
            t->scene->AddLevel(level);
        }
        // Each peg gets 500 keys, at 0, 10 and on to 4990, which makes 75,000 keys in the scene.
        for (int p = 0; p < kPegs; ++p)
            t->pegs.push_back(KeyedPeg(*t->scene, 10, kFrames));
        for (int b = 0; b < kBones; ++b) {
            AS_BoneLevelObj* bone = AS_BoneLevelObj::BuildBone(UT_String("Bone"), t->scene->GetNextLevelId(), kFrames);
            t->scene->AddLevel(bone);
        }
        // Binding comes after the last level, and the global pointer is set after binding, so
        // whoever finds it non-null also finds a list behind it.
        t->Bind();
        g_bigScene = t;
        return t;
    }();
    return *timeline;
}

// Marking the list stands in for the edit: the scene itself does not change, so each round
// rebuilds the same layers from the same data. The mark is set again in every round, before the
// update.
void BM_RebuildAfterEdit(benchmark::State& state)
{
    Timeline& t = BigScene();
    for (auto _ : state) {
        t.list->MarkForUpdate(true);
        t.list->Update(true);
        benchmark::DoNotOptimize(t.list->GetNumberOfLayers());
    }
}

// The floor: every cell and every key read once into two byte arrays.
void BM_PlainCellsAndKeys(benchmark::State& state)
{
    Timeline& t = BigScene();
    AS_SPCompositionOrder& order = *t.scene->GetSPCompositionOrder();
    // One byte for each frame of each level, so level i starts at i * 5000; level 2 starts at byte
    // 10,000. With 500 levels each array holds 2,500,000 bytes. Both are allocated before the
    // timed loop.
    std::vector<unsigned char> exposures(std::size_t(order.GetSize()) * kFrames);
    std::vector<unsigned char> keys(std::size_t(order.GetSize()) * kFrames);
    for (auto _ : state) {
        for (int i = 0; i < order.GetSize(); ++i) {
            AS_DopeSheetLevelObj* level = order.GetLevelPtr(unsigned(i));
            unsigned char* row = exposures.data() + std::size_t(i) * kFrames;
            unsigned char* marks = keys.data() + std::size_t(i) * kFrames;
            if (auto* drawing = dynamic_cast<AS_DrawingLevelObj*>(level)) {
                // The start value -1 means no drawing, so a drawing on frame 0 counts as the start
                // of an exposure.
                DopeSheetDrawingId previous = -1;
                for (int f = 0; f < kFrames; ++f) {
                    const DopeSheetDrawingId id = drawing->GetCellDrawingId(unsigned(f));
                    // 0 is an empty cell, 1 a held one and 2 the start of an exposure. The ids 4,
                    // 4, 5 give 2, 1, 2. The ids 4, -1, 4 give 2, 0, 2, since the gap resets
                    // previous and the same drawing starts anew after it.
                    row[f] = id == -1 ? 0 : (id == previous ? 1 : 2);
                    previous = id;
                }
            } else if (auto* peg = dynamic_cast<AS_PegLevelObj*>(level)) {
                for (const auto& key : peg->GetPegRotationAngle()->GetPointList())
                    marks[int(key->GetFrame())] = 2;
            }
        }
        benchmark::DoNotOptimize(exposures.data());
        benchmark::DoNotOptimize(keys.data());
    }
}

// 100 keyframed pegs, all selected.
Timeline& DragScene()
{
    // Each peg has 200 frames and 20 keys. The scene is not bound here, because another timeline
    // may have taken the global iterator since; the benchmarks bind it themselves.
    static Timeline* timeline = [] {
        auto* t = new Timeline;
        for (int p = 0; p < kDragged; ++p)
            t->pegs.push_back(KeyedPeg(*t->scene, 10, 200));
        return t;
    }();
    return *timeline;
}

// Selects rows 0 to 99 as whole layers, with row 0 as the current one, and then tells the
// listeners. It works on the present list, so it has to be called after Bind(), which replaces the
// list.
void SelectAllPegs(Timeline& t)
{
    TL_Selection all;
    for (int r = 0; r < kDragged; ++r)
        all.AddLayer(r);
    all.SetCurrentSelectedLayer(0);
    t.list->SetInternalSelection(all);
    t.list->NotifySelectionListeners();
}

// The target frame runs from 0 to 59 and starts over, so each preview move differs from the one
// before it and the bars never wander off, however many rounds are run.
void BM_DragPreviewMove(benchmark::State& state)
{
    Timeline& t = DragScene();
    t.Bind();
    SelectAllPegs(t);
    const PL_Keyboard::Flags none(false);
    int frame = 0;
    for (auto _ : state) {
        t.list->DragSelectionBars(0, frame, none);
        frame = (frame + 1) % 60;
    }
    // The drag is ended after the timed loop, by a drop with a shift of zero.
    t.list->DropSelectionBars(0, 0, none);
}

// One round passes through three states with a rebuild after each: dropped 3 frames later, undone,
// redone. The peer BM_DirectFirstKeyChanges makes the same three steps as +3, -3, +3.
void BM_DropUndoRedo(benchmark::State& state)
{
    Timeline& t = DragScene();
    t.Bind();
    const PL_Keyboard::Flags none(false);
    UT_UndoRedoManager& undo = *t.project->GetUndoRedoManager();
    for (auto _ : state) {
        // The selection is set anew in each round, inside the timed part, so its cost belongs to
        // the figure.
        SelectAllPegs(t);
        t.list->DropSelectionBars(0, 3, none);
        t.list->Update(true);
        undo.Undo();
        t.list->Update(true);
        undo.Redo();
        t.list->Update(true);
        state.PauseTiming();
        // The redo left the pegs 3 frames late. This untimed undo takes them back, so every round
        // starts from the same scene and the shifts do not add up.
        undo.Undo();
        t.list->Update(true);
        state.ResumeTiming();
    }
}

// The peer: the same first-key moves made on the levels, there and back
// and there again, each followed by one rebuild.
void BM_DirectFirstKeyChanges(benchmark::State& state)
{
    Timeline& t = DragScene();
    t.Bind();
    for (auto _ : state) {
        // A first key at 0 goes to 3, back to 0 and to 3 again. The levels are changed directly,
        // without a selection, a drop or the undo manager, so the ratio shows what those add.
        for (int shift : {3, -3, 3}) {
            for (AS_PegLevelObj* peg : t.pegs)
                peg->SetFirstkeyframe(peg->GetFirstKeyframe() + shift);
            t.list->MarkForUpdate(true);
            t.list->Update(true);
        }
        state.PauseTiming();
        // Takes back the 3 frames that +3, -3, +3 leave over; without it the bars would move 3
        // frames further in every round.
        for (AS_PegLevelObj* peg : t.pegs)
            peg->SetFirstkeyframe(peg->GetFirstKeyframe() - 3);
        state.ResumeTiming();
    }
}

// 100 pegs of 20 keys, all selected.
Timeline& StretchScene()
{
    // Separate from the drag scene though built alike, so that neither group of benchmarks depends
    // on what the other did to its pegs.
    static Timeline* timeline = [] {
        auto* t = new Timeline;
        for (int p = 0; p < kDragged; ++p)
            t->pegs.push_back(KeyedPeg(*t->scene, 10, 200));
        return t;
    }();
    return *timeline;
}

void BM_StretchBars(benchmark::State& state)
{
    Timeline& t = StretchScene();
    t.Bind();
    SelectAllPegs(t);
    UT_UndoRedoManager& undo = *t.project->GetUndoRedoManager();
    for (auto _ : state) {
        // Factor 2.0 on bars of 200 frames, which agrees with the 400 in the last argument.
        // BM_StretchFunctions uses the same factor, and the two must be changed together.
        t.list->UpdateInternalBarDurationStretch(0, true, false, 2.0, 0, 0, 0, 400);
        state.PauseTiming();
        // Without the undo each round would start from the bars the last one had stretched: 400
        // frames, then 800, and so on.
        undo.Undo();
        state.ResumeTiming();
    }
}

// The peer: the same stretch of copies of the functions alone.
void BM_StretchFunctions(benchmark::State& state)
{
    Timeline& t = StretchScene();
    for (auto _ : state) {
        // Duplicating is not part of the comparison, so it happens while the clock stands. Working
        // on duplicates also leaves the shared scene as BM_StretchBars expects it.
        state.PauseTiming();
        std::vector<std::unique_ptr<CFunctionBase>> copies;
        std::vector<std::unique_ptr<C3DFunction>> paths;
        for (AS_PegLevelObj* peg : t.pegs) {
            // Five plain functions and two 3D ones make up the seven of a peg. KeyedPeg sets the
            // rotation only, so the others may be null and are skipped here, or may hold no points
            // and are skipped in the timed loops.
            for (CFunctionBase* f : {peg->GetPegRotationAngle(), peg->GetPegSkewingAngle(), peg->GetPegScaleEW(),
                                     peg->GetPegScaleNS(), peg->GetPegVelocity()})
                if (f)
                    copies.push_back(f->Duplicate(true));
            for (C3DFunction* f : {peg->GetPegMotionPath(), peg->GetPegPivotPoint()})
                if (f)
                    paths.push_back(f->Duplicate(true));
        }
        state.ResumeTiming();
        for (auto& f : copies)
            if (!f->GetPointList().empty())
                f->StretchDuration(2.0, 0);
        for (auto& f : paths)
            if (!f->GetPointList().empty())
                f->StretchDuration(2.0, 0);
        benchmark::DoNotOptimize(copies.data());
        benchmark::DoNotOptimize(paths.data());
    }
}

// Painting: the tracks of the big scene in a 1920 x 1080 viewport, as the
// user sees it while scrolling or zooming, beside a plain fill of the same
// rows, cells and symbol rectangles.
class PaintPlatform : public TL_BasicWindowImplementation
{
public:
    int GetWidth() const override { return kViewWidth; }
    // 1103, the same height m_mask starts with. The two belong together: change one and the window
    // and its initial mask disagree.
    int GetHeight() const override { return kViewHeight + 23; }
    void SetRectangleMask(const UT_Rect& m) override { m_mask = m; }
    UT_Rect GetRectangleMask() const override { return m_mask; }
    void StartTimer() override {}
    void StopTimer() override {}
    TL_BitmapImplementation* CreateBitmapImplementation(TL_BitmapImplementation::Predefined) override
    {
        return nullptr;
    }
    TL_VisualControlImplementation* CreateScrollBarImplementation() override { return nullptr; }
    TL_VisualControlImplementation* CreateButtonImplementation() override { return nullptr; }
    // Together with the empty Update() and Repaint() this means that a request to repaint draws
    // nothing here. Pixels change only when PaintedTracks::Paint() or PlainFill() is called, so a
    // round holds just the paints it asks for.
    void Invalidate(const UT_Rect&) override {}
    void Update() override {}
    void Repaint() override {}
    void ChangeCursor(Cursor) override {}
    TL_VisualControl* GetCaptureControl() override { return nullptr; }
    void StartMouseCapture() override {}
    // No drag is carried out, so the object handed over is deleted at once; the caller must not
    // use it afterwards.
    void StartDrag(TL_DragObject* object) override { delete object; }
    void SetDragObjectTypes(TL_DragObjectTypes&) override {}
    void SetDragSupport(unsigned long) override {}
    TL_DragObject* GetDragObject() override { return nullptr; }
    DD_DropMode* GetDropMode() override { return nullptr; }
    void AddDragExcludeWindow(TL_BasicWindow*) override {}
    // Answers as if the dialog had been cancelled and leaves the integer reference untouched.
    bool ShowIntegerInputDialog(const UT_String&, const UT_String&, int, int, int&) override { return false; }
    void ShowToolTip(const UT_String*) override {}
    void ShowContextualMenu(int, int) override {}

    static constexpr int kViewWidth = 1920;
    static constexpr int kViewHeight = 1080;

private:
    UT_Rect m_mask{0, 0, kViewWidth, kViewHeight + 23};
};

struct PaintedTracks
{
    TL_TracksView view{true};
    // Only lends its palette to the toolbox and is never shown. As a QWidget it needs an
    // application object, so Painted() may first be called once that exists.
    QWidget palette;
    QImage image{PaintPlatform::kViewWidth, PaintPlatform::kViewHeight, QImage::Format_RGB32};

    PaintedTracks()
    {
        Timeline& t = BigScene();
        view.SetImplementation(new PaintPlatform);
        // The view gets a plain pointer to the big scene's list. That list must stay the same
        // object from here on, so BigScene() binds once and must not be bound again.
        view.SetLayerList(t.list.get());
        // Called last, when both the window size and the rows are known to the view.
        view.OnSizeChanged();
    }
    void Zoom(int cellWidth)
    {
        // The library may enter a benchmark function several times while it looks for a fitting
        // iteration count; the layout is then left alone when the width is already right.
        if (view.GetRuler().GetCellWidth() == cellWidth)
            return;
        view.GetZoomBar().SetCellWidth(cellWidth);
        view.UpdateCellWidth();
        view.OnSizeChanged();
    }
    // The viewport at content (x, y): what a repaint of the pane draws.
    void Paint(int x, int y)
    {
        QPainter painter(&image);
        TL_GraphicToolbox toolbox(&painter, &palette);
        TL_TracksControl& tracks = view.GetTracksControl();
        tracks.Draw(&toolbox, -x, -y, x, y, PaintPlatform::kViewWidth, PaintPlatform::kViewHeight);
    }
};

PaintedTracks& Painted()
{
    static PaintedTracks* painted = new PaintedTracks;
    return *painted;
}

// Arguments: cell width, scroll position 0 (start), 1 (middle), 2 (end).
std::pair<int, int> ScrollAt(int cellWidth, int position)
{
    const int rows = BigScene().list->GetNumberOfLayers();
    // The furthest scroll that still fills the viewport. Cell width 8 gives 40,000 - 1920 =
    // 38,080, so the middle is at 19,040; cell width 5 gives 23,080 and 11,540.
    const int width = kFrames * cellWidth - PaintPlatform::kViewWidth;
    // 19 is the row height, used again in PlainFill() and in the tile loops; all of them must
    // agree. 500 rows give 9500 - 1080 = 8420. With few rows the value is negative, and the
    // maximum below turns it into no scrolling.
    const int height = rows * 19 - PaintPlatform::kViewHeight;
    return {width * position / 2, std::max(0, height) * position / 2};
}

void BM_PaintTracksViewport(benchmark::State& state)
{
    PaintedTracks& p = Painted();
    const int cw = int(state.range(0));
    // Zooming changes the view's layout, so it is done before the clock starts.
    p.Zoom(cw);
    const auto [x, y] = ScrollAt(cw, int(state.range(1)));
    for (auto _ : state)
        p.Paint(x, y);
    benchmark::DoNotOptimize(p.image.constBits());
}

// The peer: the same rows and cells filled with plain rectangles, one for
// the row, one for each cell of a bar and one for each symbol.
void PlainFill(QImage& image, int cw, int x, int y)
{
    TL_LayerList& list = *BigScene().list;
    QPainter painter(&image);
    // Rows cut by the upper edge are included: y = 4210 gives row 221, whose top lies at 4199 -
    // 4210 = -11. The last row is limited to the rows that exist.
    const int firstRow = y / 19;
    const int lastRow = std::min(list.GetNumberOfLayers() - 1, (y + PaintPlatform::kViewHeight) / 19);
    const int firstColumn = x / cw;
    const int lastColumn = (x + PaintPlatform::kViewWidth) / cw;
    for (int r = firstRow; r <= lastRow; ++r) {
        const int top = r * 19 - y;
        painter.fillRect(0, top, PaintPlatform::kViewWidth, 19, r % 2 ? QColor(237, 243, 254) : QColor(Qt::white));
        const TL_Track& track = list.GetLayer(r)->GetTrack();
        // Limits the columns to those both visible and inside the bar. When the bar lies wholly
        // outside the viewport, from ends up above to and no cell is drawn.
        const int from = std::max(firstColumn, track.GetStartFrame());
        const int to = std::min(lastColumn, track.GetStartFrame() + track.GetNumberOfFrames() - 1);
        for (int c = from; c <= to; ++c) {
            painter.fillRect(c * cw - x, top, cw, 19, QColor(148, 221, 0));
            // The symbol leaves one pixel free on either side and six above and below: 6 + 7 + 6 =
            // 19. At cell width 8 it is 6 pixels wide, at 5 it is 3.
            painter.fillRect(c * cw - x + 1, top + 6, cw - 2, 7, QColor(Qt::black));
        }
    }
}

void BM_PlainFillViewport(benchmark::State& state)
{
    // No zoom is needed here, because PlainFill() gets the cell width as an argument and takes
    // nothing from the view's layout.
    PaintedTracks& p = Painted();
    const int cw = int(state.range(0));
    const auto [x, y] = ScrollAt(cw, int(state.range(1)));
    for (auto _ : state)
        PlainFill(p.image, cw, x, y);
    benchmark::DoNotOptimize(p.image.constBits());
}

// The whole content, tile by tile.
void BM_PaintTracksAllTiles(benchmark::State& state)
{
    PaintedTracks& p = Painted();
    // Cell width 8 makes the content 40,000 pixels wide, so 21 tiles across; 500 rows of 19 pixels
    // need 9 tiles down. One round is then 189 paints, and those at the right and lower edge reach
    // past the content. BM_PlainFillAllTiles must walk the same grid.
    p.Zoom(8);
    const int rows = BigScene().list->GetNumberOfLayers();
    for (auto _ : state)
        for (int y = 0; y < rows * 19; y += PaintPlatform::kViewHeight)
            for (int x = 0; x < kFrames * 8; x += PaintPlatform::kViewWidth)
                p.Paint(x, y);
    benchmark::DoNotOptimize(p.image.constBits());
}

void BM_PlainFillAllTiles(benchmark::State& state)
{
    PaintedTracks& p = Painted();
    const int rows = BigScene().list->GetNumberOfLayers();
    for (auto _ : state)
        for (int y = 0; y < rows * 19; y += PaintPlatform::kViewHeight)
            for (int x = 0; x < kFrames * 8; x += PaintPlatform::kViewWidth)
                PlainFill(p.image, 8, x, y);
    benchmark::DoNotOptimize(p.image.constBits());
}

// Edit to screen: a burst of 100 timing notices, each about another
// element, then what the next refresh does, one rebuild and one paint of
// the viewport. The peer: a full rebuild and the same paint.
void BM_EditToScreen(benchmark::State& state)
{
    Timeline& t = BigScene();
    PaintedTracks& p = Painted();
    p.Zoom(8);
    const auto [x, y] = ScrollAt(8, 1);
    AS_SPCompositionOrder& order = *t.scene->GetSPCompositionOrder();
    AS_DopeSheetNotifProxy& proxy = *t.project->GetDopeSheetNotifProxy();
    AS_CellIterator cells(AS_GlobalCellIteratorObservable::GetInstance());
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            cells.SetSelection(order.GetVisIdxFromIdx(AS_COVisIdx::eGroup1, i));
            proxy.NotifyTiming(nullptr, AS_DopeSheetUpdateData::eTimingChanged, cells);
        }
        // Called without the force argument and with no MarkForUpdate() in the loop, so what it
        // rebuilds depends on what the notices left marked.
        t.list->Update();
        p.Paint(x, y);
    }
    benchmark::DoNotOptimize(p.image.constBits());
}

void BM_RebuildAndPaint(benchmark::State& state)
{
    Timeline& t = BigScene();
    PaintedTracks& p = Painted();
    p.Zoom(8);
    const auto [x, y] = ScrollAt(8, 1);
    for (auto _ : state) {
        // The full rebuild is forced here, where BM_EditToScreen leaves it to the notices. Zoom
        // and scroll position are the same in both, so the paint weighs equally.
        t.list->MarkForUpdate(true);
        t.list->Update(true);
        p.Paint(x, y);
    }
    benchmark::DoNotOptimize(p.image.constBits());
}

// Pasting 2,000 cells (20 elements of 100 frames) at frame 200 of a scene of
// its own: through the timeline's paste, with the rebuild it asks for,
// beside the clipboard's paste alone. Each paste is undone untimed.
struct PasteScene
{
    Timeline t;
    // The 20 elements as visible indexes, in order. At200() uses the first and the last, so it may
    // only be called once this is filled.
    AS_COVisIdxCol levels;

    PasteScene()
    {
        // The application's iterator goes to this scene: the big scene's
        // list lets go of it (its benchmarks run before these).
        if (g_bigScene)
            g_bigScene->list->ConnectToDataSet(nullptr, nullptr, nullptr);
        for (int e = 0; e < 20; ++e) {
            AS_DrawingLevelObj* level = AS_VectorGraphicLevelObj::BuildLevel(UT_String("Walk"), t.scene->GetNextLevelId());
            for (int d = 0; d < 50; ++d)
                level->GetCommon()->InsertDrawing(d + 1);
            // 50 exposures of 2 frames cover frames 0 to 99: frame 98 shows drawing 50.
            for (int f = 0; f < 100; f += 2)
                level->SetCellDrawingId(f / 2 + 1, unsigned(f), 2);
            t.scene->AddLevel(level);
        }
        // Follows the disconnecting of the big scene's list, since from here on the global
        // iterator belongs to this scene.
        t.Bind();
        AS_SPCompositionOrder& order = *t.scene->GetSPCompositionOrder();
        for (int e = 0; e < 20; ++e)
            levels.push_back(order.GetVisIdxFromIdx(AS_COVisIdx::eGroup1, e));
        // The 2,000 cells on the clipboard, copied from the timeline.
        TL_Selection all;
        for (int e = 0; e < 20; ++e)
            all.AddLayer(e, TL_CellsSelection(0, 100));
        all.SetCurrentSelectedLayer(0);
        t.list->SetInternalSelection(all);
        AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
        global.SetCurrentPos(0, levels.front());
        // Marks the same block in the application's iterator as in the list's selection, frames 0
        // to 99 of all 20 elements, so the copy finds both in agreement.
        global.SetSelection(0, levels.front(), 99, levels.back());
        t.list->CopyCells();
        // The paste goes to frame 200.
        TL_Selection at;
        for (int e = 0; e < 20; ++e)
            at.AddLayer(e, TL_CellsSelection(200, 1));
        at.SetCurrentSelectedLayer(0);
        t.list->SetInternalSelection(at);
        // A figure only counts when the paste really writes the cells.
        At200();
        const bool pasted = t.list->PasteCells(false, false);
        auto* first = dynamic_cast<AS_DrawingLevelObj*>(order.GetLevelPtr(0));
        // 100 frames pasted at frame 200 end at 300, so a first level with fewer cells shows that
        // nothing arrived. Only a message is printed; the benchmarks still run.
        if (!pasted || !first || first->GetCells().size() < 300)
            std::fprintf(stderr, "the paste benchmark's paste wrote nothing\n");
        // Takes the trial paste back, so the first timed paste meets the same scene as the later
        // ones.
        t.project->GetUndoRedoManager()->Undo();
        t.list->Update();
    }
    // Puts the application's position and selection on frame 200 across all 20 elements. Both
    // paste benchmarks call it in every round, so that each paste starts from the same place.
    void At200() const
    {
        AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
        global.SetCurrentPos(200, levels.front());
        global.SetSelection(200, levels.front(), 200, levels.back());
    }
};

PasteScene& Pasting()
{
    // Building this takes the iterator away from the big scene's list, so benchmarks of the big
    // scene have to run earlier.
    static PasteScene* scene = new PasteScene;
    return *scene;
}

void BM_PasteThroughTimeline(benchmark::State& state)
{
    PasteScene& s = Pasting();
    for (auto _ : state) {
        s.At200();
        benchmark::DoNotOptimize(s.t.list->PasteCells(false, false));
        s.t.list->Update();
        state.PauseTiming();
        // Both undo and rebuild are untimed. They empty frames 200 to 299 again, so each round
        // pastes into the same cells.
        s.t.project->GetUndoRedoManager()->Undo();
        s.t.list->Update();
        state.ResumeTiming();
    }
}

void BM_PasteFromClipboard(benchmark::State& state)
{
    PasteScene& s = Pasting();
    DD_DropMode mode;
    mode.SetWriteMode(DD_DropMode::eOverwrite);
    for (auto _ : state) {
        s.At200();
        // Writes the same 2,000 cells without the timeline; the list is brought up to date only in
        // the untimed part.
        benchmark::DoNotOptimize(DC_ClipBoardInfo::PasteFromClipboard(
            s.t.project.get(), s.t.scene, s.t.scene->GetSPCompositionOrder(), s.levels, 200, mode, false));
        state.PauseTiming();
        s.t.project->GetUndoRedoManager()->Undo();
        s.t.list->Update();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_RebuildAfterEdit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainCellsAndKeys)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragPreviewMove)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DropUndoRedo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectFirstKeyChanges)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StretchBars)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StretchFunctions)->Unit(benchmark::kMillisecond);
// Cell widths 8 and 5, at the start, the middle and the end.
BENCHMARK(BM_PaintTracksViewport)->ArgsProduct({{8, 5}, {0, 1, 2}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainFillViewport)->ArgsProduct({{8, 5}, {0, 1, 2}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintTracksAllTiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainFillAllTiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditToScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildAndPaint)->Unit(benchmark::kMillisecond);
// Registered last, since benchmarks run in the order of registration and the first paste scene
// disconnects the big scene's list.
BENCHMARK(BM_PasteThroughTimeline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PasteFromClipboard)->Unit(benchmark::kMillisecond);

// Each pair names a benchmark and then its peer. The names must match the registered ones with
// their arguments: "/5/2" is cell width 5 scrolled to the end. BM_DragPreviewMove has no peer and
// is reported by itself.
int main(int argc, char** argv)
{
    return BenchMainWithRatios(argc, argv,
                               {
                                   {"BM_RebuildAfterEdit", "BM_PlainCellsAndKeys"},
                                   {"BM_DropUndoRedo", "BM_DirectFirstKeyChanges"},
                                   {"BM_StretchBars", "BM_StretchFunctions"},
                                   {"BM_PaintTracksViewport/8/0", "BM_PlainFillViewport/8/0"},
                                   {"BM_PaintTracksViewport/8/1", "BM_PlainFillViewport/8/1"},
                                   {"BM_PaintTracksViewport/8/2", "BM_PlainFillViewport/8/2"},
                                   {"BM_PaintTracksViewport/5/0", "BM_PlainFillViewport/5/0"},
                                   {"BM_PaintTracksViewport/5/1", "BM_PlainFillViewport/5/1"},
                                   {"BM_PaintTracksViewport/5/2", "BM_PlainFillViewport/5/2"},
                                   {"BM_PaintTracksAllTiles", "BM_PlainFillAllTiles"},
                                   {"BM_EditToScreen", "BM_RebuildAndPaint"},
                                   {"BM_PasteThroughTimeline", "BM_PasteFromClipboard"},
                               });
}
