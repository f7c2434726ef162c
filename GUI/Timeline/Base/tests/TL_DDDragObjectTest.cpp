/*
 * Checks who owns what in the timeline's drag wrappers: a native drag object dies with its
 * wrapper, a descriptor passed by reference is merely pointed at, and a drag made from scene
 * levels yields a cell iterator adapter and no descriptor. A counting subclass of the native
 * object makes the deletion visible. The last test covers the list of object types, whose entries
 * are compared by the address of the static type objects.
 */
#include "GUI/Timeline/Base/TL_DDDragObject.h"
#include "Service/DragDrop/Cells/DD_CellItrDragAdapter.h"
#include "Service/DragDrop/DD_DragDescriptor.h"
#include "Service/DragDrop/DD_DragFileDescriptor.h"
#include "Service/DragDrop/DD_DragObject.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <gtest/gtest.h>

namespace {

// The counter belongs to the test body, so it can still be read after the object that raised it is
// gone.
struct CountedDragObject : DD_DragObject
{
    explicit CountedDragObject(int& d)
        : DD_DragObject(nullptr, new DD_DragVectorLevelDescriptor(1, true), nullptr, nullptr, 0)
        , deaths(d)
    {}
    ~CountedDragObject() override { ++deaths; }
    int& deaths;
};

} // namespace

TEST(TL_DDDragObject, owns_its_native_object_and_nothing_else)
{
    int deaths = 0;
    // Declared outside the block so that it outlives the wrapper that points at it.
    const DD_DragPegLevelDescriptor descriptor(1, true);
    {
        TL_DDDragObject described(descriptor);
        EXPECT_EQ(described.GetDescriptor(), &descriptor);
        EXPECT_EQ(described.GetNativeDragObject(), nullptr);
        EXPECT_EQ(described.GetAnimationSet(), nullptr);
    }
    {
        // Allocated with new because the wrapper takes it over and deletes it at the end of the
        // block.
        auto* native = new CountedDragObject(deaths);
        TL_DDDragObject owned(*native);
        EXPECT_EQ(owned.GetNativeDragObject(), native);
        EXPECT_EQ(owned.GetDescriptor(), native->GetDragObjectDescriptor());
        EXPECT_EQ(owned.GetDropReceiver(), nullptr);
    }
    EXPECT_EQ(deaths, 1);
}

TEST(TL_DDDragObject, a_selection_drag_holds_the_levels_and_no_descriptor)
{
    auto project = SceneTests::BuildProject("scene Main\nvector Walk: A A B\nvector Run: C _ D\n");
    CDopeSheetObj* scene = SceneTests::SceneNamed(*project, "Main");
    ASSERT_NE(scene, nullptr);
    const AS_COVisIdxCol levels{AS_COVisIdx(AS_COVisIdx::eGroup1, 0), AS_COVisIdx(AS_COVisIdx::eGroup1, 1)};
    TL_DDDragObject selection(*scene, *scene->GetSPCompositionOrder(), levels, 0, 2, project.get(), true);
    EXPECT_EQ(selection.GetDescriptor(), nullptr);
    EXPECT_EQ(selection.GetAnimationSet(), project.get());
    auto* cells = dynamic_cast<DD_CellItrDragAdapter*>(selection.GetNativeDragObject());
    ASSERT_NE(cells, nullptr);
    ASSERT_NE(cells->GetDescriptorList(), nullptr);
    // One descriptor for each of the two positions in levels, Walk at 0 and Run at 1.
    EXPECT_EQ(cells->GetDescriptorList()->CountObjectDescriptor(), 2u);
}

TEST(TL_DDDragObjectTypes, keeps_duplicates_in_order_and_copies_the_list)
{
    TL_DDDragObjectTypes types;
    types.AddObjectType(*DD_DragBitmapLevelDescriptor::s_pObjectType);
    types.AddObjectType(*DD_DragSoundFileDescriptor::s_pObjectType);
    // The bitmap type goes in a second time: the count of 3 below shows that duplicates stay.
    types.AddObjectType(*DD_DragBitmapLevelDescriptor::s_pObjectType);
    const TL_DDDragObjectTypes copy(types);
    ASSERT_EQ(copy.GetNumberOfObjectTypes(), 3);
    EXPECT_EQ(copy.GetDragObjectType(0), DD_DragBitmapLevelDescriptor::s_pObjectType);
    EXPECT_EQ(copy.GetDragObjectType(1), DD_DragSoundFileDescriptor::s_pObjectType);
    EXPECT_EQ(copy.GetDragObjectType(2), DD_DragBitmapLevelDescriptor::s_pObjectType);
    EXPECT_STREQ(copy.GetDragObjectType(1)->GetClassName(), "DD_DragSoundFileDescriptor");
}
