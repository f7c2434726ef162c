#pragma once

// VS_Canvas: the abstract drawing surface (the OpenGL canvas of the views,
// the software bitmap canvases, the picking and vectorisation canvases). A
// canvas is a builder in immediate mode: it draws what it is fed, and
// recorded canvas objects are drawn by replaying them onto it.
//
// What all canvases share lives here: the stencil-mode stack behind nested
// clipping masks (level i owns stencil bit 1 << i), clipping and flattening
// over the stencil operations, colour-reference groups drawn through the
// shaders of the canvas-object manager, the two-colour point markers and the
// post-projection matrix. Every virtual operation has a harmless default
// unless it is pure.

#include "Service/Canvas/VS_CanvasObjBuilder.h"
#include "Service/UtilitiesSrv/PL_Window.h"

#include <deque>

class VS_Shader;
class VS_ShaderManager;
class VS_ShaderOperations;

class VS_Canvas : public VS_CanvasObjBuilder
{
public:
    enum tStencilMode { eStencilNone, eStencilWriting, eStencilWritingInverted, eStencilTesting };
    // Deeper clipping masks would wrap into the bits of lower levels (the
    // stencil buffers we run on have 8 bits); they are refused.
    static constexpr int kMaxStencilLevels = 8;

    // Values the implementations interpret.
    enum LogicOp : int {};
    enum PolygonMode_t : int { ePolygonFill, ePolygonLine };
    struct TargetTexture
    {
        enum Target { eTexture1D, eTexture2D };
    };
    struct FormatTexture
    {
        enum Format {
            eColorIndex,
            eRed,
            eGreen,
            eBlue,
            eAlpha,
            eRGB,
            eRGB32F,
            eRGBA,
            eRGBA32F,
            eLuminance,
            eLuminanceAlpha
        };
    };
    struct TypeTexture
    {
        enum Type { eUnsignedByte, eByte, eBitmap, eUnsignedShort, eShort, eUnsignedInt, eInt, eFloat };
    };
    struct FilterTexture
    {
        enum Filter { eNearest, eLinear };
    };
    struct Dimension
    {
        unsigned width = 0;
        unsigned height = 0;
    };

    VS_Canvas();
    ~VS_Canvas() override;

    // The builder's slots, as a canvas fills them.
    void SetDepthModeImpl(bool enabled, bool clipping) override;
    void Points2Colors(unsigned count, VS_Vector const* points, VS_RGBA const* colors) override;
    bool GetSmoothing() const override { return m_smoothing; }
    bool GetTransparency() const override { return m_transparency; }
    void BeginClippingMaskImpl(bool inverted) override;
    void EndClippingMaskImpl() override;
    void EndInvertedClippingMaskImpl() override;
    void ClearClippingMaskImpl() override;
    void BeginColorRefImpl(CGraphicOps& ops, VS_ColorTransform* transform, unsigned mask, VS_CanvasObjId const& id,
                           VS_RGBA const* color, VS_Vector const& min, VS_Vector const& max, VS_Matrix const& m1,
                           VS_Matrix const& m2, VS_ArrayType<VS_Vector>& vertices, VS_ArrayType<VS_Vector>& vectors,
                           VS_ArrayType<VS_TextureCoord>& coords, VS_ArrayType<float>& floats) override;
    void EndColorRefImpl(VS_ColorTransform* transform, unsigned mask, CGraphicOps& ops) override;

