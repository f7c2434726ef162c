/*
 * Turns the description of dragged levels into stored records and back, and works out its frame
 * area and compare codes. A level keeps its ranges as a flat run of gap and length values; the
 * level list adds a run of its own for columns, and both go through the same two helpers. A list
 * creates its entries by stored type when it loads, and deletes just those flagged as owned.
 */
#include "Service/DragDrop/DD_DragDescriptor.h"

#include "Service/DragDrop/DD_NestingGuard.h"

#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/CTypeInfoRepository.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_Messages.h"

#include <algorithm>
#include <memory>

// These ids identify the classes in stored records, and the ones given as plain numbers repeat
// kTypeId from the header, so the two must stay equal.
CVN_REGISTER_STORED_CLASS(DD_DragObjectDescriptor, "DragObjectDescriptor", DD_DragObjectDescriptor::kTypeId)
CVN_REGISTER_STORED_CLASS(DD_DragLevelDescriptor, "DragLevelDescriptor", DD_DragLevelDescriptor::kTypeId)
CVN_REGISTER_STORED_CLASS(DD_DragVectorLevelDescriptor, "DragVectorLevelDescriptor", 53)
CVN_REGISTER_STORED_CLASS(DD_DragBitmapLevelDescriptor, "DragBitmapLevelDescriptor", 54)
CVN_REGISTER_STORED_CLASS(DD_DragSoundLevelDescriptor, "DragSoundLevelDescriptor", 55)
CVN_REGISTER_STORED_CLASS(DD_DragPegLevelDescriptor, "DragPegLevelDescriptor", 63)
CVN_REGISTER_STORED_CLASS(DD_DragCameraLevelDescriptor, "DragCameraLevelDescriptor", 64)
CVN_REGISTER_STORED_CLASS(DD_DragMediaLinkLevelDescriptor, "DragMediaLinkLevelDescriptor", 65)
CVN_REGISTER_STORED_CLASS(DD_DragEffectLevelDescriptor, "DragEffectLevelDescriptor", 72)
CVN_REGISTER_STORED_CLASS(DD_DragParamGroupLevelDescriptor, "DragParamGroupLevelDescriptor", 73)
CVN_REGISTER_STORED_CLASS(DD_DragPageLevelDescriptor, "DragPageLevelDescriptor", 78)
CVN_REGISTER_STORED_CLASS(DD_DragSkeletonLevelDescriptor, "DragSkeletonLevelDescriptor", 79)
CVN_REGISTER_STORED_CLASS(DD_DragBoneLevelDescriptor, "DragBoneLevelDescriptor", 80)
CVN_REGISTER_STORED_CLASS(DD_DragObjectDescriptorList, "DragObjectDescriptorList", DD_DragObjectDescriptorList::kTypeId)
CVN_REGISTER_STORED_CLASS(DD_DragLevelDescriptorList, "DragLevelDescriptorList", DD_DragLevelDescriptorList::kTypeId)

namespace {

void StoreLongs(CPersistentStore& store, const std::vector<long>& values)
{
    store << static_cast<unsigned long>(values.size());
    for (long v : values)
        store << v;
}

std::vector<long> LoadLongs(CPersistentStore& store)
{
    int count = 0;
    store >> count;
    std::vector<long> values;
    if (count <= 0)
        return values;
    // Tests the count against four bytes a value before the resize, so that a damaged count cannot
    // ask for a huge vector.
    store.CheckBytesLeft(4ull * unsigned(count));
    values.resize(std::size_t(count));
    for (long& v : values)
        store >> v;
    return values;
}

} // namespace

void DD_DragLevelDescriptor::Store(CPersistentStore& store) const
{
    store << m_depth;
    StoreLongs(store, m_sequences);
    if (store.GetFileVersion() >= kVersionVisible)
        store << m_visible;
    if (store.GetFileVersion() >= kVersionNote)
        store << m_note;
}

void DD_DragLevelDescriptor::Load(CPersistentStore& store)
{
    int depth = 0;
    store >> depth;
    std::vector<long> sequences = LoadLongs(store);
    // A record older than version 57 has no flag and reads as visible, though a default-made
    // descriptor is not. Everything is read into locals first, so a read that throws leaves the
    // descriptor as it was.
    bool visible = true;
    bool note = false;
    if (store.GetFileVersion() >= kVersionVisible)
        store >> visible;
    if (store.GetFileVersion() >= kVersionNote)
        store >> note;
    m_depth = depth;
    m_sequences = std::move(sequences);
    m_visible = visible;
    m_note = note;
}

void DD_DragLevelDescriptor::AddSequence(long gap, long length)
{
    m_sequences.push_back(gap);
    m_sequences.push_back(length);
}

// Adds up all gaps and lengths before the range, then its own gap. With the values 3, 2, 4, 1,
// range 0 has start 3 and length 2, and range 1 has start 3 + 2 + 4 = 9 and length 1. The index
// must be below CountSequences().
void DD_DragLevelDescriptor::GetSequence(unsigned index, long& start, long& length) const
{
    start = 0;
    for (unsigned k = 0; k < 2 * index; ++k)
        start += m_sequences[k];
    start += m_sequences[2 * index];
    length = m_sequences[2 * index + 1];
}

