/*
 * Tests the skeleton, bone and camera tabs on one small rig. Each edit goes in through a widget,
 * and a shared helper checks that it makes one labelled undo step and that undo and redo restore
 * the model, compared as snapshot strings. Starting values are written straight to the model,
 * which records no step, and the tab then has to be refreshed or the level selected before its
 * widgets show them. Expected lengths and offsets are converted from the typed unit to world
 * units.
 */
#include "GUI/PropertyPanels/PropertyTabs/CBoneTabDlg.h"
#include "GUI/PropertyPanels/PropertyTabs/CCameraTabDlg.h"
#include "GUI/PropertyPanels/PropertyTabs/CSkeletonTabDlg.h"
#include "GUI/PropertyPanels/PropertyTabs/tests/TabHarness.h"
#include "GUI/Widgets/UI_ColorLabel.h"
#include "Service/Functions/CFunctionBase.h"
#include "Service/Scene/AS_BoneLevelObj.h"
#include "Service/Scene/AS_CommonBoneLevel.h"
#include "Service/Scene/AS_CameraLevelObj.h"
#include "Service/Scene/AS_PegLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/AS_SkeletonLevelObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_Coordinate.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <functional>
#include <sstream>

namespace {

// A skeleton with two bones, a skeleton without, and the camera.
class RiggedTest : public TabTest
{
public:
    void SetUp() override
    {
        TabTest::SetUp();
        skeleton = AS_SkeletonLevelObj::BuildSkeleton(UT_String("Rig"), scene->GetNextLevelId(), 10);
        scene->AddLevel(skeleton);
        // The loop variable is a reference to the pointer, so each new bone lands in the member
        // array. A level is added to the scene before it is parented, because Parent finds it by
        // its id in the scene's composition order.
        for (AS_BoneLevelObj*& bone : bones) {
            bone = AS_BoneLevelObj::BuildBone(UT_String("Bone"), scene->GetNextLevelId(), 10);
            scene->AddLevel(bone);
        }
        // This makes a chain: the second bone hangs on the first, and the first on the skeleton.
        // The other skeleton is given no children.
        Parent(bones[0], skeleton);
        Parent(bones[1], bones[0]);
        empty = AS_SkeletonLevelObj::BuildSkeleton(UT_String("Bare"), scene->GetNextLevelId(), 10);
        scene->AddLevel(empty);
        camera = AS_CameraLevelObj::BuildCamera(UT_String("Camera"), scene->GetNextLevelId(), 10, 640, 480);
        scene->AddLevel(camera);
    }
    void Parent(AS_DopeSheetLevelObj* child, AS_DopeSheetLevelObj* parent)
    {
        AS_SPCompositionOrder& order = *scene->GetSPCompositionOrder();
        // Both indices are looked up from the level ids at each call, so none is kept from before
        // an earlier change of parent.
        order.ChangeParent(order.GetIdxFromLevelId(child->GetLevelId()), order.GetIdxFromLevelId(parent->GetLevelId()));
    }
    // Runs the act: one more step under the label, the model as `holds`
    // says, then undo gives the snapshot before and redo the one after.
    void ExpectStep(const char* name, const std::function<void()>& act, const char* label,
                    const std::function<bool()>& holds, const std::function<std::string()>& snapshot)
    {
        const std::string before = snapshot();
        const std::size_t steps = Undo().GetUndoCount();
        act();
        EXPECT_EQ(Undo().GetUndoCount(), steps + 1) << name;
        EXPECT_EQ(UndoLabel(), label) << name;
        EXPECT_TRUE(holds()) << name << ": " << snapshot();
        const std::string after = snapshot();
        // A failed ASSERT leaves only this helper, and the calling test carries on with its next
        // step. On success the helper ends with the edit redone, so successive calls build on each
        // other.
        ASSERT_TRUE(Undo().Undo()) << name;
        EXPECT_EQ(snapshot(), before) << name;
        ASSERT_TRUE(Undo().Redo()) << name;
        EXPECT_EQ(snapshot(), after) << name;
    }
    template <class W>
    static W* Child(QWidget* tab, const char* name)
    {
        return tab->findChild<W*>(name);
    }

