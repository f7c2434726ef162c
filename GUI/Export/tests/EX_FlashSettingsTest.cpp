// The SWF options: how each settings mode chooses and stores them, the
// settings dialog driven through its widgets, and what the export writes
// and reports with them.
#include "GUI/Export/EX_FlashSettingsDialog.h"
#include "GUI/Resources/PR_PreferenceAccess.h"
#include "GUI/Widgets/UI_OKCancelButtons.h"
#include "Service/Export/EX_FlashExporter.h"
#include "Service/Scene/AS_SceneTransition.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_Progress.h"
#include "TestSupport/Resources/ShippedFormsTest.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/Utilities/RecordingMessageHandler.h"

#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QValidator>

#include <gtest/gtest.h>

namespace {

// Checks the six SWF options on their way from the preferences or a settings dialog through
// PrepareExport into the written file. The options travel through the tests as lists of int in the
// order of this array: quality, protect, clip, palette, compression, preloader. Store and Stored
// write and read the preferences in that order, Values reads the exporter's options, and
// ScriptedDialog gives its answers, so the lists can be compared directly. PrepareExport chooses
// the options by settings mode and must succeed before DoExport writes the movie and its size
// report.
const char* const kKeys[] = {"FlashJpegQuality", "FlashProtectMovie", "FlashClip",
                             "FlashPalette",     "FlashCompression",  "IncludePreloader"};

// A settings dialog that answers at once with the values it was given to
// return, after recording those it was shown.
struct ScriptedDialog : EX_FlashSettingsDialogIntrf
{
    int Exec() override
    {
        // The values set by the exporter are recorded before the answers overwrite the same
        // fields. The answers are put in place even when result is 0, so the cancelled case also
        // shows that the exporter does not take them over.
        shown = {quality, protect, clip, palette, compress, preloader};
        quality = answer[0];
        protect = answer[1];
        clip = answer[2];
        palette = answer[3];
        compress = answer[4];
        preloader = answer[5];
        return result;
    }
    int Result() const override { return result; }
    void Show() override {}
    void Hide() override {}
    bool IsVisible() const override { return false; }
    void SetJpegQuality(int v) override { quality = v; }
    void SetProtectMovie(bool v) override { protect = v; }
    void SetExportClip(bool v) override { clip = v; }
    void SetExportPalette(bool v) override { palette = v; }
    void SetKompress(bool v) override { compress = v; }
    void SetIncludePreloader(bool v) override { preloader = v; }
    int GetJpegQuality() const override { return quality; }
    bool GetProtectMovie() const override { return protect; }
    bool GetExportClip() const override { return clip; }
    bool GetExportPalette() const override { return palette; }
    bool GetKompress() const override { return compress; }
    bool GetIncludePreloader() const override { return preloader; }

