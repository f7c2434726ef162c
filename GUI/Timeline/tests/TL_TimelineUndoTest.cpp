// The timeline's commands in a long run of random steps (a fixed seed): cells
// cut, copied, pasted, deleted, blank frames inserted and removed, exposures
// set, added and removed, cells inserted, cycles, drawings duplicated, rows
// locked, shown, hidden, made notes, deleted, detached, duplicated, cloned,
// moved and reparented, keys added, removed and reset, bars moved and
// stretched, each on a random selection of rows and frames (three thousand
// steps). Every step that records an undo step changes the scene, undo gives
// back the scene's stored bytes from before it (all but the drawing-id
// counters, which never go back) and redo the bytes after it. A step that
// records nothing leaves the bytes alone. An element an undo takes out stays
// in the scene, marked, until the next save drops it, and one an undo brings
// back comes at the end of the scene's list of elements: after the steps
// that make or remove elements, undo and redo give back the project as it is
// stored and read back.

#include "GUI/Timeline/tests/AdapterFixture.h"

#include "GUI/Widgets/UI_OKCancelButtons.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "Service/DragDrop/Drops/DD_CellDrops.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"
#include "TestSupport/CvnModal.h"
#include "TestSupport/Scene/StoredBytes.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QSpinBox>

#include <random>

using namespace AdapterTests;

namespace {

constexpr const char* kTimelineUndoScenes = "scene Main\n"
                                            "vector Walk: A A B _ C C C D\n"
                                            "image Back: X X\n"
                                            "vector Run: R R R S S T\n"
                                            "peg Move: rot 0=0 3=30 9=0\n"
                                            "vector Arm < Move: P P Q | sns 0=1 4=2\n"
                                            "peg Lone: rot 2=0 7=90\n";

// Boxes are answered at once; a step may say it cannot act.
struct TimelineUndoBoxes : UT_MessageHandler
{
    UT_MsgHandlerSetter setter{this};
    int HandleMessage(MessageType, const UT_String&, const UT_String&, const UT_String&, const UT_String&,
                      const UT_String&) override
    {
        return 1;
    }
    int AskSaveChange(bool, const UT_String&, const UT_String&) override { return 2; }
};

class TimelineUndoTest : public AdapterTest
{
protected:
    void SetUp() override
    {
        DD_InstallCellDrops();
        QGuiApplication::clipboard()->clear();
        PLT_Bundle::SetResourceFolder(QStringLiteral(CVN_SOURCE_ROOT "/Resources").toStdU16String());
        Bind(kTimelineUndoScenes);
        CAnimationSetObj::s_pAS = project.get();
        project->GetUndoRedoManager()->ClearAll();
    }
    void TearDown() override
    {
        CvnDropPendingAnswers();
        CAnimationSetObj::s_pAS = m_previousProject;
        AdapterTest::TearDown();
    }
    int Rows() const { return list->GetNumberOfInternalLayers(); }
    // Rows first to first + count - 1, their cells top to top + frames - 1
    // or the rows whole; the cell iterator on the same cells.
    void SelectRows(int first, int count, int top, int frames, bool cells)
    {
        TL_Selection s;
        const int last = std::min(Rows() - 1, first + count - 1);
        for (int row = first; row <= last; ++row) {
            if (cells)
                s.AddLayer(row, TL_CellsSelection(top, frames));
            else
                s.AddLayer(row);
        }
        s.SetCurrentSelectedLayer(first);
        list->SetInternalSelection(s);
        const AS_COVisIdx from = order->GetVisIdxFromIdx(AS_COVisIdx::eGroup1, first);
        const AS_COVisIdx to = order->GetVisIdxFromIdx(AS_COVisIdx::eGroup1, last);
        if (from.index >= 0 && to.index >= 0) {
            Global().SetCurrentPos(top, from);
            Global().SetSelection(top, from, top + frames - 1, to);
        }
        list->NotifySelectionListeners();
    }
    // The next dialog answered: its first spin box set, then OK.
    static void AnswerDialog(int value)
    {
        CvnAnswerNextModal([=](QWidget* modal) {
            if (auto* box = modal->findChild<QSpinBox*>())
                box->setValue(value);
            if (auto* buttons = modal->findChild<UI_OKCancelButtons*>())
                buttons->getOKButton()->click();
            else if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->accept();
        });
    }
    // The scenes bound instead, the peg's span set as given.
    AS_PegLevelBase* BindPeg(const char* scenes, const char* name, int first, int duration)
    {
        Bind(scenes);
        CAnimationSetObj::s_pAS = project.get();
        auto* peg = dynamic_cast<AS_PegLevelBase*>(SceneTests::LevelNamed(*scene, name));
        if (!peg)
            return nullptr;
        peg->SetKeyframeDuration(duration);
        peg->SetFirstkeyframe(first);
        Rebuild();
        project->GetUndoRedoManager()->ClearAll();
        return peg;
    }
    CAnimationSetObj* m_previousProject = CAnimationSetObj::s_pAS;
};

TL_LayerList::Flags NoKeys()
{
    return TL_LayerList::Flags(0);
}

} // namespace

