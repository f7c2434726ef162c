/*
 * Runs the insert-files command on a project with one vector level, with a fake importer standing
 * in the static importer instance. For a supported file the command first has the importer add an
 * element and then import the file into it; the fake logs both calls, really adds the level to the
 * project, and fails files by name. Errors collect in the fake until the command has them shown.
 * The tests compare that log, the levels left in the scene and the reverse command that Insert
 * returns.
 */
#include "Service/Commands/DC_InsertFileCommand.h"

#include "Service/Commands/DC_AbstractFileImporter.h"
#include "Service/Commands/DC_LevelCommands.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_ComplexCommand.h"
#include "Service/UtilitiesSrv/UT_Progress.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <QString>

#include "TestSupport/Utilities/RecordingMessageHandler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace SceneTests;

namespace {

// Makes elements straight in the scene and gathers the errors of files
// whose name holds "bad".
class FakeImporter : public DC_AbstractFileImporter
{
public:
    explicit FakeImporter(CAnimationSetObj& project)
        : m_project(project)
    {}

    // Kind 2 makes a sound level and every other kind a vector one; images come in through
    // AddBitmapElement instead.
    bool AddElement(int, const UT_String& name, int kind, bool, int, AS_CellIterator& position, bool,
                    UT_ComplexCommand* undo, bool) override
    {
        return Make(kind == 2 ? "sound" : "vector", name, position, undo);
    }
    bool AddBitmapElement(int, const UT_String& name, int, AS_CellIterator& position, bool, UT_ComplexCommand* undo,
                          bool before) override
    {
        befores.push_back(before);
        return Make("image", name, position, undo);
    }
    bool ImportImageFile(const std::vector<PL_FileSpec>& files, AS_CellIterator& position, UT_ComplexCommand*, bool,
                         UT_Progress*, bool) override
    {
        return Import("image", files, position);
    }
    bool ImportSoundFile(const std::vector<PL_FileSpec>& files, AS_CellIterator& position, UT_ComplexCommand*, bool,
                         UT_Progress*) override
    {
        return Import("sound", files, position);
    }
    bool ImportFlashFile(const std::vector<PL_FileSpec>& files, AS_CellIterator& position, UT_ComplexCommand*, bool,
                         UT_Progress*) override
    {
        return Import("swf", files, position);
    }
    bool ImportMovieFile(const std::vector<PL_FileSpec>& files, AS_CellIterator& position, UT_ComplexCommand*, float,
                         bool, UT_Progress*, bool, bool) override
    {
        return Import("movie", files, position);
    }
    // The families are bits of a mask, so one call can ask about several at once; an extension
    // counts only if the bit of its own family is set. Case is ignored: PNG passes with eImage,
    // but not with eSound alone.
    bool IsFormatSupported(const UT_String& extension, unsigned families) override
    {
        const std::string e = extension.ToQString().toLower().toStdString();
        return ((families & eImage) && e == "png") || ((families & eSound) && e == "wav") ||
               ((families & eSWF) && e == "swf") || ((families & eMovie) && e == "mov");
    }
    // Matches Make, which adds one level per call.
    int NumberOfAddedLevels() override { return 1; }
    // Records the heading with the number of errors pending at that moment, so two errors give the
    // heading followed by 2. The count is taken before the list is emptied, and the messages move
    // on to reported, where tests can still read them.
    void ShowError(const UT_String& heading) override
    {
        shown.push_back(heading.ToQString().toStdString() + " " + std::to_string(errors.size()));
        reported.insert(reported.end(), errors.begin(), errors.end());
        errors.clear();
    }
    void ClearError() override { errors.clear(); }
    // Goes to both lists, whereas Import writes a failed file's name to errors only. That is why
    // said holds just what came in through this method.
    void AddError(const UT_String& message) override
    {
        errors.push_back(message.ToQString().toStdString());
        said.push_back(errors.back());
    }

