// A plug-in built against another version of the interface: never initialised.

#include "Service/Import/SDK/SDK_Importer.h"

#include <cstdlib>

SDK_PLUGIN_EXPORT int SDKImporterInterfaceVersion()
{
    return SDK_INTERFACE_VERSION + 1000;
}

SDK_PLUGIN_EXPORT void SDKImporterInit(SDK_Framework*)
{
    std::abort();
}
