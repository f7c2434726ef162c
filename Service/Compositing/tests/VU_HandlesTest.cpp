/*
 * Checks the vertices drawn for circles, arcs, rectangles, fixed-size handles and origin markers,
 * along with the conversion from pixel sizes to world units. The shapes go to a recording canvas,
 * and the tests count or measure what it logged. Where pixel sizes matter, the window and the
 * projection are chosen so that one world unit is one pixel at zoom 1, which lets the expected
 * numbers be read straight from the zoom.
 */
#include "Service/Compositing/VU_Circle.h"
#include "Service/Compositing/VU_RendUtils.h"

#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/UtilitiesSrv/UT_Rect.h"
#include "TestSupport/Canvas/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Remembers the model matrix in force at every primitive.
class ModelCapturingCanvas : public RecordingCanvas
{
public:
    // One entry per RenderVertices call, in call order, so models[i] belongs to primitives[i].
    std::vector<VS_Matrix> models;
    void RenderVertices(unsigned kind, unsigned count, unsigned first, VS_TextureCoord const* coords,
                        VS_CanvasTextureObj const* texture) override
    {
        // The matrix is read during the call because a handle restores the former one after
        // drawing; asking afterwards would give the wrong matrix.
        VS_Matrix m;
        GetModelMatrix(m);
        models.push_back(m);
        RecordingCanvas::RenderVertices(kind, count, first, coords, texture);
    }
};

std::size_t VerticesOf(RecordingCanvas const& canvas, std::size_t i = 0)
{
    // A missing primitive counts as 0 vertices, so a shape that was not drawn shows up as a wrong
    // count and not as a read past the end.
    return i < canvas.primitives.size() ? canvas.primitives[i].vertices.size() : 0;
}

} // namespace

TEST(VU_Circle, segment_counts_and_bounded_sizes)
{
    struct Case
    {
        const char* name;
        int detail;
        std::size_t segments;
    };
    // Detail 2 gives 16 segments and each level above doubles them: 3 gives 32 and 8 gives 16 *
    // 2^6 = 1024. Lower and higher values are held at 16 and 1024.
    const Case cases[] = {{"detail below 1", -3, 16}, {"detail 2", 2, 16}, {"detail 3", 3, 32},
                          {"detail 8", 8, 1024},     {"detail 20", 20, 1024}};
    const VS_Vector c(0, 0, 0), z(0, 0, 1);
    for (Case const& k : cases) {
        RecordingCanvas canvas;
        VU_Circle::Build(&canvas, c, z, 1.0f, k.detail);
        // The extra vertex closes the outline at its starting point.
        EXPECT_EQ(VerticesOf(canvas), k.segments + 1) << k.name;
    }

    RecordingCanvas filled;
    VU_Circle::BuildFilled(&filled, c, z, 2.0f, 0);
    ASSERT_EQ(VerticesOf(filled), 4u * 3u) << "4 rim points, 4 triangles";
    EXPECT_FLOAT_EQ(filled.primitives[0].vertices[0].x, 2.0f) << "starts on +x";
    EXPECT_NEAR(filled.primitives[0].vertices[1].y, 2.0f, 1e-6) << "turns toward +y";

    RecordingCanvas refused;
    // Four refusals share one canvas: a detail too high for a filled circle, a negative detail, an
    // arc that ends before it starts, and an arc with a negative start. A single primitive from
    // any of them fails the check.
    VU_Circle::BuildFilled(&refused, c, z, 1.0f, 11);
    VU_Circle::BuildThick(&refused, c, z, 1.0f, -1, 0.5f);
    VU_Circle::BuildThickArc(&refused, c, z, 1.0f, 2, 1.0, 0.5, 0.2f);
    VU_Circle::BuildThickArc(&refused, c, z, 1.0f, 2, -1.0, 0.5, 0.2f);
    EXPECT_TRUE(refused.primitives.empty());

    RecordingCanvas arc;
    VU_Circle::BuildThickArc(&arc, c, z, 1.0f, 2, 0.0, 3.141592653589793, 0.2f); // indices 0 to 8 of 16
    EXPECT_EQ(VerticesOf(arc), 7u * 6u);
}

