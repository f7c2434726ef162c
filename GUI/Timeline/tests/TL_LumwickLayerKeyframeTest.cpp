/*
 * Edits keys through the layer list and reads the result back from the curves themselves. The
 * fixture makes the bound project the program's current one for the length of a test, SelectAt
 * puts one cell per row and the current frame in place, and Keys() turns a curve into text such as
 * "0 4 9". Commands mostly go through ExpectSteps with their undo label; the undo count is
 * compared by hand where a step must be absent or is undone afterwards.
 */
#include "GUI/Timeline/tests/AdapterFixture.h"

#include "GUI/ScenePlanning/Tools/SP_ScenePlanningToolManager.h"
#include "Service/Effects/FX_BaseKeyframedEffect.h"
#include "Service/Effects/FX_Factory.h"
#include "Service/Functions/CCatmullCurve.h"
#include "Service/Functions/CFunctionBase.h"

using namespace AdapterTests;

namespace {

class LayerKeyframeTest : public AdapterTest
{
protected:
    // The key-frame routines work on the program's current project.
    void Bind(const std::string& description)
    {
        // The base Bind has to come first, as it creates the project whose pointer is stored here;
        // in the other order the static would miss the new project.
        AdapterTest::Bind(description);
        CAnimationSetObj::s_pAS = project.get();
    }
    void TearDown() override
    {
        // Restored before the base teardown so that the static no longer points at this test's
        // project while the fixture is taken apart.
        CAnimationSetObj::s_pAS = m_previousProject;
        AdapterTest::TearDown();
    }
    // Read when the fixture is constructed, which is before Bind replaces the static.
    CAnimationSetObj* m_previousProject = CAnimationSetObj::s_pAS;
    // Gives null for a level that has no peg base; drawings such as Walk do pass, since they carry
    // a peg part of their own.
    AS_PegLevelBase* Peg(const char* name) { return dynamic_cast<AS_PegLevelBase*>(SceneTests::LevelNamed(*scene, name)); }
    static std::string Keys(CFunctionBase* f)
    {
        // A missing curve and a curve without points both come out as empty text.
        std::string text;
        if (f)
            for (const auto& key : f->GetPointList())
                text += (text.empty() ? "" : " ") + std::to_string(int(key->GetFrame()));
        return text;
    }
    // One cell of each row at the frame, as a click on the tracks selects
    // it; the cell iterator stands there.
    void SelectAt(std::vector<int> rows, int frame)
    {
        Global().SetCurrentFrame(frame);
        TL_Selection s;
        for (int r : rows)
            s.AddLayer(r, TL_CellsSelection(frame, 1));
        // The first row becomes the current one, so rows must not be empty.
        s.SetCurrentSelectedLayer(rows.front());
        list->SetInternalSelection(s);
        list->NotifySelectionListeners();
    }
    void ExpectSelection(const std::vector<int>& rows, const char* after)
    {
        EXPECT_EQ(Rows(list->GetInternalSelection()), rows) << after;
    }
};

// Move has keys on its rotation and on one scale curve, so a test can tell which channels a
// command touched. Inner and Walk hang below it, and Other stands apart.
constexpr const char* kPegs = "scene Main\n"
                              "peg Move: rot 0=0 9=90 sns 0=1 9=2\n"
                              "peg Inner < Move: rot 0=0 9=9\n"
                              "vector Walk < Inner: A A A A A A A A A A\n"
                              "peg Other: rot 0=0 9=1\n";

} // namespace

TEST_F(LayerKeyframeTest, keys_are_added_and_removed_on_the_tool_channels)
{
    Bind(kPegs);
    SelectAt({Node("Move")}, 4);
    ExpectSteps([&] { list->AddKeyframe(); }, "Add Keyframe");
    EXPECT_EQ(Keys(Peg("Move")->GetPegRotationAngle()), "0 4 9");
    EXPECT_EQ(Keys(Peg("Move")->GetPegScaleNS()), "0 4 9") << "all four channels without a tool";
    ExpectSelection({Node("Move")}, "after adding");

    // The rotate tool keys the rotation only.
    SP_ScenePlanningToolManager tools(nullptr, nullptr);
    tools.SelectTool(SP_ScenePlanningToolManager::eRotateTool);
    // The list is given the address of a local, so it is set back to null before the test returns;
    // the checks in between are non-fatal.
    list->SetSPToolManager(&tools);
    SelectAt({Node("Other")}, 6);
    list->AddKeyframe();
    EXPECT_EQ(Keys(Peg("Other")->GetPegRotationAngle()), "0 6 9");
    // Move still has the key at 4 on both curves from the first step, so a removal that ignored
    // the tool would show on the scale.
    SelectAt({Node("Move")}, 4);
    ExpectSteps([&] { list->RemoveKeyframe(); }, "Remove Keyframe");
    EXPECT_EQ(Keys(Peg("Move")->GetPegRotationAngle()), "0 9");
    EXPECT_EQ(Keys(Peg("Move")->GetPegScaleNS()), "0 4 9") << "the scale is not the rotate tool's";
    list->SetSPToolManager(nullptr);
}

