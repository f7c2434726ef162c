// Nothing the user saved is lost: a project file that changed on disk is
// never saved over unasked, a project open in another running copy opens
// read-only, damaged and missing drawing files are named in one message at
// open and again at save, a damaged one is kept aside, a failed save names
// the user's file and the cause once its progress window is gone, and a
// project in a folder that cannot be written says so at open. Each story
// runs the real application over real files, checked by their bytes, and
// the frames through the software renderer.

#include "GUI/Application/tests/Shell/ShellProgram.h"
#include "GUI/Application/tests/Shell/ShellSaveAs.h"
#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/Documents/CVNDocument.h"
#include "GUI/Windows/GUT_AdvancedProgress.h"
#include "GUI/Windows/GUT_AdvancedProgressWidget.h"
#include "GUI/Windows/GUT_FileDialog.h"
#include "GUI/Windows/GUT_MessageHandler.h"
#include "Service/Canvas/Offscreen/VS_FrameRenderer.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Color/CM_Texture.h"
#include "Service/Persistence/DB_FileIO.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/PL_LockFile.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"
#include "TestSupport/CvnModal.h"
#include "TestSupport/CvnReadOnlyFolder.h"
#include "TestSupport/CvnSmallDisk.h"
#include "TestSupport/CvnTestFiles.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/Scene/SceneTestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <functional>

namespace saved_work {

// Whether a step progress window is up over the program.
bool ProgressUp()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<GUT_AdvancedProgressWidget*>(widget) && widget->isVisible() && widget->isModal())
            return true;
    return false;
}

// Records the boxes and answers them from a script (then with the first
// button), noting whether a progress window was up over them.
struct ScriptedBoxes : UT_MessageHandler
{
    struct Box
    {
        int type;
        QString text;
        bool overProgress;
    };
    std::vector<Box> shown;
    std::deque<int> answers;
    UT_MsgHandlerSetter setter{this};

    int HandleMessage(MessageType type, const UT_String&, const UT_String& text, const UT_String&, const UT_String&,
                      const UT_String&) override
    {
        shown.push_back({int(type), text.ToQString(), ProgressUp()});
        if (answers.empty())
            return 1;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    int AskSaveChange(bool, const UT_String&, const UT_String&) override { return 2; }
    int Saying(const QString& part) const
    {
        int count = 0;
        for (const Box& box : shown)
            count += box.text.contains(part);
        return count;
    }
    QString All() const
    {
        QStringList texts;
        for (const Box& box : shown)
            texts << box.text;
        return texts.join("\n----\n");
    }
};

class SavedWorkTest : public ShellProjectTest
{
protected:

    CVNDocument* Document() const { return App()->GetWorkingDocument(); }
    CDopeSheetObj* Scene() const { return set ? set->GetCurrentDopeSheet() : nullptr; }
    AS_DrawingLevelObj* Walk() const { return Scene() ? SceneTests::DrawingLevelNamed(*Scene(), "Walk") : nullptr; }
    // The scene's frame as pictures and exports show it.
    QImage Frame(int frame) const { return VS_FrameRenderer::RenderSceneFrame(Scene(), frame, 160, 120); }

