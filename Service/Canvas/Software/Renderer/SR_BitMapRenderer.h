#pragma once

// SR_BitMapRenderer: the renderer adaptor that draws a frame without
// OpenGL. Each vector layer becomes a drawing layer of scan-convertible
// primitives (filled polygons or, on deformed drawings, triangulations, and
// stroked polylines grouped by colour), each bitmap a textured polygon;
// stencils, flattened and blurred groups become containers and effect
// layers. A vector layer's shapes are made on the band threads while the
// scene walk goes on (with a drawing interface, which deforms them, on the
// calling thread), and waited for before the stack is read. FinishImage
// rasterises the stack row by row into the bitmap canvas the adaptor is
// attached to.

#include "Service/Canvas/Software/SR_BandPool.h"
#include "Service/Canvas/Software/SR_Layers.h"
#include "Service/Canvas/Software/SR_Matrix.h"
#include "Service/Canvas/Software/SR_TextureManager.h"
#include "Service/Compositing/Context/GR_RendererAdaptor.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class CM_BaseColorObj;
class GR_Color;
class GR_DiscretizeAndShadeDrawingInterface;
class GR_LineStyle;
class SR_Shader;
class VS_Matrix;

class SR_BitMapRenderer : public GR_RendererAdaptor
{
public:
    struct EffectRenderingStackComponent
    {
        std::vector<SR_LayerContainer*> layers;
        GR_DiscretizeAndShadeDrawingInterface* interface = nullptr;
        VS_Canvas* canvas = nullptr;
        bool writeAlpha = false;
        GR_RendererAdaptor::BlurInfo blur;
        SR_BitMapCanvasQImage* image = nullptr;
        // Begun inside a flatten: the blurred picture is flattened too.
        bool flattened = false;
    };

    // Switches: texture budget, exact transparency, (two unused),
    // anti-aliased masks, anti-aliased edges, write alpha.
    SR_BitMapRenderer(bool textureBudget, bool exactTransparency, bool, bool, bool antiAliasedMasks,
                      bool antiAliasedEdges, bool writeAlpha);
    ~SR_BitMapRenderer() override;

    void StartNewImage() override;
    bool FinishImage(UT_Progress* progress) override;
    // From now on an image whose layers shade in bands is finished on the
    // band threads while the caller goes on: FinishImage hands it over and
    // answers true at once, and WaitFinished gives its result once the
    // canvas holds it. Until then the canvas is not to be drawn into or
    // read, and the next image waits for it. Images of other layers (and
    // canvases that write rows at EndDraw) finish at once, as before.
    void FinishInBackground(bool on) { m_background = on; }
    // True when no image is being finished, else FinishImage's result for
    // the one handed over; a progress given is stepped a row at a time
    // meanwhile, and stops the image when cancelled.
    bool WaitFinished(UT_Progress* progress = nullptr);
    bool Finishing() const { return m_pending != nullptr; }
    // Drops the open images uncomposed, as FinishImage would after
    // composing them.
    void DiscardImage();
    void DrawVector(CGraphicOps& ops, GR_Layer const* layer) override;
    void DrawImage(CGraphicOps& ops, BM_QVXBitmap* bitmap) override;
    // The frame of a selected or onion-skinned picture goes to the canvas
    // as on the interactive views: a view's software canvas paints it, an
    // export's canvas draws nothing.
    void DrawImageBoundingBox(CGraphicOps& ops, BM_QVXBitmap* bitmap, VS_RGBA colour) override;
    void DrawText(CGraphicOps& ops, GR_TextLayer const* layer) override;
    void BeginStencil(bool inverted) override;
    void EndStencil() override;
    void ClearStencil() override;
    void BeginFlatten(CGraphicOps& ops, bool flag) override;
    void EndFlatten(CGraphicOps& ops, bool flag, VS_RGBA const& color) override;
    void BeginBlur(CGraphicOps& ops, BlurInfo const& blur) override;
    void EndBlur(CGraphicOps& ops) override;
    void DrawPaths(CGraphicOps&, std::vector<GR_BezierPath2d> const&, VS_RGBA const&) override {}

