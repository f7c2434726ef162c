/*
 * These tests drive a CGraphicOps by setting its window and its model, view and projection
 * matrices, then checking where points, vectors, boxes and lengths land in device space and back.
 * Conversions hand their result out through a reference argument or, for plain lengths, as a
 * return value. Later tests attach a recording canvas to the render part to see which matrices
 * reach it, and attach a palette list to see how colour ids resolve. Matrices, canvas, palettes
 * and colour transform are state held by the context, so the order of calls within a test matters.
 */
#include "Service/Drawing/CGraphicOps.h"

#include "Service/Canvas/VS_RGBA.h"
#include "Service/Color/CM_Color.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Geometry/GR_Box2d.h"
#include "Service/Geometry/GR_Matrix2x3.h"
#include "Service/Geometry/GR_VisualColorTransform.h"
#include "Service/UtilitiesSrv/UT_Rect.h"
#include "TestSupport/Canvas/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

GR_Point2d DeviceToModel(const CGraphicOps& ops, int x, int y)
{
    GR_Point2d out;
    ops.DeviceToModel(UT_Point(x, y), out);
    return out;
}

// The z axis keeps a scale of 1, so only the drawing plane grows.
VS_Matrix Scaled(float s)
{
    VS_Matrix m;
    m.Scale(s, s, 1);
    return m;
}

} // namespace

TEST(CGraphicOps, a_fresh_context_maps_a_hundred_pixels_to_a_model_unit)
{
    CGraphicOps ops;
    EXPECT_EQ(DeviceToModel(ops, 0, 0), GR_Point2d(0, 0));
    EXPECT_EQ(DeviceToModel(ops, 100, 0), GR_Point2d(1, 0));
    EXPECT_EQ(DeviceToModel(ops, 0, 100), GR_Point2d(0, -1)) << "device y runs down";
    UT_Point p;
    ops.ModelToDevice(GR_Point2d(0.25, 0.25), p);
    EXPECT_EQ(p, UT_Point(25, -25));
    EXPECT_EQ(ops.GetDiscretizationScale(), 4.0) << "capped";
    EXPECT_NEAR(ops.ModelToDevice(1.0), 100.0, 1e-4);
    EXPECT_NEAR(ops.DeviceToModel(100.0), 1.0, 1e-6);
    EXPECT_NEAR(ops.DeviceToWorld(100.0), 1.0, 1e-6);
    GR_Box2d box;
    // Device y runs down, so model corner (1, 1) lands at (100, -100) and the y bounds trade
    // places. The result must still have its minimum below its maximum, hence -100 to 0 in y.
    ops.ModelToDevice(GR_Box2d(GR_Point2d(0, 0), GR_Point2d(1, 1)), box);
    EXPECT_EQ(box.m_min, GR_Point2d(0, -100));
    EXPECT_EQ(box.m_max, GR_Point2d(100, 0));
}

TEST(CGraphicOps, a_window_moves_the_origin_to_its_centre)
{
    CGraphicOps ops;
    // The window spans -1 to 1 on both axes, so a unit is 320 pixels across but 240 down. Model
    // (1, 1) therefore goes to 320 + 320 and 240 - 240.
    ops.SetWindowCoord(UT_Rect(0, 0, 640, 480));
    GR_Point2d p;
    ops.ModelToDevice(GR_Point2d(0, 0), p);
    EXPECT_EQ(p, GR_Point2d(320, 240));
    ops.ModelToDevice(GR_Point2d(1, 1), p);
    EXPECT_EQ(p, GR_Point2d(640, 0));
    ops.WorldToDevice(GR_Point2d(-1, -1), p);
    EXPECT_EQ(p, GR_Point2d(0, 480));
    ops.DeviceToWorld(UT_Point(320, 240), p);
    EXPECT_EQ(p, GR_Point2d(0, 0));

    // A window two pixels wide leaves one pixel to the unit, which brings the scale well below its
    // cap of 4.
    ops.SetWindowCoord(UT_Rect(-1, -1, 1, 1));
    EXPECT_NEAR(ops.GetDiscretizationScale(), 1.25, 1e-6) << "one pixel per unit";
}

TEST(CGraphicOps, transforming_the_model_acts_in_the_drawings_own_space)
{
    CGraphicOps ops;
    ops.SetModelMatrix(Scaled(2));
    const GR_Matrix2x3 t = GR_Matrix2x3::CreateTranslate(GR_Vector2d(0.5, 0)) * GR_Matrix2x3::CreateRotate(M_PI / 2);
    GR_Point2d direct;
    // The expected point is taken before TransformModel changes the context. Applying t by hand
    // and then the old mapping must equal the new mapping alone, so t acts on model coordinates
    // ahead of the scale of 2.
    ops.ModelToDevice(t.Transform(GR_Point2d(0.25, 0.125)), direct);
    ops.TransformModel(t);
    GR_Point2d through;
    ops.ModelToDevice(GR_Point2d(0.25, 0.125), through);
    EXPECT_NEAR(through.x, direct.x, 1e-4);
    EXPECT_NEAR(through.y, direct.y, 1e-4);

    GR_Point2d back;
    ops.DeviceToModel(through, back);
    EXPECT_NEAR(back.x, 0.25, 1e-5);
    EXPECT_NEAR(back.y, 0.125, 1e-5);

    GR_Vector2d v;
    ops.ModelToDevice(GR_Vector2d(1, 0), v);
    GR_Vector2d w;
    ops.DeviceToModel(v, w);
    EXPECT_NEAR(w.x, 1, 1e-5);
    EXPECT_NEAR(w.y, 0, 1e-5);

    // A device-space shift of 10 pixels is a model shift of 10 / (2 * 100).
    GR_Matrix2x3 inModel;
    ops.DeviceToModel(GR_Matrix2x3::CreateTranslate(GR_Vector2d(10, 0)), inModel);
    // The model has been turned by a quarter, so the shift does not stay on the x axis. Only its
    // length is compared.
    const GR_Point2d moved = inModel.Transform(GR_Point2d(0, 0));
    EXPECT_NEAR(std::hypot(moved.x, moved.y), 0.05, 1e-6);
}

