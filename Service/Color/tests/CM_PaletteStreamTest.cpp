/*
 * Builds palette streams byte by byte, loads them at chosen versions and compares the palette, and
 * what it writes back, with expected values. The byte constants are pieces joined in stream order:
 * palette head, style list, style id, hidden flag where the version has one, colour count, then
 * the colour with a tail that depends on the version. Further cases cover styles stored without
 * ids, counts larger than the data, a current index out of range and a palette nested in another.
 */
#include "Service/Color/CM_Palette.h"

#include "ColorTestSupport.h"
#include "Service/Color/CM_Color.h"

#include <gtest/gtest.h>

namespace {


// Holds the name "P" as a counted UTF-16 string, the eight-byte id 5 and the current style index
// 0, with integers in little-endian order.
Bytes const kName = Hex("7A 00  01 00 00 00 50 00  05 00 00 00 00 00 00 00  00 00 00 00");
// A style count of one, then number 0 and the name "S". The id is a piece of its own because
// version 54 streams go without it.
Bytes const kOneStyle = Hex("01 00 00 00  00 00 00 00  01 00 00 00 53 00");
Bytes const kStyleId7 = Hex("07 00 00 00 00 00 00 00");
Bytes const kOneColor = Hex("01 00 00 00");
// The solid red colour of the colour tests, id 16, under style 7, up to its
// name and id; then what each version adds.
Bytes const kRedBody = Hex("79 00  00 00 00 00  01 00 00 00  07 00 00 00 00 00 00 00"
                           "  01 00 00 00  00 00 00 00 00 00 00 00  FF 00 00 FF  01 00 00 00"
                           "  03 00 00 00 52 00 65 00 64 00  10 00 00 00 00 00 00 00");
// Part of the colour's tail: the rows for 57 and later append it, while the 55 row ends at the
// colour's id.
Bytes const kTable = Hex("00 00 00 00");
// Used only in the version 76 row, where it must come before kTable.
Bytes const kDeformable = Hex("01");

struct Row
{
    const char* name;
    StoreOptions options;
    Bytes bytes;
};

} // namespace

TEST(CM_Palette, stores_its_golden_form_and_reads_each_version_it_branches_on)
{
    const Bytes v76 = kName + kOneStyle + kStyleId7 + Hex("00") + kOneColor + kRedBody + kDeformable + kTable;
    const std::vector<Row> rows = {
        {"current", {76}, v76},
        {"a stored hidden flag loads visible",
         {59},
         kName + kOneStyle + kStyleId7 + Hex("01") + kOneColor + kRedBody + kTable},
        {"58 holds the hidden flag", {58}, kName + kOneStyle + kStyleId7 + Hex("00") + kOneColor + kRedBody + kTable},
        {"58 of the sibling product has none",
         {58, false, true},
         kName + kOneStyle + kStyleId7 + kOneColor + kRedBody + kTable},
        {"57 has no hidden flag", {57}, kName + kOneStyle + kStyleId7 + kOneColor + kRedBody + kTable},
        {"55 stores style ids", {55}, kName + kOneStyle + kStyleId7 + kOneColor + kRedBody},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        auto palette = LoadTyped<CM_Palette>(row.bytes, row.options);
        ASSERT_TRUE(palette);
        EXPECT_EQ(palette->GetName(), UT_String("P"));
        EXPECT_EQ(palette->GetId(), UT_Id(5));
        EXPECT_FALSE(palette->IsHidden());
        ASSERT_EQ(palette->GetTypes().size(), 1u);
        EXPECT_EQ(palette->GetTypes()[0].m_styleId.GetValue(), 7);
        EXPECT_EQ(palette->GetTypes()[0].m_name, UT_String("S"));
        ASSERT_EQ(palette->GetColorCount(), 1u);
        auto const* color = dynamic_cast<CM_Color const*>(palette->GetColor(CM_ColorId_t(16)));
        ASSERT_NE(color, nullptr);
        EXPECT_EQ(color->GetColor(CM_StyleId::FromValue(7)), kRed);
        // Whatever version a row was read at, it writes back as the version 76 bytes: missing
        // parts are filled in, and the 01 hidden flag of the 59 row returns as 00.
        EXPECT_EQ(StoreTyped(*palette), v76);
        ExpectEveryCutFails<CM_Palette>(row.bytes, row.options);
    }

    CM_Palette hidden;
    hidden.SetHidden(true);
    // The flag takes one byte in version 58 and none in the sibling product's 58, hence the
    // difference of exactly one.
    EXPECT_EQ(StoreTyped(hidden, {58, false, true}).size(), StoreTyped(hidden, {58}).size() - 1);
}