TEST_F(TimelineUndoTest, undoing_a_blank_frame_inserted_into_a_peg_gives_back_a_velocity_that_ends_early)
{
    // The velocity curve ends at frame 3 of a ten-frame span: the insert
    // stretches it to the new end, which taking the frame out again does not undo.
    ASSERT_TRUE(BindPeg("scene Main\npeg Early: rot 0=0 3=30 9=0 vel 0=0 3=100\n", "Early", 4, 10));
    SelectRows(0, 1, 6, 1, true);
    ExpectSteps([&] { list->InsertBlankFrame(); }, "Insert Blank Cell");
}

TEST_F(TimelineUndoTest, undoing_a_frame_removed_past_an_empty_peg_keeps_where_it_starts)
{
    AS_PegLevelBase* peg = BindPeg("scene Main\nvector Walk: A A B\npeg Empty: rot 0=0\n", "Empty", 4, 0);
    ASSERT_TRUE(peg);
    SelectRows(0, 2, 2, 1, true);
    const std::string before = Model(*project);
    list->RemoveExposure();
    ASSERT_EQ(project->GetUndoRedoManager()->GetUndoCount(), 1u);
    ASSERT_TRUE(project->GetUndoRedoManager()->Undo());
    EXPECT_EQ(peg->GetFirstKeyframe(), 4);
    EXPECT_EQ(Model(*project), before);
}

TEST_F(TimelineUndoTest, a_cloned_peg_undone_is_stored_under_its_own_name)
{
    // The clone undo takes out stays in the scene for a redo; a copy of the
    // scene in memory read it back as shown, and the peg as "Lone(0)".
    Rebuild();
    const int lone = order->GetIdxFromLevelId(SceneTests::LevelNamed(*scene, "Lone")->GetLevelId());
    SelectRows(lone, 1, 0, 1, false);
    list->CloneSelection();
    ASSERT_EQ(project->GetUndoRedoManager()->GetUndoCount(), 1u);
    ASSERT_TRUE(project->GetUndoRedoManager()->Undo());
    const std::string stored = Model(*SceneTests::StoredAndLoaded(*project));
    EXPECT_NE(stored.find("name=\"Lone\""), std::string::npos) << stored;
    EXPECT_EQ(stored.find("Lone("), std::string::npos) << stored;
}

