#include "Service/Commands/DC_TemplateImportCommands.h"

#include "Platform/Audio/PLA_SoundFile.h"
#include "Service/Commands/DC_DrawingToolsInterface.h"
#include "Service/DragDrop/Cells/DD_CellItrDragAdapter.h"
#include "Service/DragDrop/DD_DropMode.h"
#include "Service/DragDrop/Drops/DD_CellDrops.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Geometry/GR_Rect2d.h"
#include "Service/Persistence/DB_FileIO.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_DSLevelModifierAbstract.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_SoundFileManager.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Templates/QV_CatalogRootNode.h"
#include "Service/Templates/QV_TemplateNodes.h"
#include "Service/UtilitiesSrv/UT_ComplexCommand.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <gtest/gtest.h>

#include <memory>

using namespace SceneTests;

namespace {

// The paste rule of the drawing tools, as a fixed cascade step.
class CascadingTools : public DC_DrawingToolsInterface
{
public:
    DB_MemFile* StoreCurrentToolSelection(DT_DrawingToolManager&) override { return nullptr; }
    void RestoreCurrentToolSelection(DT_DrawingToolManager&, DB_MemFile&) override {}
    void ResetCurrentTool(DT_DrawingToolManager&) override {}
    void ResetCurrentDrawingTool() override { ++resets; }
    bool CalculateFinalPastePos(CGraphicOps&, GR_Point2d const&, UT_Rect const&, bool step,
                                std::pair<GR_Vector2d, GR_Vector2d>& offsets, GR_Vector2d& out) override
    {
        EXPECT_TRUE(step);
        out = GR_Vector2d(offsets.second.x + 100.0, offsets.second.y - 100.0);
        return false;
    }
    void ApplyOffsetToObjects(GR_Vector2d const&, std::vector<GR_StrokeData*>&, MovedColors&) override {}

    int resets = 0;
};

// The drawing tools' merge, as the offsets and frames it was asked for.
class RecordingMerge : public AS_DSLevelModifierAbstract
{
public:
    void MergeIn(AS_VectorGraphicLevelObj*, GR_DrawingObj*, CGraphicOps*, CAnimationSetObj*, AS_SPCompositionOrder&,
                 const AS_DopeSheetId&, const DD_DropMode& mode, const GR_Vector2d& offset, int frame,
                 UT_ComplexCommand*) override
    {
        EXPECT_EQ(mode.GetWriteMode(), DD_DropMode::eMergeDrawings);
        merged.emplace_back(offset, frame);
    }
    void MergeIn(AS_PageLevelObj*, GR_DrawingObj*, CGraphicOps*, CAnimationSetObj*, AS_SPCompositionOrder&,
                 const AS_DopeSheetId&, const DD_DropMode&, const GR_Vector2d&, int, UT_ComplexCommand*) override
    {}

    std::vector<std::pair<GR_Vector2d, int>> merged;
};

class TemplateImportTest : public ::testing::Test
{
protected:
    TemplateImportTest()
    {
        DD_InstallCellDrops();
        DC_ImportAndMergeTemplateCommand::ResetOffsetMap();
        UT_CoreConfig::_boolConfigs[UT_ConfigCore::eAdjustSoundLength] = false;
        DB_FileIO::setIdentityFile(UT_String(CVN_SOURCE_ROOT "/Resources/signing/default_identity.hex"));
        DB_FileIO::setCertificate(DB_FileIO::demoCertificate().c_str());
    }
    ~TemplateImportTest() override
    {
        DC_DrawingToolsInterface::Install(nullptr);
        AS_DSLevelModifierAbstract::_instance = nullptr;
        root.reset();
        project.reset();
        CAnimationSetObj::s_pAS = nullptr;
        DB_FileIO::setCertificate(nullptr);
        DB_FileIO::setIdentityFile(UT_String());
        UT_CoreConfig::_boolConfigs.erase(UT_ConfigCore::eAdjustSoundLength);
        UT_CoreConfig::_intConfigs.erase(UT_ConfigCore::eEmptyFramesAfterLast);
    }

