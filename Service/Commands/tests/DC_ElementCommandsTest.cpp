/*
 * Changes one drawing through the element commands and checks its scales, pivots, name and type
 * after the run and after the reverse. SetUp makes the first scene current, finds the drawing in
 * it and only then starts recording notices. Most tests go through two small helpers that build a
 * command, run it and return its reverse; a few use the project's undo manager instead. A digest
 * of the project taken before the change is the usual measure of a full undo.
 */
#include "Service/Commands/DC_ElementCommands.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_BaseLevelElement.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using ElementTestData = DC_UpdateElementCommand::stElementData_t;

class ElementCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Main holds the drawing under test and a peg whose name serves the rename test. The
        // second scene means that Main has to be chosen explicitly as the current one.
        project = SceneTests::BuildProject("scene Main\nvector Walk: A B\npeg Move: rot 0=0 9=30\nscene Other\n"
                                           "vector Run: R\n");
        scene = SceneTests::SceneNamed(*project, "Main");
        project->SetCurrentDopeSheet(scene);
        element = dynamic_cast<AS_BaseLevelElement*>(SceneTests::LevelNamed(*scene, "Walk"));
        // Created last, so that nothing done during set-up is recorded. Some tests rely on this
        // when they expect an empty list without clearing it first.
        heard = std::make_unique<SceneTests::NotificationRecorder>(*project);
    }
    // The recorder was built on the project, so it is released while the project still exists.
    void TearDown() override { heard.reset(); }

    // Builds the command as a local, runs it and returns the reverse, which the caller owns. The
    // command is gone when the reverse is used, so a reverse must hold all it needs itself.
    // Ignoring the result simply frees it.
    std::unique_ptr<UT_Command> Run(DC_UpdateElementCommand::enElementDataType kind, const ElementTestData& data = {})
    {
        DC_UpdateElementCommand command(project.get(), element->GetLevelId(), kind, data, scene->GetId());
        return std::unique_ptr<UT_Command>(command.Execute());
    }
    // Short form for the kinds that read a single number; the other fields keep their defaults.
    std::unique_ptr<UT_Command> Value(DC_UpdateElementCommand::enElementDataType kind, double value)
    {
        ElementTestData data;
        data.value = value;
        return Run(kind, data);
    }

    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    AS_BaseLevelElement* element = nullptr;
    std::unique_ptr<SceneTests::NotificationRecorder> heard;
};

} // namespace

TEST_F(ElementCommandsTest, flipping_twice_restores_the_scale_and_a_flip_is_undone_by_the_same_flip)
{
    // The scales differ in both size and sign, so an exchange of the two or a lost sign would show
    // in the digest.
    element->SetElementScaleNS(1.5);
    element->SetElementScaleEW(-0.75);
    const std::string before = SceneTests::Digest(*project);
    for (auto kind : {DC_UpdateElementCommand::eFlipVertical, DC_UpdateElementCommand::eFlipHorizontal}) {
        auto undo = Run(kind);
        ASSERT_TRUE(undo);
        // A flip is its own opposite, so the reverse is a command of the same kind and needs no
        // stored scale.
        EXPECT_EQ(dynamic_cast<DC_UpdateElementCommand*>(undo.get())->GetKind(), kind);
        EXPECT_NE(SceneTests::Digest(*project), before);
        // This second flip returns to the start, and its reverse is kept. Running undo then flips
        // a third time and running redo a fourth, so the digest goes changed, equal, changed,
        // equal.
        auto redo = Run(kind);
        EXPECT_EQ(SceneTests::Digest(*project), before);
        std::unique_ptr<UT_Command>(undo->Execute());
        EXPECT_NE(SceneTests::Digest(*project), before);
        std::unique_ptr<UT_Command>(redo->Execute());
        EXPECT_EQ(SceneTests::Digest(*project), before);
    }
    EXPECT_EQ(element->GetPegStaticScaleNS(), 1.5);
    EXPECT_EQ(element->GetPegStaticScaleEW(), -0.75);
}

