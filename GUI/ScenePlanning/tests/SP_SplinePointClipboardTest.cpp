/*
 * Checks the binary form of a copied spline point by writing it to a memory file and reading it
 * back. The layout is pinned float by float, and a refused record must leave the receiving object
 * as it was.
 */
#include "GUI/ScenePlanning/SP_SplinePointClipboard.h"
#include "Service/Persistence/DB_MemFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

namespace {

// Reads from the current position to the end, then rewinds, so the same memory file can be read
// again by the caller.
std::vector<unsigned char> Bytes(DB_MemFile& memory)
{
    std::vector<unsigned char> bytes(std::size_t(memory.BytesLeft()));
    memory.Read(bytes.data(), (unsigned long)bytes.size());
    memory.Reset();
    return bytes;
}

} // namespace

TEST(SP_SplinePointClipboard, the_record_is_twelve_floats_in_order_and_reads_back_byte_for_byte)
{
    SP_SplinePointClipboardInfo info;
    info.position = C3DPoint(1, 2, 3);
    info.tension = 4;
    info.continuity = 5;
    info.bias = 6;
    info.pivot = C3DPoint(7, 8, 9);
    info.rotation = 10;
    info.scaleX = 11;
    info.scaleY = 12;
    DB_MemFile memory;
    info.Write(memory);
    const std::vector<unsigned char> bytes = Bytes(memory);
    ASSERT_EQ(bytes.size(), SP_SplinePointClipboardInfo::kSize);
    // Each field holds its own place in the record, 1 to 12, so two swapped fields would show up
    // at their offsets.
    for (int i = 0; i < 12; ++i) {
        float value = 0;
        std::memcpy(&value, bytes.data() + 4 * i, 4);
        EXPECT_EQ(value, float(i + 1)) << "offset " << 4 * i;
    }

    SP_SplinePointClipboardInfo back;
    ASSERT_TRUE(back.Read(memory));
    DB_MemFile again;
    back.Write(again);
    EXPECT_EQ(Bytes(again), bytes);
}

TEST(SP_SplinePointClipboard, a_short_record_is_refused_and_changes_nothing)
{
    DB_MemFile memory;
    // Three floats are 12 of the 48 bytes a record needs. Position comes first, so its x staying 0
    // shows that not even the available part was taken over.
    const float some[3] = {1, 2, 3};
    memory.Write(some, sizeof some);
    SP_SplinePointClipboardInfo info;
    info.rotation = 42;
    EXPECT_FALSE(info.Read(memory));
    EXPECT_EQ(info.rotation, 42.0f);
    EXPECT_EQ(info.position.x, 0.0f);
}

TEST(SP_SplinePointClipboard, a_record_with_a_value_no_path_can_hold_is_refused_and_changes_nothing)
{
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()};
    // Tries the first float, one in the middle (bias) and the last (scaleY). With the bad value
    // last, eleven good ones precede it, so copying fields before checking them all would be
    // caught.
    for (int at : {0, 5, 11})
        for (float value : bad) {
            float values[12] = {1, 2, 3, 0, 0, 0, 7, 8, 9, 10, 11, 12};
            values[at] = value;
            DB_MemFile memory;
            memory.Write(values, sizeof values);
            SP_SplinePointClipboardInfo info;
            info.rotation = 42;
            EXPECT_FALSE(info.Read(memory)) << "value " << value << " at " << at;
            EXPECT_EQ(info.rotation, 42.0f);
            EXPECT_EQ(info.position.x, 0.0f);
        }
}
