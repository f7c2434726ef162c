// The digest stream takes its bytes in blocks, over a memory stream straight
// from its memory and over other streams through its own blocks, with a
// worker thread on large passes. Whatever the path, the digest covers exactly
// the bytes read or written, in their order, and the inner stream ends up
// where the pass left it.

#include "PersistenceTestSupport.h"
#include "TestIdentity.h"

#include "Service/Persistence/DB_BufferFile.h"
#include "Service/Persistence/DB_Certificate.h"
#include "Service/Persistence/DB_DigestStream.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Persistence/DB_Signature.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <random>

namespace {

// A stream that lends no window, like a disk file.
class WindowlessStream : public DB_Stream
{
public:
    Bytes bytes;
    std::size_t position = 0;

    unsigned long Read(void* destination, unsigned long count) override
    {
        if (position + count > bytes.size())
            throw DB_Exception("windowless stream ran out");
        std::memcpy(destination, bytes.data() + position, count);
        position += count;
        return count;
    }
    unsigned long Write(const void* source, unsigned long count) override
    {
        const auto* b = static_cast<const std::uint8_t*>(source);
        bytes.insert(bytes.end(), b, b + count);
        return count;
    }
    UT_String GetStreamName() const override { return UT_String("windowless"); }
    bool IsEOF() override { return position >= bytes.size(); }
    void Reset() override { position = 0; }
    long long BytesLeft() override { return static_cast<long long>(bytes.size() - position); }
};

// A pass of values as an object stream writes them: mostly small ones, now
// and then a string or (when asked) a large block, from a fixed seed.
struct Pass
{
    std::vector<Bytes> values;
    Bytes all;

    Pass(std::size_t bytes, bool largeBlocks)
    {
        std::mt19937 random(7);
        while (all.size() < bytes) {
            const unsigned pick = random() % (largeBlocks ? 100 : 98);
            const std::size_t size = pick < 90   ? std::size_t(1) << (random() % 4)
                                     : pick < 98 ? 4 + random() % 60
                                                 : 70000 + random() % 100000;
            Bytes value(size);
            for (auto& b : value)
                b = static_cast<std::uint8_t>(random());
            all.insert(all.end(), value.begin(), value.end());
            values.push_back(std::move(value));
        }
    }

    void WriteTo(DB_Stream& stream) const
    {
        for (const Bytes& value : values)
            stream.PutBytes(value.data(), static_cast<unsigned long>(value.size()));
    }

    // True when every value comes back as written.
    bool ReadFrom(DB_Stream& stream) const
    {
        Bytes back;
        for (const Bytes& value : values) {
            back.resize(value.size());
            stream.GetBytes(back.data(), static_cast<unsigned long>(back.size()));
            if (back != value)
                return false;
        }
        return true;
    }
};

const Pass& SmallPass()
{
    static const Pass pass(5000, false);
    return pass;
}

// Large enough that the worker thread takes over.
const Pass& LargePass()
{
    static const Pass pass(3u << 20, true);
    return pass;
}

class DigestStreamTest : public ::testing::Test
{
protected:
    TestAnchorScope anchor;
    std::unique_ptr<DB_Certificate> signer{DB::CreateCert(TestIdentity::Get().identityPem.c_str())};

    std::string SignatureOf(const Bytes& bytes)
    {
        DB_Signature digest;
        digest.begin();
        digest.add(bytes.data(), bytes.size());
        std::string signature;
        EXPECT_TRUE(digest.sign(signer.get(), signature));
        return signature;
    }
};

} // namespace

TEST_F(DigestStreamTest, a_written_pass_reaches_the_inner_stream_whole_and_is_digested_in_order)
{
    for (const Pass* pass : {&SmallPass(), &LargePass()}) {
        SCOPED_TRACE(pass->all.size());
        DB_MemFile memory;
        WindowlessStream windowless;
        for (DB_Stream* inner : std::initializer_list<DB_Stream*>{&memory, &windowless}) {
            SCOPED_TRACE(inner->GetStreamName().utf8());
            DB_DigestStream digest(inner);
            pass->WriteTo(digest);
            std::string signature;
            ASSERT_TRUE(digest.sign(signer.get(), signature));
            EXPECT_EQ(signature, SignatureOf(pass->all));
        }
        EXPECT_EQ(BytesOf(memory), pass->all);
        EXPECT_EQ(windowless.bytes, pass->all);
        // The worker reads a large pass's bytes while the memory grows, so
        // they moved once into memory that stays; a small pass maps nothing.
        EXPECT_EQ(memory.KeepsItsBytesInPlace(), pass == &LargePass());
    }
}