    void Reset(const char* description)
    {
        root = std::make_unique<QV_CatalogRootNode>(UT_String("Local"));
        project = BuildProject(description);
        project->SettingsChanged(24, 640, 480);
        CAnimationSetObj::s_pAS = project.get();
        scene = SceneNamed(*project, "Main");
    }
    static AS_COVisIdx Column(int index) { return AS_COVisIdx(AS_COVisIdx::eGroup1, index); }
    // A template of the cells of one column, in the library.
    QV_QuorvaneTemplate* TemplateOf(int column, int first, int last, const char* name = "Walk.qvx")
    {
        DD_CellItrDragAdapter cells(scene, scene->GetSPCompositionOrder(), {Column(column)}, first, last,
                                    DD_DragMode(false));
        return static_cast<QV_QuorvaneTemplate*>(
            root->AddChild(std::make_unique<QV_QuorvaneTemplate>(root.get(), UT_String(name), cells)));
    }
    void MoveApplicationTo(int frame, int column)
    {
        AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
        global = AS_CellIterator(scene, scene->GetSPCompositionOrder());
        global.SetCurrentPos(frame, Column(column));
    }
    AS_SoundLevel& Sound(const char* name) const { return *dynamic_cast<AS_SoundLevel*>(LevelNamed(*scene, name)); }
    void Place(const char* level, std::uint32_t start, std::uint32_t stop)
    {
        const auto wav = PLA_EncodeWav(8000, 1, std::vector<float>(16000, 0.25f));
        SE_SoundBufferDesc d;
        d.m_startFrame = start;
        d.m_stopFrame = stop;
        d.m_stopTime = float(stop - start) / 24.0f;
        ASSERT_GT(
            Sound(level).Import(project->GetSoundFileManager()->CreateWithPtr(
                                    UT_String("tone.wav"), wav.data(), static_cast<unsigned long>(wav.size()), false),
                                d, false),
            0);
    }
    std::vector<std::pair<long, long>> Spans(const char* level) const
    {
        std::vector<std::pair<long, long>> out;
        for (const AS_DopeSheetSoundCell& c : Sound(level).GetCells())
            out.emplace_back(c.GetStartFrame(), c.GetStopFrame());
        return out;
    }
    using Spans_t = std::vector<std::pair<long, long>>;

    std::unique_ptr<QV_CatalogRootNode> root;
    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
};

} // namespace

TEST_F(TemplateImportTest, a_template_goes_on_top_from_the_current_frame_as_one_undo_step)
{
    Reset("scene Main\nvector Walk: A B\nvector Back: C\n");
    QV_QuorvaneTemplate* walk = TemplateOf(0, 0, 1);
    MoveApplicationTo(2, 1);
    NotificationRecorder heard(*project);
    DC_ImportTemplateOnTopCommand import(walk, project.get(), scene->GetId(), true);
    ExpectRoundTrip(*project, import, "import on top");

    ASSERT_TRUE(project->GetUndoRedoManager()->Redo());
    AS_SPCompositionOrder& order = *scene->GetSPCompositionOrder();
    auto* added = dynamic_cast<AS_DrawingLevelObj*>(order.GetLevelVisiblePtr(Column(0)));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(CellsOf(*added), "_ _ A B");
    EXPECT_EQ(CellsOf(*DrawingLevelNamed(*scene, "Walk")), "A B") << "the source level stays";
    EXPECT_EQ(order.GetVisibleSize(AS_COVisIdx::eGroup1), 3);
    EXPECT_NE(std::find(heard.Kinds().begin(), heard.Kinds().end(), int(AS_DopeSheetUpdateData::eLevelsAdded)),
              heard.Kinds().end());
}

