/*
 * Checks that a library root stored as a typed object comes back as the same class with its name,
 * and that a load which is refused leaves the name of the object being loaded alone.
 */
#include "Service/Templates/QV_CatalogRootNode.h"

#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "TestSupport/Persistence/CvnTestBytes.h"

#include <gtest/gtest.h>

#include <memory>

TEST(QV_CatalogRootNode, round_trips_as_a_typed_object_with_id_100)
{
    QV_CatalogRootNode root(UT_String("Local"));
    DB_MemFile mem;
    CPersistentStore out(&mem, true);
    out.StoreObject(&root);
    ASSERT_GE(mem.GetLength(), 2u);
    // The stream opens with the type id in two bytes, low byte first: 100 is stored as 100, 0.
    EXPECT_EQ(mem.GetBuffer()[0], 100);
    EXPECT_EQ(mem.GetBuffer()[1], 0);
    CPersistentStore in(&mem, true);
    std::unique_ptr<CPersistentObjBase> read(in.LoadDynamic());
    auto* back = dynamic_cast<QV_CatalogRootNode*>(read.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetName(), UT_String("Local"));
}

TEST(QV_CatalogRootNode, a_short_stream_or_another_kind_is_refused_and_keeps_the_name)
{
    QV_CatalogRootNode stored(UT_String("Local"));
    DB_MemFile mem;
    CPersistentStore out(&mem, true);
    out.StoreObject(&stored);

    QV_CatalogRootNode target(UT_String("Kept"));
    const auto read = [&](CPersistentStore& store) { store.LoadObject(&target); };
    EXPECT_EQ(TruncationsAccepted(BytesOf(mem), read), std::vector<std::size_t>{});

    Bytes otherKind = BytesOf(mem);
    // Just the low byte of the type id changes, 100 to 101; the rest stays intact, so the refusal
    // comes from the kind.
    otherKind[0] = 101;
    DB_MemFile bad;
    Append(bad, otherKind);
    CPersistentStore in(&bad, false);
    EXPECT_EQ(MessageOf([&] { read(in); }), "Unexpected data found while reading <memory file>.\n[E1025]");
    // The same target also went through the truncated loads above, so this covers them too.
    EXPECT_EQ(target.GetName(), UT_String("Kept"));
}
