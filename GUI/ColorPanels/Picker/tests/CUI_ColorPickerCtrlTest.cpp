/*
 * Exercises the colour picker's controller from both sides: the tests act as the client that
 * registers for a colour and as the window that reports picks. A fake window writes the calls it
 * gets into one shared log, and a fake client keeps its own list of what it heard, so a test
 * compares two ordered lists of short strings. RecordingMaker puts the fake window in place and,
 * on leaving scope, destroys the controller before it restores the previous maker. Two tests go
 * without it and meet the real desktop dialog. The controller is one per process, so a test must
 * end with it destroyed or the next would inherit its window and colour.
 */
#include "GUI/ColorPanels/Picker/CUI_ColorPickerCtrl.h"
#include "GUI/ColorPanels/Picker/CUI_ColorPickerInterf.h"
#include "GUI/ColorPanels/Picker/CUI_ColorPickerListener.h"
#include "Service/Color/CM_GradientData.h"

#include <QApplication>
#include <QColorDialog>
#include <QMainWindow>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Global because the maker is a plain function pointer that can carry no state, and because the
// window's last entry is written while it is being deleted, when the test can no longer ask it
// anything.
std::vector<std::string> s_calls;

// A window that logs what reaches it; deleted first, it deletes its
// controller as a real window does.
class RecordingPicker : public CUI_ColorPickerInterf
{
public:
    explicit RecordingPicker(CUI_ColorPickerCtrl* ctrl)
        : m_ctrl(ctrl)
    {
        s_calls.push_back("made");
    }
    // Serves both orders of destruction. With m_ctrl still set, the window is going first and
    // takes the controller along; after ControllerDeleted the pointer is null and the destructor
    // just logs.
    ~RecordingPicker() override
    {
        s_calls.push_back("window gone");
        if (CUI_ColorPickerCtrl* ctrl = m_ctrl) {
            // Must come before the delete: it clears the controller's pointer to this window, so
            // the controller's own destructor does not delete the window a second time.
            ctrl->InterfaceDeleted();
            delete ctrl;
        }
    }
    void ControllerDeleted() override
    {
        s_calls.push_back("controller gone");
        // Without this the destructor would delete the controller that is at that moment deleting
        // this window.
        m_ctrl = nullptr;
    }
    void SetCurrentColor(const CM_SingleVersionColor& colour, bool gradient) override
    {
        // Just the red value is logged, so the test colours are told apart by red. For a gradient
        // this yields the first marker: the ramp below logs 200.
        const CM_Rgba c = colour.GetColor().GetColor(colour.GetStyle());
        s_calls.push_back("colour " + std::to_string(c.Red()) + (gradient ? " gradient" : " solid"));
    }
    void Enable(bool enable) override
    {
        s_calls.push_back(enable ? "enable" : "disable");
        // A disabled window hides by itself, and no "hide" entry is written for it; that entry
        // stands for an explicit Hide call.
        if (!enable)
            m_shown = false;
    }
    void EnableGradientAndName(bool enable) override { s_calls.push_back(enable ? "gradients" : "no gradients"); }
    // This call, RedrawGradient and Show leave no entry, so the expected lists do not depend on
    // how often they happen.
    void SetWindowModality(bool) override {}
    void RedrawGradient() override {}
    void Show() override { m_shown = true; }
    void Hide() override
    {
        s_calls.push_back("hide");
        m_shown = false;
    }
    bool IsShown() const override { return m_shown; }

private:
    CUI_ColorPickerCtrl* m_ctrl;
    bool m_shown = false;
};

// Scope guard that a test declares first. It empties the log and installs the fake maker, but does
// not destroy a controller that already exists; such a controller would keep the window it has.
struct RecordingMaker
{
    CUI_ColorPickerInterf::Maker previous;
    RecordingMaker()
    {
        s_calls.clear();
        // The lambda captures nothing, which is what lets it convert to the plain function pointer
        // Maker.
        previous = CUI_ColorPickerInterf::SetMaker([](CUI_ColorPickerCtrl* c) -> CUI_ColorPickerInterf* {
            return new RecordingPicker(c);
        });
    }
    ~RecordingMaker()
    {
        // Destroying here makes the next GetInstance build a new window, from whichever maker is
        // installed by then.
        CUI_ColorPickerCtrl::Destroy();
        CUI_ColorPickerInterf::SetMaker(previous);
    }
};

} // namespace

TEST(CUI_ColorPickerCtrl, one_controller_made_on_first_use_hides_its_window_and_goes_with_it)
{
    RecordingMaker maker;
    // Called with no controller in existence, so it must do nothing; the log checked at the end
    // still starts with "made".
    CUI_ColorPickerCtrl::Destroy();
    EXPECT_EQ(CUI_ColorPickerCtrl::Existing(), nullptr) << "nothing to destroy is no fault";
    CUI_ColorPickerCtrl* picker = CUI_ColorPickerCtrl::GetInstance();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(CUI_ColorPickerCtrl::GetInstance(), picker);
    picker->Show();
    EXPECT_TRUE(picker->IsShown());
    picker->Hide();
    EXPECT_FALSE(picker->IsShown());
    CUI_ColorPickerCtrl::Destroy();
    EXPECT_EQ(CUI_ColorPickerCtrl::Existing(), nullptr);
    // The single "made" shows that the second GetInstance reused the pair. "controller gone" has
    // to precede "window gone", since that call is what keeps the window from deleting its
    // controller in turn.
    EXPECT_EQ(s_calls, (std::vector<std::string>{"made", "hide", "controller gone", "window gone"}));
}

