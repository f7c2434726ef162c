/*
 * Checks the import option dialog by finding its widgets by object name, changing them and reading
 * the answers back from the dialog and its preferences. ImportPrefs stands in for the stored
 * preferences, so a value accepted in one dialog is there for the next one in the same test. The
 * dialog's first argument is a set of bits for the kinds on offer, and the choices are stored as
 * bits of a single number.
 */
#include "Service/Media/MMX_ImportOptionDlg.h"
#include "Service/UtilitiesSrv/UT_PreferenceAccess.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Preferences in memory, installed for the test.
struct ImportPrefs : UT_PreferenceAccess
{
    // The map is declared before m_previous, so it is already constructed when Install makes this
    // object reachable.
    ImportPrefs()
        : m_previous(UT_PreferenceAccess::Install(this))
    {}
    ~ImportPrefs() override { UT_PreferenceAccess::Install(m_previous); }
    int LoadUserPref(const UT_String& section, const UT_String& key, int fallback) override
    {
        // Section and key are joined with a slash, which is why the tests look up
        // "Import/checkedItems". A missing entry gives the caller's default, as on a first use.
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
T* Child(QWidget& dialog, const char* name)
{
    // Gives null when no child has both this type and this name, so renaming a widget in the
    // dialog breaks these tests.
    return dialog.findChild<T*>(QLatin1String(name));
}

} // namespace

TEST(MMX_ImportOptionDlg, the_first_use_with_every_kind_checks_only_the_image_scaling)
{
    ImportPrefs prefs;
    MMX_ImportOptionDlg dialog(15, nullptr);
    EXPECT_FALSE(Child<QCheckBox>(dialog, "m_enableAlphaOverrideCheckBox")->isChecked());
    EXPECT_FALSE(Child<QCheckBox>(dialog, "preserveIllustratorLayers")->isChecked());
    EXPECT_FALSE(Child<QCheckBox>(dialog, "preservePSDLayers")->isChecked());
    EXPECT_TRUE(Child<QCheckBox>(dialog, "scaleImageToPrgRes")->isChecked());
    EXPECT_FALSE(Child<QLineEdit>(dialog, "m_alphaLineEdit")->isEnabled());
    EXPECT_EQ(Child<QLineEdit>(dialog, "m_alphaLineEdit")->text(), "50");
    EXPECT_FALSE(dialog.GetIfImageScaled()) << "a checked box: images go to the project resolution";
    // The field shows 50, but the override is unchecked, so the full scale applies.
    EXPECT_FLOAT_EQ(dialog.GetAlphaScale(), 100.f);
}

TEST(MMX_ImportOptionDlg, kinds_choose_the_groups_and_boxes_and_choices_not_offered_are_remembered)
{
    ImportPrefs prefs;
    {
        MMX_ImportOptionDlg none(0, nullptr);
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
        // Bit 8 was never stored before: it comes from the default for image scaling and must
        // survive a dialog that did not offer it.
        EXPECT_EQ(prefs.values["Import/checkedItems"], 2 | 8) << "the image choice, not offered, stays";
    }
    MMX_ImportOptionDlg movie(UT_ImportOptionDlg::eMovie, nullptr);
    Child<QCheckBox>(movie, "m_enableAlphaOverrideCheckBox")->setChecked(true);
    EXPECT_TRUE(Child<QLineEdit>(movie, "m_alphaLineEdit")->isEnabled());
    Child<QLineEdit>(movie, "m_alphaLineEdit")->setText("30");
    EXPECT_FLOAT_EQ(movie.GetAlphaScale(), 30.f);
    movie.Accept();
    // Accept changes only the bit of the kind offered: 10 from the Illustrator dialog becomes 11.
    EXPECT_EQ(prefs.values["Import/checkedItems"], 1 | 2 | 8) << "the Illustrator choice is still remembered";
    EXPECT_EQ(prefs.values["Import/alphaScale"], 30);

    MMX_ImportOptionDlg image(UT_ImportOptionDlg::eImage, nullptr);
    Child<QCheckBox>(image, "scaleImageToPrgRes")->setChecked(false);
    // The answer is the reverse of the box: unchecked gives true. With no image kind offered, as
    // in the first block, it is false.
    EXPECT_TRUE(image.GetIfImageScaled());
    EXPECT_FLOAT_EQ(image.GetAlphaScale(), 100.f) << "no override offered";
}
