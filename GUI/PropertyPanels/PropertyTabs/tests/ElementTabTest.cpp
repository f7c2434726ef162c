/*
 * Drives the element property tab against a scene element and checks both directions: typed text,
 * clicks and combo choices must reach the element as undoable steps, and values set on the element
 * must come back as text, ticks and greyed controls. The fixture takes the level named Plain from
 * the TabTest scene, loads the dialog from its form and selects the element, so a test body starts
 * with the tab showing it. Values set straight on the element bypass the tab and need a Refresh, a
 * Select or a cursor notice before a field is read. Undo counts and labels are the evidence of a
 * commit.
 */
#include "GUI/PropertyPanels/PropertyTabs/CElementTabDlg.h"
#include "GUI/PropertyPanels/PropertyTabs/tests/TabHarness.h"
#include "Service/Functions/C3DFunction.h"
#include "Service/Functions/C3DFunctionPoint.h"
#include "Service/Functions/C3DPoint.h"
#include "Service/Scene/AS_BaseLevelElement.h"
#include "Service/Scene/AS_PegLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_Coordinate.h"
#include "TestSupport/Utilities/RecordingMessageHandler.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <functional>
#include <sstream>

namespace {

// The element keeps its lengths in world units. Converting through UT_Coordinate keeps the factor
// out of the tests, so Cm(2.54) is one inch whatever a world unit measures.
double Cm(double cm)
{
    UT_Coordinate length;
    length.SetValue(cm, UT_Coordinate::eCentimeters);
    return length.GetValue(UT_Coordinate::eWorldUnits);
}

class ElementTab : public TabTest
{
public:
    // A failed ASSERT ends SetUp and gtest then skips the test body, so the tests use element and
    // tab without null checks. Select comes last because it needs the loaded tab to show the
    // element.
    void SetUp() override
    {
        TabTest::SetUp();
        element = dynamic_cast<AS_BaseLevelElement*>(Level("Plain"));
        ASSERT_TRUE(element);
        tab = Load<CElementTabDlg>("forms/ElementTabDlgForm.ui");
        ASSERT_TRUE(tab);
        Select(element);
    }
    // The tab is destroyed before the base class takes down what its own SetUp made, the reverse
    // of the order of building.
    void TearDown() override
    {
        tab.reset();
        TabTest::TearDown();
    }
    // The name must match an object name in the form: findChild returns null for an unknown one,
    // and the callers dereference the result at once.
    QLineEdit* Field(const char* name) const { return tab->findChild<QLineEdit*>(name); }
    template <class W>
    W* Child(const char* name) const
    {
        return tab->findChild<W*>(name);
    }
    // Flattens the element's editable state into one string, so a single comparison after undo or
    // redo also catches a change to a field the step had no business touching. The stream prints
    // six significant digits, so smaller differences do not show; bools print as 0 or 1.
    std::string Snapshot() const
    {
        std::ostringstream out;
        // The method is const but the element it points to is not, so a non-const reference can be
        // bound here; IsRotationOrientedToPath needs one, as the const_cast in the orientRotation
        // row shows.
        AS_BaseLevelElement& e = *element;
        out << e.GetOffsetEW() << ' ' << e.GetOffsetNS() << ' ' << e.GetOffsetFB() << " r" << e.GetPegStaticRotation()
            << " k" << e.GetPegStaticSkewing() << " s" << e.GetPegStaticScaleNS() << ',' << e.GetPegStaticScaleEW()
            << " rp" << e.GetRotationPivot().x << ',' << e.GetRotationPivot().y << " sp" << e.GetScalePivot().x << ','
            << e.GetScalePivot().y << " t" << int(e.GetElementType()) << " p" << e.GetProportionalScaling() << " d"
            << e.IsDeformable() << " o" << e.IsRotationOrientedToPath();
        return out.str();
    }