TEST(CUI_ColorPickerCtrl, a_window_destroyed_first_takes_its_controller_and_the_next_use_makes_a_pair)
{
    RecordingMaker maker;
    CUI_ColorPickerCtrl* picker = CUI_ColorPickerCtrl::GetInstance();
    // From here on picker points at a deleted controller, so the rest of the test goes through
    // Existing and GetInstance.
    delete picker->GetUI();
    EXPECT_EQ(CUI_ColorPickerCtrl::Existing(), nullptr);
    // Drops the entries of the first pair, so the list below belongs to the second pair alone.
    s_calls.clear();
    CUI_ColorPickerCtrl::GetInstance()->Hide();
    EXPECT_EQ(s_calls, (std::vector<std::string>{"made", "hide"}));
}

TEST(CUI_ColorPickerCtrl, the_default_window_is_the_desktop_colour_dialog)
{
    // No maker is installed here, so CreateUI falls back to the desktop's colour dialog.
    CUI_ColorPickerCtrl* picker = CUI_ColorPickerCtrl::GetInstance();
    picker->Show();
    EXPECT_TRUE(picker->IsShown());
    bool found = false;
    // The test has no pointer to the dialog and finds it among the application's top-level widgets
    // by type, object name and visibility together.
    for (QWidget* w : QApplication::topLevelWidgets())
        found = found || (qobject_cast<QColorDialog*>(w) && w->objectName() == "CUI_ColorPicker" && w->isVisible());
    EXPECT_TRUE(found);
    picker->Hide();
    EXPECT_FALSE(picker->IsShown());
    CUI_ColorPickerCtrl::Destroy();
    // No event loop turns between Destroy and this search, so the dialog must be deleted at once;
    // a deferred deletion would still leave it in the list.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_NE(w->objectName(), "CUI_ColorPicker") << "the dialog goes with the controller";
}

TEST(CUI_ColorPickerCtrl, the_desktop_colour_dialog_is_a_tool_window_of_the_main_window)
{
    QMainWindow main;
    main.show();
    // The main window is shown and active before GetInstance, because the dialog is made during
    // that call.
    QApplication::setActiveWindow(&main);
    CUI_ColorPickerCtrl::GetInstance()->Show();
    QWidget* dialog = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "CUI_ColorPicker" && w->isVisible())
            dialog = w;
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->parentWidget(), &main);
    // A widget with a parent is normally embedded in it; this and the tool flag show that the
    // dialog stays a window of its own.
    EXPECT_TRUE(dialog->isWindow());
    EXPECT_TRUE(dialog->windowFlags().testFlag(Qt::Tool));
    // Done while main is still alive. Otherwise main's destructor would delete the dialog as its
    // child, and the window would go before its controller.
    CUI_ColorPickerCtrl::Destroy();
}

namespace {

// A listener that keeps each notification as a word, with the red value for those that carry a
// colour, such as "change 90" or "closed 20".
struct Client : CUI_ColorPickerListener
{
    std::vector<std::string> heard;
    void OnAdvancedColorPickerClosed(const CM_SingleVersionColor& c) override
    {
        heard.push_back("closed " + std::to_string(c.GetColor().GetColor(c.GetStyle()).Red()));
    }
    void OnColorPickerChange(const CM_SingleVersionColor& c) override
    {
        heard.push_back("change " + std::to_string(c.GetColor().GetColor(c.GetStyle()).Red()));
    }
    void OnColorTypeChange(bool gradient) override { heard.push_back(gradient ? "gradient" : "solid"); }
};

const CM_StyleId kStyle = CM_StyleId::FromValue(5);

// Red at 0, green at 0.5 and blue at 1, linear.
CM_SingleVersionColor Ramp()
{
    CM_Color ramp(kStyle, UT_String("ramp"), CM_Color::eLinearGradient, 9, true);
    ramp.AddColorMarker(kStyle, CM_GradientData(0.0, CM_Rgba(200, 0, 0, 255)));
    ramp.AddColorMarker(kStyle, CM_GradientData(0.5, CM_Rgba(0, 200, 0, 255)));
    ramp.AddColorMarker(kStyle, CM_GradientData(1.0, CM_Rgba(0, 0, 200, 255)));
    return CM_SingleVersionColor(ramp, kStyle);
}

// A solid colour as a window would report it. Its style, 77, differs from the ramp's 5, so a pick
// has to be applied by its RGBA and not looked up under the controller's style. Green and blue
// stay 1 and 2, which makes Picked(90) recognisable as (90, 1, 2, 255).
CM_SingleVersionColor Picked(int red)
{
    const CM_StyleId style = CM_StyleId::FromValue(77);
    CM_Color solid(style, UT_String("picked"), CM_Color::eSolid, 8, true);
    solid.AddColorMarker(style, CM_GradientData(0.0, CM_Rgba(red, 1, 2, 255)));
    return CM_SingleVersionColor(solid, style);
}

// The marker colours in iteration order, read under the style the colour itself carries.
std::vector<CM_Rgba> Markers(const CM_SingleVersionColor& c)
{
    std::vector<CM_Rgba> colours;
    for (auto it = c.GetColor().Begin(c.GetStyle()); it != c.GetColor().End(c.GetStyle()); ++it)
        colours.push_back((*it).m_color);
    return colours;
}

} // namespace

