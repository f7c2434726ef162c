/*
 * Checks the records a drag carries and the bytes they are stored as. The usual path writes a
 * value through a CPersistentStore into a DB_MemFile, compares the bytes with a sequence built by
 * hand, calls Reset and loads them into a second object. Writer and reader must agree on the file
 * version and on gatedDragRecords, which are set on the store beforehand because they decide what
 * a frame record contains. Bytes that are cut short or hold an object of the wrong type have to be
 * refused. Other tests work in memory alone, on drop modes, start offsets and the shared cells
 * bank.
 */
#include "Service/DragDrop/DD_DragData.h"
#include "Service/DragDrop/DD_DragDescriptor.h"
#include "Service/DragDrop/DD_DropMode.h"
#include "Service/DragDrop/DD_SharedCellsBank.h"

#include "Service/Persistence/DB_Exception.h"

#include "TestSupport/Persistence/CvnTestBytes.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(DD_DropMode, the_default_record_streams_byte_for_byte_and_reads_back_into_a_target)
{
    const DD_DropMode mode;
    EXPECT_FALSE(mode.IsDrop());
    EXPECT_EQ(mode.GetWriteMode(), DD_DropMode::eInsert);
    EXPECT_TRUE(mode.IsAllPegFunctions());
    EXPECT_TRUE(mode.IsAllBoneFunctions());
    EXPECT_FALSE(mode.IsWholeRange());

    // Built by hand, low byte first: three single bytes, four values of four bytes, two of eight
    // bytes and sixteen one-byte flags, so 3 + 16 + 16 + 16 = 51. A field that is added, moved or
    // widened changes the stored form and fails here.
    Bytes golden;
    for (int i = 0; i < 3; ++i)
        appendLE(golden, 0, 1);
    for (int value : {1, 1, 2, 0})
        appendLE(golden, std::uint32_t(value), 4);
    appendLE(golden, 0, 8);
    appendLE(golden, 0, 8);
    for (int flag : {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1, 0, 0})
        appendLE(golden, std::uint32_t(flag), 1);
    DB_MemFile mem;
    CPersistentStore out(&mem, false);
    out << mode;
    ASSERT_EQ(BytesOf(mem), golden);
    ASSERT_EQ(golden.size(), 51u);

    // The target starts from a mode that differs from the default, so a field that reading left
    // alone would show in the comparison at the end.
    DD_DropMode read = DD_DropMode::DrawingTimingOnly();
    read.SetDrop(DD_DropMode::eLink, true);
    read.SetPegToVec(true);
    // Goes back to the start of the bytes just written, so that the reader does not begin at their
    // end.
    mem.Reset();
    CPersistentStore in(&mem, false);
    in >> read;
    EXPECT_TRUE(read.IsPegToVec()) << "the peg-to-vector flag never leaves memory";
    // Reading left the flag set, so it is cleared before the whole modes are compared.
    read.SetPegToVec(false);
    EXPECT_EQ(read, mode);
}

