/*
 * Writes a drag object to a persistent store, reads it back, and sorts a drag's parts by dynamic
 * type for a drop. Writer and reader follow one sequence: options and data version first, then, at
 * the data's version, the bitmap list where that version has one, the descriptor and the data.
 * Reading collects everything in local owners and merges the options last, so a damaged record
 * leaves the caller's mode alone. The two info functions use no store and hand out borrowed
 * pointers into the drag they are given.
 */
#include "Service/DragDrop/DD_DragUtil.h"

#include "Service/DragDrop/DD_DragData.h"
#include "Service/DragDrop/DD_DragDescriptor.h"
#include "Service/DragDrop/DD_DragFileDescriptor.h"
#include "Service/DragDrop/DD_DragLevel.h"
#include "Service/DragDrop/DD_DragObject.h"
#include "Service/DragDrop/DD_DragPayload.h"
#include "Service/DragDrop/DD_DropMode.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_Messages.h"

#include <algorithm>
#include <memory>

namespace {

// The store's version set for a while and put back afterwards, also when
// reading throws.
class VersionScope
{
public:
    // The initialiser list saves the old version before the body replaces it, so scopes can nest.
    VersionScope(CPersistentStore& store, int version)
        : m_store(store)
        , m_saved(store.GetFileVersion())
    {
        store.SetFileVersion(version);
    }
    ~VersionScope() { m_store.SetFileVersion(m_saved); }
    // A copy would put the saved version back a second time, perhaps over one set since.
    VersionScope(const VersionScope&) = delete;
    VersionScope& operator=(const VersionScope&) = delete;

private:
    CPersistentStore& m_store;
    int m_saved;
};

// Loads one object and insists on its type. A null or an object of another type throws, and the
// unique_ptr then deletes whatever was loaded.
template <class T>
std::unique_ptr<T> LoadTyped(CPersistentStore& store)
{
    std::unique_ptr<CPersistentObjBase> object(store.LoadDynamic());
    if (auto* typed = dynamic_cast<T*>(object.get())) {
        // Ownership is given up only once the cast has succeeded; both pointers name the same
        // object.
        object.release();
        return std::unique_ptr<T>(typed);
    }
    throw DB_Exception(DB_Messages::UnexpectedData(store.GetStreamName(), "E1026"));
}

} // namespace

bool DD_DragUtil::StoreDragObjectToStore(CPersistentStore& store, const DD_DragObject& object,
                                         const DD_DropMode& mode)
{
    store << mode;
    const int version = object.GetDataVersion();
    store << version;
    // Starts after the options and version are out, because the reader needs these two before it
    // can know the data's version. Version 0 keeps the store's own.
    const VersionScope scope(store, version == 0 ? store.GetFileVersion() : version);
    // Strictly above: version 57 writes no flag, version 58 writes one. The reader makes the same
    // test, and the two must change together or all that follows is read out of step.
    if (store.GetFileVersion() > kVersionBitmapList) {
        store << (object.GetDragBmpList() != nullptr);
        if (object.GetDragBmpList())
            store.StoreObject(object.GetDragBmpList());
    }
    // An absent descriptor is written as an empty one, since the reader requires a descriptor
    // here. Such a drag therefore comes back with an empty descriptor, not a null one; absent data
    // likewise becomes an empty level list.
    const DD_DragObjectDescriptor none;
    store.StoreObject(object.GetDragObjectDescriptor() ? object.GetDragObjectDescriptor() : &none);
    const DD_DragLevelList noData;
    store.StoreObject(object.GetDragDataObject() ? object.GetDragDataObject() : &noData);
    return true;
}

