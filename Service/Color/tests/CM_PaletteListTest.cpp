#include "Service/Color/CM_PaletteList.h"

#include "Service/Color/CM_Color.h"

#include <gtest/gtest.h>

TEST(CM_PaletteList, finds_a_colour_in_the_first_palette_that_holds_it_with_the_scenes_style)
{
    CM_PaletteList list;
    EXPECT_EQ(list.GetColor(0, CM_ColorId_t(1)).GetBaseColorObj(), nullptr);
    CM_Palette& first = list.AddPalette(UT_String("first"));
    CM_Palette& second = list.AddPalette(UT_String("second"));
    CM_BaseColorObj* shadowed = second.Add(std::make_unique<CM_Color>(CM_ColorId_t(1), CM_Rgba(1, 1, 1, 255)));
    CM_BaseColorObj* found = first.Add(std::make_unique<CM_Color>(CM_ColorId_t(1), CM_Rgba(2, 2, 2, 128)));
    second.SetStyleForScene(4, CM_StyleId(9));
    EXPECT_EQ(list.GetColor(4, CM_ColorId_t(1)).GetBaseColorObj(), found);
    EXPECT_EQ(list.GetColor(4, CM_ColorId_t(1)).GetStyleId(), CM_StyleId());
    EXPECT_EQ(list.GetPaletteForColor(CM_ColorId_t(1)), &first);
    EXPECT_NE(shadowed, found);
    EXPECT_EQ(list.GetPaletteForColor(CM_ColorId_t(2)), nullptr);
    EXPECT_FALSE(found->IsOpaque(CM_StyleId()));
    EXPECT_TRUE(shadowed->IsOpaque(CM_StyleId()));
}
