/*
 * Checks the byte order of a colour value: red is the lowest byte of the packed number, 0x11 of
 * 0x44332211, and also the first byte in the stream.
 */
#include "Service/Color/CM_RgbaStream.h"

#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"

#include <gtest/gtest.h>

TEST(CM_Rgba, holds_four_bytes_red_first_and_streams_them_in_that_order)
{
    const CM_Rgba c(0x11, 0x22, 0x33, 0x44);
    EXPECT_EQ(c.Packed(), 0x44332211u);
    static_assert(sizeof(CM_Rgba) == 4);
    DB_MemFile mem;
    {
        CPersistentStore store(&mem, false);
        store << c;
    }
    ASSERT_EQ(mem.GetLength(), 4u);
    EXPECT_EQ(std::vector<unsigned char>(mem.GetBuffer(), mem.GetBuffer() + 4),
              (std::vector<unsigned char>{0x11, 0x22, 0x33, 0x44}));
    // Rewinds, so that the reader starts at the first byte written.
    mem.Reset();
    CPersistentStore reader(&mem, false);
    CM_Rgba back;
    reader >> back;
    EXPECT_EQ(back, c);
}
