#pragma once

// Installs the bitmap drawing operations of the database manager; the bitmap
// drawing calls it when it is linked in.
bool GR_InstallBitmapDrawingOperations();
