// The hand-composed tags of generated content, byte for byte.

#include "Service/Swf/Model/FL_Records.h"

#include "Service/Swf/Model/FL_Dump.h"
#include "Service/Swf/Model/tests/SwfTestBytes.h"

#include <gtest/gtest.h>

namespace {

// PadLastByte completes a byte left half filled by bit fields; without it the final bits could be
// missing from the comparison. A record that writes nothing gives an empty string, which several
// tests rely on.
std::string RecordBytes(const flaActionRecord& record)
{
    flaDump dump(640);
    record.DumpActionRecordInFile(dump);
    dump.PadLastByte();
    return SwfHex(dump.Buffer());
}

// A 200 x 8 rectangle of four straight edges from (x, y).
void PreloaderRectangle(flaDefineShape& shape, float x, float y)
{
    // The edges are relative to this starting point and add up to zero, so the outline closes.
    // From (200, 4) the bar runs over (0, 4), (0, -4) and (200, -4) back to its start, exactly its
    // bounding box.
    shape.SetHasMove(true);
    shape.SetMovePoint(x, y);
    for (const auto& [dx, dy] : {std::pair{-200.f, 0.f}, {0.f, -8.f}, {200.f, 0.f}, {0.f, 8.f}}) {
        flaLine& line = shape.AddLine();
        line.SetPoint(dx, dy);
        // A straight edge along one axis stores a single delta, and this flag marks the vertical
        // ones.
        line.SetHasY(dx == 0);
    }
}

} // namespace

// Shapes take the long tag header even when the short one would do: the bar's body is 0x20 = 32
// bytes, below the limit of 63.
TEST(FL_Records, a_filled_and_an_outlined_rectangle)
{
    flaDefineShape bar(1);
    bar.GetBoundingBox().SetBounds(0, 200, -4, 4);
    bar.AddFillStyle(0).SetColor(204, 204, 204);
    bar.SetHasAltFillStyle(true);
    PreloaderRectangle(bar, 200, 4);
    // The edge of -200 pixels: n = 13 (11 in its field), neither flag,
    // -4000 in 13 bits.
    EXPECT_EQ(RecordBytes(bar), "BF 00 20 00 00 00 01 00 68 00 1F 41 FB 00 28 00 01 00 CC CC CC 00 10 15 AF A0 02 87 B2 0C "
                            "1B B6 0E C7 D0 6E A8 00");
    flaDefineShape outline(3);
    outline.GetBoundingBox().SetBounds(199, 400, 225, 235);
    // Widths are given in pixels and written in twips, so 2 and 1 appear as 28 00 (40) and 14 00
    // (20), in the order the styles were added.
    for (const int width : {2, 1}) {
        flaLineStyle& style = outline.AddLineStyle();
        style.SetWidth(width);
        style.SetColor(204, 204, 204);
    }
    outline.SetHasLineStyle(true);
    PreloaderRectangle(outline, 399, 234);
    EXPECT_EQ(RecordBytes(outline), "BF 00 27 00 00 00 03 00 71 F1 8F A0 23 28 92 E0 00 02 28 00 CC CC CC 14 00 CC CC CC "
                                "02 25 CF 96 24 91 76 41 83 76 C1 D8 FA 0D D5 00 00");
}

TEST(FL_Records, placements_count_their_bits_and_take_the_short_header)
{
    flaActionPlaceObject2 named;
    named.SetId(5);
    named.SetHasId(true);
    named.SetHasName(true);
    named.SetName("bar");
    named.GetCoordTransform().hasTranslate = true;
    named.GetCoordTransform().translateX = 199;
    named.GetCoordTransform().translateY = 230;
    // 40 bits for flags, depth and id, 35 for the matrix and 32 for "bar" with its closing zero.
    // The matrix needs 14 bits per value, as 230 pixels are 4,600 twips plus a sign bit. Rounded
    // up, 107 bits are the 14 bytes in the header.
    EXPECT_EQ(named.CalculateSize(), 107u);
    EXPECT_EQ(RecordBytes(named), "8E 06 26 01 00 05 00 1C 7C 62 3F 00 62 61 72 00");
    flaActionPlaceObject2 plain;
    plain.SetLayer(3);
    plain.SetId(5);
    plain.SetHasId(true);
    // Without a translation the matrix is still announced by flag 0x04 and shrinks to one zero
    // byte.
    EXPECT_EQ(RecordBytes(plain), "86 06 06 03 00 05 00 00");
    EXPECT_EQ(RecordBytes(flaActionRemoveObject2(4)), "02 07 04 00");
}

TEST(FL_Records, a_movie_clip_writes_its_records_and_an_end_or_nothing)
{
    flaDefineMovieClip empty;
    empty.SetId(2);
    EXPECT_EQ(RecordBytes(empty), "");
    flaDefineMovieClip clip;
    clip.SetId(2);
    clip.SetFrameCount(1);
    // The records are handed over to the clip; the test does not delete them.
    auto* placed = new flaActionPlaceObject2;
    placed->SetId(1);
    placed->SetHasId(true);
    clip.AddActionRecord(placed);
    clip.AddActionRecord(new flaActionShowFrame);
    // The last 00 00 is the End tag, which the clip adds by itself. It counts towards the length
    // of 16: 4 bytes of id and frame count, 8 for the placement, 2 each for ShowFrame and End.
    EXPECT_EQ(RecordBytes(clip), "FF 09 10 00 00 00 02 00 01 00 86 06 06 01 00 01 00 00 40 00 00 00");
}

TEST(FL_Records, a_device_font_a_text_field_and_the_background)
{
    flaActionDefineFont2 font;
    font.SetId(4);
    font.SetHasWideCodes(true);
    font.SetIsBold(true);
    font.SetLanguage(1);
    font.SetCodeOffset(2);
    EXPECT_EQ(RecordBytes(font), "") << "no name, no font";
    font.SetName("Verdana");
    // The length byte 08 counts the seven letters and the closing zero. No glyphs are stored,
    // hence the 00 00 before the code offset.
    EXPECT_EQ(RecordBytes(font), "3F 0C 11 00 00 00 04 00 05 01 08 56 65 72 64 61 6E 61 00 00 00 02 00");

    flaActionDefineEditText text;
    text.SetId(5);
    text.GetBounds().SetBounds(-2, 107, -2, 19);
    text.SetHasText(true);
    text.SetIsReadOnly(true);
    text.SetHasColor(true);
    text.GetRGBAColor() = {204, 204, 204, 255};
    text.SetHasFont(true);
    text.SetFontId(4);
    text.SetFontHeight(10);
    text.SetHasLayout(true);
    text.SetAlignment(2);
    EXPECT_EQ(RecordBytes(text), "") << "no variable, no field";
    text.SetVarName("v");
    text.SetInitialText("L");
    // Height 10 pixels: 200 twips.
    EXPECT_EQ(RecordBytes(text), "7F 09 21 00 00 00 05 00 6F F6 10 B9 FD 80 BE 00 8D 20 04 00 C8 00 CC CC CC FF 02 00 00 "
                             "00 00 00 00 00 00 76 00 4C 00");

    flaActionSetBackgroundColor opaque;
    opaque.SetColor(255, 0, 0, 255);
    flaActionSetBackgroundColor clear;
    clear.SetColor(255, 0, 0, 0);
    EXPECT_EQ(RecordBytes(opaque), "43 02 FF 00 00");
    // The tag has no room for alpha, so a transparent colour is written just like an opaque one.
    EXPECT_EQ(RecordBytes(clear), RecordBytes(opaque));
}
