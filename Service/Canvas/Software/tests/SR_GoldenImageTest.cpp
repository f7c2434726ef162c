/*
 * Renders three small layer stacks and compares each with a stored PNG, pixel for pixel. Each
 * builder function makes a fresh stack; CompareWithGoldenInBands first renders it row by row
 * through RenderGolden, then through RenderInBands for several thread counts and band heights, and
 * hands every image to CompareWithGolden. All renders must match the same PNG, so the division
 * into bands may not change a single pixel. When CVN_REGENERATE_GOLDEN is set, only the row by row
 * image is made and saved.
 */
#include "Service/Canvas/Software/SR_Filters.h"
#include "Service/Canvas/Software/SR_Layers.h"
#include "Service/Canvas/Software/SR_Sampling.h"
#include "Service/Canvas/Software/SR_SamplingMask.h"
#include "Service/Canvas/Software/SR_Shader.h"

#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

// Three small pictures compared pixel for pixel with their checked-in PNGs.
// CVN_REGENERATE_GOLDEN=1 writes them anew (look at them before committing).

namespace {
// The builders below place their shapes by hand for a 64 pixel square, and the stored PNGs have
// this size, so changing it alone breaks the tests.
constexpr int kSide = 64;

QImage RenderGolden(SR_LayerContainer& root)
{
    SR_BitMapCanvasQImage canvas;
    canvas.Create(kSide, kSide, 32);
    canvas.GetImage()->fill(0xffffffffu);
    const SR_Options options(true, false);
    // The stack is prepared once for the canvas, before any row is shaded.
    root.Prepare(&canvas, options);
    SR_TSP_MemoryPool* pool = SR_Sampling::CreatePool(kSide);
    SR_Sampling s(kSide, 0, true, true, pool);
    for (int y = 0; y < kSide; ++y) {
        // One sampling serves all rows, so it is reset to row y before shading and composed before
        // the next reset.
        s.Reset(y);
        root.Shade(s);
        canvas.Compose(options, y, s);
    }
    SR_Sampling::DeletePool(pool);
    // The deep copy stays valid after the local canvas is gone.
    return canvas.GetImage()->copy();
}

// The picture shaded in bands over 1 to 13 threads, bands of one row and
// of a few.
QImage RenderInBands(SR_LayerContainer& root, int threads, int bandRows)
{
    SR_BitMapCanvasQImage canvas;
    canvas.Create(kSide, kSide, 32);
    canvas.GetImage()->fill(0xffffffffu);
    SR_ImageRows rows;
    rows.threads = threads;
    rows.bandRows = bandRows;
    // ASSERT_TRUE cannot be used here, because it returns without a value and this function
    // returns an image.
    EXPECT_TRUE(SR_ShadeImage(root, canvas, SR_Options(true, false), rows));
    return canvas.GetImage()->copy();
}

void CompareWithGolden(const QImage& image, const char* name)
{
    const QString path = QString(CVN_TEST_DATA_DIR) + "/" + name;
    // Only the variable's presence counts, so even a value of 0 rewrites the pictures.
    if (std::getenv("CVN_REGENERATE_GOLDEN")) {
        ASSERT_TRUE(image.save(path, "PNG"));
        return;
    }
    QImage golden(path);
    ASSERT_FALSE(golden.isNull()) << "missing " << path.toStdString();
    // A PNG may load in another pixel format. Only the golden side is converted, so the rendered
    // image must already have this 4-byte layout.
    golden = golden.convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(golden.size(), image.size());
    for (int y = 0; y < kSide; ++y)
        ASSERT_EQ(std::memcmp(golden.constScanLine(y), image.constScanLine(y), std::size_t(kSide) * 4), 0)
            << name << " row " << y;
}
// The golden picture of the stack build makes, shaded row after row and
// shaded in bands on several threads.
template <class Build>
void CompareWithGoldenInBands(Build build, const char* name)
{
    {
        SCOPED_TRACE("rows in turn");
        // The temporary stack lives until the end of the statement, long enough for the render,
        // and each render gets a new one.
        CompareWithGolden(RenderGolden(*build()), name);
    }
    // Going on would save every banded image over the picture just written.
    if (std::getenv("CVN_REGENERATE_GOLDEN"))
        return;
    for (const int threads : {1, 2, 3, 8, 13})
        for (const int bandRows : {0, 1, 5}) {
            SCOPED_TRACE(testing::Message() << threads << " threads, bands of " << bandRows);
            CompareWithGolden(RenderInBands(*build(), threads, bandRows), name);
        }
}

std::unique_ptr<SR_LayerContainer> GradientDisc()
{
    // The matrix moves the centre (32, 32) to the origin and scales by 1/28, so the rim point x =
    // 60 lands at 60/28 - 32/28 = 1, the position of the last colour.
    auto* disc = new SR_Polygon(false,
                                new SR_GradientShaderMultiple(
                                    GR_Matrix2x3(1.0 / 28, 0, 0, 1.0 / 28, -32.0 / 28, -32.0 / 28), SR_Matrix(),
                                    {{SR_ColourNonPreMul(0, 255, 255, 1), 0},
                                     {SR_ColourNonPreMul(0, 0, 255, 1), 0.5f},
                                     {SR_ColourNonPreMul(255, 0, 64, 1), 1}},
                                    true, false),
                                nullptr);
    // The 48 corners lie 7.5 degrees apart. Corner 48 would repeat corner 0, and CloseOutline
    // makes the last side instead.
    for (int k = 0; k < 48; ++k) {
        const double a = 6.283185307 * k / 48;
        disc->Add(float(32 + 28 * std::cos(a)), float(32 + 28 * std::sin(a)));
    }
    disc->CloseOutline();
    auto* layer = new SR_DrawingLayer;
    layer->AddObject(disc);
    auto root = std::make_unique<SR_LayerContainer>();
    root->Add(layer);
    return root;
}

std::unique_ptr<SR_LayerContainer> StrokedStar()
{
    auto* star = new SR_PolyLine(2.5f, nullptr, true);
    // Starts at the top, (32, 7), and turns 144 degrees a step, joining every second corner of a
    // pentagon. After five steps, two full turns, the sixth point falls on the first again.
    for (int k = 0; k <= 5; ++k) {
        const double a = -1.5707963 + 2 * 6.283185307 * k / 5;
        star->Add(SR_Point(float(32 + 26 * std::cos(a)), float(33 + 26 * std::sin(a))));
    }
    auto* layer = new SR_DrawingLayer;
    layer->PolyLines(1, SR_Colour(40, 20, 200, 1)).Add(star);
    auto root = std::make_unique<SR_LayerContainer>();
    root->Add(layer);
    return root;
}

std::unique_ptr<SR_LayerContainer> BlurredSquare()
{
    auto* image = new SR_BitMapCanvasQImage;
    image->Create(kSide, kSide, 32);
    // The surroundings must be transparent, so that the blur spreads only the 24 pixel square,
    // which has 20 empty pixels on each side.
    image->GetImage()->fill(0);
    for (int y = 20; y < 44; ++y)
        for (int x = 20; x < 44; ++x)
            image->GetImage()->setPixel(x, y, 0xff2060c0u);
    auto root = std::make_unique<SR_LayerContainer>();
    root->Add(new SR_EffectLayer(image, 4, 0, false));
    return root;
}
} // namespace

TEST(SR_GoldenImages, GradientDisc)
{
    CompareWithGoldenInBands(GradientDisc, "gradient_disc.png");
}

TEST(SR_GoldenImages, StrokedStar)
{
    CompareWithGoldenInBands(StrokedStar, "stroked_star.png");
}

TEST(SR_GoldenImages, BlurredSquare)
{
    CompareWithGoldenInBands(BlurredSquare, "blurred_square.png");
}
