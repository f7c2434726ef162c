#pragma once

// EX_ExporterBase: base of the exporters the export commands offer. They are
// shared through UT_SharedPtr; the last holder deletes the exporter. An
// exporter lists its formats, is prepared once for one export (file, frames,
// view, settings) and then run once with a progress.

#include "Service/Scene/AS_SceneExportIterator.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_ShareBase.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

class UT_Dialog;
class UT_Progress;
class VL_DrawingView;

class EX_ExporterBase : public UT_ShareBase
{
public:
    // How PrepareExport chooses the format's settings: 0 the defaults
    // (nothing saved), 1 the settings last saved for the format, 2 those
    // shown in the format's settings dialog first (a cancel fails).
    using Settings = int;
    enum VideoType
    {
        eDefaultVideo = 0,
        // The frames side by side, panned across at 24 frames a second.
        ePanningVideo = 1,
    };
    // Post-export operations, a bit set: the written movie goes to the
    // media library (done by the movie exporter), to the video-sharing or
    // to the social-video service (started by the driver).
    enum PostExportOperation
    {
        eMediaLibrary = 1,
        eVideoSharingUpload = 2,
        eSocialVideoUpload = 4,
    };

    // The largest movie (bytes) and the longest (seconds) the video-sharing
    // service takes.
    static constexpr std::uint32_t YouTubeMovieSize = 1073741824u;
    static constexpr int YouTubeMovieDuration = 600;

    // One format an exporter writes. The export dialog lists and matches
    // formats by name.
    struct FormatInfo
    {
        std::uint32_t formatId = 0;
        UT_String name;
        // Without the dot.
        UT_String extension;
        bool offeredInDialog = true;
        bool hasSettingsDialog = false;
        bool canLaunchPlayer = true;
    };

    ~EX_ExporterBase() override;

    virtual bool ExportWillOverwriteExistingFiles() const { return true; }
    // Appends the exporter's formats in listing order; never clears.
    virtual void GetFormatsInfo(std::vector<FormatInfo>& formats) const = 0;
    // The post-export operation bits the exporter supports.
    virtual int GetSpportedPostExportOperations() const = 0;

    // Readies an export of the frames to the file; false when there is
    // nothing to write or no file. `format` is the exporter's container.
    virtual bool PrepareExport(unsigned long format, const PL_FileSpec& file, const AS_SceneExportIterator& frames,
                               VL_DrawingView* view, Settings settings, UT_Dialog* dialog, int option,
                               VideoType video);
    // Writes the prepared export, advancing the progress by the camera
    // height for each frame; false on failure or cancel (a file left half
    // written is removed). `text` may receive what a preview needs.
    virtual bool DoExport(UT_Progress* progress, UT_String* text, const int& option, VideoType video);
    // The export with an author and a title to embed; false when the
    // exporter has no such form (the driver then runs the four-argument one).
    virtual bool DoExport(UT_Progress* progress, UT_String* text, const int& option, VideoType video,
                          UT_String author, UT_String title);
    // Whether the exporter can write `format` under `path`.
    virtual bool CanUseFileNameFor(unsigned long format, const UT_String& path);
    // False takes "all scenes with their transitions" out of the dialog.
    virtual bool supportsTransitions() const { return true; }

    const PL_FileSpec& GetFile() const { return m_file; }
    unsigned long GetFormat() const { return m_format; }
    int GetFrameCount() const { return m_frames.GetTotalNbOfFrames(); }

protected:
    // The bytes of the prepared export.
    virtual QByteArray Encode() const = 0;
    // Stores the export whole or not at all; false when the file could not
    // be written (an existing file then stays as it was).
    virtual bool WriteExport();
    int CameraWidth() const;
    int CameraHeight() const;
    int FrameRate() const;

    PL_FileSpec m_file;
    AS_SceneExportIterator m_frames;
    unsigned long m_format = 0;
    bool m_prepared = false;
};
