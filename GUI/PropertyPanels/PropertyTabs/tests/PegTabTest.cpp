/*
 * Drives the peg property tab through its own widgets and checks what reaches the peg, the undo
 * list and the labels. The fixture loads the form and selects one peg, so a test starts with that
 * peg on display. A test that changes a peg directly must then refresh the tab, select the level
 * or move the frame, because the widgets show what was last read from the model. The last test
 * uses keyed curves and moves the frame through the shared cell iterator that the tab listens to.
 */
#include "GUI/PropertyPanels/PropertyTabs/CPegTabDlg.h"
#include "GUI/PropertyPanels/PropertyTabs/tests/TabHarness.h"
#include "Service/Functions/C3DInterpolation.h"
#include "Service/Functions/CCatmullCurve.h"
#include "Service/Functions/CFunctionBase.h"
#include "Service/Scene/AS_PegLevelObj.h"
#include "Service/Scene/CDopeSheetObj.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <cmath>
#include <functional>
#include <sstream>

namespace {

class PegTab : public TabTest
{
public:
    void SetUp() override
    {
        TabTest::SetUp();
        // The cast is unchecked, so the level named "Free" has to be a peg.
        peg = static_cast<AS_PegLevelObj*>(Level("Free"));
        tab = Load<CPegTabDlg>("forms/PegTabDlgForm.ui");
        ASSERT_TRUE(tab);
        Select(peg);
    }
    void TearDown() override
    {
        // The tab is destroyed before the base fixture is torn down, while the things made in the
        // base SetUp still exist.
        tab.reset();
        TabTest::TearDown();
    }
    // The search is by object name and type, and gives null when either does not match, so the
    // names used in the tests must equal those in the form.
    QLineEdit* Field(const char* name) const { return tab->findChild<QLineEdit*>(name); }
    template <class W>
    W* Child(const char* name) const
    {
        return tab->findChild<W*>(name);
    }
    // Puts the values that the table of edits touches into one string, so undo and redo can be
    // checked by a single comparison. The z entry is 0 for a path that is not a CCatmullCurve, and
    // also for no path at all. Numbers print with the stream's default six significant digits, so
    // smaller differences do not show.
    std::string Snapshot() const
    {
        std::ostringstream out;
        AS_PegLevelObj& p = *peg;
        const auto* catmull = dynamic_cast<const CCatmullCurve*>(p.GetPegMotionPath());
        out << "r" << p.GetPegStaticRotation() << " k" << p.GetPegStaticSkewing() << " s" << p.GetPegStaticScaleNS()
            << ',' << p.GetPegStaticScaleEW() << " p" << p.GetProportionalScaling() << " v"
            << p.GetPivotAppliesToScaling() << " z" << (catmull && catmull->IsConstantZ()) << " o"
            << p.IsRotationOrientedToPath();
        return out.str();
    }