DD_DragObject* DD_DragUtil::GetDragObjectFromStore(CPersistentStore& store, DD_DropMode& mode, bool keepFlags)
{
    // Starts as a copy, so the in-memory flags that the record lacks keep the caller's values.
    DD_DropMode stored = mode;
    store >> stored;
    int version = 0;
    store >> version;
    // The version the data is read at: 0 in a store at version 58 gives 58, and a bitmap flag is
    // then expected.
    const int effective = version == 0 ? store.GetFileVersion() : version;
    // Options and versions this program never writes: outside bytes, not a
    // stored drag.
    if (!DD_DragPayload::IsValidMode(stored) || !DD_DragPayload::IsAcceptedDataVersion(version)
        || effective < 1 || effective > CPersistentStore::kCurrentVersion)
        throw DB_Exception(DB_Messages::UnexpectedData(store.GetStreamName(), "E1026"));
    // Declared outside the version scope so the parts outlive it; a throw further down frees those
    // already loaded.
    std::unique_ptr<DD_DragBmpList> bitmaps;
    std::unique_ptr<DD_DragObjectDescriptor> descriptor;
    std::unique_ptr<CPersistentObjBase> data;
    {
        const VersionScope scope(store, effective);
        if (effective > kVersionBitmapList) {
            bool withBitmaps = false;
            store >> withBitmaps;
            if (withBitmaps)
                bitmaps = LoadTyped<DD_DragBmpList>(store);
        }
        descriptor = LoadTyped<DD_DragObjectDescriptor>(store);
        // The data may be of any persistent type except a descriptor, which would mean that the
        // parts are out of order.
        data.reset(store.LoadDynamic());
        if (dynamic_cast<DD_DragObjectDescriptor*>(data.get()))
            throw DB_Exception(DB_Messages::UnexpectedData(store.GetStreamName(), "E1026"));
    }

    if (keepFlags) {
        if (mode.GetNameConflictMode() == 2)
            mode.SetNameConflictMode(stored.GetNameConflictMode());
    } else {
        mode.SetNameConflictMode(stored.GetNameConflictMode());
        // Positions 6 to 16 of the stored order run from velocity to automatic colour update. The
        // four bone flags and the reserved one, positions 1 to 5, stay the caller's, as do drop
        // kinds, write mode and delete kind.
        for (int position = 6; position <= 16; ++position) {
            const DD_DropMode::Function f = DD_DropMode::FunctionAt(position);
            mode.SetFunction(f, stored.IsFunction(f));
        }
    }
    // Passes the version as stored, not the effective one, so a 0 stays 0.
    return new DD_DragObject(data.release(), descriptor.release(), bitmaps.release(), nullptr, version);
}

DD_DragInfo DD_DragUtil::GetDragInfo(const DD_DragObject& object)
{
    DD_DragInfo info;
    DD_DragObjectDescriptor* descriptor = object.GetDragObjectDescriptor();
    CPersistentObjBase* data = object.GetDragDataObject();
    info.descriptors = dynamic_cast<DD_DragLevelDescriptorList*>(descriptor);
    info.levels = dynamic_cast<DD_DragLevelList*>(data);
    info.externalFiles = dynamic_cast<DD_DragExternalFileDescriptor*>(descriptor);
    info.fileDescriptor = dynamic_cast<DD_DragFileDescriptor*>(descriptor);
    info.file = dynamic_cast<DD_DragFile*>(data);
    info.descriptorList = dynamic_cast<DD_DragObjectDescriptorList*>(descriptor);
    info.dataList = dynamic_cast<DD_DragObjectDataList*>(data);
    info.bitmaps = object.GetDragBmpList();
    if (!info.descriptorList || !info.dataList || info.descriptors)
        return info;
    // Descriptors and data pair up by index; a longer list's surplus members are ignored.
    const unsigned count = std::min(info.descriptorList->CountObjectDescriptor(), info.dataList->CountData());
    for (unsigned i = 0; i < count; ++i) {
        DD_DragObjectDescriptor* member = info.descriptorList->GetObjectDescriptor(i);
        CPersistentObjBase* memberData = info.dataList->GetData(i);
        // Both must still be null, so the two pointers come from the same member. With members
        // file, levels, levels, the file comes from index 0 and the levels from index 1; index 2
        // is passed over.
        if (!info.descriptors && !info.levels) {
            info.descriptors = dynamic_cast<DD_DragLevelDescriptorList*>(member);
            info.levels = dynamic_cast<DD_DragLevelList*>(memberData);
        }
        if (!info.fileDescriptor && !info.file) {
            info.fileDescriptor = dynamic_cast<DD_DragFileDescriptor*>(member);
            info.file = dynamic_cast<DD_DragFile*>(memberData);
        }
    }
    return info;
}

void DD_DragUtil::GetDragDescriptorInfo(const DD_DragObjectDescriptor& descriptor,
                                        const DD_DragLevelDescriptorList*& descriptors,
                                        const DD_DragExternalFileDescriptor*& externalFiles,
                                        const DD_DragFileDescriptor*& fileDescriptor,
                                        const DD_DragObjectDescriptorList*& descriptorList)
{
    descriptors = dynamic_cast<const DD_DragLevelDescriptorList*>(&descriptor);
    externalFiles = dynamic_cast<const DD_DragExternalFileDescriptor*>(&descriptor);
    fileDescriptor = dynamic_cast<const DD_DragFileDescriptor*>(&descriptor);
    descriptorList = dynamic_cast<const DD_DragObjectDescriptorList*>(&descriptor);
    // All four outputs are set by now, so callers need not initialise them.
    if (!descriptorList || descriptors)
        return;
    for (unsigned i = 0; i < descriptorList->CountObjectDescriptor(); ++i) {
        const DD_DragObjectDescriptor* member = descriptorList->GetObjectDescriptor(i);
        // With no data list to pair with, each kind is searched for on its own, and the first
        // member of that kind wins.
        if (!descriptors)
            descriptors = dynamic_cast<const DD_DragLevelDescriptorList*>(member);
        if (!fileDescriptor)
            fileDescriptor = dynamic_cast<const DD_DragFileDescriptor*>(member);
    }
}
