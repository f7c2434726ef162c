#pragma once

#include "Service/Color/CM_ColorId_t.h"
#include "Service/Color/CM_StylizedColor.h"

// Resolves colour ids to palette colours for the geometry layer, which sits
// below the graphics context: CGraphicOps (Service/Drawing) implements it
// over its attached palettes.
class GR_ColorResolverInterface
{
public:
    virtual ~GR_ColorResolverInterface();
    // No colour object when no palette holds the id.
    virtual CM_StylizedColor GetColor(CM_ColorId_t const& id) const = 0;
};
