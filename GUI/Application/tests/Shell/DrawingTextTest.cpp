// Text as the user makes it: the Text tool from the Tools menu, a click in
// the drawing view, typing, the text in the drawing and on the screen, and
// undo from the Edit menu; and the menu's conversions of what is selected
// (break text apart, centre line). Shell's main puts recording tools over the real
// ones; these tests install the real ones again for their projects.
#include "GUI/Application/tests/Shell/ShellDrawingView.h"
#include "GUI/Application/tests/Shell/ShellSaveAs.h"
#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/Application/tests/Shell/ShellViewInput.h"
#include "GUI/DrawingTools/DT_DrawingTools.h"
#include "GUI/DrawingTools/DT_TextTool.h"
#include "GUI/DrawingTools/FUI_FontTabDlg.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_DrawingSelection.h"
#include "GUI/ToolFramework/DT_Selection.h"
#include "GUI/ToolFramework/DT_TextAccess.h"
#include "GUI/ToolFramework/DT_VectorToolContext.h"
#include "GUI/Views/CCanvasView.h"
#include "GUI/Views/CVNEditorEnvironment.h"
#include "GUI/Widgets/UI_OKCancelButtons.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/GUT_ProgressPace.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_LineStyle.h"
#include "Service/Drawing/GR_TextLayer.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "TestSupport/CvnModal.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Tools/ToolRig.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QFileInfo>
#include <QImage>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <string>

namespace drawing_text_shell {

using shell_view::Differing;
using shell_view::Mouse;
using shell_view::Shown;

// selectAll() is called on a local copy, because the layer handed in is const and may belong to a
// text that is still being edited. The selection made here is therefore not the one that
// Shift+Left and Cut work on in the tests below.
UT_String AllTextOf(GR_TextLayer const& layer)
{
    GR_TextLayer copy;
    copy = layer;
    copy.selectAll();
    return copy.getSelectedText();
}

// The inherited drawing, view and canvas pointers belong to the open document. UseRealSelectTool()
// closes that document and points all three at the new one, so anything a test took from them
// earlier must be fetched again after the call.
class DrawingTextShellTest : public ShellDrawingViewTest
{
protected:
    // The real select tool, in a document opened after it was installed.
    void UseRealSelectTool()
    {
        // The creator has to be changed before the new document is opened, because a document's
        // tools are made along with it. Changing it afterwards would leave the recording tool in
        // place for this project.
        DT_DrawingToolManager::InstallToolCreator(DT_DrawingToolManager::eSelectTool, {});
        App()->CloseWorkingDoc(false);
        App()->OnFileNewIndirect();
        drawing = App()->GetDrawingToolManager();
        // An ASSERT in a helper returns from the helper alone and the test body runs on. That is
        // why each caller checks HasFatalFailure() straight after the call.
        ASSERT_NE(drawing, nullptr);
        ASSERT_NE(MakeFirstVectorLevelCurrent(), nullptr);
        view = App()->GetDrawingEnvironment()->GetCanvasView();
        canvas = view->GetCanvasWidget();
        // The gestures are worked out from the view's size, with margins of 2 pixels and points at
        // a quarter or half of it, so a tiny view would fold them together. If either side is
        // below 64 both are replaced: 500 by 40 becomes 320 by 240.
        if (canvas->width() < 64 || canvas->height() < 64)
            canvas->resize(320, 240);
    }
    // A rubber band of the Select tool round the whole view.
    void SelectEverything()
    {
        // The tool is chosen before the press, since the press goes to whichever tool is current
        // at that moment.
        Trigger("selectTool");
        // In a view of 320 by 240 the band is pressed at (2,2), dragged through (160,120) to
        // (318,238) and released there. The stroke or text has to lie inside that rectangle to be
        // taken.
        Mouse(canvas, QEvent::MouseButtonPress, QPoint(2, 2), Qt::LeftButton);
        Mouse(canvas, QEvent::MouseMove, QPoint(canvas->width() / 2, canvas->height() / 2), Qt::LeftButton);
        Mouse(canvas, QEvent::MouseMove, QPoint(canvas->width() - 2, canvas->height() - 2), Qt::LeftButton);
        Mouse(canvas, QEvent::MouseButtonRelease, QPoint(canvas->width() - 2, canvas->height() - 2), Qt::NoButton);
    }
    // Answers false for an id that has no action as well as for a disabled command. A false answer
    // therefore says most when the same id has been seen enabled earlier in the test, as
    // editDelete is.
    bool Enabled(const char* id)
    {
        GUT_Action* action = App()->GetAccelerators().GetAction(QString::fromLatin1(id));
        if (!action)
            return false;
        // The QAction keeps the state of its last validation, so it is refreshed here before it is
        // read. Otherwise the answer could date from before the latest change of tool or
        // selection.
        action->validateAction();
        return action->GetQAction()->isEnabled();
    }
    // Stores the drawing into memory so that two moments can be compared whole, which catches a
    // changed stroke that a count of layers would miss. It needs a vector drawing in the current
    // cell, because Drawing() is used here without a null check.
    std::string Bytes() const
    {
        DB_MemFile file;
        CPersistentStore store(&file, true);
        Drawing()->Store(store);
        // The length is passed explicitly because stored data may hold zero bytes, at which a
        // string built from the pointer alone would end.
        return std::string(reinterpret_cast<char const*>(file.GetBuffer()), file.GetLength());
    }
    // Asks the manager afresh on each call, so an undo that replaces or removes the drawing is
    // seen at once. The result is null when the cell has no drawing, and also when its drawing is
    // not a vector one.
    GR_VectorDrawingObj* Drawing() const { return dynamic_cast<GR_VectorDrawingObj*>(drawing->GetDrawingObj()); }
    // A cell without a drawing counts as zero texts, so the first click, which may have to create
    // the drawing too, still compares as one more than before.
    unsigned Texts() const { return Drawing() ? unsigned(Drawing()->GetTextLayerCount()) : 0u; }

