// Material in and out beside its peers, in one run:
// - a timeline drag of 1,000 sound clips (the shift command and its undo)
//   beside shifting the same clip descriptions in a plain vector;
// - Duplicate Frames over 200 frames of 10 elements of 500-stroke drawings
//   beside copying each of those drawings alone;
// - 100 small PNG files imported into a bitmap element through the
//   program's bitmap loader beside QImage reading the same files;
// - a 5,000-stroke drawing dropped to merge onto 100 frames beside copying
//   it 100 times, and the same with every merge made afresh;
// - a 2,000-stroke drawing auto-animated over 24 matrices beside pasting it
//   with the same matrices alone.

#include "bench/BenchProcesses.h"
#include "bench/BenchRatios.h"

#include "Platform/Audio/PLA_SoundFile.h"
#include "GUI/ToolFramework/DT_DSLevelModifier.h"
#include "Service/Commands/DC_AutoAnimationCommand.h"
#include "Service/Commands/DC_CycleCommands.h"
#include "Service/Commands/DC_ImageImportCommands.h"
#include "Service/Persistence/UT_Cache.h"
#include "Service/Commands/DC_SoundCommands.h"
#include "Service/DragDrop/DD_DropMode.h"
#include "Service/DragDrop/Drops/DD_CellDrops.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_LineStyle.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/GR_Segment2d.h"
#include "Service/Media/MMX_BitmapSystemQT.h"
#include "Service/Persistence/DB_CopyObject.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DopeSheetSoundCell.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <string>

