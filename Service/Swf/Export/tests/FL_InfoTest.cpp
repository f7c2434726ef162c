/*
 * Checks how FL_Info turns float colour terms into a SWF colour transform, and that it hands back
 * the frame, filters and mask count it was given.
 */
#include "Service/Swf/Export/FL_Info.h"

#include <gtest/gtest.h>

TEST(FL_Info, the_colour_transform_truncates_add_terms_and_scales_multipliers_by_256)
{
    const float add[4] = {255.9f, -1.5f, 0.0f, 12.0f};
    const float mul[4] = {0.5f, 1.0f, 0.999f, -0.25f};
    const FL_Info info(add, mul, VS_Matrix(), nullptr, AS_DopeSheetId(), 3, 0);
    const flaColorXForm colour = info.GetFlaColorTransform();
    // The expected arguments are the four multipliers, then the four add terms: 0.999 * 256 =
    // 255.7 becomes 255.
    const flaColorXForm expected(128, 256, 255, -64, 255, -1, 0, 12);
    EXPECT_TRUE(colour.Equal(expected));
    EXPECT_EQ(colour.m_mulR, 128);
    EXPECT_EQ(colour.m_addR, 255);
    EXPECT_EQ(colour.m_addG, -1) << "toward zero";
    EXPECT_EQ(info.GetFrame(), 3);
    EXPECT_TRUE(info.GetFilters().empty());
    FL_Info filtered(add, mul, VS_Matrix(), nullptr, AS_DopeSheetId(), 0, 2);
    flaFilter blur;
    blur.CreateFilter_Blur(2, 2, 3);
    filtered.setFilters({blur});
    EXPECT_EQ(filtered.GetFilters().size(), 1u);
    EXPECT_EQ(filtered.GetMaskCount(), 2);
}
