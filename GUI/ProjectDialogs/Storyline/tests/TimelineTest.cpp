/*
 * Checks the timeline and its ruler in three ways: the boxes computed from frames, the pixels
 * painted into an image, and the reaction to mouse events made up by hand. Build lays out a
 * project at zoom 5, so a frame is 5 pixels wide unless a test sets another zoom. Timeline frames
 * count the blanks of the transitions as well as the scenes, whereas the global cell iterator
 * counts within the current scene, and several expectations convert between the two. Changes
 * written directly into a transition need refreshContent before the boxes show them.
 */
#include "GUI/ProjectDialogs/Storyline/SQ_TransitionTimelineWidget.h"
#include "GUI/ProjectDialogs/Storyline/tests/StorylineFixture.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_SceneTransition.h"

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class TimelineTest : public StorylineTest
{
protected:
    void Build(const std::vector<int>& frames, const std::vector<std::string>& names = {})
    {
        Make(frames, names);
        view = std::make_unique<QGraphicsView>();
        view->setFrameShape(QFrame::NoFrame);
        view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Deletes the timeline and ruler of an earlier Build. The scene owns both from addItem on,
        // so the raw pointers are simply overwritten below.
        scene.clear();
        view->setScene(&scene);
        timeline = new SQ_TransitionTimelineWidget(view.get());
        ruler = new SQ_StorylineTimingControl(view.get(), timeline, SQ_StorylineTimingControl::eRuler);
        ruler->setPos(0, -34);
        scene.addItem(ruler);
        scene.addItem(timeline);
        timeline->refreshContent(project.get());
        timeline->setZoom(5);
        view->resize(1200, 200);
        view->show();
    }
    // The item painted alone, one image pixel a scene unit, from (0, -40).
    QImage Painted(QGraphicsItem& item) const
    {
        // Image row 40 is scene y 0, so tests add 40 to a y on the timeline. The ruler, placed at
        // -34, starts at row 6, which they write as 40 - 34.
        QImage image(1400, 100, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.translate(0, 40);
        painter.translate(item.pos());
        // Called with neither option nor widget, so the paint methods of both items must do
        // without them.
        item.paint(&painter, nullptr, nullptr);
        return image;
    }
    // A press, move and release on the ruler at those x positions.
    void Drag(int from, int to)
    {
        QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
        press.setScenePos(QPointF(from, -20));
        // An event sent by hand is not mapped to the item, so both positions are filled in: scene
        // y -20 is 14 below the ruler's top at -34. The move and the release carry scene positions
        // only.
        press.setPos(QPointF(from, 14));
        press.setButton(Qt::LeftButton);
        scene.sendEvent(ruler, &press);
        QGraphicsSceneMouseEvent move(QEvent::GraphicsSceneMouseMove);
        move.setScenePos(QPointF(to, -20));
        move.setButtons(Qt::LeftButton);
        scene.sendEvent(ruler, &move);
        QGraphicsSceneMouseEvent release(QEvent::GraphicsSceneMouseRelease);
        release.setScenePos(QPointF(to, -20));
        release.setButton(Qt::LeftButton);
        scene.sendEvent(ruler, &release);
    }
    // Only a press is sent, so selecting must not wait for the release. The timeline stays at the
    // scene's origin, which makes scene and item positions the same.
    void Click(QPointF at)
    {
        QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
        press.setScenePos(at);
        press.setPos(at);
        press.setButton(Qt::LeftButton);
        scene.sendEvent(timeline, &press);
    }

    // Declared before the view, so it is destroyed after it; its items go with it, while the
    // project in the base still exists.
    QGraphicsScene scene;
    std::unique_ptr<QGraphicsView> view;
    SQ_TransitionTimelineWidget* timeline = nullptr;
    SQ_StorylineTimingControl* ruler = nullptr;
};

// Tells untouched background from paint, allowing a few steps below full white.
bool IsWhite(QRgb pixel)
{
    return qRed(pixel) > 250 && qGreen(pixel) > 250 && qBlue(pixel) > 250;
}

} // namespace

