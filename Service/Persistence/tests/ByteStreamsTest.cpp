#include "PersistenceTestSupport.h"

#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_BufferFile.h"
#include "Service/Persistence/DB_ByteVectorFile.h"
#include "Service/Persistence/DB_DigestStream.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_MemFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

TEST(DB_MemFile, reads_exactly_to_the_end_and_refuses_one_byte_more_without_moving)
{
    DB_MemFile mem;
    Append(mem, {1, 2, 3});
    unsigned char out[4] = {};
    mem.Read(out, 3);
    EXPECT_EQ(Bytes(out, out + 3), (Bytes{1, 2, 3}));
    EXPECT_TRUE(mem.IsEOF());
    mem.Reset();
    mem.Read(out, 2);
    EXPECT_EQ(MessageOf([&] { mem.Read(out, 2); }), "End of file on mem file");
    EXPECT_EQ(mem.GetPos(), 2u);
}

TEST(DB_MemFile, appends_writes_after_a_partial_read_and_reset_reads_from_the_first_byte)
{
    DB_MemFile mem;
    Append(mem, {1, 2});
    unsigned char b = 0;
    mem.Read(&b, 1);
    Append(mem, {3});
    EXPECT_EQ(BytesOf(mem), (Bytes{1, 2, 3}));
    mem.Read(&b, 1);
    EXPECT_EQ(b, 2);
    mem.Reset();
    mem.Read(&b, 1);
    EXPECT_EQ(b, 1);
}

// Values of the object stream go through the file's window; its length and
// read position must follow them, also when reads and writes alternate.
TEST(DB_MemFile, values_through_the_window_count_in_its_length_and_read_position)
{
    DB_MemFile mem;
    CPersistentStore store(&mem, false);
    store << 1 << 2;
    int value = 0;
    store >> value;
    EXPECT_EQ(value, 1);
    store << 3;
    EXPECT_EQ(mem.GetLength(), 12u);
    EXPECT_EQ(mem.GetPos(), 4u);
    EXPECT_EQ(mem.BytesLeft(), 8);
    store >> value;
    EXPECT_EQ(value, 2);
    store >> value;
    EXPECT_EQ(value, 3) << "a value written after the last read is readable";
    EXPECT_TRUE(mem.IsEOF());
    EXPECT_EQ(MessageOf([&] { store >> value; }), "End of file on mem file");
    mem.Reset();
    store >> value;
    EXPECT_EQ(value, 1);
}

TEST(DB_MemFile, grows_by_4096_first_then_doubles_or_takes_what_a_large_write_needs)
{
    DB_MemFile small;
    Append(small, Bytes(10, 7));
    EXPECT_EQ(small.GetCapacity(), 4096u);
    Append(small, Bytes(4090, 7));
    EXPECT_EQ(small.GetCapacity(), 8192u);

    DB_MemFile large;
    Append(large, Bytes(5000, 7));
    EXPECT_EQ(large.GetCapacity(), 5000u);
}

TEST(DB_MemFile, assign_holds_exactly_the_bytes_and_clear_keeps_the_room)
{
    DB_MemFile mem;
    Append(mem, Bytes(10, 7));
    const Bytes bytes{1, 2, 3};
    mem.Assign(bytes.data(), 3);
    EXPECT_EQ(mem.GetLength(), 3u);
    EXPECT_EQ(mem.GetCapacity(), 3u) << "no growth step";
    EXPECT_EQ(mem.GetPos(), 0u);
    unsigned char out[3] = {};
    EXPECT_EQ(mem.Read(out, 3), 3ul);
    EXPECT_EQ(Bytes(out, out + 3), bytes);
    Append(mem, {4});
    EXPECT_EQ(mem.GetLength(), 4u) << "writes append after them";

    mem.Clear();
    EXPECT_EQ(mem.GetLength(), 0u);
    EXPECT_EQ(mem.GetPos(), 0u);
    EXPECT_GE(mem.GetCapacity(), 4u);
    Append(mem, {9});
    EXPECT_EQ(mem.GetBuffer()[0], 9);

    DB_MemFile none;
    none.Assign(nullptr, 0);
    EXPECT_EQ(none.GetLength(), 0u);
    EXPECT_TRUE(none.IsEOF());
}

