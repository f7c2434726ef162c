// A thick stroke skinned by two bones, the second turned: the software
// renderer draws the bent stroke in its one colour, with no seam where the
// pieces of the bent line meet.
#include "Service/Canvas/Software/Renderer/SR_BitMapRenderer.h"

#include "Service/Color/CM_Color.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/GR_DeformedDrawingInterface.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_LineStyle.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Geometry/GR_Segment2d.h"
#include "TestSupport/Drawing/BoneShapes.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 320, kHeight = 240;
const QRgb kGreen = qRgb(30, 190, 60);

struct Turn
{
    const char* name;
    // The second bone's turn about the joint, in radians.
    double lift;
};

// The arm from (-1000, 0) to (1000, 0), 150 wide, on white, its right half
// turned by lift about the joint at the origin; 0.1 pixel a unit, the
// origin in the canvas's middle.
QImage BentArm(double lift)
{
    CM_PaletteList palettes;
    CM_Palette& palette = *palettes.CreateNewPalette(UT_String("P"), UT_String("S"));
    auto* solid = new CM_Color(palette.GetCurrentStyleId(), UT_String("green"), CM_Color::eSolid, 1, true);
    solid->AddColorMarker(palette.GetCurrentStyleId(), CM_GradientData(0.0, CM_Rgba(30, 190, 60, 255)));
    palette.AddColor(solid);

    GR_VectorDrawingObj drawing;
    {
        CGraphicOps ops;
        GR_DrawingAccess access(&ops);
        access.SetCurrentDrawing(&drawing);
        auto* stroke = new GR_StrokeData;
        stroke->Append(GR_Segment2d(GR_Point2d(-1000, 0), GR_Point2d(1000, 0)));
        stroke->SetLineStyle(GR_LineStyle(GR_LineStyle::eThick, CM_ColorId_t(1), 150.0f, true));
        std::vector<GR_StrokeData*> strokes{stroke};
        access.CreateLayerAbove(strokes, GR_Layer::eOrdinary, nullptr);
    }
    const GR_Deform::Bone upper{GR_Point2d(-900, 0), GR_Vector2d(900, 0)};
    const GR_Deform::Bone lower{GR_Point2d(0, 0), GR_Vector2d(900, 0)};
    const GR_Deform::Bone turned{GR_Point2d(0, 0), GR_Vector2d(900 * std::cos(lift), 900 * std::sin(lift))};
    GR_Deform::Deformation bend;
    bend.addBone(upper, upper, drawing_test::Capsule(upper, 400.0), true);
    bend.addBone(lower, turned, drawing_test::Capsule(lower, 400.0), false);
    bend.finalize();

    SR_BitMapCanvasQImage canvas;
    canvas.Create(kWidth, kHeight, 32);
    canvas.GetImage()->fill(0xffffffff);
    CGraphicOps ops;
    ops.AttachPalettes(&palettes, 0);
    ops.RendPart()->SetVisualCanvas(&canvas);
    // The renderer keeps the projection's scale off and places its origin:
    // this view gives 0.1 pixel a unit on both axes.
    VS_Matrix view, placed;
    view.ScaleMatrix(0.000884f, 0.000884f * kWidth / kHeight, 1.0f);
    placed.TranslateMatrix(1.6f, -1.2f, 0.0f);
    ops.SetViewMatrix(view);
    ops.SetProjectionMatrix(placed);
    ops.SetDeformation(&bend);
    {
        GR_DeformedData::DrawingInterface bent(ops, &drawing);
        GR_VectorDrawingObj* soft = bent.getSoftRenderVectorDrawing();
        SR_BitMapRenderer renderer(false, true, false, false, true, true, false);
        renderer.Attach(&canvas);
        renderer.StartNewImage();
        ops.SetDiscretizeAndShade(&bent);
        for (unsigned i = 0; soft && i < soft->GetLayerCount(); ++i)
            renderer.DrawVector(ops, soft->GetLayerAt(i));
        ops.SetDiscretizeAndShade(nullptr);
        renderer.FinishImage(nullptr);
    }
    ops.SetDeformation(nullptr);
    ops.RendPart()->SetVisualCanvas(nullptr);
    ops.AttachPalettes(nullptr, 0);
    return canvas.GetImage()->copy();
}

// The pixels two or more pixels inside the stroke (the whole 5 x 5 square
// around them green or nearly), and those of them not exactly its green.
struct Body
{
    int inside = 0;
    int off = 0;
};

Body BodyOf(QImage const& image)
{
    const auto greenish = [&](int x, int y) {
        const QRgb p = image.pixel(x, y);
        return std::abs(qRed(p) - 30) + std::abs(qGreen(p) - 190) + std::abs(qBlue(p) - 60) < 60;
    };
    Body body;
    for (int y = 2; y < image.height() - 2; ++y)
        for (int x = 2; x < image.width() - 2; ++x) {
            bool inside = true;
            for (int dy = -2; dy <= 2 && inside; ++dy)
                for (int dx = -2; dx <= 2 && inside; ++dx)
                    inside = greenish(x + dx, y + dy);
            if (!inside)
                continue;
            ++body.inside;
            body.off += (image.pixel(x, y) & 0xffffffu) != (kGreen & 0xffffffu) ? 1 : 0;
        }
    return body;
}

class SR_BentStroke : public ::testing::TestWithParam<Turn>
{};

} // namespace

TEST_P(SR_BentStroke, a_solid_stroke_bent_by_a_bone_is_one_flat_colour_as_unbent)
{
    const Body straight = BodyOf(BentArm(0.0));
    ASSERT_GT(straight.inside, 2000) << "the arm lies on the canvas";
    ASSERT_EQ(straight.off, 0);

    const QImage bent = BentArm(GetParam().lift);
    // The turned half's end leaves the x axis.
    ASSERT_NE(bent.pixel(kWidth / 2 + 95, kHeight / 2), kGreen);
    const Body body = BodyOf(bent);
    EXPECT_GT(body.inside, straight.inside * 9 / 10);
    EXPECT_EQ(body.off, 0) << body.off << " of " << body.inside << " pixels inside the bent stroke are not its colour";
}

// Turns whose line crosses the sub-pixel samples on a regular grid.
INSTANTIATE_TEST_SUITE_P(EachTurn, SR_BentStroke,
                         ::testing::Values(Turn{"up_at_45_degrees", std::atan(1.0)},
                                           Turn{"down_at_45_degrees", -std::atan(1.0)},
                                           Turn{"back_at_135_degrees", 3.0 * std::atan(1.0)},
                                           Turn{"up_one_in_two", std::atan(0.5)},
                                           Turn{"up_two_in_one", std::atan(2.0)}),
                         [](::testing::TestParamInfo<Turn> const& info) { return std::string(info.param.name); });
