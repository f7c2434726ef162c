#pragma once

// DT_SelectionCommandHooks: the conversions of selected objects that the
// drawing-tool manager's menu offers but the drawing tools above it carry
// out (break text apart, pencil to brush, feather edges, centre line).
// The drawing-tools library fills the table when it installs its tools; a
// command whose hook is empty stays disabled.

#include <functional>

class CPenStyle;
class DT_ToolContext;
class UT_Progress;

struct DT_SelectionCommandHooks
{
    std::function<void(DT_ToolContext&)> breakTextApart;
    // Whether the context's selection holds pencil lines to convert.
    std::function<bool(DT_ToolContext&)> pencilToBrushWouldWork;
    std::function<void(DT_ToolContext&, CPenStyle const&)> pencilToBrush;
    // Steps, width, and the progress to work under (may be null).
    std::function<void(DT_ToolContext&, int, int, UT_Progress*)> softenEdges;
    std::function<void(DT_ToolContext&)> extractCenterLine;

    // The process's table.
    static DT_SelectionCommandHooks& Installed();
};
