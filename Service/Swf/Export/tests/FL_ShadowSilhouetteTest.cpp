#include "Service/Swf/Export/FL_ShadowSilhouette.h"

#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Bitmap/BM_QVXBitmap.h"
#include "Service/Geometry/GR_BitmapDrawingObj.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const std::uint8_t kShade[4] = {120, 20, 30, 191};

// A picture's box placed by scale, turn (degrees) and where its middle lies.
VS_Matrix Placed(double scale, double degrees, double x, double y, float z = 0.0f)
{
    const double a = degrees * M_PI / 180.0;
    VS_Matrix m;
    m.m[0] = float(scale * std::cos(a));
    m.m[1] = float(scale * std::sin(a));
    m.m[4] = float(-scale * std::sin(a));
    m.m[5] = float(scale * std::cos(a));
    m.m[12] = float(x);
    m.m[13] = float(y);
    m.m[14] = z;
    return m;
}

// The silhouette's pixel over a world point.
BM_PixelBgra32 At(FL_Silhouette const& s, double wx, double wy)
{
    auto const* map = dynamic_cast<BM_PixelMap<BM_PixelBgra32> const*>(s.drawing->GetBitmap()->GetBitmap());
    const unsigned w = map->GetWidth(), h = map->GetHeight();
    // Its box: kHalfWidth across, placed by its matrix (a scale and a move).
    const double half = GR_BitmapDrawingObj::kHalfWidth, halfHeight = half * h / w;
    const double bx = (wx - s.matrix.m[12]) / s.matrix.m[0], by = (wy - s.matrix.m[13]) / s.matrix.m[5];
    const int x = int(std::floor((bx + half) / (2 * half) * w)), y = int(std::floor((halfHeight - by) / (2 * halfHeight) * h));
    EXPECT_TRUE(x >= 0 && y >= 0 && unsigned(x) < w && unsigned(y) < h) << wx << ", " << wy << " off the silhouette";
    return *map->GetPixelAt(unsigned(std::clamp(x, 0, int(w) - 1)), unsigned(std::clamp(y, 0, int(h) - 1)));
}

struct Probe
{
    const char* name;
    double x, y;
    bool shaded;
};

} // namespace

// Two pictures' boxes, the second smaller, turned by 30 degrees and over the
// first's right: one flat colour wherever either lies, once where both do,
// and nothing between them.
TEST(FL_ShadowSilhouette, is_the_union_of_the_boxes_in_one_flat_colour)
{
    // 200 x 100 pixels: boxes 1000 x 500 and 500 x 250 units.
    const FL_Silhouette s = FL_ShadowSilhouette(
        {{200, 100, Placed(0.2, 0, 0, 0, 5.0f)}, {200, 100, Placed(0.1, 30, 600, 150, 5.0f)}}, kShade);
    ASSERT_NE(s.drawing, nullptr);
    EXPECT_EQ(s.matrix.m[14], 5.0f) << "at the pictures' depth";
    EXPECT_EQ(s.matrix.m[0], s.matrix.m[5]) << "square pixels";
    const Probe probes[] = {
        {"the first's left", -400, 0, true},
        {"the first's top left", -480, 230, true},
        {"where both lie", 420, 100, true},
        {"the second's far end", 780, 250, true},
        {"above the first, left of the second", 0, 330, false},
        {"below the second, right of the first", 700, -20, false},
        // The second's corner raised by the turn: a mirrored one would not be.
        {"the second's raised corner", 740, 360, true},
        {"its mirror below", 740, -60, false},
    };
    for (Probe const& probe : probes) {
        SCOPED_TRACE(probe.name);
        const BM_PixelBgra32 p = At(s, probe.x, probe.y);
        EXPECT_EQ(int(p.a), probe.shaded ? 191 : 0);
        EXPECT_EQ(int(p.r), 120);
        EXPECT_EQ(int(p.g), 20);
        EXPECT_EQ(int(p.b), 30);
    }
}

TEST(FL_ShadowSilhouette, pixels_as_fine_as_the_finest_picture_and_no_larger_than_the_limit)
{
    // Boxes 1250 and 312.5 units wide, the second's pixels 0.78125 units:
    // the union, 1381.25 x 1250 units, in 1768 x 1600 of them.
    const FL_Silhouette fine =
        FL_ShadowSilhouette({{100, 100, Placed(0.25, 0, 0, 0)}, {400, 400, Placed(0.0625, 0, 600, 0)}}, kShade);
    ASSERT_NE(fine.drawing, nullptr);
    EXPECT_EQ(fine.drawing->GetBitmap()->GetBitmap()->GetWidth(), 1768u);
    EXPECT_EQ(fine.drawing->GetBitmap()->GetBitmap()->GetHeight(), 1600u);
    const FL_Silhouette huge =
        FL_ShadowSilhouette({{10000, 10, Placed(4.0, 0, 0, 0)}, {10, 10, Placed(0.01, 0, 0, 0)}}, kShade);
    ASSERT_NE(huge.drawing, nullptr);
    EXPECT_EQ(huge.drawing->GetBitmap()->GetBitmap()->GetWidth(), kLargestSilhouetteSide);
    EXPECT_LE(huge.drawing->GetBitmap()->GetBitmap()->GetHeight(), kLargestSilhouetteSide);
}

TEST(FL_ShadowSilhouette, is_refused_for_pictures_it_cannot_lay_in_one_plane)
{
    VS_Matrix leaning = Placed(0.2, 0, 0, 0);
    leaning.m[2] = 0.5f;
    VS_Matrix flat = Placed(0.2, 0, 0, 0);
    flat.m[5] = 0.0f;
    struct Case
    {
        const char* name;
        std::vector<FL_SilhouettePart> parts;
    };
    const Case cases[] = {
        {"none", {}},
        {"at two depths", {{10, 10, Placed(0.2, 0, 0, 0, 0.0f)}, {10, 10, Placed(0.2, 0, 0, 0, 10.0f)}}},
        {"leaning out of the plane", {{10, 10, Placed(0.2, 0, 0, 0)}, {10, 10, leaning}}},
        {"squashed flat", {{10, 10, Placed(0.2, 0, 0, 0)}, {10, 10, flat}}},
        {"without pixels", {{10, 10, Placed(0.2, 0, 0, 0)}, {0, 10, Placed(0.2, 0, 0, 0)}}},
    };
    for (Case const& c : cases)
        EXPECT_EQ(FL_ShadowSilhouette(c.parts, kShade).drawing, nullptr) << c.name;
}