DD_DragObjectDescriptorList::~DD_DragObjectDescriptorList()
{
    Clear();
}

void DD_DragObjectDescriptorList::Clear()
{
    for (std::size_t i = 0; i < m_descriptors.size(); ++i)
        if (m_owned[i])
            delete m_descriptors[i];
    m_descriptors.clear();
    m_owned.clear();
}

void DD_DragObjectDescriptorList::AddObjectDescriptor(DD_DragObjectDescriptor* descriptor, bool owned)
{
    m_descriptors.push_back(descriptor);
    m_owned.push_back(owned);
}

// After a change to false the entry stays in the list, but the list no longer deletes it.
DD_DragObjectDescriptor* DD_DragObjectDescriptorList::ChangeOwnership(unsigned index, bool owned)
{
    m_owned[index] = owned;
    return m_descriptors[index];
}

void DD_DragObjectDescriptorList::Store(CPersistentStore& store) const
{
    store << static_cast<unsigned long>(m_descriptors.size());
    for (const DD_DragObjectDescriptor* descriptor : m_descriptors)
        store.StoreObject(descriptor);
}

void DD_DragObjectDescriptorList::Load(CPersistentStore& store)
{
    Clear();
    int count = 0;
    store >> count;
    if (count <= 0)
        return;
    // Each entry is at least its type id.
    store.CheckBytesLeft(2ull * unsigned(count));
    // A list is a descriptor too, so an entry can be another list and LoadDynamic can lead back
    // into this method.
    const DD_NestingGuard nesting(store);
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<CPersistentObjBase> object(store.LoadDynamic());
        // An entry of another class is damage: every user of the list, its
        // own store included, takes each entry for a descriptor.
        auto* descriptor = dynamic_cast<DD_DragObjectDescriptor*>(object.get());
        if (!descriptor)
            throw DB_Exception(DB_Messages::UnexpectedData(store.GetStreamName(), "E1026"));
        object.release();
        AddObjectDescriptor(descriptor, true);
    }
}

void DD_DragLevelDescriptorList::Store(CPersistentStore& store) const
{
    DD_DragObjectDescriptorList::Store(store);
    StoreLongs(store, m_columnRuns);
}

void DD_DragLevelDescriptorList::Load(CPersistentStore& store)
{
    DD_DragObjectDescriptorList::Load(store);
    // Read even when the list is empty, because Store writes the runs after any count.
    m_columnRuns = LoadLongs(store);
}

void DD_DragLevelDescriptorList::AddSequence(long gap, long length)
{
    m_columnRuns.push_back(gap);
    m_columnRuns.push_back(length);
}

DD_DragLevelDescriptor* DD_DragLevelDescriptorList::GetLevelDescriptor(unsigned index) const
{
    // Also null for an entry that is a descriptor but no level, which Load lets in, so callers
    // test the result.
    return index < CountObjectDescriptor() ? dynamic_cast<DD_DragLevelDescriptor*>(GetObjectDescriptor(index))
                                           : nullptr;
}

void DD_DragLevelDescriptorList::GetDragRectangle(long& left, long& top, long& right, long& bottom) const
{
    left = top = right = bottom = 0;
    if (CountObjectDescriptor() == 0)
        return;
    // The last column itself, whereas bottom is one past the last frame: three entries give right
    // 2.
    right = long(CountObjectDescriptor()) - 1;
    const DD_DragLevelDescriptor* first = GetLevelDescriptor(0);
    if (!first || first->CountSequences() == 0)
        return;
    bool seen = false;
    for (unsigned i = 0; i < CountObjectDescriptor(); ++i) {
        const DD_DragLevelDescriptor* level = GetLevelDescriptor(i);
        if (!level || level->CountSequences() == 0)
            continue;
        long start = 0;
        long length = 0;
        level->GetSequence(0, start, length);
        long lastStart = 0;
        long lastLength = 0;
        level->GetSequence(level->CountSequences() - 1, lastStart, lastLength);
        // The first level with ranges sets both ends, as the initial 0 would otherwise hold top
        // down. Levels with the values 3, 2, 4, 1 and 1, 4 span 3 to 10 and 1 to 5, giving top 1
        // and bottom 10.
        top = seen ? std::min(top, start) : start;
        bottom = seen ? std::max(bottom, lastStart + lastLength) : lastStart + lastLength;
        seen = true;
    }
}

std::string DD_DragLevelDescriptorList::GetDragCompareInfo() const
{
    std::string codes;
    // Entries that are no levels add nothing, so a vector level, a plain descriptor and a sound
    // level give VECSND.
    for (unsigned i = 0; i < CountObjectDescriptor(); ++i)
        if (const DD_DragLevelDescriptor* level = GetLevelDescriptor(i))
            codes += level->GetDragCompareInfo();
    return codes;
}