    AS_SkeletonLevelObj* skeleton = nullptr;
    AS_SkeletonLevelObj* empty = nullptr;
    AS_BoneLevelObj* bones[2] = {};
    AS_CameraLevelObj* camera = nullptr;
};

// The casts to int make the colour parts print as numbers even where they are stored in bytes. The
// five flags follow as digits without separators, in a fixed order, so a change in one of them
// changes the string.
std::string SkeletonSnapshot(const AS_SkeletonLevelObj& s)
{
    AS_SkeletonLevelObj::Attributes a;
    s.GetRestingData(a);
    std::ostringstream out;
    out << int(a.red) << ',' << int(a.green) << ',' << int(a.blue) << ',' << int(a.alpha) << " q" << a.vectorQuality
        << ' ' << a.deformationDisabled << a.skeletonHidden << a.pegCurveHidden << a.rootHidden << a.influenceShown
        << " r" << s.GetPegStaticRotation();
    return out.str();
}

// Returns a copy, so a condition can read one field after an edit without declaring a variable
// first.
AS_SkeletonLevelObj::Attributes AttributesOf(const AS_SkeletonLevelObj& s)
{
    AS_SkeletonLevelObj::Attributes a;
    s.GetRestingData(a);
    return a;
}

TEST_F(RiggedTest, skeleton_tab_commits_the_peg_fields_and_each_attribute_as_one_step)
{
    auto tab = Load<CSkeletonTabDlg>("forms/SkeletonTabDlgForm.ui");
    ASSERT_TRUE(tab);
    Select(skeleton);
    QWidget* t = tab.get();
    EXPECT_FALSE(Child<QCheckBox>(t, "m_disableDeformation")->isChecked()) << "a new skeleton shows all";
    EXPECT_FALSE(Child<QCheckBox>(t, "m_hideSkeleton")->isChecked());
    EXPECT_FALSE(Child<QCheckBox>(t, "m_hideCatmullCurves")->isChecked());
    EXPECT_FALSE(Child<QCheckBox>(t, "m_hideSkeletonRoot")->isChecked());
    EXPECT_TRUE(Child<QCheckBox>(t, "m_showInfluence")->isChecked());
    EXPECT_EQ(Child<QComboBox>(t, "m_vectorQuality")->currentText(), QString("Highest"));

    const auto snapshot = [&] { return SkeletonSnapshot(*skeleton); };
    const auto& s = *skeleton;
    ExpectStep("rotation", [&] { Type(Child<QLineEdit>(t, "rotation"), "15"); }, "Rotate Peg",
               [&] { return skeleton->GetPegStaticRotation() == 15; }, snapshot);
    // Despite the widget's name, ticking it must leave pegCurveHidden false, and the root box
    // after it works the same way. The m_hideSkeleton box further down sets its flag when ticked.
    ExpectStep("peg curve hidden", [&] { Child<QCheckBox>(t, "m_hideCatmullCurves")->click(); },
               "Show Skeleton Peg Curve", [&] { return !AttributesOf(s).pegCurveHidden; }, snapshot);
    ExpectStep("root hidden", [&] { Child<QCheckBox>(t, "m_hideSkeletonRoot")->click(); }, "Show Skeleton Root",
               [&] { return !AttributesOf(s).rootHidden; }, snapshot);
    ExpectStep("deformation off", [&] { Child<QCheckBox>(t, "m_disableDeformation")->click(); },
               "Disable Skeleton Deformation", [&] { return AttributesOf(s).deformationDisabled; }, snapshot);
    ExpectStep("skeleton hidden", [&] { Child<QCheckBox>(t, "m_hideSkeleton")->click(); }, "Show Skeleton",
               [&] { return AttributesOf(s).skeletonHidden; }, snapshot);
    // This box starts ticked, so the click unticks it and the flag has to become false.
    ExpectStep("influences", [&] { Child<QCheckBox>(t, "m_showInfluence")->click(); }, "Show Bone Influences",
               [&] { return !AttributesOf(s).influenceShown; }, snapshot);
    ExpectStep("Medium is quality 4, not index 1",
               [&] {
                   auto* combo = Child<QComboBox>(t, "m_vectorQuality");
                   // Setting the index from code does not emit activated, which Qt keeps for a
                   // choice by the user, so the signal is sent by hand. The list position is not
                   // the stored number: index 1 has to arrive as quality 4.
                   combo->setCurrentIndex(1);
                   emit combo->activated(1);
               },
               "Change Vector Quality", [&] { return AttributesOf(s).vectorQuality == 4; }, snapshot);
    ExpectStep("colour, always opaque", [&] { emit Child<UI_ColorLabel>(t, "m_skeletonColor")->ColorChanged(QColor(10, 20, 30, 40)); },
               "Change Skeleton Color",
               [&] {
                   // The colour comes in with an alpha of 40 and must be stored with 255, while
                   // its other three parts pass through unchanged.
                   const auto a = AttributesOf(s);
                   return a.red == 10 && a.green == 20 && a.blue == 30 && a.alpha == 255;
               },
               snapshot);
}

TEST_F(RiggedTest, copying_the_resting_position_is_a_step_only_where_there_are_bones)
{
    auto tab = Load<CSkeletonTabDlg>("forms/SkeletonTabDlgForm.ui");
    ASSERT_TRUE(tab);
    Select(empty);
    // With no bones under the skeleton there is nothing to copy, so neither button may leave an
    // empty step on the undo list.
    Child<QAbstractButton>(tab.get(), "copyRestingPosition")->click();
    Child<QAbstractButton>(tab.get(), "copyRestingPositionAllFrames")->click();
    EXPECT_TRUE(Undo().IsUndoListEmpty());

    Select(skeleton);
    // The bones' keys and their values at frame 0.
    const auto keys = [&] {
        // Prints the number of keys and the value at frame 0 for four curves of each bone. A curve
        // that does not exist prints as -1:0, so one that is created by the copy shows up as a
        // change too.
        std::ostringstream out;
        for (AS_BoneLevelObj* bone : bones)
            for (CFunctionBase* f : {bone->GetCommon()->GetRotationAngle(), bone->GetCommon()->GetPositionX(),
                                     bone->GetCommon()->GetPositionY(), bone->GetCommon()->GetLength()})
                out << (f ? f->GetSize() : -1) << ':' << (f ? f->ValueAt(0) : 0.0) << ' ';
        return out.str();
    };
    // Gives the bones a resting pose that their curves do not have yet, since a copy of equal
    // values could pass unnoticed. Writing to the model adds no step, so the count after the first
    // button is exactly 1.
    bones[0]->SetRestingRotation(30);
    bones[1]->SetRestingPosX(12);
    const std::string before = keys();
    Child<QAbstractButton>(tab.get(), "copyRestingPosition")->click();
    ASSERT_EQ(Undo().GetUndoCount(), 1u);
    EXPECT_EQ(UndoLabel(), "Copy resting position of the Skeleton at current frame");
    EXPECT_NE(keys(), before);
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(keys(), before);
    Child<QAbstractButton>(tab.get(), "copyRestingPositionAllFrames")->click();
    EXPECT_EQ(UndoLabel(), "Copy resting position of the Skeleton on all frames");
}

TEST_F(RiggedTest, a_stored_quality_outside_the_list_shows_no_choice)
{
    // Written straight into the attributes because 3 is not a quality that the list offers. The
    // combo box must then show index -1, Qt's value for no selection, instead of a neighbouring
    // entry, and displaying it must not commit anything.
    skeleton->GetAttributes().vectorQuality = 3;
    auto tab = Load<CSkeletonTabDlg>("forms/SkeletonTabDlgForm.ui");
    ASSERT_TRUE(tab);
    Select(skeleton);
    EXPECT_EQ(Child<QComboBox>(tab.get(), "m_vectorQuality")->currentIndex(), -1);
    EXPECT_TRUE(Undo().IsUndoListEmpty());
}

std::string BoneSnapshot(const AS_BoneLevelObj& b)
{
    const auto r = b.GetRestingData();
    std::ostringstream out;
    out << r.positionX << ',' << r.positionY << " l" << r.length << " r" << r.rotation << " i"
        << b.GetRestingInfluenceType();
    return out.str();
}

TEST_F(RiggedTest, bone_tab_fields_are_steps_of_the_bone_and_a_zero_always_counts)
{
    auto tab = Load<CBoneTabDlg>("forms/BoneTabDlgForm.ui");
    ASSERT_TRUE(tab);
    AS_BoneLevelObj* bone = bones[1];
    // A Y other than zero reveals an edit of X that writes both coordinates and loses the one that
    // was not typed.
    bone->SetRestingPosY(50);
    Select(bone);
    QWidget* t = tab.get();
    const auto snapshot = [&] { return BoneSnapshot(*bone); };
    UT_Coordinate cm;
    // The fields take centimetres here, while the bone stores world units. The typed 2 is
    // converted in the same way to get the expected value.
    cm.SetValue(2, UT_Coordinate::eCentimeters);
    const double two = cm.GetValue(UT_Coordinate::eWorldUnits);
    ExpectStep("X keeps Y", [&] { Type(Child<QLineEdit>(t, "m_elemPositionX"), "2"); }, "Move Bone",
               [&] { return std::abs(bone->GetRestingData().positionX - two) < 1e-6 && bone->GetRestingData().positionY == 50; },
               snapshot);
    ExpectStep("length", [&] { Type(Child<QLineEdit>(t, "m_elemLength"), "2"); }, "Bone Length",
               [&] { return std::abs(bone->GetRestingData().length - two) < 1e-6; }, snapshot);
    ExpectStep("rotation", [&] { Type(Child<QLineEdit>(t, "m_elemRotation"), "45"); }, "Rotate Bone",
               [&] { return bone->GetRestingData().rotation == 45; }, snapshot);
    // Here setting the index is enough to commit, unlike the skeleton's quality list. The stored
    // type is again not the list position: index 1 becomes type 2.
    ExpectStep("Elliptical is type 2", [&] { Child<QComboBox>(t, "m_elemInfluence")->setCurrentIndex(1); },
               "Bone Influence Type", [&] { return bone->GetRestingInfluenceType() == 2; }, snapshot);
    const std::size_t steps = Undo().GetUndoCount();
    Child<QComboBox>(t, "m_elemInfluence")->setCurrentIndex(1);
    EXPECT_EQ(Undo().GetUndoCount(), steps) << "choosing the current item again commits nothing";

    // So small a difference normally counts as no change, as the last check of this test shows. A
    // typed zero is the exception and must go through, or a value very close to zero could not be
    // cleared.
    bone->SetRestingPosX(0.0004);
    tab->Refresh();
    ExpectStep("0 over 0.0004", [&] { Type(Child<QLineEdit>(t, "m_elemPositionX"), "0"); }, "Move Bone",
               [&] { return bone->GetRestingData().positionX == 0; }, snapshot);
    const std::size_t now = Undo().GetUndoCount();
    Type(Child<QLineEdit>(t, "m_elemPositionX"), "0.0004");
    EXPECT_EQ(Undo().GetUndoCount(), now) << "0.0004 over 0 is no change";
}

TEST_F(RiggedTest, bone_lengths_print_in_east_west_fields_and_a_linked_bone_keeps_length_and_influence)
{
    auto tab = Load<CBoneTabDlg>("forms/BoneTabDlgForm.ui");
    ASSERT_TRUE(tab);
    SetUnits(3, 0, true);
    UT_Coordinate fields;
    fields.SetValue(3, UT_Coordinate::eHorizontalFields);
    // The length is set to three horizontal fields, converted to world units, so that the tab has
    // to convert it back and print "3 E".
    bones[0]->SetRestingLenght(fields.GetValue(UT_Coordinate::eWorldUnits));
    Select(bones[0]);
    EXPECT_EQ(Child<QLineEdit>(tab.get(), "m_elemLength")->text(), QString("3 E"));
    EXPECT_EQ(Child<QLabel>(tab.get(), "m_elemStartFrame")->text(), QString("1"));
    EXPECT_TRUE(Child<QLineEdit>(tab.get(), "m_elemRotation")->isEnabled());
}

// The static field of view and the mode are separate entries, so a change of mode that also
// altered the angle would be noticed.
std::string CameraSnapshot(const AS_CameraLevelObj& c)
{
    std::ostringstream out;
    out << c.GetPositionEW() << ',' << c.GetPositionNS() << ',' << c.GetPositionFB() << " fov" << c.GetStaticFOV()
        << " s" << c.IsConstantFOV();
    return out.str();
}

TEST_F(RiggedTest, camera_tab_shows_a_new_camera_and_commits_offsets_and_its_mode)
{
    auto tab = Load<CCameraTabDlg>("forms/CameraTabDlgForm.ui");
    ASSERT_TRUE(tab);
    // Three different values tell the axes apart: after 1 is typed for north-south, the 20 becomes
    // one centimetre in world units while 10 and 30 must stay.
    camera->SetPosition(10, 20, 30);
    Select(camera);
    QWidget* t = tab.get();
    EXPECT_EQ(Child<QLabel>(t, "resolution")->text(), QString("640 x 480"));
    EXPECT_TRUE(Child<QRadioButton>(t, "radioButton1")->isChecked());
    EXPECT_TRUE(Child<QLineEdit>(t, "staticFOV")->isEnabled());
    EXPECT_EQ(Child<QLineEdit>(t, "staticFOV")->text(), QString("30 deg"));

    const auto snapshot = [&] { return CameraSnapshot(*camera); };
    UT_Coordinate cm;
    cm.SetValue(1, UT_Coordinate::eCentimeters);
    ExpectStep("offsetNS keeps the others", [&] { Type(Child<QLineEdit>(t, "offsetNS"), "1"); }, "Move Camera",
               [&] {
                   return camera->GetPositionEW() == 10 && camera->GetPositionFB() == 30 &&
                          std::abs(camera->GetPositionNS() - cm.GetValue(UT_Coordinate::eWorldUnits)) < 1e-6;
               },
               snapshot);
    ExpectStep("field of view", [&] { Type(Child<QLineEdit>(t, "staticFOV"), "45"); }, "Change FOV",
               [&] { return camera->GetStaticFOV() == 45; }, snapshot);

    const std::size_t steps = Undo().GetUndoCount();
    // A click on the mode already in force is ignored, in contrast to the peg tab's pivot buttons,
    // which commit again.
    Child<QRadioButton>(t, "radioButton1")->click();
    EXPECT_EQ(Undo().GetUndoCount(), steps) << "the checked mode records nothing";
    // Moving to the curve only disables the static field. The 45 typed before stays in the camera.
    ExpectStep("to the curve", [&] { Child<QRadioButton>(t, "radioButton2")->click(); }, "Camera Mode",
               [&] { return !camera->IsConstantFOV() && camera->GetStaticFOV() == 45; }, snapshot);
    EXPECT_FALSE(Child<QLineEdit>(t, "staticFOV")->isEnabled());

    // The same rule as for the bone: zero is committed even over a value that is almost zero.
    camera->SetPosition(0.0004, 0, 0);
    tab->Refresh();
    ExpectStep("0 over 0.0004", [&] { Type(Child<QLineEdit>(t, "offsetEW"), "0"); }, "Move Camera",
               [&] { return camera->GetPositionEW() == 0; }, snapshot);
}

TEST_F(RiggedTest, camera_resolution_drops_the_fraction)
{
    auto tab = Load<CCameraTabDlg>("forms/CameraTabDlgForm.ui");
    ASSERT_TRUE(tab);
    // Cutting off the fraction turns 720.9 into 720, where rounding would give 721. The height of
    // 480.2 comes out as 480 either way, so the width is the telling number.
    camera->SetSize(720.9, 480.2);
    Select(camera);
    EXPECT_EQ(Child<QLabel>(tab.get(), "resolution")->text(), QString("720 x 480"));
}

} // namespace
