/*
 * Opens, creates, saves and closes projects through the application object and checks the
 * document, the start screen, the recent list and what the user is told. The fixture stands in for
 * the user: message boxes are recorded and answered, save-as returns saveTo, and addresses meant
 * for the desktop land in a list. Commands often only post a slot, so tests first check that it
 * was posted and then let the event loop run it. The application, the preferences and the config
 * maps are shared by the tests, which is why TearDown closes the project and puts settings back.
 */
#include "GUI/Application/RecentFiles/CVN_RecentFileList.h"
#include "GUI/Application/tests/Shell/ShellTestApplication.h"
#include "GUI/ExposureSheet/CDopeSheetView.h"
#include "GUI/ExposureSheet/DS_DopeSheetGrid.h"
#include "GUI/ProjectDialogs/FileLabel/NU_FileLabelWidget.h"
#include "GUI/ProjectDialogs/FileLabel/NU_WebButtonWidget.h"
#include "GUI/ProjectDialogs/Wizard/NU_AboutDlg.h"
#include "GUI/Widgets/UI_Accelerators.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/ProjectDialogs/Wizard/NU_FileListWidget.h"
#include "GUI/ProjectDialogs/Wizard/NU_NewProjectWidget.h"
#include "GUI/ProjectDialogs/Wizard/NU_ProjectWizard.h"
#include "GUI/ScenePlanning/Tools/SP_ScenePlanningToolManager.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/WebMessage/WM_SideWebMessageDlg.h"
#include "GUI/Widgets/UI_DropDownMenu.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "GUI/Windows/GUT_AdvancedProgress.h"
#include "GUI/Windows/GUT_AdvancedProgressWidget.h"
#include "GUI/Windows/GUT_ProgressPace.h"
#include "GUI/Windows/GUT_FileDialog.h"
#include "Platform/Desktop/PLD_Opener.h"
#include "Service/Persistence/CDatabaseManager.h"
#include "Service/Persistence/DB_FileIO.h"
#include "Service/Persistence/DB_SaveJournal.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Templates/QV_CatalogRootNode.h"
#include "Service/Templates/QV_TemplateMgr.h"
#include "GUI/Resources/PR_Preferences.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"
#include "Platform/Audio/PLA_SoundFile.h"
#include "Service/DragDrop/Cells/DD_CellItrDragAdapter.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/AS_SoundFileManager.h"
#include "Service/Sound/SE_SoundData.h"
#include "Service/Templates/QV_TemplateNodes.h"
#include "TestSupport/CvnModal.h"
#include "TestSupport/CvnTestFiles.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <QCheckBox>
#include <QAbstractButton>
#include <QImage>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QDialog>
#include <QFileDialog>
#include <QListView>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QScrollArea>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include <deque>

namespace {

// Records the boxes and answers the save question from a script (empty:
// do not save).
struct OpenBoxes : UT_MessageHandler
{
    // Grows with each box until a test clears it; a test that counts boxes after an earlier step
    // clears it first.
    std::vector<UT_String> shown;
    std::deque<int> saveAnswers;
    // Declared last, so it is built after the two containers and destroyed before them: they exist
    // for as long as the setter holds this handler's address.
    UT_MsgHandlerSetter setter{this};

    // Keeps only the main text and answers at once, so a box never stops a test to wait for a
    // user.
    int HandleMessage(MessageType, const UT_String&, const UT_String& text, const UT_String&, const UT_String&,
                      const UT_String&) override
    {
        shown.push_back(text);
        return 1;
    }
    // Takes the scripted answers front to back, one for each question. Once they run out the
    // answer is 2, so a test that expects several questions has to queue as many.
    int AskSaveChange(bool, const UT_String&, const UT_String&) override
    {
        if (saveAnswers.empty())
            return 2;
        const int answer = saveAnswers.front();
        saveAnswers.pop_front();
        return answer;
    }
    // Matches a part of the text in any box recorded since the last clear, not only in the latest
    // one.
    bool Shows(const char* part) const
    {
        for (const UT_String& text : shown)
            if (text.ToQString().contains(QString::fromUtf8(part)))
                return true;
        return false;
    }
};

// Hears the global cell iterator's notifications.
struct IteratorRecorder : AS_CellIteratorObserverInterface
{
    std::vector<int> states;
    IteratorRecorder() { AS_GlobalCellIteratorObservable::GetInstance().AddObserver(this); }
    ~IteratorRecorder() override { AS_GlobalCellIteratorObservable::GetInstance().RemoveObserver(this); }
    void OnUpdateCellIterator(const AS_CellIteratorObserverData& data) override { states.push_back(int(data.state)); }
};

class OpenProjectsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The identity and certificate for project files are set before a test body runs, because
        // most tests begin by saving a project. TearDown sets both again.
        DB_FileIO::setIdentityFile(UT_String(CVN_SOURCE_ROOT "/Resources/signing/default_identity.hex"));
        DB_FileIO::setCertificate(DB_FileIO::demoCertificate().c_str());
        GUT_AdvancedProgress::SetClosingDelay(0);
        // Ignores what the dialog was offered and reads saveTo at the moment of the save, so a
        // test must set saveTo before it triggers one.
        GUT_FileDialog::SetSaveAsScript([this](const PL_FileSpec&, const UT_String&, const UT_String&) {
            return PL_FileSpec(UT_String(saveTo));
        });
        // Returns true as if the desktop had opened the address, and keeps the former handler so
        // that TearDown can put it back.
        m_opener = PLD_Opener::SetHandlerForTesting([this](const QUrl& url) {
            opened << url;
            return true;
        });
        // The list of posted slots and the count of destroyed documents outlive a test; without
        // this reset the exact counts expected below would include earlier tests.
        App()->posted.clear();
        CountingDocument::destroyed = 0;
    }
    void TearDown() override
    {
        // Closing comes first, while the scripted handlers are still installed, since it runs
        // application code that may want them.
        CloseAll();
        PLD_Opener::SetHandlerForTesting(m_opener);
        GUT_FileDialog::SetSaveAsScript(nullptr);
        GUT_FileDialog::SetDialogScript(nullptr);
        // The key is removed rather than set to a value, so a test that switched the wizard off
        // leaves no entry behind.
        UT_Config<GUT_ConfigGUI>::_boolConfigs.erase(GUT_ConfigGUI::eNewProjectWizard);
        // The next start page lists no "Most Recent" made here.
        PR_Preferences::GetInstance()->lastUsedPresetName = UT_String();
        DB_FileIO::setCertificate(DB_FileIO::demoCertificate().c_str()); // as start-up installs it
        DB_FileIO::setIdentityFile(UT_String());
    }
    static void CloseAll()
    {
        App()->CloseWorkingDoc(false);
        App()->ResetQuit();
        // Qt's processEvents does not deliver deferred deletions, so they are sent explicitly;
        // objects handed to deleteLater are then really gone before the next step looks for
        // widgets.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A saved project; returns its package folder.
    QString SavedProject(const QString& name)
    {
        // The name goes in without a suffix and the save adds it: "Walk" becomes the folder
        // Walk.qvpd with Walk.qvp inside. saveTo keeps this value afterwards, so a later save in
        // the same test goes there unless the test sets it anew.
        saveTo = temp.file(name);
        {
            // A document of its own, not the application's working one. The inner block destroys
            // it before the path is returned, so callers find a finished package that no document
            // holds.
            CVNDocument document(nullptr);
            document.InitDocument();
            EXPECT_TRUE(document.saveAs());
        }
        return temp.file(name + ".qvpd");
    }
    // Runs what the application posted, once.
    static void RunPosted()
    {
        // The second pass takes up what is still queued after the first, such as events sent by
        // the slot that has just run.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    // Tells only that the slot was posted, not that it has run; the name is matched with its
    // parentheses.
    bool Posted(const char* slot) const { return App()->posted.contains(QByteArray(slot)); }

    CvnTestTemp temp;
    OpenBoxes boxes;
    QString saveTo;
    QList<QUrl> opened;
    PLD_Opener::Handler m_opener;
};

} // namespace

