#pragma once

#include "Service/Export/EX_ExporterBase.h"

// Exports the project as a SWF movie.
class EX_FlashExporter : public EX_ExporterBase
{
public:
    EX_FlashExporter();
    ~EX_FlashExporter() override;
};
