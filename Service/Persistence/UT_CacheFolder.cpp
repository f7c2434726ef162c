#include "Service/Persistence/UT_CacheFolder_p.h"

#include <QDir>

namespace UT_CacheFolder {

// Stand-in until the core configuration tables land: the system's temporary
// folder and the product name.
UT_String ProgramTemporaryFolder()
{
    return UT_String(QDir::tempPath()) + "/Celvane/";
}

} // namespace UT_CacheFolder
