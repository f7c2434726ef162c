/*
 * Turns a drag object into one block of bytes and back. Write puts down the drop mode, data
 * version, optional bitmap list, box, id, image, descriptor and data, in that order and without an
 * index, so a reader has to pass through each part to reach the next. ReadHeader stops after the
 * descriptor, and ReadData goes through the same parts again, drops them and returns the data
 * alone. Both check values as they come and throw a DB_Exception on those that do not fit.
 */
#include "Service/DragDrop/DD_DragPayload.h"

#include "Service/DragDrop/DD_DragData.h"
#include "Service/DragDrop/DD_DragDescriptor.h"
#include "Service/DragDrop/DD_DragLevel.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_FileIO.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Persistence/DB_Messages.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// From this version on a bitmap-list flag follows the data version.
constexpr int kPayloadBitmapListVersion = 58;

// Does not return, so the checks below can go straight on to use the value they have tested.
[[noreturn]] void RefusePayload(const CPersistentStore& store)
{
    throw DB_Exception(DB_Messages::UnexpectedData(store.GetStreamName(), "E1026"));
}

// The version the data is written at.
int PayloadWriteVersion(int dataVersion)
{
    // These three are replaced by the current version, others are kept: 58 stays 58. A 0 must not
    // reach the stream, since the reader refuses it.
    if (dataVersion == 0 || dataVersion == 30 || dataVersion == 31)
        return CPersistentStore::kCurrentVersion;
    return dataVersion;
}

struct PayloadReader
{
    explicit PayloadReader(const char* bytes, std::size_t size)
        : store(&memory, true)
    {
        // The size is cast to unsigned long below, which has only 32 bits on some platforms and
        // would cut a larger one short.
        if (size > 0xFFFFFFF0u)
            RefusePayload(store);
        if (size)
            memory.Write(bytes, static_cast<unsigned long>(size));
        memory.Reset();
    }

    // Everything up to the descriptor; the parts are kept when header is given.
    void ReadUpToDescriptor(DD_DragPayload::Header* header)
    {
        DD_DropMode offered;
        store >> offered;
        if (!DD_DragPayload::IsValidMode(offered))
            RefusePayload(store);
        int version = 0;
        store >> version;
        // IsAcceptedDataVersion lets 0 through, so it is refused here on its own.
        if (version == 0 || !DD_DragPayload::IsAcceptedDataVersion(version))
            RefusePayload(store);
        // Must come before any stored object is read, because their Load methods ask the store for
        // the version; DD_DragLevelList, for one, reads its name only from 45 on.
        store.SetFileVersion(version);
        std::unique_ptr<DD_DragBmpList> bitmaps;
        if (version >= kPayloadBitmapListVersion) {
            bool withBitmaps = false;
            store >> withBitmaps;
            if (withBitmaps) {
                std::unique_ptr<CPersistentObjBase> read(store.LoadDynamic());
                // The cast also fails for a null result. Until it succeeds the unique_ptr owns the
                // object, so a refusal does not leak it.
                if (!dynamic_cast<DD_DragBmpList*>(read.get()))
                    RefusePayload(store);
                bitmaps.reset(static_cast<DD_DragBmpList*>(read.release()));
            }
        }
        // The drop box becomes a drop offset and a preview: a NaN, an
        // infinity or a value no float holds would move the drop off the page.
        std::array<float, 6> box{};
        for (float& value : box) {
            double stored = 0;
            store >> stored;
            // The range is tested while the value is still a double: 1e39 is finite there but too
            // large for a float.
            if (!std::isfinite(stored) || std::fabs(stored) > double(std::numeric_limits<float>::max()))
                RefusePayload(store);
            value = float(stored);
        }
        UT_Id id{0};
        store >> id;
        unsigned width = 0, height = 0, count = 0;
        int format = 0;
        store >> width >> height >> format >> count;
        std::unique_ptr<DD_DragObject::TemplateImageBufferStruct> image;
        // Four zeros stand for no image. If only some are zero the image is refused, a zero format
        // by way of RowsFit, which knows no pixel size for it.
        const bool none = width == 0 && height == 0 && format == 0 && count == 0;
        if (!none) {
            if (width == 0 || height == 0
                || !DD_DragObject::TemplateImageBufferStruct::RowsFit(width, height, format, count))
                RefusePayload(store);
            // Checked before the vector is allocated, so that a count larger than the stream does
            // not claim memory first.
            store.CheckBytesLeft(count);
            std::vector<unsigned char> pixels(count);
            // Read even when no header is wanted, since the descriptor starts right after the
            // pixels.
            store.LoadBuffer(pixels.data(), count);
            if (header)
                image = std::make_unique<DD_DragObject::TemplateImageBufferStruct>(int(width), int(height), format,
                                                                                   count, pixels.data());
        }
        if (!header)
            return;
        // Filled only once all the parts have been read, so a refusal leaves the header untouched.
        header->offered = offered;
        header->dataVersion = version;
        header->bitmaps = std::move(bitmaps);
        header->box = box;
        header->id = id;
        header->image = std::move(image);
    }

