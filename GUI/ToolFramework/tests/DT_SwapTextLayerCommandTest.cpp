/*
 * Checks the undoable command that removes, inserts, swaps or reorders a text node in a vector
 * drawing. Executing a command changes the drawing and yields the reverse command, which the undo
 * manager keeps for the next undo or redo. The tests compare the drawing's stored bytes before and
 * after, so a step back must restore everything that is saved, not just the text count. They also
 * cover targets that have vanished, and the cell selection a command brings back before it acts.
 */
#include "GUI/ToolFramework/DT_DrawingSelection.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_SelectionManipulator.h"
#include "GUI/ToolFramework/DT_SwapTextLayerCommand.h"
#include "GUI/ToolFramework/DT_VectorToolContext.h"
#include "Service/Drawing/GR_TextLayer.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "GUI/ToolFramework/FUI_FontPropObservable.h"
#include "TestSupport/Persistence/CvnTestBytes.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/Tools/ToolRig.h"

#include "Service/UtilitiesSrv/UT_CommandError.h"
#include "TestSupport/Utilities/RecordingMessageHandler.h"
#include "Service/Persistence/UT_UndoRedoManager.h"

#include <gtest/gtest.h>

#include <memory>

namespace swap_text_tests {

// Text nodes are addressed by a path of two steps: entry 0, then the index in the stacking order,
// where 0 is the bottom text.
UT_NodePosition TextAt(unsigned index)
{
    UT_NodePosition position;
    position.Append(0);
    position.Append(index);
    return position;
}

// The rig's vector drawing with three text objects at x = 0, 100 and 200.
struct SwapTextTest : ::testing::Test
{
    void SetUp() override
    {
        rig.Build();
        context = dynamic_cast<DT_VectorToolContext*>(rig.Manager().GetCurrentContext());
        ASSERT_NE(context, nullptr);
        drawing = dynamic_cast<GR_VectorDrawingObj*>(context->GetDrawingObj());
        ASSERT_NE(drawing, nullptr);
        for (unsigned i = 0; i < 3; ++i) {
            auto* text = new GR_TextLayer();
            // The x position doubles as a name tag: whichever text sits at an index can be
            // recognised by its 0, 100 or 200, even after the nodes have shifted.
            text->setTransform(GR_Matrix2x3::CreateTranslate(GR_Vector2d(100.0 * i, 0)));
            ASSERT_TRUE(drawing->InsertTextNodeAt(TextAt(i), *new GR_TextNode(text)));
            texts.push_back(text);
        }
    }
    UT_UndoRedoManager& Undo() { return *rig.Project().GetUndoRedoManager(); }
    Bytes Stored() const
    {
        DB_MemFile mem;
        {
            // The inner scope ends the store before the bytes are read, so whatever it still
            // writes on closing is included.
            CPersistentStore store(&mem, true);
            drawing->Store(store);
        }
        return BytesOf(mem);
    }
    GR_TextLayer* TextLayerAt(unsigned index) const
    {
        // Null when the position holds no node, or a node that is not a text node; a test
        // expecting a text must check for that first.
        auto* node = dynamic_cast<GR_TextNode*>(drawing->GetTextNodeAt(TextAt(index)));
        return node ? node->GetTextLayer() : nullptr;
    }

