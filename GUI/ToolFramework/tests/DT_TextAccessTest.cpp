/*
 * Drives text editing through key events and direct calls, then checks the resulting text, the
 * undo history and the clipboard. The fixture builds a rig, takes the text access from its current
 * context and the drawing from that access, so each step depends on the one before. Every test
 * starts with NewText, which records the first undo step, so the absolute step counts expected
 * below include that creation. Text is mostly read back from the topmost node of the drawing,
 * because undo and redo may replace nodes. The clipboard and the global font properties are shared
 * by the whole process, so they are reset before each test.
 */
#include "GUI/ToolFramework/DT_TextAccess.h"
#include "GUI/ToolFramework/DT_VectorToolContext.h"
#include "GUI/ToolFramework/FUI_FontPropObservable.h"
#include "Service/Drawing/GR_TextLayer.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/GR_BezierPath2d.h"
#include "Service/Geometry/GR_Segment2d.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "TestSupport/Drawing/FakeFontManager.h"
#include "TestSupport/Tools/ToolRig.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace text_access_tests {

UT_String TextOf(GR_TextLayer const* layer)
{
    if (!layer)
        return UT_String("<none>");
    GR_TextLayer copy;
    copy = *layer;
    copy.selectAll();
    return copy.getSelectedText();
}

struct TextAccessTest : ::testing::Test
{
    // A failed ASSERT here makes gtest skip the test body, so the tests can use context, access
    // and drawing without null checks. The font values need setting each time because tests change
    // the global object: the one on character properties leaves a size of 24 behind, and the next
    // test would start with it.
    void SetUp() override
    {
        rig.Build();
        context = dynamic_cast<DT_VectorToolContext*>(rig.Manager().GetCurrentContext());
        ASSERT_NE(context, nullptr);
        access = context->GetCurrentTextAccess();
        ASSERT_NE(access, nullptr);
        drawing = access->GetCurrentDrawing();
        ASSERT_NE(drawing, nullptr);
        QGuiApplication::clipboard()->clear();
        // The panel's start: font 0 at 36, automatic kerning.
        FUI_FontPropObservable& global = FUI_GlobalFontPropObservable;
        global.m_fontId = 0;
        global.m_size = 36;
        global.m_bold = global.m_italic = false;
        global.m_scriptPosition = 0;
        global.m_alignment = 0;
        global.m_autoKerning = true;
    }
    // A test can end with modifiers still held, as the clipboard test does with Control, or stop
    // early at a failed ASSERT. Letting them go here keeps them out of the next test.
    void TearDown() override { rig.Hold(0); }
    UT_UndoRedoManager& Undo() { return *rig.Project().GetUndoRedoManager(); }
    GR_TextNode* NewText(double x = 0, double y = 0, bool record = true)
    {
        return access->CreateNewTextObject(GR_Point2d(x, y), GR_Point2d(x, y), record, nullptr, GR_Vector2d(0, 0));
    }
    // Sends one key event per character. The key code is the upper-case character, as Qt numbers
    // its letter keys: 'a' arrives as key 65 with the text "a". The loop takes single bytes, so
    // the text has to be plain ASCII.
    void Type(std::string const& text)
    {
        for (char c : text)
            access->ManageKeyboardInput(PL_Keyboard::Key(QChar(c).toUpper().unicode()), UT_String(std::string(1, c)));
    }
    // The key and its text are separate inputs. Without the second argument the key carries no
    // text, as for an arrow or a function key.
    void Press(int key, UT_String const& text = UT_String()) { access->ManageKeyboardInput(PL_Keyboard::Key(key), text); }
    // The text at the top, where undo and redo may have put a new node.
    GR_TextLayer* Top() const
    {
        GR_TextNode* node = drawing->GetTopTextNode();
        return node ? node->GetTextLayer() : nullptr;
    }

    // Members are built in this order and destroyed in reverse, so the fonts exist before the rig
    // and outlast it. Keep them first.
    FakeFonts fonts;
    ToolTests::ToolRig rig;
    DT_VectorToolContext* context = nullptr;
    DT_TextAccess* access = nullptr;
    GR_VectorDrawingObj* drawing = nullptr;
};

