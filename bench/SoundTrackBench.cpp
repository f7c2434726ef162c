// The sound track over a 5,000-frame scene whose sound-track element holds
// 200 clips: opening it (Initialise: the frame grid and the clip cells)
// beside adding as many plain rectangle items to a graphics scene; and
// dragging a ghost over the track (100 DragOver calls) beside moving one
// plain item 100 times.

#include "GUI/Timeline/TL_SoundTrackItems.h"
#include "GUI/Timeline/TL_TimelineGraphicsView.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "Platform/Audio/PLA_SoundFile.h"
#include "Service/DragDrop/DD_DragFileDescriptor.h"
#include "Service/DragDrop/DD_DragMessage.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_SoundFileManager.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"

#include "bench/BenchRatios.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QMimeData>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kFrames = 5000;
constexpr int kClips = 200;
constexpr int kMoves = 100;

// Fixes the layout the benchmarks count on: cells 12 wide with a spacing of 2 give the step of 14
// used for the plain items. It must run before a view is initialised.
void SoundTrackConfig()
{
    UT_Config<GUT_ConfigGUI>::_intConfigs[GUT_ConfigGUI::eSoundTrackHeight] = 20;
    UT_Config<GUT_ConfigGUI>::_intConfigs[GUT_ConfigGUI::eSoundTrackCellWidth] = 12;
    UT_Config<GUT_ConfigGUI>::_intConfigs[GUT_ConfigGUI::eSoundTrackCellHeight] = 16;
    UT_Config<GUT_ConfigGUI>::_intConfigs[GUT_ConfigGUI::eSoundTrackCellSpacing] = 2;
    UT_CoreConfig::_intConfigs[UT_ConfigCore::eEmptyFramesAfterLast] = 100;
    UT_CoreConfig::_intConfigs[UT_ConfigCore::eColumnWidth] = 100;
    UT_CoreConfig::_boolConfigs[UT_ConfigCore::eAdjustSoundLength] = false;
}

// The project: one sound-track element of 200 clips of 20 frames, 25
// frames apart, over 5,000 frames.
struct SoundScene
{
    // Declared before scene, whose initialiser calls AddDopeSheet on it. Both are ready before the
    // constructor body runs.
    std::unique_ptr<CAnimationSetObj> project = std::make_unique<CAnimationSetObj>();
    CDopeSheetObj* scene = project->AddDopeSheet(UT_String("Main"));

    SoundScene()
    {
        SoundTrackConfig();
        project->SettingsChanged(24, 640, 480);
        CAnimationSetObj::s_pAS = project.get();
        project->SetCurrentDopeSheet(scene);
        AS_SoundLevel* effects = AS_SoundLevel::BuildLevel(
            UT_ConfigCore::GetDefaultLevelName(UT_ConfigCore::eSoundTrackEffects), scene->GetNextLevelId());
        scene->AddLevel(effects);
        // One second of mono sound at a constant level: 8000 samples at 8000 per second. The
        // format set below states the same figures by hand.
        const auto wav = PLA_EncodeWav(8000, 1, std::vector<float>(8000, 0.25f));
        UT_SharedPtr<SE_SoundData> sound = project->GetSoundFileManager()->CreateWithPtr(
            UT_String("tone.wav"), wav.data(), static_cast<unsigned long>(wav.size()), false);
        SE_SoundData::SoundFormat format;
        format.sampleRate = 8000;
        format.bitsPerSample = 16;
        format.channels = 1;
        format.duration = 1.0f;
        format.frameCount = 8000;
        sound->SetSoundFormat(format);
        for (int i = 0; i < kClips; ++i) {
            SE_SoundBufferDesc d;
            // Starts run 0, 25, 50 up to 4975. With 20 frames each, a gap of 5 separates
            // neighbours and the last clip stops at 4995, inside the 5,000 frames.
            d.m_startFrame = std::uint32_t(i * (kFrames / kClips));
            d.m_stopFrame = d.m_startFrame + 20;
            // Twenty frames at the project's 24 per second last about 0.83 seconds, which fits in
            // the one-second sound.
            d.m_stopTime = 20.0f / 24.0f;
            effects->Import(sound, d, false);
        }
        // Done last, when the level already holds its clips.
        AS_GlobalCellIteratorObservable::GetInstance().Initialize(scene, scene->GetSPCompositionOrder());
    }
    // The body runs before the members are destroyed, so the global iterator and s_pAS let go of
    // the project while it still exists.
    ~SoundScene()
    {
        AS_GlobalCellIteratorObservable::GetInstance().Initialize(nullptr, nullptr);
        CAnimationSetObj::s_pAS = nullptr;
    }
};

