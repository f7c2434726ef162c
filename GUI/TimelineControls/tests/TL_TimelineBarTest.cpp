/*
 * Checks the zoom bar as arithmetic between three scales: the thumb's 0 to 48 pixels, the slider's
 * value of 0 to 100 and a cell width of 5 to 30 pixels. Input goes in as a thumb position, a
 * press, a wheel turn or a zoom step, and the tests read back the slider's value and the bar's
 * cell width. Presses are tried on the slider itself and through the bar, which adds its own
 * offset. The last two tests leave the bar out and drive a slider built on its own, for its list
 * of steps.
 */
#include "GUI/TimelineControls/TL_TimelineBar.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class ZoomCodes : public TL_Listener
{
public:
    void OnNotified(TL_Notifier*, int code) override { codes.push_back(code); }
    std::vector<int> codes;
};

using Flags = PL_Keyboard::Flags;

const Flags kZoomNoKeys(false);
const Flags kZoomCommand(int(Qt::ControlModifier));

} // namespace

TEST(TL_TimelineBar, the_bar_places_its_slider_and_starts_at_eight_pixels)
{
    TL_TimelineBar bar(nullptr);
    EXPECT_EQ(bar.GetWidth(), 82);
    EXPECT_EQ(bar.GetHeight(), 16);
    EXPECT_EQ(bar.GetSelector().GetPositionX(), 21);
    EXPECT_EQ(bar.GetSelector().GetPositionY(), 1);
    EXPECT_EQ(bar.GetFramesPerCell(), 1);
    bar.SetCellWidth(8);
    // Widths 5 to 30 map onto values 0 to 100, so 8 becomes (8 - 5) * 100 / 25 = 12.
    EXPECT_EQ(bar.GetSelector().GetCurrentValue(), 12);
    EXPECT_EQ(bar.GetCellWidth(), 8);
    bar.SetCellWidth(4);
    // The slider keeps a value below its range, (4 - 5) * 100 / 25 = -4; the floor of 5 applies as
    // the width is read back.
    EXPECT_EQ(bar.GetSelector().GetCurrentValue(), -4);
    EXPECT_EQ(bar.GetCellWidth(), 5) << "never narrower than 5";
    bar.SetSize(100, 30);
    EXPECT_EQ(bar.GetSelector().GetPositionY(), 7);
    EXPECT_EQ(bar.GetSelector().GetPositionX(), 21);
}

TEST(TL_TimelineBar, the_thumb_sets_the_cell_width)
{
    TL_TimelineBar bar(nullptr);
    ZoomCodes heard;
    bar.AddListener(heard);
    struct Case
    {
        int p, value, cellWidth;
    };
    // A position p gives the value p * 100 / 48, and the width is 5 + value * 25 / 100 with the
    // fraction dropped: 24 gives 50, then 17. Positions -3 and 60 are held to 0 and 48.
    for (const Case& c : {Case{0, 0, 5}, Case{48, 100, 30}, Case{24, 50, 17}, Case{-3, 0, 5}, Case{60, 100, 30}}) {
        EXPECT_TRUE(bar.GetSelector().SetNewVisualPos(c.p));
        EXPECT_EQ(bar.GetSelector().GetCurrentValue(), c.value) << c.p;
        EXPECT_EQ(bar.GetCellWidth(), c.cellWidth) << c.p;
    }
    EXPECT_EQ(heard.codes, std::vector<int>(5, 0)) << "the bar passes each change on";
}

TEST(TL_TimelineBar, presses_on_the_track_move_the_thumb_and_the_ticks_take_none)
{
    TL_TimelineBar bar(nullptr);
    TL_ScaleFactorSelector& slider = bar.GetSelector();
    // In the slider's coordinates.
    EXPECT_EQ(slider.OnLeftButtonDown(2, 5, kZoomNoKeys), &slider);
    EXPECT_EQ(slider.GetCurrentValue(), 0);
    // The track begins 5 pixels into the slider, so x = 60 is thumb position 55, held to 48.
    EXPECT_EQ(slider.OnLeftButtonDown(60, 5, kZoomNoKeys), &slider);
    EXPECT_EQ(slider.GetCurrentValue(), 100);
    slider.SetCurrentValue(40);
    EXPECT_EQ(slider.OnLeftButtonDown(20, 0, kZoomNoKeys), nullptr);
    EXPECT_EQ(slider.OnLeftButtonDown(20, 13, kZoomNoKeys), nullptr);
    EXPECT_EQ(slider.GetCurrentValue(), 40);
    // Through the bar: the slider's rectangle only, and a drag follows.
    EXPECT_EQ(bar.OnLeftButtonDown(5, 5, kZoomNoKeys), nullptr) << "the magnifier";
    // Written as the slider's x in the bar (21), the track's inset (5) and the thumb position
    // (24); y has the slider's offset of 1.
    TL_VisualControl* capture = bar.OnLeftButtonDown(21 + 5 + 24, 1 + 5, kZoomNoKeys);
    EXPECT_EQ(capture, &slider);
    EXPECT_EQ(slider.GetCurrentValue(), 50);
    // y = 40 is below the bar, but the captured slider still follows x.
    bar.OnMouseMove(21 + 5 + 48, 40, kZoomNoKeys, capture);
    EXPECT_EQ(slider.GetCurrentValue(), 100);
    // The release sets the value too: 12 * 100 / 48 = 25.
    bar.OnLeftButtonUp(21 + 5 + 12, 40, kZoomNoKeys, capture);
    EXPECT_EQ(slider.GetCurrentValue(), 25);
}

