#pragma once

// VS_ShaderManagerCgGL: the shader manager of the OpenGL back-end, over the
// GLSL programs of Platform/Shaders. Two variants (default.cpp): the default
// view programs ("default_vert.glsl" with "default_frag.glsl") and the
// picking program ("picking_frag.glsl" over fixed-function vertices), read
// from the "shaders" folder of the resource folder. Every step that can
// fail is checked; a failure prints "CG: "<error>" in <step>" on standard
// output, and a compile error the compiler's listing after it.
//
// The default variant also compiles its files with VERTEX_COLOUR_ONLY
// defined and draws with that program while nothing but the vertex colour
// is asked for: the same pixels, without the general program's texture
// lookups and colour transform, which a software renderer runs for every
// fragment whatever the uniforms say.
//
// createOpenGLShaderManager makes the process-wide factory and compiles
// both programs at once: a missing file, or one that does not compile or
// link, leaves no factory, and canvases draw with vertex colours.

#include "Service/Canvas/VS_ShaderManager.h"
#include "Platform/Shaders/PLSH_Program.h"

class VS_ShaderManagerCgGL : public VS_ShaderManager
{
public:
    ~VS_ShaderManagerCgGL() override;

    // Ensures the factory exists; whether one exists afterwards.
    static bool createOpenGLShaderManager();
    // Drops the factory and the managers it holds (canvases keep theirs),
    // and allows a new attempt; for the end of a run and for tests.
    static void destroyOpenGLShaderManager();

    bool isShaderActive() const override { return true; }
    void bindProgram() override;
    void unbindProgram() override;
    void setColorTransform(float const* terms) override;
    void resetColorTransform() override;
    void enableGradient(VS_CanvasTextureObj const* texture, bool radial, VS_Matrix const* inverseTexture) override;
    void enableTexture(VS_CanvasTextureObj const* texture, VS_Matrix const* inverseTexture) override;
    void disable(VS_CanvasTextureObj const* texture) override;
    void bindTexture(unsigned textureName) override;
    void enableAlphaTexture(bool, VS_CanvasTextureObj const*) override {}
    bool makeCurrentTextureUnit(TextureParameter parameter) override;
    bool isVertexShaderTextureFetchSupport() const override { return false; }
    void setPencilLineMode(bool on) override { m_pencilLineMode = on; }

    virtual void ForceInitProgram(bool force) { m_initialised = !force; }
    // Reads and links the programs unless done; false when that failed.
    virtual bool initProgram() = 0;

    bool IsInitialised() const { return m_initialised; }
    bool IsBound() const { return m_bound; }
    bool GetPencilLineMode() const { return m_pencilLineMode; }
    // The program, for checks of what was sent.
    PLSH_Program& Program() { return m_program; }
    int u_texture1 = -1, u_texture2 = -1, u_mode = -1, u_colorTransform = -1;
    int inverseTexture = -1, v_mode = -1, c_mode = -1, t_mode = -1;

protected:
    VS_ShaderManagerCgGL() = default;
    // The check after a step: the program's last error, if any, is printed
    // and cleared.
    void printError(char const* message);
    // Sets the program's mode uniform as the variant declares it.
    virtual void SetMode(float x, float y, float z) = 0;
    // The mode of a texture bound by name: on, or back to vertex colours.
    virtual void SetTextureMode(bool on) = 0;
    void SetTextureParameter(int parameter, VS_CanvasTextureObj const* texture, bool enable);
    void SetInverseTexture(VS_Matrix const* inverse);
    void SetColourMode(int mode);
    // Sends what changed, while bound, to the program that draws: the
    // vertex-colour one when it exists and suffices, else the general one.
    void Send();

    PLSH_Program m_program;
    // Left unlinked by variants without one.
    PLSH_Program m_vertexColour;
    PLSH_Program* m_active = nullptr;
    // What decides between the two: the mode uniform, c_mode and whether a
    // colour transform is on.
    float m_mode[3] = {1.0f, 0.0f, 0.0f};
    int m_colourMode = 0;
    bool m_transform = false;
    bool m_initialised = false;
    bool m_pencilLineMode = false;
    bool m_bound = false;
};
