#pragma once

// EX_ExporterBase: base of the exporters the export commands offer. They are
// shared through UT_SharedPtr; the last holder deletes the exporter.

#include "Service/UtilitiesSrv/UT_ShareBase.h"

class EX_ExporterBase : public UT_ShareBase
{
public:
    ~EX_ExporterBase() override;
};
