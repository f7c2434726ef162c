/*
 * Drives the layer panel against a real project and checks the element, the rows and the undo list
 * after each action. The fixture builds one scene with one page element whose layers are A to D
 * from the top, then creates the panel on it. Tests call the slots directly or send mouse clicks,
 * and compare layer orders as short strings of first letters. Most of them undo what they did, so
 * that one test can run several cases from the same start.
 */
#include "GUI/ProjectDialogs/Layers/SQ_PageElementLayerListDlg.h"
#include "GUI/Widgets/UI_CheckRowDelegate.h"
#include "GUI/Widgets/UI_DragListBox.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "Service/Commands/DC_DrawingToolsInterface.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/Access/GR_PageElementObj.h"
#include "Service/Geometry/Access/GR_PageObj.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/CvnModal.h"
#include "TestSupport/Resources/ShippedFormsTest.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Lets the layer commands run without real drawing tools. No method looks at the manager it is
// given, and storing the selection returns a new empty file, not null.
struct QuietTools : DC_DrawingToolsInterface
{
    DB_MemFile* StoreCurrentToolSelection(DT_DrawingToolManager&) override { return new DB_MemFile; }
    void RestoreCurrentToolSelection(DT_DrawingToolManager&, DB_MemFile&) override {}
    void ResetCurrentTool(DT_DrawingToolManager&) override {}
    bool CalculateFinalPastePos(CGraphicOps&, GR_Point2d const&, UT_Rect const&, bool,
                                std::pair<GR_Vector2d, GR_Vector2d>&, GR_Vector2d&) override
    {
        return false;
    }
    void ApplyOffsetToObjects(GR_Vector2d const&, std::vector<GR_StrokeData*>&, MovedColors&) override {}
};

