/*
 * Runs stroke edits in batches on a drawing and checks what its layers hold afterwards. Edits made
 * between BeginOperations and EndOperations are queued; EndOperations carries them out, cuts
 * strokes where they cross and tidies the result. Some tests stop that work through a progress
 * logger that cancels at a chosen poll, and others do the same edits by two routes and compare the
 * layers. The logger, the worker hooks and the Qt message handler are shared by the whole process,
 * so a test that installs one takes it out again before it ends.
 */
#include "AccessTestSupport.h"

#include "Service/Drawing/GR_Contour.h"
#include "Service/Geometry/Access/GR_GeometricHashTable.h"
#include "Service/UtilitiesSrv/UT_Workers.h"
#include "TestSupport/Utilities/CancellingLogger.h"

#include <QLoggingCategory>
#include <QString>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <thread>
#include <tuple>

using namespace access_test;
using Op = GR_DrawingAccess::Operation;

namespace {

// Counts the type-2 events per layer.
struct BatchEventRecorder : GR_DrawingAccess::GR_Listener
{
    // Events are kept in the order they arrive, whatever their type, so an empty vector means that
    // no notification came at all.
    std::vector<Event> events;
    void Notify(GR_VectorDrawingObj const&, UT_Node const&, Event const& e) override { events.push_back(e); }
};

} // namespace

TEST(GR_DrawingAccess, a_new_access_runs_no_colour_resolution)
{
    CGraphicOps ops;
    GR_DrawingAccess access(&ops);
    EXPECT_EQ(access.GetFillType(), 2);
}

// Each row brings a stroke into its start state, checks that state, then makes one Move or Erase
// and checks the state that follows. A stroke new in the batch stays an insert when moved, since
// it has no old layer to leave, and erasing it cancels the insert, which gives a discard and not
// an erase.
TEST(GR_DrawingAccess, operations_follow_the_transition_table)
{
    struct Case
    {
        const char* name;
        Op start;
        bool move;
        Op expected;
    };
    const Case cases[] = {
        {"move none", Op::eNone, true, Op::eMove},          {"move insert", Op::eInsert, true, Op::eInsert},
        {"move move", Op::eMove, true, Op::eMove},          {"move erase", Op::eErase, true, Op::eErase},
        {"move discard", Op::eDiscard, true, Op::eDiscard}, {"erase none", Op::eNone, false, Op::eErase},
        {"erase insert", Op::eInsert, false, Op::eDiscard}, {"erase move", Op::eMove, false, Op::eErase},
        {"erase erase", Op::eErase, false, Op::eErase},     {"erase discard", Op::eDiscard, false, Op::eDiscard},
    };
    for (Case const& c : cases) {
        // A fixture per row keeps the queue and the layers of one row out of the next.
        AccessFixture f;
        GR_Layer* a = f.LayerWith({Line({0, 0}, {10, 0})});
        GR_Layer* b = f.LayerWith({Line({0, 5}, {10, 5})});
        f.access.BeginOperations(1);
        GR_VectorStroke* s = nullptr;
        switch (c.start) {
        case Op::eNone:
            s = a->GetStrokes().Front();
            break;
        case Op::eInsert:
            s = f.access.Insert(Line({0, 9}, {10, 9}), a);
            break;
        case Op::eMove:
            s = a->GetStrokes().Front();
            f.access.Move(s, b);
            break;
        case Op::eErase:
            s = a->GetStrokes().Front();
            f.access.Erase(s);
            break;
        case Op::eDiscard:
            s = f.access.Insert(Line({0, 9}, {10, 9}), a);
            f.access.Erase(s);
            break;
        }
        ASSERT_EQ(f.access.GetOperation(s), c.start) << c.name;
        if (c.move)
            f.access.Move(s, b);
        else
            f.access.Erase(s);
        EXPECT_EQ(f.access.GetOperation(s), c.expected) << c.name;
        f.access.EndOperations(true);
    }
}

TEST(GR_DrawingAccess, inserting_and_erasing_in_one_batch_touches_nothing)
{
    AccessFixture f;
    GR_Layer* layer = f.LayerWith({Line({0, 0}, {10, 0})});
    BatchEventRecorder listener;
    f.access.AddListener(&listener);
    // The stamp is read after the setup batch, so that a change seen later can come only from the
    // batch under test.
    const auto stamp = f.drawing.GetModificationStamp();
    f.access.BeginOperations(1);
    // The new line would meet the existing one at (5, 0) and cut it, so a stroke count that is
    // still 1 shows that the pair had no effect on the layer.
    f.access.Erase(f.access.Insert(Line({0, -5}, {10, 5}), layer));
    f.access.EndOperations(true);
    // The listener is a local declared after the fixture and is destroyed before it, so the access
    // has to let go of the pointer first.
    f.access.RemoveListener(&listener);
    EXPECT_TRUE(listener.events.empty());
    EXPECT_TRUE(f.access.GetTouchedLayers().empty());
    EXPECT_EQ(f.drawing.GetModificationStamp(), stamp) << "a batch of discards only leaves the stamp";
    EXPECT_EQ(layer->GetStrokeCount(), 1u);
}

TEST(GR_DrawingAccess, a_moved_then_erased_stroke_leaves_the_layer_it_was_in)
{
    AccessFixture f;
    GR_Layer* a = f.LayerWith({Line({0, 0}, {10, 0}), Line({0, 3}, {10, 3})});
    GR_Layer* b = f.LayerWith({Line({0, 5}, {10, 5})});
    GR_VectorStroke* s = a->GetStrokes().Front();
    f.access.BeginOperations(1);
    // The move is only queued, so the stroke still sits in a when Erase turns the entry into an
    // erase: a goes from two strokes to one, and b keeps the one it had.
    f.access.Move(s, b);
    f.access.Erase(s);
    f.access.EndOperations(true);
    EXPECT_EQ(a->GetStrokeCount(), 1u);
    EXPECT_EQ(b->GetStrokeCount(), 1u);
}

TEST(GR_DrawingAccess, two_crossing_strokes_become_four_meeting_at_one_joint)
{
    AccessFixture f;
    GR_Layer* layer = f.LayerWith({Line({0, 0}, {10, 10}), Line({0, 10}, {10, 0})});
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->GetStrokeCount(), 4u);
    GR_Joint const* joint = layer->FindJoint(GR_Point2d(5, 5));
    ASSERT_NE(joint, nullptr);
    // The degree counts stroke ends at the joint: two strokes cut at (5, 5) give four pieces with
    // one end each there.
    EXPECT_EQ(joint->GetFirstAccess().GetJointDegree(), 4);
    EXPECT_EQ(f.access.GetHashTable()->GetStrokeCount(), 4u);
    // Equal stamps say that the hash table describes the drawing as the batch left it.
    EXPECT_EQ(f.access.GetHashStamp(), f.drawing.GetModificationStamp());
}

TEST(GR_DrawingAccess, a_stroke_crossing_itself_is_split_there)
{
    AccessFixture f;
    // The first and third segments cross at (5, 5). The pieces are the way in, the loop and the
    // way out; the loop brings both its ends to the joint, hence 1 + 2 + 1 = 4.
    GR_Layer* layer = f.LayerWith({Polyline({{0, 0}, {10, 10}, {10, 0}, {0, 10}})});
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->GetStrokeCount(), 3u);
    GR_Joint const* joint = layer->FindJoint(GR_Point2d(5, 5));
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(joint->GetFirstAccess().GetJointDegree(), 4);
}