    // Outside the range of a quality, so a dialog opened without SetJpegQuality would show up as
    // -1 in shown.
    int quality = -1;
    bool protect = false, clip = false, palette = false, compress = false, preloader = false;
    std::vector<int> shown;
    // In the order of kKeys: quality 55, protected, no clip, palette, compressed, no preloader.
    std::vector<int> answer{55, 1, 0, 1, 1, 0};
    // Returned by Exec: 1 stands for accepted, 0 for cancelled.
    int result = 1;
};

// Cancels once the export has asked `after` times.
struct CancellingProgress : UT_Progress
{
    void SetRange(unsigned, unsigned, unsigned) override {}
    unsigned GetLower() const override { return 0; }
    unsigned GetUpper() const override { return 0; }
    unsigned GetStep() const override { return 1; }
    void NextStep() override {}
    // The count goes up before the comparison: with after at 0 the first question already gets a
    // yes, with 3 the first three get a no and the fourth a yes. The counter is mutable because
    // the method is const.
    bool Cancelled() const override { return ++asked > after; }
    void SetPos(unsigned) override {}
    unsigned GetPos() const override { return 0; }
    void PeekAndPump() override {}
    void SetMsg(const UT_String&) override {}
    void setCaption(const UT_String&) override {}
    void Show() override {}
    void Hide() override {}
    int after = 0;
    mutable int asked = 0;
};

class FlashSettingsTest : public ShippedFormsTest
{
protected:
    void SetUp() override
    {
        ShippedFormsTest::SetUp();
        // Install hands back the access it replaces, and TearDown puts that one back. The new one
        // is a member of the fixture and must not stay installed after it.
        previous = UT_PreferenceAccess::Install(&access);
        // Two scenes, so that there is a boundary at which a transition can be set.
        project = SceneTests::BuildProject("scene Main\n"
                                           "vector Walk: A A B B C\n"
                                           "scene Second\n"
                                           "vector Run: D D E\n");
        // The rate of 12 is read back from the header of the written movie further down.
        project->SettingsChanged(12, 64, 48);
        frames.InitIterator(project.get(), AS_SceneExportIterator::eWholeProject);
    }
    void TearDown() override
    {
        UT_PreferenceAccess::Install(previous);
        ShippedFormsTest::TearDown();
    }
    static PR_Preferences* Prefs() { return PR_Preferences::GetInstance(); }
    // The index runs into kKeys, so values may hold at most six entries. A shorter list leaves the
    // remaining keys as they are.
    void Store(const std::vector<int>& values)
    {
        for (std::size_t i = 0; i < values.size(); ++i)
            Prefs()->StoreUserPref(UT_String("Export"), UT_String(kKeys[i]), values[i]);
    }
    std::vector<int> Stored()
    {
        std::vector<int> values;
        // The default of -99 is no valid option, so a key that was not stored cannot be mistaken
        // for one that holds 0.
        for (const char* key : kKeys)
            values.push_back(Prefs()->LoadUserPref(UT_String("Export"), UT_String(key), -99));
        return values;
    }
    // The order must stay that of kKeys, or the comparisons with Stored and with the expected
    // lists would match the wrong options.
    static std::vector<int> Values(const EX_FlashExporter::Options& o)
    {
        return {int(o.jpegQuality), o.protect, o.exportClip, o.exportPalette, o.compress, o.preloader};
    }
    PL_FileSpec File(const char* name) { return PL_FileSpec(UT_String(temp.file(name))); }

    PR_PreferenceAccess access;
    UT_PreferenceAccess* previous = nullptr;
    // Declared before frames and so destroyed after it, because the iterator is set up with a
    // pointer to this project.
    std::unique_ptr<CAnimationSetObj> project;
    AS_SceneExportIterator frames;
};

} // namespace

TEST_F(FlashSettingsTest, a_stored_quality_is_kept_between_0_and_100)
{
    // Values outside the range move to the nearer end: 150 becomes 100 and -5 becomes 0 rather
    // than some large number. 57 and the limit 100 itself stay.
    const std::pair<int, int> cases[] = {{150, 100}, {-5, 0}, {57, 57}, {100, 100}};
    for (const auto& [stored, loaded] : cases) {
        Prefs()->StoreUserPref(UT_String("Export"), UT_String("FlashJpegQuality"), stored);
        EX_FlashExporter exporter;
        exporter.LoadSettings();
        EXPECT_EQ(int(exporter.GetOptions().jpegQuality), loaded) << stored;
    }
}