// Holds the project, the element under test and the panel. The scene, page and element pointers
// are plain views into the project and end with it.
class LayerManagerTest : public ShippedFormsTest
{
protected:
    // The order matters: the iterator needs the scene, the page needs the iterator's cell, and the
    // panel comes last because it reads the element through the iterator.
    void SetUp() override
    {
        ShippedFormsTest::SetUp();
        project = SceneTests::BuildProject("scene Main\npage Story: P\n");
        CAnimationSetObj::s_pAS = project.get();
        scene = SceneTests::SceneNamed(*project, "Main");
        project->SetCurrentDopeSheet(scene);
        AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
        cells = AS_CellIterator(scene, scene->GetSPCompositionOrder());
        cells.SetSelection(AS_COVisIdx::eGroup1, 0, 0, 0, 0);
        cells.SetCurrentPos(0, AS_COVisIdx(AS_COVisIdx::eGroup1, 0));
        AS_DopeSheetDrawingObj* record = cells.GetDrawing();
        ASSERT_NE(record, nullptr);
        // The cell may have no drawing yet, so a page is put there. The cast below then fails the
        // setup if the cell holds some other kind of drawing.
        if (!record->GetDrawingObj())
            record->SetDrawingObj(new GR_PageObj);
        page = dynamic_cast<GR_PageObj*>(record->GetDrawingObj());
        ASSERT_NE(page, nullptr);
        element = page->CreatePageElement(nullptr);
        ASSERT_NE(element, nullptr);
        page->SetCurrentPageElement(element);
        // Four layers named by their first letter: A (on top) to D.
        while (element->GetLayerCount() > 1)
            element->RemoveLayer(element->GetLayerCount() - 1);
        // The loop above has cut the element down to its layer 0 whatever it started with, so
        // naming that one A gives a fixed start.
        element->RenameLayer(0, UT_String("A"));
        // Each layer is added at the current count, which is the end, so B, C and D follow A in
        // this order.
        for (const char* name : {"B", "C", "D"})
            element->AddLayer(true, UT_String(name), nullptr, element->GetLayerCount(), -1);
        DC_DrawingToolsInterface::Install(&tools);
        panel = std::make_unique<SQ_PageElementLayerListDlg>(nullptr, Manager());
        panel->FinishCreate();
        panel->SetAnimationSetObj(project.get());
        // Setting the project only subscribes to its notices, so the first rows have to be asked
        // for.
        panel->UpdateList();
        panel->resize(200, 300);
        // The click tests need a laid-out list, since they aim at the rectangles of its rows.
        panel->show();
    }
    // The panel goes first, since its destructor unsubscribes from the project and the iterator.
    // The iterator is then taken off the scene, because the project is destroyed only after this
    // method, together with the fixture.
    void TearDown() override
    {
        panel.reset();
        DC_DrawingToolsInterface::Install(nullptr);
        AS_GlobalCellIteratorObservable::GetInstance().InitializeOnlyCompOrder(nullptr, nullptr);
        CAnimationSetObj::s_pAS = nullptr;
        ShippedFormsTest::TearDown();
    }
    DT_DrawingToolManager& Manager() { return *reinterpret_cast<DT_DrawingToolManager*>(&managerStandIn); }
    UI_DragListBox& Rows() const { return *panel->GetList(); }
    UT_UndoRedoManager& Undo() const { return *project->GetUndoRedoManager(); }
    std::string UndoLabel() const { return Undo().GetUndoLabel().utf8(); }
    // The element's own order, top layer first. A layer added without a name is called "Layer" and
    // its id, so it shows up as L.
    std::string Names() const
    {
        std::string names;
        for (const auto& layer : element->GetLayers())
            names += layer.name.utf8().substr(0, 1);
        return names;
    }
    // What the list shows, read through the item's data(). It differs from Names() when a change
    // has not reached the rows.
    std::string RowNames() const
    {
        std::string names;
        for (int i = 0; i < Rows().count(); ++i)
            names += Rows().item(i)->text().toStdString().substr(0, 1);
        return names;
    }
    // Changes the element directly, so no undo step is added and the rows have to be rebuilt by
    // hand. The rebuild drops the selected row, so tests select a row after this call, not before.
    void SetCurrent(int layer)
    {
        element->SetCurrentById(element->GetLayers()[std::size_t(layer)].id);
        panel->UpdateList();
    }
    // The check box rectangle is relative to the row, so the row's corner is added to get a point
    // in the list's viewport.
    QPoint CheckBoxOf(int row) const
    {
        const QRect rect = Rows().visualItemRect(Rows().item(row));
        return rect.topLeft() + UI_CheckRowDelegate::CheckBoxRect(panel->GetMarker(), rect.height()).center();
    }
    bool Enabled(void (SQ_PageElementLayerListDlg::*update)(GUT_CmdUI*)) const
    {
        GUT_CmdUI state;
        // Starts as enabled, so a false result proves that the update method switched it off.
        state.SetEnabled(true);
        (panel.get()->*update)(&state);
        return state.IsEnabled();
    }

    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    GR_PageObj* page = nullptr;
    GR_PageElementObj* element = nullptr;
    QuietTools tools;
    alignas(16) unsigned char managerStandIn[16] = {};
    std::unique_ptr<SQ_PageElementLayerListDlg> panel;
};

} // namespace

TEST_F(LayerManagerTest, the_rows_are_the_layers_with_the_marker_on_the_current_one_even_after_a_move)
{
    EXPECT_EQ(panel->objectName(), "Panel Layer Manager");
    EXPECT_EQ(RowNames(), "ABCD");
    SetCurrent(2);
    // One character per row, a star for the marked one: with C current the four rows read "..*.".
    const auto marked = [&] {
        std::string rows;
        for (int i = 0; i < Rows().count(); ++i)
            rows += Rows().item(i)->data(UI_CheckRowDelegate::eMarkedRole).toBool() ? '*' : '.';
        return rows;
    };
    EXPECT_EQ(marked(), "..*.");
    panel->OnListItemMoved(2, 0);
    // UpdateList is not called here, so the new order proves that the command's notice reached the
    // panel.
    EXPECT_EQ(RowNames(), "CABD");
    EXPECT_EQ(marked(), "*...") << "the moved current layer stays current";
    EXPECT_EQ(element->GetCurrentLayerIndex(), 0);
    EXPECT_EQ(UndoLabel(), "Change current layer");
    ASSERT_TRUE(Undo().Undo());
    // Undoing has to bring back both the order and the marker in the rows, again through notices
    // alone.
    EXPECT_EQ(RowNames(), "ABCD");
    EXPECT_EQ(marked(), "..*.");
}