TEST_F(TemplateImportTest, what_is_no_template_or_holds_no_level_of_the_kind_imports_nothing)
{
    Reset("scene Main\nvector Walk: A B\nsound Voice:\n");
    Place("Voice", 0, 12);
    QV_QuorvaneTemplate* sound = TemplateOf(1, 0, 11, "Voice.qvx");
    QV_QuorvaneTemplate* drawings = TemplateOf(0, 0, 1);
    QV_ImageFileNode image(root.get(), UT_String("a.png"), PL_FileSpec(), false);
    MoveApplicationTo(0, 0);
    const std::string before = Digest(*project);

    DC_ImportTemplateOnTopCommand noTemplate(&image, project.get(), scene->GetId(), true);
    EXPECT_EQ(noTemplate.Execute(), nullptr);
    DC_ImportTemplateOnTopCommand soundOnly(sound, project.get(), scene->GetId(), true);
    EXPECT_EQ(soundOnly.Execute(), nullptr);
    DC_ImportSoundTemplateCommand noSound(drawings, Sound("Voice").GetLevelId(), project.get(), scene->GetId(), nullptr,
                                          true);
    EXPECT_EQ(noSound.Execute(), nullptr);
    EXPECT_EQ(Digest(*project), before);
}

TEST_F(TemplateImportTest, a_sound_template_starts_after_the_last_clip_and_the_cursor_follows_it)
{
    struct Row
    {
        const char* name;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> clips;
        int pad;
        long start;
        int cursor;
    };
    // The cursor goes no further than the sheet shows: its last drawn frame
    // once the sound is in (sound included) and the frames shown past it.
    const Row rows[] = {
        {"two clips", {{0, 12}, {20, 40}}, 100, 40, 40},
        {"an empty element", {}, 100, 0, 0},
        {"past what the sheet shows", {{130, 150}}, -30, 150, 159 - 30},
        {"within what it shows", {{70, 90}}, 100, 90, 90},
    };
    for (const Row& row : rows) {
        Reset("scene Main\nvector Walk: A A A A A A A A A A A A A A A A A A A A A\nsound Voice:\nsound Tone:\n");
        UT_CoreConfig::_intConfigs[UT_ConfigCore::eEmptyFramesAfterLast] = row.pad;
        Place("Tone", 0, 10);
        QV_QuorvaneTemplate* tone = TemplateOf(2, 0, 9, "Tone.qvx");
        for (const auto& [start, stop] : row.clips)
            Place("Voice", start, stop);
        MoveApplicationTo(0, 0);
        Spans_t expected = Spans("Voice");
        expected.emplace_back(row.start, row.start + 10);

        const DD_DragObject::TemplateImageBufferStruct empty(4, 4, 32, 0, nullptr);
        DC_ImportSoundTemplateCommand import(tone, Sound("Voice").GetLevelId(), project.get(), scene->GetId(), &empty,
                                             true);
        EXPECT_EQ(import.GetImage(), nullptr) << row.name << ": an image of length 0 is none";
        ExpectRoundTrip(*project, import, row.name);
        ASSERT_TRUE(project->GetUndoRedoManager()->Redo()) << row.name;
        EXPECT_EQ(Spans("Voice"), expected) << row.name;
        const AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
        EXPECT_EQ(global.GetCurrentFrame(), row.cursor) << row.name;
        EXPECT_EQ(global.GetCurrentLevelIdx(AS_COVisIdx::eGroup1).index, 1) << row.name;
    }
    const unsigned char bytes[4] = {1, 2, 3, 4};
    const DD_DragObject::TemplateImageBufferStruct picture(1, 1, 32, 4, bytes);
    DC_ImportSoundTemplateCommand kept(nullptr, 0, project.get(), scene->GetId(), &picture, true);
    ASSERT_NE(kept.GetImage(), nullptr);
    EXPECT_EQ(*kept.GetImage(), picture);
}