TEST(GR_DrawingAccess, copies_of_a_path_searched_in_an_earlier_batch_are_cut_as_new_strokes_are)
{
    // A path once found free of self-crossings keeps that answer for its
    // copies in later batches; they are still cut where they cross others.
    auto pointsOf = [](GR_Layer const* layer) {
        // The strokes are sorted by their points, so the comparison does not depend on the order
        // in which a layer stores them.
        std::vector<std::vector<std::pair<double, double>>> out;
        for (GR_VectorStroke const* s : layer->GetStrokes()) {
            out.emplace_back();
            for (std::size_t i = 0; i < s->GetPath().GetPointCount(); ++i)
                out.back().emplace_back(s->GetPath().GetPoint(i).x, s->GetPath().GetPoint(i).y);
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    // At height 5 the line meets the sides of the square at x = 0 and x = 10, and the figure eight
    // at x = 22 and at x = 17, where the figure crosses itself and its pieces already end.
    const GR_StrokeData across = Line({-5, 5}, {25, 5});
    AccessFixture again;
    GR_Layer* first = again.LayerWith({Square(0, 0, 10), Polyline({{12, 0}, {22, 10}, {22, 0}, {12, 10}})});
    ASSERT_EQ(first->GetStrokeCount(), 4u) << "the square, and the figure eight in three";
    std::vector<GR_StrokeData> copied;
    for (GR_VectorStroke const* s : first->GetStrokes()) {
        // The fresh drawing is given the pieces the first batch left, not the shapes it started
        // from, so both routes cut the same strokes; only the access that searched them before
        // differs.
        GR_StrokeData data;
        s->CopyAttributes(data);
        data.GetPath() = s->GetPath();
        copied.push_back(data);
    }
    GR_Layer* second = again.NewLayer();
    again.access.BeginOperations(1);
    // The pointers are copied out first, so that the loop does not walk the layer's own list while
    // the access works.
    for (GR_VectorStroke* s : std::vector<GR_VectorStroke*>(first->GetStrokes().begin(), first->GetStrokes().end()))
        again.access.Copy(s, second);
    again.access.Insert(across, second);
    again.access.EndOperations(true);

    AccessFixture fresh;
    copied.push_back(across);
    GR_Layer* only = fresh.LayerWith(copied);
    EXPECT_EQ(pointsOf(second), pointsOf(only));
    EXPECT_GT(second->GetStrokeCount(), first->GetStrokeCount() + 1) << "the copies were cut";
}

TEST(GR_DrawingAccess, strokes_touching_at_a_shared_end_are_not_split)
{
    AccessFixture f;
    GR_Layer* layer = f.LayerWith({Line({0, 0}, {10, 10}), Line({10, 10}, {20, 5})});
    EXPECT_EQ(layer->GetStrokeCount(), 2u);
    GR_Layer* axis = f.LayerWith({Line({0, 0}, {10, 0}), Line({10, 0}, {10, 10})});
    EXPECT_EQ(axis->GetStrokeCount(), 2u) << "axis-parallel ends are searched, and still not cut";
}

namespace {
// The access's own word that a batch's splitting went on to its bound.
struct UnsettledCounter
{
    // The category has to be switched on, or the debug message would not reach the handler. While
    // the counter lives its handler replaces the previous one without calling it, so Qt messages
    // are counted or dropped, not printed. The destructor puts the previous handler back.
    UnsettledCounter()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("cvn.diagnostics.debug=true"));
        s_count = 0;
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
            s_count += text.contains("does not settle");
        });
    }
    ~UnsettledCounter()
    {
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules(QString());
    }
    // The count is static because Qt takes a plain function as its handler, so the lambda cannot
    // capture the object. One counter at a time can therefore be in use, and the constructor
    // starts it from zero.
    static inline int s_count = 0;
    QtMessageHandler m_previous;
};
} // namespace

// Far points make a crossing land a hair before a stroke's end: once
// snapped, the pieces were the stroke again and a sliver of nothing, and
// every pass split it anew (ten thousand passes for one scissor cut).
TEST(GR_DrawingAccess, a_crossing_that_snaps_to_a_strokes_end_does_not_split_it_again)
{
    // The counter comes before the fixture because LayerWith already runs the batch whose messages
    // it must see.
    UnsettledCounter unsettled;
    AccessFixture f;
    // The first segment is about 9e36 long, so the square's side of 100 is some 1e-35 of it.
    // Doubles near 1 lie about 1e-16 apart, so a parameter along the segment cannot tell a point
    // inside the square from the segment's end at (0, 0).
    GR_Layer* layer = f.LayerWith(
        {Square(0, 0, 100),
         Polyline({{-0.08984375, -9.30459534e+36}, {0, 0}, {131075.016, -1.44116322e+17}, {0, 0}, {0, 150.015625}})});
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(UnsettledCounter::s_count, 0);
    EXPECT_GT(layer->GetStrokeCount(), 2u) << "the real crossings are still cut";
}

TEST(GR_DrawingAccess, random_straight_strokes_close_into_a_planar_map)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(0.0, 100.0);
    for (int round = 0; round < 3; ++round) {
        std::vector<GR_StrokeData> lines;
        std::vector<std::pair<GR_Point2d, GR_Point2d>> segs;
        for (int i = 0; i < 12; ++i) {
            // The fixed fractions keep the two ends of a line at least 0.5 apart in x and 0.375
            // apart in y, so no line is horizontal, vertical or without length.
            GR_Point2d a(std::floor(u(rng)) + 0.25, std::floor(u(rng)) + 0.5);
            GR_Point2d b(std::floor(u(rng)) + 0.75, std::floor(u(rng)) + 0.125);
            segs.push_back({a, b});
            lines.push_back(Line(a, b));
        }
        // Here k counts the crossings of the lines as given, pair by pair and without the access,
        // as the number the batch is measured against.
        int k = 0;
        for (std::size_t i = 0; i < segs.size(); ++i)
            for (std::size_t j = i + 1; j < segs.size(); ++j) {
                GR_Segment2d s(segs[i].first, segs[i].second), t(segs[j].first, segs[j].second);
                std::vector<GR_Segment2d::Intersection> hits;
                GR_BezierPath2d p, q;
                p.Append(s);
                q.Append(t);
                k += p.GetIntersections(q, true, hits);
            }
        AccessFixture f;
        GR_Layer* layer = f.LayerWith(lines);
        ASSERT_NE(layer, nullptr);
        // A crossing cuts two strokes and so adds two pieces: 12 lines with 10 crossings come out
        // as 32 strokes. This holds while no three lines pass through one point.
        EXPECT_EQ(layer->GetStrokeCount(), unsigned(lines.size() + 2 * k)) << "round " << round;
        // Strokes meet only at ends: no two strokes of the layer still cross.
        const auto strokes = StrokesOf(layer);
        int crossings = 0;
        for (std::size_t i = 0; i < strokes.size(); ++i)
            for (std::size_t j = i + 1; j < strokes.size(); ++j) {
                // The pieces around a joint share an end, so the sum can be zero only because,
                // with false passed, such shared ends are not counted as hits.
                std::vector<GR_Segment2d::Intersection> hits;
                crossings += strokes[i]->GetPath().GetIntersections(strokes[j]->GetPath(), false, hits);
            }
        EXPECT_EQ(crossings, 0) << "round " << round;
        // The flag is working state of the crossing search and has to be gone from the strokes
        // once the batch is closed.
        for (GR_VectorStroke const* s : strokes)
            EXPECT_FALSE(s->HasFlag(GR_VectorStroke::kCrossingListed)) << "round " << round;
        int fourWay = 0;
        for (auto const& [at, joint] : layer->GetJoints())
            fourWay += joint.GetFirstAccess().GetJointDegree() == 4;
        EXPECT_EQ(fourWay, k) << "every crossing is a joint of four ends";
    }
}

