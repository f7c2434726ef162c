#pragma once

// VS_FrameRenderer: renders one frame into a caller's canvas outside the
// views: a frame of a scene through the scene camera (scene mode), the
// drawings of the levels at a frame without camera (drawing mode), or a
// frame of the storyline, whose transitions are composed in software from up
// to three bitmap canvases of its own. It owns a graphics context whose
// render part draws through the adaptor given at the first set-up.
//
// A canvas of no area, a missing render scene and a storyline view that is
// not a camera view draw nothing and report false. The transition canvases
// follow the frame size.

#include <QImage>

#include <memory>
#include <vector>

class AS_CellIterator;
class GR_BezierPath2d;
class AS_SPCompositionOrder;
class CAnimationSetObj;
class CDopeSheetObj;
class CGraphicOps;
class GR_RendererAdaptor;
class SR_BitMapCanvasQImage;
class UT_Progress;
class VL_View;
class VS_Canvas;
class VS_Matrix;
struct VS_RGBA;


class VS_FrameRenderer
{
public:
    VS_FrameRenderer();
    VS_FrameRenderer(VS_FrameRenderer const&) = delete;
    VS_FrameRenderer& operator=(VS_FrameRenderer const&) = delete;
    ~VS_FrameRenderer();

    void Setup(bool sceneMode, unsigned width, unsigned height, VS_Canvas* canvas, VL_View* view,
               GR_RendererAdaptor* adaptor, int bitsPerPixel);
    void setupForTransitions(CAnimationSetObj* set, unsigned width, unsigned height, int bitsPerPixel,
                             VS_Canvas* canvas, VL_View* view, GR_RendererAdaptor* adaptor);
    void SetRenderScene(CDopeSheetObj const* scene);
    // The canvas's size; 0 x 0 without one.
    std::pair<unsigned, unsigned> GetCanvasSize() const;

    bool Render(int frame, UT_Progress* progress, VS_Matrix* matrix);
    bool Render(AS_CellIterator const& it, UT_Progress* progress);
    bool renderGlobalFrame(int globalFrame, UT_Progress* progress);

    CDopeSheetObj const* GetRenderScene() const { return m_scene; }
    AS_SPCompositionOrder const* GetCompositionOrder() const { return m_compositionOrder.get(); }
    CGraphicOps* GetGraphicOps() const { return m_graphicOps.get(); }
    VL_View* GetView() const { return m_view; }

    // The pixel mixes of the storyline, row by row over width x height:
    // destination = a x (1 - m) + b x m per colour channel, where m is
    // weight, or the red of the mask / 255 when a mask is given; alpha
    // becomes 255 where the destination has alpha, and bytes outside the
    // channels are kept. False when a row cannot be locked.
    static bool Mix(VS_Canvas& destination, VS_Canvas& a, VS_Canvas* b, VS_RGBA const* colour, float weight,
                    VS_Canvas* mask, unsigned width, unsigned height);
    // Paints the closed paths (normalised device coordinates) in opaque red
    // on opaque black, antialiased.
    static void PaintStencil(QImage& image, std::vector<GR_BezierPath2d> const& paths);

    // One scene-mode frame (0-based) through the scene camera, drawn by the
    // software renderer into a new 32-bit picture of that size: what
    // snapshots, picture exports and frame previews show. Null without a
    // scene, for no area, or when nothing renders.
    static QImage RenderSceneFrame(CDopeSheetObj const* scene, int frame, unsigned width, unsigned height);

private:
    bool TransitionCanvases();

    VL_View* m_view = nullptr;
    bool m_ownsView = false;
    std::unique_ptr<CGraphicOps> m_graphicOps;
    VS_Canvas* m_canvas = nullptr;
    CDopeSheetObj const* m_scene = nullptr;
    std::unique_ptr<AS_SPCompositionOrder> m_compositionOrder;
    unsigned m_width = 100;
    unsigned m_height = 100;
    CAnimationSetObj* m_animationSet = nullptr;
    std::unique_ptr<SR_BitMapCanvasQImage> m_transitionCanvasA;
    std::unique_ptr<SR_BitMapCanvasQImage> m_transitionCanvasB;
    std::unique_ptr<SR_BitMapCanvasQImage> m_cutterCanvas;
};