    // Gathers the message boxes that come up during a test. Most tests end by expecting the list
    // to be empty, so an unexpected warning or question fails them.
    ShellBoxes boxes;
};

} // namespace drawing_text_shell
using namespace drawing_text_shell;

TEST_F(DrawingTextShellTest, a_click_and_typing_in_the_drawing_view_make_a_text_that_undo_takes_away)
{
    Trigger("textTool");
    // The cast gives null for a recording tool as well, so the assertion below it proves both that
    // the menu chose a tool and that it is the real text tool.
    auto* tool = dynamic_cast<DT_TextTool*>(drawing->GetDrawingTool());
    ASSERT_NE(tool, nullptr) << "the Tools menu's Text chooses the text tool";
    UT_UndoRedoManager& undo = *drawing->GetAnimationSet()->GetUndoRedoManager();
    // Counts are taken as a starting point and later ones compared with them, so the test does not
    // depend on how many steps or texts the fixture's setup left behind.
    const std::size_t steps = undo.GetUndoCount();
    const unsigned textsBefore = Texts();
    const QImage bare = Shown(canvas);

    // A quarter of the way across leaves the rest of the width for letters that run to the right:
    // (80,120) in a view of 320 by 240.
    const QPoint at(canvas->width() / 4, canvas->height() / 2);
    Mouse(canvas, QEvent::MouseButtonPress, at, Qt::LeftButton);
    Mouse(canvas, QEvent::MouseButtonRelease, at, Qt::NoButton);
    ASSERT_EQ(tool->GetState(), DT_TextTool::eEditing);
    EXPECT_TRUE(drawing->isGrabbingKeyBoard()) << "the keys go to the text, not to shortcuts";
    // The text exists as soon as the button is released, before a single letter is typed. This is
    // the creation step counted further down.
    ASSERT_EQ(Texts(), textsBefore + 1);

    QTest::keyClicks(canvas, QStringLiteral("WWWW"));
    GR_TextNode* node = Drawing()->GetTopTextNode();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(AllTextOf(*node->GetTextLayer()), UT_String("WWWW"));
    // Letters typed in a row are gathered into one step. Starting from 3 steps, the click makes 4
    // and the four letters together make 5, not 8.
    EXPECT_EQ(undo.GetUndoCount(), steps + 2) << "the creation and one typing run";
    // The label is that of the newest step. Typing lies on top of the creation, so the first undo
    // empties the text and the second removes it.
    EXPECT_EQ(undo.GetUndoLabel(), UT_String("Typing"));

    // Leaving the text: it stays, drawn by the view.
    QTest::keyClick(canvas, Qt::Key_Escape);
    EXPECT_EQ(tool->GetState(), DT_TextTool::eIdle);
    EXPECT_FALSE(drawing->isGrabbingKeyBoard());
    EXPECT_EQ(Texts(), textsBefore + 1);
    const QImage typed = Shown(canvas);
    // A lower bound is used instead of an exact figure, since how much of the picture changes
    // depends on how the font draws its glyphs.
    EXPECT_GT(Differing(bare, typed), 50) << "the glyphs show";

    Trigger("editUndo");
    Trigger("editUndo");
    EXPECT_EQ(undo.GetUndoCount(), steps);
    EXPECT_EQ(Texts(), textsBefore);
    // Here the match must be exact: a caret, a frame or a part of a glyph left in the view after
    // the undo would show as a difference.
    EXPECT_EQ(Differing(bare, Shown(canvas)), 0) << "the view is bare again";
    // One redo after two undos brings back the creation alone, so the number of texts rises by one
    // while the typing still waits to be redone.
    Trigger("editRedo");
    EXPECT_EQ(Texts(), textsBefore + 1);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(DrawingTextShellTest, break_text_apart_from_the_menu_makes_one_text_per_letter)
{
    UseRealSelectTool();
    // Stops here if the helper failed, because the pointers used next could be null or belong to
    // the closed document.
    ASSERT_FALSE(HasFatalFailure());
    Trigger("textTool");
    Shown(canvas); // the view takes keys once it has painted
    const QPoint at(canvas->width() / 4, canvas->height() / 2);
    Mouse(canvas, QEvent::MouseButtonPress, at, Qt::LeftButton);
    Mouse(canvas, QEvent::MouseButtonRelease, at, Qt::NoButton);
    QTest::keyClicks(canvas, QStringLiteral("WW"));
    // Editing is ended before the Select tool is chosen, so the band that follows works on a
    // finished text and the typing run is closed before steps are counted.
    QTest::keyClick(canvas, Qt::Key_Escape);
    const unsigned textsBefore = Texts();
    ASSERT_GE(textsBefore, 1u);

    // A rubber band of the Select tool round the whole view takes the text.
    Trigger("selectTool");
    Mouse(canvas, QEvent::MouseButtonPress, QPoint(2, 2), Qt::LeftButton);
    Mouse(canvas, QEvent::MouseMove, QPoint(canvas->width() / 2, canvas->height() / 2), Qt::LeftButton);
    Mouse(canvas, QEvent::MouseMove, QPoint(canvas->width() - 2, canvas->height() - 2), Qt::LeftButton);
    Mouse(canvas, QEvent::MouseButtonRelease, QPoint(canvas->width() - 2, canvas->height() - 2), Qt::NoButton);
    // The selection is read from the vector context, so the cast also proves that the current cell
    // is handled as a vector drawing and not as some other kind.
    auto* vector = dynamic_cast<DT_VectorToolContext*>(drawing->GetCurrentContext());
    ASSERT_NE(vector, nullptr);
    // The tool is looked up by what it can do. Holding a selection and being able to edit it are
    // separate features: the text tool holds one too, yet Delete is refused while it is current.
    CDrawTool* select = drawing->GetToolForFeature(CDrawTool::eHoldsSelection);
    ASSERT_NE(select, nullptr);
    EXPECT_TRUE(select->IsSupportingFeature(CDrawTool::eSelectionEdit));
    EXPECT_TRUE(vector->GetSelection().GetPaintedZoneSelection().HasText()) << "the band holds the text";
    GUT_Action* command = App()->GetAccelerators().GetAction(QStringLiteral("breakTextApart"));
    ASSERT_NE(command, nullptr);
    // Validated after the band was drawn, because the command's state depends on the selection and
    // may still be the one from before it.
    command->validateAction();
    ASSERT_TRUE(command->GetQAction()->isEnabled()) << "a selected text can be broken apart";
    UT_UndoRedoManager& undo = *drawing->GetAnimationSet()->GetUndoRedoManager();
    // Taken after the typing and the selecting, so the difference checked below comes from the
    // command alone.
    const std::size_t steps = undo.GetUndoCount();
    Trigger("breakTextApart");
    // The text of two letters goes and two texts of one letter come: from 1 text, 1 - 1 + 2 = 2. A
    // text of n letters would add n - 1.
    EXPECT_EQ(Texts(), textsBefore + 1) << "two letters where one text of two stood";
    // Removing the old text and adding the new ones have to share one step. If they were recorded
    // apart, the single undo below would stop halfway with a wrong count.
    EXPECT_EQ(undo.GetUndoCount(), steps + 1);
    EXPECT_EQ(undo.GetUndoLabel(), UT_String("Break Text Apart"));
    Trigger("editUndo");
    EXPECT_EQ(Texts(), textsBefore);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(DrawingTextShellTest, extract_centre_line_from_the_menu_turns_a_brush_stroke_into_a_line)
{
    UseRealSelectTool();
    ASSERT_FALSE(HasFatalFailure());
    Trigger("brushTool");
    Shown(canvas);
    // The stroke runs across the view at half its height, well inside the band drawn afterwards,
    // so the band takes it whole.
    shell_view::DragAcross(canvas, canvas->height() / 2);
    ASSERT_NE(Drawing(), nullptr);
    // Counted with the brush stroke already in place, so the undo at the end is held to the state
    // just before the command and not to an empty drawing.
    const unsigned layers = Drawing()->GetLayerCount();

    Trigger("selectTool");
    Mouse(canvas, QEvent::MouseButtonPress, QPoint(2, 2), Qt::LeftButton);
    Mouse(canvas, QEvent::MouseMove, QPoint(canvas->width() / 2, canvas->height() / 2), Qt::LeftButton);
    Mouse(canvas, QEvent::MouseMove, QPoint(canvas->width() - 2, canvas->height() - 2), Qt::LeftButton);
    Mouse(canvas, QEvent::MouseButtonRelease, QPoint(canvas->width() - 2, canvas->height() - 2), Qt::NoButton);
    GUT_Action* command = App()->GetAccelerators().GetAction(QStringLiteral("extractCenterline"));
    ASSERT_NE(command, nullptr);
    command->validateAction();
    ASSERT_TRUE(command->GetQAction()->isEnabled()) << "a selected brush zone has a centre line";
    UT_UndoRedoManager& undo = *drawing->GetAnimationSet()->GetUndoRedoManager();
    const std::size_t steps = undo.GetUndoCount();
    Trigger("extractCenterline");
    EXPECT_EQ(undo.GetUndoCount(), steps + 1);
    EXPECT_EQ(undo.GetUndoLabel(), UT_String("Extract Centre Line"));
    // Each comparison adds 0 or 1, so this counts strokes of line type 4 over all layers, from the
    // bottom one up. Nodes without a layer are skipped. Finding at least one is enough, because
    // the number of pieces the line is built from is not laid down here.
    unsigned lines = 0;
    for (GR_LayerNode* node = Drawing()->GetBottomLayerNode(); node; node = node->GetNextLayerNode())
        if (GR_Layer* layer = node->GetLayer())
            for (GR_VectorStroke* stroke : layer->GetStrokes())
                lines += int(stroke->GetLineStyle().GetLineType()) == 4;
    EXPECT_GT(lines, 0u) << "pencil lines along the stroke's middle";
    Trigger("editUndo");
    EXPECT_EQ(Drawing()->GetLayerCount(), layers);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(DrawingTextShellTest, feather_edges_from_the_menu_bands_a_brush_stroke_in_one_undo_step)
{
    UseRealSelectTool();
    ASSERT_FALSE(HasFatalFailure());
    Trigger("brushTool");
    Shown(canvas);
    shell_view::DragAcross(canvas, canvas->height() / 2);
    ASSERT_NE(Drawing(), nullptr);
    // Walks the layers again on each call instead of keeping nodes, since both the command and its
    // undo may replace them. It is called before the command, after it and after the undo.
    auto strokes = [this] {
        unsigned count = 0;
        for (GR_LayerNode* node = Drawing()->GetBottomLayerNode(); node; node = node->GetNextLayerNode())
            if (GR_Layer* layer = node->GetLayer())
                for (GR_VectorStroke* stroke : layer->GetStrokes())
                    count += stroke != nullptr;
        return count;
    };
    const unsigned strokesBefore = strokes();

    Trigger("selectTool");
    Mouse(canvas, QEvent::MouseButtonPress, QPoint(2, 2), Qt::LeftButton);
    Mouse(canvas, QEvent::MouseMove, QPoint(canvas->width() / 2, canvas->height() / 2), Qt::LeftButton);
    Mouse(canvas, QEvent::MouseMove, QPoint(canvas->width() - 2, canvas->height() - 2), Qt::LeftButton);
    Mouse(canvas, QEvent::MouseButtonRelease, QPoint(canvas->width() - 2, canvas->height() - 2), Qt::NoButton);
    GUT_Action* command = App()->GetAccelerators().GetAction(QStringLiteral("softenEdges"));
    ASSERT_NE(command, nullptr);
    command->validateAction();
    ASSERT_TRUE(command->GetQAction()->isEnabled()) << "a selected brush zone can be feathered";
    UT_UndoRedoManager& undo = *drawing->GetAnimationSet()->GetUndoRedoManager();
    const std::size_t steps = undo.GetUndoCount();
    bool asked = false;
    // The answer has to be set up before the command is triggered, because a modal dialog holds
    // the trigger until it is closed.
    CvnAnswerNextModal([&](QWidget* modal) {
        // Shows that the answer really ran. Without the flag, a command that opened no dialog
        // would skip the assertions inside this function unnoticed.
        asked = true;
        auto* number = modal->findChild<QSpinBox*>(QStringLiteral("_numEdit"));
        auto* width = modal->findChild<QSpinBox*>(QStringLiteral("_widthEdit"));
        ASSERT_NE(number, nullptr);
        ASSERT_NE(width, nullptr);
        // Both values are set, so the result does not depend on what the dialog happens to open
        // with.
        number->setValue(2);
        width->setValue(2);
        modal->findChild<UI_OKCancelButtons*>(QStringLiteral("m_OKCancelButtons"))->getOKButton()->click();
    });
    Trigger("softenEdges");
    EXPECT_TRUE(asked) << "the dialog asks for width and steps";
    // The bands are several new strokes, yet they must come as one step, so that the single undo
    // below returns to strokesBefore.
    EXPECT_EQ(undo.GetUndoCount(), steps + 1);
    EXPECT_EQ(undo.GetUndoLabel(), UT_String("Feather Edges"));
    EXPECT_GT(strokes(), strokesBefore) << "bands along the stroke's edge";
    Trigger("editUndo");
    EXPECT_EQ(strokes(), strokesBefore);
    EXPECT_TRUE(boxes.shown.empty());
}

namespace drawing_text_shell {
// Presses Cancel on each progress window as it comes up, which it does at
// its operation's start.
struct CancelEachProgress : QObject
{
    CancelEachProgress()
    {
        // With the timing at zero the progress window comes up at once even for short work. With
        // the normal timing a small stroke could be done before any window appeared, and there
        // would be nothing to cancel.
        GUT_ProgressPace::SetTiming({0, 0, 0});
        // A filter on the application object sees the events of the widgets too, so the progress
        // window can be caught although it does not exist yet and the test has no pointer to it.
        qApp->installEventFilter(this);
    }
    ~CancelEachProgress() override
    {
        // The destructor undoes both changes, also when an assertion leaves the test early. The
        // timing is shared, so later tests would otherwise run with the zero delays.
        qApp->removeEventFilter(this);
        GUT_ProgressPace::SetTiming({});
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (auto* progress = qobject_cast<QProgressDialog*>(watched)) {
                // Counted so that the test can tell a cancelled operation from one that showed no
                // window at all.
                ++cancelled;
                progress->cancel();
            }
        // Returning false passes the event on, so the window and everything else in the
        // application go on handling their events as usual.
        return false;
    }
    int cancelled = 0;
};
} // namespace drawing_text_shell

// Feather Edges cancelled in its progress window as it starts: the drawing
// is as it was, no step is left of it, and the stroke drawn before it is
// still the step Undo takes back.
TEST_F(DrawingTextShellTest, feather_edges_cancelled_as_it_starts_leaves_the_drawing_and_the_previous_step)
{
    UseRealSelectTool();
    ASSERT_FALSE(HasFatalFailure());
    Trigger("brushTool");
    Shown(canvas);
    shell_view::DragAcross(canvas, canvas->height() / 2);
    ASSERT_NE(Drawing(), nullptr);
    const unsigned layers = Drawing()->GetLayerCount();
    Trigger("selectTool");
    Mouse(canvas, QEvent::MouseButtonPress, QPoint(2, 2), Qt::LeftButton);
    Mouse(canvas, QEvent::MouseMove, QPoint(canvas->width() / 2, canvas->height() / 2), Qt::LeftButton);
    Mouse(canvas, QEvent::MouseMove, QPoint(canvas->width() - 2, canvas->height() - 2), Qt::LeftButton);
    Mouse(canvas, QEvent::MouseButtonRelease, QPoint(canvas->width() - 2, canvas->height() - 2), Qt::NoButton);
    UT_UndoRedoManager& undo = *drawing->GetAnimationSet()->GetUndoRedoManager();
    const std::size_t steps = undo.GetUndoCount();
    const UT_String previous = undo.GetUndoLabel();
    // There has to be a step from the brush stroke. With none, the checks that the previous step
    // survives would say nothing.
    ASSERT_GT(steps, 0u);
    const std::string before = Bytes();

    // Created after the stroke was drawn and selected, so those gestures run with the normal
    // timing and without the filter.
    CancelEachProgress cancel;
    // The settings dialog is accepted as it opens; the cancelling comes later, in the progress
    // window, which the event filter deals with.
    CvnAnswerNextModal([](QWidget* modal) {
        modal->findChild<UI_OKCancelButtons*>(QStringLiteral("m_OKCancelButtons"))->getOKButton()->click();
    });
    Trigger("softenEdges");
    ASSERT_GT(cancel.cancelled, 0) << "the progress came up and was cancelled";
    EXPECT_EQ(Bytes(), before);
    EXPECT_EQ(undo.GetUndoCount(), steps);
    // The label is checked along with the count, because a cancelled step that had taken the place
    // of the stroke's step would leave the count the same.
    EXPECT_EQ(undo.GetUndoLabel(), previous);
    // If cancelling were done as an ordinary undo, the half-made step would wait here to be
    // redone.
    EXPECT_EQ(undo.GetRedoCount(), 0u) << "nothing cancelled to redo";
    EXPECT_TRUE(drawing->GetDrawingTool() && drawing->GetDrawingTool()->SelectionExist()) << "the stroke stays selected";
    Trigger("editUndo");
    // Taking back the first stroke may remove the whole drawing, so no drawing is accepted as well
    // as one with fewer layers.
    EXPECT_TRUE(!Drawing() || Drawing()->GetLayerCount() < layers) << "Undo takes back the stroke";
    EXPECT_TRUE(boxes.shown.empty());
}

// The text tool holds the selection but cannot delete it: what the select
// tool had selected stays hidden and the Delete key leaves it alone.
TEST_F(DrawingTextShellTest, delete_with_the_text_tool_current_leaves_the_select_tools_hidden_selection_alone)
{
    UseRealSelectTool();
    ASSERT_FALSE(HasFatalFailure());
    Trigger("brushTool");
    Shown(canvas);
    shell_view::DragAcross(canvas, canvas->height() / 2);
    ASSERT_NE(Drawing(), nullptr);
    SelectEverything();
    // Qt gives a widget the keyboard focus once its window is active, so the window is activated
    // first and the view asked to take the focus after it.
    QApplication::setActiveWindow(canvas->window());
    canvas->setFocus(Qt::MouseFocusReason);
    // Establishes that this selection can be deleted, so the refusals below come from the change
    // of tool and not from a missing selection.
    ASSERT_TRUE(Enabled("editDelete")) << "with the Select tool the strokes can be deleted";

    Trigger("textTool");
    ASSERT_NE(dynamic_cast<DT_TextTool*>(drawing->GetDrawingTool()), nullptr);
    UT_UndoRedoManager& undo = *drawing->GetAnimationSet()->GetUndoRedoManager();
    const std::size_t steps = undo.GetUndoCount();
    const std::string before = Bytes();
    // The Edit menu as the idle validator refreshes it, which brings the
    // select tool's selection back from its backup.
    EXPECT_FALSE(Enabled("editDeselect") && Enabled("editDelete"));
    // Checked again by itself, because the line above also holds when Deselect is the disabled
    // one.
    EXPECT_FALSE(Enabled("editDelete"));
    // Three ways to the same deletion are tried: the command, the manager's slot called by name,
    // and the key on the view. invokeMethod returns false when no such slot can be called, so the
    // assertion shows that the second way was really taken.
    Trigger("editDelete");
    ASSERT_TRUE(QMetaObject::invokeMethod(drawing, "OnClear"));
    QTest::keyClick(canvas, Qt::Key_Delete);
    EXPECT_EQ(Bytes(), before) << "no stroke was deleted";
    EXPECT_EQ(undo.GetUndoCount(), steps);
    EXPECT_TRUE(boxes.shown.empty());
}

namespace drawing_text_shell {
// Whether the text's first character is drawn bold.
bool FirstCharacterBold(GR_TextLayer const& layer)
{
    GR_TextLayer copy;
    copy = layer;
    GR_TextLayer::TextCursor cursor = copy.getTraversalCursor();
    // The state is read after stepping over one character, so that it is the state of that first
    // character and not of the position before the text.
    cursor.advanceNChar(1);
    return cursor.GetState().bold;
}
} // namespace drawing_text_shell

// The text story: a click, "Hi. Bye" typed (the full stop is text, not the
// next-frame key), Edit > Paste and Edit > Cut each one step of their own,
// the font panel's Bold on the whole text, and all of it back when the
// project is opened again.
TEST_F(DrawingTextShellTest, typed_pasted_cut_and_bold_text_undoes_step_by_step_and_comes_back_after_reopening)
{
    CvnTestTemp temp;
    const QString saveTo = temp.file("Lettering");
    // Set up before the first save and kept for the whole test, so the question for a file name is
    // answered with this path. It is declared after temp and therefore destroyed before it.
    ShellSaveAs saving(saveTo);
    auto* panel = qobject_cast<FUI_FontTabDlg*>(App()->GetTextPanel());
    ASSERT_NE(panel, nullptr);
    auto* fonts = panel->findChild<QComboBox*>(QStringLiteral("m_fontCombo"));
    auto* bold = panel->findChild<QAbstractButton*>(QStringLiteral("m_boldB"));
    ASSERT_NE(fonts, nullptr);
    ASSERT_NE(bold, nullptr);
    // findText() gives -1 when the font is not installed, and the assertion stops the test there
    // instead of letting the Bold check fail later for an unclear reason.
    const int dejaVu = fonts->findText(QStringLiteral("DejaVu Sans"));
    ASSERT_GE(dejaVu, 0) << "a face with a bold style";
    fonts->setCurrentIndex(dejaVu);
    // Qt sends activated() when a user picks an entry, not when the index is set from code, so the
    // signal is sent by hand for the panel to take the font.
    emit fonts->activated(dejaVu);

    Trigger("textTool");
    Shown(canvas);
    QApplication::setActiveWindow(canvas->window());
    canvas->setFocus(Qt::MouseFocusReason);
    AS_CellIterator& cells = AS_GlobalCellIteratorObservable::GetInstance();
    // Remembered because the full stop is also the key for the next frame. A change of this number
    // after typing would mean that the shortcut took the key.
    const int frame = cells.GetCurrentFrame();
    const QPoint at(canvas->width() / 4, canvas->height() / 2);
    Mouse(canvas, QEvent::MouseButtonPress, at, Qt::LeftButton);
    Mouse(canvas, QEvent::MouseButtonRelease, at, Qt::NoButton);
    UT_UndoRedoManager& undo = *drawing->GetAnimationSet()->GetUndoRedoManager();
    // Counted after the click, so the creation is already included: the typing gives created + 1
    // and the paste created + 2.
    const std::size_t created = undo.GetUndoCount();
    QTest::keyClicks(canvas, QStringLiteral("Hi. Bye"));
    // Looks the layer up again on each call, because undo and redo may put another object in its
    // place. It gives null when there is no drawing or no text.
    auto text = [this]() -> GR_TextLayer* {
        GR_TextNode* node = Drawing() ? Drawing()->GetTopTextNode() : nullptr;
        return node ? node->GetTextLayer() : nullptr;
    };
    ASSERT_NE(text(), nullptr);
    EXPECT_EQ(AllTextOf(*text()), UT_String("Hi. Bye"));
    EXPECT_EQ(cells.GetCurrentFrame(), frame) << "the full stop was typed, not the next frame";
    ASSERT_EQ(undo.GetUndoCount(), created + 1) << "one typing run";

    // Edit > Paste while editing: a step of its own.
    QGuiApplication::clipboard()->setText(QStringLiteral("!"));
    ASSERT_TRUE(Enabled("editPaste"));
    Trigger("editPaste");
    EXPECT_EQ(AllTextOf(*text()), UT_String("Hi. Bye!"));
    ASSERT_EQ(undo.GetUndoCount(), created + 2);
    // The paste carries the same label as the typing before it, so the label cannot tell them
    // apart. The count, and the undo that follows, show that it is a step of its own.
    EXPECT_EQ(undo.GetUndoLabel(), UT_String("Typing"));
    Trigger("editUndo");
    EXPECT_EQ(AllTextOf(*text()), UT_String("Hi. Bye")) << "the paste alone is taken back";
    Trigger("editRedo");
    EXPECT_EQ(AllTextOf(*text()), UT_String("Hi. Bye!"));

    // Edit > Cut: nothing without a selection, then the selected text.
    const std::size_t pasted = undo.GetUndoCount();
    Trigger("editCut");
    EXPECT_EQ(AllTextOf(*text()), UT_String("Hi. Bye!"));
    EXPECT_EQ(undo.GetUndoCount(), pasted) << "nothing selected, nothing cut";
    // The caret stands behind the pasted mark, so one step to the left with Shift selects "!" and
    // leaves "Hi. Bye" outside the cut.
    QTest::keyClick(canvas, Qt::Key_Left, Qt::ShiftModifier);
    Trigger("editCut");
    EXPECT_EQ(AllTextOf(*text()), UT_String("Hi. Bye"));
    ASSERT_EQ(undo.GetUndoCount(), pasted + 1);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("!"));
    Trigger("editUndo");
    EXPECT_EQ(AllTextOf(*text()), UT_String("Hi. Bye!"));
    Trigger("editRedo");
    EXPECT_EQ(AllTextOf(*text()), UT_String("Hi. Bye"));

    // The font panel's Bold on the whole text.
    QTest::keyClick(canvas, Qt::Key_A, Qt::ControlModifier);
    // Makes sure the text starts out not bold, so that the check after the click shows what the
    // button did.
    ASSERT_FALSE(FirstCharacterBold(*text()));
    ASSERT_TRUE(bold->isEnabled());
    bold->click();
    EXPECT_TRUE(FirstCharacterBold(*text()));
    EXPECT_EQ(AllTextOf(*text()), UT_String("Hi. Bye"));
    QTest::keyClick(canvas, Qt::Key_Escape);

    Trigger("fileSave");
    // The document is closed without saving further on, so the text can come back only if this
    // save really took place.
    ASSERT_FALSE(App()->GetWorkingDocument()->IsDocumentDirty());
    App()->RefreshAllEditorsDelayed();
    App()->CloseWorkingDoc(false);
    // Objects released with deleteLater() normally wait for the event loop. Delivering those
    // events here lets the closed project's leftovers go before the file is opened.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    App()->fileOpen(PL_FileSpec(UT_String(saveTo + ".qvpd")), false);
    ASSERT_NE(App()->GetWorkingDocument(), nullptr);
    ASSERT_NE(MakeFirstVectorLevelCurrent(), nullptr);
    // The earlier manager went with the closed document. The cell iterator is the global one, so
    // the reference in cells is still used after reopening.
    drawing = App()->GetDrawingToolManager();
    AS_DopeSheetDrawingObj* cell = cells.GetDrawing();
    ASSERT_NE(cell, nullptr);
    auto* reopened = dynamic_cast<GR_VectorDrawingObj*>(cell->GetDrawingObj());
    ASSERT_NE(reopened, nullptr);
    GR_TextNode* node = reopened->GetTopTextNode();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(AllTextOf(*node->GetTextLayer()), UT_String("Hi. Bye"));
    EXPECT_TRUE(FirstCharacterBold(*node->GetTextLayer()));
    EXPECT_TRUE(boxes.shown.empty());
}

// While a text is edited its keys are typing, and Control with a letter the
// text has no use for is still the program's: Ctrl+S saves the project.
TEST_F(DrawingTextShellTest, ctrl_s_while_a_text_is_edited_saves_the_project_and_types_nothing)
{
    CvnTestTemp temp;
    const QString saveTo = temp.file("Typed");
    ShellSaveAs saving(saveTo);
    Trigger("textTool");
    Shown(canvas);
    QApplication::setActiveWindow(canvas->window());
    canvas->setFocus(Qt::MouseFocusReason);
    const QPoint at(canvas->width() / 4, canvas->height() / 2);
    Mouse(canvas, QEvent::MouseButtonPress, at, Qt::LeftButton);
    Mouse(canvas, QEvent::MouseButtonRelease, at, Qt::NoButton);
    QTest::keyClicks(canvas, QStringLiteral("Hi"));
    GR_TextNode* node = Drawing() ? Drawing()->GetTopTextNode() : nullptr;
    ASSERT_NE(node, nullptr);
    // Shows that there is something to save, so that the clean state after Ctrl+S can be put down
    // to the shortcut.
    ASSERT_TRUE(App()->GetWorkingDocument()->IsDocumentDirty());
    QTest::keyClick(canvas, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(App()->GetWorkingDocument()->IsDocumentDirty());
    EXPECT_TRUE(QFileInfo::exists(saveTo + ".qvpd"));
    // Had the key gone into the text as a letter, this would read "His".
    EXPECT_EQ(AllTextOf(*node->GetTextLayer()), UT_String("Hi"));
    QTest::keyClick(canvas, Qt::Key_Escape);
}
