#pragma once

// The bytes of a drag under the program's own MIME type: what the source
// allows, the data version, the bitmap list, the preview box, the drag's
// identifier, the template image, then the descriptor and the data as
// typed objects. They hold no pointer, so a drag from another running copy
// of the program drops here as one of this process does. The reader checks
// every count against the bytes left before it reserves anything, and
// refuses what this program never writes.

#include "Service/DragDrop/DD_DragObject.h"
#include "Service/DragDrop/DD_DropMode.h"
#include "Service/UtilitiesSrv/UT_Id.h"

#include <array>
#include <cstddef>
#include <memory>
#include <string>

class CPersistentObjBase;
class DD_DragBmpList;
class DD_DragObjectDescriptor;

class DD_DragPayload
{
public:
    // The MIME type of the core configuration, "application/cvn.dd" when
    // none is configured.
    static std::string MimeType();

    // What a receiver reads when a drag enters; the data is read at the drop.
    struct Header
    {
        DD_DropMode offered;
        int dataVersion = 0;
        std::unique_ptr<DD_DragBmpList> bitmaps;
        std::array<float, 6> box{};
        UT_Id id{0};
        std::unique_ptr<DD_DragObject::TemplateImageBufferStruct> image;
        std::unique_ptr<DD_DragObjectDescriptor> descriptor;
    };

    // Data versions 0, 30 and 31 are written as the current store version.
    // Throws DB_Exception when a part cannot be stored.
    static std::string Write(const DD_DragObject& object, const DD_DropMode& offered,
                             const std::array<float, 6>& box, const UT_Id& id);

    // Damaged or foreign bytes throw DB_Exception.
    static Header ReadHeader(const char* bytes, std::size_t size);
    // The data object, which the caller owns.
    static CPersistentObjBase* ReadData(const char* bytes, std::size_t size);

    // The stored options are within the values this program writes.
    static bool IsValidMode(const DD_DropMode& mode);
    // A version a drag's data may have been written at (0: the store's own).
    static bool IsAcceptedDataVersion(int version);
};
