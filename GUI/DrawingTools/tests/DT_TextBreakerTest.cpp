/*
 * Breaks a selected text apart and checks what stands in its place: one text for each visible
 * letter, or a layer of strokes when the text is a single character. The fixture creates the
 * source through the text access, formats it and adds it to the painted zone selection, from which
 * the breaker takes its work. Drawings are compared by their stored bytes, which shows whether one
 * undo step restores everything. Layers are gathered from the drawing again after undo and redo.
 */
#include "GUI/DrawingTools/DT_TextBreaker.h"
#include "GUI/DrawingTools/tests/DrawingToolsRig.h"
#include "GUI/ToolFramework/DT_DrawingSelection.h"
#include "GUI/ToolFramework/DT_Selection.h"
#include "GUI/ToolFramework/DT_TextAccess.h"
#include "GUI/ToolFramework/DT_VectorToolContext.h"
#include "GUI/ToolFramework/FUI_FontPropObservable.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_TextLayer.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "TestSupport/Drawing/FakeFontManager.h"
#include "TestSupport/Persistence/CvnTestBytes.h"

#include <gtest/gtest.h>

#include <vector>

using namespace drawing_tools_tests;

namespace {

struct TextBreakerTest : DrawingToolsTest
{
    void SetUp() override
    {
        DrawingToolsTest::SetUp();
        // New texts take their size and font from these global properties, so they are set before
        // a test creates one; the size of 36 is checked on the letters later.
        FUI_GlobalFontPropObservable.m_size = 36;
        FUI_GlobalFontPropObservable.m_fontId = 0;
        context = dynamic_cast<DT_VectorToolContext*>(rig.Manager().GetCurrentContext());
        ASSERT_NE(context, nullptr);
        text = context->GetCurrentTextAccess();
    }
    // A text at (x, y) holding the string, bold, selected.
    GR_TextLayer* Source(UT_String const& characters, double x, double y)
    {
        GR_TextNode* node = text->CreateNewTextObject(GR_Point2d(x, y), GR_Point2d(x, y), false, nullptr, {0, 0});
        GR_TextLayer* layer = node ? node->GetTextLayer() : nullptr;
        if (!layer)
            return nullptr;
        layer->insertString(characters);
        // Selecting comes before the bold, which then covers the whole string.
        layer->selectAll();
        layer->setBold(true);
        context->GetSelection().GetPaintedZoneSelection().AddToSelection(*layer);
        return layer;
    }
    Bytes Stored()
    {
        DB_MemFile mem;
        {
            // The inner scope ends the store before the bytes are read, so anything it writes on
            // closing is among them.
            CPersistentStore store(&mem, true);
            Drawing()->Store(store);
        }
        return BytesOf(mem);
    }
    std::vector<GR_TextLayer*> TextLayers()
    {
        std::vector<GR_TextLayer*> out;
        // Runs from the bottom node up, and the tests rely on this order when they take the first
        // text as the first letter.
        for (GR_TextNode* node = Drawing()->GetBottomTextNode(); node; node = node->GetNextTextNode())
            out.push_back(node->GetTextLayer());
        return out;
    }
    static UT_String All(GR_TextLayer* layer)
    {
        // Selects in a copy, so reading the characters leaves the layer's own selection and caret
        // as they were.
        GR_TextLayer copy;
        copy = *layer;
        copy.selectAll();
        return copy.getSelectedText();
    }

    FakeFonts fonts;
    DT_VectorToolContext* context = nullptr;
    DT_TextAccess* text = nullptr;
};

} // namespace

