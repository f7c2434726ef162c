#pragma once

// Start-up steps of main() that tests exercise too.

#include <QString>

// Installs the product's core, GUI and string configurations, each replacing
// the one before and filling its tables.
void CVNInstallConfigurations();

// The Qt plug-in folder of the installed program: one folder above the
// program's, "qt/plugins"; empty when there is no such folder.
QString CVNQtPluginFolder(const QString& applicationFolder);
