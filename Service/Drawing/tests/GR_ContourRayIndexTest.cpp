/*
 * Two tests run over one table of layouts, each adding closed loops to a layer and updating its
 * topology. The first builds the contour tree once on a single thread and once with the work
 * spread over threads, then compares the trees as text. The second asks each contour and its
 * GR_ContourRayIndex about the same points under both fill rules. Coordinates are compared by bit
 * pattern, so even a rounding difference fails.
 */
#include "DrawingTestSupport.h"

#include "Service/Drawing/GR_Contour.h"
#include "Service/UtilitiesSrv/UT_Workers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace drawing_test;

namespace {

using Points = std::vector<GR_Point2d>;

// The closed loop as strokes of `per` segments each, sharing their ends, as
// the tracer hands over a long outline.
void AddLoop(OneLayer& one, Points loop, std::size_t per)
{
    loop.push_back(loop.front());
    for (std::size_t i = 0; i + 1 < loop.size(); i += per) {
        GR_StrokeData data;
        for (std::size_t k = i; k < std::min(i + per, loop.size() - 1); ++k)
            data.Append(GR_Segment2d(loop[k], loop[k + 1]));
        one.Add(data);
    }
}

Points Box(double x, double y, double w, double h)
{
    return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
}

// The pixel staircase around a disc, as traced from a bitmap.
Points StairDisc(double cx, double cy, int r)
{
    Points up, down;
    for (int x = -r; x < r; ++x) {
        const double half = std::floor(std::sqrt(double(r * r) - (x + 0.5) * (x + 0.5)));
        up.push_back({cx + x, cy - half});
        up.push_back({cx + x + 1, cy - half});
        down.push_back({cx + x, cy + half});
        down.push_back({cx + x + 1, cy + half});
    }
    Points loop = up;
    // The lower side goes in backwards, so the outline runs right along one side and left along
    // the other without crossing itself.
    loop.insert(loop.end(), down.rbegin(), down.rend());
    // Steps of equal height leave points in line; the loop stays closed.
    return loop;
}

struct Layout
{
    const char* name;
    std::function<void(OneLayer&)> build;
};

const std::vector<Layout>& Layouts()
{
    static const std::vector<Layout> layouts = {
        {"holes_in_holes",
         [](OneLayer& one) {
             AddLoop(one, Box(0, 0, 100, 100), 1);
             AddLoop(one, Box(20, 20, 60, 60), 1);
             AddLoop(one, Box(40, 40, 20, 20), 1);
             AddLoop(one, Box(45, 45, 10, 10), 1);
         }},
        {"touching_corners",
         [](OneLayer& one) {
             // The three small boxes meet only at the corners (10, 10) and (20, 10), inside a
             // larger box that touches none of them.
             AddLoop(one, Box(0, 0, 10, 10), 1);
             AddLoop(one, Box(10, 10, 10, 10), 1);
             AddLoop(one, Box(20, 0, 10, 10), 1);
             AddLoop(one, Box(-5, -5, 40, 30), 2);
         }},
        {"one_pixel_regions_in_a_large_one",
         [](OneLayer& one) {
             AddLoop(one, Box(0, 0, 40, 40), 3);
             // Twelve positions each way, from 2 to 35, give 144 separate regions.
             for (int y = 2; y < 38; y += 3)
                 for (int x = 2; x < 38; x += 3)
                     AddLoop(one, Box(x, y, 1, 1), 1);
         }},
        {"staircase_discs_nested",
         [](OneLayer& one) {
             AddLoop(one, StairDisc(50, 50, 40), 5);
             AddLoop(one, StairDisc(50, 50, 25), 3);
             AddLoop(one, StairDisc(50, 50, 6), 1);
             AddLoop(one, Box(30, 48, 4, 4), 1);
         }},
        {"shapes_on_the_edges_of_the_picture",
         [](OneLayer& one) {
             AddLoop(one, Box(0, 0, 64, 64), 4);
             // These boxes run along the border of the outer one and share stretches of its edges,
             // so points and edges coincide.
             AddLoop(one, Box(0, 0, 8, 8), 1);
             AddLoop(one, Box(56, 0, 8, 64), 2);
             AddLoop(one, Box(8, 56, 48, 8), 1);
             AddLoop(one, StairDisc(30, 30, 12), 2);
         }},
    };
    return layouts;
}

// Text of the bit pattern rather than the value, so 0.0 and -0.0 count as different.
std::string Bits(double v)
{
    unsigned long long b = 0;
    std::memcpy(&b, &v, sizeof b);
    return std::to_string(b);
}

// The contour tree in pre-order: each contour's box, depth and kind.
std::string Nesting(GR_Layer const& layer)
{
    std::string text;
    for (GR_Contour const* c = layer.GetFirstContour().get(); c; c = GR_Layer::NextInPreOrder(c)) {
        int depth = 0;
        // Counts the parents above the contour, so a root has depth 0. Order and depth together
        // fix the shape of the tree.
        for (GR_Contour const* p = c->GetParent().get(); p; p = p->GetParent().get())
            ++depth;
        const GR_Box2d& box = c->GetBox();
        text += std::to_string(depth) + (c->IsOutlineContour() ? "o " : "r ") + Bits(box.m_min.x) + " " +
                Bits(box.m_min.y) + " " + Bits(box.m_max.x) + " " + Bits(box.m_max.y) + "\n";
    }
    return text;
}

int g_sharedOut = 0;

// Every piece on a thread of its own, the last started first.
void OnThreadsLastFirst(int count, std::function<void(int)> const& work)
{
    // Counted on the calling thread before any worker starts.
    ++g_sharedOut;
    std::vector<std::thread> threads;
    for (int k = count - 1; k >= 0; --k)
        threads.emplace_back([&work, k] { work(k); });
    // The threads hold a reference to the caller's work, so all of them must end before this
    // returns.
    for (std::thread& t : threads)
        t.join();
}

} // namespace