TEST_F(ElementCommandsTest, a_proportional_scale_keeps_the_sign_of_the_other_scale)
{
    element->SetElementProportionalScaling(true);
    element->SetElementScaleEW(1.5);
    // The other scale takes the new size but keeps its own sign: with NS set to -2, an EW of 1.5
    // becomes 2, and further down an EW of -1.5 becomes -2.
    auto undo = Value(DC_UpdateElementCommand::eScaleNS, -2);
    EXPECT_EQ(element->GetPegStaticScaleNS(), -2.0);
    EXPECT_EQ(element->GetPegStaticScaleEW(), 2.0);
    element->SetElementScaleEW(-1.5);
    Value(DC_UpdateElementCommand::eScaleNS, -2);
    EXPECT_EQ(element->GetPegStaticScaleEW(), -2.0);
    // Scale EW likewise carries scale NS along.
    Value(DC_UpdateElementCommand::eScaleEW, 3);
    // NS stood at -2 and takes the size 3 from EW while staying negative.
    EXPECT_EQ(element->GetPegStaticScaleNS(), -3.0);
    // Without proportions only the one scale changes.
    element->SetElementProportionalScaling(false);
    auto back = Value(DC_UpdateElementCommand::eScaleNS, 5);
    EXPECT_EQ(element->GetPegStaticScaleEW(), 3.0);
    // The old NS comes back as -3, the value carried along by the earlier change to EW.
    std::unique_ptr<UT_Command>(back->Execute());
    EXPECT_EQ(element->GetPegStaticScaleNS(), -3.0);
}

TEST_F(ElementCommandsTest, keeping_proportions_takes_the_vertical_scale_and_undo_gives_the_old_one_back)
{
    element->SetElementScaleNS(2);
    element->SetElementScaleEW(-0.5);
    const std::string before = SceneTests::Digest(*project);
    ElementTestData on;
    // Switching proportions on also changes a scale: EW takes the size of NS and keeps its own
    // sign, so NS 2 and EW -0.5 give -2.
    on.flag = true;
    DC_UpdateElementCommand keep(project.get(), element->GetLevelId(), DC_UpdateElementCommand::eProportionalScaling,
                                 on, scene->GetId());
    EXPECT_EQ(keep.GetLabel(), UT_String("Keep Proportions"));
    UT_UndoRedoManager& manager = *project->GetUndoRedoManager();
    ASSERT_TRUE(manager.ExecuteBorrowed(keep, keep.GetLabel()));
    EXPECT_TRUE(element->GetProportionalScaling());
    EXPECT_EQ(element->GetPegStaticScaleEW(), -2.0);
    manager.Undo();
    EXPECT_FALSE(element->GetProportionalScaling());
    // The old EW cannot be worked out from NS, so the reverse has to carry both the flag and the
    // value -0.5.
    EXPECT_EQ(element->GetPegStaticScaleEW(), -0.5);
    EXPECT_EQ(SceneTests::Digest(*project), before);
    manager.Redo();
    EXPECT_EQ(element->GetPegStaticScaleEW(), -2.0);
}

