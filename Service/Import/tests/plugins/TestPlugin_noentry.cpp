// A shared object of the right version without the entry point: ignored.

#include "Service/Import/SDK/SDK_Importer.h"

SDK_EXPORT_IMPORTER_PLUGIN

SDK_PLUGIN_EXPORT int NotTheEntryPoint()
{
    return 1;
}
