/*
 * Tests how a thick polyline becomes one filled outline per segment, and how those outlines are
 * covered row by row. A line takes its points through Add; then either Prepare sets it up alone,
 * or AddPieces puts its pieces into a store shared with other lines, which is prepared as a whole
 * before shading. Pieces in a store are held against polygons of the same outlines. Prepare takes
 * the canvas height before its width, while the coverage helpers take the width first.
 */
#include "Service/Canvas/Software/SR_PolyLine.h"
#include "Service/Canvas/Software/tests/SoftwareTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {
// w is half the line's thickness: with 2, a level line at y = 10 covers y from 8 to 12. The line
// comes back unprepared, so a test can choose its canvas or store.
std::unique_ptr<SR_PolyLine> MakeLine(float w, bool round, const std::vector<SR_Point>& points)
{
    auto line = std::make_unique<SR_PolyLine>(w, nullptr, round);
    for (const SR_Point& p : points)
        line->Add(p);
    return line;
}

std::vector<SR_Point> PieceOutline(const SR_PolyLine& line, std::size_t piece)
{
    return line.PieceOutline(piece);
}

bool HasVertex(const std::vector<SR_Point>& outline, float x, float y)
{
    for (const SR_Point& p : outline)
        if (std::fabs(p.x - x) < 1e-4f && std::fabs(p.y - y) < 1e-4f)
            return true;
    return false;
}

void ExpectOutline(const std::vector<SR_Point>& got, const std::vector<SR_Point>& want, const char* name)
{
    ASSERT_EQ(got.size(), want.size()) << name;
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-3) << name << " point " << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-3) << name << " point " << i;
    }
}
} // namespace

TEST(SR_PolyLine, Pieces)
{
    const float r3 = std::sqrt(3.0f);
    struct Case
    {
        const char* name;
        float w;
        bool round;
        std::vector<SR_Point> points;
        std::vector<SR_Point> firstPiece;
    };
    // After any start cap, an outline runs along one side, round the far end and back along the
    // other. With half-width 2, cap points lie 60 degrees apart: (-sqrt 3, 1) and (-sqrt 3, -1)
    // from (10, 10) are both 2 away. With half-width 0.5 one point does. The mitre adds (11, -1),
    // where the outer sides meet, before the next side's start at (11, 0); at a U-turn the sides
    // are parallel, and the next side's start repeats (10, 1).
    const Case cases[] = {
        {"square cut", 2, false, {{10, 10}, {20, 10}}, {{10, 8}, {20, 8}, {20, 12}, {10, 12}}},
        {"round caps at 60 degrees",
         2,
         true,
         {{10, 10}, {20, 10}},
         {{10 - r3, 11}, {10 - r3, 9}, {10, 8}, {20, 8}, {20 + r3, 9}, {20 + r3, 11}, {20, 12}, {10, 12}}},
        {"quarter turns below 1", 0.5f, true, {{10, 10}, {20, 10}},
         {{9.5f, 10}, {10, 9.5f}, {20, 9.5f}, {20.5f, 10}, {20, 10.5f}, {10, 10.5f}}},
        {"mitre corner", 1, false, {{0, 0}, {10, 0}, {10, 10}}, {{0, -1}, {10, -1}, {11, -1}, {11, 0}, {10, 1}, {0, 1}}},
        {"no mitre at a U-turn", 1, false, {{0, 0}, {10, 0}, {5, 0}}, {{0, -1}, {10, -1}, {10, 1}, {10, 1}, {0, 1}}},
    };
    for (const Case& c : cases) {
        auto line = MakeLine(c.w, c.round, c.points);
        ASSERT_TRUE(line->Prepare(40, 40, SR_Options())) << c.name;
        ExpectOutline(PieceOutline(*line, 0), c.firstPiece, c.name);
    }
}

TEST(SR_PolyLine, MitreWidensTheVerticalLimits)
{
    auto line = MakeLine(1, false, {{0, 4}, {10, 4}, {10, 14}});
    // Before Prepare the limit comes from the points and half-width alone, 4 - 1 = 3, so code
    // choosing rows by top has to read it after Prepare.
    EXPECT_EQ(line->top, 3);
    ASSERT_TRUE(line->Prepare(40, 40, SR_Options()));
    EXPECT_EQ(line->top, 2) << "mitre point (11, 3) less the half-width";
}