TEST_F(OpenProjectsTest, a_package_opens_its_own_project_else_the_first_by_name_else_itself)
{
    QDir root(temp.path());
    // Makes the package folder with empty files, which is enough because the choice rests on names
    // alone.
    const auto make = [&](const QString& package, const QStringList& files) {
        root.mkpath(package);
        for (const QString& file : files) {
            QFile f(root.filePath(package + "/" + file));
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        }
        return PL_FileSpec(UT_String(root.filePath(package)));
    };
    struct Case
    {
        const char* name;
        QString package;
        QStringList files;
        QString expected; // relative to the temporary folder
    };
    // X.qvp wins over A.qvp although A sorts first, because it carries the package's name. In
    // Q.qvpd no file does, so a.qvp is taken although b.qvp was created first. A folder without
    // the .qvpd suffix comes back as it is, even with a project of its own name inside.
    const Case cases[] = {
        {"own name first", "X.qvpd", {"A.qvp", "X.qvp"}, "X.qvpd/X.qvp"},
        {"the only project", "P.qvpd", {"Y.qvp", "notes.txt"}, "P.qvpd/Y.qvp"},
        {"sorted by name", "Q.qvpd", {"b.qvp", "a.qvp", "c.qvp"}, "Q.qvpd/a.qvp"},
        {"no project", "E.qvpd", {"notes.txt"}, "E.qvpd"},
        {"not a package", "F.other", {"F.qvp"}, "F.other"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PL_FileSpec resolved = MainApplication::ResolveProjectPackage(make(c.package, c.files));
        EXPECT_EQ(resolved.GetFilePath().ToQString(), root.filePath(c.expected));
    }
}

TEST_F(OpenProjectsTest, an_opened_project_is_set_up_and_its_close_returns_to_the_start_screen)
{
    const QString package = SavedProject("Walk");
    // Made after SavedProject, so that it hears the opening alone; the states are compared as an
    // exact sequence.
    IteratorRecorder recorder;
    App()->fileOpen(PL_FileSpec(UT_String(package)), false);
    ASSERT_NE(App()->GetWorkingDocument(), nullptr);
    EXPECT_EQ(App()->GetWorkingDocument()->GetAnimationSet()->Get_AnimationSet_Name(), UT_String("Walk"));
    // The timeline's rows, bound first, tell their (empty) selection; then
    // the opened scene is announced and its cell selected.
    const std::vector<int> expected = {AS_CellIteratorObserverData::eSelectionChanged,
                                       AS_CellIteratorObserverData::ePositionMoved,
                                       AS_CellIteratorObserverData::eGeneralUpdate,
                                       AS_CellIteratorObserverData::eSelectionChanged};
    EXPECT_EQ(recorder.states, expected);

    DT_DrawingToolManager* drawing = App()->GetDrawingToolManagerPtr().get();
    SP_ScenePlanningToolManager* scene = App()->GetSceneToolManagerPtr().get();
    ASSERT_TRUE(drawing && scene);
    // The two tool managers must point at each other, and just one of them may be current; a new
    // project starts with the drawing one.
    EXPECT_EQ(drawing->GetTwinToolManager(), scene);
    EXPECT_EQ(scene->GetTwinToolManager(), drawing);
    EXPECT_TRUE(drawing->IsCurrentToolManager());
    EXPECT_FALSE(scene->IsCurrentToolManager());
    QStringList dropDowns;
    for (UI_DropDownMenu* menu : App()->GetDropDownMenus())
        dropDowns << menu->objectName();
    EXPECT_TRUE(dropDowns.contains("workspaceDropDown"));

    ASSERT_NE(App()->GetRecentFileList(), nullptr);
    // The package folder was opened, but the list remembers the project file found inside it.
    EXPECT_EQ(App()->GetRecentFileList()->GetFileSpec(0).GetFilePath().ToQString(), package + "/Walk.qvp");
    EXPECT_EQ(App()->GetMainWindow()->cursor().shape(), Qt::ArrowCursor);

    App()->OnFileClose();
    EXPECT_EQ(App()->GetWorkingDocument(), nullptr);
    EXPECT_EQ(CountingDocument::destroyed, 1);
    EXPECT_TRUE(App()->GetDropDownMenus().empty());
    EXPECT_FALSE(App()->GetDrawingToolManagerPtr());
    // Closing does not show the start screen itself, it posts the slot. Nothing can be expected on
    // screen before RunPosted.
    ASSERT_TRUE(Posted("OnOpenProjectWizard()"));
    RunPosted();
    ASSERT_NE(App()->GetStartScreen(), nullptr);
    EXPECT_TRUE(App()->GetStartScreen()->isVisible());
    // The start page shows at most five recent projects, fewer when the stored list is shorter.
    EXPECT_EQ(App()->GetWelcomeWidget()->RecentList()->Lines().size(),
              std::min<std::size_t>(5, App()->GetRecentFileList()->GetSize()));
    // The project opened in this session is the start page's first recent
    // project, and stays first in the list the menus were rebuilt with.
    EXPECT_EQ(App()->GetRecentFileList()->GetFileSpec(0).GetFilePath().ToQString(), package + "/Walk.qvp");
    ASSERT_FALSE(App()->GetWelcomeWidget()->RecentList()->Lines().empty());
    EXPECT_EQ(App()->GetWelcomeWidget()->RecentList()->Lines().front()->GetTitle(), "Walk");
}

TEST_F(OpenProjectsTest, another_document_made_and_dropped_leaves_the_working_projects_editors_alone)
{
    App()->fileOpen(PL_FileSpec(UT_String(SavedProject("Walk"))), false);
    CVNDocument* working = App()->GetWorkingDocument();
    ASSERT_NE(working, nullptr);
    DT_DrawingToolManager* drawing = App()->GetDrawingToolManagerPtr().get();
    // A copy of the pointers, to be compared after the second document has come and gone; a
    // reference would only compare the list with itself.
    const std::vector<UI_DropDownMenu*> menus = App()->GetDropDownMenus();
    ASSERT_NE(drawing, nullptr);

    // A copy saved elsewhere: made, saved and gone while the project stays open.
    SavedProject("Copy");
    EXPECT_EQ(App()->GetWorkingDocument(), working);
    EXPECT_EQ(App()->GetDrawingToolManagerPtr().get(), drawing) << "its set-up made no second set of editors";
    EXPECT_EQ(App()->GetDropDownMenus(), menus);
    // The second document has been destroyed by now and still the count is 0: only the
    // application's own document counts here, and it is open.
    EXPECT_EQ(CountingDocument::destroyed, 0);

    App()->OnFileClose();
    EXPECT_EQ(CountingDocument::destroyed, 1);
    EXPECT_FALSE(App()->GetDrawingToolManagerPtr());
    EXPECT_TRUE(App()->GetDropDownMenus().empty());
}

TEST_F(OpenProjectsTest, a_failed_load_destroys_the_document_once_drops_the_entry_and_returns_to_the_start_screen)
{
    // A package without a project resolves to the folder itself, so the load has no project file
    // to read and fails.
    QDir(temp.path()).mkpath("Empty.qvpd");
    const PL_FileSpec package(UT_String(temp.file("Empty.qvpd")));
    // Put in the list beforehand so that its removal shows: the index goes from 0 to -1 after the
    // failed load.
    App()->GetRecentFileList()->Add(package, false);
    ASSERT_EQ(App()->GetRecentFileList()->GetFileSpecIndex(package), 0);
    // The wait cursor is set by hand here, as a registered open leaves it, to check that a failed
    // load also gives the arrow back.
    App()->GetMainWindow()->setCursor(Qt::WaitCursor);

    App()->fileOpen(package, false);
    EXPECT_EQ(App()->GetWorkingDocument(), nullptr);
    EXPECT_EQ(CountingDocument::destroyed, 1);
    EXPECT_EQ(App()->GetRecentFileList()->GetFileSpecIndex(package), -1);
    EXPECT_TRUE(Posted("OnOpenProjectWizard()"));
    EXPECT_EQ(App()->GetMainWindow()->cursor().shape(), Qt::ArrowCursor);
    // The reason is shown, not only written to the console.
    EXPECT_FALSE(boxes.shown.empty());
    // Lets the posted start screen come up now rather than in the middle of a later test.
    RunPosted();
}

TEST_F(OpenProjectsTest, the_open_dialog_cancelled_changes_nothing_and_a_missing_file_is_reported)
{
    std::vector<UT_String> answer;
    // Captured by reference: changing answer changes what the next dialog returns, and an empty
    // list stands for a cancelled dialog.
    GUT_FileDialog::SetDialogScript([&answer](const GUT_FileDialog::DialogRequest&) { return answer; });
    App()->OnFileOpenIndirect();
    EXPECT_TRUE(App()->posted.isEmpty());
    EXPECT_TRUE(boxes.shown.empty());

    const QString missing = temp.file("Gone.qvp");
    answer = {UT_String(missing)};
    // A missing file is caught before anything is posted, so the box is there right after the
    // call, with the path in it.
    App()->OnFileOpenIndirect();
    EXPECT_TRUE(App()->posted.isEmpty());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.Shows("[E1118]"));
    EXPECT_TRUE(boxes.Shows(missing.toUtf8().constData()));

    boxes.shown.clear();
    answer = {UT_String(SavedProject("Run") + "/Run.qvp")};
    App()->OnFileOpenIndirect();
    // An open in three stages: the dialog registers the file, posts the slot and shows the wait
    // cursor; the slot opens the project; afterwards the registered file is cleared and the arrow
    // is back.
    EXPECT_TRUE(Posted("OnFileOpenRegistered()"));
    EXPECT_EQ(App()->GetMainWindow()->cursor().shape(), Qt::WaitCursor);
    RunPosted();
    ASSERT_NE(App()->GetWorkingDocument(), nullptr);
    EXPECT_FALSE(App()->GetRegisteredDocument().IsValid());
    EXPECT_EQ(App()->GetMainWindow()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(OpenProjectsTest, quit_pressed_while_the_save_says_completed_quits)
{
    App()->OnFileNewIndirect();
    ASSERT_NE(App()->GetWorkingDocument(), nullptr);
    QMainWindow* main = App()->GetMainWindow();
    main->show();
    main->activateWindow();
    QCoreApplication::processEvents();
    saveTo = temp.file("Lingering");
    // The save's window comes up at once, and its "Completed..." stays up
    // far longer than the test takes.
    GUT_ProgressPace::SetTiming({0, 0, 0});
    // The long delay must be in force when the save finishes, and both settings are put back
    // straight after the trigger, so that only this save's window lingers.
    GUT_AdvancedProgress::SetClosingDelay(60000);
    GUT_Action* save = App()->GetAccelerators().GetAction(QStringLiteral("fileSave"));
    ASSERT_NE(save, nullptr);
    save->GetQAction()->trigger();
    GUT_ProgressPace::SetTiming({});
    GUT_AdvancedProgress::SetClosingDelay(0);
    // A guarded pointer, because quitting may delete the window; it then reads as null and the
    // close further down is skipped.
    QPointer<GUT_AdvancedProgressWidget> note;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* shown = qobject_cast<GUT_AdvancedProgressWidget*>(window); shown && shown->isVisible())
            note = shown;
    ASSERT_FALSE(note.isNull()) << "the save's window says it is done";
    EXPECT_EQ(note->GetMainLabel()->text(), QStringLiteral("Completed..."));
    ASSERT_TRUE(QFileInfo(saveTo + ".qvpd").isDir());
    QCoreApplication::processEvents();

    // Ctrl+Q goes where the keyboard is, as the user's would.
    QWindow* keyboard = QGuiApplication::focusWindow();
    // Falls back to the main window's handle when no window has the keyboard focus, which depends
    // on the platform the test runs on.
    QTest::keyClick(keyboard ? keyboard : main->windowHandle(), Qt::Key_Q, Qt::ControlModifier);
    RunPosted();
    // A window that still says it is done must neither swallow the shortcut nor hold the quit
    // back: one quit has to arrive and no modal window may be left.
    EXPECT_EQ(App()->quits, 1) << "the saved project's Quit went through";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    if (note)
        note->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(OpenProjectsTest, the_save_as_dialog_offers_the_project_kind_first_then_all_files)
{
    App()->OnFileNewIndirect();
    CVNDocument* document = App()->GetWorkingDocument();
    ASSERT_NE(document, nullptr);
    // Removes the fixture's script so that the real Qt dialog appears and its filters can be read.
    GUT_FileDialog::SetSaveAsScript(nullptr);
    QStringList filters;
    // Arranged before the trigger, because the command does not return while its modal dialog is
    // open.
    CvnAnswerNextModalOf("QFileDialog", [&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        filters = dialog->nameFilters();
        dialog->reject();
    });
    Trigger("fileSaveAs");
    EXPECT_EQ(filters, (QStringList{QStringLiteral("Quorvane Documents (*.qvpd)"), QStringLiteral("All Files (*.*)")}));
    EXPECT_FALSE(document->GetProjectFolder().IsValid()) << "cancelled, the project is saved nowhere";
}

TEST_F(OpenProjectsTest, the_open_dialog_opens_a_projects_folder_as_the_project_instead_of_walking_into_it)
{
    const QString package = SavedProject("Run");
    ASSERT_TRUE(QFileInfo(package).isDir());
    // The user goes where the project lies, then opens its folder: with a
    // double click in the list, or by typing its path and pressing Open.
    for (const bool typed : {false, true}) {
        App()->posted.clear();
        // An assertion that fails inside the callback leaves only the callback, so this flag is
        // checked afterwards to prove that the dialog was really handled.
        bool answered = false;
        CvnAnswerNextModalOf("QFileDialog", [&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            answered = true;
            // The folder above the package, so that the package is one row of the list.
            dialog->setDirectory(QFileInfo(package).absolutePath());
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
            ASSERT_NE(name, nullptr);
            ASSERT_NE(list, nullptr);
            // Should the dialog walk into the folder, it gives up rather
            // than wait for ever.
            QTimer::singleShot(3000, dialog, &QDialog::reject);
            // The typed way ends here, with Return in the name field; the rest of the callback is
            // the double click in the list.
            if (typed) {
                name->setText(package);
                QTest::keyClick(name, Qt::Key_Return);
                return;
            }
            QModelIndex folder;
            // The file dialog's model fills in the background, so the search is repeated until the
            // row with the package's name turns up.
            ASSERT_TRUE(RunUntil([&] {
                for (int row = 0; list->model() && row < list->model()->rowCount(list->rootIndex()); ++row) {
                    const QModelIndex index = list->model()->index(row, 0, list->rootIndex());
                    if (index.data().toString() == QFileInfo(package).fileName())
                        folder = index;
                }
                return folder.isValid();
            }));
            // Scrolling first brings the row into the viewport, so that the centre of its
            // rectangle is a point the mouse can hit.
            list->scrollTo(folder);
            const QPoint at = list->visualRect(folder).center();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        });
        App()->OnFileOpenIndirect();
        EXPECT_TRUE(answered);
        EXPECT_TRUE(boxes.shown.empty());
        ASSERT_TRUE(Posted("OnFileOpenRegistered()")) << (typed ? "typed" : "entered");
        // What is registered is the folder the user picked; the project file inside it is found
        // later, when the open runs.
        EXPECT_EQ(App()->GetRegisteredDocument().GetFilePath().ToQString(), package);
        RunPosted();
        ASSERT_NE(App()->GetWorkingDocument(), nullptr);
        EXPECT_EQ(App()->GetWorkingDocument()->GetAnimationSet()->Get_AnimationSet_Name(), UT_String("Run"));
        // The second round, with the typed path, has to start without a project just as the first
        // did.
        App()->CloseWorkingDoc(false);
    }
}

TEST_F(OpenProjectsTest, start_screen_entries_tell_pages_projects_and_other_files_apart)
{
    QFile manual(temp.file("Manual.pdf"));
    ASSERT_TRUE(manual.open(QIODevice::WriteOnly));
    manual.write("%PDF");
    manual.close();
    // Two refusals with different words: the manual exists but is not a project, while the other
    // file is not there at all.
    EXPECT_FALSE(App()->OnOpenProjectFile(NU_Tutorial(UT_String("Manual"), UT_String(temp.file("Manual.pdf")), UT_String(), UT_String(), QPixmap(), false)));
    EXPECT_TRUE(boxes.Shows("File not compatible.\n[E1256]"));
    EXPECT_FALSE(App()->OnOpenProjectFile(NU_Tutorial(UT_String("Gone"), UT_String(temp.file("Gone.qvp")), UT_String(), UT_String(), QPixmap(), false)));
    EXPECT_TRUE(boxes.Shows("[E1118]"));

    App()->OnOpenProjectWizard();
    NU_ProjectWizard* wizard = App()->GetWelcomeWidget();
    ASSERT_NE(wizard, nullptr);
    struct Entry
    {
        const char* name;
        QString target;
        QUrl expected;
    };
    const Entry entries[] = {
        {"secure web page", "https://example.org/start", QUrl("https://example.org/start")},
        {"local page", temp.file("guide.htm"), QUrl::fromLocalFile(temp.file("guide.htm"))},
        {"manual the program cannot open", temp.file("Manual.pdf"), QUrl::fromLocalFile(temp.file("Manual.pdf"))},
    };
    // The page has to exist before it is clicked, since a local file that is missing is not passed
    // on, as the end of the test shows.
    QFile page(temp.file("guide.htm"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.close();
    // Each entry as a line of the tutorials list, clicked.
    NU_FileListWidget* tutorials = wizard->TutorialList();
    ASSERT_NE(tutorials, nullptr);
    // Replaces the list's contents with a single entry and clicks it, so the target goes the way a
    // user's click does instead of straight into the handler.
    auto click = [&](const QString& target) {
        tutorials->InitializeContents({NU_Tutorial(UT_String("Entry"), UT_String(target), UT_String(), UT_String(),
                                                   QPixmap(), false)},
                                      UT_String(), PL_FileSpec(), 1);
        tutorials->Lines().front()->click();
    };
    for (const Entry& entry : entries) {
        SCOPED_TRACE(entry.name);
        opened.clear();
        click(entry.target);
        ASSERT_EQ(opened.size(), 1);
        EXPECT_EQ(opened.front(), entry.expected);
    }
    // A file that is not there goes nowhere.
    opened.clear();
    click(temp.file("Gone.pdf"));
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(OpenProjectsTest, the_start_screen_opened_twice_is_there_once)
{
    App()->OnOpenProjectWizard();
    App()->OnOpenProjectWizard();
    // Widgets that were only queued for deletion would still be found by the searches below, so
    // they are deleted before the count.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(App()->GetMainWindow()->findChildren<WM_SideWebMessageDlg*>().size(), 1);
    int wizards = 0;
    // Looks through every widget of the program, not only the main window's children, so a wizard
    // left behind without a parent is counted too.
    for (QWidget* widget : QApplication::allWidgets())
        wizards += qobject_cast<NU_ProjectWizard*>(widget) != nullptr;
    EXPECT_EQ(wizards, 1);
    EXPECT_TRUE(App()->GetStartScreen()->isVisible());
    EXPECT_EQ(App()->GetStartScreen()->GetNestedDialog(), App()->GetWelcomeWidget());
}

// The start screen needs more room than a small window has: the window
// grows while it shows, and the project the user makes from it opens in the
// window at its own size again; a size the user gave it meanwhile stays.
TEST_F(OpenProjectsTest, the_start_screen_scrolls_in_the_window_as_it_is_which_keeps_its_size_with_the_project)
{
    // No start screen from an earlier story (or posted by its close) holds
    // the window open.
    Settle();
    App()->OnFileNewIndirect();
    CloseAll();
    QMainWindow* window = App()->GetMainWindow();
    // Smaller than the start page.
    window->resize(700, 500);
    window->show();
    QCoreApplication::processEvents();
    const QSize small = window->size();
    ASSERT_EQ(small, QSize(700, 500));
    // Presses Return in the name field as a user would. The assertions inside leave only this
    // lambda, so the size checks after it still run if one fails.
    const auto createFromStartPage = [] {
        auto* form = qobject_cast<NU_NewProjectWidget*>(App()->GetWelcomeWidget()->GetProjectWidget());
        ASSERT_NE(form, nullptr);
        QLineEdit* name = form->findChild<QLineEdit*>("m_projectName");
        ASSERT_NE(name, nullptr);
        QTest::keyClick(name, Qt::Key_Return);
        ASSERT_NE(App()->GetWorkingDocument(), nullptr);
        Settle();
    };

    App()->OnOpenProjectWizard();
    Settle();
    EXPECT_EQ(window->size(), small) << "the start page asks the window for no room";
    auto* scroll = window->findChild<QScrollArea*>(QStringLiteral("startScreenScroll"));
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->widget(), App()->GetStartScreen());
    // The page stays wider than the area it is shown in, which proves that it scrolls instead of
    // being squeezed or pushing the window wider.
    EXPECT_GT(App()->GetStartScreen()->width(), scroll->viewport()->width()) << "it scrolls";
    // The hint is what would force the window open, so its height has to fit into the 500 the
    // window was given.
    EXPECT_LE(window->minimumSizeHint().height(), small.height());
    createFromStartPage();
    EXPECT_EQ(window->size(), small);

    // The user makes the window larger: it keeps that size.
    CloseAll();
    App()->OnOpenProjectWizard();
    Settle();
    // Larger than the present size in both directions, so 740 x 530 after 700 x 500; a window put
    // back to the old size would be noticed.
    const QSize chosen = window->size() + QSize(40, 30);
    window->resize(chosen);
    QCoreApplication::processEvents();
    createFromStartPage();
    EXPECT_EQ(window->size(), chosen);
}

TEST_F(OpenProjectsTest, the_wizards_values_make_the_new_project)
{
    App()->OnOpenProjectWizard();
    auto* form = qobject_cast<NU_NewProjectWidget*>(App()->GetWelcomeWidget()->GetProjectWidget());
    ASSERT_NE(form, nullptr);
    // Typed as a user types: the name over the selected "Untitled", then
    // numbers that make the choice "Custom", and Return in the last field.
    QLineEdit* name = form->findChild<QLineEdit*>("m_projectName");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), "Untitled");
    name->selectAll();
    QTest::keyClicks(name, "Jump");
    // Filled in this order; the height comes last, so last points at that field when Return is
    // pressed.
    const std::pair<const char*, const char*> fields[] = {{"m_frameRate", "30"}, {"m_width", "640"}, {"m_height", "480"}};
    QLineEdit* last = nullptr;
    for (const auto& [field, text] : fields) {
        last = form->findChild<QLineEdit*>(field);
        ASSERT_NE(last, nullptr) << field;
        last->selectAll();
        QTest::keyClicks(last, text);
    }
    // Typing numbers of one's own must move the preset choice away from the named preset.
    EXPECT_EQ(form->findChild<QComboBox*>("m_cmbPreset")->currentText(), "Custom");
    QTest::keyClick(last, Qt::Key_Return);
    CVNDocument* document = App()->GetWorkingDocument();
    ASSERT_NE(document, nullptr);
    const CAnimationSetObj* set = document->GetAnimationSet();
    EXPECT_EQ(set->Get_AnimationSet_Name(), UT_String("Jump"));
    EXPECT_EQ(set->GetFrameRate(), 30);
    EXPECT_EQ(set->GetCameraWidth(), 640);
    EXPECT_EQ(set->GetCameraHeight(), 480);
    // After the project is made the start screen is hidden and without a parent, but it still
    // exists: the pointer is used in both checks.
    EXPECT_FALSE(App()->GetStartScreen()->isVisible());
    EXPECT_EQ(App()->GetStartScreen()->parentWidget(), nullptr);
    // The preset that made it is the next start page's "Most Recent".
    const PR_Preferences* preferences = PR_Preferences::GetInstance();
    EXPECT_EQ(preferences->lastUsedPresetName, UT_String("custom"));
    EXPECT_EQ(preferences->lastUsedPresetFrameRate, 30);
    EXPECT_EQ(preferences->lastUsedPresetCamWidth, 640);
    EXPECT_EQ(preferences->lastUsedPresetCamHeight, 480);
    // Closing and opening again gives a start page that has to read the preferences just stored.
    CloseAll();
    App()->OnOpenProjectWizard();
    auto* next = qobject_cast<NU_NewProjectWidget*>(App()->GetWelcomeWidget()->GetProjectWidget());
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->findChild<QComboBox*>("m_cmbPreset")->itemText(0), "Most Recent");
    EXPECT_EQ(next->findChild<QLineEdit*>("m_frameRate")->text(), "30");
}

TEST_F(OpenProjectsTest, a_fraction_typed_as_the_frame_rate_stands_and_is_refused_with_a_word)
{
    App()->OnOpenProjectWizard();
    auto* form = qobject_cast<NU_NewProjectWidget*>(App()->GetWelcomeWidget()->GetProjectWidget());
    ASSERT_NE(form, nullptr);
    // Whatever document is there now, null included, must still be the one after the refused
    // Return.
    CVNDocument* before = App()->GetWorkingDocument();
    QLineEdit* rate = form->findChild<QLineEdit*>("m_frameRate");
    ASSERT_NE(rate, nullptr);
    rate->selectAll();
    QTest::keyClicks(rate, "0.8");
    EXPECT_EQ(rate->text(), "0.8") << "the dot is not dropped to make 8";
    auto* create = form->findChild<QAbstractButton*>("m_btnCreate");
    ASSERT_NE(create, nullptr);
    // The field keeps the text as typed; the form answers by disabling the button and showing the
    // reason, not by changing the input.
    EXPECT_FALSE(create->isEnabled());
    auto* why = form->findChild<QLabel*>("m_problemLabel");
    ASSERT_NE(why, nullptr);
    const QString expected = "The frame rate is a whole number from 1 to 100; \"0.8\" is not one.";
    // Asks whether the label would be visible together with the form, so the answer does not
    // depend on the form being on screen.
    EXPECT_TRUE(why->isVisibleTo(form));
    EXPECT_EQ(why->text(), expected);
    // Return in the field asks for the project all the same: refused, in words.
    QTest::keyClick(rate, Qt::Key_Return);
    EXPECT_TRUE(boxes.Shows(expected.toStdString().c_str()));
    EXPECT_EQ(App()->GetWorkingDocument(), before) << "no project at 8 or 0 frames a second";
    // A valid number takes both back: the button works again and the reason disappears.
    rate->selectAll();
    QTest::keyClicks(rate, "8");
    EXPECT_TRUE(create->isEnabled());
    EXPECT_FALSE(why->isVisibleTo(form));
}

TEST_F(OpenProjectsTest, the_start_pages_picture_cards_say_what_they_open)
{
    App()->OnOpenProjectWizard();
    NU_ProjectWizard* wizard = App()->GetWelcomeWidget();
    ASSERT_NE(wizard, nullptr);
    QStringList captions;
    for (NU_WebButtonWidget* card : wizard->findChildren<NU_WebButtonWidget*>()) {
        captions << card->text();
        ASSERT_NE(card->CaptionLabel(), nullptr);
        EXPECT_EQ(card->CaptionLabel()->text(), card->text());
        // The words are painted on the card's right half, which the picture
        // leaves plain: white there is the caption's.
        const QImage shot = card->grab().toImage();
        int white = 0;
        // Counts the nearly white pixels of the right half only. More than 50 are wanted, so a few
        // stray bright pixels do not pass for a caption.
        for (int y = 0; y < shot.height(); ++y)
            for (int x = shot.width() / 2; x < shot.width(); ++x)
                white += qGray(shot.pixel(x, y)) > 240;
        EXPECT_GT(white, 50) << card->text().toStdString();
    }
    // Sorted before the comparison, so that the expectation does not depend on the order in which
    // the cards were created.
    captions.sort();
    EXPECT_EQ(captions, (QStringList{"Getting Started Guide", "Sample Project"}));
}

TEST_F(OpenProjectsTest, the_start_pages_shared_folder_switch_names_its_folder_and_waits_for_one)
{
    // The variables are set before the page is opened, because the switch takes its state and its
    // tooltip from them.
    setenv("CVN_CLOUD_DESKTOP_FOLDER", temp.file("Shared/Desktop").toLocal8Bit().constData(), 1);
    setenv("CVN_CLOUD_MOBILE_FOLDER", temp.file("Shared/Tablet").toLocal8Bit().constData(), 1);
    App()->OnOpenProjectWizard();
    auto* shared = App()->GetWelcomeWidget()->findChild<QToolButton*>("m_btnActivateICloudOnStartup");
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->text(), "Keep new projects in the shared folder");
    EXPECT_TRUE(shared->isEnabled());
    EXPECT_TRUE(shared->toolTip().contains(temp.file("Shared/Desktop"))) << shared->toolTip().toStdString();

    // With a folder set to nothing there is nowhere to keep them.
    setenv("CVN_CLOUD_MOBILE_FOLDER", "", 1);
    CloseAll();
    App()->OnOpenProjectWizard();
    shared = App()->GetWelcomeWidget()->findChild<QToolButton*>("m_btnActivateICloudOnStartup");
    ASSERT_NE(shared, nullptr);
    // The desktop folder is still set at this point; one unusable folder of the two is enough to
    // disable the switch.
    EXPECT_FALSE(shared->isEnabled());
    EXPECT_TRUE(shared->toolTip().startsWith("No shared folder can be used")) << shared->toolTip().toStdString();
    unsetenv("CVN_CLOUD_DESKTOP_FOLDER");
    unsetenv("CVN_CLOUD_MOBILE_FOLDER");
}

