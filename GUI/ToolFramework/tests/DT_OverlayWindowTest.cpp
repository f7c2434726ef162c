// The tools' overlay drawing through the view's canvas, and the tool
// cursors.
#include "GUI/ToolFramework/DT_Cursor.h"
#include "GUI/ToolFramework/DT_OverlayWindow.h"
#include "Service/Canvas/CCanvasObj.h"
#include "Service/Canvas/VS_CanvasObjBuilder.h"
#include "Service/Compositing/CCanvas.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Geometry/GR_Point2d.h"
#include "TestSupport/Canvas/RecordingCanvas.h"

#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace overlay_tests {

using B = VS_CanvasObjBuilder;

// Counts its Draw calls, which tells a test whether the overlay redrew the canvas objects or
// relied on the restored picture.
class CountingObj : public CCanvasObj
{
public:
    void Draw(CGraphicOps&) override { ++draws; }
    int draws = 0;
};

// Routes the drawing of ops into a recording surface, so the tests read back calls and vertices
// instead of pixels. The object is handed to the canvas with a raw new, and the fixture never
// deletes it.
struct OverlayTest : ::testing::Test
{
    OverlayTest()
    {
        widget.resize(200, 100);
        ops.SetWindowCoord(UT_Rect(0, 0, 199, 99));
        ops.RendPart()->SetVisualCanvas(&surface);
        object = new CountingObj;
        canvas.AddCanvasObj(object);
    }
    // The destructor body runs before any member is destroyed, so ops lets go of the surface while
    // both still exist.
    ~OverlayTest() override { ops.RendPart()->SetVisualCanvas(nullptr); }
    // Converts a device pixel through the same ops the overlay draws with, then narrows to float,
    // so vertices can be compared for exact equality.
    VS_Vector Model(int x, int y) const
    {
        GR_Point2d m;
        ops.DeviceToModel(UT_Point(x, y), m);
        return VS_Vector(float(m.x), float(m.y));
    }
    // The draw passes and the primitives, in order.
    std::vector<std::string> Passes() const
    {
        std::vector<std::string> passes;
        // rfind limited to position 0 matches only a prefix. The whole call is kept, so the flags
        // after BeginDraw and the suffix in "RestoreOverlay refused" remain comparable.
        for (std::string const& call : surface.calls)
            if (call.rfind("BeginDraw", 0) == 0 || call.rfind("EndDraw", 0) == 0 || call.rfind("Restore", 0) == 0)
                passes.push_back(call);
        return passes;
    }
    QWidget widget;
    RecordingCanvas surface;
    CCanvas canvas;
    CGraphicOps ops;
    CountingObj* object = nullptr;
};

} // namespace overlay_tests
using namespace overlay_tests;

TEST_F(OverlayTest, the_rectangle_is_a_tinted_strip_and_an_outline_over_the_restored_picture)
{
    // The overlay is a child of the widget but lives on the stack. It is destroyed at the end of
    // the test, before the fixture's widget, so the widget does not delete it a second time.
    DT_OverlayWindow overlay(&widget, &canvas);
    overlay.DrawSelectRect(ops, 10, 20, 60, 50, true);
    EXPECT_EQ(Passes(), (std::vector<std::string>{"RestoreOverlay", "BeginDraw 1 0 0", "EndDraw 1"}));
    EXPECT_EQ(object->draws, 0) << "a restored picture needs no redraw";
    ASSERT_EQ(surface.primitives.size(), 2u);
    RecordingCanvas::Primitive const& strip = surface.primitives[0];
    EXPECT_EQ(strip.kind, unsigned(B::kTriangleStrip));
    ASSERT_EQ(strip.vertices.size(), 4u);
    // A strip needs zigzag order: left top, left bottom, right top, right bottom. Its two
    // triangles then share the diagonal from (10, 50) to (60, 20) and cover the rectangle.
    EXPECT_EQ(strip.vertices[0], Model(10, 20));
    EXPECT_EQ(strip.vertices[1], Model(10, 50));
    EXPECT_EQ(strip.vertices[2], Model(60, 20));
    EXPECT_EQ(strip.vertices[3], Model(60, 50));
    ASSERT_FALSE(strip.colors.empty());
    EXPECT_EQ(strip.colors[0].a, 50);
    RecordingCanvas::Primitive const& outline = surface.primitives[1];
    EXPECT_EQ(outline.kind, unsigned(B::kPolyline));
    // Four corners plus the first one repeated, since a polyline does not close by itself.
    ASSERT_EQ(outline.vertices.size(), 5u);
    EXPECT_EQ(outline.vertices.front(), outline.vertices.back());
    EXPECT_EQ(outline.vertices[2], Model(60, 50));
    ASSERT_FALSE(outline.colors.empty());
    EXPECT_EQ(outline.colors[0].a, 255);

    surface.ClearLogs();
    // Erasing makes no canvas call at all; the old rectangle goes when a later draw restores the
    // saved picture.
    overlay.EraseSelectRect(ops, 10, 20, 60, 50, false);
    EXPECT_TRUE(surface.calls.empty()) << "the next restore removes it";
}

