#pragma once

// What the scene-planning tools hold of a camera, top or side view: the
// canvas view's face and picking of the scene object under a point.

#include "GUI/ToolFramework/CCanvasViewInterface.h"
#include "Service/UtilitiesSrv/UT_Point.h"

class SP_PickableObject;

class CSceneViewInterface : public virtual CCanvasViewInterface
{
public:
    ~CSceneViewInterface() override = default;

    // The object under the device point, or null; with nearby the view also
    // tries the points around it and keeps the highest picking priority. A
    // view without a picking pass finds nothing.
    virtual SP_PickableObject* PerformPicking(UT_Point const& /*point*/, bool /*nearby*/) { return nullptr; }
    // Whether the view's own canvas objects of the current drawing draw
    // their selection and decorations in the pass now running.
    virtual void SetDrawSelectionAndDecorationNow(bool /*now*/) {}
    // Keeps the scroll position inside the view's world range.
    virtual void ValidatePosition() {}
};
