#pragma once

// PLSH_StripProgram: the one GLSL program of the companion apps' off-screen
// renderers, with the fixed-function path beside it. Vertices come as x, y
// float pairs (attribute 0, "position") and r, g, b, a bytes (attribute 1,
// "color", normalised); a 3 x 3 "transform" maps model points to clip
// space and "shade" fades colours toward white. A colour's alpha also
// gives the depth, which is what lets erasers (alpha 0) drive the stencil
// without ever being drawn:
//  - eThreeDepths (tablet app): alpha 0 at 1.0, alpha 1 at 0.0, any other at 0.5;
//  - eTwoDepths (Wendrel): alpha 0 at 1.0, any other at 0.0.
// Everything needs the renderer's context current. Failures go to the log
// with the program's messages and leave no program.

#include <cstdint>

class PLSH_StripProgram
{
public:
    enum DepthRule { eThreeDepths, eTwoDepths };

    PLSH_StripProgram() = default;
    PLSH_StripProgram(PLSH_StripProgram const&) = delete;
    PLSH_StripProgram& operator=(PLSH_StripProgram const&) = delete;
    // Deletes the program: the context it was made in must be current.
    ~PLSH_StripProgram();

    bool Create(DepthRule rule);
    void Destroy();
    // The OpenGL program name, 0 when there is none.
    uint32_t Id() const { return m_program; }
    int TransformLocation() const { return m_transform; }
    int ShadeLocation() const { return m_shade; }

    void Use();
    // Column-major 3 x 3: (a, b, 0, c, d, 0, tx, ty, 1) for the affine
    // transform (a, b, c, d, tx, ty).
    void SetTransform(float const columnMajor[9]);
    void SetShade(float shade);

    // Both paths: vertex attributes 0 and 1, or the fixed-function vertex
    // and colour arrays.
    static void EnableArrays(bool shaderPath);
    static void DrawTriangleStrip(bool shaderPath, uint32_t count, float const* xy, uint8_t const* rgba);
    // The fixed-function transform: identity projection and the affine
    // transform as the 4 x 4 model-view matrix.
    static void LoadFixedFunctionTransform(float a, float b, float c, float d, float tx, float ty);

private:
    uint32_t m_program = 0;
    int m_transform = -1;
    int m_shade = -1;
};
