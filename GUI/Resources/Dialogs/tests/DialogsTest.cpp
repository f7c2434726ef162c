/*
 * Drives the animation and conversion dialogs through their real form widgets, typing keys and
 * reading back the OK button and the getters. Find and OK reach into the loaded form by object
 * name, so a renamed widget fails here. The preferences are a shared singleton, which the
 * animation dialog is given when it is built and which its default button writes to.
 */
#include "GUI/Resources/Dialogs/PR_AnimationSettingsUI.h"
#include "GUI/Resources/Dialogs/PR_ProjectConversionSettingsUI.h"
#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Widgets/UI_OKCancelButtons.h"
#include "TestSupport/Resources/ShippedFormsTest.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The dialogs over the shipped forms and preferences of their own.
class DialogsTest : public ShippedFormsTest
{
protected:
    // A missing widget is reported by name and comes back as null, so a test that goes on to use
    // it asserts first.
    template <class T>
    static T* Find(UI_DialogController& controller, const char* name)
    {
        T* widget = controller.GetDialog() ? controller.GetDialog()->findChild<T*>(name) : nullptr;
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    static QPushButton* OK(UI_DialogController& controller)
    {
        return Find<UI_OKCancelButtons>(controller, "m_OKCancelButtons")->getOKButton();
    }
};

} // namespace

TEST_F(DialogsTest, animation_settings_validate_and_enable_ok_and_set_as_default)
{
    PR_AnimationSettingsUI dialog(PR_Preferences::GetInstance(), nullptr);
    ASSERT_NE(dialog.GetDialog(), nullptr);
    EXPECT_EQ(dialog.objectName(), "Animation Settings");
    auto* rate = Find<QLineEdit>(dialog, "m_frameRateEdit");
    auto* width = Find<QLineEdit>(dialog, "m_cameraWidthEdit");
    auto* height = Find<QLineEdit>(dialog, "m_cameraHeightEdit");
    auto* setAsDefault = Find<QPushButton>(dialog, "m_setAsDefaultButton");
    ASSERT_TRUE(rate && width && height && setAsDefault);
    dialog.SetFrameRate(12);
    dialog.SetCameraWidth(1280);
    dialog.SetCameraHeight(720);

    rate->clear();
    // Typing an empty string sends no key and clear() does not emit textEdited, so the slot is
    // called by hand to refresh the buttons.
    QTest::keyClicks(rate, "");
    dialog.UpdateOKButton(QString());
    EXPECT_FALSE(OK(dialog)->isEnabled());
    EXPECT_FALSE(setAsDefault->isEnabled());
    QTest::keyClicks(rate, "24");
    EXPECT_TRUE(OK(dialog)->isEnabled());
    EXPECT_TRUE(setAsDefault->isEnabled());
    EXPECT_EQ(dialog.GetFrameRate(), 24);
    // Out of range: the edit refuses the last digit.
    QTest::keyClicks(rate, "0");
    EXPECT_EQ(rate->text(), "24");
    width->clear();
    QTest::keyClicks(width, "3000");
    // "300" is accepted digit by digit; the last 0 would make 3000 and is refused.
    EXPECT_EQ(width->text(), "300");

    PR_Preferences* prefs = PR_Preferences::GetInstance();
    dialog.SetFrameRate(30);
    dialog.SetCameraWidth(640);
    dialog.SetCameraHeight(480);
    setAsDefault->click();
    EXPECT_EQ(prefs->GetAnimFrameRate(), 30);
    EXPECT_EQ(prefs->GetAnimCameraWidth(), 640);
    EXPECT_EQ(prefs->GetAnimCameraHeight(), 480);
}

TEST_F(DialogsTest, getters_never_answer_less_than_one)
{
    PR_AnimationSettingsUI dialog(PR_Preferences::GetInstance(), nullptr);
    // The setters take 0 and -5 as given. The getters raise both to 1, yet CheckValidity still
    // refuses them, so a getter's answer does not prove the input valid.
    dialog.SetFrameRate(0);
    dialog.SetCameraWidth(-5);
    EXPECT_EQ(dialog.GetFrameRate(), 1);
    EXPECT_EQ(dialog.GetCameraWidth(), 1);
    EXPECT_FALSE(dialog.CheckValidity());
}

TEST_F(DialogsTest, conversion_settings_refuse_text_that_is_no_number)
{
    PR_ProjectConversionSettingsUI dialog(nullptr);
    ASSERT_NE(dialog.GetDialog(), nullptr);
    EXPECT_EQ(dialog.objectName(), "Conversion Settings");
    auto* frames = Find<QLineEdit>(dialog, "m_nbOfFrames");
    ASSERT_NE(frames, nullptr);
    EXPECT_TRUE(frames->isEnabled());
    QTest::keyClicks(frames, "abc");
    EXPECT_FALSE(OK(dialog)->isEnabled());
    // Text that does not parse counts as 0 frames: OK goes off and the getter raises the answer to
    // 1.
    EXPECT_EQ(dialog.GetNumberOfFrames(), 1);
    frames->clear();
    QTest::keyClicks(frames, "48");
    EXPECT_TRUE(OK(dialog)->isEnabled());
    EXPECT_EQ(dialog.GetNumberOfFrames(), 48);
}
