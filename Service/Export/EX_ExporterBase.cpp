#include "Service/Export/EX_ExporterBase.h"

EX_ExporterBase::~EX_ExporterBase() = default;
