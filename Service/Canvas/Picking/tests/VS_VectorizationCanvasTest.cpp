/*
 * Draws on small one-bit canvases and checks the result as raw bytes or through GetPixel. Each
 * canvas is cleared with BeginDraw before drawing, so the bits found afterwards come from the
 * calls under test. The cases cover byte masks, triangles starting above the bitmap, vertex kinds
 * that draw nothing, and clearing.
 */
#include "Service/Canvas/Picking/VS_VectorizationCanvas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Element 0 of the result is row from, not row 0 of the canvas.
std::vector<std::string> BitRows(VS_VectorizationCanvas& canvas, unsigned w, unsigned h, unsigned from = 0)
{
    std::vector<std::string> rows;
    for (unsigned y = from; y < from + h; ++y) {
        std::string row;
        for (unsigned x = 0; x < w; ++x)
            row += canvas.GetPixel(x, y) == VS_RGBA(1, 1, 1, 255) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

} // namespace

TEST(VS_VectorizationCanvas, a_span_sets_partial_bytes_with_masks)
{
    VS_VectorizationCanvas canvas(32, 4);
    canvas.BeginDraw(false, true, false);
    // Ends given in reverse: pixels 3 to 12 are bits 3 to 7 of byte 0 (0x1F) and bits 0 to 4 of
    // byte 1 (0xF8).
    canvas.RenderSpan(12, 3, 0);
    const unsigned char* row = canvas.GetBitmap()->GetRow(0);
    EXPECT_EQ(row[0], 0x1F);
    EXPECT_EQ(row[1], 0xF8);
    EXPECT_EQ(row[2], 0x00);
    // Clamped to 0 to 31, so bytes 1 and 2 go through the whole-byte fill between the two masks.
    canvas.RenderSpan(-5, 40, 1);
    EXPECT_EQ(BitRows(canvas, 32, 1, 1)[0], std::string(32, '#')) << "clipped to the row";
    canvas.RenderSpan(0, 5, 4); // below the bitmap
    canvas.RenderSpan(33, 40, 2);
    EXPECT_EQ(BitRows(canvas, 32, 1, 2)[0], std::string(32, '.'));
}

TEST(VS_VectorizationCanvas, a_triangle_above_row_0_fills_like_its_part_inside)
{
    // The same triangle, 20 rows lower in a taller bitmap, is not clipped.
    VS_VectorizationCanvas clipped(16, 16), whole(16, 40);
    clipped.BeginDraw(false, true, false);
    whole.BeginDraw(false, true, false);
    // Two edges join at row 0 after 20 skipped rows, so AdvanceEdge must give the same x and e as
    // the stepping done in the taller bitmap.
    clipped.ScanConvertTriangle({1, -20}, {14, 9}, {3, 12});
    whole.ScanConvertTriangle({1, 0}, {14, 29}, {3, 32});
    EXPECT_EQ(BitRows(clipped, 16, 16), BitRows(whole, 16, 16, 20));
    EXPECT_EQ(BitRows(clipped, 16, 1)[0].find('#') != std::string::npos, true);

    VS_VectorizationCanvas far(16, 16);
    far.BeginDraw(false, true, false);
    // Row 14 is the last one filled, and the vertical edge at x = 0 guarantees its first pixel.
    far.ScanConvertTriangle({0, -VS_Scan::kLimit}, {15, 15}, {0, 15}); // a billion rows above
    EXPECT_EQ(BitRows(far, 16, 1, 14)[0].substr(0, 1), "#");
}

TEST(VS_VectorizationCanvas, strips_and_single_vertex_line_sets_draw_nothing)
{
    VS_VectorizationCanvas canvas(8, 8);
    canvas.BeginDraw(false, true, false);
    VS_Matrix toPixels; // model x projection maps straight to pixels
    canvas.SetProjectionMatrix(toPixels);
    const VS_Vector v[4] = {VS_Vector(0, 0, 0), VS_Vector(7, 0, 0), VS_Vector(0, 7, 0), VS_Vector(7, 7, 0)};
    canvas.SetArray(v, 4, VS_RGBA());
    canvas.RenderVertices(VS_CanvasObjBuilder::kTriangleStrip, 4, 0, nullptr, nullptr);
    canvas.RenderVertices(VS_CanvasObjBuilder::kPolyline, 1, 0, nullptr, nullptr);
    EXPECT_EQ(BitRows(canvas, 8, 8), std::vector<std::string>(8, "........"));
    // The same call with two vertices draws (0,0) to (7,0), both ends included, which shows that
    // the blank result above was not due to the setup.
    canvas.RenderVertices(VS_CanvasObjBuilder::kPolyline, 2, 0, nullptr, nullptr);
    EXPECT_EQ(BitRows(canvas, 8, 1)[0], "########");
}

TEST(VS_VectorizationCanvas, set_pixels_read_back_and_survive_a_draw_without_clear)
{
    VS_VectorizationCanvas canvas(8, 8);
    canvas.BeginDraw(false, true, false);
    canvas.SetPixel(UT_Point(3, 2));
    canvas.SetPixel(UT_Point(9, 2)); // outside: ignored
    EXPECT_EQ(canvas.GetPixel(3, 2), VS_RGBA(1, 1, 1, 255));
    EXPECT_EQ(canvas.GetPixel(4, 2), VS_RGBA(0, 0, 0, 255));
    EXPECT_EQ(canvas.GetPixel(9, 2), VS_RGBA(0, 0, 0, 255));
    // Without the clear flag the earlier bits stay.
    canvas.BeginDraw(false, false, false);
    EXPECT_EQ(canvas.GetPixel(3, 2), VS_RGBA(1, 1, 1, 255));
    canvas.BeginDraw(false, true, false);
    EXPECT_EQ(canvas.GetPixel(3, 2), VS_RGBA(0, 0, 0, 255));
}