namespace {

// Counts the rounds of work given to either helper below, so that a test can tell that the work
// went through them. It is raised before the helper starts its threads, and Wait raises it even
// when no piece is held.
int g_searchesSharedOut = 0;

// Every piece on a thread of its own, the last started first.
void SearchesOnThreadsLastFirst(int count, std::function<void(int)> const& work)
{
    ++g_searchesSharedOut;
    std::vector<std::thread> threads;
    // The threads refer to the caller's work, which stays valid because they are joined before the
    // function returns; k is copied because the loop goes on changing it.
    for (int k = count - 1; k >= 0; --k)
        threads.emplace_back([&work, k] { work(k); });
    for (std::thread& t : threads)
        t.join();
}

// Pieces kept until the wait, then each on a thread of its own, the last
// handed out first.
class PiecesOnThreadsLastFirst final : public UT_Workers::Pieces
{
public:
    // Nothing runs here. A piece must keep what it refers to alive until Wait returns, since that
    // is where it is started and joined.
    void Add(std::function<void()> work) override { m_held.push_back(std::move(work)); }
    void Wait() override
    {
        ++g_searchesSharedOut;
        std::vector<std::thread> threads;
        for (auto it = m_held.rbegin(); it != m_held.rend(); ++it)
            threads.emplace_back(*it);
        for (std::thread& t : threads)
            t.join();
        // The list is cleared after the joins, so that a second round of Add and Wait does not run
        // the old pieces again.
        m_held.clear();
    }

private:
    std::vector<std::function<void()>> m_held;
};

// A plain function, because UT_Workers takes the maker by its address; each call hands its caller
// a new and empty set of pieces.
std::unique_ptr<UT_Workers::Pieces> HoldPieces()
{
    return std::make_unique<PiecesOnThreadsLastFirst>();
}

} // namespace

// A batch's crossing searches run on other threads, in any order: the
// strokes are cut where, and into the pieces, one thread cuts them.
TEST(GR_DrawingAccess, crossing_searches_shared_out_among_threads_cut_as_one_thread_does)
{
    std::mt19937 rng(19);
    std::uniform_real_distribution<double> at(0.0, 200.0), step(-12.0, 12.0);
    std::vector<GR_StrokeData> strokes;
    for (int i = 0; i < 40; ++i) {
        // A stroke is a random walk of 25 steps, each at most 12 in x and in y, so it stays
        // tangled enough to cross itself as well as its neighbours.
        std::vector<GR_Point2d> points{GR_Point2d(at(rng), at(rng))};
        for (int k = 0; k < 25; ++k)
            points.push_back(points.back() + GR_Vector2d(step(rng), step(rng)));
        GR_StrokeData data;
        for (std::size_t k = 0; k + 1 < points.size(); ++k)
            data.Append(GR_Segment2d(points[k], points[k + 1]));
        data.SetLineStyle(Drawn());
        GR_BezierPath2d& path = data.GetPath();
        // Segments 0, 4, 8 and so on up to 24 become curves, seven to a stroke. The curve keeps
        // the segment's own ends a and b, so the path stays joined to the straight parts beside
        // it.
        for (unsigned k = 0; k < path.GetSegmentCount(); k += 4) {
            const GR_Point2d a = path.GetPoint(path.GetKnot(k)), b = path.GetPoint(path.GetKnot(k + 1));
            path.SetBezier(k, GR_Bezier2d(a, a + GR_Vector2d(3, 7), b + GR_Vector2d(-5, 2), b));
        }
        strokes.push_back(data);
    }
    // Cuts the same strokes in a new fixture and returns the points of the pieces, with the two
    // thread helpers installed if shared is set. The fixture is built after the installation
    // because LayerWith runs the batch.
    auto cut = [&](bool shared) {
        if (shared) {
            UT_Workers::Install(&SearchesOnThreadsLastFirst);
            UT_Workers::InstallPieces(&HoldPieces);
        }
        AccessFixture f;
        GR_Layer* layer = f.LayerWith(strokes);
        // The helpers are taken out before the result is gathered, so that the next run, and the
        // tests after it, do not use them.
        UT_Workers::Install(nullptr);
        UT_Workers::InstallPieces(nullptr);
        // A null layer gives an empty list, which the size check after the two runs would catch,
        // so two failed runs cannot pass as equal.
        std::vector<std::vector<GR_BezierPath2d::Point>> pieces;
        if (layer)
            for (GR_VectorStroke const* s : StrokesOf(layer))
                pieces.push_back(s->GetPath().GetPoints());
        return pieces;
    };
    const auto alone = cut(false);
    const auto sharedOut = cut(true);
    // More than 120 pieces from 40 strokes shows that there were plenty of cuts to compare. The
    // comparison that follows is exact, with no tolerance on the points.
    EXPECT_GT(alone.size(), 3 * strokes.size()) << "the strokes cross one another and themselves";
    EXPECT_TRUE(sharedOut == alone);
    // The run on one thread does not go through the helpers, so a count above zero comes from the
    // shared run.
    EXPECT_GT(g_searchesSharedOut, 0);
}

// The crossing searches keep the boxes of a path's segments with the path:
// a stroke edited after a search kept them is searched as it now is.
TEST(GR_DrawingAccess, a_stroke_edited_after_its_segment_boxes_were_kept_is_searched_as_it_now_is)
{
    // A narrow U of many short segments, its sides at x = left and x = 6.
    auto u = [](double left) {
        GR_StrokeData d;
        std::vector<GR_Point2d> pts;
        // Down the left side from y = 200 to 0, then up the right side: 42 points and 41 segments,
        // one of them the bottom from (left, 0) to (6, 0).
        for (int i = 20; i >= 0; --i)
            pts.push_back(GR_Point2d(left, 10.0 * i));
        for (int i = 0; i <= 20; ++i)
            pts.push_back(GR_Point2d(6, 10.0 * i));
        for (std::size_t k = 0; k + 1 < pts.size(); ++k)
            d.Append(GR_Segment2d(pts[k], pts[k + 1]));
        d.SetLineStyle(Drawn());
        return d;
    };
    AccessFixture f;
    // A line inside the U meets it nowhere, but is searched against it.
    GR_Layer* layer = f.LayerWith({u(0), Line({3, 50}, {3, 150})});
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->GetStrokeCount(), 2u);
    // The U is known by its many segments, as the line has just one. Its place in the layer's list
    // is not relied on.
    GR_VectorStroke* before = nullptr;
    for (GR_VectorStroke* s : StrokesOf(layer))
        if (s->GetPath().GetSegmentCount() > 1)
            before = s;
    ASSERT_NE(before, nullptr);
    // The U's left side moves to x = 4.5, clear of the line still.
    f.access.BeginOperations(1);
    // The old U goes and the new one comes in a single batch, so the search sees the layer with
    // the replacement in place. With its left side at 4.5 the line at x = 3 lies outside the U,
    // still without touching it.
    f.access.Erase(before);
    f.access.Insert(u(4.5), layer);
    f.access.EndOperations(true);
    ASSERT_EQ(layer->GetStrokeCount(), 2u) << "the moved side meets the line nowhere";
    // A short line across the moved side only: the old side's boxes lie
    // clear of it.
    f.access.BeginOperations(1);
    // The short line runs from x = 4 to x = 5. It meets the side at 4.5 but reaches neither the
    // old side at 0, the line at 3 nor the right side at 6, so a search with the old boxes would
    // find nothing.
    f.access.Insert(Line({4, 100}, {5, 100}), layer);
    f.access.EndOperations(true);
    // Two pieces of the U, two of the short line and the untouched line at x = 3 make five.
    EXPECT_EQ(layer->GetStrokeCount(), 5u) << "the U and the short line are both cut";
    GR_Joint const* crossing = layer->FindJoint(GR_Point2d(4.5, 100));
    ASSERT_NE(crossing, nullptr);
    EXPECT_EQ(crossing->GetFirstAccess().GetJointDegree(), 4);
}