TEST_F(LayerKeyframeTest, a_keyframed_effect_is_keyed_inside_its_first_and_last_frame)
{
    Bind(kPegs);
    auto* tint = Add(AS_EffectLevel::BuildLevel(UT_String("Tint"), scene->GetNextLevelId(),
                                                FX_Factory::GetInstance()->BuildEffect(FX_Factory::eColorTransform)));
    tint->SetStartFrame(10);
    tint->SetRange(11);
    tint->SetFunctionDuration(11);
    auto* effect = dynamic_cast<FX_BaseKeyframedEffect*>(tint->GetEffect());
    ASSERT_NE(effect, nullptr);
    Rebuild();
    const int row = order->GetIdxFromLevelId(tint->GetLevelId());
    TL_Selection cells;
    // Start 10 and length 11 cover frames 10 to 20, and the offsets tested below count from the
    // effect's start: offset 1 is frame 11, offset 9 is frame 19.
    cells.AddLayer(row, TL_CellsSelection(10, 11));
    cells.SetCurrentSelectedLayer(row);
    list->SetInternalSelection(cells);
    list->NotifySelectionListeners();
    ASSERT_EQ(Global().GetTopFrame(), 10);
    ASSERT_EQ(Global().GetBottomFrame(), 20);
    list->AddKeyframe();
    for (int offset = 1; offset <= 9; ++offset)
        EXPECT_TRUE(effect->IsKeyFrame(offset)) << offset;
    EXPECT_EQ(project->GetUndoRedoManager()->GetUndoLabel().utf8(), "Add Keyframe");
    project->GetUndoRedoManager()->Undo();
    for (int offset = 1; offset <= 9; ++offset)
        EXPECT_FALSE(effect->IsKeyFrame(offset)) << offset << " undone";
}

TEST_F(LayerKeyframeTest, default_keys_reach_each_peg_below_once_and_no_drawing)
{
    Bind(kPegs);
    // Inner is both selected and below Move, so it could be keyed twice; the expected text shows a
    // single key at 5.
    SelectAt({Node("Move"), Node("Inner")}, 5);
    ExpectSteps([&] { list->AddDefaultKeyframe(); }, "Add Default Keyframe");
    EXPECT_EQ(Keys(Peg("Move")->GetPegRotationAngle()), "0 5 9");
    EXPECT_EQ(Keys(Peg("Inner")->GetPegRotationAngle()), "0 5 9");
    // A value of 0 sets this apart from a key holding what the curve had there on its way from 0
    // to 90.
    EXPECT_EQ(Peg("Move")->GetPegRotationAngle()->ValueAt(5), 0.0) << "the default rotation";
    EXPECT_EQ(Keys(Peg("Walk")->GetPegRotationAngle()), "") << "the drawing's own peg part is not keyed";
    EXPECT_EQ(Keys(Peg("Other")->GetPegRotationAngle()), "0 9");

    // Only the transform tool offers it.
    EXPECT_FALSE(list->CanAddDefaultKeyframe());
    SP_ScenePlanningToolManager tools(nullptr, nullptr);
    list->SetSPToolManager(&tools);
    tools.SelectTool(2);
    EXPECT_TRUE(list->CanAddDefaultKeyframe());
    list->SetSPToolManager(nullptr);
}

