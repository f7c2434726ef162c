/*
 * Checks how CColorList numbers colours and textures in the order they are first seen, and how the
 * base colour transform works on channels. Palette supplies the colour objects, the list answers
 * with an index encoded as an RGBA value, and GetColorObj leads from that index back to the
 * colour. Numbering starts at 1 and begins anew after clear. A small subclass with known
 * multipliers and offsets makes the linear step predictable.
 */
#include "Service/Geometry/CColorList.h"

#include "Service/Color/CM_Color.h"
#include "Service/Geometry/GR_RGBAAccess_p.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {
// Owns the colour objects behind the stylised colours, which are built from raw pointers; it
// should therefore outlive their use. Holding them by unique_ptr keeps each object's address
// stable while the vector grows.
struct Palette
{
    std::vector<std::unique_ptr<CM_BaseColorObj>> colors;

    CM_StylizedColor Add(int64_t id)
    {
        colors.push_back(std::make_unique<CM_Color>(CM_StyleId(), UT_String(), CM_Color::eSolid, id, true));
        return CM_StylizedColor(colors.back().get());
    }
};

// Compares channel by channel, so a failure shows which channel differs.
void ExpectRGBA(VS_RGBA c, int r, int g, int b, int a)
{
    EXPECT_EQ(GR_Channel(c, 0), r);
    EXPECT_EQ(GR_Channel(c, 1), g);
    EXPECT_EQ(GR_Channel(c, 2), b);
    EXPECT_EQ(GR_Channel(c, 3), a);
}
} // namespace

TEST(CColorList, hands_out_index_colours_in_order_of_first_sight)
{
    Palette palette;
    CColorList list;
    CM_StylizedColor first = palette.Add(100);
    CM_StylizedColor second = palette.Add(-7);
    ExpectRGBA(list.GetColor(first), 1, 0, 0, 255);
    ExpectRGBA(list.GetColor(second), 2, 0, 0, 255);
    ExpectRGBA(list.GetColor(first), 1, 0, 0, 255);
    EXPECT_EQ(list.GetCount(), 2u);

    // Two colours are already listed, so this fills indices 3 to 256 and brings the test across
    // the one-byte limit.
    for (int i = 3; i <= 256; ++i)
        list.GetColor(palette.Add(1000 + i));
    // The low byte of the index sits in red and the next one in green: 256 = 0x100 gives red 0,
    // green 1.
    ExpectRGBA(CColorList::IndexColor(256), 0, 1, 0, 255);
    ExpectRGBA(
        list.GetColor(palette.colors[255].get() ? CM_StylizedColor(palette.colors[255].get()) : CM_StylizedColor()), 0,
        1, 0, 255);
    // List indices count from 1 and the vector from 0, so index 256 belongs to colors[255].
    EXPECT_EQ(list.GetColorObj(256)->GetColorID(), palette.colors[255]->GetColorId());
}

TEST(CColorList, gives_null_outside_the_list_and_restarts_after_clear)
{
    Palette palette;
    CColorList list;
    // Index 0 stands for no colour, both in an empty list and in a filled one.
    EXPECT_FALSE(list.GetColorObj(0));
    list.GetColor(palette.Add(1));
    list.GetColor(palette.Add(2));
    EXPECT_FALSE(list.GetColorObj(0));
    ASSERT_TRUE(list.GetColorObj(2));
    EXPECT_EQ(list.GetColorObj(2)->GetColorID(), CM_ColorId_t(2));
    EXPECT_FALSE(list.GetColorObj(3));

    UT_SharedPtr<GR_Color> kept = list.GetColorObj(1);
    list.clear();
    EXPECT_FALSE(list.GetColorObj(1));
    EXPECT_EQ(kept->GetColorID(), CM_ColorId_t(1)) << "a colour handed out outlives the list's reference";
    // A colour not seen before gets index 1 again, which shows that clear resets the numbering
    // too.
    ExpectRGBA(list.GetColor(palette.Add(3)), 1, 0, 0, 255);
}

TEST(CColorList, keeps_the_first_colour_object_of_a_texture_seen_again)
{
    Palette palette;
    CColorList list;
    CM_StylizedColor plain = palette.Add(5);
    list.GetColor(plain);
    // The plain colour is already listed under index 1, so the texture request reuses its object
    // and the matrix passed here is not stored in it.
    ExpectRGBA(list.GetTexture(plain, GR_Matrix2x3()), 1, 0, 0, 255);
    EXPECT_FALSE(list.GetColorObj(1)->IsMatrixInitialized());

    CM_StylizedColor texture = palette.Add(6);
    ExpectRGBA(list.GetTexture(texture, GR_Matrix2x3()), 2, 0, 0, 255);
    // A texture seen for the first time does get its matrix, even a default-constructed one.
    EXPECT_TRUE(list.GetColorObj(2)->IsMatrixInitialized());
}

TEST(CColorList, answers_the_fixed_colour_and_the_base_defaults)
{
    CColorList list;
    // A null colour object gives the fixed value without taking an index, as the count of 0 below
    // confirms.
    ExpectRGBA(list.GetColor(UT_SharedPtr<GR_Color>(), nullptr), 0, 255, 255, 255);
    ExpectRGBA(list.GetColor(UT_SharedPtr<GR_Color>(), nullptr, 0.5f), 0, 255, 255, 255);
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_EQ(list.BlendRatio(), 1.0);
    ExpectRGBA(list.BlendColor(), 0, 0, 0, 0);
    EXPECT_EQ(list.WashValue(), -1.0);
}

namespace {
// Halves each channel and shifts the first two far enough to force clamping at both ends.
class Halving : public GR_GraphicOpsColorTransform
{
public:
    Halving()
    {
        for (int k = 0; k < 4; ++k)
            m_multipliers[k] = 0.5f;
        m_offsets[0] = 300.0f;
        m_offsets[1] = -200.0f;
    }
    void applyShaderOperations(VS_ShaderOperations&) override {}
};
} // namespace

TEST(GR_GraphicOpsColorTransform, applies_the_linear_step_clamped_and_truncated)
{
    Halving t;
    // Channel by channel: 10 / 2 + 300 = 305 clamps to 255, 255 / 2 - 200 = -72.5 clamps to 0,
    // 100.5 truncates to 100 and 49.5 to 49.
    ExpectRGBA(t.ApplyColorTransform(VS_RGBA(10, 255, 201, 99)), 255, 0, 100, 49);
    // The same input again is answered from the cache.
    ExpectRGBA(t.ApplyColorTransform(VS_RGBA(10, 255, 201, 99)), 255, 0, 100, 49);
    // Integer colours enter opaque.
    ExpectRGBA(t.GetColor(0x00C80A14), 255, 0, 100, 127);
    EXPECT_FALSE(t.IsIdentityColorTransform());
    EXPECT_TRUE(t.ShadeTextures());

    // The range form must transform each element on its own: 4 becomes 302, -198, 2 and 2 before
    // clamping.
    std::vector<VS_RGBA> in{VS_RGBA(2, 2, 2, 2), VS_RGBA(4, 4, 4, 4)}, out;
    t.ApplyColorTransform(in.begin(), in.end(), out);
    ASSERT_EQ(out.size(), 2u);
    ExpectRGBA(out[1], 255, 0, 2, 2);

    CColorList list;
    // Without multipliers or offsets of its own, the list passes a colour through unchanged.
    ExpectRGBA(list.ApplyColorTransform(VS_RGBA(1, 2, 3, 4)), 1, 2, 3, 4);
    // A colour without object still gets an index.
    ExpectRGBA(list.GetColor(CM_StylizedColor()), 1, 0, 0, 255);
}
