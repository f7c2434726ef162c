// The print dialog: first defaults, files and their kinds, ranges, the
// choices that fall back, the booklet and the layout handed to the printer
// exporter, the refusals, and the remembered choices.
#include "GUI/Export/EX_ExportPrinterDlg.h"
#include "GUI/Export/tests/ExportTestSupport.h"

#include "GUI/Export/EX_Export.h"

#include "GUI/Resources/PR_Preferences.h"
#include "GUI/ScenePlanning/SPO_SettingsMgr.h"
#include "GUI/Widgets/UI_OKCancelButtons.h"
#include "GUI/Windows/GUT_FileDialog.h"
#include "GUI/Windows/QUI_AppServices.h"
#include "Service/Export/EX_ComicsExporter.h"
#include "Service/Export/EX_PrinterExporter.h"
#include "Service/Persistence/QUI_DocumentInterface.h"
#include "Service/Scene/AS_SceneExportIterator.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/UtilitiesSrv/UT_PreferenceAccess.h"
#include "Platform/Printing/PLPT_PrintSystem.h"
#include "TestSupport/CvnReadOnlyFolder.h"
#include "TestSupport/Printing/CvnTestPrinters.h"
#include "TestSupport/Resources/ShippedFormsTest.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/Utilities/RecordingMessageHandler.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <deque>

namespace {

using ExportTests::AnsweringMessages;
using ExportTests::TestDocument;
using ExportTests::TestServices;

// A comic-page exporter offering the booklet formats.
class BookletExporter : public EX_ComicPageExporter
{
public:
    // Offers three ids and leaves every other FormatInfo field at its default. The booklet test
    // expects the dialog to pick 1029 out of them, so the ids must include that one.
    void GetFormatsInfo(std::vector<FormatInfo>& formats) const override
    {
        for (std::uint32_t id : {1028u, 1029u, 1031u}) {
            FormatInfo info;
            info.formatId = id;
            formats.push_back(info);
        }
    }
    int GetSpportedPostExportOperations() const override { return 0; }

protected:
    QByteArray Encode() const override { return QByteArray(); }
};

// The page orientation preference of new pages.
class OrientationPrefs : public UT_PreferenceAccess
{
public:
    // Members are initialised in declaration order, so m_orientation is set before Install
    // publishes this object. Install hands back the access that was in place, which the destructor
    // needs.
    explicit OrientationPrefs(int orientation)
        : m_orientation(orientation)
        , m_previous(Install(this))
    {}
    // Puts the earlier access back, so an instance must outlive the dialog that asks it for the
    // orientation and must be destroyed in reverse order if two are nested.
    ~OrientationPrefs() override { Install(m_previous); }
    // Answers every lookup with the caller's fallback and the two overrides below drop writes, so
    // only the orientation differs from the defaults for code asking through this access.
    int LoadUserPref(const UT_String&, const UT_String&, int fallback) override { return fallback; }
    void StoreUserPref(const UT_String&, const UT_String&, const int&) override {}
    void DeleteUserPref(const UT_String&) override {}
    int GetPageOrientation() override { return m_orientation; }

private:
    int m_orientation;
    UT_PreferenceAccess* m_previous;
};

// Gives each test a ten-frame scene, scripted printers and a print dialog built from the shipped
// form. The project, document and services are published as raw pointers through globals, so the
// fixture has to own them for the whole test.
class ExportPrinterDlgTest : public ShippedFormsTest
{
protected:
    // The order follows the dependencies: the base fixture first, then the project, the document
    // built on it, and last the services that point to the document.
    void SetUp() override
    {
        ShippedFormsTest::SetUp();
        // Ten cells on one vector level make a scene of ten frames, each drawing held for two. The
        // range tests rely on the 10 as the upper limit.
        project = SceneTests::BuildProject("scene Main\n"
                                           "vector Walk: A A B B C C D D E E\n");
        CAnimationSetObj::s_pAS = project.get();
        document = std::make_unique<TestDocument>(project.get());
        services.document = document.get();
        QUI_AppServices::Install(&services);
    }
    // The globals are cleared while the objects behind them still exist, because the members are
    // destroyed only after TearDown. Clearing the file dialog script also covers tests that leave
    // their own installed.
    void TearDown() override
    {
        GUT_FileDialog::SetDialogScript(nullptr);
        QUI_AppServices::Install(nullptr);
        CAnimationSetObj::s_pAS = nullptr;
        ShippedFormsTest::TearDown();
    }
    // Each call builds a fresh dialog, which starts from the stored choices. Preferences and
    // exporters must therefore be prepared before calling it.
    std::unique_ptr<EX_ExportPrinterDlg> Open()
    {
        return std::make_unique<EX_ExportPrinterDlg>(project.get(), exporters, nullptr);
    }
    // Looks a widget up by object name and by type, so both must match the form. A miss is
    // reported with the name but does not stop the test, and the caller then receives null.
    template <class T>
    static T* Find(EX_ExportPrinterDlg& dialog, const char* name)
    {
        T* found = dialog.GetDialog() ? dialog.GetDialog()->findChild<T*>(QLatin1String(name)) : nullptr;
        EXPECT_TRUE(found) << name;
        return found;
    }
    // QLineEdit::setText does not emit editingFinished, so the signal is emitted by hand to
    // imitate a user leaving the field. Setting the text alone would not run what the dialog ties
    // to that signal.
    static void Type(EX_ExportPrinterDlg& dialog, const char* name, const QString& text)
    {
        QLineEdit* edit = Find<QLineEdit>(dialog, name);
        edit->setText(text);
        emit edit->editingFinished();
    }
    // Answers the file dialog with one path. click() runs its handlers before returning, so the
    // script is needed only around it and is removed at once to keep later requests from getting
    // the same answer.
    static void Browse(EX_ExportPrinterDlg& dialog, const QString& path)
    {
        GUT_FileDialog::SetDialogScript(
            [path](const GUT_FileDialog::DialogRequest&) { return std::vector<UT_String>{UT_String(path)}; });
        Find<QPushButton>(dialog, "browse")->click();
        GUT_FileDialog::SetDialogScript(nullptr);
    }
    // Presses the real OK button, so the dialog's own checks run. Whether it accepted is read
    // afterwards from Result(), which is 1 on success.
    static void Ok(EX_ExportPrinterDlg& dialog)
    {
        Find<UI_OKCancelButtons>(dialog, "m_OKCancelButtons")->getOKButton()->click();
    }
    // The default fallback of -99 is a value no test stores, so a result of -99 means the key was
    // never written.
    int Stored(const char* key, int fallback = -99)
    {
        return PR_Preferences::GetInstance()->LoadUserPref(UT_String("ExportToPrinter"), UT_String(key), fallback);
    }

