/*
 * Checks how the curve view maps frames and values to pixels, and what it selects, paints and
 * zooms on top of that mapping. A fixture builds a view of fixed size with its ruler; a test then
 * places a window, often with a peg's rotation curve behind an adapter, and reads the result from
 * getters, synthetic mouse events or a rendered picture. Many expected pixels are themselves
 * computed with WorldToPixel, so the first test, which pins the mapping to literal numbers, is
 * what the painting tests rest on. Order matters in the set-up: a peg's curve is replaced before
 * it is shown, and the start frame or ruler steps are overridden only after the calls that set
 * them.
 */
#include "GUI/PropertyPanels/FunctionEditor/CRuler.h"
#include "GUI/PropertyPanels/FunctionEditor/CViewArea.h"
#include "GUI/PropertyPanels/FunctionEditor/tests/FunctionEditorTestSupport.h"
#include "Service/Functions/CDiscretizedCurve.h"
#include "Service/Functions/CFunctionAdapter.h"
#include "Service/Functions/CFunctionBox.h"
#include "Service/Functions/CSpline.h"
#include "Service/UtilitiesSrv/PL_Keyboard.h"

#include <QFontMetrics>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace fe_tests;

namespace {

// A 640 x 400 curve view with its ruler, as the controller lays them out.
class ViewFixture : public SceneFixture
{
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        ruler = new CRuler(CRuler::eBoth, nullptr, "ruler");
        view = std::make_unique<CViewArea>(ruler, nullptr, "view");
        // The ruler has to exist before the view, whose constructor takes it, so it starts without
        // a parent and is handed over here. As a child widget it is then deleted by Qt together
        // with the view, which is why no test deletes it.
        ruler->setParent(view.get());
        view->resize(640, 400);
        ruler->resize(640, 400);
        // The size is set before this point because the matrices map the window onto the plot
        // area, which depends on the widget's width and height.
        view->InitArea(false);
        view->computeMatrices();
    }
    void TearDown() override
    {
        // The view goes first because it was given a bare pointer to the adapter, and the adapter
        // goes before the scene because it was built on a box belonging to a peg. Left to the
        // destructor, the adapter would die before the view, since members are destroyed in
        // reverse order of declaration.
        view.reset();
        adapter.reset();
        SceneFixture::TearDown();
    }

    // The view on the rotation of the named peg.
    void ShowRotation(const std::string& name)
    {
        AS_PegLevelBase* peg = Peg(name);
        ASSERT_NE(peg, nullptr);
        // The adapter is built on the box the peg returns now, so a test that installs its own
        // spline calls SetPegRotationAngle first. The helper returns void because the fatal
        // assertion above it needs that.
        adapter = std::make_unique<CRotationFunctionAdapter>(peg->GetPegRotationAngleBox());
        view->SetAdapter(adapter.get());
        // This resets the start frame to the peg's own first keyframe; a test that wants another
        // one sets it after calling this helper.
        view->SetStartFrame(peg->GetFirstKeyframe());
    }
    QPoint KeyPixel(int index)
    {
        auto const& key = adapter->GetPointList()[std::size_t(index)];
        // Keys store frames relative to the start frame, so it is added before mapping. With a
        // start frame of 20, a key at frame 10 is drawn at frame 30. The result is cut to whole
        // pixels, so it may lie up to one pixel left of or above the exact position.
        const QPointF p = view->WorldToPixel(view->GetStartFrame() + key->GetFrame(), key->GetValue());
        return QPoint(int(p.x()), int(p.y()));
    }

    // Not owned here: the view deletes it as its child, so the pointer is invalid once the view
    // has been reset.
    CRuler* ruler = nullptr;
    std::unique_ptr<CViewArea> view;
    // Must outlive its use by the view, which keeps working with the raw pointer passed to
    // SetAdapter.
    std::unique_ptr<CFunctionAdapter> adapter;
};

QRgb Rgb(int r, int g, int b)
{
    // qRgb sets the alpha to 255, so the value can be compared directly with a pixel read from an
    // opaque image.
    return qRgb(r, g, b);
}

} // namespace

