/*
 * Holds one raw pointer to the installed tools, null at first; the tools must outlive their
 * installation.
 */
#include "Service/Commands/DC_DrawingToolsInterface.h"

namespace {
DC_DrawingToolsInterface* s_tools = nullptr;
}

DC_DrawingToolsInterface::~DC_DrawingToolsInterface() = default;

void DC_DrawingToolsInterface::Install(DC_DrawingToolsInterface* tools)
{
    s_tools = tools;
}

DC_DrawingToolsInterface* DC_DrawingToolsInterface::Get()
{
    return s_tools;
}
