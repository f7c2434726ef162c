#include "Service/UtilitiesSrv/UT_Angle.h"
#include "Service/UtilitiesSrv/UT_Coordinate.h"
#include "Service/UtilitiesSrv/UT_TimeUnits.h"

#include <gtest/gtest.h>

#include <string>

TEST(UT_Angle, converts_between_degrees_and_radians_with_the_fixed_factors)
{
    UT_Angle a;
    a.SetValue(90, UT_Angle::eDegrees);
    EXPECT_DOUBLE_EQ(a.GetValue(UT_Angle::eRadians), 1.5707963267948966);
    EXPECT_EQ(a.GetValue(UT_Angle::eDegrees), 90);
    a.SetValue(1, UT_Angle::eRadians);
    EXPECT_EQ(a.GetValue(UT_Angle::eDegrees), 57.29577951308232);
    a.SetUnit(UT_Angle::eRadians);
    EXPECT_EQ(a.GetUnit(), UT_Angle::eRadians);
}

TEST(UT_Coordinate, converts_lengths_with_the_single_precision_world_unit)
{
    struct Case
    {
        const char* name;
        double value;
        UT_Coordinate::Units from, to;
        double expected;
    };
    const Case cases[] = {
        {"12 depth fields in world units", 12, UT_Coordinate::eDepthFields, UT_Coordinate::eWorldUnits,
         9326.261653612419},
        {"1 inch in world units", 1, UT_Coordinate::eInches, UT_Coordinate::eWorldUnits, 416.6666564941406},
        {"3 horizontal fields in inches", 3, UT_Coordinate::eHorizontalFields, UT_Coordinate::eInches, 1.5},
        {"1 centimetre in inches", 1, UT_Coordinate::eCentimeters, UT_Coordinate::eInches, 0.39370078740157477},
        {"2500 world units in horizontal fields", 2500, UT_Coordinate::eWorldUnits, UT_Coordinate::eHorizontalFields,
         12.000000292968758},
        {"4 vertical fields in horizontal fields", 4, UT_Coordinate::eVerticalFields, UT_Coordinate::eHorizontalFields,
         3},
        {"1 depth field in vertical fields", 1, UT_Coordinate::eDepthFields, UT_Coordinate::eVerticalFields,
         4.974006336695659},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UT_Coordinate v;
        v.SetValue(c.value, c.from);
        EXPECT_DOUBLE_EQ(v.GetValue(c.to), c.expected);
    }
}

TEST(UT_TimeUnits, feet_label_every_sixteenth_frame_and_shade_in_eights)
{
    UT_TimeUnits& units = UT_TimeUnits::GetInstance();
    units.SetNumberingSystem(UT_TimeUnits::eFeet);
    EXPECT_EQ(units.GetLabelDelta(), 16);
    EXPECT_EQ(units.GetCellColorIndex(0), 1);
    EXPECT_EQ(units.GetCellColorIndex(7), 1);
    EXPECT_EQ(units.GetCellColorIndex(8), 0);
    EXPECT_EQ(units.GetCellColorIndex(16), 1);
    EXPECT_TRUE(units.ShouldLabelCell(15));
    EXPECT_FALSE(units.ShouldLabelCell(16));
    char buffer[24];
    EXPECT_EQ(units.GetFrameLabel(15, buffer), 3);
    EXPECT_EQ(std::string(buffer), "1:0");
    units.GetFrameLabel(16, buffer);
    EXPECT_EQ(std::string(buffer), "1:1");
    units.SetNumberingSystem(UT_TimeUnits::eFrames);
}

TEST(UT_TimeUnits, frames_label_every_tenth_frame)
{
    UT_TimeUnits& units = UT_TimeUnits::GetInstance();
    units.SetNumberingSystem(UT_TimeUnits::eFrames);
    EXPECT_EQ(units.GetLabelDelta(), 10);
    char buffer[24];
    EXPECT_TRUE(units.ShouldLabelCell(9));
    EXPECT_EQ(units.GetCellColorIndex(9), 1);
    EXPECT_EQ(units.GetFrameLabel(9, buffer), 2);
    EXPECT_EQ(std::string(buffer), "10");
    EXPECT_FALSE(units.ShouldLabelCell(10));
    EXPECT_EQ(units.GetCellColorIndex(10), 0);
    units.GetFrameLabel(10, buffer);
    EXPECT_EQ(std::string(buffer), "11");
    EXPECT_LE(units.GetFrameLabel(-2147483647 - 1, buffer), 23) << "the widest label fits";
}

TEST(UT_TimeUnits, an_unknown_system_labels_and_shades_nothing)
{
    UT_TimeUnits& units = UT_TimeUnits::GetInstance();
    units.SetNumberingSystem(UT_TimeUnits::eTimeUnits(7));
    EXPECT_FALSE(units.ShouldLabelCell(9));
    EXPECT_EQ(units.GetCellColorIndex(9), 0);
    EXPECT_EQ(units.GetLabelDelta(), 10);
    units.SetNumberingSystem(UT_TimeUnits::eFrames);
}
