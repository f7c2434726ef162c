/*
 * Runs the timeline's cell commands on small scenes written as text and compares the cells, undo
 * labels and step counts that result. A test selects cells in the list and in the global iterator
 * together, calls the command and reads the row back as a string. That string has one name per
 * frame, counted from 0, with an underscore for an empty cell. Commands that open a dialog need
 * their answer queued before the call, because the dialog is modal. The clipboard, the
 * configuration table and the sound registry are shared beyond one test, so what is put there has
 * to be cleared or taken out again.
 */
#include "GUI/Timeline/tests/AdapterFixture.h"

#include "GUI/Widgets/UI_OKCancelButtons.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "Service/DragDrop/Drops/DD_CellDrops.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Sound/SE_SoundBuffer.h"
#include "TestSupport/CvnModal.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <sstream>

using namespace AdapterTests;

namespace {

class LayerCellsTest : public AdapterTest
{
protected:
    void SetUp() override
    {
        DD_InstallCellDrops();
        // Cells copied by an earlier test would otherwise still be there, and the check that paste
        // is not possible yet would fail.
        QGuiApplication::clipboard()->clear();
        Bind("scene Main\nvector Walk: A B C\nvector Run: D D E\nvector Gap: G _ H\n");
    }
    // Row of the level, its cells first through last selected, the global
    // iterator on the same cells.
    void SelectCells(const char* name, int first, int last)
    {
        const int node = Node(name);
        TL_Selection s;
        // The ends passed in are both inclusive while TL_CellsSelection takes a start and a
        // length: cells 0 through 2 give a length of 3, and a single cell gives 1.
        s.AddLayer(node, TL_CellsSelection(first, last - first + 1));
        s.SetCurrentSelectedLayer(node);
        list->SetInternalSelection(s);
        // The list addresses a level by its row index, the global iterator by a visible index
        // within a group, so the row is converted before the second selection is made.
        const AS_COVisIdx column = order->GetVisIdxFromIdx(AS_COVisIdx::eGroup1, node);
        Global().SetCurrentPos(first, column);
        Global().SetSelection(first, column, last, column);
    }
    // The named level has to exist as a drawing level, since the result is used directly. Image
    // rows can be read this way too.
    std::string Cells(const char* name) const { return SceneTests::CellsOf(*SceneTests::DrawingLevelNamed(*scene, name)); }
    // The next dialog answered: the spin box set, the check boxes and
    // radio buttons named checked, then OK.
    static void AnswerDialog(const char* spin, int value, std::vector<const char*> checked = {})
    {
        PLT_Bundle::SetResourceFolder(QStringLiteral(CVN_SOURCE_ROOT "/Resources").toStdU16String());
        // Everything is captured by value, because AnswerDialog has returned long before the
        // dialog opens. The names are string literals, so their pointers remain good.
        CvnAnswerNextModal([=](QWidget* modal) {
            // A spin box or button that the dialog lacks is passed over without a failure, so a
            // wrong name shows up later as a wrong result. The OK button is not optional.
            if (auto* box = modal->findChild<QSpinBox*>(QString::fromLatin1(spin)))
                box->setValue(value);
            for (const char* name : checked)
                if (auto* button = modal->findChild<QAbstractButton*>(QString::fromLatin1(name)))
                    button->setChecked(true);
            modal->findChild<UI_OKCancelButtons*>(QStringLiteral("m_OKCancelButtons"))->getOKButton()->click();
        });
    }
};

} // namespace

