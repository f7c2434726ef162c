#pragma once

// What the canvas layer's own tests need in place of the layers above it.
//
// CanvasTestContext stands in for a graphics context: the canvas layer only
// ever passes a context on, to the access the context installs, and the
// context made here installs an access that answers with its own canvas and
// flag and maps world to device points through one matrix. Tests of the
// libraries above the drawing model use real contexts instead.
//
// CanvasTestIds makes and reads canvas-object identifiers.

#include "Service/Canvas/VS_CanvasObjId.h"
#include "Service/Canvas/VS_GraphicOpsAccess.h"
#include "Service/Canvas/VS_Matrix.h"
#include "Service/Canvas/VS_Shader.h"

class CGraphicOps;
class VS_Canvas;

class CanvasTestContext
{
public:
    explicit CanvasTestContext(VS_Canvas* canvas);
    CanvasTestContext(CanvasTestContext const&) = delete;
    CanvasTestContext& operator=(CanvasTestContext const&) = delete;
    ~CanvasTestContext();

    CGraphicOps& ops();
    static CanvasTestContext& Of(CGraphicOps const& ops);

    VS_Canvas* canvas;
    bool flatten = false;
    // World to device.
    VS_Matrix toDevice;

private:
    VS_GraphicOpsAccess const* m_previous;
};

struct CanvasTestIds : VS_CanvasObjIdFriend
{
    static VS_CanvasObjId Make(int id) { return CreateCanvasObjId(id); }
    static int Get(VS_CanvasObjId const& id) { return GetId(id); }
};

// A shader that does nothing, for tests to derive from.
class TestShader : public VS_Shader
{
public:
    void Draw(CGraphicOps&, VS_ColorTransform*, bool, VS_Vector const&, VS_Vector const&, unsigned) override {}
    void beginColorRef(VS_ShaderDrawContext const&) override {}
    void endColorRef(VS_ShaderDrawContext const&) override {}
    void beginAlphaRef(VS_ShaderDrawContext const&) override {}
    void endAlphaRef(VS_ShaderDrawContext const&) override {}
    unsigned UsedMemory() const override { return 0; }
};

// Restarts the canvas layer's process-wide state: the canvas-object
// manager, the two id counters and the queue of released vertex buffers.
void ResetCanvasLayerForTests();