    // Borrowed from the scene and not deleted here, while the tab is owned by the fixture.
    AS_BaseLevelElement* element = nullptr;
    std::unique_ptr<CElementTabDlg> tab;
};

// The rows run on one element and each ends with its step redone, so changes pile up from row to
// row. The order therefore matters: the first row can expect a north-south offset of 0 because
// nothing has moved it yet, and scaleEW is typed before propScale is ticked, since proportional
// scaling greys that field.
TEST_F(ElementTab, every_field_commits_one_labelled_step_that_undo_and_redo_walk)
{
    // A row holds an action on the tab, the undo label it must leave and a condition on the
    // element afterwards; the name appears in failure messages alone. The scale row shows that a
    // value past the limit is clamped and still committed: 12000 typed gives 9999 and one step. A
    // new element is deformable, so its click has to turn the attribute off.
    const struct
    {
        const char* name;
        std::function<void(ElementTab&)> act;
        const char* label;
        std::function<bool(const AS_BaseLevelElement&)> holds;
    } rows[] = {
        {"offsetEW", [](ElementTab& t) { t.Type(t.Field("offsetEW"), "2"); }, "Move Drawing",
         [](const AS_BaseLevelElement& e) { return std::abs(e.GetOffsetEW() - Cm(2)) < 1e-6 && e.GetOffsetNS() == 0; }},
        {"offsetNS", [](ElementTab& t) { t.Type(t.Field("offsetNS"), "-1", false); }, "Move Drawing",
         [](const AS_BaseLevelElement& e) { return std::abs(e.GetOffsetNS() + Cm(1)) < 1e-6; }},
        {"offsetFB", [](ElementTab& t) { t.Type(t.Field("offsetFB"), "3"); }, "Move Drawing",
         [](const AS_BaseLevelElement& e) { return std::abs(e.GetOffsetFB() - Cm(3)) < 1e-6; }},
        {"rotation", [](ElementTab& t) { t.Type(t.Field("rotation"), "30"); }, "Rotate",
         [](const AS_BaseLevelElement& e) { return e.GetPegStaticRotation() == 30; }},
        {"skew", [](ElementTab& t) { t.Type(t.Field("skew"), "15"); }, "Shear Peg",
         [](const AS_BaseLevelElement& e) { return e.GetPegStaticSkewing() == 15; }},
        {"rotPivotNS", [](ElementTab& t) { t.Type(t.Field("rotPivotNS"), "1"); }, "Move Rotation Pivot",
         [](const AS_BaseLevelElement& e) { return std::abs(e.GetRotationPivot().y - Cm(1)) < 1e-3; }},
        {"rotPivotEW", [](ElementTab& t) { t.Type(t.Field("rotPivotEW"), "1"); }, "Move Rotation Pivot",
         [](const AS_BaseLevelElement& e) { return std::abs(e.GetRotationPivot().x - Cm(1)) < 1e-3; }},
        {"scalePivotNS", [](ElementTab& t) { t.Type(t.Field("scalePivotNS"), "2"); }, "Move Scaling Pivot",
         [](const AS_BaseLevelElement& e) { return std::abs(e.GetScalePivot().y - Cm(2)) < 1e-3; }},
        {"scalePivotEW", [](ElementTab& t) { t.Type(t.Field("scalePivotEW"), "2"); }, "Move Scaling Pivot",
         [](const AS_BaseLevelElement& e) { return std::abs(e.GetScalePivot().x - Cm(2)) < 1e-3; }},
        {"scaleNS", [](ElementTab& t) { t.Type(t.Field("scaleNS"), "2"); }, "Scale",
         [](const AS_BaseLevelElement& e) { return e.GetPegStaticScaleNS() == 2; }},
        {"scaleEW at 12000 is 9999", [](ElementTab& t) { t.Type(t.Field("scaleEW"), "12000"); }, "Scale",
         [](const AS_BaseLevelElement& e) { return e.GetPegStaticScaleEW() == 9999; }},
        {"elementType",
         [](ElementTab& t) {
             auto* combo = t.Child<QComboBox>("elementType");
             // Setting the index from code does not emit activated, which Qt keeps for a choice by
             // the user, so the signal is sent by hand after the index is in place.
             combo->setCurrentIndex(2);
             emit combo->activated(2);
         },
         "Change Element Type", [](const AS_BaseLevelElement& e) { return e.GetElementType() == 2; }},
        {"propScale", [](ElementTab& t) { t.Child<QCheckBox>("propScale")->click(); }, "Keep Proportions",
         [](const AS_BaseLevelElement& e) { return e.GetProportionalScaling(); }},
        {"isDeformable, on for a new element", [](ElementTab& t) { t.Child<QCheckBox>("isDeformable")->click(); },
         "Change Deformable Attribute", [](const AS_BaseLevelElement& e) { return !e.IsDeformable(); }},
        {"orientRotation", [](ElementTab& t) { t.Child<QCheckBox>("orientRotation")->click(); },
         "Rotation oriented to path",
         [](const AS_BaseLevelElement& e) { return const_cast<AS_BaseLevelElement&>(e).IsRotationOrientedToPath(); }},
    };
    for (const auto& row : rows) {
        const std::string before = Snapshot();
        // Counted afresh for each row because the redone steps of earlier rows are still on the
        // list.
        const std::size_t steps = Undo().GetUndoCount();
        row.act(*this);
        EXPECT_EQ(Undo().GetUndoCount(), steps + 1) << row.name;
        EXPECT_EQ(UndoLabel(), row.label) << row.name;
        EXPECT_TRUE(row.holds(*element)) << row.name << ": " << Snapshot();
        // Taken after the commit and before the undo, so that redo has to bring back the whole
        // state and not just the edited value.
        const std::string after = Snapshot();
        ASSERT_TRUE(Undo().Undo()) << row.name;
        EXPECT_EQ(Snapshot(), before) << row.name;
        ASSERT_TRUE(Undo().Redo()) << row.name;
        EXPECT_EQ(Snapshot(), after) << row.name;
    }
}

// The values go straight to the element, and the rows then change units alone: 2.54 cm has to read
// as 1 in inches and as 2 E in fields. The tiny offset of -0.001 cm covers rounding near zero,
// where centimetres must print 0 without a minus sign. The scale has no unit, so its text stays
// the same in every row.
TEST_F(ElementTab, fields_print_in_the_user_s_units)
{
    element->SetOffsetEW(Cm(2.54));
    element->SetOffsetNS(-Cm(0.001));
    element->SetPegStaticRotation(90);
    element->SetPegStaticScaleNS(1.5);
    // The last row depends on the one before it: coordinate unit 7 is not known, so the fields
    // lettering of unit 3 stays, while the angle unit does go back from radians to degrees.
    const struct
    {
        const char* name;
        int coordinateUnit, angleUnit;
        bool showUnits;
        const char *offsetEW, *offsetNS, *rotation, *scaleNS;
    } rows[] = {
        {"centimetres", 0, 0, true, "2.54 cm", "0 cm", "90 deg", "1.5 "},
        {"inches without units", 1, 0, false, "1", "0", "90 deg", "1.5 "},
        // The printer rounds the value with its 0.4999 offset still added.
        {"world units", 2, 0, true, "416.67 wu", "-0.17 wu", "90 deg", "1.5 "},
        {"fields with direction letters", 3, 1, true, "2 E", "0.01 S", "1.58 rad", "1.5 "},
        {"an unknown unit keeps the last", 7, 0, true, "2 E", "0.01 S", "90 deg", "1.5 "},
    };
    for (const auto& row : rows) {
        SetUnits(row.coordinateUnit, row.angleUnit, row.showUnits);
        tab->Refresh();
        EXPECT_EQ(Field("offsetEW")->text(), QString(row.offsetEW)) << row.name;
        EXPECT_EQ(Field("offsetNS")->text(), QString(row.offsetNS)) << row.name;
        EXPECT_EQ(Field("rotation")->text(), QString(row.rotation)) << row.name;
        EXPECT_EQ(Field("scaleNS")->text(), QString(row.scaleNS)) << row.name;
    }
    EXPECT_TRUE(Undo().IsUndoListEmpty()) << "showing values commits nothing";
}

// The field shows inches, but a unit typed with the number wins over the display unit. 2.54 cm is
// the inch the element already has, so no step is recorded, and the text is still rewritten in the
// display unit.
TEST_F(ElementTab, the_same_length_in_another_unit_is_no_change_and_is_reprinted)
{
    SetUnits(1, 0, true);
    element->SetOffsetEW(Cm(2.54));
    tab->Refresh();
    Type(Field("offsetEW"), "2.54 cm");
    EXPECT_TRUE(Undo().IsUndoListEmpty());
    EXPECT_EQ(Field("offsetEW")->text(), QString("1 in"));
}

// Leaving the field offers the same 45 a second time; one step in all shows that the second offer
// is dropped.
TEST_F(ElementTab, return_then_leaving_the_field_commits_once)
{
    Type(Field("rotation"), "45");
    LeaveField(Field("rotation"));
    EXPECT_EQ(Undo().GetUndoCount(), 1u);
    EXPECT_EQ(element->GetPegStaticRotation(), 45);
}

// The suffix E belongs to the fields unit, so a centimetre field rejects it: one message, no step,
// and the old value printed again.
TEST_F(ElementTab, a_fields_suffix_in_a_centimetre_field_is_refused_with_E1102)
{
    // Has to exist before the typing so that the message lands in its list.
    RecordingMessageHandler boxes;
    element->SetOffsetEW(Cm(1));
    tab->Refresh();
    Type(Field("offsetEW"), "3 E");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text.utf8(), "Unknown Format.\n[E1102]");
    EXPECT_TRUE(Undo().IsUndoListEmpty());
    EXPECT_EQ(Field("offsetEW")->text(), QString("1"));
    // Emptied so that the next check sees nothing but messages from the rotation field.
    boxes.shown.clear();
    Type(Field("rotation"), "10 furlongs");
    EXPECT_TRUE(boxes.shown.empty()) << "an angle's unknown unit is silent";
    EXPECT_TRUE(Undo().IsUndoListEmpty());
}

