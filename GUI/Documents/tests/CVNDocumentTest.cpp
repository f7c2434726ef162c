/*
 * Exercises the document class end to end: creating, opening, saving, Save As, undo state and the
 * close question, checked against files in a temporary folder. Scripted doubles stand in for the
 * user and the shell: one answers message boxes, one counts document events, and a queue of paths
 * answers the Save As dialog. A test queues its answers first, calls the document, then compares
 * what was shown, what the document reports and what is on disk. File faults come from replacing
 * the save log's file operations for a limited scope. Much of this state is process-wide, so the
 * fixture sets it before a test and takes it back afterwards.
 */
#include "GUI/Documents/CVNDocument.h"

#include "GUI/Documents/CVNDocumentHost.h"
#include "GUI/Windows/GUT_AdvancedProgress.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "GUI/Windows/GUT_FileDialog.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Persistence/CDatabaseManager.h"
#include "Service/Persistence/DB_File.h"
#include "Service/Persistence/DB_FileIO.h"
#include "Service/Persistence/DB_SaveLog.h"
#include "Service/Effects/FX_Effects.h"
#include "Service/Scene/AS_EffectLevel.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Templates/QV_TemplateMgr.h"
#include "Service/UtilitiesSrv/UT_Command.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/CvnTestFiles.h"
#include "TestSupport/Utilities/CvnTestSpec.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QMetaMethod>
#include <QProcess>

#include <deque>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// Answers every box and save question from a script and records them.
struct ScriptedBoxes : UT_MessageHandler
{
    // One message box as the document raised it. The three further strings passed to the handler
    // are not kept, so no test can check them.
    struct Shown
    {
        MessageType type;
        UT_String title;
        UT_String text;
    };
    std::vector<Shown> shown;
    // Save questions are kept apart from message boxes, so a test can count the two separately
    // although both draw on the same answers.
    std::vector<UT_String> questions;
    std::deque<int> answers; // empty: 1
    // Declared last, so the lists above already exist when this object is handed out, and it is
    // destroyed before they are.
    UT_MsgHandlerSetter setter{this};

    // Takes the oldest answer, whether a box or a save question asks. With answers {2, 1} the
    // first caller gets 2, the second 1, and later callers get 1 again, so a test need queue no
    // answer for a plain notice. The order of the queue must therefore match the order in which
    // the document asks.
    int Next()
    {
        if (answers.empty())
            return 1;
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
    int HandleMessage(MessageType type, const UT_String& title, const UT_String& text, const UT_String&,
                      const UT_String&, const UT_String&) override
    {
        shown.push_back({type, title, text});
        return Next();
    }
    int AskSaveChange(bool, const UT_String& name, const UT_String& question) override
    {
        // A question without its own text is recorded by the name it concerns. The project's close
        // question thus appears as "Walk", while the global library's appears with its full
        // wording.
        questions.push_back(question.empty() ? name : question);
        return Next();
    }
};

// Stands in for the application shell: it installs itself when built, uninstalls when destroyed,
// and counts what the document reports. The counts run from the start of the test, so they cover
// its documents together.
struct FakeShell : CVNDocumentHost
{
    int newDocuments = 0;
    int closedDocuments = 0;
    int titles = 0;
    std::vector<UT_String> recent;
    // Tests clear this before creating a document to act as a shell without a template browser,
    // where neither the local nor the global library gets written.
    bool browser = true;
    FakeShell() { Install(this); }
    ~FakeShell() override { Install(nullptr); }
    void OnNewDocument(CVNDocument&) override { ++newDocuments; }
    void OnCloseDocument(CVNDocument&) override { ++closedDocuments; }
    bool HasTemplateBrowser() const override { return browser; }
    void AddRecentFile(const PL_FileSpec& file, bool) override { recent.push_back(file.GetFilePath()); }
    void SetupMainWindowTitle() override { ++titles; }
};

// Makes one chosen rename fail and passes the others on to the disk. It is installed by its own
// construction and puts the former operations back when it goes out of scope, so a test wraps just
// the save in a block and does its checks with normal file access.
struct FailingOps : DB_SaveLogFileOps
{
    // Counts from 1. The default 0 matches no call, because the counter is raised before it is
    // compared.
    int failAt = 0;
    int count = 0;
    // Installs this object while its members are being initialised and remembers what was there
    // before. The two counters stand above it so that they are set by then.
    DB_SaveLogFileOps* previous = DB_SaveLogFileOps::Install(this);
    ~FailingOps() override { DB_SaveLogFileOps::Install(previous); }
    int Rename(const PL_FileSpec& item, const UT_String& newName) override
    {
        // A single call fails, not those after it. With failAt 2 the first rename is done, the
        // second returns EIO, and the third and later ones work, which lets the save put back what
        // it had already moved.
        return ++count == failAt ? EIO : DB_SaveLogFileOps::Rename(item, newName);
    }
};

// An undo command that leaves the scene alone. Executing it hands back another of its kind, so
// undoing has something to return for the opposite direction.
struct Nothing : UT_Command
{
    UT_Command* Execute() override { return new Nothing; }
};

// Common ground for the tests: a temporary folder, the two doubles and the Save As queue. The
// members are built before SetUp and destroyed after TearDown, so they are still there while the
// process-wide settings that refer to them are removed.
class CVNDocumentTest : public ::testing::Test
{
protected:
    CvnTestTemp temp;
    ScriptedBoxes boxes;
    FakeShell shell;
    // Paths the Save As dialog will return, oldest first. An empty queue means that the user
    // cancels.
    std::deque<PL_FileSpec> saveAsAnswers;

    void SetUp() override
    {
        // Starts from the defaults so that settings changed by an earlier test cannot leak in; the
        // values below are then laid over them. The extensions matter to the tests, since the
        // expected paths such as Walk.qvpd/Walk.qvp are written out by hand.
        UT_Config<UT_ConfigCore>::Reset();
        auto& s = UT_Config<UT_ConfigCore>::_stringConfigs;
        s[UT_ConfigCore::eProjectExtension] = UT_String("qvp");
        s[UT_ConfigCore::ePackageExtension] = UT_String("qvpd");
        s[UT_ConfigCore::eTemplateExtension] = UT_String("qvx");
        s[UT_ConfigCore::eVersionText] = UT_String("8.0");
        UT_Config<GUT_ConfigGUI>::Reset();
        UT_Config<GUT_ConfigGUI>::_boolConfigs[GUT_ConfigGUI::eSaveGoesThroughSaveAs] = false;
        UT_Config<GUT_ConfigGUI>::_boolConfigs[GUT_ConfigGUI::eTemplatesFromPreferences] = false;
        DB_FileIO::setIdentityFile(UT_String(CVN_SOURCE_ROOT "/Resources/signing/default_identity.hex"));
        DB_FileIO::setCertificate(DB_FileIO::demoCertificate().c_str());
        GUT_AdvancedProgress::SetClosingDelay(0);
        // The global library is kept under the temporary folder too, so a test that saves it
        // writes global/Global.qvc there and not into a folder shared with other runs.
        QV_TemplateMgr::GetInstance()->SetGlobalFolder(Spec(temp.file("global")));
        // The script captures this fixture, which is why TearDown has to remove it before the
        // fixture is gone. The arguments of the dialog are ignored: the answer depends on the
        // queue alone.
        GUT_FileDialog::SetSaveAsScript([this](const PL_FileSpec&, const UT_String&, const UT_String&) {
            // A default file spec is how a cancelled dialog is reported to the document.
            if (saveAsAnswers.empty())
                return PL_FileSpec();
            PL_FileSpec a = saveAsAnswers.front();
            saveAsAnswers.pop_front();
            return a;
        });
    }
    void TearDown() override
    {
        // Drops the function that points into this fixture; left in place, it would outlive the
        // queue it reads.
        GUT_FileDialog::SetSaveAsScript(nullptr);
        // The template manager is one instance for the whole process, so its modified flags and
        // libraries would otherwise carry over into the next test.
        QV_TemplateMgr::GetInstance()->Clear();
        DB_FileIO::setCertificate(nullptr);
        DB_FileIO::setIdentityFile(UT_String());
        UT_Config<GUT_ConfigGUI>::Reset();
        UT_Config<UT_ConfigCore>::Reset();
    }