// The three steps are the creation, "abc" and "d". Key_Left puts the caret between b and c, which
// gives "abdc", and it also closes the first run, so "d" opens a step of its own. The caret move
// itself records nothing.
TEST_F(TextAccessTest, a_typing_run_ends_at_a_caret_move_and_each_run_is_one_step)
{
    ASSERT_NE(NewText(), nullptr);
    ASSERT_EQ(Undo().GetUndoLabel(), UT_String("New Text Object"));
    Type("abc");
    Press(Qt::Key_Left);
    Type("d");
    EXPECT_EQ(TextOf(Top()), UT_String("abdc"));
    ASSERT_EQ(Undo().GetUndoCount(), 3u);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Typing"));
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(TextOf(Top()), UT_String("abc"));
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(TextOf(Top()), UT_String(""));
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(drawing->GetTopTextNode(), nullptr) << "undoing the creation removes the text";
    // Two redos bring back the creation and then "abc"; the "d" stays undone.
    ASSERT_TRUE(Undo().Redo());
    ASSERT_TRUE(Undo().Redo());
    EXPECT_EQ(TextOf(Top()), UT_String("abc"));
}

// F5 carries no text, yet it opens a run and so records "Typing" as step 2 after the creation.
// PageDown, "x" and F6 all join that open run: the count stays at 2 although "x" does change the
// text. Unlike Key_Left, PageDown does not end the run here.
TEST_F(TextAccessTest, a_key_without_text_records_a_step_only_as_the_first_of_a_run)
{
    ASSERT_NE(NewText(), nullptr);
    Press(Qt::Key_F5);
    EXPECT_EQ(Undo().GetUndoCount(), 2u) << "a step that changes nothing";
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Typing"));
    Press(Qt::Key_PageDown);
    Type("x");
    Press(Qt::Key_F6);
    EXPECT_EQ(Undo().GetUndoCount(), 2u);
    EXPECT_EQ(TextOf(Top()), UT_String("x"));
}

// Walks through paste, copy and cut with Control held. The count goes from 1 for the creation to 3
// after two empty pastes, to 4 after pasting "keep" and to 5 after the cut. The copy and the cut
// without a selection add nothing, or the paste of "keep" would have landed on a higher number.
TEST_F(TextAccessTest, command_keys_use_the_clipboard)
{
    ASSERT_NE(NewText(), nullptr);
    rig.Hold(Qt::ControlModifier);
    Press(Qt::Key_V);
    Press(Qt::Key_V);
    EXPECT_EQ(Undo().GetUndoCount(), 3u) << "each paste records a step, an empty one too";
    EXPECT_EQ(TextOf(Top()), UT_String(""));

    Press(Qt::Key_C);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString()) << "nothing selected: an empty text";
    // A known text on the clipboard shows whether the cut touched it; an empty clipboard could not
    // tell a skipped cut from one that wrote an empty text.
    QGuiApplication::clipboard()->setText(QStringLiteral("keep"));
    Press(Qt::Key_X);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("keep")) << "no selection: nothing cut";

    Press(Qt::Key_V);
    EXPECT_EQ(TextOf(Top()), UT_String("keep"));
    EXPECT_EQ(Undo().GetUndoCount(), 4u);
    // The caret stands after "keep", so two Shift+Left presses select "ep". Control replaces Shift
    // before the X, because Hold is given the modifiers for the next key.
    rig.Hold(Qt::ShiftModifier);
    Press(Qt::Key_Left);
    Press(Qt::Key_Left);
    rig.Hold(Qt::ControlModifier);
    Press(Qt::Key_X);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("ep"));
    EXPECT_EQ(TextOf(Top()), UT_String("ke"));
    EXPECT_EQ(Undo().GetUndoCount(), 5u) << "the cut opens a run of its own";
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(TextOf(Top()), UT_String("keep"));
}

