#pragma once

// VS_CanvasGL: the canvas of the views over OpenGL's fixed-function
// pipeline, with the shader operations for colour transforms, gradients
// and textures. VS_CanvasGLQt binds it to a Qt OpenGL widget, which gives
// the context, the buffer swap and the device context. All canvases share
// the framework's context group.
//
// State setters always store the new value and touch OpenGL only between
// BeginDraw and EndDraw.
//
// The front buffer: some drivers (Mesa's software path under Xvfb) read it
// back as zeros, so the last completed back buffer stands for it in
// CopyOverlay and CopyFrontToBackBuffer: read before the swap where an
// overlay copy is kept, otherwise from the back buffer when first asked for,
// as long as no drawing has begun since.

#include "Service/Canvas/VS_Canvas.h"
#include "Service/Canvas/VS_Matrix.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class QGLWidget;
class VS_ShaderOperations;
class PL_DeviceContext;

class VS_CanvasGL : public VS_Canvas
{
public:
    // The OpenGL values of the texture enumerations, and last the current
    // polygon mode.
    static constexpr int kEnumCount = 24;

    ~VS_CanvasGL() override;

    // A new canvas bound to no window yet; owned by the caller.
    static VS_Canvas* CreateCanvas();
    // There is no off-screen OpenGL canvas: null.
    static VS_Canvas* CreateBitmapCanvas();

    // Makes the canvas's context current; whether that worked.
    virtual bool Current() = 0;

    bool BeginDraw(bool backBuffer, bool clear, bool copyFront) override;
    void EndDraw(bool swap) override;
    bool IsDrawing() const { return m_drawing; }
    // What the last swap showed: RGBA rows, bottom first, of the canvas's
    // size (empty before the first swap, and once a later drawing began).
    // Screenshots read it.
    std::vector<std::uint8_t> const& ShownPixels() const { return FrontCopy(); }
    unsigned ShownWidth() const { return m_width; }
    unsigned ShownHeight() const { return m_height; }

    void SetBackground(VS_RGBA const& color) override { m_background = color; }
    VS_RGBA GetBackground() override { return m_background; }
    void SetTransparencyImpl(bool on) override;
    void SetSmoothingImpl(bool on) override;
    void SetModulateImpl(bool on) override { m_modulate = on; }
    bool ModulateImpl() override { return m_modulate; }
    void SetDepthImpl(bool) override {}
    void SetLineWidthImpl(float width) override;
    void SetPointSizeImpl(float size) override;
    void SetSmoothShading(bool on) override;
    PolygonMode_t setPolygonMode(PolygonMode_t mode) override;
    void SetLogicOp(LogicOp op) override;
    void SetBlendModeImpl(BlendMode mode) override;
    void SetDepthTestImpl(DepthMode mode) override;
    DepthMode GetDepthTest() override;
    void SetDepthModeImpl(bool depthTest, bool depthClipping) override;
    bool IsDepthModeEnabled() const override { return m_depthMode; }
    bool IsDepthClippingEnabled() const override { return m_depthClipping; }
    void SetDepthWritesImpl(bool on) override;
    bool AreDepthWritesEnabled() const override { return m_depthWrites; }
    bool isHardwareShader() override { return true; }
    VS_ShaderOperations* shaderOperations() const override { return m_shaderOperations.get(); }
    VS_ShaderManager* currentShaderManager() const override;

    void SetProjectionMatrixImpl(VS_Matrix const& m) override;
    void SetModelMatrixImpl(VS_Matrix const& m) override;
    void GetProjectionMatrix(VS_Matrix& m) const override { m = m_projection; }
    void GetModelMatrix(VS_Matrix& m) const override { m = m_model; }
    VS_Matrix* ProjectionMatrix() override { return &m_projection; }
    VS_Matrix* ModelMatrix() override { return &m_model; }
    double GetZProjected() override;

    void SetArrays(VS_Vector const* vertices, VS_RGBA const* colors, unsigned long count) override;
    void SetArray(VS_Vector const* vertices, unsigned long count, VS_RGBA color) override;
    void SetColor(VS_RGBA color) override;
    void SetTexCoordArray(VS_TextureCoord const* coords) override;
    void setFakeTexturePtr(VS_TextureCoord* coords) override;
    void setDeformationVertexInfoPtr(VS_Vector* vectors) override;
    void ClearArrays() override;
    void RenderVertices(unsigned kind, unsigned count, unsigned first, VS_TextureCoord const* coords,
                        VS_CanvasTextureObj const* texture) override;
    void RenderIndexVertices(unsigned kind, unsigned count, std::uint32_t const* indices) override;
    void Points(unsigned count, unsigned colorCount, VS_Vector const* points, VS_RGBA const* colors) override;

    VS_CanvasTextureObj* CreateTexture(TargetTexture::Target const& target, int level,
                                       FormatTexture::Format const& internal, int width, int height, int border,
                                       FormatTexture::Format const& format, TypeTexture::Type const& type,
                                       void const* pixels, FilterTexture::Filter const& minFilter,
                                       FilterTexture::Filter const& magFilter, bool repeat) override;
    void UpdateTexture(TargetTexture::Target const& target, int level, int x, int y, unsigned width,
                       unsigned height, FormatTexture::Format const& format, TypeTexture::Type const& type,
                       void const* pixels, int const& texture, FilterTexture::Filter const& minFilter,
                       FilterTexture::Filter const& magFilter, bool repeat) override;
    void ClearCurrentTexture() override;