TEST_F(OpenProjectsTest, the_new_command_dialog_makes_the_project_of_the_chosen_preset)
{
    // The dialog runs modally: the script picks the last file preset and
    // presses Return in the name field.
    bool driven = false;
    // Queued before the command is called, it runs inside the dialog's own event loop. If no
    // dialog came up it returns at once and driven stays false.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        auto* form = dialog->findChild<NU_NewProjectWidget*>();
        QComboBox* presets = form ? form->findChild<QComboBox*>("m_cmbPreset") : nullptr;
        QLineEdit* name = form ? form->findChild<QLineEdit*>("m_projectName") : nullptr;
        // Without its fields the dialog is rejected, so the command returns and the assertion on
        // driven fails instead of the test waiting for ever.
        if (!presets || !name) {
            dialog->reject();
            return;
        }
        const int hd = presets->findText("HD 720 (1280 x 720, 24 fps)");
        presets->setCurrentIndex(hd);
        // Qt sends activated only when the user picks an entry, not on setCurrentIndex, so it is
        // sent by hand to run what a real choice runs.
        emit presets->activated(hd);
        name->selectAll();
        QTest::keyClicks(name, "Walk cycle");
        // Set before Return is pressed, because that key makes the project and ends the dialog.
        driven = true;
        QTest::keyClick(name, Qt::Key_Return);
    });
    App()->OnFileNewWizardIndirect();
    // Checked before the document is read: without a driven dialog the values below would say
    // nothing about the preset.
    ASSERT_TRUE(driven);
    CVNDocument* document = App()->GetWorkingDocument();
    ASSERT_NE(document, nullptr);
    const CAnimationSetObj* set = document->GetAnimationSet();
    EXPECT_EQ(set->Get_AnimationSet_Name(), UT_String("Walk cycle"));
    EXPECT_EQ(set->GetFrameRate(), 24);
    EXPECT_EQ(set->GetCameraWidth(), 1280);
    EXPECT_EQ(set->GetCameraHeight(), 720);
    EXPECT_EQ(PR_Preferences::GetInstance()->lastUsedPresetName, UT_String("hd720"));
}

