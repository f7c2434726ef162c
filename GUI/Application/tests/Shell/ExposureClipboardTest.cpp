// Cells copied or cut on the exposure sheet and pasted elsewhere through the
// Edit menu's shipped actions, as a user does it: clicked on the grid,
// Edit > Copy or Cut, a click on the target cell, Edit > Paste. Undo gives
// back the scene as it was (its canonical text), redo the pasted scene byte
// for byte, and undo again the undone one. Drawing ids are never handed out
// twice, so a level's next-id counter stays where the paste left it.

#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/Application/CVN_Window.h"
#include "GUI/ExposureSheet/CDopeSheetView.h"
#include "GUI/ExposureSheet/DS_DopeSheetGrid.h"
#include "GUI/Windows/QUI_LayoutManagerInterface.h"
#include "Service/Color/CM_Color.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Functions/CFunctionBase.h"
#include "Service/Functions/CFunctionPoint.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <QDockWidget>
#include <QMainWindow>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <string>

namespace {

// The scene as the project file keeps it.
std::string StoredBytes(const CDopeSheetObj& scene)
{
    DB_MemFile memory;
    CPersistentStore store(&memory, true);
    scene.Store(store);
    return std::string(reinterpret_cast<const char*>(memory.GetBuffer()), memory.GetLength());
}

class ExposureClipboardTest : public ShellProjectTest
{
protected:
    void SetUp() override
    {
        ShellProjectTest::SetUp();
        if (HasFatalFailure())
            return;
        main = set->GetCurrentDopeSheet();
        ASSERT_NE(main, nullptr);
        SceneTests::AddToProject(*set, "vector Walk: A A B C _ _\nvector Spare: _ _ _ _ _ _\n");
        // The test drawings' strokes are painted in colour 1: the project
        // has it, as a user's drawings have theirs.
        CM_PaletteList* colours = set->GetCurrentPaletteList();
        ASSERT_TRUE(colours && colours->GetPaletteCount() > 0);
        CM_Palette* palette = colours->GetPalette(0u);
        auto* ink = new CM_Color(palette->GetCurrentStyleId(), UT_String("Ink"), CM_Color::eSolid, -1, false);
        ink->AddColorMarker(palette->GetCurrentStyleId(), CM_GradientData(0.0, CM_Rgba(10, 20, 30, 255)));
        ink->SetColorId(CM_ColorId_t(1));
        palette->AddColor(ink);
        Refresh(*main);
        ShowMainWindowWithSheet();
        ASSERT_NE(ShellDopeSheetView(), nullptr);
        grid = ShellDopeSheetView()->GetGrid();
        ASSERT_NE(grid, nullptr);
        set->GetUndoRedoManager()->ClearAll();
    }
    void Refresh(CDopeSheetObj& scene) const
    {
        scene.GetSPCompositionOrder()->UpdateVisibleLevels();
        set->GetDopeSheetNotifProxy()->NotifyCompositionOrder(nullptr, AS_DopeSheetUpdateData::eCompositionOrderChanged,
                                                              scene);
        QCoreApplication::processEvents();
    }
    int ColumnOf(const CDopeSheetObj& scene, const char* level) const
    {
        AS_DopeSheetLevelObj* found = SceneTests::LevelNamed(const_cast<CDopeSheetObj&>(scene), level);
        return found ? scene.GetSPCompositionOrder()->GetVisIdxFromLevelId(AS_COVisIdx::eGroup3, found->GetLevelId()).index
                     : -1;
    }
    QPoint CellPoint(int frame, int column) const
    {
        return grid->cellGeometry(frame, column).center() - QPoint(grid->contentsX(), grid->contentsY());
    }
    // A click on the first cell and a shift click on the last, as a user
    // selects; the grid then has the focus the Edit commands go to.
    void SelectCells(int first, int last, int column)
    {
        grid->ensureCellVisible(first, column);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellPoint(first, column));
        if (last != first)
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier, CellPoint(last, column));
        QCoreApplication::processEvents();
    }
    // The sheet holds the focus, so the routed Edit commands reach it.
    bool SheetHasFocus() const
    {
        QApplication::setActiveWindow(grid->window());
        grid->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
        const QWidget* focus = QApplication::focusWidget();
        CDopeSheetView* view = ShellDopeSheetView();
        return focus && (focus == view || view->isAncestorOf(focus));
    }
    std::string Cells(CDopeSheetObj& scene, const char* level) const
    {
        const AS_DrawingLevelObj* found = SceneTests::DrawingLevelNamed(scene, level);
        return found ? SceneTests::CellsOf(*found) : std::string("(none)");
    }

    CDopeSheetObj* main = nullptr;
    DS_DopeSheetGrid* grid = nullptr;
};

} // namespace

