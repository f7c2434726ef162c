#pragma once

// DT_SelectionUtil: operations that rebuild the selected part of the
// current vector drawing, each as undoable steps through the vector
// context's drawing access, leaving the selection on what they made.

#include "GUI/ToolFramework/DT_PageElementCommand.h"
#include "Service/Geometry/GR_Matrix2x3.h"
#include "Service/UtilitiesSrv/UT_Node.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <set>
#include <vector>

class DT_DrawingSelection;
class DT_Selection;
class DT_VectorToolContext;
class GR_DrawingAccess;

class DT_SelectionUtil
{
public:
    // m made to act about the centre of the selection's box.
    static GR_Matrix2x3 BuildSelectionTransformationMatrix(DT_Selection& selection, GR_Matrix2x3 const& m);
    // Every selected stroke, contour, text and page element transformed by
    // m. The strokes of a layer land in a new layer right above it, one undo
    // step under the label; with replace the untransformed objects go. A
    // caller wanting one step for the whole holds an undo mark around it.
    static void TransformSelection(DT_VectorToolContext& context, DT_Selection& selection, GR_Matrix2x3 const& m,
                                   bool replace, UT_String const& label);

    // The stacking order, each one undo step; nothing on a locked drawing
    // or an empty selection. A selection holding page elements restacks
    // only them.
    static void DownOneLayer(DT_VectorToolContext& context, DT_Selection& selection);
    static void UpOneLayer(DT_VectorToolContext& context, DT_Selection& selection);
    static void SendToBack(DT_VectorToolContext& context, DT_Selection& selection);
    static void SendToFront(DT_VectorToolContext& context, DT_Selection& selection);

    // The selected top-level objects of the layer tree into a new group
    // right above the topmost, one undo step; false under two objects.
    static bool Group(DT_VectorToolContext& context, DT_Selection& selection);
    // The grouping alone, in one edit batch of the caller's access.
    static bool Group(GR_DrawingAccess& access, DT_DrawingSelection& selection, UT_Node*& group);
    // The same for whole layers that were just filled with a selection's
    // copies (a merge's), given by their layer nodes' positions: the nodes
    // move into the group, strokes and all, as Group of a selection of
    // those nodes would place their copies. Copying them again would give
    // the same strokes, in the pointer order of the selection's sets, after
    // a second crossing search. Other layers may hold what a copy leaves out
    // (invisible strokes bounding no fill).
    static bool GroupWholeLayers(GR_DrawingAccess& access, std::vector<UT_NodePosition> const& layers,
                                 UT_Node*& group);
    // The groups holding selected layers dissolved by one level; false when
    // none was.
    static bool Ungroup(DT_VectorToolContext& context, DT_Selection& selection);

    // The selected strokes into one new layer above the topmost selected
    // object ("Flatten Drawing").
    static void MergeSelectionIntoOneLayer(DT_VectorToolContext& context, DT_Selection& selection);
    // The selected strokes into as few new layers as their look allows
    // ("Optimize Drawing").
    static void MergeSelectionIntoNLayer(DT_VectorToolContext& context, DT_Selection& selection);
    // The layers and text layers of every part added to the target.
    static void MergeLayersInSelection(DT_DrawingSelection& target, std::vector<DT_DrawingSelection> const& parts);

private:
    // The top-level objects at the primary positions into a new group above
    // the topmost: layer nodes are copied there from the selection, or moved
    // whole without one.
    static bool GroupPrimaries(GR_DrawingAccess& access, std::set<UT_NodePosition> const& primaries,
                               DT_DrawingSelection* copyFrom, UT_Node*& group);
};

// The stacking order of the selected page elements, one undo step; false
// when the selection holds none.
bool ChangeZOrderOfPageElements(DT_VectorToolContext& context, DT_DrawingSelection& selection,
                                DT_ChangePageElementZOrderCommand::ZOrderAction action, UT_String const& label);
// The top-level positions of the selected layers.
void Sg_GetAllPrimaryPositions(std::set<UT_NodePosition>& positions, DT_DrawingSelection const& selection);