// The destination is an index into the list without the moved layer. Moving 0 to 2 leaves B C D
// and puts A at index 2, giving B C A D. Moving 0 to 4 goes past the three that remain and ends up
// last.
TEST_F(LayerManagerTest, reordering_takes_the_layer_out_and_puts_it_in_at_the_destination)
{
    const struct
    {
        int from, to;
        const char* order;
    } cases[] = {{0, 2, "BCAD"}, {3, 1, "ADBC"}, {0, 4, "BCDA"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order);
        panel->OnListItemMoved(c.from, c.to);
        EXPECT_EQ(Names(), c.order);
        ASSERT_TRUE(Undo().Undo());
        EXPECT_EQ(Names(), "ABCD");
    }
}

TEST_F(LayerManagerTest, without_a_page_element_the_list_is_empty_and_the_commands_are_off)
{
    // An empty cell shows no page.
    AS_GlobalCellIteratorObservable::GetInstance().SetCurrentPos(5, AS_COVisIdx(AS_COVisIdx::eGroup1, 0));
    ASSERT_EQ(AS_GlobalCellIteratorObservable::GetInstance().GetCurrentPageElement(), nullptr);
    // The iterator has moved to a cell without a page, and the explicit rebuild has to empty the
    // four rows.
    panel->UpdateList();
    EXPECT_EQ(Rows().count(), 0);
    for (auto update : {&SQ_PageElementLayerListDlg::OnUpdateAddLayer, &SQ_PageElementLayerListDlg::OnUpdateRemoveLayer,
                        &SQ_PageElementLayerListDlg::OnUpdateDuplicateLayer,
                        &SQ_PageElementLayerListDlg::OnUpdateNextLayer,
                        &SQ_PageElementLayerListDlg::OnUpdatePreviousLayer})
        EXPECT_FALSE(Enabled(update));
    // The slots can be called even when their commands are shown as off, so they must refuse by
    // themselves and leave the undo count alone.
    const std::size_t steps = Undo().GetUndoCount();
    panel->OnRename();
    panel->OnMakeCurrent();
    panel->OnAddLayer();
    EXPECT_EQ(Undo().GetUndoCount(), steps);
}

// Uses the two ends of four layers, index 0 and index 3, where one direction is off, and takes one
// step inward from each.
TEST_F(LayerManagerTest, previous_and_next_stop_at_the_ends)
{
    SetCurrent(0);
    EXPECT_FALSE(Enabled(&SQ_PageElementLayerListDlg::OnUpdatePreviousLayer));
    EXPECT_TRUE(Enabled(&SQ_PageElementLayerListDlg::OnUpdateNextLayer));
    panel->OnNextLayer();
    EXPECT_EQ(element->GetCurrentLayerIndex(), 1);
    EXPECT_EQ(UndoLabel(), "Change current layer");
    SetCurrent(3);
    EXPECT_FALSE(Enabled(&SQ_PageElementLayerListDlg::OnUpdateNextLayer));
    panel->OnPreviousLayer();
    EXPECT_EQ(element->GetCurrentLayerIndex(), 2);
}

// Each case gives the current layer, the selected row, and the current index expected after the
// removal. With 2 and 0, C stays current but moves up to 1. With 2 and 2, C is gone and B at 1
// takes over. With 0 and 0, B becomes the new layer 0. Row -1 means no selection, so the current
// layer is removed.
TEST_F(LayerManagerTest, removing_keeps_the_current_layer_where_it_belongs)
{
    const struct
    {
        int current, row, after;
        const char* names;
    } cases[] = {{2, 0, 1, "BCD"}, {2, 2, 1, "ABD"}, {0, 0, 0, "BCD"}, {2, -1, 1, "ABD"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.current) + " " + std::to_string(c.row));
        SetCurrent(c.current);
        // Has to follow SetCurrent, whose rebuild clears the selection.
        Rows().setCurrentRow(c.row);
        panel->OnRemoveLayer();
        EXPECT_EQ(Names(), c.names);
        EXPECT_EQ(element->GetCurrentLayerIndex(), c.after);
        EXPECT_EQ(UndoLabel(), "Remove selected layer");
        // Puts the removed layer back, so that the next case starts from A B C D.
        ASSERT_TRUE(Undo().Undo());
        EXPECT_EQ(Names(), "ABCD");
    }
}

