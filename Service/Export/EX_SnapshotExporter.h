#pragma once

// EX_SnapshotExporter: still pictures of frames through the movie layer's
// graphics exporter ('grex'): one image file a frame, PNG or JPEG as its
// settings say. The settings the user chose in the exporter's own dialog
// are kept in the binary preferences ("ExportQuickTime", the format's four
// characters in memory order: "xerg") and used by every later snapshot.

#include "Service/Export/EX_ExporterBase.h"

#include <memory>
#include <string>
#include <vector>

class MMX_VideoTrackSource;
class PLMV_MovieExport;
struct PLMV_GetDataParams;

class EX_SnapshotExporter : public EX_ExporterBase
{
public:
    static constexpr unsigned long kGraphicsFormat = 0x67726578;

    EX_SnapshotExporter();
    ~EX_SnapshotExporter() override;

    void GetFormatsInfo(std::vector<FormatInfo>& formats) const override;
    int GetSpportedPostExportOperations() const override { return 0; }
    using EX_ExporterBase::DoExport;
    // Opens the graphics exporter with the saved settings and hands it the
    // frames; false when it cannot be opened or refuses them.
    bool PrepareExport(unsigned long format, const PL_FileSpec& file, const AS_SceneExportIterator& frames,
                       VL_DrawingView* view, Settings settings, UT_Dialog* dialog, int option,
                       VideoType video) override;
    // Writes the image files; false on failure or cancel.
    bool DoExport(UT_Progress* progress, UT_String* text, const int& option, VideoType video) override;

    // JPEG pictures whatever the saved settings say (the JPEG command's):
    // the saved settings are not changed by such an export.
    void SetJpeg(bool jpeg) { m_jpeg = jpeg; }
    // The quality of those JPEG pictures, 0 to 100.
    static constexpr int kJpegQuality = 90;

    // Shows the graphics exporter's settings dialog and saves its answer.
    void configureExport(unsigned long format, const PL_FileSpec& file, const AS_SceneExportIterator& frames,
                         VL_DrawingView* view);
    // True when the saved settings were taken; else the defaults are.
    bool LoadSettings(unsigned long format);
    void SaveSettings(unsigned long format);
    // The preference key of a format: its four characters in memory order.
    static std::string SettingsKey(unsigned long format);

    static int GetDataProc(void* ref, PLMV_GetDataParams* params);
    static int GetPropertyProc(void* ref, std::int32_t trackID, std::uint32_t selector, void* value);

    // What the last run wrote, and the depth its frames were rendered at.
    const std::vector<std::string>& WrittenFiles() const { return m_written; }
    int RenderDepth() const { return m_depth; }
    // The last run's result (0, -128 when cancelled, else a failure's code)
    // and the failure's words.
    int LastResult() const { return m_lastResult; }
    const std::string& Report() const { return m_report; }

protected:
    QByteArray Encode() const override { return QByteArray(); }

private:
    bool SetupExporterComponent(std::unique_ptr<PLMV_MovieExport>& component);

    std::unique_ptr<PLMV_MovieExport> m_component;
    PL_FileSpec m_outputFile;
    AS_SceneExportIterator m_exportFrames;
    VL_DrawingView* m_view = nullptr;
    std::unique_ptr<MMX_VideoTrackSource> m_videoSource;
    unsigned long m_snapshotFormat = kGraphicsFormat;
    Settings m_settings = 1;
    int m_depth = 24;
    std::vector<std::string> m_written;
    int m_lastResult = 0;
    std::string m_report;
    bool m_jpeg = false;
};