    void FreeTextureMemory() { m_textures.Purge(); }

    // The model-to-pixel matrix of the canvas; false when the model origin
    // lies beyond the far plane or the scale cannot be had.
    static bool SetTransformation(CGraphicOps const& ops, VS_Matrix const& canvasModel, unsigned width,
                                  unsigned height, SR_Matrix& result);
    // Applies the context's colour transform to the shader.
    static void SetShaderColourTransform(CGraphicOps& ops, SR_Shader& shader);
    // The discretisation step: in drawing mode doubled and rounded down to a
    // power of two.
    static double DiscretizationPrecision(double scale, bool drawingMode);
    // Half-width in pixels of a stroke of this style, or a negative value
    // when the style draws no line.
    static float StrokeHalfWidth(GR_LineStyle const& style, SR_Matrix const& modelToPixel);
    // Half extents of the model rectangle an image of that size covers.
    static GR_Vector2d ImageHalfExtents(unsigned width, unsigned height);

    // Returns once the shapes of the layers drawn so far are made: the
    // stack holds them all then. FinishImage and DiscardImage wait too.
    void WaitShapes();
    // The open containers; the back one receives new layers (their shapes
    // made once WaitShapes returns).
    std::vector<SR_LayerContainer*> const& LayerStack() const { return m_layers; }
    SR_LayerContainer* BackContainer() const { return m_layers.empty() ? nullptr : m_layers.back(); }
    SR_TextureManager& Textures() { return m_textures; }
    bool WriteAlpha() const { return m_writeAlpha; }

private:
    SR_BitMapCanvas* CanvasOf(CGraphicOps const& ops) const;
    // The model matrix a drawing is placed with on the canvas it goes to.
    VS_Matrix ModelMatrixOf(CGraphicOps const& ops, SR_BitMapCanvas const& canvas) const;
    // plain, when given, tells that the shader is the colour id's one
    // colour, the same for every region of that id on the layer.
    SR_Shader* MakeContourShader(CGraphicOps& ops, GR_Color const& reference, SR_Matrix const& inverse, bool& shaded,
                                 CM_BaseColorObj const*& colourObject, bool* plain = nullptr);
    void AddLayer(SR_Layer* layer);
    void DestroyStack();
    // Keeps a finished image's layers to be let go of on a band thread as
    // the next image's rows are shaded, where the layers allow; else
    // DestroyStack.
    void KeepForLater();
    // Hands the kept layers to a band thread.
    void FreeKept();
    void WaitFreed();

    std::vector<SR_LayerContainer*> m_layers;
    bool m_exactTransparency;
    bool m_textureBudget;
    bool m_antiAliasedEdges;
    bool m_antiAliasedMasks;
    bool m_writeAlpha;
    SR_TextureManager m_textures;
    GR_DiscretizeAndShadeDrawingInterface* m_interface = nullptr;
    std::vector<EffectRenderingStackComponent> m_effects;
    bool m_background = false;
    struct Pending;
    std::unique_ptr<Pending> m_pending;
    struct LayerShapes;
    // The shapes being made for layers already in the stack.
    std::vector<std::unique_ptr<LayerShapes>> m_shapes;
    std::unique_ptr<SR_BandPool::Batch> m_shaping;
    // The one colour of the layer being drawn's plain regions, by colour
    // id (DrawVector's, kept for its room).
    std::vector<std::pair<std::int64_t, SR_Colour>> m_plainFills;
    // How long each band of the last image took (SR_ImageRows::bandTimes).
    std::vector<float> m_bandTimes;
    // The layers of images finished, kept, and those being let go of.
    std::vector<SR_LayerContainer*> m_kept;
    std::unique_ptr<SR_BandPool::Batch> m_freeing;
};
