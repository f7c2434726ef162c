/*
 * Drives the reshape button and the projection selector with synthetic clicks and checks the ids
 * they signal and the state they keep. Each test builds its own parentless widget and attaches a
 * QSignalSpy before the first action that matters, so the spy holds what that widget emitted from
 * then on. Calls that change state from code are expected to stay silent, while user clicks and
 * menu choices are expected to signal. The reshape tests also pin down that menu order and preset
 * id are different things.
 */
#include "GUI/PropertyPanels/FunctionEditor/CProjectionDlg.h"
#include "GUI/PropertyPanels/FunctionEditor/CReshapeDlg.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The shape and Shift flag of each ReshapeClicked seen.
std::vector<std::pair<int, bool>> Reshapes(const QSignalSpy& spy)
{
    std::vector<std::pair<int, bool>> seen;
    for (const QList<QVariant>& args : spy)
        seen.emplace_back(args.at(0).toInt(), args.at(1).toBool());
    return seen;
}

using Seen = std::vector<std::pair<int, bool>>;

} // namespace

TEST(CReshapeDlgTest, a_click_applies_the_current_preset_and_shift_asks_for_the_whole_curve)
{
    CReshapeDlg button(nullptr);
    QSignalSpy spy(&button, &CReshapeDlg::ReshapeClicked);
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::mouseClick(&button, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(Reshapes(spy), (Seen{{0, false}, {0, true}}));
    QWidget elsewhere;
    QTest::mouseClick(&elsewhere, Qt::LeftButton); // lets go of Shift

    // The menu lists the presets in its own order, not by id.
    const QList<QAction*> actions = button.GetMenu()->actions();
    // Fatal on a mismatch, because the loop below indexes eight actions.
    ASSERT_EQ(actions.size(), 8);
    const int ids[] = {0, 3, 1, 4, 2, 5, 6, 7};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(actions[i]->data().toInt(), ids[i]) << i;
    EXPECT_EQ(actions[1]->text(), "Linear");

    spy.clear();
    // Emitting the menu's own signal stands in for a choice, so no popup has to open. The spy then
    // holds one entry for the choice and one for the later click, both with id 3.
    button.GetMenu()->triggered(actions[1]);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(Reshapes(spy), (Seen{{3, false}, {3, false}})) << "a choice applies at once and stays current";
    EXPECT_EQ(button.GetCurrentForm(), CReshapeDlg::eReshapeLinear);
}

TEST(CReshapeDlgTest, disabling_the_current_preset_falls_back_to_the_lowest_enabled_id_silently)
{
    CReshapeDlg button(nullptr);
    QSignalSpy spy(&button, &CReshapeDlg::ReshapeClicked);
    button.EnableReshape(CReshapeDlg::eReshapeConstant, false, true);
    EXPECT_EQ(button.GetCurrentForm(), CReshapeDlg::eReshapeConstant) << "kept when asked to";
    // With the last argument false the disabled preset may not stay current. Id 0 is off, so id 1
    // takes over, although id 3 is the next one in the menu.
    button.EnableReshape(CReshapeDlg::eReshapeConstant, false, false);
    EXPECT_EQ(button.GetCurrentForm(), CReshapeDlg::eReshapeEaseInOut) << "by id, not by menu order";
    EXPECT_FALSE(button.GetAction(CReshapeDlg::eReshapeConstant)->isEnabled());
    button.EnableReshape(CReshapeDlg::eReshapeConstant, true, false);
    EXPECT_EQ(button.GetCurrentForm(), CReshapeDlg::eReshapeEaseInOut) << "re-enabling changes nothing";

    // Each pass disables the preset that is current by then, so the choice moves up one id at a
    // time until the last one has no successor and stays.
    for (int id = 0; id < CReshapeDlg::kPresets; ++id)
        button.EnableReshape(CReshapeDlg::enReshape_t(id), false, false);
    EXPECT_EQ(button.GetCurrentForm(), CReshapeDlg::eReshapeSlowDeceleration) << "nothing left to fall back to";
    EXPECT_TRUE(spy.isEmpty());
    EXPECT_THROW(button.EnableReshape(CReshapeDlg::enReshape_t(8), true, false), std::out_of_range);
}

TEST(CProjectionDlgTest, the_buttons_stand_x_y_z_and_a_click_reports_its_id_even_when_checked)
{
    CProjectionDlg selector(nullptr);
    auto* layout = qobject_cast<QHBoxLayout*>(selector.layout());
    // Stops here on a null layout, which the next lines would dereference.
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->itemAt(0)->widget(), selector.GetButton(CProjectionDlg::eProjectionX));
    EXPECT_EQ(layout->itemAt(1)->widget(), selector.GetButton(CProjectionDlg::eProjectionY));
    EXPECT_EQ(layout->itemAt(2)->widget(), selector.GetButton(CProjectionDlg::eProjectionZ));
    EXPECT_EQ(selector.GetButton(CProjectionDlg::eProjectionX)->toolTip(), "Projection X");

    QSignalSpy spy(&selector, &CProjectionDlg::pressed);
    selector.SelectProjection(CProjectionDlg::eProjectionZ);
    EXPECT_TRUE(selector.GetButton(CProjectionDlg::eProjectionZ)->isChecked());
    EXPECT_TRUE(spy.isEmpty()) << "selecting is not a click";
    // Z is checked already, so this click changes no check state and must still be reported. Z
    // reports 2 and X reports 1, so ids do not follow the left-to-right order.
    selector.GetButton(CProjectionDlg::eProjectionZ)->click();
    selector.GetButton(CProjectionDlg::eProjectionX)->click();
    ASSERT_EQ(spy.size(), 2);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 2);
    EXPECT_EQ(spy.at(1).at(0).toInt(), 1);
    EXPECT_FALSE(selector.GetButton(CProjectionDlg::eProjectionZ)->isChecked()) << "exclusive";

    selector.EnableProjection(CProjectionDlg::eProjectionZ, false);
    QTest::mouseClick(selector.GetButton(CProjectionDlg::eProjectionZ), Qt::LeftButton);
    EXPECT_EQ(spy.size(), 2) << "a disabled button reports nothing";
    // Disabling blocks the user only: code can still select the projection.
    selector.SelectProjection(CProjectionDlg::eProjectionZ);
    EXPECT_TRUE(selector.GetButton(CProjectionDlg::eProjectionZ)->isChecked());
}
