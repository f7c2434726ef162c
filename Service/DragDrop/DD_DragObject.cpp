#include "Service/DragDrop/DD_DragObject.h"

#include "Service/DragDrop/DD_CreateMediaDragObjInterface.h"
#include "Service/DragDrop/DD_DragData.h"
#include "Service/DragDrop/DD_DragDescriptor.h"

DD_DragObject::TemplateImageBufferStruct::TemplateImageBufferStruct(int w, int h, int d, unsigned n,
                                                                    const unsigned char* data)
{
    if (!data)
        return;
    width = w;
    height = h;
    depth = d;
    length = n;
    bytes.assign(data, data + n);
}

bool DD_DragObject::TemplateImageBufferStruct::IsComplete() const
{
    return width != 0 && height != 0 && depth > 0 && length != 0 && bytes.size() == length;
}

DD_DragObject::DD_DragObject() = default;

DD_DragObject::DD_DragObject(CPersistentObjBase* data, DD_DragObjectDescriptor* descriptor, DD_DragBmpList* bitmaps,
                             const TemplateImageBufferStruct* image, int dataVersion)
    : m_dataVersion(dataVersion)
    , m_descriptor(descriptor)
    , m_bitmaps(bitmaps)
    , m_data(data)
{
    if (image && image->IsComplete())
        m_image = std::make_unique<TemplateImageBufferStruct>(*image);
}

DD_DragObject::~DD_DragObject() = default;

void DD_DragObject::SetParts(CPersistentObjBase* data, DD_DragObjectDescriptor* descriptor, DD_DragBmpList* bitmaps)
{
    m_data.reset(data);
    m_descriptor.reset(descriptor);
    m_bitmaps.reset(bitmaps);
}

CPersistentObjBase* DD_DragObject::ReleaseDragDataObject()
{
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
