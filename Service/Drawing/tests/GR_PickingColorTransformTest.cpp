/*
 * Checks the scheme that paints pickable objects in colours standing for their registration
 * numbers, so that a colour read back leads to the object. Registering makes an object's colour
 * current and returns a context holding the previous one, which ending the registration restores;
 * that is how registrations nest. The transform owns the registered data objects. The last test
 * goes through CGraphicOps, which swaps in the picking colour when a pick mode is set.
 */
#include "Service/Drawing/GR_PickingColorTransform.h"

#include "Service/Drawing/CGraphicOps.h"
#include "Service/Geometry/GR_Color.h"

#include <gtest/gtest.h>

namespace {

// Counts its deletions.
struct Tracked : GR_PickableObj
{
    // The counter lives outside the object, so it can still be read after the deletion.
    explicit Tracked(int* deleted)
        : m_deleted(deleted)
    {}
    ~Tracked() override { ++*m_deleted; }
    int* m_deleted;
};

// Passes a small limit to the base class, so the end of the colour range is reached after a few
// objects.
struct SmallPicking : GR_PickingColorTransform
{
    explicit SmallPicking(unsigned limit)
        : GR_PickingColorTransform(limit)
    {}
};

} // namespace

TEST(GR_PickingColorTransform, numbers_objects_from_one_in_red_green_blue)
{
    GR_PickingColorTransform picking;
    GR_PickableObj* first = new GR_PickableObj;
    picking.BeginPickableObj(first);
    EXPECT_EQ(picking.GetCurrentColor(), VS_RGBA(1, 0, 0, 255));
    EXPECT_EQ(picking.At(VS_RGBA(1, 0, 0, 255)), first);
    EXPECT_EQ(picking.At(VS_RGBA(1, 0, 0, 0)), first) << "alpha is ignored";
    for (int i = 2; i <= 256; ++i)
        picking.BeginPickableObj(new GR_PickableObj);
    // Red is the low byte and green the next: 256 = 0 + 1 * 256 gives (0, 1, 0). In the same way
    // (1, 1, 0) below reads as 257, and black reads as 0, which no object has.
    EXPECT_EQ(picking.GetCurrentColor(), VS_RGBA(0, 1, 0, 255)) << "the 256th";
    EXPECT_EQ(picking.At(VS_RGBA(0, 0, 0, 255)), nullptr);
    EXPECT_EQ(picking.At(VS_RGBA(1, 1, 0, 255)), nullptr) << "257 is past the end";

    GR_PickingColorTransform empty;
    EXPECT_EQ(empty.At(VS_RGBA(1, 0, 0, 0)), nullptr);
}

TEST(GR_PickingColorTransform, nests_registrations_and_paints_every_colour_in_the_current_one)
{
    GR_PickingColorTransform picking;
    GR_PickingColorTransform::Context outer = picking.BeginPickableObj(new GR_PickableObj);
    // The context holds the colour that was current before the call, not that of the new object:
    // black for the first, number 1 for the second.
    EXPECT_EQ(outer.m_color, VS_RGBA(0, 0, 0, 255));
    GR_PickingColorTransform::Context inner = picking.BeginPickableObj(new GR_PickableObj);
    EXPECT_EQ(inner.m_color, VS_RGBA(1, 0, 0, 255));
    EXPECT_EQ(picking.GetColor(CM_StylizedColor()), VS_RGBA(2, 0, 0, 255));
    EXPECT_EQ(picking.GetColor(UT_SharedPtr<GR_Color>(), nullptr, 0.5f), VS_RGBA(2, 0, 0, 255));
    VS_ArrayType<VS_RGBA> in(3, VS_RGBA(9, 9, 9, 9)), out;
    picking.ApplyColorTransform(in, out);
    EXPECT_EQ(out, VS_ArrayType<VS_RGBA>(3, VS_RGBA(2, 0, 0, 255)));
    // The output still has three entries from the call before and must shrink to the size of the
    // input.
    picking.ApplyColorTransform(VS_ArrayType<VS_RGBA>(), out);
    EXPECT_TRUE(out.empty());
    // Contexts are ended in reverse order. Each one puts back its own saved colour, so ending the
    // outer one first would leave colour 1 current at the end.
    picking.EndPickableObj(inner);
    EXPECT_EQ(picking.GetCurrentColor(), VS_RGBA(1, 0, 0, 255));
    picking.EndPickableObj(outer);
    EXPECT_EQ(picking.GetCurrentColor(), VS_RGBA(0, 0, 0, 255));
}

TEST(GR_PickingColorTransform, clearing_deletes_the_data_objects_but_not_what_they_name)
{
    int deleted = 0;
    int stroke = 0;
    {
        GR_PickingColorTransform picking;
        picking.BeginPickableObj(new Tracked(&deleted));
        // The stroke pointer is just the address of a local int. Nothing may follow or delete it,
        // so the data object has to treat it as a plain reference.
        picking.BeginPickableObj(new GR_StyledStrokeData(reinterpret_cast<GR_VectorStroke*>(&stroke), nullptr));
        picking.ClearPickingObjCol();
        EXPECT_EQ(deleted, 1);
        EXPECT_EQ(picking.GetCurrentColor(), VS_RGBA(0, 0, 0, 255));
        picking.BeginPickableObj(new Tracked(&deleted));
        EXPECT_EQ(picking.GetCurrentColor(), VS_RGBA(1, 0, 0, 255)) << "numbering starts again";
    }
    EXPECT_EQ(deleted, 2) << "the destructor deletes the rest";
    EXPECT_EQ(stroke, 0);
}

TEST(GR_PickingColorTransform, objects_past_the_colour_limit_are_never_picked_rather_than_wrongly)
{
    SmallPicking picking(2);
    picking.BeginPickableObj(new GR_PickableObj);
    GR_PickableObj* second = new GR_PickableObj;
    picking.BeginPickableObj(second);
    // The third object exceeds the limit of 2. It gets black and no number, so colour 2 still
    // leads to the second object.
    picking.BeginPickableObj(new GR_PickableObj);
    EXPECT_EQ(picking.GetCurrentColor(), VS_RGBA(0, 0, 0, 255)) << "black names nothing";
    EXPECT_EQ(picking.At(VS_RGBA(2, 0, 0, 255)), second);
}

TEST(CGraphicOps, while_picking_hands_out_the_picked_objects_colour)
{
    CGraphicOps ops;
    EXPECT_EQ(ops.GetPickingTransform(), nullptr);
    GR_PickingColorTransform picking;
    ops.SetColorTransform(&picking);
    EXPECT_EQ(ops.GetPickingTransform(), &picking);
    picking.BeginPickableObj(new GR_PickableObj);
    // An attached transform alone changes nothing; the pick mode decides. From mode 3 on below,
    // both the RGB value and the colour id give way to the colour of the current object.
    EXPECT_EQ(ops.ApplyColor(0x00FFFFFFul), VS_RGBA(255, 255, 255, 255)) << "pick mode 0 draws as usual";
    ops.SetPickMode(3);
    EXPECT_EQ(ops.ApplyColor(0x00FFFFFFul), VS_RGBA(1, 0, 0, 255));
    EXPECT_EQ(ops.ApplyColor(CM_ColorId_t(44)), VS_RGBA(1, 0, 0, 255));
}
