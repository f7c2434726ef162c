#pragma once

// MMX_BitmapExporter: renders the frames of an export one at a time, by a
// running frame number over all its scenes, into the caller's canvas. It
// keeps no position between calls: each starts again from the first scene.

#include "Service/Canvas/Offscreen/VS_FrameRenderer.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_SceneExportIterator.h"

#include <vector>

class SR_BitMapRenderer;
class UT_Progress;
class VL_View;
class VS_Canvas;

class MMX_BitmapExporter
{
public:
    static constexpr short kRendered = 0;
    static constexpr short kRenderFailed = -128;
    static constexpr short kPastTheEnd = -39;

    // Without a view (and outside scene planning) a drawing view of its own
    // is made; in scene planning a camera view of its own always is. The
    // renderer and the canvas must outlive the exporter.
    MMX_BitmapExporter(SR_BitMapRenderer* renderer, VS_Canvas* canvas, AS_SceneExportIterator const& frames,
                       VL_View* view);
    virtual ~MMX_BitmapExporter();
    MMX_BitmapExporter(const MMX_BitmapExporter&) = delete;
    MMX_BitmapExporter& operator=(const MMX_BitmapExporter&) = delete;

    // 0 rendered, -128 the renderer failed, -39 past the export's end. The
    // progress is required.
    short RenderFrame(int frame, UT_Progress* progress);
    // Frame 0 of the project's current scene through a camera view.
    static void GetSampleImage(AS_SceneExportIterator const& frames, SR_BitMapRenderer* renderer, VS_Canvas* canvas);

    VL_View* GetView() const { return m_view; }
    bool OwnsView() const { return m_ownsView; }
    // Tests: what renders the frames.
    VS_FrameRenderer& FrameRenderer() { return m_frameRenderer; }

protected:
    // Renders the cell iterator's current frame; false when it failed.
    virtual bool RenderCell(AS_CellIterator const& cells, UT_Progress* progress);
    virtual bool RenderGlobal(int frame, UT_Progress* progress);

private:
    // One scene of the export as the iterator hands it out, walked once:
    // its cells and its frames (the listed ones, or top to bottom).
    struct Scene
    {
        AS_CellIterator cells;
        std::vector<int> listed;
        int top = 0;
        int bottom = -1;
    };
    const std::vector<Scene>& Scenes();

    SR_BitMapRenderer* m_renderer;
    VS_Canvas* m_canvas;
    VL_View* m_view = nullptr;
    bool m_ownsView = false;
    AS_SceneExportIterator m_frames;
    VS_FrameRenderer m_frameRenderer;
    std::vector<Scene> m_scenes;
    bool m_walked = false;
    int m_total = -1;
};