TEST_F(ViewFixture, a_window_100_frames_wide_spans_columns_40_to_630_of_a_620_pixel_plot_area)
{
    // The 100 frames are spread over the 590 pixels from 40 to 630, or 5.9 pixels a frame, and the
    // 50 units over the 350 pixels from 390 up to 40, or 7 pixels a unit. Window start 7 shows
    // that the origin is subtracted.
    view->SetWindowPosition(7, 0, 100, 50);
    EXPECT_EQ(view->GetPlotArea().width(), 620);
    EXPECT_NEAR(view->WorldToPixel(7, 0).x(), 40.0, 1e-3);
    EXPECT_NEAR(view->WorldToPixel(107, 0).x(), 630.0, 1e-3);
    // Value y0 + H lies 30 pixels below the top, y0 one pixel below the bottom.
    EXPECT_NEAR(view->WorldToPixel(7, 50).y(), 40.0, 1e-3);
    EXPECT_NEAR(view->WorldToPixel(7, 0).y(), 390.0, 1e-3);
    // Maps a pixel to the world and back, so that the two directions are held to be inverses of
    // each other and not merely each plausible alone.
    const QPointF back = view->PixelToWorld(335, 215);
    EXPECT_NEAR(view->WorldToPixel(back.x(), back.y()).x(), 335.0, 1e-2);
}

TEST_F(ViewFixture, the_window_never_starts_before_a_quarter_frame_unless_fitted)
{
    view->SetWindowPosition(-5, 0, 10, 10);
    double x0, y0, w, h;
    view->GetWindowPosition(x0, y0, w, h);
    // A start of -5 is raised to -0.25. The fitted window further down is not held to this limit
    // and may begin at -1.5.
    EXPECT_DOUBLE_EQ(x0, -0.25);

    // Keys spanning one frame with one value: 4 frames and 4 units centred on them.
    AS_PegLevelBase* peg = Peg("Spin");
    auto flat = std::make_unique<CSpline>();
    flat->AddPoint(false, false, 0, 7, false);
    flat->AddPoint(false, false, 1, 7, false);
    peg->SetPegRotationAngle(std::move(flat));
    ShowRotation("Spin");
    // The keys' centre is frame 0.5 and value 7. Half of the 4-wide minimum window is 2, which
    // gives a start of 0.5 - 2 = -1.5 and a lowest value of 7 - 2 = 5.
    view->ResetTransform(x0, y0, w, h);
    EXPECT_DOUBLE_EQ(x0, -1.5);
    EXPECT_DOUBLE_EQ(w, 4.0);
    EXPECT_DOUBLE_EQ(y0, 5.0);
    EXPECT_DOUBLE_EQ(h, 4.0);
}

TEST_F(ViewFixture, adjusting_the_window_only_ever_grows_it)
{
    ShowRotation("Spin");
    view->SetWindowPosition(0, -10, 50, 100);
    // This window already holds the whole curve, so the call has to leave its size alone.
    view->AdjustWindowPosition();
    double x0, y0, w, h;
    view->GetWindowPosition(x0, y0, w, h);
    EXPECT_DOUBLE_EQ(w, 50);
    EXPECT_DOUBLE_EQ(h, 100);
    view->SetWindowPosition(0, 0, 5, 5);
    view->AdjustWindowPosition();
    view->GetWindowPosition(x0, y0, w, h);
    // A 5 by 5 window is too small for the curve, so it must reach at least 20 frames across and
    // up to value 30. These are lower bounds: how much margin is added beyond them is left open.
    EXPECT_GE(w, 20.0);
    EXPECT_GE(h + y0, 30.0);
}