TEST(SR_PolyLine, ClosedPolylines)
{
    const std::vector<SR_Point> square = {{2, 2}, {12, 2}, {12, 12}, {2, 12}, {2, 2}};
    auto mitred = MakeLine(1, false, square);
    ASSERT_TRUE(mitred->Prepare(20, 20, SR_Options()));
    // The last point repeats the first, so there are four segments, and the last, from (2, 12) to
    // (2, 2), carries the join to the first.
    ASSERT_EQ(mitred->PieceCount(), 4u);
    EXPECT_TRUE(HasVertex(PieceOutline(*mitred, 3), 1, 1)) << "mitre at the closing point";

    auto round = MakeLine(2, true, square);
    ASSERT_TRUE(round->Prepare(20, 20, SR_Options()));
    // (0, 0) is where a mitre of half-width 2 would land. Round lines are capped at the closing
    // point instead: 4 corners and 2 cap points make 6, and piece 0 has 2 more for its join at
    // (12, 2).
    EXPECT_FALSE(HasVertex(PieceOutline(*round, 3), 0, 0));
    EXPECT_EQ(PieceOutline(*round, 3).size(), 6u) << "an end cap of two points, no join";
    EXPECT_EQ(PieceOutline(*round, 0).size(), 8u) << "a start cap and a join";
}

TEST(SR_PolyLine, NothingToDraw)
{
    // One point makes no segment, so even a round line gives no dot.
    auto single = MakeLine(2, true, {{5, 5}});
    EXPECT_FALSE(single->Prepare(20, 20, SR_Options()));
    auto outside = MakeLine(1, false, {{-50, 5}, {-30, 8}, {-40, 12}});
    EXPECT_FALSE(outside->Prepare(20, 20, SR_Options()));
    // Both ends are off the canvas, but the segment follows y = x + 10 and runs inside from (0,
    // 10) to (10, 20), so testing the ends alone would drop it.
    auto crossing = MakeLine(1, false, {{-50, -40}, {50, 60}});
    EXPECT_TRUE(crossing->Prepare(20, 20, SR_Options())) << "a segment through the canvas stays";
}

TEST(SR_PolyLine, CoverageIsUnitedOnce)
{
    // Two overlapping segments and a join: every covered sample once.
    auto line = MakeLine(1, false, {{2, 4}, {12, 4}, {2, 4}});
    ASSERT_TRUE(line->Prepare(8, 16, SR_Options(true, false)));
    const CoverageGrid grid =
        CoverageOf(16, 8, [&line](SR_MaskLine& out, SR_Sampling& s) { line->CalcCoverage(out, &s); });
    // The stroke spans x 2 to 12 and y 4 - 1 to 4 + 1, so rows 3 and 4 are full; the block's upper
    // ends are exclusive. Overlaps that cancelled or added up would change the grid.
    EXPECT_EQ(grid, BlockGrid(16, 8, 2, 12, 3, 5));
}

namespace {
constexpr int kWidth = 40, kHeight = 30;

// Lines of 2 to 6 points, partly off a kWidth x kHeight canvas.
std::vector<std::unique_ptr<SR_PolyLine>> RandomLines(unsigned seed, int count)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> x(-10.0f, 50.0f), y(-10.0f, 40.0f), w(0.3f, 6.0f);
    std::vector<std::unique_ptr<SR_PolyLine>> lines;
    for (int i = 0; i < count; ++i) {
        std::vector<SR_Point> points;
        for (int k = 0; k < 2 + i % 5; ++k)
            points.emplace_back(x(random), y(random));
        // Caps alternate while the point count cycles through five values, so ten lines pair every
        // count with both kinds of cap.
        lines.push_back(MakeLine(w(random), i % 2 == 0, points));
    }
    return lines;
}
} // namespace

TEST(SR_PolyLine, PiecesInOneStoreCoverAsPolygonsOfTheirOwn)
{
    // Many lines in one store, so that its arrays grow while pieces are
    // added: every piece covers, and repeats rows, as a polygon of its
    // outline prepared alone.
    SR_PieceStore store;
    const auto lines = RandomLines(3, 30);
    for (const auto& line : lines)
        line->AddPieces(store, kHeight, kWidth);
    const SR_Options options(true, false);
    store.Prepare(kHeight, kWidth, options);
    std::size_t compared = 0;
    for (const auto& line : lines)
        for (const SR_PieceStore::Piece& piece : line->Pieces()) {
            const std::span<const SR_Point> outline = store.Outline(piece);
            // Empty pieces are skipped, since the polygon below is required to prepare.
            if (piece.count == 0 || outline.empty())
                continue;
            SR_Polygon alone(false, nullptr, nullptr);
            alone.OpenOutline();
            for (const SR_Point& p : outline)
                alone.Add(p.x, p.y);
            alone.CloseOutline();
            ASSERT_TRUE(alone.Prepare(kHeight, kWidth, options));
            const CoverageGrid pieceGrid = CoverageOf(kWidth, kHeight, [&](SR_MaskLine& out, SR_Sampling& s) {
                if (piece.ContainsLine(s.y))
                    store.Shade(piece, out, &s);
            });
            ASSERT_EQ(pieceGrid, CoverageOf(alone, kWidth, kHeight)) << "piece " << compared;
            for (int row = 0; row < kHeight; ++row)
                ASSERT_EQ(store.CoverageRepeats(piece, row), alone.CoverageRepeats(row)) << "row " << row;
            ++compared;
        }
    // The 30 lines hold 90 segments, six lines each of 1 to 5 segments; the bound shows that
    // skipping pieces has not emptied the test.
    EXPECT_GT(compared, 60u);
}