TEST_F(DigestStreamTest, a_read_pass_gives_back_every_value_and_digests_exactly_what_was_read)
{
    for (const Pass* pass : {&SmallPass(), &LargePass()}) {
        SCOPED_TRACE(pass->all.size());
        const std::string signature = SignatureOf(pass->all);
        DB_MemFile memory;
        Append(memory, pass->all);
        DB_BufferFile buffer;
        buffer.SetBuffer(const_cast<std::uint8_t*>(pass->all.data()), static_cast<unsigned>(pass->all.size()), false);
        WindowlessStream windowless;
        windowless.bytes = pass->all;
        struct Case
        {
            const char* name;
            DB_Stream* inner;
            bool readAhead;
        };
        for (const Case& c :
             {Case{"memory file", &memory, false}, Case{"buffer file", &buffer, false},
              Case{"windowless, as asked", &windowless, false}, Case{"windowless, read ahead", &windowless, true}}) {
            SCOPED_TRACE(c.name);
            c.inner->Reset();
            DB_DigestStream digest(c.inner);
            if (c.readAhead)
                digest.SetReadAhead(pass->all.size());
            EXPECT_TRUE(pass->ReadFrom(digest));
            EXPECT_TRUE(digest.verifySignature(signer.get(), signature));
            EXPECT_EQ(c.inner->BytesLeft(), 0);
        }
    }
}

TEST_F(DigestStreamTest, a_pass_that_stops_early_leaves_the_inner_stream_where_it_stopped)
{
    const Bytes all = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const Bytes head(all.begin(), all.begin() + 6);
    const Bytes tail(all.begin() + 6, all.end());
    DB_MemFile memory;
    Append(memory, all);
    WindowlessStream windowless;
    windowless.bytes = all;
    for (DB_Stream* inner : std::initializer_list<DB_Stream*>{&memory, &windowless}) {
        SCOPED_TRACE(inner->GetStreamName().utf8());
        DB_DigestStream digest(inner);
        // Read ahead as far as the head goes, and no further.
        digest.SetReadAhead(head.size());
        Bytes back(head.size());
        digest.Read(back.data(), 1);
        digest.Read(back.data() + 1, 1); // a direct read smaller than the window takes no more
        EXPECT_EQ(back[2], 0);
        EXPECT_EQ(digest.BytesLeft(), static_cast<long long>(all.size()) - 2);
        digest.Read(back.data() + 2, static_cast<unsigned long>(head.size() - 2));
        EXPECT_EQ(back, head);
        EXPECT_TRUE(digest.verifySignature(signer.get(), SignatureOf(head)));
        Bytes rest(tail.size());
        inner->Read(rest.data(), static_cast<unsigned long>(rest.size()));
        EXPECT_EQ(rest, tail);
    }
}

TEST_F(DigestStreamTest, a_short_read_raises_the_inner_streams_own_error)
{
    DB_MemFile memory;
    Append(memory, {1, 2, 3});
    WindowlessStream windowless;
    windowless.bytes = {1, 2, 3};
    unsigned char out[8];
    {
        DB_DigestStream digest(&memory);
        digest.Read(out, 2);
        EXPECT_EQ(MessageOf([&] { digest.Read(out, 2); }), "End of file on mem file");
    }
    for (bool readAhead : {false, true}) {
        windowless.Reset();
        DB_DigestStream digest(&windowless);
        if (readAhead)
            digest.SetReadAhead(100);
        digest.Read(out, 2);
        EXPECT_EQ(MessageOf([&] { digest.Read(out, 2); }), "windowless stream ran out");
    }
}

TEST_F(DigestStreamTest, written_bytes_reach_a_windowless_stream_also_without_signing)
{
    WindowlessStream windowless;
    {
        DB_DigestStream digest(&windowless);
        SmallPass().WriteTo(digest);
        EXPECT_TRUE(windowless.bytes.size() < SmallPass().all.size()) << "written a block at a time";
    }
    EXPECT_EQ(windowless.bytes, SmallPass().all);
}

TEST_F(DigestStreamTest, reset_starts_the_digest_over_at_the_start_of_the_inner_stream)
{
    DB_MemFile memory;
    Append(memory, SmallPass().all);
    DB_DigestStream digest(&memory);
    unsigned char junk[100];
    digest.Read(junk, sizeof junk);
    digest.Reset();
    EXPECT_TRUE(SmallPass().ReadFrom(digest));
    EXPECT_TRUE(digest.verifySignature(signer.get(), SignatureOf(SmallPass().all)));
}
