/*
 * Shades a square contour through a triangulation that a deformation bends, and checks which
 * pixels come out covered and in what colour. The tests that get a triangulation call Prepare with
 * the canvas size first, then shade rows into a sampling or a mask line. FakeDeformation supplies
 * what the triangulation asks its interface for: the mesh limit, the moved points and the order of
 * the triangles. The square, the context and the deformation are locals declared ahead of the
 * triangulation, so they outlive it.
 */
#include "Service/Canvas/Software/Vector/SR_Triangulation.h"

#include "Service/Canvas/Software/SR_Sampling.h"
#include "Service/Canvas/Software/SR_Shader.h"
#include "Service/Canvas/Software/Vector/GR_DiscretizeAndShadeDrawingInterface.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Contour.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {
GR_StrokeData SquareStroke(double size)
{
    GR_StrokeData data;
    // The first corner is repeated at the end, so the four pairs of neighbours give four segments
    // and a closed outline.
    const GR_Point2d corners[] = {{0, 0}, {size, 0}, {size, size}, {0, size}, {0, 0}};
    for (int k = 0; k < 4; ++k)
        data.Append(GR_Segment2d(corners[k], corners[k + 1]));
    return data;
}

// Holds a drawing with one square in it, and the contour that the square encloses. The layer and
// the region are plain pointers into that drawing, so the object must stay alive for as long as
// either is used.
struct SquareDrawing
{
    GR_VectorDrawingObj drawing;
    GR_Layer* layer = nullptr;
    const GR_Contour* region = nullptr;
    explicit SquareDrawing(double size)
    {
        layer = new GR_Layer(&drawing);
        UT_NodePosition at;
        at.Append(0);
        at.Append(0);
        drawing.InsertNodeAt(at, *new GR_LayerNode(layer));
        GR_StrokeData outline = SquareStroke(size);
        layer->Insert(outline);
        // The topology is updated after the stroke goes in and before the lookup, because the
        // contour is found from the strokes of the layer. For size 8 the lookup point is about
        // (2.67, 2), inside the square and away from its edges.
        layer->UpdateTopology();
        region = layer->FindContainingContour(GR_Point2d(size / 3, size / 4));
    }
};

// A deformation given as a point function; triangles are drawn in order of
// their centre's x.
class FakeDeformation : public GR_DiscretizeAndShadeDrawingInterface
{
public:
    // Leaves points where they are unless a test replaces it, which the tests do before they make
    // the triangulation.
    std::function<GR_Point2d(GR_Point2d)> move = [](GR_Point2d p) { return p; };
    int sorted = 0;

    void discretize(double, GR_VectorStroke const*, std::vector<GR_Point2d>&) override {}
    GR_Box2d getBox() override { return GR_Box2d(); }
    void registerShader(SR_Shader const*, GR_Contour const*, CM_BaseColorObj const*) override {}
    void registerShader(SR_Shader const*, GR_Box2d const&) override {}
    void getDiscretizedBoxContourWithDeformation(GR_Box2d const&, std::vector<GR_Point2d>&) override {}
    GR_ShaderBackProjector* getBackprojectorForShader(SR_Shader const*) override { return nullptr; }
    GR_VectorDrawingObj* getSoftRenderVectorDrawing() override { return nullptr; }
    // The undeformed square of side 8 has an area of 64, so a limit of 4 asks for at least 16
    // triangles. A fold or a squeeze then acts on a real mesh, not on two large triangles.
    void initSettings(GR_Delaunay::Settings& settings) override { settings.m_maxArea = 4.0; }
    void deformPoints(GR_Point2d* points, int count) override
    {
        for (int i = 0; i < count; ++i)
            points[i] = move(points[i]);
    }
    void sortTriangles(GR_Delaunay::Triangulation& t, CGraphicOps&) override
    {
        ++sorted;
        // Adds the three x values without dividing by 3, which gives the same order as the mean
        // would. Corners at x 0, 2 and 4 give 6.
        auto centre = [&t](const GR_Delaunay::Triangle& tr) {
            return t.m_points[std::size_t(tr.a)].x + t.m_points[std::size_t(tr.b)].x + t.m_points[std::size_t(tr.c)].x;
        };
        // Being stable, the sort keeps triangles with equal sums in the order they arrived, so the
        // result can be repeated.
        std::stable_sort(t.m_triangles.begin(), t.m_triangles.end(),
                         [&](const auto& a, const auto& b) { return centre(a) < centre(b); });
    }
};

