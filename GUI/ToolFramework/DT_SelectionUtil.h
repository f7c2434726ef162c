#pragma once

// DT_SelectionUtil: operations that rebuild the selected part of the
// current vector drawing, each as undoable steps through the vector
// context's drawing access, leaving the selection on what they made.

#include "Service/Geometry/GR_Matrix2x3.h"
#include "Service/UtilitiesSrv/UT_String.h"

class DT_Selection;
class DT_VectorToolContext;

class DT_SelectionUtil
{
public:
    // m made to act about the centre of the selection's box.
    static GR_Matrix2x3 BuildSelectionTransformationMatrix(DT_Selection& selection, GR_Matrix2x3 const& m);
    // Every selected stroke, contour and page element transformed by m. The
    // strokes of a layer land in a new layer right above it, one undo step
    // under the label; with replace the untransformed objects go. A caller
    // wanting one step for the whole holds an undo mark around it.
    static void TransformSelection(DT_VectorToolContext& context, DT_Selection& selection, GR_Matrix2x3 const& m,
                                   bool replace, UT_String const& label);
};