// A chord is read from its own event: by the time it is handled the
// keyboard may have let its modifiers go (a quick typist, a remote
// display). Control and a letter type that letter's control character,
// which is never text.
TEST_F(TextAccessTest, a_chord_acts_by_the_modifiers_of_its_event_and_types_no_control_character)
{
    ASSERT_NE(NewText(), nullptr);
    Type("keep");
    // Checks the precondition of the whole test: with nothing held on the keyboard, a chord can
    // work only through the modifiers passed in its event.
    ASSERT_EQ(QGuiApplication::queryKeyboardModifiers(), Qt::NoModifier) << "the keyboard holds nothing";
    // Builds a key event with its own modifiers. A typed value of 0 means no text; otherwise it is
    // the control character of the letter, which is the letter's code with the upper bits dropped:
    // K is 0x4B, and 0x4B & 0x1F is 0x0B.
    auto chord = [this](int key, int modifiers, char16_t typed) {
        access->ManageKeyboardInput(PL_Keyboard::Key(key, modifiers),
                                    typed ? UT_String(QString(QChar(typed))) : UT_String());
    };
    chord(Qt::Key_Left, Qt::ShiftModifier, 0);
    chord(Qt::Key_Left, Qt::ShiftModifier, 0);
    chord(Qt::Key_X, Qt::ControlModifier, 0x18);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("ep"));
    EXPECT_EQ(TextOf(Top()), UT_String("ke"));
    chord(Qt::Key_V, Qt::ControlModifier, 0x16);
    EXPECT_EQ(TextOf(Top()), UT_String("keep"));
    // Taken after the cut and the paste, so that the B and K chords and the bare control character
    // below can be shown to add no step.
    const std::size_t steps = Undo().GetUndoCount();
    chord(Qt::Key_B, Qt::ControlModifier, 0x02);
    chord(Qt::Key_K, Qt::ControlModifier, 0x0B);
    EXPECT_EQ(TextOf(Top()), UT_String("keep"));
    // The same character with no modifier said: still no text.
    Press(Qt::Key_K, UT_String(QString(QChar(0x0B))));
    EXPECT_EQ(TextOf(Top()), UT_String("keep"));
    EXPECT_EQ(Undo().GetUndoCount(), steps);
    // Undo arrives as a key here, not as a call on the manager. It takes back the last recorded
    // step, the paste, which also shows that the ignored keys left nothing on top of it.
    chord(Qt::Key_Z, Qt::ControlModifier, 0x1A);
    EXPECT_EQ(TextOf(Top()), UT_String("ke")) << "the paste taken back";
}

// All four keys fall into one run, so the count is 2 with the creation. Key_unknown shows that the
// text of the event decides what is inserted, not the key code. U+1F600 takes two UTF-16 units,
// and the expected text gains just the front() of that string.
TEST_F(TextAccessTest, return_tab_and_a_two_unit_key_insert_one_character_each)
{
    ASSERT_NE(NewText(), nullptr);
    Type("a");
    Press(Qt::Key_Return);
    Press(Qt::Key_Tab);
    Press(Qt::Key_unknown, UT_String(u"\U0001F600"));
    UT_String expected(u"a");
    expected += char16_t(0x000D);
    expected += UT_String("    ") /* the stream keeps a tab as four spaces */;
    expected += UT_String(u"\U0001F600").front();
    const UT_String got = TextOf(Top());
    EXPECT_EQ(got, expected);
    EXPECT_EQ(Undo().GetUndoCount(), 2u);
}

// StopEditing on "hi" records nothing, so the count stays at the creation and the typing run, and
// the whole text is left selected. On the empty second text it records a deletion, which undo can
// take back.
TEST_F(TextAccessTest, leaving_an_empty_text_removes_it_and_a_full_one_stays_selected)
{
    ASSERT_NE(NewText(0, 0), nullptr);
    Type("hi");
    access->StopEditing();
    EXPECT_EQ(access->GetCurrentTextLayer(), nullptr);
    EXPECT_EQ(Undo().GetUndoCount(), 2u);
    EXPECT_EQ(Top()->getSelectedText(), UT_String("hi"));

    ASSERT_NE(NewText(500, 0), nullptr);
    EXPECT_EQ(drawing->GetTextLayerCount(), 2u);
    access->StopEditing();
    EXPECT_EQ(drawing->GetTextLayerCount(), 1u);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Delete Text Object"));
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(drawing->GetTextLayerCount(), 2u);
    // The x of 500 tells the restored text from "hi" at 0 and so proves that it returned to its
    // place in the stacking order.
    EXPECT_DOUBLE_EQ(Top()->getLocation().x, 500) << "back on top";
}

