/*
 * Checks how the numeric fields read typed text and print their values, and how GUT_DarkenImage
 * halves colours. A field splits its input into a number and a unit, and prints the value in its
 * display unit, which may differ from the typed one. Refusals are seen through a
 * RecordingMessageHandler, which collects the message boxes shown while it is in scope; a refused
 * entry leaves the old value in place.
 */
#include "GUI/Windows/Commands/GUT_DarkenImage.h"
#include "GUI/Windows/Commands/GUT_NumericalData.h"
#include "TestSupport/Utilities/RecordingMessageHandler.h"

#include <gtest/gtest.h>

#include <QImage>

TEST(GUT_NumericalData, prints_at_most_two_decimals_rounding_the_hundredths_at_0_4999)
{
    // The expected texts fit an offset of 0.4999 hundredths followed by a rounding two-decimal
    // print. 0.541 + 0.004999 is 0.545999 and prints as 0.55, where nearest rounding would give
    // 0.54; 0.25 + 0.004999 is 0.254999 and stays 0.25. For 1.005 the hundredths come to 0.5 +
    // 0.4999 = 0.9999, still below one, so the number counts as whole.
    const struct
    {
        const char* name;
        double value;
        const char* text;
    } rows[] = {
        {"2.999 rounds up to a whole number", 2.999, "3"},
        {"a half keeps one decimal", 0.5, "0.5"},
        {"a quarter keeps two", 0.25, "0.25"},
        {"the printer's own rounding raises the last digit", 0.541, "0.55"},
        {"0.2501 goes up with the offset", 0.2501, "0.26"},
        {"1.005 stays whole", 1.005, "1"},
        {"a negative whole number", -3, "-3"},
        {"a negative half", -0.5, "-0.5"},
        {"zero", 0, "0"},
        {"past 32 bits the whole part is kept", 5e9, "5000000000"},
    };
    const GUT_Number number;
    for (const auto& row : rows)
        EXPECT_EQ(number.FormatFloatValue(row.value), UT_String(row.text)) << row.name;
}

TEST(GUT_NumericalData, the_unit_text_starts_at_the_first_blank_or_letter_and_keeps_trailing_blanks)
{
    UT_String unit("old");
    GUT_NumericalData::GetUnitStringEntered(UT_String("12.5 cm "), unit);
    EXPECT_EQ(unit, UT_String("cm "));
    GUT_NumericalData::GetUnitStringEntered(UT_String("3in"), unit);
    EXPECT_EQ(unit, UT_String("in"));
    // Blanks alone make no unit, and the "in" left from the call before must be cleared.
    GUT_NumericalData::GetUnitStringEntered(UT_String("42  "), unit);
    EXPECT_EQ(unit, UT_String());
}