TEST_F(LayerKeyframeTest, constant_z_follows_the_first_peg)
{
    Bind(kPegs);
    // The two paths start out different, so that the common new value and the separate states
    // after the undo can be told apart.
    for (const char* name : {"Move", "Other"}) {
        auto path = std::make_unique<CCatmullCurve>();
        path->SetConstantZ(std::string(name) == "Move");
        Peg(name)->SetPegMotionPath(std::move(path));
    }
    auto constantZ = [&](const char* name) {
        return dynamic_cast<CCatmullCurve*>(Peg(name)->GetPegMotionPath())->IsConstantZ();
    };
    SelectAt({Node("Move"), Node("Other")}, 0);
    UT_UndoRedoManager& undo = *project->GetUndoRedoManager();
    const std::size_t before = undo.GetUndoCount();
    // The pegs take the opposite of the first one's state and not the argument: Move is on, so
    // both go off although true is passed.
    list->OnSetConstantZ(true);
    ASSERT_EQ(undo.GetUndoCount(), before + 1);
    EXPECT_EQ(undo.GetUndoLabel().utf8(), "Set Constant Z");
    EXPECT_FALSE(constantZ("Move"));
    EXPECT_FALSE(constantZ("Other"));
    ExpectSelection({Node("Move"), Node("Other")}, "after constant Z");
    undo.Undo();
    EXPECT_TRUE(constantZ("Move"));
    EXPECT_FALSE(constantZ("Other"));

    // Without pegs nothing is recorded.
    SelectAt({Node("Walk")}, 0);
    // The undo above brought the count back to before, so the comparison with it still holds.
    list->OnSetConstantZ(true);
    EXPECT_EQ(undo.GetUndoCount(), before) << "nothing recorded";
}

TEST_F(LayerKeyframeTest, constant_intervals_and_removing_every_key_are_one_step)
{
    Bind(kPegs);
    SelectAt({Node("Move")}, 3);
    // Frame 3 lies between the keys at 0 and 9; the flag lands on the key that opens the interval,
    // the curve's first point.
    ExpectSteps([&] { list->OnSetConstantKeyframe(true); }, "Toggle constant interval");
    EXPECT_TRUE(Peg("Move")->GetPegRotationAngle()->GetPointList().front()->IsConstant());
    ExpectSteps([&] { list->RemoveAllKeyframes(); }, "Remove All Keyframes");
    EXPECT_EQ(Keys(Peg("Move")->GetPegRotationAngle()), "");
    ExpectSelection({Node("Move")}, "after removing");
    // Without keys there is nothing to make uniform: no step.
    const std::size_t steps = project->GetUndoRedoManager()->GetUndoCount();
    list->UniformKeyframe(true, false);
    EXPECT_EQ(project->GetUndoRedoManager()->GetUndoCount(), steps);
}

TEST_F(LayerKeyframeTest, reset_takes_the_camera_and_the_peg_and_skips_the_sound)
{
    Bind(kPegs);
    auto* camera = Add(AS_CameraLevelObj::BuildCamera(UT_String("Cam"), scene->GetNextLevelId(), 10, 640, 480));
    camera->SetPosition(3.0, 4.0, 5.0);
    SceneTests::AddToProject(*project, "sound Voice:\n");
    Peg("Other")->SetPegStaticRotation(30.0);
    Rebuild();
    // The sound row in the middle must neither stop the command nor keep it from the camera after
    // it.
    SelectAt({Node("Other"), Node("Voice"), order->GetIdxFromLevelId(camera->GetLevelId())}, 0);
    ExpectSteps([&] { list->ResetSelectedElement(); }, "Reset");
    EXPECT_EQ(Peg("Other")->GetPegStaticRotation(), 0.0);
    EXPECT_EQ(Keys(Peg("Other")->GetPegRotationAngle()), "");
    EXPECT_EQ(camera->GetPositionEW(), 0.0);
    EXPECT_EQ(camera->GetPositionNS(), 0.0);
    EXPECT_EQ(camera->GetStaticFOV(), 30.0);
    project->GetUndoRedoManager()->Undo();
    EXPECT_EQ(camera->GetPositionEW(), 3.0) << "undone";
}

TEST_F(LayerKeyframeTest, a_whole_row_is_keyed_at_the_current_frame_only)
{
    Bind(kPegs);
    // A click on the row's name: the whole row, the iterator at frame 4.
    Global().SetCurrentFrame(4);
    list->SetInternalSelection(Internal({Node("Move")}));
    list->NotifySelectionListeners();
    // Without whole-level mode this would just repeat the single-cell case of the first test.
    ASSERT_TRUE(Global().IsWholeLevels());
    ExpectSteps([&] { list->AddKeyframe(); }, "Add Keyframe");
    EXPECT_EQ(Keys(Peg("Move")->GetPegRotationAngle()), "0 4 9") << "not every frame of the bar";
    ExpectSteps([&] { list->RemoveKeyframe(); }, "Remove Keyframe");
    EXPECT_EQ(Keys(Peg("Move")->GetPegRotationAngle()), "0 9");
}