TEST_F(OpenProjectsTest, without_the_dialog_and_the_start_screen_new_makes_an_untitled_project_from_the_preferences)
{
    // With the wizard switched off, the command must make a project without opening a dialog.
    UT_Config<GUT_ConfigGUI>::_boolConfigs[GUT_ConfigGUI::eNewProjectWizard] = false;
    App()->OnOpenProjectWizard();
    App()->OnCreateNewProject();
    CloseAll();
    // The order matters: deleting the start screen hands its page back rather than destroying it,
    // so the page is still there to be deleted next. The check that follows proves that the
    // application no longer points at it.
    delete App()->GetStartScreen();
    delete App()->GetWelcomeWidget(); // the start screen hands its page back
    ASSERT_EQ(App()->GetWelcomeWidget(), nullptr);

    App()->OnFileNewWizardIndirect();
    CVNDocument* document = App()->GetWorkingDocument();
    ASSERT_NE(document, nullptr);
    const PR_Preferences* preferences = PR_Preferences::GetInstance();
    EXPECT_EQ(document->GetAnimationSet()->Get_AnimationSet_Name(), UT_String("Untitled"));
    // Compared with the preferences rather than with fixed numbers, so the test holds for other
    // defaults as well.
    EXPECT_EQ(document->GetAnimationSet()->GetFrameRate(), preferences->GetAnimFrameRate());
    EXPECT_EQ(document->GetAnimationSet()->GetCameraWidth(), preferences->GetAnimCameraWidth());
}