TEST_F(ExposureClipboardTest, cells_copied_onto_another_column_arrive_and_undo_and_redo_give_each_state_back)
{
    const int walk = ColumnOf(*main, "Walk"), spare = ColumnOf(*main, "Spare");
    ASSERT_GE(walk, 0);
    ASSERT_GE(spare, 0);
    const std::string digest = SceneTests::Digest(*set);

    SelectCells(1, 3, walk);
    if (!SheetHasFocus())
        GTEST_SKIP() << "the sheet cannot take the focus here";
    ASSERT_TRUE(Enabled("editCopy"));
    Trigger("editCopy");
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoCount(), 0u) << "copying changes nothing";

    SelectCells(2, 2, spare);
    ASSERT_TRUE(SheetHasFocus());
    ASSERT_TRUE(Enabled("editPaste")) << "the clipboard holds cells";
    Trigger("editPaste");
    EXPECT_EQ(Cells(*main, "Spare"), "_ _ A B C _") << "the three cells from frame 2 on";
    EXPECT_EQ(Cells(*main, "Walk"), "A A B C _ _") << "the copied cells stay";
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoCount(), 1u) << "one step";
    const std::string pasted = StoredBytes(*main);

    UndoOrRedo("editUndo");
    EXPECT_EQ(Cells(*main, "Spare"), "_ _ _ _ _ _");
    EXPECT_EQ(SceneTests::Digest(*set), digest) << "undo gives back the scene";
    const std::string undone = StoredBytes(*main);
    UndoOrRedo("editRedo");
    EXPECT_EQ(Cells(*main, "Spare"), "_ _ A B C _");
    EXPECT_TRUE(StoredBytes(*main) == pasted) << "redo pastes the same, byte for byte";
    UndoOrRedo("editUndo");
    EXPECT_TRUE(StoredBytes(*main) == undone) << "and undo takes exactly that away";
}

TEST_F(ExposureClipboardTest, cells_cut_in_one_scene_paste_into_another_and_undo_gives_each_back)
{
    SceneTests::AddToProject(*set, "scene Second\nvector Target: _ _ _ _\n");
    CDopeSheetObj* second = SceneTests::SceneNamed(*set, "Second");
    ASSERT_NE(second, nullptr);
    ASSERT_NE(SceneTests::DrawingLevelNamed(*second, "Target"), nullptr);
    set->SetCurrentDopeSheet(main);
    Refresh(*main);
    set->GetUndoRedoManager()->ClearAll();
    const std::string digest = SceneTests::Digest(*set);

    const int walk = ColumnOf(*main, "Walk");
    SelectCells(0, 2, walk);
    if (!SheetHasFocus())
        GTEST_SKIP() << "the sheet cannot take the focus here";
    ASSERT_TRUE(Enabled("editCut"));
    Trigger("editCut");
    EXPECT_EQ(Cells(*main, "Walk"), "_ _ _ C _ _") << "the cut cells are blanked";

    set->SetCurrentDopeSheet(second);
    Refresh(*second);
    const std::string cut = SceneTests::Digest(*set);
    const int target = ColumnOf(*second, "Target");
    ASSERT_GE(target, 0);
    SelectCells(1, 1, target);
    ASSERT_TRUE(SheetHasFocus());
    ASSERT_TRUE(Enabled("editPaste"));
    Trigger("editPaste");
    const AS_DrawingLevelObj* level = SceneTests::DrawingLevelNamed(*second, "Target");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(SceneTests::CellsOf(*level), "_ A A B") << "the cells and their drawings arrived in the other scene";
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoCount(), 2u) << "the cut and the paste";
    const std::string pasted = StoredBytes(*second);

    UndoOrRedo("editUndo");
    EXPECT_EQ(SceneTests::Digest(*set), cut) << "the second scene as it was, the cut kept";
    UndoOrRedo("editRedo");
    EXPECT_TRUE(StoredBytes(*second) == pasted) << "redo pastes the same, byte for byte";
    UndoOrRedo("editUndo");
    set->SetCurrentDopeSheet(main);
    Refresh(*main);
    UndoOrRedo("editUndo");
    EXPECT_EQ(Cells(*main, "Walk"), "A A B C _ _");
    EXPECT_EQ(SceneTests::Digest(*set), digest) << "undoing the cut gives the first scene back";
}