TEST(GR_DrawingAccess, equal_tangents_at_a_joint_leave_one_copy_of_the_later_stroke)
{
    AccessFixture f;
    GR_Layer* layer = f.NewLayer();
    f.access.BeginOperations(2);
    // Both strokes run over the same points, but this one alone is given a line style. The
    // survivor can have its thick line only from here, though the other stroke was inserted later.
    GR_StrokeData a = Line({0, 0}, {10, 0});
    a.SetFirstColor(ColourRef(5));
    a.SetSecondColor(ColourRef(6));
    a.SetLineStyle(Drawn());
    GR_StrokeData b = Line({0, 0}, {10, 0});
    b.SetFirstColor(ColourRef(8));
    b.SetSecondColor(ColourRef(9));
    f.access.Insert(a, layer);
    f.access.Insert(b, layer);
    f.access.EndOperations(false);
    ASSERT_EQ(layer->GetStrokeCount(), 1u);
    GR_VectorStroke* kept = layer->GetStrokes().Front();
    EXPECT_EQ(kept->GetLineStyle().GetLineType(), GR_LineStyle::eThick) << "the last drawn line style";
}

TEST(GR_DrawingAccess, clean_up_drops_or_hides_strokes_by_their_side_colours)
{
    // A row describes one stroke by its line type and the colours of its two sides, and says what
    // should be left of it after the batch.
    struct Case
    {
        const char* name;
        GR_LineStyle::LineType type;
        std::int64_t side0, side1; // 0 for none
        int kept;                  // -1 gone, else the type kept
    };
    const Case cases[] = {
        {"invisible between equal colours goes", GR_LineStyle::eNone, 5, 5, -1},
        {"invisible between different colours stays", GR_LineStyle::eNone, 5, 6, 0},
        {"type 1 between different colours becomes 0", GR_LineStyle::eType1, 5, 6, 0},
        {"type 1 with neither side painted goes", GR_LineStyle::eType1, 0, 0, -1},
        {"drawn lines stay", GR_LineStyle::eThick, 0, 0, 4},
    };
    for (Case const& c : cases) {
        AccessFixture f;
        GR_Layer* layer = f.NewLayer();
        f.access.BeginOperations(2);
        GR_StrokeData d = Line({0, 0}, {10, 3});
        d.SetLineStyle(GR_LineStyle(c.type, CM_ColorId_t(7), 2.0f, true));
        // A zero leaves the side without a colour object, which is not the same as painting it
        // with a colour of id 0.
        if (c.side0)
            d.SetFirstColor(ColourRef(c.side0));
        if (c.side1)
            d.SetSecondColor(ColourRef(c.side1));
        f.access.Insert(d, layer);
        // This second stroke keeps the layer from ending up empty. An emptied layer is erased with
        // the batch, and the layer pointer used after EndOperations would then point to nothing.
        GR_StrokeData keep = Line({20, 0}, {30, 3});
        keep.SetLineStyle(Drawn());
        f.access.Insert(keep, layer);
        f.access.EndOperations(true);
        // The stroke under test starts at x = 0 and the companion at x = 20, so the first point
        // tells them apart. If no stroke starts at 0, found stays at -1, which the table uses for
        // a stroke that is gone.
        int found = -1;
        for (GR_VectorStroke* s : layer->GetStrokes())
            if (s->GetPath().GetPoint(0).x == 0)
                found = s->GetLineStyle().GetLineType();
        EXPECT_EQ(found, c.kept) << c.name;
    }
}

TEST(GR_DrawingAccess, touched_layers_left_empty_are_erased)
{
    AccessFixture f;
    GR_Layer* a = f.LayerWith({Line({0, 0}, {10, 0})});
    f.LayerWith({Line({0, 5}, {10, 5})});
    f.access.BeginOperations(1);
    // This takes away the only stroke of a, so the layer itself goes when the batch ends and a
    // must not be used after that. The second layer was not touched and stays.
    f.access.Erase(a->GetStrokes().Front());
    f.access.EndOperations(true);
    EXPECT_EQ(f.drawing.GetLayerCount(), 1u);
}

TEST(GR_DrawingAccess, a_cancelled_batch_skips_its_closing_steps)
{
    AccessFixture f;
    GR_Layer* layer = f.NewLayer();
    f.access.BeginOperations(1);
    // The lines do not meet: line i rises from y = i to i + 0.5 and the next one starts at i + 1.
    // The counts below are therefore counts of queue entries, with no cuts mixed in.
    for (int i = 0; i < 1500; ++i)
        f.access.Insert(Line({0, double(i)}, {10, double(i) + 0.5}), layer);
    // Both stamps are read after the inserts and before the close, so they show whether the
    // cancelled EndOperations moved them.
    const auto hashStamp = f.access.GetHashStamp();
    const auto stamp = f.drawing.GetModificationStamp();
    int polls = 0;
    UT_ProgressLogger::SetImpl(new CancellingLogger(1, &polls));
    f.access.EndOperations(true);
    // The logger holds the address of the local polls, so it must be out of use before the test
    // returns.
    UT_ProgressLogger::SetImpl(nullptr);
    EXPECT_EQ(polls, 1) << "the first poll comes at the 1000th entry";
    EXPECT_EQ(layer->GetStrokeCount(), 999u) << "entries from the 1000th on stay queued";
    EXPECT_EQ(f.access.GetHashStamp(), hashStamp);
    EXPECT_EQ(f.drawing.GetModificationStamp(), stamp);
    EXPECT_FALSE(layer->IsTopologyValid()) << "no topology step ran";
}

TEST(GR_DrawingAccess, a_batch_cancelled_while_searching_crossings_leaves_no_stroke_marked)
{
    AccessFixture f;
    GR_Layer* layer = f.NewLayer();
    f.access.BeginOperations(1);
    for (int i = 0; i < 1500; ++i)
        f.access.Insert(Line({0, double(i)}, {10, double(i) + 0.5}), layer);
    int polls = 0;
    // The first poll comes while executing, the second at the 1000th stroke searched.
    UT_ProgressLogger::SetImpl(new CancellingLogger(2, &polls));
    f.access.EndOperations(true);
    UT_ProgressLogger::SetImpl(nullptr);
    EXPECT_EQ(polls, 2);
    ASSERT_EQ(layer->GetStrokeCount(), 1500u);
    // The search stops with some strokes handled and others still waiting. Both marks have to be
    // off on either kind, so the whole layer is gone through.
    for (GR_VectorStroke* s : layer->GetStrokes()) {
        ASSERT_FALSE(s->HasFlag(GR_VectorStroke::kCrossingPending)) << s->GetPath().GetPoint(0).y;
        ASSERT_FALSE(s->HasFlag(GR_VectorStroke::kCrossingListed)) << s->GetPath().GetPoint(0).y;
    }
}

