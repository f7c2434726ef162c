#pragma once

// Installs the vector and page drawing operations of the database manager;
// both drawing classes call it when they are linked in.
bool DR_InstallDrawingOperations();
