/*
 * Cuts small painted drawings with generateCutDrawings and checks the returned list by the colour
 * id found at chosen points. Painted builds a source or cutter from squares with ids, ColorAt
 * reads a colour back, and Result frees the list with its drawings. The tests go from null
 * arguments, through a cutter with no regions, to a real cut where each piece must keep the
 * source's colour and not take the cutter's.
 */
#include "Service/Geometry/Access/GR_VectorDrawingOperator.h"

#include "Service/Geometry/Access/GR_DrawingAccess.h"

#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Contour.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_LineStyle.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/GR_Color.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

GR_StrokeData Square(double x0, double y0, double x1, double y1)
{
    GR_StrokeData data;
    // The first corner is repeated at the end, so segment i runs from corner i to corner i + 1 and
    // the fourth one closes the square.
    const GR_Point2d corners[] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
    for (int i = 0; i < 4; ++i)
        data.Append(GR_Segment2d(corners[i], corners[i + 1]));
    return data;
}

// The colour id of the painted region under the point, 0 when none.
std::int64_t ColorAt(const GR_VectorDrawingObj& drawing, double x, double y)
{
    // No contour and a contour without an inside colour both read as 0, so a region painted with
    // id 0 could not be told from bare ground.
    const GR_Contour* contour = drawing.FindContainingContour(GR_Point2d(x, y));
    if (!contour || !contour->GetInsideColor())
        return 0;
    return contour->GetInsideColor()->GetColorID().GetValue();
}

// A drawing of one layer holding the squares, each region painted with its id.
struct Painted
{
    // Declared ahead of the drawing, so it is built before the drawing and destroyed after it.
    CGraphicOps ops;
    GR_VectorDrawingObj drawing;
    explicit Painted(const std::vector<std::pair<GR_StrokeData, int>>& squares)
    {
        GR_DrawingAccess access(&ops);
        access.SetCurrentDrawing(&drawing);
        GR_Layer* layer = access.CreateLayerAbove(GR_Layer::eOrdinary, static_cast<UT_Node const*>(nullptr));
        access.BeginOperations(1);
        for (const auto& [square, id] : squares) {
            // The squares come in as const, so colour and line style are set on a copy.
            GR_StrokeData data = square;
            const UT_SharedPtr<GR_Color> color = GR_Color::CreateWith(CM_ColorId_t(id));
            data.SetFirstColor(color);
            data.SetLineStyle(GR_LineStyle(GR_LineStyle::eThick, CM_ColorId_t(1), 2.0f, true));
            access.Insert(data, layer);
        }
        access.EndOperations(true);
    }
};

struct Result
{
    // Owns the vector and, through the destructor, the drawings it points to; null when the cut
    // gave nothing.
    std::unique_ptr<std::vector<GR_VectorDrawingObj*>> drawings;
    ~Result()
    {
        if (drawings)
            for (GR_VectorDrawingObj* d : *drawings)
                delete d;
    }
};

} // namespace

TEST(GR_VectorDrawingOperator, a_missing_drawing_gives_nothing)
{
    GR_VectorDrawingObj drawing;
    EXPECT_EQ(GR_VectorDrawingOperator::generateCutDrawings(nullptr, &drawing, nullptr, -1), nullptr);
    EXPECT_EQ(GR_VectorDrawingOperator::generateCutDrawings(&drawing, nullptr, nullptr, -1), nullptr);
}

TEST(GR_VectorDrawingOperator, a_cutter_without_painted_regions_gives_two_copies)
{
    Painted source({{Square(-1000, -1000, 1000, 1000), 7}});
    GR_VectorDrawingObj cutter;
    Result r{std::unique_ptr<std::vector<GR_VectorDrawingObj*>>(
        GR_VectorDrawingOperator::generateCutDrawings(&source.drawing, &cutter, nullptr, -1))};
    ASSERT_NE(r.drawings, nullptr);
    ASSERT_EQ(r.drawings->size(), 2u);
    for (GR_VectorDrawingObj* copy : *r.drawings)
        EXPECT_EQ(ColorAt(*copy, 0, 0), ColorAt(source.drawing, 0, 0));
}

TEST(GR_VectorDrawingOperator, pieces_and_remainder_together_give_the_source_again)
{
    Painted source({{Square(-1000, -1000, 1000, 1000), 7}});
    ASSERT_EQ(ColorAt(source.drawing, 0, 0), 7);
    Painted cutter({{Square(0, 0, 500, 500), 5}, {Square(-800, -800, -600, -600), 6}});
    Result r{std::unique_ptr<std::vector<GR_VectorDrawingObj*>>(
        GR_VectorDrawingOperator::generateCutDrawings(&source.drawing, &cutter.drawing, nullptr, -1))};
    ASSERT_NE(r.drawings, nullptr);
    ASSERT_EQ(r.drawings->size(), 4u) << "2 + the painted regions";
    const GR_VectorDrawingObj& copy = *(*r.drawings)[0];
    const GR_VectorDrawingObj& rest = *(*r.drawings)[1];
    const GR_VectorDrawingObj& first = *(*r.drawings)[2];
    const GR_VectorDrawingObj& second = *(*r.drawings)[3];
    // Inside the first cutter square, inside the second, two points covered by the source alone,
    // and one outside the source, whose edge is at 1000: the source ids are 7, 7, 7, 7 and 0.
    struct Probe
    {
        double x, y;
    } const probes[] = {{250, 250}, {-700, -700}, {-300, 300}, {900, -900}, {1500, 0}};
    for (const Probe& p : probes) {
        const std::int64_t original = ColorAt(source.drawing, p.x, p.y);
        EXPECT_EQ(ColorAt(copy, p.x, p.y), original);
        const std::int64_t parts[] = {ColorAt(rest, p.x, p.y), ColorAt(first, p.x, p.y), ColorAt(second, p.x, p.y)};
        int painted = 0;
        for (std::int64_t c : parts) {
            if (c != 0) {
                ++painted;
                EXPECT_EQ(c, original) << p.x << "," << p.y;
            }
        }
        // A count of 1 shows that the parts neither overlap nor leave a gap at the point: at (250,
        // 250) the first piece gives 7 and the other two give 0.
        EXPECT_EQ(painted, original != 0 ? 1 : 0) << p.x << "," << p.y;
    }
    EXPECT_EQ(ColorAt(first, 250, 250), 7);
    EXPECT_EQ(ColorAt(second, -700, -700), 7);
    EXPECT_EQ(ColorAt(rest, 250, 250), 0);
}