TEST_F(LayerCellsTest, paste_waits_for_a_clipboard_and_a_locked_element_takes_no_cut_paste_or_delete)
{
    SelectCells("Walk", 0, 1);
    EXPECT_TRUE(list->IsCopyCellsPossible());
    EXPECT_TRUE(list->IsCutCellsPossible());
    EXPECT_TRUE(list->IsDeleteCellsPossible());
    EXPECT_FALSE(list->IsPasteCellsPossible()) << "nothing on the clipboard";
    list->CopyCells();
    EXPECT_TRUE(project->GetUndoRedoManager()->IsUndoListEmpty()) << "a copy is no step";
    EXPECT_TRUE(list->IsPasteCellsPossible());

    // The lock forbids what would change the cells. Copying just reads them, so it stays possible,
    // and the clipboard filled above rules out an empty one as the reason paste is refused.
    SceneTests::LevelNamed(*scene, "Walk")->SetScenePlanningLock(true);
    EXPECT_FALSE(list->IsCutCellsPossible());
    EXPECT_FALSE(list->IsPasteCellsPossible());
    EXPECT_FALSE(list->IsDeleteCellsPossible());
    EXPECT_TRUE(list->IsCopyCellsPossible());
}

TEST_F(LayerCellsTest, cut_and_paste_move_cells_later_in_two_steps_that_undo_takes_back)
{
    SelectCells("Walk", 0, 1);
    ExpectSteps([&] { list->CutCells(false); }, "Cu&t");
    EXPECT_EQ(Cells("Walk"), "_ _ C");
    // Frame 5 lies beyond the last cell at frame 2. The paste fills frames 3 and 4 with blanks,
    // and A and B land on 5 and 6.
    SelectCells("Walk", 5, 5);
    ASSERT_TRUE(list->PasteCells(false, false));
    EXPECT_EQ(Cells("Walk"), "_ _ C _ _ A B");
    EXPECT_EQ(project->GetUndoRedoManager()->GetUndoLabel(), UT_String("Paste"));
    // Two calls for two steps: the first takes back the paste, the second the cut.
    project->GetUndoRedoManager()->Undo();
    project->GetUndoRedoManager()->Undo();
    EXPECT_EQ(Cells("Walk"), "A B C");
}

TEST_F(LayerCellsTest, exposure_2_on_three_drawings_shows_each_twice)
{
    SelectCells("Walk", 0, 2);
    ASSERT_TRUE(list->IsEditExposurePossible());
    // Three drawings at two frames each make six frames, so B moves from frame 1 to 2 and C from
    // frame 2 to 4.
    ExpectSteps([&] { list->SetExposureTo(2); }, "Change Exposure");
    EXPECT_EQ(Cells("Walk"), "A A B B C C");
}

TEST_F(LayerCellsTest, a_frame_of_exposure_less_on_two_elements_is_one_step)
{
    TL_Selection s;
    s.AddLayer(Node("Walk"));
    s.AddLayer(Node("Run"));
    s.SetCurrentSelectedLayer(Node("Walk"));
    list->SetInternalSelection(s);
    // The scene's selection is the timeline's, as the program keeps them.
    const AS_COVisIdx walk = order->GetVisIdxFromIdx(AS_COVisIdx::eGroup1, Node("Walk"));
    const AS_COVisIdx run = order->GetVisIdxFromIdx(AS_COVisIdx::eGroup1, Node("Run"));
    Global().SetCurrentPos(0, walk);
    Global().SetSelection(0, walk, 0, run);
    // D goes from two frames to one and E moves up, while A is already at one frame and may not
    // vanish. Both rows still share one step.
    ExpectSteps([&] { list->RemoveExposure(); }, "Remove Frame");
    EXPECT_EQ(Cells("Walk"), "A B C") << "an exposure of one frame keeps it";
    EXPECT_EQ(Cells("Run"), "D E");
    // Starts from the shortened rows: A gets a second frame, and D gets back the one it lost.
    ExpectSteps([&] { list->AddExposure(); }, "Add Frame");
    EXPECT_EQ(Cells("Walk"), "A A B C");
    EXPECT_EQ(Cells("Run"), "D D E");
}

