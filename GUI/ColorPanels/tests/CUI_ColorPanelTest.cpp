// The picker window: the colour chooser with its accessory view, and the
// gradient editor driven by the mouse.
#include "GUI/ColorPanels/CUI_ColorPickerLinux.h"
#include "GUI/ColorPanels/CUI_GradientView.h"
#include "GUI/ColorPanels/Picker/CUI_ColorPickerCtrl.h"
#include "GUI/ColorPanels/Picker/CUI_ColorPickerListener.h"
#include "Service/Color/CM_Color.h"
#include "Service/Color/CM_GradientData.h"
#include "Service/Color/CM_StyleId.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace color_panel_test {

// Writes down each callback as a word, in order of arrival, so a test can compare the whole
// sequence and notice a report too many.
struct PanelClient : CUI_ColorPickerListener
{
    std::vector<std::string> heard;
    void OnAdvancedColorPickerClosed(const CM_SingleVersionColor&) override { heard.push_back("closed"); }
    void OnColorPickerChange(const CM_SingleVersionColor& c) override
    {
        // Only the blue part is recorded. The ramps made by Load() differ in blue alone, so this
        // number tells which marker's colour was sent.
        heard.push_back("change " + std::to_string(c.GetColor().GetColor(c.GetStyle()).Blue()));
    }
    void OnColorTypeChange(bool gradient) override { heard.push_back(gradient ? "gradient" : "solid"); }
};

const CM_StyleId kRampStyle = CM_StyleId::FromValue(91);

class ColorPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The order matters: drop any controller left over, install the maker, then ask for the
        // instance, so that its window is made by CUI_ColorPickerLinux::Make. The cast below stops
        // the test if another kind of window came back.
        CUI_ColorPickerCtrl::Destroy();
        m_previous = CUI_ColorPickerInterf::SetMaker(&CUI_ColorPickerLinux::Make);
        ctrl = CUI_ColorPickerCtrl::GetInstance();
        panel = dynamic_cast<CUI_ColorPickerLinux*>(ctrl->GetUI());
        ASSERT_NE(panel, nullptr);
    }
    void TearDown() override
    {
        // The controller goes first, then the former maker returns, so a later GetInstance()
        // elsewhere does not get this window.
        CUI_ColorPickerCtrl::Destroy();
        CUI_ColorPickerInterf::SetMaker(m_previous);
    }
    // A linear gradient whose markers stand at the positions, the n-th blue
    // 10 n, loaded and shown.
    void Load(std::vector<double> const& positions, bool allowGradient = true)
    {
        CM_Color ramp(kRampStyle, UT_String("ramp"), CM_Color::eLinearGradient, 9, true);
        int blue = 0;
        for (double position : positions)
            ramp.AddColorMarker(kRampStyle, CM_GradientData(position, CM_Rgba(0, 0, blue += 10, 255)));
        ctrl->SetListener(&client, CM_SingleVersionColor(ramp, kRampStyle), allowGradient);
        ctrl->Show();
        view = panel->Dialog()->findChild<CUI_GradientView*>(QStringLiteral("m_gradientView"));
        ASSERT_NE(view, nullptr);
        // A 200-pixel bar over a 17-pixel strip.
        view->setFixedSize(212, 51);
        // Emptied last, so a test's list begins with what its own actions cause.
        client.heard.clear();
    }
    // The working gradient's markers: position and blue, in list order.
    std::vector<std::pair<double, int>> Markers() const
    {
        std::vector<std::pair<double, int>> out;
        CM_Color const& colour = ctrl->GetGradient().GetColor();
        for (auto it = colour.Begin(kStyleOf()); !(it == colour.End(kStyleOf())); ++it)
            out.push_back({(*it).m_position, (*it).m_color.Blue()});
        return out;
    }
    CM_StyleId const& kStyleOf() const { return ctrl->GetGradient().GetStyle(); }
    int SelectedBlue() const
    {
        CM_GradientData selected;
        ctrl->GetSelectedGradientData(selected);
        return selected.m_color.Blue();
    }
    // Mouse at x, `up` pixels up from the view's bottom.
    void Send(QEvent::Type type, qreal x, qreal up, Qt::MouseButtons buttons)
    {
        // Heights count from the bottom because the strip lies there. In the 51-pixel view, 6 up
        // is y = 45, inside the 17-pixel strip, while 30 up is y = 21, above it.
        const QPointF at(x, view->height() - up);
        // Qt's convention: a move names no button of its own and carries the held ones in
        // `buttons`, and a release no longer lists the button let go.
        QMouseEvent event(type, at, view->mapToGlobal(at.toPoint()),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        // sendEvent() delivers before it returns, so the result can be checked on the next line
        // without running the event loop.
        QApplication::sendEvent(view, &event);
    }
    void Press(qreal x, qreal up) { Send(QEvent::MouseButtonPress, x, up, Qt::LeftButton); }
    void Drag(qreal x, qreal up) { Send(QEvent::MouseMove, x, up, Qt::LeftButton); }
    void Release(qreal x, qreal up) { Send(QEvent::MouseButtonRelease, x, up, Qt::NoButton); }
    void Click(qreal x, qreal up)
    {
        Press(x, up);
        Release(x, up);
    }
    // The column where a marker stands: the bar's 200 columns start at x = 6, so 0 gives 6 and 1
    // gives 205. The way back differs, as a pointer at x means (x - 6) / 200: 106 is 0.5, 156 is
    // 0.75.
    static qreal At(double position) { return 199.0 * position + 6.0; }

    PanelClient client;
    CUI_ColorPickerCtrl* ctrl = nullptr;
    CUI_ColorPickerLinux* panel = nullptr;
    CUI_GradientView* view = nullptr;

private:
    CUI_ColorPickerInterf::Maker m_previous = nullptr;
};

} // namespace color_panel_test
using namespace color_panel_test;