TEST_F(TimelineTest, one_scene_between_the_default_fades_is_laid_out_on_frames_and_pixels)
{
    Build({24});
    ASSERT_EQ(timeline->TransitionBoxes().size(), 2u);
    ASSERT_EQ(timeline->SceneBoxes().size(), 1u);
    const auto& opening = timeline->TransitionBoxes()[0];
    const auto& box = timeline->SceneBoxes()[0];
    const auto& closing = timeline->TransitionBoxes()[1];
    EXPECT_EQ(opening.first, 0);
    // An end is the frame after the last one. Of the fade's 18 frames, 12 lie before the scene and
    // 6 overlap its start.
    EXPECT_EQ(opening.end, 18);
    EXPECT_TRUE(opening.opening);
    EXPECT_EQ(box.first, 12);
    EXPECT_EQ(box.end, 36);
    EXPECT_EQ(closing.first, 30) << "6 frames before the scene's end";
    EXPECT_EQ(closing.end - closing.first, 18);
    EXPECT_TRUE(closing.closing);
    // 12 + 24 + 12: the overlapping parts of the fades add no length.
    EXPECT_EQ(timeline->getNFrames(), 48);
    // Left and right from frames and zoom 5; the scene box fits between its
    // transitions' boxes.
    EXPECT_EQ(opening.box, QRect(QPoint(0, 5), QPoint(89, 44)));
    // The scene's frames 12 to 36 would cover x 60 to 179; the 6 frames shared with a fade on
    // either side are left out, which gives 18 * 5 = 90 to 30 * 5 - 1 = 149.
    EXPECT_EQ(box.box, QRect(QPoint(90, 0), QPoint(149, 49)));
    EXPECT_EQ(closing.box, QRect(QPoint(150, 5), QPoint(239, 44)));

    // In the painted pixels: the scene colour inside the scene box (above the
    // transitions' 5-pixel inset), the fade's middle band in the transition
    // colour, nothing right of the last box.
    const QImage image = Painted(*timeline);
    const QColor sceneColour = QColor(124, 188, 215);
    const QColor warning = QColor(255, 188, 105);
    // Row 2 is above the 5-pixel inset, where only the scene box is painted. Either of its two
    // fill colours is accepted.
    const QRgb inScene = image.pixel(120, 40 + 2);
    EXPECT_TRUE(QColor(inScene) == sceneColour || QColor(inScene) == warning) << std::hex << inScene;
    EXPECT_EQ(QColor(image.pixel(10, 40 + 25)), QColor(175, 224, 136)) << "the opening fade's band";
    EXPECT_TRUE(IsWhite(image.pixel(45, 40 + 6))) << "above the band, outside the fade-in wedge";
    EXPECT_TRUE(IsWhite(image.pixel(300, 40 + 25)));

    // The outlines at the table's rows: the scene box from 0 to 49, the
    // selected closing box (red) from 5 to 44.
    Click(QPointF(47 * 5, 24));
    // Frame 47 is the last one and lies in the closing fade's pixels, 150 to 239.
    ASSERT_EQ(timeline->SelectedTransition(), 1);
    const QImage outlined = Painted(*timeline);
    const auto at = [&](int x, int y) { return QColor(outlined.pixel(x, 40 + y)); };
    EXPECT_LT(qGray(at(120, 0).rgb()), 60) << "the scene's top edge";
    EXPECT_LT(qGray(at(120, 49).rgb()), 60) << "its bottom edge";
    EXPECT_TRUE(IsWhite(at(120, 50).rgb()));
    EXPECT_EQ(at(160, 5), QColor(255, 0, 0)) << "the selected transition's top edge";
    EXPECT_EQ(at(160, 44), QColor(255, 0, 0));
    EXPECT_TRUE(IsWhite(at(160, 4).rgb()));
    EXPECT_TRUE(IsWhite(at(160, 45).rgb()));
}

