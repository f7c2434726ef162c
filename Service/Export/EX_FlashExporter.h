#pragma once

#include "Service/Export/EX_ExporterBase.h"

#include <vector>

// Exports the project as a SWF movie through FL_FlashExport: the camera's
// frame size, the project's frame rate and one movie frame for each frame
// exported, on its scene's background. The options come from the
// preferences (section "Export"); the movie is stored compressed when
// "FlashCompression" is on and that makes it smaller. Warnings are shown
// together in one message; the size report is the export's text when the
// movie went out plain.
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

    // The six options as the preferences hold them.
    static Options ReadOptions();

    // One format: 0, "Flash Movie", "swf".
    void GetFormatsInfo(std::vector<FormatInfo>& formats) const override;
    int GetSpportedPostExportOperations() const override { return 0; }
    using EX_ExporterBase::DoExport;
    // Writes the movie, then the web page beside it when "exportHTML" of
    // "Export" is on (the default).
    bool DoExport(UT_Progress* progress, UT_String* text, const int& option, VideoType video) override;

    // The warnings of the last export, shown to the user as one message.
    const std::vector<UT_String>& GetWarnings() const { return m_warnings; }

protected:
    // The movie's bytes (for the base's plain write; DoExport writes through
    // the movie model itself).
    QByteArray Encode() const override;

private:
    std::vector<UT_String> m_warnings;
};