TEST_F(ColorPanelTest, clicks_select_a_marker_quietly_and_in_the_bottom_zone_add_up_to_eight)
{
    Load({0.0, 1.0});
    ASSERT_EQ(SelectedBlue(), 10) << "loading selects the lowest marker";
    Click(At(1.0), 6);
    EXPECT_EQ(SelectedBlue(), 20);
    Click(At(1.0), 6);
    EXPECT_TRUE(client.heard.empty()) << "selecting reports nothing";

    // An add takes the selected marker's colour at the click's place.
    Click(106, 6);
    ASSERT_EQ(Markers().size(), 3u);
    // (106 - 6) / 200 = 0.5 exactly. The new marker sorts between the two old ones, hence index 1.
    EXPECT_DOUBLE_EQ(Markers()[1].first, 0.5);
    EXPECT_EQ(Markers()[1].second, 20);
    EXPECT_EQ(SelectedBlue(), 20);
    EXPECT_EQ(client.heard, (std::vector<std::string>{"change 20"}));
    // These are the places 0.1, 0.2, 0.3, 0.4 and 0.6, far enough from each other and from the
    // three markers present that each click adds one instead of selecting.
    for (int x : {26, 46, 66, 86, 126})
        Click(x, 6);
    ASSERT_EQ(Markers().size(), 8u);
    client.heard.clear();
    // Place 0.9 is empty too, so only the limit can keep a ninth marker out.
    Click(186, 6);
    EXPECT_EQ(Markers().size(), 8u) << "eight is the most";
    EXPECT_TRUE(client.heard.empty());
}

TEST_F(ColorPanelTest, of_two_markers_at_one_place_a_click_picks_the_later)
{
    // The two at 0.5 have blues 20 and 30, so the colour selected tells which one was hit.
    Load({0.0, 0.5, 0.5, 1.0});
    Click(At(0.5), 6);
    EXPECT_EQ(SelectedBlue(), 30);
}