TEST_F(OverlayTest, without_a_saved_picture_the_canvas_objects_are_drawn_first)
{
    surface.restoreOverlayAnswer = false;
    DT_OverlayWindow overlay(&widget, &canvas);
    overlay.DrawSelectRect(ops, 60, 50, 10, 20, false);
    // With the restore refused, the second BeginDraw number is 1 instead of 0, and the canvas
    // object is drawn once within the pass.
    EXPECT_EQ(Passes(), (std::vector<std::string>{"RestoreOverlay refused", "BeginDraw 1 1 0", "EndDraw 1"}));
    EXPECT_EQ(object->draws, 1);
    surface.ClearLogs();
    surface.beginDrawAnswer = false;
    overlay.DrawSelectRect(ops, 60, 50, 10, 20, false);
    EXPECT_TRUE(surface.primitives.empty());
    // ClearLogs resets the surface, not the object's counter, so this 1 is left from the first
    // call: a refused BeginDraw draws neither the objects nor the rectangle.
    EXPECT_EQ(object->draws, 1);
}

// Over a restored picture only the newest segments are added: n segments take n + 1 vertices,
// capped at the points there are. One new segment of four points gives 2 vertices, and five new
// with two points also gives 2. After a refused restore the earlier segments are gone too, so all
// 4 points are drawn.
TEST_F(OverlayTest, the_lasso_draws_its_new_segments_or_all_of_them_over_a_redraw)
{
    struct Case
    {
        const char* name;
        std::vector<UT_Point> points;
        int newSegments;
        bool restored;
        std::size_t vertices; // 0: nothing drawn
    };
    const Case cases[] = {
        {"two points, five new", {UT_Point(0, 0), UT_Point(10, 10)}, 5, true, 2},
        {"none new", {UT_Point(0, 0), UT_Point(10, 10)}, 0, true, 0},
        {"one point", {UT_Point(0, 0)}, 1, true, 0},
        {"one new of four", {UT_Point(0, 0), UT_Point(10, 0), UT_Point(10, 10), UT_Point(0, 10)}, 1, true, 2},
        {"one new of four, redrawn", {UT_Point(0, 0), UT_Point(10, 0), UT_Point(10, 10), UT_Point(0, 10)}, 1, false, 4},
    };
    for (Case const& c : cases) {
        surface.ClearLogs();
        surface.restoreOverlayAnswer = c.restored;
        DT_OverlayWindow overlay(&widget, &canvas);
        overlay.DrawLassoPath(ops, c.points, c.newSegments, true);
        if (c.vertices == 0) {
            // Checks all calls, not just primitives: with no new segment or a single point, the
            // overlay returns before it even tries a restore.
            EXPECT_TRUE(surface.calls.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(surface.primitives.size(), 1u) << c.name;
        EXPECT_EQ(surface.primitives[0].kind, unsigned(B::kPolyline)) << c.name;
        ASSERT_EQ(surface.primitives[0].vertices.size(), c.vertices) << c.name;
        // The last vertex is the path's last point, so a partial draw takes its segments from the
        // end of the path.
        EXPECT_EQ(surface.primitives[0].vertices.back(), Model(c.points.back().x, c.points.back().y)) << c.name;
    }
}

TEST_F(OverlayTest, the_caret_is_one_black_line_and_needs_the_saved_picture)
{
    DT_OverlayWindow overlay(&widget, &canvas);
    overlay.DrawTextCursor(ops, UT_Point(5, 5), UT_Point(5, 25));
    ASSERT_EQ(surface.primitives.size(), 1u);
    RecordingCanvas::Primitive const& line = surface.primitives[0];
    EXPECT_EQ(line.kind, unsigned(B::kLineList));
    ASSERT_EQ(line.vertices.size(), 2u);
    EXPECT_EQ(line.vertices[0], Model(5, 5));
    EXPECT_EQ(line.vertices[1], Model(5, 25));
    ASSERT_FALSE(line.colors.empty());
    EXPECT_EQ(RecordingCanvas::Format(line.colors[0]), RecordingCanvas::Format(VS_RGBA(0, 0, 0, 255)));
    EXPECT_EQ(line.lineWidth, 1.0f);

    surface.ClearLogs();
    surface.restoreOverlayAnswer = false;
    // Unlike the rectangle and the lasso, the caret has no fallback: when the restore is refused
    // it draws nothing and leaves the canvas objects alone.
    overlay.DrawTextCursor(ops, UT_Point(5, 5), UT_Point(5, 25));
    EXPECT_TRUE(surface.primitives.empty());
    EXPECT_EQ(object->draws, 0);
}

TEST_F(OverlayTest, clearing_hides_the_cursor_widget_and_a_destroyed_one_is_forgotten)
{
    DT_OverlayWindow overlay(&widget, &canvas);
    EXPECT_EQ(overlay.parent(), &widget);
    auto* cursor = new QWidget(&widget);
    cursor->setVisible(true);
    overlay.SetCursorWidget(cursor);
    overlay.Clear();
    // isVisibleTo asks whether the cursor would show if the widget were shown, so the check works
    // although the widget itself never is.
    EXPECT_FALSE(cursor->isVisibleTo(&widget));
    cursor->setVisible(true);
    overlay.EraseTextCursor(ops, UT_Point(0, 0), UT_Point(0, 1));
    EXPECT_FALSE(cursor->isVisibleTo(&widget));
    delete cursor;
    EXPECT_EQ(overlay.GetCursorWidget(), nullptr);
    // Clearing must also work after the cursor widget was deleted from outside, when the getter
    // already returns null.
    overlay.Clear();
}

TEST(DT_OverlayWindow, the_widget_takes_it_down)
{
    auto* widget = new QWidget;
    CCanvas canvas;
    // Here the overlay is on the heap with the widget as its Qt parent, so deleting the widget
    // deletes it, and the QPointer turns null.
    QPointer<DT_OverlayWindow> overlay = new DT_OverlayWindow(widget, &canvas);
    delete widget;
    EXPECT_TRUE(overlay.isNull());
}

namespace overlay_tests {

// Writes each erase and draw to a shared log with the cursor's name and x only, so positions that
// must be told apart need different x values. The log is held by reference and has to outlive the
// cursor.
class LoggingCursor : public DT_Cursor
{
public:
    LoggingCursor(std::string name, std::vector<std::string>& log)
        : DT_Cursor(RM_CursorManagerInterface::eArrow)
        , m_name(std::move(name))
        , m_log(log)
    {}
    void EraseCursor(DT_OverlayWindow&, UT_Point const& at) override
    {
        m_log.push_back("erase " + m_name + " " + std::to_string(at.x));
    }
    void DrawCursor(DT_OverlayWindow&, UT_Point const& at) override
    {
        m_log.push_back("draw " + m_name + " " + std::to_string(at.x));
    }

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

} // namespace overlay_tests

TEST_F(OverlayTest, the_cursor_manager_erases_the_last_drawn_cursor_before_the_next)
{
    DT_OverlayWindow overlay(&widget, &canvas);
    // Declared before the manager, so it is destroyed after the manager and the cursor that writes
    // to it.
    std::vector<std::string> log;
    DT_CursorManager cursors;
    cursors.UpdateCursor(overlay, UT_Point(1, 1));
    EXPECT_TRUE(log.empty()) << "no current cursor";
    cursors.SetCursor(UT_SharedPtr<DT_Cursor>(new LoggingCursor("a", log)));
    cursors.UpdateCursor(overlay, UT_Point(1, 1));
    cursors.UpdateCursor(overlay, UT_Point(2, 2));
    // The erase goes to the position of the last draw, not the new one: moving from 1 to 2 logs
    // "erase a 1" and then "draw a 2". The first update has nothing to erase.
    EXPECT_EQ(log, (std::vector<std::string>{"draw a 1", "erase a 1", "draw a 2"}));
    log.clear();
    // Forgets the pending erase of the cursor at 2, so the EraseCursor that follows does nothing.
    cursors.FlushNextErase();
    cursors.EraseCursor(overlay);
    EXPECT_TRUE(log.empty()) << "flushed: nothing to erase";
    cursors.DrawCursor(overlay, UT_Point(3, 3));
    cursors.EraseCursor(overlay);
    // An erase uses up the remembered draw, so the second one in a row logs nothing.
    cursors.EraseCursor(overlay);
    EXPECT_EQ(log, (std::vector<std::string>{"draw a 3", "erase a 3"}));
}