    AS_PegLevelObj* peg = nullptr;
    std::unique_ptr<CPegTabDlg> tab;
};

TEST_F(PegTab, every_field_commits_one_labelled_step_that_undo_and_redo_walk)
{
    // The constantZ row casts the path to CCatmullCurve without a check, so such a path must be in
    // place before the rows run.
    peg->SetPegMotionPath(std::make_unique<CCatmullCurve>());
    tab->Refresh();
    // The rows share one peg, and each starts from what the row before it left. scaleEW stands
    // ahead of propScale, whose tick disables that field.
    const struct
    {
        const char* name;
        std::function<void(PegTab&)> act;
        const char* label;
        std::function<bool(AS_PegLevelObj&)> holds;
    } rows[] = {
        {"rotation", [](PegTab& t) { t.Type(t.Field("rotation"), "30"); }, "Rotate Peg",
         [](AS_PegLevelObj& p) { return p.GetPegStaticRotation() == 30; }},
        {"skewing", [](PegTab& t) { t.Type(t.Field("skewing"), "-20", false); }, "Shear Peg",
         [](AS_PegLevelObj& p) { return p.GetPegStaticSkewing() == -20; }},
        {"scaleNS", [](PegTab& t) { t.Type(t.Field("scaleNS"), "2"); }, "Scale Peg",
         [](AS_PegLevelObj& p) { return p.GetPegStaticScaleNS() == 2; }},
        {"scaleEW at 12000 is 9999", [](PegTab& t) { t.Type(t.Field("scaleEW"), "12000"); }, "Scale Peg",
         [](AS_PegLevelObj& p) { return p.GetPegStaticScaleEW() == 9999; }},
        {"propScale", [](PegTab& t) { t.Child<QCheckBox>("propScale")->click(); }, "Keep Proportions",
         [](AS_PegLevelObj& p) { return p.GetProportionalScaling(); }},
        {"pivot applies to scaling", [](PegTab& t) { t.Child<QRadioButton>("radioButton2")->click(); },
         "Change Pivot Type", [](AS_PegLevelObj& p) { return p.GetPivotAppliesToScaling(); }},
        {"constantZ", [](PegTab& t) { t.Child<QCheckBox>("constantZ")->click(); }, "Peg Constant Z",
         [](AS_PegLevelObj& p) { return static_cast<CCatmullCurve*>(p.GetPegMotionPath())->IsConstantZ(); }},
        {"orientRotation", [](PegTab& t) { t.Child<QCheckBox>("orientRotation")->click(); },
         "Rotation oriented to path", [](AS_PegLevelObj& p) { return p.IsRotationOrientedToPath(); }},
    };
    for (const auto& row : rows) {
        const std::string before = Snapshot();
        const std::size_t steps = Undo().GetUndoCount();
        row.act(*this);
        EXPECT_EQ(Undo().GetUndoCount(), steps + 1) << row.name;
        EXPECT_EQ(UndoLabel(), row.label) << row.name;
        EXPECT_TRUE(row.holds(*peg)) << row.name << ": " << Snapshot();
        // Taken before the undo, since this is the state that redo has to bring back.
        const std::string after = Snapshot();
        ASSERT_TRUE(Undo().Undo()) << row.name;
        EXPECT_EQ(Snapshot(), before) << row.name;
        // Ending on a redo leaves the edit applied and nothing waiting to be redone, so the next
        // row adds exactly one step to the count.
        ASSERT_TRUE(Undo().Redo()) << row.name;
        EXPECT_EQ(Snapshot(), after) << row.name;
    }
}

TEST_F(PegTab, radians_are_committed_in_degrees_and_a_thousandth_of_a_degree_is_no_change)
{
    // From here the rotation field reads and prints radians while the peg keeps degrees: 1 rad is
    // 180 / pi, or about 57.2958 degrees.
    SetUnits(0, 1, true);
    tab->Refresh();
    Type(Field("rotation"), "1");
    EXPECT_NEAR(peg->GetPegStaticRotation(), 57.2958, 1e-4);
    const std::size_t steps = Undo().GetUndoCount();
    // This types about 1.0000091 rad, which is 57.2963 degrees and some 0.0005 away from the
    // stored angle. Ten decimals keep so small a difference in the text. No step may follow, and
    // the field has to go back to the stored value.
    Type(Field("rotation"), QString::number((57.2958 + 0.0005) * M_PI / 180.0, 'f', 10));
    EXPECT_EQ(Undo().GetUndoCount(), steps);
    EXPECT_EQ(Field("rotation")->text(), QString("1 rad")) << "reprinted";
}

TEST_F(PegTab, clicking_the_checked_pivot_button_commits_again)
{
    // The pivot choice is not compared with the current one, so two clicks on the same button
    // leave two steps. The camera tab's mode buttons behave differently: there a click on the
    // checked one records nothing.
    Child<QRadioButton>("radioButton1")->click();
    Child<QRadioButton>("radioButton1")->click();
    EXPECT_EQ(Undo().GetUndoCount(), 2u);
    EXPECT_EQ(UndoLabel(), "Change Pivot Type");
}

TEST_F(PegTab, constant_depth_on_a_path_that_is_no_catmull_path_records_a_step_and_stays_unticked)
{
    peg->SetPegMotionPath(std::make_unique<C3DInterpolation>());
    tab->Refresh();
    // The click itself ticks the box, so finding it unticked afterwards means that the tab has set
    // it again from a path that cannot hold a constant Z.
    Child<QCheckBox>("constantZ")->click();
    EXPECT_EQ(UndoLabel(), "Peg Constant Z");
    EXPECT_FALSE(Child<QCheckBox>("constantZ")->isChecked());
}

TEST_F(PegTab, the_timing_labels_and_the_units_shown)
{
    AS_PegLevelObj* looped = AS_PegLevelObj::BuildPeg(UT_String("Loop"), scene->GetNextLevelId(), 10);
    scene->AddLevel(looped);
    looped->SetLoopFlag(true);
    looped->SetLoopType(Keyframe::eLoopFixedLength);
    looped->SetLoopValue(24);
    looped->SetPegStaticRotation(10);
    looped->SetPegStaticSkewing(5);
    Select(looped);
    EXPECT_EQ(Child<QLabel>("looped")->text(), QString("Looped over 24 frames"));
    // The label counts frames from 1, whereas the model counts them from 0.
    EXPECT_EQ(Child<QLabel>("start")->text(), QString("1"));
    EXPECT_EQ(Child<QLabel>("duration")->text(), QString("10"));
    EXPECT_EQ(Child<QLabel>("name")->text(), QString("Loop"));
    EXPECT_EQ(Field("rotation")->text(), QString("10 deg")) << "both angles show their unit";
    EXPECT_EQ(Field("skewing")->text(), QString("5 deg"));
    // Going back to the unlooped peg shows that the label is rewritten for each selection, and
    // that merely showing levels records no step.
    Select(peg);
    EXPECT_EQ(Child<QLabel>("looped")->text(), QString("Not Looped"));
    EXPECT_TRUE(Undo().IsUndoListEmpty());
}

TEST_F(PegTab, proportional_scaling_greys_the_east_west_scale_and_unticking_sends_it)
{
    peg->SetPegStaticScaleEW(3);
    peg->SetProportionalScaling(true);
    tab->Refresh();
    EXPECT_FALSE(Field("scaleEW")->isEnabled());
    Child<QCheckBox>("propScale")->click();
    EXPECT_TRUE(Field("scaleEW")->isEnabled());
    EXPECT_EQ(peg->GetPegStaticScaleEW(), 3);
    Child<QCheckBox>("propScale")->click();
    EXPECT_FALSE(Field("scaleEW")->isEnabled());
}

} // namespace