namespace {

// Paths the drawing registers that no stroke in a layer uses: a stroke
// nobody owns keeps its path registered.
std::size_t OrphanPathCount(AccessFixture& f)
{
    // A set, because strokes can share one path and it must count once. The path, not the stroke,
    // is what can be counted here: a stroke outside the layers cannot be reached from the drawing,
    // but its registered path still shows.
    std::set<GR_SharedPath const*> held;
    for (GR_LayerNode* n = f.drawing.GetBottomLayerNode(); n; n = n->GetNextLayerNode())
        if (GR_Layer* layer = n->GetLayer())
            for (GR_VectorStroke* s : layer->GetStrokes())
                held.insert(s->GetSharedPath());
    // The difference is unsigned, so it relies on the held paths being among the registered ones;
    // one that was not could make it wrap round to a huge number.
    return f.drawing.GetSharedPathCount() - held.size();
}

} // namespace

TEST(GR_DrawingAccess, a_cancelled_batch_deletes_the_new_strokes_it_queued)
{
    struct Case
    {
        const char* name;
        int existing;    // horizontal lines already in the layer
        int inserted;    // new strokes of the batch
        unsigned heldAfter;
    };
    const Case cases[] = {
        // Cancelled at the 1000th entry while executing: the rest were never inserted.
        {"while executing", 0, 1500, 999u},
        // One vertical line across three: cancelled after its first middle
        // piece, with the pieces made so far still queued.
        {"while splitting", 3, 1, 4u},
    };
    for (Case const& c : cases) {
        AccessFixture f;
        GR_Layer* layer = f.NewLayer();
        if (c.existing > 0) {
            // The existing lines get a batch of their own, closed before the logger goes in, so
            // that its polls do not count towards the cancellation.
            f.access.BeginOperations(1);
            for (int i = 1; i <= c.existing; ++i)
                f.access.Insert(Line({0, double(i)}, {10, double(i)}), layer);
            f.access.EndOperations(true);
        }
        f.access.BeginOperations(1);
        if (c.existing > 0) {
            // With three lines at y = 1, 2 and 3 this one runs from y = 0 to 4 and is to be cut
            // into 0-1, 1-2, 2-3 and 3-4. Two of these are middle pieces, so stopping after the
            // first leaves the splitting half done.
            f.access.Insert(Line({5, 0}, {5, double(c.existing) + 1}), layer);
        } else {
            for (int i = 0; i < c.inserted; ++i)
                f.access.Insert(Line({0, double(i)}, {10, double(i) + 0.5}), layer);
        }
        int polls = 0;
        UT_ProgressLogger::SetImpl(new CancellingLogger(1, &polls));
        f.access.EndOperations(true);
        UT_ProgressLogger::SetImpl(nullptr);
        EXPECT_EQ(polls, 1) << c.name;
        EXPECT_EQ(layer->GetStrokeCount(), c.heldAfter) << c.name;
        // Whatever stage the batch had reached, a new stroke must be either in the layer or
        // deleted; one left between the two would show up as an orphan path.
        EXPECT_EQ(OrphanPathCount(f), 0u) << c.name;
        // The next batch runs on what the layers hold.
        f.access.BeginOperations(1);
        // An empty batch makes no strokes of its own, so an orphan found after it would be left
        // over from the cancelled one.
        f.access.EndOperations(true);
        EXPECT_EQ(OrphanPathCount(f), 0u) << c.name;
    }
}

// New strokes queued by a batch that never ended belong to no layer: the next
// batch, or the access's end, frees them rather than dropping them.
TEST(GR_DrawingAccess, new_strokes_of_a_batch_that_never_ended_are_freed)
{
    AccessFixture f;
    GR_Layer* layer = f.NewLayer();
    f.access.BeginOperations(1);
    f.access.Insert(Line({0, 1}, {10, 1}), layer);
    f.access.EndOperations(true);
    ASSERT_EQ(layer->GetStrokeCount(), 1u);

    f.access.BeginOperations(1);
    for (int i = 2; i <= 4; ++i)
        f.access.Insert(Line({0, double(i)}, {10, double(i)}), layer);
    // The three queued strokes have registered their paths but are in no layer yet, which is what
    // makes them countable as orphans.
    ASSERT_EQ(OrphanPathCount(f), 3u);
    f.access.BeginOperations(1);
    // BeginOperations alone must free them, so the count is taken before this batch has done
    // anything else.
    EXPECT_EQ(OrphanPathCount(f), 0u) << "the next batch";
    f.access.EndOperations(true);
    EXPECT_EQ(layer->GetStrokeCount(), 1u);

    {
        // A second access on the same drawing, closed by its scope with a batch still open. The
        // drawing and the graphics belong to the fixture and outlive it, so the orphan count can
        // still be read once the access is gone.
        GR_DrawingAccess other(&f.ops);
        other.SetCurrentDrawing(&f.drawing);
        other.BeginOperations(1);
        other.Insert(Line({0, 5}, {10, 5}), layer);
        ASSERT_EQ(OrphanPathCount(f), 1u);
    }
    EXPECT_EQ(OrphanPathCount(f), 0u) << "the access's end";
    EXPECT_EQ(layer->GetStrokeCount(), 1u);
}

TEST(GR_DrawingAccess, a_region_keeps_its_colour_when_a_new_stroke_splits_it)
{
    AccessFixture f;
    GR_Layer* layer = f.LayerWith({Square(0, 0, 10, ColourRef(5))});
    ASSERT_NE(layer, nullptr);
    const std::int64_t inside = ColourAt(layer, {5, 5});
    ASSERT_EQ(inside, 5);
    f.access.BeginOperations(1);
    // The line sticks out of the square by 2 at both ends, so it goes right through and leaves two
    // closed regions, from x = 0 to 5 and from 5 to 10. The probes at (2, 5) and (8, 5) take one
    // each.
    GR_StrokeData cut = Line({5, -2}, {5, 12});
    cut.SetLineStyle(Drawn());
    f.access.Insert(cut, layer);
    f.access.EndOperations(true);
    EXPECT_EQ(ColourAt(layer, {2, 5}), 5);
    EXPECT_EQ(ColourAt(layer, {8, 5}), 5);
    EXPECT_EQ(ColourAt(layer, {20, 20}), -2);
}

TEST(GR_DrawingAccess, a_stroke_cut_by_a_type_one_line_breaks_there)
{
    AccessFixture f;
    // The marker crosses the drawn line at (5, 0), halfway along it, so both lines are cut in two
    // there.
    GR_StrokeData marker = Line({5, -5}, {5, 5});
    marker.SetLineStyle(GR_LineStyle(GR_LineStyle::eType1, CM_ColorId_t(0), 1.0f, true));
    marker.SetFirstColor(ColourRef(3));
    GR_StrokeData line = Line({0, 0}, {10, 0});
    line.SetLineStyle(Drawn());
    GR_Layer* layer = f.LayerWith({line, marker});
    ASSERT_NE(layer, nullptr);
    // The flags are added up as numbers over the thick pieces, leaving out those of the marker.
    // Each of the two pieces should carry one break, at its end on the cut, which gives 2.
    int breaks = 0;
    for (GR_VectorStroke* s : layer->GetStrokes())
        if (s->GetLineStyle().GetLineType() == GR_LineStyle::eThick)
            breaks += s->GetData().GetStartBreak() + s->GetData().GetEndBreak();
    EXPECT_EQ(breaks, 2) << "both pieces of the line break at the cut";
}