TEST_F(ExposureClipboardTest, the_edit_menu_names_the_clipboard_commands_after_the_selected_cells)
{
    const int walk = ColumnOf(*main, "Walk"), spare = ColumnOf(*main, "Spare");
    ASSERT_GE(walk, 0);
    ASSERT_GE(spare, 0);
    // The menu text once the Edit menu has updated it, without its mnemonic.
    auto shown = [this](const char* id) {
        GUT_Action* action = Action(id);
        if (!action)
            return std::string("(none)");
        action->validateAction();
        QString text = action->GetQAction()->text();
        text.remove(QLatin1Char('&'));
        return std::string(action->GetQAction()->isEnabled() ? "on " : "off ") + text.toStdString();
    };

    SelectCells(1, 3, walk);
    if (!SheetHasFocus())
        GTEST_SKIP() << "the sheet cannot take the focus here";
    EXPECT_EQ(shown("editCopy"), "on Copy Cell");
    EXPECT_EQ(shown("editCut"), "on Cut Cell");
    EXPECT_EQ(shown("editDelete"), "on Delete Cell");
    Trigger("editCopy");
    EXPECT_EQ(shown("editPaste"), "on Paste Cell");

    // Blank cells hold nothing to copy; they can still be cut or deleted.
    SelectCells(0, 2, spare);
    ASSERT_TRUE(SheetHasFocus());
    EXPECT_EQ(shown("editCopy"), "off Copy");
    EXPECT_EQ(shown("editCut"), "on Cut Cell");
    EXPECT_EQ(shown("editDelete"), "on Delete Cell");
    const std::string before = SceneTests::Digest(*set);
    Trigger("editCopy");
    EXPECT_EQ(SceneTests::Digest(*set), before) << "copying blank cells changes nothing";
    Trigger("editDelete");
    EXPECT_EQ(Cells(*main, "Spare"), "_ _ _") << "the blank cells are taken out";
    EXPECT_EQ(Cells(*main, "Walk"), "A A B C _ _");
}

TEST_F(ExposureClipboardTest, cut_on_empty_cells_changes_nothing_and_records_no_step)
{
    const int walk = ColumnOf(*main, "Walk"), spare = ColumnOf(*main, "Spare");
    ASSERT_GE(walk, 0);
    ASSERT_GE(spare, 0);
    struct Case
    {
        const char* name;
        int first, last, column;
    };
    // Walk is "A A B C _ _": a blank after C, the frame just past its end,
    // frames far past it, and a column of blanks.
    const Case cases[] = {
        {"a blank cell after a drawing", 4, 4, walk},
        {"the blank cells ending the element", 4, 5, walk},
        {"the frame past the element's end", 6, 6, walk},
        {"frames far past the end", 9, 11, walk},
        {"an element of blanks", 0, 2, spare},
    };
    const std::string digest = SceneTests::Digest(*set);
    const std::string bytes = StoredBytes(*main);
    for (const Case& c : cases) {
        SelectCells(c.first, c.last, c.column);
        if (!SheetHasFocus())
            GTEST_SKIP() << "the sheet cannot take the focus here";
        Trigger("editCut");
        QCoreApplication::processEvents();
        EXPECT_EQ(Cells(*main, "Walk"), "A A B C _ _") << c.name;
        EXPECT_TRUE(StoredBytes(*main) == bytes) << c.name << ": the stored scene is as it was";
        EXPECT_EQ(SceneTests::Digest(*set), digest) << c.name;
        EXPECT_EQ(set->GetUndoRedoManager()->GetUndoCount(), 0u) << c.name << ": no step";
    }
    // A drawing among them is cut as before.
    SelectCells(3, 4, walk);
    Trigger("editCut");
    QCoreApplication::processEvents();
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoCount(), 1u);
    EXPECT_NE(Cells(*main, "Walk"), "A A B C _ _");
}

