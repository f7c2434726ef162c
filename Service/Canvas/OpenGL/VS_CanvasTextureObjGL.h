#pragma once

// VS_CanvasTextureObjGL: a texture of the OpenGL back-end: a texture name
// bound to its target (GL_TEXTURE_1D or GL_TEXTURE_2D). The object owns the
// name. Canvases make it with parameters-on-bind off, since they set wrap and
// filters when they upload; shaders that share a texture between uses turn
// it on. Every call needs the context of the texture current.

#include "Service/Canvas/VS_CanvasTextureObj.h"

#include <cstdint>

class VS_CanvasTextureObjGL : public VS_CanvasTextureObj
{
public:
    VS_CanvasTextureObjGL(std::uint32_t name, std::uint32_t target, bool setParametersOnBind);
    // Deletes the name when it still names a texture.
    ~VS_CanvasTextureObjGL() override;

    // Binds the name to the target. With parameters on bind it also sets the
    // wrap (repeat, or clamp to the edge), the filters (linear with the
    // preference "smoothTextures", else nearest) and the texture
    // environment (modulate, or replace). The second flag and the canvas
    // are not used.
    void MakeCurrent(bool repeat, bool flag, bool modulate, VS_Canvas* canvas) const override;
    // Height x width x the bits of red, green, blue and alpha of level 0,
    // over 8; read from OpenGL once and kept.
    unsigned size() const override;

    std::uint32_t GetTarget() const { return m_target; }
    bool SetsParametersOnBind() const { return m_setParametersOnBind; }

private:
    std::uint32_t m_target;
    bool m_setParametersOnBind;
    mutable bool m_sized = false;
    mutable unsigned m_size = 0;
};
