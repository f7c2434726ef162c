#pragma once

// GR_DrawingSelfMerge: the one call through which the drawing model has a
// drawing self-merged by the drawing access (load of an old or imported
// drawing, glyph drawings whose colours are not coherent). The access lives
// in a library above the model, so it installs this; without it the drawing
// keeps its merge-pending flag and the next access that takes it merges it.

class CGraphicOps;
class GR_VectorDrawingObj;

class GR_DrawingSelfMerge
{
public:
    virtual ~GR_DrawingSelfMerge() = default;

    // Makes the drawing the current drawing of an access over the context,
    // which self-merges it and clears its merge-pending flag.
    virtual void SelfMerge(GR_VectorDrawingObj& drawing, CGraphicOps& ops) = 0;

    // The installed merge (not owned), or null.
    static GR_DrawingSelfMerge* Installed();
    // Returns the one installed before.
    static GR_DrawingSelfMerge* Install(GR_DrawingSelfMerge* merge);

    // Runs the installed merge; false, with the drawing untouched, without one.
    static bool Run(GR_VectorDrawingObj& drawing, CGraphicOps& ops);
};
