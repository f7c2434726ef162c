#pragma once

#include "Service/Persistence/AS_DopeSheetUpdateData.h"
#include "Service/Persistence/AS_StorylineSelectionData.h"

// Views, panels, tools and the palette lists that follow the scenes of a
// project implement this and attach themselves to the project's
// notification proxy. Declared beside the scene id so that libraries below
// the scene model can follow scenes too.
class AS_DopeSheetObserverInterface
{
public:
    virtual ~AS_DopeSheetObserverInterface() = default;
    virtual void OnUpdateDopeSheetObj(const AS_DopeSheetUpdateData& data) = 0;
    // A selection in the storyline; most observers do not follow it.
    virtual void onStorylineSelectionChanged(const AS_StorylineSelectionData&) {}
};