TEST_F(ElementCommandsTest, pivots_and_the_ghost_are_stored_as_floats_one_axis_or_all)
{
    // The command takes a double and the element stores a float. The checks therefore compare with
    // 0.1f, since the double 0.1 is a different number and an exact comparison with it would fail.
    auto undo = Value(DC_UpdateElementCommand::eRotationPivotX, 0.1);
    EXPECT_EQ(element->GetRotationPivot().x, 0.1f);
    EXPECT_EQ(element->GetRotationPivot().y, 0.0f);
    Value(DC_UpdateElementCommand::eRotationPivotY, 0.2);
    Value(DC_UpdateElementCommand::eRotationPivotZ, 0.3);
    EXPECT_EQ(element->GetRotationPivot().y, 0.2f);
    EXPECT_EQ(element->GetRotationPivot().z, 0.3f);
    // This reverse was made before Y and Z were set. It must put back X alone; restoring the whole
    // point would wipe out the later 0.2.
    std::unique_ptr<UT_Command>(undo->Execute());
    EXPECT_EQ(element->GetRotationPivot().x, 0.0f);
    EXPECT_EQ(element->GetRotationPivot().y, 0.2f);

    ElementTestData point;
    point.x = 1.1;
    point.y = -2.2;
    point.z = 3.3;
    for (auto kind : {DC_UpdateElementCommand::eScalingPivot, DC_UpdateElementCommand::ePegGhost,
                      DC_UpdateElementCommand::eRotationPivot}) {
        const std::string before = SceneTests::Digest(*project);
        auto back = Run(kind, point);
        // Picks the getter that belongs to the kind; the ghost is read through GetSparePoint. It
        // is read after the run and before the undo, while the new values are in place.
        const C3DPoint& p = kind == DC_UpdateElementCommand::eScalingPivot ? element->GetScalePivot()
                            : kind == DC_UpdateElementCommand::ePegGhost  ? element->GetSparePoint()
                                                                           : element->GetRotationPivot();
        EXPECT_EQ(p.x, 1.1f);
        EXPECT_EQ(p.y, -2.2f);
        EXPECT_EQ(p.z, 3.3f);
        std::unique_ptr<UT_Command>(back->Execute());
        EXPECT_EQ(SceneTests::Digest(*project), before);
    }
    Value(DC_UpdateElementCommand::eScalingPivotY, 7);
    EXPECT_EQ(element->GetScalePivot().y, 7.0f);
}

TEST_F(ElementCommandsTest, a_rename_to_a_name_of_the_scene_in_any_case_is_refused)
{
    UT_String ownCase("WALK"), other("move"), fresh("Stroll");
    // The two names match Walk and Move except for case. The first shows that the element's own
    // name is not exempt: changing only its case is refused as well.
    for (const UT_String* name : {&ownCase, &other}) {
        ElementTestData data;
        data.name = name;
        DC_UpdateElementCommand rename(project.get(), element->GetLevelId(), DC_UpdateElementCommand::eName, data,
                                       scene->GetId());
        // A refusal gives a null reverse, leaves the name alone and, as the check after the loop
        // shows, sends no notice.
        EXPECT_EQ(rename.Execute(), nullptr);
        EXPECT_EQ(element->GetLevelName(), UT_String("Walk"));
    }
    EXPECT_TRUE(heard->Seen().empty());
    ElementTestData data;
    // The data holds a pointer to the string, so the command must copy the text when it is built,
    // not when it runs.
    data.name = &fresh;
    DC_UpdateElementCommand rename(project.get(), element->GetLevelId(), DC_UpdateElementCommand::eName, data,
                                   scene->GetId());
    fresh = UT_String("changed after"); // the command keeps its own copy
    EXPECT_TRUE(rename.GetLabel().empty());
    std::unique_ptr<UT_Command> undo(rename.Execute());
    EXPECT_EQ(element->GetLevelName(), UT_String("Stroll"));
    std::unique_ptr<UT_Command>(undo->Execute());
    EXPECT_EQ(element->GetLevelName(), UT_String("Walk"));
}

