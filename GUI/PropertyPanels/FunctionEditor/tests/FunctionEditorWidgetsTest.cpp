/*
 * Checks the tool bar, the curve picker and the curve type selector on their own, without a scene
 * or an editor window. Where signals matter, a lambda records them in a vector, so a test can tell
 * a user's action, which must be reported, from a setter call, which must stay silent. Lists are
 * compared as whole vectors, which covers entries, order and count at once.
 */
#include "GUI/PropertyPanels/FunctionEditor/CCurvePickerDlg.h"
#include "GUI/PropertyPanels/FunctionEditor/CToolsDlg.h"

#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <vector>

using namespace NUI_FECommon;

namespace {

std::vector<QString> Items(const QComboBox& box)
{
    std::vector<QString> items;
    for (int i = 0; i < box.count(); ++i)
        items.push_back(box.itemText(i));
    return items;
}

} // namespace

TEST(CToolsDlgTest, the_bar_holds_its_eight_buttons_with_the_grabber_before_zoom)
{
    CToolsDlg bar(nullptr);
    const enFEDTools_t order[] = {eFEDSelect, eFEDGrabber, eFEDZoom, eFEDGrid, eFEDFitToWindow, eFEDAddPoint,
                                  eFEDDeletePoint, eFEDLockInTime};
    const QList<QAction*> actions = bar.actions();
    // Stops the test here on a wrong count, before the loop indexes past the list.
    ASSERT_EQ(actions.size(), 8);
    // Matching the widget of each action with the button looked up by tool ties the visible order
    // to the lookup.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(bar.widgetForAction(actions[i]), bar.Button(order[i])) << i;
    EXPECT_EQ(bar.Button(eFEDSelect)->toolTip(), "Select");
    EXPECT_FALSE(bar.Button(eFEDFitToWindow)->isCheckable());
}

TEST(CToolsDlgTest, clicks_report_their_tool_and_the_setters_never_do)
{
    CToolsDlg bar(nullptr);
    bar.show();
    std::vector<enFEDTools_t> spy;
    QObject::connect(&bar, &CToolsDlg::ToolBtnClicked, [&](enFEDTools_t tool) { spy.push_back(tool); });
    bar.ToggleButton(eFEDSelect, true);
    EXPECT_TRUE(spy.empty());
    // The button is already checked, and a click would clear an ordinary checkable button. Here it
    // must stay checked and still report.
    bar.Button(eFEDSelect)->click();
    ASSERT_EQ(spy.size(), 1u);
    EXPECT_TRUE(bar.Button(eFEDSelect)->isChecked()) << "the checked mode tool stays checked";
    EXPECT_EQ(spy[0], eFEDSelect);
    spy.clear();

    bar.Button(eFEDGrid)->click();
    EXPECT_TRUE(bar.Button(eFEDGrid)->isChecked());
    bar.ToggleButton(eFEDGrid, false);
    EXPECT_EQ(spy, std::vector<enFEDTools_t>{eFEDGrid}) << "the grid click once, ToggleButton never";

    // This button is not checkable, so a request to check it must leave it as it was.
    bar.ToggleButton(eFEDFitToWindow, true);
    EXPECT_FALSE(bar.Button(eFEDFitToWindow)->isChecked());

    bar.EnableButton(eFEDAddPoint, false);
    spy.clear();
    QTest::mouseClick(bar.Button(eFEDAddPoint), Qt::LeftButton);
    EXPECT_TRUE(spy.empty()) << "a disabled button reports nothing";

    bar.ShowButton(eFEDLockInTime, false);
    // Visibility is read from the action because a QToolBar shows and hides an added widget
    // through its action.
    EXPECT_FALSE(bar.actions()[7]->isVisible());
    bar.ShowButton(eFEDLockInTime, true);
    EXPECT_TRUE(bar.actions()[7]->isVisible());
    EXPECT_EQ(bar.widgetForAction(bar.actions()[7]), bar.Button(eFEDLockInTime)) << "back in eighth place";
}