namespace {

constexpr int kClips = 1000;
constexpr int kFrames = 200;
constexpr int kElements = 10;
constexpr int kStrokes = 500;

struct SoundProject
{
    SoundProject()
    {
        UT_CoreConfig::_boolConfigs[UT_ConfigCore::eAdjustSoundLength] = false;
        project = SceneTests::BuildProject("scene Main\nsound Voice:\n");
        project->SettingsChanged(24, 640, 480);
        CAnimationSetObj::s_pAS = project.get();
        scene = SceneTests::SceneNamed(*project, "Main");
        voice = dynamic_cast<AS_SoundLevel*>(SceneTests::LevelNamed(*scene, "Voice"));
        const auto wav = PLA_EncodeWav(8000, 1, std::vector<float>(800, 0.25f));
        UT_SharedPtr<SE_SoundData> sound(new SE_SoundData);
        sound->ImportFile_priv(reinterpret_cast<const char*>(wav.data()), static_cast<unsigned long>(wav.size()),
                               UT_String("tick.wav"));
        for (int i = 0; i < kClips; ++i) {
            SE_SoundBufferDesc d;
            d.m_startFrame = std::uint32_t(i * 3);
            d.m_stopFrame = std::uint32_t(i * 3 + 2);
            d.m_stopTime = 2.0f / 24.0f;
            voice->Import(sound, d, false);
        }
    }
    ~SoundProject() { CAnimationSetObj::s_pAS = nullptr; }

    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    AS_SoundLevel* voice = nullptr;
};

// A shift of every clip by 10 frames and its undo, as one timeline drag.
void BM_ShiftSoundCommand(benchmark::State& state)
{
    SoundProject p;
    AS_CellIterator it(p.scene, p.scene->GetSPCompositionOrder());
    it.SetCurrentPos(0, AS_COVisIdx(AS_COVisIdx::eGroup1, 0));
    {
        DC_ShiftSoundCommand probe(p.project.get(), false, it, 10, 0, kClips * 3, p.scene->GetId());
        std::unique_ptr<UT_Command> reverse(probe.Execute());
        if (!reverse || p.voice->GetCells().size() != std::size_t(kClips)
            || p.voice->GetCells().front().GetStartFrame() != 10)
            state.SkipWithError("the shift moved nothing");
        delete reverse->Execute();
    }
    for (auto _ : state) {
        DC_ShiftSoundCommand shift(p.project.get(), false, it, 10, 0, kClips * 3, p.scene->GetId());
        std::unique_ptr<UT_Command> reverse(shift.Execute());
        std::unique_ptr<UT_Command> again(reverse ? reverse->Execute() : nullptr);
        benchmark::DoNotOptimize(again.get());
    }
}

// The same clip descriptions shifted there and back in a vector.
void BM_ShiftClipVector(benchmark::State& state)
{
    std::vector<SE_SoundBufferDesc> clips(kClips);
    for (int i = 0; i < kClips; ++i) {
        clips[std::size_t(i)].m_startFrame = std::uint32_t(i * 3);
        clips[std::size_t(i)].m_stopFrame = std::uint32_t(i * 3 + 2);
    }
    for (auto _ : state) {
        for (int direction : {10, -10})
            for (SE_SoundBufferDesc& d : clips) {
                d.m_startFrame = std::uint32_t(int(d.m_startFrame) + direction);
                d.m_stopFrame = std::uint32_t(int(d.m_stopFrame) + direction);
            }
        benchmark::DoNotOptimize(clips.data());
    }
}

GR_VectorDrawingObj* ManyStrokes(int seed, int strokes = kStrokes)
{
    auto* drawing = new GR_VectorDrawingObj;
    auto* layer = new GR_Layer(drawing);
    UT_NodePosition at;
    at.Append(0);
    at.Append(0);
    drawing->InsertNodeAt(at, *new GR_LayerNode(layer));
    for (int s = 0; s < strokes; ++s) {
        GR_StrokeData stroke;
        const double y = s * 3.0 + seed;
        stroke.Append(GR_Segment2d(GR_Point2d(0, y), GR_Point2d(40, y + 1)));
        stroke.SetLineStyle(GR_LineStyle(GR_LineStyle::eHairline, CM_ColorId_t(1), 1.0f, true));
        layer->Insert(stroke);
    }
    return drawing;
}

// 10 elements of 200 frames, each frame its own 500-stroke drawing.
struct FramesProject
{
    FramesProject()
    {
        DD_InstallCellDrops();
        std::string description = "scene Main\n";
        for (int e = 0; e < kElements; ++e) {
            description += "vector E" + std::to_string(e) + ":";
            for (int f = 0; f < kFrames; ++f)
                description += " D" + std::to_string(f);
            description += "\n";
        }
        project = SceneTests::BuildProject(description);
        CAnimationSetObj::s_pAS = project.get();
        scene = SceneTests::SceneNamed(*project, "Main");
        for (int e = 0; e < kElements; ++e) {
            AS_DrawingLevelObj* level = SceneTests::DrawingLevelNamed(*scene, "E" + std::to_string(e));
            for (auto it = level->BeginDrawing(); it != level->EndDrawing(); ++it)
                it->second->SetDrawingObj(ManyStrokes(int(it->first)));
            for (auto it = level->BeginDrawing(); it != level->EndDrawing(); ++it)
                drawings.push_back(it->second->GetDrawingObj());
        }
    }
    ~FramesProject() { CAnimationSetObj::s_pAS = nullptr; }

    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    std::vector<GR_DrawingObj*> drawings;
};

void BM_DuplicateFrames(benchmark::State& state)
{
    FramesProject p;
    AS_CellIterator it(p.scene, p.scene->GetSPCompositionOrder());
    it.SetSelection(AS_COVisIdx::eGroup1, 0, 0, kFrames - 1, kElements - 1);
    it.SetCurrentPos(0, AS_COVisIdx(AS_COVisIdx::eGroup1, 0));
    AS_COVisIdxCol columns;
    for (int e = 0; e < kElements; ++e)
        columns.emplace_back(AS_COVisIdx::eGroup1, e);
    for (auto _ : state) {
        DC_DuplicateFrames duplicate(p.project.get(), false, p.scene->GetId(), it, columns, 1);
        std::unique_ptr<UT_Command> reverse(duplicate.Execute());
        state.PauseTiming();
        if (reverse)
            delete reverse->Execute();
        state.ResumeTiming();
    }
}

void BM_CopyEachDrawing(benchmark::State& state)
{
    FramesProject p;
    for (auto _ : state)
        for (GR_DrawingObj* drawing : p.drawings) {
            GR_DrawingObj* copy = nullptr;
            DB_CopyObject<GR_DrawingObj>(drawing, copy, nullptr, p.scene->GetId());
            delete copy;
        }
}

constexpr int kImages = 100;

// 100 small pictures in a folder of their own.
struct ImageFolder
{
    ImageFolder()
    {
        for (int i = 0; i < kImages; ++i) {
            QImage image(48, 32, QImage::Format_RGB32);
            image.fill(QColor::fromHsv((i * 7) % 360, 200, 200));
            const QString path = folder.filePath(QStringLiteral("frame%1.png").arg(i));
            image.save(path);
            paths.push_back(path);
        }
    }
    QTemporaryDir folder;
    std::vector<QString> paths;
};

// Each picture imported into the next frame of a bitmap element through the
// program's bitmap loader; the imports are taken back between runs.
void BM_ImportImages(benchmark::State& state)
{
    ImageFolder images;
    MMX_BitmapSystemQT::Install();
    DD_InstallCellDrops();
    std::unique_ptr<CAnimationSetObj> project = SceneTests::BuildProject("scene Main\nimage Back:\n");
    CAnimationSetObj::s_pAS = project.get();
    CDopeSheetObj* scene = SceneTests::SceneNamed(*project, "Main");
    AS_GlobalCellIteratorObservable::GetInstance().Initialize(scene, scene->GetSPCompositionOrder());
    // The program makes its cache at start-up, clearing what an earlier run
    // left; that is not part of an import.
    UT_Cache::Instance();
    const AS_COVisIdx column(AS_COVisIdx::eGroup1, 0);
    for (auto _ : state) {
        std::vector<std::unique_ptr<UT_Command>> reverses;
        for (int i = 0; i < kImages; ++i) {
            AS_CellIterator at(scene, scene->GetSPCompositionOrder());
            at.SetCurrentPos(i, column);
            at.SetSelectionToCurrentPos();
            DC_ImportImageCommand import(project.get(), false, at, PL_FileSpec(UT_String(images.paths[std::size_t(i)])),
                                         DD_DropMode(), scene->GetId());
            reverses.emplace_back(import.Execute());
        }
        if (std::count(reverses.begin(), reverses.end(), nullptr) != 0) {
            state.SkipWithError("a picture was not imported");
            break;
        }
        state.PauseTiming();
        for (auto it = reverses.rbegin(); it != reverses.rend(); ++it)
            delete (*it)->Execute();
        state.ResumeTiming();
    }
    CAnimationSetObj::s_pAS = nullptr;
}

void BM_QImageLoad(benchmark::State& state)
{
    ImageFolder images;
    for (auto _ : state)
        for (const QString& path : images.paths) {
            QImage image(path);
            benchmark::DoNotOptimize(image.constBits());
        }
}

// An import must also leave each picture in a cache file of its own; this
// peer decodes and writes the pixels to a new file, so the ratio to it shows
// our own overhead apart from the cost of making files.
void BM_QImageLoadAndWrite(benchmark::State& state)
{
    ImageFolder images;
    QTemporaryDir out;
    int written = 0;
    for (auto _ : state)
        for (const QString& path : images.paths) {
            const QImage image(path);
            QFile file(out.filePath(QString("peer%1.raw").arg(written++)));
            file.open(QIODevice::WriteOnly);
            benchmark::DoNotOptimize(
                file.write(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()));
        }
}

constexpr int kMergeFrames = 100;
constexpr int kMergeStrokes = 5000;

// A 5,000-stroke drawing dropped to merge onto 100 exposed drawings, with
// the steps undo would take; a fresh project for each run. Afresh, the
// modifier forgets each merge, so that none is made from a kept one.
void MergeDrops(benchmark::State& state, bool afresh)
{
    DT_DSLevelModifier::Install();
    DD_InstallCellDrops();
    std::string description = "scene Main\nvector Source: S\nvector Walk:";
    for (int f = 0; f < kMergeFrames; ++f)
        description += " D" + std::to_string(f);
    description += "\n";
    DD_DropMode merge;
    merge.SetWriteMode(DD_DropMode::eMergeDrawings);
    for (int k = 0; k < 3; ++k)
        merge.SetDrop(k, false);
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<CAnimationSetObj> project = SceneTests::BuildProject(description);
        CAnimationSetObj::s_pAS = project.get();
        CDopeSheetObj* scene = SceneTests::SceneNamed(*project, "Main");
        SceneTests::DrawingLevelNamed(*scene, "Source")->GetDrawing(0u)->SetDrawingObj(ManyStrokes(0, kMergeStrokes));
        AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
        AS_CellIterator from(scene, order);
        from.SetSelection(AS_COVisIdx::eGroup1, 0, 0, 0, 0);
        from.SetCurrentPos(0, AS_COVisIdx(AS_COVisIdx::eGroup1, 0));
        const DD_CellItrDragAdapter dragged(from, DD_DragMode(false));
        const AS_COVisIdxCol walk = {AS_COVisIdx(AS_COVisIdx::eGroup1, 1)};
        std::vector<std::unique_ptr<UT_Command>> reverses;
        state.ResumeTiming();
        for (int f = 0; f < kMergeFrames; ++f) {
            if (afresh)
                DT_DSLevelModifier::Instance().ForgetKeptMerge();
            reverses.emplace_back(
                dragged.DropToDopsheetObject(project.get(), scene, order, merge, walk, f, false, true, false));
        }
        state.PauseTiming();
        const bool merged = std::count(reverses.begin(), reverses.end(), nullptr) == 0;
        reverses.clear();
        project.reset();
        CAnimationSetObj::s_pAS = nullptr;
        if (!merged) {
            state.SkipWithError("a frame merged nothing");
            break;
        }
        state.ResumeTiming();
    }
}