    std::unique_ptr<DD_DragObjectDescriptor> ReadDescriptor()
    {
        std::unique_ptr<CPersistentObjBase> read(store.LoadDynamic());
        if (!dynamic_cast<DD_DragObjectDescriptor*>(read.get()))
            RefusePayload(store);
        return std::unique_ptr<DD_DragObjectDescriptor>(static_cast<DD_DragObjectDescriptor*>(read.release()));
    }

    // Declared before the store, which is built on its address and is destroyed first.
    DB_MemFile memory;
    CPersistentStore store;
};

} // namespace

std::string DD_DragPayload::MimeType()
{
    const UT_String configured = UT_Config<UT_ConfigCore>::GetString(UT_ConfigCore::eDragDropMimeType);
    return configured.empty() ? std::string("application/cvn.dd") : configured.utf8();
}

bool DD_DragPayload::IsValidMode(const DD_DropMode& mode)
{
    // Both ends are tested because the mode may come from a stream and hold numbers outside the
    // ranges.
    return mode.GetWriteMode() >= 0 && mode.GetWriteMode() <= DD_DropMode::eMergeDrawings
           && mode.GetDeleteKind() >= 0 && mode.GetDeleteKind() <= 3 && mode.GetNameConflictMode() >= 0
           && mode.GetNameConflictMode() <= 2 && mode.GetTemplateSource() >= 0 && mode.GetTemplateSource() <= 2;
}

bool DD_DragPayload::IsAcceptedDataVersion(int version)
{
    return version == 0 || DB_FileIO::IsAcceptedVersion(version);
}

std::string DD_DragPayload::Write(const DD_DragObject& object, const DD_DropMode& offered,
                                  const std::array<float, 6>& box, const UT_Id& id)
{
    DB_MemFile memory;
    CPersistentStore store(&memory, true);
    store << offered;
    const int version = PayloadWriteVersion(object.GetDataVersion());
    store << version;
    // Set before the first StoreObject, so that the objects are written in the layout of the
    // version just stored.
    store.SetFileVersion(version);
    if (version >= kPayloadBitmapListVersion) {
        store << (object.GetDragBmpList() != nullptr);
        if (object.GetDragBmpList())
            store.StoreObject(object.GetDragBmpList());
    }
    for (float value : box)
        store << double(value);
    store << id;
    const DD_DragObject::TemplateImageBufferStruct* image = object.GetTemplateImage();
    if (image && image->IsValid()) {
        store << unsigned(image->width) << unsigned(image->height) << image->format << image->byteCount;
        store.StoreBuffer(image->pixels.data(), image->byteCount);
    } else {
        // The literals have the types the reader expects: unsigned width and height, int format,
        // unsigned count.
        store << 0u << 0u << 0 << 0u;
    }
    // An empty descriptor and, below, an empty level list fill in for missing parts, so the reader
    // finds an object in both places.
    const DD_DragObjectDescriptor none;
    store.StoreObject(object.GetDragObjectDescriptor() ? object.GetDragObjectDescriptor() : &none);
    const DD_DragLevelList noData;
    // For a dropped object this call may convert the platform data.
    store.StoreObject(object.GetDragDataObject() ? object.GetDragDataObject() : &noData);
    // Copied out with its length, as the bytes may contain zeros and the memory file ends with
    // this function.
    return std::string(reinterpret_cast<const char*>(memory.GetBuffer()), memory.GetLength());
}

DD_DragPayload::Header DD_DragPayload::ReadHeader(const char* bytes, std::size_t size)
{
    PayloadReader reader(bytes, size);
    Header header;
    reader.ReadUpToDescriptor(&header);
    header.descriptor = reader.ReadDescriptor();
    return header;
}

CPersistentObjBase* DD_DragPayload::ReadData(const char* bytes, std::size_t size)
{
    PayloadReader reader(bytes, size);
    reader.ReadUpToDescriptor(nullptr);
    // The result is dropped at once; the call only moves the store on to the data.
    reader.ReadDescriptor();
    std::unique_ptr<CPersistentObjBase> data(reader.store.LoadDynamic());
    // A descriptor is not data, so it is refused here and freed by the unique_ptr. Otherwise the
    // caller owns what is returned.
    if (dynamic_cast<DD_DragObjectDescriptor*>(data.get()))
        RefusePayload(reader.store);
    return data.release();
}
