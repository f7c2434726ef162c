#pragma once

// Pencil to brush: the pencil lines (line types 3 and 4) of one colour and
// one layer are drawn at their thickness into the one-bit vectorisation
// canvas and traced back into filled outlines of that colour, in a new
// layer right above theirs; the lines themselves lose their line (type 0)
// and stay as the zones' boundaries.

class CGraphicOps;
class CPenStyle;
class DT_ToolContext;
class GR_DrawingAccess;
class GR_VectorDrawingObj;

class DT_PencilToBrush
{
public:
    // A vector context whose selection has a styled line, and a selected
    // line of type 3 or 4 in the current drawing.
    static bool WouldPerformWork(DT_ToolContext& context);
    // The selected pencil lines, as one undo step "Convert Pencil Lines to
    // Brush"; the new layers join the selection.
    static void ConvertPencilToBrush(DT_ToolContext& context, CPenStyle const& pen);
    // Every pencil line of the drawing, current in the access; no undo, the
    // selection untouched.
    static void ConvertAllPencilsToBrushNoUndo(GR_VectorDrawingObj* drawing, CGraphicOps* ops, GR_DrawingAccess* access);
};
