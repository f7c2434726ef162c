// The export dialog driven through its widgets, its result holder's frames,
// and the driver's questions, limits and follow-ups.
#include "GUI/Export/EX_Export.h"
#include "GUI/Export/EX_ExportDialog.h"
#include "GUI/Export/tests/ExportTestSupport.h"
#include "GUI/Export/EX_WebExporter.h"
#include "GUI/Resources/PR_PreferenceAccess.h"
#include "Platform/Movies/PLMV_MovieExport.h"

#include "GUI/ScenePlanning/SPO_SettingsMgr.h"
#include "GUI/Widgets/UI_OKCancelButtons.h"
#include "GUI/Windows/GUT_FileDialog.h"
#include "GUI/Windows/QUI_AppServices.h"
#include "Service/Export/EX_FlashExporter.h"
#include "Service/Export/EX_QuickTimeExporter.h"
#include "Service/Persistence/QUI_DocumentInterface.h"
#include "Service/Scene/AS_SceneTransition.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_Progress.h"
#include "TestSupport/Resources/ShippedFormsTest.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/Utilities/RecordingMessageHandler.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>

namespace {

using ExportTests::AnsweringMessages;
using ExportTests::TestDocument;
using ExportTests::TestServices;

// A progress that records what the driver set and never cancels.
struct RecordingProgress : UT_Progress
{
    // Keeps the last range set and drops the step, so GetStep answers 1 whatever the driver asked
    // for. The upper bound is also copied through seenUpper when a test has set it; a test that
    // leaves it null just loses the number.
    void SetRange(unsigned lower, unsigned upper, unsigned) override
    {
        this->lower = lower;
        this->upper = upper;
        if (seenUpper)
            *seenUpper = upper;
    }
    unsigned GetLower() const override { return lower; }
    unsigned GetUpper() const override { return upper; }
    unsigned GetStep() const override { return 1; }
    // A step taken this way is not counted: pos changes through SetPos alone.
    void NextStep() override {}
    // A constant no lets an export run to its end, so a test can check the written file and the
    // final messages.
    bool Cancelled() const override { return false; }
    void SetPos(unsigned p) override { pos = p; }
    unsigned GetPos() const override { return pos; }
    void PeekAndPump() override {}
    void SetMsg(const UT_String&) override {}
    void setCaption(const UT_String&) override {}
    void Show() override { ++shows; }
    void Hide() override { ++hides; }
    unsigned lower = 0, upper = 0, pos = 0;
    int shows = 0, hides = 0;
    // Outlives the progress, which the export deletes when it ends.
    unsigned* seenUpper = nullptr;
};

// Fixture for tests that work the dialog by the object names of its widgets, as a user would. The
// project has one scene of ten frames (A A B B C C D D E E), which is where the 10 in the frame
// fields and frame counts comes from. Preferences written in a test before it builds a dialog are
// what that dialog starts from.
class ExportDialogTest : public ShippedFormsTest
{
protected:
    // Builds from the bottom up: the document takes the project, the services take the document,
    // and only then are the services installed for the code under test to find.
    void SetUp() override
    {
        ShippedFormsTest::SetUp();
        project = SceneTests::BuildProject("scene Main\n"
                                           "vector Walk: A A B B C C D D E E\n");
        // The global is a plain pointer into `project`, which stays the owner; TearDown clears it
        // while the project still exists.
        CAnimationSetObj::s_pAS = project.get();
        document = std::make_unique<TestDocument>(project.get());
        services.document = document.get();
        QUI_AppServices::Install(&services);
        // The order counts: the dialog lists the formats of its exporters in turn, so Flash Movie
        // is entry 0, the one chosen when a stored format is unknown.
        exporters.emplace_back(new EX_FlashExporter);
        exporters.emplace_back(new EX_QuickTimeExporter);
    }
    // The hooks are static and outlive a test, while the lambdas put into them often capture
    // locals of the test body by reference. Those locals are gone by now, so the hooks are emptied
    // before another test can call them. The services and the current project are reset here too,
    // ahead of the members they point to being destroyed.
    void TearDown() override
    {
        GUT_FileDialog::SetDialogScript(nullptr);
        EX_Export::SetDialogFactory(nullptr);
        EX_Export::SetProgressMaker(nullptr);
        QUI_AppServices::Install(nullptr);
        CAnimationSetObj::s_pAS = nullptr;
        ShippedFormsTest::TearDown();
    }