    // Members are destroyed in reverse order: the exporters go first, then the services, the
    // document, the project it points to, and the printers last. Keep this order when adding
    // members. The base class is built earlier, so temp is ready here.
    CvnTestPrinters printers{temp.path()};
    std::unique_ptr<CAnimationSetObj> project;
    std::unique_ptr<TestDocument> document;
    TestServices services;
    // The entries are shared pointers that take ownership of the exporters added with new. Tests
    // compare raw pointers with GetExporter() to see which one was chosen.
    EX_ExportPrinterDlg::ExporterList exporters;
};

} // namespace

TEST_F(ExportPrinterDlgTest, a_first_print_takes_the_default_printer_all_frames_the_whole_movie_and_one_frame_a_page)
{
    std::unique_ptr<EX_ExportPrinterDlg> dialog = Open();
    ASSERT_TRUE(dialog->GetDialog());
    auto* list = Find<QComboBox>(*dialog, "printerList");
    EXPECT_EQ(list->count(), 3);
    EXPECT_EQ(list->currentText(), QStringLiteral("Studio Laser"));
    EXPECT_EQ(PLPT_PrintSystem::Get().PrinterName(*dialog->Printer()), QStringLiteral("Studio Laser"));
    EXPECT_TRUE(Find<QPushButton>(*dialog, "pageProps")->isEnabled());
    EXPECT_TRUE(Find<QRadioButton>(*dialog, "all")->isChecked());
    EXPECT_TRUE(Find<QRadioButton>(*dialog, "fullMovie")->isChecked());
    EXPECT_TRUE(Find<QRadioButton>(*dialog, "singlePage")->isChecked());
    // The frame fields belong to the frame range choice, so they stay disabled while all frames
    // are chosen.
    EXPECT_FALSE(Find<QLineEdit>(*dialog, "from")->isEnabled());
    // No file chosen yet: "printOutput" in Documents, PDF while "asPdf" is on.
    PL_FileSpec documents;
    // The expected path is built from the platform's Documents folder rather than written out,
    // since it differs between machines and users.
    documents.IFileSpec(PL_FileSpec::DocumentsFolder);
    documents.Add(UT_String("printOutput.pdf"));
    Find<QCheckBox>(*dialog, "printToFile")->setChecked(true);
    Find<QCheckBox>(*dialog, "asPdf")->setChecked(true);
    EXPECT_EQ(dialog->GetFileSpec().GetFilePath(), documents.GetFilePath());
    // Unticking the box changes only the kind: printOutput.pdf becomes printOutput.ps without a
    // new file being chosen.
    Find<QCheckBox>(*dialog, "asPdf")->setChecked(false);
    EXPECT_TRUE(Find<QLineEdit>(*dialog, "filename")->text().endsWith(QStringLiteral("printOutput.ps")));
    // The copies group is off because print to file is still ticked from above.
    EXPECT_FALSE(Find<QGroupBox>(*dialog, "copies")->isEnabled());
}

