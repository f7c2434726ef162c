#include "Service/DragDrop/DD_DragObject.h"

#include "Service/DragDrop/DD_CreateMediaDragObjInterface.h"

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

DD_CreateMediaDragObjInterface* DD_CreateMediaDragObjInterface::_instance = nullptr;