TEST_F(FlashSettingsTest, each_settings_mode_chooses_and_stores_the_options_as_it_should)
{
    // The three lists differ in their quality, 30, 80 and 55, so a wrong result tells at once
    // which source it came from.
    const std::vector<int> saved{30, 1, 1, 0, 1, 1};
    const std::vector<int> defaults{80, 0, 0, 0, 0, 0};
    const std::vector<int> answered{55, 1, 0, 1, 1, 0};
    struct Case
    {
        const char* name;
        int settings;
        int dialogResult;
        bool prepared;
        std::vector<int> options;
        std::vector<int> stored;
    };
    // In the cancelled case PrepareExport returns false, yet the options hold the saved values:
    // they were loaded to fill the dialog, and its answers were dropped.
    const Case cases[] = {
        {"0: the defaults, stored over the saved ones", 0, 1, true, defaults, defaults},
        {"1: the saved ones, nothing stored", 1, 1, true, saved, saved},
        {"2 accepted: the answers, stored", 2, 1, true, answered, answered},
        {"2 cancelled: nothing", 2, 0, false, saved, saved},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew in each round, because mode 0 and an accepted dialog overwrite the
        // preferences.
        Store(saved);
        ScriptedDialog dialog;
        dialog.result = c.dialogResult;
        EX_FlashExporter exporter;
        EXPECT_EQ(exporter.PrepareExport(0, File("a.swf"), frames, nullptr, c.settings, &dialog, 0,
                                         EX_ExporterBase::eDefaultVideo),
                  c.prepared);
        EXPECT_EQ(Values(exporter.GetOptions()), c.options);
        EXPECT_EQ(Stored(), c.stored);
        // The dialog must open with the saved values, both when it is accepted and when it is
        // cancelled afterwards.
        if (c.settings == 2) {
            EXPECT_EQ(dialog.shown, saved);
        }
    }
    // Mode 2 without a settings dialog refuses rather than guessing.
    EX_FlashExporter exporter;
    EXPECT_FALSE(exporter.PrepareExport(0, File("a.swf"), frames, nullptr, 2, nullptr, 0,
                                        EX_ExporterBase::eDefaultVideo));
    // The last round was the cancelled one, so the saved list was still in the preferences, and
    // the refusal must leave it there.
    EXPECT_EQ(Stored(), saved);
}

TEST_F(FlashSettingsTest, the_dialog_keeps_the_quality_slider_and_number_in_step)
{
    EX_FlashSettingsDialog dialog(nullptr);
    QDialog* window = dialog.GetDialog();
    ASSERT_TRUE(window);
    auto* slider = window->findChild<QSlider*>(QStringLiteral("m_slJpegQuality"));
    auto* edit = window->findChild<QLineEdit*>(QStringLiteral("m_leJpegQuality"));
    ASSERT_TRUE(slider && edit);
    // The range and what it means stand beside the number.
    EXPECT_EQ(slider->minimum(), 0);
    EXPECT_EQ(slider->maximum(), 100);
    auto* range = window->findChild<QLabel*>(QStringLiteral("qualityRange"));
    ASSERT_TRUE(range);
    EXPECT_EQ(range->text(), QStringLiteral("0 is the smallest file, 100 the best picture"));
    dialog.SetJpegQuality(80);
    EXPECT_EQ(edit->text(), QStringLiteral("80"));
    // Typing 57 moves the slider; the slider writes its value back.
    edit->setText(QString());
    // Does by hand what a key press does: validate, set the text, then emit textEdited, which
    // setText does not emit. The slider goes to 5 and then to 57; the second digit is added to the
    // text the slider wrote back.
    for (const QChar c : QStringLiteral("57")) {
        QString text = edit->text() + c;
        int at = text.size();
        // The text after the first digit must pass as well, or a user could not type the second.
        ASSERT_NE(edit->validator()->validate(text, at), QValidator::Invalid);
        edit->setText(text);
        emit edit->textEdited(text);
    }
    EXPECT_EQ(slider->value(), 57);
    EXPECT_EQ(dialog.GetJpegQuality(), 57);
    // The other direction: moving the slider rewrites the number without any typing.
    slider->setValue(12);
    EXPECT_EQ(edit->text(), QStringLiteral("12"));
    // A number past 100 stops the slider at its end, which the edit then shows.
    edit->setText(QStringLiteral("101"));
    emit edit->textEdited(QStringLiteral("101"));
    EXPECT_EQ(slider->value(), 100);
    EXPECT_EQ(edit->text(), QStringLiteral("100"));
    // Letters and signs are refused by the edit.
    for (QString refused : {QStringLiteral("a"), QStringLiteral("5x"), QStringLiteral("-1")}) {
        // validate takes the text and the cursor position by reference, so both have to be
        // variables and the loop works on a copy of the text.
        int at = refused.size();
        EXPECT_EQ(edit->validator()->validate(refused, at), QValidator::Invalid) << refused.toStdString();
    }
    // The five flags go to their boxes and back.
    const std::pair<const char*, void (EX_FlashSettingsDialog::*)(bool)> boxes[] = {
        {"m_chProtect", &EX_FlashSettingsDialog::SetProtectMovie},
        {"m_chExportClip", &EX_FlashSettingsDialog::SetExportClip},
        {"m_chExportPalette", &EX_FlashSettingsDialog::SetExportPalette},
        {"m_chCompress", &EX_FlashSettingsDialog::SetKompress},
        {"m_chIncludePreloader", &EX_FlashSettingsDialog::SetIncludePreloader},
    };
    // The boxes are switched on one after the other and stay on, so the getters after the loop
    // must all return true together.
    for (const auto& [name, set] : boxes) {
        auto* box = window->findChild<QCheckBox*>(QLatin1String(name));
        ASSERT_TRUE(box) << name;
        (dialog.*set)(true);
        EXPECT_TRUE(box->isChecked()) << name;
    }
    EXPECT_TRUE(dialog.GetProtectMovie() && dialog.GetExportClip() && dialog.GetExportPalette()
                && dialog.GetKompress() && dialog.GetIncludePreloader());
}

