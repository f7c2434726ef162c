// The render entry points on the fixtures, pixels read from the bitmaps
// they hand over. Named *X11*: they run again under Xvfb, where there is an
// OpenGL context; without one the renders answer false.

#include "GUI/TabletProjects/Archive/HWPI2_Renderer.h"
#include "GUI/TabletProjects/Archive/HWPI_EntryPoints.h"
#include "GUI/TabletProjects/Archive/TP_CompanionProjects.h"

#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Bitmap/BM_PixelTypes.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"

#include "GUI/TabletProjects/Archive/tests/TP_TestData.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Rgb24 = BM_PixelMap<BM_PixelRgb24>;

// Deletes the bitmaps a render handed over when the scope ends, also when a failed ASSERT leaves
// the test body early.
struct Owned
{
    std::vector<BM_Bitmap*> bitmaps;
    ~Owned()
    {
        for (BM_Bitmap* b : bitmaps)
            delete b;
    }
};

PL_FileSpec File(const char* name) { return PL_FileSpec(TP_Data(name).c_str()); }

::testing::AssertionResult PixelIs(const BM_Bitmap* bitmap, int x, int y, int r, int g, int b)
{
    // The cast gives null for a null bitmap as well as for another pixel type, so both end as a
    // failed assertion instead of a crash.
    const auto* map = dynamic_cast<const Rgb24*>(bitmap);
    if (!map)
        return ::testing::AssertionFailure() << "not a 24-bit bitmap";
    // The point must lie inside the bitmap: a negative coordinate would turn into a huge unsigned
    // one.
    const BM_PixelRgb24* p = map->GetPixelAt(unsigned(x), unsigned(y));
    // A channel may be off by 2 either way: for an expected 255, 253 passes and 252 fails.
    if (std::abs(p->r - r) <= 2 && std::abs(p->g - g) <= 2 && std::abs(p->b - b) <= 2)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is " << int(p->r) << ", " << int(p->g) << ", "
                                         << int(p->b);
}

class TP_RenderX11 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TP_InstallCompanionProjects();
        // The platform is tested first, so initWithWidth runs only on xcb. A skip raised in SetUp
        // keeps the test body from running.
        if (QGuiApplication::platformName() != QLatin1String("xcb") || !HWPI2_Renderer::initWithWidth(8, 8, 1))
            GTEST_SKIP() << "needs an OpenGL context under X11";
    }
};

TEST_F(TP_RenderX11, three_positions_of_two_layers_give_three_bitmaps_with_the_origin_at_the_centre)
{
    Owned out;
    std::vector<HWPI_DrawingInfo> infos;
    ASSERT_TRUE(HWPI_Render(File("three-positions.hwpi"), out.bitmaps, infos, 640, 480, 2.0f));
    // ASSERT and not EXPECT, because the loop and the pixel checks below index three entries of
    // both vectors.
    ASSERT_EQ(out.bitmaps.size(), 3u);
    ASSERT_EQ(infos.size(), 3u);
    for (std::uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(infos[i].position, i);
        EXPECT_EQ(infos[i].drawingId, 1000001u + i);
        EXPECT_EQ(infos[i].modifCount, 1u);
        EXPECT_EQ(out.bitmaps[i]->GetWidth(), 640u);
        EXPECT_EQ(out.bitmaps[i]->GetHeight(), 480u);
    }
    const BM_Bitmap* first = out.bitmaps[0];
    // Scale 2: one model unit is one pixel. The red line runs along y = 0
    // out to x = 60, the blue one of the second layer along x = 0.
    EXPECT_TRUE(PixelIs(first, 320, 240, 0, 0, 255)) << "the second layer covers the first";
    EXPECT_TRUE(PixelIs(first, 320 + 40, 240, 255, 0, 0));
    // Bitmap rows count downwards, so 40 units up in the model is row 200.
    EXPECT_TRUE(PixelIs(first, 320, 240 - 40, 0, 0, 255)) << "model y points up";
    EXPECT_TRUE(PixelIs(first, 320 + 90, 240, 255, 255, 255)) << "beyond the line";
    EXPECT_TRUE(PixelIs(first, 10, 10, 255, 255, 255)) << "untouched pixels are white";
    EXPECT_TRUE(PixelIs(out.bitmaps[2], 320 + 90, 240, 255, 0, 0)) << "the third position's line is longer";
}

