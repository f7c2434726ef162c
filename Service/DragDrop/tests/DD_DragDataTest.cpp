#include "Service/DragDrop/DD_DragData.h"

#include "TestSupport/Persistence/CvnTestBytes.h"

#include <gtest/gtest.h>

TEST(DD_DragData, start_offsets_come_from_the_offset_or_the_sequence_on_request)
{
    EXPECT_FALSE(DD_DragMode(true, false, true).IsForUndo());
    EXPECT_TRUE(DD_DragMode(true, false, false).IsForUndo());
    int offset = 0;
    const DD_DragOffset direct(-4);
    ASSERT_TRUE(DD_GetStartOffset(&direct, false, offset));
    EXPECT_EQ(offset, -4);
    DD_DragSequence sequence;
    sequence.AddFrame(new DD_DragOffset(1), true);
    EXPECT_EQ(sequence.GetFrameCount(), 1);
    EXPECT_EQ(sequence.GetFrame(1), nullptr);
    sequence.SetOffset(new DD_DragOffset(7));
    offset = 0;
    EXPECT_FALSE(DD_GetStartOffset(&sequence, false, offset));
    ASSERT_TRUE(DD_GetStartOffset(&sequence, true, offset));
    EXPECT_EQ(offset, 7);
    EXPECT_FALSE(DD_GetStartOffset(nullptr, true, offset));
}

TEST(DD_DragData, a_data_store_reads_back_what_was_written_and_stores_its_bytes)
{
    DD_DragDataStore data;
    data.GetStore() << 42 << UT_String("Peg");
    data.Rewind();
    int value = 0;
    UT_String name;
    data.GetStore() >> value >> name;
    EXPECT_EQ(value, 42);
    EXPECT_EQ(name, UT_String("Peg"));

    DB_MemFile mem;
    CPersistentStore out(&mem, false);
    data.Store(out);
    Bytes golden;
    appendLE(golden, 14, 4);
    appendLE(golden, 42, 4);
    appendString(golden, u"Peg");
    EXPECT_EQ(BytesOf(mem), golden);

    DD_DragDataStore copy;
    mem.Reset();
    CPersistentStore in(&mem, false);
    copy.Load(in);
    copy.GetStore() >> value;
    EXPECT_EQ(value, 42);
    EXPECT_FALSE(TruncationsAccepted(golden, [](CPersistentStore& s) { DD_DragDataStore d; d.Load(s); }).size() > 0);
}