TEST_F(FlashSettingsTest, the_real_dialog_answered_by_the_user_sets_the_options)
{
    // A known start with all flags off, so that the two changes made in the dialog stand out in
    // the stored list.
    Store({80, 0, 0, 0, 0, 0});
    EX_FlashSettingsDialog dialog(nullptr);
    // Queued before PrepareExport, which does not return until the dialog is closed. The timer
    // fires once the dialog's own event loop runs, and the click on OK then ends it.
    QTimer::singleShot(0, [&dialog] {
        QDialog* window = dialog.GetDialog();
        window->findChild<QLineEdit*>(QStringLiteral("m_leJpegQuality"))->setText(QStringLiteral("40"));
        // setText alone sends no textEdited, the signal that takes a typed number over to the
        // slider.
        emit window->findChild<QLineEdit*>(QStringLiteral("m_leJpegQuality"))->textEdited(QStringLiteral("40"));
        window->findChild<QCheckBox*>(QStringLiteral("m_chCompress"))->setChecked(true);
        window->findChild<UI_OKCancelButtons*>(QStringLiteral("m_OKCancelButtons"))->getOKButton()->click();
    });
    EX_FlashExporter exporter;
    ASSERT_TRUE(exporter.PrepareExport(0, File("a.swf"), frames, nullptr, 2, &dialog, 0,
                                       EX_ExporterBase::eDefaultVideo));
    // 40 and the compression flag come from the dialog; the other four are the stored values
    // unchanged.
    EXPECT_EQ(Stored(), (std::vector<int>{40, 0, 0, 0, 1, 0}));
}

TEST_F(FlashSettingsTest, transitions_are_left_out_and_only_a_plain_movie_reports_its_sizes)
{
    AS_SceneTransition::Data fade;
    fade.m_type = AS_SceneTransition::eFade;
    fade.m_thisDuration = 2;
    fade.m_blankDuration = 1;
    fade.m_thatDuration = 2;
    project->GetDopeSheetAt(0)->GetTransition().SetData(fade);
    // A second iterator for the same project, so that frames stays set up without transitions and
    // both can be exported in turn.
    AS_SceneExportIterator withTransitions;
    withTransitions.initExportwithTransitions(project.get());
    // Makes sure the comparison below means something: without any transitions in the iterator,
    // equal files would prove nothing.
    ASSERT_TRUE(withTransitions.WithTransitions());
    struct Case
    {
        const char* name;
        const AS_SceneExportIterator* frames;
        int compression;
        bool report;
    };
    // The plain case has to come first: it fills plainBytes, which the case with transitions is
    // compared with.
    const Case cases[] = {
        {"plain", &frames, 0, true},
        {"with transitions", &withTransitions, 0, true},
        {"compressed", &frames, 1, false},
    };
    QByteArray plainBytes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The compression reaches the exporter through the preferences, because mode 1 below takes
        // the saved options.
        Store({80, 0, 0, 0, c.compression, 0});
        const PL_FileSpec file = File(c.name);
        EX_FlashExporter exporter;
        ASSERT_TRUE(exporter.PrepareExport(0, file, *c.frames, nullptr, 1, nullptr, 0,
                                           EX_ExporterBase::eDefaultVideo));
        UT_String report;
        const int option = 0;
        ASSERT_TRUE(exporter.DoExport(nullptr, &report, option, EX_ExporterBase::eDefaultVideo));
        // The compressed movie must still export, but leave the report empty.
        EXPECT_EQ(!report.empty(), c.report);
        if (c.report) {
            EXPECT_TRUE(report.ToQString().contains(QStringLiteral("Detailed size report: (bytes)")));
        }
        QFile written(file.GetFilePath().ToQString());
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const QByteArray bytes = written.readAll();
        if (c.frames == &frames && c.compression == 0)
            plainBytes = bytes;
        if (c.frames == &withTransitions) {
            // The same movie as without them: the scenes one after the other.
            EXPECT_EQ(bytes, plainBytes);
        }
        // In a compressed SWF the bytes from the frame rectangle on are packed, so these fields
        // can be read from the plain files only.
        if (c.compression == 0) {
            // Header: signature, version, length, frame rectangle, rate, count.
            ASSERT_GT(bytes.size(), 20);
            // The rectangle starts at byte 8 with five bits that give the width of its four
            // fields. With a width of 15 it takes 5 + 60 = 65 bits, rounded up to 9 bytes, so the
            // rate starts at byte 17. The whole frames of the rate are in its second byte, 18, and
            // the count follows in 19 and 20, low byte first.
            const int nbits = quint8(bytes[8]) >> 3;
            const int at = 8 + (5 + 4 * nbits + 7) / 8;
            EXPECT_EQ(quint8(bytes[at + 1]), 12) << "frame rate";
            EXPECT_EQ(quint8(bytes[at + 2]) | quint8(bytes[at + 3]) << 8, frames.GetTotalNbOfFrames());
        }
    }
}

