#pragma once

#include "Service/Export/EX_ExporterBase.h"
#include "Service/Scene/AS_SoundCol.h"
#include "Service/UtilitiesSrv/UT_Size.h"

#include <memory>
#include <string>
#include <vector>

class MMX_AudioTrackSource;
class MMX_SoundTrackExporter;
class MMX_TrackSource;
class PLMV_AtomContainer;
class PLMV_MovieExport;

// Exports the prepared frames as a movie through the movie layer's export
// components, one a format: QuickTime movie ('MooV'), MPEG-4 ('M4V ', not
// offered in the export dialog), AVI ('VfW '), DV stream ('dvc!') and image
// sequence ('grex').
// The component's settings (an atom container) are the defaults, the ones
// saved for the format (binary preference "ExportQuickTime", the format's
// four characters lowest byte first: "VooM") or those the component's own
// dialog returns; the video and the mixed sound are pulled from data
// sources frame by frame. The movie is written beside the target and put
// in place only when whole, so a failed or cancelled export leaves the old
// file as it was.
class EX_QuickTimeExporter : public EX_ExporterBase
{
public:
    // Formats by the four characters of their component, the first in the
    // high byte.
    static constexpr unsigned long kMovieFormat = 0x4D6F6F56;
    static constexpr unsigned long kMpeg4Format = 0x4D345620;
    static constexpr unsigned long kAviFormat = 0x56665720;
    static constexpr unsigned long kDvFormat = 0x64766321;
    // The frames as image files (PNG by default); the snapshot and the
    // printer exporters write their pictures with it.
    static constexpr unsigned long kGraphicsFormat = 0x67726578;

    EX_QuickTimeExporter();
    ~EX_QuickTimeExporter() override;

    // One entry for each component the movie layer has, in its order.
    void GetFormatsInfo(std::vector<FormatInfo>& formats) const override;
    // The media-library hand-off and the video-sharing upload.
    int GetSpportedPostExportOperations() const override { return eMediaLibrary | eVideoSharingUpload; }
    using EX_ExporterBase::DoExport;

    // Opens the component, chooses its settings (0 the defaults, 1 the
    // saved ones or else the defaults, 2 those and then its dialog, which a
    // cancel makes fail) and adds the data sources. Every mode but 0 saves
    // the settings it ends with. "Unknown error.\n[E1236]" when the
    // component fails. The dialog argument is not used.
    bool PrepareExport(unsigned long format, const PL_FileSpec& file, const AS_SceneExportIterator& frames,
                       VL_DrawingView* view, Settings settings, UT_Dialog* dialog, int option,
                       VideoType video) override;
    // The same at a movie size of its own (both sides non-zero, else the
    // camera's).
    bool PrepareExport(unsigned long format, const PL_FileSpec& file, const AS_SceneExportIterator& frames,
                       VL_DrawingView* view, Settings settings, int option, VideoType video, UT_Size size);
    // Settings only (the export dialog's Customise): true when they were
    // accepted, and then saved; the component is closed again.
    bool configureExport(unsigned long format, const PL_FileSpec& file, const AS_SceneExportIterator& frames,
                         VL_DrawingView* view, Settings settings, int option);
    // The frames the progress counts for the video type: the exported
    // frames, or for a panning video each frame's hold and transition spans
    // (core integers 30 and 31, with 29 between frames), unless the sound
    // reaches further.
    int GetTotalNbFrames(VideoType video) const;
    // False on failure or cancel; LastResult() tells which (-128 cancelled)
    // and Report() what went wrong or what the export had to choose. A
    // target that cannot be replaced is told at once ([E1088]) and left
    // alone. A written movie gets its web page beside it when one was
    // asked for (SetWebPage), and goes to the media library when the
    // post-export operations are exactly eMediaLibrary.
    bool DoExport(UT_Progress* progress, UT_String* text, const int& option, VideoType video) override;
    // The export dialog's page choice; no page unless it is set.
    void SetWebPage(bool write) { m_webPage = write; }
    // Whether the last export wrote its page.
    bool WebPageWritten() const { return m_pageWritten; }
    // Whether the failure was already told to the user.
    bool FailureShown() const { return m_failureShown; }