    // Searches the dialog's whole widget tree by object name and type. The result is null when the
    // dialog has no window, when the name is unknown, or when the widget of that name is not a T.
    template <class T>
    static T* Find(EX_ExportDialog& dialog, const char* name)
    {
        return dialog.GetDialog() ? dialog.GetDialog()->findChild<T*>(QLatin1String(name)) : nullptr;
    }
    // Sets the entry and then emits activated() by hand, because Qt sends that signal for a user's
    // choice and not for setCurrentIndex(). An unknown text fails the test, but an ASSERT in a
    // helper leaves just the helper: the calling test goes on with the old format.
    static void ChooseFormat(EX_ExportDialog& dialog, const QString& text)
    {
        QComboBox* combo = Find<QComboBox>(dialog, "exportFormat");
        ASSERT_TRUE(combo);
        const int index = combo->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    // Works for push buttons, radio buttons and check boxes alike. QAbstractButton::click() does
    // nothing on a disabled button, so tests that depend on the click check isEnabled() first. It
    // also returns only when the slots have run: if a slot opens a modal dialog, whatever answers
    // that dialog must be queued beforehand.
    static void Click(EX_ExportDialog& dialog, const char* name)
    {
        QAbstractButton* button = Find<QAbstractButton>(dialog, name);
        ASSERT_TRUE(button) << name;
        button->click();
    }
    // setText() does not send editingFinished(), which Qt emits on Return or when the field loses
    // focus, so it is emitted here. A test that wants text left unconfirmed calls setText()
    // itself.
    static void Type(EX_ExportDialog& dialog, const char* name, const QString& text)
    {
        QLineEdit* edit = Find<QLineEdit>(dialog, name);
        ASSERT_TRUE(edit) << name;
        edit->setText(text);
        emit edit->editingFinished();
    }
    // Picks `path` through the Browse button's save dialog.
    static void Browse(EX_ExportDialog& dialog, const QString& path)
    {
        // The script gives the same single path to whatever request arrives. It is set for this
        // one click and taken out right after, so a later file dialog does not get this path by
        // accident.
        GUT_FileDialog::SetDialogScript(
            [path](const GUT_FileDialog::DialogRequest&) { return std::vector<UT_String>{UT_String(path)}; });
        Click(dialog, "browse");
        GUT_FileDialog::SetDialogScript(nullptr);
    }
    // Presses the real OK button, so the dialog's own checks run: it may ask questions, refuse and
    // stay open, or accept. Callers learn which from GetResult() or from the recorded messages.
    static void Ok(EX_ExportDialog& dialog)
    {
        auto* bar = Find<UI_OKCancelButtons>(dialog, "m_OKCancelButtons");
        ASSERT_TRUE(bar && bar->getOKButton());
        bar->getOKButton()->click();
    }
    // Reads from the "Export" section. The fallback of -99 is unlike the values the tests expect,
    // so a key that was not stored cannot pass for a stored 0 or 1.
    int StoredInt(const char* key, int fallback = -99)
    {
        return PR_Preferences::GetInstance()->LoadUserPref(UT_String("Export"), UT_String(key), fallback);
    }

    // Members are destroyed in reverse order, so the document, which was given the project's
    // pointer, goes before the project. Keep the project declared first.
    std::unique_ptr<CAnimationSetObj> project;
    std::unique_ptr<TestDocument> document;
    TestServices services;
    EX_ExportDialogInterface::ExporterList exporters;
};

} // namespace

TEST_F(ExportDialogTest, the_formats_are_the_exporters_offered_ones_then_the_two_web_targets)
{
    EX_ExportDialog dialog(exporters, project.get(), nullptr);
    QComboBox* combo = Find<QComboBox>(dialog, "exportFormat");
    ASSERT_TRUE(combo);
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    // Compared as one list, so a missing, extra or moved entry fails. The texts matter beyond the
    // display: ChooseFormat finds entries by them, and the chosen one is stored as the "Format"
    // preference.
    EXPECT_EQ(texts, QStringList({"Flash Movie", "QuickTime Movie", "AVI", "DV Stream", "Image Sequence", "YouTube", "Facebook"}));
}

TEST_F(ExportDialogTest, a_web_target_takes_the_quicktime_movie_with_default_settings_and_no_player)
{
    EX_ExportDialog dialog(exporters, project.get(), nullptr);
    QCheckBox* launch = Find<QCheckBox>(dialog, "_launchPlayer");
    ChooseFormat(dialog, "Flash Movie");
    ASSERT_TRUE(launch->isEnabled());
    // Ticked first, so that the unticked box expected under YouTube is the work of the format
    // change and not the state the dialog opened with.
    launch->setChecked(true);
    ChooseFormat(dialog, "YouTube");
    EXPECT_FALSE(Find<QPushButton>(dialog, "customize")->isEnabled());
    EXPECT_FALSE(Find<QComboBox>(dialog, "exportSettings")->isEnabled());
    // The entry's data, not its position, tells the settings apart: 0 is the default settings, and
    // 2 is the custom ones that an accepted Customize selects.
    EXPECT_EQ(Find<QComboBox>(dialog, "exportSettings")->currentData().toInt(), 0);
    EXPECT_FALSE(launch->isEnabled());
    EXPECT_FALSE(launch->isChecked());
    EXPECT_TRUE(Find<QLineEdit>(dialog, "filename")->text().endsWith(".mov"));
    // The list shows YouTube, yet the format id is the plain QuickTime movie's. IsWebTarget() is
    // what tells the two cases apart, so code that looks at GetFormat() alone would miss the
    // upload.
    EXPECT_EQ(dialog.GetFormat(), EX_QuickTimeExporter::kMovieFormat);
    EXPECT_TRUE(dialog.IsWebTarget());
    // A playable format again gives the box back, with the state it had.
    ChooseFormat(dialog, "QuickTime Movie");
    EXPECT_TRUE(launch->isEnabled());
    EXPECT_TRUE(Find<QLineEdit>(dialog, "filename")->text().endsWith(".mov"));
    ChooseFormat(dialog, "Flash Movie");
    EXPECT_TRUE(Find<QLineEdit>(dialog, "filename")->text().endsWith(".swf"));
}

TEST_F(ExportDialogTest, a_web_target_proposes_a_name_no_file_has_and_another_format_brings_the_chosen_one_back)
{
    EX_ExportDialog dialog(exporters, project.get(), nullptr);
    ChooseFormat(dialog, "QuickTime Movie");
    // Gives the dialog a folder and a name chosen by the user. The web proposals are expected in
    // that same folder, and this very path is expected back at the end.
    Browse(dialog, temp.file("clip.mov"));
    ChooseFormat(dialog, "YouTube");
    QLineEdit* field = Find<QLineEdit>(dialog, "filename");
    const QString first = field->text();
    EXPECT_TRUE(first.startsWith(temp.path() + QLatin1Char('/'))) << first.toStdString();
    EXPECT_TRUE(first.endsWith(QStringLiteral(" for YouTube.mov"))) << first.toStdString();
    // That name taken, the next proposal is another.
    QFile taken(first);
    // An empty file is enough to take the name, since it is the existence of the file that counts.
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.close();
    // Going to Facebook and back makes the dialog propose afresh for YouTube. With the name ending
    // in "for YouTube.mov" now on disk, the next one is expected to end in "for YouTube 2.mov".
    ChooseFormat(dialog, "Facebook");
    EXPECT_TRUE(field->text().endsWith(QStringLiteral(" for Facebook.mov"))) << field->text().toStdString();
    ChooseFormat(dialog, "YouTube");
    EXPECT_TRUE(field->text().endsWith(QStringLiteral(" for YouTube 2.mov"))) << field->text().toStdString();
    EXPECT_FALSE(QFileInfo::exists(field->text()));
    ChooseFormat(dialog, "QuickTime Movie");
    // Three web proposals have been in the field since the user picked clip.mov, and none of them
    // may replace that choice.
    EXPECT_EQ(field->text(), temp.file("clip.mov"));
}

TEST_F(ExportDialogTest, the_whole_movie_allows_only_all_frames_with_or_without_transitions)
{
    // Stored before the dialog is built, because it takes its start from the preferences. Type 1
    // is the current scene and range 1 the frame range, the same numbers that OK writes for those
    // two buttons.
    PR_Preferences::GetInstance()->StoreUserPref(UT_String("Export"), UT_String("type"), 1);
    PR_Preferences::GetInstance()->StoreUserPref(UT_String("Export"), UT_String("range"), 1);
    PR_Preferences::GetInstance()->StoreUserPref(UT_String("Export"), UT_String("Format"),
                                                 UT_String("QuickTime Movie"));
    EX_ExportDialog dialog(exporters, project.get(), nullptr);
    EXPECT_TRUE(Find<QRadioButton>(dialog, "frameRange")->isChecked());
    EXPECT_TRUE(Find<QLineEdit>(dialog, "from")->isEnabled());
    // The frame range was selected and the whole movie does not allow it, so the choice has to
    // move: to all frames with transitions for a QuickTime movie.
    Click(dialog, "fullMovie");
    EXPECT_TRUE(Find<QRadioButton>(dialog, "allWithTransitions")->isChecked());
    // SWF has no transitions: its whole movie is all frames.
    ChooseFormat(dialog, "Flash Movie");
    EXPECT_TRUE(Find<QRadioButton>(dialog, "all")->isChecked());
    EXPECT_FALSE(Find<QRadioButton>(dialog, "allWithTransitions")->isEnabled());
    // Back on a format that has transitions, the scene-only ranges must stay off, because it is
    // the whole movie that rules them out and not the format.
    ChooseFormat(dialog, "QuickTime Movie");
    EXPECT_FALSE(Find<QRadioButton>(dialog, "frameRange")->isEnabled());
    EXPECT_FALSE(Find<QRadioButton>(dialog, "selection")->isEnabled());
    EXPECT_FALSE(Find<QRadioButton>(dialog, "freeRange")->isEnabled());
    EXPECT_FALSE(Find<QLineEdit>(dialog, "from")->isEnabled());
    EXPECT_FALSE(Find<QLineEdit>(dialog, "to")->isEnabled());
    // The exposure sheet with no cells selected offers no selection.
    Click(dialog, "dmCurrentScene");
    EXPECT_TRUE(Find<QRadioButton>(dialog, "all")->isChecked());
    EXPECT_FALSE(Find<QRadioButton>(dialog, "selection")->isEnabled());
    EXPECT_FALSE(Find<QRadioButton>(dialog, "allWithTransitions")->isEnabled());
    // The frame range comes back with a single scene, which shows that the whole movie switched it
    // off for as long as it was selected and no longer.
    EXPECT_TRUE(Find<QRadioButton>(dialog, "frameRange")->isEnabled());
}

TEST_F(ExportDialogTest, typed_frames_are_kept_inside_the_scene)
{
    PR_Preferences::GetInstance()->StoreUserPref(UT_String("Export"), UT_String("type"), 1);
    PR_Preferences::GetInstance()->StoreUserPref(UT_String("Export"), UT_String("range"), 1);
    EX_ExportDialog dialog(exporters, project.get(), nullptr);
    // The rows run in order on one dialog, and each starts from the fields the row before left.
    // After "from 7" the fields read 7 and 10; typing 4 into "to" pulls "from" down and gives 4
    // and 4; typing x into "from" then counts as 0, is raised to 1, and leaves "to" at 4. Moving
    // or adding a row changes what the later ones must expect.
    struct Case
    {
        const char* what;
        const char* edit;
        const char* typed;
        const char* from;
        const char* to;
    } cases[] = {
        {"to at the last frame", "to", "10", "1", "10"},
        {"from 0 becomes 1", "from", "0", "1", "10"},
        {"to past the scene becomes the last frame", "to", "99", "1", "10"},
        {"from past to becomes to", "from", "7", "7", "10"},
        {"to below from pulls from down", "to", "4", "4", "4"},
        {"no number counts as 0", "from", "x", "1", "4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Type(dialog, c.edit, c.typed);
        // Both fields are compared after every entry, since a correction may land in the field
        // that was not typed into.
        EXPECT_EQ(Find<QLineEdit>(dialog, "from")->text(), QString(c.from));
        EXPECT_EQ(Find<QLineEdit>(dialog, "to")->text(), QString(c.to));
    }
}

TEST_F(ExportDialogTest, a_missing_folder_is_made_when_the_user_agrees_and_a_folder_is_no_file)
{
    AnsweringMessages messages;
    EX_ExportDialog dialog(exporters, project.get(), nullptr);
    dialog.Show();
    // 3 is a marker: an accepted dialog gives 1, so still reading 3 after OK means the dialog
    // refused and stays open.
    dialog.SetResult(3);
    // Declined: nothing is made and the dialog stays.
    messages.answers = {2};
    Browse(dialog, temp.file("gone/deeper/clip.mov"));
    Ok(dialog);
    // Stops here if the count is wrong, because the next check reads shown[0].
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(
        messages.shown[0].text,
        UT_String(
            QStringLiteral("The folder %1 does not exist.  Do you want to create it?").arg(temp.file("gone/deeper"))));
    EXPECT_EQ(dialog.GetResult(), 3);
    // Looks at the topmost missing folder, so a half-made path would be noticed too.
    EXPECT_FALSE(QFileInfo::exists(temp.file("gone")));
    // A folder that cannot be made says why.
    QFile blocker(temp.file("plain"));
    // A plain file stands where the path needs a folder, so making "plain/inside" fails whatever
    // rights the user running the tests has.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    messages.shown.clear();
    Browse(dialog, temp.file("plain/inside/clip.mov"));
    Ok(dialog);
    // Two messages: the question, this time agreed to, and then the failure. The answer 2 given
    // above served the first question only.
    ASSERT_EQ(messages.shown.size(), 2u);
    // Only the start is compared, because the reason after the colon differs with the system.
    EXPECT_TRUE(messages.shown[1].text.ToQString().startsWith(
        QStringLiteral("The folder %1 cannot be created: ").arg(temp.file("plain/inside"))))
        << messages.shown[1].text.ToQString().toStdString();
    EXPECT_EQ(dialog.GetResult(), 3);
    // A folder is no file.
    messages.shown.clear();
    // The path exists, so there is no folder to ask about; the one message expected is the refusal
    // of the name.
    Browse(dialog, temp.path());
    Ok(dialog);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, UT_String("Invalid File Name parameter.\n[E1099]"));
    EXPECT_EQ(dialog.GetResult(), 3);
    // Agreed: the folder is made and the export goes ahead.
    messages.shown.clear();
    Browse(dialog, temp.file("gone/deeper/clip.mov"));
    Ok(dialog);
    // One message, the question itself, means no failure followed it. Both levels, "gone" and
    // "deeper", had to be made, as the declined attempt left neither behind.
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(QFileInfo(temp.file("gone/deeper")).isDir());
    EXPECT_EQ(dialog.GetResult(), 1);
}

TEST_F(ExportDialogTest, the_file_field_shows_a_local_path_and_takes_a_typed_one)
{
    EX_ExportDialog dialog(exporters, project.get(), nullptr);
    ChooseFormat(dialog, QStringLiteral("Flash Movie"));
    Browse(dialog, temp.file("clip.swf"));
    QLineEdit* field = Find<QLineEdit>(dialog, "filename");
    ASSERT_NE(field, nullptr);
    EXPECT_FALSE(field->isReadOnly());
    EXPECT_EQ(field->text(), temp.file("clip.swf")) << "slashes, not the colons of another desktop";
    struct Case
    {
        QString typed;
        QString file;
    };
    const Case cases[] = {
        {temp.file("elsewhere/film.swf"), temp.file("elsewhere/film.swf")},
        {QStringLiteral("  ") + temp.file("spaced.swf") + QStringLiteral(" "), temp.file("spaced.swf")},
        {QStringLiteral("~/Videos/home.swf"), QDir::homePath() + QStringLiteral("/Videos/home.swf")},
        // A relative name is taken from the folder of the file shown.
        {QStringLiteral("beside.swf"), temp.file("beside.swf")},
        {QStringLiteral("../up.swf"), QFileInfo(temp.path()).absolutePath() + QStringLiteral("/up.swf")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Puts the shown file back into the temporary folder for each row. Without it the row
        // after "~/Videos/home.swf" would resolve "beside.swf" against the home folder's Videos.
        Browse(dialog, temp.file("clip.swf"));
        Type(dialog, "filename", c.typed);
        PL_FileSpec file;
        dialog.GetFileSpec(file);
        EXPECT_EQ(file.GetFilePath().ToQString(), c.file);
        EXPECT_EQ(field->text(), c.file);
    }
    // Accepted with a typed path that is left in the field, unconfirmed.
    AnsweringMessages messages;
    dialog.Show();
    dialog.SetResult(3);
    // Sets the text without editingFinished(), and a click from code does not move the focus
    // either, so OK itself has to take the path from the field.
    field->setText(temp.file("typed.swf"));
    Ok(dialog);
    EXPECT_EQ(dialog.GetResult(), 1);
    PL_FileSpec file;
    dialog.GetFileSpec(file);
    EXPECT_EQ(file.GetFilePath().ToQString(), temp.file("typed.swf"));
}

TEST_F(ExportDialogTest, a_name_with_another_formats_ending_chooses_that_format)
{
    EX_ExportDialog dialog(exporters, project.get(), nullptr);
    ChooseFormat(dialog, QStringLiteral("QuickTime Movie"));
    QComboBox* format = Find<QComboBox>(dialog, "exportFormat");
    ASSERT_NE(format, nullptr);
    // The rows follow one another on one dialog: QuickTime to AVI, AVI to Flash, Flash back to
    // QuickTime. The last row therefore starts from QuickTime, which an unknown ending must leave
    // selected. "clip.MOV" shows that the case of the ending does not matter.
    struct Case
    {
        const char* typed;
        const char* format;
        unsigned long id;
    };
    const Case cases[] = {
        {"clip.avi", "AVI", EX_QuickTimeExporter::kAviFormat},
        {"clip.swf", "Flash Movie", 0},
        {"clip.MOV", "QuickTime Movie", EX_QuickTimeExporter::kMovieFormat},
        // An ending no format has leaves the format and the name alone.
        {"clip.final", "QuickTime Movie", EX_QuickTimeExporter::kMovieFormat},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Type(dialog, "filename", temp.file(QLatin1String(c.typed)));
        EXPECT_EQ(format->currentText(), QLatin1String(c.format));
        PL_FileSpec file;
        dialog.GetFileSpec(file);
        // Choosing the format must not touch the name: the part before the ending stays "clip",
        // and the ending stays the typed one, compared in lower case, so "clip.final" keeps
        // "final".
        EXPECT_EQ(QFileInfo(file.GetFilePath().ToQString()).completeBaseName(), QLatin1String("clip"));
        EXPECT_EQ(QFileInfo(file.GetFilePath().ToQString()).suffix().toLower(),
                  QString::fromLatin1(c.typed).section(QLatin1Char('.'), 1).toLower());
        // An id of 0 marks a row whose format id is not compared; the name in the list was already
        // checked above.
        if (c.id != 0) {
            EXPECT_EQ(dialog.GetFormat(), c.id);
        }
    }
    // A web service's movie keeps its format and its own name.
    ChooseFormat(dialog, QStringLiteral("YouTube"));
    Type(dialog, "filename", temp.file(QStringLiteral("upload.avi")));
    // The same ".avi" that switched the format in the first row leaves a web target selected.
    EXPECT_EQ(format->currentText(), QStringLiteral("YouTube"));
}

TEST_F(ExportDialogTest, the_choices_are_stored_and_the_next_dialog_starts_from_them)
{
    // Both dialogs of this test are alive at its end, but the second is built after the first was
    // accepted and shares nothing with it except the exporters, the project and the preferences.
    // What it shows therefore came through the preferences.
    EX_ExportDialog first(exporters, project.get(), nullptr);
    const QString path = temp.file("clip.mov");
    ChooseFormat(first, "QuickTime Movie");
    Browse(first, path);
    Click(first, "spCurrentScene");
    Click(first, "frameRange");
    // The fields start at 1 and 10, so 2 and then 9 both lie inside the scene and in order, and
    // neither entry is corrected.
    Type(first, "from", "2");
    Type(first, "to", "9");
    Find<QCheckBox>(first, "_launchPlayer")->setChecked(false);
    Ok(first);
    EXPECT_EQ(first.GetResult(), 1);
    PL_FileSpec chosen;
    first.GetFileSpec(chosen);
    EXPECT_EQ(chosen.GetFilePath().ToQString(), path);
    EXPECT_EQ(PR_Preferences::GetInstance()->LoadUserPref(UT_String("Export"), UT_String("UserPath"), UT_String()),
              UT_String(path));
    EXPECT_EQ(PR_Preferences::GetInstance()->LoadUserPref(UT_String("Export"), UT_String("Format"), UT_String()),
              UT_String("QuickTime Movie"));
    EXPECT_EQ(StoredInt("type"), 1);
    EXPECT_EQ(StoredInt("range"), 1);
    EXPECT_EQ(StoredInt("start"), 2);
    EXPECT_EQ(StoredInt("end"), 9);
    EXPECT_EQ(StoredInt("launchPlayer"), 0);
    // The settings choice lives in a section of its own, not under "Export". The fallback of -1
    // keeps an index that was not stored apart from 0, the default settings.
    EXPECT_EQ(PR_Preferences::GetInstance()->LoadUserPref(UT_String("ExportSettingsIndex"), UT_String("index"), -1), 0);
    EXPECT_FALSE(first.GetLaunchPlayer());
    EXPECT_EQ(first.GetPostExportationOp(), 0);
    AS_SceneExportIterator frames;
    first.GetIterator(frames);
    // Both ends count: frames 2 to 9 are 9 - 2 + 1 = 8.
    EXPECT_EQ(frames.GetTotalNbOfFrames(), 8);

    EX_ExportDialog second(exporters, project.get(), nullptr);
    EXPECT_EQ(Find<QComboBox>(second, "exportFormat")->currentText(), QString("QuickTime Movie"));
    EXPECT_TRUE(Find<QRadioButton>(second, "spCurrentScene")->isChecked());
    EXPECT_TRUE(Find<QRadioButton>(second, "frameRange")->isChecked());
    EXPECT_EQ(Find<QLineEdit>(second, "from")->text(), QString("2"));
    EXPECT_EQ(Find<QLineEdit>(second, "to")->text(), QString("9"));
    EXPECT_FALSE(Find<QCheckBox>(second, "_launchPlayer")->isChecked());
    EXPECT_TRUE(Find<QLineEdit>(second, "filename")->text().endsWith("clip.mov"));
}

TEST_F(ExportDialogTest, the_panning_choice_is_offered_for_movies_and_asks_the_exporter_for_a_panning_video)
{
    AnsweringMessages messages;
    EX_ExportDialog dialog(exporters, project.get(), nullptr);
    QCheckBox* panning = Find<QCheckBox>(dialog, "panningVideo");
    ASSERT_NE(panning, nullptr);
    ChooseFormat(dialog, "Flash Movie");
    EXPECT_FALSE(panning->isEnabled()) << "an SWF plays its frames in time";
    ChooseFormat(dialog, "Image Sequence");
    EXPECT_FALSE(panning->isEnabled());
    ChooseFormat(dialog, "QuickTime Movie");
    EXPECT_TRUE(panning->isEnabled());
    panning->setChecked(true);
    Browse(dialog, temp.file("board.mov"));
    dialog.Show();
    dialog.SetResult(3);
    Ok(dialog);
    // An ASSERT, because the tick must have been stored by an accepted dialog for the next one to
    // remember it.
    ASSERT_EQ(dialog.GetResult(), 1);
    EXPECT_EQ(dialog.GetVideoType(), EX_ExporterBase::ePanningVideo);
    EX_ExportDialog next(exporters, project.get(), nullptr);
    EXPECT_TRUE(Find<QCheckBox>(next, "panningVideo")->isChecked()) << "remembered";
    // The remembered tick was seen in this dialog just above, and yet the SWF must come out as the
    // default video: the format has the last word over the stored choice.
    ChooseFormat(next, "Flash Movie");
    Browse(next, temp.file("clip.swf"));
    next.Show();
    next.SetResult(3);
    Ok(next);
    EXPECT_EQ(next.GetVideoType(), EX_ExporterBase::eDefaultVideo) << "only a movie pans";
}

TEST_F(ExportDialogTest, stored_frames_come_back_only_with_the_frame_range_choice)
{
    // Range 0 is all frames. The stored 3 and 4 both fit in the ten-frame scene, so if they had
    // been read, no correction could turn them into the 1 and 10 expected below.
    PR_Preferences::GetInstance()->StoreUserPref(UT_String("Export"), UT_String("range"), 0);
    PR_Preferences::GetInstance()->StoreUserPref(UT_String("Export"), UT_String("start"), 3);
    PR_Preferences::GetInstance()->StoreUserPref(UT_String("Export"), UT_String("end"), 4);
    EX_ExportDialog dialog(exporters, project.get(), nullptr);
    EXPECT_EQ(Find<QLineEdit>(dialog, "from")->text(), QString("1"));
    EXPECT_EQ(Find<QLineEdit>(dialog, "to")->text(), QString("10")) << "the scene's ten frames";
}

TEST_F(ExportDialogTest, a_stored_format_that_is_gone_selects_the_first_and_no_index_selects_default)
{
    // A name that no exporter offers. The selection falls back to entry 0, the SWF format, whose
    // id is 0, and no settings index is stored here, so the default settings are expected.
    PR_Preferences::GetInstance()->StoreUserPref(UT_String("Export"), UT_String("Format"), UT_String("Betamax"));
    EX_ExportDialog dialog(exporters, project.get(), nullptr);
    EXPECT_EQ(Find<QComboBox>(dialog, "exportFormat")->currentIndex(), 0);
    EXPECT_EQ(Find<QComboBox>(dialog, "exportSettings")->currentData().toInt(), 0);
    EXPECT_EQ(dialog.GetFormat(), 0u);
}

TEST_F(ExportDialogTest, the_follow_ups_offer_the_page_and_the_media_library_for_a_movie)
{
    EX_ExportDialog dialog(exporters, project.get(), nullptr);
    ChooseFormat(dialog, "QuickTime Movie");
    ASSERT_TRUE(Find<QPushButton>(dialog, "postExportOps")->isEnabled());
    // The checks on the follow-up dialog sit inside the queued call. If that dialog did not open,
    // none of them would run and the test could pass for nothing; this flag makes that a failure.
    bool seen = false;
    // Queued before the click, since the click does not return while the follow-up dialog is open.
    // The call then runs from that dialog's event loop.
    QTimer::singleShot(0, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* options = qobject_cast<QDialog*>(top);
            // The export dialog and other windows may be top-level widgets as well, so the one
            // wanted is picked by object name and must be visible.
            if (!options || options->objectName() != "EX_ExportPostOperations" || !options->isVisible())
                continue;
            seen = true;
            auto* html = options->findChild<QCheckBox*>("exportHTML");
            auto* library = options->findChild<QCheckBox*>("iTunes");
            EXPECT_TRUE(html->isEnabled());
            EXPECT_TRUE(library->isEnabled());
            EXPECT_FALSE(options->findChild<QCheckBox*>("launchPlayer")->isVisible());
            html->setChecked(true);
            library->setChecked(true);
            // Closes the follow-up dialog, which lets the click that opened it return.
            options->findChild<UI_OKCancelButtons*>("m_OKCancelButtons")->getOKButton()->click();
        }
    });
    Click(dialog, "postExportOps");
    EXPECT_TRUE(seen);
    // The answers are in the export dialog as soon as the follow-up dialog is accepted; the stored
    // values are checked after the export dialog's own OK.
    EXPECT_TRUE(dialog.ExportsHTML());
    EXPECT_TRUE(dialog.ExportsToMediaLibrary());
    Browse(dialog, temp.file("clip.mov"));
    Ok(dialog);
    EXPECT_EQ(dialog.GetPostExportationOp(), EX_ExporterBase::eMediaLibrary);
    EXPECT_EQ(StoredInt("exportHTML"), 1);
    EXPECT_EQ(StoredInt("exportITunes"), 1);
}

