#pragma once

// The creators of the drawing, paint and text tools, registered with the
// drawing-tool manager under their ids. Start-up calls it once, before the
// first manager is made.
void DT_InstallDrawingTools();
// Whether DT_InstallDrawingTools ran in this process.
bool DT_DrawingToolsInstalled();
