#include "Service/Drawing/CPenStyle.h"

#include <gtest/gtest.h>

TEST(CPenStyle, keeps_its_settings_under_a_fresh_identifier)
{
    CPenStyle a(1, 12, 3, CPenStyle::ePenNib45, UT_String("Nib"));
    CPenStyle b(1, 12, 3, CPenStyle::ePenNib45, UT_String("Nib"));
    EXPECT_EQ(a.GetMinimum(), 1u);
    EXPECT_EQ(a.GetMaximum(), 12u);
    EXPECT_EQ(a.GetSmoothing(), 3u);
    EXPECT_EQ(a.GetShape(), CPenStyle::ePenNib45);
    EXPECT_EQ(a.GetName(), UT_String("Nib"));
    EXPECT_NE(a.GetId(), b.GetId());
}