TEST(DD_DropMode, named_defaults_and_the_function_groups)
{
    const DD_DropMode clipboard = DD_DropMode::GetClipBoardDefault();
    EXPECT_TRUE(clipboard.IsCopy());
    EXPECT_FALSE(clipboard.IsMove() || clipboard.IsLink());
    EXPECT_EQ(clipboard.GetWriteMode(), DD_DropMode::eOverwrite);
    EXPECT_EQ(DD_DropMode(DD_DropMode::eMergeDrawings).GetWriteMode(), DD_DropMode::eMergeDrawings);

    // The peg and bone functions are all off, and the reserved one too, while the cells stay on.
    const DD_DropMode timing = DD_DropMode::DrawingTimingOnly();
    EXPECT_FALSE(timing.IsAnyPegFunction());
    EXPECT_FALSE(timing.IsAnyBoneFunction());
    EXPECT_FALSE(timing.IsFunction(DD_DropMode::eReservedFunction));
    EXPECT_TRUE(timing.IsFunction(DD_DropMode::eCells));

    DD_DropMode mode;
    // Neither of these two counts for IsAllPegFunctions, so it stays true. Turning off the motion
    // path then makes it false, while IsAnyPegFunction holds because other peg functions are still
    // on.
    mode.SetFunction(DD_DropMode::ePegVelocity, false);
    mode.SetFunction(DD_DropMode::ePegPivot, false);
    EXPECT_TRUE(mode.IsAllPegFunctions()) << "velocity and the pivot path are not asked";
    mode.SetFunction(DD_DropMode::ePegMotionPath, false);
    EXPECT_FALSE(mode.IsAllPegFunctions());
    EXPECT_TRUE(mode.IsAnyPegFunction());
    mode.SetFunction(DD_DropMode::eBoneLength, false);
    EXPECT_FALSE(mode.IsAllBoneFunctions());
    EXPECT_TRUE(mode.IsAnyBoneFunction());

    mode.SetTemplateSource(UT_Id(5), UT_Id(6));
    EXPECT_EQ(mode.GetTemplateSource(), 1);
    // The two modes differ in the third argument alone: true rules undo out, false allows it.
    EXPECT_FALSE(DD_DragMode(true, false, true).IsForUndo());
    EXPECT_TRUE(DD_DragMode(true, false, false).IsForUndo());
}

// The flag says whether a sequence may supply the offset. With false a DD_DragSequence gives no
// answer even though it holds 7, while a plain DD_DragOffset answers with the flag off. A null
// object is a plain false, so callers must test the result before using the offset.
TEST(DD_DragData, start_offsets_come_from_the_offset_or_the_sequence_on_request)
{
    int offset = 0;
    const DD_DragOffset direct(-4);
    ASSERT_TRUE(DD_GetStartOffset(&direct, false, offset));
    EXPECT_EQ(offset, -4);
    DD_DragSequence sequence;
    // The added entry is an offset and no frame. It is counted, yet GetFrame(1) gives null, so a
    // count above zero does not promise a frame.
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
    // Writing leaves the store at its end, so it is rewound before the values are read back in the
    // order they were written.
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
    // The length comes first: 14 bytes, four for the int and ten for the string.
    appendLE(golden, 14, 4);
    appendLE(golden, 42, 4);
    appendString(golden, u"Peg");
    EXPECT_EQ(BytesOf(mem), golden);

    DD_DragDataStore copy;
    mem.Reset();
    CPersistentStore in(&mem, false);
    copy.Load(in);
    // No Rewind is needed here, as Load leaves the inner store ready to be read from its start.
    copy.GetStore() >> value;
    EXPECT_EQ(value, 42);
    // Every shortened form of the bytes must be refused, so that a cut record cannot pass for a
    // complete one.
    EXPECT_FALSE(TruncationsAccepted(golden, [](CPersistentStore& s) { DD_DragDataStore d; d.Load(s); }).size() > 0);
}

