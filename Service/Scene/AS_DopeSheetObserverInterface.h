#pragma once

#include "Service/Scene/AS_DopeSheetUpdateData.h"

// Views, panels and tools that follow the scenes of a project implement this
// and attach themselves to the project's notification proxy.
class AS_DopeSheetObserverInterface
{
public:
    virtual ~AS_DopeSheetObserverInterface() = default;
    virtual void OnUpdateDopeSheetObj(const AS_DopeSheetUpdateData& data) = 0;
};
