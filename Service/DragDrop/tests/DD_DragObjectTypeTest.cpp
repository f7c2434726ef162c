/*
 * Checks the runtime types of drag objects, who owns the parts of a drag, the default drop options
 * and the registry behind loading and storing. Kind tests go through the static type tag of each
 * class, while the store goes through a repository that maps a name to an id and an id to a
 * factory. The drop mode test edits a configuration map shared by the whole process and clears its
 * entry again.
 */
#include "Service/DragDrop/DD_DragDescriptor.h"
#include "Service/DragDrop/DD_DragData.h"
#include "Service/DragDrop/DD_DragFileDescriptor.h"
#include "Service/DragDrop/DD_DragObject.h"
#include "Service/DragDrop/DD_DragObjectType.h"
#include "Service/DragDrop/DD_DropMode.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/CTypeInfoRepository.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <typeinfo>

TEST(DD_DragObjectType, tags_tell_a_descriptor_kind_and_its_ancestors)
{
    const DD_DragVectorLevelDescriptor vector(1, true);
    const DD_DragLevelDescriptorList list;
    // A tag answers for its class and all that derive from it: a level descriptor list passes as
    // an object descriptor list too, while vector and peg levels are siblings and do not match
    // each other.
    EXPECT_TRUE(DD_DragVectorLevelDescriptor::s_pObjectType->IsKindOf(vector));
    EXPECT_FALSE(DD_DragPegLevelDescriptor::s_pObjectType->IsKindOf(vector));
    EXPECT_TRUE(DD_DragLevelDescriptorList::s_pObjectType->IsKindOf(list));
    EXPECT_TRUE(DD_DragObjectDescriptorList::s_pObjectType->IsKindOf(list));
    EXPECT_FALSE(DD_DragLevelDescriptorList::s_pObjectType->IsKindOf(vector));
    EXPECT_NE(DD_DragSkeletonLevelDescriptor::s_pObjectType, DD_DragPegLevelDescriptor::s_pObjectType);
}

TEST(DD_DragObject, the_four_releases_hand_each_part_out)
{
    const unsigned char px[6] = {1, 2, 3, 4, 5, 6};
    // Six bytes for an image of 1 by 2 pixels at three bytes each: 1 * 2 * 3 = 6.
    const DD_DragObject::TemplateImageBufferStruct image(1, 2, 13, 6, px);
    auto* descriptor = new DD_DragVectorLevelDescriptor(1, true);
    // The data slot takes any persistent object at this point, even a descriptor list; the
    // constructor does not sort classes the way the payload reader does.
    auto* data = new DD_DragLevelDescriptorList;
    DD_DragObject object(data, descriptor, nullptr, &image, 0);
    // Each release passes ownership to the caller, so each result goes straight into a unique_ptr.
    // The image was given as the address of a local, so what comes out must be a separate heap
    // copy, and it is compared by value below. The bitmap list was null and comes out as null.
    std::unique_ptr<CPersistentObjBase> d(object.ReleaseDragDataObject());
    std::unique_ptr<DD_DragObjectDescriptor> r(object.ReleaseDragObjectDescriptor());
    std::unique_ptr<DD_DragBmpList> b(object.ReleaseDragBmpList());
    std::unique_ptr<DD_DragObject::TemplateImageBufferStruct> i(object.ReleaseTemplateImageBufferStruct());
    EXPECT_EQ(d.get(), data);
    EXPECT_EQ(r.get(), descriptor);
    EXPECT_EQ(b, nullptr);
    ASSERT_TRUE(i);
    EXPECT_EQ(*i, image);
    // Getters that return null show that the object has let go of its parts; if it kept them, they
    // would have two owners and be deleted twice.
    EXPECT_EQ(object.GetDragDataObject(), nullptr);
    EXPECT_EQ(object.GetDragObjectDescriptor(), nullptr);
    EXPECT_EQ(object.GetTemplateImage(), nullptr);
}