void BM_MergeDrop(benchmark::State& state)
{
    MergeDrops(state, false);
}

void BM_MergeDropAfresh(benchmark::State& state)
{
    MergeDrops(state, true);
}

void BM_CopyMergedDrawing(benchmark::State& state)
{
    std::unique_ptr<GR_DrawingObj> drawing(ManyStrokes(0, kMergeStrokes));
    for (auto _ : state)
        for (int f = 0; f < kMergeFrames; ++f) {
            GR_DrawingObj* copy = nullptr;
            DB_CopyObject<GR_DrawingObj>(drawing.get(), copy, nullptr, AS_DopeSheetId(1));
            delete copy;
        }
}

constexpr int kAnimationStrokes = 2000;
constexpr int kMatrices = 24;

std::vector<GR_Matrix2x3> AnimationMatrices()
{
    std::vector<GR_Matrix2x3> matrices;
    for (int i = 1; i <= kMatrices; ++i)
        matrices.push_back(GR_Matrix2x3::CreateTranslate(GR_Vector2d(10.0 * i, 5.0 * i)));
    return matrices;
}

// One drawing spread over 24 new frames, each moved by its matrix, with the
// undo step the command files; a fresh project for each run.
void BM_AutoAnimation(benchmark::State& state)
{
    DD_InstallCellDrops();
    std::vector<GR_Matrix2x3> matrices = AnimationMatrices();
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<CAnimationSetObj> project = SceneTests::BuildProject("scene Main\nvector Walk: A\n");
        CAnimationSetObj::s_pAS = project.get();
        CDopeSheetObj* scene = SceneTests::SceneNamed(*project, "Main");
        AS_DrawingLevelObj* walk = SceneTests::DrawingLevelNamed(*scene, "Walk");
        walk->GetDrawing(0u)->SetDrawingObj(ManyStrokes(0, kAnimationStrokes));
        AS_CellIterator it(scene, scene->GetSPCompositionOrder());
        const AS_COVisIdx column(AS_COVisIdx::eGroup1, 0);
        it.SetCurrentPos(0, column);
        it.SetSelection(0, column, 0, column);
        state.ResumeTiming();
        DC_AutoAnimationCommand animate(project.get(), false, scene->GetId(), it, walk->GetLevelId(), {}, &matrices);
        std::unique_ptr<UT_Command> reverse(animate.Execute());
        state.PauseTiming();
        const bool spread = reverse && walk->GetCells().size() == std::size_t(kMatrices + 1);
        reverse.reset();
        project.reset();
        CAnimationSetObj::s_pAS = nullptr;
        if (!spread) {
            state.SkipWithError("the drawing was not spread over the frames");
            break;
        }
        state.ResumeTiming();
    }
}