    // The project "Walk" with the drawings A, B and C at frames 0 to 2, each
    // with a mark of its own in another corner, saved in `folder`; its
    // package. The frames as saved are kept in `saved`.
    QString SavedWalk(const QString& folder)
    {
        SceneTests::AddToProject(*set, "vector Walk: A B C\n");
        CGraphicOps ops;
        const double corners[][2] = {{-3000, 2000}, {3000, 2000}, {3000, -2000}};
        for (int frame = 0; frame < 3; ++frame) {
            auto* drawing = dynamic_cast<GR_VectorDrawingObj*>(Walk()->GetDrawing(unsigned(frame))->GetDrawingObj());
            const GR_Point2d at(corners[frame][0], corners[frame][1]);
            EXPECT_TRUE(AddStrokeLayer(ops, drawing,
                                       {GR_Segment2d(at, GR_Point2d(at.x + 1500, at.y)),
                                        GR_Segment2d(GR_Point2d(at.x + 1500, at.y), GR_Point2d(at.x + 1500, at.y - 900))},
                                       60.0f));
        }
        Scene()->GetSPCompositionOrder()->UpdateVisibleLevels();
        saveTo = folder + "/Walk";
        QDir().mkpath(folder);
        Trigger("fileSave");
        const QString package = saveTo + ".qvpd";
        EXPECT_TRUE(QFileInfo::exists(package + "/Walk.qvp"));
        saved.clear();
        for (int frame = 0; frame < 4; ++frame)
            saved.push_back(Frame(frame));
        EXPECT_NE(saved[0], saved[3]) << "a drawing shows";
        EXPECT_NE(saved[0], saved[1]) << "each its own";
        return package;
    }
    // The drawing file of a frame of Walk.
    QString DrawingFile(const QString& package, const char* name) const
    {
        return package + "/Scene-001/Drawing/Walk-" + name + ".qvd";
    }
    void Open(const QString& package)
    {
        App()->CloseWorkingDoc(false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        App()->fileOpen(PL_FileSpec(UT_String(package)), false);
        set = Document() ? Document()->GetAnimationSet() : nullptr;
    }
    // The user draws a mark on the drawing of the frame (made there when it
    // shows none).
    void DrawOn(int frame)
    {
        AS_DopeSheetDrawingObj* cell = Walk()->GetDrawing(unsigned(frame));
        ASSERT_NE(cell, nullptr);
        if (!cell->GetDrawingObj())
            cell->CreateDrawing();
        CGraphicOps ops;
        ASSERT_TRUE(AddStrokeLayer(ops, dynamic_cast<GR_VectorDrawingObj*>(cell->GetDrawingObj()),
                                   {GR_Segment2d(GR_Point2d(-600, -600), GR_Point2d(600, 600))}, 80.0f));
        set->SetModified(true);
    }

    CvnTestTemp temp;
    // Where Save As saves next.
    QString saveTo;
    ShellSaveAs saving{&saveTo};
    std::vector<QImage> saved;
};

} // namespace saved_work
using namespace saved_work;

// Another program replaces Walk.qvp while the project is open (as another
// copy's save does); the user draws and saves. Each answer to the question
// keeps the other save, unless the user chose to save over it.
TEST_F(SavedWorkTest, a_project_file_replaced_on_disk_is_never_saved_over_unasked)
{
    // Their copy of the project has an element more.
    const QString theirs = SavedWalk(temp.file("theirs"));
    SceneTests::AddToProject(*set, "vector Theirs: T\n");
    set->SetModified(true);
    Trigger("fileSave");
    const QByteArray theirProject = readFile(theirs + "/Walk.qvp");
    struct Case
    {
        const char* name;
        int answer; // 1 save as a new project (Return), 2 save over it, 0 cancel
    };
    for (const Case c : {Case{"cancel", 0}, Case{"save as a new project", 1}, Case{"save over it", 2}}) {
        SCOPED_TRACE(c.name);
        {
            ShellBoxes discard;
            App()->CloseWorkingDoc(false);
        }
        App()->OnFileNewIndirect();
        set = Document()->GetAnimationSet();
        const QString package = SavedWalk(temp.file(c.name));
        Open(package);
        ASSERT_NE(Walk(), nullptr);
        // Their save: a whole new file renamed over ours.
        writeFile(package + "/.Walk.qvp.theirs", theirProject);
        ASSERT_EQ(::rename(QFile::encodeName(package + "/.Walk.qvp.theirs"), QFile::encodeName(package + "/Walk.qvp")),
                  0);
        const auto before = Snapshot(package);
        DrawOn(1);
        const QImage drawn = Frame(1);
        ASSERT_NE(drawn, saved[1]);

        ScriptedBoxes boxes;
        boxes.answers = {c.answer};
        saveTo = temp.file(QString(c.name) + " mine");
        Trigger("fileSave");
        ASSERT_GE(boxes.shown.size(), 1u);
        EXPECT_TRUE(boxes.shown[0].text.startsWith(package + "/Walk.qvp changed on disk since this program last opened"))
            << boxes.All().toStdString();
        EXPECT_EQ(boxes.shown.size(), 1u) << "asked, and nothing else said: " << boxes.All().toStdString();
        if (c.answer == 2) {
            EXPECT_NE(readFile(package + "/Walk.qvp"), theirProject) << "saved over, as the user chose";
            EXPECT_FALSE(Document()->IsDocumentDirty());
        } else {
            EXPECT_EQ(Snapshot(package), before) << "their save keeps every byte";
        }
        if (c.answer == 0) {
            EXPECT_TRUE(Document()->IsDocumentDirty()) << "the work is still there to save";
        }
        if (c.answer == 1) {
            EXPECT_EQ(Document()->GetProjectFolder(), PL_FileSpec(UT_String(saveTo + ".qvpd")));
            EXPECT_FALSE(Document()->IsDocumentDirty());
        }
        if (c.answer != 0) {
            // Opened again, the saved project shows what the user drew.
            Open(c.answer == 2 ? package : saveTo + ".qvpd");
            ASSERT_NE(Walk(), nullptr);
            EXPECT_EQ(Frame(1), drawn);
            EXPECT_EQ(Frame(0), saved[0]);
            EXPECT_EQ(SceneTests::DrawingLevelNamed(*Scene(), "Theirs"), nullptr);
        }
    }
}

// A second copy of the program has the project open. This copy says so
// when the user opens it and, read-only, saves only as a new project; once
// that copy is gone (killed: its lock file stays behind), the project opens
// for editing without a word.
TEST_F(SavedWorkTest, a_project_open_in_another_running_copy_opens_read_only_and_saves_only_as_a_new_project)
{
    const char* program = std::getenv("CVN_PROGRAM");
    if (!program)
        GTEST_SKIP() << "CVN_PROGRAM names the program";
    const QString package = SavedWalk(temp.file("shared"));
    App()->CloseWorkingDoc(false);
    const QString lock = package + "/" + CVNDocument::LockFileName();
    EXPECT_STREQ(CVNDocument::LockFileName(), ".celvane.lock") << "the name the tests' snapshots leave out";
    EXPECT_FALSE(QFileInfo::exists(lock)) << "closing gave the lock up";

    QTemporaryDir home;
    QProcess other;
    other.setProcessEnvironment(ProgramEnvironment(home));
    other.start(QString::fromLocal8Bit(program), {package});
    ASSERT_TRUE(other.waitForStarted());
    // The other copy has it open once its lock names it.
    QElapsedTimer clock;
    clock.start();
    while (PL_LockFile::ReadHolder(PL_FileSpec(UT_String(lock))).pid != long(other.processId())
           && other.state() == QProcess::Running && clock.elapsed() < 120000)
        other.waitForReadyRead(100);
    ASSERT_EQ(PL_LockFile::ReadHolder(PL_FileSpec(UT_String(lock))).pid, long(other.processId()))
        << other.readAllStandardError().toStdString();
    const auto before = Snapshot(package);

    {
        // Cancel: nothing opens, nothing is said to have failed.
        ScriptedBoxes boxes;
        boxes.answers = {0};
        Open(package);
        EXPECT_EQ(Document(), nullptr);
        ASSERT_EQ(boxes.shown.size(), 1u) << boxes.All().toStdString();
    }
    ScriptedBoxes boxes;
    boxes.answers = {1};
    Open(package);
    ASSERT_NE(Walk(), nullptr);
    ASSERT_EQ(boxes.shown.size(), 1u) << boxes.All().toStdString();
    EXPECT_TRUE(boxes.shown[0].text.startsWith(
        package + QString(" is open in another copy of Celvane: process %1 of ").arg(other.processId())))
        << boxes.All().toStdString();
    EXPECT_TRUE(Document()->IsReadOnly());
    EXPECT_EQ(Frame(0), saved[0]);

    DrawOn(2);
    const QImage drawn = Frame(2);
    boxes.shown.clear();
    boxes.answers = {1};
    saveTo = temp.file("mine/Walk");
    QDir().mkpath(temp.file("mine"));
    Trigger("fileSave");
    ASSERT_EQ(boxes.shown.size(), 1u) << boxes.All().toStdString();
    EXPECT_TRUE(boxes.shown[0].text.startsWith("Walk is open read-only: it is open in another copy of Celvane"))
        << boxes.All().toStdString();
    EXPECT_EQ(Snapshot(package), before) << "the other copy's project keeps every byte";
    const QString mine = saveTo + ".qvpd";
    EXPECT_EQ(Document()->GetProjectFolder(), PL_FileSpec(UT_String(mine)));
    EXPECT_FALSE(Document()->IsReadOnly());
    EXPECT_EQ(PL_LockFile::ReadHolder(PL_FileSpec(UT_String(mine + "/" + CVNDocument::LockFileName()))).pid,
              long(QCoreApplication::applicationPid()))
        << "the new project is this copy's";

    // Opened for editing too: the other copy keeps its lock while it runs,
    // and once it is gone (killed: its lock file stays behind) the next
    // save takes the lock over.
    boxes.shown.clear();
    boxes.answers = {2};
    Open(package);
    ASSERT_NE(Walk(), nullptr);
    EXPECT_FALSE(Document()->IsReadOnly());
    DrawOn(1);
    Trigger("fileSave");
    EXPECT_FALSE(Document()->IsDocumentDirty());
    EXPECT_EQ(PL_LockFile::ReadHolder(PL_FileSpec(UT_String(lock))).pid, long(other.processId()));
    other.kill();
    ASSERT_TRUE(other.waitForFinished());
    ASSERT_TRUE(QFileInfo::exists(lock)) << "a killed copy leaves its lock behind";
    DrawOn(2);
    Trigger("fileSave");
    EXPECT_EQ(boxes.shown.size(), 1u) << boxes.All().toStdString();
    EXPECT_EQ(PL_LockFile::ReadHolder(PL_FileSpec(UT_String(lock))).pid, long(QCoreApplication::applicationPid()));

    // A lock left by a copy that ended is taken over at open without a word.
    App()->CloseWorkingDoc(false);
    EXPECT_FALSE(QFileInfo::exists(lock));
    QProcess ended;
    ended.start("sh", {"-c", "printf '%s\\n%s\\n' $$ \"$(hostname)\" > \"$0\"", lock});
    ASSERT_TRUE(ended.waitForStarted());
    const long endedPid = long(ended.processId());
    ASSERT_TRUE(ended.waitForFinished());
    ASSERT_EQ(PL_LockFile::ReadHolder(PL_FileSpec(UT_String(lock))).pid, endedPid);
    boxes.shown.clear();
    Open(package);
    ASSERT_NE(Walk(), nullptr);
    EXPECT_TRUE(boxes.shown.empty()) << boxes.All().toStdString();
    EXPECT_FALSE(Document()->IsReadOnly());
    EXPECT_EQ(PL_LockFile::ReadHolder(PL_FileSpec(UT_String(lock))).pid, long(QCoreApplication::applicationPid()))
        << "the lock of the ended copy was taken over";
    Open(mine);
    ASSERT_NE(Walk(), nullptr);
    EXPECT_EQ(Frame(2), drawn);
}

// 16 bytes of drawing A flipped: the open names it and keeps its bytes
// aside; a save that does not touch it leaves it; a drawing drawn anew in
// its place replaces it, the kept copy staying.
TEST_F(SavedWorkTest, a_damaged_drawing_is_named_at_open_kept_aside_and_never_replaced_in_silence)
{
    const QString package = SavedWalk(temp.file("damaged"));
    const QString a = DrawingFile(package, "A");
    QByteArray bytes = readFile(a);
    ASSERT_GT(bytes.size(), 64);
    for (int i = bytes.size() / 2; i < bytes.size() / 2 + 16; ++i)
        bytes[i] = char(~bytes[i]);
    writeFile(a, bytes);

    ScriptedBoxes boxes;
    Open(package);
    ASSERT_NE(Walk(), nullptr);
    ASSERT_EQ(boxes.shown.size(), 1u) << boxes.All().toStdString();
    const QString text = boxes.shown[0].text;
    EXPECT_TRUE(text.startsWith("A file of the project Walk could not be used:")) << text.toStdString();
    EXPECT_TRUE(text.contains("1 damaged:\n    Scene-001/Drawing/Walk-A.qvd")) << text.toStdString();
    EXPECT_TRUE(text.contains("kept beside it:\n    Scene-001/Drawing/Walk-A.qvd.damaged")) << text.toStdString();
    EXPECT_EQ(readFile(a + ".damaged"), bytes) << "kept as it was";
    EXPECT_EQ(Frame(0), saved[3]) << "the damaged drawing shows empty";
    EXPECT_EQ(Frame(1), saved[1]);
    EXPECT_EQ(boxes.shown.size(), 1u) << "showing it says nothing more: " << boxes.All().toStdString();

    // A save of another change leaves the damaged file as it is.
    DrawOn(1);
    Trigger("fileSave");
    EXPECT_EQ(readFile(a), bytes);
    EXPECT_EQ(boxes.shown.size(), 1u) << boxes.All().toStdString();

    // Drawn anew in its place: the new drawing replaces it, the copy stays.
    DrawOn(0);
    const QImage drawn = Frame(0);
    Trigger("fileSave");
    EXPECT_TRUE(DB_FileIO().IsIntact(PL_FileSpec(UT_String(a)), DB_FileIO::eVectorDrawing));
    EXPECT_EQ(readFile(a + ".damaged"), bytes);
    boxes.shown.clear();
    Open(package);
    ASSERT_NE(Walk(), nullptr);
    EXPECT_TRUE(boxes.shown.empty()) << boxes.All().toStdString();
    EXPECT_EQ(Frame(0), drawn);
}

// The scene's folder removed from a copy: one message lists its three
// drawings, showing them says nothing more, a save says it could not keep
// them and keeps naming them, and once the folder is back they show.
TEST_F(SavedWorkTest, opening_with_missing_files_lists_them_all_in_one_message_and_the_save_names_them_again)
{
    const QString package = SavedWalk(temp.file("missing"));
    const QString scene = package + "/Scene-001";
    const QString aside = temp.file("Scene-001 kept");
    ASSERT_TRUE(QDir().rename(scene, aside));

    ScriptedBoxes boxes;
    Open(package);
    ASSERT_NE(Walk(), nullptr);
    ASSERT_EQ(boxes.shown.size(), 1u) << boxes.All().toStdString();
    const QString text = boxes.shown[0].text;
    EXPECT_TRUE(text.startsWith("3 files of the project Walk could not be used:\n\n3 missing (moved, renamed or "
                                "deleted):\n    Scene-001/Drawing/Walk-A.qvd\n    Scene-001/Drawing/Walk-B.qvd\n    "
                                "Scene-001/Drawing/Walk-C.qvd"))
        << text.toStdString();
    EXPECT_FALSE(text.contains("suppressed"));
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_EQ(Frame(frame), saved[3]) << frame;
    EXPECT_EQ(boxes.shown.size(), 1u) << "showing them says nothing more: " << boxes.All().toStdString();

    set->SetModified(true);
    Trigger("fileSave");
    ASSERT_EQ(boxes.shown.size(), 2u) << boxes.All().toStdString();
    EXPECT_TRUE(boxes.shown[1].text.startsWith("The project was saved, but 3 files of its drawings are missing and "
                                               "could not be kept:\n    Scene-001/Drawing/Walk-A.qvd"))
        << boxes.All().toStdString();
    EXPECT_FALSE(Document()->IsDocumentDirty());

    boxes.shown.clear();
    Open(package);
    ASSERT_EQ(boxes.shown.size(), 1u) << "still named: " << boxes.All().toStdString();
    EXPECT_TRUE(boxes.shown[0].text.startsWith("3 files of the project Walk could not be used"));

    // Put back, they show again.
    QDir(scene).removeRecursively();
    ASSERT_TRUE(QDir().rename(aside, scene));
    boxes.shown.clear();
    Open(package);
    ASSERT_NE(Walk(), nullptr);
    EXPECT_TRUE(boxes.shown.empty()) << boxes.All().toStdString();
    for (int frame = 0; frame < 4; ++frame)
        EXPECT_EQ(Frame(frame), saved[frame]) << frame;
}

// While the project is open the user's files go: drawing A, shown and so in
// memory, and B, never shown. The save writes A again and names B as a
// file it could not keep.
TEST_F(SavedWorkTest, a_drawing_file_deleted_while_the_project_is_open_is_named_at_save)
{
    const QString package = SavedWalk(temp.file("vanished"));
    ScriptedBoxes boxes;
    Open(package);
    ASSERT_NE(Walk(), nullptr);
    ASSERT_EQ(Frame(0), saved[0]);
    ASSERT_TRUE(QFile::remove(DrawingFile(package, "A")));
    ASSERT_TRUE(QFile::remove(DrawingFile(package, "B")));
    EXPECT_EQ(Frame(1), saved[3]);

    DrawOn(2);
    Trigger("fileSave");
    ASSERT_EQ(boxes.shown.size(), 2u) << boxes.All().toStdString();
    EXPECT_TRUE(boxes.shown[0].text.contains("Walk-B")) << "said as it went missing";
    EXPECT_EQ(boxes.shown[1].text,
              "The project was saved, but a file of its drawings is missing and could not be kept:\n    "
              "Scene-001/Drawing/Walk-B.qvd\n\nIts drawing shows empty; the project still names the file, so it "
              "shows again once it is back.");
    EXPECT_TRUE(DB_FileIO().IsIntact(PL_FileSpec(UT_String(DrawingFile(package, "A"))), DB_FileIO::eVectorDrawing))
        << "written again from memory";
    boxes.shown.clear();
    Open(package);
    EXPECT_EQ(Frame(0), saved[0]);
    EXPECT_EQ(boxes.Saying("1 missing (moved, renamed or deleted):\n    Scene-001/Drawing/Walk-B.qvd"), 1)
        << boxes.All().toStdString();
}

// A save that fails: the disk is full (a small disk of the test's own), or
// the folder became unwritable. The real message box comes up with nothing
// over it, takes Return, names the project file and the cause, and not a
// library that was not touched; the project keeps every byte.
TEST_F(SavedWorkTest, a_failed_save_ends_its_progress_first_and_names_the_users_file_and_the_cause)
{
    CvnSmallDisk disk(temp.file("small"), 4 * 1024 * 1024);
    if (!disk.Effective())
        GTEST_SKIP() << "no small disk can be made here (only the super-user mounts one)";
    const QString package = SavedWalk(temp.file("small"));
    Open(package);
    ASSERT_NE(Walk(), nullptr);
    DrawOn(0);
    disk.Fill();
    const auto before = Snapshot(package);

    // The program's own boxes, as its main installs them.
    GUT_MessageHandler real;
    const UT_MsgHandlerSetter program(&real);
    QString text;
    bool answered = false;
    CvnAnswerNextModalOf("QMessageBox", [&](QWidget* box) {
        text = static_cast<QMessageBox*>(box)->text();
        EXPECT_EQ(QApplication::activeModalWidget(), box) << "the box has the keyboard";
        EXPECT_FALSE(ProgressUp()) << "no progress window over it";
        QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Return);
        answered = !box->isVisible();
    });
    Trigger("fileSave");
    EXPECT_TRUE(answered) << "Return closed the box";
    EXPECT_TRUE(text.startsWith("There was an error while saving the project.\nThe project was not saved."))
        << text.toStdString();
    EXPECT_TRUE(text.contains("Unable to write to file " + package + "/")) << text.toStdString();
    EXPECT_TRUE(text.contains(": the disk is full.")) << text.toStdString();
    EXPECT_FALSE(text.contains(".new")) << "no temporary name";
    EXPECT_FALSE(text.contains("global library")) << "no library was touched";
    EXPECT_EQ(Snapshot(package), before);
    EXPECT_TRUE(Document()->IsDocumentDirty());
}

