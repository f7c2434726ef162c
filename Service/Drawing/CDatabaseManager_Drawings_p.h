#pragma once

// Installs the vector drawing operations of the database manager; the
// vector drawing calls it when it is linked in.
bool DR_InstallDrawingOperations();
