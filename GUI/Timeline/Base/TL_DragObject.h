#pragma once

// What the timeline's controls know of a drag: an opaque dragged thing and
// an opaque list of the kinds a window accepts. The drag-and-drop framework
// supplies the only implementations.

class TL_DragObject
{
public:
    virtual ~TL_DragObject() = default;
};

class TL_DragObjectTypes
{
public:
    virtual ~TL_DragObjectTypes() = default;
};
