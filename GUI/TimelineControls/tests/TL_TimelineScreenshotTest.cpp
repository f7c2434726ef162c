/*
 * Builds a whole timeline in real Qt windows, grabs the tracks and layers panes as images and
 * checks single pixels of them. A hand-made list supplies four rows whose frames and colours are
 * known, so the position and colour of each sample can be worked out from the cell width and row
 * height. The rows are filled before the list is attached, and the range and current frame are set
 * once the window is showing, with events processed before the grab. Frames are indexes from 0 in
 * the code, while the messages count them from 1.
 */
#include "GUI/Timeline/Base/TL_CommandHandlerQT.h"
#include "GUI/TimelineControls/TL_BasicWindowQT.h"
#include "GUI/TimelineControls/TL_DockWindow.h"
#include "GUI/TimelineControls/TL_DockWindowQT.h"
#include "GUI/TimelineControls/TL_FrameSymbols.h"
#include "GUI/TimelineControls/TL_GraphicToolbox.h"
#include "GUI/TimelineControls/TL_LayersView.h"
#include "GUI/TimelineControls/TL_SplitterWindowQT.h"
#include "GUI/TimelineControls/TL_Timeline.h"
#include "GUI/TimelineControls/TL_TracksView.h"
#include "GUI/TimelineControls/tests/TL_PaneTestSupport.h"
#include "GUI/TimelineControls/TL_BitmapQT.h"
#include "Platform/Bundle/PLT_Bundle.h"

#include <QApplication>
#include <QImage>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The fake list over one row of each kind a scene shows most: a peg with
// keys, a drawing element with exposure runs, a sound and an effect.
class ShotKindsList : public RecordingLayerList, public TL_LayerRangeSource
{
public:
    std::vector<std::unique_ptr<TL_Layer>> kinds;

    int GetNumberOfLayers() const override { return int(kinds.size()); }
    // Gives null for a row outside the list; the rows stay owned by kinds.
    TL_Layer* GetLayer(int row) override
    {
        return row >= 0 && row < int(kinds.size()) ? kinds[std::size_t(row)].get() : nullptr;
    }
    int GetChildsStartFrame(const TL_Layer& row) const override { return row.GetTrack().GetStartFrame(); }
    // The end frame is the last one covered, not the one after it: the peg starts at 0 with 20
    // frames and ends at 19.
    int GetChildsEndFrame(const TL_Layer& row) const override
    {
        return row.GetTrack().GetStartFrame() + row.GetTrack().GetNumberOfFrames() - 1;
    }
    int GetEffectiveExposureStartFrame() const override { return 0; }
    int GetEffectiveExposureNumberOfFrames(bool) const override { return 30; }
    bool MustDrawSoundWaveforms() const override { return false; }
};

// Does nothing when asked to adjust the playback range, so the range in the picture is the one the
// test sets by hand.
class ShotTimeline : public TL_Timeline
{
public:
    using TL_Timeline::TL_Timeline;
    void AdjustPlaybackRange(bool) override {}
};

constexpr unsigned long kShotPegBar = 0xC08040;
constexpr unsigned long kShotElementBar = 0x40A0E0;

// Bar colours hold red in the lowest byte and blue in the highest of three, the reverse of QRgb.
// 0x40A0E0 is therefore red 0xE0, green 0xA0, blue 0x40. Comparing a pixel with the raw number
// would swap red and blue.
QRgb ShotRgb(unsigned long c)
{
    return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// Gives null when the view's platform is not the Qt one, which the test asserts against before it
// grabs anything.
QWidget* ShotPane(TL_BasicWindow& view)
{
    auto* qt = dynamic_cast<TL_BasicWindowQT*>(view.Implementation());
    return qt ? qt->GetWidget() : nullptr;
}

} // namespace

