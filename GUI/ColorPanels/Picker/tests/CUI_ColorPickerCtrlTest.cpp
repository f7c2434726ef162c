#include "GUI/ColorPanels/Picker/CUI_ColorPickerCtrl.h"
#include "GUI/ColorPanels/Picker/CUI_ColorPickerInterf.h"

#include <QApplication>
#include <QColorDialog>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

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
    ~RecordingPicker() override
    {
        s_calls.push_back("window gone");
        if (CUI_ColorPickerCtrl* ctrl = m_ctrl) {
            ctrl->InterfaceDeleted();
            delete ctrl;
        }
    }
    void ControllerDeleted() override
    {
        s_calls.push_back("controller gone");
        m_ctrl = nullptr;
    }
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

struct RecordingMaker
{
    CUI_ColorPickerInterf::Maker previous;
    RecordingMaker()
    {
        s_calls.clear();
        previous = CUI_ColorPickerInterf::SetMaker([](CUI_ColorPickerCtrl* c) -> CUI_ColorPickerInterf* {
            return new RecordingPicker(c);
        });
    }
    ~RecordingMaker()
    {
        CUI_ColorPickerCtrl::Destroy();
        CUI_ColorPickerInterf::SetMaker(previous);
    }
};

} // namespace

TEST(CUI_ColorPickerCtrl, one_controller_made_on_first_use_hides_its_window_and_goes_with_it)
{
    RecordingMaker maker;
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
    EXPECT_EQ(s_calls, (std::vector<std::string>{"made", "hide", "controller gone", "window gone"}));
}

TEST(CUI_ColorPickerCtrl, a_window_destroyed_first_takes_its_controller_and_the_next_use_makes_a_pair)
{
    RecordingMaker maker;
    CUI_ColorPickerCtrl* picker = CUI_ColorPickerCtrl::GetInstance();
    delete picker->GetUI();
    EXPECT_EQ(CUI_ColorPickerCtrl::Existing(), nullptr);
    s_calls.clear();
    CUI_ColorPickerCtrl::GetInstance()->Hide();
    EXPECT_EQ(s_calls, (std::vector<std::string>{"made", "hide"}));
}

TEST(CUI_ColorPickerCtrl, the_default_window_is_the_desktop_colour_dialog)
{
    CUI_ColorPickerCtrl* picker = CUI_ColorPickerCtrl::GetInstance();
    picker->Show();
    EXPECT_TRUE(picker->IsShown());
    bool found = false;
    for (QWidget* w : QApplication::topLevelWidgets())
        found = found || (qobject_cast<QColorDialog*>(w) && w->objectName() == "CUI_ColorPicker" && w->isVisible());
    EXPECT_TRUE(found);
    picker->Hide();
    EXPECT_FALSE(picker->IsShown());
    CUI_ColorPickerCtrl::Destroy();
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_NE(w->objectName(), "CUI_ColorPicker") << "the dialog goes with the controller";
}
