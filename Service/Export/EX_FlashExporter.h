#pragma once

#include "Service/Export/EX_ExporterBase.h"

// Exports the project as a SWF movie: the camera's frame size, the
// project's frame rate and one frame for each frame exported, on white.
// The frames carry no drawing yet.
class EX_FlashExporter : public EX_ExporterBase
{
public:
    EX_FlashExporter();
    ~EX_FlashExporter() override;

protected:
    QByteArray Encode() const override;
};