    // One log for adds and imports together, so their order can be checked: "add image Sky.png"
    // comes from Make, "image Sky.png" from Import.
    std::vector<std::string> calls;
    // Errors still waiting to be shown; ShowError and ClearError both empty the list.
    std::vector<std::string> errors;
    // Every message the command added, kept past ShowError.
    std::vector<std::string> said;
    std::vector<std::string> shown;
    std::vector<std::string> reported;
    std::vector<bool> befores;

private:
    // Adds a real level through the test harness, finds it again by name, moves the global
    // iterator to it and records how to take it away. Returns false if the level cannot be found,
    // and then leaves the iterator and the undo command alone.
    bool Make(const char* kind, const UT_String& name, AS_CellIterator& position, UT_ComplexCommand* undo)
    {
        const std::string element = name.ToQString().toStdString();
        calls.push_back(std::string("add ") + kind + " " + element);
        // The harness takes a line of scene text. Sky.png becomes "image Sky.png: _", with one
        // empty cell, and Rain.wav becomes "sound Rain.wav:" without cells.
        AddToProject(m_project, std::string(kind) + " " + element + ":" + (std::string(kind) == "sound" ? "" : " _"));
        CDopeSheetObj* scene = m_project.GetCurrentDopeSheet();
        AS_DopeSheetLevelObj* level = LevelNamed(*scene, element);
        if (!level)
            return false;
        AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
        // Asked only after the level was added, since the column comes from the order that now
        // contains it.
        const AS_COVisIdx at = scene->GetSPCompositionOrder()->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1,
                                                                                    level->GetLevelId());
        global.SetCurrentPos(position.GetCurrentFrame(), at);
        // The reverse of adding is a removal by level id. It joins the command's complex undo,
        // which is dereferenced unchecked, so a caller has to pass one.
        undo->AddCommand(new DC_RemoveLevelCommand(&m_project, true, scene->GetId(),
                                                   std::vector<DopeSheetLevelId>{level->GetLevelId()}));
        return true;
    }
    // Reads no file: the outcome hangs on the name alone, so bad1.png fails and Sky.png succeeds
    // although neither path exists. Only the first file is looked at, and the list must not be
    // empty.
    bool Import(const char* kind, const std::vector<PL_FileSpec>& files, AS_CellIterator&)
    {
        const std::string file = files.front().GetName(true).ToQString().toStdString();
        calls.push_back(std::string(kind) + " " + file);
        if (file.find("bad") == std::string::npos)
            return true;
        errors.push_back(file);
        return false;
    }

    CAnimationSetObj& m_project;
};

// Cancels once it has taken `steps` steps.
class CountingProgress : public UT_Progress
{
public:
    explicit CountingProgress(unsigned steps)
        : m_stop(steps)
    {}
    void SetRange(unsigned lower, unsigned upper, unsigned step) override
    {
        m_lower = lower;
        m_upper = upper;
        m_step = step;
    }
    unsigned GetLower() const override { return m_lower; }
    unsigned GetUpper() const override { return m_upper; }
    unsigned GetStep() const override { return m_step; }
    // Only this call brings the cancellation nearer; SetPos and SetRange do not touch the count.
    void NextStep() override { ++m_steps; }
    // Stays true once reached. With a limit of 1 it is false until the first step and true from
    // then on; a limit of 0 would cancel from the start.
    bool Cancelled() const override { return m_steps >= m_stop; }
    void SetPos(unsigned position) override { m_pos = position; }
    unsigned GetPos() const override { return m_pos; }
    void PeekAndPump() override {}
    void SetMsg(const UT_String& message) override { messages.push_back(message.ToQString().toStdString()); }
    void setCaption(const UT_String&) override {}
    void Show() override {}
    void Hide() override {}

    std::vector<std::string> messages;

private:
    unsigned m_stop;
    unsigned m_steps = 0;
    unsigned m_lower = 0, m_upper = 0, m_step = 1, m_pos = 0;
};

class InsertFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        project = BuildProject("scene Main\nvector Walk: A B\n");
        CAnimationSetObj::s_pAS = project.get();
        scene = SceneNamed(*project, "Main");
        AS_GlobalCellIteratorObservable::GetInstance().Initialize(scene, scene->GetSPCompositionOrder());
        importer = std::make_unique<FakeImporter>(*project);
        // The static instance is a plain pointer and the fixture stays the owner.
        DC_AbstractFileImporter::_instance = importer.get();
    }
    // Both statics point at objects the fixture owns, so they are cleared before its members are
    // destroyed.
    void TearDown() override
    {
        DC_AbstractFileImporter::_instance = nullptr;
        CAnimationSetObj::s_pAS = nullptr;
    }

    // Inserts at frame 0 of the first column. The command is a local and is gone on return; the
    // caller owns the returned reverse, which is null when nothing was inserted. The progress may
    // be null.
    UT_Command* Insert(const std::vector<PL_FileSpec>& files, UT_Progress* progress = nullptr)
    {
        AS_CellIterator at(scene, scene->GetSPCompositionOrder());
        at.SetCurrentPos(0, AS_COVisIdx(AS_COVisIdx::eGroup1, 0));
        at.SetSelectionToCurrentPos();
        DC_InsertFileCommand command(project.get(), true, at, scene->GetId(), files, 24.f, false, progress);
        return command.Execute();
    }
    int Levels() const { return scene->GetSPCompositionOrder()->GetVisibleSize(AS_COVisIdx::eGroup1); }

    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    // Declared after project and so destroyed before it, which keeps the importer's reference to
    // the project valid for as long as the importer lives.
    std::unique_ptr<FakeImporter> importer;
};

} // namespace

TEST_F(InsertFileTest, images_and_sounds_become_elements_of_their_own_announced_once_and_undone_as_one)
{
    const std::string before = Digest(*project);
    NotificationRecorder heard(*project);
    std::unique_ptr<UT_Command> undo(Insert({PL_FileSpec("/nowhere/Sky.png"), PL_FileSpec("/nowhere/notes.txt"),
                                             PL_FileSpec("/nowhere/Hill.png"), PL_FileSpec("/nowhere/Rain.wav")}));
    ASSERT_NE(undo, nullptr);
    // Walk plus Sky, Hill and Rain; the text file adds no level.
    EXPECT_EQ(Levels(), 4);
    EXPECT_NE(LevelNamed(*scene, "Sky.png"), nullptr);
    EXPECT_NE(LevelNamed(*scene, "Hill.png"), nullptr);
    EXPECT_NE(LevelNamed(*scene, "Rain.wav"), nullptr);
    EXPECT_EQ(importer->calls, (std::vector<std::string>{"add image Sky.png", "image Sky.png", "add image Hill.png",
                                                         "image Hill.png", "add sound Rain.wav", "sound Rain.wav"}))
        << "the text file is passed over";
    EXPECT_EQ(importer->reported, std::vector<std::string>{"Unsupported file format: notes.txt.\n[E1176]"})
        << "and named in the errors";
    // Other kinds of notification may be heard as well, so only eLevelsAdded is counted: three new
    // elements, one announcement.
    int added = 0;
    for (const auto& seen : heard.Seen())
        added += seen.kind == AS_DopeSheetUpdateData::eLevelsAdded;
    EXPECT_EQ(added, 1);
    EXPECT_EQ(importer->shown, (std::vector<std::string>{"Following errors occurred during insertion: 1"}))
        << "but named in the report";
    EXPECT_EQ(importer->said.back(),
              "Unsupported file format: notes.txt.\n[E1176]");

    // Taken before the undo so that the redo has something to be compared with.
    const std::string inserted = Digest(*project);
    // The insertion has already run, so only its reverse is handed over, and release passes its
    // ownership to the undo manager.
    project->GetUndoRedoManager()->AddUndo(undo.release(), UT_String("Insert Files"));
    ASSERT_TRUE(project->GetUndoRedoManager()->Undo());
    EXPECT_EQ(Digest(*project), before);
    ASSERT_TRUE(project->GetUndoRedoManager()->Redo());
    EXPECT_EQ(Digest(*project), inserted);
}

TEST_F(InsertFileTest, a_failed_import_takes_its_element_away_and_the_errors_come_together_at_the_end)
{
    std::unique_ptr<UT_Command> undo(
        Insert({PL_FileSpec("/nowhere/bad1.png"), PL_FileSpec("/nowhere/Sky.png"), PL_FileSpec("/nowhere/bad2.wav")}));
    ASSERT_NE(undo, nullptr);
    // Walk and Sky.png remain. The two bad files had their elements added before the import
    // failed, and the command removed them again.
    EXPECT_EQ(Levels(), 2);
    EXPECT_EQ(LevelNamed(*scene, "bad1.png"), nullptr);
    EXPECT_EQ(LevelNamed(*scene, "bad2.wav"), nullptr);
    // One heading with a count of 2: the failures are gathered and reported in a single call
    // instead of one by one.
    EXPECT_EQ(importer->shown, (std::vector<std::string>{"Following errors occurred during insertion: 2"}));
}

