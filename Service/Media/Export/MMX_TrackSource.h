#pragma once

// The data sources of a movie export. The movie exporter registers them
// with the export (PLMV_MovieExport::AddDataSource, the source as the
// reference of Procs()), which calls them back for properties (duration,
// size, settings) and samples while it writes.
//
// MMX_VideoTrackSource renders the requested export frame into a canvas of
// the movie layer and hands its pixels over; every rendered frame also goes
// to a frame cache, so a second encoding pass reads it back instead of
// rendering it again. MMX_AudioTrackSource mixes the scene's sound clips to
// 16-bit stereo at 44,100 Hz, native byte order ('sowt' on this machine),
// at most 256 sample frames a request.

#include "Platform/Movies/PLMV_MovieExport.h"
#include "Service/Scene/AS_SoundCol.h"

#include <cstdint>
#include <memory>
#include <vector>

class AS_SceneExportIterator;
class MMX_BitmapExporter;
class MMX_CachedBitmap;
class MMX_QuickTimeCanvas;
class MMX_SoundTrackDataIterator;
class SR_BitMapRenderer;
class UT_Progress;
class VL_DrawingView;

using ComponentInstanceRecord = PLMV_MovieExport;

class MMX_TrackSource
{
public:
    static constexpr int kUserCanceled = -128;
    static constexpr int kEndOfData = -39;
    static constexpr int kParamErr = -50;
    static constexpr int kMemFull = -108;

    explicit MMX_TrackSource(ComponentInstanceRecord* component);
    virtual ~MMX_TrackSource();
    MMX_TrackSource(const MMX_TrackSource&) = delete;
    MMX_TrackSource& operator=(const MMX_TrackSource&) = delete;

    virtual int GetProperty(unsigned long selector, void* value) const = 0;
    virtual int GetData(PLMV_GetDataParams* params) = 0;

    // Registers the source with its export: kind 'vide' or 'soun'.
    int AddTo(std::uint32_t kind, std::int32_t timeScale);
    static int PropertyProc(void* ref, std::int32_t trackID, std::uint32_t selector, void* value);
    static int DataProc(void* ref, PLMV_GetDataParams* params);

    void SetProgress(UT_Progress* progress) { m_progress = progress; }
    UT_Progress* GetProgress() const { return m_progress; }
    std::int32_t TrackID() const { return m_trackID; }
    MMX_CachedBitmap* Cache() const { return m_cache.get(); }

protected:
    // The video settings' answer for the selector: the table of the video
    // and panning sources.
    int GetVideoSetting(unsigned long selector, void* value, int width, int height) const;

    std::int32_t m_trackID = 0;
    ComponentInstanceRecord* m_component;
    UT_Progress* m_progress = nullptr;
    std::unique_ptr<MMX_CachedBitmap> m_cache;
};

class MMX_VideoTrackSource : public MMX_TrackSource
{
public:
    MMX_VideoTrackSource(ComponentInstanceRecord* component, int width, int height, int depth,
                         AS_SceneExportIterator& frames, VL_DrawingView* view);
    ~MMX_VideoTrackSource() override;

    int GetProperty(unsigned long selector, void* value) const override;
    int GetData(PLMV_GetDataParams* params) override;

    MMX_BitmapExporter* Exporter() const { return m_exporter.get(); }
    MMX_QuickTimeCanvas* Canvas() const { return m_canvas.get(); }
    int LastRenderedFrame() const { return m_lastRendered; }
    // When a frame is rendered for a request, the next one is drawn too,
    // into a second canvas, and its rows are shaded on the band threads
    // while the frame handed out is encoded; a request for it then waits
    // for its rows alone. Set before the first request.
    void RenderAhead(bool on) { m_ahead = on; }
    // The frame rendered ahead (-1: none).
    int FrameRenderedAhead() const { return m_aheadFrame; }
    // Whether rendered frames are kept in the disk cache for a second
    // encoding pass (on by default). An export that makes one pass turns
    // it off: the cache would hold a raw copy of every frame meanwhile.
    void SetFrameCache(bool on) { m_frameCache = on; }

protected:
    // Makes the bitmap exporter over the renderer and canvas (tests count
    // the frames it renders).
    virtual std::unique_ptr<MMX_BitmapExporter> MakeExporter(SR_BitMapRenderer* renderer, MMX_QuickTimeCanvas* canvas,
                                                             AS_SceneExportIterator& frames, VL_DrawingView* view);

private:
    int Prepare();
    // Renders the frame into the canvas (waiting for it when it was
    // rendered ahead); MMX_BitmapExporter's answer.
    short Render(int frame);
    // Lets go of a frame rendered ahead that no request took.
    void DropAhead();

    AS_SceneExportIterator& m_frames;
    VL_DrawingView* m_view;
    std::unique_ptr<SR_BitMapRenderer> m_renderer;
    std::unique_ptr<MMX_QuickTimeCanvas> m_canvas;
    std::unique_ptr<MMX_BitmapExporter> m_exporter;
    // The canvas the next frame is rendered ahead into, with its renderer
    // and exporter; swapped with the ones above when its frame is asked.
    bool m_ahead = false;
    std::unique_ptr<SR_BitMapRenderer> m_aheadRenderer;
    std::unique_ptr<MMX_QuickTimeCanvas> m_aheadCanvas;
    std::unique_ptr<MMX_BitmapExporter> m_aheadExporter;
    int m_aheadFrame = -1;
    int m_total = -1;
    std::unique_ptr<PLMV_ImageDescription> m_description;
    char* m_cachedBitmap = nullptr;
    int m_lastRendered = -1;
    int m_cachedFrame = -1;
    bool m_frameCache = true;
    int m_width;
    int m_height;
    int m_depth;
};

class MMX_AudioTrackSource : public MMX_TrackSource
{
public:
    static constexpr int kFramesPerRequest = 256;

    // The clips must outlive the source. QT_Exception('nilp') when the
    // description cannot be made.
    MMX_AudioTrackSource(ComponentInstanceRecord* component, AS_SoundCol& sounds, int lastFrame, int frameRate);
    ~MMX_AudioTrackSource() override;

    int GetProperty(unsigned long selector, void* value) const override;
    int GetData(PLMV_GetDataParams* params) override;

    const PLMV_SoundDescription& Description() const { return *m_description; }

private:
    std::unique_ptr<MMX_SoundTrackDataIterator> m_mixer;
    int m_position = 0;
    std::vector<char> m_buffer;
    std::unique_ptr<PLMV_SoundDescription> m_description;
    int m_lastFrame;
    int m_frameRate;
};

// The image description of a canvas's pixels.
std::unique_ptr<PLMV_ImageDescription> MMX_MakeImageDescription(const MMX_QuickTimeCanvas& canvas);
