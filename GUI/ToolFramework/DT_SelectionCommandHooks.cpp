/*
 * Keeps the hook table in a function-local static, built on first call.
 */
#include "GUI/ToolFramework/DT_SelectionCommandHooks.h"

DT_SelectionCommandHooks& DT_SelectionCommandHooks::Installed()
{
    static DT_SelectionCommandHooks hooks;
    return hooks;
}