namespace {

// A layer in canonical form: every stroke's points, line type and side
// colours, sorted.
using StrokeLook = std::tuple<std::vector<std::pair<double, double>>, int, std::int64_t, std::int64_t>;

std::vector<std::pair<double, double>> PointsOf(GR_VectorStroke const* s)
{
    std::vector<std::pair<double, double>> points;
    for (std::size_t i = 0; i < s->GetPath().GetPointCount(); ++i)
        points.emplace_back(s->GetPath().GetPoint(i).x, s->GetPath().GetPoint(i).y);
    return points;
}

// A side without a colour gives -1, so that it compares as different from the painted sides used
// in these tests.
std::int64_t ColourId(UT_SharedPtr<GR_Color> const& c)
{
    return c ? std::int64_t(c->GetColorID().GetValue()) : -1;
}

std::vector<StrokeLook> Canonical(GR_Layer const* layer)
{
    std::vector<StrokeLook> out;
    for (GR_VectorStroke* s : layer->GetStrokes())
        out.emplace_back(PointsOf(s), int(s->GetLineStyle().GetLineType()), ColourId(s->GetColor(GR_VectorStroke::eSide0)),
                         ColourId(s->GetColor(GR_VectorStroke::eSide1)));
    std::sort(out.begin(), out.end());
    return out;
}

// Picks the same stroke in two drawings that hold equal layers. The order goes by points alone,
// with the other fields set to 0, and the comparison leaves out the pointers, which differ between
// the drawings. Taking n modulo the count lets a raw random number be passed in: with 6 strokes,
// 20 picks number 2. An empty layer gives null.
GR_VectorStroke* NthInCanonicalOrder(GR_Layer* layer, std::size_t n)
{
    std::vector<std::pair<StrokeLook, GR_VectorStroke*>> all;
    for (GR_VectorStroke* s : layer->GetStrokes())
        all.push_back({StrokeLook(PointsOf(s), 0, 0, 0), s});
    std::sort(all.begin(), all.end(), [](auto const& a, auto const& b) { return a.first < b.first; });
    return all.empty() ? nullptr : all[n % all.size()].second;
}

// Runs one batch on both drawings: through the fixture's own access on the
// first, through a new access on the second.
template <class Edit>
void OnBoth(AccessFixture& kept, GR_Layer* a, AccessFixture& fresh, GR_Layer* b, Edit edit)
{
    // The edit is called twice, once for each drawing, and must do the same both times: what it
    // needs from a layer it has to look up in the one it is handed, not remember from the first
    // call.
    kept.access.BeginOperations(1);
    edit(kept.access, a);
    kept.access.EndOperations(true);
    // This access has seen none of the earlier batches, so it has to work from the drawing as it
    // stands.
    GR_DrawingAccess own(&fresh.ops);
    own.SetCurrentDrawing(&fresh.drawing);
    own.BeginOperations(1);
    edit(own, b);
    own.EndOperations(true);
}

} // namespace

TEST(GR_DrawingAccess, islands_freed_by_an_erasure_are_closed_again)
{
    // A painted box of four lines around a painted island and a bare one;
    // erasing a side moves the islands into the outer region.
    struct Case
    {
        const char* name;
        std::size_t erased; // index in canonical order
    };
    const Case cases[] = {{"first", 0}, {"second", 1}, {"third", 2}, {"fourth", 3}, {"an island", 5}};
    for (Case const& c : cases) {
        AccessFixture kept, fresh;
        auto build = [](AccessFixture& f) {
            std::vector<GR_StrokeData> sides;
            const GR_Point2d corners[] = {{0, 0}, {40, 0}, {40, 40}, {0, 40}, {0, 0}};
            for (int i = 0; i < 4; ++i) {
                sides.push_back(Line(corners[i], corners[i + 1]));
                sides.back().SetFirstColor(ColourRef(12));
            }
            sides.push_back(Square(10, 10, 10, ColourRef(6)));
            sides.push_back(Square(25, 25, 5));
            return f.LayerWith(sides);
        };
        GR_Layer* a = build(kept);
        GR_Layer* b = build(fresh);
        // Equal layers before the edit mean that a difference afterwards comes from the edit's
        // batch.
        ASSERT_EQ(Canonical(a), Canonical(b)) << c.name;
        OnBoth(kept, a, fresh, b,
               [&](GR_DrawingAccess& access, GR_Layer* layer) { access.Erase(NthInCanonicalOrder(layer, c.erased)); });
        EXPECT_EQ(Canonical(a), Canonical(b)) << c.name;
        // Equal strokes do not by themselves show that the regions agree, so the colours are also
        // asked for by point: in the box beside the islands, in the painted island, in the bare
        // one and outside the box.
        for (GR_Point2d probe : {GR_Point2d(5, 5), GR_Point2d(15, 15), GR_Point2d(27, 27), GR_Point2d(50, 50)})
            EXPECT_EQ(ColourAt(a, probe), ColourAt(b, probe)) << c.name;
    }
}

TEST(GR_DrawingAccess, closing_only_the_changed_components_matches_closing_the_whole_layer)
{
    // The same edits twice: through one access, which revisits only the
    // components a batch changed, and through a new access per batch, which
    // closes the whole layer every time.
    AccessFixture kept, fresh;
    auto build = [](AccessFixture& f) {
        // Three groups that do not touch: a square of 40 with one inside it, a square of 30 with
        // one inside it, and one alone. An edit to one group leaves the others unchanged, which
        // gives the kept access something to pass over.
        return f.LayerWith({Square(0, 0, 40, ColourRef(5)), Square(10, 10, 10, ColourRef(6)),
                            Square(60, 0, 30, ColourRef(8)), Square(65, 5, 10, ColourRef(9)),
                            Square(0, 60, 20, ColourRef(11))});
    };
    GR_Layer* a = build(kept);
    GR_Layer* b = build(fresh);
    ASSERT_EQ(Canonical(a), Canonical(b));
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> coord(-10.0, 100.0);
    for (int round = 0; round < 16; ++round) {
        // The points and the pick are drawn once per round, before the loop over the two drawings,
        // so both get the same edit. They are drawn in the erasing rounds too, though the points
        // are not used there.
        const GR_Point2d p(coord(rng), coord(rng));
        const GR_Point2d q(coord(rng), coord(rng));
        const std::size_t pick = rng();
        for (AccessFixture* f : {&kept, &fresh}) {
            GR_Layer* layer = f == &kept ? a : b;
            // The new access lives for one batch: it goes out of scope at the end of this pass,
            // and the next round starts another.
            std::unique_ptr<GR_DrawingAccess> own;
            GR_DrawingAccess* access = &f->access;
            if (f == &fresh) {
                own = std::make_unique<GR_DrawingAccess>(&f->ops);
                own->SetCurrentDrawing(&f->drawing);
                access = own.get();
            }
            access->BeginOperations(1);
            // Of the 16 rounds, 4 erase a stroke and 12 insert a line, 4 of those of type 1.
            // Rounds 1, 5, 9 and 13 give the type 1 lines and rounds 3, 7, 11 and 15 the erasures.
            if (round % 4 == 3) {
                access->Erase(NthInCanonicalOrder(layer, pick));
            } else {
                GR_StrokeData line = Line(p, q);
                if (round % 4 == 1)
                    line.SetLineStyle(GR_LineStyle(GR_LineStyle::eType1, CM_ColorId_t(7), 1.0f, true));
                access->Insert(line, layer);
            }
            access->EndOperations(true);
        }
        // A fatal check, since the rounds build on one another and a difference here would run on
        // through those that follow.
        ASSERT_EQ(Canonical(a), Canonical(b)) << "round " << round;
        for (GR_Point2d probe : {GR_Point2d(5, 5), GR_Point2d(15, 15), GR_Point2d(70, 10), GR_Point2d(30, 30),
                                 GR_Point2d(10, 70), GR_Point2d(50, 50)})
            EXPECT_EQ(ColourAt(a, probe), ColourAt(b, probe)) << "round " << round;
    }
}

