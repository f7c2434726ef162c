#include "Service/Export/EX_FlashExporter.h"

EX_FlashExporter::EX_FlashExporter() = default;
EX_FlashExporter::~EX_FlashExporter() = default;