    // A saved project Walk.qvpd with its own library; returns its folder.
    QString SavedWalk(CVNDocument& doc)
    {
        doc.InitDocument();
        // The first argument selects the library: true is the project's own, stored as
        // Templates/Local.qvc, and false is the global one. It is marked modified here so that the
        // save has a local library to write.
        QV_TemplateMgr::GetInstance()->SetModified(true, true);
        // The answer carries no extension. The document adds the package extension itself, so
        // "Walk" becomes the folder Walk.qvpd with Walk.qvp inside it.
        saveAsAnswers.push_back(Spec(temp.file("Walk")));
        EXPECT_TRUE(doc.saveAs());
        // Lets the calling test count message boxes from zero. The shell's counters and recent
        // files are not reset and still include this save.
        boxes.shown.clear();
        return temp.file("Walk.qvpd");
    }
    // Makes the document dirty by recording an undo command, without touching the scene. Undoing
    // that one command makes it clean again, because the dirty state follows the undo list's
    // position relative to the last save.
    static void Modify(CVNDocument& doc)
    {
        doc.GetAnimationSet()->GetUndoRedoManager()->AddUndo(new Nothing, UT_String("Move"));
    }
};

} // namespace

TEST_F(CVNDocumentTest, a_new_project_is_untitled_unmodified_and_set_up_with_the_default_palette)
{
    CVNDocument doc(nullptr);
    doc.InitDocument();
    ASSERT_NE(doc.GetAnimationSet(), nullptr);
    EXPECT_EQ(CAnimationSetObj::s_pAS, doc.GetAnimationSet());
    EXPECT_EQ(doc.GetAnimationSet()->Get_AnimationSet_Name(), UT_String("Untitled"));
    ASSERT_EQ(doc.GetAnimationSet()->GetMainPaletteList()->GetPaletteCount(), 1u);
    EXPECT_EQ(doc.GetAnimationSet()->GetMainPaletteList()->GetPalette(0u)->GetColorCount(), 120u);
    EXPECT_NE(doc.GetSPOSettingMgr(), nullptr);
    EXPECT_FALSE(doc.GetProjectFolder().IsValid());
    EXPECT_FALSE(doc.IsDocumentDirty());
    EXPECT_EQ(shell.newDocuments, 1);
    // Without a folder on disk there is no working folder either, so both forms of the query must
    // come back empty.
    EXPECT_TRUE(doc.CloneWorkingDir().empty());
    EXPECT_FALSE(doc.GetWorkingFolder().IsValid());
    CAnimationSetObj other;
    doc.InitConverterNewProject(&other);
    // What is pinned is that the document and the static current-set pointer still agree after the
    // call.
    EXPECT_EQ(doc.GetAnimationSet(), CAnimationSetObj::s_pAS);
}

TEST_F(CVNDocumentTest, save_of_a_new_project_goes_through_save_as_and_cancelling_saves_nothing)
{
    CVNDocument doc(nullptr);
    doc.InitDocument();
    // Untouched, it is on no disk yet, so Save is offered.
    GUT_CmdUI untouched;
    doc.updateSave(&untouched);
    EXPECT_TRUE(untouched.IsEnabled());
    // The queue is empty, so the dialog is cancelled. The save still returns true: a cancelled
    // dialog is not a failure, and a caller cannot take the result as proof that something was
    // written. The empty folder listing is the real check.
    EXPECT_TRUE(doc.save());
    EXPECT_TRUE(QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());

    QV_TemplateMgr::GetInstance()->SetModified(true, true);
    saveAsAnswers.push_back(Spec(temp.file("Walk")));
    EXPECT_TRUE(doc.save());
    EXPECT_EQ(doc.GetProjectFolder(), Spec(temp.file("Walk.qvpd")));
    EXPECT_EQ(doc.GetAnimationSet()->Get_AnimationSet_Name(), UT_String("Walk"));
    // The count covers the creation, the cancelled save and the finished save together, which
    // leaves room for a single title refresh.
    EXPECT_EQ(shell.titles, 1);
    const auto files = Snapshot(temp.file("Walk.qvpd"));
    EXPECT_TRUE(files.count("Walk.qvp"));
    EXPECT_TRUE(files.count("Templates/Local.qvc"));
    // The scene's folder and the sound folder are made with the project.
    EXPECT_EQ(files.size(), 5u) << files.size();
    ASSERT_EQ(shell.recent.size(), 1u);
    // The recent list gets the project file inside the package, not the package folder.
    EXPECT_EQ(shell.recent[0], UT_String(temp.file("Walk.qvpd/Walk.qvp")));
    EXPECT_FALSE(doc.IsDocumentDirty());
    EXPECT_FALSE(QV_TemplateMgr::GetInstance()->IsSomethingModified());
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(CVNDocumentTest, an_opened_project_is_named_after_its_folder_with_empty_undo_lists)
{
    {
        CVNDocument doc(nullptr);
        SavedWalk(doc);
    }
    // The first document has been destroyed at the end of its block. That must clear the static
    // current-set pointer and tell the shell once, or the documents opened below would start
    // beside a stale one.
    EXPECT_EQ(CAnimationSetObj::s_pAS, nullptr);
    EXPECT_EQ(shell.closedDocuments, 1);
    // The same project is opened with and without the file extension. Both forms must lead to
    // Walk.qvp, with the name taken from the folder and the package as project folder.
    for (const char* given : {"Walk.qvpd/Walk.qvp", "Walk.qvpd/Walk"}) {
        SCOPED_TRACE(given);
        CVNDocument doc(nullptr);
        doc.InitDocument(Spec(temp.file(given)), false);
        EXPECT_EQ(doc.GetAnimationSet()->Get_AnimationSet_Name(), UT_String("Walk"));
        EXPECT_EQ(doc.GetProjectFolder(), Spec(temp.file("Walk.qvpd")));
        EXPECT_FALSE(doc.IsDocumentDirty());
        // The router enables a state before it calls the update slot.
        GUT_CmdUI undo, redo, saveCmd;
        for (GUT_CmdUI* state : {&undo, &redo, &saveCmd})
            state->SetEnabled(true);
        doc.updateUndo(&undo);
        doc.updateRedo(&redo);
        doc.updateSave(&saveCmd);
        // With nothing to undo the label is the bare word. Once a command is recorded its name is
        // appended, so "Move" gives "&Undo Move".
        EXPECT_EQ(undo.GetText(), UT_String("&Undo"));
        EXPECT_FALSE(undo.IsEnabled());
        EXPECT_EQ(redo.GetText(), UT_String("&Redo"));
        EXPECT_FALSE(redo.IsEnabled());
        EXPECT_FALSE(saveCmd.IsEnabled());

        Modify(doc);
        GUT_CmdUI moved, dirty;
        moved.SetEnabled(true);
        dirty.SetEnabled(true);
        doc.updateUndo(&moved);
        EXPECT_EQ(moved.GetText(), UT_String("&Undo Move"));
        EXPECT_TRUE(moved.IsEnabled());
        doc.updateSave(&dirty);
        EXPECT_TRUE(dirty.IsEnabled());
        // Back at the position that was last saved, the document counts as unmodified again
        // although a command was recorded and can be redone.
        doc.undo();
        EXPECT_FALSE(doc.IsDocumentDirty());
    }
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(CVNDocumentTest, a_failed_open_leaves_no_project_and_names_the_path_given)
{
    CVNDocument doc(nullptr);
    // Caught by hand because the text of the exception is checked as well as its type. The failure
    // line is reached only if the open returns normally.
    try {
        doc.InitDocument(Spec(temp.file("Walk")), false);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "cannot open file");
    }
    // A failed open must leave nothing half built: the document has no animation set and no
    // setting manager, and the static pointer is null.
    EXPECT_EQ(doc.GetAnimationSet(), nullptr);
    EXPECT_EQ(doc.GetSPOSettingMgr(), nullptr);
    EXPECT_EQ(CAnimationSetObj::s_pAS, nullptr);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].type, UT_MessageHandler::eError);
    // The message quotes the path exactly as it was given, without an extension the document may
    // have tried on the way.
    EXPECT_EQ(boxes.shown[0].text,
              UT_String(temp.file("Walk"))
                  + " could not be found.\nThis file may have been moved, renamed or deleted.\n[E1111]");
}