TEST_F(ElementCommandsTest, each_kind_is_undone_and_announced_as_an_element_change)
{
    struct Case
    {
        DC_UpdateElementCommand::enElementDataType kind;
        const char* label;
    };
    const Case cases[] = {
        {DC_UpdateElementCommand::eOffset, "Move Drawing"},
        {DC_UpdateElementCommand::eRotation, "Rotate"},
        {DC_UpdateElementCommand::eSkew, "Shear Peg"},
        {DC_UpdateElementCommand::eScaleEW, "Scale"},
        {DC_UpdateElementCommand::eElementType, "Change Element Type"},
        {DC_UpdateElementCommand::eDeformable, "Change Deformable Attribute"},
        {DC_UpdateElementCommand::eScalingPivotX, "Move Scaling Pivot"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ElementTestData data;
        // Each case receives the same filled-in data, and a kind reads just the fields that
        // concern it. The values differ from the element's starting ones so that each kind has
        // something to change.
        data.x = 4;
        data.y = -5;
        data.z = 6;
        data.value = 12.5;
        data.elementType = AS_BaseLevelElement::eElementBackground;
        data.flag = false;
        DC_UpdateElementCommand command(project.get(), element->GetLevelId(), c.kind, data, scene->GetId());
        EXPECT_EQ(command.GetLabel(), UT_String(c.label));
        EXPECT_EQ(command.GetSize(), 500);
        const std::string before = SceneTests::Digest(*project);
        // Type and deformability are noted apart from the digest, so the test holds whether or not
        // the digest covers them.
        const auto type = element->GetElementType();
        const bool deformable = element->IsDeformable();
        heard->Clear();
        std::unique_ptr<UT_Command> undo(command.Execute());
        ASSERT_TRUE(undo);
        // A change counts if it shows either in the digest or in one of these properties. The
        // pivot is compared with 0 because that is its starting value, to which each case's undo
        // returns it.
        const bool changedProperty = element->GetElementType() != type || element->IsDeformable() != deformable
                                     || element->GetScalePivot().x != 0.0f;
        EXPECT_TRUE(SceneTests::Digest(*project) != before || changedProperty);
        // Exactly one notice for each run; the list is cleared just before, so earlier cases do
        // not add to it.
        ASSERT_EQ(heard->Seen().size(), 1u);
        EXPECT_EQ(heard->Seen()[0].subject, AS_DopeSheetUpdateData::eSceneElementSubject);
        EXPECT_EQ(heard->Seen()[0].kind, AS_DopeSheetUpdateData::eElementChanged);
        EXPECT_EQ(heard->Seen()[0].level, "Walk");
        // Runs the undo and keeps the resulting redo without running it, so the next case begins
        // from the original element.
        std::unique_ptr<UT_Command> redo(undo->Execute());
        EXPECT_EQ(SceneTests::Digest(*project), before);
        EXPECT_EQ(element->GetElementType(), type);
        EXPECT_EQ(element->IsDeformable(), deformable);
        EXPECT_EQ(element->GetScalePivot().x, 0.0f);
    }
    EXPECT_EQ(element->GetOffsetEW(), 0.0);
}

TEST_F(ElementCommandsTest, an_unknown_kind_does_nothing_and_has_no_reverse)
{
    const std::string before = SceneTests::Digest(*project);
    // The cast produces a number that the command does not handle as a kind. It must end without a
    // label, a reverse or a notice.
    DC_UpdateElementCommand command(project.get(), element->GetLevelId(),
                                    static_cast<DC_UpdateElementCommand::enElementDataType>(20), ElementTestData{},
                                    scene->GetId());
    EXPECT_TRUE(command.GetLabel().empty());
    EXPECT_EQ(command.Execute(), nullptr);
    EXPECT_EQ(SceneTests::Digest(*project), before);
    EXPECT_TRUE(heard->Seen().empty());
}

TEST_F(ElementCommandsTest, a_missing_element_changes_nothing_and_its_reverse_changes_nothing)
{
    const DopeSheetLevelId missing = 999;
    const std::string before = SceneTests::Digest(*project);
    ElementTestData data;
    data.value = 4;
    DC_UpdateElementCommand scaleMissing(project.get(), missing, DC_UpdateElementCommand::eScaleNS, data,
                                         scene->GetId());
    std::unique_ptr<UT_Command> undo(scaleMissing.Execute());
    // A missing element is treated differently from an unknown kind: a reverse does come back, and
    // so does the reverse of that reverse. Each of them has to be harmless when run.
    ASSERT_TRUE(undo);
    EXPECT_EQ(SceneTests::Digest(*project), before);
    std::unique_ptr<UT_Command> redo(undo->Execute());
    ASSERT_TRUE(redo);
    std::unique_ptr<UT_Command>(redo->Execute());
    EXPECT_EQ(SceneTests::Digest(*project), before);

    // The command for both scales follows the same rule with an id that no level has.
    DC_UpdateElementProportionalScaling scale(project.get(), missing, 2, 3, scene->GetId());
    std::unique_ptr<UT_Command> back(scale.Execute());
    ASSERT_TRUE(back);
    std::unique_ptr<UT_Command>(back->Execute());
    EXPECT_EQ(SceneTests::Digest(*project), before);
    EXPECT_TRUE(heard->Seen().empty());
}

TEST_F(ElementCommandsTest, the_element_is_looked_up_in_the_current_scene)
{
    // Undo and redo make the command's scene current first; the manager
    // does so through the installed restorer, here the scene is set by hand.
    auto undo = Value(DC_UpdateElementCommand::eRotation, 45);
    EXPECT_EQ(element->GetPegStaticRotation(), 45.0);
    project->SetCurrentDopeSheet(scene);
    std::unique_ptr<UT_Command>(undo->Execute());
    EXPECT_EQ(element->GetPegStaticRotation(), 0.0);
}

TEST_F(ElementCommandsTest, both_scales_at_once_are_undone_together_and_announced_as_kind_32)
{
    element->SetElementScaleEW(1.25);
    // A negative NS is given a positive 3 below. Here the signs come from the arguments, whereas a
    // proportional change keeps the sign of the other scale.
    element->SetElementScaleNS(-0.5);
    const std::string before = SceneTests::Digest(*project);
    // EW comes first and NS second, as the two checks after the run show.
    DC_UpdateElementProportionalScaling scale(project.get(), element->GetLevelId(), 2, 3, scene->GetId());
    EXPECT_EQ(scale.GetLabel(), UT_String("Scale"));
    EXPECT_EQ(scale.GetSize(), 500);
    UT_UndoRedoManager& manager = *project->GetUndoRedoManager();
    ASSERT_TRUE(manager.ExecuteBorrowed(scale, scale.GetLabel()));
    EXPECT_EQ(element->GetPegStaticScaleEW(), 2.0);
    EXPECT_EQ(element->GetPegStaticScaleNS(), 3.0);
    // Both scales change under a single notice, not one for each.
    ASSERT_EQ(heard->Kinds(), (std::vector<int>{32}));
    EXPECT_EQ(heard->Seen()[0].subject, AS_DopeSheetUpdateData::eSceneElementSubject);
    manager.Undo();
    EXPECT_EQ(SceneTests::Digest(*project), before);
    manager.Redo();
    EXPECT_EQ(element->GetPegStaticScaleNS(), 3.0);
}

TEST_F(ElementCommandsTest, undoing_a_proportional_scale_gives_back_both_scales)
{
    // Scales set apart while proportions are on, as the both-scales command does.
    element->SetElementProportionalScaling(true);
    // With proportions on, the sizes would normally agree; 2.5 and -0.5 do not, so deriving one
    // from the other during undo would give a wrong result.
    element->SetElementScaleEW(2.5);
    element->SetElementScaleNS(-0.5);
    const std::string before = SceneTests::Digest(*project);
    for (auto kind : {DC_UpdateElementCommand::eScaleNS, DC_UpdateElementCommand::eScaleEW}) {
        auto undo = Value(kind, 4);
        // Sizes are compared without signs, because the two scales still point in opposite
        // directions.
        EXPECT_EQ(std::abs(element->GetPegStaticScaleEW()), std::abs(element->GetPegStaticScaleNS()));
        const std::string after = SceneTests::Digest(*project);
        // The reverse of a change to one scale has to hold both. Undoing NS from 4 to -0.5 by the
        // proportional rule would leave EW at 0.5 instead of 2.5.
        auto redo = std::unique_ptr<UT_Command>(undo->Execute());
        EXPECT_EQ(SceneTests::Digest(*project), before);
        std::unique_ptr<UT_Command>(redo->Execute());
        EXPECT_EQ(SceneTests::Digest(*project), after);
        // The same undo object runs a second time and must work again. It also resets the scales,
        // so the second kind starts from the same state as the first.
        std::unique_ptr<UT_Command>(undo->Execute());
    }
    // Keeping proportions that were kept already derives scale EW; undo puts it back.
    ElementTestData on;
    on.flag = true;
    auto undo = Run(DC_UpdateElementCommand::eProportionalScaling, on);
    // NS is -0.5 and EW was 2.5, so EW takes the size 0.5 and stays positive. The flag itself did
    // not change, yet the command still has an effect to undo.
    EXPECT_EQ(element->GetPegStaticScaleEW(), 0.5);
    std::unique_ptr<UT_Command>(undo->Execute());
    EXPECT_EQ(SceneTests::Digest(*project), before);
}