TEST_F(LayerCellsTest, delete_blanks_the_cells_and_a_blank_frame_comes_and_goes)
{
    SelectCells("Walk", 1, 1);
    EXPECT_FALSE(list->IsRemoveBlankFramePossible()) << "the cell there is not empty";
    ExpectSteps([&] { list->DeleteCells(); }, "&Delete Cell");
    EXPECT_EQ(Cells("Walk").find('B'), std::string::npos);
    SelectCells("Gap", 1, 1);
    ASSERT_TRUE(list->IsRemoveBlankFramePossible());
    ExpectSteps([&] { list->RemoveBlankFrame(); }, "&Delete Cell");
    EXPECT_EQ(Cells("Gap"), "G H");
    // The selection is still at frame 1, where H now stands after moving up. The insertion
    // therefore pushes H back to frame 2.
    ASSERT_TRUE(list->IsInsertBlankFramePossible());
    // As the product sets it: a blank cell, not a new drawing.
    UT_Config<GUT_ConfigGUI>::_boolConfigs[GUT_ConfigGUI::BoolConfig_t(32)] = false;
    ExpectSteps([&] { list->InsertBlankFrame(); }, "Insert Blank Cell");
    // The configuration table is static, so an entry left behind would stay in force for the tests
    // that run later.
    UT_Config<GUT_ConfigGUI>::_boolConfigs.erase(GUT_ConfigGUI::BoolConfig_t(32));
    EXPECT_EQ(Cells("Gap"), "G _ H");
}

TEST_F(LayerCellsTest, a_run_of_three_frames_gets_numbered_cells_on_a_drawing_row_and_blank_ones_on_an_image_row)
{
    Bind("scene Main\nvector Walk: A B C\nimage Still: P Q\n");
    Rebuild();
    SelectCells("Walk", 0, 2);
    ASSERT_TRUE(list->IsInsertCellsPossible());
    // A run of several cells is inserted without a question, so no dialog answer is queued here,
    // unlike in the test with one cell.
    EXPECT_FALSE(list->IsOneCellSelected());
    ExpectSteps([&] { list->InsertCells(); }, "Create Numbered Cell");
    const std::string walk = Cells("Walk");
    // Six one-letter names and five spaces make 11 characters. Cell n then starts at character 2n,
    // so substr(6) begins at the fourth cell, the first of the old drawings.
    ASSERT_EQ(walk.size(), 11u) << walk;
    EXPECT_EQ(walk.substr(6), "A B C") << "the run's drawings after the new ones";
    EXPECT_EQ(walk.find('_'), std::string::npos) << walk;

    SelectCells("Still", 0, 2);
    ASSERT_TRUE(list->IsInsertCellsPossible());
    ExpectSteps([&] { list->InsertCells(); }, "Insert Blank Cell");
    EXPECT_EQ(Cells("Still"), "_ _ _ P Q");
}

TEST_F(LayerCellsTest, one_cell_in_all_elements_after_the_current_frame_inserts_a_frame_in_every_element)
{
    SelectCells("Walk", 1, 1);
    ASSERT_TRUE(list->IsOneCellSelected());
    // The current frame is 1, so inserting after it leaves A and B at frames 0 and 1 and puts the
    // new cell at frame 2.
    AnswerDialog("m_numberEdit", 1, {"m_inAllElementsCheckBox", "m_afterButton"});
    ExpectSteps([&] { list->InsertCells(); }, "Insert Blank Cell");
    EXPECT_EQ(Cells("Walk").substr(0, 3), "A B");
    // Each row began with three cells. Four one-letter cells and three spaces make 7 characters,
    // so the length alone shows one frame more in the rows that were not selected too.
    EXPECT_EQ(Cells("Walk").size(), 7u) << Cells("Walk");
    EXPECT_EQ(Cells("Run").size(), 7u) << Cells("Run");
    EXPECT_EQ(Cells("Gap").size(), 7u) << Cells("Gap");
}

