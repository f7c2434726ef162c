#include "Service/Commands/DC_AbstractFileImporter.h"

DC_AbstractFileImporter* DC_AbstractFileImporter::_instance = nullptr;