TEST(VU_Rectangle, a_thickness_above_the_height_gives_one_filled_box)
{
    RecordingCanvas canvas;
    // The border straddles the edge of the 10 x 4 rectangle, half of it on each side. Half the
    // thickness, 3, is added to the half sizes 5 and 2, which gives corners at 8 and 5. Inwards, 3
    // is more than the half height of 2, so no hole is left and one box is enough.
    VU_Rectangle::BuildThickZ(&canvas, VS_Vector(0, 0, 2), 10.0f, 4.0f, 6.0f);
    ASSERT_EQ(VerticesOf(canvas), 4u);
    EXPECT_EQ(canvas.primitives[0].vertices[0], VS_Vector(-8, -5, 2));
    EXPECT_EQ(canvas.primitives[0].vertices[3], VS_Vector(8, 5, 2));
    RecordingCanvas frame;
    // A thickness of 1 leaves the hole open, so this is a frame and takes more vertices than the
    // box.
    VU_Rectangle::BuildThickZ(&frame, VS_Vector(0, 0, 0), 10.0f, 4.0f, 1.0f);
    EXPECT_EQ(VerticesOf(frame), 10u);
}

TEST(VU_RendUtils, circles_draw_an_octagon_and_nothing_below_three_points)
{
    RecordingCanvas canvas;
    CGraphicOps ops;
    VU_RendUtils::DrawCircle(ops, canvas, CDRect(0, 0, 10, 10), true, 0xFF, true, 0xFF00, 0.0f, 8);
    ASSERT_EQ(canvas.primitives.size(), 2u);
    // A polygon of 8 corners splits into 8 - 2 = 6 triangles. The fill is logged first and the
    // outline second, with the first corner repeated as the ninth vertex.
    EXPECT_EQ(VerticesOf(canvas, 0), 6u * 3u) << "six triangles";
    EXPECT_EQ(VerticesOf(canvas, 1), 9u) << "eight sides, closed";
    // The log is emptied first, so that the check below sees just the two calls with too few
    // points. Neither fill nor outline may appear for them.
    canvas.ClearLogs();
    VU_RendUtils::DrawCircle(ops, canvas, CDRect(0, 0, 10, 10), true, 0xFF, true, 0xFF00, 0.0f, 2);
    VU_RendUtils::DrawCircle(ops, canvas, CDRect(0, 0, 10, 10), true, 0xFF, true, 0xFF00, 0.0f, 0);
    EXPECT_TRUE(canvas.primitives.empty());
}

TEST(VU_RendUtils, a_fixed_size_handle_keeps_its_pixel_size_at_every_zoom_and_rotation)
{
    for (float zoom : {0.25f, 1.0f, 3.0f})
        for (float rotation : {0.0f, 0.7f}) {
            ModelCapturingCanvas canvas;
            CGraphicOps ops;
            ops.RendPart()->SetVisualCanvas(&canvas);
            ops.SetWindowCoord(UT_Rect{0, 0, 200, 200});
            VS_Matrix projection;
            // 200 units across 200 pixels: one pixel per unit before the zoom in the view matrix
            // is applied.
            projection.OrthoMatrix(-100, 100, 100, -100, -1000, 1000);
            ops.SetProjectionMatrix(projection);
            VS_Matrix view;
            view.ScaleMatrix(zoom, zoom, 1.0f);
            view.RotateZ(rotation);
            ops.SetViewMatrix(view);
            const VS_Vector point(10, 5, 0);
            VU_RendUtils::DrawFixedSizeFilledSquare(ops, point, 30.0, 0xFF, 0xFF00, 8.0);
            ASSERT_EQ(canvas.primitives.size(), 2u);
            // The code below pairs models[1] with primitives[1], so both lists must have the same
            // length.
            ASSERT_EQ(canvas.models.size(), 2u);
            auto const& outline = canvas.primitives[1].vertices;
            ASSERT_EQ(outline.size(), 5u);
            // The logged vertices are in model coordinates. Each goes through the model matrix
            // captured at drawing time and then to device pixels, which is where the size of 8
            // must hold. At zoom 0.25 the square therefore covers 32 world units a side, and at
            // zoom 3 about 2.67.
            std::vector<VS_Vector> device;
            for (VS_Vector const& v : outline) {
                VS_Vector d;
                ops.WorldToDevice(canvas.models[1].TransformVector(v), d);
                device.push_back(d);
            }
            VS_Vector centre;
            ops.WorldToDevice(point, centre);
            // The fifth vertex repeats the first, so the loop measures four sides.
            for (std::size_t i = 0; i + 1 < device.size(); ++i) {
                const double side = std::hypot(device[i + 1].x - device[i].x, device[i + 1].y - device[i].y);
                EXPECT_NEAR(side, 8.0, 1e-2) << "zoom " << zoom << " rotation " << rotation;
            }
            // Vertices 0 and 2 are opposite corners, so their midpoint is the centre of the square
            // even when it is rotated.
            EXPECT_NEAR((device[0].x + device[2].x) / 2, centre.x, 1e-2);
            EXPECT_NEAR((device[0].y + device[2].y) / 2, centre.y, 1e-2);
            // If the handle's own matrix stayed on the canvas, whatever is drawn next would be
            // scaled and moved with it.
            VS_Matrix after;
            canvas.GetModelMatrix(after);
            EXPECT_EQ(after, ops.GetModelMatrix()) << "the model matrix is put back";
        }
}

