#include "Service/Color/CM_PaletteList.h"

#include "Service/Color/CM_Color.h"
#include "Service/Color/CM_Palette.h"

#include <gtest/gtest.h>

TEST(CM_PaletteList, finds_a_colour_in_the_first_palette_that_holds_it_with_the_scenes_style)
{
    CM_PaletteList list;
    EXPECT_EQ(list.GetColor(0, CM_ColorId_t(1)).GetBaseColorObj(), nullptr);
    CM_Palette* first = list.CreateNewPalette(UT_String("first"), UT_String("a"));
    CM_Palette* second = list.CreateNewPalette(UT_String("second"), UT_String("b"));
    const CM_StyleId style = first->GetCurrentStyleId();
    auto* found = new CM_Color(style, UT_String("c"), CM_Color::eSolid, 1, true);
    found->AddColorMarker(style, CM_GradientData(0.0, CM_Rgba(2, 2, 2, 128)));
    first->AddColor(found);
    second->AddColor(new CM_Color(style, UT_String("shadowed"), CM_Color::eSolid, 1, true));
    second->Clone(UT_String("night"));

    EXPECT_EQ(list.GetColor(4, CM_ColorId_t(1)).GetBaseColorObj(), found);
    EXPECT_EQ(list.GetColor(4, CM_ColorId_t(1)).GetStyleId(), style) << "a palette's current style by default";
    EXPECT_EQ(list.GetPaletteForColor(CM_ColorId_t(1)), first);
    EXPECT_EQ(list.GetPaletteForColor(CM_ColorId_t(2)), nullptr);
    EXPECT_FALSE(found->IsOpaque(style));

    const CM_ColorId_t firstId(first->GetId());
    list.SetPaletteStyleFor(4, firstId, CM_StyleId::FromValue(9));
    EXPECT_EQ(list.GetColor(4, CM_ColorId_t(1)).GetStyleId(), CM_StyleId::FromValue(9));
    EXPECT_EQ(list.GetColor(5, CM_ColorId_t(1)).GetStyleId(), style);
    EXPECT_EQ(list.GetPalette(firstId), first);
    EXPECT_EQ(list.GetPalette(1u), second);
    EXPECT_EQ(list.GetPalette(2u), nullptr);

    auto twin = std::make_unique<CM_Palette>(UT_String("third"), UT_String("c"));
    EXPECT_TRUE(list.Insert(twin.get(), 0));
    CM_Palette* third = twin.release();
    EXPECT_EQ(list.GetPalette(0u), third);
    EXPECT_FALSE(list.Insert(third, 3)) << "a palette of an id already in the list";
    EXPECT_EQ(list.GetPaletteCount(), 3u);
}
