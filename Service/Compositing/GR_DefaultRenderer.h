#pragma once

// The renderer adaptor of the interactive views: a layer renderer and an
// image renderer behind GR_RendererAdaptorObj, made once and installed as
// the adaptor every new render part starts with. Start-up calls this; the
// libraries below cannot name the renderers.

#include "Service/Compositing/Context/GR_RendererAdaptorObj.h"
#include "Service/Compositing/GR_ImageRenderer.h"
#include "Service/Compositing/GR_LayerRenderer.h"

using GR_ViewRendererAdaptor = GR_RendererAdaptorObj<GR_LayerRenderer, GR_ImageRenderer>;

// Returns the installed adaptor (the same on every call). The text-layer
// drawer draws its glyph drawings through the decorators from then on.
GR_ViewRendererAdaptor* GR_InstallDefaultRenderer();
