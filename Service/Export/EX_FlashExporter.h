#pragma once

#include "Service/Export/EX_ExporterBase.h"

#include <vector>

// Exports the project as a SWF movie through FL_FlashExport: the camera's
// frame size, the project's frame rate and one movie frame for each frame
// exported, on its scene's background, the scenes one after the other
// without their transitions. The six options are kept in the preferences
// (section "Export") and chosen by PrepareExport's settings mode; the movie
// is stored compressed when asked and that makes it smaller. Warnings are
// shown together in one message; the size report is the export's text when
// the movie went out plain.
class EX_FlashExporter : public EX_ExporterBase
{
public:
    struct Options
    {
        bool protect = false;
        bool exportClip = false;
        bool exportPalette = false;
        unsigned jpegQuality = 80;
        bool compress = false;
        bool preloader = false;
    };

    EX_FlashExporter();
    ~EX_FlashExporter() override;

    // The six options as the preferences hold them (quality clamped to
    // 0..100, a flag on when its number is not 0).
    static Options ReadOptions();

    // Settings 0 takes the defaults, 1 the saved options, 2 those the
    // EX_FlashSettingsDialogIntrf `dialog` returns (false when cancelled,
    // or when there is no such dialog). Every mode but 1 saves the options
    // it ends with. The format, option and video type are not used.
    bool PrepareExport(unsigned long format, const PL_FileSpec& file, const AS_SceneExportIterator& frames,
                       VL_DrawingView* view, Settings settings, UT_Dialog* dialog, int option,
                       VideoType video) override;
    bool supportsTransitions() const override { return false; }
    // The options in the dialog, run modally; false (options unchanged)
    // unless it is accepted.
    bool RunCustomizationDialog(UT_Dialog* dialog);
    void LoadSettings() { m_options = ReadOptions(); }
    void SaveSettings() const;
    const Options& GetOptions() const { return m_options; }

    // One format: 0, "Flash Movie", "swf".
    void GetFormatsInfo(std::vector<FormatInfo>& formats) const override;
    int GetSpportedPostExportOperations() const override { return 0; }
    using EX_ExporterBase::DoExport;
    // Writes the movie, then the web page beside it when one was asked for.
    bool DoExport(UT_Progress* progress, UT_String* text, const int& option, VideoType video) override;
    // The export dialog's page choice; no page unless it is set.
    void SetWebPage(bool write) { m_webPage = write; }
    // Whether the last export wrote its page.
    bool WebPageWritten() const { return m_pageWritten; }

    // The warnings of the last export, shown to the user as one message.
    const std::vector<UT_String>& GetWarnings() const { return m_warnings; }

protected:
    // The movie's bytes (for the base's plain write; DoExport writes through
    // the movie model itself).
    QByteArray Encode() const override;

private:
    Options m_options;
    VL_DrawingView* m_view = nullptr;
    std::vector<UT_String> m_warnings;
    bool m_webPage = false;
    bool m_pageWritten = false;
};