namespace {

// The frames of the element's own rotation keys ("0 10").
std::string RotationKeys(CDopeSheetObj& scene, const char* level)
{
    auto* peg = dynamic_cast<AS_PegLevelBase*>(SceneTests::LevelNamed(scene, level));
    CFunctionBase* rotation = peg ? peg->GetPegRotationAngle() : nullptr;
    if (!rotation)
        return "(none)";
    std::string keys;
    for (const auto& point : rotation->GetPointList())
        keys += (keys.empty() ? "" : " ") + std::to_string(int(point->GetFrame()) + peg->GetFirstKeyframe());
    return keys;
}

} // namespace

TEST_F(ExposureClipboardTest, delete_cut_and_paste_keep_the_elements_own_transform_keys_with_its_cells)
{
    // An element moved by the Transform tool at frames 1 and 11 (keys 0 and 10).
    SceneTests::AddToProject(*set, "vector Hop: A A A A A A A A A A A B | rot 0=0 10=90\n");
    auto* hop = dynamic_cast<AS_PegLevelBase*>(SceneTests::LevelNamed(*main, "Hop"));
    ASSERT_NE(hop, nullptr);
    hop->SetFirstkeyframe(0);
    hop->SetKeyframeDuration(11);
    Refresh(*main);
    set->GetUndoRedoManager()->ClearAll();
    const int column = ColumnOf(*main, "Hop");
    ASSERT_GE(column, 0);
    ASSERT_EQ(RotationKeys(*main, "Hop"), "0 10");
    const std::string before = StoredBytes(*main);
    const std::string digest = SceneTests::Digest(*set);

    // Frames 3 to 5 deleted: the drawings after them and the key at 10 move
    // up three frames together.
    SelectCells(2, 4, column);
    ASSERT_TRUE(SheetHasFocus());
    Trigger("editDelete");
    EXPECT_EQ(Cells(*main, "Hop"), "A A A A A A A A B");
    EXPECT_EQ(RotationKeys(*main, "Hop"), "0 7") << "the motion still matches the drawings";
    UndoOrRedo("editUndo");
    EXPECT_EQ(StoredBytes(*main), before) << "undo gives the scene back whole";

    // Cut blanks the cells and leaves the keys with the drawings that
    // stay; pasting them elsewhere leaves the element's motion alone.
    SelectCells(2, 4, column);
    ASSERT_TRUE(SheetHasFocus());
    Trigger("editCut");
    EXPECT_EQ(Cells(*main, "Hop"), "A A _ _ _ A A A A A A B");
    EXPECT_EQ(RotationKeys(*main, "Hop"), "0 10");
    const std::string cut = SceneTests::Digest(*set);
    const int spare = ColumnOf(*main, "Spare");
    ASSERT_GE(spare, 0);
    SelectCells(0, 0, spare);
    ASSERT_TRUE(SheetHasFocus());
    Trigger("editPaste");
    EXPECT_EQ(Cells(*main, "Spare").substr(0, 5), "A A A");
    EXPECT_EQ(RotationKeys(*main, "Hop"), "0 10");
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoCount(), 2u) << "the cut and the paste";
    UndoOrRedo("editUndo");
    EXPECT_EQ(SceneTests::Digest(*set), cut) << "the paste taken back";
    UndoOrRedo("editUndo");
    // The pasted drawings' ids stay handed out (they are never reused), so
    // the scene compares by content.
    EXPECT_EQ(SceneTests::Digest(*set), digest) << "and the cut";
    EXPECT_EQ(RotationKeys(*main, "Hop"), "0 10");
}