TEST(TL_TimelineBar, zoom_steps_stop_at_the_ends_and_the_wheel_needs_command)
{
    TL_TimelineBar bar(nullptr);
    ZoomCodes heard;
    bar.AddListener(heard);
    bar.GetSelector().SetCurrentValue(98);
    bar.OnZoomIn();
    EXPECT_EQ(bar.GetSelector().GetCurrentValue(), 100);
    bar.OnZoomIn();
    EXPECT_EQ(bar.GetSelector().GetCurrentValue(), 100);
    // One code in all for the direct set to 98 and the two zooms.
    EXPECT_EQ(heard.codes.size(), 1u) << "no change, no notification";
    bar.SetCellWidth(8);
    bar.OnMouseWheel(30, 5, 120, 0, kZoomNoKeys);
    EXPECT_EQ(bar.GetCellWidth(), 8) << "without Command the wheel does nothing";
    bar.OnMouseWheel(30, 5, 120, 0, kZoomCommand);
    EXPECT_EQ(bar.GetCellWidth(), 9);
    // Wheel and zoom steps both move the width by one pixel here: 9 to 8, then 7.
    bar.OnMouseWheel(30, 5, -120, 0, kZoomCommand);
    bar.OnZoomOut();
    EXPECT_EQ(bar.GetCellWidth(), 7);
    bar.GetSelector().SetCurrentValue(2);
    bar.OnZoomOut();
    EXPECT_EQ(bar.GetSelector().GetCurrentValue(), 0);
}

TEST(TL_TimelineBar, step_values_start_again_at_index_zero)
{
    TL_ScaleFactorSelector slider(nullptr);
    EXPECT_EQ(slider.GetStepValues(), (std::vector<int>{5, 48}));
    slider.SetStepValue(0, 0);
    slider.SetStepValue(1, 100);
    EXPECT_EQ(slider.GetStepValues(), (std::vector<int>{0, 100}));
    // Writing index 0 drops the steps already there, so a list must be filled from 0 upwards,
    // without gaps.
    slider.SetStepValue(0, 7);
    EXPECT_EQ(slider.GetStepValues(), (std::vector<int>{7}));
    slider.SetStepValue(2, 9);
    EXPECT_EQ(slider.GetStepValues(), (std::vector<int>{7})) << "an index past the end is ignored";
    slider.SetNumberOfSteps(0);
    EXPECT_EQ(slider.GetNumberOfSteps(), 1);
}

TEST(TL_TimelineBar, stepped_values_snap_to_the_nearer_step)
{
    TL_ScaleFactorSelector slider(nullptr);
    slider.SetContinuousMode(false);
    slider.SetNumberOfSteps(3);
    slider.SetStepValue(0, 0);
    slider.SetStepValue(1, 10);
    slider.SetStepValue(2, 30);
    struct Case
    {
        int value, stepped;
    };
    // 5 lies as far from 0 as from 10 and takes the lower step; 40 is beyond the last step and
    // stays on it.
    for (const Case& c : {Case{0, 0}, Case{5, 0}, Case{6, 10}, Case{19, 10}, Case{21, 30}, Case{40, 30}}) {
        slider.SetCurrentValue(c.value);
        EXPECT_EQ(slider.GetSteppedCurrentValue(), c.stepped) << c.value;
    }
    slider.SetNewVisualPos(12); // a = 24: half way along the first interval
    EXPECT_EQ(slider.GetCurrentValue(), 5);
    // Three steps make two intervals: 36 * 2 = 72 is 24 of 48 into the second, so 10 + 20 / 2 =
    // 20.
    slider.SetNewVisualPos(36);
    EXPECT_EQ(slider.GetCurrentValue(), 20);
    slider.SetNewVisualPos(48);
    EXPECT_EQ(slider.GetCurrentValue(), 30);

    // One step: the value stays on it and nothing divides by zero.
    TL_ScaleFactorSelector single(nullptr);
    single.SetContinuousMode(false);
    single.SetNumberOfSteps(1);
    single.SetStepValue(0, 3);
    single.SetNewVisualPos(20);
    EXPECT_EQ(single.GetCurrentValue(), 3);
}
