#pragma once

// DT_TextAccess: the editing access to the text objects of one vector
// drawing. The vector tool context holds one and points it at the drawing
// it hands out; the text tools edit through it. So far it holds the
// drawing, the owning context and the current text object.

#include "Service/UtilitiesSrv/UT_Node.h"

class DT_ToolContext;
class GR_TextLayer;
class GR_VectorDrawingObj;

class DT_TextAccess
{
public:
    explicit DT_TextAccess(DT_ToolContext* context);
    virtual ~DT_TextAccess();
    DT_TextAccess(DT_TextAccess const&) = delete;
    DT_TextAccess& operator=(DT_TextAccess const&) = delete;

    // Only the drawing changes; the current text stays as it was.
    void SetCurrentDrawing(GR_VectorDrawingObj* drawing) { m_drawing = drawing; }
    GR_VectorDrawingObj* GetCurrentDrawing() const { return m_drawing; }
    DT_ToolContext* GetToolContext() const { return m_toolContext; }
    GR_TextLayer* GetCurrentTextLayer() const { return m_currentLayer; }
    UT_NodePosition const& GetCurrentPosition() const { return m_position; }

private:
    GR_VectorDrawingObj* m_drawing = nullptr;
    DT_ToolContext* m_toolContext;
    GR_TextLayer* m_currentLayer = nullptr;
    UT_NodePosition m_position;
};
