#pragma once

// A drag object in a stream (the clipboard's payload and the cells that
// commands keep for undo) and the parts a drop reads from one.

class CPersistentStore;
class DD_DragBmpList;
class DD_DragExternalFileDescriptor;
class DD_DragFile;
class DD_DragFileDescriptor;
class DD_DragLevelDescriptorList;
class DD_DragLevelList;
class DD_DragObject;
class DD_DragObjectDataList;
class DD_DragObjectDescriptor;
class DD_DragObjectDescriptorList;
class DD_DropMode;

// The parts of a drag object, by type; none is owned.
struct DD_DragInfo
{
    DD_DragLevelDescriptorList* descriptors = nullptr;
    DD_DragLevelList* levels = nullptr;
    DD_DragExternalFileDescriptor* externalFiles = nullptr;
    DD_DragFileDescriptor* fileDescriptor = nullptr;
    DD_DragFile* file = nullptr;
    DD_DragObjectDescriptorList* descriptorList = nullptr;
    DD_DragObjectDataList* dataList = nullptr;
    DD_DragBmpList* bitmaps = nullptr;
};

class DD_DragUtil
{
public:
    // Above this version a bitmap-list flag (and the list) follows the
    // data version.
    static constexpr int kVersionBitmapList = 57;

    // The drop options, the data version, the bitmap list by version, the
    // descriptor and the data as typed objects; the store's file version is
    // the data's while those are written. True.
    static bool StoreDragObjectToStore(CPersistentStore& store, const DD_DragObject& object,
                                       const DD_DropMode& mode);
    // What the writer wrote, as a new drag object the caller owns. The
    // stored options merge into mode: with keepFlags only a third value of 2
    // takes the stored one; without, the third value and function flags 6
    // to 16 of the stored order do. Damaged data throws DB_Exception and
    // leaves mode as it was.
    static DD_DragObject* GetDragObjectFromStore(CPersistentStore& store, DD_DropMode& mode, bool keepFlags);

    // Every part a drop reads, each null when absent. A descriptor list
    // over a data list that is no level drag itself gives the first member
    // drag of levels and the first member drag of a file.
    static DD_DragInfo GetDragInfo(const DD_DragObject& object);
    // The same for a descriptor alone.
    static void GetDragDescriptorInfo(const DD_DragObjectDescriptor& descriptor,
                                      const DD_DragLevelDescriptorList*& descriptors,
                                      const DD_DragExternalFileDescriptor*& externalFiles,
                                      const DD_DragFileDescriptor*& fileDescriptor,
                                      const DD_DragObjectDescriptorList*& descriptorList);
};
