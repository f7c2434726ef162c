/*
 * Drives the text tool through simulated mouse and key events and checks its state, the text
 * layers in the drawing and the undo labels. The fixture selects the tool on a freshly built rig,
 * turns model points into device pixels for each press, move and release, and reads results back
 * through the tool's text access. Most cases follow one path: a click or drag makes a text, typing
 * fills it, and Escape or a click outside returns the tool to idle. Whether a click creates, ends
 * or switches depends on the state left by the one before, so the order of gestures matters.
 */
#include "GUI/DrawingTools/DT_TextTool.h"
#include "GUI/DrawingTools/tests/DrawingToolsRig.h"
#include "GUI/ToolFramework/DT_TextAccess.h"
#include "GUI/ToolFramework/DT_VectorToolContext.h"
#include "GUI/ToolFramework/FUI_FontPropObservable.h"
#include "Service/Drawing/GR_TextLayer.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "TestSupport/Drawing/FakeFontManager.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cmath>

using namespace drawing_tools_tests;

namespace {

UT_String TextOfLayer(GR_TextLayer const* layer)
{
    if (!layer)
        return UT_String("<none>");
    GR_TextLayer copy;
    copy = *layer;
    copy.selectAll();
    return copy.getSelectedText();
}

struct TextToolTest : DrawingToolsTest
{
    void SetUp() override
    {
        DrawingToolsTest::SetUp();
        // These properties are global and outlive a test, so each run sets them again before the
        // tool is selected.
        FUI_FontPropObservable& global = FUI_GlobalFontPropObservable;
        global.m_fontId = 0;
        // Small enough that texts fit the view's 200 units apart.
        global.m_size = 8;
        global.m_bold = global.m_italic = false;
        global.m_scriptPosition = 0;
        global.m_alignment = 0;
        global.m_autoKerning = true;
        Select(DT_DrawingToolManager::eTextTool);
        // The cast gives null if another tool is current, and the assertion then stops the test
        // before its body uses the pointer.
        tool = dynamic_cast<DT_TextTool*>(rig.Manager().GetDrawingTool());
        ASSERT_NE(tool, nullptr);
    }
    void TearDown() override
    {
        rig.Hold(0);
        // The flash time belongs to the whole application and the caret test changes it, so it is
        // set to 1000 after each test.
        QApplication::setCursorFlashTime(1000);
    }
    // The view has two pixels a unit, so a model point lands on a half-unit grid; position checks
    // therefore allow a tolerance.
    UT_Point Device(GR_Point2d const& model)
    {
        UT_Point device;
        Ops().ModelToDevice(model, device);
        return device;
    }
    // A failed ASSERT in a helper returns from that helper only; the calling test carries on with
    // its next line.
    void Press(GR_Point2d const& at) { ASSERT_TRUE(rig.Down(Device(at).x, Device(at).y)); }
    void MoveTo(GR_Point2d const& at) { rig.Move({{Device(at).x, Device(at).y}}); }
    void Release(GR_Point2d const& at) { ASSERT_TRUE(rig.Up(Device(at).x, Device(at).y)); }
    void Click(GR_Point2d const& at)
    {
        Press(at);
        Release(at);
    }
    // Takes model points and makes a single move. It hides the base fixture's Drag overloads,
    // which take pixels and a sample count.
    void Drag(GR_Point2d const& from, GR_Point2d const& to)
    {
        Press(from);
        MoveTo(to);
        Release(to);
    }
    // The key code comes from the upper-case letter and the text from the character itself: 'i' is
    // sent as key 73 with the text "i".
    void Type(std::string const& text)
    {
        for (char c : text)
            rig.Key(QChar(c).toUpper().unicode(), UT_String(std::string(1, c)));
    }
    // Needs the tool to have a text access; Current() is the one that copes without it.
    DT_TextAccess& Access() { return *tool->GetTextAccess(); }
    GR_TextLayer* Current() { return tool->GetTextAccess() ? tool->GetTextAccess()->GetCurrentTextLayer() : nullptr; }
    // A cell with no drawing counts as 0 texts.
    unsigned Texts() { return Drawing() ? unsigned(Drawing()->GetTextLayerCount()) : 0u; }

