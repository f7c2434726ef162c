#pragma once

// The off-screen target that the two companion apps' renderers share: a
// buffer of width / scale by height / scale pixels, the strip shader
// program when OpenGL 2 is there (else the fixed-function pipeline), the
// background colour, and the clear and transform of each frame. The
// renderers differ in their depth rule, in the stencil and in what they do
// per drawing.

#include "GUI/TabletProjects/Archive/CP_OffscreenBuffer.h"
#include "GUI/TabletProjects/Archive/M_Color.h"
#include "Platform/Shaders/PLSH_StripProgram.h"

#include <QImage>

#include <array>
#include <cstdint>
#include <memory>

class CP_StripTarget
{
public:
    CP_StripTarget() = default;
    ~CP_StripTarget();
    CP_StripTarget(const CP_StripTarget&) = delete;
    CP_StripTarget& operator=(const CP_StripTarget&) = delete;

    // False when no buffer or no shader program can be made. With
    // `stencil` the buffer has depth and stencil and the depth test is on.
    bool Init(int32_t width, int32_t height, float scale, bool stencil, PLSH_StripProgram::DepthRule depths);

    // False, the image untouched, when there is no buffer.
    bool ReadImage(QImage& image) const;
    void SetShade(float shade);
    void SetTransform(M_AffineTransform const& transform);
    void SetBackground(M_RGBA colour) { background = colour; }

    // Makes the buffer current and clears it to the background colour (and
    // the stencil to 0 when it has one), then sets the transform (the
    // identity when none is given) with no shade. False without a buffer.
    bool StartFrame(M_AffineTransform const* transform);
    void DrawStrip(uint32_t count, float const* triangles, uint8_t const* colors) const;

    bool IsOpenGl2() const { return openGl2; }
    int Width() const { return context ? context->Width() : 0; }
    int Height() const { return context ? context->Height() : 0; }
    bool HasProgram() const { return program.Id() != 0; }

private:
    std::unique_ptr<CP_OffscreenBuffer> context;
    int32_t imageWidth = 0;
    int32_t imageHeight = 0;
    float imageScale = 1;
    bool withStencil = false;
    PLSH_StripProgram program;
    M_RGBA background{255, 255, 255, 255};
    bool openGl2 = false;
};

// The column-major 3 x 3 of an affine transform: (a, b, 0, c, d, 0, tx, ty, 1).
std::array<float, 9> CP_TransformMatrix(M_AffineTransform const& t);
// The buffer side of a requested side and scale: a float quotient truncated.
int CP_BufferSide(int32_t side, float scale);