TEST(CM_Palette, gives_a_version_54_palette_new_style_ids_and_moves_the_versions_onto_them)
{
    // Two styles without ids; one colour with a value per style number.
    const Bytes bytes = kName + Hex("02 00 00 00  00 00 00 00  01 00 00 00 53 00  01 00 00 00  01 00 00 00 54 00")
                        + kOneColor
                        + Hex("79 00  00 00 00 00  00 00 00 00  02 00 00 00"
                              "  01 00 00 00  00 00 00 00 00 00 00 00  FF 00 00 FF  01 00 00 00"
                              "  01 00 00 00  00 00 00 00 00 00 00 00  00 00 FF FF  02 00 00 00"
                              "  03 00 00 00 52 00 65 00 64 00  10 00 00 00 00 00 00 00");
    auto palette = LoadTyped<CM_Palette>(bytes, {54});
    ASSERT_TRUE(palette);
    ASSERT_EQ(palette->GetTypes().size(), 2u);
    const CM_StyleId first = palette->GetTypes()[0].m_styleId;
    const CM_StyleId second = palette->GetTypes()[1].m_styleId;
    EXPECT_NE(first, second);
    // A value above 1 shows that the new id is not simply the style number, 0 or 1, used again.
    EXPECT_GT(first.GetValue(), 1);
    EXPECT_EQ(palette->GetTypes()[1].m_name, UT_String("T"));
    auto const* color = dynamic_cast<CM_Color const*>(palette->GetColor(CM_ColorId_t(16)));
    ASSERT_NE(color, nullptr);
    ASSERT_EQ(color->GetVersions().size(), 2u);
    // The stream ties values to styles by order alone, so red must land on the first new id and
    // blue on the second.
    EXPECT_EQ(color->GetColor(first), kRed);
    EXPECT_EQ(color->GetColor(second), CM_Rgba(0, 0, 255, 255));
    ExpectEveryCutFails<CM_Palette>(bytes, {54});
}

TEST(CM_Palette, refuses_counts_beyond_the_data_and_keeps_the_current_index_in_range)
{
    // The style count reads as 2147483647 with only ten bytes behind it, so loading has to throw.
    EXPECT_THROW(LoadTyped<CM_Palette>(kName + Hex("FF FF FF 7F") + Bytes(10, 0)), DB_Exception);
    // The same oversized count, now for colours, which are counted right after the hidden flag.
    EXPECT_THROW(LoadTyped<CM_Palette>(kName + kOneStyle + kStyleId7 + Hex("00  FF FF FF 7F") + Bytes(10, 0)),
                 DB_Exception);
    // Current index 9 with a single style: loading falls back to index 0, so the current style id
    // is still a real one, 7. The stream can stop at the colour count because that count is 0.
    const Bytes beyond = Hex("7A 00  01 00 00 00 50 00  05 00 00 00 00 00 00 00  09 00 00 00") + kOneStyle + kStyleId7
                         + Hex("00  00 00 00 00");
    auto palette = LoadTyped<CM_Palette>(beyond);
    ASSERT_TRUE(palette);
    EXPECT_EQ(palette->GetCurrentType(), 0u);
    EXPECT_EQ(palette->GetCurrentStyleId().GetValue(), 7);

    // An empty palette where a colour belongs is not added.
    const Bytes inner = Hex("7A 00  00 00 00 00  09 00 00 00 00 00 00 00  00 00 00 00  00 00 00 00  00  00 00 00 00");
    // The outer palette announces one colour, yet loading succeeds and leaves the count at 0.
    auto outer = LoadTyped<CM_Palette>(kName + kOneStyle + kStyleId7 + Hex("00") + kOneColor + inner);
    ASSERT_TRUE(outer);
    EXPECT_EQ(outer->GetColorCount(), 0u);
}