TEST_F(CVNDocumentTest, a_damaged_project_file_opens_with_the_load_error_and_changes_nothing_on_disk)
{
    QString folder;
    {
        CVNDocument doc(nullptr);
        folder = SavedWalk(doc);
    }
    QFile file(folder + "/Walk.qvp");
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // Cutting the last seven bytes gives a file that begins correctly but ends too early, as after
    // an interrupted copy.
    bytes.truncate(bytes.size() - 7);
    // Reading left the file position at the end. Emptying the file moves it back to 0, so the
    // shortened bytes are written from the start with no gap before them.
    file.resize(0);
    file.write(bytes);
    file.close();
    // Taken after the file is closed, so the damaged bytes are on disk, and over the whole
    // temporary folder, so anything a failed open writes beside the package would show up too.
    const auto before = Snapshot(temp.path());

    CVNDocument doc(nullptr);
    EXPECT_THROW(doc.InitDocument(Spec(folder + "/Walk.qvp"), false), std::runtime_error);
    EXPECT_EQ(doc.GetAnimationSet(), nullptr);
    EXPECT_EQ(CAnimationSetObj::s_pAS, nullptr);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].type, UT_MessageHandler::eError);
    // Matches the start of the code rather than one exact number: the check is that a load error
    // is reported, not which read failed first.
    EXPECT_TRUE(boxes.shown[0].text.ToQString().contains("[E10")) << boxes.shown[0].text.utf8();
    EXPECT_EQ(Snapshot(temp.path()), before);
}

TEST_F(CVNDocumentTest, a_project_whose_drop_shadow_is_damaged_opens_with_the_load_error)
{
    QString folder;
    {
        CVNDocument doc(nullptr);
        doc.InitDocument();
        CDopeSheetObj* scene = doc.GetAnimationSet()->GetCurrentDopeSheet();
        // Gives the scene an effect level with a drop shadow, so that the saved project file
        // contains the body that is damaged below.
        scene->AddLevel(AS_EffectLevel::BuildLevel(UT_String("Shadow"), scene->GetNextLevelId(), new FX_DropShadow));
        QV_TemplateMgr::GetInstance()->SetModified(true, true);
        saveAsAnswers.push_back(Spec(temp.file("Walk")));
        ASSERT_TRUE(doc.saveAs());
        boxes.shown.clear();
        folder = temp.file("Walk.qvpd");
    }
    // The shadow's body under the colour transform's id: its bytes are no
    // curves.
    QFile file(folder + "/Walk.qvp");
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    const QByteArray shadow = QByteArray::fromHex("F6010100000000000000F03F");
    const int at = bytes.indexOf(shadow);
    ASSERT_GE(at, 0) << "the stored drop shadow";
    // The pattern must occur exactly once. A second match would leave it open whether the byte
    // changed below belongs to the shadow at all.
    ASSERT_EQ(bytes.indexOf(shadow, at + 1), -1);
    // One byte changes and the length stays the same. Unlike the shortened file in the test
    // before, this one is complete, and the error has to come from reading the body as the wrong
    // kind of effect.
    bytes[at] = char(0xF4);
    file.resize(0);
    file.write(bytes);
    file.close();
    const auto before = Snapshot(temp.path());

    CVNDocument doc(nullptr);
    EXPECT_THROW(doc.InitDocument(Spec(folder + "/Walk.qvp"), false), std::runtime_error);
    EXPECT_EQ(doc.GetAnimationSet(), nullptr);
    EXPECT_EQ(CAnimationSetObj::s_pAS, nullptr);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].type, UT_MessageHandler::eError);
    EXPECT_TRUE(boxes.shown[0].text.ToQString().contains("[E10")) << boxes.shown[0].text.utf8();
    EXPECT_EQ(Snapshot(temp.path()), before) << "nothing on disk changes";
}

