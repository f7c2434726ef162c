#pragma once

// Merging a library template into the drawing being edited, as the library
// browser and the art library do it: into the drawing tool manager's
// current drawing (made in an empty cell), placed for the camera view of its
// scene-planning twin.

#include "Service/Commands/DC_TemplateImportCommands.h"

class CAnimationSetObj;
class DT_DrawingToolManager;
class DT_ToolManager;
class QV_Node;
class UT_Command;

namespace QV_TemplateMerge {

// The current manager when it draws, else its twin when that draws; null
// when neither does.
DT_DrawingToolManager* DrawingTools(DT_ToolManager* current);
// The application's current drawing tool manager (see DrawingTools).
DT_DrawingToolManager* CurrentDrawingTools();
// Whether the template merges as vector drawing: true unless its levels
// hold a page drawing (and for anything that is no template).
bool IsVectorDrawingTemplate(QV_Node* node);
// The merge's reverse, or null when nothing merged (no template, no
// scene-planning twin, no project or scene).
UT_Command* Merge(QV_Node* node, DT_DrawingToolManager* tools, CAnimationSetObj* set, bool vector,
                  DC_ImportAndMergeTemplateCommand::ImportType type);
// Merge as one undo step "Import Template" of the project; false (the
// history unchanged) when nothing merged.
bool MergeAsStep(QV_Node* node, DT_DrawingToolManager* tools, CAnimationSetObj* set, bool vector);

} // namespace QV_TemplateMerge
