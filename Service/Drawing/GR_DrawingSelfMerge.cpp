/*
 * Holds one unowned pointer to the installed merge and forwards Run to it, with false meaning that
 * nothing ran. Install returns the old pointer for restoring.
 */
#include "Service/Drawing/GR_DrawingSelfMerge.h"

namespace
{
GR_DrawingSelfMerge* s_installed = nullptr;
}

GR_DrawingSelfMerge* GR_DrawingSelfMerge::Installed()
{
    return s_installed;
}

GR_DrawingSelfMerge* GR_DrawingSelfMerge::Install(GR_DrawingSelfMerge* merge)
{
    GR_DrawingSelfMerge* previous = s_installed;
    s_installed = merge;
    return previous;
}

bool GR_DrawingSelfMerge::Run(GR_VectorDrawingObj& drawing, CGraphicOps& ops)
{
    if (s_installed == nullptr)
        return false;
    s_installed->SelfMerge(drawing, ops);
    return true;
}