// Repeats the same save with the first rename failing, then the second, and so on, until a save
// gets through because it makes fewer renames than the number chosen. After each failure the
// package must equal the last saved one byte for byte and the document must still be dirty.
TEST_F(CVNDocumentTest, a_fault_at_any_file_operation_of_a_save_leaves_the_last_saved_project)
{
    CVNDocument doc(nullptr);
    const QString folder = SavedWalk(doc);
    const auto lastSaved = Snapshot(folder);
    int failAt = 1;
    for (;; ++failAt) {
        SCOPED_TRACE(failAt);
        // Ends the loop if the save keeps failing. Without this bound a save that can no longer
        // succeed would run for ever.
        ASSERT_LT(failAt, 20);
        // Both the project and its library are marked changed in each round, so each attempt has
        // the same two files to write and the same renames to make.
        Modify(doc);
        QV_TemplateMgr::GetInstance()->SetModified(true, true);
        boxes.shown.clear();
        bool saved = false;
        {
            FailingOps ops;
            ops.failAt = failAt;
            // The first flag asks for the global libraries and the second for the project. Both
            // are requested here, but only the project has changes to write.
            saved = doc.DoFileSave(true, true, false);
        }
        if (saved)
            break;
        EXPECT_EQ(Snapshot(folder), lastSaved);
        EXPECT_TRUE(doc.IsDocumentDirty());
        ASSERT_FALSE(boxes.shown.empty());
        EXPECT_EQ(boxes.shown[0].title, UT_String("Error while saving"));
        // The project step failed with one message; the global library,
        // which had nothing to write, is not spoken of.
        const QString heading = "There was an error while saving the project.\nThe project was not saved.";
        EXPECT_TRUE(boxes.shown[0].text.ToQString().startsWith(heading + "\n\nUnable to rename "))
            << boxes.shown[0].text.utf8();
        EXPECT_TRUE(boxes.shown[0].text.ToQString().endsWith("[E1019]")) << boxes.shown[0].text.utf8();
    }
    // Four renames: the old project file and library aside, the new ones in.
    EXPECT_EQ(failAt, 5);
    EXPECT_FALSE(doc.IsDocumentDirty());
    EXPECT_TRUE(boxes.shown.empty());
    // The contents may differ after a successful save, but the number of entries may not: the
    // files that were set aside have to be gone.
    EXPECT_EQ(Snapshot(folder).size(), lastSaved.size());
}

TEST_F(CVNDocumentTest, save_as_copies_the_project_into_a_new_package_and_leaves_the_old_one)
{
    CVNDocument doc(nullptr);
    const QString walk = SavedWalk(doc);
    ASSERT_TRUE(QDir().mkpath(walk + "/Scene-001"));
    QFile drawing(walk + "/Scene-001/d.qvd");
    ASSERT_TRUE(drawing.open(QIODevice::WriteOnly));
    drawing.write("drawing");
    drawing.close();
    // Taken after the drawing was added, so the comparison below covers a file that the document
    // did not write itself.
    const auto walkBefore = Snapshot(walk);

    saveAsAnswers.push_back(Spec(temp.file("Run")));
    EXPECT_TRUE(doc.saveAs());
    EXPECT_EQ(Snapshot(walk), walkBefore);
    const auto run = Snapshot(temp.file("Run.qvpd"));
    EXPECT_TRUE(run.count("Run.qvp"));
    // The project file takes the new name. A copied Walk.qvp beside Run.qvp would leave two
    // project files in one package.
    EXPECT_FALSE(run.count("Walk.qvp"));
    EXPECT_EQ(run.at("Scene-001/d.qvd"), "drawing");
    EXPECT_TRUE(run.count("Templates/Local.qvc"));
    EXPECT_EQ(doc.GetProjectFolder(), Spec(temp.file("Run.qvpd")));
    EXPECT_EQ(doc.GetAnimationSet()->Get_AnimationSet_Name(), UT_String("Run"));
    EXPECT_TRUE(boxes.shown.empty());
}

// Puts a second file with the project extension into the package. Save As copies the other
// contents but must leave such a file behind, since the new package may hold just the one named
// after it.
TEST_F(CVNDocumentTest, save_as_leaves_no_project_file_of_another_name_in_the_new_package)
{
    CVNDocument doc(nullptr);
    const QString walk = SavedWalk(doc);
    writeFile(walk + "/Bouncing.qvp", "a project file of another name");
    saveAsAnswers.push_back(Spec(temp.file("Run")));
    EXPECT_TRUE(doc.saveAs());
    const auto run = Snapshot(temp.file("Run.qvpd"));
    EXPECT_TRUE(run.count("Run.qvp"));
    EXPECT_FALSE(run.count("Bouncing.qvp"));
    EXPECT_TRUE(QFile::exists(walk + "/Bouncing.qvp")) << "the old package stays as it was";
}

TEST_F(CVNDocumentTest, save_as_refuses_a_folder_inside_the_project_and_a_non_empty_folder_answered_no)
{
    CVNDocument doc(nullptr);
    const QString walk = SavedWalk(doc);
    ASSERT_TRUE(QDir().mkpath(temp.file("Full")));
    // The temporary file object creates an empty file and closes it at the end of the statement;
    // one entry is enough to make the folder non-empty.
    QFile(temp.file("Full/x")).open(QIODevice::WriteOnly);

    // A destination inside the project's own package would make the copy part of its own source,
    // so it is refused with an error before anything is written.
    saveAsAnswers.push_back(Spec(walk + "/Inner"));
    EXPECT_FALSE(doc.saveAs());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, UT_String("Save As"));
    EXPECT_TRUE(boxes.shown[0].text.ToQString().endsWith("[E1121]"));

    boxes.shown.clear();
    saveAsAnswers.push_back(Spec(temp.file("Full.qvpd")));
    // The queued answer is just a path. The folder has to carry that name by the time saveAs runs,
    // which is why it can still be renamed after the answer was queued.
    QDir().rename(temp.file("Full"), temp.file("Full.qvpd"));
    // 2 says No to the overwrite warning and 1 dismisses the notice that Save As was cancelled.
    boxes.answers = {2, 1};
    EXPECT_FALSE(doc.saveAs());
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].type, UT_MessageHandler::eWarning);
    EXPECT_TRUE(boxes.shown[0].text.ToQString().contains("already exists"));
    // The folder as this desktop writes it, "/" between names.
    EXPECT_TRUE(boxes.shown[0].text.ToQString().startsWith("Destination \"" + temp.file("Full.qvpd") + "\""))
        << boxes.shown[0].text.ToQString().toStdString();
    EXPECT_EQ(boxes.shown[1].text, UT_String("Save As operation cancelled."));
    EXPECT_TRUE(QFile::exists(temp.file("Full.qvpd/x")));
    EXPECT_EQ(doc.GetProjectFolder(), Spec(walk));
}

