#pragma once

#include "Service/Export/EX_ExporterBase.h"

// Exports the project as a QuickTime movie.
class EX_QuickTimeExporter : public EX_ExporterBase
{
public:
    EX_QuickTimeExporter();
    ~EX_QuickTimeExporter() override;
};