// Unticking has to free the field and leave the element's own east-west scale of 3 in force. The
// last click checks that greying follows the box itself, as no Refresh comes between.
TEST_F(ElementTab, proportional_scaling_greys_the_east_west_scale_and_unticking_sends_it)
{
    element->SetPegStaticScaleEW(3);
    element->SetProportionalScaling(true);
    tab->Refresh();
    EXPECT_FALSE(Field("scaleEW")->isEnabled());
    Child<QCheckBox>("propScale")->click();
    EXPECT_TRUE(Field("scaleEW")->isEnabled());
    EXPECT_FALSE(element->GetProportionalScaling());
    EXPECT_EQ(element->GetPegStaticScaleEW(), 3);
    Child<QCheckBox>("propScale")->click();
    EXPECT_FALSE(Field("scaleEW")->isEnabled()) << "greyed the moment the box is ticked";
}

// Unlike the text fields, the combo does not filter out an unchanged value: two activations of
// index 1 make two steps.
TEST_F(ElementTab, choosing_the_same_type_again_commits_again)
{
    auto* combo = Child<QComboBox>("elementType");
    for (int n = 0; n < 2; ++n)
        emit combo->activated(1);
    EXPECT_EQ(Undo().GetUndoCount(), 2u);
}

TEST_F(ElementTab, an_annotation_element_says_so_and_frames_count_from_one)
{
    tab->Refresh();
    EXPECT_EQ(Child<QLabel>("elementStartFrame")->text(), QString("1"));
    EXPECT_EQ(Child<QLabel>("elementDuration")->text(), QString("2"));
    AS_SPCompositionOrder& order = *scene->GetSPCompositionOrder();
    // The note flag is kept by composition order index, so the level's id is first turned into
    // one.
    order.SetNoteLevel(order.GetIdxFromLevelId(element->GetLevelId()), true);
    tab->Refresh();
    EXPECT_EQ(Child<QLabel>("elementName")->text(), QString("Annotation - Plain"));
}

