#pragma once

#include "Service/Export/EX_ExporterBase.h"

#include <memory>

class flaMovie;

// Exports the project as a SWF movie: the camera's frame size, the
// project's frame rate and one frame for each frame exported, on its
// scene's background colour. The frames carry no drawing yet. The movie is
// stored compressed when the "FlashCompression" preference (section
// "Export") is on and that makes it smaller.
class EX_FlashExporter : public EX_ExporterBase
{
public:
    EX_FlashExporter();
    ~EX_FlashExporter() override;

    // The movie of the prepared export.
    std::unique_ptr<flaMovie> BuildMovie() const;
    // Whether the preferences ask for the compressed form.
    static bool CompressionWanted();

protected:
    QByteArray Encode() const override;
    bool WriteExport() override;
};