TEST(SR_PolyLine, PieceRowsOfAwkwardShapesMatchAPolygonsAskedInAnyOrder)
{
    // Level edges, ends exactly on row boundaries, rows of one polygon
    // row, ends clamped off the canvas: a piece's rows, asked for in any
    // order, cover and repeat as the rows a polygon buckets.
    struct Shape
    {
        const char* name;
        std::vector<SR_Point> outline;
    };
    const Shape shapes[] = {
        {"rectangle on row boundaries", {{2, 3}, {10, 3}, {10, 7}, {2, 7}}},
        {"inside one row", {{1.2f, 4.1f}, {5.5f, 4.3f}, {3, 4.8f}}},
        {"level edges mid-row", {{3, 1.5f}, {9, 1.5f}, {12, 5}, {9, 8.5f}, {3, 8.5f}, {0, 5}}},
        {"vertices on rows", {{3, 1}, {9, 1}, {12, 5}, {9, 9}, {3, 9}, {0, 5}}},
        {"upright edges down the canvas", {{5, 0}, {6, 0}, {6, 30}, {5, 30}}},
        {"beyond top and bottom", {{-5, -8}, {20, -3}, {35, 40}, {4, 45}}},
        {"sliver across", {{0, 10}, {39, 10.02f}, {0, 10.04f}}},
        {"one row band", {{0, 12}, {30, 12}, {30, 13}, {0, 13}}},
    };
    SR_PieceStore store;
    for (const Shape& shape : shapes) {
        store.Open(shape.outline.size());
        for (const SR_Point& p : shape.outline)
            store.Add(p.x, p.y);
        store.Close();
    }
    const SR_Options options(true, false);
    store.Prepare(kHeight, kWidth, options);
    ASSERT_EQ(store.Size(), std::size(shapes));
    std::vector<std::unique_ptr<SR_Polygon>> polygons;
    for (const Shape& shape : shapes) {
        auto& alone = polygons.emplace_back(std::make_unique<SR_Polygon>(false, nullptr, nullptr));
        alone->OpenOutline();
        for (const SR_Point& p : shape.outline)
            alone->Add(p.x, p.y);
        alone->CloseOutline();
        ASSERT_TRUE(alone->Prepare(kHeight, kWidth, options)) << shape.name;
    }
    // Each order starts on freshly prepared pieces, whose rows are not made yet.
    auto compareRepeats = [&](const char* order, auto eachRow) {
        store.Prepare(kHeight, kWidth, options);
        for (std::size_t k = 0; k < store.Size(); ++k)
            eachRow([&](int row) {
                // A failure returns from this innermost lambda only, so the other rows are still
                // asked and reported.
                ASSERT_EQ(store.CoverageRepeats(store[k], row), polygons[k]->CoverageRepeats(row))
                    << shapes[k].name << ", " << order << ", row " << row;
            });
    };
    compareRepeats("top down", [](auto ask) {
        for (int row = 0; row <= kHeight; ++row)
            ask(row);
    });
    compareRepeats("last row first", [](auto ask) {
        for (int row = kHeight; row >= 0; --row)
            ask(row);
    });
    compareRepeats("every third row", [](auto ask) {
        // Asks 0, 3 .. 30, then 1, 4 .. 28, then 2, 5 .. 29, so each piece has to go back up twice
        // from near its canvas's bottom.
        for (int start = 0; start < 3; ++start)
            for (int row = start; row <= kHeight; row += 3)
                ask(row);
    });
    // Each row shaded alone, just after the row below it, or after a row
    // further down was asked for.
    for (int ahead : {0, 1, 3}) {
        store.Prepare(kHeight, kWidth, options);
        for (std::size_t k = 0; k < store.Size(); ++k) {
            const SR_PieceStore::Piece& piece = store[k];
            ASSERT_GT(piece.count, 0) << shapes[k].name;
            const CoverageGrid pieceGrid = CoverageOf(kWidth, kHeight, [&](SR_MaskLine& out, SR_Sampling& s) {
                // The answer is dropped: asking serves to move the piece's rows on before this one
                // is shaded. With ahead 3, row 5 is shaded after row 8 was asked for, and row 29
                // after row 32, past the canvas.
                if (ahead > 0)
                    store.CoverageRepeats(piece, s.y + ahead);
                if (piece.ContainsLine(s.y))
                    store.Shade(piece, out, &s);
            });
            ASSERT_EQ(pieceGrid, CoverageOf(*polygons[k], kWidth, kHeight)) << shapes[k].name << ", ahead " << ahead;
        }
    }
}