TEST(GUT_Coordinate, reads_numbers_with_their_units_and_refuses_unknown_ones_with_E1102)
{
    const struct
    {
        const char* name;
        UT_Coordinate::Units display;
        const char* typed;
        // The unit in which the stored value is read back, independent of the display unit: 12.5
        // cm typed into an inch field is still 12.5 when read as centimetres.
        UT_Coordinate::Units held;
        double value;
        const char* printed; // with units shown; empty when refused
    } rows[] = {
        {"centimetres in an inch field", UT_Coordinate::eInches, "12.5 cm", UT_Coordinate::eCentimeters, 12.5,
         "4.93 in"},
        {"3in selects inches but is no number", UT_Coordinate::eCentimeters, "3in", UT_Coordinate::eInches, 0, "0 cm"},
        {"a bare number is in the display unit", UT_Coordinate::eWorldUnits, "7", UT_Coordinate::eWorldUnits, 7,
         "7 wu"},
        {"west negates", UT_Coordinate::eHorizontalFields, "5 W", UT_Coordinate::eHorizontalFields, -5, "5 W"},
        {"two signs cancel", UT_Coordinate::eHorizontalFields, "-5 W", UT_Coordinate::eHorizontalFields, 5, "5 E"},
        {"a direction only in its own display unit", UT_Coordinate::eCentimeters, "5 W", UT_Coordinate::eCentimeters, 1,
         ""},
        {"an exponent reads as the unit e3", UT_Coordinate::eCentimeters, "1e3", UT_Coordinate::eCentimeters, 1, ""},
        {"a trailing blank still selects centimetres", UT_Coordinate::eInches, "5 cm ", UT_Coordinate::eCentimeters, 5,
         "1.97 in"},
        {"a direction must be one character", UT_Coordinate::eHorizontalFields, "5 W ", UT_Coordinate::eCentimeters, 1,
         ""},
        {"back negates the depth", UT_Coordinate::eDepthFields, "2 b", UT_Coordinate::eDepthFields, -2, "2 B"},
    };
    for (const auto& row : rows) {
        RecordingMessageHandler boxes;
        GUT_Coordinate field;
        field.ShowUnit(true);
        // Each row starts from 1 cm, which is why the refused rows expect 1 when read in
        // centimetres.
        field.SetValue(1, UT_Coordinate::eCentimeters);
        field.SetUnit(row.display);
        field.InputValue(UT_String(row.typed));
        if (*row.printed == '\0') {
            ASSERT_EQ(boxes.shown.size(), 1u) << row.name;
            EXPECT_EQ(boxes.shown[0].text, UT_String("Unknown Format.\n[E1102]")) << row.name;
            EXPECT_EQ(boxes.shown[0].type, UT_MessageHandler::eWarning) << row.name;
        } else {
            EXPECT_TRUE(boxes.shown.empty()) << row.name;
            // The conversion comes before the rounding: 12.5 / 2.54 is 4.9213, with the offset of
            // 0.004999 it is 4.9263, and it prints as 4.93. 5 cm gives 1.9685, then 1.9735, and
            // prints as 1.97.
            EXPECT_EQ(field.OutputValue(true), UT_String(row.printed)) << row.name;
        }
        EXPECT_DOUBLE_EQ(field.GetValue(row.held), row.value) << row.name;
    }
}

TEST(GUT_Coordinate, a_tiny_field_offset_never_prints_as_zero)
{
    GUT_Coordinate y;
    y.SetUnit(UT_Coordinate::eVerticalFields);
    y.ShowUnit(true);
    y.SetValue(0.004, UT_Coordinate::eVerticalFields);
    // A value other than zero shows as at least 0.01, so a small offset stays visible. The
    // direction letter replaces the sign, which makes -0.004 print as 0.01 S.
    EXPECT_EQ(y.OutputValue(true), UT_String("0.01 N"));
    y.SetValue(-0.004, UT_Coordinate::eVerticalFields);
    EXPECT_EQ(y.OutputValue(true), UT_String("0.01 S"));
    y.SetValue(0, UT_Coordinate::eVerticalFields);
    EXPECT_EQ(y.OutputValue(true), UT_String("0 N"));
    EXPECT_EQ(y.OutputValue(false), UT_String("0"));
    EXPECT_EQ(y.GetUnitString(), UT_String());
    // With units hidden no direction letter is printed, even for OutputValue(true), so the minus
    // sign has to appear.
    y.ShowUnit(false);
    y.SetValue(-2.54, UT_Coordinate::eVerticalFields);
    EXPECT_EQ(y.OutputValue(true), UT_String("-2.54"));
}

TEST(GUT_Coordinate, a_fresh_field_holds_zero_centimetres)
{
    GUT_Coordinate field;
    EXPECT_EQ(field.GetUnit(), UT_Coordinate::eCentimeters);
    EXPECT_EQ(field.GetValue(UT_Coordinate::eInches), 0);
    EXPECT_EQ(field.GetUnitString(), UT_String("cm"));
    field.ShowUnit(true);
    field.SetValue(-2.54, UT_Coordinate::eCentimeters);
    // Centimetres have no direction letters, so a negative value keeps its minus sign with units
    // shown.
    EXPECT_EQ(field.OutputValue(true), UT_String("-2.54 cm"));
}

