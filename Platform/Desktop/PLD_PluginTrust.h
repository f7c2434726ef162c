#pragma once

// PLD_PluginTrust: where the browser's Flash Player plug-in reads the
// folders and pages it trusts to play local movies: the files of
// "~/.macromedia/Flash_Player/#Security/FlashPlayerTrust" on Linux. No such
// plug-in ships with current browsers; entries there are harmless.

#include <QString>

namespace PLD_PluginTrust {

QString FlashTrustFolder();

} // namespace PLD_PluginTrust
