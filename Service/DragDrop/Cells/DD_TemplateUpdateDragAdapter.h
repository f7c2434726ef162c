#pragma once

// DD_TemplateUpdateDragAdapter: the levels of a library template, dropped
// again onto a level whose drawings came from it, to tell which drawings
// differ from the template and to replace the ones the user allows.

#include "Service/DragDrop/Cells/DD_CellItrDragAdapter.h"

#include <vector>

class AS_DopeSheetLevelObj;
class DD_DragLevel;
class DD_DrawingUpdateInfoCol;

class DD_TemplateUpdateDragAdapter : public DD_CellItrDragAdapter
{
public:
    // Takes the three parts.
    DD_TemplateUpdateDragAdapter(DD_DragLevelList* levels, DD_DragLevelDescriptorList* descriptors,
                                 DD_DragBmpList* bitmaps);

    // Adds the level's drawings that the template's levels of the same kind
    // would change (the template level's name goes into the collection).
    // True.
    bool QueryUpdateDrawings(const DD_DropMode& mode, AS_DopeSheetLevelObj* level, DD_DrawingUpdateInfoCol& col) const;
    // Replaces the authorised drawings; the reverse command (the caller owns
    // it), or null when nothing changed or no handler is installed.
    UT_Command* DropToLevel(CAnimationSetObj* set, CDopeSheetObj& scene, const AS_CellIterator& it,
                            const DD_DropMode& mode, AS_DopeSheetLevelObj* level, DD_DrawingUpdateInfoCol& col) const;

    // The dragged levels whose kind the level takes, by index.
    std::vector<unsigned> CompatibleLevels(const AS_DopeSheetLevelObj& level) const;
    // The name a dragged level's properties carry; empty without.
    static UT_String DraggedLevelName(const DD_DragLevel& level);
};

// Replacing drawings builds commands, which live above this library.
class DD_TemplateUpdateHandler
{
public:
    virtual ~DD_TemplateUpdateHandler() = default;
    virtual UT_Command* DropToLevel(const DD_TemplateUpdateDragAdapter& dragged, CAnimationSetObj* set,
                                    CDopeSheetObj& scene, const AS_CellIterator& it, const DD_DropMode& mode,
                                    AS_DopeSheetLevelObj* level, DD_DrawingUpdateInfoCol& col) = 0;

    static void Install(DD_TemplateUpdateHandler* handler) { s_handler = handler; }
    static DD_TemplateUpdateHandler* Get() { return s_handler; }

private:
    static DD_TemplateUpdateHandler* s_handler;
};
