#pragma once

// The platform side of a dropped drag object: what the platform's drop
// event holds, turned into the drag's data object only when a receiver
// asks for it (DD_DragObject::GetDragDataObject), so a receiver that
// refuses a drop never reads its data.

class CPersistentObjBase;

class DD_NativeDragObject
{
public:
    virtual ~DD_NativeDragObject() = default;

    // The data object, owned by the caller; null when there is none or it
    // cannot be read.
    virtual CPersistentObjBase* ConvertNativeData() = 0;
};