TEST_F(TimelineUndoTest, random_commands_undo_to_the_bytes_before_them_and_record_no_step_that_changes_nothing)
{
    TimelineUndoBoxes boxes;
    std::mt19937 random(20261230u);
    const auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };

    struct Step
    {
        const char* name;
        bool cells;
        std::function<void()> run;
        bool makesElements = false;
    };
    const std::vector<Step> steps = {
        {"cut cells", true, [&] { list->CutCells(false); }},
        {"copy cells", true, [&] { list->CopyCells(); }},
        {"paste cells", true, [&] { list->PasteCells(false, false); }},
        {"delete cells", true, [&] { list->DeleteCells(); }},
        {"remove blank frame", true, [&] { list->RemoveBlankFrame(); }},
        {"insert blank frame", true, [&] { list->InsertBlankFrame(); }},
        {"set exposure", true, [&] { list->SetExposureTo(pick(1, 3)); }},
        {"add exposure", true, [&] { list->AddExposure(); }},
        {"remove exposure", true, [&] { list->RemoveExposure(); }},
        {"insert cells", true,
         [&] {
             AnswerDialog(pick(1, 2));
             list->InsertCells();
         }},
        {"create cycle", true,
         [&] {
             AnswerDialog(pick(1, 3));
             list->CreateCycle();
         }},
        {"duplicate drawing", true, [&] { list->DuplicateDrawing(); }},
        {"delete content", true, [&] { list->DeleteSelectionContent(pick(0, 1) == 1); }},
        {"lock", false, [&] { list->Lock(); }},
        {"unlock", false, [&] { list->Unlock(); }},
        {"lock others", false, [&] { list->LockOthers(); }},
        {"unlock all", false, [&] { list->UnlockAll(); }},
        {"show or hide", false, [&] { list->ShowHide(); }},
        {"note", false, [&] { list->SetAsNoteLevel(pick(0, 1) == 1); }},
        {"delete rows", false, [&] { list->DeleteSelection(); }, true},
        {"detach", false, [&] { list->DetachSelection(); }},
        {"duplicate rows", false, [&] { list->DuplicateSelection(); }, true},
        {"clone rows", false, [&] { list->CloneSelection(); }, true},
        {"send to back", false, [&] { list->SendToBackSelection(); }},
        {"send backward", false, [&] { list->SendBackwardSelection(); }},
        {"bring forward", false, [&] { list->BringForwardSelection(); }},
        {"bring to front", false, [&] { list->BringToFrontSelection(); }},
        {"move onto a row", false,
         [&] {
             const int target = pick(0, std::max(0, list->GetNumberOfLayers() - 1));
             const bool child = pick(0, 1) == 1, after = pick(0, 1) == 1;
             if (list->TestMoveSelectionOnLayer(target, child, after))
                 list->MoveSelectionOnLayer(target, child, after);
         }},
        {"parent peg", false, [&] { list->AddPegReparent(); }, true},
        {"attach to next", false,
         [&] {
             if (list->IsAttachToNextObjectPossible())
                 list->AttachToNextObject();
         }},
        {"add key", true, [&] { list->AddKeyframe(); }},
        {"remove key", true, [&] { list->RemoveKeyframe(); }},
        {"remove all keys", false, [&] { list->RemoveAllKeyframes(); }},
        {"reset element", false, [&] { list->ResetSelectedElement(); }},
        {"move bars", false,
         [&] {
             const int frame = pick(0, 14);
             list->DragSelectionBars(0, frame, NoKeys());
             list->DropSelectionBars(0, frame, NoKeys());
         }},
        {"stretch from the end", false,
         [&] {
             if (!list->CanStretchSelectionFromEnd())
                 return;
             const int frame = pick(2, 16);
             list->DragStretchSelectionFromEnd(frame, NoKeys(), false);
             list->DropStretchSelectionFromEnd(frame, NoKeys(), false);
         }},
        {"stretch from the start", false,
         [&] {
             if (!list->CanStretchSelectionFromStart())
                 return;
             const int frame = pick(0, 6);
             list->DragStretchSelectionFromStart(frame, NoKeys(), false);
             list->DropStretchSelectionFromStart(frame, NoKeys(), false);
         }},
    };

    UT_UndoRedoManager* undo = project->GetUndoRedoManager();
    // The project as its file keeps it: stored and read back.
    const auto filed = [&] { return Model(*SceneTests::StoredAndLoaded(*project)); };
    int recorded = 0;
    for (int n = 0; n < 3000; ++n) {
        if (n % 200 == 0)
            undo->ClearAll();
        const Step& step = steps[std::size_t(pick(0, int(steps.size()) - 1))];
        Rebuild();
        if (Rows() == 0)
            break;
        const int first = pick(0, Rows() - 1);
        const int top = pick(0, 10);
        SelectRows(first, pick(0, 3) == 0 ? 2 : 1, top, pick(1, 4), step.cells);
        const std::string before = SceneTests::StoredBytes(*scene);
        const SceneTests::DrawingCounters counters = SceneTests::CountersOf(*scene);
        const std::string digest = Model(*project);
        const std::string fileBefore = step.makesElements ? filed() : std::string();
        const unsigned count = undo->GetUndoCount();
        step.run();
        QCoreApplication::processEvents();
        CvnDropPendingAnswers();
        ASSERT_FALSE(undo->IsUndoMarkOpen()) << n << ' ' << step.name;
        const std::string after = SceneTests::StoredBytes(*scene);
        const unsigned now = undo->GetUndoCount();
        if (now == count) {
            ASSERT_TRUE(after == before && Model(*project) == digest)
                << n << ' ' << step.name << ": a change without an undo step";
            continue;
        }
        ASSERT_EQ(now, count + 1) << n << ' ' << step.name << ": one step per command";
        const std::string changed = Model(*project);
        const std::string fileAfter = step.makesElements ? filed() : std::string();
        ASSERT_FALSE(after == before && changed == digest) << n << ' ' << step.name << ": a step that changes nothing";
        ++recorded;
        ASSERT_TRUE(undo->Undo());
        QCoreApplication::processEvents();
        if (step.makesElements) {
            ASSERT_EQ(filed(), fileBefore) << n << ' ' << step.name << ": undo gives the stored project back";
        } else {
            const std::string undone = SceneTests::StoredBytes(*scene);
            ASSERT_TRUE(SceneTests::SameBytesButCounters(before, undone, counters, SceneTests::CountersOf(*scene)))
                << n << ' ' << step.name << ": undo gives the bytes before (" << before.size() << " bytes, now "
                << undone.size() << ", first change at " << SceneTests::FirstDifference(before, undone) << ")";
            ASSERT_EQ(Model(*project), digest) << n << ' ' << step.name << ": undo gives the drawings back";
        }
        ASSERT_TRUE(undo->Redo());
        QCoreApplication::processEvents();
        if (step.makesElements) {
            ASSERT_EQ(filed(), fileAfter) << n << ' ' << step.name << ": redo gives the stored project after";
        } else {
            ASSERT_TRUE(SceneTests::StoredBytes(*scene) == after) << n << ' ' << step.name << ": redo gives the bytes after";
            ASSERT_EQ(Model(*project), changed) << n << ' ' << step.name << ": redo gives the drawings after";
        }
        if (pick(0, 2) == 0) {
            ASSERT_TRUE(undo->Undo());
            QCoreApplication::processEvents();
        }
    }
    EXPECT_GT(recorded, 400) << "most steps did something";
}