TEST_F(OpenProjectsTest, an_opened_project_clamps_a_global_iterator_left_past_its_last_frame)
{
    saveTo = temp.file("Clamped");
    {
        CVNDocument document(nullptr);
        document.InitDocument();
        AS_VectorGraphicLevelObj* level = AS_VectorGraphicLevelObj::BuildLevel(UT_String("Walk"), 3001);
        // One drawing on five cells from frame 0, so it covers frames 0 to 4 and the scene is very
        // short compared with the frame set below.
        level->SetCellDrawingId(level->CreateDrawing(), 0, 5);
        document.GetAnimationSet()->GetCurrentDopeSheet()->AddLevel(level);
        ASSERT_TRUE(document.saveAs());
    }
    // Attaching the document starts the global iterator at frame 0 of the
    // current scene (CVNDocument::AttachCellIterator): a project stores no
    // current cell, so that start is right. The hook leaves it far past the
    // end while the opened project is being set up, after that start.
    AS_GlobalCellIteratorObservable& iterator = AS_GlobalCellIteratorObservable::GetInstance();
    // The hook runs while fileOpen is still setting the project up, so the scene is taken from the
    // application at that moment; no document exists yet when the hook is installed.
    App()->onApplicationCrtl = [&iterator] {
        CDopeSheetObj* opened = App()->GetWorkingDocument()->GetAnimationSet()->GetCurrentDopeSheet();
        const CSelection beyond(100000, AS_COVisIdx(AS_COVisIdx::eGroup1, 0));
        // Selection and current position are all put at frame 100000, so no part of the iterator
        // happens to be within the scene.
        iterator.Initialize(opened, opened->GetSPCompositionOrder(), beyond, beyond, beyond);
    };
    App()->fileOpen(PL_FileSpec(UT_String(temp.file("Clamped.qvpd"))), false);
    // Removed straight after the open: the hook holds a reference to a local of this test, while
    // the application lives on.
    App()->onApplicationCrtl = nullptr;
    CVNDocument* document = App()->GetWorkingDocument();
    ASSERT_NE(document, nullptr);
    CDopeSheetObj* scene = document->GetAnimationSet()->GetCurrentDopeSheet();
    ASSERT_NE(scene, nullptr);
    // The scene must have at least one frame, otherwise a last valid frame to land on would not
    // exist.
    ASSERT_GE(scene->GetDSMaxRange(), 0);
    EXPECT_EQ(iterator.GetDopeSheet(), scene);
    EXPECT_EQ(iterator.GetCurrentFrame(), scene->GetDSMaxRange());
    // The exposure sheet follows the clamped cell; the drawing views draw
    // the global iterator's frame, so they agree by construction.
    QCoreApplication::processEvents();
    CDopeSheetView* sheet = App()->GetDopeSheetView();
    ASSERT_NE(sheet, nullptr);
    ASSERT_NE(sheet->GetGrid(), nullptr);
    // The grid's row number is the frame, so the two can be compared directly.
    EXPECT_EQ(sheet->GetGrid()->currentRow(), scene->GetDSMaxRange());
    EXPECT_EQ(iterator.GetCurrentFrame(), scene->GetDSMaxRange());
}

TEST_F(OpenProjectsTest, a_kept_project_is_never_replaced_and_a_modal_dialog_blocks_new)
{
    UT_Config<GUT_ConfigGUI>::_boolConfigs[GUT_ConfigGUI::eNewProjectWizard] = false;
    App()->OnFileNewWizardIndirect();
    CVNDocument* kept = App()->GetWorkingDocument();
    ASSERT_NE(kept, nullptr);
    // Marked as changed so that the commands have to ask before they replace the project.
    kept->GetAnimationSet()->SetModified(true);

    // One answer for each of the three commands that follow. The answer 0 leaves the working
    // document in place, as the checks after them show.
    boxes.saveAnswers = {0, 0, 0};
    App()->OnFileNewWizardIndirect();
    App()->OnCreateNewProject();
    App()->OnFileNewIndirect();
    EXPECT_EQ(App()->GetWorkingDocument(), kept);
    EXPECT_EQ(CountingDocument::destroyed, 0);

    // With no answers queued the save question would be answered with 2, do not save. A command
    // that got as far as asking would therefore replace the project, so the block has to come
    // earlier.
    boxes.saveAnswers.clear();
    bool seen = false;
    // Arranged before exec, which returns only once this callback has rejected the dialog; the
    // command is thus tried while a modal dialog is really open.
    CvnAnswerNextModal([&](QWidget* modal) {
        App()->OnFileNewWizardIndirect();
        seen = App()->GetWorkingDocument() == kept;
        static_cast<QDialog*>(modal)->reject();
    });
    QDialog blocking;
    blocking.exec();
    EXPECT_TRUE(seen);
    EXPECT_EQ(CountingDocument::destroyed, 0);
    // Takes the change mark off again, so that the close in TearDown finds an unmodified project.
    kept->GetAnimationSet()->SetModified(false);
}

