#include "GUI/WebMessage/UP_CheckUpdates.h"

#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QCoreApplication>

namespace {

UP_CheckUpdates::Check& Replacement()
{
    static UP_CheckUpdates::Check check;
    return check;
}

} // namespace

bool UP_CheckUpdates::CheckForUpdates(QWidget* parent, bool silent, bool automatic)
{
    if (Replacement())
        return Replacement()(parent, silent, automatic);
    if (!silent)
        UT_InfoMessage(UT_String(QCoreApplication::translate("UP_CheckUpdates", "No newer version is available.")));
    return false;
}

UP_CheckUpdates::Check UP_CheckUpdates::SetCheckForTesting(Check check)
{
    Check previous = std::move(Replacement());
    Replacement() = std::move(check);
    return previous;
}