TEST_F(ExportPrinterDlgTest, no_printer_leaves_the_list_empty_and_page_setup_disabled)
{
    // With no test system set, Get() answers from the machine itself, so the result depends on
    // where the test runs.
    PLPT_PrintSystem::SetForTesting(nullptr);
    std::unique_ptr<EX_ExportPrinterDlg> dialog = Open();
    // The empty list can be checked only where no printers are installed; elsewhere the test is
    // skipped rather than failed.
    if (!PLPT_PrintSystem::Get().PrinterNames().isEmpty())
        GTEST_SKIP() << "this machine has printers";
    EXPECT_EQ(Find<QComboBox>(*dialog, "printerList")->count(), 0);
    EXPECT_FALSE(Find<QPushButton>(*dialog, "pageProps")->isEnabled());
    PLPT_PrintSystem::SetForTesting(&printers);
}

TEST_F(ExportPrinterDlgTest, typed_ranges_are_clamped_to_the_scene)
{
    std::unique_ptr<EX_ExportPrinterDlg> dialog = Open();
    Find<QRadioButton>(*dialog, "spCurrentScene")->click();
    // The typed numbers count only for a chosen frame range, so this comes before any typing.
    Find<QRadioButton>(*dialog, "frameRange")->click();
    struct Case
    {
        const char* from;
        const char* to;
        int first, last;
    };
    // The first case raises 0 to frame 1, and the second lowers 99 to the last frame, 10. In the
    // third, 7 lies past the end of 3, so the start is pulled down to 3 and one frame remains.
    const Case cases[] = {{"0", "4", 1, 4}, {"2", "99", 2, 10}, {"7", "3", 3, 3}};
    for (const Case& c : cases) {
        // The end is typed first so that the start is judged against the new end. In the third
        // case 7 meets an end of 3; typed first, it would still have met the 10 left by the second
        // case.
        Type(*dialog, "to", QLatin1String(c.to));
        Type(*dialog, "from", QLatin1String(c.from));
        EXPECT_EQ(dialog->RangeFrom(), c.first) << c.from << ".." << c.to;
        EXPECT_EQ(dialog->RangeTo(), c.last) << c.from << ".." << c.to;
        EXPECT_EQ(Find<QLineEdit>(*dialog, "from")->text(), QString::number(c.first));
    }
}

