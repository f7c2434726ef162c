#pragma once

// What a tablet-app drawing calls while it draws itself into a renderer, and
// the drawing's side of it. On the shader path the drawing draws each pass
// twice, through the stroke and paint masks; without it, two plain strips.

#include <cstdint>

class HWPI_ObjContext
{
public:
    virtual ~HWPI_ObjContext() = default;
    // count vertices as one triangle strip: x, y floats and r, g, b, a bytes.
    virtual void drawTriangleStrip(uint32_t count, float const* triangles, uint8_t const* colors) = 0;
    virtual bool openGl2Supported() const = 0;
    virtual void startDrawing() = 0;
    virtual void stencilEndMask() = 0;
    virtual void stencilUsePaintMask() = 0;
    virtual void stencilStartPaintMask() = 0;
    virtual void stencilUseStrokeMask() = 0;
    virtual void stencilStartStrokeMask() = 0;
};

class HWPI_Obj
{
public:
    virtual ~HWPI_Obj() = default;
    virtual void oglDrawInContext(HWPI_ObjContext* context) = 0;
};