TEST_F(TimelineTest, a_cut_is_a_crossed_square_hit_within_five_pixels_or_by_the_playhead_on_its_frame)
{
    Build({24, 24});
    // Changed in the data without a notification, hence the refresh by hand.
    Scene(0)->GetTransition().GetData().m_type = AS_SceneTransition::eNoTransition;
    timeline->refreshContent(project.get());
    const auto& cut = timeline->TransitionBoxes()[1];
    // A cut has no frames, so its box is empty, which in a QRect means a right edge one less than
    // the left. What is painted and hit is the square from Marker.
    ASSERT_EQ(cut.first, cut.end);
    const int boundary = cut.first;
    EXPECT_EQ(timeline->SceneBoxes()[1].first, boundary);
    EXPECT_EQ(cut.box.right(), cut.box.left() - 1);
    const QRect square = cut.Marker();
    EXPECT_EQ(square, QRect(QPoint(cut.box.left() - 5, 19), QPoint(cut.box.left() + 4, 29)));
    const QImage image = Painted(*timeline);
    EXPECT_FALSE(IsWhite(image.pixel(square.left() + 2, 40 + square.top() + 2))) << "a diagonal";

    // Created after Build, so it hears only what the clicks publish.
    SelectionRecorder heard(*project);
    // The square begins 5 pixels left of the boundary, so one pixel into it is 4 away.
    Click(QPointF(square.left() + 1, 24));
    EXPECT_EQ(timeline->SelectedTransition(), 1) << "a click 4 pixels left of the boundary";
    ASSERT_FALSE(heard.seen.empty());
    EXPECT_EQ(heard.seen.back().kind, AS_StorylineSelectionData::eTransition);
    EXPECT_EQ(heard.seen.back().scene, Scene(0));

    Click(QPointF(25 * 5, 24)); // inside the first scene, clear of the fade
    EXPECT_EQ(timeline->SelectedScene(), 0);
    // The argument counts from the start of the current scene, here the first. Its 24 frames are 0
    // to 23, so 24 is the frame just after them: 12 + 24 = 36, the boundary.
    timeline->onUpdateTimeline(boundary - timeline->SceneBoxes()[0].first);
    timeline->updateSelection(false);
    EXPECT_EQ(timeline->CurrentFrame(), boundary);
    EXPECT_EQ(timeline->SelectedTransition(), 1) << "the playhead on the boundary frame";
}

TEST_F(TimelineTest, a_click_past_the_last_box_selects_the_last_frame_and_makes_its_scene_current)
{
    Build({24, 30});
    SelectionRecorder heard(*project);
    // The timeline has 12 + 24 + 12 + 30 + 12 = 90 frames, or 450 pixels, so 2000 is far beyond it
    // and the frame is held at 89.
    Click(QPointF(2000, 24));
    EXPECT_EQ(timeline->CurrentFrame(), timeline->getNFrames() - 1);
    EXPECT_EQ(timeline->SelectedTransition(), 2) << "the closing fade reaches the end";
    // The closing fade belongs to the last scene, so selecting it makes that scene current.
    EXPECT_EQ(project->GetCurrentDopeSheet(), Scene(1));
    ASSERT_FALSE(heard.seen.empty());
    EXPECT_EQ(heard.seen.back().kind, AS_StorylineSelectionData::eTransition);
    EXPECT_EQ(heard.seen.back().index, 2);

    // Clicking the first scene's middle makes it current again and says so.
    SceneTests::NotificationRecorder notes(*project);
    Click(QPointF(25 * 5, 24));
    EXPECT_EQ(timeline->SelectedScene(), 0);
    EXPECT_EQ(project->GetCurrentDopeSheet(), Scene(0));
    const std::vector<int> kinds = notes.Kinds();
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), int(AS_DopeSheetUpdateData::eCurrentSceneChanged)), kinds.end());
    // The iterator counts within the scene, which starts at timeline frame 12.
    EXPECT_EQ(AS_GlobalCellIteratorObservable::GetInstance().GetCurrentFrame(), 25 - 12);
}