TEST(DD_DragData, a_data_store_made_from_bytes_holds_them_and_reads_at_the_version_it_was_read_at)
{
    DD_DragDataStore written;
    written.GetStore() << 42 << UT_String("Peg");
    const DD_DragDataStore made(written.GetBuffer(), written.GetStoreSize());
    ASSERT_EQ(made.GetStoreSize(), written.GetStoreSize());
    EXPECT_EQ(Bytes(made.GetBuffer(), made.GetBuffer() + made.GetStoreSize()),
              Bytes(written.GetBuffer(), written.GetBuffer() + written.GetStoreSize()));
    // A store made from bytes can be read at once, without Rewind, unlike one that has just been
    // written to.
    DD_DragDataStore copy(written.GetBuffer(), written.GetStoreSize());
    int value = 0;
    UT_String name;
    copy.GetStore() >> value >> name;
    EXPECT_EQ(value, 42);
    EXPECT_EQ(name, UT_String("Peg"));
    // Null with a size of zero is valid input and makes an empty store.
    EXPECT_EQ(DD_DragDataStore(nullptr, 0).GetStoreSize(), 0u);

    // Stored and read back at an older version: the inner store reads at it.
    DB_MemFile mem;
    CPersistentStore out(&mem, false);
    out.SetFileVersion(53);
    copy.Store(out);
    // Store passes the outer version on to the inner store, so even the object that was written
    // now reads at 53.
    EXPECT_EQ(copy.GetStore().GetFileVersion(), 53);
    mem.Reset();
    CPersistentStore in(&mem, false);
    // Set before Load, because the record holds a length and its contents but no version; the
    // inner store can learn it only from the store it is read through.
    in.SetFileVersion(53);
    DD_DragDataStore back;
    back.Load(in);
    EXPECT_EQ(back.GetStore().GetFileVersion(), 53);
    back.Rewind();
    back.GetStore() >> value;
    EXPECT_EQ(value, 42);
}

namespace {

// A frame with a data store holding the int 7, in our record (first) or in
// other writers'.
Bytes FrameGolden(bool first, int version)
{
    // first selects our record, which the tests write with gatedDragRecords off. The version plays
    // a part only in the other form.
    Bytes golden;
    // Here the three identifiers stand before the annotation whatever the version. In the other
    // form they follow it and depend on the version.
    if (first) {
        appendLE(golden, 1, 1); // data follows
        appendLE(golden, 4, 4);
        appendLE(golden, 7, 4);
        appendLE(golden, 1, 1); // content flag
        appendString(golden, u"3");
        appendLE(golden, 11, 8);
        appendLE(golden, 12, 8);
        appendLE(golden, 13, 8);
        appendString(golden, u"hi");
        return golden;
    }
    // The first byte has the opposite sense to the one in our record: 0 says that data is present,
    // 1 that there is none.
    appendLE(golden, 0, 1); // not null
    appendLE(golden, DD_DragDataStore::kTypeId, 2);
    appendLE(golden, 4, 4);
    appendLE(golden, 7, 4);
    // One more byte that older versions lack: it is there at 76 and absent at 53.
    if (version >= DD_DragDataStore::kVersionOffset)
        appendLE(golden, 0, 1);
    appendString(golden, u"3");
    appendString(golden, u"hi");
    // The drawing identifier and the two template identifiers each have a threshold of their own;
    // 10004 passes both and 76 passes neither.
    if (version >= DD_DragFrame::kVersionDrawingId)
        appendLE(golden, 11, 8);
    if (version >= DD_DragFrame::kVersionTemplateIds) {
        appendLE(golden, 12, 8);
        appendLE(golden, 13, 8);
    }
    return golden;
}

} // namespace