// Past a few megabytes the buffer moves to a mapping of its own and grows
// by remapping: every byte and the read position must survive each move,
// and loading over such a buffer must give it back cleanly.
TEST(DB_MemFile, keeps_every_byte_and_the_read_position_while_growing_to_many_megabytes)
{
    Bytes expected;
    DB_MemFile mem;
    std::uint32_t readPos = 0;
    for (int piece = 0; piece < 14; ++piece) {
        Bytes bytes(777'777);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<std::uint8_t>((i * 131 + piece * 7) >> 3);
        Append(mem, bytes);
        expected.insert(expected.end(), bytes.begin(), bytes.end());
        std::uint8_t b = 0;
        mem.Read(&b, 1);
        EXPECT_EQ(b, expected[readPos]);
        ++readPos;
        ASSERT_EQ(mem.GetPos(), readPos);
    }
    EXPECT_GE(mem.GetCapacity(), expected.size());
    EXPECT_EQ(BytesOf(mem), expected);

    DB_MemFile copy;
    {
        CPersistentStore out(&copy, false);
        mem.Store(out);
    }
    DB_MemFile into;
    Append(into, Bytes(9'000'000, 5));
    CPersistentStore in(&copy, false);
    into.Load(in);
    EXPECT_EQ(BytesOf(into), expected);
    EXPECT_EQ(into.GetPos(), 0u);
    Append(into, {9});
    EXPECT_EQ(into.GetLength(), expected.size() + 1);
}

// The digest of a signed file reads a large memory file's bytes while
// values are still being written: past a few megabytes the bytes must not
// move as the buffer grows.
TEST(DB_MemFile, a_large_buffer_grows_where_it_stands)
{
    DB_MemFile mem;
    Append(mem, Bytes(1000, 3));
    EXPECT_FALSE(mem.KeepsItsBytesInPlace()) << "a small buffer is an ordinary block";
    Append(mem, Bytes(6'000'000, 4));
    ASSERT_TRUE(mem.KeepsItsBytesInPlace());
    const unsigned char* at = mem.GetBuffer();
    for (int i = 0; i < 6; ++i)
        Append(mem, Bytes(7'000'000, std::uint8_t(5 + i)));
    EXPECT_EQ(mem.GetBuffer(), at);
    EXPECT_EQ(mem.GetLength(), 1000u + 6'000'000u + 42'000'000u);
    EXPECT_EQ(mem.GetBuffer()[999], 3);
    EXPECT_EQ(mem.GetBuffer()[1000], 4);
    EXPECT_EQ(mem.GetBuffer()[mem.GetLength() - 1], 10);
}

// A reader of a small buffer's bytes on another thread asks it to keep them
// in place: they move once, with the read position, and stay from then on.
TEST(DB_MemFile, a_small_buffer_asked_to_keep_its_bytes_in_place_moves_them_once)
{
    DB_MemFile mem;
    Bytes first(1000);
    for (std::size_t i = 0; i < first.size(); ++i)
        first[i] = static_cast<std::uint8_t>(i);
    Append(mem, first);
    unsigned char head[10];
    mem.GetBytes(head, sizeof head);
    mem.KeepBytesInPlace();
    ASSERT_TRUE(mem.KeepsItsBytesInPlace());
    const unsigned char* at = mem.GetBuffer();
    Append(mem, Bytes(3'000'000, 4));
    EXPECT_EQ(mem.GetBuffer(), at);
    EXPECT_EQ(mem.GetLength(), 3'001'000u);
    EXPECT_EQ(mem.GetPos(), 10u);
    EXPECT_EQ(Bytes(mem.GetBuffer(), mem.GetBuffer() + 1000), first);
    EXPECT_EQ(mem.GetBuffer()[mem.GetLength() - 1], 4);
}

// A writer that knows its size takes the room once: what was written stays,
// the read position too, and the writes that follow neither move the bytes
// nor grow the buffer again.
TEST(DB_MemFile, reserving_takes_the_room_once_and_keeps_what_was_written)
{
    for (const std::uint32_t more : {3000u, 6'000'000u}) {
        SCOPED_TRACE(more);
        DB_MemFile mem;
        Append(mem, Bytes(100, 1));
        std::uint8_t b = 0;
        mem.Read(&b, 1);
        mem.Reserve(more);
        EXPECT_GE(mem.GetCapacity(), 100 + more);
        const std::uint32_t capacity = mem.GetCapacity();
        const unsigned char* at = mem.GetBuffer();
        Append(mem, Bytes(more, 2));
        EXPECT_EQ(mem.GetBuffer(), at);
        EXPECT_EQ(mem.GetCapacity(), capacity);
        EXPECT_EQ(mem.GetPos(), 1u);
        ASSERT_EQ(mem.GetLength(), 100 + more);
        EXPECT_EQ(mem.GetBuffer()[99], 1);
        EXPECT_EQ(mem.GetBuffer()[100], 2);
        mem.Reserve(10); // room enough already: nothing changes
        EXPECT_EQ(mem.GetCapacity(), capacity);
    }
    DB_MemFile huge;
    huge.Reserve(0x1'0000'0000ull); // more than a memory file holds: left to the writes
    EXPECT_EQ(huge.GetCapacity(), 0u);
}

// A large buffer given up serves the next one: that one holds exactly its
// own bytes, grows past the old one's size and, beside another large one,
// neither shares the other's memory.
TEST(DB_MemFile, a_large_buffer_given_up_serves_the_next_with_its_own_bytes)
{
    {
        DB_MemFile first;
        Append(first, Bytes(9'000'000, 1));
        ASSERT_TRUE(first.KeepsItsBytesInPlace());
    }
    DB_MemFile next;
    Append(next, Bytes(5'000'000, 2));
    ASSERT_TRUE(next.KeepsItsBytesInPlace());
    EXPECT_EQ(BytesOf(next), Bytes(5'000'000, 2));
    DB_MemFile beside;
    Append(beside, Bytes(5'000'000, 3));
    EXPECT_GE(std::abs(beside.GetBuffer() - next.GetBuffer()), 5'000'000);
    Append(next, Bytes(8'000'000, 4));
    Bytes expected(5'000'000, 2);
    expected.insert(expected.end(), 8'000'000, 4);
    EXPECT_EQ(BytesOf(next), expected);
    EXPECT_EQ(BytesOf(beside), Bytes(5'000'000, 3));
}

TEST(DB_MemFile, seek_has_no_effect_and_its_name_is_memory_file)
{
    DB_MemFile mem;
    Append(mem, {1, 2, 3});
    mem.Seek(2);
    EXPECT_EQ(mem.Pos(), 0);
    EXPECT_EQ(mem.GetStreamName(), UT_String("<memory file>"));
}

TEST(DB_MemFile, refuses_a_write_that_would_pass_four_gigabytes)
{
    DB_MemFile mem;
    Append(mem, {1});
    unsigned char b = 0;
    EXPECT_EQ(MessageOf([&] { mem.Write(&b, 0xFFFFFFFFul); }), "Unable to write to mem file");
    EXPECT_EQ(mem.GetLength(), 1u);
}

// The same writes, through the object stream's values and buffers, into a
// memory file and a byte vector: the vector holds the memory file's bytes.
TEST(DB_ByteVectorFile, holds_what_a_memory_file_holds_and_gives_it_away)
{
    DB_MemFile mem;
    DB_ByteVectorFile vector;
    const std::vector<unsigned char> block(300000, 0x5a);
    for (DB_Stream* stream : {static_cast<DB_Stream*>(&mem), static_cast<DB_Stream*>(&vector)}) {
        CPersistentStore store(stream, true);
        store << 1 << std::string("walk") << 2.5;
        for (int i = 0; i < 100; ++i) // past the first room, value by value
            store << i;
        store.StoreBuffer(block.data(), static_cast<unsigned>(block.size()));
        stream->Reserve(1000);
        store << 7;
    }
    EXPECT_EQ(vector.Pos(), long(mem.GetLength()));
    const unsigned char* bytes = nullptr;
    unsigned long long length = 0;
    ASSERT_TRUE(vector.WrittenBytes(bytes, length));
    EXPECT_EQ(length, mem.GetLength());
    vector.Reserve(1u << 20);
    const unsigned char* reserved = nullptr;
    vector.WrittenBytes(reserved, length);
    const unsigned char nine = 9;
    vector.Write(&nine, 1);
    const unsigned char* after = nullptr;
    vector.WrittenBytes(after, length);
    EXPECT_EQ(after, reserved) << "written into the room reserved, where it stands";
    Append(mem, {9});
    const std::vector<unsigned char> taken = vector.Take();
    EXPECT_EQ(taken, BytesOf(mem));
    EXPECT_EQ(vector.Pos(), 0);
    unsigned char b = 0;
    EXPECT_EQ(MessageOf([&] { vector.Read(&b, 1); }), "Read paste end of file");
    vector.Write(&b, 1);
    EXPECT_EQ(MessageOf([&] { vector.Write(&b, 0xFFFFFFFFul); }), "Unable to write to mem file");
    EXPECT_EQ(vector.Pos(), 1);
}

TEST(DB_BufferFile, reads_to_the_end_refuses_more_and_ignores_writes)
{
    auto* block = new unsigned char[3]{4, 5, 6};
    DB_BufferFile buffer;
    buffer.SetBuffer(block, 3, true);
    unsigned char out[3];
    buffer.Read(out, 3);
    EXPECT_TRUE(buffer.IsEOF());
    EXPECT_EQ(MessageOf([&] { buffer.Read(out, 1); }), "Read paste end of file");
    EXPECT_EQ(buffer.Pos(), 3);
    buffer.Write(out, 3);
    EXPECT_EQ(buffer.Size(), 3);
    EXPECT_EQ(buffer.GetStreamName(), UT_String("<buffer file>"));
}

TEST(DB_BufferFile, seeks_without_a_bounds_check_and_compares_positions_in_64_bits)
{
    unsigned char block[4] = {1, 2, 3, 4};
    DB_BufferFile buffer;
    buffer.SetBuffer(block, 4, false);
    buffer.Seek(3);
    EXPECT_EQ(buffer.Pos(), 3);
    buffer.Seek(10);
    EXPECT_EQ(buffer.Pos(), 13);
    EXPECT_TRUE(buffer.IsEOF());
    buffer.Reset();
    buffer.Seek(2);
    unsigned char out[4];
    // 2 + 0xFFFFFFFF wraps to 1 in 32 bits, which would pass a 32-bit check.
    EXPECT_EQ(MessageOf([&] { buffer.Read(out, 0xFFFFFFFFul); }), "Read paste end of file");
}

TEST(DB_BufferFile, reads_through_the_window_keep_the_position_that_seek_and_bytes_left_see)
{
    unsigned char block[8] = {1, 0, 0, 0, 2, 0, 0, 0};
    DB_BufferFile buffer;
    buffer.SetBuffer(block, 8, false);
    CPersistentStore store(&buffer, false);
    int value = 0;
    store >> value;
    EXPECT_EQ(value, 1);
    EXPECT_EQ(buffer.Pos(), 4);
    EXPECT_EQ(buffer.BytesLeft(), 4);
    buffer.Seek(-4);
    store >> value;
    EXPECT_EQ(value, 1);
    buffer.Seek(20);
    EXPECT_EQ(buffer.Pos(), 24);
    EXPECT_EQ(buffer.BytesLeft(), 0);
    EXPECT_EQ(MessageOf([&] { store >> value; }), "Read paste end of file");
    buffer.Seek(-20);
    store >> value;
    EXPECT_EQ(value, 2) << "back inside the block, the window reads again";
}

TEST(DB_DigestStream, reports_the_inner_end_of_file_and_name)
{
    DB_MemFile mem;
    Append(mem, {1});
    DB_DigestStream digest(&mem);
    EXPECT_EQ(digest.GetStreamName(), UT_String("Digest <memory file>"));
    EXPECT_FALSE(digest.IsEOF());
    unsigned char b;
    digest.Read(&b, 1);
    EXPECT_TRUE(digest.IsEOF());
}

TEST(DB_Exception, keeps_its_own_text_when_another_exception_is_asked)
{
    DB_Exception first("first message");
    const char* text = first.what();
    DB_Exception second(UT_String("second"));
    (void)second.what();
    EXPECT_STREQ(text, "first message");
    EXPECT_EQ(first.GetMessage(), UT_String("first message"));
}

TEST(DB_Exception, takes_each_byte_of_an_8_bit_text_as_one_unit)
{
    DB_Exception e("a\xE9");
    EXPECT_EQ(e.GetMessage(), UT_String(u"a\u00E9"));
}
