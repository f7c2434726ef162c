/*
 * Turns picture durations into a table of window steps and answers a data request with one
 * composed view of the strip. ComputeExportTiming fills m_steps at construction, one step an
 * output frame; GetData picks the step for the requested time, LoadImagesForComposition brings
 * m_loaded in line with it, and ComposeImageForPanningVideo draws the visible part into m_window.
 * Loading has to come first and with the same step, because composing takes the first entry of
 * m_loaded as the picture at the window's left edge.
 */
#include "Service/Media/Export/MMX_PanningVideoTrackSource.h"

#include "Service/Canvas/Software/Renderer/SR_BitMapRenderer.h"
#include "Service/Media/Export/MMX_BitmapExporter.h"
#include "Service/Media/Export/MMX_QuickTimeCanvas.h"
#include "Service/Media/QT_Exception.h"
#include "Service/Scene/AS_SceneExportIterator.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"

#include <algorithm>
#include <cmath>

namespace {

// Milliseconds of a core setting as frames at 24 a second.
int FramesOf(int key, int fallback)
{
    const int ms = UT_Config<UT_ConfigCore>::GetInt(UT_ConfigCore::IntConfig_t(key), fallback);
    // Adding a half before truncating rounds to the nearest frame: 1020 ms is 24.48 and gives 24,
    // 1030 ms is 24.72 and gives 25.
    return int(std::trunc(ms * 24.0 / 1000.0 + 0.5));
}

// Core integer entries 29, 30 and 31: transition, extra rest, least rest.
constexpr int kTransitionEntry = 29;
constexpr int kExtraRestEntry = 30;
constexpr int kLeastRestEntry = 31;
constexpr int kWhiteBordersEntry = 75;

} // namespace

// ---------------------------------------------------------------------------

MMX_PanningVideoImage::MMX_PanningVideoImage() = default;

MMX_PanningVideoImage::~MMX_PanningVideoImage()
{
    // The exporter was built on raw pointers to the renderer and the canvas, so it goes before
    // them.
    m_exporter.reset();
    m_renderer.reset();
    m_canvas.reset();
    m_description.reset();
}

int MMX_PanningVideoImage::LoadImageFromScene(int index, int pictureWidth, int pictureHeight, int, int, int depth,
                                              AS_SceneExportIterator* frames, VL_DrawingView* view)
{
    try {
        // Returns 0 without rendering when the index is past the last frame or this object already
        // holds a canvas. In the first case Canvas() stays null, which is how the caller knows
        // there is no picture to keep.
        if (index >= frames->GetTotalNbOfFrames() || m_canvas)
            return 0;
        m_index = index;
        auto canvas = std::make_unique<MMX_QuickTimeCanvas>();
        if (!canvas->Create(unsigned(pictureWidth), unsigned(pictureHeight), 32))
            return MMX_TrackSource::kMemFull;
        m_canvas = std::move(canvas);
        m_renderer = std::make_unique<SR_BitMapRenderer>(true, true, true, true, true, true, depth == 32);
        m_exporter = std::make_unique<MMX_BitmapExporter>(m_renderer.get(), m_canvas.get(), *frames, view);
        m_description = MMX_MakeImageDescription(*m_canvas);
        switch (m_exporter->RenderFrame(index, m_progress)) {
        case 0: return 0;
        case -128: return MMX_TrackSource::kUserCanceled;
        default: return MMX_TrackSource::kEndOfData;
        }
    } catch (const QT_Exception& error) {
        return error.GetCode();
    } catch (...) {
        return MMX_TrackSource::kMemFull;
    }
}

int MMX_PanningVideoImage::ComposePanningVideoImage(QMap<int, SR_BitMapCanvas*> const& pictures, int position,
                                                    int gap, int margin, int border, int width, int height)
{
    try {
        auto canvas = std::make_unique<MMX_QuickTimeCanvas>();
        if (!canvas->Create(unsigned(width), unsigned(height), 32))
            return MMX_TrackSource::kMemFull;
        m_canvas = std::move(canvas);
        const bool white = UT_Config<UT_ConfigCore>::GetBool(UT_ConfigCore::BoolConfig_t(kWhiteBordersEntry), true);
        VS_RGBA colour;
        colour.r = colour.g = colour.b = white ? 255 : 0;
        colour.a = 255;
        m_canvas->ComposePanningImage(pictures, position, gap, margin, border, colour);
        m_description = MMX_MakeImageDescription(*m_canvas);
        return 0;
    } catch (const QT_Exception& error) {
        return error.GetCode();
    } catch (...) {
        return MMX_TrackSource::kMemFull;
    }
}

