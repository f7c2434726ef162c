/*
 * Checks how the timeline ties its three panes together, and how the Qt frame around them lays
 * them out and passes on commands. The first tests run on recording platforms without windows: a
 * change is made in one view, a notification is sent by hand, and the other views are read. The
 * later ones build the real splitter and dock window around one command handler, which the test
 * creates first and deletes last. The dock's slots are called by name, and a recording target
 * shows which operation each one reaches.
 */
#include "GUI/Timeline/Base/TL_CommandHandlerQT.h"
#include "GUI/TimelineControls/TL_BasicWindowQT.h"
#include "GUI/TimelineControls/TL_DockWindow.h"
#include "GUI/TimelineControls/TL_DockWindowQT.h"
#include "GUI/TimelineControls/TL_SplitterWindowQT.h"
#include "GUI/TimelineControls/TL_GraphicToolbox.h"
#include "GUI/TimelineControls/TL_Timeline.h"
#include "GUI/TimelineControls/tests/TL_PaneTestSupport.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/Commands/GUT_NullTarget.h"

#include <QApplication>
#include <QTest>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The splitter over recording platforms.
class RecordingSplitter : public TL_SplitterWindowImplementation
{
public:
    // Kept in the order the timeline asks for them; index 1 belongs to the extra tracks view.
    // These are plain pointers for looking at, and the splitter deletes none of them.
    std::vector<RecordingPlatform*> panes;
    TL_BasicWindowImplementation* CreateBasicWindowImplementation() override
    {
        panes.push_back(new RecordingPlatform);
        return panes.back();
    }
    void SetVisible(bool) override {}
    void ShowBasicWindow(int, bool) override {}
};

// Counts the requests to adjust the playback range, from construction on, and carries none of them
// out.
class SplitTimeline : public TL_Timeline
{
public:
    using TL_Timeline::TL_Timeline;
    void AdjustPlaybackRange(bool) override { ++adjusts; }
    int adjusts = 0;
};

// A timeline over 60 rows of 5 frames, attached and sized before the test body runs. The members
// are built in the order they are declared, so the splitter exists when the timeline takes it, and
// the list outlives the timeline that points to it.
class TimelineFixture : public ::testing::Test
{
protected:
    TimelineFixture()
    {
        for (int i = 0; i < 60; ++i)
            list.Add(0, 0, 5);
        timeline.SetLayerList(&list);
        // The recording platforms bring no resize events, so each view is told its size by hand.
        // The casts give the braced list one element type; with mixed view types it could not be
        // deduced.
        for (TL_BasicWindow* view : {static_cast<TL_BasicWindow*>(&timeline.GetLayersView()),
                                     static_cast<TL_BasicWindow*>(&timeline.GetTracksView()),
                                     static_cast<TL_BasicWindow*>(&timeline.GetExtraTracksView())})
            view->OnSizeChanged();
    }
    RecordingLayerList list;
    RecordingSplitter* splitter = new RecordingSplitter;
    SplitTimeline timeline{splitter};
};

// Every forwarded operation, by name.
class RecordingDockTarget : public TL_DockCommandTarget
{
public:
    std::vector<std::string> calls;
    void OnCut() override { calls.push_back("OnCut"); }
    void OnUpdateCut(GUT_CmdUI* ui) override { Update("OnUpdateCut", ui); }
    void OnCopy() override { calls.push_back("OnCopy"); }
    void OnUpdateCopy(GUT_CmdUI* ui) override { Update("OnUpdateCopy", ui); }
    void OnPaste() override { calls.push_back("OnPaste"); }
    void OnUpdatePaste(GUT_CmdUI* ui) override { Update("OnUpdatePaste", ui); }
    void OnDelete() override { calls.push_back("OnDelete"); }
    void OnUpdateDelete(GUT_CmdUI* ui) override { Update("OnUpdateDelete", ui); }
    void OnCutSpecial() override { calls.push_back("OnCutSpecial"); }
    void OnUpdateCutSpecial(GUT_CmdUI* ui) override { Update("OnUpdateCutSpecial", ui); }
    void OnPasteSpecial() override { calls.push_back("OnPasteSpecial"); }
    void OnUpdatePasteSpecial(GUT_CmdUI* ui) override { Update("OnUpdatePasteSpecial", ui); }
    void OnPasteSpecialAgain() override { calls.push_back("OnPasteSpecialAgain"); }
    void OnUpdatePasteSpecialAgain(GUT_CmdUI* ui) override { Update("OnUpdatePasteSpecialAgain", ui); }
    // Has no update counterpart, so the table of commands further down is one entry longer than
    // the table of updates.
    void OnSelectAll() override { calls.push_back("OnSelectAll"); }
    void OnDeselectAll() override { calls.push_back("OnDeselectAll"); }
    void OnUpdateDeselectAll(GUT_CmdUI* ui) override { Update("OnUpdateDeselectAll", ui); }
    void OnZoomIn() override { calls.push_back("OnZoomIn"); }
    void OnUpdateZoomIn(GUT_CmdUI* ui) override { Update("OnUpdateZoomIn", ui); }
    void OnZoomOut() override { calls.push_back("OnZoomOut"); }
    void OnUpdateZoomOut(GUT_CmdUI* ui) override { Update("OnUpdateZoomOut", ui); }

private:
    // Notes the call and also enables the item, which lets a test see that the target's answer
    // travels back through the same object.
    void Update(const char* name, GUT_CmdUI* ui)
    {
        calls.push_back(name);
        ui->SetEnabled(true);
    }
};

