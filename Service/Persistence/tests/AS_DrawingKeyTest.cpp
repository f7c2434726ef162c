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
    ReadKeyBytes(
        Bytes(want.begin(), want.begin() + 12), [&](CPersistentStore& s) { old.Load(s); }, 58);
    EXPECT_EQ(old, AS_DrawingKey(3, 2001, 1002));
    EXPECT_TRUE(TruncationsAccepted(want, [](CPersistentStore& s) {
                    AS_DrawingKey k;
                    k.Load(s);
                }).empty());
}
