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
#include "TestSupport/Persistence/CvnTestBytes.h"
#include "TestSupport/Tools/ToolRig.h"

#include <gtest/gtest.h>

#include <memory>

namespace swap_text_tests {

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
            CPersistentStore store(&mem, true);
            drawing->Store(store);
        }
        return BytesOf(mem);
    }
    GR_TextLayer* TextLayerAt(unsigned index) const
    {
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
    EXPECT_EQ(remove.GetDrawingKey(), context->GetCurrentDrawingId());
    ASSERT_TRUE(Undo().ExecuteCommand(&remove, UT_String("Delete Text")));
    EXPECT_EQ(drawing->GetTextLayerCount(), 2u);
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
    DT_SelectionManipulator().TransformTextLayers(selection, GR_Matrix2x3::CreateTranslate(GR_Vector2d(10, 5)),
                                                  *context, changed);
    EXPECT_EQ(changed, texts);
    ASSERT_EQ(Undo().GetUndoCount(), 3u);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Move Text"));
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(TextLayerAt(i)->getLocation().x, 100.0 * i + 10);
    const Bytes moved = Stored();

    ASSERT_TRUE(Undo().Undo());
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

TEST_F(SwapTextTest, a_missing_node_or_another_kind_changes_nothing)
{
    DT_SwapTextLayerCommand remove(*texts[2]->GetTextNode(), TextAt(5), *drawing, DT_SwapTextLayerCommand::eRemove,
                                   nullptr, UT_NodePosition(), -1);
    const Bytes before = Stored();
    std::unique_ptr<UT_Command> reverse(remove.Execute());
    EXPECT_EQ(reverse, nullptr);
    EXPECT_EQ(Stored(), before);
    DT_SwapTextLayerCommand reorder(*texts[0]->GetTextNode(), TextAt(0), *drawing,
                                    DT_SwapTextLayerCommand::eReorder, nullptr, TextAt(2), -1);
    reverse.reset(reorder.Execute());
    EXPECT_EQ(reverse, nullptr);
    EXPECT_EQ(Stored(), before);
}

} // namespace swap_text_tests
