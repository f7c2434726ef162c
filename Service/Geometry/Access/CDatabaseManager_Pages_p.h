#pragma once

// Installs the page operations of the database manager; the page calls it
// when it is linked in.
bool GR_InstallPageOperations();
