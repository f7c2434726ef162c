/*
 * Shades the union of several placed boxes into one new bitmap. A first pass over the parts
 * inverts each matrix, gathers the world bounds and finds the finest pixel size; any part that
 * fails a test there ends the call with a null drawing, before pixels are allocated. The grid is
 * then sized from the bounds, and each pixel asks every box for its coverage. The returned matrix
 * centres the bitmap on the bounds.
 */
#include "Service/Swf/Export/FL_ShadowSilhouette.h"

#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Bitmap/BM_QVXBitmap.h"
#include "Service/Geometry/GR_BitmapDrawingObj.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// A part's box, and the world point's depth into it along each side, in
// silhouette pixels.
struct Box
{
    double halfWidth = 0, halfHeight = 0;
    // World to the box's own units.
    double inverse[6] = {1, 0, 0, 1, 0, 0};
    // Box units a silhouette pixel, along x and along y.
    double unitX = 1, unitY = 1;

    // Measures how far the point lies inside each pair of sides, in pixels, plus a half: on an
    // edge that gives 0.5, half a pixel inside 1, half a pixel outside 0. The two axes multiply,
    // so a corner point gives 0.25.
    float Coverage(double wx, double wy) const
    {
        const double bx = inverse[0] * wx + inverse[2] * wy + inverse[4];
        const double by = inverse[1] * wx + inverse[3] * wy + inverse[5];
        const double inX = std::clamp((halfWidth - std::fabs(bx)) / unitX + 0.5, 0.0, 1.0);
        const double inY = std::clamp((halfHeight - std::fabs(by)) / unitY + 0.5, 0.0, 1.0);
        return float(inX * inY);
    }
};

// True when x and y alone decide the world x and y and depth stays constant over the box. The
// depth itself, m[14], is left to the caller to compare.
bool PlaneMatrix(VS_Matrix const& m)
{
    return m.m[2] == 0.0f && m.m[6] == 0.0f && m.m[3] == 0.0f && m.m[7] == 0.0f && m.m[11] == 0.0f
           && m.m[15] == 1.0f;
}

} // namespace

FL_Silhouette FL_ShadowSilhouette(std::vector<FL_SilhouettePart> const& parts, std::uint8_t const (&rgba)[4])
{
    FL_Silhouette result;
    if (parts.empty())
        return result;
    const double kHalf = GR_BitmapDrawingObj::kHalfWidth;
    std::vector<Box> boxes(parts.size());
    double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
    double texel = HUGE_VAL;
    const float z = parts.front().matrix.m[14];
    for (std::size_t k = 0; k < parts.size(); ++k) {
        FL_SilhouettePart const& part = parts[k];
        VS_Matrix const& m = part.matrix;
        if (part.width == 0 || part.height == 0 || !PlaneMatrix(m) || std::fabs(m.m[14] - z) > 1e-4f)
            return result;
        const double det = double(m.m[0]) * m.m[5] - double(m.m[4]) * m.m[1];
        // Written as a negated test so that a NaN determinant is refused along with zero; the
        // inverse below divides by it.
        if (!(std::fabs(det) > 0.0) || !std::isfinite(det))
            return result;
        Box& box = boxes[k];
        box.halfWidth = kHalf;
        // Boxes share one width and take their height from the pixels: a 200 x 100 picture is half
        // as high as it is wide.
        box.halfHeight = kHalf * double(part.height) / double(part.width);
        box.inverse[0] = m.m[5] / det;
        box.inverse[1] = -m.m[1] / det;
        box.inverse[2] = -m.m[4] / det;
        box.inverse[3] = m.m[0] / det;
        // The inverse's translation undoes the part's own, so the part's world centre maps to box
        // 0, 0.
        box.inverse[4] = -(box.inverse[0] * m.m[12] + box.inverse[2] * m.m[13]);
        box.inverse[5] = -(box.inverse[1] * m.m[12] + box.inverse[3] * m.m[13]);
        for (const double cx : {-box.halfWidth, box.halfWidth})
            for (const double cy : {-box.halfHeight, box.halfHeight}) {
                const double wx = m.m[0] * cx + m.m[4] * cy + m.m[12];
                const double wy = m.m[1] * cx + m.m[5] * cy + m.m[13];
                x0 = std::min(x0, wx), x1 = std::max(x1, wx);
                y0 = std::min(y0, wy), y1 = std::max(y1, wy);
            }
        // World size of one picture pixel: the box's width over its pixel count, times the
        // matrix's mean scale, the root of its area factor.
        texel = std::min(texel, std::sqrt(std::fabs(det)) * 2.0 * kHalf / double(part.width));
    }
    if (!(x1 > x0 && y1 > y0) || !std::isfinite(x1 - x0) || !std::isfinite(y1 - y0) || !(texel > 0.0))
        return result;
    // Square pixels as fine as the finest part's, the box grown to whole ones.
    texel = std::max({texel, (x1 - x0) / kLargestSilhouetteSide, (y1 - y0) / kLargestSilhouetteSide});
    // Rounded up so the grid covers the bounds: 10.2 pixels make 11. The clamp holds the limit if
    // the division lands just above it.
    const unsigned width = std::clamp(unsigned(std::ceil((x1 - x0) / texel)), 1u, kLargestSilhouetteSide);
    const unsigned height = std::clamp(unsigned(std::ceil((y1 - y0) / texel)), 1u, kLargestSilhouetteSide);
    for (std::size_t k = 0; k < parts.size(); ++k) {
        Box& box = boxes[k];
        box.unitX = texel * std::hypot(box.inverse[0], box.inverse[1]);
        box.unitY = texel * std::hypot(box.inverse[2], box.inverse[3]);
        // Coverage divides by these units, so they must not reach zero.
        box.unitX = std::max(box.unitX, 1e-9);
        box.unitY = std::max(box.unitY, 1e-9);
    }
    const double cx = (x0 + x1) / 2.0, cy = (y0 + y1) / 2.0;
    // Row 0 is the largest world y. What rounding up added is shared equally by opposite sides, as
    // the grid stays centred on the bounds.
    const double left = cx - width * texel / 2.0, top = cy + height * texel / 2.0;

    auto* pixels = new BM_PixelMap<BM_PixelBgra32>(width, height);
    for (unsigned y = 0; y < height; ++y) {
        const double wy = top - (y + 0.5) * texel;
        for (unsigned x = 0; x < width; ++x) {
            const double wx = left + (x + 0.5) * texel;
            float through = 1.0f;
            // Multiplies what each box lets through, so overlaps do not add up: two full covers
            // still give 1, two half covers give 1 - 0.25 = 0.75.
            for (Box const& box : boxes)
                through *= 1.0f - box.Coverage(wx, wy);
            const float a = std::clamp(1.0f - through, 0.0f, 1.0f) * float(rgba[3]);
            *pixels->GetPixelAt(x, y) = BM_PixelBgra32{rgba[2], rgba[1], rgba[0], std::uint8_t(std::lround(a))};
        }
    }
    result.drawing = std::make_unique<GR_BitmapDrawingObj>(new BM_QVXBitmap(pixels));
    // Its box is kHalfWidth * 2 units wide: scaled to width * texel.
    const float scale = float(width * texel / (2.0 * kHalf));
    result.matrix = VS_Matrix();
    // One scale serves both axes, since the drawing's box height follows from the bitmap's aspect.
    result.matrix.m[0] = scale;
    result.matrix.m[5] = scale;
    result.matrix.m[12] = float(cx);
    result.matrix.m[13] = float(cy);
    result.matrix.m[14] = z;
    return result;
}