TEST_F(TemplateImportTest, a_merged_template_cascades_from_the_offset_kept_for_its_frame)
{
    Reset("scene Main\nvector Walk: A B\nvector Sign: S\n");
    QV_QuorvaneTemplate* walk = TemplateOf(0, 0, 0);
    CascadingTools tools;
    DC_DrawingToolsInterface::Install(&tools);
    RecordingMerge merge;
    AS_DSLevelModifierAbstract::_instance = &merge;
    CGraphicOps ops;
    ops.SetWindowCoord(UT_Rect(0, 0, 640, 480));
    const auto shows = [&](const UT_Rect& r) {
        GR_Point2d a;
        GR_Point2d b;
        ops.DeviceToModel(UT_Point(r.left, r.top), a);
        ops.DeviceToModel(UT_Point(r.right, r.bottom), b);
        return GR_Rect2d(a, b).GetBox().IsContaining(GR_Point2d(0.0, 0.0));
    };
    const UT_Rect near(0, 0, 640, 480);
    const UT_Rect far(100000, 100000, 100640, 100480);
    ASSERT_TRUE(shows(near));
    ASSERT_FALSE(shows(far));
    const GR_Box2d box(GR_Point2d(100.0, 200.0), GR_Point2d(300.0, 400.0));

    const auto import = [&](int frame, const UT_Rect& view) {
        AS_CellIterator it(scene, scene->GetSPCompositionOrder());
        it.SetCurrentPos(frame, Column(0));
        DC_ImportAndMergeTemplateCommand command(walk, project.get(), scene->GetId(), it, true, view, box, &ops, false,
                                                 nullptr, DC_ImportAndMergeTemplateCommand::eTemplate);
        std::unique_ptr<UT_Command> reverse(command.Execute());
        return command.GetDropOffset();
    };
    struct Step
    {
        const char* name;
        int frame;
        bool originShown;
        GR_Vector2d offset;
    };
    // The box's centre is (200, 300): out of view the rule starts from
    // minus the centre, then from the kept offset.
    const Step steps[] = {
        {"first, origin out of view", 0, false, {-100.0, -400.0}},
        {"again at the same frame", 0, false, {0.0, -500.0}},
        {"another frame starts afresh", 1, false, {-100.0, -400.0}},
        {"the origin in view at a new frame", 5, true, {0.0, 0.0}},
        {"then a cascade from where it was made", 5, true, {100.0, -100.0}},
    };
    for (const Step& step : steps) {
        const GR_Vector2d offset = import(step.frame, step.originShown ? near : far);
        EXPECT_DOUBLE_EQ(offset.x, step.offset.x) << step.name;
        EXPECT_DOUBLE_EQ(offset.y, step.offset.y) << step.name;
        ASSERT_FALSE(merge.merged.empty()) << step.name;
        EXPECT_DOUBLE_EQ(merge.merged.back().first.x, step.offset.x) << step.name << ": the drop's offset";
        EXPECT_EQ(merge.merged.back().second, step.frame) << step.name;
    }
    EXPECT_EQ(tools.resets, int(std::size(steps)));
    EXPECT_TRUE(DrawingLevelNamed(*scene, "Walk")->GetDropOffset().IsZero()) << "the offset is the drop's alone";
}

TEST_F(TemplateImportTest, a_signature_sits_in_the_corner_of_the_camera_frame)
{
    Reset("scene Main\nvector Walk: A\n");
    QV_QuorvaneTemplate* walk = TemplateOf(0, 0, 0);
    AS_CellIterator it(scene, scene->GetSPCompositionOrder());
    it.SetCurrentPos(0, Column(0));
    const GR_Box2d box(GR_Point2d(0.0, 0.0), GR_Point2d(200.0, 100.0));
    DC_ImportAndMergeTemplateCommand signature(walk, project.get(), scene->GetId(), it, false, UT_Rect(), box, nullptr,
                                               false, nullptr, DC_ImportAndMergeTemplateCommand::eSignature);
    signature.CalcSignatureOffSet();
    EXPECT_DOUBLE_EQ(signature.GetDropOffset().x, 2400.0);
    EXPECT_DOUBLE_EQ(signature.GetDropOffset().y, -1825.0);
}
