/*
 * Checks the import options dialog against preferences held in memory. The tests install the
 * store, build the dialog for a set of kinds given as bits, work its widgets by object name, and
 * compare widget states, getters or stored values. The store is declared first in each test,
 * because the dialog takes its remembered choices from it. In the stored checkedItems, 1 is the
 * alpha override, 2 the Illustrator layers, 4 the PSD layers and 8 the image scaling.
 */
#include "GUI/MediaDialogs/MMX_ImportOptionDlg.h"
#include "GUI/Widgets/UI_OKCancelButtons.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "Service/UtilitiesSrv/UT_PreferenceAccess.h"
#include "TestSupport/CvnModal.h"

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Preferences in memory, installed for the test.
struct ImportPrefs : UT_PreferenceAccess
{
    // Install hands back the store that was active, and the destructor puts it back so that later
    // tests do not reach this one.
    ImportPrefs()
        : m_previous(UT_PreferenceAccess::Install(this))
    {
        PLT_Bundle::SetResourceFolder(QStringLiteral(CVN_SOURCE_ROOT "/Resources").toStdU16String());
    }
    ~ImportPrefs() override { UT_PreferenceAccess::Install(m_previous); }
    int LoadUserPref(const UT_String& section, const UT_String& key, int fallback) override
    {
        // The map key is section/key, such as Import/checkedItems. A value never stored gives the
        // caller's fallback, so a fresh store stands for a first use.
        const auto it = values.find(section.utf8() + "/" + key.utf8());
        return it == values.end() ? fallback : it->second;
    }
    void StoreUserPref(const UT_String& section, const UT_String& key, const int& value) override
    {
        values[section.utf8() + "/" + key.utf8()] = value;
    }
    void DeleteUserPref(const UT_String&) override {}
    std::map<std::string, int> values;
    UT_PreferenceAccess* m_previous;
};

template <class T>
T* Child(MMX_ImportOptionDlg& dialog, const char* name)
{
    // Both the object name and the class T have to match the form's widget; findChild returns null
    // otherwise.
    return dialog.GetDialog()->findChild<T*>(QLatin1String(name));
}

} // namespace

TEST(MMX_ImportOptionDlg, the_first_use_with_every_kind_checks_only_the_image_scaling)
{
    ImportPrefs prefs;
    // 15 sets the four lowest bits, which offers every kind.
    MMX_ImportOptionDlg dialog(15, nullptr);
    EXPECT_FALSE(Child<QCheckBox>(dialog, "m_enableAlphaOverrideCheckBox")->isChecked());
    EXPECT_FALSE(Child<QCheckBox>(dialog, "preserveIllustratorLayers")->isChecked());
    EXPECT_FALSE(Child<QCheckBox>(dialog, "preservePSDLayers")->isChecked());
    EXPECT_TRUE(Child<QCheckBox>(dialog, "scaleImageToPrgRes")->isChecked());
    // The field shows 50 but is disabled, and while the override is off GetAlphaScale gives 100
    // whatever the text says.
    EXPECT_FALSE(Child<QLineEdit>(dialog, "m_alphaLineEdit")->isEnabled());
    EXPECT_EQ(Child<QLineEdit>(dialog, "m_alphaLineEdit")->text(), "50");
    EXPECT_FALSE(dialog.GetIfImageScaled()) << "a checked box: images go to the project resolution";
    EXPECT_FLOAT_EQ(dialog.GetAlphaScale(), 100.f);
}

TEST(MMX_ImportOptionDlg, kinds_choose_the_groups_and_boxes_and_choices_not_offered_are_remembered)
{
    ImportPrefs prefs;
    {
        MMX_ImportOptionDlg none(0, nullptr);
        // isHidden tells a group's own state. The dialog is not on screen here, so isVisible would
        // be false for every group and prove nothing.
        for (const char* group : {"groupBox", "movieOptions", "gbPSDOptions", "gbImageOptions"})
            EXPECT_TRUE(Child<QGroupBox>(none, group)->isHidden()) << group;
        for (const char* box :
             {"m_enableAlphaOverrideCheckBox", "preserveIllustratorLayers", "preservePSDLayers", "scaleImageToPrgRes"})
            EXPECT_FALSE(Child<QCheckBox>(none, box)->isEnabled()) << box;
        EXPECT_FALSE(none.GetIfImageScaled());
    }
    {
        MMX_ImportOptionDlg illustrator(UT_ImportOptionDlg::eIllustrator, nullptr);
        Child<QCheckBox>(illustrator, "preserveIllustratorLayers")->setChecked(true);
        illustrator.Accept();
        // The 2 is the box just checked and the 8 is the image scaling, on by default at a first
        // use, which gives 10.
        EXPECT_EQ(prefs.values["Import/checkedItems"], 2 | 8) << "the image choice, not offered, stays";
    }
    MMX_ImportOptionDlg movie(UT_ImportOptionDlg::eMovie, nullptr);
    Child<QCheckBox>(movie, "m_enableAlphaOverrideCheckBox")->setChecked(true);
    EXPECT_TRUE(Child<QLineEdit>(movie, "m_alphaLineEdit")->isEnabled());
    Child<QLineEdit>(movie, "m_alphaLineEdit")->setText("30");
    EXPECT_FLOAT_EQ(movie.GetAlphaScale(), 30.f);
    movie.Accept();
    EXPECT_EQ(prefs.values["Import/checkedItems"], 1 | 2 | 8) << "the Illustrator choice is still remembered";
    EXPECT_EQ(prefs.values["Import/alphaScale"], 30);

    // The store now holds the override bit and a scale of 30, yet a dialog for images alone must
    // report 100.
    MMX_ImportOptionDlg image(UT_ImportOptionDlg::eImage, nullptr);
    Child<QCheckBox>(image, "scaleImageToPrgRes")->setChecked(false);
    EXPECT_TRUE(image.GetIfImageScaled());
    EXPECT_FLOAT_EQ(image.GetAlphaScale(), 100.f) << "no override offered";
}

