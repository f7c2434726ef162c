#pragma once

// VS_RenderUtil: one drawing, or one frame of a media object, rendered into
// a canvas in a single call, for the program's small previews. A drawing is
// framed by its bounding box (with a margin of 100 when asked), or, where
// the configuration allows it (core bool 22), by the scene camera's aspect
// over 5000 units. A media object of one visible drawing level is drawn as
// that drawing; any other is rendered as a scene frame.

#include "Service/Geometry/GR_Box2d.h"

class AS_DopeSheetDrawingObj;
class AS_MediaObj;
class CDopeSheetObj;
class GR_DrawingObj;
class GR_RendererAdaptor;
class VS_Canvas;
class VS_FrameRenderer;
struct VS_RGBA;

class VS_RenderUtil
{
public:
    struct Framing
    {
        GR_Box2d box;
        // World units the view spans; 0 for an empty box.
        int extent = 0;
    };
    static Framing FrameDrawing(GR_Box2d const& drawingBox, CDopeSheetObj const* scene, bool fitToCamera,
                                bool withMargin);

    // A null drawing only clears the canvas.
    static void RenderDrawing(GR_DrawingObj* drawing, CDopeSheetObj* scene, VS_Canvas* canvas,
                              VS_RGBA const& background, GR_RendererAdaptor* adaptor, bool fitToCamera,
                              bool withMargin);
    static void RenderDrawing(AS_DopeSheetDrawingObj* drawing, CDopeSheetObj* scene, VS_Canvas* canvas,
                              VS_RGBA const& background, GR_RendererAdaptor* adaptor, bool fitToCamera,
                              bool withMargin);
    // False when the media object has no scene to iterate.
    static bool RenderMedia(VS_FrameRenderer& renderer, AS_MediaObj* media, unsigned frame);
    static bool RenderMediaAsSceneOrDrawing(VS_Canvas* canvas, VS_RGBA const& background,
                                            GR_RendererAdaptor* adaptor, VS_FrameRenderer& renderer,
                                            AS_MediaObj* media, unsigned index, bool fitToCamera, bool withMargin);
};