TEST_F(OpenProjectsTest, a_start_screen_posted_by_a_failed_open_stays_away_from_a_project_opened_before_it_arrives)
{
    const QString damaged = temp.file("damaged.wdp");
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The content is no project, so the open fails and posts the start screen, which is left
    // waiting in the event queue for now.
    file.write("document");
    file.close();
    App()->fileOpen(PL_FileSpec(UT_String(damaged)), true);
    ASSERT_EQ(App()->GetWorkingDocument(), nullptr);
    ASSERT_TRUE(Posted("OnOpenProjectWizard()"));

    // A new project before the start screen comes up.
    UT_Config<GUT_ConfigGUI>::_boolConfigs[GUT_ConfigGUI::eNewProjectWizard] = false;
    App()->OnFileNewWizardIndirect();
    ASSERT_NE(App()->GetWorkingDocument(), nullptr);
    // Noted before the posted slot runs: a start screen that came up late would replace the
    // central widget or its layout under the open project.
    QWidget* central = App()->GetMainWindow()->centralWidget();
    ASSERT_NE(central, nullptr);
    QLayout* centralLayout = central->layout();
    RunPosted();
    EXPECT_EQ(App()->GetMainWindow()->centralWidget(), central);
    EXPECT_EQ(central->layout(), centralLayout);
    EXPECT_FALSE(App()->GetStartScreen() && App()->GetStartScreen()->isVisible());

    App()->OnFileClose();
    EXPECT_EQ(App()->GetWorkingDocument(), nullptr);
    // Two documents are gone by now: the one of the failed open and the project closed just above.
    EXPECT_EQ(CountingDocument::destroyed, 2);
    // The same slot, posted by the close this time, does show the start screen, because no project
    // is open when it arrives.
    RunPosted();
    ASSERT_NE(App()->GetStartScreen(), nullptr);
    EXPECT_TRUE(App()->GetStartScreen()->isVisible());
}

TEST_F(OpenProjectsTest, a_project_whose_save_was_killed_part_way_opens_as_last_saved_and_is_tidied)
{
    const QString package = SavedProject("Killed");
    const QString project = package + "/Killed.qvp";
    QFile saved(project);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The bytes are read before anything is moved, to be compared with the project file after the
    // repair.
    const QByteArray lastSaved = saved.readAll();
    saved.close();
    // What a save killed between its renames leaves: the project file set
    // aside, its successor not yet in place, and the record of the steps.
    ASSERT_TRUE(QFile::rename(project, project + ".deleted"));
    QFile successor(project + ".new");
    ASSERT_TRUE(successor.open(QIODevice::WriteOnly));
    successor.write("the new project, written but not in place");
    successor.close();
    const std::string folder = package.toStdString();
    // Records both steps of the save, the old file set aside and the new one put in place. Only
    // the first has happened on disk, so the open has to take it back.
    const std::string record = DB_SaveJournal::Format(
        folder, {{DB_SaveJournal::Rename, folder + "/Killed.qvp", folder + "/Killed.qvp.deleted"},
                 {DB_SaveJournal::NewFile, folder + "/Killed.qvp.new", folder + "/Killed.qvp"}});
    QFile journal(package + "/" + DB_SaveJournal::FileName());
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
    journal.write(record.data(), qint64(record.size()));
    journal.close();

    App()->fileOpen(PL_FileSpec(UT_String(package)), false);
    CVNDocument* document = App()->GetWorkingDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetAnimationSet()->Get_AnimationSet_Name(), UT_String("Killed"));
    EXPECT_FALSE(boxes.Shows("[E1111]"));
    QFile reopened(project);
    ASSERT_TRUE(reopened.open(QIODevice::ReadOnly));
    // The content must equal the last save byte for byte, which shows that the file set aside came
    // back and that the successor's text was not used.
    EXPECT_EQ(reopened.readAll(), lastSaved);
    // Hidden entries are listed too, so a leftover journal is found even if its name starts with a
    // dot.
    const QStringList left = QDir(package).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    EXPECT_TRUE(left.filter(".new").isEmpty() && left.filter(".deleted").isEmpty()
                && left.filter("journal").isEmpty())
        << left.join(" ").toStdString();
}

// The user opens a project whose template library was cut short: the project
// opens, a box names the damaged library and where it was kept, and saving
// the project never writes over what was kept.
TEST_F(OpenProjectsTest, a_damaged_template_library_is_kept_aside_with_a_word_and_survives_the_next_save)
{
    const QString package = SavedProject("Walk");
    const QString library = package + "/Templates/Local.qvc";
    QDir().mkpath(package + "/Templates");
    {
        // Stores an empty library in the package, since the test needs a file of the right kind
        // that it can cut short.
        QV_CatalogRootNode root(UT_String("Local"));
        CDatabaseManager::StoreTemplateRoot(PL_FileSpec(UT_String(library)), &root);
    }
    QByteArray cut;
    {
        QFile file(library);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        cut = file.readAll();
        // Drops half of the bytes, rounded down: of 301 bytes 150 go and 151 stay. The file is
        // then cut to the same length, so cut equals what is on disk.
        cut.chop(cut.size() / 2);
        ASSERT_TRUE(file.resize(cut.size()));
    }
    App()->fileOpen(PL_FileSpec(UT_String(package)), false);
    ASSERT_NE(App()->GetWorkingDocument(), nullptr);
    EXPECT_TRUE(boxes.Shows("The template library \"")) << "the user is told";
    EXPECT_TRUE(boxes.Shows(qPrintable(library + ".damaged")));
    // The damaged file was renamed, not copied, so the library's own name is free for the next
    // save.
    EXPECT_FALSE(QFile::exists(library));

    // Marks the library as changed, so that the save has a reason to write it; an untouched
    // library would not put the kept file to the test.
    QV_TemplateMgr::GetInstance()->SetModified(true, true);
    saveTo = temp.file("Walk");
    EXPECT_TRUE(App()->GetWorkingDocument()->save());
    QFile kept(library + ".damaged");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), cut);
}

TEST_F(OpenProjectsTest, the_start_page_opens_a_recent_project_with_one_click)
{
    const QString package = SavedProject("Walk");
    // As a project opened before left it: in the stored list.
    App()->GetRecentFileList()->Add(PL_FileSpec(UT_String(package + "/Walk.qvp")), false);
    // Writes the list to storage, because the start page is to find the project as it would after
    // an earlier run.
    App()->GetRecentFileList()->WriteList();
    App()->OnOpenProjectWizard();
    NU_ProjectWizard* wizard = App()->GetWelcomeWidget();
    ASSERT_NE(wizard, nullptr);
    // The page as start-up shows it: the banner page with its two picture
    // buttons, the recent projects with a browse line and the tutorials.
    EXPECT_TRUE(wizard->isVisible());
    ASSERT_NE(wizard->GuideButton(), nullptr);
    EXPECT_EQ(wizard->GuideButton()->geometry().topLeft(), QPoint(35, 534));
    EXPECT_EQ(wizard->SampleButton()->geometry().topLeft(), QPoint(289, 534));
    ASSERT_NE(wizard->TutorialList(), nullptr);
    EXPECT_FALSE(wizard->TutorialList()->Lines().empty());
    NU_FileListWidget* recent = wizard->RecentList();
    ASSERT_NE(recent, nullptr);
    ASSERT_NE(recent->BrowseLine(), nullptr);
    ASSERT_FALSE(recent->Lines().empty());
    NU_FileLabelWidget* line = recent->Lines().front();
    EXPECT_EQ(line->GetTitle(), "Walk");
    // The focus waits in the name field.
    EXPECT_EQ(wizard->window()->focusWidget(), wizard->GetProjectWidget()->GetProjectNameWidget());

    line->click();
    // The click itself does not open the project within the call; the open is posted and happens
    // here.
    RunPosted();
    CVNDocument* document = App()->GetWorkingDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(App()->GetMainWindow()->windowTitle().contains("Walk"))
        << App()->GetMainWindow()->windowTitle().toStdString();
    EXPECT_EQ(App()->GetRecentFileList()->GetFileSpec(0).GetFilePath().ToQString(), package + "/Walk.qvp");
    EXPECT_FALSE(App()->GetStartScreen()->isVisible());

    // A tutorial line goes to the desktop's browser.
    CloseAll();
    App()->OnOpenProjectWizard();
    // Cleared so that the single address expected next can only come from this click.
    opened.clear();
    App()->GetWelcomeWidget()->TutorialList()->Lines().front()->click();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.front().scheme(), "https");
    EXPECT_EQ(App()->GetWorkingDocument(), nullptr);
}

