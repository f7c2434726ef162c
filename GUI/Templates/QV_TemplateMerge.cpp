#include "GUI/Templates/QV_TemplateMerge.h"

#include "GUI/ToolFramework/CCanvasViewInterface.h"
#include "GUI/ToolFramework/CVNAppCommandInterface.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "Service/DragDrop/DD_DragDescriptor.h"
#include "Service/DragDrop/DD_DragLevel.h"
#include "Service/DragDrop/DD_DragData.h"
#include "Service/Geometry/GR_DrawingObj.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Templates/QV_TemplateNodes.h"
#include "Service/UtilitiesSrv/PL_Window.h"

#include <QCoreApplication>

#include <memory>

namespace QV_TemplateMerge {

DT_DrawingToolManager* DrawingTools(DT_ToolManager* current)
{
    if (auto* tools = dynamic_cast<DT_DrawingToolManager*>(current))
        return tools;
    return current ? dynamic_cast<DT_DrawingToolManager*>(current->GetTwinToolManager()) : nullptr;
}

DT_DrawingToolManager* CurrentDrawingTools()
{
    CVNAppCommandInterface* app = CVNAppCommandInterface::_instance;
    return app ? DrawingTools(app->GetCurrentToolManager()) : nullptr;
}

bool IsVectorDrawingTemplate(QV_Node* node)
{
    auto* leaf = dynamic_cast<QV_QuorvaneTemplate*>(node);
    if (!leaf)
        return true;
    std::unique_ptr<DD_DragLevelList> levels;
    std::unique_ptr<DD_DragLevelDescriptorList> descriptors;
    std::unique_ptr<DD_DragBmpList> bitmaps;
    int version = 0;
    try {
        leaf->GetDragLevelList(levels, descriptors, bitmaps, version);
    } catch (const DB_Exception&) {
        return true;
    }
    for (unsigned i = 0; descriptors && i < descriptors->CountObjectDescriptor(); ++i)
        if (dynamic_cast<DD_DragPageLevelDescriptor*>(descriptors->GetObjectDescriptor(i)))
            return false;
    return true;
}

UT_Command* Merge(QV_Node* node, DT_DrawingToolManager* tools, CAnimationSetObj* set, bool vector,
                  DC_ImportAndMergeTemplateCommand::ImportType type)
{
    auto* leaf = dynamic_cast<QV_QuorvaneTemplate*>(node);
    DT_ToolManager* twin = tools ? tools->GetTwinToolManager() : nullptr;
    CDopeSheetObj* scene = set ? set->GetCurrentDopeSheet() : nullptr;
    // The placement is the camera view's, which the scene-planning twin has.
    if (!leaf || !twin || dynamic_cast<DT_DrawingToolManager*>(twin) || !scene)
        return nullptr;
    UT_Rect target;
    if (CCanvasViewInterface* camera = twin->GetMainCanvasView())
        camera->GetWindow().GetClientRect(target);
    bool existed = false;
    tools->LoadDrawingObj(&existed);
    AS_CellIterator cells(AS_GlobalCellIteratorObservable::GetInstance());
    // The template's own drawings are merged (no drag preview stands in for
    // them: the level's dropped drawing stays unset).
    GR_DrawingObj* drawing = tools->GetDrawingObj();
    const GR_Box2d box = drawing ? drawing->GetWorldBBox() : GR_Box2d();
    CGraphicOps* ops = tools->GetDrawingView() ? tools->GetDrawingView()->GetGrOps() : nullptr;
    DC_ImportAndMergeTemplateCommand command(leaf, set, scene->GetId(), cells, true, target, box, ops, vector, nullptr,
                                             type);
    return command.Execute();
}

bool MergeAsStep(QV_Node* node, DT_DrawingToolManager* tools, CAnimationSetObj* set, bool vector)
{
    UT_UndoRedoManager* undo = set ? set->GetUndoRedoManager() : nullptr;
    if (!undo || !dynamic_cast<QV_QuorvaneTemplate*>(node))
        return false;
    const UT_String label(QCoreApplication::translate("QObject", "Import Template"));
    undo->OpenUndoMark();
    if (UT_Command* reverse = Merge(node, tools, set, vector, DC_ImportAndMergeTemplateCommand::eTemplate)) {
        // Recorded also when the drawing had to be made for the merge: the
        // merge is undone with the drawing made for it.
        undo->AddUndo(reverse, label);
        undo->CloseUndoMark(label);
        return true;
    }
    undo->CancelUndoMark();
    return false;
}

} // namespace QV_TemplateMerge