TEST_F(ExportDialogTest, a_page_ticked_for_one_format_is_written_by_no_other_and_never_for_a_web_target)
{
    // Ticks the page in the follow-ups' own dialog.
    const auto tickPage = [](EX_ExportDialog& dialog) {
        // The call captures nothing, so it does not matter that it outlives this lambda's
        // parameters. It waits for the event loop of the dialog that the click below opens.
        QTimer::singleShot(0, [] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                auto* options = qobject_cast<QDialog*>(top);
                if (!options || options->objectName() != "EX_ExportPostOperations" || !options->isVisible())
                    continue;
                options->findChild<QCheckBox*>("exportHTML")->setChecked(true);
                options->findChild<UI_OKCancelButtons*>("m_OKCancelButtons")->getOKButton()->click();
            }
        });
        Click(dialog, "postExportOps");
    };
    {
        // The three blocks form a chain through the preferences: this one stores the page together
        // with Flash Movie, the next finds it there and drops it by going to QuickTime, and the
        // third starts without it. They cannot be reordered.
        EX_ExportDialog dialog(exporters, project.get(), nullptr);
        ChooseFormat(dialog, "Flash Movie");
        tickPage(dialog);
        Browse(dialog, temp.file("a.swf"));
        Ok(dialog);
        EXPECT_TRUE(dialog.GetWriteWebPage()) << "asked for";
    }
    {
        EX_ExportDialog dialog(exporters, project.get(), nullptr);
        EXPECT_TRUE(dialog.ExportsHTML()) << "remembered for the same format";
        ChooseFormat(dialog, "QuickTime Movie");
        EXPECT_FALSE(dialog.ExportsHTML()) << "not carried to another format";
        Browse(dialog, temp.file("b.mov"));
        Ok(dialog);
        EXPECT_FALSE(dialog.GetWriteWebPage());
    }
    {
        EX_ExportDialog dialog(exporters, project.get(), nullptr);
        EXPECT_FALSE(dialog.ExportsHTML());
        tickPage(dialog);
        // Makes sure that the page really was ticked; otherwise the checks after the change to
        // YouTube would hold for a page that had not been asked for.
        ASSERT_TRUE(dialog.ExportsHTML());
        // The service's movie: the follow-ups are greyed, and act not.
        ChooseFormat(dialog, "YouTube");
        EXPECT_FALSE(Find<QPushButton>(dialog, "postExportOps")->isEnabled());
        // No file is picked for this export; the field holds the name the dialog proposed for the
        // web target.
        Ok(dialog);
        EXPECT_FALSE(dialog.GetWriteWebPage());
        EXPECT_EQ(dialog.GetPostExportationOp(), EX_ExporterBase::eVideoSharingUpload);
    }
}