// The folder of the open project can no longer be written: the save says so
// before it writes anything and saves with Save As where the user chooses.
TEST_F(SavedWorkTest, a_save_into_a_folder_that_cannot_be_written_says_why_and_offers_save_as)
{
    const QString package = SavedWalk(temp.file("locked"));
    Open(package);
    ASSERT_NE(Walk(), nullptr);
    DrawOn(0);
    const QImage drawn = Frame(0);
    ScriptedBoxes boxes;
    const auto before = Snapshot(package);
    {
        CvnReadOnlyFolder readOnly(package);
        if (!readOnly.Effective())
            GTEST_SKIP() << "the folder cannot be made read-only here";
        boxes.answers = {1};
        saveTo = temp.file("elsewhere/Walk");
        QDir().mkpath(temp.file("elsewhere"));
        Trigger("fileSave");
    }
    ASSERT_EQ(boxes.shown.size(), 1u) << boxes.All().toStdString();
    EXPECT_EQ(boxes.shown[0].text, "The project was not saved: the folder " + package +
                                       " cannot be written.\n\nSave As saves your changes in a folder of your choice.");
    EXPECT_EQ(Snapshot(package), before);
    Open(saveTo + ".qvpd");
    ASSERT_NE(Walk(), nullptr);
    EXPECT_EQ(Frame(0), drawn);
}