TEST_F(ExportPrinterDlgTest, selection_falls_back_to_all_and_individual_drawings_belong_to_the_current_level)
{
    // Set before the dialog opens, so that the free range choice is found unavailable below.
    document->settings.SetPlaybackFreeRange(false);
    std::unique_ptr<EX_ExportPrinterDlg> dialog = Open();
    auto* selection = Find<QRadioButton>(*dialog, "selection");
    auto* individual = Find<QCheckBox>(*dialog, "individDrawingsOnly");
    Find<QRadioButton>(*dialog, "dmCurrentLevel")->click();
    EXPECT_TRUE(individual->isEnabled());
    // Ticked while the current level is chosen, the only drawing choice in this test that enables
    // the box. The state set here is what has to come back at the end.
    individual->setChecked(true);
    Find<QRadioButton>(*dialog, "spCurrentScene")->click();
    EXPECT_FALSE(selection->isEnabled());
    EXPECT_FALSE(Find<QRadioButton>(*dialog, "freeRange")->isEnabled()) << "not a free range";
    EXPECT_TRUE(Find<QRadioButton>(*dialog, "all")->isChecked());
    // Leaving the current level both disables and clears the box, so a tick that no longer applies
    // is not shown. The earlier tick is kept aside and returns with the level.
    EXPECT_FALSE(individual->isEnabled());
    EXPECT_FALSE(individual->isChecked());
    Find<QRadioButton>(*dialog, "dmCurrentLevel")->click();
    EXPECT_TRUE(individual->isChecked()) << "its state is remembered";
}

TEST_F(ExportPrinterDlgTest, a_grid_reaches_the_printer_exporter_as_rows_and_columns_and_is_remembered)
{
    {
        // The inner scope destroys this dialog before the stored values are read and the next one
        // opens, so the second dialog can know the choices only through the preferences.
        std::unique_ptr<EX_ExportPrinterDlg> dialog = Open();
        Find<QRadioButton>(*dialog, "multiDrawings")->click();
        Find<QSpinBox>(*dialog, "layoutRowNum")->setValue(3);
        Find<QSpinBox>(*dialog, "layoutColNum")->setValue(4);
        Find<QCheckBox>(*dialog, "isSceneBorder")->setChecked(true);
        // Index 1 is a printer other than the default, so finding "Proof Printer" in the next
        // dialog proves the choice was stored and not merely defaulted.
        Find<QComboBox>(*dialog, "printerList")->setCurrentIndex(1);
        Find<QSpinBox>(*dialog, "numCopies")->setValue(3);
        Find<QCheckBox>(*dialog, "collate")->setChecked(true);
        Ok(*dialog);
        EXPECT_EQ(dialog->Result(), 1);
        EXPECT_EQ(dialog->Layout(), 1);
        EXPECT_FALSE(dialog->IsBookletExport());
        // Outside the booklet the dialog exports through its own printer exporter and not through
        // one from the list it was given.
        EXPECT_EQ(dialog->GetExporter().get(), dialog->PrinterExporter());
    }
    // Layout 1 is the several drawings choice. Ticked boxes are stored as the integer 1, which is
    // why one integer lookup serves all these keys.
    EXPECT_EQ(Stored("layout"), 1);
    EXPECT_EQ(Stored("layoutRowNum"), 3);
    EXPECT_EQ(Stored("layoutColNum"), 4);
    EXPECT_EQ(Stored("isSceneBorder"), 1);
    EXPECT_EQ(Stored("numberOfCopies"), 3);
    EXPECT_EQ(Stored("collateCopies"), 1);
    EXPECT_NE(Stored("printerPageSize"), -99) << "written, never read";
    // The next dialog starts from them.
    std::unique_ptr<EX_ExportPrinterDlg> again = Open();
    EXPECT_EQ(Find<QComboBox>(*again, "printerList")->currentText(), QStringLiteral("Proof Printer"));
    EXPECT_TRUE(Find<QRadioButton>(*again, "multiDrawings")->isChecked());
    EXPECT_EQ(Find<QSpinBox>(*again, "layoutRowNum")->value(), 3);
    EXPECT_EQ(Find<QSpinBox>(*again, "layoutColNum")->value(), 4);
    EXPECT_EQ(Find<QSpinBox>(*again, "numCopies")->value(), 3);
    EXPECT_TRUE(Find<QCheckBox>(*again, "collate")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(*again, "isSceneBorder")->isChecked());
}