// Shades row y of an 8-pixel canvas; returns the sampling.
std::unique_ptr<SR_Sampling> ShadeRows(SR_Triangulation& t, int width, int upTo)
{
    auto s = std::make_unique<SR_Sampling>(width, 0, false, true, nullptr);
    for (int y = 0; y <= upTo; ++y) {
        // Each row starts from a reset sampling, so the one returned holds row upTo alone. If the
        // shape does not contain that row, Shade is skipped and the sampling comes back empty.
        s->Reset(y);
        if (t.ContainsLine(y))
            t.Shade(*s);
    }
    return s;
}

SR_GradientShaderDual* RedToBlueAcross8(bool deformable)
{
    // Colours are given as blue, green, red, alpha, so the stop at 0 is red and the stop at 1 is
    // blue. The matrix scales by 1/8: x = 2 falls at 0.25 of the gradient, still mostly red.
    const std::vector<SR_GradientShader::ColourPos> stops = {{SR_ColourNonPreMul(0, 0, 255, 1), 0},
                                                              {SR_ColourNonPreMul(255, 0, 0, 1), 1}};
    return new SR_GradientShaderDual(GR_Matrix2x3(1.0 / 8, 0, 0, 1.0 / 8, 0, 0), SR_Matrix(), stops, false,
                                     deformable);
}
} // namespace

TEST(SR_Triangulation, NeedsAnInterfaceAndAShader)
{
    SquareDrawing square(8);
    ASSERT_NE(square.region, nullptr);
    CGraphicOps context;
    FakeDeformation deformation;
    // When createForContour returns null it has not taken the shader, so one shader serves both
    // calls and is deleted here. The tests that do get a triangulation hand their shader over and
    // never delete it.
    auto* shader = new SR_ConstantShader(SR_Colour(0, 0, 255, 1));
    EXPECT_EQ(SR_Triangulation::createForContour(context, nullptr, shader, square.region, SR_Matrix()), nullptr);
    EXPECT_EQ(SR_Triangulation::createForContour(context, &deformation, nullptr, square.region, SR_Matrix()), nullptr);
    delete shader;
}

TEST(SR_Triangulation, CoversTheDeformedContour)
{
    struct Case
    {
        const char* name;
        std::function<GR_Point2d(GR_Point2d)> move;
        int fullPixels; // in row 3 of 8
    };
    // Row 3 spans y from 3 to 4, so the collinear case lays its line through the middle of the row
    // examined. The narrow case maps x from 0 to 8 onto 1 to 1.08, a strip 0.08 of a pixel wide.
    const Case cases[] = {
        {"identity", [](GR_Point2d p) { return p; }, 8},
        {"squeezed to the left half", [](GR_Point2d p) { return GR_Point2d(p.x / 2, p.y); }, 4},
        {"collinear: every triangle degenerate", [](GR_Point2d p) { return GR_Point2d(p.x, 3.5); }, 0},
        {"narrower than a quarter pixel", [](GR_Point2d p) { return GR_Point2d(1 + p.x / 100, p.y); }, 0},
    };
    for (const Case& c : cases) {
        SquareDrawing square(8);
        CGraphicOps context;
        FakeDeformation deformation;
        deformation.move = c.move;
        std::unique_ptr<SR_Triangulation> t(SR_Triangulation::createForContour(
            context, &deformation, new SR_ConstantShader(SR_Colour(0, 0, 255, 1)), square.region, SR_Matrix()));
        ASSERT_NE(t, nullptr) << c.name;
        ASSERT_TRUE(t->Prepare(8, 8, SR_Options())) << c.name;
        auto s = ShadeRows(*t, 8, 3);
        int full = 0;
        for (int x = 0; x < 8; ++x)
            full += s->Pixel(x).coverage.IsFull() ? 1 : 0;
        EXPECT_EQ(full, c.fullPixels) << c.name;
        // A count of no full pixels would also hold for a row of partly covered ones, so the alpha
        // has to be zero as well.
        if (c.fullPixels == 0) {
            for (int x = 0; x < 8; ++x)
                EXPECT_EQ(s->Pixel(x).colour.a, 0.0f) << c.name << " pixel " << x;
        }
    }
}

