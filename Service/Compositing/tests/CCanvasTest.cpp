/*
 * Draws lists of named objects through CCanvas onto a recording back-end and compares the lines
 * logged. A pass shows as BeginDraw, the objects in list order, then EndDraw; the second number
 * after BeginDraw is 1 when the picture is cleared first. Objects write to the canvas installed in
 * the graphic context, so a test sees which canvas was in place during the draw and can check
 * which one is left there afterwards. Matrix lines are filtered out before comparing.
 */
#include "Service/Compositing/CCanvas.h"

#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Drawing/CGraphicOps.h"
#include "TestSupport/Canvas/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Logs its name into the canvas it is drawn on, and its death.
class NamedCanvasObj : public CCanvasObj
{
public:
    // Without a deaths list the destructor logs nothing; with one, the list must outlive the
    // object.
    NamedCanvasObj(std::string name, std::vector<std::string>* deaths = nullptr)
        : m_name(std::move(name))
        , m_deaths(deaths)
    {}
    ~NamedCanvasObj() override
    {
        if (m_deaths)
            m_deaths->push_back(m_name);
    }
    void Draw(CGraphicOps& ops) override
    {
        // The cast holds because the canvases installed by these tests are RecordingCanvas
        // objects. With none installed the draw leaves no trace.
        auto* canvas = static_cast<RecordingCanvas*>(ops.RendPart()->GetVisualCanvas());
        if (canvas)
            canvas->draws.push_back("draw " + m_name);
    }

private:
    std::string m_name;
    std::vector<std::string>* m_deaths;
};

struct CanvasListFixture
{
    explicit CanvasListFixture(int objects)
    {
        canvas.SetWindow(PL_Window(), &back);
        for (int i = 0; i < objects; ++i)
            canvas.AddCanvasObj(new NamedCanvasObj(std::to_string(i)));
    }
    // Declared first, so it is destroyed after ops and canvas, which refer to it once a draw has
    // run.
    RecordingCanvas back;
    CGraphicOps ops;
    CCanvas canvas;
};

using Lines = std::vector<std::string>;

// The passes and objects drawn, without the matrices a canvas is handed.
Lines Passes(Lines const& draws)
{
    Lines out;
    // rfind from position 0 is a prefix test: a line with Model further in would stay.
    for (std::string const& line : draws)
        if (line.rfind("Projection", 0) != 0 && line.rfind("Model", 0) != 0)
            out.push_back(line);
    return out;
}

} // namespace

TEST(CCanvas, draw_from_clears_only_from_the_first_object_and_slices_stop_at_the_end)
{
    struct Case
    {
        char const* name;
        unsigned first;
        int count; // -1: to the end
        Lines want;
    };
    // A draw to the end clears when it starts at 0, a slice clears whatever its start. Slice 2, 10
    // is cut at the fifth object and gives 2, 3 and 4; a start past the end still opens and closes
    // a pass.
    const Case cases[] = {
        {"from 0", 0, -1, {"BeginDraw 1 1 0", "draw 0", "draw 1", "draw 2", "draw 3", "draw 4", "EndDraw 1"}},
        {"from 3", 3, -1, {"BeginDraw 1 0 0", "draw 3", "draw 4", "EndDraw 1"}},
        {"beyond the end", 7, -1, {"BeginDraw 1 0 0", "EndDraw 1"}},
        {"slice 2, 10", 2, 10, {"BeginDraw 1 1 0", "draw 2", "draw 3", "draw 4", "EndDraw 1"}},
        {"slice of none", 1, 0, {"BeginDraw 1 1 0", "EndDraw 1"}},
    };
    for (Case const& c : cases) {
        CanvasListFixture f(5);
        if (c.count < 0)
            f.canvas.DrawFrom(f.ops, c.first);
        else
            f.canvas.DrawFrom(f.ops, c.first, unsigned(c.count));
        EXPECT_EQ(Passes(f.back.draws), c.want) << c.name;
        EXPECT_EQ(f.ops.RendPart()->GetVisualCanvas(), &f.back) << c.name << ": the back-end stays installed";
    }
}

TEST(CCanvas, null_entries_are_skipped_and_a_refused_draw_draws_nothing)
{
    CanvasListFixture f(1);
    f.canvas.AddCanvasObj(nullptr);
    f.canvas.AddCanvasObj(new NamedCanvasObj("last"));
    f.canvas.Draw(f.ops);
    EXPECT_EQ(Passes(f.back.draws), (Lines{"BeginDraw 1 1 0", "draw 0", "draw last", "EndDraw 1"}));

    f.back.ClearLogs();
    // The canvas now refuses a pass: both calls log one refusal, draw no object and make no
    // EndDraw. extra lives on the stack; it is passed by reference and the canvas does not take it
    // over.
    f.back.beginDrawAnswer = false;
    NamedCanvasObj extra("extra");
    f.canvas.Draw(f.ops, extra);
    f.canvas.DrawObject(f.ops, extra, false);
    EXPECT_EQ(Passes(f.back.draws), (Lines{"BeginDraw 1 1 0 refused", "BeginDraw 1 1 0 refused"}));
}