TEST_F(TextBreakerTest, a_text_of_a_b_gives_one_text_per_letter_where_it_stood_in_its_format)
{
    GR_TextLayer* source = Source(UT_String("A B"), 20, 10);
    ASSERT_NE(source, nullptr);
    std::vector<GR_Point2d> positions;
    ASSERT_TRUE(source->compCharPos(&positions));
    ASSERT_EQ(positions.size(), 3u);
    // The positions and the transform are read before the break, because the source is no longer
    // in the drawing after it.
    const GR_Matrix2x3 transform = source->getTransform();
    const Bytes before = Stored();
    const std::size_t steps = Undo().GetUndoCount();

    DT_TextBreaker::BreakTextApart(*context);

    std::vector<GR_TextLayer*> texts = TextLayers();
    ASSERT_EQ(texts.size(), 2u) << "the source is gone, the space made nothing";
    const UT_String letters[] = {UT_String("A"), UT_String("B")};
    // The space has a position too, so in "A B" the letter B is at index 2, not 1. Each position
    // goes through the source's transform to give the place in the drawing.
    const GR_Point2d at[] = {transform.Transform(positions[0]), transform.Transform(positions[2])};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(All(texts[i]), letters[i]);
        EXPECT_NEAR(texts[i]->getLocation().x, at[i].x, 1e-6);
        EXPECT_NEAR(texts[i]->getLocation().y, at[i].y, 1e-6);
        texts[i]->goToFirstChar();
        // The caret is moved past the single letter, so the state read next is that letter's
        // format.
        texts[i]->goToNextChar();
        EXPECT_TRUE(texts[i]->getState().bold);
        EXPECT_EQ(texts[i]->getState().size, 36u);
        EXPECT_FALSE(texts[i]->isFixedWidth());
    }
    DT_DrawingSelection const& zone = context->GetSelection().GetPaintedZoneSelection();
    EXPECT_EQ(zone.GetTextLayers().size(), 2u) << "the letters are selected";
    EXPECT_EQ(text->GetCurrentTextLayer(), nullptr);

    ASSERT_EQ(Undo().GetUndoCount(), steps + 1);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Break Text Apart"));
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(Stored(), before) << "one step gives the source back exactly";
    ASSERT_TRUE(Undo().Redo());
    // The earlier pointers name letters that the undo took out, so the list is built afresh.
    texts = TextLayers();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(All(texts[1]), UT_String("B"));
}

TEST_F(TextBreakerTest, a_line_break_makes_no_text)
{
    UT_String twoLines(u"a");
    twoLines += char16_t(GR_TextLayer::usEol);
    twoLines += u'b';
    ASSERT_NE(Source(twoLines, 0, 0), nullptr);
    DT_TextBreaker::BreakTextApart(*context);
    std::vector<GR_TextLayer*> texts = TextLayers();
    // Three characters went in, but the line break between a and b leaves nothing behind.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(All(texts[0]), UT_String("a"));
    EXPECT_EQ(All(texts[1]), UT_String("b"));
    EXPECT_LT(texts[1]->getLocation().y, texts[0]->getLocation().y) << "the second line lies lower";
}

TEST_F(TextBreakerTest, one_character_becomes_a_selected_layer_of_strokes_on_top)
{
    // Counted before the text is made, so the single extra layer at the end is the one of strokes.
    const unsigned layersBefore = Drawing()->GetLayerCount();
    GR_TextLayer* source = Source(UT_String("A"), 30, -20);
    ASSERT_NE(source, nullptr);
    const Bytes before = Stored();
    DT_TextBreaker::BreakTextApart(*context);
    EXPECT_TRUE(TextLayers().empty());
    ASSERT_EQ(Drawing()->GetLayerCount(), layersBefore + 1);
    GR_Layer* top = Drawing()->GetTopLayer();
    ASSERT_NE(top, nullptr);
    EXPECT_GT(top->GetStrokeCount(), 0u);
    // The text stands at x = 30, so a box starting right of 29 shows that the strokes were moved
    // along with it.
    EXPECT_GT(top->GetBox().m_min.x, 29.0) << "placed by the text's transform";
    DT_DrawingSelection const& zone = context->GetSelection().GetPaintedZoneSelection();
    EXPECT_FALSE(zone.HasText());
    EXPECT_NE(zone.FindLayer(*top), zone.GetLayers().end()) << "the strokes are selected";
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Break Text Apart"));
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(Stored(), before);
}
