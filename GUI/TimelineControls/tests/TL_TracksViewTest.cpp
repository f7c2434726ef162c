/*
 * Drives one tracks view with mouse positions and reads the result from the list and platform that
 * record its calls. Bars start at frame 10 and run 5 frames, so with cells 8 pixels wide they
 * cover x from 80 to 120, and an expected column is the x divided by 8. The tests follow a press
 * through moves and a release, as a stretch, a rectangle or a drag, and then turn to painting,
 * zoom, widths, dialogs and the menu. A test that changes the rows or the platform's width calls
 * OnSizeChanged before it goes on.
 */
#include "GUI/Resources/PR_Preferences.h"
#include "GUI/TimelineControls/TL_GraphicToolbox.h"
#include "GUI/TimelineControls/TL_TracksView.h"
#include "GUI/TimelineControls/tests/TL_PaneTestSupport.h"
#include "Service/Scene/AS_CellIterator.h"

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using Flags = PL_Keyboard::Flags;
const Flags kTracksPlain(false);
const Flags kTracksOption(int(Qt::AltModifier));

// A main tracks view over the recording list and platform, 600 x 300:
// the ruler is 23 high, rows 19 from there.
class TracksFixture : public ::testing::Test
{
protected:
    // Fills the list first, then gives the view its platform and its list, and measures last,
    // because the size comes from the platform and the height from the rows. Tests that need
    // another scene length change the list before calling it.
    void Build(int rows = 3)
    {
        for (int i = 0; i < rows; ++i)
            list.Add(0, 10, 5);
        platform = new RecordingPlatform;
        view.SetImplementation(platform);
        view.SetLayerList(&list);
        view.OnSizeChanged();
    }
    TL_TracksControl& Tracks() { return view.GetTracksControl(); }
    // A height inside a row in the control's own coordinates, which start below the ruler: row 2
    // gives 43.
    static int Y(int row) { return row * 19 + 5; }
    // The preference is shared by the whole process, so it is put back even when a test stops half
    // way.
    void TearDown() override { PR_Preferences::GetInstance()->SetOldTimelineSelection(false); }

    RecordingLayerList list;
    // Built with the split button. It comes after the list, so it is destroyed while the list it
    // points to still exists.
    TL_TracksView view{true};
    RecordingPlatform* platform = nullptr;
};

class TracksCodes : public TL_Listener
{
public:
    void OnNotified(TL_Notifier*, int code) override { codes.push_back(code); }
    std::vector<int> codes;
};

} // namespace

TEST_F(TracksFixture, bar_edges_start_stretches_within_two_pixels)
{
    Build();
    struct Case
    {
        int x;
        bool stretches;
        bool fromStart;
    };
    // The bar's edges are at 80 and 120 and take a press up to 2 pixels to either side, so 78 and
    // 82 count while 77 and 83 do not.
    for (const Case& c : {Case{78, true, true}, Case{82, true, true}, Case{77, false, false}, Case{83, false, false},
                          Case{118, true, false}, Case{122, true, false}}) {
        // Rows selected in one round would change what the next press means, so each starts with
        // an empty selection.
        list.selection = TL_Selection();
        Tracks().OnLeftButtonDown(c.x, Y(0), kTracksPlain);
        EXPECT_EQ(Tracks().IsStretching(), c.stretches) << c.x;
        if (c.stretches) {
            EXPECT_EQ(Tracks().IsStretchingFromStart(), c.fromStart) << c.x;
        }
        // x = 200 is column 25, the number that appears in the recorded stretch calls below,
        // followed by the row.
        Tracks().OnMouseMove(200, Y(0), kTracksPlain, &Tracks());
        Tracks().OnLeftButtonUp(200, Y(0), kTracksPlain, &Tracks());
        EXPECT_FALSE(Tracks().IsStretching());
    }
    EXPECT_TRUE(list.Called("DragStretchStart 25 0"));
    EXPECT_TRUE(list.Called("DropStretchEnd 25 0"));

    // A bar end wins over the handle there; an empty bar has no edge.
    list.rows[1]->handle = 5;
    Tracks().OnLeftButtonDown(120, Y(1), kTracksPlain);
    EXPECT_TRUE(Tracks().IsStretching());
    EXPECT_FALSE(Tracks().IsStretchingHandle());
    Tracks().OnLeftButtonUp(120, Y(1), kTracksPlain, &Tracks());
    // With no frames, both edges would fall on x = 80. The handle is set to -1 so that it cannot
    // answer the press there instead.
    list.rows.push_back(std::make_unique<PaneRow>(0, 10, 0));
    list.rows.back()->handle = -1;
    // The row went straight into the list, so the view has to measure again before row 3 can be
    // pressed.
    view.OnSizeChanged();
    Tracks().OnLeftButtonDown(80, Y(3), kTracksPlain);
    EXPECT_FALSE(Tracks().IsStretching());
}