TEST_F(LayerManagerTest, removing_the_only_layer_leaves_a_fresh_one_and_one_undo_brings_the_old_back)
{
    while (element->GetLayerCount() > 1)
        element->RemoveLayer(1);
    // The layers were removed on the element itself, not through a command, so the rows are
    // brought up to date by hand.
    panel->UpdateList();
    const std::size_t steps = Undo().GetUndoCount();
    Rows().setCurrentRow(0);
    panel->OnRemoveLayer();
    ASSERT_EQ(element->GetLayerCount(), 1);
    const GR_PageElementObj::Layers fresh = element->GetLayers()[0];
    EXPECT_TRUE(fresh.visible);
    EXPECT_EQ(fresh.name.utf8(), "Layer " + std::to_string(fresh.id));
    // The removal and the replacement layer count as one step, which is why a single undo brings A
    // back.
    EXPECT_EQ(Undo().GetUndoCount(), steps + 1);
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(Names(), "A");
    ASSERT_TRUE(Undo().Redo());
    EXPECT_EQ(element->GetLayerCount(), 1);
    // Only the start of the name is compared, so the test does not require the redone layer to
    // have the same id as before.
    EXPECT_EQ(element->GetLayers()[0].name.utf8().substr(0, 6), "Layer ");
}

// Adding at row 1 puts the new layer at index 1, above B, which moves down.
TEST_F(LayerManagerTest, adding_and_duplicating_place_the_new_layer_by_the_row)
{
    Rows().setCurrentRow(1);
    panel->OnAddLayer();
    EXPECT_EQ(Names(), "ALBCD");
    EXPECT_EQ(UndoLabel(), "Add a layer");
    ASSERT_TRUE(Undo().Undo());

    // Duplicating row 3 puts the copy at row 2, with its own drawing.
    element->ChangeVisible(3);
    // The source layer D was just hidden, so a hidden copy proves that visibility is taken from
    // the source and is not the default.
    panel->UpdateList();
    Rows().setCurrentRow(3);
    panel->OnDuplicateLayer();
    ASSERT_EQ(element->GetLayerCount(), 5);
    const GR_PageElementObj::Layers copy = element->GetLayers()[2];
    EXPECT_EQ(Names(), "ABLCD");
    EXPECT_FALSE(copy.visible);
    EXPECT_EQ(copy.name.utf8(), "Layer " + std::to_string(copy.id));
    // The copy at index 2 pushed D from 3 to 4, so index 4 is the source. The two must not share a
    // drawing, or painting on one would change the other.
    EXPECT_NE(copy.drawing, element->GetLayers()[4].drawing);
    EXPECT_EQ(UndoLabel(), "Duplicate a layer");
    ASSERT_TRUE(Undo().Undo());

    // The first row's copy goes above it; with no row, the current layer's.
    Rows().setCurrentRow(0);
    panel->OnDuplicateLayer();
    EXPECT_EQ(Names(), "LABCD");
    ASSERT_TRUE(Undo().Undo());
    SetCurrent(2);
    // With no row selected, the current layer 2 decides the place, and the new layer goes in above
    // C.
    Rows().setCurrentRow(-1);
    panel->OnAddLayer();
    EXPECT_EQ(Names(), "ABLCD");
}

