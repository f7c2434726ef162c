#include "Service/Persistence/UT_CacheFolder_p.h"

#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"

#include <QDir>

namespace UT_CacheFolder {

UT_String ProgramTemporaryFolder()
{
    const UT_String configured = UT_Config<UT_ConfigCore>::GetString(UT_ConfigCore::eTemporaryFolder);
    if (!configured.empty())
        return configured;
    // No configuration installed (tools, tests): the system's temporary folder.
    return UT_String(QDir::tempPath()) + "/Celvane/";
}

} // namespace UT_CacheFolder