TEST_F(ExportDialogTest, the_frames_of_each_export_type_and_range)
{
    CDopeSheetObj* main = project->GetCurrentDopeSheet();
    // The second scene has six frames, so the whole movie is 10 + 6 = 16. The first scene is made
    // current again because the scene types are expected to count its ten frames.
    SceneTests::AddToProject(*project, "scene Second\nvector Run: A B C D E F\n");
    project->SetCurrentDopeSheet(main);
    // No transitions, so that the whole movie is the scenes' frames.
    AS_SceneTransition::Data none;
    none.m_type = AS_SceneTransition::eNoTransition;
    project->GetStartTransition().SetData(none);
    for (std::size_t i = 0; i < project->GetDopeSheetCount(); ++i)
        project->GetDopeSheetAt(i)->GetTransition().SetData(none);
    // The document's own playback range, 2 to 5, gives 5 - 2 + 1 = 4 frames. The row with range 3
    // expects that number, not the 3 to 7 set on the holder.
    document->settings.SetPlaybackFreeRange(true);
    document->settings.SetPlaybackStartFrame(2);
    document->settings.SetPlaybackEndFrame(5);
    // Type 0 is the whole movie, while 1 and 2 take the current scene. Range 1 uses the typed
    // frames, 3 to 7, and gives five; ranges 0 and 4 take all that the type covers.
    struct Case
    {
        int type;
        int range;
        int frames;
    } cases[] = {
        {0, 0, 16}, {0, 4, 16}, {1, 0, 10}, {1, 1, 5}, {1, 3, 4}, {2, 0, 10}, {2, 1, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << ", range " << c.range);
        // The smallest dialog that can be built: the pure display calls are stubs, and Set writes
        // the choices straight into the base's fields. What is tested is how GetIterator() turns
        // those numbers into frames, with no widget involved.
        struct Holder : EX_ExportDialogInterface
        {
            using EX_ExportDialogInterface::EX_ExportDialogInterface;
            bool Execute() override { return false; }
            void Show() override {}
            void SetResult(int) override {}
            int GetResult() override { return 0; }
            bool IsHidden() override { return true; }
            void Set(int type, int range, int from, int to)
            {
                exportType = type;
                rangeKind = range;
                rangeFrom = from;
                rangeTo = to;
            }
        } holder(exporters, project.get());
        // The same 3 and 7 go into every row, so the rows of the other ranges also show that typed
        // frames are ignored there.
        holder.Set(c.type, c.range, 3, 7);
        AS_SceneExportIterator frames;
        holder.GetIterator(frames);
        EXPECT_EQ(frames.GetTotalNbOfFrames(), c.frames);
    }
}

