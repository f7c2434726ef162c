// The Cells panel as a user meets it: opened from the Window menu beside
// the exposure sheet, it follows the cell clicked in the grid, its slider
// and name field put another drawing into the selected cells in one undo
// step, and it previews the drawing.

#include "GUI/Application/tests/Shell/ShellSaveAs.h"
#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/Application/CVN_Window.h"
#include "GUI/ExposureSheet/CDopeSheetView.h"
#include "GUI/ExposureSheet/DS_DopeSheetGrid.h"
#include "GUI/ExposureSheet/DS_ElementInfoTabDlg.h"
#include "GUI/Views/CCanvasView.h"
#include "GUI/Views/CVNEditorEnvironment.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/GUT_AdvancedProgress.h"
#include "GUI/Windows/GUT_FileDialog.h"
#include "GUI/Windows/QUI_LayoutManagerInterface.h"
#include "GUI/Windows/QUI_Window.h"
#include "Service/Commands/DC_DrawingCommands.h"
#include "Service/Commands/DC_DrawingSelection.h"
#include "Service/Persistence/DB_FileIO.h"
#include "Service/Persistence/DB_SaveLog.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <QApplication>
#include <QFileInfo>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Drives the running application with synthetic clicks and keys on the exposure grid and the Cells
// panel, then reads back the cells, the undo list, the panel's labels and its preview. SetUp
// builds a project with two drawing levels, brings both windows up and looks up the panel's child
// widgets. Each test clicks a grid cell before it reads the panel, because the panel shows
// whatever the grid has selected. Events are processed after each click or drag, so the checks see
// the settled state. The fixture's pointers are borrowed from the application and are not deleted
// here.
class ExposureCellsPanelTest : public ShellStoryTest
{
protected:
    void SetUp() override
    {
        App()->OnFileNewIndirect();
        ASSERT_NE(App()->GetWorkingDocument(), nullptr);
        set = App()->GetWorkingDocument()->GetAnimationSet();
        scene = set->GetCurrentDopeSheet();
        // One token stands for one frame and an underscore for an empty cell. Walk holds A on
        // frames 0 and 1, B on 2 and 3, C on 4, and nothing on 5.
        SceneTests::AddToProject(*set, "vector Walk: A A B B C _\nvector Bare: _ _\n");
        // ColumnOf reads its indices from this visible order, so it is brought up to date before
        // the observers are told of the new levels.
        scene->GetSPCompositionOrder()->UpdateVisibleLevels();
        set->GetDopeSheetNotifProxy()->NotifyCompositionOrder(nullptr, AS_DopeSheetUpdateData::eCompositionOrderChanged,
                                                              *scene);
        walk = SceneTests::DrawingLevelNamed(*scene, "Walk");
        ASSERT_NE(walk, nullptr);
        // The tests check for an empty undo list or exactly one step, so nothing from the setup
        // may remain in it.
        set->GetUndoRedoManager()->ClearAll();

        QMainWindow* main = App()->GetMainWindow();
        main->resize(1200, 900);
        main->show();
        QCoreApplication::processEvents();
        for (const auto& [id, kind] : {std::pair{"DopeSheetWindowShowHide", CVN_Window::eDopeSheet},
                                       std::pair{"CellsWindowShowHide", CVN_Window::eCells}}) {
            QUI_Window* window = App()->GetLayoutManager()->GetWindow(kind);
            ASSERT_NE(window, nullptr) << id;
            // The action is triggered only for a window the user cannot see. A dock tabbed behind
            // another is not hidden, but its visible region is empty, hence the third condition.
            auto* dock = qobject_cast<QDockWidget*>(window->window());
            if (!dock || dock->isHidden() || dock->visibleRegion().isEmpty())
                App()->GetAccelerators().GetAction(QString::fromLatin1(id))->GetQAction()->trigger();
            QCoreApplication::processEvents();
            if (dock) {
                // Floating gives each dock a size of its own, 300 or 700 wide, whatever the main
                // window's layout would leave it.
                dock->setFloating(true);
                dock->resize(kind == CVN_Window::eCells ? 300 : 700, 500);
            }
            QCoreApplication::processEvents();
        }
        grid = App()->GetDopeSheetView()->GetGrid();
        ASSERT_NE(grid, nullptr);
        ASSERT_TRUE(grid->isVisible());
        // The panel is found by its type among all widgets of the application. The loop does not
        // stop at a match, so the last one found is used.
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* found = qobject_cast<DS_ElementInfoTabDlg*>(widget))
                panel = found;
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(panel->isVisible());
        // The children are looked up by object name. A name changed in the panel gives a null
        // pointer, which the assertion below reports before a test can use it.
        slider = panel->findChild<QSlider*>(QStringLiteral("slider"));
        name = panel->findChild<QLineEdit*>(QStringLiteral("drawingName"));
        frames = panel->findChild<QLabel*>(QStringLiteral("frameNb"));
        element = panel->findChild<QLabel*>(QStringLiteral("elementName"));
        preview = panel->findChild<QLabel*>(QStringLiteral("preview"));
        ASSERT_TRUE(slider && name && frames && element && preview);
    }
    int ColumnOf(const AS_DopeSheetLevelObj* level) const
    {
        return scene->GetSPCompositionOrder()->GetVisIdxFromLevelId(AS_COVisIdx::eGroup3, level->GetLevelId()).index;
    }
    void Click(int frame, const AS_DopeSheetLevelObj* level)
    {
        // Cell geometry is in the coordinates of the scrolled contents, while the click needs
        // those of the viewport. A centre at y 500 with the contents scrolled by 200 is clicked at
        // 300. Nothing scrolls here, so the cell must already be in view.
        const QPoint at = grid->cellGeometry(frame, ColumnOf(level)).center() - QPoint(grid->contentsX(), grid->contentsY());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QCoreApplication::processEvents();
    }
    void DragSliderOver(std::initializer_list<int> positions)
    {
        // The values set between press and release form one drag. An empty list gives a bare press
        // and release on the handle.
        slider->setSliderDown(true);
        for (int position : positions)
            slider->setValue(position);
        slider->setSliderDown(false);
        QCoreApplication::processEvents();
    }

    CAnimationSetObj* set = nullptr;
    CDopeSheetObj* scene = nullptr;
    AS_DrawingLevelObj* walk = nullptr;
    DS_DopeSheetGrid* grid = nullptr;
    DS_ElementInfoTabDlg* panel = nullptr;
    QSlider* slider = nullptr;
    QLineEdit* name = nullptr;
    QLabel* frames = nullptr;
    QLabel* element = nullptr;
    QLabel* preview = nullptr;
};

} // namespace