TEST(CCanvas, an_extra_object_is_drawn_alone_only_over_a_window_back_buffer_that_holds_the_picture)
{
    struct Case
    {
        char const* name;
        bool window;
        bool backEqFront;
        bool listOnly;
        Lines want;
    };
    // Drawing extra alone needs both the window and a back buffer equal to the front. If either is
    // missing the list is redrawn from a cleared canvas, and list only decides whether extra
    // follows it.
    const Case cases[] = {
        {"incremental", true, true, false, {"BeginDraw 1 0 0", "draw extra", "EndDraw 1"}},
        {"incremental ignores list only", true, true, true, {"BeginDraw 1 0 0", "draw extra", "EndDraw 1"}},
        {"back is not front", true, false, false, {"BeginDraw 1 1 0", "draw 0", "draw 1", "draw extra", "EndDraw 1"}},
        {"back is not front, list only", true, false, true, {"BeginDraw 1 1 0", "draw 0", "draw 1", "EndDraw 1"}},
        {"no window", false, true, false, {"BeginDraw 1 1 0", "draw 0", "draw 1", "draw extra", "EndDraw 1"}},
    };
    for (Case const& c : cases) {
        CanvasListFixture f(2);
        f.back.SetWindowCanvas(c.window);
        f.back.backEqFront = c.backEqFront;
        // A second canvas, to tell DrawObject from DrawFrom, which leaves its own back-end
        // installed.
        RecordingCanvas before;
        f.ops.RendPart()->SetVisualCanvas(&before);
        NamedCanvasObj extra("extra");
        f.canvas.DrawObject(f.ops, extra, c.listOnly);
        EXPECT_EQ(Passes(f.back.draws), c.want) << c.name;
        EXPECT_EQ(f.ops.RendPart()->GetVisualCanvas(), &before) << c.name << ": the previous canvas is put back";
    }
}

TEST(CCanvas, overlays_without_an_overlay_copy_redraw_the_whole_list)
{
    CanvasListFixture f(2);
    CGraphicOps overlayOps;
    NamedCanvasObj band("band");
    // BeginOverlay succeeds here although no copy is logged. The last argument true leaves the
    // band out, which wipes it by redrawing the list.
    EXPECT_TRUE(f.canvas.BeginOverlay());
    f.canvas.DrawOverlay(f.ops, overlayOps, band, false);
    f.canvas.DrawOverlay(f.ops, overlayOps, band, true);
    EXPECT_TRUE(f.canvas.EndOverlay());
    EXPECT_EQ(Passes(f.back.draws), (Lines{"BeginDraw 1 1 0", "draw 0", "draw 1", "draw band", "EndDraw 1", "BeginDraw 1 1 0",
                                   "draw 0", "draw 1", "EndDraw 1"}));
}

TEST(CCanvas, overlays_with_an_overlay_copy_restore_the_front_and_draw_only_the_band)
{
    CanvasListFixture f(2);
    f.back.SetOverlayCopy(true);
    f.back.SetWindowCanvas(true);
    f.back.backEqFront = true;
    CGraphicOps overlayOps;
    NamedCanvasObj band("band");

    EXPECT_FALSE(f.canvas.EndOverlay()) << "no pass open";
    EXPECT_TRUE(f.canvas.BeginOverlay());
    f.canvas.DrawOverlay(f.ops, overlayOps, band, false);
    // A refused restore gives up the whole step: the band is not drawn over a picture that could
    // still show the old one.
    f.back.restoreOverlayAnswer = false;
    f.canvas.DrawOverlay(f.ops, overlayOps, band, false);
    EXPECT_TRUE(f.canvas.EndOverlay());
    EXPECT_FALSE(f.canvas.EndOverlay());
    EXPECT_EQ(Passes(f.back.draws), (Lines{"CopyOverlay", "RestoreOverlay", "BeginDraw 1 0 0", "draw band", "EndDraw 1",
                                   "RestoreOverlay refused"}));
    EXPECT_EQ(overlayOps.RendPart()->GetVisualCanvas(), nullptr) << "the overlay context gets its canvas back";
}

TEST(CCanvas, destroying_a_canvas_destroys_its_objects_and_groups)
{
    // Outside the inner scope, since the objects write to it while the canvas is being destroyed.
    std::vector<std::string> deaths;
    {
        CCanvas canvas;
        canvas.AddCanvasObj(new NamedCanvasObj("a", &deaths));
        auto* group = new GR_ComplexCanvasObj;
        group->Append(new NamedCanvasObj("b", &deaths));
        group->Append(nullptr);
        group->Append(new NamedCanvasObj("c", &deaths));
        canvas.AddCanvasObj(group);

        RecordingCanvas back;
        CGraphicOps ops;
        canvas.SetWindow(PL_Window(), &back);
        canvas.Draw(ops);
        EXPECT_EQ(Passes(back.draws), (Lines{"BeginDraw 1 1 0", "draw a", "draw b", "draw c", "EndDraw 1"}));
        ops.RendPart()->SetVisualCanvas(nullptr);
    }
    EXPECT_EQ(deaths, (Lines{"a", "b", "c"}));
}
