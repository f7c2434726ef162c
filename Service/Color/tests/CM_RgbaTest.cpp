#include "Service/Color/CM_RgbaStream.h"

#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "TestSupport/Persistence/CvnTestBytes.h"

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
    mem.Reset();
    CPersistentStore reader(&mem, false);
    CM_Rgba back;
    reader >> back;
    EXPECT_EQ(back, c);
}

TEST(CM_Rgba, a_short_stream_is_refused_and_leaves_the_colour_as_it_was)
{
    const Bytes good = {0x11, 0x22, 0x33, 0x44};
    CM_Rgba colour(1, 2, 3, 4);
    EXPECT_EQ(TruncationsAccepted(good, [&](CPersistentStore& store) { store >> colour; }), std::vector<std::size_t>{});
    EXPECT_EQ(colour, CM_Rgba(1, 2, 3, 4));
}