// The flag is set on the parent level before its child Under is selected, because the selection is
// what makes the tab work out its enabled states. scaleEW stays enabled although scaleNS is
// greyed.
TEST_F(ElementTab, under_a_pivot_linked_parent_the_placement_fields_are_greyed)
{
    static_cast<AS_PegLevelObj*>(Level("Linked"))->SetUseDrawingPivot(true);
    Select(Level("Under"));
    for (const char* name : {"rotation", "skew", "offsetNS", "offsetEW", "offsetFB", "scaleNS"})
        EXPECT_FALSE(Field(name)->isEnabled()) << name;
    EXPECT_FALSE(Child<QCheckBox>("propScale")->isEnabled());
    EXPECT_FALSE(Child<QCheckBox>("isDeformable")->isEnabled());
    for (const char* name : {"rotPivotNS", "rotPivotEW", "scalePivotNS", "scalePivotEW", "scaleEW"})
        EXPECT_TRUE(Field(name)->isEnabled()) << name;
    EXPECT_TRUE(Child<QComboBox>("elementType")->isEnabled());
    EXPECT_TRUE(Child<QCheckBox>("orientRotation")->isEnabled());
    // Going back to an element without such a parent must lift the greying again.
    Select(element);
    EXPECT_TRUE(Field("rotation")->isEnabled());
}