TEST_F(ExportPrinterDlgTest, the_booklet_disables_the_file_and_asks_for_format_1029_on_a_landscape_printer)
{
    // Added before Open() because the dialog takes its booklet exporter from this list.
    exporters.emplace_back(new BookletExporter);
    // Declared before the dialog so that it is destroyed after it. A page orientation of 0 gives
    // the landscape printer expected below.
    OrientationPrefs landscape(0);
    std::unique_ptr<EX_ExportPrinterDlg> dialog = Open();
    Find<QRadioButton>(*dialog, "booklet")->click();
    EXPECT_FALSE(Find<QCheckBox>(*dialog, "printToFile")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>(*dialog, "browse")->isEnabled());
    Ok(*dialog);
    EXPECT_TRUE(dialog->IsBookletExport());
    EXPECT_EQ(dialog->GetComicStripExportFormatInfo(), 1029u);
    EXPECT_EQ(dialog->Orientation(), QPrinter::Landscape);
    // The booklet goes through the comic-page exporter from the list, unlike the other layouts,
    // which use the dialog's printer exporter.
    EXPECT_EQ(dialog->GetExporter().get(), exporters.back().get());
    // The cast holds because the last entry is the BookletExporter added at the top. The printer
    // is then read from the exporter itself, to show that the dialog passed its page on.
    auto* booklet = static_cast<EX_ComicPageExporter*>(exporters.back().get());
    EXPECT_EQ(booklet->GetPrinter()->pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(booklet->GetPrinter()->copyCount(), 1);
}

TEST_F(ExportPrinterDlgTest, a_print_file_must_be_in_a_folder_and_replacing_asks_first)
{
    // Takes the place of the message boxes: it records each text in shown and replies from
    // answers. In this test 1 accepts the question and 2 declines it.
    AnsweringMessages answers;
    std::unique_ptr<EX_ExportPrinterDlg> dialog = Open();
    Find<QCheckBox>(*dialog, "printToFile")->setChecked(true);
    Find<QCheckBox>(*dialog, "asPdf")->setChecked(true);
    // A missing folder is offered to be made; declined, the dialog stays.
    Browse(*dialog, temp.file("missing/sheet.pdf"));
    answers.answers = {2};
    Ok(*dialog);
    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_TRUE(answers.shown[0].text.ToQString().startsWith(
        QStringLiteral("The folder %1 does not exist.").arg(temp.file("missing"))));
    EXPECT_NE(dialog->Result(), 1);
    // Declining must leave the disk untouched, so the folder may not have been made before the
    // question was asked.
    EXPECT_FALSE(QFileInfo::exists(temp.file("missing")));
    // A folder is no file.
    answers.shown.clear();
    // The path is an existing folder, so neither the missing folder question nor the replace
    // question applies; the name itself is refused with a single message.
    Browse(*dialog, temp.path());
    Ok(*dialog);
    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_EQ(answers.shown[0].text, UT_String("Invalid File Name parameter.\n[E1100]"));
    EXPECT_NE(dialog->Result(), 1);

    const QString existing = temp.file("sheet.pdf");
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The content is a marker: it is read back at the end to show that agreeing to replace did not
    // empty or remove the file.
    file.write("old");
    file.close();
    Browse(*dialog, existing);
    answers.shown.clear();
    answers.answers = {2};
    Ok(*dialog);
    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_EQ(answers.shown[0].text, UT_String("sheet.pdf already exists.  Do you want to replace it?"));
    EXPECT_NE(dialog->Result(), 1) << "No keeps the dialog open";
    EXPECT_TRUE(QFile::exists(existing));

    // A file in a folder that cannot be written cannot be replaced: said
    // before anything is printed.
    {
        // The lock lasts for this block only. The last OK below needs the folder to be writable
        // again.
        CvnReadOnlyFolder locked(temp.path());
        // Where the lock has no effect on this system, the refusal cannot be provoked, so the
        // check is left out.
        if (locked.Effective()) {
            answers.shown.clear();
            answers.answers = {1};
            Ok(*dialog);
            // Two messages are expected: the replace question, answered with yes, and then the
            // error saying that the file cannot be written.
            ASSERT_EQ(answers.shown.size(), 2u);
            EXPECT_TRUE(answers.shown[1].text.ToQString().endsWith(QStringLiteral("[E1101]")));
            EXPECT_NE(dialog->Result(), 1);
        }
    }
    answers.shown.clear();
    answers.answers = {1};
    Ok(*dialog);
    EXPECT_EQ(dialog->Result(), 1);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("old")) << "Yes removes nothing: the print replaces the file once whole";
    EXPECT_EQ(dialog->Printer()->outputFileName(), existing);
}

