/*
 * Checks the stored form of a drawing key, field by field and across file versions. One helper
 * returns the bytes that a callback writes through a store, the other hands given bytes to a
 * callback that reads them at a chosen version. The tests pass bytes from the first to the second,
 * so a writer and a reader that disagree on a version's fields show up as a wrong key or a shifted
 * next field.
 */
#include "Service/Persistence/AS_DrawingKey.h"

#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "TestSupport/Persistence/CvnTestBytes.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

Bytes KeyBytes(const std::function<void(CPersistentStore&)>& write)
{
    DB_MemFile mem;
    CPersistentStore store(&mem, false);
    write(store);
    return BytesOf(mem);
}

void ReadKeyBytes(const Bytes& bytes, const std::function<void(CPersistentStore&)>& read, int version = 76)
{
    DB_MemFile mem;
    Append(mem, bytes);
    CPersistentStore store(&mem, false);
    // Has to come before the callback: the load picks its fields by the store's version.
    store.SetFileVersion(version);
    read(store);
}

} // namespace

TEST(AS_DrawingKey, reads_only_the_fields_its_version_has)
{
    const AS_DrawingKey key(3, 2001, 1002, UT_Id::FromInt64(77), 5);
    Bytes want;
    appendLE(want, 3, 4);
    appendLE(want, 2001, 4);
    appendLE(want, 1002, 4);
    appendLE(want, 77, 8);
    appendLE(want, 5, 4);
    const Bytes stored = KeyBytes([&](CPersistentStore& s) { key.Store(s); });
    EXPECT_EQ(stored, want);
    AS_DrawingKey back;
    ReadKeyBytes(stored, [&](CPersistentStore& s) { back.Load(s); });
    EXPECT_EQ(back, key);

    AS_DrawingKey old;
    // The first 12 bytes are the three 4-byte numbers. At version 58 the load must stop there and
    // leave the rest as the three-argument constructor sets it.
    ReadKeyBytes(
        Bytes(want.begin(), want.begin() + 12), [&](CPersistentStore& s) { old.Load(s); }, 58);
    EXPECT_EQ(old, AS_DrawingKey(3, 2001, 1002));
    EXPECT_TRUE(TruncationsAccepted(want, [](CPersistentStore& s) {
                    AS_DrawingKey k;
                    k.Load(s);
                }).empty());
}

TEST(AS_DrawingKey, a_key_stored_at_an_older_version_holds_what_that_version_reads_back)
{
    // A scissor's selection stored at version 63 once carried the sub-key,
    // which a reader of 63 does not take: the next field read it.
    const AS_DrawingKey key(3, 2001, 1002, UT_Id::FromInt64(77), 5);
    struct Case
    {
        int version;
        // Bytes of the key alone: 12 for three 4-byte numbers, 20 with the 8-byte id, 24 with the
        // last 4-byte number.
        std::size_t size;
        AS_DrawingKey back;
    } cases[] = {
        {58, 12, AS_DrawingKey(3, 2001, 1002)},
        {63, 20, AS_DrawingKey(3, 2001, 1002, UT_Id::FromInt64(77))},
        {76, 24, key},
    };
    for (const Case& c : cases) {
        const Bytes stored = KeyBytes([&](CPersistentStore& s) {
            s.SetFileVersion(c.version);
            key.Store(s);
            s << std::int32_t(0x5EED); // what follows the key
        });
        // The 4 is the value written after the key: at version 63, 20 + 4 = 24 bytes.
        EXPECT_EQ(stored.size(), c.size + 4) << c.version;
        AS_DrawingKey back;
        std::int32_t after = 0;
        ReadKeyBytes(stored, [&](CPersistentStore& s) { back.Load(s); s >> after; }, c.version);
        EXPECT_EQ(back, c.back) << c.version;
        EXPECT_EQ(after, 0x5EED) << c.version << ": the field after the key reads as written";
    }
}
