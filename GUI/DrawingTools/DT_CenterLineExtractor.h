#pragma once

// DT_CenterLineExtractor: the drawing view's "Extract Centre Line". The
// selected coloured strokes (every coloured stroke when nothing is
// selected) become single pencil lines along their middle, in the current
// pen and colour, in a new layer; the selected zones go. Simplified copies
// in two working layers feed the centre-line engine. One undo step.

class DT_ToolContext;

class DT_CenterLineExtractor
{
public:
    static void ExtractCenterLine(DT_ToolContext& context);
};
