#pragma once

// VS_CanvasTextureObj: a texture a canvas uploaded, named by its back-end.
// The OpenGL back-end implements it; the texture lives as long as its owner.

#include <cstdint>

class VS_Canvas;

class VS_CanvasTextureObj
{
public:
    explicit VS_CanvasTextureObj(std::uint32_t name = 0)
        : m_name(name)
    {}
    VS_CanvasTextureObj(VS_CanvasTextureObj const&) = delete;
    VS_CanvasTextureObj& operator=(VS_CanvasTextureObj const&) = delete;
    virtual ~VS_CanvasTextureObj();

    // Binds the texture for drawing (repeating or clamped, modulated or not).
    virtual void MakeCurrent(bool repeat, bool flag, bool modulate, VS_Canvas* canvas) const = 0;
    // Bytes the texture takes on the graphics card.
    virtual unsigned size() const = 0;

    std::uint32_t GetName() const { return m_name; }

protected:
    std::uint32_t m_name;
};