TEST_F(ExportPrinterDlgTest, the_file_field_shows_a_local_path_and_takes_a_typed_one_with_the_kinds_extension)
{
    std::unique_ptr<EX_ExportPrinterDlg> dialog = Open();
    Find<QCheckBox>(*dialog, "printToFile")->setChecked(true);
    Find<QCheckBox>(*dialog, "asPdf")->setChecked(true);
    Browse(*dialog, temp.file("sheet.pdf"));
    QLineEdit* field = Find<QLineEdit>(*dialog, "filename");
    EXPECT_FALSE(field->isReadOnly());
    EXPECT_EQ(field->text(), temp.file("sheet.pdf"));
    // A bare name borrows what it lacks: the folder comes from the file shown, sheet.pdf, and the
    // extension from the ticked PDF box, which gives story.pdf in the same folder.
    Type(*dialog, "filename", QStringLiteral("story"));
    EXPECT_EQ(field->text(), temp.file("story.pdf")) << "beside the file shown, as a PDF";
    EXPECT_EQ(dialog->GetFileSpec().GetFilePath().ToQString(), temp.file("story.pdf"));
    Find<QCheckBox>(*dialog, "asPdf")->setChecked(false);
    EXPECT_EQ(field->text(), temp.file("story.ps"));
    // A name of the other print kind is taken as it stands, and the kind
    // follows it.
    Type(*dialog, "filename", temp.file("board.pdf"));
    EXPECT_EQ(field->text(), temp.file("board.pdf"));
    // The extension decides here: the box was unticked a moment ago, and typing board.pdf ticks it
    // again. Choosing board.ps through the file dialog works the same way in the other direction.
    EXPECT_TRUE(Find<QCheckBox>(*dialog, "asPdf")->isChecked());
    Browse(*dialog, temp.file("board.ps"));
    EXPECT_EQ(field->text(), temp.file("board.ps"));
    EXPECT_FALSE(Find<QCheckBox>(*dialog, "asPdf")->isChecked());
    // Set without editingFinished, as when OK is pressed straight from the field. The dialog must
    // read the field again on OK, or the output would still be board.ps.
    Find<QLineEdit>(*dialog, "filename")->setText(temp.file("sheet.pdf"));
    Ok(*dialog);
    EXPECT_EQ(dialog->Printer()->outputFileName(), temp.file("sheet.pdf")) << "the name typed before OK";
}

TEST_F(ExportPrinterDlgTest, the_frame_fields_show_this_scene_unless_a_frame_range_was_chosen)
{
    // An earlier print of four frames of another scene, all frames chosen.
    auto store = [](const char* key, int value) {
        PR_Preferences::GetInstance()->StoreUserPref(UT_String("ExportToPrinter"), UT_String(key), value);
    };
    // Range 0 means all frames. The stored 1 to 4 must then be ignored, because those numbers
    // belong to another scene and would cut this one short.
    store("range", 0);
    store("start", 1);
    store("end", 4);
    {
        std::unique_ptr<EX_ExportPrinterDlg> dialog = Open();
        EXPECT_EQ(Find<QLineEdit>(*dialog, "from")->text(), QStringLiteral("1"));
        EXPECT_EQ(Find<QLineEdit>(*dialog, "to")->text(), QStringLiteral("10")) << "the scene's ten frames";
    }
    // Range 1 is a chosen frame range, so now the stored numbers do count and 2 to 4 appears
    // instead of 1 to 10.
    store("range", 1);
    store("start", 2);
    store("end", 4);
    std::unique_ptr<EX_ExportPrinterDlg> dialog = Open();
    EXPECT_EQ(Find<QLineEdit>(*dialog, "from")->text(), QStringLiteral("2"));
    EXPECT_EQ(Find<QLineEdit>(*dialog, "to")->text(), QStringLiteral("4"));
}