TEST_F(ColorPanelTest, a_drag_moves_the_selected_marker_and_above_the_strip_takes_it_away_until_released)
{
    Load({0.0, 0.5, 1.0});
    Click(At(0.5), 6);
    ASSERT_EQ(SelectedBlue(), 20);
    // From empty space over the bar: the selected marker follows.
    Press(50, 40);
    Drag(156, 6);
    EXPECT_DOUBLE_EQ(Markers()[1].first, 0.75);
    // Clamped to the bar's ends, the drag reaches 1 and 0 exactly.
    Drag(400, 6);
    EXPECT_DOUBLE_EQ(Markers().back().first, 1.0);
    Drag(-20, 6);
    EXPECT_DOUBLE_EQ(Markers().front().first, 0.0);
    EXPECT_EQ(SelectedBlue(), 20);

    // Above the strip it goes, and the next one is selected; back in the
    // strip it comes back where the pointer is.
    Drag(56, 6);
    // 30 up leaves the strip, so the marker is out of the list while the button is still held. Of
    // the remaining 10 and 30, the one that followed it becomes selected.
    Drag(56, 30);
    ASSERT_EQ(Markers().size(), 2u);
    EXPECT_EQ(SelectedBlue(), 30) << "the marker after it";
    Drag(56, 6);
    ASSERT_EQ(Markers().size(), 3u);
    EXPECT_EQ(SelectedBlue(), 20);
    EXPECT_DOUBLE_EQ(Markers()[1].first, 0.25);
    Drag(56, 30);
    // Letting go above the strip makes the removal final, as no later move can bring the marker
    // back.
    Release(56, 30);
    EXPECT_EQ(Markers(), (std::vector<std::pair<double, int>>{{0.0, 10}, {1.0, 30}})) << "released above: gone";
    EXPECT_EQ(SelectedBlue(), 30);

    // The last marker dragged off selects the first.
    Click(At(1.0), 6);
    // Only two markers are left, and of two none can be dragged off. This adds a third in the
    // middle, so that the one at 1 may go. Nothing follows it in the list, so the selection falls
    // to the first, blue 10.
    Click(106, 6);
    Click(At(1.0), 6);
    Press(At(1.0), 6);
    Drag(At(1.0), 30);
    Release(At(1.0), 30);
    EXPECT_EQ(SelectedBlue(), 10);
}

TEST_F(ColorPanelTest, of_two_markers_none_goes_and_above_the_strip_none_moves)
{
    Load({0.0, 1.0});
    Press(At(0.0), 6);
    // Were the move obeyed, the marker would stand at (100 - 6) / 200 = 0.47. With two markers
    // left the drag neither removes nor moves it, but it stays alive, so the next move needs no
    // new press.
    Drag(100, 30);
    EXPECT_EQ(Markers(), (std::vector<std::pair<double, int>>{{0.0, 10}, {1.0, 20}}));
    Drag(106, 6);
    EXPECT_DOUBLE_EQ(Markers()[0].first, 0.5) << "it moves again once back in the strip";
}

TEST_F(ColorPanelTest, the_gradient_switch_keeps_the_gradient_and_a_type_change_is_reported)
{
    Load({0.0, 1.0});
    EXPECT_TRUE(client.heard.empty()) << "loading a colour does not echo";
    auto* gradient = panel->Dialog()->findChild<QCheckBox*>(QStringLiteral("m_colorType"));
    auto* radial = panel->Dialog()->findChild<QRadioButton*>(QStringLiteral("m_radial"));
    ASSERT_NE(gradient, nullptr);
    ASSERT_NE(radial, nullptr);
    ASSERT_TRUE(gradient->isChecked());
    // Taken before the switch goes off, so the comparison after switching back on covers both
    // positions and colours.
    const auto before = Markers();

    QTest::mouseClick(gradient, Qt::LeftButton);
    EXPECT_FALSE(ctrl->IsGradient());
    EXPECT_FALSE(view->IsEnabled());
    EXPECT_FALSE(radial->isEnabled());
    QTest::mouseClick(gradient, Qt::LeftButton);
    EXPECT_TRUE(ctrl->IsGradient());
    EXPECT_TRUE(view->IsEnabled());
    EXPECT_EQ(Markers(), before);

    client.heard.clear();
    // Works only because the gradient was switched on again above: a disabled radio button ignores
    // the mouse.
    QTest::mouseClick(radial, Qt::LeftButton);
    EXPECT_EQ(ctrl->GetGradient().GetColor().GetColorType(), CM_Color::eRadialGradient);
    EXPECT_EQ(ctrl->GetColorType(), CM_Color::eRadialGradient);
    EXPECT_EQ(client.heard.size(), 1u);
}

