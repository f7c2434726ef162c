/*
 * Keeps one process-wide function pointer, null until installed; the getter returns it as it
 * stands.
 */
#include "Service/Swf/Export/FL_PencilToBrushHook.h"

namespace {

FL_PencilToBrushFunction g_pencilToBrush = nullptr;

} // namespace

void FL_InstallPencilToBrushHook(FL_PencilToBrushFunction function)
{
    g_pencilToBrush = function;
}

FL_PencilToBrushFunction FL_PencilToBrushHook()
{
    return g_pencilToBrush;
}
