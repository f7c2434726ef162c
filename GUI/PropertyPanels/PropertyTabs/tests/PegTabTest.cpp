#include "GUI/PropertyPanels/PropertyTabs/CPegTabDlg.h"
#include "GUI/PropertyPanels/PropertyTabs/tests/TabHarness.h"
#include "Service/Functions/C3DInterpolation.h"
#include "Service/Functions/CCatmullCurve.h"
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
        peg = static_cast<AS_PegLevelObj*>(Level("Free"));
        tab = Load<CPegTabDlg>("forms/PegTabDlgForm.ui");
        ASSERT_TRUE(tab);
        Select(peg);
    }
    void TearDown() override
    {
        tab.reset();
        TabTest::TearDown();
    }
    QLineEdit* Field(const char* name) const { return tab->findChild<QLineEdit*>(name); }
    template <class W>
    W* Child(const char* name) const
    {
        return tab->findChild<W*>(name);
    }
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
    peg->SetPegMotionPath(std::make_unique<CCatmullCurve>());
    tab->Refresh();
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
        const std::string after = Snapshot();
        ASSERT_TRUE(Undo().Undo()) << row.name;
        EXPECT_EQ(Snapshot(), before) << row.name;
        ASSERT_TRUE(Undo().Redo()) << row.name;
        EXPECT_EQ(Snapshot(), after) << row.name;
    }
}

TEST_F(PegTab, radians_are_committed_in_degrees_and_a_thousandth_of_a_degree_is_no_change)
{
    SetUnits(0, 1, true);
    tab->Refresh();
    Type(Field("rotation"), "1");
    EXPECT_NEAR(peg->GetPegStaticRotation(), 57.2958, 1e-4);
    const std::size_t steps = Undo().GetUndoCount();
    Type(Field("rotation"), QString::number((57.2958 + 0.0005) * M_PI / 180.0, 'f', 10));
    EXPECT_EQ(Undo().GetUndoCount(), steps);
    EXPECT_EQ(Field("rotation")->text(), QString("1 rad")) << "reprinted";
}

TEST_F(PegTab, clicking_the_checked_pivot_button_commits_again)
{
    Child<QRadioButton>("radioButton1")->click();
    Child<QRadioButton>("radioButton1")->click();
    EXPECT_EQ(Undo().GetUndoCount(), 2u);
    EXPECT_EQ(UndoLabel(), "Change Pivot Type");
}

TEST_F(PegTab, constant_depth_on_a_path_that_is_no_catmull_path_records_a_step_and_stays_unticked)
{
    peg->SetPegMotionPath(std::make_unique<C3DInterpolation>());
    tab->Refresh();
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
    EXPECT_EQ(Child<QLabel>("start")->text(), QString("1"));
    EXPECT_EQ(Child<QLabel>("duration")->text(), QString("10"));
    EXPECT_EQ(Child<QLabel>("name")->text(), QString("Loop"));
    EXPECT_EQ(Field("rotation")->text(), QString("10")) << "without its unit while units are off";
    EXPECT_EQ(Field("skewing")->text(), QString("5 deg")) << "the skew always shows its unit";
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
