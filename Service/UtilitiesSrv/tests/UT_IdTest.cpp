/*
 * Checks the 64-bit UT_Id: how date, time and a 20-bit counter share its bits, how ids made in a
 * row differ, how it prints in hex, and how it is ordered.
 */
#include "Service/UtilitiesSrv/UT_Id.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Unsigned, so that a right shift brings in zeros even when the id is negative.
std::uint64_t bits(const UT_Id& id)
{
    return std::uint64_t(id.GetValue());
}

// Takes width bits starting at bit low; a width of 5 gives the mask 31.
unsigned field(const UT_Id& id, int low, int width)
{
    return unsigned((bits(id) >> low) & ((1ull << width) - 1));
}

} // namespace

TEST(UT_Id, packs_date_time_and_counter_into_their_own_bits)
{
    const UT_Id id = UT_Id::Compose(12, 31, 23, 59, 59, 999, 0xABCDE);
    // Each field starts where the one below ends: 20, 30, 36, 42, 47 and 52. The date and time
    // values are the largest there are, so a field that is too narrow would lose a bit.
    EXPECT_EQ(field(id, 0, 20), 0xABCDEu);
    EXPECT_EQ(field(id, 20, 10), 999u);
    EXPECT_EQ(field(id, 30, 6), 59u);
    EXPECT_EQ(field(id, 36, 6), 59u);
    EXPECT_EQ(field(id, 42, 5), 23u);
    EXPECT_EQ(field(id, 47, 5), 31u);
    EXPECT_EQ(bits(id) >> 52, 12u);
    // Hour 23 fills all five hour bits without touching the day.
    EXPECT_EQ(UT_Id::Compose(1, 1, 23, 0, 0, 0, 0).GetValue(),
              std::int64_t((1ull << 52) | (1ull << 47) | (23ull << 42)));
    EXPECT_EQ(id.AsString(), UT_String("00cfdfbefe7abcde"));
}

TEST(UT_Id, only_the_low_twenty_bits_of_the_counter_count)
{
    const UT_Id a = UT_Id::Compose(6, 15, 10, 30, 5, 123, 41);
    const UT_Id b = UT_Id::Compose(6, 15, 10, 30, 5, 123, 42);
    EXPECT_EQ(b.GetValue() - a.GetValue(), 1);
    // 0x100000 is bit 20, the lowest bit of the next field, so it has to be dropped and not
    // carried over.
    EXPECT_EQ(UT_Id::Compose(6, 15, 10, 30, 5, 123, 0x100000 + 41), a);
}

TEST(UT_Id, ids_made_in_a_row_differ_by_one_in_the_counter)
{
    const UT_Id a, b;
    EXPECT_NE(a, b);
    // The mask allows for the counter wrapping from 0xFFFFF to 0 between the two ids.
    EXPECT_EQ((field(a, 0, 20) + 1) & 0xFFFFF, field(b, 0, 20));
    const unsigned month = unsigned(bits(b) >> 52), day = field(b, 47, 5);
    EXPECT_GE(month, 1u);
    EXPECT_LE(month, 12u);
    EXPECT_GE(day, 1u);
    EXPECT_LE(day, 31u);
    EXPECT_LE(field(b, 20, 10), 999u);
}

TEST(UT_Id, prints_as_sixteen_hex_digits_high_word_first)
{
    EXPECT_EQ(UT_Id(-1).AsString(), UT_String("ffffffffffffffff"));
    EXPECT_EQ(UT_Id(0).AsString(), UT_String("0000000000000000"));
    EXPECT_EQ(UT_Id(1).AsString(), UT_String("0000000000000001"));
    EXPECT_EQ(UT_Id::FromInt64(0x0000abcd00001234).AsString(), UT_String("0000abcd00001234"));
    EXPECT_EQ(UT_Id::FromInt64(0x0000abcd00001234).GetHighWord(), 0xabcdu);
    EXPECT_EQ(UT_Id::FromInt64(0x0000abcd00001234).GetLowWord(), 0x1234u);
}

TEST(UT_Id, ints_are_sign_extended_and_ids_order_as_signed_numbers)
{
    EXPECT_EQ(UT_Id(-1).GetValue(), -1);
    EXPECT_EQ(UT_Id(-1), UT_Id::FromInt64(-1));
    EXPECT_LT(UT_Id(-1), UT_Id(0));
    EXPECT_LT(UT_Id::FromInt64(INT64_MIN), UT_Id(-1));
    // The low 32 bits of the larger number are all zero, so comparing those alone would find the
    // two equal.
    EXPECT_LT(UT_Id(0), UT_Id::FromInt64(0x100000000));
    std::map<UT_Id, int> byId{{UT_Id(5), 5}, {UT_Id(-2), -2}, {UT_Id(0), 0}};
    std::vector<int> order;
    for (const auto& [id, v] : byId)
        order.push_back(v);
    EXPECT_EQ(order, (std::vector<int>{-2, 0, 5}));
}
