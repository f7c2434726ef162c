/*
 * Loads the new-project form and the page-format form from a scratch resource folder and works
 * them as a user would, through typed keys, clicks and list choices. The fixture copies the
 * shipped forms, writes a presets file of its own and fills the shared preferences; a test changes
 * these before it opens a form, because the form takes its values from them while opening. Results
 * are read from the widgets, the signals and the preferences written back. The last test puts the
 * page form in place of the new-project form and lets the wizard load it.
 */
#include "GUI/ProjectDialogs/Wizard/NU_NewProjectWidget.h"
#include "GUI/ProjectDialogs/Wizard/NU_PageFormatDlg.h"
#include "GUI/ProjectDialogs/Wizard/NU_ProjectWizard.h"
#include "Service/UtilitiesSrv/UT_PageFormat.h"
#include "GUI/Widgets/UI_WidgetFactory.h"
#include "TestSupport/Resources/ShippedFormsTest.h"

#include "Platform/Bundle/PLT_Bundle.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QValidator>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Only the two preset elements become entries; the XML comment and the other element are passed
// over. The second has no description on purpose, to show what the reader does then.
const char* const kPresets = R"(<?xml version="1.0"?>
<preset-def>
  <!-- skipped -->
  <preset><id>web</id><text>Web</text><frameRate>12</frameRate><width>640</width><height>480</height>
    <description>For a page</description></preset>
  <other><id>x</id></other>
  <preset><id>pal</id><text>PAL</text><frameRate>25</frameRate><width>720</width><height>576</height></preset>
</preset-def>
)";

struct Warnings : UT_MessageHandler
{
    std::vector<UT_String> shown;
    // Declared after the vector, so it is destroyed before it. An object of this type has to exist
    // before the form is opened, or the messages raised while reading the presets are missed.
    UT_MsgHandlerSetter setter{this};
    int HandleMessage(MessageType, const UT_String&, const UT_String& text, const UT_String&, const UT_String&,
                      const UT_String&) override
    {
        shown.push_back(text);
        return 1;
    }
};

