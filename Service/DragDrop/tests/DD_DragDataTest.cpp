#include "Service/DragDrop/DD_DragData.h"
#include "Service/DragDrop/DD_DropMode.h"

#include "TestSupport/Persistence/CvnTestBytes.h"

#include <gtest/gtest.h>

TEST(DD_DropMode, defaults_and_the_function_groups)
{
    DD_DropMode mode;
    EXPECT_EQ(mode.GetWriteMode(), DD_DropMode::eInsert);
    EXPECT_EQ(mode.GetDeleteKind(), 1);
    EXPECT_EQ(mode.GetNameConflictMode(), 2);
    EXPECT_EQ(mode.GetTemplateSource(), 0);
    EXPECT_TRUE(mode.IsFunction(DD_DropMode::eCells));
    EXPECT_FALSE(mode.IsAnyPegFunction());
    EXPECT_FALSE(mode.IsWholeRange());

    mode.SetFunction(DD_DropMode::ePegVelocity, true);
    EXPECT_TRUE(mode.IsAnyPegFunction());
    EXPECT_FALSE(mode.IsAllPegFunctions());
    for (auto f : {DD_DropMode::ePegRotation, DD_DropMode::ePegScale, DD_DropMode::ePegSkew})
        mode.SetFunction(f, true);
    EXPECT_FALSE(mode.IsAllPegFunctions()) << "the motion path is still off";
    mode.SetFunction(DD_DropMode::ePegMotionPath, true);
    EXPECT_TRUE(mode.IsAllPegFunctions());
    EXPECT_FALSE(mode.IsAnyBoneFunction());
    mode.SetAllBoneFunctions(true);
    EXPECT_TRUE(mode.IsAllBoneFunctions());

    mode.SetTemplateSource(UT_Id(5), UT_Id(6));
    EXPECT_EQ(mode.GetTemplateSource(), 1);
    EXPECT_FALSE(DD_DragMode(true, false, true).IsForUndo());
    EXPECT_TRUE(DD_DragMode(true, false, false).IsForUndo());
}

TEST(DD_DragData, start_offsets_come_from_the_offset_or_the_sequence_on_request)
{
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