TEST_F(FlashSettingsTest, a_cancel_during_the_export_writes_neither_movie_nor_page)
{
    const PL_FileSpec file = File("cancelled.swf");
    EX_FlashExporter exporter;
    // Asks for the page too, so that its absence after the cancel says something about the cancel.
    exporter.SetWebPage(true);
    ASSERT_TRUE(exporter.PrepareExport(0, file, frames, nullptr, 0, nullptr, 0, EX_ExporterBase::eDefaultVideo));
    // Cancels once at the first question and once after three have been answered no. One
    // PrepareExport serves both exports.
    for (int after : {0, 3}) {
        CancellingProgress progress;
        progress.after = after;
        UT_String report;
        const int option = 0;
        EXPECT_FALSE(exporter.DoExport(&progress, &report, option, EX_ExporterBase::eDefaultVideo)) << after;
        EXPECT_FALSE(QFile::exists(file.GetFilePath().ToQString()));
        // The page would lie beside the movie under the same name, ending in html.
        EXPECT_FALSE(QFile::exists(temp.file("cancelled.html")));
    }
}

TEST_F(FlashSettingsTest, writer_warnings_show_in_one_box_after_writing_and_leave_out_the_size_report)
{
    // 120 frames a second cannot be stored in SWF: the writer warns.
    project->SettingsChanged(120, 64, 48);
    Store({80, 0, 0, 0, 0, 0});
    const PL_FileSpec file = File("fast.swf");
    EX_FlashExporter exporter;
    ASSERT_TRUE(exporter.PrepareExport(0, file, frames, nullptr, 1, nullptr, 0, EX_ExporterBase::eDefaultVideo));
    // In place before DoExport, because the box with the warnings comes up inside that call.
    RecordingMessageHandler boxes;
    UT_String report;
    const int option = 0;
    // A warning does not fail the export: DoExport still returns true.
    ASSERT_TRUE(exporter.DoExport(nullptr, &report, option, EX_ExporterBase::eDefaultVideo));
    EXPECT_TRUE(QFile::exists(file.GetFilePath().ToQString())) << "written before the box";
    ASSERT_EQ(exporter.GetWarnings().size(), 1u);
    ASSERT_EQ(boxes.shown.size(), 1u);
    // The box shows the warning followed by a line end, even when it is the only one.
    EXPECT_EQ(boxes.shown[0].text, UT_String(exporter.GetWarnings()[0].ToQString() + QLatin1Char('\n')));
    EXPECT_TRUE(report.empty()) << "a warning leaves out the size report";
}