TEST_F(OpenProjectsTest, dont_show_again_makes_the_next_start_a_new_project)
{
    PR_Preferences* preferences = PR_Preferences::GetInstance();
    // The preferences object is shared by the tests, so the value found is kept and written back
    // at the end.
    const int before = preferences->PreferredStartup();
    preferences->SetPreferredStartup(0);
    App()->OnOpenProjectWizard();
    auto* box = App()->GetWelcomeWidget()->findChild<QCheckBox*>("m_dontShowAgain");
    ASSERT_NE(box, nullptr);
    // Merely showing the page must not change the stored choice; only the click on the box may.
    EXPECT_EQ(preferences->PreferredStartup(), 0);
    box->click();
    EXPECT_EQ(preferences->PreferredStartup(), 4);
    EXPECT_STREQ(MainApplication::StartupSlot(preferences->PreferredStartup(), false), "OnFileNew()");
    // A second click takes the choice back, and the next start leads to the start page again.
    box->click();
    EXPECT_STREQ(MainApplication::StartupSlot(preferences->PreferredStartup(), false), "OnOpenProjectWizard()");
    preferences->SetPreferredStartup(before);
}

namespace {

void AtHome(const std::function<void(QDialog*)>& act)
{
    // The action is copied into the callback, since that runs later, inside the dialog. The
    // trigger returns only when the dialog has closed, so the action has to end it, with a button
    // that closes it or with reject.
    CvnAnswerNextModal([act](QWidget* modal) { act(static_cast<QDialog*>(modal)); });
    App()->GetAccelerators().GetAction(QStringLiteral("fileHome"))->GetQAction()->trigger();
}

QToolButton* HomeButton(QDialog* dialog, const char* name)
{
    // Gives null when the dialog has no button of that name; the callers use the result without a
    // check, so the names must match the dialog's.
    return dialog->findChild<QToolButton*>(name);
}

std::vector<bool> HomeChecks(QDialog* dialog)
{
    std::vector<bool> checked;
    // The order of the names is the order of the result. The tests compare it with four equal
    // values, since these buttons must change between local and cloud mode together.
    for (const char* name : {"fileNew", "openLocal", "saveLocal", "m_OnBtnIcloud"})
        checked.push_back(HomeButton(dialog, name)->isChecked());
    return checked;
}

// The shared folders cloud storage stands for, set for the test.
struct ShellSharedFolders
{
    ShellSharedFolders(const QString& desktop, const QString& mobile)
    {
        setenv("CVN_CLOUD_DESKTOP_FOLDER", desktop.toLocal8Bit().constData(), 1);
        setenv("CVN_CLOUD_MOBILE_FOLDER", mobile.toLocal8Bit().constData(), 1);
    }
    // Done in a destructor so that the variables also go when an assertion leaves the test early;
    // a later test would otherwise see folders of a deleted temporary directory.
    ~ShellSharedFolders()
    {
        unsetenv("CVN_CLOUD_DESKTOP_FOLDER");
        unsetenv("CVN_CLOUD_MOBILE_FOLDER");
    }
};

} // namespace

TEST_F(OpenProjectsTest, without_a_usable_shared_folder_the_home_dialogs_cloud_button_is_greyed_and_says_why)
{
    ShellSharedFolders noCloud(temp.file("Shared"), QString());
    App()->OnFileNewIndirect();
    CVNDocument* document = App()->GetWorkingDocument();
    ASSERT_NE(document, nullptr);
    saveTo = temp.file("Home");
    std::vector<bool> checked;
    QString tip;
    // Starts as true, the opposite of what is expected, so the test cannot pass if the callback
    // never ran.
    bool enabled = true;
    AtHome([&](QDialog* dialog) {
        QToolButton* cloud = HomeButton(dialog, "m_OnBtnIcloud");
        enabled = cloud->isEnabled();
        tip = cloud->toolTip();
        // Qt ignores a click on a disabled button, so the mode must stay local and the four
        // buttons unchecked.
        cloud->click();
        checked = HomeChecks(dialog);
        HomeButton(dialog, "saveLocal")->click();
    });
    EXPECT_FALSE(enabled);
    EXPECT_TRUE(tip.contains("CVN_CLOUD_MOBILE_FOLDER")) << tip.toStdString();
    EXPECT_EQ(checked, std::vector<bool>(4, false)) << "a greyed toggle switches nothing";
    EXPECT_TRUE(QFile::exists(temp.file("Home.qvpd"))) << "Save saves the project where the user chose";
    EXPECT_FALSE(document->IsCloudStorageEnabled());
}

TEST_F(OpenProjectsTest, in_cloud_mode_the_home_dialog_saves_the_project_into_the_shared_folder_it_names)
{
    const QString shared = temp.file("Shared");
    ShellSharedFolders folders(shared, temp.file("Tablet"));
    App()->OnFileNewIndirect();
    // Watched, not compared by address: the new project may be made where
    // the closed one was.
    const QPointer<CVNDocument> document(App()->GetWorkingDocument());
    ASSERT_NE(document, nullptr);
    QString startedIn;
    GUT_FileDialog::SetSaveAsScript([&](const PL_FileSpec&, const UT_String&, const UT_String&) {
        // Asks for the folder the dialog would start in and saves there, so the check on startedIn
        // covers the folder cloud mode proposes as well as the place where the project lands.
        startedIn = GUT_FileDialog::GUT_GetUserFilePath("OpenSaveDoc", PL_FileSpec()).GetFilePath().ToQString();
        return PL_FileSpec(UT_String(startedIn + "/Home"));
    });
    std::vector<bool> checked;
    QString tip;
    AtHome([&](QDialog* dialog) {
        QToolButton* cloud = HomeButton(dialog, "m_OnBtnIcloud");
        EXPECT_TRUE(cloud->isEnabled());
        tip = cloud->toolTip();
        // The application keeps its home dialog: start from local mode.
        if (cloud->isChecked())
            cloud->click();
        // By now the dialog is in local mode, so this click switches it to cloud mode whatever an
        // earlier use left behind.
        cloud->click();
        checked = HomeChecks(dialog);
        EXPECT_TRUE(dialog->isVisible()) << "the toggle keeps the dialog open";
        dialog->reject();
    });
    EXPECT_TRUE(tip.contains(shared)) << tip.toStdString();
    EXPECT_EQ(checked, std::vector<bool>(4, true));
    // Shown again it is as it was left; Save puts the project in the
    // shared folder.
    AtHome([&](QDialog* dialog) {
        // Read before anything is clicked: the four buttons must still be checked from the last
        // time, when the dialog was rejected.
        checked = HomeChecks(dialog);
        HomeButton(dialog, "saveLocal")->click();
    });
    EXPECT_EQ(checked, std::vector<bool>(4, true));
    EXPECT_EQ(QFileInfo(startedIn).absoluteFilePath(), QFileInfo(shared).absoluteFilePath());
    EXPECT_TRUE(QFileInfo(shared + "/Home.qvpd").isDir());
    // A new project from local mode keeps the cloud option for later ones.
    saveTo = temp.file("Local");
    AtHome([&](QDialog* dialog) {
        // The dialog is in cloud mode here, so one click leads back to local mode, which the next
        // step needs.
        HomeButton(dialog, "m_OnBtnIcloud")->click();
        checked = HomeChecks(dialog);
        dialog->reject();
    });
    EXPECT_EQ(checked, std::vector<bool>(4, false));
    UT_Config<GUT_ConfigGUI>::_boolConfigs[GUT_ConfigGUI::eNewProjectWizard] = false;
    App()->SetCloudOnStartup(true);
    AtHome([&](QDialog* dialog) { HomeButton(dialog, "fileNew")->click(); });
    EXPECT_TRUE(App()->IsCloudOnStartup());
    ASSERT_NE(App()->GetWorkingDocument(), nullptr);
    // The guarded pointer becomes null when the old document is destroyed. The working document
    // found above is therefore a new one, even if it lies at the same address.
    EXPECT_TRUE(document.isNull()) << "the saved project was not closed";
    // The option for later starts is on, yet the project made from local mode is itself a local
    // one.
    EXPECT_FALSE(App()->GetWorkingDocument()->IsCloudStorageEnabled());
    // Both flags live in the application, not in the document, so closing the project would not
    // reset them.
    App()->SetCloudOnStartup(false);
    App()->SetCloudActivationPending(false);
}

TEST_F(OpenProjectsTest, the_about_command_shows_the_users_name_and_the_credits)
{
    PR_Preferences* preferences = PR_Preferences::GetInstance();
    const UT_String before = preferences->userName;
    // The angle brackets test the escaping: the label shows markup, and unescaped they would be
    // taken for a tag and vanish from the name.
    preferences->userName = UT_String("Ann <Lee>");
    QString name;
    bool credits = false;
    CvnAnswerNextModal([&](QWidget* modal) {
        auto* about = qobject_cast<NU_AboutDlg*>(modal);
        if (!about)
            return;
        name = about->findChild<QLabel*>("nameLabel")->text();
        about->findChild<QPushButton*>("creditsButton")->click();
        // Read while the about dialog is still open, before the next line closes it.
        credits = about->CreditsPopup() && about->CreditsPopup()->isVisible();
        about->findChild<QPushButton*>("closeButton")->click();
    });
    App()->GetAccelerators().GetAction(QStringLiteral("appAbout"))->GetQAction()->trigger();
    EXPECT_EQ(name, "<b>Ann &lt;Lee&gt;</b>");
    EXPECT_TRUE(credits);
    // Put back because the preferences object stays in use after this test.
    preferences->userName = before;
}