TEST_F(InsertFileTest, names_are_cut_to_sixteen_characters_then_made_unique)
{
    std::unique_ptr<UT_Command> undo(
        Insert({PL_FileSpec("/nowhere/AVeryLongPictureName.png"), PL_FileSpec("/elsewhere/AVeryLongPictureName.png")}));
    ASSERT_NE(undo, nullptr);
    // Two files with an add and an import each make four calls, so the adds are at 0 and 2.
    ASSERT_EQ(importer->calls.size(), 4u);
    // The cut counts the extension too: of AVeryLongPictureName.png the first sixteen characters
    // are AVeryLongPicture, and the .png is lost.
    EXPECT_EQ(importer->calls[0], "add image AVeryLongPicture");
    EXPECT_NE(importer->calls[2], importer->calls[0]);
    // A prefix check, since rfind from position 0 can match only at the start. How the second name
    // is made different is left open.
    EXPECT_EQ(importer->calls[2].rfind("add image AVeryLongPicture", 0), 0u);
}

TEST_F(InsertFileTest, cancelling_keeps_what_was_inserted_and_nothing_inserted_gives_no_step)
{
    // One step is allowed, so Sky.png goes in and the command stops before Hill.png.
    CountingProgress progress(1);
    std::unique_ptr<UT_Command> undo(Insert({PL_FileSpec("/nowhere/Sky.png"), PL_FileSpec("/nowhere/Hill.png")}, &progress));
    ASSERT_NE(undo, nullptr);
    // Walk and Sky.png. Cancelling does not roll back, and the reverse command is still returned
    // so that Sky.png can be undone.
    EXPECT_EQ(Levels(), 2);
    // Hill.png was never announced, so the loop ended before reaching it.
    EXPECT_EQ(progress.messages.back(), "Sky.png");

    // One file is unsupported and the other loses its element after the failed import. With
    // nothing left to undo the result is null, though errors occurred.
    EXPECT_EQ(Insert({PL_FileSpec("/nowhere/notes.txt"), PL_FileSpec("/nowhere/bad.png")}), nullptr);
}

// Without an importer nothing is inserted, and the warning names each file.
TEST_F(InsertFileTest, with_no_importer_installed_the_warning_names_every_file)
{
    // Has to exist before Insert runs, as the warning is read back from it.
    RecordingMessageHandler boxes;
    DC_AbstractFileImporter::_instance = nullptr;
    const std::string before = Digest(*project);
    EXPECT_EQ(Insert({PL_FileSpec("/nowhere/Sky.png"), PL_FileSpec("/nowhere/Rain.wav")}), nullptr);
    EXPECT_EQ(Digest(*project), before);
    // Both files share one box, numbered from 1 in the order they were given.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(
        boxes.shown.front().text.ToQString(),
        QStringLiteral("Following errors occurred during insertion:\n1- Unsupported file format: Sky.png.\n[E1176]"
                       "\n2- Unsupported file format: Rain.wav.\n[E1176]"));
}

// Fifteen letters and an emoji: the cut at sixteen units would keep half of
// the emoji's surrogate pair; it keeps the fifteen letters.
TEST_F(InsertFileTest, the_sixteen_unit_name_cut_never_splits_a_surrogate_pair)
{
    const QString name = QStringLiteral("Fifteenletters_") + QString::fromUcs4(U"\U0001F600") + ".png";
    // Guards the premise of the test: index 15 is the sixteenth unit, and it must be the first
    // half of the emoji for the cut to fall inside the pair.
    ASSERT_EQ(name.at(15).isHighSurrogate(), true);
    std::unique_ptr<UT_Command> undo(Insert({PL_FileSpec(UT_String(QStringLiteral("/nowhere/") + name))}));
    ASSERT_NE(undo, nullptr);
    ASSERT_FALSE(importer->calls.empty());
    EXPECT_EQ(importer->calls.front(), "add image Fifteenletters_");
    ASSERT_NE(LevelNamed(*scene, "Fifteenletters_"), nullptr);
}