// Filling a check box or combo from code can emit change signals just as a user's edit does, so
// showing other values must not be taken for an edit. The combo index equals the element type's
// number.
TEST_F(ElementTab, a_refresh_never_commits)
{
    element->SetDeformable(true);
    element->SetProportionalScaling(true);
    element->SetElementType(AS_BaseLevelElement::enElementType_t(3));
    Select(element);
    EXPECT_TRUE(Child<QCheckBox>("isDeformable")->isChecked());
    EXPECT_EQ(Child<QComboBox>("elementType")->currentIndex(), 3);
    EXPECT_TRUE(Undo().IsUndoListEmpty());
}

} // namespace

// The field shows the path value plus the static offset: 10 + 1 = 11 cm at frame 10. A value typed
// at frame 5 becomes a key on the path there and leaves the static offset alone.
TEST_F(ElementTab, a_moving_element_shows_where_it_stands_at_the_frame_and_a_typed_place_is_keyed_there)
{
    // Keyed from x 0 at frame 0 to 10 cm at frame 10, an offset of 1 cm on top.
    element->SetKeyframeDuration(11);
    C3DFunction* path = element->GetPegMotionPath();
    ASSERT_NE(path, nullptr);
    short number = 0;
    path->MakeKeyPoint(C3DPoint(0, 0, 0), 0, number, true, false, 0.0);
    path->MakeKeyPoint(C3DPoint(float(Cm(10)), 0, 0), 10, number, true, false, 0.0);
    element->SetOffsetEW(Cm(1));
    // Moving the cursor and telling its observers are separate calls; the tab reprints on the
    // notice, without a Refresh.
    AS_GlobalCellIteratorObservable& cursor = AS_GlobalCellIteratorObservable::GetInstance();
    cursor.SetCurrentFrame(10);
    cursor.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::ePositionMoved));
    EXPECT_EQ(Field("offsetEW")->text(), QString("11"));

    // Kept as a number because the path is fetched anew after the commit and after the undo.
    const std::size_t points = path->GetPointList().size();
    cursor.SetCurrentFrame(5);
    cursor.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::ePositionMoved));
    Type(Field("offsetNS"), "3");
    EXPECT_EQ(UndoLabel(), "Move Drawing");
    EXPECT_NEAR(element->GetOffsetEW(), Cm(1), 1e-6) << "the offset stays";
    C3DFunction* keyed = element->GetPegMotionPath();
    EXPECT_EQ(keyed->GetPointList().size(), points + 1) << "a key at frame 5";
    EXPECT_NEAR(element->GetPegMotionPathValueAt(5).y, Cm(3), 1e-3);
    // The new key must not leak to the end of the path: frame 10 keeps its y of 0.
    EXPECT_NEAR(element->GetPegMotionPathValueAt(10).y, 0.0, 1e-3);
    EXPECT_EQ(Field("offsetNS")->text(), QString("3"));
    Undo().Undo();
    EXPECT_EQ(element->GetPegMotionPath()->GetPointList().size(), points);
    EXPECT_NEAR(element->GetPegMotionPathValueAt(5).y, 0.0, 1e-3);
}