    ToolTests::ToolRig rig;
    DT_VectorToolContext* context = nullptr;
    GR_VectorDrawingObj* drawing = nullptr;
    std::vector<GR_TextLayer*> texts;
};

TEST_F(SwapTextTest, a_removal_run_at_once_is_undone_by_putting_the_node_back)
{
    const Bytes before = Stored();
    DT_SwapTextLayerCommand remove(*texts[1]->GetTextNode(), TextAt(1), *drawing, DT_SwapTextLayerCommand::eRemove,
                                   nullptr, UT_NodePosition(), -1);
    // The command identifies its drawing by key, taken from the context's current drawing when it
    // is constructed.
    EXPECT_EQ(remove.GetDrawingKey(), context->GetCurrentDrawingId());
    // The command lives on the stack, so it is lent to the undo manager and not handed over.
    ASSERT_TRUE(Undo().ExecuteBorrowed(remove, UT_String("Delete Text")));
    EXPECT_EQ(drawing->GetTextLayerCount(), 2u);
    // Removing index 1 closes the gap: the text from x = 200 now answers at index 1. Undo must
    // therefore insert at 1 and push it back up to 2.
    EXPECT_DOUBLE_EQ(TextLayerAt(1)->getLocation().x, 200) << "the next one moved down";
    const Bytes removed = Stored();
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(drawing->GetTextLayerCount(), 3u);
    EXPECT_DOUBLE_EQ(TextLayerAt(1)->getLocation().x, 100);
    EXPECT_EQ(Stored(), before) << "the drawing's bytes come back";
    ASSERT_TRUE(Undo().Redo());
    EXPECT_EQ(Stored(), removed);
}

TEST_F(SwapTextTest, three_moved_text_layers_give_three_move_text_steps)
{
    DT_DrawingSelection selection;
    for (GR_TextLayer* text : texts)
        ASSERT_TRUE(selection.AddToSelection(*text));
    const Bytes before = Stored();
    std::vector<GR_TextLayer*> changed;
    // Each selected text layer is recorded as its own step, so one drag over three texts needs
    // three undos.
    DT_SelectionManipulator().TransformTextLayers(selection, GR_Matrix2x3::CreateTranslate(GR_Vector2d(10, 5)),
                                                  *context, changed);
    EXPECT_EQ(changed, texts);
    ASSERT_EQ(Undo().GetUndoCount(), 3u);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Move Text"));
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(TextLayerAt(i)->getLocation().x, 100.0 * i + 10);
    const Bytes moved = Stored();

    ASSERT_TRUE(Undo().Undo());
    // The steps unwind from the newest: text 2 is back at 200 while text 1 still shows its moved
    // position, 110.
    EXPECT_DOUBLE_EQ(TextLayerAt(2)->getLocation().x, 200) << "the last one first";
    EXPECT_DOUBLE_EQ(TextLayerAt(1)->getLocation().x, 110);
    ASSERT_TRUE(Undo().Undo());
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(Stored(), before);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Undo().Redo());
    EXPECT_EQ(Stored(), moved);
    EXPECT_DOUBLE_EQ(TextLayerAt(0)->getLocation().y, 5);
}

// A step whose text is gone changes nothing and says so: answering no
// reverse would make the undo manager drop the rest of the history.
TEST_F(SwapTextTest, a_missing_node_changes_nothing_and_keeps_the_history)
{
    // There are only indexes 0 to 2, so position 5 finds nothing although the node passed in still
    // exists. The position decides, not the node.
    DT_SwapTextLayerCommand remove(*texts[2]->GetTextNode(), TextAt(5), *drawing, DT_SwapTextLayerCommand::eRemove,
                                   nullptr, UT_NodePosition(), -1);
    const Bytes before = Stored();
    // The pointer wrapper frees the reverse command should Execute return one instead of throwing.
    EXPECT_THROW(std::unique_ptr<UT_Command>(remove.Execute()), UT_CommandError);
    EXPECT_EQ(Stored(), before);
    // For a reorder, the first position is the destination and the later one the source. The
    // destination 0 is valid here; the source 7 is what fails.
    DT_SwapTextLayerCommand reorder(*texts[0]->GetTextNode(), TextAt(0), *drawing,
                                    DT_SwapTextLayerCommand::eReorder, nullptr, TextAt(7), -1);
    EXPECT_THROW(std::unique_ptr<UT_Command>(reorder.Execute()), UT_CommandError) << "no node to move";
    EXPECT_EQ(Stored(), before);
    // An unknown type is treated differently from a missing node: it returns no reverse command
    // and does not throw.
    DT_SwapTextLayerCommand unknown(*texts[0]->GetTextNode(), TextAt(0), *drawing, DT_SwapTextLayerCommand::Type(5),
                                    nullptr, UT_NodePosition(), -1);
    std::unique_ptr<UT_Command> reverse(unknown.Execute());
    EXPECT_EQ(reverse, nullptr);
    EXPECT_EQ(Stored(), before);

    // Through the undo manager: a redo that finds its text gone stays, and
    // the steps the user can still undo stay too.
    RecordingMessageHandler boxes;
    UT_UndoRedoManager& undo = *rig.Project().GetUndoRedoManager();
    DT_SwapTextLayerCommand top(*texts[2]->GetTextNode(), TextAt(2), *drawing, DT_SwapTextLayerCommand::eRemove,
                                nullptr, UT_NodePosition(), -1);
    ASSERT_TRUE(undo.ExecuteBorrowed(top, UT_String("Delete Text")));
    DT_SwapTextLayerCommand bottom(*texts[0]->GetTextNode(), TextAt(0), *drawing, DT_SwapTextLayerCommand::eRemove,
                                   nullptr, UT_NodePosition(), -1);
    ASSERT_TRUE(undo.ExecuteBorrowed(bottom, UT_String("Delete Text")));
    // Undoing only the second removal leaves one step on each side of the history, which is the
    // state the failed redo must preserve.
    ASSERT_TRUE(undo.Undo());
    ASSERT_EQ(undo.GetUndoCount(), 1u);
    ASSERT_EQ(undo.GetRedoCount(), 1u);
    // The texts are erased directly on the drawing, behind the undo manager's back, so the step
    // waiting for redo loses its target.
    while (drawing->GetTopTextNode())
        drawing->Erase(drawing->GetTopTextNode());
    const Bytes emptied = Stored();
    // The failure is reported by the return value and by one message. Neither count changes, so
    // the step is neither used up nor thrown away.
    EXPECT_FALSE(undo.Redo());
    EXPECT_EQ(Stored(), emptied);
    EXPECT_EQ(undo.GetUndoCount(), 1u) << "the earlier step can still be undone";
    EXPECT_EQ(undo.GetRedoCount(), 1u);
    EXPECT_EQ(boxes.shown.size(), 1u);
}