TEST_F(LayerCellsTest, exposures_extend_and_drawings_cycle_in_one_step_each)
{
    SelectCells("Walk", 0, 2);
    ASSERT_TRUE(list->IsCreateCyclePossible());
    // Two rounds of a three-frame run give six cells, 11 characters. The comparison stops there
    // and leaves open what may follow the second round.
    AnswerDialog("m_cycleEdit", 2);
    ExpectSteps([&] { list->CreateCycle(); }, "Create Cycle");
    EXPECT_EQ(Cells("Walk").substr(0, 11), "A B C A B C") << Cells("Walk");

    SelectCells("Run", 2, 2);
    // Starts as false, so a true afterwards must have come from the call.
    bool oneFilled = false;
    ASSERT_TRUE(list->IsExtendExposurePossible(oneFilled));
    EXPECT_TRUE(oneFilled);
    // The dialog counts frames from 1. Frame 6 is index 5, so E, which starts at index 2, covers
    // four frames.
    AnswerDialog("m_frameEdit", 6);
    ExpectSteps([&] { list->ExtendLevel(); }, "Change Exposure");
    EXPECT_EQ(Cells("Run"), "D D E E E E") << "E runs to frame 6";
}

TEST_F(LayerCellsTest, duplicate_drawing_gives_the_rest_of_the_exposure_a_copy_in_one_step)
{
    // The blanks in front keep frame number and place within the exposure apart: A runs from frame
    // 3 to 8, and the selected frame 5 is its third.
    Bind("scene Main\nvector Walk: _ _ _ A A A A A A\n");
    Rebuild();
    SelectCells("Walk", 5, 5);
    ExpectSteps([&] { list->DuplicateDrawing(); }, "Duplicate Drawing Exposure");
    // Split at spaces and not by character position, because the name given to the copy is not
    // fixed here and may be longer than one letter.
    std::istringstream in(Cells("Walk"));
    std::vector<std::string> cells;
    for (std::string cell; in >> cell;)
        cells.push_back(cell);
    ASSERT_EQ(cells.size(), 9u) << Cells("Walk");
    EXPECT_EQ(cells[3], "A");
    EXPECT_EQ(cells[4], "A") << "frames 3 and 4 keep the old drawing";
    EXPECT_NE(cells[5], "A");
    for (int f = 6; f <= 8; ++f)
        EXPECT_EQ(cells[std::size_t(f)], cells[5]) << "frame " << f << " shows the copy";

    auto* walk = SceneTests::DrawingLevelNamed(*scene, "Walk");
    AS_DopeSheetDrawingObj* old = walk->GetDrawing(3u);
    AS_DopeSheetDrawingObj* copy = walk->GetDrawing(5u);
    ASSERT_TRUE(old && copy && old != copy);
    ASSERT_NE(copy->GetDrawingObj(), nullptr) << "the old drawing's content is copied";
    // Different cell objects could still share one drawing. Separate content means that drawing on
    // the copy leaves the old one as it was.
    EXPECT_NE(copy->GetDrawingObj(), old->GetDrawingObj());
}

TEST_F(LayerCellsTest, duplicate_drawing_on_an_empty_cell_records_nothing)
{
    Bind("scene Main\nvector Walk: _ A A\n");
    Rebuild();
    SelectCells("Walk", 0, 0);
    list->DuplicateDrawing();
    EXPECT_TRUE(project->GetUndoRedoManager()->IsUndoListEmpty());
    EXPECT_EQ(Cells("Walk"), "_ A A");
}