// The real Qt frames over a timeline.
class QtTimeline : public TL_Timeline
{
public:
    using TL_Timeline::TL_Timeline;
    void AdjustPlaybackRange(bool) override {}
};

} // namespace

TEST_F(TimelineFixture, a_paint_of_any_pane_brings_the_list_up_to_date_once_first)
{
    for (TL_BasicWindow* view : {static_cast<TL_BasicWindow*>(&timeline.GetLayersView()),
                                 static_cast<TL_BasicWindow*>(&timeline.GetTracksView()),
                                 static_cast<TL_BasicWindow*>(&timeline.GetExtraTracksView())}) {
        // Cleared for each pane, so that an update caused by the pane before cannot count for this
        // one.
        list.calls.clear();
        QWidget palette;
        QImage image(50, 50, QImage::Format_RGB32);
        // Declared after the image and so destroyed before it, as a painter must stop before its
        // device goes.
        QPainter painter(&image);
        TL_GraphicToolbox toolbox(&painter, &palette);
        view->OnPaint(&toolbox, UT_Rect(0, 0, 50, 50));
        // Guards the front() below, which has no meaning on an empty list.
        ASSERT_FALSE(list.calls.empty());
        EXPECT_EQ(list.calls.front(), "Update 0");
        EXPECT_EQ(std::count(list.calls.begin(), list.calls.end(), "Update 0"), 1);
    }
}

TEST_F(TimelineFixture, scrolling_the_current_frame_and_the_range_reach_every_pane)
{
    // The three views have no platform bars: positions go through their
    // own setters and reach the others through the timeline.
    TL_LayersView& layers = timeline.GetLayersView();
    TL_TracksView& tracks = timeline.GetTracksView();
    TL_TracksView& extra = timeline.GetExtraTracksView();

    // The setter changes this view alone; notification 2 is what makes the timeline hand the frame
    // to the other two.
    extra.SetCurrentFrame(17, false);
    extra.NotifyListeners(2);
    EXPECT_EQ(tracks.GetCurrentFrame(), 17);
    EXPECT_EQ(layers.GetCurrentFrame(), 17);

    // Hidden, the extra view takes the start without a repaint.
    auto* extraPlatform = splitter->panes[1];
    // Emptied here so that what is found later comes from the change of start alone.
    extraPlatform->invalidated.clear();
    tracks.SetStartFrameRange(4, false);
    tracks.NotifyListeners(0);
    EXPECT_EQ(extra.GetStartFrameRange(), 4);
    EXPECT_TRUE(extraPlatform->invalidated.empty());

    // The split button shows the extra view, then hides it.
    EXPECT_FALSE(timeline.IsExtraTracksViewShown());
    // 4 pixels from the right edge and 10 down is on the split button, beside the ruler. The
    // second press at the same point undoes the first.
    tracks.OnLeftButtonDown(tracks.GetWidth() - 4, 10, PL_Keyboard::Flags(false));
    EXPECT_TRUE(timeline.IsExtraTracksViewShown());
    EXPECT_FALSE(extraPlatform->invalidated.empty()) << "shown, it repaints with the new values";
    tracks.OnLeftButtonDown(tracks.GetWidth() - 4, 10, PL_Keyboard::Flags(false));
    EXPECT_FALSE(timeline.IsExtraTracksViewShown());

    // A free range switched in the main view is adjusted by the document.
    tracks.SetPlaybackRangeFree(true, false);
    tracks.NotifyListeners(0);
    EXPECT_TRUE(extra.IsPlaybackRangeFree());
    // The count runs from construction, so this one request leaves none for the frame, the start
    // or the two presses above.
    EXPECT_EQ(timeline.adjusts, 1);
}