// A project in a folder that cannot be written opens read-only and says so,
// offering Save As; Save says why it cannot save in place.
TEST_F(SavedWorkTest, a_project_in_a_folder_that_cannot_be_written_says_so_at_open_and_offers_save_as)
{
    const QString package = SavedWalk(temp.file("readonly"));
    App()->CloseWorkingDoc(false);
    const auto before = Snapshot(package);
    CvnReadOnlyFolder readOnly(package);
    if (!readOnly.Effective())
        GTEST_SKIP() << "the folder cannot be made read-only here";
    for (const int answer : {2, 1}) {
        SCOPED_TRACE(answer == 1 ? "Save As at once" : "not now");
        ScriptedBoxes boxes;
        boxes.answers = {answer};
        saveTo = temp.file(QString("copy %1/Walk").arg(answer));
        QDir().mkpath(temp.file(QString("copy %1").arg(answer)));
        Open(package);
        ASSERT_NE(Walk(), nullptr);
        ASSERT_GE(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, "The folder " + package +
                                           " cannot be written, so this project is open read-only: Save As saves it, "
                                           "with your changes, in a folder of your choice.");
        if (answer == 1) {
            EXPECT_EQ(Document()->GetProjectFolder(), PL_FileSpec(UT_String(saveTo + ".qvpd")));
            EXPECT_FALSE(Document()->IsReadOnly());
            EXPECT_TRUE(QFileInfo::exists(saveTo + ".qvpd/Walk.qvp"));
        } else {
            EXPECT_TRUE(Document()->IsReadOnly());
            EXPECT_EQ(Frame(1), saved[1]);
            DrawOn(1);
            boxes.answers = {0};
            Trigger("fileSave");
            ASSERT_EQ(boxes.shown.size(), 2u) << boxes.All().toStdString();
            EXPECT_EQ(boxes.shown[1].text, "Walk is open read-only: its folder cannot be written.\n\nSave As saves "
                                           "your changes as a new project.");
            EXPECT_TRUE(Document()->IsDocumentDirty());
        }
        EXPECT_EQ(Snapshot(package), before);
    }
}

