#pragma once

// The pencil-to-brush conversion the SWF export asks of the drawing tools
// when it flattens several drawings into one: the pencil lines become filled
// shapes, which the drawings above can cover. The drawing tools live above
// this library; the application installs their conversion at start-up.

class CGraphicOps;
class GR_DrawingAccess;
class GR_VectorDrawingObj;

using FL_PencilToBrushFunction = void (*)(GR_VectorDrawingObj* drawing, CGraphicOps* ops, GR_DrawingAccess* access);

// Null uninstalls.
void FL_InstallPencilToBrushHook(FL_PencilToBrushFunction function);
FL_PencilToBrushFunction FL_PencilToBrushHook();
