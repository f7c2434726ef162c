#pragma once

// AA_ImportUtility: motion templates turned into placements. A motion
// template is a library template whose scene animates one vector element;
// each of its frames after the first becomes one matrix, fitted to the box
// of the element it is applied to and chained onto the matrices already in
// the list, so that several templates in a row continue each other's pose.
// No widget is involved.

#include "Service/Geometry/GR_Box2d.h"
#include "Service/Geometry/GR_Matrix2x3.h"
#include "Service/Templates/QV_TemplateMgr.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <map>
#include <vector>

class CAnimationSetObj;
class QV_Node;

namespace AA_ImportUtility {

// Catalogue name to template name (full display name) to node (borrowed).
using TemplateNodeList = std::map<UT_String, std::map<UT_String, QV_Node*>>;

// Adds the templates of every library of that kind; a name met twice in a
// catalogue keeps the later node.
void GetTemplateNodeList(QV_TemplateMgr::CatalogRootType root, TemplateNodeList& list);

// Appends one matrix per frame of the template's element after its first.
// Nothing for a node that is not a template, a scene that does not load or
// a scene without a vector element at its first position. The project is
// needed for the template's scene and its camera.
void GetMatricesFromMotionTemplate(QV_Node* node, const GR_Box2d& elementBox, bool keepInCameraFrame,
                                   CAnimationSetObj* animationSet, std::vector<GR_Matrix2x3>& matrices);

// The matrix, mirrored about the camera frame's edge the box's centre would
// cross, so an element bounces back instead of leaving the frame.
GR_Matrix2x3 KeepInCameraFrame(const GR_Matrix2x3& matrix, const GR_Box2d& elementBox,
                               CAnimationSetObj* animationSet);

} // namespace AA_ImportUtility