    void BeginStencil(bool inverted, VS_Shader* shader, VS_Vector const& from, VS_Vector const& to) override;
    void EndStencil(bool inverted) override;
    void ClearStencil() override;
    void ClearDepthBuffer() override;

    void SetWindowPos(int x, int y, unsigned width, unsigned height) override;
    void GetWindowPos(int& x, int& y, unsigned& width, unsigned& height) const override;
    void setTemporaryViewport(int& x, int& y, int& width, int& height) override;
    void CopyOverlay() override;
    bool RestoreOverlay() override;
    // Draws the pixels at the bottom left of the back buffer; x and y are
    // not used.
    void PutBuffer(int x, int y, unsigned width, unsigned height, bool withAlpha, void const* pixels);
    VS_RGBA GetPixel(unsigned x, unsigned y) override;
    void CopyFrontToBackBuffer();

    // The overlay copy and its size in bytes (rows padded to 4 bytes).
    std::uint8_t const* GetOverlay() const { return m_overlay; }
    std::size_t GetOverlaySize() const;
    int GetGLEnum(int index) const { return m_enums[index]; }

    // The process-wide driver test and its result.
    static bool s_openGLBugsChecked;
    static bool s_alternateDisableBackBuffer;
    static VS_CanvasGL* m_pCurrentCanvas;

protected:
    VS_CanvasGL();

    // The stand-in for the front buffer: the last completed back buffer
    // (RGBA rows, bottom first); empty before the first swap.
    virtual std::vector<std::uint8_t> const& FrontCopy() const = 0;
    void CheckForOpenGLBugs();
    void ColorWrites(bool on);

    // Clipping masks opened on an empty stack take the whole stencil value
    // instead of bit 0 (see BeginStencil): mask n marks its pixels with the
    // odd value 2n - 1, so a new mask needs no clear of the window, only one
    // when the values run out or after masks were nested.
    struct StencilGenerations
    {
        int bits = -1;          // the drawable's stencil bits, read once
        unsigned current = 0;   // the value of the open mask, 0 for none yet
        bool open = false;      // level 0 of the stack uses `current`
        bool mixed = true;      // values other than 0 and odd ones below `current` may be left
    };
    void BeginStencilGeneration();
    void StencilGenerationToBit();

    StencilGenerations m_generations;
    std::uint8_t* m_overlay = nullptr;
    VS_Matrix m_projection;
    VS_Matrix m_model;
    VS_RGBA m_background{0, 0, 0, 0};
    bool m_depthMode = false;
    bool m_depthClipping = true;
    bool m_depthWrites = true;
    // A mask being drawn keeps depth writes off until it ends.
    bool m_maskHoldsDepth = false;
    // No fragment has reached the depth buffer since it was last cleared:
    // the canvas alone draws into its context.
    bool m_depthCleared = false;
    bool m_drawing = false;
    int m_x = 0;
    int m_y = 0;
    unsigned m_width = 0;
    unsigned m_height = 0;
    double m_projectedZ;
    VS_Vector const* m_currentVertices = nullptr;
    VS_RGBA const* m_currentColors = nullptr;
    VS_TextureCoord const* m_currentCoords = nullptr;
    bool m_modulate = false;
    std::unique_ptr<VS_ShaderOperations> m_shaderOperations;
    int m_enums[kEnumCount];
};

class VS_CanvasGLQt : public VS_CanvasGL
{
public:
    // Three buffer names per canvas-object id: vertices, colours, texture
    // coordinates (0 for none).
    struct VBOData
    {
        unsigned vertices = 0;
        unsigned colors = 0;
        unsigned coords = 0;
    };
    using VBOMap = std::map<std::uint32_t, VBOData>;

    VS_CanvasGLQt();
    ~VS_CanvasGLQt() override;

    bool Create(PL_Window const& window) override;
    bool Create(unsigned width, unsigned height, unsigned flags) override;
    bool Current() override;
    virtual bool GetDC(PL_DeviceContext& dc) const;
    virtual void ReleaseDC(PL_DeviceContext& dc);
    bool IsBackEqFront() override { return m_backEqFront; }

    bool BeginDraw(bool backBuffer, bool clear, bool copyFront) override;
    void EndDraw(bool swap) override;

    bool setVBOArrays(unsigned id, unsigned count, VS_Vector* vertices, VS_RGBA* colors,
                      VS_TextureCoord* coords) override;
    void clearVBOArrays() override;
    // Deletes the buffers of released canvas objects; inDrawing says a
    // canvas's context is current, otherwise the shared one is made current.
    static void cleanupVBOS(bool inDrawing);
    static VBOMap& allVBOs();

    QGLWidget* GetWidget() const { return m_widget; }
    // How many buffers were uploaded in the process; for checks.
    static unsigned UploadCount();
    // How many swaps the canvases made in the process; for measurements.
    static unsigned SwapCount();

protected:
    std::vector<std::uint8_t> const& FrontCopy() const override;

private:
    QGLWidget* m_widget = nullptr;
    bool m_backEqFront = false;
    bool m_frontOnly = false;
    bool m_shaderManagerAttempted = false;
    bool m_defaultShadersSetUp = false;
    void ReadShownFrame() const;

    // Read from the back buffer when first asked for after the swap (most
    // swaps nobody asks), blue first, and put in RGBA order then.
    mutable std::vector<std::uint8_t> m_front;
    mutable bool m_frontPending = false;
    mutable bool m_frontBlueFirst = false;
};