TEST_F(TimelineFixture, attaching_the_same_list_twice_leaves_one_listener)
{
    timeline.SetLayerList(&list);
    timeline.SetLayerList(&list);
    // Taken after the attachments, so the comparison covers the notification alone. The fixture
    // had already attached the list once, which makes three attachments in all; a listener left
    // behind by any of them would raise the count of adjustments above 1.
    const int before = list.updates;
    list.NotifyListeners(0);
    EXPECT_EQ(list.GetLayersView(), &timeline.GetLayersView());
    EXPECT_EQ(list.GetTracksView(), &timeline.GetTracksView());
    // One re-attach: the list heard nothing twice.
    EXPECT_EQ(list.updates, before);
    EXPECT_EQ(timeline.adjusts, 1) << "a fitted range is adjusted once";
}

TEST(TL_SplitterWindowQT, panes_keep_their_width_and_one_hides_at_a_time)
{
    auto* handler = new TL_CommandHandlerQT;
    auto* qtSplitter = new TL_SplitterWindowQT(handler);
    QtTimeline timeline(qtSplitter);
    // Done before the dock builds the real splitter, so the request has to be remembered and
    // applied then.
    qtSplitter->ShowBasicWindow(1, false);
    TL_DockWindow dock(new TL_DockWindowQT(handler, nullptr));
    dock.SetReference(&timeline);
    dock.Create();
    auto* frame = static_cast<TL_QTDockWnd*>(dock.GetImplementation()->GetNativeWindow());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->objectName(), QStringLiteral("timeline"));
    TL_QTSplitterWnd* splitter = qtSplitter->GetSplitter();
    ASSERT_EQ(frame->centralWidget(), splitter);
    ASSERT_EQ(splitter->count(), 3);
    frame->resize(900, 300);
    frame->show();
    QApplication::processEvents();
    EXPECT_TRUE(splitter->widget(1)->isHidden()) << "hidden as the splitter was built";
    // Refused, because pane 1 is already hidden and hiding another would leave a single pane.
    qtSplitter->ShowBasicWindow(2, false);
    EXPECT_FALSE(splitter->widget(2)->isHidden()) << "one pane at a time";
    // Showing brings back whichever pane is hidden: the call names pane 0, which was visible all
    // along, and pane 1 returns.
    qtSplitter->ShowBasicWindow(0, true);
    EXPECT_FALSE(splitter->widget(1)->isHidden());
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(splitter->isCollapsible(i));
        EXPECT_GE(splitter->widget(i)->minimumWidth(), 200);
    }
    QApplication::processEvents();
    // Measured once the three panes have been laid out. The frame then grows from 900 to 1200, and
    // the 300 extra pixels must go to the other two.
    const int first = splitter->widget(0)->width();
    frame->resize(1200, 300);
    QApplication::processEvents();
    EXPECT_EQ(splitter->widget(0)->width(), first) << "the first pane keeps its width";
    // Asks for far less than the minimum; the splitter holds each pane at 200 or more.
    splitter->setSizes({10, 10, 10});
    for (int i = 0; i < 3; ++i)
        EXPECT_GE(splitter->widget(i)->width(), 200);
    // The timeline and the dock are locals and are still alive here, so both must stand the
    // handler going first.
    delete handler;
}