void BM_SoundTrackInitialise(benchmark::State& state)
{
    SoundScene scene;
    for (auto _ : state) {
        TL_TimelineGraphicsView view;
        view.resize(1200, 40);
        view.Initialise();
        benchmark::DoNotOptimize(view.GetTracks().size());
        // Deferred deletions are delivered by hand, since no event loop runs between iterations,
        // and are kept out of the measured time. The view itself is destroyed at the end of the
        // iteration, after timing resumes, so its destructor is measured, as is the scene's in the
        // plain peer.
        state.PauseTiming();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}

// The same number of items: the grid's cells and the clips' cells.
void BM_PlainRectItems(benchmark::State& state)
{
    // Works out as 5101 * 14 / 12 = 5951.17, rounded up to 5952, plus 200 clips: 6152 items.
    const int items = int(std::ceil((kFrames + 101) * 14.0 / 12.0)) + kClips;
    for (auto _ : state) {
        QGraphicsScene scene;
        for (int i = 0; i < items; ++i) {
            auto* item = new QGraphicsRectItem(0, 0, 12, 16);
            item->setPos(i * 14, 2);
            scene.addItem(item);
        }
        benchmark::DoNotOptimize(scene.items().size());
    }
}

void BM_GhostDragOver(benchmark::State& state)
{
    SoundScene scene;
    TL_TimelineGraphicsView view;
    view.resize(1200, 40);
    view.Initialise();
    // Takes the first track in the map, so Initialise must have made at least one.
    TL_SoundTrackLevelGraphicsItem* track = view.GetTracks().begin()->second;
    DD_DragSoundFileDescriptor file;
    DD_DragMessage message;
    QMimeData data;
    // A point just inside the cell of frame 2, taken from track to scene to view coordinates
    // because the drag events below carry view positions.
    const QPoint start = view.mapFromScene(track->mapToScene(track->GetCellPositionForFrame(2) + QPointF(1, 4)));
    for (auto _ : state) {
        // The event goes to the viewport first, then the view's own DragEnter is called. Each move
        // below keeps the same order. The events only point to data, which therefore has to
        // outlive them.
        QDragEnterEvent enter(start, Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(view.viewport(), &enter);
        view.DragEnter(message, file);
        // Steps of 7 pixels are half of a 14-pixel cell step, so the ghost both crosses cells and
        // moves within them. The hundred moves span 693 pixels of the 1200-pixel view.
        for (int i = 0; i < kMoves; ++i) {
            QDragMoveEvent move(start + QPoint(i * 7, 0), Qt::CopyAction, &data, Qt::LeftButton, {});
            QCoreApplication::sendEvent(view.viewport(), &move);
            benchmark::DoNotOptimize(view.DragOver(message, file));
        }
        // Closes the drag, so that the next iteration's DragEnter begins a new one.
        view.DragLeave();
    }
    // The flags multiply the 100 calls by the iterations, divide by the time and invert, giving
    // time per call: an iteration of 200 microseconds shows as 2 microseconds. The enter and leave
    // steps are part of that time.
    state.counters["per DragOver us"] =
        benchmark::Counter(double(kMoves), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_PlainItemMoves(benchmark::State& state)
{
    QGraphicsScene scene;
    // Fills the scene with about as many items as the track's grid has, outside the timed loop.
    // The scene owns them and deletes them.
    for (int i = 0; i < 6000; ++i) {
        auto* item = new QGraphicsRectItem(0, 0, 12, 16);
        item->setPos(i * 14, 2);
        scene.addItem(item);
    }
    auto* moving = new QGraphicsRectItem(0, 0, 28, 16);
    // With this flag Qt reports position changes through itemChange, so each move includes that
    // notification.
    moving->setFlag(QGraphicsItem::ItemSendsGeometryChanges);
    scene.addItem(moving);
    for (auto _ : state) {
        for (int i = 0; i < kMoves; ++i) {
            // Each call really changes the position, even when a new iteration jumps from 693 back
            // to 0. Qt returns early from setPos when the position is unchanged.
            moving->setPos(i * 7, 2);
            benchmark::DoNotOptimize(moving->pos());
        }
    }
}

} // namespace

// The two members of a pair use the same unit, so their printed times can be read side by side.
BENCHMARK(BM_SoundTrackInitialise)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainRectItems)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GhostDragOver)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainItemMoves)->Unit(benchmark::kMicrosecond);

// Each pair names the track's benchmark first and its plain Qt peer second, spelled as the
// BENCHMARK lines register them.
int main(int argc, char** argv)
{
    return BenchMainWithRatios(argc, argv,
                               {
                                   {"BM_SoundTrackInitialise", "BM_PlainRectItems"},
                                   {"BM_GhostDragOver", "BM_PlainItemMoves"},
                               });
}