TEST(DD_DropMode, the_scene_planning_defaults_follow_core_flag_3)
{
    // Erasing the entry is not the same as setting it to false: an absent flag counts as on. The
    // erase also removes any value set earlier in the process.
    UT_CoreConfig::_boolConfigs.erase(UT_ConfigCore::eScenePlanningDropDefaults);
    const DD_DropMode absent = DD_DropMode::GetSPDefault();
    EXPECT_TRUE(absent.IsFunction(DD_DropMode::FunctionAt(13))) << "extend exposure, on when the flag is absent";
    EXPECT_TRUE(absent.IsFunction(DD_DropMode::FunctionAt(15))) << "key-frame mode";
    EXPECT_EQ(absent.GetWriteMode(), DD_DropMode::eOverwrite);

    // An explicit false turns both functions off, at positions 13 and 15.
    UT_CoreConfig::_boolConfigs[UT_ConfigCore::eScenePlanningDropDefaults] = false;
    const DD_DropMode off = DD_DropMode::GetSPDefault();
    EXPECT_FALSE(off.IsFunction(DD_DropMode::FunctionAt(13)));
    EXPECT_FALSE(off.IsFunction(DD_DropMode::FunctionAt(15)));
    // Puts the shared map back to the absent state for later tests. The checks above are EXPECT,
    // which carry on after a failure, so this line is still reached.
    UT_CoreConfig::_boolConfigs.erase(UT_ConfigCore::eScenePlanningDropDefaults);

    // The drop kinds are reached by name, in the stored order.
    DD_DropMode kinds;
    // All three kinds are set explicitly, so the result does not lean on the defaults.
    kinds.SetDrop(DD_DropMode::eCopy, false);
    kinds.SetDrop(DD_DropMode::eMove, true);
    kinds.SetDrop(DD_DropMode::eLink, false);
    EXPECT_FALSE(kinds.IsCopy());
    EXPECT_TRUE(kinds.IsMove());
    EXPECT_FALSE(kinds.IsLink());
    // Move is the only kind switched on, so a true answer at index 1 pins move to that place in
    // the stored order.
    EXPECT_TRUE(kinds.IsDrop(1));
}

TEST(DD_DragRegistry, each_of_the_31_ids_stores_and_loads_back_as_its_class_under_its_name)
{
    const struct
    {
        unsigned short id;
        const char* name;
    } table[] = {
        {50, "DragDataStore"}, {51, "DragFrame"}, {52, "DragSequence"}, {53, "DragVectorLevelDescriptor"},
        {54, "DragBitmapLevelDescriptor"}, {55, "DragSoundLevelDescriptor"}, {56, "DragLevelDescriptorList"},
        {57, "DragTemplateFileDescriptor"}, {58, "DragSoundFileDescriptor"}, {59, "DragImageFileDescriptor"},
        {60, "DragMovieFileDescriptor"}, {61, "DragLevelDescriptor"}, {62, "DragLevel"},
        {63, "DragPegLevelDescriptor"}, {64, "DragCameraLevelDescriptor"}, {65, "DragMediaLinkLevelDescriptor"},
        {66, "DragLevelList"}, {67, "DragObjectDescriptor"}, {68, "DragObjectDescriptorList"},
        {69, "DragFileDescriptor"}, {70, "DragObjectDataList"}, {71, "DragFile"},
        {72, "DragEffectLevelDescriptor"}, {73, "DragParamGroupLevelDescriptor"},
        {74, "DD_DragCatalogFileDescriptor"}, {75, "DragOffset"}, {76, "DD_DragExternalFileDescriptor"},
        {77, "DragBmpList"}, {78, "DragPageLevelDescriptor"}, {79, "DragSkeletonLevelDescriptor"},
        {80, "DragBoneLevelDescriptor"},
    };
    // Ids run without a gap from 50 to 80, which makes 80 - 50 + 1 = 31 entries. The names are the
    // registered strings, not the C++ class names: only 74 and 76 carry the DD_ prefix.
    ASSERT_EQ(std::size(table), 31u);
    for (const auto& entry : table) {
        SCOPED_TRACE(entry.name);
        // Both directions are checked: the name has to lead to the id, and the id to a factory
        // that can make the object.
        const auto named = CTypeInfoRepository::GetNameToIdCol().find(entry.name);
        ASSERT_NE(named, CTypeInfoRepository::GetNameToIdCol().end());
        EXPECT_EQ(named->second, entry.id);
        const auto factory = CTypeInfoRepository::GetIdCol().find(entry.id);
        ASSERT_NE(factory, CTypeInfoRepository::GetIdCol().end());
        // The factory makes an object with default contents, so every class must be able to store
        // and load itself in that state.
        const std::unique_ptr<CPersistentObjBase> made(factory->second->CreateObject());
        ASSERT_NE(made, nullptr);
        DB_MemFile memory;
        {
            // The inner scope ends the writer before the memory file is reset and read.
            CPersistentStore out(&memory, true);
            out.StoreObject(made.get());
        }
        memory.Reset();
        CPersistentStore in(&memory, true);
        const std::unique_ptr<CPersistentObjBase> back(in.LoadDynamic());
        ASSERT_NE(back, nullptr);
        // typeid on the dereferenced pointers compares the dynamic classes, so a record that loads
        // as a base or sibling class fails.
        EXPECT_EQ(typeid(*back), typeid(*made));
        // Bytes left over would mean that a class reads fewer fields than it writes, which would
        // shift everything stored after it.
        EXPECT_EQ(memory.BytesLeft(), 0) << "the record reads whole";
    }
}