void BM_PasteWithMatrices(benchmark::State& state)
{
    std::unique_ptr<GR_VectorDrawingObj> drawing(ManyStrokes(0, kAnimationStrokes));
    const std::vector<GR_Matrix2x3> matrices = AnimationMatrices();
    CGraphicOps ops;
    for (auto _ : state) {
        std::vector<std::unique_ptr<GR_VectorDrawingObj>> made;
        GR_DrawingAccess access(&ops);
        for (const GR_Matrix2x3& matrix : matrices) {
            made.emplace_back(new GR_VectorDrawingObj);
            access.SetCurrentDrawing(made.back().get());
            access.Paste(drawing.get(), matrix);
        }
        access.SetCurrentDrawing(nullptr);
        state.PauseTiming();
        made.clear();
        state.ResumeTiming();
    }
}

// Each run of a side in a new process, this many times.
constexpr int kOwnProcesses = 3;

std::string OwnProcess(const std::string& name)
{
    return name + "/process/iterations:" + std::to_string(kOwnProcesses) + "/manual_time";
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("BM_ShiftSoundCommand", BM_ShiftSoundCommand)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ShiftClipVector", BM_ShiftClipVector)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_DuplicateFrames", BM_DuplicateFrames)
        ->Iterations(2)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_CopyEachDrawing", BM_CopyEachDrawing)
        ->Iterations(2)
        ->Unit(benchmark::kMillisecond);
    // The merge leaves a heap full of holes, and a copy run after it (or a
    // merge after the other benchmarks) pays for them: each side of these
    // pairs runs in a process of its own.
    RegisterInOwnProcess("BM_MergeDrop", BM_MergeDrop, 2, kOwnProcesses);
    RegisterInOwnProcess("BM_MergeDropAfresh", BM_MergeDropAfresh, 2, kOwnProcesses);
    benchmark::RegisterBenchmark("BM_AutoAnimation", BM_AutoAnimation)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_PasteWithMatrices", BM_PasteWithMatrices)->Unit(benchmark::kMillisecond);
    RegisterInOwnProcess("BM_CopyMergedDrawing", BM_CopyMergedDrawing, 2, kOwnProcesses);
    RegisterInOwnProcess("BM_ImportImages", BM_ImportImages, 0, kOwnProcesses);
    RegisterInOwnProcess("BM_QImageLoad", BM_QImageLoad, 0, kOwnProcesses);
    RegisterInOwnProcess("BM_QImageLoadAndWrite", BM_QImageLoadAndWrite, 0, kOwnProcesses);
    return BenchMainWithRatios(argc, argv,
                               {{"BM_ShiftSoundCommand", "BM_ShiftClipVector"},
                                {"BM_DuplicateFrames/iterations:2", "BM_CopyEachDrawing/iterations:2"},
                                {OwnProcess("BM_MergeDrop"), OwnProcess("BM_CopyMergedDrawing")},
                                {OwnProcess("BM_MergeDropAfresh"), OwnProcess("BM_CopyMergedDrawing")},
                                {"BM_AutoAnimation", "BM_PasteWithMatrices"},
                                {OwnProcess("BM_ImportImages"), OwnProcess("BM_QImageLoad")},
                                {OwnProcess("BM_ImportImages"), OwnProcess("BM_QImageLoadAndWrite")}});
}