TEST_F(ColorPanelTest, a_client_refusing_gradients_gets_neither_the_accessory_view_nor_opacity)
{
    Load({0.0, 1.0});
    QWidget* accessory = panel->Dialog()->findChild<QWidget*>(QStringLiteral("CUI_ColorPanel"));
    ASSERT_NE(accessory, nullptr);
    // isHidden() tells whether the view itself was hidden, whatever the state of its parents.
    EXPECT_FALSE(accessory->isHidden());
    EXPECT_TRUE(panel->Dialog()->testOption(QColorDialog::ShowAlphaChannel));
    Load({0.0, 1.0}, false);
    // This is the pointer found before the second load, so the same view is expected to stay in
    // the dialog and be hidden, not rebuilt.
    EXPECT_TRUE(accessory->isHidden());
    EXPECT_FALSE(panel->Dialog()->testOption(QColorDialog::ShowAlphaChannel));
}

TEST_F(ColorPanelTest, a_colour_picked_in_the_chooser_recolours_the_selected_marker_and_closing_reports_once)
{
    Load({0.0, 1.0});
    Click(At(1.0), 6);
    // QColorDialog announces a colour set this way as it does a user's pick. The marker at 1 was
    // selected first, so it alone turns to 99.
    panel->Dialog()->setCurrentColor(QColor(0, 0, 99));
    EXPECT_EQ(Markers().back().second, 99);
    EXPECT_EQ(Markers().front().second, 10);
    client.heard.clear();
    panel->Dialog()->reject();
    EXPECT_EQ(client.heard, (std::vector<std::string>{"closed"}));
}

TEST_F(ColorPanelTest, the_bar_shows_a_radial_gradient_as_a_ramp_and_a_marker_at_1_on_its_last_column)
{
    // Built by hand because Load() makes linear ramps only. The steps after it repeat what Load()
    // does to show and size the view.
    CM_Color ramp(kRampStyle, UT_String("ramp"), CM_Color::eRadialGradient, 9, true);
    ramp.AddColorMarker(kRampStyle, CM_GradientData(0.0, CM_Rgba(250, 0, 0, 255)));
    ramp.AddColorMarker(kRampStyle, CM_GradientData(1.0, CM_Rgba(0, 0, 250, 255)));
    ctrl->SetListener(&client, CM_SingleVersionColor(ramp, kRampStyle), true);
    ctrl->Show();
    view = panel->Dialog()->findChild<CUI_GradientView*>(QStringLiteral("m_gradientView"));
    ASSERT_NE(view, nullptr);
    view->setFixedSize(212, 51);
    const QImage shown = view->grab().toImage();
    // A width of 212 also means one image pixel per widget pixel, which the fixed coordinates
    // below rely on.
    ASSERT_EQ(shown.width(), 212);
    const int row = 17;
    // Column 9 is 3 columns into the bar, where a ramp is still about 246 red. Circles around the
    // middle would give both ends the same colour.
    EXPECT_GT(qRed(shown.pixel(9, row)), 200) << "the bar's left end is the first colour";
    EXPECT_GT(qBlue(shown.pixel(202, row)), 200) << "its right end the last, though the gradient is radial";
    // The marker at 1: its tip column is x = 205, just under the bar.
    const QRgb tip = shown.pixel(205, 51 - 14);
    // The pixel 14 up from the bottom must have the marker's own blue, which shows that the marker
    // stands at column 205 and not one beyond the bar.
    EXPECT_GT(qBlue(tip), 200);
    EXPECT_LT(qRed(tip), 60);
}

TEST_F(ColorPanelTest, a_marker_dragged_off_and_back_returns_under_a_new_id_and_the_add_zone_stops_short_of_1)
{
    Load({0.0, 0.5, 1.0});
    Click(At(0.5), 6);
    const int before = ctrl->GetSelectedMarkerID();
    Press(At(0.5), 6);
    Drag(At(0.5), 30);
    Drag(At(0.25), 6);
    EXPECT_NE(ctrl->GetSelectedMarkerID(), before) << "added back, not the old marker";
    EXPECT_EQ(SelectedBlue(), 20);
    Release(At(0.25), 6);
    EXPECT_EQ(Markers().size(), 3u);

    Load({0.0, 0.5});
    // (205.9 - 6) / 200 = 0.9995, which is why the new marker is expected above 0.99 yet below 1.
    Click(205.9, 6);
    ASSERT_EQ(Markers().size(), 3u);
    EXPECT_LT(Markers().back().first, 1.0) << "the zone ends just before the bar's right end";
    EXPECT_GT(Markers().back().first, 0.99);
}
