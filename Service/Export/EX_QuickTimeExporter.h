#pragma once

#include "Service/Export/EX_ExporterBase.h"
#include "Service/UtilitiesSrv/UT_Size.h"

class PLMV_AtomContainer;
class PLMV_MovieExport;

#include <string>
#include <vector>

// Exports the prepared frames as a movie of the container the file's
// extension names (a QuickTime movie for ".mov"): every frame rendered at
// the camera size and encoded (H.264 at CRF 18 by default), with the mixed
// sound of the exported scenes as a 44.1 kHz stereo track (AAC at 192 kb/s).
// A panning video lays the frames side by side and pans across them. The
// movie is written beside the target and put in place only when whole, so a
// failed or cancelled export leaves the old file as it was.
class EX_QuickTimeExporter : public EX_ExporterBase
{
public:
    // Formats by the four characters of their component, the first in the
    // high byte: a QuickTime movie ('MooV') and an MPEG-4 movie for media
    // players ('M4V ', not offered in the export dialog).
    static constexpr unsigned long kMovieFormat = 0x4D6F6F56;
    static constexpr unsigned long kMpeg4Format = 0x4D345620;
    // The graphics exporter: the frames as an image sequence (PNG by
    // default), not offered in the export dialog; the snapshot and the
    // printer exporters write their pictures with it.
    static constexpr unsigned long kGraphicsFormat = 0x67726578;
    // Settings bits: lossless video and sound (QuickTime animation, 16-bit
    // PCM), and two passes of the H.264 encoder.
    static constexpr Settings kLossless = 1;
    static constexpr Settings kMultiPass = 2;

    EX_QuickTimeExporter();
    ~EX_QuickTimeExporter() override;

    // The formats FFmpeg can write here, in listing order.
    void GetFormatsInfo(std::vector<FormatInfo>& formats) const override;
    // The media-library hand-off and the video-sharing upload.
    int GetSpportedPostExportOperations() const override { return eMediaLibrary | eVideoSharingUpload; }
    using EX_ExporterBase::DoExport;

    bool PrepareExport(unsigned long format, const PL_FileSpec& file, const AS_SceneExportIterator& frames,
                       VL_DrawingView* view, Settings settings, UT_Dialog* dialog, int option,
                       VideoType video) override;
    // The same at a movie size of its own (both sides non-zero, else the
    // camera's), without a settings dialog.
    bool PrepareExport(unsigned long format, const PL_FileSpec& file, const AS_SceneExportIterator& frames,
                       VL_DrawingView* view, Settings settings, int option, VideoType video, UT_Size size);
    // The frames the progress counts for the video type: the exported
    // frames, or for a panning video each frame's hold and transition spans
    // (core integers 30 and 31, with 29 between frames), unless the sound
    // reaches further.
    int GetTotalNbFrames(VideoType video) const;
    // False on failure or cancel; LastResult() tells which (-128 cancelled)
    // and Report() what went wrong or what the export had to choose. A
    // written movie gets its web page beside it when "exportHTML" of
    // "Export" is on (the default), and goes to the media library when the
    // post-export operations are exactly eMediaLibrary.
    bool DoExport(UT_Progress* progress, UT_String* text, const int& option, VideoType video) override;

    // The graphics exporter's default settings: PNG, automatic depth.
    static void InitGraphicsExporter(PLMV_MovieExport& component);
    // The depth of the settings' 'sptl' atom, else the fallback.
    static int TryGetDepth(const PLMV_AtomContainer& settings, int fallback);
    // The depth frames are rendered at for a graphics exporter's settings:
    // their depth, 0 meaning 24 for JPEG or run-length codecs and 32 else.
    static int GraphicsDepth(const PLMV_AtomContainer& settings);
    // The image files of the last graphics export, in frame order.
    const std::vector<std::string>& WrittenFiles() const { return m_written; }

    // The seconds each exported frame rests in a panning video.
    void SetHoldTimes(std::vector<double> seconds) { m_holdTimes = std::move(seconds); }
    int LastResult() const { return m_lastResult; }
    const std::string& Report() const { return m_report; }
    // Video requests the movie layer made (each pass counts).
    int VideoRequests() const { return m_videoRequests; }

protected:
    QByteArray Encode() const override;

private:
    bool DoGraphicsExport(UT_Progress* progress);
    // The written movie to the media library; false when there is none.
    bool HandToMediaLibrary(UT_Progress* progress);

    VL_DrawingView* m_view = nullptr;
    Settings m_settings = 0;
    VideoType m_video = eDefaultVideo;
    int m_postExportOps = 0;
    int m_requestedWidth = 0;
    int m_requestedHeight = 0;
    std::vector<double> m_holdTimes;
    int m_lastResult = 0;
    std::string m_report;
    int m_videoRequests = 0;
    std::vector<std::string> m_written;
};
