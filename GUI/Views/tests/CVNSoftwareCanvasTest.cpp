// The software view canvas paints the primitives it is fed where the
// OpenGL canvas would: through the model and projection matrices, with the
// top of the normalised device square at the top of the image.
#include "GUI/Views/CVNSoftwareCanvas.h"

#include "Service/Canvas/VS_Matrix.h"

#include <QImage>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

QRgb Opaque(QRgb p)
{
    return p | 0xff000000u;
}

class SoftwareCanvasTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(canvas.Create(40, 20, 32));
        canvas.SetBackground(VS_RGBA(255, 255, 255, 255));
        ASSERT_TRUE(canvas.BeginDraw(false, true, false));
    }
    QImage const& Image() const { return *canvas.GetImage(); }
    CVNSoftwareCanvas canvas;
};

} // namespace

TEST_F(SoftwareCanvasTest, triangles_fill_their_corner_with_the_first_vertex_colour)
{
    const VS_Vector corner[3] = {VS_Vector(0, 0, 0), VS_Vector(1, 0, 0), VS_Vector(1, 1, 0)};
    const VS_RGBA colours[3] = {VS_RGBA(255, 0, 0, 255), VS_RGBA(0, 255, 0, 255), VS_RGBA(0, 0, 255, 255)};
    canvas.SetArrays(corner, colours, 3);
    canvas.RenderVertices(VS_CanvasObjBuilder::kTriangleList, 3, 0, nullptr, nullptr);
    EXPECT_EQ(Opaque(Image().pixel(36, 3)), qRgb(255, 0, 0)) << "the upper right corner";
    EXPECT_EQ(Opaque(Image().pixel(3, 16)), qRgb(255, 255, 255));
    EXPECT_EQ(Opaque(Image().pixel(36, 16)), qRgb(255, 255, 255)) << "below the middle row";
    EXPECT_EQ(canvas.DirectPrimitiveCount(), 1);
}

TEST_F(SoftwareCanvasTest, lines_and_indexed_lines_go_through_the_matrices)
{
    // Half size, then shifted down a quarter of the square.
    VS_Matrix model;
    model.ScaleMatrix(0.5f, 0.5f, 1.0f);
    VS_Matrix projection;
    projection.TranslateMatrix(0.0f, -0.5f, 0.0f);
    canvas.SetModelMatrixImpl(model);
    canvas.SetProjectionMatrixImpl(projection);
    const VS_Vector ends[2] = {VS_Vector(-1, 0, 0), VS_Vector(1, 0, 0)};
    canvas.SetArray(ends, 2, VS_RGBA(0, 0, 0, 255));
    canvas.RenderVertices(VS_CanvasObjBuilder::kLineList, 2, 0, nullptr, nullptr);
    // y = -0.5 in the device square is row 15 of 20; x spans 10 to 30.
    EXPECT_EQ(Opaque(Image().pixel(20, 15)), qRgb(0, 0, 0));
    EXPECT_EQ(Opaque(Image().pixel(20, 10)), qRgb(255, 255, 255));
    EXPECT_EQ(Opaque(Image().pixel(4, 15)), qRgb(255, 255, 255)) << "the line ends at a quarter";

    const std::uint32_t order[2] = {1, 0};
    canvas.SetModelMatrixImpl(VS_Matrix());
    canvas.SetProjectionMatrixImpl(VS_Matrix());
    canvas.SetColor(VS_RGBA(0, 0, 255, 255));
    canvas.SetArray(ends, 2, VS_RGBA(0, 0, 255, 255));
    canvas.RenderIndexVertices(VS_CanvasObjBuilder::kIndexedLines, 2, order);
    EXPECT_EQ(Opaque(Image().pixel(4, 10)), qRgb(0, 0, 255));
}