TEST(CGraphicOps, hands_matrices_to_the_canvas_and_copies_with_a_render_part_of_its_own)
{
    RecordingCanvas builder;
    // Reads the matrix afresh from the canvas at each call, so it shows the last one any context
    // has sent there.
    auto model = [&builder] {
        VS_Matrix m;
        builder.GetModelMatrix(m);
        return m;
    };
    // Held on the heap so that it can be deleted before its copy is used.
    auto* ops = new CGraphicOps;
    ops->RendPart()->SetVisualCanvas(&builder);
    ops->SetModelMatrix(Scaled(3));
    EXPECT_EQ(model().m[0], 3.0f);
    ops->SetViewMatrix(Scaled(2));
    ops->SetProjectionMatrix(Scaled(5));
    VS_Matrix projection;
    builder.GetProjectionMatrix(projection);
    // The canvas receives the product, 2 * 5 = 10, although the two matrices were set by separate
    // calls.
    EXPECT_EQ(projection.m[0], 10.0f) << "view and projection as one";

    CGraphicOps copy(*ops);
    EXPECT_NE(copy.RendPart(), ops->RendPart());
    EXPECT_EQ(copy.RendPart()->GetOwner(), &copy);
    EXPECT_TRUE(copy.RendPart()->HasVisualBuilder());
    GR_Point2d a, b;
    ops->ModelToDevice(GR_Point2d(0.3, 0.7), a);
    copy.ModelToDevice(GR_Point2d(0.3, 0.7), b);
    EXPECT_EQ(a, b);

    CGraphicOps assigned;
    assigned = *ops;
    EXPECT_EQ(assigned.RendPart()->GetOwner(), &assigned);
    assigned.ModelToDevice(GR_Point2d(0.3, 0.7), b);
    EXPECT_EQ(a, b);
    // With the source gone, the copy must still reach the canvas through its own render part. A
    // part shared between the two would fail here.
    delete ops;
    copy.SetModelMatrix(Scaled(4));
    EXPECT_EQ(model().m[0], 4.0f) << "the copy's part still works";
}

TEST(CGraphicOps, resolves_colours_through_its_palettes_and_a_missing_one_as_no_colour)
{
    CGraphicOps ops;
    EXPECT_TRUE(ops.IsDefaultColorTransform());
    EXPECT_EQ(ops.GetColor(CM_ColorId_t(5)).GetBaseColorObj(), nullptr) << "no palettes";
    EXPECT_EQ(ops.ApplyColor(CM_ColorId_t(5)), VS_RGBA(0, 0, 0, 255));

    CM_PaletteList palettes;
    CM_Palette& palette = *palettes.CreateNewPalette(UT_String("P"), UT_String("Day"));
    const CM_StyleId day = palette.GetCurrentStyleId();
    auto* colour = new CM_Color(day, UT_String("c"), CM_Color::eSolid, 5, true);
    colour->AddColorMarker(day, CM_GradientData(0.0, CM_Rgba(10, 20, 30, 255)));
    palette.AddColor(colour);
    palette.Clone(UT_String("Night"));
    const CM_StyleId night = palette.GetCurrentStyleId();
    // Night is emptied before it gets its own marker, so the two styles give different colours and
    // the result tells which one was used.
    colour->Clear(night);
    colour->AddColorMarker(night, CM_GradientData(0.0, CM_Rgba(40, 50, 60, 255)));
    // Scene 7 is bound to the night style, and the same number is passed when the list is
    // attached.
    palettes.SetPaletteStyleFor(7, CM_ColorId_t(palette.GetId()), night);
    EXPECT_EQ(ops.AttachPalettes(&palettes, 7), nullptr);
    EXPECT_EQ(ops.ApplyColor(CM_ColorId_t(5)), VS_RGBA(40, 50, 60, 255)) << "the scene's style";
    EXPECT_EQ(ops.ApplyColor(CM_ColorId_t(6)), VS_RGBA(255, 0, 0, 255)) << "an unknown id draws red";
    // A plain number carries red in its lowest byte: 0x00332211 gives red 0x11, green 0x22 and
    // blue 0x33. Alpha comes out as 255 although the top byte is zero.
    EXPECT_EQ(ops.ApplyColor(0x00332211ul), VS_RGBA(0x11, 0x22, 0x33, 255));

    GR_GraphicOpsWashColorTransform wash(0.5f);
    // Setting a transform returns the one it replaces. The test puts that one back, so the context
    // does not keep a pointer to the local wash.
    GR_GraphicOpsColorTransform* previous = ops.SetColorTransform(&wash);
    EXPECT_FALSE(ops.IsDefaultColorTransform());
    EXPECT_EQ(ops.SetColorTransform(previous), &wash);
    EXPECT_TRUE(ops.IsDefaultColorTransform());
}