TEST_F(SwapTextTest, a_reorder_moves_the_node_and_its_undo_moves_it_back)
{
    const Bytes before = Stored();
    // The bottom text to the top, run at once as a stacking command does.
    auto reorder = std::make_unique<DT_SwapTextLayerCommand>(*texts[0]->GetTextNode(), TextAt(2), *drawing,
                                                             DT_SwapTextLayerCommand::eReorder, nullptr, TextAt(0), -1);
    // Moving index 0 to 2 turns the order 0, 1, 2 into 1, 2, 0, so texts[1] becomes the bottom
    // one. This time the manager takes ownership of the command.
    ASSERT_TRUE(Undo().ExecuteCommand(std::move(reorder), UT_String("Bring to Front")));
    EXPECT_EQ(TextLayerAt(2), texts[0]);
    EXPECT_EQ(TextLayerAt(0), texts[1]);
    const Bytes moved = Stored();
    EXPECT_NE(moved, before);
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(TextLayerAt(0), texts[0]) << "the same node, not a copy";
    EXPECT_EQ(Stored(), before);
    ASSERT_TRUE(Undo().Redo());
    EXPECT_EQ(Stored(), moved);
    // A second undo after the redo shows that the reverse commands can be run back and forth, not
    // just once.
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(Stored(), before);
}

// An insert is prepared for a removal that is done by hand, so undoing the step brings the text
// back and redoing it removes the text again.
TEST_F(SwapTextTest, an_insert_puts_the_removed_text_back_at_its_place_in_the_stacking_order)
{
    // Leaving an empty text: the step's command stores the node, then it goes.
    auto* insert = new DT_SwapTextLayerCommand(*texts[1]->GetTextNode(), TextAt(1), *drawing,
                                               DT_SwapTextLayerCommand::eInsert, nullptr, UT_NodePosition(), -1);
    const Bytes before = Stored();
    // This must follow the construction of the command, which needs the node while it still
    // exists.
    ASSERT_TRUE(drawing->Erase(texts[1]->GetTextNode()));
    // AddUndo records the command without running it; the insert happens only at the undo.
    Undo().AddUndo(insert, UT_String("Delete Text Object"));
    ASSERT_TRUE(Undo().Undo());
    ASSERT_EQ(drawing->GetTextLayerCount(), 3u);
    EXPECT_DOUBLE_EQ(TextLayerAt(1)->getLocation().x, 100);
    EXPECT_EQ(Stored(), before);
    ASSERT_TRUE(Undo().Redo());
    EXPECT_EQ(drawing->GetTextLayerCount(), 2u);
    EXPECT_DOUBLE_EQ(TextLayerAt(1)->getLocation().x, 200);
}

