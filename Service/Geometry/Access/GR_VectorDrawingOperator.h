#pragma once

// Operations on whole vector drawings built on the drawing access.

#include "Service/Persistence/AS_DopeSheetId.h"

#include <vector>

class CM_PaletteList;
class GR_VectorDrawingObj;
class UT_Node;
class UT_NodePosition;

class GR_VectorDrawingOperator
{
public:
    // Cuts the source along the painted regions of the cutter: [a copy of
    // the source, what remains of it outside every painted region, one piece
    // per painted region (cutter layers from the bottom, contours in
    // pre-order)]. The caller owns the vector and its drawings; null when
    // either drawing is null. Neither argument changes.
    static std::vector<GR_VectorDrawingObj*>* generateCutDrawings(GR_VectorDrawingObj* source,
                                                                  GR_VectorDrawingObj* cutter,
                                                                  CM_PaletteList* palettes, const AS_DopeSheetId& scene);
};

// What the importer and exporter of one interchange format may do to a
// drawing beyond the access.
class GR_VectorDrawingObjFriend
{
public:
    static bool InsertNodeInVectorDrawing(GR_VectorDrawingObj* drawing, const UT_NodePosition& position, UT_Node& node);
    // The access self-merges the drawing when it next takes it.
    static void SetImportedfileMergeFlag(GR_VectorDrawingObj* drawing);
    static bool IsDrawingColorCoherent(GR_VectorDrawingObj* drawing);
};