TEST(EX_ExportLimits, the_upload_limits_of_the_two_services)
{
    // An empty expected text means the movie is within the limits. The first function takes bytes
    // and seconds, the second frames and frames per second. The size limit is 1 GiB inclusive, yet
    // the message counts in millions of bytes, hence 1073 MB for 1073741825. The least number of
    // frames follows no fixed duration: it is 48 at both 24 and 12 frames a second, 36 at 6, and
    // 50 at 5, so 49 frames are refused there.
    struct Case
    {
        const char* what;
        UT_String text;
        const char* expected;
    } cases[] = {
        {"exactly 1 GiB", EX_Export::VideoSharingLimit(1073741824ull, 60), ""},
        {"one byte more", EX_Export::VideoSharingLimit(1073741825ull, 60), "currently 1073 MB.\n[E1082]"},
        {"600 s", EX_Export::VideoSharingLimit(1000, 600.0), ""},
        {"601 s", EX_Export::VideoSharingLimit(1000, 601.0), "Your movie is 10 min, 1 s long.\n[E1083]"},
        {"4.99 s", EX_Export::VideoSharingLimit(1000, 4.99), "Your movie is 4.99 seconds long.\n[E1084]"},
        {"one frame at 12", EX_Export::VideoSharingLimit(1000, 1.0 / 12), "Your movie is 0.08 seconds long.\n[E1084]"},
        {"5.0 s", EX_Export::VideoSharingLimit(1000, 5.0), ""},
        {"47 frames at 24", EX_Export::SocialVideoLimit(47, 24), "at least 48 frames long.  Your movie is 47 frames"},
        {"48 frames at 24", EX_Export::SocialVideoLimit(48, 24), ""},
        {"49 frames at 5", EX_Export::SocialVideoLimit(49, 5), "at least 50 frames long"},
        {"50 frames at 5", EX_Export::SocialVideoLimit(50, 5), ""},
        {"35 frames at 6", EX_Export::SocialVideoLimit(35, 6), "at least 36 frames long"},
        {"47 frames at 12", EX_Export::SocialVideoLimit(47, 12), "at least 48 frames long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The empty case needs a check of its own: every string contains the empty one, so
        // contains() would accept an error message as well.
        if (*c.expected == 0)
            EXPECT_TRUE(c.text.empty()) << c.text.ToQString().toStdString();
        else
            EXPECT_TRUE(c.text.ToQString().contains(QString::fromUtf8(c.expected))) << c.text.ToQString().toStdString();
    }
}

TEST_F(ExportDialogTest, transitions_add_their_frames_to_the_progress)
{
    AS_SceneExportIterator plain;
    plain.InitIterator(project.get(), AS_SceneExportIterator::eAllFrames);
    // The starting point: an iterator set up for all frames adds nothing to the 10 passed in.
    EXPECT_EQ(EX_Export::ProgressFrames(plain, 10), 10);
    // The three parts of the fade all count: 2 + 3 + 4 = 9 extra frames. It is the project's start
    // transition, so it belongs to no scene.
    AS_SceneTransition::Data fade;
    fade.m_type = AS_SceneTransition::eFade;
    fade.m_thisDuration = 2;
    fade.m_blankDuration = 3;
    fade.m_thatDuration = 4;
    project->GetStartTransition().SetData(fade);
    // The wipe sits on the scene itself. With its duration set to 5, it is expected to add 10
    // frames to the progress.
    AS_SceneTransition::Data wipe;
    wipe.m_type = AS_SceneTransition::eWipe;
    wipe.m_thisDuration = 5;
    project->GetCurrentDopeSheet()->GetTransition().SetData(wipe);
    AS_SceneExportIterator withTransitions;
    withTransitions.initExportwithTransitions(project.get());
    // The scene's 10, the fade's 9 and the wipe's 10 make 29. The sum is left in parts so that a
    // failure is easier to trace to one of them.
    EXPECT_EQ(EX_Export::ProgressFrames(withTransitions, 10), 10 + 9 + 10);
}

TEST_F(ExportDialogTest, the_driver_asks_before_replacing_and_no_brings_the_dialog_back_as_it_was)
{
    AnsweringMessages messages;
    const QString path = temp.file("clip.swf");
    {
        // The inner block closes the file before the export starts, so that the driver finds a
        // finished file under the chosen name.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old movie");
    }
    EX_ExportDialog* shown = nullptr;
    // The driver builds its dialog through this hook. The test keeps the pointer because
    // DoUserExport() does not hand the dialog out, and the queued calls need it to reach the
    // widgets.
    EX_Export::SetDialogFactory([&](const EX_ExportDialogInterface::ExporterList& list, CAnimationSetObj* set,
                                    QWidget* parent) {
        shown = new EX_ExportDialog(list, set, parent);
        return shown;
    });
    bool madeProgress = false;
    unsigned progressUpper = 0;
    EX_Export::SetProgressMaker([&](QWidget*) {
        auto made = std::make_unique<RecordingProgress>();
        made->seenUpper = &progressUpper;
        madeProgress = true;
        return std::unique_ptr<UT_Progress>(std::move(made));
    });
    // 2 declines the first question about replacing the file and 1 agrees to the second.
    messages.answers = {2, 1};
    int accepts = 0;
    // A std::function and not a plain lambda variable, because the body queues itself again and so
    // needs a name it can refer to. It and the locals it captures by reference live until the end
    // of the test, past the last queued run.
    std::function<void()> accept = [&] {
        ASSERT_TRUE(shown);
        // The choices are made in the first round alone. The second presses OK on what it finds,
        // so the file written at the end comes from choices that survived the declined question.
        if (accepts == 0) {
            ChooseFormat(*shown, "Flash Movie");
            Browse(*shown, path);
            Click(*shown, "fullMovie");
            Find<QCheckBox>(*shown, "_launchPlayer")->setChecked(false);
        } else {
            // Declining the replacement kept every choice.
            EXPECT_EQ(Find<QComboBox>(*shown, "exportFormat")->currentText(), QString("Flash Movie"));
            EXPECT_TRUE(Find<QRadioButton>(*shown, "fullMovie")->isChecked());
            EXPECT_FALSE(Find<QCheckBox>(*shown, "_launchPlayer")->isChecked());
            EXPECT_FALSE(shown->IsHidden());
        }
        ++accepts;
        Ok(*shown);
        // One more round is queued after the first OK and none after the second. It runs once the
        // dialog is back and its event loop turns.
        if (accepts == 1)
            QTimer::singleShot(0, accept);
    };
    QTimer::singleShot(0, accept);
    PL_FileSpec file;
    // Starts as true, so the false expected later must have been written by the driver.
    bool launch = true;
    UT_String text;
    EX_WebExporter* upload = nullptr;
    // Does not return until the export is over. Everything queued above runs inside this call, and
    // the checks below see the final state.
    EX_Export::DoUserExport(project.get(), nullptr, file, launch, text, nullptr, upload);
    EXPECT_EQ(accepts, 2);
    ASSERT_GE(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0].text, UT_String("clip.swf already exists.  Do you want to replace it?"));
    // The same question came again for the same file: a declined replacement is not remembered as
    // an answer.
    EXPECT_EQ(messages.shown[1].text, messages.shown[0].text);
    // Without a report asked for, a SWF export ends with the completion box
    // and no player.
    ASSERT_EQ(messages.shown.size(), 3u);
    EXPECT_EQ(messages.shown[2].title, UT_String("Flash Export Complete"));
    EXPECT_FALSE(launch);
    EXPECT_EQ(upload, nullptr);
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.read(3) == "FWS" || written.read(3) == "CWS");
    // Goes before the check of the range, since without a progress that number would just be the 0
    // it started as.
    ASSERT_TRUE(madeProgress);
    // Ten frames, a row of the picture a step (this project has no camera height: one).
    EXPECT_EQ(progressUpper, 10u * unsigned(std::max(project->GetCameraHeight(), 1)));
    EXPECT_FALSE(QFileInfo::exists(temp.file("clip.html"))) << "no web page was asked for";
}