TEST(TL_QTDockWnd, every_slot_forwards_and_without_a_target_updates_disable)
{
    auto* handler = new TL_CommandHandlerQT;
    EXPECT_EQ(handler->objectName(), QStringLiteral("TimeLine"));
    auto* qtSplitter = new TL_SplitterWindowQT(handler);
    QtTimeline timeline(qtSplitter);
    TL_DockWindow dock(new TL_DockWindowQT(handler, nullptr));
    dock.SetReference(&timeline);
    dock.Create();
    auto* frame = static_cast<TL_QTDockWnd*>(dock.GetImplementation()->GetNativeWindow());
    frame->show();
    QApplication::processEvents();

    // No target: nothing happens and the updates disable.
    GUT_CmdUI ui;
    // Set to true first, so that finding it false is the frame's doing and not the starting state.
    ui.SetEnabled(true);
    QMetaObject::invokeMethod(frame, "updateCut", Q_ARG(GUT_CmdUI*, &ui));
    EXPECT_FALSE(ui.IsEnabled());
    // Nothing is expected in return; the point is that a command without a target comes back
    // quietly.
    QMetaObject::invokeMethod(frame, "cut");

    RecordingDockTarget target;
    // The target is set on the handler after the frame was built, and the frame's slots must reach
    // it all the same.
    handler->SetDockTarget(&target);
    // Pairs a slot's name on the frame with the operation it must call. The two often differ:
    // OnClear leads to OnDelete. invokeMethod looks the slot up by name at run time, so a renamed
    // slot shows up here and not when compiling.
    const std::vector<std::pair<const char*, const char*>> commands = {
        {"cut", "OnCut"},
        {"copy", "OnCopy"},
        {"paste", "OnPaste"},
        {"OnClear", "OnDelete"},
        {"OnEditCutSpecial", "OnCutSpecial"},
        {"OnEditPasteSpecial", "OnPasteSpecial"},
        {"OnEditPasteSpecialAgain", "OnPasteSpecialAgain"},
        {"selectAll", "OnSelectAll"},
        {"deselect", "OnDeselectAll"},
        {"OnCanvasZoomIn", "OnZoomIn"},
        {"OnCanvasZoomOut", "OnZoomOut"}};
    for (const auto& [slot, operation] : commands) {
        // With the record emptied each round, comparing the whole vector also proves that the slot
        // made no second call.
        target.calls.clear();
        ASSERT_TRUE(QMetaObject::invokeMethod(frame, slot)) << slot;
        EXPECT_EQ(target.calls, std::vector<std::string>{operation}) << slot;
    }
    const std::vector<std::pair<const char*, const char*>> updates = {
        {"updateCut", "OnUpdateCut"},
        {"updateCopy", "OnUpdateCopy"},
        {"updatePaste", "OnUpdatePaste"},
        {"OnUpdateClear", "OnUpdateDelete"},
        {"OnUpdateEditCutSpecial", "OnUpdateCutSpecial"},
        {"OnUpdateEditPasteSpecial", "OnUpdatePasteSpecial"},
        {"OnUpdateEditPasteSpecialAgain", "OnUpdatePasteSpecialAgain"},
        {"updateDeselect", "OnUpdateDeselectAll"},
        {"OnUpdateCanvasZoomIn", "OnUpdateZoomIn"},
        {"OnUpdateCanvasZoomOut", "OnUpdateZoomOut"}};
    for (const auto& [slot, operation] : updates) {
        target.calls.clear();
        // A new item for each slot, so that the enabled state of one cannot carry over to the
        // next.
        GUT_CmdUI enabled;
        ASSERT_TRUE(QMetaObject::invokeMethod(frame, slot, Q_ARG(GUT_CmdUI*, &enabled))) << slot;
        EXPECT_EQ(target.calls, std::vector<std::string>{operation}) << slot;
        EXPECT_TRUE(enabled.IsEnabled()) << slot;
    }

    // With a pane focused the routing finds the frame for the edit and
    // zoom slots.
    auto* pane = static_cast<TL_BasicWindowQT*>(timeline.GetTracksView().Implementation())->GetWidget();
    // SLOT() yields a full signature with Qt's marker in front, the form wanted here, unlike the
    // bare names given to invokeMethod above.
    for (const char* slot : {SLOT(cut()), SLOT(OnClear()), SLOT(OnCanvasZoomIn())})
        EXPECT_EQ(GUT_NullTarget::FindReceiverFromFocus(pane, slot), frame) << slot;
    pane->setFocus();
    QMetaObject::invokeMethod(frame, "OnEditPasteSpecial");
    // Pasting should take the focus from the pane to the frame. Focus needs an active window,
    // which a test run may not get, so an inactive one passes as well.
    EXPECT_TRUE(frame->hasFocus() || QApplication::focusWidget() == frame || !frame->isActiveWindow());
    // The target is a local of the test, so the handler lets go of it before either is destroyed.
    handler->SetDockTarget(nullptr);
    delete handler;
}