TEST_F(ExposureCellsPanelTest, a_slider_drag_renames_the_clicked_hold_in_one_undo_step_and_previews_the_drawing)
{
    // Drawing C gets a thick stroke across its middle, so its preview shows.
    auto* c = dynamic_cast<GR_VectorDrawingObj*>(walk->GetDrawing(UT_String("C"))->GetDrawingObj());
    ASSERT_NE(c, nullptr);
    // The test ends by expecting an empty undo list after a single undo, so adding this stroke
    // must not leave a step there.
    ASSERT_TRUE(AddStrokeLayer(*App()->GetDrawingEnvironment()->GetCanvasView()->GetGrOps(), c,
                               {GR_Segment2d(GR_Point2d(-1500, 0), GR_Point2d(1500, 0))}, 300));

    Click(0, walk);
    EXPECT_EQ(element->text(), "Walk");
    EXPECT_EQ(frames->text(), "Frames 1 to 2");
    EXPECT_EQ(name->text(), "A");
    ASSERT_TRUE(slider->isEnabled());
    // Position 0 is the empty cell and the drawings follow in order, so A is 1, B is 2 and C is 3.
    EXPECT_EQ(slider->maximum(), 3) << "the empty entry, A, B and C";
    EXPECT_EQ(slider->value(), 1);

    // The drag passes over B before it stops at C, so the cells change twice while the slider is
    // held down.
    DragSliderOver({2, 3});
    EXPECT_EQ(SceneTests::CellsOf(*walk), "C C B B C _");
    EXPECT_EQ(name->text(), "C");
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoLabel(), UT_String("Rename Cell"));

    // The preview: the drawing's stroke on white.
    const QPixmap shown = preview->pixmap(Qt::ReturnByValue);
    ASSERT_FALSE(shown.isNull());
    const QImage picture = shown.toImage();
    ASSERT_EQ(picture.size(), QSize(128, 128));
    // The stroke runs across the middle only, so two opposite corners must keep the background
    // colour.
    EXPECT_EQ(picture.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(picture.pixelColor(127, 127), QColor(Qt::white));
    int drawn = 0;
    // Every pixel that is not pure white adds one. Only a count above zero is required, so the
    // exact width and smoothing of the line do not matter.
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            drawn += picture.pixelColor(x, y) != QColor(Qt::white);
    EXPECT_GT(drawn, 0);

    GUT_Action* undo = App()->GetAccelerators().GetAction(QStringLiteral("editUndo"));
    ASSERT_NE(undo, nullptr);
    // The action's text is brought up to date here, before it is read for the name of the step.
    undo->validateAction();
    EXPECT_TRUE(undo->GetQAction()->text().contains("Rename Cell"));
    undo->GetQAction()->trigger();
    EXPECT_EQ(SceneTests::CellsOf(*walk), "A A B B C _");
    EXPECT_TRUE(set->GetUndoRedoManager()->IsUndoListEmpty()) << "one step for the whole drag";
}