TEST_F(CVNDocumentTest, an_older_project_is_upgraded_only_when_the_user_agrees)
{
    ASSERT_TRUE(QDir().mkpath(temp.file("Old")));
    {
        CAnimationSetObj set;
        set.Set_AnimationSet_Name(UT_String("Old"));
        set.AddDopeSheet(UT_String("Scene-1"));
        DB_File out;
        ASSERT_TRUE(out.CreateForOutput(Spec(temp.file("Old/Old.qvp"))));
        // Stores the set in file version 75, so the test can make its older project itself instead
        // of relying on a file kept elsewhere.
        DB_FileIO().StoreContentFile(&out, &set, DB_FileIO::eAnimationSet, AS_NoDopeSheetId, nullptr, 75, false);
        out.Close();
    }
    QFile original(temp.file("Old/Old.qvp"));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    // The exact bytes are kept to prove later that refusing the upgrade leaves the file alone,
    // even though its folder has been renamed.
    const QByteArray v75 = original.readAll();
    original.close();

    // Held by pointer so that it can be destroyed before the upgraded project is opened again at
    // the end.
    auto doc = std::make_unique<CVNDocument>(nullptr);
    doc->InitDocument(Spec(temp.file("Old/Old.qvp")), false);
    EXPECT_EQ(doc->GetAnimationSet()->GetFileVersion(), 75);
    Modify(*doc);
    // Yes to the folder's rename, No to the upgrade.
    boxes.answers = {1, 2, 1};
    // The folder question comes before the upgrade question. The rename has already taken effect
    // when the upgrade is refused and is not reversed, so the save fails with the project now
    // living in Old.qvpd and its file still in version 75.
    EXPECT_FALSE(doc->save());
    ASSERT_GE(boxes.shown.size(), 2u);
    EXPECT_TRUE(boxes.shown[0].text.ToQString().contains("renames the folder"));
    EXPECT_TRUE(boxes.shown[1].text.ToQString().contains("Do you want to continue?"));
    EXPECT_TRUE(boxes.shown[1].text.ToQString().contains("version 8.0 of"));
    EXPECT_EQ(doc->GetProjectFolder(), Spec(temp.file("Old.qvpd")));
    QFile kept(temp.file("Old.qvpd/Old.qvp"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), v75);
    kept.close();
    EXPECT_TRUE(doc->IsDocumentDirty());

    boxes.shown.clear();
    // One answer is enough this time: the folder already has the package extension, so just the
    // upgrade question is asked.
    boxes.answers = {1};
    EXPECT_TRUE(doc->save());
    EXPECT_EQ(doc->GetAnimationSet()->GetFileVersion(), 76);
    EXPECT_FALSE(doc->IsDocumentDirty());
    doc.reset();
    CVNDocument again(nullptr);
    again.InitDocument(Spec(temp.file("Old.qvpd/Old.qvp")), false);
    EXPECT_EQ(again.GetAnimationSet()->GetFileVersion(), 76);
}

// A project opened from a folder without the package extension: the save
// that renames the folder asks first; No leaves the folder untouched and
// says so; a name already taken keeps the folder's own and saves in it.
TEST_F(CVNDocumentTest, saving_a_project_from_a_plain_folder_renames_it_only_when_the_user_agrees)
{
    {
        CVNDocument doc(nullptr);
        SavedWalk(doc);
    }
    // Removes the extension while no document is open, giving a plain folder that holds a valid
    // project.
    ASSERT_TRUE(QDir().rename(temp.file("Walk.qvpd"), temp.file("Walk")));
    const QString walk = temp.file("Walk");
    const auto before = Snapshot(walk);
    {
        CVNDocument doc(nullptr);
        doc.InitDocument(Spec(walk + "/Walk.qvp"), false);
        Modify(doc);
        boxes.shown.clear();
        // No to the rename. The error box that follows finds the queue empty and gets the default
        // answer.
        boxes.answers = {2};
        EXPECT_FALSE(doc.save());
        ASSERT_EQ(boxes.shown.size(), 2u);
        EXPECT_EQ(boxes.shown[0].text.ToQString(),
                  "A project folder's name ends in \".qvpd\": saving renames the folder \"" + walk
                      + "\" to \"Walk.qvpd\".\n\nDo you want to rename it and save?");
        EXPECT_EQ(boxes.shown[1].title, UT_String("Error while saving"));
        EXPECT_TRUE(boxes.shown[1].text.ToQString().endsWith(
            "The folder \"" + walk + "\" was left as it is. Save As saves the project under a name of your choice."))
            << boxes.shown[1].text.utf8();
        EXPECT_EQ(Snapshot(walk), before);
        EXPECT_FALSE(QFile::exists(temp.file("Walk.qvpd")));
        EXPECT_EQ(doc.GetProjectFolder(), Spec(walk));
        EXPECT_TRUE(doc.IsDocumentDirty());

        boxes.shown.clear();
        boxes.answers = {1};
        EXPECT_TRUE(doc.save());
        // Just the rename question: once the user agrees, the save reports nothing further.
        EXPECT_EQ(boxes.shown.size(), 1u);
        EXPECT_FALSE(QFile::exists(walk));
        EXPECT_TRUE(QFile::exists(temp.file("Walk.qvpd/Walk.qvp")));
        EXPECT_EQ(doc.GetProjectFolder(), Spec(temp.file("Walk.qvpd")));
        // The animation set keeps its own root folder, which must follow the rename together with
        // the document's; otherwise later files would go to a path that no longer exists.
        EXPECT_EQ(doc.GetAnimationSet()->GetRootDirectory(), Spec(temp.file("Walk.qvpd")));
        EXPECT_FALSE(doc.IsDocumentDirty());
    }

    // The package name is taken by another folder: that one is not touched.
    ASSERT_TRUE(QDir().rename(temp.file("Walk.qvpd"), walk));
    // Creates a foreign Walk.qvpd holding a single file. Its entry count is checked at the end to
    // show that the save put nothing into it.
    writeFile(temp.file("Walk.qvpd/other"), QByteArray());
    CVNDocument doc(nullptr);
    doc.InitDocument(Spec(walk + "/Walk.qvp"), false);
    Modify(doc);
    boxes.shown.clear();
    EXPECT_TRUE(doc.save());
    // No question is asked here, because the rename cannot be carried out. The project is saved
    // where it is and a notice gives the reason.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].type, UT_MessageHandler::eInformation);
    EXPECT_EQ(boxes.shown[0].text.ToQString(), "The project is saved in \"" + walk + "\", which keeps its name: \""
                                                   + temp.file("Walk.qvpd") + "\" already exists.");
    EXPECT_EQ(Snapshot(temp.file("Walk.qvpd")).size(), 1u);
    EXPECT_EQ(doc.GetProjectFolder(), Spec(walk));
    EXPECT_FALSE(doc.IsDocumentDirty());
}

// Walks through the three answers on one document: 0 cancels and keeps it open, 2 is No and lets
// it close unsaved, 1 is Yes and saves first. A No changes nothing, so the same changes are asked
// about again the next time.
TEST_F(CVNDocumentTest, the_close_question_asks_only_about_unsaved_changes)
{
    CVNDocument doc(nullptr);
    const QString walk = SavedWalk(doc);
    EXPECT_TRUE(doc.CanCloseDocument(false));
    EXPECT_TRUE(boxes.questions.empty());

    Modify(doc);
    boxes.answers = {0};
    EXPECT_FALSE(doc.CanCloseDocument(false));
    boxes.answers = {2};
    EXPECT_TRUE(doc.CanCloseDocument(false));
    EXPECT_EQ(boxes.questions, (std::vector<UT_String>{UT_String("Walk"), UT_String("Walk")}));

    boxes.questions.clear();
    QV_TemplateMgr::GetInstance()->SetModified(false, true);
    // No for the project, then Yes for the global library. The two are independent: the library is
    // written and becomes unmodified while the document stays dirty.
    boxes.answers = {2, 1};
    EXPECT_TRUE(doc.CanCloseDocument(false));
    EXPECT_EQ(boxes.questions,
              (std::vector<UT_String>{UT_String("Walk"), UT_String("Save changes to global library ?")}));
    EXPECT_FALSE(QV_TemplateMgr::GetInstance()->AreGlobalsTemplateModified());
    EXPECT_TRUE(QFile::exists(temp.file("global/Global.qvc")));
    EXPECT_TRUE(doc.IsDocumentDirty());

    boxes.questions.clear();
    boxes.answers = {1};
    EXPECT_TRUE(doc.CanCloseDocument(false));
    // The global library was saved in the step before, so the project's question is the only one
    // left.
    EXPECT_EQ(boxes.questions.size(), 1u);
    EXPECT_FALSE(doc.IsDocumentDirty());
}