TEST_F(ExportDialogTest, a_range_without_frames_says_so_and_opens_no_progress)
{
    AnsweringMessages messages;
    // A scene without a vector has no frames. It is made current so that the current-scene choice
    // below refers to it and not to the ten-frame one.
    SceneTests::AddToProject(*project, "scene Empty\n");
    project->SetCurrentDopeSheet(SceneTests::SceneNamed(*project, "Empty"));
    EX_ExportDialog* shown = nullptr;
    EX_Export::SetDialogFactory([&](const EX_ExportDialogInterface::ExporterList& list, CAnimationSetObj* set,
                                    QWidget* parent) {
        shown = new EX_ExportDialog(list, set, parent);
        return shown;
    });
    int progresses = 0;
    EX_Export::SetProgressMaker([&](QWidget*) {
        // Counts how often a progress is asked for. Its range is of no interest here, so seenUpper
        // stays null.
        ++progresses;
        return std::unique_ptr<UT_Progress>(new RecordingProgress);
    });
    const QString path = temp.file("empty.swf");
    // One queued round is enough. The file does not exist yet and its folder does, so no question
    // comes up and the single message expected is the one about the frames.
    QTimer::singleShot(0, [&] {
        ChooseFormat(*shown, "Flash Movie");
        Browse(*shown, path);
        Click(*shown, "spCurrentScene");
        Click(*shown, "all");
        Ok(*shown);
    });
    PL_FileSpec file;
    bool launch = true;
    UT_String text;
    EX_WebExporter* upload = nullptr;
    EX_Export::DoUserExport(project.get(), nullptr, file, launch, text, nullptr, upload);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, UT_String("No frame to export.\n[E1081]"));
    // An empty range is told as information, not as an error.
    EXPECT_EQ(messages.shown[0].type, UT_MessageHandler::eInformation);
    EXPECT_EQ(progresses, 0);
    EXPECT_FALSE(launch);
    // The frames are checked before the output is opened, so not even an empty file may be left
    // behind.
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(ExportDialogTest, cancelling_the_dialog_exports_nothing)
{
    EX_ExportDialog* shown = nullptr;
    EX_Export::SetDialogFactory([&](const EX_ExportDialogInterface::ExporterList& list, CAnimationSetObj* set,
                                    QWidget* parent) {
        shown = new EX_ExportDialog(list, set, parent);
        return shown;
    });
    QTimer::singleShot(0, [&] {
        // Sends the button bar's own cancel signal, the one the dialog listens to, without looking
        // for the button.
        emit Find<UI_OKCancelButtons>(*shown, "m_OKCancelButtons")->clickedCancel();
    });
    PL_FileSpec file;
    bool launch = true;
    UT_String text;
    EX_WebExporter* upload = nullptr;
    EX_Export::DoUserExport(project.get(), nullptr, file, launch, text, nullptr, upload);
    EXPECT_FALSE(launch);
    // The caller's file was passed in empty and must stay so: a cancelled dialog hands out no
    // path.
    EXPECT_FALSE(file.IsValid());
    // The driver must be idle again after a cancel too, not just after a finished export.
    EXPECT_FALSE(EX_Export::IsRunning());
}

