/*
 * Checks the vector tool context against a tool rig that supplies the manager, the tool settings
 * and a vector drawing with one layer. The layer tests switch on a setting, add a top layer by
 * hand and call MergeLastTwoLayersPolicy themselves, so the policy runs without a real stroke. The
 * others cover paste offsets stored under a drawing key, and accesses that must follow the
 * selected cell. Expected layer counts build on the single layer that SetUp asserts.
 */
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_ToolsSettings.h"
#include "GUI/ToolFramework/DT_VectorToolContext.h"
#include "Service/Canvas/Picking/VS_VectorizationCanvas.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "TestSupport/Drawing/DrawingShapes.h"
#include "TestSupport/Tools/ToolRig.h"

#include <gtest/gtest.h>

namespace vector_context_tests {

struct VectorContextTest : ::testing::Test
{
    // The rig must be built before the manager can be asked for anything. Both pointers are
    // borrowed from it, and a failed cast ends the test here instead of at a later null
    // dereference.
    void SetUp() override
    {
        rig.Build();
        context = dynamic_cast<DT_VectorToolContext*>(rig.Manager().GetCurrentContext());
        ASSERT_NE(context, nullptr);
        drawing = dynamic_cast<GR_VectorDrawingObj*>(rig.Manager().GetDrawingObj());
        ASSERT_NE(drawing, nullptr);
        ASSERT_EQ(drawing->GetLayerCount(), 1u);
    }
    // A new top layer, as a tool draws it.
    GR_Layer* DrawNewTopLayer()
    {
        auto* layer = new GR_Layer(drawing);
        UT_NodePosition top;
        top.Append(0);
        // The last index is one past the existing children, so the node lands on top: with one
        // layer present the path is 0, 1.
        top.Append(drawing->GetRootnode()->CountImmediateChildren());
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(drawing->InsertNodeAt(top, *new GR_LayerNode(layer)));
        GR_StrokeData square = drawing_test::Square(0, 0, 100);
        EXPECT_TRUE(layer->Insert(square));
        return layer;
    }
    DT_ToolsSettings& Settings() { return rig.Manager().GrabToolSettings(); }
    ToolTests::ToolRig rig;
    DT_VectorToolContext* context = nullptr;
    GR_VectorDrawingObj* drawing = nullptr;
};

} // namespace vector_context_tests
using namespace vector_context_tests;

TEST_F(VectorContextTest, merging_joins_the_new_layer_with_the_top_level_layer_below)
{
    Settings().m_mergeWithTopLayer = true;
    DrawNewTopLayer();
    context->MergeLastTwoLayersPolicy();
    EXPECT_EQ(drawing->GetLayerCount(), 1u);
}

TEST_F(VectorContextTest, a_layer_inside_a_group_is_not_merged)
{
    // The drawing's layer moves into a group at the bottom.
    GR_LayerNode* original = drawing->GetBottomLayerNode();
    original->DetachFromGraph();
    UT_NodePosition groupAt;
    groupAt.Append(0);
    groupAt.Append(0);
    auto* group = new UT_Node();
    ASSERT_TRUE(drawing->InsertNodeAt(groupAt, *group));
    // The path grows from 0, 0 for the group to 0, 0, 0 for the layer in it, so the group has to
    // be inserted first.
    UT_NodePosition inside = groupAt;
    inside.Append(0);
    ASSERT_TRUE(drawing->InsertNodeAt(inside, *original));
    Settings().m_mergeWithTopLayer = true;
    DrawNewTopLayer();
    context->MergeLastTwoLayersPolicy();
    // The grouped layer counts too: one inside the group and one new layer above it.
    EXPECT_EQ(drawing->GetLayerCount(), 2u);
}

