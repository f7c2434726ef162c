/*
 * Opens the real timeline window of a project and checks it by sending mouse and wheel events to
 * its panes and reading pixels back from grabbed images. Expected positions are worked out from
 * the ruler's cell width, the ruler height and the row height, and most colours from the widget's
 * palette. The first test is one long sequence: each step starts from the zoom, split and current
 * frame that the step before it left. The other tests check that the panes go away with their
 * project, and that edit and zoom commands pass from a focused pane to the dock frame and on to
 * its command target.
 */
#include "GUI/Application/tests/Shell/ShellTimeline.h"
#include "GUI/Timeline/TL_LumwickLayerList.h"
#include "GUI/Timeline/TL_LumwickTimeline.h"
#include "GUI/TimelineControls/TL_BasicWindowQT.h"
#include "GUI/TimelineControls/TL_DockWindowQT.h"
#include "GUI/TimelineControls/TL_SplitterWindowQT.h"
#include "GUI/Timeline/Base/TL_CommandHandlerQT.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/Commands/GUT_NullTarget.h"
#include "GUI/Windows/QUI_LayoutManagerInterface.h"

#include <QApplication>
#include <QDockWidget>
#include <QMainWindow>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records what the dock frame forwards.
class ShellDockTarget : public TL_DockCommandTarget
{
public:
    // Kept in the order of the calls and compared as a whole, so a repeated or unexpected command
    // fails the test too.
    std::vector<std::string> calls;
    void OnCut() override { calls.push_back("OnCut"); }
    // The update handlers enable their commands whatever is selected, so a command can be
    // triggered without first preparing cells in the timeline.
    void OnUpdateCut(GUT_CmdUI* ui) override { ui->SetEnabled(true); }
    void OnCopy() override { calls.push_back("OnCopy"); }
    void OnUpdateCopy(GUT_CmdUI* ui) override { ui->SetEnabled(true); }
    void OnPaste() override { calls.push_back("OnPaste"); }
    void OnUpdatePaste(GUT_CmdUI* ui) override { ui->SetEnabled(true); }
    void OnDelete() override { calls.push_back("OnDelete"); }
    void OnUpdateDelete(GUT_CmdUI* ui) override { ui->SetEnabled(true); }
    void OnCutSpecial() override { calls.push_back("OnCutSpecial"); }
    void OnUpdateCutSpecial(GUT_CmdUI* ui) override { ui->SetEnabled(true); }
    void OnPasteSpecial() override { calls.push_back("OnPasteSpecial"); }
    void OnUpdatePasteSpecial(GUT_CmdUI* ui) override { ui->SetEnabled(true); }
    void OnPasteSpecialAgain() override { calls.push_back("OnPasteSpecialAgain"); }
    void OnUpdatePasteSpecialAgain(GUT_CmdUI* ui) override { ui->SetEnabled(true); }
    void OnSelectAll() override { calls.push_back("OnSelectAll"); }
    void OnDeselectAll() override { calls.push_back("OnDeselectAll"); }
    void OnUpdateDeselectAll(GUT_CmdUI* ui) override { ui->SetEnabled(true); }
    void OnZoomIn() override { calls.push_back("OnZoomIn"); }
    void OnUpdateZoomIn(GUT_CmdUI* ui) override { ui->SetEnabled(true); }
    void OnZoomOut() override { calls.push_back("OnZoomOut"); }
    void OnUpdateZoomOut(GUT_CmdUI* ui) override { ui->SetEnabled(true); }
};

class TimelineViewsTest : public ShellProjectTest
{
protected:
    // Dereferences the application's pointer, which is null between closing one project and
    // opening the next. Use it only while a project is open.
    TL_LumwickTimeline& Timeline() const { return *App()->Timeline(); }
    static TL_QTDockWnd* Frame() { return shell_timeline::Frame(); }
    static QWidget* Pane(TL_BasicWindow& view) { return shell_timeline::Pane(view); }
    static QRgb Rgb(int r, int g, int b) { return qRgb(r, g, b); }
    static int PaneWidgetCount()
    {
        // Goes through the application's whole widget list, so a hidden pane, or one that has lost
        // its parent, is counted as well.
        int count = 0;
        for (QWidget* widget : QApplication::allWidgets())
            if (qobject_cast<TL_QTWindowWidget*>(widget))
                ++count;
        return count;
    }
    void ShowTimeline() const
    {
        // The helper is shared and has no access to the fixture's Trigger, so it gets it as a
        // callback.
        shell_timeline::Show(App(), [this](const char* id) { Trigger(id); });
    }
};

} // namespace

