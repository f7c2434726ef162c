#pragma once

// Installs the template-catalogue operations of the database manager; the
// catalogue root calls it when it is linked in.
bool QV_InstallTemplateRootOperations();