// ---------------------------------------------------------------------------

MMX_PanningVideoTrackSource::MMX_PanningVideoTrackSource(ComponentInstanceRecord* component, int cameraWidth,
                                                         int cameraHeight, int width, int height, int depth,
                                                         AS_SceneExportIterator& frames, VL_DrawingView* view,
                                                         std::vector<double> durations)
    : MMX_TrackSource(component)
    , m_frames(frames)
    , m_view(view)
    , m_width(width)
    , m_height(height)
    , m_depth(depth)
{
    // The 20 is the border on both sides, so a cell with its borders keeps the camera's
    // proportions at full movie height; the 60 is margin plus border, above and below. A 1920x1080
    // camera at height 720 gives a picture of 1260x660 and a cell 1280 wide.
    m_pictureWidth = cameraHeight > 0 ? cameraWidth * height / cameraHeight - 20 : 0;
    m_pictureHeight = height - 60;
    // Needs m_pictureWidth, since the speed and the resting steps are derived from Stride() and
    // CellWidth().
    ComputeExportTiming(durations);
}

MMX_PanningVideoTrackSource::~MMX_PanningVideoTrackSource()
{
    m_window.reset();
    m_loaded.clear();
}

int MMX_PanningVideoTrackSource::LeftOf(int step) const
{
    // At step 0 the window lies a full width left of the strip, so early steps give negative
    // positions.
    return int(std::trunc(step * m_speed - m_width));
}

int MMX_PanningVideoTrackSource::RestingStep(int k) const
{
    // Solves LeftOf(step) + m_width / 2 = k * Stride() + CellWidth() / 2 for the step. With window
    // and cell 1280 wide, stride 1330 and a transition of 24 frames, the speed is about 55.4 and
    // cells 0, 1 and 2 rest at steps 23, 47 and 71.
    const double centre = (m_width + CellWidth()) / 2.0;
    return int(std::trunc((centre + double(k) * Stride()) / m_speed + 0.5));
}

void MMX_PanningVideoTrackSource::ComputeExportTiming(const std::vector<double>& given)
{
    // At least one frame, because the transition is a divisor here and in the slide below.
    const int transition = std::max(FramesOf(kTransitionEntry, 0), 1);
    const int extra = FramesOf(kExtraRestEntry, 0);
    const int least = FramesOf(kLeastRestEntry, 0);
    m_speed = double(Stride()) / transition;
    // One rest a picture: durations past the export's frames have no
    // picture to rest on.
    const int total = m_frames.GetTotalNbOfFrames();
    std::vector<double> durations(given.begin(), given.begin() + std::min<std::ptrdiff_t>(given.size(), total));
    m_rests.clear();
    m_steps.clear();
    m_outputFrames = 0;
    if (durations.empty())
        return;
    // The extra rest is added after the minimum is applied: 2 seconds with a least rest of 24 and
    // an extra of 12 give 48 + 12 = 60 frames.
    for (double d : durations)
        m_rests.push_back(std::max(least, int(std::trunc(d * 24 + 0.5))) + extra);
    const int n = int(m_rests.size());
    for (int rest : m_rests)
        m_outputFrames += rest;
    m_outputFrames += transition * (n - 1);
    std::vector<int> resting;
    // One entry more than there are frames, so the last picture also has a next step to look up.
    for (int k = 0; k <= total; ++k)
        resting.push_back(RestingStep(k));
    int k = 0, j = 0;
    m_steps.reserve(std::size_t(m_outputFrames));
    for (int frame = 0; frame < m_outputFrames; ++frame) {
        const int rest = m_rests[std::size_t(std::min(k, n - 1))];
        const int here = resting[std::size_t(std::min(k, total))];
        const int next = resting[std::size_t(std::min(k + 1, total))];
        // j counts frames within picture k: first its rest, then the slide, then one frame that
        // moves on to the next picture. With rest 2, transition 2, here 10 and next 12 the steps
        // are 10, 10, 10, 11, 12, 12, and the next picture goes on from j = 1.
        if (j <= rest) {
            m_steps.push_back(here);
            ++j;
        } else if (j <= rest + transition) {
            m_steps.push_back(int(std::trunc(here + double(next - here) * (j - rest) / transition + 0.5)));
            ++j;
        } else {
            m_steps.push_back(next);
            ++k;
            j = 1;
        }
    }
}

