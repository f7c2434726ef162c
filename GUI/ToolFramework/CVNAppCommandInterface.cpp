/*
 * Holds the process-wide pointer through which tools reach the application.
 */
#include "GUI/ToolFramework/CVNAppCommandInterface.h"

// Null until an implementation is installed.
CVNAppCommandInterface* CVNAppCommandInterface::_instance = nullptr;