TEST_F(LayerCellsTest, paste_special_asks_once_again_only_when_told_and_a_cancel_pastes_nothing)
{
    PLT_Bundle::SetResourceFolder(QStringLiteral(CVN_SOURCE_ROOT "/Resources").toStdU16String());
    SelectCells("Walk", 0, 1);
    list->CopyCells();
    int asked = 0;
    // Queues the answer for one dialog. The counter is held by reference so the test sees it grow,
    // while ok is copied because the parameter is gone by the time the dialog opens.
    auto answer = [&](bool ok) {
        CvnAnswerNextModal([&asked, ok](QWidget* modal) {
            ++asked;
            auto* buttons = modal->findChild<UI_OKCancelButtons*>(QStringLiteral("m_OKCancelButtons"));
            ASSERT_NE(buttons, nullptr);
            if (ok)
                emit buttons->clickedOK();
            else
                emit buttons->clickedCancel();
        });
    };
    UT_UndoRedoManager& undo = *project->GetUndoRedoManager();

    SelectCells("Walk", 4, 4);
    answer(true);
    EXPECT_TRUE(list->PasteCells(true, false));
    EXPECT_EQ(asked, 1) << "the first paste special asks";
    EXPECT_EQ(Cells("Walk"), "A B C _ A B");
    // Taken after the first paste special. The second one adds a step and the cancelled one adds
    // none, which is why the later check expects exactly one more.
    const std::size_t steps = undo.GetUndoCount();

    // No answer is queued, as the options from the first time are to be used without a question.
    SelectCells("Walk", 7, 7);
    EXPECT_TRUE(list->PasteCells(true, false));
    EXPECT_EQ(asked, 1) << "then the options stay";
    EXPECT_EQ(Cells("Walk"), "A B C _ A B _ A B");

    SelectCells("Run", 5, 5);
    const std::string before = Model(*project);
    answer(false);
    // The second argument is what asks for the dialog again; the calls that pass false reuse the
    // options.
    EXPECT_FALSE(list->PasteCells(true, true));
    EXPECT_EQ(asked, 2) << "asked again";
    EXPECT_EQ(Model(*project), before) << "a cancel pastes nothing";
    EXPECT_EQ(undo.GetUndoCount(), steps + 1);

    EXPECT_TRUE(list->PasteCells(true, false));
    EXPECT_EQ(asked, 2) << "the cancel kept the options chosen before";
    EXPECT_EQ(Cells("Run"), "D D E _ _ A B");
}

namespace {

// A registered sound that counts how often its waveform is made.
class CountingSound : public SE_SoundBufferIntrf
{
public:
    // Registers itself for as long as it lives, so the list finds it without being handed it. The
    // destructor has to take it out again, or the registry would keep a pointer to a dead object.
    CountingSound() { SE_SoundBufferFactoryAbstract::Register(this); }
    ~CountingSound() override { SE_SoundBufferFactoryAbstract::Unregister(this); }
    UT_SharedPtr<SE_SoundData> GetSoundData() const override { return UT_SharedPtr<SE_SoundData>(); }
    UT_String GetSoundName() const override { return UT_String("counting.wav"); }
    int GetSoundFormat(SE_SoundData::SoundFormat&) const override { return 0; }
    bool ComputeWaveForm(UT_Progress*) override
    {
        ++computed;
        return true;
    }
    bool ComputeFormat() override { return true; }
    bool IsDisplayable() const override { return false; }
    bool GetWaveFormAmplitude(std::pair<WaveIter, WaveIter>&, float, float, float&, bool&) const override
    {
        return false;
    }
    unsigned long GetSize() const override { return 0; }
    void SetProperties(const SE_SoundBufferDesc&) override {}
    SE_SoundBufferDesc GetProperties() const override { return SE_SoundBufferDesc(); }

    int computed = 0;
};

} // namespace

TEST_F(LayerCellsTest, edits_on_a_sound_row_make_the_waveforms_again)
{
    Bind("scene Main\nsound Voice:\nvector Walk: A B C\n");
    Rebuild();
    ASSERT_TRUE(list->MustDrawSoundWaveforms());
    // Made after the scene is bound and rebuilt, so waveforms computed during that setup cannot
    // reach the counter.
    CountingSound sound;
    SelectCells("Walk", 0, 0);
    list->DeleteCells();
    EXPECT_EQ(sound.computed, 0) << "a drawing row's edit leaves the waveforms";
    SelectCells("Voice", 0, 1);
    list->DeleteCells();
    EXPECT_EQ(sound.computed, 1) << "a sound row's edit makes them again";
    // Works as a switch: the waveforms were on, and this call turns them off. The sound row stays
    // selected, so the last delete differs from the one before just in that.
    list->ShowSoundWaveform();
    ASSERT_FALSE(list->MustDrawSoundWaveforms());
    list->DeleteCells();
    EXPECT_EQ(sound.computed, 1) << "not while the waveforms are hidden";
}