namespace {

// Joined cubics share their end points, so n curves take 3n + 1 points: seven points give two
// curves, the second starting at the fourth point. Points too few for a full curve are left out,
// and fewer than four give an empty stroke.
GR_StrokeData CurveStroke(std::vector<GR_Point2d> points)
{
    GR_StrokeData data;
    for (std::size_t i = 0; i + 3 < points.size(); i += 3)
        data.Append(GR_Bezier2d(points[i], points[i + 1], points[i + 2], points[i + 3]));
    data.SetLineStyle(Drawn());
    return data;
}

// The distance from p to the nearest of the paths: the nearest of dense
// samples, then narrowed down around it.
double DistanceToPaths(GR_Point2d p, std::vector<GR_BezierPath2d> const& paths)
{
    double best = std::numeric_limits<double>::infinity();
    for (GR_BezierPath2d const& path : paths) {
        // The path's parameter runs from 0 to its segment count, so this takes 4096 samples per
        // segment. Squared lengths are enough to find the nearest.
        const int n = 4096 * int(path.GetSegmentCount());
        int nearest = 0;
        double nearestSq = std::numeric_limits<double>::infinity();
        for (int i = 0; i <= n; ++i) {
            const double d = (path.Evaluate(path.GetSegmentCount() * double(i) / n) - p).LengthSq();
            if (d < nearestSq) {
                nearestSq = d;
                nearest = i;
            }
        }
        const double step = double(path.GetSegmentCount()) / n;
        // The nearest point lies between the samples on either side of the best one; at the path's
        // ends the range is cut off so as not to run past them.
        double lo = std::max(0.0, (nearest - 1) * step), hi = std::min(double(path.GetSegmentCount()), (nearest + 1) * step);
        // Each round drops the third of the range beyond the worse of two inner points. This needs
        // a single minimum in the range, which the dense samples are there to provide. After 60
        // rounds (2/3)^60, about 3e-11, of the width is left.
        for (int k = 0; k < 60; ++k) {
            const double m1 = lo + (hi - lo) / 3.0, m2 = hi - (hi - lo) / 3.0;
            if ((path.Evaluate(m1) - p).LengthSq() < (path.Evaluate(m2) - p).LengthSq())
                hi = m2;
            else
                lo = m1;
        }
        best = std::min(best, (path.Evaluate(0.5 * (lo + hi)) - p).Length());
    }
    return best;
}

} // namespace

TEST(GR_DrawingAccess, small_curved_strokes_are_cut_on_the_curves_where_they_cross)
{
    struct Case
    {
        const char* name;
        std::vector<GR_StrokeData> strokes;
        unsigned pieces;
    };
    const std::vector<GR_Point2d> hump = {{0, 0}, {30, 80}, {70, 80}, {100, 0}};
    const std::vector<GR_Point2d> loop = {{0, 0}, {125, 250}, {-25, 250}, {100, 0}};
    const std::vector<GR_Point2d> wave = {{-10, 40}, {30, 120}, {60, -20}, {110, 70}};
    // The piece counts are written as strokes plus two per crossing. A loop alone crosses itself
    // once, 1 + 2 = 3; the loop with the wave has three crossings, its own and two with the wave,
    // 2 + 2 * 3 = 8.
    const Case cases[] = {
        {"a hump and a wave", {CurveStroke(hump), CurveStroke(wave)}, 2 + 2 * 2},
        {"a loop", {CurveStroke(loop)}, 3},
        {"a small loop", {CurveStroke({{0, 0}, {5, 10}, {-1, 10}, {4, 0}})}, 3},
        {"a loop whose halves are flat", {CurveStroke({{0, 0}, {12.5, 25}, {-2.5, 25}, {10, 0}})}, 3},
        {"a loop and a wave", {CurveStroke(loop), CurveStroke(wave)}, 2 + 2 * 3},
    };
    for (Case const& c : cases) {
        // The uncut paths are taken from the input, since the layer will hold only the pieces.
        std::vector<GR_BezierPath2d> originals;
        for (GR_StrokeData const& s : c.strokes)
            originals.push_back(s.GetPath());
        AccessFixture f;
        GR_Layer* layer = f.LayerWith(c.strokes);
        ASSERT_NE(layer, nullptr) << c.name;
        EXPECT_EQ(layer->GetStrokeCount(), c.pieces) << c.name;
        // Every piece runs on the stroke it was cut from, ends included, so
        // the cuts sit at the crossings' own parameters.
        auto const strokes = StrokesOf(layer);
        for (GR_VectorStroke const* s : strokes) {
            GR_BezierPath2d const& path = s->GetPath();
            const double end = path.GetSegmentCount();
            // Samples at 33 evenly spaced parameters, with both ends among them, so a cut point
            // that had drifted off the curve would show as well as a bent piece.
            for (int k = 0; k <= 32; ++k)
                EXPECT_LE(DistanceToPaths(path.Evaluate(end * k / 32.0), originals), 1.0 / 1024.0) << c.name;
        }
        // The pieces meet only at their ends, four at each crossing.
        int crossings = 0;
        for (std::size_t i = 0; i < strokes.size(); ++i)
            for (std::size_t j = i + 1; j < strokes.size(); ++j) {
                std::vector<GR_Segment2d::Intersection> hits;
                crossings += strokes[i]->GetPath().GetIntersections(strokes[j]->GetPath(), false, hits);
            }
        EXPECT_EQ(crossings, 0) << c.name;
        int fourWay = 0;
        for (auto const& [at, joint] : layer->GetJoints())
            fourWay += joint.GetFirstAccess().GetJointDegree() == 4;
        // Turns the piece count back into crossings: 8 pieces from 2 strokes give (8 - 2) / 2 = 3
        // joints of four ends.
        EXPECT_EQ(unsigned(fourWay), (c.pieces - c.strokes.size()) / 2) << c.name;
    }
}

namespace {

// A layer as stored, stroke by stroke in its order: points, line type,
// breaks and side colours.
using StoredStroke = std::tuple<std::vector<std::pair<double, double>>, int, bool, bool, std::int64_t, std::int64_t>;

// Nothing is sorted here, unlike in Canonical, so two layers compare equal only if their strokes
// also come in the same order. The breaks at the ends are compared too.
std::vector<StoredStroke> Stored(GR_Layer const* layer)
{
    std::vector<StoredStroke> out;
    for (GR_VectorStroke* s : layer->GetStrokes())
        out.emplace_back(PointsOf(s), int(s->GetLineStyle().GetLineType()), s->GetData().GetStartBreak(),
                         s->GetData().GetEndBreak(), ColourId(s->GetColor(GR_VectorStroke::eSide0)),
                         ColourId(s->GetColor(GR_VectorStroke::eSide1)));
    return out;
}

// The angle is in radians and the centre is the origin.
GR_Point2d Polar(double radius, double angle)
{
    return GR_Point2d(radius * std::cos(angle), radius * std::sin(angle));
}

} // namespace