TEST_F(TracksFixture, press_modes_pick_cells_or_bars)
{
    Build();
    // The current frame is shared between tests, so it starts from a known value; the press at x =
    // 100 must move it to 100 / 8 = 12.
    AS_GlobalCellIteratorObservable::GetInstance().SetCurrentFrame(0);
    // Default mode: a plain press on an unselected row starts a rectangle
    // at the pressed cell; Option on the bar selects the whole row.
    EXPECT_EQ(Tracks().OnLeftButtonDown(100, Y(1), kTracksPlain), &Tracks());
    EXPECT_TRUE(Tracks().IsDrawingRectangle());
    // A copy, because GotoLayer moves the selection's own position and the list's should stay as
    // it was. GetCells then speaks of row 1.
    TL_Selection s = list.selection;
    ASSERT_TRUE(s.GotoLayer(1));
    EXPECT_EQ(s.GetCells().GetStartCell(), 12);
    EXPECT_EQ(s.GetCells().GetNumberOfCells(), 1);
    EXPECT_EQ(AS_GlobalCellIteratorObservable::GetInstance().GetCurrentFrame(), 12);
    Tracks().OnLeftButtonUp(100, Y(1), kTracksPlain, &Tracks());
    list.selection = TL_Selection();
    Tracks().OnLeftButtonDown(100, Y(2), kTracksOption);
    EXPECT_FALSE(Tracks().IsDrawingRectangle());
    EXPECT_EQ(list.Selected(), std::vector<int>{2});
    // A whole row is selected without cells, which is how it differs from a rectangle one cell
    // wide.
    EXPECT_FALSE(list.selection.HasCellSelected());
    Tracks().OnLeftButtonUp(100, Y(2), kTracksOption, &Tracks());

    // Old mode: the reverse.
    PR_Preferences::GetInstance()->SetOldTimelineSelection(true);
    list.selection = TL_Selection();
    Tracks().OnLeftButtonDown(100, Y(0), kTracksPlain);
    EXPECT_FALSE(Tracks().IsDrawingRectangle());
    EXPECT_EQ(list.Selected(), std::vector<int>{0});
    Tracks().OnLeftButtonUp(100, Y(0), kTracksPlain, &Tracks());
    list.selection = TL_Selection();
    Tracks().OnLeftButtonDown(100, Y(0), kTracksOption);
    EXPECT_TRUE(Tracks().IsDrawingRectangle());
    Tracks().OnLeftButtonUp(100, Y(0), kTracksOption, &Tracks());
    PR_Preferences::GetInstance()->SetOldTimelineSelection(false);

    // An effect row never starts a rectangle; a release selects the row.
    list.rows.push_back(std::make_unique<PaneRow>(0, 10, 5, eEffectLayer));
    view.OnSizeChanged();
    list.selection = TL_Selection();
    // x = 30 is well before the bar. On an ordinary row this press would start a rectangle; here
    // the row is selected by the release.
    Tracks().OnLeftButtonDown(30, Y(3), kTracksPlain);
    EXPECT_FALSE(Tracks().IsDrawingRectangle());
    Tracks().OnLeftButtonUp(30, Y(3), kTracksPlain, &Tracks());
    EXPECT_EQ(list.Selected(), std::vector<int>{3});
    EXPECT_FALSE(list.selection.HasCellSelected());
}