TEST(CCurvePickerDlgTest, each_set_lists_its_curves_with_its_default_current)
{
    struct Case
    {
        const char* name;
        CCurvePickerDlg::enCurveSet set;
        bool proportional;
        std::vector<QString> items;
    };
    const Case cases[] = {
        {"peg", CCurvePickerDlg::eCurveSetPeg, false,
         {"Motion path", "Pivot path", "Velocity-based", "Rotation", "Skewing", "H-Scale", "V-Scale"}},
        {"proportional peg", CCurvePickerDlg::eCurveSetPeg, true,
         {"Motion path", "Pivot path", "Velocity-based", "Rotation", "Skewing", "H-Scale"}},
        {"level", CCurvePickerDlg::eCurveSetLevel, false,
         {"Motion path", "Velocity-based", "Rotation", "Skewing", "H-Scale", "V-Scale"}},
        {"bone", CCurvePickerDlg::eCurveSetBone, false, {"Rotation", "Length", "H-Position", "V-Position"}},
        {"camera", CCurvePickerDlg::eCurveSetFOV, false, {"FOV"}},
        {"an unknown set", CCurvePickerDlg::enCurveSet(5), false, {"None"}},
    };
    // One picker serves all the cases, so each refill must also clear the list of the case before.
    CCurvePickerDlg picker(nullptr, nullptr);
    std::vector<enSPFunctionType> spy;
    QObject::connect(&picker, &CCurvePickerDlg::CurveSelected, [&](enSPFunctionType type) { spy.push_back(type); });
    for (const Case& c : cases) {
        picker.EnableCurvePicker(true, c.set, c.proportional);
        EXPECT_EQ(Items(picker), c.items) << c.name;
        EXPECT_EQ(picker.currentIndex(), 0) << c.name;
    }
    EXPECT_TRUE(spy.empty()) << "refills report nothing";

    picker.EnableCurvePicker(true, CCurvePickerDlg::eCurveSetLevel, false);
    // The level set has no pivot path, so the picker must end on its first entry rather than on a
    // blank.
    picker.SelectCurve(eSPFctPivotPath);
    EXPECT_EQ(picker.currentText(), "Motion path");
    picker.SelectCurve(eSPFctRotation);
    EXPECT_EQ(picker.currentText(), "Rotation");
    EXPECT_TRUE(spy.empty());

    picker.EnableCurvePicker(false, CCurvePickerDlg::eCurveSetNone, false);
    EXPECT_FALSE(picker.isEnabled());
}

TEST(CCurvePickerDlgTest, choosing_a_bone_s_rotation_reports_it_every_time)
{
    CCurvePickerDlg picker(nullptr, nullptr);
    picker.EnableCurvePicker(true, CCurvePickerDlg::eCurveSetBone, false);
    std::vector<enSPFunctionType> spy;
    QObject::connect(&picker, &CCurvePickerDlg::CurveSelected, [&](enSPFunctionType type) { spy.push_back(type); });
    // QComboBox emits activated for a user's choice even when the index does not change. Rotation
    // is entry 0 and already current, so a report tied to index changes would miss both choices.
    emit picker.activated(0);
    emit picker.activated(0);
    EXPECT_EQ(spy, (std::vector<enSPFunctionType>{eSPFctRotation, eSPFctRotation}));
}

TEST(CCurveTypeDlgTest, the_selector_offers_the_types_asked_for)
{
    CCurveTypeDlg types(eSPCurveSpline, nullptr, nullptr);
    // The first flag sets whether the selector is enabled and the others choose its entries, so
    // the list is filled even while the selector is disabled.
    types.EnableCurveType(false, true, false, true);
    EXPECT_FALSE(types.isEnabled());
    EXPECT_EQ(Items(types), (std::vector<QString>{"Interpolation", "Velocity-based"}));
    // The third flag is off, which moves Velocity-based up to index 1. The type must therefore
    // follow the entry and not the position of its flag.
    EXPECT_EQ(types.GetCurveType(1), eSPCurveVelocity);
    types.EnableCurveType(true, false, false, false);
    EXPECT_TRUE(types.isEnabled());
    EXPECT_EQ(types.count(), 0);
}