TEST(SR_Triangulation, HigherTriangleIndexIsInFront)
{
    struct Case
    {
        const char* name;
        std::function<GR_Point2d(GR_Point2d)> move;
        bool blueInFront;
    };
    // Pixel 1 shows x from 1 to 2, near the red end. Folded, x from 6 to 7 lands there too (8 -
    // 6.5 = 1.5), near the blue end, so a bluer pixel means the right half was drawn in front.
    const Case cases[] = {
        {"unfolded", [](GR_Point2d p) { return p; }, false},
        // The right half folds over the left; its triangles sort last.
        {"folded", [](GR_Point2d p) { return GR_Point2d(p.x < 4 ? p.x : 8 - p.x, p.y); }, true},
    };
    for (const Case& c : cases) {
        SquareDrawing square(8);
        CGraphicOps context;
        FakeDeformation deformation;
        deformation.move = c.move;
        std::unique_ptr<SR_Triangulation> t(
            SR_Triangulation::createForContour(context, &deformation, RedToBlueAcross8(true), square.region, SR_Matrix()));
        ASSERT_TRUE(t->Prepare(8, 8, SR_Options()));
        EXPECT_EQ(deformation.sorted, 1) << c.name;
        auto s = ShadeRows(*t, 8, 3);
        const SR_Colour& pixel = s->Pixel(1).colour;
        EXPECT_EQ(pixel.b > pixel.r, c.blueInFront) << c.name << ": b " << pixel.b << " r " << pixel.r;
        EXPECT_TRUE(s->Pixel(1).coverage.IsFull()) << c.name;
    }
}

TEST(SR_Triangulation, VaryingShaderOnOnePixelCanvasAddsNothing)
{
    SquareDrawing square(8);
    CGraphicOps context;
    FakeDeformation deformation;
    std::unique_ptr<SR_Triangulation> t(
        SR_Triangulation::createForContour(context, &deformation, RedToBlueAcross8(false), square.region, SR_Matrix()));
    // The second argument matches the sampling's width of one pixel, and the first is the number
    // of rows. The gradient is what matters here: its colour varies across the square, unlike that
    // of a constant shader.
    ASSERT_TRUE(t->Prepare(8, 1, SR_Options()));
    auto s = ShadeRows(*t, 1, 2);
    EXPECT_EQ(s->Pixel(0).colour.a, 0.0f);
    EXPECT_TRUE(s->Pixel(0).coverage.IsEmpty());
}

TEST(SR_Triangulation, CoverageForMasks)
{
    SquareDrawing square(8);
    CGraphicOps context;
    FakeDeformation deformation;
    // Moves the edges from 0 and 8 to 0.5 and 4.5, so pixels 0 and 4 are half covered, 1 to 3 are
    // full and 5 onwards are empty. Half a pixel is an area of 128.
    deformation.move = [](GR_Point2d p) { return GR_Point2d(p.x / 2 + 0.5, p.y); };
    std::unique_ptr<SR_Triangulation> t(SR_Triangulation::createForContour(
        context, &deformation, new SR_ConstantShader(SR_Colour(0, 0, 255, 1)), square.region, SR_Matrix()));
    ASSERT_TRUE(t->Prepare(8, 8, SR_Options()));
    // The sampling and the mask line must name the same row, here row 2, because Shade is called
    // directly and not through ShadeRows.
    SR_Sampling s(8, 2, false, true, nullptr);
    SR_MaskLine out(8, 2);
    t->Shade(out, &s);
    EXPECT_EQ(out[0].Area(), 128) << "the right half of pixel 0";
    EXPECT_EQ(out[2].Coverage(), 1.0f);
    EXPECT_EQ(out[4].Area(), 128);
    EXPECT_TRUE(out[5].IsEmpty());
}