    // The canvas's own operations.
    virtual bool Create(PL_Window const& window);
    virtual void SetWindowPos(int x, int y, unsigned width, unsigned height);
    virtual void GetWindowPos(int& x, int& y, unsigned& width, unsigned& height) const;
    virtual bool Create(unsigned width, unsigned height, unsigned flags);
    // A new texture owned by the caller; null where the canvas has none.
    virtual VS_CanvasTextureObj* CreateTexture(TargetTexture::Target const& target, int level,
                              FormatTexture::Format const& internal,
                              int width, int height, int border, FormatTexture::Format const& format,
                              TypeTexture::Type const& type, void const* pixels, FilterTexture::Filter const& minFilter,
                              FilterTexture::Filter const& magFilter, bool repeat);
    virtual void UpdateTexture(TargetTexture::Target const& target, int level, int x, int y, unsigned width,
                               unsigned height, FormatTexture::Format const& format, TypeTexture::Type const& type,
                               void const* pixels, int const& texture, FilterTexture::Filter const& minFilter,
                               FilterTexture::Filter const& magFilter, bool repeat);
    virtual bool BeginDraw(bool front, bool clear, bool flag);
    virtual void EndDraw(bool swap);
    virtual void SetBackground(VS_RGBA const& color);
    virtual VS_RGBA GetBackground();
    virtual void SetSmoothShading(bool smooth);
    virtual VS_Matrix* ProjectionMatrix();
    virtual VS_Matrix* ModelMatrix();
    virtual double GetZProjected() = 0;
    virtual void SetSmoothing(bool smoothing);
    virtual VS_RGBA GetPixel(unsigned x, unsigned y);
    virtual void ClearDepthBuffer();
    virtual bool IsBackEqFront();
    virtual bool IsBGRA();
    // Null without hardware shaders: colour transforms then apply to the
    // colours before they are drawn.
    virtual VS_ShaderManager* currentShaderManager() const;
    virtual VS_ShaderOperations* shaderOperations() const;
    virtual void BeginStencil(bool inverted, VS_Shader* shader, VS_Vector const& min, VS_Vector const& max);
    virtual void EndStencil(bool inverted);
    virtual void ClearStencil();
    virtual void BeginFlatten(CGraphicOps& ops, bool flag);
    virtual void EndFlatten(CGraphicOps& ops, bool flag, VS_RGBA const& color);
    virtual void setTemporaryViewport(int& x, int& y, int& width, int& height);
    virtual void CopyOverlay();
    virtual bool RestoreOverlay();
    virtual void SetLogicOp(LogicOp op);
    virtual void setFakeTexturePtr(VS_TextureCoord* coords);
    virtual void setDeformationVertexInfoPtr(VS_Vector* vectors);
    virtual bool isHardwareShader();
    // Returns the previous mode.
    virtual PolygonMode_t setPolygonMode(PolygonMode_t mode);
    virtual void ClearCurrentTexture();
    // The arrays of a cached vertex buffer under the identifier; true when
    // the canvas keeps such a buffer, false when it only takes the arrays.
    virtual bool setVBOArrays(unsigned id, unsigned count, VS_Vector* vertices, VS_RGBA* colors,
                              VS_TextureCoord* coords);
    virtual void clearVBOArrays();
    virtual bool lockSurfaceLine(int line, unsigned& a, unsigned& b, unsigned& c, unsigned& d, unsigned& e);
    virtual void unlockSurfaceLine();

    Dimension GetDimension() const;
    // The back-end keeps a copy of the front buffer to restore under
    // overlays; none does so far.
    bool HasOverlayCopy() const { return m_overlayCopy; }
    void SetOverlayCopy(bool keep) { m_overlayCopy = keep; }
    // Made for a platform window (its back buffer can still hold the last
    // picture).
    bool IsWindowCanvas() const { return m_windowCanvas; }
    void SetWindowCanvas(bool window) { m_windowCanvas = window; }
    // m acts after the projection, in normalised device coordinates. Never
    // recorded.
    void AddPostProjectionMatrix(VS_Matrix const& m);
    // The stencil reference value, write mask and test mask of the current
    // stack of clipping masks.
    unsigned GetStencilFunctionValue() const;
    unsigned GetStencilWriteMask() const;
    unsigned GetStencilFunctionMask() const;
    tStencilMode GetStencilMode() const { return m_stencilMode; }
    // How many times the canvas has drawn; a picking image is valid for one count.
    int GetDrawCount() const { return m_drawCount; }
    std::deque<tStencilMode> const& GetStencilStack() const { return m_stencilStack; }
    float GetPointSize() const { return m_pointSize; }

protected:
    // The stack discipline of BeginStencil, EndStencil and ClearStencil for
    // implementations. Each returns false, changing nothing, when the call
    // is refused: a level beyond the stencil's bits (with one debug line,
    // its end and clear are then ignored too), or an end or clear with no
    // level open (a caller's mistake, which asserts).
    bool PushStencilLevel(bool inverted);
    bool FinishStencilLevel();
    bool PopStencilLevel();

    PL_Window m_window;
    float m_pointSize = 1.0f;
    int m_drawCount = 0;
    bool m_smoothing = false;
    bool m_transparency = true;
    bool m_created = false;
    int m_stencilDepth = 0;
    tStencilMode m_stencilMode = eStencilNone;
    std::deque<tStencilMode> m_stencilStack;
    VS_CanvasObjId m_colorRefId;
    VS_RGBA m_color;
    SmPtr<VS_Shader> m_colorRefShader;

private:
    int m_refusedStencilLevels = 0;
    bool m_overlayCopy = false;
    bool m_windowCanvas = false;
};