// Long straight segments give their cells an axis, and the crossing search
// passes over neighbours whose spans across a shared cell are apart from the
// path's. Each drawing is closed with and without that, and must come out
// the same, stroke by stroke.
TEST(GR_DrawingAccess, passing_over_neighbours_apart_across_a_cell_cuts_as_testing_them_all)
{
    struct Case
    {
        const char* name;
        std::function<void(std::vector<GR_StrokeData>&, std::mt19937&)> make;
    };
    const Case cases[] = {
        {"nearly parallel spokes of a ring, joined along the hole, crossed by a few",
         [](std::vector<GR_StrokeData>& out, std::mt19937& rng) {
             std::uniform_real_distribution<double> jitter(-0.0005, 0.0005);
             const int n = 240;
             // Neighbouring spokes are 2π / 240, about 0.026, apart in angle, and the outer end
             // shifts by at most 0.0005. The spokes are therefore close to parallel without being
             // quite so, and do not meet one another. The second polyline joins two inner ends by
             // way of a point 1 nearer the centre.
             for (int k = 0; k < n; ++k) {
                 const double a = 2 * M_PI * k / n, b = 2 * M_PI * (k + 1) / n;
                 out.push_back(Polyline({Polar(500, a), Polar(750, a + jitter(rng))}));
                 out.push_back(Polyline({Polar(500, a), Polar(499, 0.5 * (a + b)), Polar(500, b)}));
             }
             // A crossing line turns by 0.3 on its way from radius 480 to 770, so it runs over
             // some eleven spokes.
             for (int k = 0; k < 6; ++k)
                 out.push_back(Line(Polar(480, k), Polar(770, k + 0.3)));
         }},
        {"a fan of long spokes from one point, with chords across it",
         [](std::vector<GR_StrokeData>& out, std::mt19937&) {
             // Subtracting the origin turns the polar point into a vector that can be added to (3,
             // 7). The spokes are 0.004 apart in angle, which is 1.2 at their far ends.
             for (int k = 0; k < 150; ++k)
                 out.push_back(Line({3, 7}, GR_Point2d(3, 7) + (Polar(300, 0.004 * k) - GR_Point2d(0, 0))));
             out.push_back(Line({200, -10}, {150, 200}));
             // Covers the spoke for k = 0, which ends at (303, 7), and runs on to x = 400, so the
             // two overlap along the whole spoke.
             out.push_back(Line({3, 7}, {400, 7}));
         }},
        {"ends on the middle of long segments and at their middle points",
         [](std::vector<GR_StrokeData>& out, std::mt19937&) {
             // Slope one half: points on the lines are exact.
             for (int k = 0; k < 40; ++k) {
                 const double y = 4.0 * k;
                 // One straight run in two segments. The short strokes start at the middle of the
                 // first segment, at the point where the segments join, and 2^-30 above the middle
                 // of the second, a near miss where the others touch exactly.
                 out.push_back(Polyline({{0, y}, {200, y + 100}, {400, y + 200}}));
                 out.push_back(Line({100, y + 50}, {100, y + 52}));
                 out.push_back(Line({200, y + 100}, {201, y + 98}));
                 out.push_back(Line({300, y + 150 + 0x1p-30}, {300, y + 160}));
             }
         }},
        {"overlapping collinear pieces and strokes along cell sides",
         [](std::vector<GR_StrokeData>& out, std::mt19937& rng) {
             std::uniform_int_distribution<int> u(0, 25);
             for (int k = 0; k < 60; ++k) {
                 // A multiple of 16 and a number 8 above one are never equal, so no stroke has
                 // zero length. Where t1 is the smaller, the stroke runs the other way, which
                 // gives overlaps in both directions.
                 const double t0 = 16.0 * u(rng), t1 = 16.0 * u(rng) + 8;
                 out.push_back(Line({t0, 0.5 * t0}, {t1, 0.5 * t1}));
                 out.push_back(Line({32, t0}, {32, t1}));
                 out.push_back(Line({t0, 48}, {t1 + 100, 48}));
             }
         }},
        {"long strokes across the whole ring over short ones",
         [](std::vector<GR_StrokeData>& out, std::mt19937& rng) {
             std::uniform_real_distribution<double> u(-800, 800), d(-3, 3);
             for (int k = 0; k < 300; ++k) {
                 // The short strokes take two small steps that stay within 3 of p in x and in y,
                 // so they fit in a box 6 wide.
                 const GR_Point2d p(u(rng), u(rng));
                 out.push_back(Polyline({p, {p.x + d(rng), p.y + d(rng)}, {p.x + d(rng), p.y + d(rng)}}));
             }
             // The ends are 2.9 apart in angle, close to half a turn, so the chords are about 1985
             // long, almost the diameter of 2000.
             for (int k = 0; k < 5; ++k)
                 out.push_back(Line(Polar(1000, 0.7 * k), Polar(1000, 0.7 * k + 2.9)));
         }},
        {"curves beside and across long spokes",
         [](std::vector<GR_StrokeData>& out, std::mt19937&) {
             for (int k = 0; k < 80; ++k)
                 out.push_back(Line({double(k), 0}, {k + 30.0, 250}));
             for (int k = 0; k < 6; ++k) {
                 const double y = 40.0 * k + 5;
                 out.push_back(CurveStroke({{-20, y}, {20, y + 30}, {60, y - 30}, {130, y}}));
                 // Measured across from spoke k, the four control points lie 0.25, 0.4, 0.8 and
                 // 0.25 to its right, and the next spoke is 1 away. The curve thus stays between
                 // two spokes over its whole length without meeting either.
                 out.push_back(CurveStroke({{k + 0.25, 0}, {k + 10.0, 80}, {k + 20.0, 160}, {k + 30.25, 250}}));
             }
         }},
    };
    for (Case const& c : cases) {
        std::mt19937 rng(11);
        std::vector<GR_StrokeData> strokes;
        // The strokes are made once and handed to both fixtures, so a difference between the
        // layers cannot come from the input.
        c.make(strokes, rng);
        AccessFixture all, spans;
        // The switch has to be set before LayerWith, which runs the batch that searches the
        // crossings.
        all.access.SetCellSpansUsed(false);
        GR_Layer* a = all.LayerWith(strokes);
        GR_Layer* b = spans.LayerWith(strokes);
        ASSERT_NE(a, nullptr) << c.name;
        ASSERT_NE(b, nullptr) << c.name;
        EXPECT_NE(a->GetStrokeCount(), strokes.size()) << c.name << ": strokes are cut or merged";
        EXPECT_EQ(Stored(a), Stored(b)) << c.name;
        GR_GeometricHashTable const* table = spans.access.GetHashTable();
        ASSERT_NE(table, nullptr) << c.name;
        // If no cell had an axis there would be no spans to pass neighbours over by, and the two
        // layers would agree without the comparison having tested anything.
        int withAxis = 0;
        for (int cell = 0; cell < table->GetRows() * table->GetColumns(); ++cell)
            withAxis += table->GetCellAxis(cell).m_set;
        EXPECT_GT(withAxis, 0) << c.name << ": the spans were read";
    }
}