TEST_F(ViewFixture, the_vertical_step_is_the_first_candidate_past_the_label_height_and_the_minimum)
{
    // 0.5 pixels per value unit: a plot area 380 high shows 700 units.
    view->SetWindowPosition(0, 0, 10, 700);
    const int labelHeight = QFontMetrics(QApplication::font(view.get())).size(0, QStringLiteral("0")).height();
    const double span = view->PixelToWorld(0, 0).y() - view->PixelToWorld(0, 399).y();
    // With 350 pixels for 700 units, the 399 pixels between the two rows span 798 units, and 798 /
    // 12 = 66.5 is cut to 66. The first candidate not below that is 100, which takes 50 pixels and
    // so passes for a label less than 48 pixels high. The label height comes from the widget's
    // font, so the expected step is computed here instead of being written as a constant.
    const double minimum = std::floor(span / 12.0);
    double expected = 10000;
    for (double c : {1, 2, 5, 10, 25, 50, 100, 250, 500, 1000, 2500, 5000})
        if (c >= minimum && c * 0.5 > labelHeight + 2) {
            expected = c;
            break;
        }
    EXPECT_DOUBLE_EQ(view->GetVerticalStep(), expected);
    EXPECT_DOUBLE_EQ(ruler->GetStep(CRuler::eVertical), expected);

    // Nothing passes: the fallback, plain or in angle steps.
    view->SetWindowPosition(0, 0, 10, 1e7);
    EXPECT_DOUBLE_EQ(view->GetVerticalStep(), 10000);
    view->SetAngleStep(true);
    // The flag changes after the window was placed, so the matrices are computed again before the
    // step is read.
    view->computeMatrices();
    EXPECT_DOUBLE_EQ(view->GetVerticalStep(), 11520);
}

TEST_F(ViewFixture, a_window_of_no_height_keeps_the_steps_and_the_ruler)
{
    view->SetWindowPosition(0, 0, 100, 100);
    const double h = view->GetHorizontalStep();
    const double v = view->GetVerticalStep();
    const QPointF world = view->PixelToWorld(100, 100);
    // A height of 0 would mean dividing by zero in the vertical scale. The steps and the mapping
    // from the previous window must therefore stay in force, which the three comparisons check.
    view->SetWindowPosition(0, 0, 100, 0);
    EXPECT_DOUBLE_EQ(view->GetHorizontalStep(), h);
    EXPECT_DOUBLE_EQ(view->GetVerticalStep(), v);
    EXPECT_EQ(view->PixelToWorld(100, 100), world);
}

TEST_F(ViewFixture, without_a_function_only_the_background_and_grid_are_painted)
{
    view->SetWindowPosition(0, 0, 100, 100);
    QImage image = Shown(view.get());
    EXPECT_EQ(image.pixel(320, 200), Rgb(255, 255, 224));
    view->SetGrid(true);
    image = Shown(view.get());
    // Frame 50 falls on column 40 + 50 * 5.9 = 335 and value 50 on row 390 - 50 * 3.5 = 215.
    const int column = int(view->WorldToPixel(50, 0).x());
    const int row = int(view->WorldToPixel(0, 50).y());
    // Dashed lines: some pixel of the column and of the row carries the pen.
    bool vertical = false, horizontal = false;
    for (int y = 0; y < 400; ++y)
        vertical = vertical || image.pixel(column, y) == Rgb(192, 192, 192);
    for (int x = 0; x < 640; ++x)
        horizontal = horizontal || image.pixel(x, row) == Rgb(96, 96, 96);
    EXPECT_TRUE(vertical);
    EXPECT_TRUE(horizontal);
}

TEST_F(ViewFixture, the_curve_keys_and_selected_handles_are_painted_where_the_mapping_puts_them)
{
    ShowRotation("Spin");
    // The middle key's right handle three frames out.
    adapter->MoveControlPoint(3, CFunctionBase::ePointModeG0, 13, 30);
    view->SetWindowPosition(0, -10, 30, 50);
    // Frame 10 holds the middle key, so selecting that frame also selects the key, as the next
    // assertion confirms. Without it neither the selected colour nor the handles could be checked.
    view->SetSelection(10, 0, false);
    ASSERT_EQ(view->GetPointNumber(), 1);
    const QImage image = Shown(view.get());
    const QPoint first = KeyPixel(0), middle = KeyPixel(1), last = KeyPixel(2);
    EXPECT_EQ(image.pixel(first), Rgb(128, 0, 0)) << "an unselected key";
    EXPECT_EQ(image.pixel(last + QPoint(-4, 3)), Rgb(128, 0, 0)) << "the marker spans px - 4 .. px + 3";
    EXPECT_EQ(image.pixel(middle), Rgb(255, 0, 255)) << "the selected key";
    // Between the keys at frames 0 and 10 the curve runs at its value.
    const double value = adapter->ValueAt(5);
    const QPointF on = view->WorldToPixel(5, value);
    bool curve = false;
    // The curve's row is cut to a whole number and its pen is wider than one pixel, so a few rows
    // around the computed one are searched.
    for (int dy = -2; dy <= 2; ++dy)
        curve = curve || image.pixel(int(on.x()), int(on.y()) + dy) == Rgb(0, 192, 0);
    EXPECT_TRUE(curve);
    // The frame indicator runs down the selected key's column.
    EXPECT_EQ(image.pixel(middle.x(), 300), Rgb(0, 0, 192));
    // The handles of the selected key: a square of +-3 in dark green.
    CUIControlPoint* right = adapter->GetPointList()[1]->GetRightControlPoint();
    ASSERT_NE(right, nullptr);
    const QPointF h = view->WorldToPixel(right->x, right->y);
    // Three frames at 590 / 30 pixels each put the handle about 59 pixels right of the key, so its
    // square cannot be confused with the key's marker.
    EXPECT_GT(h.x() - middle.x(), 20.0);
    EXPECT_EQ(image.pixel(int(h.x()) + 2, int(h.y()) - 2), Rgb(0, 128, 0));
}