// The palette's texture colour keeps its picture (made by ImageMagick) in
// the project's "Textures" folder; the picture is cut short in a copy. The
// open names it among the files it could not use, keeps its bytes aside,
// and saving keeps naming it, never a blank picture in its place.
TEST_F(SavedWorkTest, a_damaged_texture_picture_is_named_at_open_and_the_save_keeps_it_named)
{
    const QString picture = temp.file("wood.png");
    QProcess convert;
    convert.start("convert", {"-size", "40x20", "gradient:red-blue", picture});
    if (!convert.waitForFinished() || convert.exitCode() != 0)
        GTEST_SKIP() << "ImageMagick's convert is needed to make the picture";
    CM_Palette& palette = SceneTests::PaletteOf(*set);
    palette.AddColor(new CM_Texture(palette.GetCurrentStyleId(), UT_String("Wood"), PL_FileSpec(UT_String(picture)), true));
    set->SetModified(true);
    const QString package = SavedWalk(temp.file("texture"));
    const QStringList textures = QDir(package + "/Textures").entryList(QDir::Files);
    ASSERT_EQ(textures.size(), 1) << textures.join(" ").toStdString();
    const QString texture = package + "/Textures/" + textures[0];
    QByteArray cut = readFile(texture);
    cut.truncate(cut.size() / 3);
    writeFile(texture, cut);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "opened" : "opened after a save");
        ScriptedBoxes boxes;
        Open(package);
        ASSERT_NE(Walk(), nullptr);
        ASSERT_EQ(boxes.shown.size(), 1u) << boxes.All().toStdString();
        EXPECT_TRUE(boxes.shown[0].text.contains("1 damaged:\n    Textures/" + textures[0])) << boxes.All().toStdString();
        EXPECT_EQ(readFile(texture + ".damaged"), cut);
        EXPECT_EQ(Frame(0), saved[0]) << "the drawings show as saved";
        DrawOn(2);
        Trigger("fileSave");
        EXPECT_FALSE(Document()->IsDocumentDirty());
        EXPECT_EQ(readFile(texture), cut) << "nothing was saved over the picture";
        EXPECT_EQ(QDir(package + "/Textures").entryList(QDir::Files).size(), 2) << "the picture and its copy alone";
    }
}
