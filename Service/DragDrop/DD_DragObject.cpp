/*
 * Holds the parts of a drag and hands them out as borrowed pointers, or for good through the
 * Release methods. The data comes with the object or, for a drop, from a platform object that
 * GetDragDataObject converts on the first request and then lets go. The preview image is a copy of
 * its own, kept only when valid. The image struct also checks whether a byte count suits a
 * picture's size and format.
 */
#include "Service/DragDrop/DD_DragObject.h"

#include "Service/DragDrop/DD_CreateMediaDragObjInterface.h"
#include "Service/DragDrop/DD_DragData.h"
#include "Service/DragDrop/DD_DragDescriptor.h"
#include "Service/DragDrop/DD_NativeDragObject.h"

#include <cstdint>
#include <iterator>

DD_DragObject::TemplateImageBufferStruct::TemplateImageBufferStruct(int w, int h, int f, unsigned n,
                                                                    const unsigned char* data)
{
    if (!data || n == 0)
        return;
    width = w;
    height = h;
    format = f;
    byteCount = n;
    pixels.assign(data, data + n);
}

bool DD_DragObject::TemplateImageBufferStruct::IsValid() const
{
    return width != 0 && height != 0 && format > 0 && byteCount != 0 && pixels.size() == byteCount;
}

int DD_DragObject::TemplateImageBufferStruct::BitsPerPixel(int f)
{
    // The toolkit's image formats 1 to 29, in its order.
    static constexpr int bits[] = {0,  1,  1,  8,  32, 32, 32, 16, 24, 24, 24, 16, 24, 24, 16,
                                   16, 32, 32, 32, 32, 32, 32, 32, 8,  8,  64, 64, 64, 16, 24};
    // Code 0 and codes past 29 give 0, which RowsFit takes as a refusal; code 13 gives 24.
    return f > 0 && f < int(std::size(bits)) ? bits[f] : 0;
}

int DD_DragObject::TemplateImageBufferStruct::FormatOfDepth(int depth)
{
    switch (depth) {
    case 1: return 1;   // one bit a pixel, most significant first
    case 8: return 24;  // grey levels
    case 16: return 7;  // 5-6-5
    case 24: return 13; // red, green, blue bytes
    case 32: return 5;  // 32-bit words with alpha
    default: return 0;
    }
}

bool DD_DragObject::TemplateImageBufferStruct::RowsFit(unsigned w, unsigned h, int f, unsigned n)
{
    const int perPixel = BitsPerPixel(f);
    if (perPixel == 0)
        return false;
    // Ten pixels at 24 bits are 240 bits, 30 bytes packed or 32 padded, so two such rows fit 60 or
    // 64 bytes and no other count.
    const std::uint64_t bits = std::uint64_t(w) * unsigned(perPixel);
    const std::uint64_t packed = (bits + 7) / 8 * h;
    const std::uint64_t padded = (bits + 31) / 32 * 4 * h;
    return n == packed || n == padded;
}

DD_DragObject::DD_DragObject() = default;

DD_DragObject::DD_DragObject(CPersistentObjBase* data, DD_DragObjectDescriptor* descriptor, DD_DragBmpList* bitmaps,
                             const TemplateImageBufferStruct* image, int dataVersion)
    : m_dataVersion(dataVersion)
    , m_descriptor(descriptor)
    , m_bitmaps(bitmaps)
    , m_data(data)
{
    SetTemplateImage(image);
}

void DD_DragObject::SetTemplateImage(const TemplateImageBufferStruct* image)
{
    if (image == m_image.get())
        return;
    if (image && image->IsValid())
        m_image = std::make_unique<TemplateImageBufferStruct>(*image);
    else
        m_image.reset();
}

DD_DragObject::DD_DragObject(std::unique_ptr<DD_NativeDragObject> native, DD_DragObjectDescriptor* descriptor,
                             DD_DragBmpList* bitmaps, const TemplateImageBufferStruct* image, int dataVersion)
    : DD_DragObject(nullptr, descriptor, bitmaps, image, dataVersion)
{
    // The delegated constructor left m_data null, which is what makes GetDragDataObject turn to
    // the platform object.
    m_nativeObject = std::move(native);
}

// Defined here because the header only forward-declares the part types, and unique_ptr cannot
// delete an incomplete type.
DD_DragObject::~DD_DragObject() = default;

CPersistentObjBase* DD_DragObject::GetDragDataObject() const
{
    if (!m_data && m_nativeObject) {
        m_data.reset(m_nativeObject->ConvertNativeData());
        m_nativeUnreadable = !m_data;
        // Read once: a second question gets the same answer.
        m_nativeObject.reset();
    }
    return m_data.get();
}

void DD_DragObject::SetParts(CPersistentObjBase* data, DD_DragObjectDescriptor* descriptor, DD_DragBmpList* bitmaps)
{
    // Otherwise null data would be filled from the old platform object at the next request.
    m_nativeObject.reset();
    m_data.reset(data);
    m_descriptor.reset(descriptor);
    m_bitmaps.reset(bitmaps);
}

CPersistentObjBase* DD_DragObject::ReleaseDragDataObject()
{
    // Converts platform data that nobody has asked for yet, so that the caller gets it too.
    // Afterwards both sources are empty and GetDragDataObject returns null.
    GetDragDataObject();
    return m_data.release();
}

DD_DragObjectDescriptor* DD_DragObject::ReleaseDragObjectDescriptor()
{
    return m_descriptor.release();
}

DD_DragBmpList* DD_DragObject::ReleaseDragBmpList()
{
    return m_bitmaps.release();
}

DD_CreateMediaDragObjInterface* DD_CreateMediaDragObjInterface::_instance = nullptr;
