/*
 * Tests the commands that bring library templates into a scene and the one that makes a template
 * from a selection. Reset builds a project from a text description with an empty catalogue beside
 * it, TemplateOf turns cells of a column into a template there, and MoveApplicationTo places the
 * global cursor that several commands start from. Results are read back as cell strings, clip
 * spans, drop offsets or a digest of the whole project. Drawing tools, the merge, configuration
 * values and the signing identity are global state, which the fixture sets up and clears around
 * each test.
 */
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
#include "Service/Sound/SE_SoundData.h"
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
    // Counted so that the cascade test can check for one reset per import.
    void ResetCurrentDrawingTool() override { ++resets; }
    bool CalculateFinalPastePos(CGraphicOps&, GR_Point2d const&, UT_Rect const&, bool step,
                                std::pair<GR_Vector2d, GR_Vector2d>& offsets, GR_Vector2d& out) override
    {
        // Adds a fixed (100, -100) to the second of the two offsets, the one the cascade starts
        // from: (-200, -300) gives (-100, -400). Returning false does not stop the import, since
        // the cascade test still expects a merge after it.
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
    // Stores the offset and frame and changes no drawing, so an import through this fake leaves
    // the level's cells alone.
    void MergeIn(AS_VectorGraphicLevelObj*, GR_DrawingObj*, CGraphicOps*, CAnimationSetObj*, AS_SPCompositionOrder&,
                 const AS_DopeSheetId&, const DD_DropMode& mode, const GR_Vector2d& offset, int frame,
                 UT_ComplexCommand*, bool) override
    {
        EXPECT_EQ(mode.GetWriteMode(), DD_DropMode::eMergeDrawings);
        merged.emplace_back(offset, frame);
    }
    // Merges into page levels are accepted without a record; the cascade test imports into a
    // vector level and reads the other overload's list.
    void MergeIn(AS_PageLevelObj*, GR_DrawingObj*, CGraphicOps*, CAnimationSetObj*, AS_SPCompositionOrder&,
                 const AS_DopeSheetId&, const DD_DropMode&, const GR_Vector2d&, int, UT_ComplexCommand*,
                 bool) override
    {}

    std::vector<std::pair<GR_Vector2d, int>> merged;
};

// Keeps the global state the commands read in step with one project at a time. A test calls Reset
// before any other helper, because scene is null until then.
class TemplateImportTest : public ::testing::Test
{
protected:
    TemplateImportTest()
    {
        DD_InstallCellDrops();
        // Kept offsets outlive the command that made them, so one left by an earlier test would
        // shift the first drop of the next.
        DC_ImportAndMergeTemplateCommand::ResetOffsetMap();
        UT_CoreConfig::_boolConfigs[UT_ConfigCore::eAdjustSoundLength] = false;
        // Writing the body of a template needs a signing identity; the E1177 test takes it away
        // again to make the writing fail.
        DB_FileIO::setIdentityFile(UT_String(CVN_SOURCE_ROOT "/Resources/signing/default_identity.hex"));
        DB_FileIO::setCertificate(DB_FileIO::demoCertificate().c_str());
    }
    ~TemplateImportTest() override
    {
        // The fakes live on the stack of the test body and are gone by now. Their pointers are
        // cleared before the catalogue and project are destroyed, so nothing that runs during that
        // destruction can reach them.
        DC_DrawingToolsInterface::Install(nullptr);
        AS_DSLevelModifierAbstract::_instance = nullptr;
        root.reset();
        project.reset();
        CAnimationSetObj::s_pAS = nullptr;
        DB_FileIO::setCertificate(nullptr);
        DB_FileIO::setIdentityFile(UT_String());
        // Erasing takes the entries out of the maps instead of leaving a value behind for later
        // tests. The second one is set only by the sound test; erasing a key that is absent does
        // nothing.
        UT_CoreConfig::_boolConfigs.erase(UT_ConfigCore::eAdjustSoundLength);
        UT_CoreConfig::_intConfigs.erase(UT_ConfigCore::eEmptyFramesAfterLast);
    }

