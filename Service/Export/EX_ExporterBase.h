#pragma once

// EX_ExporterBase: base of the exporters the export commands offer. They are
// shared through UT_SharedPtr; the last holder deletes the exporter. An
// export is prepared (file, frames, view) and then run with a progress.

#include "Service/Scene/AS_SceneExportIterator.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_ShareBase.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <QByteArray>

class UT_Dialog;
class UT_Progress;
class VL_DrawingView;

class EX_ExporterBase : public UT_ShareBase
{
public:
    // The exporter's own settings; 0 is its defaults.
    using Settings = int;
    enum VideoType
    {
        eDefaultVideo = 0,
    };

    ~EX_ExporterBase() override;

    // Readies an export of the frames to the file; false when there is
    // nothing to write or no file. `format` is the exporter's container.
    virtual bool PrepareExport(unsigned long format, const PL_FileSpec& file, const AS_SceneExportIterator& frames,
                               VL_DrawingView* view, Settings settings, UT_Dialog* dialog, int option,
                               VideoType video);
    // Writes the prepared export, advancing the progress by the camera
    // height for each frame; false on failure or cancel (a file left half
    // written is removed). `text` may receive what a preview needs.
    virtual bool DoExport(UT_Progress* progress, UT_String* text, const int& option, VideoType video);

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