TEST_F(VectorContextTest, drawing_behind_moves_the_new_layer_to_the_bottom_unless_merging)
{
    Settings().m_drawBehindLayer = true;
    GR_Layer* layer = DrawNewTopLayer();
    context->MergeLastTwoLayersPolicy();
    ASSERT_EQ(drawing->GetLayerCount(), 2u);
    EXPECT_EQ(drawing->GetBottomLayer(), layer);

    Settings().m_mergeWithTopLayer = true;
    DrawNewTopLayer();
    // With both settings on, merging wins. The third layer joins the original one, now on top, and
    // the layer moved earlier stays at the bottom.
    context->MergeLastTwoLayersPolicy();
    EXPECT_EQ(drawing->GetLayerCount(), 2u); // merged, not moved
    EXPECT_EQ(drawing->GetBottomLayer(), layer);
}

TEST_F(VectorContextTest, paste_offsets_are_kept_per_drawing)
{
    const AS_DrawingKey key(1, 2, 3);
    const GR_Vector2d a(1, 2), b(3, 4);
    DT_VectorToolContext::PasteOffsets offsets{a, b};
    // A miss must leave the caller's offsets as they were, which the next two checks confirm.
    EXPECT_FALSE(context->GetPasteInfo(key, offsets));
    EXPECT_EQ(offsets.first.x, 1);
    EXPECT_EQ(offsets.second.y, 4);
    context->SetPasteOffsetMap(key, {GR_Vector2d(5, 6), GR_Vector2d(7, 8)});
    // A second store under the same key replaces the first, so 9 and 12 are read back, not 5 and
    // 8.
    context->SetPasteOffsetMap(key, {GR_Vector2d(9, 10), GR_Vector2d(11, 12)});
    ASSERT_TRUE(context->GetPasteInfo(key, offsets));
    EXPECT_EQ(offsets.first.x, 9);
    EXPECT_EQ(offsets.second.y, 12);
    EXPECT_FALSE(context->GetPasteInfo(AS_DrawingKey(1, 2, 4), offsets));
    context->ClearPasteOffsetMap();
    EXPECT_FALSE(context->GetPasteInfo(key, offsets));
}

TEST_F(VectorContextTest, the_access_follows_the_current_cell_and_the_vectorisation_canvas_is_2048_square)
{
    EXPECT_EQ(context->GetCurrentDrawingAccess()->GetCurrentDrawing(), drawing);
    rig.SelectLevel("Ink", 5); // past the level's cells
    EXPECT_EQ(context->GetCurrentDrawingAccess()->GetCurrentDrawing(), nullptr);
    ASSERT_NE(context->GetVectCanvas(), nullptr);
    EXPECT_EQ(context->GetVectCanvas()->GetBitmap()->GetWidth(), 2048u);
    EXPECT_EQ(context->GetVectCanvas()->GetBitmap()->GetHeight(), 2048u);
}

TEST_F(VectorContextTest, the_text_access_follows_the_drawing_access)
{
    DT_TextAccess* text = context->GetCurrentTextAccess();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetToolContext(), context);
    EXPECT_EQ(text->GetCurrentDrawing(), drawing);
    EXPECT_EQ(context->GetCurrentTextAccess(), text) << "one text access for the context's life";
    rig.SelectLevel("Ink", 5);
    EXPECT_EQ(context->GetCurrentDrawingAccess()->GetCurrentDrawing(), nullptr);
    // The pointer fetched at the start is asked again, so the access itself has to follow the
    // selection.
    EXPECT_EQ(text->GetCurrentDrawing(), nullptr);
    rig.SelectLevel("Ink", 0);
    EXPECT_EQ(context->GetCurrentTextAccess()->GetCurrentDrawing(), drawing);
    EXPECT_EQ(context->GetCurrentDrawingAccess()->GetCurrentDrawing(), drawing);
    // A bitmap cell gives neither access a drawing.
    rig.SelectLevel("Paper", 0);
    EXPECT_EQ(context->GetCurrentTextAccess()->GetCurrentDrawing(), nullptr);
}