TEST(GUT_Angle, reads_degrees_and_radians_and_ignores_other_units_silently)
{
    RecordingMessageHandler boxes;
    GUT_Angle angle;
    angle.ShowUnit(true);
    angle.SetValue(30, UT_Angle::eDegrees);
    angle.InputValue(UT_String("12.5 degrees"));
    EXPECT_DOUBLE_EQ(angle.GetValue(UT_Angle::eDegrees), 12.5);
    // The long form "degrees" is accepted as typed, yet the output uses the short "deg".
    EXPECT_EQ(angle.OutputValue(true), UT_String("12.5 deg"));
    angle.InputValue(UT_String("1 r"));
    EXPECT_NEAR(angle.GetValue(UT_Angle::eDegrees), 57.2957795, 1e-6);
    // The unknown unit leaves the angle at the 1 radian entered before, and no box appears, unlike
    // a coordinate's E1102.
    angle.InputValue(UT_String("3 turns"));
    EXPECT_NEAR(angle.GetValue(UT_Angle::eDegrees), 57.2957795, 1e-6);
    angle.SetUnit(UT_Angle::eRadians);
    // A bare number is taken in the display unit, so after SetUnit() this means 2 radians and not
    // 2 degrees.
    angle.InputValue(UT_String("2"));
    EXPECT_DOUBLE_EQ(angle.GetValue(UT_Angle::eRadians), 2);
    EXPECT_EQ(angle.OutputValue(true), UT_String("2 rad"));
    EXPECT_EQ(angle.OutputValue(false), UT_String("2"));
    EXPECT_TRUE(boxes.shown.empty());
}

TEST(GUT_Number, prints_whole_numbers_in_unit_0_and_up_to_two_decimals_otherwise)
{
    GUT_Number number;
    number.InputValue(UT_String("7.25 frames"));
    // Only the printing drops the decimals: the value stays 7.25, as the next check in percent
    // shows. The blank at the end is part of the text, here and with OutputValue(false).
    EXPECT_EQ(number.OutputValue(true), UT_String("7 "));
    number.SetUnit(UT_Number::ePercent);
    EXPECT_EQ(number.OutputValue(true), UT_String("7.25 "));
    number.SetValue(7.2);
    EXPECT_EQ(number.OutputValue(false), UT_String("7.2 "));
    number.SetValue(-7);
    EXPECT_EQ(number.OutputValue(false), UT_String("-7 "));
    number.InputValue(UT_String("x"));
    // Text without a number sets the value to 0, whereas the inputs of the next test leave it
    // unchanged.
    EXPECT_EQ(number.GetValue(), 0);
    EXPECT_EQ(number.GetUnitString(), UT_String());
}

TEST(GUT_NumericalData, every_field_refuses_a_number_no_drawing_can_hold_and_keeps_its_value)
{
    // The last entry has 39 digits, about 1.2e38. It is finite as a double, so it must be refused
    // for its size and not as an infinity.
    const char* const typed[] = {"inf", "-inf", "infinity", "nan", "inf in", "nan cm", "1e31 cm",
                                 "123456789012345678901234567890123456789"};
    for (const char* text : typed) {
        // One handler gathers the boxes of all three fields, so the check below asks for at least
        // one and not for an exact number.
        RecordingMessageHandler boxes;
        GUT_Coordinate position;
        position.SetValue(2, UT_Coordinate::eCentimeters);
        position.InputValue(UT_String(text));
        EXPECT_EQ(position.GetValue(UT_Coordinate::eCentimeters), 2) << text;
        GUT_Angle angle;
        angle.SetValue(30, UT_Angle::eDegrees);
        angle.InputValue(UT_String(text));
        EXPECT_EQ(angle.GetValue(UT_Angle::eDegrees), 30) << text;
        GUT_Number number;
        number.SetValue(4);
        number.InputValue(UT_String(text));
        EXPECT_EQ(number.GetValue(), 4) << text;
        // The coordinate says so each time; an angle or number only when the
        // text read as a number at all.
        ASSERT_FALSE(boxes.shown.empty()) << text;
        for (const auto& box : boxes.shown)
            EXPECT_EQ(box.text, UT_String("Unknown Format.\n[E1102]")) << text;
    }
}

TEST(GUT_DarkenImage, halves_the_colour_channels_and_keeps_alpha)
{
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(255, 128, 1, 200));
    image.setPixel(1, 0, qRgba(0, 255, 254, 7));
    GUT_DarkenImage(image);
    // Halves are rounded down: 255 gives 127 and 1 gives 0, and in the second pixel 254 gives 127
    // as well. Format_ARGB32 stores the channels without premultiplying, so alpha can stay as it
    // is.
    EXPECT_EQ(image.pixel(0, 0), qRgba(127, 64, 0, 200));
    EXPECT_EQ(image.pixel(1, 0), qRgba(0, 127, 127, 7));
    QImage empty;
    // A null image has no pixels to change and must come back still null.
    GUT_DarkenImage(empty);
    EXPECT_TRUE(empty.isNull());
}
