#include "Service/Templates/QV_CatalogRootNode.h"

#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"

#include <gtest/gtest.h>

#include <memory>

TEST(QV_CatalogRootNode, round_trips_as_a_typed_object_with_id_100)
{
    QV_CatalogRootNode root(UT_String("Local"));
    DB_MemFile mem;
    CPersistentStore out(&mem, true);
    out.StoreObject(&root);
    ASSERT_GE(mem.GetLength(), 2u);
    EXPECT_EQ(mem.GetBuffer()[0], 100);
    EXPECT_EQ(mem.GetBuffer()[1], 0);
    CPersistentStore in(&mem, true);
    std::unique_ptr<CPersistentObjBase> read(in.LoadDynamic());
    auto* back = dynamic_cast<QV_CatalogRootNode*>(read.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetName(), UT_String("Local"));
}