    FakeFonts fonts;
    DT_TextTool* tool = nullptr;
};

} // namespace

TEST_F(TextToolTest, a_click_creates_an_automatic_width_text_and_typing_goes_into_it)
{
    Click(GR_Point2d(-50, 0));
    EXPECT_EQ(tool->GetState(), DT_TextTool::eEditing);
    EXPECT_TRUE(rig.Manager().isGrabbingKeyBoard());
    ASSERT_NE(Current(), nullptr);
    EXPECT_FALSE(Current()->isFixedWidth());
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("New Text Object"));
    EXPECT_NEAR(Current()->getLocation().x, -50, 0.5);
    Type("Hi");
    EXPECT_EQ(TextOfLayer(Current()), UT_String("Hi"));
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Typing"));
    ASSERT_TRUE(Undo().Undo());
    // Two undos are enough because both letters of "Hi" share one Typing step; the second undo
    // takes back the new text object.
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(Texts(), 0u);
}

TEST_F(TextToolTest, a_drag_wider_than_100_units_makes_a_fixed_width_block)
{
    struct Row
    {
        const char* name;
        double dx;
        bool fixed;
    };
    // The limit is exclusive: a drag of exactly 100 keeps automatic width.
    const Row rows[] = {{"150 to the right", 150, true}, {"exactly 100", 100, false}, {"to the left", -80, false}};
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        Drag(GR_Point2d(-20, 0), GR_Point2d(-20 + row.dx, 0));
        ASSERT_NE(Current(), nullptr);
        EXPECT_EQ(Current()->isFixedWidth(), row.fixed);
        if (row.fixed) {
            EXPECT_NEAR(Current()->getTextWidth(), row.dx, 1.0);
        }
        // Escape would remove an empty text, so one character keeps it for the count below.
        Type("x");
        rig.Key(Qt::Key_Escape);
        EXPECT_EQ(tool->GetState(), DT_TextTool::eIdle);
        ASSERT_EQ(Texts(), 1u);
        // Undoes until no text is left, so the next row starts clean; a failing Undo also ends the
        // loop.
        while (Texts() > 0 && Undo().Undo()) {
        }
    }
}

TEST_F(TextToolTest, a_text_in_an_empty_cell_creates_the_drawing_in_one_step)
{
    rig.SelectLevel("Ink", 6);
    ASSERT_EQ(rig.Manager().GetDrawingObj(), nullptr);
    const std::size_t steps = Undo().GetUndoCount();
    Click(GR_Point2d(0, 0));
    ASSERT_NE(Drawing(), nullptr);
    EXPECT_EQ(Undo().GetUndoCount(), steps + 1);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Create Drawing"));
}