TEST_F(TimelineTest, a_ruler_drag_scrubs_with_transitions_stops_at_the_last_frame_and_republishes_on_release)
{
    Build({24});
    std::vector<AS_CellIteratorObserverData> sent;
    QObject::connect(timeline, &SQ_TransitionTimelineWidget::updateCellIterator,
                     [&](const AS_CellIteratorObserverData& d) { sent.push_back(d); });
    SelectionRecorder heard(*project);
    // Position 5000 would be frame 1000; it is held at 47, the last of 48.
    Drag(10, 5000);
    EXPECT_EQ(timeline->CurrentFrame(), 47);
    ASSERT_GE(sent.size(), 2u);
    // The press alone sends no record: the first one already carries the frame of the move.
    EXPECT_EQ(sent[0].state, AS_CellIteratorObserverData::ePlaybackFrameAdvanced);
    EXPECT_EQ(sent[0].flag, 1);
    EXPECT_EQ(sent[0].extra, 47);
    EXPECT_EQ(sent[1].state, AS_CellIteratorObserverData::ePlaybackStopped);
    // Scrubbing over the scene and the fades publishes nothing on the way, so listeners are not
    // flooded during a drag.
    EXPECT_EQ(heard.seen.size(), 1u) << "one selection, published on release";
    EXPECT_FALSE(timeline->IsScrubbing());
    EXPECT_EQ(timeline->SelectedTransition(), 1);
}

TEST_F(TimelineTest, the_ruler_numbers_every_fifty_frames_below_zoom_three_and_every_ten_above)
{
    Build({200});
    struct Case
    {
        float zoom;
        int numbered;
        int unnumbered;
        int tick; // a frame with a short tick only
        int bare; // a frame with no tick
    };
    // At zoom 5 there is no frame without a tick to look at, and -1 skips that check.
    for (const Case c : {Case{2.0f, 50, 40, 5, 3}, Case{5.0f, 10, 15, 3, -1}}) {
        SCOPED_TRACE(c.zoom);
        timeline->setZoom(c.zoom);
        view->resize(2000, 200);
        const QImage image = Painted(*ruler);
        // Takes a row counted from the ruler's top. Only long ticks reach up to row 21, while
        // short ones are met at row 27 as well, so the two rows tell them apart.
        const auto at = [&](int frame, int y) { return image.pixel(int(frame * c.zoom), 40 - 34 + y); };
        EXPECT_FALSE(IsWhite(at(c.numbered, 21))) << "a long tick";
        // The colour is the ruler's plain background.
        EXPECT_EQ(QColor(at(c.unnumbered, 21)), QColor(145, 241, 154)) << "no long tick";
        EXPECT_FALSE(IsWhite(at(c.tick, 27)));
        EXPECT_EQ(QColor(at(c.tick, 21)), QColor(145, 241, 154));
        if (c.bare >= 0) {
            EXPECT_EQ(QColor(at(c.bare, 27)), QColor(145, 241, 154));
        }
    }
    // The last frame is never numbered: frame 190 of 191.
    Build({167});
    // 12 + 167 + 12. The last frame, 190, is a multiple of ten and would have a long tick by the
    // spacing alone; 180 shows that the spacing itself still holds.
    ASSERT_EQ(timeline->getNFrames(), 191);
    timeline->setZoom(5.0f);
    view->resize(2000, 200);
    const QImage image = Painted(*ruler);
    EXPECT_FALSE(IsWhite(image.pixel(180 * 5, 40 - 34 + 21)));
    EXPECT_EQ(QColor(image.pixel(190 * 5, 40 - 34 + 21)), QColor(145, 241, 154));
}

TEST_F(TimelineTest, a_scene_name_wider_than_its_box_is_not_written)
{
    Build({30, 30}, {"S", "A scene name far too wide for its box"});
    // At this zoom 30 frames are at most 60 pixels, enough for one letter but not for the long
    // name.
    timeline->setZoom(2.0f);
    const QImage image = Painted(*timeline);
    // Counts dark pixels strictly inside the box, so that its dark outline is not taken for text.
    const auto dark = [&](const QRect& box) {
        int count = 0;
        for (int x = box.left() + 1; x < box.right(); ++x)
            for (int y = box.top() + 1; y < box.bottom(); ++y)
                if (qGray(image.pixel(x, y + 40)) < 90)
                    ++count;
        return count;
    };
    EXPECT_GT(dark(timeline->SceneBoxes()[0].box), 0) << "the short name is written";
    EXPECT_EQ(dark(timeline->SceneBoxes()[1].box), 0);
}
