#include "Service/DragDrop/DD_DragDescriptor.h"
#include "Service/DragDrop/DD_DragFileDescriptor.h"
#include "Service/DragDrop/DD_DragObjectType.h"

#include <gtest/gtest.h>

TEST(DD_DragObjectType, tags_tell_a_descriptor_kind_and_its_ancestors)
{
    const DD_DragVectorLevelDescriptor vector(1, true);
    const DD_DragLevelDescriptorList list;
    EXPECT_TRUE(DD_DragVectorLevelDescriptor::s_pObjectType->IsKindOf(vector));
    EXPECT_FALSE(DD_DragPegLevelDescriptor::s_pObjectType->IsKindOf(vector));
    EXPECT_TRUE(DD_DragLevelDescriptorList::s_pObjectType->IsKindOf(list));
    EXPECT_TRUE(DD_DragObjectDescriptorList::s_pObjectType->IsKindOf(list));
    EXPECT_FALSE(DD_DragLevelDescriptorList::s_pObjectType->IsKindOf(vector));
    EXPECT_NE(DD_DragSkeletonLevelDescriptor::s_pObjectType, DD_DragPegLevelDescriptor::s_pObjectType);
}