TEST_F(ExposureCellsPanelTest, a_drag_back_to_the_starting_name_or_a_click_on_the_handle_records_no_rename_cell)
{
    Click(0, walk);
    // The drag below ends at 1, which is a return to the start only if the slider stands at 1 now.
    ASSERT_EQ(slider->value(), 1);
    const std::string before = SceneTests::CellsOf(*walk);
    // Out to C and back to A: the cells end as they started.
    DragSliderOver({2, 3, 2, 1});
    EXPECT_EQ(SceneTests::CellsOf(*walk), before);
    // A press and release on the handle.
    DragSliderOver({});
    // The list was not cleared in between, so this covers both the round trip and the bare press.
    EXPECT_TRUE(set->GetUndoRedoManager()->IsUndoListEmpty()) << "no step that changes nothing";
    // A drag that does change the cells still records one step.
    DragSliderOver({2});
    // Only the clicked hold, frames 0 and 1, is renamed to B. The hold after it already showed B,
    // so four equal cells now stand in a row.
    EXPECT_EQ(SceneTests::CellsOf(*walk), "B B B B C _");
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoCount(), 1u);
}

TEST_F(ExposureCellsPanelTest, the_labels_follow_the_selection_and_a_mixed_selection_disables_the_panel)
{
    // The label counts frames from 1, so index 3 reads as frame 4. The selection runs from the
    // clicked frame to the end of its hold: index 3 gives one frame, index 2 gives two.
    Click(3, walk);
    EXPECT_EQ(frames->text(), "Frame 4") << "the last frame of its hold";
    Click(2, walk);
    EXPECT_EQ(frames->text(), "Frames 3 to 4");

    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    const AS_COVisIdx at = cells.GetCurrentPos().visIdx;
    // The selection reaches from the clicked column to the one after it, so there is no single
    // element whose name or frames the panel could show.
    cells.SetSelection(at.group, 0, at.index, 1, at.index + 1);
    // The selection was changed directly and not by a click, so the observers are notified by
    // hand.
    cells.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
    EXPECT_FALSE(slider->isEnabled());
    EXPECT_FALSE(name->isEnabled());
    EXPECT_TRUE(frames->text().isEmpty());
    EXPECT_TRUE(element->text().isEmpty());

    AS_DrawingLevelObj* bare = SceneTests::DrawingLevelNamed(*scene, "Bare");
    ASSERT_NE(bare, nullptr);
    // With no drawings the slider has nothing but its empty entry to offer, while the name field
    // can still take a name.
    Click(0, bare);
    EXPECT_TRUE(name->isEnabled());
    EXPECT_FALSE(slider->isEnabled()) << "an element without drawings";
    EXPECT_EQ(slider->value(), 0);
}

