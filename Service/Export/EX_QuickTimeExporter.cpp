#include "Service/Export/EX_QuickTimeExporter.h"

EX_QuickTimeExporter::EX_QuickTimeExporter() = default;
EX_QuickTimeExporter::~EX_QuickTimeExporter() = default;