TEST_F(TracksFixture, grabs_drag_after_six_pixels_and_drops_keep_the_grabbed_row)
{
    Build();
    // The row is selected beforehand, which turns the press into a grab; on an unselected row the
    // same press would draw a rectangle.
    list.selection = TL_Selection(1);
    EXPECT_EQ(Tracks().OnLeftButtonDown(100, Y(1), kTracksPlain), &Tracks());
    // 5 pixels across and 20 down start nothing, so the distance is taken from x alone; the sixth
    // pixel across starts the drag.
    Tracks().OnMouseMove(105, Y(1) + 20, kTracksPlain, &Tracks());
    EXPECT_EQ(platform->drags, 0);
    Tracks().OnMouseMove(106, Y(1), kTracksPlain, &Tracks());
    EXPECT_EQ(platform->drags, 1);
    EXPECT_TRUE(list.Called("CreateSelectionDragObject 000"));
    EXPECT_EQ(platform->dragSupport.back(), 1u) << "a whole row moves";

    // The drag over the window keeps its row whatever the pointer's.
    PaneDragObject dragged;
    platform->dragObject = &dragged;
    list.calls.clear();
    Tracks().OnContinueMouseOperation(150, Y(2), kTracksPlain, &Tracks());
    // The pointer is over row 2, but the call names row 1, where the grab began, and column 150 /
    // 8 = 18.
    EXPECT_TRUE(list.Called("TestExternalMoveOnTrack 1 18 1"));
    // The last column is not previewed, but a drop there is taken.
    const int last = Tracks().GetWidth() / 8 - 1;
    list.calls.clear();
    Tracks().OnMouseMove(last * 8 + 2, Y(1), kTracksPlain, &Tracks());
    EXPECT_TRUE(list.Called("ClearExternalMoveOnLayer"));
    Tracks().OnLeftButtonUp(last * 8 + 2, Y(1), kTracksPlain, &Tracks());
    EXPECT_TRUE(list.Called("ExternalMoveOnTrack 1 " + std::to_string(last) + " 1"));
    // The dragged object is a local, while the platform stays in use until the fixture goes.
    platform->dragObject = nullptr;
}

TEST_F(TracksFixture, rectangles_clamp_to_the_last_column_and_row)
{
    Build();
    // Begins in column 2 of row 0, which remains the corner of the rectangle.
    Tracks().OnLeftButtonDown(20, Y(0), kTracksPlain);
    ASSERT_TRUE(Tracks().IsDrawingRectangle());
    Tracks().OnMouseMove(100000, 100000, kTracksPlain, &Tracks());
    Tracks().OnLeftButtonUp(100000, 100000, kTracksPlain, &Tracks());
    EXPECT_EQ(list.Selected(), (std::vector<int>{0, 1, 2}));
    TL_Selection s = list.selection;
    s.GotoLayer(2);
    EXPECT_EQ(s.GetCells().GetStartCell(), 2);
    // The last column is that of the last pixel, hence the - 1: a width of 600 ends in 599 / 8 =
    // 74, while 600 / 8 = 75 would lie past the edge.
    EXPECT_EQ(s.GetCells().GetStartCell() + s.GetCells().GetNumberOfCells() - 1, (Tracks().GetWidth() - 1) / 8);
}