TEST_F(ExposureCellsPanelTest, typed_names_put_a_drawing_an_empty_cell_or_a_warning)
{
    Click(2, walk);
    name->setFocus();
    name->selectAll();
    // The text was selected first, so the typed letter replaces the old name B. Return then
    // applies it to frames 2 and 3.
    QTest::keyClicks(name, "C");
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(SceneTests::CellsOf(*walk), "A A C C C _");
    EXPECT_EQ(slider->value(), 3);
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoLabel(), UT_String("Rename Cell"));

    {
        // The recorder must exist before Return is pressed, since that key brings up the warning
        // it collects.
        ShellBoxes boxes;
        name->selectAll();
        QTest::keyClicks(name, "Zed");
        QTest::keyClick(name, Qt::Key_Return);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text.ToQString(), "Drawing not found.\n[E1069]");
        EXPECT_EQ(name->text(), "C") << "the field is put back";
        EXPECT_EQ(SceneTests::CellsOf(*walk), "A A C C C _");
    }

    // The empty first entry of the slider empties the cells. The user takes
    // the slider, so the keys leave the name field, which would keep Undo
    // for its own text while the panel's window is active.
    slider->setFocus(Qt::MouseFocusReason);
    // The value is set without a press, so this change makes a step of its own. The undo below
    // takes back just that step and leaves the typed C in place.
    slider->setValue(0);
    EXPECT_EQ(SceneTests::CellsOf(*walk), "A A _ _ C _");
    App()->GetAccelerators().GetAction(QStringLiteral("editUndo"))->GetQAction()->trigger();
    EXPECT_EQ(SceneTests::CellsOf(*walk), "A A C C C _");
}

TEST_F(ExposureCellsPanelTest, the_preview_is_rendered_again_only_for_another_drawing_or_a_changed_one)
{
    Click(0, walk);
    // The preview is refreshed by a direct call, so the count is settled before it is read. Later
    // checks compare with this count, because the click may already have caused a render.
    panel->UpdatePreview();
    const int first = panel->PreviewRenders();
    ASSERT_GT(first, 0);
    panel->UpdatePreview();
    panel->UpdatePreview();
    EXPECT_EQ(panel->PreviewRenders(), first) << "same drawing, same stamp";

    Click(2, walk);
    panel->UpdatePreview();
    EXPECT_EQ(panel->PreviewRenders(), first + 1) << "another drawing";

    panel->hide();
    // The selection goes from B back to A, which would call for a new render if the panel were
    // visible.
    Click(0, walk);
    panel->UpdatePreview();
    EXPECT_EQ(panel->PreviewRenders(), first + 1) << "hidden";
}

TEST_F(ExposureCellsPanelTest, the_preview_finds_a_drawing_whose_record_a_silent_command_replaced)
{
    Click(0, walk);
    panel->UpdatePreview();
    const int first = panel->PreviewRenders();
    ASSERT_GT(first, 0);

    // Putting drawing A back as it was reloads its record, and tells no one.
    AS_CellIterator cell(scene, scene->GetSPCompositionOrder());
    // The iterator is placed on frame 0 of Walk, where drawing A is exposed, and its selection is
    // reduced to that cell.
    cell.SetCurrentPos(0, AS_COVisIdx(AS_COVisIdx::eGroup3, ColumnOf(walk)));
    cell.SetSelectionToCurrentPos();
    const AS_DopeSheetDrawingObj* before = walk->GetDrawing(0u);
    ASSERT_NE(before, nullptr);
    DC_DrawingSelection drawingA;
    drawingA.AddDrawing(cell, before->GetDrawingId());
    DC_UnRemoveDrawingCommand reload(set, drawingA, false, cell, scene->GetId());
    // Execute hands back an object that the caller owns. It is not needed here, so it is deleted
    // at once.
    delete reload.Execute();
    // The old pointer is only compared and never read, since its record may be gone. Without a new
    // record the render count below would prove nothing.
    ASSERT_NE(walk->GetDrawing(0u), before) << "a new record";

    panel->UpdatePreview();
    EXPECT_EQ(panel->PreviewRenders(), first + 1) << "the new record's content is shown";
}