TEST_F(TimelineViewsTest, the_timeline_window_shows_scrolls_zooms_splits_and_moves_the_current_frame)
{
    // The window holds the real panes in the dock frame's splitter.
    ShowTimeline();
    TL_QTDockWnd* frame = Frame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    auto* splitter = qobject_cast<TL_QTSplitterWnd*>(frame->centralWidget());
    ASSERT_NE(splitter, nullptr);
    ASSERT_EQ(splitter->count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(qobject_cast<TL_QTWindowWidget*>(splitter->widget(i)), nullptr) << i;
    TL_LayersView& layersView = Timeline().GetLayersView();
    TL_TracksView& tracksView = Timeline().GetTracksView();
    TL_TracksView& extraView = Timeline().GetExtraTracksView();
    QWidget* layers = Pane(layersView);
    QWidget* tracks = Pane(tracksView);
    QWidget* extra = Pane(extraView);
    ASSERT_TRUE(layers && tracks && extra);
    // The extra pane lies between the layers and the main tracks, although it is hidden at first.
    EXPECT_EQ(splitter->widget(0), layers);
    EXPECT_EQ(splitter->widget(1), extra);
    EXPECT_EQ(splitter->widget(2), tracks);
    EXPECT_FALSE(extra->isVisible()) << "the extra tracks view starts hidden";
    EXPECT_GE(layers->width(), 200);
    EXPECT_GE(tracks->width(), 200);

    // The rows of the open scene, the ruler, the red line at frame 1, the
    // zoom thumb, the split button and the header icons.
    TL_LumwickLayerList& list = *Timeline().GetLayerList();
    ASSERT_GE(list.GetNumberOfLayers(), 2);
    QImage shot = tracks->grab().toImage();
    const QPalette palette = tracks->palette();
    const QRgb face = palette.color(QPalette::Button).rgb();
    const QRgb shadow = palette.color(QPalette::Dark).rgb();
    // Not const, because the zoom step below changes the width and later positions must follow it.
    int cw = tracksView.GetRuler().GetCellWidth();
    EXPECT_EQ(cw, 8);
    // A tick is the last pixel of its frame's column. With cells of 8 pixels frame 10 ends at x
    // 79, and x 76 on the next line is inside the same column.
    EXPECT_EQ(shot.pixel(10 * cw - 1, 18), shadow) << "the tick of frame 10";
    EXPECT_NE(shot.pixel(10 * cw - 4, 18), shadow) << "between two ticks";
    const int rowsTop = TL_TracksView::kRulerHeight;
    // The line stands (cw - 2) / 2 pixels into its column: x 3 for the first frame with cells of 8
    // pixels.
    EXPECT_EQ(shot.pixel((cw - 2) / 2, rowsTop + 5), Rgb(255, 0, 0)) << "the current-frame line";
    // Past the camera peg's bar over the second row's first frames.
    EXPECT_EQ(shot.pixel(19 * cw + 2, rowsTop + 25), face) << "every tenth column is shaded";
    // The same row at x 122, in the sixteenth column, which has no shading and so shows the row's
    // own colour.
    EXPECT_EQ(shot.pixel(15 * cw + 2, rowsTop + 19 + 5), Rgb(237, 243, 254)) << "an odd row's fill";
    TL_TimelineBar& zoom = tracksView.GetZoomBar();
    // The selector's value is used as a percentage of a 48 pixel path: a value of 50 puts the
    // thumb 24 pixels along. The positions of the bar and its selector are added because each is
    // relative to what holds it.
    const int thumbX = zoom.GetPositionX() + zoom.GetSelector().GetPositionX() + zoom.GetSelector().GetCurrentValue() *
                                                                                    48 / 100;
    const int thumbY = tracksView.GetScrollControl().GetPositionY() + zoom.GetPositionY() +
                       zoom.GetSelector().GetPositionY();
    EXPECT_EQ(shot.pixel(thumbX + 8, thumbY + 5), palette.color(QPalette::Shadow).rgb()) << "the thumb's dark edge";
    // The ruler's viewport ends where the split button begins, so its width is also the x of the
    // button's first pixel.
    const int split = tracksView.GetRulerViewport().GetWidth();
    EXPECT_EQ(split, tracks->width() - TL_TracksView::kSplitButtonWidth);
    EXPECT_EQ(shot.pixel(split, 0), palette.color(QPalette::Light).rgb()) << "the raised split button";
    const QImage header = layers->grab().toImage();
    const int eyeX = layersView.IconX(TL_LayersView::eShowAll);
    // One pixel that differs from the background in this 12 by 14 area is enough, so the check
    // doesn't depend on the exact shape of the icon.
    bool iconDrawn = false;
    for (int x = eyeX; x < eyeX + 12; ++x)
        for (int y = 4; y < 18; ++y)
            iconDrawn = iconDrawn || header.pixel(x, y) != palette.color(QPalette::Button).rgb();
    EXPECT_TRUE(iconDrawn) << "the eye icon of the header";

    // Ctrl + wheel over the tracks spreads the frames: frame 10's tick moves.
    {
        const QPointF at(200, 60);
        // An angle of 120 is one notch of an ordinary wheel. With Ctrl held, that one notch widens
        // the cells from 8 to 9 pixels.
        QWheelEvent wheel(at, tracks->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(tracks, &wheel);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(tracksView.GetRuler().GetCellWidth(), 9);
    shot = tracks->grab().toImage();
    // The tick is now at 10 * 9 - 1 = 89 instead of 79. The next line still uses the old width to
    // show that the earlier place is empty.
    EXPECT_EQ(shot.pixel(10 * 9 - 1, 18), shadow) << "frame 10's tick moved right by ten pixels";
    EXPECT_NE(shot.pixel(10 * cw - 1, 18), shadow);
    cw = 9;

    // A plain wheel scrolls the rows, never the zoom.
    {
        const QPointF at(200, 60);
        // One notch the other way and without Ctrl. If it were taken for a zoom, the width would
        // no longer be 9.
        QWheelEvent wheel(at, tracks->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(tracks, &wheel);
    }
    EXPECT_EQ(tracksView.GetRuler().GetCellWidth(), 9);

    // The split button shows the extra tracks view, and hides it again.
    QTest::mouseClick(tracks, Qt::LeftButton, Qt::NoModifier, QPoint(split + 8, 10));
    QCoreApplication::processEvents();
    EXPECT_TRUE(Timeline().IsExtraTracksViewShown());
    EXPECT_TRUE(extra->isVisible());
    EXPECT_GE(extra->width(), 200);

    // Dragging the red marker to column 12 moves the scene's current frame
    // and the line of both tracks views.
    QTest::mousePress(tracks, Qt::LeftButton, Qt::NoModifier, QPoint(3 * cw + 2, 8));
    QTest::mouseMove(tracks, QPoint(8 * cw + 2, 8));
    QTest::mouseMove(tracks, QPoint(12 * cw + 2, 8));
    QTest::mouseRelease(tracks, Qt::LeftButton, Qt::NoModifier, QPoint(12 * cw + 2, 8));
    QCoreApplication::processEvents();
    EXPECT_EQ(tracksView.GetCurrentFrame(), 12);
    EXPECT_EQ(extraView.GetCurrentFrame(), 12);
    // The frame is checked in both views and in the shared iterator, since a drag in one pane has
    // to reach the scene and come back to the other pane.
    EXPECT_EQ(AS_GlobalCellIteratorObservable::GetInstance().GetCurrentFrame(), 12);
    shot = tracks->grab().toImage();
    // 12 * 9 + 3 puts the line at x 111, and its old place at the first frame must be free again.
    EXPECT_EQ(shot.pixel(12 * cw + (cw - 2) / 2, rowsTop + 5), Rgb(255, 0, 0));
    EXPECT_NE(shot.pixel((cw - 2) / 2, rowsTop + 5), Rgb(255, 0, 0)) << "the line left frame 1";
    const QImage extraShot = extra->grab().toImage();
    // The extra view has a ruler of its own, so its cell width is read here and not assumed to be
    // the 9 of the zoomed view.
    const int extraCw = extraView.GetRuler().GetCellWidth();
    EXPECT_EQ(extraShot.pixel(12 * extraCw + (extraCw - 2) / 2, rowsTop + 5), Rgb(255, 0, 0));

    // The tracks view gave the extra view room: its button moved.
    const int splitNow = tracksView.GetRulerViewport().GetWidth();
    EXPECT_EQ(splitNow, tracks->width() - TL_TracksView::kSplitButtonWidth);
    QTest::mouseClick(tracks, Qt::LeftButton, Qt::NoModifier, QPoint(splitNow + 8, 10));
    QCoreApplication::processEvents();
    EXPECT_FALSE(Timeline().IsExtraTracksViewShown());
    EXPECT_FALSE(extra->isVisible());

    // A press on a row's track selects its cell there, as the rows show.
    QTest::mouseClick(tracks, Qt::LeftButton, Qt::NoModifier, QPoint(3 * cw + 2, rowsTop + 19 + 5));
    TL_Selection selection = list.GetSelection();
    EXPECT_TRUE(selection.IsLayerIncluded(1));
    EXPECT_EQ(AS_GlobalCellIteratorObservable::GetInstance().GetCurrentFrame(), 3);
    EXPECT_EQ(tracksView.GetCurrentFrame(), 3) << "the timeline follows the scene";
}

TEST_F(TimelineViewsTest, closing_projects_leaves_no_timeline_pane_behind)
{
    ShowTimeline();
    EXPECT_GE(PaneWidgetCount(), 3);
    // The second round closes a project that was opened after a full close, so a pane left over
    // from reopening would be noticed as well.
    for (int round = 0; round < 2; ++round) {
        {
            // Has its own scope, so it covers the closing alone and is gone before the next
            // project is opened.
            ShellBoxes discard;
            App()->CloseWorkingDoc(false);
        }
        App()->ResetQuit();
        // A widget released with deleteLater stays in the widget list until this event is
        // delivered, so the count of 0 below depends on it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(PaneWidgetCount(), 0) << round;
        // Asks the application directly, because the fixture's Timeline() would dereference this
        // null pointer.
        EXPECT_EQ(App()->Timeline(), nullptr);
        App()->OnFileNewIndirect();
        ASSERT_NE(App()->GetWorkingDocument(), nullptr);
        EXPECT_EQ(PaneWidgetCount(), 3);
    }
    // The fixture's pointer dates from the project closed in the first round, so it is moved to
    // the one now open before the fixture is used again.
    set = App()->GetWorkingDocument()->GetAnimationSet();
}

TEST_F(TimelineViewsTest, edit_and_zoom_commands_reach_the_dock_frame_while_a_pane_has_the_focus)
{
    ShowTimeline();
    TL_QTDockWnd* frame = Frame();
    ASSERT_NE(frame, nullptr);
    QWidget* tracks = Pane(Timeline().GetTracksView());
    QWidget* top = frame->window();
    // A widget gets the keyboard focus only inside the active window, so the window is activated
    // before the pane asks for it.
    QApplication::setActiveWindow(top);
    tracks->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    for (const char* slot : {SLOT(cut()), SLOT(OnClear()), SLOT(OnCanvasZoomIn()), SLOT(OnEditCutSpecial()),
                             SLOT(OnEditPasteSpecialAgain())})
        EXPECT_EQ(GUT_NullTarget::FindReceiverFromFocus(tracks, slot), frame) << slot;
    // From here on the commands are routed by the real focus, so the rest has no meaning without
    // it.
    if (QApplication::focusWidget() != tracks)
        GTEST_SKIP() << "the platform gives no keyboard focus";
    // The document's handler is the frame's target: Cut follows the timeline's selection.
    EXPECT_EQ(Enabled("editCut"), App()->Timeline()->GetLayerList()->IsCutCellsPossible());
    EXPECT_EQ(Enabled("editCutSpecial"), App()->Timeline()->GetLayerList()->IsCutCellsPossible());

    ShellDockTarget target;
    frame->SetCommandTarget(&target);
    // Cut is enabled now whatever the selection, which shows that update requests reach the new
    // target as well as the commands.
    EXPECT_TRUE(Enabled("editCut"));
    Trigger("editCut");
    Trigger("canvasZoomIn");
    Trigger("editCutSpecial");
    // A special command leaves the focus on the frame, so it is given back to the pane to make the
    // next command start there again.
    tracks->setFocus(Qt::OtherFocusReason);
    Trigger("editPasteSpecialAgain");
    EXPECT_EQ(target.calls, (std::vector<std::string>{"OnCut", "OnZoomIn", "OnCutSpecial", "OnPasteSpecialAgain"}));
    EXPECT_EQ(QApplication::focusWidget(), frame) << "the frame takes the focus after a special command";
    // The target is a local object, so the frame has to let go of it before it is destroyed.
    frame->SetCommandTarget(nullptr);
}
