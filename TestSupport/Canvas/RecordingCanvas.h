#pragma once

// RecordingCanvas: a canvas that draws nothing and logs every call instead.
//
// calls holds every operation as it came, arrays and all. draws holds what
// reaches the surface: each primitive with its vertices, colours and texture
// coordinates resolved from the arrays in force, and every state, matrix,
// stencil and colour-reference change, so that a recorded object replayed
// onto it logs the same draws as feeding it directly.

#include "Service/Canvas/VS_Canvas.h"
#include "TestSupport/Canvas/RecordingShaderManager.h"

#include <string>
#include <vector>

class RecordingCanvas : public VS_Canvas
{
public:
    RecordingCanvas(unsigned width = 100, unsigned height = 100);

    std::vector<std::string> calls;
    std::vector<std::string> draws;
    // The primitives drawn, resolved as in draws, with the line width then
    // in force.
    struct Primitive
    {
        unsigned kind = 0;
        std::vector<VS_Vector> vertices;
        std::vector<VS_RGBA> colors;
        float lineWidth = 1.0f;
        bool textured = false;
    };
    std::vector<Primitive> primitives;
    void ClearLogs()
    {
        calls.clear();
        draws.clear();
        primitives.clear();
    }

    // A canvas with hardware shaders (a shader manager) that keeps vertex
    // buffers.
    void SetHardware(bool hardware) { m_hardware = hardware; }
    // As the OpenGL canvas: kept objects draw from their vertex buffers
    // (with SetHardware).
    void SetDrawsFromBuffers(bool on) { m_fromBuffers = on; }
    bool isHardwareShader() override { return m_fromBuffers; }
    void SetBGRA(bool bgra) { SetBGRAFlag(bgra); }

    void SetDepthModeImpl(bool enabled, bool clipping) override;
    void SetArrays(VS_Vector const* vertices, VS_RGBA const* colors, unsigned long count) override;
    void SetArray(VS_Vector const* vertices, unsigned long count, VS_RGBA color) override;
    void SetTexCoordArray(VS_TextureCoord const* coords) override;
    void SetColor(VS_RGBA color) override;
    void ClearArrays() override;
    void RenderVertices(unsigned kind, unsigned count, unsigned first, VS_TextureCoord const* coords,
                        VS_CanvasTextureObj const* texture) override;
    void RenderIndexVertices(unsigned kind, unsigned count, std::uint32_t const* indices) override;
    void Points(unsigned count, unsigned colorCount, VS_Vector const* points, VS_RGBA const* colors) override;
    void SetProjectionMatrixImpl(VS_Matrix const& m) override;
    void SetModelMatrixImpl(VS_Matrix const& m) override;
    void SetDepthTestImpl(DepthMode mode) override;
    void SetBlendModeImpl(BlendMode mode) override;
    void SetSmoothingImpl(bool smoothing) override;
    void SetTransparencyImpl(bool transparency) override;
    void SetDepthImpl(bool depth) override;
    void SetLineWidthImpl(float width) override;
    void SetPointSizeImpl(float size) override;
    void GetProjectionMatrix(VS_Matrix& m) const override { m = m_projection; }
    void GetModelMatrix(VS_Matrix& m) const override { m = m_model; }
    bool IsDepthModeEnabled() const override { return m_depthEnabled; }
    bool IsDepthClippingEnabled() const override { return m_depthClipping; }
    DepthMode GetDepthTest() override { return m_depthTest; }
    void BeginClippingMaskImpl(bool inverted) override;
    void EndClippingMaskImpl() override;
    void EndInvertedClippingMaskImpl() override;
    void ClearClippingMaskImpl() override;
    void BeginColorRefImpl(CGraphicOps& ops, VS_ColorTransform* transform, unsigned mask, VS_CanvasObjId const& id,
                           VS_RGBA const* color, VS_Vector const& min, VS_Vector const& max, VS_Matrix const& m1,
                           VS_Matrix const& m2, VS_ArrayType<VS_Vector>& vertices, VS_ArrayType<VS_Vector>& vectors,
                           VS_ArrayType<VS_TextureCoord>& coords, VS_ArrayType<float>& floats) override;
    void EndColorRefImpl(VS_ColorTransform* transform, unsigned mask, CGraphicOps& ops) override;
    void GetWindowPos(int& x, int& y, unsigned& width, unsigned& height) const override;
    void SetWindowPos(int x, int y, unsigned width, unsigned height) override;
    void SetSmoothShading(bool smooth) override;
    double GetZProjected() override { return zProjected; }
    VS_ShaderManager* currentShaderManager() const override;
    void BeginStencil(bool inverted, VS_Shader* shader, VS_Vector const& min, VS_Vector const& max) override;
    void EndStencil(bool inverted) override;
    void ClearStencil() override;
    bool setVBOArrays(unsigned id, unsigned count, VS_Vector* vertices, VS_RGBA* colors,
                      VS_TextureCoord* coords) override;
    void clearVBOArrays() override;

    // Draw passes, depth clears, overlays, flattening and polygon modes are
    // logged as drawn; the answers of BeginDraw, IsBackEqFront and
    // RestoreOverlay are the fields below.
    bool BeginDraw(bool toBackBuffer, bool clear, bool copyFrontToBack) override;
    void EndDraw(bool swap) override;
    void ClearDepthBuffer() override;
    bool IsBackEqFront() override { return backEqFront; }
    void CopyOverlay() override;
    bool RestoreOverlay() override;
    void BeginFlatten(CGraphicOps& ops, bool colorOutput) override;
    void EndFlatten(CGraphicOps& ops, bool colorOutput, VS_RGBA const& color) override;
    PolygonMode_t setPolygonMode(PolygonMode_t mode) override;
    bool beginDrawAnswer = true;
    bool backEqFront = false;
    bool restoreOverlayAnswer = true;
    double zProjected = 0.0;

    static std::string Format(VS_Vector const& v);
    static std::string Format(VS_RGBA const& c);
    static std::string Format(VS_Matrix const& m);

private:
    void Log(std::string const& line, bool drawn);
    std::string Vertex(VS_Vector const& v, VS_RGBA const& c, VS_TextureCoord const* coord) const;

    VS_Vector const* m_vertices = nullptr;
    VS_RGBA const* m_colors = nullptr;
    VS_TextureCoord const* m_coords = nullptr;
    unsigned long m_count = 0;
    VS_RGBA m_single{0, 0, 0, 255};
    VS_Matrix m_model;
    VS_Matrix m_projection;
    bool m_depthEnabled = false;
    bool m_depthClipping = false;
    DepthMode m_depthTest = eDepthLessEqual;
    int m_x = 0, m_y = 0;
    unsigned m_width, m_height;
    bool m_hardware = false;
    bool m_fromBuffers = false;
    float m_lineWidth = 1.0f;
    bool m_drawOpen = false;
    PolygonMode_t m_polygonMode = ePolygonFill;
    RecordingShaderManager m_manager;
};