TEST_F(LayerManagerTest, a_click_in_the_check_box_toggles_visibility_and_elsewhere_only_selects)
{
    const std::size_t steps = Undo().GetUndoCount();
    const QRect row = Rows().visualItemRect(Rows().item(1));
    // Aims near the right end of the row, away from the check box: the row becomes current and
    // nothing is recorded.
    QTest::mouseClick(Rows().viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(row.right() - 4, row.center().y()));
    EXPECT_EQ(Rows().currentRow(), 1);
    EXPECT_EQ(Undo().GetUndoCount(), steps);
    QTest::mouseClick(Rows().viewport(), Qt::LeftButton, Qt::NoModifier, CheckBoxOf(1));
    // The same row is clicked again, now inside its check box, and this time the layer is hidden
    // through an undoable command.
    EXPECT_FALSE(element->GetVisible(1));
    EXPECT_EQ(UndoLabel(), "Change visible layer");
    EXPECT_FALSE(Rows().item(1)->data(UI_CheckRowDelegate::eCheckedRole).toBool());
    ASSERT_TRUE(Undo().Undo());
    EXPECT_TRUE(element->GetVisible(1));

    // A double click on the current row records nothing; on another row it
    // makes that layer current.
    SetCurrent(0);
    // Counted again, because SetCurrent and the undo above make the earlier count no use as a
    // base.
    const std::size_t before = Undo().GetUndoCount();
    panel->OnListDoubleClicked(Rows().item(0));
    EXPECT_EQ(Undo().GetUndoCount(), before);
    panel->OnListDoubleClicked(Rows().item(3));
    EXPECT_EQ(element->GetCurrentLayerIndex(), 3);
}

// The cases are the unchanged name, an empty one, a new one that is cancelled, and a new one that
// is accepted. Only the last may change the layer or add an undo step.
TEST_F(LayerManagerTest, renaming_records_only_a_real_new_name)
{
    const struct
    {
        const char* typed;
        bool accept;
        const char* names;
    } cases[] = {{"B", true, "ABCD"}, {"", true, "ABCD"}, {"Zed", false, "ABCD"}, {"Ink", true, "AICD"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Rows().setCurrentRow(1);
        const std::size_t steps = Undo().GetUndoCount();
        // Has to be set up before OnRename, which does not return until its dialog is closed.
        CvnAnswerNextModalOf("QInputDialog", [c](QWidget* modal) {
            auto* dialog = qobject_cast<QInputDialog*>(modal);
            EXPECT_EQ(dialog->labelText(), "Rename layer:");
            dialog->setTextValue(c.typed);
            c.accept ? dialog->accept() : dialog->reject();
        });
        panel->OnRename();
        EXPECT_EQ(Names(), c.names);
        // The comparison adds 1 when the case expects a changed order of letters and 0 otherwise.
        EXPECT_EQ(Undo().GetUndoCount(), steps + (std::string(c.names) != "ABCD"));
    }
    EXPECT_EQ(UndoLabel(), "Rename layer");
}

// Counts the rebuilds through UpdateCount, because a needless rebuild would leave the same rows
// and go unnoticed.
TEST_F(LayerManagerTest, the_rows_rebuild_on_page_element_and_layer_notices_only)
{
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    int before = panel->UpdateCount();
    // Sends seven states, 0 to 6, of which a single one may rebuild the rows.
    for (int state = 0; state <= 6; ++state)
        cells.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::State(state)));
    EXPECT_EQ(panel->UpdateCount(), before + 1) << "kind 1 alone";
    before = panel->UpdateCount();
    // These notices go out on the project's own notifier, which the panel has followed since
    // SetAnimationSetObj.
    AS_DopeSheetObservable& notes = *project->GetDopeSheetNotifProxy();
    notes.NotifyTiming(nullptr, AS_DopeSheetUpdateData::eTimingChanged, cells);
    notes.NotifyCompositionOrder(nullptr, AS_DopeSheetUpdateData::eCompositionOrderChanged, *scene);
    notes.NotifyTiming(nullptr, AS_DopeSheetUpdateData::eCellsRemoved, cells);
    notes.NotifyDopeSheet(nullptr, AS_DopeSheetUpdateData::eScenePropertiesChanged, *scene);
    notes.NotifyLevelList(nullptr, AS_DopeSheetUpdateData::eLevelsAdded, *scene, {}, {});
    // The first two notices match in subject and kind. The third is about timing but reports
    // removed cells, and the last two concern scene properties and levels, so these three add
    // nothing.
    EXPECT_EQ(panel->UpdateCount(), before + 2);
}