TEST_F(ViewFixture, a_curve_that_starts_late_is_led_in_from_frame_0)
{
    AS_PegLevelBase* peg = Peg("Spin");
    auto late = std::make_unique<CSpline>();
    late->AddPoint(false, false, 0, 10, false);
    late->AddPoint(false, false, 10, 10, false);
    peg->SetPegRotationAngle(std::move(late));
    ShowRotation("Spin");
    // Overrides the start frame that ShowRotation took from the peg. The first key now stands at
    // frame 20, so frame 5, probed below, lies well before it and can only show the lead-in.
    view->SetStartFrame(20);
    view->SetWindowPosition(0, 0, 40, 20);
    const QImage image = Shown(view.get());
    const QPointF lead = view->WorldToPixel(5, 10);
    bool found = false;
    for (int dy = -1; dy <= 1; ++dy)
        found = found || image.pixel(int(lead.x()), int(lead.y()) + dy) == Rgb(0, 192, 0);
    EXPECT_TRUE(found) << "the lead-in runs at the first value before the first key";
}

TEST_F(ViewFixture, a_dense_curve_is_painted_pixel_for_pixel_as_the_segments_of_its_samples)
{
    // 300 keys in 620 columns: most columns hold many samples of steep
    // segments, which the view paints as one run per column.
    AS_PegLevelBase* peg = Peg("Spin");
    auto dense = std::make_unique<CSpline>();
    for (int k = 0; k < 300; ++k)
        dense->AddPoint(false, false, 2.0 * k, 150.0 * std::sin(k * 1.7) + 20.0 * std::cos(k * 0.3), false);
    peg->SetPegRotationAngle(std::move(dense));
    ShowRotation("Spin");
    view->SetGrid(false);
    // The 600 frames share 590 columns, so keys two frames apart are less than two pixels apart.
    // The values stay within 170 either side of zero, so the window from -200 to 200 cuts nothing
    // off.
    view->SetWindowPosition(0, -200, 600, 400);
    // The ruler is drawn over the view, and its ticks and labels would hide curve pixels that the
    // reference picture has.
    ruler->hide();
    const QImage image = Shown(view.get());

    // The reference: every sample's pixel joined to the next by the 2-px pen,
    // the lead-in from column 0 and the run-out to the last column.
    CDiscretizedCurve samples;
    adapter->DiscretizeCurve(samples, 35.0);
    // More than 5000 samples over 590 columns is over eight per column on average, which makes
    // sure the painting of many samples in one column is really exercised.
    ASSERT_GT(samples.GetCurveLength(), 5000);
    std::vector<QPoint> vertices;
    auto add = [&](double frame, double value) {
        const QPointF p = view->WorldToPixel(frame, value);
        const QPoint pixel(int(p.x()), int(p.y()));
        // Successive samples that fall on the same pixel become one vertex, so these calls add no
        // zero-length segments to the reference.
        if (vertices.empty() || vertices.back() != pixel)
            vertices.push_back(pixel);
    };
    CCurvePoint sample;
    samples.GetCurvePoint(0, sample);
    add(0.0, sample.point.y);
    for (int i = 0; i < samples.GetCurveLength(); ++i) {
        samples.GetCurvePoint(i, sample);
        add(sample.point.x, sample.point.y);
    }
    auto const& keys = adapter->GetPointList();
    add(keys.back()->GetFrame(), keys.back()->GetValue());
    // After the loop, sample still holds the last curve point, whose value gives the row of the
    // run-out.
    vertices.emplace_back(view->width() - 1, int(view->WorldToPixel(0, sample.point.y).y()));
    QImage reference(image.size(), QImage::Format_RGB32);
    reference.fill(image.pixel(1, 1));
    {
        // The painter lives in its own block so that it has finished with the image before pixels
        // are read from it.
        QPainter painter(&reference);
        painter.setPen(QPen(QColor(0, 192, 0), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        for (std::size_t i = 1; i < vertices.size(); ++i)
            painter.drawLine(vertices[i - 1], vertices[i]);
    }
    // Key markers stand over the curve; elsewhere the two agree exactly.
    const QRect inside = image.rect();
    // One flag per pixel, stored row by row as y * width + x. The rectangle test below keeps
    // markers that stick out of the picture from writing outside the vector or into a neighbouring
    // row.
    std::vector<bool> marker(std::size_t(image.width() * image.height()), false);
    for (int k = 0; k < int(keys.size()); ++k) {
        const QPoint key = KeyPixel(k);
        for (int y = key.y() - 4; y <= key.y() + 3; ++y)
            for (int x = key.x() - 4; x <= key.x() + 3; ++x)
                if (image.rect().contains(x, y))
                    marker[std::size_t(y * image.width() + x)] = true;
    }
    int differences = 0;
    int curvePixels = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (marker[std::size_t(y * image.width() + x)])
                continue;
            // Both pictures are reduced to curve colour or not, so other differences, such as the
            // frame indicator's colour, count only where they cover the curve.
            const bool ours = image.pixel(x, y) == Rgb(0, 192, 0);
            const bool theirs = reference.pixel(x, y) == Rgb(0, 192, 0);
            curvePixels += theirs ? 1 : 0;
            differences += ours != theirs ? 1 : 0;
        }
    // Guards the comparison below, which two pictures without any curve would also pass.
    EXPECT_GT(curvePixels, 20000);
    EXPECT_EQ(differences, 0);
}

struct HitCase
{
    const char* name;
    // Pixels below the key, since the offset is added to y and y grows downwards.
    double offset;
    bool keyHit;
};

TEST_F(ViewFixture, a_key_is_hit_by_distance_only_strictly_inside_the_tolerance)
{
    ShowRotation("Spin");
    view->SetWindowPosition(0, -10, 30, 50);
    const HitCase cases[] = {{"6 px away", 6.0, false}, {"5.9 px away", 5.9, true}};
    for (const HitCase& c : cases) {
        const QPoint key = KeyPixel(1);
        // Starts as true so that the case outside the tolerance passes only if the call itself
        // clears the flag.
        bool hit = true;
        const int index = view->hitTestKeyPoint(QPointF(key.x(), key.y() + c.offset), 6.0, hit);
        EXPECT_EQ(hit, c.keyHit) << c.name;
        EXPECT_EQ(index, 1) << c.name << ": the key's frame column still finds it";
    }
}

TEST_F(ViewFixture, presses_select_within_5_pixels_of_the_plot_area)
{
    ShowRotation("Spin");
    view->SetWindowPosition(0, -10, 30, 50);
    // Frame 4 lies at 118.67 and is cut to column 118, which maps back to about frame 3.97. The
    // press must still select frame 4, where cutting off the fraction would give 3.
    const int column = int(view->WorldToPixel(4, 0).x());
    // The plot area begins at row 10, so row 6 is 4 pixels outside it and still counts.
    Mouse(view.get(), QEvent::MouseButtonPress, QPoint(column, 6), Qt::LeftButton);
    Mouse(view.get(), QEvent::MouseButtonRelease, QPoint(column, 6), Qt::NoButton);
    EXPECT_EQ(view->GetSelectionType(), CViewArea::eSelFrame);
    EXPECT_EQ(view->GetAbsoluteFrameNumber(), 4);
    const int other = int(view->WorldToPixel(8, 0).x());
    Mouse(view.get(), QEvent::MouseButtonPress, QPoint(other, 4), Qt::LeftButton);
    Mouse(view.get(), QEvent::MouseButtonRelease, QPoint(other, 4), Qt::NoButton);
    EXPECT_EQ(view->GetAbsoluteFrameNumber(), 4) << "6 px outside selects nothing";
}

TEST_F(ViewFixture, zoom_steps_stop_at_the_scale_limits_but_still_report)
{
    int expands = 0;
    QObject::connect(view.get(), &CViewArea::ViewAreaExpand, [&] { ++expands; });
    // Already at the upper limit, so zooming in must change nothing.
    view->SetScale(25, 25);
    view->Zoom(false, true);
    double sx, sy;
    view->GetScale(sx, sy);
    EXPECT_DOUBLE_EQ(sx, 25);
    view->SetScale(0.04, 0.04);
    view->Zoom(true, true);
    view->GetScale(sx, sy);
    EXPECT_DOUBLE_EQ(sx, 0.04);
    view->SetScale(1, 1);
    view->Zoom(false, true);
    view->GetScale(sx, sy);
    EXPECT_DOUBLE_EQ(sx, 1.25);
    // Three zooms, three signals: the two that were held at a limit report just like the one that
    // went from 1 to 1.25.
    EXPECT_EQ(expands, 3);
}

TEST_F(ViewFixture, the_cursor_follows_the_tool_and_the_modifiers)
{
    struct Case
    {
        NUI_FECommon::enFEDTools_t tool;
        unsigned bits;
        int cursor;
    };
    using F = PL_Keyboard::Flags;
    const Case cases[] = {
        {NUI_FECommon::eFEDSelect, 0, 1},
        {NUI_FECommon::eFEDZoom, F::kOption, 43},
        {NUI_FECommon::eFEDZoom, 0, 44},
        {NUI_FECommon::eFEDGrabber, 0, 12},
    };
    for (const Case& c : cases) {
        view->SetTool(c.tool);
        // The modifiers are passed in as bits, so no key events are needed. The zoom tool appears
        // with and without Option to show that the bits change the cursor.
        EXPECT_EQ(view->CursorFor(c.bits), c.cursor) << int(c.tool) << " " << c.bits;
    }
}

TEST(CRulerTest, tick_labels_count_frames_from_1_and_round_values_away_from_zero)
{
    CRuler ruler(CRuler::eBoth, nullptr, "ruler");
    EXPECT_EQ(ruler.TickLabel(CRuler::eHorizontal, 0), "1");
    EXPECT_EQ(ruler.TickLabel(CRuler::eHorizontal, 5), "6");
    EXPECT_EQ(ruler.TickLabel(CRuler::eVertical, -2.5), "-3");
    // From here the sign is replaced by a suffix, the first text for negative values and the
    // second for positive ones. Thus -2.5 rounds to 3 and reads "3 S", while zero takes neither.
    ruler.SetNegPosLabel(CRuler::eVertical, true, UT_String(" S"), UT_String("P"));
    EXPECT_EQ(ruler.TickLabel(CRuler::eVertical, -2.5), "3 S");
    EXPECT_EQ(ruler.TickLabel(CRuler::eVertical, 10), "10P");
    EXPECT_EQ(ruler.TickLabel(CRuler::eVertical, 0), "0");
}

// The ruler stands over the view: its ticks are read off the view's picture.
TEST_F(ViewFixture, ruler_ticks_stand_at_their_steps_and_the_vertical_labels_follow_the_peg_offset)
{
    // Any colour other than the background counts as ink below, so grid lines have to be off or
    // they would pass for ticks.
    view->SetGrid(false);
    view->SetWindowPosition(0, -20, 20, 40);
    view->SetPegOffset(3);
    view->computeMatrices();
    // Set after the window and matrices, because the view passes its own steps to the ruler when
    // it works them out and would overwrite these.
    ruler->SetStep(CRuler::eHorizontal, 5);
    ruler->SetStep(CRuler::eVertical, 10);
    ruler->SetTitle(CRuler::eVertical, UT_String("Deg"));
    ruler->SetTitle(CRuler::eHorizontal, UT_String());
    const QImage image = Shown(view.get());
    const QRgb background = Rgb(255, 255, 224);
    auto inked = [&](int x, int y) { return image.pixel(x, y) != background; };

    // Frames: majors every 5 reach 8 px down, minors half-way reach 5.
    for (double frame : {5.0, 10.0}) {
        const int px = int(view->WorldToPixel(frame, 0).x());
        EXPECT_TRUE(inked(px, 7)) << "major at " << frame;
    }
    for (double frame : {2.5, 7.5}) {
        const int px = int(view->WorldToPixel(frame, 0).x());
        EXPECT_TRUE(inked(px, 3)) << "minor at " << frame;
        EXPECT_FALSE(inked(px, 7)) << "minor at " << frame;
    }

    // Values: with an offset of 3 the major tick labelled 10 stands where the
    // graph shows 7, and none where it shows 10.
    const int c = ruler->TitleColumnWidth();
    const QFontMetrics title(ruler->TitleFont());
    EXPECT_EQ(c, std::max({title.size(0, "D").width(), title.size(0, "e").width(), title.size(0, "g").width()}))
        << "a three-letter title stands as three centred lines";
    // Looks three rows deep, since the tick's row is rounded. A unit is 350 / 40 = 8.75 pixels, so
    // the search cannot reach a tick belonging to a neighbouring value.
    auto majorNear = [&](double value) {
        const int row = int(view->WorldToPixel(0, value).y());
        bool found = false;
        for (int y = row - 1; y <= row + 1; ++y)
            found = found || inked(c + 11, y);
        return found;
    };
    EXPECT_TRUE(majorNear(7));
    // A label is the graph value plus the offset, so the major tick labelled 0 stands at -3.
    EXPECT_TRUE(majorNear(-3));
    EXPECT_FALSE(majorNear(10));
    EXPECT_FALSE(majorNear(0));
}

TEST_F(ViewFixture, of_two_keys_at_the_same_distance_the_earlier_is_hit)
{
    AS_PegLevelBase* peg = Peg("Spin");
    auto level = std::make_unique<CSpline>();
    level->AddPoint(false, false, 0, 10, false);
    level->AddPoint(false, false, 4, 10, false);
    level->AddPoint(false, false, 8, 10, false);
    peg->SetPegRotationAngle(std::move(level));
    ShowRotation("Spin");
    view->SetWindowPosition(0, 0, 30, 20);
    const QPointF a = view->WorldToPixel(4, 10), b = view->WorldToPixel(8, 10);
    bool hit = false;
    // The point is midway between keys 1 and 2, about 39 pixels from either. The tolerance of 1000
    // lets in every key, so only the distance and the rule for ties decide.
    const int index = view->hitTestKeyPoint((a + b) / 2.0, 1000.0, hit);
    EXPECT_TRUE(hit);
    EXPECT_EQ(index, 1);
}

TEST_F(ViewFixture, shift_option_takes_a_handle_over_its_key_and_the_path_view_never_takes_handles)
{
    ShowRotation("Spin");
    view->SetWindowPosition(0, -10, 30, 50);
    view->SetSelection(10, 0, false);
    ASSERT_EQ(view->GetPointNumber(), 1);
    // The middle key's left handle a pixel beside the key.
    adapter->MoveControlPoint(2, CFunctionBase::ePointModeG0, 9.95, 30);
    const QPoint key = KeyPixel(1);
    struct PressCase
    {
        const char* name;
        bool oneDimensional;
        Qt::KeyboardModifiers modifiers;
        int selection;
    };
    const PressCase cases[] = {
        {"a plain press takes the key", false, Qt::NoModifier, CViewArea::eSelKeyPoint},
        {"Shift-Option takes the handle", false, Qt::ShiftModifier | Qt::AltModifier, CViewArea::eSelControlPoint},
        {"the path view takes the key", true, Qt::ShiftModifier | Qt::AltModifier, CViewArea::eSelKeyPoint},
    };
    for (const PressCase& c : cases) {
        view->Set1DEditor(c.oneDimensional);
        // The previous press may have left a handle selected, so each case starts again from the
        // selected middle key.
        view->SetSelection(10, 0, false);
        Mouse(view.get(), QEvent::MouseButtonPress, key, Qt::LeftButton, c.modifiers);
        EXPECT_EQ(view->GetSelectionType(), c.selection) << c.name;
        // Ends the press before the next case, so that no drag carries over.
        Mouse(view.get(), QEvent::MouseButtonRelease, key, Qt::NoButton, c.modifiers);
    }
    view->Set1DEditor(false);
}