TEST_F(CVNDocumentTest, without_a_template_browser_save_as_still_lists_the_project_and_globals_are_refused)
{
    shell.browser = false;
    CVNDocument doc(nullptr);
    doc.InitDocument();
    QV_TemplateMgr::GetInstance()->SetModified(true, true);
    saveAsAnswers.push_back(Spec(temp.file("Walk")));
    ASSERT_TRUE(doc.saveAs());
    EXPECT_TRUE(QFile::exists(temp.file("Walk.qvpd/Walk.qvp")));
    // The local library was marked modified, yet it is not written without a browser. The project
    // file and the recent entry are produced all the same.
    EXPECT_FALSE(QFile::exists(temp.file("Walk.qvpd/Templates/Local.qvc")));
    ASSERT_EQ(shell.recent.size(), 1u);
    EXPECT_EQ(shell.recent[0], UT_String(temp.file("Walk.qvpd/Walk.qvp")));
    GUT_CmdUI saved;
    doc.updateSave(&saved);
    EXPECT_FALSE(saved.IsEnabled());

    // "Save the global library" at the close question cannot be done here:
    // it says so and the project stays open.
    QV_TemplateMgr::GetInstance()->SetModified(false, true);
    boxes.shown.clear();
    boxes.answers = {2, 1};
    // Yes to the library cannot be fulfilled, so closing is refused instead of dropping the
    // change. The modified flag below stays set for the same reason.
    EXPECT_FALSE(doc.CanCloseDocument(false));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.ToQString().contains("cannot be saved"));
    EXPECT_FALSE(QFile::exists(temp.file("global/Global.qvc")));
    EXPECT_TRUE(QV_TemplateMgr::GetInstance()->AreGlobalsTemplateModified());
}

TEST_F(CVNDocumentTest, yes_to_the_close_question_of_a_project_without_folder_goes_through_save_as)
{
    CVNDocument doc(nullptr);
    doc.InitDocument();
    Modify(doc);
    boxes.answers = {1};
    // Yes leads to the Save As dialog, which is cancelled because no path is queued. Closing must
    // then be refused. The result of the save would not tell, as save() returns true on a
    // cancelled dialog, so the unsaved state has to count.
    EXPECT_FALSE(doc.CanCloseDocument(false));
    EXPECT_TRUE(doc.IsDocumentDirty());
    saveAsAnswers.push_back(Spec(temp.file("New")));
    boxes.answers = {1};
    EXPECT_TRUE(doc.CanCloseDocument(false));
    EXPECT_TRUE(QFile::exists(temp.file("New.qvpd/New.qvp")));
}

// Pins the stand-in colour list, which only counts its defaults so far.
TEST_F(CVNDocumentTest, a_consumer_package_opens_its_newest_project_saved_as_with_a_notice_pinning_the_stand_in_colours)
{
    // Two project files in the package, the second older.
    CAnimationSetObj set;
    set.Set_AnimationSet_Name(UT_String("Cat"));
    set.AddDopeSheet(UT_String("Scene-1"));
    const QString staging = temp.file("staging");
    ASSERT_TRUE(CDatabaseManager::StoreAnimationSet(Spec(staging), &set));
    ASSERT_TRUE(QFile::rename(staging + "/Cat.qvp", staging + "/Cat.wdp"));
    // The upper-case extension checks that project files in a package are found regardless of
    // case.
    ASSERT_TRUE(QFile::copy(staging + "/Cat.wdp", staging + "/Cat-old.WDP"));
    QFile old(staging + "/Cat-old.WDP");
    ASSERT_TRUE(old.open(QIODevice::ReadWrite));
    // Makes the copy two days older, so that the choice of the newest project file has a definite
    // answer. The archive carries the modification times along.
    ASSERT_TRUE(old.setFileTime(QDateTime::currentDateTime().addDays(-2), QFileDevice::FileModificationTime));
    old.close();
    QProcess zip;
    zip.setWorkingDirectory(staging);
    // Runs the zip command of the system from inside the folder, so the entries are stored with
    // bare names. The test needs that command to be installed.
    zip.start("zip", {"-q", "-X", temp.file("Cat.wdp"), "Cat.wdp", "Cat-old.WDP"});
    ASSERT_TRUE(zip.waitForFinished(5000));
    ASSERT_EQ(zip.exitCode(), 0);

    CVNDocument doc(nullptr);
    doc.InitDocument(Spec(temp.file("Cat.wdp")), false);
    EXPECT_TRUE(doc.IsFromConsumerPackage());
    EXPECT_EQ(doc.GetAnimationSet()->Get_AnimationSet_Name(), UT_String("Cat"));
    // A package counts as a source to import from, not as a place to save to. Without a project
    // folder the first save has to go through Save As.
    EXPECT_FALSE(doc.GetProjectFolder().IsValid());
    ASSERT_GE(doc.GetAnimationSet()->GetMainPaletteList()->GetPaletteCount(), 1u);
    EXPECT_EQ(doc.GetAnimationSet()->GetMainPaletteList()->GetPalette(0u)->GetColorCount() % 120, 0u);
    const QDir unpacked(doc.GetAnimationSet()->GetRootDirectory().GetFilePath().ToQString());
    // Of the two project files just the newest is left in the unpacked folder, under the ordinary
    // project extension.
    EXPECT_EQ(unpacked.entryList(QDir::Files, QDir::Name), QStringList{"Cat.qvp"});
    EXPECT_FALSE(doc.IsDocumentDirty());

    QV_TemplateMgr::GetInstance()->SetModified(true, true);
    saveAsAnswers.push_back(Spec(temp.file("Cat")));
    EXPECT_TRUE(doc.save());
    ASSERT_GE(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, UT_String("Saving the project will convert the animation to version 8.0 of "
                                             "Celvane.\nThe original file will remain unchanged."));
    EXPECT_TRUE(QFile::exists(temp.file("Cat.qvpd/Cat.qvp")));
    EXPECT_FALSE(doc.IsFromConsumerPackage());

    boxes.shown.clear();
    Modify(doc);
    // After Save As the document is an ordinary project with a folder: saving again shows no
    // conversion notice and opens no dialog.
    EXPECT_TRUE(doc.save());
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(QFile::exists(temp.file("Cat.wdp")));
}