TEST_F(TracksFixture, painting_shades_every_tenth_column_and_a_frame_change_repaints_two_columns)
{
    Build();
    QWidget palette;
    QImage image(400, 100, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        // The inner block ends the painter before the image is read.
        QPainter painter(&image);
        TL_GraphicToolbox toolbox(&painter, &palette);
        platform->mask = UT_Rect(0, 0, 400, 100);
        Tracks().Draw(&toolbox, 0, 0, 0, 0, 400, 57);
    }
    const QRgb face = palette.palette().color(QPalette::Button).rgb();
    // Index 9 is the tenth column and is sampled at x = 75; y = 40 falls in row 2.
    for (int k : {9, 19, 29})
        EXPECT_EQ(image.pixel(k * 8 + 3, 40), face) << k;
    EXPECT_NE(image.pixel(8 * 8 + 3, 4), face);
    // Column 0 is current, and its line is at (8 - 2) / 2 = 3.
    EXPECT_EQ(image.pixel(3, 30), qRgb(255, 0, 0)) << "the current frame";

    platform->invalidated.clear();
    Tracks().SetCurrentFrame(5, true);
    // One rectangle for the column left and one for the column entered, at 5 * 8 = 40, and not a
    // repaint of the whole view.
    ASSERT_EQ(platform->invalidated.size(), 2u);
    EXPECT_EQ(platform->invalidated[0].left, 0);
    EXPECT_EQ(platform->invalidated[1].left, 40);
    EXPECT_EQ(platform->invalidated[1].right - platform->invalidated[1].left, 8);

    Tracks().OnMouseMove(44, Y(1), kTracksPlain, nullptr);
    EXPECT_EQ(platform->tips.back(), "frame 5") << "the row's own tip";
    // The control holds the capture, as it would during a drag of its own. A drop reported from
    // outside then has the list delete the selected content.
    platform->capture = &Tracks();
    Tracks().OnExternalDrop(1);
    EXPECT_TRUE(list.Called("DeleteSelectionContent 0"));
}

TEST_F(TracksFixture, zoom_keeps_the_current_frame_in_place_and_never_scrolls_negative)
{
    // A long scene, so that there is room to scroll as far as 180.
    list.frames = 1000;
    Build();
    view.SetCurrentFrame(40, false);
    view.GetRulerViewport().SetXPortionPosition(100);
    view.GetZoomBar().SetCellWidth(10);
    view.UpdateCellWidth();
    // Frame 40 stood at 320 - 100 = 220 on the screen. At 10 pixels a cell it is at 400 in the
    // content, so 400 - 220 = 180 keeps it there.
    EXPECT_EQ(view.GetRulerViewport().GetXPortionPosition(), 180);
    EXPECT_EQ(view.GetRuler().GetCellWidth(), 10);
    EXPECT_EQ(Tracks().GetCellWidth(), 10);

    view.SetCurrentFrame(2, false);
    view.GetRulerViewport().SetXPortionPosition(3);
    view.GetZoomBar().SetCellWidth(5);
    view.UpdateCellWidth();
    // Frame 2 stood at 20 - 3 = 17 and now begins at 10; 10 - 17 = -7 is held to 0.
    EXPECT_EQ(view.GetRulerViewport().GetXPortionPosition(), 0);

    // Only Command turns the wheel into zoom.
    view.OnMouseWheel(300, 100, 120, 2, kTracksPlain);
    EXPECT_EQ(view.GetRuler().GetCellWidth(), 5);
    view.OnMouseWheel(300, 100, 120, 2, Flags(int(Qt::ControlModifier)));
    EXPECT_EQ(view.GetRuler().GetCellWidth(), 6);
}

TEST_F(TracksFixture, the_content_is_as_wide_as_the_scene_allows_in_whole_columns)
{
    Build();
    platform->width = 716;
    view.OnSizeChanged();
    list.maxFrames = 30;
    // The scene may not grow past 30 frames, so the content stops at 30 * 8 even though the window
    // is wider.
    EXPECT_EQ(view.ComputeContentWidth(), 240) << "thirty frames";
    list.maxFrames = 16000;
    list.frames = 1;
    EXPECT_EQ(view.GetScrollControl().GetPortionWidth(), 716);
    platform->width = 700;
    view.OnSizeChanged();
    // The window decides here: 700 / 8 = 87 whole columns and one more make 88 * 8 = 704. A width
    // of 704 already holds 88, so it gets 89, or 712.
    EXPECT_EQ(view.ComputeContentWidth(), 704);
    platform->width = 704;
    view.OnSizeChanged();
    EXPECT_EQ(view.ComputeContentWidth(), 712) << "a whole column more";
}