// A project whose library holds two templates and three sounds in two
// catalogues, its catalogue damaged byte by byte (flipped, cut short) and
// the project opened and closed each time: the folder stays as it was, byte
// for byte, except that a catalogue that cannot be read is kept aside, with
// exactly one word to the user.
TEST_F(OpenProjectsTest, a_damaged_library_catalogue_changes_nothing_on_disk_but_its_own_name_and_is_told_once)
{
    const QString package = SavedProject("Walk");
    App()->fileOpen(PL_FileSpec(UT_String(package)), false);
    CVNDocument* document = App()->GetWorkingDocument();
    ASSERT_NE(document, nullptr);
    // 4000 samples at 8000 a second on one channel make half a second of sound, small enough to be
    // written again in each round below.
    const auto wav = PLA_EncodeWav(8000, 1, std::vector<float>(4000, 0.25f));
    const QByteArray sound(reinterpret_cast<const char*>(wav.data()), int(wav.size()));
    // The files go into the folder first and are then taken into the library by their node names,
    // where Local stands for the Templates folder.
    for (const char* file : {"Moves/Fast/voice.wav", "Moves/other.wav", "talk.wav"})
        writeFile(package + "/Templates/" + file, sound);
    for (const char* node : {"Local/Moves/Fast/voice.wav", "Local/Moves/other.wav", "Local/talk.wav"})
        ASSERT_NE(QV_TemplateMgr::GetInstance()->TryRecover(UT_String(node), true), nullptr) << node;
    CAnimationSetObj* set = document->GetAnimationSet();
    SceneTests::AddToProject(*set, "vector Walk: A B\n");
    CDopeSheetObj* scene = set->GetCurrentDopeSheet();
    QV_CatalogRootNode* local = QV_TemplateMgr::GetInstance()->GetRoot(true);
    // Looked up through the level's id, because the new level's place among the visible columns is
    // not known beforehand.
    const AS_COVisIdx column =
        scene->GetSPCompositionOrder()->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1,
                                                             SceneTests::LevelNamed(*scene, "Walk")->GetLevelId());
    for (const char* name : {"walk.qvx", "stride.qvx"}) {
        DD_CellItrDragAdapter cells(scene, scene->GetSPCompositionOrder(), {column}, 0, 1, DD_DragMode(false));
        local->AddChild(std::make_unique<QV_QuorvaneTemplate>(local, UT_String(name), cells));
    }
    // The library has to count as changed, or the save would not have to write the catalogue that
    // the rest of the test damages.
    QV_TemplateMgr::GetInstance()->SetModified(true, true);
    saveTo = package;
    ASSERT_TRUE(document->save());
    CloseAll();

    const QString library = package + "/Templates/Local.qvc";
    // The state every round starts from: relative paths with their bytes, where a path that ends
    // in a slash is a folder.
    const std::map<QString, QByteArray> saved = Snapshot(package);
    ASSERT_TRUE(saved.count("Templates/walk.qvx") && saved.count("Templates/Moves/Fast/voice.wav"));
    const QByteArray whole = readFile(library);
    // Over 200 bytes with a step of 29 give at least seven places to damage, so the loop cannot
    // pass by hardly running.
    ASSERT_GT(whole.size(), 200);
    int keptAside = 0, readAsItIs = 0;
    // Every 29th byte: each part of the file a few times over (the unit
    // tests of the catalogue reader go through every byte).
    for (int at = 0; at < whole.size(); at += 29)
        for (const bool cut : {false, true}) {
            // At 29, for example, the cut keeps bytes 0 to 28, while the flip changes byte 29
            // alone. XOR with a value other than zero always changes the byte, and the cut at 0
            // leaves an empty file.
            QByteArray damaged = whole;
            if (cut)
                damaged = whole.left(at);
            else
                damaged[at] = char(damaged[at] ^ 0x5A);
            const std::string name = (cut ? "cut at " : "byte flipped at ") + std::to_string(at);
            // The folder is built anew each time, so a catalogue set aside in one round cannot
            // influence the next.
            QDir(package).removeRecursively();
            // The map goes through its paths in sorted order, so a folder comes before the files
            // in it.
            for (const auto& [path, bytes] : saved)
                if (path.endsWith('/'))
                    QDir().mkpath(package + "/" + path);
                else
                    writeFile(package + "/" + path, bytes);
            writeFile(library, damaged);
            // Taken after the damage was done: the damaged bytes are what must still be there
            // after the project was opened and closed.
            std::map<QString, QByteArray> expected = Snapshot(package);
            boxes.shown.clear();
            App()->fileOpen(PL_FileSpec(UT_String(package)), false);
            ASSERT_NE(App()->GetWorkingDocument(), nullptr) << name;
            CloseAll();
            const std::map<QString, QByteArray> after = Snapshot(package);
            // Two outcomes are allowed. If the catalogue still has its name it was read as it is,
            // and then the folder must be unchanged and no box shown.
            if (after.count("Templates/Local.qvc")) {
                ++readAsItIs;
                EXPECT_EQ(after, expected) << name;
                EXPECT_TRUE(boxes.shown.empty()) << name;
                continue;
            }
            ++keptAside;
            expected.erase("Templates/Local.qvc");
            // In the other outcome the expected picture is the old one with the entry moved to its
            // new name, bytes unchanged; a further file, missing or extra, fails the comparison.
            expected["Templates/Local.qvc.damaged"] = damaged;
            EXPECT_EQ(after, expected) << name << ": only the catalogue's name changes";
            ASSERT_EQ(boxes.shown.size(), 1u) << name;
            EXPECT_TRUE(boxes.shown[0].ToQString().contains(library + ".damaged")) << name;
        }
    // Both outcomes must occur at least once, otherwise one half of the checks in the loop would
    // never have been tried.
    EXPECT_GT(keptAside, 0);
    EXPECT_GT(readAsItIs, 0) << "a changed name or id reads";
}

// The user opens a project one of whose sound files went bad since it was
// saved: the project opens and that clip is named once, where its format,
// its waveform and the scene's sound each said so in a box of their own.
TEST_F(OpenProjectsTest, a_sound_file_gone_bad_since_the_save_is_named_once_when_its_project_opens)
{
    const QString package = SavedProject("Talk");
    App()->fileOpen(PL_FileSpec(UT_String(package)), false);
    CVNDocument* document = App()->GetWorkingDocument();
    ASSERT_NE(document, nullptr);
    CDopeSheetObj* scene = document->GetAnimationSet()->GetCurrentDopeSheet();
    ASSERT_NE(scene, nullptr);
    for (const char* name : {"voice", "music"}) {
        // 8000 samples at 16000 a second last half a second, which agrees with the stop time given
        // to the clip. The wave runs between 0.1 and 0.5, so it is neither silent nor clipped.
        std::vector<float> samples(8000);
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = 0.3f + 0.2f * float(std::sin(double(i) * 0.05));
        const auto wav = PLA_EncodeWav(16000, 1, samples);
        UT_SharedPtr<SE_SoundData> sound = document->GetAnimationSet()->GetSoundFileManager()->CreateWithPtr(
            UT_String(std::string(name) + ".wav"), wav.data(), static_cast<unsigned long>(wav.size()), false);
        SceneTests::AddToProject(*document->GetAnimationSet(), "sound " + std::string(name) + ":\n");
        auto* level = dynamic_cast<AS_SoundLevel*>(SceneTests::LevelNamed(*scene, name));
        ASSERT_NE(level, nullptr);
        SE_SoundBufferDesc clip;
        clip.m_startFrame = 0;
        clip.m_stopFrame = 6;
        clip.m_stopTime = 0.5f;
        // Import reports failure as 0; without this check a clip that never reached the level
        // would leave nothing to go bad.
        ASSERT_NE(level->Import(sound, clip, false), 0) << name;
    }
    scene->GetSPCompositionOrder()->UpdateVisibleLevels();
    // Saved under a second name, so the package examined below is a new one holding the sounds
    // just added.
    saveTo = temp.file("Spoken");
    ASSERT_TRUE(document->saveAs());
    CloseAll();
    const QString spoken = temp.file("Spoken.qvpd");
    const QString voice = spoken + "/Sound/voice.wav";
    // The lambda lists the files of the package and is evaluated only when the check fails, since
    // the message after a passing assertion is never built.
    ASSERT_TRUE(QFileInfo::exists(voice)) << [&] {
        std::string files;
        for (const auto& [path, bytes] : Snapshot(spoken))
            files += path.toStdString() + " ";
        return files;
    }();
    // The same byte 4096 times has no WAV header, so the file exists under the right name but
    // cannot be read as sound.
    writeFile(voice, QByteArray(4096, '\x5a'));

    // Forgets boxes from the first opening and the save, so the count covers the reopening alone.
    boxes.shown.clear();
    App()->fileOpen(PL_FileSpec(UT_String(spoken)), false);
    ASSERT_NE(App()->GetWorkingDocument(), nullptr);
    RunPosted();
    int named = 0;
    std::string all;
    for (const UT_String& text : boxes.shown) {
        all += text.utf8() + " | ";
        // Adds 1 for each box that names the file. Requiring exactly 1 catches a silent open as
        // well as a second box about the same clip.
        named += text.ToQString().contains(QStringLiteral("voice.wav"));
    }
    EXPECT_EQ(named, 1) << all;
    // The intact sound must not be mentioned: one bad file may not cast doubt on its neighbours.
    EXPECT_FALSE(QString::fromStdString(all).contains(QStringLiteral("music.wav"))) << all;
}