int MMX_PanningVideoTrackSource::GetProperty(unsigned long selector, void* value) const
{
    if (selector == PLMV_FourCC("dura")) {
        auto* time = static_cast<PLMV_TimeRecord*>(value);
        // A frame lasts 100 units of 1/2400 second. The last unit still belongs to the last frame:
        // 48 frames give 4799, which GetData maps to frame 47, while 4800 is already past the end.
        time->value = std::int64_t(m_outputFrames) * 100 - 1;
        time->scale = kTimeScale;
        time->base = nullptr;
        return 0;
    }
    if (selector == PLMV_FourCC("ucfg")) {
        *static_cast<std::uint8_t*>(value) = 1;
        return 0;
    }
    return GetVideoSetting(selector, value, m_width, m_height);
}

int MMX_PanningVideoTrackSource::LoadImagesForComposition(int step)
{
    const int left = LeftOf(step);
    const int start = std::max(left, 0);
    const int right = left + m_width;
    const int stride = Stride();
    m_needed.clear();
    if (start < right) {
        for (int x = start; x < right; x += stride)
            m_needed.push_back(x / stride);
        // Stepping by whole strides from inside a cell can miss the last visible one. With stride
        // 700 and a window from 650 to 1650 the loop finds cells 0 and 1, but cell 2 starts at
        // 1400. An index past the last frame yields no canvas and is not stored.
        if (start % stride != 0)
            m_needed.push_back(m_needed.back() + 1);
    }
    // Must run before the loaded indices are filtered out below. With 0 and 1 loaded and 1 and 2
    // needed, this drops 0 and the filter leaves 2 to render; filtering first would make 2 the
    // front and drop picture 1 while it is still visible.
    while (!m_needed.empty() && !m_loaded.empty() && m_loaded.begin()->first < m_needed.front())
        m_loaded.erase(m_loaded.begin());
    m_needed.erase(std::remove_if(m_needed.begin(), m_needed.end(), [&](int i) { return m_loaded.count(i) != 0; }),
                   m_needed.end());
    int result = 0;
    for (int index : m_needed) {
        auto picture = std::make_unique<MMX_PanningVideoImage>();
        picture->SetProgress(m_progress);
        result = picture->LoadImageFromScene(index, m_pictureWidth, m_pictureHeight, m_width, m_height, m_depth,
                                             &m_frames, m_view);
        if (picture->Canvas())
            m_loaded[index] = std::move(picture);
    }
    return result;
}

int MMX_PanningVideoTrackSource::ComposeImageForPanningVideo(int step)
{
    int offset = LeftOf(step);
    // The canvas places the first loaded picture at strip x 0, so the offset is taken within its
    // cell: left 1500 with stride 700 becomes 100. A negative value stays, as it means blank space
    // before picture 0.
    if (offset >= 0)
        offset %= Stride();
    m_window.reset();
    QMap<int, SR_BitMapCanvas*> pictures;
    for (const auto& [index, picture] : m_loaded)
        pictures.insert(index, picture->Canvas());
    m_window = std::make_unique<MMX_PanningVideoImage>();
    return m_window->ComposePanningVideoImage(pictures, offset, m_gap, m_margin, m_border, m_width, m_height);
}

int MMX_PanningVideoTrackSource::GetData(PLMV_GetDataParams* params)
{
    if (m_steps.empty())
        return kEndOfData;
    const int a = params->requestedTime / 100;
    const int step = a >= 0 && a < int(m_steps.size()) ? m_steps[std::size_t(a)] : m_steps.back();
    const int loaded = LoadImagesForComposition(step);
    if (loaded != 0)
        return loaded;
    params->trackID = m_trackID;
    const int composed = ComposeImageForPanningVideo(step);
    if (composed != 0)
        return composed;
    if (a >= m_outputFrames)
        return kEndOfData;
    params->actualTime = a * 100;
    // Points into m_window's pixels, which the next composition frees, so the data has to be used
    // before the following request.
    params->dataPtr = m_window->Canvas()->GetPixMap()->baseAddr;
    params->dataSize = m_window->Description()->dataSize;
    params->desc = m_window->Description();
    params->descType = PLMV_FourCC("vide");
    params->descSeed = 1;
    params->actualSampleCount = 1;
    params->durationPerSample = 100;
    params->sampleFlags = 0;
    return composed;
}
