#pragma once

// Makes the drag object of a media object. The drag-and-drop layer above
// the scene model installs it; without one, media objects cannot be dragged.

class AS_MediaObj;
class DD_DragObject;

class DD_CreateMediaDragObjInterface
{
public:
    virtual ~DD_CreateMediaDragObjInterface() = default;
    // A new drag object the caller owns, or null.
    virtual DD_DragObject* GetDragObject(AS_MediaObj* media) = 0;

    static DD_CreateMediaDragObjInterface* _instance;
};