TEST(MMX_ImportOptionDlg, the_forms_ok_button_remembers_the_choices_and_cancel_leaves_them)
{
    ImportPrefs prefs;
    {
        MMX_ImportOptionDlg dialog(UT_ImportOptionDlg::eMovie | UT_ImportOptionDlg::ePsd, nullptr);
        ASSERT_NE(dialog.GetDialog(), nullptr) << "the form loads";
        // The answer is set up before ExecOverriden, since a modal call returns only when the
        // dialog has been closed.
        CvnAnswerNextModal([&](QWidget*) {
            Child<QCheckBox>(dialog, "preservePSDLayers")->setChecked(true);
            Child<QCheckBox>(dialog, "m_enableAlphaOverrideCheckBox")->setChecked(true);
            Child<QLineEdit>(dialog, "m_alphaLineEdit")->setText("70");
            auto* bar = dialog.GetDialog()->findChild<UI_OKCancelButtons*>(QStringLiteral("m_OKCancelButtons"));
            ASSERT_NE(bar, nullptr);
            bar->getOKButton()->click();
        });
        EXPECT_TRUE(dialog.ExecOverriden());
        EXPECT_TRUE(dialog.GetPsdLayerPreserve());
        EXPECT_FLOAT_EQ(dialog.GetAlphaScale(), 70.f);
        // The boxes checked above give 1 and 4; the 8 is the default image choice, kept although
        // images are not offered, for 13 in all.
        EXPECT_EQ(dialog.GetChecked(), 1 | 4 | 8);
    }
    EXPECT_EQ(prefs.values["Import/checkedItems"], 1 | 4 | 8);
    EXPECT_EQ(prefs.values["Import/alphaScale"], 70);

    // A copy, so that anything the cancelled dialog wrote to the store would show up as a
    // difference.
    const auto remembered = prefs.values;
    MMX_ImportOptionDlg again(UT_ImportOptionDlg::eMovie | UT_ImportOptionDlg::ePsd, nullptr);
    EXPECT_TRUE(Child<QCheckBox>(again, "preservePSDLayers")->isChecked()) << "the last answer is offered";
    EXPECT_EQ(Child<QLineEdit>(again, "m_alphaLineEdit")->text(), "70");
    CvnAnswerNextModal([&](QWidget*) {
        // Both a box and the text are changed before the reject, so a dialog that stored its state
        // on every close would fail the comparison.
        Child<QCheckBox>(again, "preservePSDLayers")->setChecked(false);
        Child<QLineEdit>(again, "m_alphaLineEdit")->setText("10");
        again.GetDialog()->reject();
    });
    EXPECT_FALSE(again.ExecOverriden());
    EXPECT_EQ(prefs.values, remembered) << "a cancel changes no preference";
}

TEST(MMX_ImportOptionDlg, the_dialog_shrinks_to_the_groups_it_shows)
{
    ImportPrefs prefs;
    MMX_ImportOptionDlg dialog(15, nullptr);
    dialog.GetDialog()->adjustSize();
    // The size hint comes from the layout, which leaves out hidden groups, so the heights can be
    // compared without showing the dialog.
    const int all = dialog.GetDialog()->sizeHint().height();
    dialog.SetEnabled(UT_ImportOptionDlg::eImage);
    EXPECT_LT(dialog.GetDialog()->sizeHint().height(), all);
    EXPECT_TRUE(Child<QGroupBox>(dialog, "movieOptions")->isHidden());
    EXPECT_FALSE(Child<QGroupBox>(dialog, "gbImageOptions")->isHidden());
}
