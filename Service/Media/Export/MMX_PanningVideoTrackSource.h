#pragma once

// MMX_PanningVideoTrackSource: the video source of a panning movie. The
// export's frames are laid side by side as framed pictures on a strip, and
// a window of the movie's size moves along it at 24 frames a second: it
// rests centred on each picture (at least the minimum rest, plus the extra
// rest, longer when the picture's duration asks) and slides to the next.
// Pictures are rendered when the window first needs them and dropped once
// it has passed them.

#include "Service/Media/Export/MMX_TrackSource.h"

#include <QMap>

#include <map>
#include <vector>

class SR_BitMapCanvas;

class MMX_PanningVideoImage
{
public:
    MMX_PanningVideoImage();
    ~MMX_PanningVideoImage();
    MMX_PanningVideoImage(const MMX_PanningVideoImage&) = delete;
    MMX_PanningVideoImage& operator=(const MMX_PanningVideoImage&) = delete;

    // Renders export frame index at the picture size; 0, -128 when the
    // renderer failed, -39 otherwise, -108 without a canvas.
    int LoadImageFromScene(int index, int pictureWidth, int pictureHeight, int width, int height, int depth,
                           AS_SceneExportIterator* frames, VL_DrawingView* view);
    // The window: the strip of pictures seen from position.
    int ComposePanningVideoImage(QMap<int, SR_BitMapCanvas*> const& pictures, int position, int gap, int margin,
                                 int border, int width, int height);

    void SetProgress(UT_Progress* progress) { m_progress = progress; }
    MMX_QuickTimeCanvas* Canvas() const { return m_canvas.get(); }
    const PLMV_ImageDescription* Description() const { return m_description.get(); }
    int Index() const { return m_index; }

private:
    int m_index = -1;
    std::unique_ptr<SR_BitMapRenderer> m_renderer;
    std::unique_ptr<MMX_QuickTimeCanvas> m_canvas;
    std::unique_ptr<MMX_BitmapExporter> m_exporter;
    std::unique_ptr<PLMV_ImageDescription> m_description;
    UT_Progress* m_progress = nullptr;
};

class MMX_PanningVideoTrackSource : public MMX_TrackSource
{
public:
    static constexpr int kFramesPerSecond = 24;
    static constexpr int kTimeScale = 2400;

    // durations: seconds each export frame rests (one entry a frame).
    MMX_PanningVideoTrackSource(ComponentInstanceRecord* component, int cameraWidth, int cameraHeight, int width,
                                int height, int depth, AS_SceneExportIterator& frames, VL_DrawingView* view,
                                std::vector<double> durations);
    ~MMX_PanningVideoTrackSource() override;

    int GetProperty(unsigned long selector, void* value) const override;
    int GetData(PLMV_GetDataParams* params) override;
    virtual int LoadImagesForComposition(int step);
    virtual int ComposeImageForPanningVideo(int step);

    int OutputFrameCount() const { return m_outputFrames; }
    const std::vector<int>& Steps() const { return m_steps; }
    const std::vector<int>& Rests() const { return m_rests; }
    double Speed() const { return m_speed; }
    int PictureWidth() const { return m_pictureWidth; }
    int PictureHeight() const { return m_pictureHeight; }
    int CellWidth() const { return m_pictureWidth + 2 * m_border; }
    int Stride() const { return CellWidth() + m_gap; }
    // The strip x the window at the step starts at.
    int LeftOf(int step) const;
    // The step at which the window is centred on cell k.
    int RestingStep(int k) const;
    const std::map<int, std::unique_ptr<MMX_PanningVideoImage>>& Loaded() const { return m_loaded; }
    MMX_PanningVideoImage* Window() const { return m_window.get(); }

private:
    void ComputeExportTiming(const std::vector<double>& durations);

    std::map<int, std::unique_ptr<MMX_PanningVideoImage>> m_loaded;
    std::vector<int> m_needed;
    std::unique_ptr<MMX_PanningVideoImage> m_window;
    AS_SceneExportIterator& m_frames;
    VL_DrawingView* m_view;
    double m_speed = 1.0;
    int m_pictureWidth = 0;
    int m_pictureHeight = 0;
    int m_width;
    int m_height;
    int m_depth;
    int m_margin = 20;
    int m_gap = 50;
    int m_outputFrames = 0;
    int m_border = 10;
    std::vector<int> m_steps;
    std::vector<int> m_rests;
};