    void Reset(const char* description)
    {
        // The project the levels look up is the new one before its
        // settings reach them; the old one is gone by then.
        CAnimationSetObj::s_pAS = nullptr;
        // Replacing the catalogue frees the templates of the previous round, so pointers from
        // TemplateOf do not survive a Reset.
        root = std::make_unique<QV_CatalogRootNode>(UT_String("Local"));
        project = BuildProject(description);
        CAnimationSetObj::s_pAS = project.get();
        project->SettingsChanged(24, 640, 480);
        // The old scene went with its project, so the pointer is fetched anew.
        scene = SceneNamed(*project, "Main");
    }
    // Columns count the visible levels of the first group from 0, sound levels included: in a
    // scene of Walk, Voice and Tone, Tone is column 2.
    static AS_COVisIdx Column(int index) { return AS_COVisIdx(AS_COVisIdx::eGroup1, index); }
    // A template of the cells of one column, in the library.
    QV_QuorvaneTemplate* TemplateOf(int column, int first, int last, const char* name = "Walk.qvx")
    {
        // Both ends are included: frames 0 to 1 take the cells A B, and frames 0 to 9 take a
        // ten-frame clip whole.
        DD_CellItrDragAdapter cells(scene, scene->GetSPCompositionOrder(), {Column(column)}, first, last,
                                    DD_DragMode(false));
        // The catalogue owns the template; the caller gets a pointer that is good while root
        // stands.
        return static_cast<QV_QuorvaneTemplate*>(
            root->AddChild(std::make_unique<QV_QuorvaneTemplate>(root.get(), UT_String(name), cells)));
    }
    void MoveApplicationTo(int frame, int column)
    {
        // The iterator is a singleton shared by the whole process. It is replaced, not just moved,
        // because it may still refer to the scene of an earlier project.
        AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
        global = AS_CellIterator(scene, scene->GetSPCompositionOrder());
        global.SetCurrentPos(frame, Column(column));
    }
    // The name has to be that of a sound level in the current scene, since the result of the cast
    // is dereferenced at once.
    AS_SoundLevel& Sound(const char* name) const { return *dynamic_cast<AS_SoundLevel*>(LevelNamed(*scene, name)); }
    void Place(const char* level, std::uint32_t start, std::uint32_t stop)
    {
        // 16000 samples at 8000 a second last two seconds, or 48 frames at 24 a second. That is
        // longer than the longest clip placed here, 20 frames.
        const auto wav = PLA_EncodeWav(8000, 1, std::vector<float>(16000, 0.25f));
        SE_SoundBufferDesc d;
        d.m_startFrame = start;
        d.m_stopFrame = stop;
        // The stop time is a length in seconds at the 24 frames a second set in Reset: frames 0 to
        // 12 give 0.5.
        d.m_stopTime = float(stop - start) / 24.0f;
        // A failed assertion in a helper ends only the helper; the test that called it goes on and
        // reports its own failures as well.
        ASSERT_GT(
            Sound(level).Import(project->GetSoundFileManager()->CreateWithPtr(
                                    UT_String("tone.wav"), wav.data(), static_cast<unsigned long>(wav.size()), false),
                                d, false),
            0);
    }
    std::vector<std::pair<long, long>> Spans(const char* level) const
    {
        // Pairs are start and stop with the stop frame not included, so a clip on frames 0 to 9
        // reads as (0, 10).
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
    // Frame 2 sets where the cells begin. The column is 1 although the new level is expected in
    // column 0, so on top means the top of the scene and not just above the current level.
    MoveApplicationTo(2, 1);
    NotificationRecorder heard(*project);
    DC_ImportTemplateOnTopCommand import(walk, project.get(), scene->GetId(), true);
    ExpectRoundTrip(*project, import, "import on top");

    // The round trip ends with the import undone, so it is redone here before the result is looked
    // at.
    ASSERT_TRUE(project->GetUndoRedoManager()->Redo());
    AS_SPCompositionOrder& order = *scene->GetSPCompositionOrder();
    auto* added = dynamic_cast<AS_DrawingLevelObj*>(order.GetLevelVisiblePtr(Column(0)));
    ASSERT_NE(added, nullptr);
    // Two empty cells, then the template's two, because the cursor stood at frame 2.
    EXPECT_EQ(CellsOf(*added), "_ _ A B");
    EXPECT_EQ(CellsOf(*DrawingLevelNamed(*scene, "Walk")), "A B") << "the source level stays";
    EXPECT_EQ(order.GetVisibleSize(AS_COVisIdx::eGroup1), 3);
    // Searched for in the list, not compared with it, because the round trip and the redo ran
    // while the recorder was listening.
    EXPECT_NE(std::find(heard.Kinds().begin(), heard.Kinds().end(), int(AS_DopeSheetUpdateData::eLevelsAdded)),
              heard.Kinds().end());
}

TEST_F(TemplateImportTest, what_is_no_template_or_holds_no_level_of_the_kind_imports_nothing)
{
    Reset("scene Main\nvector Walk: A B\nsound Voice:\n");
    Place("Voice", 0, 12);
    QV_QuorvaneTemplate* sound = TemplateOf(1, 0, 11, "Voice.qvx");
    QV_QuorvaneTemplate* drawings = TemplateOf(0, 0, 1);
    // A catalogue node of another kind, which the import has to turn down by its type. It stays on
    // the stack and is not added to the catalogue.
    QV_ImageFileNode image(root.get(), UT_String("a.png"), PL_FileSpec(), false);
    MoveApplicationTo(0, 0);
    const std::string before = Digest(*project);

    DC_ImportTemplateOnTopCommand noTemplate(&image, project.get(), scene->GetId(), true);
    EXPECT_EQ(noTemplate.Execute(), nullptr);
    DC_ImportTemplateOnTopCommand soundOnly(sound, project.get(), scene->GetId(), true);
    EXPECT_EQ(soundOnly.Execute(), nullptr);
    // The opposite mismatch: a template of drawings only, offered to the command that wants a
    // sound.
    DC_ImportSoundTemplateCommand noSound(drawings, Sound("Voice").GetLevelId(), project.get(), scene->GetId(), nullptr,
                                          true);
    EXPECT_EQ(noSound.Execute(), nullptr);
    // A null reverse command means nothing to undo, so the project has to be exactly as it was.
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
    // In the third row the sound goes to 150 and ends at 160, so the last drawn frame is 159. A
    // pad of -30 leaves 129 as the last frame shown, and the cursor stops there. In the fourth, 99
    // + 100 is well past the start, so the cursor reaches 90.
    for (const Row& row : rows) {
        Reset("scene Main\nvector Walk: A A A A A A A A A A A A A A A A A A A A A\nsound Voice:\nsound Tone:\n");
        UT_CoreConfig::_intConfigs[UT_ConfigCore::eEmptyFramesAfterLast] = row.pad;
        Place("Tone", 0, 10);
        QV_QuorvaneTemplate* tone = TemplateOf(2, 0, 9, "Tone.qvx");
        for (const auto& [start, stop] : row.clips)
            Place("Voice", start, stop);
        // Starts the cursor away from both expected values, on the Walk column, so the level index
        // of 1 checked below shows that it moved to Voice.
        MoveApplicationTo(0, 0);
        // Existing clips have to stay untouched. The new one is appended with its ten frames, from
        // the stop of the last clip, or from 0 when there is none.
        Spans_t expected = Spans("Voice");
        expected.emplace_back(row.start, row.start + 10);

        const DD_DragObject::TemplateImageBufferStruct empty(4, 4, 5, 0, nullptr);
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
    const DD_DragObject::TemplateImageBufferStruct picture(1, 1, 5, 4, bytes);
    // This command is never executed, so it needs neither a template nor a real level; only the
    // picture it holds is looked at.
    DC_ImportSoundTemplateCommand kept(nullptr, 0, project.get(), scene->GetId(), &picture, true);
    ASSERT_NE(kept.GetImage(), nullptr);
    // Compares the contents of the two pictures, not their addresses.
    EXPECT_EQ(*kept.GetImage(), picture);
}

TEST_F(TemplateImportTest, a_sound_template_imported_with_its_picture_hands_the_picture_to_its_sound)
{
    // The picture beside the template reached the command and went no
    // further: the sound, which the timeline draws it from, had none.
    Reset("scene Main\nsound Voice:\nsound Tone:\n");
    Place("Tone", 0, 10);
    QV_QuorvaneTemplate* tone = TemplateOf(1, 0, 9, "Tone.qvx");
    const unsigned char bytes[8] = {255, 0, 0, 255, 0, 0, 255, 255};
    const DD_DragObject::TemplateImageBufferStruct picture(2, 1, 5, 8, bytes);
    DC_ImportSoundTemplateCommand import(tone, Sound("Voice").GetLevelId(), project.get(), scene->GetId(), &picture,
                                         true);
    // The command is executed directly, outside the undo manager, so the test holds the reverse
    // itself until it ends.
    std::unique_ptr<UT_Command> undo(import.Execute());
    ASSERT_NE(undo, nullptr);
    EXPECT_EQ(Spans("Voice"), (Spans_t{{0, 10}})) << "the whole clip";
    const UT_SharedPtr<SE_SoundData> sound = Sound("Voice").GetSoundData(0);
    ASSERT_TRUE(sound);
    // Checked before the contents are compared, because the next line dereferences it.
    ASSERT_NE(sound->GetTemplateImageBuffer(), nullptr);
    EXPECT_EQ(*sound->GetTemplateImageBuffer(), picture);
}

TEST_F(TemplateImportTest, a_merged_template_cascades_from_the_offset_kept_for_its_frame)
{
    Reset("scene Main\nvector Walk: A B\nvector Sign: S\n");
    QV_QuorvaneTemplate* walk = TemplateOf(0, 0, 0);
    CascadingTools tools;
    DC_DrawingToolsInterface::Install(&tools);
    RecordingMerge merge;
    // Assigned straight to the static instance; the fixture's destructor sets it back to null
    // after this local object is gone.
    AS_DSLevelModifierAbstract::_instance = &merge;
    CGraphicOps ops;
    ops.SetWindowCoord(UT_Rect(0, 0, 640, 480));
    // Tells whether a view rectangle in device coordinates contains the model's origin, by
    // converting two opposite corners. The choice between cascading and dropping in place turns on
    // this.
    const auto shows = [&](const UT_Rect& r) {
        GR_Point2d a;
        GR_Point2d b;
        ops.DeviceToModel(UT_Point(r.left, r.top), a);
        ops.DeviceToModel(UT_Point(r.right, r.bottom), b);
        return GR_Rect2d(a, b).GetBox().IsContaining(GR_Point2d(0.0, 0.0));
    };
    const UT_Rect near(0, 0, 640, 480);
    const UT_Rect far(100000, 100000, 100640, 100480);
    // Confirms what the steps below take for granted: the window's own rectangle shows the origin,
    // and one of the same size far away does not.
    ASSERT_TRUE(shows(near));
    ASSERT_FALSE(shows(far));
    const GR_Box2d box(GR_Point2d(100.0, 200.0), GR_Point2d(300.0, 400.0));

    // Makes a new command for each drop, so the only thing that can pass from one step to the next
    // is the offset kept outside the command. The reverse is thrown away unexecuted, which leaves
    // that offset in place.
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
    // The order of the steps matters. At frame 0 the first drop gives (-200 + 100, -300 - 100) =
    // (-100, -400), and the second starts from that and gives (0, -500). Frame 1 has no kept
    // offset and begins from minus the centre again. At frame 5 the origin is in view, so the
    // first drop stays at (0, 0), yet it is remembered: the next one lands at (100, -100).
    for (const Step& step : steps) {
        const GR_Vector2d offset = import(step.frame, step.originShown ? near : far);
        EXPECT_DOUBLE_EQ(offset.x, step.offset.x) << step.name;
        EXPECT_DOUBLE_EQ(offset.y, step.offset.y) << step.name;
        ASSERT_FALSE(merge.merged.empty()) << step.name;
        // The merge has to receive the same offset that the command reports, not one worked out
        // separately.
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
    // No graphic operations and an empty view rectangle are passed, so the corner cannot come from
    // what is on screen.
    DC_ImportAndMergeTemplateCommand signature(walk, project.get(), scene->GetId(), it, false, UT_Rect(), box, nullptr,
                                               false, nullptr, DC_ImportAndMergeTemplateCommand::eSignature);
    // Called directly instead of through Execute, so the offset is worked out without any merge
    // taking place.
    signature.CalcSignatureOffSet();
    EXPECT_DOUBLE_EQ(signature.GetDropOffset().x, 2400.0);
    EXPECT_DOUBLE_EQ(signature.GetDropOffset().y, -1825.0);
}

#include "Service/Commands/DC_TemplateSelection.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_LineStyle.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_TextLayer.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/GR_Segment2d.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_MediaManager.h"
#include "TestSupport/Utilities/RecordingMessageHandler.h"

#include <QString>

namespace {

// A selection as the drawing tools give it: one horizontal stroke per layer
// position, spanning the box's width at its centre, and text layers.
class FakeSelection : public DC_TemplateSelection
{
public:
    // A box alone does not make a selection: with no strokes, texts or page elements it counts as
    // empty, whatever its size.
    bool IsEmpty() const override { return layers.empty() && texts.empty() && elements.empty(); }
    GR_Box2d GetBoundingBox() const override { return box; }
    // The strokes are new on every call and the fake keeps no pointer to them, so they belong to
    // the caller. A position listed twice would get two strokes under one key.
    void GetStrokeCopies(std::map<UT_NodePosition, std::vector<GR_StrokeData*>>& out) const override
    {
        // Running through the middle of the box gives the stroke the same centre as the selection,
        // which lets the centring test read the shift from the layer's box.
        const double y = (box.m_min.y + box.m_max.y) / 2;
        for (const UT_NodePosition& at : layers) {
            auto* stroke = new GR_StrokeData;
            stroke->Append(GR_Segment2d(GR_Point2d(box.m_min.x, y), GR_Point2d(box.m_max.x, y)));
            stroke->SetLineStyle(GR_LineStyle(GR_LineStyle::eThick, CM_ColorId_t(7), 4.0f, true));
            out[at].push_back(stroke);
        }
    }
    std::vector<const GR_TextLayer*> GetTextLayers() const override
    {
        // Lent, not given: the layers stay owned by texts and have to outlive the command's use of
        // them.
        std::vector<const GR_TextLayer*> out;
        for (const auto& text : texts)
            out.push_back(text.get());
        return out;
    }
    // The elements belong to the page they were created on; the fake only passes the pointers
    // along.
    std::vector<GR_PageElementObj*> GetPageElements() const override { return elements; }

    std::vector<GR_PageElementObj*> elements;
    std::vector<UT_NodePosition> layers;
    std::vector<std::unique_ptr<GR_TextLayer>> texts;
    GR_Box2d box;
};

// Builds a two-step path in the layer tree, so At(0, 2) is child 2 of child 0.
UT_NodePosition At(unsigned a, unsigned b)
{
    UT_NodePosition p;
    p.Append(a);
    p.Append(b);
    return p;
}

// The drawing tools' shift of pasted strokes.
class ShiftingTools : public CascadingTools
{
public:
    void ApplyOffsetToObjects(GR_Vector2d const& offset, std::vector<GR_StrokeData*>& strokes, MovedColors&) override
    {
        // Only the path part of the stroke is assigned, through its base class, so the line style
        // stays as it was while the points move.
        for (GR_StrokeData* stroke : strokes)
            static_cast<GR_BezierPath2d&>(*stroke) =
                stroke->Transformed([&](const GR_Point2d& p) { return GR_Point2d(p.x + offset.x, p.y + offset.y); });
    }
};

// The catalogue known to the project, as the library commands find it.
struct Registered
{
    Registered(CAnimationSetObj& project, QV_CatalogNode& catalog)
        : media(*project.GetMediaManager())
        , id(catalog.GetId())
    {
        // Makes the catalogue findable through the project for as long as this object lives.
        // Declare it after Reset and let it go out of scope before the next one, since it holds a
        // reference into the current project.
        media.InsertTemplateNode(&catalog);
    }
    // Removal goes by the id saved at construction, so the node itself is not touched here.
    ~Registered() { media.RemoveTemplateNode(id); }
    AS_MediaManager& media;
    UT_Id id;
};

GR_Point2d Centre(const GR_Box2d& box)
{
    return GR_Point2d((box.m_min.x + box.m_max.x) / 2, (box.m_min.y + box.m_max.y) / 2);
}

} // namespace

TEST_F(TemplateImportTest, a_selection_becomes_a_template_centred_on_the_view_with_its_texts_apart)
{
    // The selection has to be moved for real in this test; with the plain cascading fake the
    // strokes would stay put and the second case would fail.
    ShiftingTools tools;
    DC_DrawingToolsInterface::Install(&tools);
    CGraphicOps ops;
    ops.SetWindowCoord(UT_Rect(0, 0, 640, 480));
    GR_Point2d view;
    // The model point shown in the middle of the 640 by 480 window, where the template's contents
    // are expected to end up.
    ops.DeviceToModel(GR_Point2d(320, 240), view);
    struct Case
    {
        const char* name;
        GR_Vector2d away;
    };
    // The first case needs no shift. The second starts 300 to the right and 120 lower in y, so
    // only a real move brings it back to the view.
    for (const Case& c : {Case{"centred on the view", GR_Vector2d(0, 0)}, Case{"off the centre", GR_Vector2d(300, -120)}}) {
        SCOPED_TRACE(c.name);
        Reset("scene Main\nvector Walk: A\n");
        Registered known(*project, *root);
        MoveApplicationTo(0, 0);
        AS_DrawingLevelObj* walk = DrawingLevelNamed(*scene, "Walk");
        const unsigned drawings = walk->GetCommon()->GetDrawingCount();
        FakeSelection selection;
        // A box 200 wide and 100 high around the shifted centre.
        selection.box.m_min = GR_Point2d(view.x + c.away.x - 100, view.y + c.away.y - 50);
        selection.box.m_max = GR_Point2d(view.x + c.away.x + 100, view.y + c.away.y + 50);
        // Three stroke layers, two text layers: the texts count on their own.
        selection.layers = {At(0, 0), At(0, 2), At(0, 5)};
        // The texts stand 10 apart in x, so the test can tell that they keep their distance and
        // are not each centred on their own.
        for (int i = 0; i < 2; ++i) {
            selection.texts.push_back(std::make_unique<GR_TextLayer>());
            selection.texts.back()->setTransform(
                GR_Matrix2x3::CreateTranslate(GR_Vector2d(view.x + c.away.x + 10 * i, view.y + c.away.y)));
        }

        DC_NewTemplateFromSelectionCommand command(project.get(), scene->GetId(), true, root.get(), selection, &ops,
                                                   AS_GlobalCellIteratorObservable::GetInstance(), UT_String("Walk"),
                                                   nullptr, nullptr);
        std::unique_ptr<UT_Command> reverse(command.Execute());
        ASSERT_NE(reverse, nullptr);
        EXPECT_EQ(command.GetTemplateName(), UT_String("Walk.qvx"));
        EXPECT_EQ(walk->GetCommon()->GetDrawingCount(), drawings) << "the drawing it was built in is gone";
        ASSERT_EQ(root->GetChildren().size(), 1u);

        // Put on top of the scene, the template shows what it holds.
        auto* made = dynamic_cast<QV_QuorvaneTemplate*>(root->GetChildren().front().get());
        ASSERT_NE(made, nullptr);
        DC_ImportTemplateOnTopCommand import(made, project.get(), scene->GetId(), true);
        std::unique_ptr<UT_Command> undoImport(import.Execute());
        auto* added = dynamic_cast<AS_DrawingLevelObj*>(scene->GetSPCompositionOrder()->GetLevelVisiblePtr(Column(0)));
        ASSERT_NE(added, nullptr);
        AS_DopeSheetDrawingObj* shown = added->GetDrawing(0u);
        auto* drawing = shown ? dynamic_cast<GR_VectorDrawingObj*>(shown->GetDrawingObj()) : nullptr;
        ASSERT_NE(drawing, nullptr);
        unsigned layers = 0;
        // Walks the layers from the bottom and passes over those without strokes, so empty layers
        // in the new drawing do not upset the count of three.
        for (GR_LayerNode* node = drawing->GetBottomLayerNode(); node; node = node->GetNextLayerNode()) {
            if (!node->GetLayer() || node->GetLayer()->GetStrokeCount() == 0)
                continue;
            ++layers;
            const GR_Point2d centre = Centre(node->GetLayer()->GetBox());
            EXPECT_NEAR(centre.x, view.x, 0.01);
            EXPECT_NEAR(centre.y, view.y, 0.01);
        }
        EXPECT_EQ(layers, 3u);
        UT_Node* texts = drawing->GetTextRootnode();
        ASSERT_NE(texts, nullptr);
        ASSERT_NE(texts->GetChildAt(1), nullptr) << "texts at [0, 0] and [0, 1]";
        for (unsigned i = 0; i < 2; ++i) {
            auto* node = dynamic_cast<GR_TextNode*>(texts->GetChildAt(i));
            ASSERT_NE(node, nullptr);
            const GR_Point2d at = node->GetTextLayer()->getLocation();
            // Texts take the same shift as the strokes. In the second case text 1 goes from view.x
            // + 310 to view.x + 10.
            EXPECT_NEAR(at.x, view.x + 10 * i, 0.01);
            EXPECT_NEAR(at.y, view.y, 0.01);
        }
        // Undoes the import before the next Reset replaces the project; the redo that comes back
        // is deleted at once.
        std::unique_ptr<UT_Command>(undoImport->Execute());
    }
}

TEST_F(TemplateImportTest, new_templates_of_one_level_get_names_unique_without_case_and_nothing_stays_in_the_level)
{
    Reset("scene Main\nvector Walk: A\n");
    Registered known(*project, *root);
    MoveApplicationTo(0, 0);
    AS_DrawingLevelObj* walk = DrawingLevelNamed(*scene, "Walk");
    const std::string before = Digest(*project);
    // Takes the name in capitals beforehand. The body is empty because only the name counts here.
    root->AddChild(std::make_unique<QV_QuorvaneTemplate>(root.get(), UT_String("WALK.qvx"), std::vector<unsigned char>{}));
    FakeSelection selection;
    selection.box.m_max = GR_Point2d(10, 10);
    selection.layers = {At(0, 0)};
    CGraphicOps ops;
    std::vector<UT_String> names;
    for (int i = 0; i < 2; ++i) {
        DC_NewTemplateFromSelectionCommand command(project.get(), scene->GetId(), true, root.get(), selection, &ops,
                                                   AS_GlobalCellIteratorObservable::GetInstance(), UT_String("Walk"),
                                                   nullptr, nullptr);
        // Deleting the reverse without executing it leaves the new template in the catalogue, so
        // the second round finds its first choice taken as well.
        delete command.Execute();
        names.push_back(command.GetTemplateName());
    }
    // QString's compare gives 0 for equal strings, so anything else means the names differ by more
    // than case.
    EXPECT_NE(names[0].ToQString().compare(QStringLiteral("walk.qvx"), Qt::CaseInsensitive), 0) << "WALK.qvx is taken";
    EXPECT_NE(names[1].ToQString().compare(names[0].ToQString(), Qt::CaseInsensitive), 0);
    // The template in capitals and the two made in the loop.
    EXPECT_EQ(root->GetChildren().size(), 3u);
    EXPECT_EQ(Digest(*project), before) << "the scene is left as it was";

    // Nothing selected, or no drawing level: nothing made, nothing shown.
    RecordingMessageHandler messages;
    const FakeSelection nothing;
    DC_NewTemplateFromSelectionCommand empty(project.get(), scene->GetId(), true, root.get(), nothing, &ops,
                                             AS_GlobalCellIteratorObservable::GetInstance(), UT_String("Walk"), nullptr,
                                             nullptr);
    EXPECT_EQ(empty.Execute(), nullptr);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(root->GetChildren().size(), 3u);
    (void)walk;
}

// A level named "Walk/Run" (a name from a file: the rename dialogs refuse
// "/"): the template is named as the library can save it.
TEST_F(TemplateImportTest, a_template_of_a_level_named_with_a_slash_gets_a_name_the_library_can_save)
{
    Reset("scene Main\nvector Walk/Run: A\n");
    Registered known(*project, *root);
    MoveApplicationTo(0, 0);
    ASSERT_NE(DrawingLevelNamed(*scene, "Walk/Run"), nullptr);
    FakeSelection selection;
    selection.box.m_max = GR_Point2d(10, 10);
    selection.layers = {At(0, 0)};
    CGraphicOps ops;
    // The second round passes no name and expects the same beginning, so the name is then taken
    // from the level under the cursor. Only the beginning is compared, because both templates end
    // up in one catalogue and the later name has to differ.
    for (UT_String const& given : {UT_String("Walk/Run"), UT_String()}) {
        SCOPED_TRACE(given.utf8());
        DC_NewTemplateFromSelectionCommand command(project.get(), scene->GetId(), true, root.get(), selection, &ops,
                                                   AS_GlobalCellIteratorObservable::GetInstance(), given, nullptr,
                                                   nullptr);
        std::unique_ptr<UT_Command> reverse(command.Execute());
        ASSERT_NE(reverse, nullptr);
        const QString name = command.GetTemplateName().ToQString();
        EXPECT_TRUE(name.startsWith(QStringLiteral("Walk_Run"))) << name.toStdString();
        EXPECT_FALSE(name.contains(QLatin1Char('/'))) << name.toStdString();
    }
    EXPECT_EQ(root->GetChildren().size(), 2u);
}

TEST_F(TemplateImportTest, a_template_that_cannot_be_made_says_E1177_and_leaves_catalogue_and_level)
{
    Reset("scene Main\nvector Walk: A\n");
    Registered known(*project, *root);
    MoveApplicationTo(0, 0);
    // Taken before the signing identity goes, while the project is still untouched.
    const std::string before = Digest(*project);
    // No signing identity: the template's body cannot be written.
    DB_FileIO::setCertificate(nullptr);
    DB_FileIO::setIdentityFile(UT_String());
    FakeSelection selection;
    selection.box.m_max = GR_Point2d(10, 10);
    selection.layers = {At(0, 0)};
    CGraphicOps ops;
    // Has to exist before Execute, since the message is raised while the command runs.
    RecordingMessageHandler messages;
    DC_NewTemplateFromSelectionCommand command(project.get(), scene->GetId(), true, root.get(), selection, &ops,
                                               AS_GlobalCellIteratorObservable::GetInstance(), UT_String("Walk"), nullptr,
                                               nullptr);
    EXPECT_EQ(command.Execute(), nullptr);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].title, UT_String("Error"));
    EXPECT_EQ(messages.shown[0].text, UT_String("Cannot create template.\n[E1177]"));
    // A failure halfway must leave no half-made template in the catalogue and, as the digest below
    // shows, no leftover drawing in the level.
    EXPECT_TRUE(root->GetChildren().empty());
    EXPECT_EQ(Digest(*project), before);
}

#include "Service/Geometry/Access/GR_PageElementObj.h"
#include "Service/Geometry/Access/GR_PageObj.h"

TEST_F(TemplateImportTest, selected_page_elements_make_a_page_template_and_stay_where_they_were_on_their_page)
{
    Reset("scene Main\npage Comic: A\n");
    Registered known(*project, *root);
    MoveApplicationTo(0, 0);
    AS_DrawingLevelObj* comic = DrawingLevelNamed(*scene, "Comic");
    ASSERT_NE(comic, nullptr);
    AS_DopeSheetDrawingObj* shown = comic->GetDrawing(0u);
    // The cell may not have its drawing object yet, so it is created before the cast to a page.
    if (shown && !shown->GetDrawingObj())
        shown->CreateDrawing();
    auto* page = shown ? dynamic_cast<GR_PageObj*>(shown->GetDrawingObj()) : nullptr;
    ASSERT_NE(page, nullptr);
    GR_PageElementObj* back = page->CreatePageElement(nullptr);
    GR_PageElementObj* front = page->CreatePageElement(nullptr);
    // Saved as a value, to be compared after the command has had the elements in its hands.
    const GR_PageObj::ZOrder order = page->GetZOrder();
    const unsigned drawings = comic->GetCommon()->GetDrawingCount();
    FakeSelection selection;
    // Listed in the reverse of the order they were created, so a command that put them back in
    // selection order would disturb the page.
    selection.elements = {front, back};
    CGraphicOps ops;

    DC_NewTemplateFromSelectionCommand command(project.get(), scene->GetId(), true, root.get(), selection, &ops,
                                               AS_GlobalCellIteratorObservable::GetInstance(), UT_String("Comic"),
                                               nullptr, nullptr);
    std::unique_ptr<UT_Command> reverse(command.Execute());
    ASSERT_NE(reverse, nullptr);
    EXPECT_EQ(root->GetChildren().size(), 1u);
    // The template needs elements of its own. The selected ones must still belong to this page, in
    // the same order, and be found there by their id.
    EXPECT_EQ(back->GetOwner(), page);
    EXPECT_EQ(front->GetOwner(), page);
    EXPECT_EQ(page->GetZOrder(), order) << "their page keeps its order";
    EXPECT_EQ(page->GetPageElementByID(back->GetID()), back);
    // The drawing made to build the template is gone again, so the count is the one from before.
    EXPECT_EQ(comic->GetCommon()->GetDrawingCount(), drawings);
}

TEST_F(TemplateImportTest, strokes_selected_on_a_page_become_a_template_taken_from_the_current_element)
{
    Reset("scene Main\npage Comic: A\n");
    Registered known(*project, *root);
    MoveApplicationTo(0, 0);
    AS_DrawingLevelObj* comic = DrawingLevelNamed(*scene, "Comic");
    AS_DopeSheetDrawingObj* shown = comic->GetDrawing(0u);
    if (shown && !shown->GetDrawingObj())
        shown->CreateDrawing();
    auto* page = shown ? dynamic_cast<GR_PageObj*>(shown->GetDrawingObj()) : nullptr;
    ASSERT_NE(page, nullptr);
    FakeSelection selection;
    selection.box.m_max = GR_Point2d(10, 10);
    selection.layers = {At(0, 0)};
    CGraphicOps ops;
    const unsigned drawings = comic->GetCommon()->GetDrawingCount();
    {
        // No current element: nothing to take the strokes from.
        DC_NewTemplateFromSelectionCommand none(project.get(), scene->GetId(), true, root.get(), selection, &ops,
                                                AS_GlobalCellIteratorObservable::GetInstance(), UT_String("Comic"),
                                                nullptr, nullptr);
        // Refused although the selection has strokes: on a page they are taken from the current
        // element, and none is set yet.
        EXPECT_EQ(none.Execute(), nullptr);
        EXPECT_EQ(comic->GetCommon()->GetDrawingCount(), drawings) << "the entry made for it is gone";
    }
    GR_PageElementObj* element = page->CreatePageElement(nullptr);
    // Set explicitly before the second try; this is the only difference between the refused
    // command and the one that succeeds.
    ASSERT_TRUE(page->SetCurrentPageElement(element));
    DC_NewTemplateFromSelectionCommand command(project.get(), scene->GetId(), true, root.get(), selection, &ops,
                                               AS_GlobalCellIteratorObservable::GetInstance(), UT_String("Comic"),
                                               nullptr, nullptr);
    std::unique_ptr<UT_Command> reverse(command.Execute());
    ASSERT_NE(reverse, nullptr);
    // The plain name is still free, so the refused attempt left nothing in the catalogue under it.
    EXPECT_EQ(command.GetTemplateName(), UT_String("Comic.qvx"));
    EXPECT_EQ(root->GetChildren().size(), 1u);
    EXPECT_EQ(comic->GetCommon()->GetDrawingCount(), drawings);
}