TEST_F(TextToolTest, a_press_outside_while_editing_ends_it_and_another_text_is_switched_to)
{
    Click(GR_Point2d(-80, 40));
    Type("one");
    GR_TextLayer* first = Current();
    // While editing, this click only ends the edit. The same click repeated from idle makes the
    // second text.
    Click(GR_Point2d(60, -60));
    EXPECT_EQ(tool->GetState(), DT_TextTool::eIdle) << "outside any text: editing ends";
    EXPECT_EQ(Texts(), 1u) << "and nothing is made";
    Click(GR_Point2d(60, -60));
    GR_TextLayer* second = Current();
    ASSERT_NE(second, first);
    EXPECT_EQ(Texts(), 2u);

    // On the first text: editing goes there, the empty second stays.
    GR_Point2d corners[4];
    // The access measures only its current layer, so the first is made current for the box and the
    // second is put back before the click.
    Access().SetCurrentTextLayer(first);
    Access().GetCurrentBox(corners);
    Access().SetCurrentTextLayer(second);
    const GR_Point2d onFirst((corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2);
    Click(onFirst);
    EXPECT_EQ(Current(), first);
    EXPECT_EQ(tool->GetState(), DT_TextTool::eEditing);
    EXPECT_EQ(Texts(), 2u);

    Click(GR_Point2d(20, -160));
    EXPECT_EQ(tool->GetState(), DT_TextTool::eIdle);
    EXPECT_FALSE(rig.Manager().isGrabbingKeyBoard());
    EXPECT_EQ(Texts(), 2u) << "the empty second one stays: it was never left";
}

TEST_F(TextToolTest, leaving_an_empty_text_removes_it)
{
    Click(GR_Point2d(0, 0));
    EXPECT_EQ(Texts(), 1u);
    rig.Key(Qt::Key_Escape);
    EXPECT_EQ(tool->GetState(), DT_TextTool::eIdle);
    EXPECT_EQ(Texts(), 0u);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Delete Text Object"));
}

TEST_F(TextToolTest, the_width_handle_stops_at_100_and_the_frame_moves_the_text)
{
    Drag(GR_Point2d(-80, 0), GR_Point2d(70, 0));
    ASSERT_TRUE(Current()->isFixedWidth());
    GR_Point2d const* corners = tool->GetCorners();
    // Handle and origin are copied by value, so the later checks compare with the geometry from
    // before the drags.
    const GR_Point2d handle = corners[2];
    const GR_Point2d origin = corners[0];
    Press(handle);
    EXPECT_EQ(tool->GetState(), DT_TextTool::eWidthDrag);
    // Half-unit steps (a device pixel) toward and past corner 0.
    for (int step = 1; step <= 600; ++step)
        MoveTo(GR_Point2d(handle.x - 0.5 * step, handle.y));
    Release(GR_Point2d(handle.x - 300, handle.y));
    EXPECT_NEAR(Current()->getTextWidth(), 100, 1.0) << "it never crosses corner 0 nor goes under 100";
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Set Text Width"));

    // The left edge, far from the handle: a move of one step.
    const std::size_t steps = Undo().GetUndoCount();
    const GR_Point2d edge((tool->GetCorners()[0].x + tool->GetCorners()[3].x) / 2 + 5,
                          (tool->GetCorners()[0].y + tool->GetCorners()[3].y) / 2);
    Press(edge);
    EXPECT_EQ(tool->GetState(), DT_TextTool::eMoving);
    MoveTo(GR_Point2d(edge.x + 10, edge.y + 5));
    MoveTo(GR_Point2d(edge.x + 20, edge.y + 10));
    Release(GR_Point2d(edge.x + 20, edge.y + 10));
    // Two moves and a release add just one undo step.
    EXPECT_EQ(Undo().GetUndoCount(), steps + 1);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Move Text Object"));
    EXPECT_NEAR(Current()->getLocation().x, origin.x + 20, 1.0);
    ASSERT_TRUE(Undo().Undo());
    Access().UpdateCurrentTextLayer(true);
    EXPECT_NEAR(Current()->getLocation().x, origin.x, 1.0);

    // A double click on the handle: automatic width again.
    Click(GR_Point2d(origin.x + 50, origin.y + 10));
    ASSERT_EQ(tool->GetState(), DT_TextTool::eEditing);
    // Writes the current box into the tool's own corner array, so corner 2 below is where the
    // handle is now.
    Access().GetCurrentBox(const_cast<GR_Point2d*>(tool->GetCorners()));
    const UT_Point at = Device(tool->GetCorners()[2]);
    ASSERT_TRUE(rig.DoubleClick(at.x, at.y));
    EXPECT_FALSE(Current()->isFixedWidth());
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Set Text Width Mode"));
}

TEST_F(TextToolTest, a_double_click_on_text_while_idle_selects_it_all_and_edits)
{
    Click(GR_Point2d(-50, 0));
    Type("word");
    rig.Key(Qt::Key_Escape);
    ASSERT_EQ(tool->GetState(), DT_TextTool::eIdle);
    GR_Point2d corners[4];
    Access().SetCurrentTextLayer(Drawing()->GetTopTextNode()->GetTextLayer());
    Access().GetCurrentBox(corners);
    // The layer was current only to be measured; clearing it lets the double click start with no
    // current text.
    Access().SetCurrentTextLayer(nullptr);
    const UT_Point at = Device(GR_Point2d((corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2));
    ASSERT_TRUE(rig.DoubleClick(at.x, at.y));
    EXPECT_EQ(tool->GetState(), DT_TextTool::eEditing);
    // Reads the real layer's selection, since TextOfLayer would select everything itself and prove
    // nothing.
    EXPECT_EQ(Current()->getSelectedText(), UT_String("word"));
    EXPECT_TRUE(tool->SelectionExist());
}

TEST_F(TextToolTest, features_and_the_caret_period)
{
    EXPECT_TRUE(tool->IsSupportingFeature(CDrawTool::Feature(8)));
    EXPECT_TRUE(tool->IsSupportingFeature(CDrawTool::Feature(64)));
    // 72 is 8 + 64, a combination of the two values accepted above; 0 is accepted too.
    EXPECT_TRUE(tool->IsSupportingFeature(CDrawTool::Feature(72)));
    EXPECT_TRUE(tool->IsSupportingFeature(CDrawTool::Feature(0)));
    EXPECT_FALSE(tool->IsSupportingFeature(CDrawTool::Feature(1)));
    EXPECT_FALSE(tool->IsSupportingFeature(CDrawTool::Feature(16)));
    // The interval is half the flash time in whole numbers: 999 gives 499.
    for (auto [flash, period] : {std::pair{1000, 500}, std::pair{999, 499}}) {
        QApplication::setCursorFlashTime(flash);
        Click(GR_Point2d(0, 0));
        EXPECT_TRUE(tool->IsBlinking());
        EXPECT_EQ(tool->GetBlinkInterval(), period);
        rig.Key(Qt::Key_Escape);
        EXPECT_FALSE(tool->isTyping());
    }
}

TEST_F(TextToolTest, the_stored_editing_state_brings_the_text_back)
{
    Click(GR_Point2d(-60, 20));
    Type("ab");
    // Back to idle first, so the next click creates a second text instead of merely ending this
    // edit.
    rig.Key(Qt::Key_Escape);
    Click(GR_Point2d(40, -120));
    Type("cd");
    GR_TextLayer* second = Current();
    DB_MemFile file;
    {
        // The inner block destroys this store before the file is reset and read through another.
        CPersistentStore store(&file, true);
        ASSERT_TRUE(tool->StoreSelection(store));
    }
    file.Reset();
    rig.Key(Qt::Key_Escape);
    ASSERT_EQ(tool->GetState(), DT_TextTool::eIdle);
    {
        CPersistentStore store(&file, true);
        ASSERT_TRUE(tool->RestoreSelection(store));
    }
    EXPECT_EQ(tool->GetState(), DT_TextTool::eEditing);
    // The same layer object must come back; it survived the Escape because it holds "cd".
    EXPECT_EQ(Current(), second);
    EXPECT_TRUE(rig.Manager().isGrabbingKeyBoard());

    DB_MemFile idle;
    rig.Key(Qt::Key_Escape);
    {
        CPersistentStore store(&idle, true);
        ASSERT_TRUE(tool->StoreSelection(store));
    }
    idle.Reset();
    // Starts an edit, so restoring the idle state has something to end.
    Click(GR_Point2d(90, 90));
    {
        CPersistentStore store(&idle, true);
        ASSERT_TRUE(tool->RestoreSelection(store));
    }
    EXPECT_EQ(tool->GetState(), DT_TextTool::eIdle);
    EXPECT_EQ(Current(), nullptr);
}