// The nesting asks its containment questions on other threads, in any
// order: the tree it builds is the one a single thread builds.
TEST(GR_ContourRayIndex, nesting_shared_out_among_threads_is_the_nesting_of_one_thread)
{
    for (const Layout& layout : Layouts()) {
        SCOPED_TRACE(layout.name);
        OneLayer alone;
        layout.build(alone);
        alone.layer->UpdateTopology();
        UT_Workers::Install(&OnThreadsLastFirst);
        OneLayer shared;
        layout.build(shared);
        shared.layer->UpdateTopology();
        // Takes the threads out again before the next layout, whose first layer must be nested
        // without them.
        UT_Workers::Install(nullptr);
        EXPECT_EQ(Nesting(*shared.layer), Nesting(*alone.layer));
    }
    EXPECT_GT(g_sharedOut, 0) << "some nesting was shared out";
}

// The banded index answers every point as the walk of the whole contour,
// crossing included, bit for bit: the nesting of traced drawings rests on it.
TEST(GR_ContourRayIndex, answers_as_the_whole_walk_for_nested_and_touching_shapes)
{
    for (const Layout& layout : Layouts()) {
        SCOPED_TRACE(layout.name);
        OneLayer one;
        layout.build(one);
        one.layer->UpdateTopology();
        std::vector<GR_Point2d> probes;
        std::vector<GR_Contour*> contours;
        for (GR_Contour* c = one.layer->GetFirstContour().get(); c; c = GR_Layer::NextInPreOrder(c)) {
            contours.push_back(c);
            c->ForEachAccess([&](GR_StrokeAccess const& a) {
                // The strokes' own points are the hardest probes, since they lie exactly on edges
                // and corners.
                for (const GR_BezierPath2d::Point& p : a.GetStroke()->GetPath().GetPoints())
                    probes.push_back({double(p.x), double(p.y)});
            });
        }
        ASSERT_GE(contours.size(), 4u);
        const GR_Box2d& box = contours.front()->GetBox();
        // The grid reaches one unit past the first contour's box. Its quarter steps in y hit whole
        // heights, where horizontal edges lie, as well as heights between them.
        for (double y = box.m_min.y - 1; y <= box.m_max.y + 1; y += 0.25)
            for (double x = box.m_min.x - 1; x <= box.m_max.x + 1; x += 0.5)
                probes.push_back({x, y});
        int inside = 0;
        for (GR_Contour* c : contours) {
            const GR_ContourRayIndex index(*c);
            for (const GR_Point2d& p : probes)
                for (GR_Constants::FillType fill : {GR_Constants::kNonZero, GR_Constants::kEvenOdd}) {
                    // Both start from the same value, so a crossing written by one side and not
                    // the other shows up as a difference.
                    double walked = -1.0, banded = -1.0;
                    const bool expected = c->IsContaining(p, fill, &walked);
                    ASSERT_EQ(index.IsContaining(p, fill, &banded), expected) << p.x << "," << p.y;
                    ASSERT_EQ(Bits(banded), Bits(walked)) << p.x << "," << p.y;
                    inside += expected;
                }
        }
        // At least some answers must be yes, or the comparison would prove little.
        EXPECT_GT(inside, 0);
    }
}