TEST_F(SwapTextTest, a_swap_puts_the_stored_content_back_and_refreshes_the_font_parties)
{
    // Keeps every font notification as a pair of property and undo flag, so both the number and
    // the kind of refreshes can be compared at the end.
    struct Listener : FUI_FontPropObserverInterface
    {
        void OnUpdateFontProperties(OB_FontPropUpdateData const& data) override
        {
            told.push_back({data.property, data.recordUndo});
        }
        std::vector<std::pair<int, bool>> told;
    } listener;
    FUI_GlobalFontPropObservable.AddObserver(&listener);
    // Built before the typing, so the stored content is the text as it was without "Hi".
    auto* swap = new DT_SwapTextLayerCommand(*texts[2]->GetTextNode(), TextAt(2), *drawing,
                                             DT_SwapTextLayerCommand::eSwap, nullptr, UT_NodePosition(), -1);
    ASSERT_TRUE(texts[2]->insertString(UT_String("Hi")));
    Undo().AddUndo(swap, UT_String("Typing"));
    ASSERT_TRUE(Undo().Undo());
    ASSERT_NE(TextLayerAt(2), nullptr);
    // The text is read through the selection, so all of it has to be selected first.
    TextLayerAt(2)->selectAll();
    EXPECT_EQ(TextLayerAt(2)->getSelectedText(), UT_String(""));
    ASSERT_TRUE(Undo().Redo());
    // Fetched again by index after the redo, because the swap may have put another layer object at
    // that position.
    GR_TextLayer* redone = TextLayerAt(2);
    ASSERT_NE(redone, nullptr);
    redone->selectAll();
    EXPECT_EQ(redone->getSelectedText(), UT_String("Hi"));
    // The observable is global while the listener is a local, so it must be removed before the
    // test ends.
    FUI_GlobalFontPropObservable.RemoveObserver(&listener);
    // One refresh for the undo and one for the redo. The false flag matters: a refresh that
    // recorded undo would add steps while the history is being walked.
    const std::vector<std::pair<int, bool>> refreshes{{OB_FontPropUpdateData::eRefresh, false},
                                                      {OB_FontPropUpdateData::eRefresh, false}};
    EXPECT_EQ(listener.told, refreshes);
}

TEST_F(SwapTextTest, a_lost_level_or_drawing_fails_with_its_message)
{
    CDopeSheetObj* scene = rig.Project().GetCurrentDopeSheet();
    AS_DrawingLevelObj* ink = SceneTests::DrawingLevelNamed(*scene, "Ink");
    ASSERT_NE(ink, nullptr);
    DT_SwapTextLayerCommand remove(*texts[1]->GetTextNode(), TextAt(1), *drawing, DT_SwapTextLayerCommand::eRemove,
                                   nullptr, UT_NodePosition(), -1);
    // The key is read while the drawing still exists; it is also what the command has left to
    // search with later on.
    const AS_DrawingKey key = remove.GetDrawingKey();
    ink->DeleteDrawing(DopeSheetDrawingId(key.drawing));
    // The fixture's pointer would dangle after the deletion, so it is cleared.
    drawing = nullptr;
    // True only when the right exception carries the right message. Running without an exception
    // or with other wording gives false, and an exception of another type escapes and fails the
    // test.
    auto fails = [&] {
        try {
            std::unique_ptr<UT_Command> reverse(remove.Execute());
        } catch (UT_CommandError const& error) {
            return error.GetMessage().utf8().find("no longer in the scene") != std::string::npos;
        }
        return false;
    };
    EXPECT_TRUE(fails()) << "the drawing is gone";
    // Now the lookup stops one stage earlier, at the level, yet the message must be the same.
    scene->DeleteLevel(ink->GetLevelId(), false);
    EXPECT_TRUE(fails()) << "the level is gone";
}

TEST_F(SwapTextTest, the_cell_selection_and_current_cell_of_its_moment_come_back_first)
{
    AS_CellIterator& cells = AS_GlobalCellIteratorObservable::GetInstance();
    AS_LevelsSelection selection;
    selection.AddLevel(cells.GetCurrentPos().visIdx.index);
    // The selection and the current cell must be in place before the command is constructed, since
    // that is the moment it remembers.
    cells.SetAbsoluteSelection(selection);
    const CSelection made = cells.GetCurrentPos();
    DT_SwapTextLayerCommand remove(*texts[0]->GetTextNode(), TextAt(0), *drawing, DT_SwapTextLayerCommand::eRemove,
                                   nullptr, UT_NodePosition(), -1);
    // Moves to another level and frame and clears the selection, so the command has something to
    // restore.
    rig.SelectLevel("Paper", 3);
    cells.SetAbsoluteSelection(AS_LevelsSelection());
    std::unique_ptr<UT_Command> reverse(remove.Execute());
    ASSERT_NE(reverse, nullptr);
    // Both the cell and the selection are back, and the text went from the original drawing: three
    // texts less one, although another level was current when Execute was called.
    EXPECT_EQ(cells.GetCurrentPos(), made);
    EXPECT_TRUE(cells.GetAbsoluteSelection() == selection);
    EXPECT_EQ(drawing->GetTextLayerCount(), 2u);
}

} // namespace swap_text_tests
