#pragma once

// VL_ViewIntrf: what the render part of a graphics context reads of its
// view projection. The view projections themselves (VL_View and its camera,
// drawing, top and side views) read cameras and scenes, so they live above
// the scene model (Service/Compositing/Views) and derive from this.

#include "Service/Compositing/Context/VL_ViewType.h"

class VS_Matrix;

class VL_ViewIntrf
{
public:
    virtual ~VL_ViewIntrf();

    virtual VL_ViewType::ViewType GetViewType() const = 0;
    // The pan, zoom and rotation of the view in normalised device units.
    virtual VS_Matrix GetGrabberMatrix() const = 0;
};