TEST_F(ExportDialogTest, customize_opens_the_formats_own_settings_and_an_accepted_one_selects_custom)
{
    PR_PreferenceAccess access;
    UT_PreferenceAccess* previous = UT_PreferenceAccess::Install(&access);
    EX_ExportDialog dialog(exporters, project.get(), nullptr);
    QComboBox* settings = Find<QComboBox>(dialog, "exportSettings");
    // Starts from the default settings, so that the later change to 2 can only come from the
    // accepted dialog.
    settings->setCurrentIndex(0);
    ChooseFormat(dialog, "QuickTime Movie");
    // A click on a disabled button does nothing, so without this check a greyed Customize would
    // show up merely as a wrong run count.
    ASSERT_TRUE(Find<QPushButton>(dialog, "customize")->isEnabled());
    // The movie component's own dialog, played by the test: first cancelled.
    bool accept = false;
    int runs = 0;
    // Takes the place of the movie settings dialog: it edits the container it is given and returns
    // whether the user accepted. The edit is made in both runs, so the cancelled one shows that
    // changed settings are thrown away when the answer is no.
    PLMV_MovieExport::SetUserDialogRunner([&](PLMV_AtomContainer& atoms) {
        ++runs;
        const std::uint8_t off = 0;
        atoms.Set(PLMV_AtomContainer::kRoot, PLMV_FourCC("enso"), &off, 1);
        return accept;
    });
    Click(dialog, "customize");
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(settings->currentData().toInt(), 0);
    // Nothing was stored before, and a cancel must leave it that way: the settings choice stays at
    // 0 and the binary preference stays empty.
    EXPECT_TRUE(PR_Preferences::GetInstance()->LoadUserBinaryPref(UT_String("ExportQuickTime"), UT_String("VooM")).empty());
    accept = true;
    Click(dialog, "customize");
    // The runner captures `accept` and `runs` by reference, so it is removed as soon as the last
    // click is done.
    PLMV_MovieExport::SetUserDialogRunner(nullptr);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(settings->currentData().toInt(), 2);
    PLMV_AtomContainer saved;
    // Read back from the stored bytes rather than from the dialog, which checks the saving and the
    // parsing together.
    ASSERT_TRUE(PLMV_AtomContainer::FromBytes(
        PR_Preferences::GetInstance()->LoadUserBinaryPref(UT_String("ExportQuickTime"), UT_String("VooM")), saved));
    const auto* enso = saved.Find(PLMV_AtomContainer::kRoot, PLMV_FourCC("enso"));
    // Checks for presence and size first, because the next line reads the first byte.
    ASSERT_TRUE(enso && enso->size() == 1);
    EXPECT_EQ((*enso)[0], 0);

    // The SWF options in their dialog, accepted.
    settings->setCurrentIndex(0);
    ChooseFormat(dialog, "Flash Movie");
    ASSERT_TRUE(Find<QPushButton>(dialog, "customize")->isEnabled());
    // Queued before the click for the same reason as in the follow-up tests: the options dialog
    // holds the click until it is closed.
    QTimer::singleShot(0, [] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* options = qobject_cast<QDialog*>(top))
                if (options->objectName() == QLatin1String("EX_FlashSettingsDialog") && options->isVisible()) {
                    options->findChild<QCheckBox*>(QStringLiteral("m_chIncludePreloader"))->setChecked(true);
                    options->findChild<UI_OKCancelButtons*>(QStringLiteral("m_OKCancelButtons"))->getOKButton()->click();
                }
    });
    Click(dialog, "customize");
    EXPECT_EQ(settings->currentData().toInt(), 2);
    // The SWF options are kept as single values in the "Export" section, whereas the movie
    // settings are one binary value under "ExportQuickTime".
    EXPECT_EQ(StoredInt("IncludePreloader"), 1);
    // `access` is a local of this test, so the previous object is put back before it goes out of
    // scope.
    UT_PreferenceAccess::Install(previous);
}