TEST(TL_TimelineScreenshot, the_dock_frame_shows_every_kind_of_row_its_ruler_and_its_controls)
{
    PLT_Bundle::SetResourceFolder(QStringLiteral(CVN_SOURCE_ROOT "/Resources").toStdU16String());
    TL_BitmapQT::ClearCache();
    // Declared ahead of the timeline and the dock, so it is destroyed after them; the timeline and
    // some of the rows are given its address.
    ShotKindsList list;
    // Row 0: a peg over frames 0-19 keyed at 0 and 10.
    list.kinds.push_back(std::make_unique<TL_PegLayer>(nullptr, UT_String("Peg"), 1, true, false, false, true, 0, 20,
                                                       0, kShotPegBar, false, 0, UT_String(), false, false, 11, &list));
    // Frames 1 to 9 get the interpolating symbol and 11 to 19 none, so below a black block may
    // show at 0 and 10 but not at 5 or 15.
    for (int f = 0; f < 20; ++f)
        list.kinds[0]->GetTrack().SetFrameSymbol(
            f, TL_PegLayer::GetKeyFrameSymbol(f == 0 || f == 10 ? TL_PegSymbol::eKeyFrame
                                              : f < 10           ? TL_PegSymbol::eInterpolating
                                                                 : TL_PegSymbol::eNothing,
                                              TL_PegSymbol::eNothing, TL_PegSymbol::eNothing, TL_PegSymbol::eNothing));
    // Row 1: a drawing element exposed in runs of 3 and 2 frames over 0-4.
    list.kinds.push_back(std::make_unique<TL_ElementLayer>(nullptr, nullptr, UT_String("Walk"), 1, true, false, false,
                                                           true, 0, 5, 0, kShotElementBar, false, 0, false, false, false,
                                                           UT_String()));
    TL_Track& walk = list.kinds[1]->GetTrack();
    // The arguments are a first frame and a length: 0 to 2, then 3 and 4. The boxes touch without
    // overlapping, which puts the border under test at x = 24.
    walk.AddBackgroundBox(0, 3);
    walk.AddBackgroundBox(3, 2);
    // Row 2: a sound over 0-29; row 3: an effect over 5-14.
    list.kinds.push_back(std::make_unique<TL_SoundLayer>(nullptr, UT_String("Voice"), 1, true, false, false, true, 0,
                                                         30, 0, 0x30C030, false, 0, UT_String(), false, nullptr,
                                                         &list));
    list.kinds.push_back(std::make_unique<TL_EffectLayer>(nullptr, UT_String("Blur"), 1, true, false, false, true, 5,
                                                          10, 0, 0x8080FF, false, 0, UT_String(), false, &list, 10,
                                                          true, false, true));

    // Shared by the splitter and the dock window, and deleted by the test itself at the end.
    auto* handler = new TL_CommandHandlerQT;
    auto* qtSplitter = new TL_SplitterWindowQT(handler);
    ShotTimeline timeline(qtSplitter);
    // Hides the extra tracks pane before the dock is created, leaving the layers and the main
    // tracks to share the width.
    qtSplitter->ShowBasicWindow(1, false);
    timeline.SetLayerList(&list);
    TL_DockWindow dock(new TL_DockWindowQT(handler, nullptr));
    dock.SetReference(&timeline);
    dock.Create();
    // The static cast holds because the dock was given a Qt implementation above.
    auto* frame = static_cast<TL_QTDockWnd*>(dock.GetImplementation()->GetNativeWindow());
    ASSERT_NE(frame, nullptr);
    frame->resize(900, 300);
    frame->show();
    // Lets the show and resize events through, so that the panes have their final sizes before the
    // range and frame are set.
    QApplication::processEvents();
    timeline.SetPlaybackStartFrame(4, true);
    timeline.SetPlaybackEndFrame(14, true);
    timeline.SetCurrentFrame(3, true);
    QApplication::processEvents();

    TL_TracksView& tracksView = timeline.GetTracksView();
    TL_LayersView& layersView = timeline.GetLayersView();
    QWidget* tracks = ShotPane(tracksView);
    QWidget* layers = ShotPane(layersView);
    ASSERT_TRUE(tracks && layers);
    // grab() paints the widget into a pixmap whether or not the screen has been updated. Positions
    // in the image equal widget positions at a device pixel ratio of 1.
    const QImage shot = tracks->grab().toImage();
    const QImage header = layers->grab().toImage();
    const QPalette palette = tracks->palette();
    const QRgb face = palette.color(QPalette::Button).rgb();
    const QRgb shadow = palette.color(QPalette::Dark).rgb();
    const int cw = tracksView.GetRuler().GetCellWidth();
    // The samples below put 8-pixel columns to use, such as + 4 for the middle of a cell, so
    // another width ends the test here.
    ASSERT_EQ(cw, 8);
    // The image takes in the ruler, so rows start beneath it and follow every 19 pixels; row 2
    // begins 38 below the ruler.
    auto top = [](int row) { return TL_TracksView::kRulerHeight + 19 * row; };
    // Looks for a pure black pixel inside one cell, leaving out its outer columns and the top and
    // bottom of the row, where borders run. For frame 10 it scans x from 81 to 86. The mask drops
    // the alpha byte, which would otherwise keep black from comparing equal to 0. The parameter
    // frame is a column index here, not the dock window.
    auto blackIn = [&](int row, int frame) {
        for (int y = top(row) + 3; y < top(row) + 16; ++y)
            for (int x = frame * cw + 1; x < frame * cw + cw - 1; ++x)
                if ((shot.pixel(x, y) & 0xFFFFFF) == 0)
                    return true;
        return false;
    };

    // Row fills and the shaded tenth columns, past the bars.
    EXPECT_EQ(shot.pixel(25 * cw + 4, top(0) + 5), qRgb(255, 255, 255)) << "an even row";
    EXPECT_EQ(shot.pixel(25 * cw + 4, top(1) + 5), qRgb(237, 243, 254)) << "an odd row";
    // Index 39 is the fortieth column; the shading falls on indexes that end in 9.
    EXPECT_EQ(shot.pixel(39 * cw + 2, top(1) + 5), face) << "frame 40's column is shaded";
    EXPECT_EQ(shot.pixel(49 * cw + 2, top(3) + 5), face) << "and frame 50's";
    // The red current-frame line at frame 4 (index 3), down every row.
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(shot.pixel(3 * cw + (cw - 2) / 2, top(row) + 9), qRgb(255, 0, 0)) << "row " << row;
    EXPECT_NE(shot.pixel(5 * cw + (cw - 2) / 2, top(1) + 9), qRgb(255, 0, 0));
    // Bar borders: the peg bar ends after frame 20; the element's two boxes
    // meet between frames 3 and 4, dark edge against light edge.
    EXPECT_NE(shot.pixel(20 * cw - 1, top(0) + 9), shot.pixel(20 * cw - 2, top(0) + 9)) << "the peg bar's end";
    EXPECT_EQ(shot.pixel(20 * cw, top(0) + 9), qRgb(255, 255, 255)) << "past the peg bar";
    // The edges are the bar's colour made lighter or darker twice over, computed with the
    // toolbox's own functions so that the test holds no copy of the shades.
    const unsigned long light = TL_GraphicToolbox::CreateLighterColor(TL_GraphicToolbox::CreateLighterColor(kShotElementBar));
    const unsigned long dark = TL_GraphicToolbox::CreateDarkerColor(TL_GraphicToolbox::CreateDarkerColor(kShotElementBar));
    EXPECT_EQ(shot.pixel(3 * cw - 1, top(1) + 9), ShotRgb(dark)) << "the first run's end";
    EXPECT_EQ(shot.pixel(3 * cw, top(1) + 9), ShotRgb(light)) << "the second run's start";
    EXPECT_EQ(shot.pixel(1 * cw + 4, top(1) + 9), ShotRgb(kShotElementBar));
    EXPECT_EQ(shot.pixel(5 * cw + 4, top(1) + 9), qRgb(237, 243, 254)) << "past the runs";
    // Key blocks at the peg's keys, none between them.
    EXPECT_TRUE(blackIn(0, 0));
    EXPECT_TRUE(blackIn(0, 10));
    EXPECT_FALSE(blackIn(0, 5));
    EXPECT_FALSE(blackIn(0, 15));
    // The sound bar and the effect bar over their frames.
    EXPECT_NE(shot.pixel(20 * cw + 4, top(2) + 9), qRgb(255, 255, 255)) << "the sound over frame 21";
    // The sound has 30 frames, so index 31 shows the bare row; row 2 is even and therefore white.
    EXPECT_EQ(shot.pixel(31 * cw + 4, top(2) + 9), qRgb(255, 255, 255));
    EXPECT_NE(shot.pixel(8 * cw + 4, top(3) + 9), qRgb(237, 243, 254)) << "the effect over frame 9";
    EXPECT_EQ(shot.pixel(2 * cw + 4, top(3) + 9), qRgb(237, 243, 254)) << "before the effect";

    // The ruler: the tick of frame 10, none between; the playback range box
    // over frames 5-15 only.
    EXPECT_EQ(shot.pixel(10 * cw - 1, 18), shadow);
    EXPECT_NE(shot.pixel(10 * cw - 4, 18), shadow);
    // Searches down the ruler for a height where column 9, inside the range of 4 to 14, differs
    // from column 20, outside it and plain. The box is found without fixing its height here, and
    // -1 is left if there is none.
    int rangeY = -1;
    for (int y = 0; y < TL_TracksView::kRulerHeight && rangeY < 0; ++y)
        if (shot.pixel(9 * cw + 4, y) != shot.pixel(20 * cw + 4, y) && shot.pixel(20 * cw + 4, y) == face)
            rangeY = y;
    ASSERT_GE(rangeY, 0) << "the range box stands out of the ruler";
    EXPECT_EQ(shot.pixel(9 * cw + 4, rangeY), shot.pixel(13 * cw + 4, rangeY)) << "one box over the range";
    EXPECT_EQ(shot.pixel(2 * cw + 4, rangeY), face) << "nothing before the range";

    // The zoom thumb, the raised split button, and the header's icons.
    TL_TimelineBar& zoom = tracksView.GetZoomBar();
    // The thumb's place is the bar's x, the slider's x within it and the travel for its value. A
    // width of 8 is value 12, and 12 * 48 / 100 gives 5 pixels.
    const int thumbX = zoom.GetPositionX() + zoom.GetSelector().GetPositionX() +
                       zoom.GetSelector().GetCurrentValue() * 48 / 100;
    const int thumbY = tracksView.GetScrollControl().GetPositionY() + zoom.GetPositionY() +
                       zoom.GetSelector().GetPositionY();
    EXPECT_EQ(shot.pixel(thumbX + 8, thumbY + 5), palette.color(QPalette::Shadow).rgb()) << "the thumb's dark edge";
    const int split = tracksView.GetRulerViewport().GetWidth();
    EXPECT_EQ(split, tracks->width() - TL_TracksView::kSplitButtonWidth);
    EXPECT_EQ(shot.pixel(split, 0), palette.color(QPalette::Light).rgb()) << "the raised split button";
    for (TL_LayersView::HeaderZone zone : {TL_LayersView::eShowAll, TL_LayersView::eSolo, TL_LayersView::eDelete}) {
        const int x0 = layersView.IconX(zone);
        // Counts the pixels that differ from the button face in a box of 12 by 14. More than 10 of
        // the 168 must differ, so an icon that failed to load would show up without the test
        // knowing its picture.
        int drawn = 0;
        for (int x = x0; x < x0 + 12; ++x)
            for (int y = 4; y < 18; ++y)
                drawn += header.pixel(x, y) != layers->palette().color(QPalette::Button).rgb();
        EXPECT_GT(drawn, 10) << "header icon " << zone;
    }
    delete handler;
}