TEST_F(CVNDocumentTest, a_consumer_packages_added_files_are_its_file_set_under_their_base_names)
{
    CAnimationSetObj set;
    set.Set_AnimationSet_Name(UT_String("Owl"));
    set.AddDopeSheet(UT_String("Scene-1"));
    const QString staging = temp.file("owl-staging");
    ASSERT_TRUE(CDatabaseManager::StoreAnimationSet(Spec(staging), &set));
    ASSERT_TRUE(QFile::rename(staging + "/Owl.qvp", staging + "/Owl.wdp"));
    ASSERT_TRUE(QDir(staging).mkpath("AddedFiles"));
    QFile colours(staging + "/AddedFiles/colors.xml");
    ASSERT_TRUE(colours.open(QIODevice::WriteOnly));
    colours.write("<favorites/>");
    colours.close();
    QProcess zip;
    zip.setWorkingDirectory(staging);
    zip.start("zip", {"-q", "-X", "-r", temp.file("Owl.wdp"), "Owl.wdp", "AddedFiles"});
    ASSERT_TRUE(zip.waitForFinished(5000));
    ASSERT_EQ(zip.exitCode(), 0);

    CVNDocument doc(nullptr);
    // The file set is empty until a package has been opened, so the entry found below can only
    // come from that package.
    EXPECT_TRUE(doc.GetPrjtFile().fileList().empty());
    doc.InitDocument(Spec(temp.file("Owl.wdp")), false);
    UT_String path;
    // The added file is looked up by an id that corresponds to its base name, colors, without
    // folder or extension. The path returned leads to the unpacked copy, whose contents are
    // compared with what was packed.
    ASSERT_TRUE(doc.GetPrjtFile().GetFile(UT_PrjtFile::kColorsId, path));
    QFile unpacked(path.ToQString());
    ASSERT_TRUE(unpacked.open(QIODevice::ReadOnly)) << path.ToQString().toStdString();
    EXPECT_EQ(unpacked.readAll(), QByteArray("<favorites/>"));
}

TEST_F(CVNDocumentTest, registers_its_command_slots_in_order)
{
    const QMetaObject& meta = CVNDocument::staticMetaObject;
    EXPECT_STREQ(meta.className(), "CVNDocument");
    QStringList names;
    // Starts at the class's own first method, skipping those inherited from its base classes. The
    // list is compared in order, so adding, removing or moving a slot fails the test just as a
    // changed signature does.
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
        names << QString::fromLatin1(meta.method(i).methodSignature());
    EXPECT_EQ(names, (QStringList{"save()", "updateSave(GUT_CmdUI*)", "saveAs()", "undo()", "updateUndo(GUT_CmdUI*)",
                                  "redo()", "updateRedo(GUT_CmdUI*)"}))
        << names.join(' ').toStdString();
}

TEST_F(CVNDocumentTest, the_global_libraries_are_saved_again_only_after_a_change)
{
    CVNDocument doc(nullptr);
    SavedWalk(doc);
    const QString global = temp.file("global/Global.qvc");
    QV_TemplateMgr::GetInstance()->SetModified(false, true);
    // Asks for the global libraries and not for the project.
    EXPECT_TRUE(doc.DoFileSave(true, false, false));
    ASSERT_TRUE(QFile::exists(global));
    // The file is deleted so that a second write would be visible: if it is back after the next
    // save, the library was written again.
    QFile::remove(global);

    // Nothing changed and no command recorded: nothing is written.
    EXPECT_TRUE(doc.DoFileSave(true, false, false));
    EXPECT_FALSE(QFile::exists(global));
    // One command since the libraries were saved is enough.
    Modify(doc);
    QV_TemplateMgr::GetInstance()->SetModified(false, true);
    EXPECT_TRUE(doc.DoFileSave(true, false, false));
    EXPECT_TRUE(QFile::exists(global));
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(CVNDocumentTest, save_as_onto_the_current_package_saves_in_place_after_the_overwrite_question)
{
    CVNDocument doc(nullptr);
    const QString walk = SavedWalk(doc);
    // The path already ends in the package extension, which must not be added a second time. The
    // overwrite warning appears although the destination is the document's own package.
    saveAsAnswers.push_back(Spec(walk));
    boxes.answers = {1};
    EXPECT_TRUE(doc.saveAs());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].type, UT_MessageHandler::eWarning);
    EXPECT_EQ(doc.GetProjectFolder(), Spec(walk));
    EXPECT_TRUE(QFile::exists(walk + "/Walk.qvp"));
    EXPECT_TRUE(QFile::exists(walk + "/Templates/Local.qvc"));
}

// Save As over another project: a fault at any rename of the save or of the
// swap leaves that project byte for byte as it was, openable, and nothing
// hidden beside it; the save that succeeds replaces it whole.
TEST_F(CVNDocumentTest, save_as_over_another_project_replaces_it_only_once_the_new_one_is_whole)
{
    {
        // Builds the project that will be replaced. Its document is destroyed at the end of the
        // block, before the second one becomes current.
        CVNDocument run(nullptr);
        run.InitDocument();
        QV_TemplateMgr::GetInstance()->SetModified(true, true);
        saveAsAnswers.push_back(Spec(temp.file("Run")));
        ASSERT_TRUE(run.saveAs());
    }
    const QString run = temp.file("Run.qvpd");
    // A marker from the old project. It must survive each failed attempt and be gone after the
    // successful one, which shows that the folder is replaced and not merged.
    writeFile(run + "/Scene-001/old.qvd", "the old project's drawing");
    const auto runBefore = Snapshot(run);
    CVNDocument doc(nullptr);
    const QString walk = SavedWalk(doc);
    // Hidden entries are included because the new project is first built in a folder whose name
    // starts with a dot. Comparing this list later shows whether that folder was cleaned up.
    const QStringList entriesBefore = QDir(temp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    // The renames of the save into the new folder come first, then the two
    // of the swap: each one fails once, and the one after them all succeeds.
    int saveFailures = 0;
    int swapFailures = 0;
    for (int failAt = 1;; ++failAt) {
        SCOPED_TRACE(failAt);
        ASSERT_LT(failAt, 20);
        Modify(doc);
        boxes.shown.clear();
        saveAsAnswers.push_back(Spec(run));
        boxes.answers = {1};
        bool saved = false;
        {
            FailingOps ops;
            ops.failAt = failAt;
            // If the save into the new folder takes n renames, attempts 1 to n fail in the save, n
            // + 1 and n + 2 fail in the swap, and n + 3 succeeds.
            saved = doc.saveAs();
        }
        if (saved)
            break;
        EXPECT_EQ(Snapshot(run), runBefore);
        {
            CAnimationSetObj opened;
            // Loads the old project from disk independently of the open document, since identical
            // bytes alone would not show that it can be opened.
            EXPECT_TRUE(CDatabaseManager::LoadAnimationSet(Spec(run + "/Run.qvp"), &opened));
            EXPECT_GE(opened.GetDopeSheetCount(), 1);
        }
        ASSERT_FALSE(boxes.shown.empty());
        // The last box tells how things ended; the overwrite question and the save error come
        // before it. Its wording decides which of the two kinds of failure this round was.
        const QString told = boxes.shown.back().text.ToQString();
        const QString staged = temp.file(".Run.saving.qvpd");
        if (told == "\"" + run + "\" was left as it was.") {
            ++saveFailures;
            EXPECT_EQ(swapFailures, 0) << "the save comes before the swap";
            // When the save itself failed, the document must have returned to its former folder,
            // name and root directory and still be dirty, so that the user can go on working on
            // Walk.
            EXPECT_EQ(doc.GetProjectFolder(), Spec(walk));
            EXPECT_EQ(doc.GetAnimationSet()->Get_AnimationSet_Name(), UT_String("Walk"));
            EXPECT_EQ(doc.GetAnimationSet()->GetRootDirectory(), Spec(walk));
            EXPECT_TRUE(doc.IsDocumentDirty());
        } else {
            // Saved whole but not swapped in: the document stays with what
            // it saved, and says where that is.
            ++swapFailures;
            EXPECT_TRUE(told.startsWith("The project was saved in \"" + staged + "\" but could not take the place of \""
                                        + run + "\", which was left as it was.\nUnable to rename "))
                << told.toStdString();
            EXPECT_EQ(doc.GetProjectFolder(), Spec(staged));
            EXPECT_TRUE(QFile::exists(staged + "/Run.qvp"));
            EXPECT_FALSE(doc.IsDocumentDirty());
            // Back to the project this test began with: the hidden folder
            // goes once the project is saved elsewhere.
            saveAsAnswers.push_back(Spec(walk));
            boxes.answers = {1};
            // The failing operations are out of scope by now, so this save goes through. It makes
            // the next round start from the same package as the first.
            ASSERT_TRUE(doc.saveAs());
            ASSERT_EQ(doc.GetProjectFolder(), Spec(walk));
            EXPECT_FALSE(QFile::exists(staged));
        }
        EXPECT_EQ(QDir(temp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), entriesBefore);
    }
    EXPECT_GE(saveFailures, 1);
    // The swap takes two renames and each has failed once. Fewer would mean that the loop ended
    // before it reached the swap.
    EXPECT_EQ(swapFailures, 2);
    ASSERT_EQ(boxes.shown.size(), 1u) << "only the overwrite question";
    const auto replaced = Snapshot(run);
    EXPECT_TRUE(replaced.count("Run.qvp"));
    EXPECT_FALSE(replaced.count("Walk.qvp"));
    EXPECT_FALSE(replaced.count("Scene-001/old.qvd")) << "nothing of the old project is left in it";
    EXPECT_TRUE(replaced.count("Templates/Local.qvc"));
    EXPECT_EQ(doc.GetProjectFolder(), Spec(run));
    EXPECT_EQ(doc.GetAnimationSet()->GetRootDirectory(), Spec(run));
    EXPECT_EQ(doc.GetAnimationSet()->Get_AnimationSet_Name(), UT_String("Run"));
    EXPECT_FALSE(doc.IsDocumentDirty());
    EXPECT_EQ(shell.recent.back(), UT_String(run + "/Run.qvp"));
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), entriesBefore);
}