TEST_F(TracksFixture, range_dialogs_and_automatic_fit)
{
    Build();
    TracksCodes heard;
    view.AddListener(heard);
    view.SetEndFrameRange(29, false);
    platform->answer = true;
    platform->answerValue = 50;
    view.ChangePlaybackStartFrame();
    EXPECT_EQ(platform->dialogMinimum, 1);
    EXPECT_EQ(platform->dialogMaximum, 16000);
    EXPECT_EQ(platform->dialogValue, 1) << "the current frame, counted from 1";
    // Dialogs count frames from 1 and the view from 0, so 50 becomes 49. The end was 29, before
    // the new start, and is pushed along with it.
    EXPECT_EQ(view.GetStartFrameRange(), 49);
    EXPECT_EQ(view.GetEndFrameRange(), 49);
    EXPECT_EQ(heard.codes.back(), 0);

    platform->answer = false;
    view.ChangePlaybackEndFrame();
    EXPECT_EQ(view.GetEndFrameRange(), 49) << "a cancelled dialog changes nothing";

    platform->answer = true;
    platform->answerValue = 7;
    // Emptied so that the next comparison sees the codes of this one change, in their order.
    heard.codes.clear();
    view.ChangeCurrentFrame();
    EXPECT_EQ(view.GetCurrentFrame(), 6);
    EXPECT_EQ(heard.codes, (std::vector<int>{0, 2})) << "the scene follows as for a drag of the marker";

    view.PlaybackRangeAutomaticFit();
    EXPECT_TRUE(view.IsAutomaticFitChecked());
    EXPECT_FALSE(view.IsPlaybackRangeFree());
    // The range of 49 to 49 set above does not survive the fit.
    EXPECT_EQ(view.GetStartFrameRange(), 0);
    EXPECT_EQ(view.GetEndFrameRange(), 0) << "an empty scene: the end at the start";
    view.PlaybackRangeFree();
    EXPECT_TRUE(view.IsFreeChecked());
    EXPECT_TRUE(view.IsPlaybackRangeFree());
}

TEST_F(TracksFixture, the_split_area_and_the_context_menu_without_a_selection)
{
    Build();
    // The view is 600 wide and the ruler 23 high, so this point is on the split button.
    view.OnMouseMove(590, 10, kTracksPlain, nullptr);
    EXPECT_EQ(platform->tips.back(), "Split");
    EXPECT_FALSE(view.GetExtraTracksViewButtonState());
    view.OnLeftButtonDown(590, 10, kTracksPlain);
    EXPECT_TRUE(view.GetExtraTracksViewButtonState());

    list.selection = TL_Selection();
    TL_Menu menu;
    view.FillMenu(menu, 100, 100);
    std::vector<std::string> names;
    for (int i = 0; i < menu.GetNumberOfItems(); ++i) {
        const TL_MenuItem& item = menu.GetItem(i);
        // Turns the menu into text: an action gives its name, a submenu its title in brackets, and
        // anything else a dash. Submenus are not opened, so their entries do not appear in the
        // comparison.
        if (auto* simple = dynamic_cast<const TL_SimpleMenuItem*>(&item))
            names.push_back(simple->m_actionName.utf8());
        else if (auto* sub = dynamic_cast<const TL_Menu*>(&item))
            names.push_back("[" + sub->GetItemName().utf8() + "]");
        else
            names.push_back("-");
    }
    EXPECT_EQ(names, (std::vector<std::string>{"interactiveplaybackChangecurrentframe", "-", "[Playback Range]",
                                               "changeplaybackstartframe", "changeplaybackendframe", "-",
                                               "showsoundwaveforms", "SoundPlaybackSP", "SoundScrubbingSP"}));
    // The list is offered the menu even with nothing selected.
    EXPECT_TRUE(list.Called("FillMenuForTrackSelection"));

    // Without the button a raised box fills the corner.
    RecordingLayerList other;
    // Built without the split button, over a second list declared first so that it outlives the
    // view.
    TL_TracksView plain(false);
    auto* plainPlatform = new RecordingPlatform;
    plain.SetImplementation(plainPlatform);
    plain.SetLayerList(&other);
    plain.OnSizeChanged();
    QWidget palette;
    QImage image(600, 30, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        TL_GraphicToolbox toolbox(&painter, &palette);
        plain.OnPaint(&toolbox, UT_Rect(0, 0, 600, 23));
    }
    // The sample is on the top row of the corner, where a raised box has its light edge; the image
    // was black before painting.
    EXPECT_EQ(image.pixel(586, 0), palette.palette().color(QPalette::Light).rgb());
}