TEST_F(ExportPrinterDlgTest, postscript_without_ghostscript_is_refused_before_printing)
{
    AnsweringMessages answers;
    std::unique_ptr<EX_ExportPrinterDlg> dialog = Open();
    Find<QCheckBox>(*dialog, "printToFile")->setChecked(true);
    Find<QCheckBox>(*dialog, "asPdf")->setChecked(false);
    Browse(*dialog, temp.file("story.ps"));
    // The switch is static and would carry over into other tests, so it is on only around the OK
    // press and is reset before any assertion can end the test.
    PLPT_PrintFile::SetGhostscriptMissingForTesting(true);
    Ok(*dialog);
    PLPT_PrintFile::SetGhostscriptMissingForTesting(false);
    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_TRUE(answers.shown[0].text.ToQString().contains(QStringLiteral("Ghostscript")));
    EXPECT_NE(dialog->Result(), 1);
}

TEST_F(ExportPrinterDlgTest, the_frames_follow_the_type_and_range)
{
    std::unique_ptr<EX_ExportPrinterDlg> dialog = Open();
    Find<QRadioButton>(*dialog, "spCurrentScene")->click();
    Find<QRadioButton>(*dialog, "frameRange")->click();
    Type(*dialog, "from", QStringLiteral("3"));
    Type(*dialog, "to", QStringLiteral("6"));
    Ok(*dialog);
    AS_SceneExportIterator frames;
    // The iterator is filled from the choices in the dialog. Both ends are included, so frames 3
    // to 6 make 4 frames.
    dialog->GetIterator(frames);
    EXPECT_EQ(frames.GetTotalNbOfFrames(), 4);
    // The current scene was chosen rather than the current level, so the iterator walks the scene.
    EXPECT_TRUE(frames.IsScenePlanning());
}

namespace {

// A comic-page exporter of JPEG pages that refuses names holding "taken".
class JpegPagesExporter : public EX_ComicPageExporter
{
public:
    // Offers a single JPEG format. Its extension is what turns the chosen names into .jpg below.
    void GetFormatsInfo(std::vector<FormatInfo>& formats) const override
    {
        FormatInfo info;
        info.formatId = 516;
        info.extension = UT_String("jpg");
        formats.push_back(info);
    }
    int GetSpportedPostExportOperations() const override { return 0; }
    // Refuses by looking for "taken" in the whole path, so a folder name holding that word would
    // be refused as well.
    bool CanUseFileNameFor(unsigned long, const UT_String& path) override
    {
        asked.push_back(path.ToQString());
        return !path.ToQString().contains(QLatin1String("taken"));
    }
    QStringList asked;

protected:
    QByteArray Encode() const override { return QByteArray(); }
};

} // namespace

TEST_F(ExportPrinterDlgTest, the_jpeg_name_is_asked_again_at_a_refused_name_and_remembered)
{
    // The raw pointer is kept only for comparison; the list owns the exporter from the next line
    // on.
    auto* pages = new JpegPagesExporter;
    exporters.emplace_back(pages);
    std::vector<UT_String> starts;
    // The first answer gets the format's extension in place of .png and is refused as taken.jpg.
    // The second has no extension, becomes comic.jpg and is accepted, so exactly two requests are
    // answered.
    std::deque<QString> answers{temp.file("taken.png"), temp.file("comic")};
    // The script refers to locals of this test and stays installed until TearDown, so it may be
    // called only while the test body runs. It notes where each request starts before answering.
    GUT_FileDialog::SetDialogScript([&](const GUT_FileDialog::DialogRequest& request) {
        starts.push_back(request.start);
        const QString answer = answers.front();
        answers.pop_front();
        return std::vector<UT_String>{UT_String(answer)};
    });
    PL_FileSpec file;
    UT_SharedPtr<EX_ExporterBase> chosen = EX_Export::DoExportToJpg(exporters, file, nullptr);
    EXPECT_EQ(chosen.get(), pages);
    // Stops the test here if there was no second request, since the next line reads its entry.
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[1], UT_String(temp.file("taken.jpg"))) << "asked again at the refused name";
    EXPECT_EQ(file.GetFilePath(), UT_String(temp.file("comic.jpg")));
    // The full accepted path is remembered, with its extension, and not just the folder.
    EXPECT_EQ(PR_Preferences::GetInstance()->LoadUserPref(UT_String("Export"), UT_String("UserPath"), UT_String()),
              UT_String(temp.file("comic.jpg")));
    // The program's list has no comic-page exporter: nothing is asked.
    exporters.pop_back();
    starts.clear();
    // Without a suitable exporter the result is null, and the empty starts shows that the file
    // dialog was not opened at all.
    EXPECT_FALSE(EX_Export::DoExportToJpg(exporters, file, nullptr));
    EXPECT_TRUE(starts.empty());
}

