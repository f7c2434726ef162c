#include "GUI/WebMessage/UP_CheckUpdates.h"

#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QCoreApplication>

bool UP_CheckUpdates::CheckForUpdates(QWidget*, bool silent, bool)
{
    if (!silent)
        UT_InfoMessage(UT_String(QCoreApplication::translate("UP_CheckUpdates", "No newer version is available.")));
    return false;
}
