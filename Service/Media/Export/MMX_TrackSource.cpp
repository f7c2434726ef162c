/*
 * Feeds a movie export with video frames and mixed sound on demand. AddTo registers a source,
 * after which the export calls the two static procs, which turn the reference back into the object
 * and forward to GetProperty or GetData. Video requests are answered from the canvas, from the
 * frame cache or by a fresh render, in that order of preference; sound requests are filled from a
 * mixer that keeps its position between calls. Settings come out of the component's atom container
 * in big-endian form and are converted field by field. Failures leave as integer codes, and the
 * memory handed out still belongs to the source.
 */
#include "Service/Media/Export/MMX_TrackSource.h"

#include "Service/Canvas/Software/Renderer/SR_BitMapRenderer.h"
#include "Service/Media/Export/MMX_BitmapExporter.h"
#include "Service/Media/Export/MMX_CachedBitmap.h"
#include "Service/Media/Export/MMX_QuickTimeCanvas.h"
#include "Service/Media/QT_AtomContainer.h"
#include "Service/Media/QT_Exception.h"
#include "Service/Scene/AS_SceneExportIterator.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Sound/Track/MMX_SoundTrackDataIterator.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"
#include "Service/UtilitiesSrv/UT_Progress.h"

#include <QCoreApplication>
#include <QtGlobal>

#include <cstring>
#include <new>