TEST(DD_DragData, a_dragged_frame_round_trips_byte_for_byte_in_each_form_and_version)
{
    struct Case
    {
        const char* name;
        bool first;
        int version;
        bool idsKept;
    };
    const Case cases[] = {
        {"other writers' record at 76: no ids", false, 76, false},
        {"other writers' record at 53: no offset part", false, 53, false},
        {"other writers' record at 10004: every id", false, 10004, true},
        {"our record at 76: every id", true, 76, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* data = new DD_DragDataStore;
        data->GetStore() << 7;
        const DD_DragFrame frame(data, true, UT_String("3"), UT_Id(11), UT_Id(12), UT_Id(13), UT_String("hi"));
        const Bytes golden = FrameGolden(c.first, c.version);

        DB_MemFile mem;
        CPersistentStore out(&mem, false);
        out.SetFileVersion(c.version);
        // The store, not the frame, chooses the form. The reader below has to be set the same way,
        // or it would take the first byte in the wrong sense.
        out.gatedDragRecords = !c.first;
        frame.Store(out);
        ASSERT_EQ(BytesOf(mem), golden);

        DD_DragFrame read;
        // Noted before Load, because an empty frame makes its own drawing identifier, and a
        // version that carries none must leave that one in place. The template identifiers are
        // then 0.
        const UT_Id fresh = read.GetDrawingId();
        mem.Reset();
        CPersistentStore in(&mem, false);
        in.SetFileVersion(c.version);
        in.gatedDragRecords = !c.first;
        read.Load(in);
        EXPECT_EQ(read.GetLabel(), UT_String("3"));
        EXPECT_EQ(read.GetAnnotation(), UT_String("hi"));
        EXPECT_TRUE(read.OwnsData());
        EXPECT_EQ(read.GetDrawingId(), c.idsKept ? UT_Id(11) : fresh);
        EXPECT_EQ(read.GetTemplateId(), c.idsKept ? UT_Id(12) : UT_Id(0));
        EXPECT_EQ(read.GetTemplateVersionId(), c.idsKept ? UT_Id(13) : UT_Id(0));
        ASSERT_NE(read.GetDataFrame(), nullptr);
        int value = 0;
        read.GetDataFrame()->GetStore() >> value;
        EXPECT_EQ(value, 7);

        DB_MemFile again;
        CPersistentStore rewritten(&again, false);
        rewritten.SetFileVersion(c.version);
        rewritten.gatedDragRecords = !c.first;
        read.Store(rewritten);
        if (c.idsKept) {
            EXPECT_EQ(BytesOf(again), golden);
        }
        // The version and form are set inside the callback because it is handed the store to read
        // from, and with other settings the bytes would be read by other rules.
        EXPECT_TRUE(TruncationsAccepted(golden, [&](CPersistentStore& s) {
                        s.SetFileVersion(c.version);
                        s.gatedDragRecords = !c.first;
                        DD_DragFrame f;
                        f.Load(s);
                    }).empty());
    }
    EXPECT_NE(DD_DragFrame().GetDrawingId(), DD_DragFrame().GetDrawingId()) << "each frame made empty has its own id";

    // Without content the frame is the marker and its two names.
    const DD_DragFrame empty(nullptr, true, UT_String(), UT_Id(0), UT_Id(0), UT_Id(0), UT_String());
    // The constructor was told to own its data, but with null data there is nothing to own.
    EXPECT_FALSE(empty.OwnsData());
    DB_MemFile bare;
    CPersistentStore bareOut(&bare, false);
    bareOut.gatedDragRecords = true;
    empty.Store(bareOut);
    Bytes marker;
    // 1 is the null marker of the gated form. The file version is left at its default here, and no
    // identifiers follow the names.
    appendLE(marker, 1, 1);
    appendString(marker, u"");
    appendString(marker, u"");
    EXPECT_EQ(BytesOf(bare), marker);
}

TEST(DD_DragData, a_frame_whose_data_slot_holds_no_data_store_is_refused)
{
    DB_MemFile mem;
    CPersistentStore out(&mem, false);
    out.gatedDragRecords = true;
    const DD_DragOffset notData(3);
    // false is the byte that says data is present. The object after it is a DD_DragOffset, which
    // is a stored object like any other but no DD_DragDataStore, so the loader has to check the
    // type.
    out << false;
    out.StoreObject(&notData);
    out << UT_String("3") << UT_String();
    mem.Reset();
    CPersistentStore in(&mem, false);
    in.gatedDragRecords = true;
    DD_DragFrame frame(nullptr, false, UT_String("kept"), UT_Id(1), UT_Id(0), UT_Id(0), UT_String());
    EXPECT_THROW(frame.Load(in), DB_Exception);
    // The failed load must leave the label as it was, so a caller that catches the exception does
    // not find a half-replaced name.
    EXPECT_EQ(frame.GetLabel(), UT_String("kept"));
}

TEST(DD_SharedCellsBank, records_placements_per_common_level_and_keeps_what_went_nowhere)
{
    DD_SharedCellsBank global(UT_String("<*GlobalBank*>"));
    // Only the address of this variable matters: the bank uses it to tell one content from
    // another.
    int content = 0;
    // The answer is 0 for a content not placed yet, 2 for one placed in the level asked about, and
    // 1 for one placed in another level. After the placement in level 5, asking for 5 gives 2 and
    // asking for 6 gives 1.
    EXPECT_EQ(global.FindDrawingInOtherCommonLevel(&content, 5), 0);
    global.AddDrawing(&content, 5);
    EXPECT_EQ(global.FindDrawingInOtherCommonLevel(&content, 5), 2);
    EXPECT_EQ(global.FindDrawingInOtherCommonLevel(&content, 6), 1);
    EXPECT_TRUE(global.IsPlaced(&content));

    DD_SharedCellsBank level(2001, UT_String("Walk"), 2001);
    level.AddCell(UT_String("3"), UT_String("4"), 1004, new DD_DragDataStore);
    EXPECT_EQ(level.FindCell(UT_String("3")), UT_String("4"));
    EXPECT_EQ(level.FindCellDrawingId(UT_String("3")), 1004);
    EXPECT_NE(level.FindCellData(UT_String("3")), nullptr);
    // A label the bank does not hold gives a default string and -1, so callers have to test for
    // these.
    EXPECT_EQ(level.FindCell(UT_String("9")), UT_String());
    EXPECT_EQ(level.FindCellDrawingId(UT_String("9")), -1);

    auto* kept = new DD_DragOffset(1);
    // Kept twice: the second call must add nothing, or the same pointer could be taken, and then
    // deleted, twice.
    global.KeepUnplaced(kept);
    global.KeepUnplaced(kept);
    ASSERT_TRUE(global.TakeUnplaced(kept));
    EXPECT_FALSE(global.TakeUnplaced(kept)) << "kept once";
    // Once taken, the object belongs to the caller again, so the test deletes it.
    delete kept;
}

TEST(DD_DragObjectDescriptorList, an_entry_that_is_no_descriptor_is_refused_not_kept_as_null)
{
    // A damaged clipboard payload once loaded such a list and crashed storing it again.
    DB_MemFile mem;
    CPersistentStore out(&mem, false);
    // The list announces one entry, and that entry is a DD_DragOffset, a readable object that is
    // data and no descriptor.
    out << static_cast<unsigned long>(1);
    const DD_DragOffset offset(3);
    out.StoreObject(&offset);
    out << static_cast<unsigned long>(0);

    mem.Reset();
    CPersistentStore in(&mem, false);
    DD_DragLevelDescriptorList list;
    EXPECT_THROW(list.Load(in), DB_Exception);
    // Nothing of the failed load may stay behind in the list.
    EXPECT_EQ(list.CountObjectDescriptor(), 0u);
}

TEST(DD_DragBmpList, a_path_met_twice_keeps_the_later_alternative_and_the_pairs_are_stored_in_path_order)
{
    DD_DragBmpList list;
    // b.png goes in first and again last. The later path replaces the earlier one, which leaves
    // two pairs, and a.png is stored in front despite the order of the calls.
    list.AddBmpPath(UT_String("b.png"), UT_String("/old/b.png"));
    list.AddBmpPath(UT_String("a.png"), UT_String("/cache/a.png"));
    list.AddBmpPath(UT_String("b.png"), UT_String("/cache/b.png"));
    list.SetSourcePath(UT_String("/lib/walk.qvx"));
    list.SetSourceTemplateId(UT_Id(12));
    ASSERT_EQ(list.GetBmpPaths().size(), 2u);
    EXPECT_EQ(list.GetBmpPaths().at(UT_String("b.png")), UT_String("/cache/b.png"));
    EXPECT_EQ(DD_DragBmpList().GetSourceTemplateId(), UT_Id(-1));

    DB_MemFile memory;
    {
        // The block ends the writing store before its bytes are looked at.
        CPersistentStore out(&memory, true);
        list.Store(out);
    }
    // Count, then a.png before b.png, then the source path.
    DB_MemFile expectedBytes;
    {
        CPersistentStore out(&expectedBytes, true);
        out << 2 << UT_String("a.png") << UT_String("/cache/a.png") << UT_String("b.png") << UT_String("/cache/b.png")
            << UT_String("/lib/walk.qvx");
    }
    // Equal lengths are asserted first, so that memcmp stays within both buffers.
    ASSERT_EQ(memory.GetLength(), expectedBytes.GetLength());
    EXPECT_EQ(std::memcmp(memory.GetBuffer(), expectedBytes.GetBuffer(), memory.GetLength()), 0);

    memory.Reset();
    CPersistentStore in(&memory, true);
    DD_DragBmpList back;
    // A leftover for Load to remove: the lists are equal only if it replaces the pairs instead of
    // adding to them.
    back.AddBmpPath(UT_String("stale.png"), UT_String("x"));
    back.Load(in);
    EXPECT_EQ(back.GetBitmapPathList(), list.GetBitmapPathList()) << "what was there before is gone";
    EXPECT_EQ(back.GetSourcePath(), UT_String("/lib/walk.qvx"));
    EXPECT_EQ(back.GetSourceTemplateId(), UT_Id(-1)) << "the template's identifier is not stored";
}

TEST(DD_DropMode, reverse_and_reflect_pair_the_write_and_delete_modes)
{
    struct Case
    {
        const char* name;
        int write, remove;
        bool extend, keyframes;
        int reversedWrite, reversedDelete, reflectedWrite, reflectedDelete;
    };
    // Insert is the mode that depends on the flags. Reverse turns it into overwrite (1 to 2)
    // unless extension is on; ReflectWrite turns it into drawings only (1 to 3), or into overwrite
    // when extension and key frames are both on. Drawings only reflects back to 1, while overwrite
    // and merge stay as they are. The unknown 7 becomes 1 under Reverse but passes through
    // ReflectWrite.
    const Case cases[] = {
        {"the defaults", 1, 1, false, false, 2, 0, 3, 0},
        {"insert with extension only", 1, 0, true, false, 1, 0, 3, 0},
        {"insert with extension and key frames", 1, 0, true, true, 1, 0, 2, 0},
        {"overwrite", 2, 1, false, false, 2, 1, 2, 1},
        {"drawings only", 3, 2, false, false, 3, 2, 1, 2},
        {"a merge already paired", 4, 3, false, false, 4, 3, 4, 3},
        {"an unknown write mode", 7, 0, false, false, 1, 0, 7, 0},
    };
    for (const Case& c : cases) {
        DD_DropMode mode;
        mode.SetWriteMode(c.write);
        mode.SetDeleteKind(c.remove);
        mode.SetFunction(DD_DropMode::eExposureExtension, c.extend);
        mode.SetFunction(DD_DropMode::eExposureRemainder, c.keyframes);
        // Each call fills a target of its own, so both results derive from the same unchanged
        // mode.
        DD_DropMode reversed, reflected;
        mode.Reverse(reversed);
        mode.ReflectWrite(reflected);
        EXPECT_EQ(reversed.GetWriteMode(), c.reversedWrite) << c.name;
        EXPECT_EQ(reversed.GetDeleteKind(), c.reversedDelete) << c.name;
        EXPECT_EQ(reflected.GetWriteMode(), c.reflectedWrite) << c.name;
        EXPECT_EQ(reflected.GetDeleteKind(), c.reflectedDelete) << c.name;
        EXPECT_EQ(reversed.IsAllPegFunctions(), mode.IsAllPegFunctions()) << c.name << ": the rest is copied";
    }
}