TEST_F(ExposureCellsPanelTest, a_drawing_named_in_the_sheet_and_never_drawn_previews_empty_during_and_after_a_save)
{
    // Declared before the save helper, so the temporary folder outlives it.
    CvnTestTemp temp;
    ShellSaveAs saving(temp.file("Walk"));
    AS_DopeSheetDrawingObj::ResetMissingFileReport();

    // The user names a new drawing in an empty cell of the sheet: the cell
    // gets a drawing with nothing drawn in it.
    Click(5, walk);
    grid->setFocus();
    // F2 opens a line edit inside the grid cell, which is then fetched from the cell to type the
    // name.
    QTest::keyClick(grid, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(grid->cellWidget(5, ColumnOf(walk)));
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("D"));
    QTest::keyClick(editor, Qt::Key_Return);
    // Return may open an editor on the next frame. Escape closes it, so no further cell is named.
    if (auto* next = qobject_cast<QLineEdit*>(grid->cellWidget(6, ColumnOf(walk))))
        QTest::keyClick(next, Qt::Key_Escape);
    EXPECT_EQ(SceneTests::CellsOf(*walk), "A A B B C D");
    Click(5, walk);
    ASSERT_EQ(name->text(), "D");
    AS_DopeSheetDrawingObj* d = walk->GetDrawing(UT_String("D"));
    ASSERT_NE(d, nullptr);
    // The drawing has a record in the level but no loaded content, which is the state this test
    // needs.
    ASSERT_EQ(d->GetLoadedDrawingObj(), nullptr);

    // The panel refreshes its preview while the save's files wait in the
    // journal, and again once they are in place.
    struct PreviewAtJournal : DB_SaveLogFileOps
    {
        // Must be set before the save starts, since Rename uses it without a check.
        DS_ElementInfoTabDlg* panel = nullptr;
        int refreshes = 0;
        // Creating the object installs it and keeps the operations it replaces. The destructor
        // puts those back, so the hook lasts only for the inner block.
        DB_SaveLogFileOps* previous = DB_SaveLogFileOps::Install(this);
        ~PreviewAtJournal() override { DB_SaveLogFileOps::Install(previous); }
        int Rename(const PL_FileSpec& item, const UT_String& newName) override
        {
            // The refresh comes before the base class renames the file, so the panel looks while
            // that file is not yet in its final place.
            panel->UpdatePreview();
            ++refreshes;
            return DB_SaveLogFileOps::Rename(item, newName);
        }
    };
    // Declared outside the inner block, so a box raised by the refresh after the save is collected
    // as well.
    ShellBoxes boxes;
    {
        PreviewAtJournal journal;
        journal.panel = panel;
        App()->GetAccelerators().GetAction(QStringLiteral("fileSaveAs"))->GetQAction()->trigger();
        // If no rename had gone through the hook, the refresh during the save would not have been
        // tested at all.
        EXPECT_GT(journal.refreshes, 0);
    }
    ASSERT_TRUE(QFileInfo::exists(temp.file("Walk.qvpd/Walk.qvp")));
    panel->UpdatePreview();
    for (const auto& box : boxes.shown)
        ADD_FAILURE() << box.text.ToQString().toStdString();
    EXPECT_FALSE(d->HasFile()) << "nothing was written for it";
    // A null pixmap is expected here, not a white picture. A drawing with a stroke gives a picture
    // of 128 by 128, as the first test shows.
    EXPECT_TRUE(preview->pixmap(Qt::ReturnByValue).isNull()) << "an empty drawing shows no picture";
}