// Lines of one pen may wait to be drawn together; what is fed later still
// lies over what was fed before.
TEST_F(SoftwareCanvasTest, primitives_keep_their_order_when_lines_wait_to_be_drawn_together)
{
    const VS_Vector across[2] = {VS_Vector(-1, 0.05f, 0), VS_Vector(1, 0.05f, 0)};
    const VS_Vector down[2] = {VS_Vector(0.5f, 1, 0), VS_Vector(0.5f, -1, 0)};
    const VS_Vector right[3] = {VS_Vector(0, -1, 0), VS_Vector(1, -1, 0), VS_Vector(1, 1, 0)};
    const VS_RGBA black(0, 0, 0, 255), red(255, 0, 0, 255);
    canvas.SetArray(across, 2, black);
    canvas.RenderVertices(VS_CanvasObjBuilder::kLineList, 2, 0, nullptr, nullptr);
    canvas.SetArray(right, 3, red);
    canvas.RenderVertices(VS_CanvasObjBuilder::kTriangleList, 3, 0, nullptr, nullptr);
    canvas.SetArray(down, 2, black);
    canvas.RenderVertices(VS_CanvasObjBuilder::kPolyline, 2, 0, nullptr, nullptr);
    canvas.EndDraw(true);
    EXPECT_EQ(Opaque(Image().pixel(5, 9)), qRgb(0, 0, 0)) << "the first line, left of the triangle";
    EXPECT_EQ(Opaque(Image().pixel(34, 9)), qRgb(255, 0, 0)) << "the triangle over the first line";
    EXPECT_EQ(Opaque(Image().pixel(30, 16)), qRgb(0, 0, 0)) << "the last line over the triangle";
    EXPECT_EQ(canvas.DirectPrimitiveCount(), 3);
}

TEST_F(SoftwareCanvasTest, nothing_is_drawn_without_vertices_or_for_a_point_at_infinity)
{
    canvas.RenderVertices(VS_CanvasObjBuilder::kTriangleList, 3, 0, nullptr, nullptr);
    VS_Matrix flat;
    flat.m[15] = 0.0f; // every point has w = 0
    canvas.SetProjectionMatrixImpl(flat);
    const VS_Vector corner[3] = {VS_Vector(0, 0, 0), VS_Vector(1, 0, 0), VS_Vector(1, 1, 0)};
    canvas.SetArray(corner, 3, VS_RGBA(0, 0, 0, 255));
    canvas.RenderVertices(VS_CanvasObjBuilder::kTriangleList, 3, 0, nullptr, nullptr);
    EXPECT_EQ(canvas.DirectPrimitiveCount(), 0);
    for (int y = 0; y < Image().height(); ++y)
        for (int x = 0; x < Image().width(); ++x)
            ASSERT_EQ(Opaque(Image().pixel(x, y)), qRgb(255, 255, 255));
}

// What the renderer collected is composed before each primitive that paints
// straight in: a line fed before the compose lies under it, one fed after
// lies over it, and a primitive that paints nothing composes nothing.
TEST_F(SoftwareCanvasTest, the_compose_before_a_primitive_covers_what_came_before_and_not_the_primitive)
{
    int composes = 0;
    canvas.SetBeforeDirectPaint([&] {
        ++composes;
        // A compose of an opaque green drawing over the whole picture, row
        // by row as the renderer writes it.
        unsigned red = 0, green = 0, blue = 0, alpha = 0, bytes = 0;
        for (int y = 0; y < 20; ++y) {
            ASSERT_TRUE(canvas.lockSurfaceLine(y, red, green, blue, alpha, bytes));
            auto* row = reinterpret_cast<QRgb*>(canvas.GetImage()->scanLine(y));
            std::fill(row, row + 40, qRgb(0, 160, 0));
        }
    });
    const VS_Vector across[2] = {VS_Vector(-1, 0.05f, 0), VS_Vector(1, 0.05f, 0)};
    const VS_Vector down[2] = {VS_Vector(0.5f, 1, 0), VS_Vector(0.5f, -1, 0)};
    canvas.SetArray(across, 2, VS_RGBA(0, 0, 0, 255));
    canvas.RenderVertices(VS_CanvasObjBuilder::kLineList, 2, 0, nullptr, nullptr);
    canvas.SetArray(down, 2, VS_RGBA(255, 0, 0, 255));
    canvas.RenderVertices(VS_CanvasObjBuilder::kPolyline, 2, 0, nullptr, nullptr);
    VS_Matrix flat;
    flat.m[15] = 0.0f;
    canvas.SetProjectionMatrixImpl(flat);
    canvas.RenderVertices(VS_CanvasObjBuilder::kPolyline, 2, 0, nullptr, nullptr);
    canvas.EndDraw(true);
    EXPECT_EQ(composes, 2);
    EXPECT_EQ(Opaque(Image().pixel(5, 9)), qRgb(0, 160, 0)) << "the first line, under the second compose";
    EXPECT_EQ(Opaque(Image().pixel(30, 16)), qRgb(255, 0, 0)) << "the last line, over it";
}