TEST_F(TP_RenderX11, scale_1_draws_at_half_size_around_the_centre)
{
    Owned out;
    std::vector<HWPI_DrawingInfo> infos;
    ASSERT_TRUE(HWPI_Render(File("three-positions.hwpi"), out.bitmaps, infos, 640, 480, 1.0f));
    ASSERT_EQ(out.bitmaps.size(), 3u);
    EXPECT_EQ(out.bitmaps[0]->GetWidth(), 640u);
    // At scale 1 a pixel spans two model units: the line's 60 units end 30 pixels right of the
    // centre, at x = 350. So 340 is red and 360 is background.
    EXPECT_TRUE(PixelIs(out.bitmaps[0], 320 + 20, 240, 255, 0, 0)) << "40 units out";
    EXPECT_TRUE(PixelIs(out.bitmaps[0], 320 + 40, 240, 255, 255, 255)) << "80 units out, beyond the line's 60";
}

TEST_F(TP_RenderX11, a_wendrel_project_gives_one_bitmap_per_drawing_and_its_eraser_paints_white)
{
    Owned out;
    ASSERT_TRUE(WDK_Render(File("wendrel-three.wdk"), out.bitmaps, 640, 480, 2.0f));
    ASSERT_EQ(out.bitmaps.size(), 3u);
    const BM_Bitmap* d0 = out.bitmaps[0];
    // White at the crossing could also be bare background; the black pixel 30 to the left shows
    // that the line was drawn there.
    EXPECT_TRUE(PixelIs(d0, 320 - 30, 240, 0, 0, 0)) << "the black line";
    EXPECT_TRUE(PixelIs(d0, 320, 240, 255, 255, 255)) << "the eraser crosses it";
    EXPECT_TRUE(PixelIs(d0, 320, 240 - 20, 255, 0, 0)) << "the red line after the eraser covers it";
}

TEST_F(TP_RenderX11, files_that_are_no_project_render_nothing)
{
    // The list ends with a sound project of the other format, which this reader must refuse too.
    // The vectors are new in each round, so leftovers of one file cannot count for the next.
    for (const char* name : {"not-an-archive.hwpi", "truncated.hwpi", "empty-position.hwpi", "wendrel-three.wdk"}) {
        Owned out;
        std::vector<HWPI_DrawingInfo> infos;
        EXPECT_FALSE(HWPI_Render(File(name), out.bitmaps, infos, 640, 480, 2.0f)) << name;
        EXPECT_TRUE(out.bitmaps.empty() && infos.empty()) << name;
    }
    Owned out;
    EXPECT_FALSE(WDK_Render(File("kinds.hwpi"), out.bitmaps, 640, 480, 2.0f));
    EXPECT_TRUE(out.bitmaps.empty());
}

// A plain TEST, since the fixture would skip it on exactly the platforms it is for. It covers the
// part of the renders that needs no context.
TEST(TP_RenderWithoutContext, renders_walk_every_position_without_a_bitmap_and_the_readers_still_work)
{
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        GTEST_SKIP() << "the offscreen platform has no OpenGL context";
    TP_InstallCompanionProjects();
    Owned out;
    std::vector<HWPI_DrawingInfo> infos;
    // The caller tells this case from fewer bitmaps than drawing infos.
    EXPECT_TRUE(HWPI_Render(File("three-positions.hwpi"), out.bitmaps, infos, 640, 480, 2.0f));
    EXPECT_TRUE(WDK_Render(File("wendrel-three.wdk"), out.bitmaps, 640, 480, 2.0f));
    // Both renders were given the same vector, so this one check speaks for the two.
    EXPECT_TRUE(out.bitmaps.empty());
    ASSERT_EQ(infos.size(), 3u);
    for (std::uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(infos[i].position, i);
    std::vector<HWPI_TextInfo> texts;
    std::vector<HWPI_BkgImageInfo> images;
    EXPECT_EQ(HWPI_GetTextAndBkgImages(File("backgrounds.hwpi"), texts, images, 640, 480), 2)
        << "no texts, yet the images";
    EXPECT_EQ(images.size(), 2u);
    // The image bytes come as arrays that the caller owns and frees with delete[].
    for (HWPI_BkgImageInfo& i : images)
        delete[] i.data;
    std::vector<WDK_BkgImageInfo> wImages;
    EXPECT_EQ(WDK_GetBkgImages(File("wendrel-three.wdk"), wImages), 3);
    for (WDK_BkgImageInfo& i : wImages)
        delete[] i.data;
}

} // namespace