TEST_F(CVNDocumentTest, save_as_refuses_the_applications_resources_and_asks_again)
{
    CVNDocument doc(nullptr);
    doc.InitDocument();
    ASSERT_TRUE(QDir().mkpath(temp.file("app/Resources")));
    PLT_Bundle::SetResourceFolder(temp.file("app/Resources").toStdU16String());
    // The destination lies beside the resource folder, not in it. The refusal therefore covers the
    // folder that contains the resources as well.
    saveAsAnswers.push_back(Spec(temp.file("app/Walk")));
    // After the refusal the dialog is asked again; the queue is empty by then, which counts as
    // cancelling and ends the attempt.
    EXPECT_FALSE(doc.saveAs());
    // Put back before the assertions, because a failing ASSERT leaves the test at once and the
    // process-wide folder would stay set for later tests.
    PLT_Bundle::SetResourceFolder(std::u16string());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].type, UT_MessageHandler::eInformation);
    EXPECT_EQ(boxes.shown[0].title, UT_String("Save As"));
    EXPECT_TRUE(boxes.shown[0].text.ToQString().startsWith("Could not create destination directory \""));
    EXPECT_TRUE(boxes.shown[0].text.ToQString().endsWith("[E1117]"));
    EXPECT_FALSE(QFile::exists(temp.file("app/Walk.qvpd")));
}

TEST_F(CVNDocumentTest, a_save_that_fails_during_the_close_question_keeps_the_project_open)
{
    CVNDocument doc(nullptr);
    const QString walk = SavedWalk(doc);
    const auto lastSaved = Snapshot(walk);
    Modify(doc);
    boxes.answers = {1};
    {
        FailingOps ops;
        // The second rename fails, so one is already done and the save has something to undo
        // before it reports the error.
        ops.failAt = 2;
        EXPECT_FALSE(doc.CanCloseDocument(true));
    }
    EXPECT_TRUE(doc.IsDocumentDirty());
    EXPECT_EQ(Snapshot(walk), lastSaved);
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_EQ(boxes.shown[0].title, UT_String("Error while saving"));
}

TEST_F(CVNDocumentTest, a_project_whose_save_died_part_way_opens_as_last_saved_without_what_the_save_left)
{
    QString folder;
    // Declared outside the block because it is compared after the first document is gone.
    std::map<QString, QByteArray> lastSaved;
    {
        CVNDocument doc(nullptr);
        folder = SavedWalk(doc);
        lastSaved = Snapshot(folder);
        // The process dies right after the old project file went aside:
        // every later operation fails, the save's own undo included.
        struct Dying : DB_SaveLogFileOps
        {
            int renames = 0;
            bool dead = false;
            int Rename(const PL_FileSpec& item, const UT_String& name) override
            {
                // The first rename raises the counter to 1 and goes through. The second makes it 2
                // and sets the flag, which then stays set, so later renames fail without being
                // counted.
                dead = dead || ++renames > 1;
                return dead ? EIO : DB_SaveLogFileOps::Rename(item, name);
            }
            int Delete(const PL_FileSpec& item) override { return dead ? EIO : DB_SaveLogFileOps::Delete(item); }
            int SyncFolder(const PL_FileSpec& f) override { return dead ? EIO : DB_SaveLogFileOps::SyncFolder(f); }
            int WriteDurably(const PL_FileSpec& f, const std::string& b) override
            {
                return dead ? EIO : DB_SaveLogFileOps::WriteDurably(f, b);
            }
        } dying;
        DB_SaveLogFileOps* previous = DB_SaveLogFileOps::Install(&dying);
        Modify(doc);
        QV_TemplateMgr::GetInstance()->SetModified(true, true);
        EXPECT_FALSE(doc.DoFileSave(true, true, false));
        // Taken out by hand before the local object goes out of scope, so that the document's
        // closing and the later open use working file operations.
        DB_SaveLogFileOps::Install(previous);
        ASSERT_FALSE(QFile::exists(folder + "/Walk.qvp")) << "set aside, the new one not yet in place";
        // Empties the undo list and marks this position as unmodified, so the document is no
        // longer counted as changed when it is destroyed at the end of the block.
        doc.GetAnimationSet()->GetUndoRedoManager()->ClearAll();
        doc.GetAnimationSet()->GetUndoRedoManager()->SetAnimationSetUnmodifiedMarker();
    }
    boxes.shown.clear();
    CVNDocument doc(nullptr);
    // The file named here does not exist at this moment. Opening has to notice the unfinished
    // save, bring back the project file that was set aside and remove the remains before it reads
    // anything.
    doc.InitDocument(Spec(folder + "/Walk.qvp"), false);
    EXPECT_EQ(doc.GetAnimationSet()->Get_AnimationSet_Name(), UT_String("Walk"));
    // The recovery is silent: the user gets the last saved project without a message.
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(Snapshot(folder), lastSaved) << "the last saved project, and nothing the save left behind";
}
