/*
 * Builds the path under the user's home folder, without creating or checking it.
 */
#include "Platform/Desktop/PLD_PluginTrust.h"

#include <QDir>

QString PLD_PluginTrust::FlashTrustFolder()
{
    return QDir::homePath() + QStringLiteral("/.macromedia/Flash_Player/#Security/FlashPlayerTrust");
}