TEST(VU_RendUtils, pixel_sizes_in_world_units_and_boxes_around_a_point)
{
    CGraphicOps ops;
    ops.SetWindowCoord(UT_Rect{0, 0, 200, 200});
    VS_Matrix projection;
    projection.OrthoMatrix(-100, 100, 100, -100, -1000, 1000);
    ops.SetProjectionMatrix(projection);
    VS_Matrix view;
    view.ScaleMatrix(2.0f, 2.0f, 1.0f); // two pixels per world unit
    ops.SetViewMatrix(view);

    // The result is exactly 0 here, not merely small, so callers can get a size of zero for a tiny
    // pixel size.
    EXPECT_EQ(VU_RendUtils::ScreenSizeToWorld(ops, 1.4), 0.0) << "below the square root of 2";
    EXPECT_NEAR(VU_RendUtils::ScreenSizeToWorld(ops, 10.0 * std::sqrt(2.0)), 10.0 * std::sqrt(2.0) / 2, 1e-3);
    VS_Vector offset;
    // 6 pixels along angle 0 are 3 world units in x. The point (3, 4) is where the size is
    // measured and is not added to the offset.
    VU_RendUtils::ScreenSizeToWorld(ops, VS_Vector(3, 4, 0), 6.0, 0.0, offset);
    EXPECT_NEAR(offset.x, 3.0, 1e-4);
    EXPECT_NEAR(offset.y, 0.0, 1e-4);

    CDRect box;
    VU_RendUtils::SetBBoxFromPoint(VS_Matrix(), VS_Matrix(), ops, VS_Vector(10, 10, 0), box, 4.0);
    // The absolute value accepts corners in either order, since a flipped axis can make a width or
    // height negative.
    EXPECT_NEAR(std::fabs(box.Width()), 4.0, 1e-3) << "4 pixels each way: 8 pixels, 4 world units";
    EXPECT_NEAR(std::fabs(box.Height()), 4.0, 1e-3);
    EXPECT_NEAR((box.left + box.right) / 2, 10.0, 1e-3);
}

TEST(VU_RendUtils, origin_markers_cross_the_whole_window)
{
    RecordingCanvas canvas;
    CGraphicOps ops;
    ops.RendPart()->SetVisualCanvas(&canvas);
    ops.SetWindowCoord(UT_Rect{0, 0, 200, 100});
    VS_Matrix projection;
    // The projection has the same 200 x 100 shape as the window, so the window edges lie at x =
    // -100 and 100 and the markers must reach exactly that far.
    projection.OrthoMatrix(-100, 100, 50, -50, -1000, 1000);
    ops.SetProjectionMatrix(projection);
    VU_RendUtils::DrawOriginMarkers(ops, 0);
    ASSERT_EQ(canvas.primitives.size(), 2u);
    auto const& across = canvas.primitives[0].vertices;
    auto const& down = canvas.primitives[1].vertices;
    ASSERT_EQ(across.size(), 2u);
    EXPECT_NEAR(across[0].x, -100, 1e-3);
    EXPECT_NEAR(across[1].x, 100, 1e-3);
    EXPECT_NEAR(across[0].y, 0, 1e-3);
    // The length is compared without its sign because the line may run up or down.
    EXPECT_NEAR(std::fabs(down[0].y - down[1].y), 100, 1e-3);
    EXPECT_NEAR(down[0].x, 0, 1e-3);
}
