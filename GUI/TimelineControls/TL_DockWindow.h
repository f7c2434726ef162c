#pragma once

// A top-level frame that hosts one other timeline window (the timeline)
// and through which the application's edit and zoom commands reach the
// timeline's command handler.

#include "GUI/TimelineControls/TL_Window.h"

class TL_DockWindow : public TL_Window
{
public:
    explicit TL_DockWindow(TL_DockWindowImplementation* implementation)
        : TL_Window(implementation)
    {}

    TL_DockWindowImplementation* Implementation() const
    {
        return static_cast<TL_DockWindowImplementation*>(GetImplementation());
    }
    // The hosted window's implementation moves into the frame when it is
    // built.
    void SetReference(TL_Window* window) { Implementation()->SetReference(window->GetImplementation()); }
};