// The update names which property changed and whether to record a step; the value itself is read
// from the global object, so each m_size or m_alignment has to be set before the call. With only a
// caret, a size changes the format at the caret and records nothing, while an alignment applies to
// the paragraph and records a step even then.
TEST_F(TextAccessTest, character_properties_record_only_with_a_selection_and_paragraph_ones_always)
{
    ASSERT_NE(NewText(), nullptr);
    Type("abc");
    const unsigned steps = Undo().GetUndoCount();
    FUI_GlobalFontPropObservable.m_size = 72;
    access->SetFontProperties(OB_FontPropUpdateData(OB_FontPropUpdateData::eSize, true), false);
    EXPECT_EQ(Undo().GetUndoCount(), steps) << "only a caret";
    EXPECT_EQ(Top()->getState().size, 72u) << "the format at the caret";

    FUI_GlobalFontPropObservable.m_alignment = GR_TextLayer::eRight;
    access->SetFontProperties(OB_FontPropUpdateData(OB_FontPropUpdateData::eAlignment, true), false);
    EXPECT_EQ(Undo().GetUndoCount(), steps + 1);
    EXPECT_EQ(Top()->getAlignment(), GR_TextLayer::eRight);

    // With "abc" selected, the same kind of size update that recorded nothing above now adds a
    // step.
    ASSERT_TRUE(access->SelectAll());
    FUI_GlobalFontPropObservable.m_size = 24;
    access->SetFontProperties(OB_FontPropUpdateData(OB_FontPropUpdateData::eSize, true), false);
    EXPECT_EQ(Undo().GetUndoCount(), steps + 2);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Text Property Modified"));
    FUI_GlobalFontPropObservable.m_alignment = GR_TextLayer::eLeft;
    access->SetFontProperties(OB_FontPropUpdateData(OB_FontPropUpdateData::eAlignment, false), false);
    EXPECT_EQ(Undo().GetUndoCount(), steps + 2) << "the update did not ask for a step";
}

TEST_F(TextAccessTest, the_topmost_of_two_overlapping_texts_is_hit)
{
    ASSERT_NE(NewText(0, 0), nullptr);
    Type("wide text");
    GR_TextLayer* bottom = access->GetCurrentTextLayer();
    ASSERT_NE(NewText(10, 0), nullptr);
    Type("top");
    GR_TextLayer* top = access->GetCurrentTextLayer();
    ASSERT_NE(bottom, top);
    // GetCurrentBox measures the current layer, so the upper text is made current to find the
    // middle of its box from two opposite corners. The current layer is then cleared, so that only
    // the hit itself can set it again.
    access->SetCurrentTextLayer(nullptr);
    GR_Point2d corners[4];
    access->SetCurrentTextLayer(top);
    access->GetCurrentBox(corners);
    const GR_Point2d inside((corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2);
    access->SetCurrentTextLayer(nullptr);
    ASSERT_TRUE(access->PointIsOnText(inside, true));
    EXPECT_EQ(access->GetCurrentTextLayer(), top);
    EXPECT_FALSE(access->PointIsOnText(GR_Point2d(-5000, -5000), true));
    EXPECT_EQ(access->GetCurrentTextLayer(), top) << "a miss changes nothing";
}

// Works at the exact edge of the box. The left side of "a" lies at x = 0: a path whose bounds end
// at 0 touches it and picks the text, and one that ends at -0.5 misses it. Both cross the middle
// height, so x alone decides.
TEST_F(TextAccessTest, a_lasso_picks_the_texts_its_bounds_touch)
{
    ASSERT_NE(NewText(0, 0), nullptr);
    Type("a");
    GR_Point2d corners[4];
    access->GetCurrentBox(corners);
    ASSERT_DOUBLE_EQ(corners[0].x, 0) << "the left edge, which a path's float points hold exactly";
    const double middle = (corners[0].y + corners[2].y) / 2;
    std::vector<GR_TextLayer const*> picked;
    access->GetIntersectingTextLayers(GR_BezierPath2d(), picked);
    EXPECT_TRUE(picked.empty()) << "no points, no text";
    GR_BezierPath2d touching;
    ASSERT_TRUE(touching.Append(GR_Segment2d(GR_Point2d(-50, middle), GR_Point2d(0, middle + 10))));
    access->GetIntersectingTextLayers(touching, picked);
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_EQ(picked[0], access->GetCurrentTextLayer());
    GR_BezierPath2d apart;
    ASSERT_TRUE(apart.Append(GR_Segment2d(GR_Point2d(-50, middle), GR_Point2d(-0.5, middle + 10))));
    // Emptied first, so that a leftover from the touching path cannot pass for a hit of this one.
    picked.clear();
    access->GetIntersectingTextLayers(apart, picked);
    EXPECT_TRUE(picked.empty());
}

} // namespace text_access_tests