TEST_F(ExportPrinterDlgTest, page_setup_runs_for_the_printer_and_the_new_page_reaches_the_exporter)
{
    int runs = 0;
    // Stands in for the system's page setup dialog: it turns the page and returns true, as if the
    // user had accepted.
    PLPT_PageSetup::SetRunner([&runs](QPrinter& printer, QWidget*) {
        ++runs;
        printer.setPageOrientation(QPageLayout::Landscape);
        return true;
    });
    std::unique_ptr<EX_ExportPrinterDlg> dialog = Open();
    Find<QPushButton>(*dialog, "pageProps")->click();
    // Removed as soon as the click has returned, because the runner holds a reference to the local
    // counter.
    PLPT_PageSetup::SetRunner(nullptr);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(dialog->Orientation(), QPrinter::Landscape);
    Ok(*dialog);
    EXPECT_EQ(Stored("orientation"), int(QPrinter::Landscape));
    // The exporter's cells are laid on the landscape page.
    const QRectF page =
        dialog->Printer()->pageLayout().paintRectPixels(dialog->Printer()->resolution());
    // The check is made on the paint area in pixels at the printer's resolution. It is wider than
    // tall only if the new orientation reached the printer itself and not just the stored value.
    EXPECT_GT(page.width(), page.height());
}

TEST_F(ExportPrinterDlgTest, the_file_path_and_browse_are_usable_only_while_print_to_file_is_ticked)
{
    // The unticked pass runs first, so the ticked one opens from a stored "off" and has to replace
    // it.
    for (const bool toFile : {false, true}) {
        SCOPED_TRACE(toFile ? "print to file ticked" : "print to file off");
        {
            std::unique_ptr<EX_ExportPrinterDlg> dialog = Open();
            QCheckBox* box = Find<QCheckBox>(*dialog, "printToFile");
            // setChecked emits toggled only on a change. Going to the opposite state first makes
            // the second call a real change, whatever state the dialog opened in.
            box->setChecked(!toFile);
            box->setChecked(toFile);
            // Every layout but the booklet leaves the choice to the box.
            for (const char* layout : {"singlePage", "multiDrawings", "flipbook", "singlePage"}) {
                SCOPED_TRACE(layout);
                Find<QRadioButton>(*dialog, layout)->click();
                EXPECT_EQ(Find<QLineEdit>(*dialog, "filename")->isEnabled(), toFile);
                EXPECT_EQ(Find<QPushButton>(*dialog, "browse")->isEnabled(), toFile);
                EXPECT_EQ(Find<QCheckBox>(*dialog, "asPdf")->isEnabled(), toFile);
            }
            // Gives OK a file name in an existing folder, so that no question about a missing
            // folder can keep the dialog open.
            Find<QLineEdit>(*dialog, "filename")->setText(temp.file("pages.pdf"));
            // Pressing OK stores the choices, and the end of the block destroys the dialog, so the
            // next one has only the preferences to go by.
            Ok(*dialog);
        }
        // Opened again, the dialog comes back as it was left.
        std::unique_ptr<EX_ExportPrinterDlg> again = Open();
        EXPECT_EQ(Find<QCheckBox>(*again, "printToFile")->isChecked(), toFile);
        // The fields must match the restored box as soon as the dialog opens, without any click to
        // bring them up to date.
        EXPECT_EQ(Find<QLineEdit>(*again, "filename")->isEnabled(), toFile);
        EXPECT_EQ(Find<QPushButton>(*again, "browse")->isEnabled(), toFile);
    }
}