TEST_F(PegTab, an_animated_peg_shows_its_values_at_the_frame_and_a_typed_one_is_keyed_there)
{
    // Rotation 0 at frame 0 and 90 at frame 10, a static 5 over it.
    peg->SetKeyframeDuration(11);
    CFunctionBase* turn = peg->GetPegRotationAngle();
    turn->MakeKeyPoint(0, 0.0, false, 0.0, true);
    turn->MakeKeyPoint(10, 90.0, false, 0.0, true);
    peg->SetPegStaticRotation(5.0);
    AS_GlobalCellIteratorObservable& cursor = AS_GlobalCellIteratorObservable::GetInstance();
    auto goTo = [&](int frame) {
        // Moving the cursor and telling the observers are two separate calls, and the field checks
        // after goTo rely on both.
        cursor.SetCurrentFrame(frame);
        cursor.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::ePlaybackControlsStep));
    };
    goTo(5);
    EXPECT_EQ(Field("rotation")->text(), QString("50 deg")) << "the curve's 45 and the static 5";
    goTo(10);
    EXPECT_EQ(Field("rotation")->text(), QString("95 deg")) << "a frame change shows the new frame";

    // Typed at frame 5: a key there, the static part kept, one step.
    goTo(5);
    const std::size_t keys = turn->GetPointList().size();
    Type(Field("rotation"), "20");
    EXPECT_EQ(UndoLabel(), "Rotate Peg");
    EXPECT_EQ(peg->GetPegStaticRotation(), 5.0);
    // The curve is fetched again instead of read through turn, so the check holds even if the edit
    // put another curve object in its place.
    EXPECT_EQ(peg->GetPegRotationAngle()->GetPointList().size(), keys + 1);
    // The typed 20 is the total angle. The static 5 is taken off it and the key gets 15.
    EXPECT_NEAR(peg->GetPegRotationAngleValueAt(5), 15.0, 1e-6);
    EXPECT_NEAR(peg->GetPegRotationAngleValueAt(10), 90.0, 1e-6) << "the other keys stay";
    EXPECT_EQ(Field("rotation")->text(), QString("20 deg"));
    // Past the peg's last frame the span grows to reach the key, in the same step.
    goTo(14);
    // Frame 14 is the fifteenth frame counted from 0, so the duration has to go from 11 to 15 for
    // the key to lie inside the peg.
    Type(Field("scaleNS"), "2");
    EXPECT_EQ(peg->GetKeyframeDuration(), 15);
    EXPECT_NEAR(peg->GetPegScaleNSValueAt(14), 2.0, 1e-6);
    // The first undo takes back the scale key together with the longer span, the second the
    // rotation key, after which frame 5 is interpolated to 45 again.
    Undo().Undo();
    EXPECT_EQ(peg->GetKeyframeDuration(), 11);
    Undo().Undo();
    EXPECT_EQ(peg->GetPegRotationAngle()->GetPointList().size(), keys);
    EXPECT_NEAR(peg->GetPegRotationAngleValueAt(5), 45.0, 1e-6);
}
