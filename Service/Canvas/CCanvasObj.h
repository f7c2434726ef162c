#pragma once

// CCanvasObj: one thing a canvas view draws (an underlay, the scene, the
// current drawing, a tool's rubber band): drawn whole, in list order, by the
// view's canvas object list.

class CGraphicOps;

class CCanvasObj
{
public:
    CCanvasObj() = default;
    CCanvasObj(CCanvasObj const&) = delete;
    CCanvasObj& operator=(CCanvasObj const&) = delete;
    virtual ~CCanvasObj();

    virtual void Draw(CGraphicOps& ops) = 0;
};