TEST(SR_PolyLine, AStoreGivenBackCoversAsAFreshOne)
{
    const SR_Options options(true, false);
    {
        SR_PieceStore big;
        big.ClearForReuse();
        const auto lines = RandomLines(4, 40);
        for (const auto& line : lines)
            line->AddPieces(big, kHeight, kWidth);
        big.Prepare(kHeight, kWidth, options);
        // Hands the filled store's memory on for a later ClearForReuse to take, so this has to
        // come before the reused store is cleared.
        SR_PieceStore::GiveBack(std::move(big));
    }
    SR_PieceStore reused;
    reused.ClearForReuse();
    EXPECT_GT(reused.CapacityBytes(), 0u) << "the memory given back is taken";
    // Far fewer lines than the 40 before, and from another seed, so anything left from the larger
    // store would show in the coverage.
    const auto lines = RandomLines(5, 3);
    for (const auto& line : lines)
        line->AddPieces(reused, kHeight, kWidth);
    reused.Prepare(kHeight, kWidth, options);
    auto cover = [](const SR_PolyLine& line) {
        return CoverageOf(kWidth, kHeight, [&line](SR_MaskLine& out, SR_Sampling& s) { line.CalcCoverage(out, &s); });
    };
    for (const auto& line : lines) {
        // Taken before Prepare, while the line's pieces are still those of the shared store; taken
        // afterwards, both sides would come from the line's own preparation.
        const CoverageGrid shared = cover(*line);
        ASSERT_TRUE(line->Prepare(kHeight, kWidth, options));
        EXPECT_EQ(shared, cover(*line));
    }
}

// A line outlined in its own space and mapped: each outline point is the
// unmapped line's point under the map, and its rows are the mapped ones.
TEST(SR_PolyLine, AMappedLineIsItsOutlineMapped)
{
    const struct
    {
        const char* name;
        // Applied as x' = m0 x + m2 y + m4 and y' = m1 x + m3 y + m5: the slanted map takes (30,
        // 10) to (30 + 10 + 20, 10 + 30) = (60, 40).
        float map[6];
    } maps[] = {
        {"slanted", {1, 0, 1, 1, 20, 30}},
        {"squashed and turned", {1.2f, 0.3f, -0.4f, 0.6f, 40, 20}},
        {"mirrored", {-1, 0, 0, 2, 60, 10}},
    };
    const std::vector<SR_Point> points = {SR_Point(0, 0), SR_Point(20, 0), SR_Point(30, 10)};
    auto plain = MakeLine(6.0f, true, points);
    ASSERT_TRUE(plain->Prepare(400, 400, SR_Options()));
    for (auto const& m : maps) {
        SCOPED_TRACE(m.name);
        auto line = std::make_unique<SR_PolyLine>(6.0f, nullptr, true);
        line->SetShapeMap(m.map[0], m.map[1], m.map[2], m.map[3], m.map[4], m.map[5]);
        for (const SR_Point& p : points)
            line->Add(p);
        ASSERT_TRUE(line->Prepare(400, 400, SR_Options()));
        ASSERT_EQ(line->PieceCount(), plain->PieceCount());
        float top = 1e9f, bottom = -1e9f;
        for (std::size_t k = 0; k < plain->PieceCount(); ++k) {
            // The finished outline is mapped, caps and joins included, because mapping only the
            // line's points would lose how the map squashes the half-width.
            std::vector<SR_Point> want = PieceOutline(*plain, k);
            for (SR_Point& p : want) {
                p = SR_Point(m.map[0] * p.x + m.map[2] * p.y + m.map[4], m.map[1] * p.x + m.map[3] * p.y + m.map[5]);
                top = std::min(top, p.y);
                bottom = std::max(bottom, p.y);
            }
            ExpectOutline(PieceOutline(*line, k), want, m.name);
        }
        // The limits may be wider than the outline's rows but not narrower, so these are bounds
        // and not equalities.
        EXPECT_LE(line->top, std::floor(top)) << "its rows reach the mapped outline's";
        EXPECT_GE(line->bottom, std::floor(bottom));
    }
}
