#pragma once

// Dropping a library file into a scene: a new level of the file's kind (a
// media link level for a link drop) that takes the file at a frame.

#include "Service/Scene/AS_CompositionOrder.h"

class AS_DopeSheetLevelObj;
class AS_SPCompositionOrder;
class CAnimationSetObj;
class CDopeSheetObj;
class DD_DragFileDescriptor;
class DD_DropMode;
class QV_TemplateNode;

class DD_DropTemplateNodeUtil
{
public:
    // The drop kind that makes a drop a link.
    static constexpr int kLinkDrop = 2;

    // Whether a frame was written. A template's levels become new levels;
    // movies are not dropped here; any other file gets a new level, which
    // goes again when nothing was written.
    static bool DropTemplateToDopeSheet(const QV_TemplateNode& node, CDopeSheetObj& scene,
                                        AS_SPCompositionOrder& order, CAnimationSetObj* project,
                                        const DD_DragFileDescriptor& descriptor, const DD_DropMode& mode,
                                        AS_COVisIdx where, int frame, bool asChild);
    // A level named after the node (unique in the scene) with the scene's
    // next id, added to the scene; null when the file makes no level.
    static AS_DopeSheetLevelObj* CreateNewLevel(const QV_TemplateNode* node, CDopeSheetObj& scene,
                                                const DD_DragFileDescriptor& descriptor, bool asMediaLink);
    // Moves a new level, which the scene put first, before the target
    // column (last for a column past the others, or for column -1 with
    // asChild). No parent is taken.
    // The levels of a template as new levels at the column from the frame,
    // with no undo (the scene being built is the template's own); false for
    // a node that is no template or a template that gives no levels.
    static bool DropTemplateSequence(const QV_TemplateNode& node, CDopeSheetObj& scene, AS_SPCompositionOrder& order,
                                     CAnimationSetObj* project, const DD_DropMode& mode, AS_COVisIdx where,
                                     int frame);
    static void DropTemplateReorderLevel(AS_DopeSheetLevelObj* level, AS_SPCompositionOrder& order,
                                         AS_COVisIdx where, bool asChild);
};