    // The image-sequence component's default: PNG, automatic depth.
    static void InitGraphicsExporter(PLMV_MovieExport& component);
    // The picture kind a file name asks for: "png", "jpg" and "jpeg" (any
    // case) name PNG and JPEG, which replace the settings' codec when they
    // differ, with that kind's defaults (automatic depth; JPEG at the high
    // spatial quality, 0x300). Any other name leaves the settings alone.
    static void TrySetImageKind(PLMV_AtomContainer& settings, const PL_FileSpec& file);
    // The extension of the pictures the saved image-sequence settings make:
    // "jpg" for JPEG, else "png".
    static UT_String ImageSequenceExtension();
    static constexpr std::uint32_t kJpegDefaultQuality = 0x300;
    // Settings helpers; each leaves the settings alone when the atom it
    // needs is missing.
    static int TryGetDepth(const PLMV_AtomContainer& settings, int fallback);
    static void TrySetDepth(PLMV_AtomContainer& settings, int depth);
    static std::uint32_t TryGetCodecType(const PLMV_AtomContainer& settings);
    static void TrySetVideoSize(PLMV_AtomContainer& settings, UT_Size size);
    // The frame rate; Cinepak or a temporal quality already set gets the
    // normal temporal quality, Cinepak or a key-frame rate already set a
    // key frame every two seconds.
    static void TrySetFrameRate(PLMV_AtomContainer& settings, int rate);
    // The depth frames are rendered at: the settings' depth, 24 without
    // one, 0 meaning 24 for JPEG or run-length codecs and 32 else.
    static int FrameDepth(const PLMV_AtomContainer& settings);
    static int GraphicsDepth(const PLMV_AtomContainer& settings) { return FrameDepth(settings); }
    // The preference key of a format's saved settings.
    static std::string SettingsKey(unsigned long format);
    // The image files of the last graphics export, in frame order.
    const std::vector<std::string>& WrittenFiles() const { return m_written; }
    // Image sequences into a private folder (a print's frames) are written
    // straight at their names, with no temporary files to put in place.
    void SetScratchImages(bool scratch) { m_scratchImages = scratch; }

    // The seconds each exported frame rests in a panning video, when the
    // sound collector gives none.
    void SetHoldTimes(std::vector<double> seconds) { m_holdTimes = std::move(seconds); }
    int LastResult() const { return m_lastResult; }
    const std::string& Report() const { return m_report; }
    // Video requests the movie layer made (each pass counts).
    int VideoRequests() const { return m_videoRequests; }
    // The prepared export: the component's settings, the sources added and
    // the depth frames are rendered at.
    bool GetComponentSettings(PLMV_AtomContainer& out) const;
    bool HasVideoSource() const { return m_videoSource != nullptr; }
    bool HasSoundSource() const { return m_audioSource != nullptr; }
    int RenderDepth() const { return m_depth; }
    // The settings dialog's preview: a movie of one second in memory, the
    // current scene's first frame at the movie size and, when the export
    // has sound, the first second of its first sound. False when it cannot
    // be made (the dialog then runs without one).
    bool CreatePreviewMovie(QByteArray& movie) const;

protected:
    QByteArray Encode() const override;

private:
    void preparePlainExport(unsigned long format, VL_DrawingView* view, bool& video, bool& sound);
    bool configureExport(unsigned long format, Settings settings, bool& video, bool& sound);
    void SetDefaultSettings();
    bool LoadSettings(unsigned long format);
    void SaveSettings(unsigned long format);
    void DisableSounds();
    // The settings' sound flag: 1 on, 0 off, -1 unset.
    int SoundChoice() const;
    bool RunCustomizationDialog(bool& video, bool& sound);
    void AddSources(bool video, bool sound);
    bool DoGraphicsExport(UT_Progress* progress);
    // E1088 unless the target can be replaced.
    bool CanReplaceTarget();
    // The written movie to the media library; false when there is none.
    bool HandToMediaLibrary(UT_Progress* progress);
    void CloseComponent();

    std::unique_ptr<PLMV_MovieExport> m_component;
    AS_SceneExportIterator m_sourceFrames;
    VL_DrawingView* m_view = nullptr;
    std::unique_ptr<MMX_SoundTrackExporter> m_soundExporter;
    AS_SoundCol m_sounds;
    std::vector<double> m_holdTimes;
    // The sound choice of the saved settings, kept while a silent export
    // switches the sound off (-1: none to keep).
    int m_savedSoundChoice = -1;
    std::unique_ptr<MMX_TrackSource> m_videoSource;
    std::unique_ptr<MMX_AudioTrackSource> m_audioSource;
    VideoType m_video = eDefaultVideo;
    int m_postExportOps = 0;
    int m_requestedWidth = 0;
    int m_requestedHeight = 0;
    int m_depth = 24;
    int m_lastResult = 0;
    bool m_failureShown = false;
    std::string m_report;
    int m_videoRequests = 0;
    std::vector<std::string> m_written;
    bool m_webPage = false;
    bool m_pageWritten = false;
    bool m_scratchImages = false;
    // The size the movie is written at, once prepared.
    int m_movieWidth = 0;
    int m_movieHeight = 0;
};