TEST(CUI_ColorPickerCtrl, a_gradient_for_a_client_that_refuses_gradients_shows_its_first_marker_as_solid)
{
    RecordingMaker maker;
    Client client;
    CUI_ColorPickerCtrl* picker = CUI_ColorPickerCtrl::GetInstance();
    s_calls.clear();
    picker->SetListener(&client, Ramp(), false);
    // The window is enabled and told about gradients before the colour arrives. The ramp has three
    // markers, yet it is passed on as solid with its first red, 200.
    EXPECT_EQ(s_calls, (std::vector<std::string>{"enable", "no gradients", "colour 200 solid"}));
    EXPECT_EQ(picker->GetColorType(), CM_Color::eSolid);
    EXPECT_FALSE(picker->IsGradient());
    EXPECT_EQ(Markers(picker->GetColor()).size(), 3u) << "the markers stay";
    EXPECT_TRUE(client.heard.empty()) << "loading tells nobody";
    picker->OnGradient(true);
    EXPECT_TRUE(client.heard.empty()) << "ignored without gradients";
}

TEST(CUI_ColorPickerCtrl, a_pick_in_gradient_mode_recolours_the_selected_marker_only)
{
    RecordingMaker maker;
    Client client;
    CUI_ColorPickerCtrl* picker = CUI_ColorPickerCtrl::GetInstance();
    picker->SetListener(&client, Ramp(), true);
    ASSERT_TRUE(picker->IsGradient());
    CM_GradientData selected;
    picker->GetSelectedGradientData(selected);
    EXPECT_EQ(selected.m_position, 0.0) << "loading selects the lowest marker";
    auto second = picker->GetGradient().GetColor().Begin(picker->GetGradient().GetStyle());
    ++second;
    // The marker's id is read from the working gradient, since ids are given out when markers are
    // added and the test does not assume their values.
    const int middle = (*second).m_markerId;
    picker->SetSelectedMarker(middle);
    picker->OnColorChange(Picked(90));
    EXPECT_EQ(Markers(picker->GetColor()),
              (std::vector<CM_Rgba>{CM_Rgba(200, 0, 0, 255), CM_Rgba(90, 1, 2, 255), CM_Rgba(0, 0, 200, 255)}));
    // The pick itself is a solid colour, but in gradient mode it supplies just the RGBA and the
    // type stays linear.
    EXPECT_EQ(picker->GetColorType(), CM_Color::eLinearGradient);
    EXPECT_EQ(client.heard, std::vector<std::string>{"change 90"});

    // Off: a solid of the selected marker; on again: the whole gradient.
    picker->OnGradient(false);
    // The middle marker is still selected, so the solid takes its new colour and not the 200 of
    // the first marker.
    EXPECT_EQ(Markers(picker->GetColor()).front(), CM_Rgba(90, 1, 2, 255));
    EXPECT_EQ(picker->GetColorType(), CM_Color::eSolid);
    picker->OnGradient(true);
    // The three markers come back from the working gradient, which the switch to solid left
    // untouched.
    EXPECT_EQ(Markers(picker->GetColor()).size(), 3u);
    // Switching reports the kind of colour and adds no "change" entry, although the colour being
    // edited differs.
    EXPECT_EQ(client.heard, (std::vector<std::string>{"change 90", "solid", "gradient"}));
}

TEST(CUI_ColorPickerCtrl, a_released_picker_hides_and_mutes_and_a_closing_is_heard_once_with_the_colour)
{
    RecordingMaker maker;
    Client client;
    CUI_ColorPickerCtrl* picker = CUI_ColorPickerCtrl::GetInstance();
    picker->SetListener(&client, Picked(10), true);
    picker->Show();
    picker->OnColorChange(Picked(20));
    picker->WindowClosed();
    EXPECT_EQ(client.heard, (std::vector<std::string>{"change 20", "closed 20"}));
    // Releasing the picker disables the window, and the disabled window hides without a call to
    // Hide.
    picker->SetListener(nullptr, false);
    EXPECT_FALSE(picker->IsShown());
    EXPECT_EQ(Markers(picker->GetColor()).front(), CM_Rgba(20, 1, 2, 255)) << "the colour stays";
    picker->OnColorChange(Picked(30));
    picker->WindowClosed();
    // Still "change 20" and "closed 20": neither the pick of 30 nor the second closing has a
    // listener to reach.
    EXPECT_EQ(client.heard.size(), 2u);
}
