// Material in and out beside its peers, in one run:
// - a timeline drag of 1,000 sound clips (the shift command and its undo)
//   beside shifting the same clip descriptions in a plain vector;
// - Duplicate Frames over 200 frames of 10 elements of 500-stroke drawings
//   beside copying each of those drawings alone.

#include "bench/BenchRatios.h"

#include "Platform/Audio/PLA_SoundFile.h"
#include "Service/Commands/DC_CycleCommands.h"
#include "Service/Commands/DC_SoundCommands.h"
#include "Service/DragDrop/Drops/DD_CellDrops.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_LineStyle.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/GR_Segment2d.h"
#include "Service/Persistence/DB_CopyObject.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DopeSheetSoundCell.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/Scene/ProjectHarness.h"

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

GR_VectorDrawingObj* ManyStrokes(int seed)
{
    auto* drawing = new GR_VectorDrawingObj;
    auto* layer = new GR_Layer(drawing);
    UT_NodePosition at;
    at.Append(0);
    at.Append(0);
    drawing->InsertNodeAt(at, *new GR_LayerNode(layer));
    for (int s = 0; s < kStrokes; ++s) {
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
    return BenchMainWithRatios(argc, argv,
                               {{"BM_ShiftSoundCommand", "BM_ShiftClipVector"},
                                {"BM_DuplicateFrames/iterations:2", "BM_CopyEachDrawing/iterations:2"}});
}
