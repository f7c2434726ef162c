#pragma once

#include "Service/Export/EX_ExporterBase.h"

// Exports the project as a QuickTime movie of the container the format code
// names ('MooV' a QuickTime movie). The movie has no video track yet: the
// frames are counted and the progress advanced, and the container written.
class EX_QuickTimeExporter : public EX_ExporterBase
{
public:
    // 'MooV', packed with the first character in the high byte.
    static constexpr unsigned long kMovieFormat = 0x4D6F6F56;

    EX_QuickTimeExporter();
    ~EX_QuickTimeExporter() override;

protected:
    QByteArray Encode() const override;
};