// The shipped forms in a scratch resource folder with a presets file of
// the test's own, and fresh preferences.
class NewProjectFormTest : public ShippedFormsTest
{
protected:
    void SetUp() override
    {
        ShippedFormsTest::SetUp();
        QDir().mkpath(temp.file("res/forms"));
        // The resource folder is about to leave the source tree, so each form a test opens has to
        // be copied here first.
        for (const char* form : {"forms/NU_NewProjectWidget.ui", "forms/NU_PageFormatDlg.ui"})
            QFile::copy(QStringLiteral(CVN_SOURCE_ROOT "/Resources/") + form, temp.file(QStringLiteral("res/") + form));
        WritePresets(kPresets);
        PLT_Bundle::SetResourceFolder(temp.file("res").toStdU16String());
        PR_Preferences* preferences = PR_Preferences::GetInstance();
        // These three numbers are what the Default preset shows, hence the "24 800 600" expected
        // below.
        preferences->SetAnimFrameRate(24);
        preferences->cameraWidth = 800;
        preferences->cameraHeight = 600;
    }
    // Truncating matters when a shorter text replaces the set-up's one, as the old tail would
    // otherwise remain. The file is closed on return, so the bytes are on disk before a form reads
    // them. A failed assertion ends only this helper, not the calling test.
    void WritePresets(const QByteArray& bytes)
    {
        QFile file(temp.file("res/projects_presets.xml"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    // Opens a new form and then deletes the previous one, so widgets looked up before the call
    // must not be used after it. ASSERT cannot be used in a function that returns a value, so
    // failure is reported as null and the tests assert on that.
    NU_NewProjectWidget* Open(bool create = false)
    {
        form.reset(qobject_cast<NU_NewProjectWidget*>(NU_NewProjectWidgetInterface::Load(nullptr)));
        EXPECT_NE(form, nullptr);
        if (!form)
            return nullptr;
        form->FinishCreate(create, false);
        form->InitializeContents();
        return form.get();
    }
    QStringList Captions() const
    {
        QStringList captions;
        auto* list = form->findChild<QComboBox*>("m_cmbPreset");
        for (int i = 0; i < list->count(); ++i)
            captions << list->itemText(i);
        return captions;
    }
    QLineEdit* Field(const char* name) const { return form->findChild<QLineEdit*>(name); }
    // Joins frame rate, width and height as the fields show them, for instance "24 800 600".
    QString Shown() const
    {
        return Field("m_frameRate")->text() + " " + Field("m_width")->text() + " " + Field("m_height")->text();
    }
    // Has to run before Open, which reads these preferences. The description is not touched; a
    // test that needs one sets it itself.
    void StoreRecent(const char* id, int rate, int width, int height)
    {
        PR_Preferences* preferences = PR_Preferences::GetInstance();
        preferences->lastUsedPresetName = UT_String(id);
        preferences->lastUsedPresetFrameRate = rate;
        preferences->lastUsedPresetCamWidth = width;
        preferences->lastUsedPresetCamHeight = height;
    }
    std::unique_ptr<NU_NewProjectWidget> form;
};

} // namespace

TEST_F(NewProjectFormTest, the_preset_list_frames_the_files_presets_with_the_built_in_ones)
{
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(Captions(), QStringList({"Default", "Web", "PAL", "Custom"}));
    EXPECT_EQ(Shown(), "24 800 600");
    EXPECT_EQ(Field("m_projectName")->text(), "Untitled");
    // A preset without a description takes the one read before it.
    ASSERT_EQ(form->Presets().size(), 4u);
    EXPECT_EQ(form->Presets()[2].description, UT_String("For a page"));
    EXPECT_EQ(form->Presets()[1].description, UT_String("For a page"));

    // This id is in no presets file, so the entry is built from the preferences alone.
    StoreRecent("hd", 24, 1280, 720);
    PR_Preferences::GetInstance()->lastUsedPresetDesc = UT_String("Mine");
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(Captions().front(), "Most Recent");
    EXPECT_EQ(Shown(), "24 1280 720");
    EXPECT_EQ(form->findChild<QComboBox*>("m_cmbPreset")->toolTip(), "Mine");
    // The list calls the entry "Most Recent", but the preset behind it keeps the stored id.
    EXPECT_EQ(form->CurrentPreset().id, UT_String("hd"));
}

TEST_F(NewProjectFormTest, remembered_numbers_outside_the_limits_show_the_fallbacks)
{
    struct Case
    {
        int rate, width, height;
        const char* shown;
    };
    // Each number is judged against its limits: a rate of 0 or 150 becomes 12, a width of 0 or
    // 4000 becomes 500, and a height of 0 or 3000 becomes 375. A rate of 100, a width of 2048 and
    // a height of 1 are still accepted.
    const Case cases[] = {{0, 0, 0, "12 500 375"}, {150, 4000, 3000, "12 500 375"}, {100, 2048, 1, "100 2048 1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        StoreRecent("r", c.rate, c.width, c.height);
        ASSERT_NE(Open(), nullptr);
        EXPECT_EQ(Shown(), c.shown);
    }
}

TEST_F(NewProjectFormTest, typing_a_number_makes_the_choice_custom_with_the_numbers_shown)
{
    ASSERT_NE(Open(), nullptr);
    QSignalSpy validity(form.get(), &NU_NewProjectWidgetInterface::ValidityOfParameters);
    QLineEdit* rate = Field("m_frameRate");
    // The selection makes the first key replace the old number instead of adding to it.
    rate->selectAll();
    QTest::keyClicks(rate, "30");
    EXPECT_EQ(form->findChild<QComboBox*>("m_cmbPreset")->currentText(), "Custom");
    // Switching to Custom must not reset the other fields: width and height stay as Default had
    // filled them.
    EXPECT_EQ(Shown(), "30 800 600");
    EXPECT_EQ(form->CurrentPreset().id, UT_String("custom"));
    ASSERT_FALSE(validity.isEmpty());
    EXPECT_TRUE(validity.last().at(0).toBool());

    // 5 stays and passes; a third digit over 100 cannot be typed.
    rate->selectAll();
    QTest::keyClicks(rate, "5");
    EXPECT_EQ(rate->text(), "5");
    EXPECT_TRUE(validity.last().at(0).toBool());
    rate->selectAll();
    QTest::keyClicks(rate, "150");
    EXPECT_EQ(rate->text(), "15");

    UT_String name;
    int frameRate = 0, width = 0, height = 0;
    // The values come from the fields as they stand now: 15 is what remained of the refused 150,
    // and 800 was never edited.
    form->GetNewProjectParams(name, frameRate, width, height);
    EXPECT_EQ(frameRate, 15);
    EXPECT_EQ(width, 800);
}

TEST_F(NewProjectFormTest, the_name_decides_validity_and_the_create_button_follows)
{
    ASSERT_NE(Open(true), nullptr);
    auto* create = form->findChild<QAbstractButton*>("m_btnCreate");
    ASSERT_NE(create, nullptr);
    EXPECT_FALSE(create->isHidden());
    // "Untitled" with the default preset can be created at once.
    EXPECT_TRUE(create->isEnabled());
    // The spy starts after the opening, so it holds only signals caused by the editing below.
    QSignalSpy validity(form.get(), &NU_NewProjectWidgetInterface::ValidityOfParameters);
    QLineEdit* name = Field("m_projectName");
    name->selectAll();
    // Deleting the selected text leaves the name empty, which alone makes the whole form invalid
    // although the numbers are fine.
    QTest::keyClick(name, Qt::Key_Delete);
    ASSERT_FALSE(validity.isEmpty());
    EXPECT_FALSE(validity.last().at(0).toBool());
    EXPECT_FALSE(create->isEnabled());
    QTest::keyClicks(name, "Walk");
    EXPECT_TRUE(validity.last().at(0).toBool());
    EXPECT_TRUE(create->isEnabled());
    QSignalSpy clicked(form.get(), &NU_NewProjectWidgetInterface::CreateClicked);
    create->click();
    EXPECT_EQ(clicked.count(), 1);

    // Without create mode the button is hidden and clicking tells nothing.
    ASSERT_NE(Open(false), nullptr);
    // Looked up again, because the button found above belonged to the form that Open has replaced.
    EXPECT_TRUE(form->findChild<QAbstractButton*>("m_btnCreate")->isHidden());
}

TEST_F(NewProjectFormTest, return_in_a_field_reaches_the_host_once)
{
    ASSERT_NE(Open(), nullptr);
    QSignalSpy enter(form.get(), &NU_NewProjectWidgetInterface::KeyEnterPress);
    QTest::keyClick(Field("m_width"), Qt::Key_Return);
    // A line edit lets Return travel on to its parent, so a form listening in two places could
    // report one key press twice; the exact count rules that out.
    EXPECT_EQ(enter.count(), 1);
    // Key_Enter is the key of the number pad, distinct from Key_Return, and has to work the same
    // way.
    QTest::keyClick(Field("m_projectName"), Qt::Key_Enter);
    EXPECT_EQ(enter.count(), 2);
    QTest::keyClick(Field("m_height"), Qt::Key_A);
    EXPECT_EQ(enter.count(), 2);
}

TEST_F(NewProjectFormTest, the_name_validator_keeps_names_that_can_become_file_names)
{
    // Made without a parent, so the pointer here is the sole owner.
    std::unique_ptr<QValidator> validator(NU_NewProjectWidget::MakeNameValidator(nullptr));
    struct Case
    {
        QString text;
        QValidator::State state;
    };
    const Case cases[] = {
        {"A", QValidator::Acceptable},           {"Walk cycle", QValidator::Acceptable},
        {"Walk ", QValidator::Intermediate},     {" Walk", QValidator::Invalid},
        {"a.b", QValidator::Invalid},            {"a/b", QValidator::Invalid},
        {"a?b", QValidator::Invalid},            {"a:b", QValidator::Invalid},
        {"a|b", QValidator::Invalid},            {"a\"b", QValidator::Invalid},
        {"a\\b", QValidator::Invalid},           {"a<b>", QValidator::Invalid},
        {"Walk-2 (final)", QValidator::Acceptable},
    };
    for (const Case& c : cases) {
        // validate takes text and position by non-const reference, so it gets a copy and not the
        // constant case.
        QString text = c.text;
        int position = text.size();
        EXPECT_EQ(validator->validate(text, position), c.state) << c.text.toStdString();
    }
    ASSERT_NE(Open(), nullptr);
    QLineEdit* name = Field("m_projectName");
    name->clear();
    // One key more than the limit: the 91st is refused and 90 characters remain.
    QTest::keyClicks(name, QString(91, QLatin1Char('w')));
    EXPECT_EQ(name->text().size(), 90);
    name->clear();
    QTest::keyClicks(name, "a.b");
    // The dot is refused as it is typed, and the b after it still lands: a, then ab.
    EXPECT_EQ(name->text(), "ab");
}

TEST_F(NewProjectFormTest, the_saved_preset_is_the_next_openings_most_recent)
{
    ASSERT_NE(Open(), nullptr);
    auto* list = form->findChild<QComboBox*>("m_cmbPreset");
    list->setCurrentIndex(2);
    // Setting the index in code does not emit activated, which Qt keeps for choices by the user,
    // so the test sends it. Index 2 is PAL in Default, Web, PAL, Custom.
    emit list->activated(2);
    form->SavePresetSettings();
    const PR_Preferences* preferences = PR_Preferences::GetInstance();
    EXPECT_EQ(preferences->lastUsedPresetName, UT_String("pal"));
    // PAL has no description of its own; the one it took over from Web is saved with it.
    EXPECT_EQ(preferences->lastUsedPresetDesc, UT_String("For a page"));
    EXPECT_EQ(preferences->lastUsedPresetFrameRate, 25);
    EXPECT_EQ(preferences->lastUsedPresetCamWidth, 720);
    EXPECT_EQ(preferences->lastUsedPresetCamHeight, 576);
    ASSERT_NE(Open(), nullptr);
    // The saved preset comes back as an extra first entry, while PAL also keeps its own place in
    // the list.
    EXPECT_EQ(Captions(), QStringList({"Most Recent", "Default", "Web", "PAL", "Custom"}));
    EXPECT_EQ(Shown(), "25 720 576");
}

TEST_F(NewProjectFormTest, a_preset_file_that_cannot_be_read_leaves_the_built_in_presets)
{
    struct Case
    {
        const char* name;
        QByteArray bytes;
        const char* message;
        QStringList captions;
    };
    // Whatever goes wrong, Default and Custom remain. The last case shows that an error does not
    // throw away what was read before it: the good preset A stays, and reading ends at the one
    // with the empty id.
    const Case cases[] = {
        {"missing", QByteArray(), "cannot open animation preset definition file", {"Default", "Custom"}},
        {"not xml", "<preset-def><preset>", "error while parsing animation preset definition file",
         {"Default", "Custom"}},
        {"wrong root", "<presets/>", "invalid root element", {"Default", "Custom"}},
        {"empty id after a good one",
         "<preset-def><preset><id>a</id><text>A</text><width>1</width><height>2</height></preset>"
         "<preset><id></id></preset></preset-def>",
         "invalid element",
         {"Default", "A", "Custom"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empty bytes stand for the missing file; writing them would give an empty file, which is
        // a different failure.
        if (c.bytes.isEmpty())
            QFile::remove(temp.file("res/projects_presets.xml"));
        else
            WritePresets(c.bytes);
        // A new recorder for each case, in place before the form opens, so the count of 1 below
        // belongs to this case alone.
        Warnings warnings;
        ASSERT_NE(Open(), nullptr);
        EXPECT_EQ(Captions(), c.captions);
        // An assertion and not an expectation, because front() on an empty vector is undefined.
        ASSERT_EQ(warnings.shown.size(), 1u);
        EXPECT_TRUE(warnings.shown.front().ToQString().contains(c.message));
        EXPECT_EQ(Field("m_projectName")->text(), "Untitled");
        // Opened again, the same form does not say it twice.
        form->InitializeContents();
        EXPECT_EQ(warnings.shown.size(), 1u);
    }
}

namespace {

// The page-format form loaded from its shipped file.
class PageFormatFormTest : public NewProjectFormTest
{
protected:
    NU_PageFormatDlg* OpenPage(bool create, bool cancel)
    {
        // The factory creates a form's elements by class name, so the classes have to be
        // registered before the load; otherwise the cast below would not find the page form.
        NU_NewProjectWidgetInterface::RegisterWidgets();
        QFile file(temp.file("res/forms/NU_PageFormatDlg.ui"));
        UI_WidgetFactory factory;
        page.reset(qobject_cast<NU_PageFormatDlg*>(factory.load(&file, nullptr)));
        EXPECT_NE(page, nullptr);
        // Unlike Open, nothing calls InitializeContents here: after FinishCreate the form already
        // shows the stored format and orientation.
        if (page)
            page->FinishCreate(create, cancel);
        return page.get();
    }
    // Searches the current page, so a result is good only until the next OpenPage.
    template <class T>
    T* Child(const char* name) const
    {
        return page->findChild<T*>(name);
    }
    std::unique_ptr<NU_PageFormatDlg> page;
};

} // namespace

TEST_F(PageFormatFormTest, the_form_opens_on_the_stored_format_and_orientation)
{
    PR_Preferences* preferences = PR_Preferences::GetInstance();
    // Stored format 6 selects A4 in the list and stored orientation 1 checks Landscape. The stored
    // number is not the list index, which is 1 for A4.
    preferences->pageFormat = 6;
    preferences->pageOrientation = 1;
    ASSERT_NE(OpenPage(true, true), nullptr);
    auto* formats = Child<QComboBox>("_PageFormat");
    EXPECT_EQ(formats->currentText(), "A4");
    QStringList list;
    for (int i = 0; i < formats->count(); ++i)
        list << formats->itemText(i);
    EXPECT_EQ(list, QStringList({"Custum", "A4", "Letter"}));
    EXPECT_TRUE(Child<QRadioButton>("_Landscape")->isChecked());
    EXPECT_FALSE(Child<QRadioButton>("_Portrait")->isChecked());
    EXPECT_TRUE(Child<QFrame>("customDimensionFrame")->isHidden());
    EXPECT_TRUE(Child<QRadioButton>("_Portrait")->isEnabled());
    EXPECT_TRUE(Child<QRadioButton>("_Landscape")->isEnabled());
    UT_String name;
    int rate = 0, width = 0, height = 0;
    // The page form answers the same query as the new-project form, though it has no name field:
    // the name is "Untitled", the rate 1, and the size that of the page, wider than high for
    // landscape.
    page->GetNewProjectParams(name, rate, width, height);
    EXPECT_EQ(name, UT_String("Untitled"));
    EXPECT_EQ(rate, 1);
    EXPECT_EQ(width, 888);
    EXPECT_EQ(height, 622);
    EXPECT_EQ(page->GetProjectNameWidget(), nullptr);

    // The custom size shows its frame and has no orientation; A4 again hides it.
    formats->setCurrentIndex(0);
    EXPECT_FALSE(Child<QFrame>("customDimensionFrame")->isHidden());
    EXPECT_FALSE(Child<QRadioButton>("_Portrait")->isEnabled());
    EXPECT_FALSE(Child<QRadioButton>("_Landscape")->isEnabled());
    formats->setCurrentIndex(1);
    EXPECT_TRUE(Child<QFrame>("customDimensionFrame")->isHidden());
    EXPECT_TRUE(Child<QRadioButton>("_Landscape")->isEnabled());
}

TEST_F(PageFormatFormTest, a_custom_size_is_stored_when_it_fits_and_create_stores_the_choice)
{
    PR_Preferences* preferences = PR_Preferences::GetInstance();
    preferences->pageFormat = 6;
    preferences->pageOrientation = 1;
    preferences->customPageWidth = 200;
    preferences->customPageHeight = 100;
    ASSERT_NE(OpenPage(true, true), nullptr);
    auto* width = Child<QLineEdit>("width");
    EXPECT_EQ(width->text(), "200");
    width->setText("700");
    // setText does not emit editingFinished, so the end of the editing is signalled by hand.
    emit width->editingFinished();
    // 700 is out of range: the field goes back to the stored 200 and the preference stays as it
    // was.
    EXPECT_EQ(width->text(), "200");
    EXPECT_EQ(preferences->customPageWidth, 200);
    width->setText("300");
    emit width->editingFinished();
    // An accepted size is stored as soon as the editing ends, before Create is clicked.
    EXPECT_EQ(preferences->customPageWidth, 300);

    Child<QComboBox>("_PageFormat")->setCurrentIndex(0);
    QSignalSpy created(page.get(), &NU_NewProjectWidgetInterface::CreateClicked);
    Child<QAbstractButton>("Create")->click();
    EXPECT_EQ(created.count(), 1);
    // Clicking Create writes the choice: list index 0 is stored as format 10, and the orientation
    // changes from 1 to 2 along with it, since the custom size has none to choose.
    EXPECT_EQ(preferences->pageFormat, 10);
    EXPECT_EQ(preferences->pageOrientation, 2);
    UT_String name;
    int rate = 0, w = 0, h = 0;
    page->GetNewProjectParams(name, rate, w, h);
    // The page size is divided by 0.339 and cut, not rounded: 300 gives 884.96 and so 884, and 100
    // gives 294.99 and so 294.
    EXPECT_EQ(w, int(300 / 0.339));
    EXPECT_EQ(h, int(100 / 0.339));

    ASSERT_NE(OpenPage(true, true), nullptr);
    // The stored values lead back to the same choice: orientation 2 checks Portrait and format 10
    // selects the custom entry.
    EXPECT_TRUE(Child<QRadioButton>("_Portrait")->isChecked());
    EXPECT_EQ(Child<QComboBox>("_PageFormat")->currentText(), "Custum");
}

TEST_F(PageFormatFormTest, without_the_cancel_flag_cancel_and_the_spacing_are_hidden)
{
    // The second argument governs Cancel and the spacing together; Create depends on the first and
    // stays visible.
    ASSERT_NE(OpenPage(true, false), nullptr);
    EXPECT_TRUE(Child<QAbstractButton>("Cancel")->isHidden());
    EXPECT_TRUE(Child<QFrame>("spacing")->isHidden());
    EXPECT_FALSE(Child<QAbstractButton>("Create")->isHidden());
    ASSERT_NE(OpenPage(true, true), nullptr);
    EXPECT_FALSE(Child<QFrame>("spacing")->isHidden());
    QSignalSpy cancelled(page.get(), &NU_NewProjectWidgetInterface::CancelClicked);
    Child<QAbstractButton>("Cancel")->click();
    EXPECT_EQ(cancelled.count(), 1);
}

TEST_F(PageFormatFormTest, a_product_that_ships_the_page_form_as_its_new_project_form_gets_it_in_the_wizard)
{
    // Where the Part places the page form: a product's new-project form
    // file that names it, which the wizard loads as it loads any.
    const QString form = temp.file("res/forms/NU_NewProjectWidget.ui");
    // QFile::copy does not overwrite an existing file, so the form copied by the set-up has to go
    // first.
    ASSERT_TRUE(QFile::remove(form));
    ASSERT_TRUE(QFile::copy(temp.file("res/forms/NU_PageFormatDlg.ui"), form));
    PR_Preferences* preferences = PR_Preferences::GetInstance();
    preferences->pageFormat = 6;
    preferences->pageOrientation = 1;
    // Registration comes before the wizard is built, because its form and the form inside it name
    // these classes.
    NU_ProjectWizard::RegisterWidget();
    NU_ProjectWizard wizard;
    wizard.FinishCreate();
    UT_String name;
    int rate = 0, width = 0, height = 0;
    wizard.GetNewProjectParams(name, rate, width, height);
    // The preferences hold a rate of 24, which the ordinary form would show, so a rate of 1 proves
    // that the page form was loaded.
    EXPECT_EQ(rate, 1) << "the page form's frame rate";
    // Computed from the same format 6 and orientation 1 that were stored above, so the test does
    // not repeat the size in numbers.
    const QSize a4 = UT_PageFormat::sizeForCameraView(UT_PageFormat::eFormat(6), UT_PageFormat::eOrientation(1));
    EXPECT_EQ(QSize(width, height), a4) << "the camera of an A4 landscape page";
    EXPECT_GT(width, height);
}