namespace {

// Both codes serve twice: as the parent atom under which a track's settings are looked up and as
// the description type reported with each sample.
constexpr std::uint32_t kVide = PLMV_FourCC("vide");
constexpr std::uint32_t kSoun = PLMV_FourCC("soun");
constexpr int kSoundRate = 44100;

std::uint32_t Swap32(const unsigned char* p)
{
    // Each byte is widened before its shift, since a first byte of 128 or more shifted by 24 would
    // not fit a signed int. Bytes 00 00 01 02 give 258 on a machine of either byte order.
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

std::uint16_t Swap16(const unsigned char* p)
{
    return std::uint16_t(p[0] << 8 | p[1]);
}

// Big-endian 32-bit, respectively 16-bit, values at the offsets become
// native in place.
void Native32(unsigned char* bytes, std::size_t at)
{
    const std::uint32_t v = Swap32(bytes + at);
    // memcpy is used because the offset need not be aligned: 'sptl' has a 32-bit field at byte 10.
    // The value was fully read beforehand, so writing over its own bytes does no harm.
    std::memcpy(bytes + at, &v, 4);
}

void Native16(unsigned char* bytes, std::size_t at)
{
    const std::uint16_t v = Swap16(bytes + at);
    std::memcpy(bytes + at, &v, 2);
}

// The settings atoms copied whole into a new handle that the caller owns.
int CopyToHandle(const PLMV_AtomContainer& settings, std::uint32_t parent, std::uint32_t selector, void* value)
{
    // On failure the handle is disposed of here and the caller's value stays untouched, so there
    // is something to release only after a result of 0.
    PLMV_Handle handle = PLMV_Memory::NewHandle(4);
    if (!handle)
        return MMX_TrackSource::kMemFull;
    if (!QT_AtomContainerGetParameter(settings, parent, selector, handle)) {
        PLMV_Memory::DisposeHandle(handle);
        return MMX_TrackSource::kParamErr;
    }
    *static_cast<PLMV_Handle*>(value) = handle;
    return 0;
}

} // namespace

// ---------------------------------------------------------------------------

MMX_TrackSource::MMX_TrackSource(ComponentInstanceRecord* component)
    : m_component(component)
{
}

// Defined here and not in the header because destroying m_cache needs the complete
// MMX_CachedBitmap, which the header merely declares.
MMX_TrackSource::~MMX_TrackSource() = default;

int MMX_TrackSource::AddTo(std::uint32_t kind, std::int32_t timeScale)
{
    // The export keeps the address of this object and of m_trackID, so the source must stay alive,
    // at the same place, for as long as callbacks can come. Passing the base pointer matters too:
    // the procs cast the reference straight back to MMX_TrackSource.
    return m_component->AddDataSource(kind, timeScale, &m_trackID, &PropertyProc, &DataProc, this);
}

int MMX_TrackSource::PropertyProc(void* ref, std::int32_t, std::uint32_t selector, void* value)
{
    // Results are cut to 16 bits and sign-extended again. Codes such as -128 or -50 pass
    // unchanged; a larger code would keep just its low 16 bits.
    return std::int16_t(static_cast<MMX_TrackSource*>(ref)->GetProperty(selector, value));
}

int MMX_TrackSource::DataProc(void* ref, PLMV_GetDataParams* params)
{
    return std::int16_t(static_cast<MMX_TrackSource*>(ref)->GetData(params));
}

int MMX_TrackSource::GetVideoSetting(unsigned long selector, void* value, int width, int height) const
{
    // The size comes from the source itself, not from the settings, as 16.16 fixed point: a width
    // of 720 is answered as 47185920. The product is an int, so sizes must stay below 32768.
    if (selector == PLMV_FourCC("wdth") || selector == PLMV_FourCC("hegt")) {
        *static_cast<std::int32_t*>(value) = (selector == PLMV_FourCC("wdth") ? width : height) * 65536;
        return 0;
    }
    try {
        PLMV_AtomContainer settings;
        const int result = m_component->GetSettingsAsAtomContainer(settings);
        if (result != 0)
            throw QT_Exception(result);
        auto* bytes = static_cast<unsigned char*>(value);
        // Reads straight into the caller's memory, which must therefore have room for the whole
        // setting, up to 44 bytes for 'xprc'.
        auto read = [&](std::size_t size) {
            return QT_AtomContainerGetParameter(settings, kVide, std::uint32_t(selector), size, value);
        };
        // The conversion has to follow each setting's field layout, as swapping across a field
        // border would scramble its neighbours.
        switch (selector) {
        case PLMV_FourCC("cflg"):
            if (!read(2))
                return kParamErr;
            Native16(bytes, 0);
            return 0;
        case PLMV_FourCC("cmfr"):
        case PLMV_FourCC("ksim"):
        case PLMV_FourCC("pref"):
        case PLMV_FourCC("sequ"):
            if (!read(4))
                return kParamErr;
            Native32(bytes, 0);
            return 0;
        case PLMV_FourCC("wndw"):
            if (!read(4))
                return kParamErr;
            // Two separate 16-bit fields: 00 02 00 05 must become 2 and 5. One 32-bit swap would
            // exchange their places on a little-endian machine.
            Native16(bytes, 0);
            Native16(bytes, 2);
            return 0;
        case PLMV_FourCC("tprl"):
            if (!read(12))
                return kParamErr;
            for (std::size_t at : {0, 4, 8})
                Native32(bytes, at);
            return 0;
        case PLMV_FourCC("sptl"):
            if (!read(14))
                return kParamErr;
            // The codec component (bytes 4 to 7) stays as stored.
            Native32(bytes, 0);
            // The fields are 4, 4, 2 and 4 bytes long, which puts the last one at offset 10 and
            // makes 14 bytes in all.
            Native16(bytes, 8);
            Native32(bytes, 10);
            return 0;
        case PLMV_FourCC("drat"):
            if (!read(16))
                return kParamErr;
            for (std::size_t at : {0, 4, 8, 12})
                Native32(bytes, at);
            return 0;
        case PLMV_FourCC("xprc"):
            if (!read(44))
                return kParamErr;
            // Just bytes 8 to 11 are converted; the other 40 are handed over as stored.
            Native32(bytes, 8);
            return 0;
        case PLMV_FourCC("cdec"):
        case PLMV_FourCC("clut"):
        case PLMV_FourCC("ctyl"):
        case PLMV_FourCC("iflt"):
        case PLMV_FourCC("ssta"):
            // For these selectors value receives a handle, not the setting's bytes, and the caller
            // has to dispose of it.
            return CopyToHandle(settings, kVide, std::uint32_t(selector), value);
        default:
            return kParamErr;
        }
    } catch (const QT_Exception& error) {
        return error.GetCode();
    }
}

// Describes the pixels as they lie in memory. dataSize counts whole rows with any padding, so it
// is also the size of one frame in the cache and of each sample GetData hands out. A canvas 32 by
// 24 with rows of 128 bytes gives 3072.
std::unique_ptr<PLMV_ImageDescription> MMX_MakeImageDescription(const MMX_QuickTimeCanvas& canvas)
{
    const PLMV_PixMap* map = canvas.GetPixMap();
    if (!map)
        throw QT_Exception(QT_Exception::kNilp);
    auto description = std::make_unique<PLMV_ImageDescription>();
    description->width = map->bounds.right - map->bounds.left;
    description->height = map->bounds.bottom - map->bounds.top;
    description->depth = map->pixelSize;
    // The mask strips the bits of rowBytes that are not part of the row length; left in, they
    // would inflate dataSize as well.
    description->rowBytes = std::int32_t(map->rowBytes & kPLMV_RowBytesMask);
    description->dataSize = description->rowBytes * description->height;
    return description;
}

// ---------------------------------------------------------------------------

MMX_VideoTrackSource::MMX_VideoTrackSource(ComponentInstanceRecord* component, int width, int height, int depth,
                                           AS_SceneExportIterator& frames, VL_DrawingView* view)
    : MMX_TrackSource(component)
    , m_frames(frames)
    , m_view(view)
    , m_width(width)
    , m_height(height)
    , m_depth(depth)
{
}

MMX_VideoTrackSource::~MMX_VideoTrackSource()
{
    // Background shading may still be writing into the ahead canvas, so it is waited for before
    // anything is freed. Each exporter then goes before the renderer and canvas it was given as
    // plain pointers. Left to the member order, the canvases would be destroyed before their
    // renderers.
    DropAhead();
    m_aheadExporter.reset();
    m_aheadRenderer.reset();
    m_aheadCanvas.reset();
    m_exporter.reset();
    m_renderer.reset();
    m_canvas.reset();
    m_description.reset();
}

// Called from Prepare, not from the constructor, so that an override in a derived class takes
// effect.
std::unique_ptr<MMX_BitmapExporter> MMX_VideoTrackSource::MakeExporter(SR_BitMapRenderer* renderer,
                                                                       MMX_QuickTimeCanvas* canvas,
                                                                       AS_SceneExportIterator& frames,
                                                                       VL_DrawingView* view)
{
    return std::make_unique<MMX_BitmapExporter>(renderer, canvas, frames, view);
}

int MMX_VideoTrackSource::GetProperty(unsigned long selector, void* value) const
{
    if (selector == PLMV_FourCC("dura")) {
        auto* time = static_cast<PLMV_TimeRecord*>(value);
        const CAnimationSetObj* set = m_frames.GetAnimationSet();
        // A frame lasts 100 units, the same 100 GetData divides by. Taking one off keeps the end
        // inside the last frame: 20 frames give 1999, and 1999 / 100 is frame 19, while 2000 would
        // ask for a frame 20 that does not exist.
        time->value = std::int64_t(m_frames.GetTotalNbOfFrames()) * 100 - 1;
        time->scale = (set ? set->GetFrameRate() : 24) * 100;
        time->base = nullptr;
        return 0;
    }
    if (selector == PLMV_FourCC("ucfg")) {
        *static_cast<std::uint8_t*>(value) = 1;
        return 0;
    }
    return GetVideoSetting(selector, value, m_width, m_height);
}

// Runs on the first GetData, which takes a null m_canvas as the sign that nothing is set up. Both
// canvases are created before m_canvas is assigned, so after kMemFull the next request starts
// over.
int MMX_VideoTrackSource::Prepare()
{
    auto canvas = std::make_unique<MMX_QuickTimeCanvas>();
    // The canvas has 32 bits per pixel whatever m_depth says; the depth merely decides the
    // renderer's last flag.
    if (!canvas->Create(unsigned(m_width), unsigned(m_height), 32))
        return kMemFull;
    if (m_ahead) {
        auto ahead = std::make_unique<MMX_QuickTimeCanvas>();
        if (!ahead->Create(unsigned(m_width), unsigned(m_height), 32))
            return kMemFull;
        m_aheadCanvas = std::move(ahead);
        // Built with the same flags as the main renderer below, because the two trade places and
        // frames must not differ between them.
        m_aheadRenderer = std::make_unique<SR_BitMapRenderer>(true, true, true, true, true, true, m_depth == 32);
        m_aheadRenderer->FinishInBackground(true);
        m_aheadExporter = MakeExporter(m_aheadRenderer.get(), m_aheadCanvas.get(), m_frames, m_view);
        m_total = m_frames.GetTotalNbOfFrames();
    }
    m_canvas = std::move(canvas);
    m_renderer = std::make_unique<SR_BitMapRenderer>(true, true, true, true, true, true, m_depth == 32);
    // Both renderers finish in the background once they swap places; a
    // frame asked for at once is waited for.
    m_renderer->FinishInBackground(m_ahead);
    m_exporter = MakeExporter(m_renderer.get(), m_canvas.get(), m_frames, m_view);
    // One description serves both canvases, as they are created with the same size and depth and a
    // swap changes neither.
    m_description = MMX_MakeImageDescription(*m_canvas);
    return 0;
}

void MMX_VideoTrackSource::DropAhead()
{
    // The frame is not wanted any more, so the outcome of the wait is ignored. The wait itself is
    // needed: the ahead canvas must not be redrawn or freed while rows are still being shaded into
    // it.
    if (m_aheadFrame >= 0 && m_aheadRenderer)
        m_aheadRenderer->WaitFinished();
    m_aheadFrame = -1;
}

short MMX_VideoTrackSource::Render(int frame)
{
    // With frames asked in order, frame 0 is drawn directly and frame 1 ahead; the request for 1
    // swaps the sets, and frame 2 is then drawn into the canvas that held 0. Pixels handed out for
    // one request are therefore good only until the next.
    if (m_ahead && frame == m_aheadFrame) {
        m_aheadFrame = -1;
        // Canvas, renderer and exporter change places together, since each exporter keeps pointing
        // at the renderer and canvas it was made with.
        std::swap(m_canvas, m_aheadCanvas);
        std::swap(m_renderer, m_aheadRenderer);
        std::swap(m_exporter, m_aheadExporter);
        return m_renderer->WaitFinished(m_progress) ? MMX_BitmapExporter::kRendered
                                                    : MMX_BitmapExporter::kRenderFailed;
    }
    // The request did not follow the expected order, such as a jump back, so the guess is given up
    // before drawing directly.
    DropAhead();
    const short result = m_exporter->RenderFrame(frame, m_progress);
    if (result != MMX_BitmapExporter::kRendered || !m_ahead)
        return result;
    // With rendering ahead on, RenderFrame can return while rows are still being shaded, so the
    // pixels are complete only after this wait. With it off the renderer does not finish in the
    // background and the result above stands.
    return m_renderer->WaitFinished(m_progress) ? result : MMX_BitmapExporter::kRenderFailed;
}

int MMX_VideoTrackSource::GetData(PLMV_GetDataParams* params)
{
    try {
        if (m_progress) {
            m_progress->PeekAndPump();
            if (m_progress->Cancelled())
                return kUserCanceled;
        }
        params->trackID = m_trackID;
        if (!m_canvas) {
            const int result = Prepare();
            if (result != 0)
                return result;
        }
        // Any time within a frame selects it: 250 gives frame 2. Division rounds towards zero, so
        // -50 still gives frame 0.
        const int frame = params->requestedTime / 100;
        const char* data = nullptr;
        bool fromCache = false;
        // m_canvas changes only in Render, so the last rendered frame is still there. Reading
        // cached frames in a later pass leaves it alone.
        if (frame == m_lastRendered) {
            data = reinterpret_cast<const char*>(m_canvas->GetPixMap()->baseAddr);
        } else if (frame == m_cachedFrame && m_cachedBitmap) {
            data = m_cachedBitmap;
            fromCache = true;
        } else {
            if (m_cache) {
                // A null answer means the frame is not in the cache. m_cachedFrame is set
                // regardless, which is why the bitmap is tested along with it before use.
                m_cachedBitmap = m_cache->GetBitmap(frame);
                m_cachedFrame = frame;
            } else if (m_frameCache) {
                // Created with the first frame that has to be rendered; being empty, it is not
                // searched for that one.
                m_cache = std::make_unique<MMX_CachedBitmap>(m_description->dataSize);
            }
            if (m_cachedBitmap && m_cachedFrame == frame) {
                data = m_cachedBitmap;
                fromCache = true;
            } else {
                // A number past the last frame ends up here as well, since RenderFrame refuses it.
                // That is how the export learns that the frames have run out.
                if (Render(frame) != 0) {
                    // A cancel inside the renderer ends the export as a
                    // cancel, not as the end of the frames.
                    if (m_progress && m_progress->Cancelled())
                        return kUserCanceled;
                    return kEndOfData;
                }
                m_lastRendered = frame;
                const char* pixels = reinterpret_cast<const char*>(m_canvas->GetPixMap()->baseAddr);
                // A failed write is only logged. This frame goes out from the canvas all the same;
                // what is lost is the chance to read it back in a later pass.
                if (m_cache && (!m_cache->ValidateFileForAppend() || !m_cache->WriteUsingSingleFile(frame, pixels)))
                    qCDebug(cvnDiagnostics, "Error! Cached bitmap for export was not written in file.");
                // The pointer stays good while the next frame is drawn, because that goes into the
                // other canvas. If drawing ahead fails, m_aheadFrame stays -1 and the later
                // request simply renders the frame itself.
                data = pixels;
                // The next frame is drawn now and shaded while this one is
                // encoded.
                if (m_ahead && frame + 1 < m_total
                    && m_aheadExporter->RenderFrame(frame + 1, m_progress) == MMX_BitmapExporter::kRendered)
                    m_aheadFrame = frame + 1;
            }
        }
        if (fromCache && m_progress) {
            m_progress->SetMsg(
                UT_String(QCoreApplication::translate("QObject", "Applying multi-pass encoding...")));
            // This range of times is exactly what the division above turns into frame 0, so the
            // progress restarts when a pass begins again from the cache. After 20 frames
            // m_lastRendered is 19: frames 0 to 18 come from the cache and make 19 steps, and
            // frame 19 is still on the canvas.
            if (params->requestedTime > -100 && params->requestedTime < 100) {
                m_progress->SetRange(0, unsigned(std::max(m_lastRendered, 0)), 1);
                m_progress->SetPos(0);
            }
            m_progress->NextStep();
            m_progress->PeekAndPump();
            if (m_progress->Cancelled())
                return kUserCanceled;
        }
        // The start of the frame is reported, not the time asked for: a request at 250 is answered
        // with 200.
        params->actualTime = frame * 100;
        params->dataPtr = data;
        params->dataSize = m_description->dataSize;
        params->desc = m_description.get();
        params->descType = kVide;
        params->descSeed = 1;
        params->actualSampleCount = 1;
        params->durationPerSample = 100;
        params->sampleFlags = 0;
        // Only the renderer in use gives up its textures; the ahead one may still be shading with
        // its own.
        m_renderer->FreeTextureMemory();
        return 0;
    } catch (const QT_Exception& error) {
        return error.GetCode();
    } catch (...) {
        // Nothing may be thrown through the export's callback, so whatever is not a QT_Exception
        // is reported as kMemFull.
        return kMemFull;
    }
}

// ---------------------------------------------------------------------------

MMX_AudioTrackSource::MMX_AudioTrackSource(ComponentInstanceRecord* component, AS_SoundCol& sounds, int lastFrame,
                                           int frameRate)
    : MMX_TrackSource(component)
    , m_buffer(std::size_t(kFramesPerRequest) * 4)
    , m_lastFrame(lastFrame)
    , m_frameRate(frameRate)
{
    m_mixer = std::make_unique<MMX_SoundTrackDataIterator>(true, kSoundRate, 16, 2, frameRate, false);
    m_mixer->AddBuffers(sounds);
    m_mixer->Begin(kSoundRate, 16, 2);
    m_position = 0;
    // The non-throwing form returns null when memory runs out, which lets the failure leave as a
    // QT_Exception instead of std::bad_alloc.
    m_description.reset(new (std::nothrow) PLMV_SoundDescription);
    if (!m_description)
        throw QT_Exception(QT_Exception::kNilp);
    *m_description = PLMV_SoundDescription{};
    m_description->descSize = 36;
    m_description->dataFormat = PLMV_FourCC("sowt");
    m_description->numChannels = 2;
    m_description->sampleSize = 16;
    // 44100 as 16.16 fixed point, 0xAC44 being the whole part. It is unsigned because 44100 is
    // beyond the 32767 a signed one could hold.
    m_description->sampleRate = 0xAC440000u;
}

// Placed here for the complete type of the mixer, as with the base class.
MMX_AudioTrackSource::~MMX_AudioTrackSource() = default;

int MMX_AudioTrackSource::GetProperty(unsigned long selector, void* value) const
{
    if (selector == PLMV_FourCC("dura")) {
        auto* time = static_cast<PLMV_TimeRecord*>(value);
        // The length of m_lastFrame + 1 frames in samples: 23 at 24 frames a second gives 44100,
        // one second. The 64-bit product matters, as 32 bits would overflow from frame 48695 on. A
        // frame rate of zero gives a length of 0 instead of a division by zero.
        time->value = m_frameRate > 0 ? (std::int64_t(m_lastFrame) * kSoundRate + kSoundRate) / m_frameRate : 0;
        time->scale = kSoundRate;
        time->base = nullptr;
        return 0;
    }
    if (selector == PLMV_FourCC("ucfg")) {
        *static_cast<std::uint8_t*>(value) = 1;
        return 0;
    }
    try {
        PLMV_AtomContainer settings;
        const int result = m_component->GetSettingsAsAtomContainer(settings);
        if (result != 0)
            throw QT_Exception(result);
        auto* bytes = static_cast<unsigned char*>(value);
        switch (selector) {
        case PLMV_FourCC("cdec"): return CopyToHandle(settings, kSoun, std::uint32_t(selector), value);
        case PLMV_FourCC("sscc"):
        case PLMV_FourCC("ssss"):
            if (!QT_AtomContainerGetParameter(settings, kSoun, std::uint32_t(selector), 2, value))
                return kParamErr;
            Native16(bytes, 0);
            return 0;
        case PLMV_FourCC("ssct"):
        case PLMV_FourCC("ssrt"):
            if (!QT_AtomContainerGetParameter(settings, kSoun, std::uint32_t(selector), 4, value))
                return kParamErr;
            Native32(bytes, 0);
            return 0;
        default: return kParamErr;
        }
    } catch (const QT_Exception& error) {
        return error.GetCode();
    }
}

int MMX_AudioTrackSource::GetData(PLMV_GetDataParams* params)
{
    try {
        // The cast turns a negative time into a huge number, so it ends the data just like one
        // past the last sample.
        if (static_cast<unsigned long>(params->requestedTime) >= m_mixer->GetSampleCount())
            return kEndOfData;
        // Compares requestedTime / sourceTimeScale with m_lastFrame / m_frameRate in seconds,
        // multiplied out so that nothing is rounded. With 48 frames at 24 and a scale of 44100,
        // requests from 88200 on are refused.
        if (std::int64_t(params->requestedTime) * m_frameRate
            >= std::int64_t(m_lastFrame) * params->sourceTimeScale)
            return kEndOfData;
        params->trackID = m_trackID;
        // Requests that follow on, such as 0, 256, 512, read straight through; a seek is made only
        // when the time jumps, for instance back to 0.
        if (params->requestedTime != m_position) {
            m_position = params->requestedTime;
            m_mixer->Seek(static_cast<unsigned long>(m_position));
        }
        // Goes in as the number of sample frames wanted and comes back as the number delivered.
        // The position and sizes below use the delivered count; at 4 bytes for two 16-bit
        // channels, 256 frames fill the 1024-byte buffer exactly.
        unsigned long count = kFramesPerRequest;
        if (!m_mixer->FillNextBuffer(m_buffer.data(), count))
            return kEndOfData;
        m_position += int(count);
        params->actualTime = params->requestedTime;
        params->dataPtr = m_buffer.data();
        params->dataSize = std::int32_t(count * 4);
        params->desc = m_description.get();
        params->descType = kSoun;
        params->descSeed = 1;
        params->actualSampleCount = std::int32_t(count);
        params->durationPerSample = 1;
        params->sampleFlags = 0;
        return 0;
    } catch (const QT_Exception& error) {
        return error.GetCode();
    } catch (...) {
        return kMemFull;
    }
}
