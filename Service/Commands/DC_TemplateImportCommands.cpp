/*
 * Brings templates into the dope sheet and makes new ones from a selection. The import commands
 * read a template's levels, wrap them as a drag object or adapter and let the ordinary drop code
 * place them; what the drop returns is handed on as the reverse command. The merge command first
 * works out an offset and lends it to the current drawing level for the length of the drop. The
 * other direction builds a temporary drawing in the current level, lets QV_NewNodeCommand write
 * the template from it, then takes the drawing out again. Execute returns null where its
 * preconditions fail.
 */
#include "Service/Commands/DC_TemplateImportCommands.h"
#include "Service/Geometry/Access/GR_PageObj.h"
#include <QCoreApplication>
#include "Service/Persistence/CDatabaseManager.h"
#include "Service/Scene/AS_PageLevelObj.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_TextLayer.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Commands/DC_TemplateSelection.h"
#include "Service/Geometry/GR_DrawingObj.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Templates/QV_CatalogNode.h"
#include "Service/Templates/QV_NewNodeCommand.h"
#include "Service/DragDrop/Cells/DD_DrawingDragAdapter.h"

#include "Service/Commands/DC_DrawingToolsInterface.h"
#include "Service/DragDrop/Cells/DD_CellItrDragAdapter.h"
#include "Service/DragDrop/Cells/DD_DragUtilCmd.h"
#include "Service/DragDrop/DD_DragData.h"
#include "Service/DragDrop/DD_DragDescriptor.h"
#include "Service/DragDrop/DD_DragLevel.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Geometry/Access/GR_PageElementObj.h"
#include "Service/Geometry/GR_Rect2d.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Scene/AS_CameraLevelObj.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Sound/SE_SoundBuffer.h"
#include "Service/Sound/SE_SoundBufferDesc.h"
#include "Service/Templates/QV_TemplateNodes.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <algorithm>

// Offsets already used, by template id, then frame and page element id (0 for no element). Being
// static it outlasts the single command, so a later import of the same template at the same place
// starts from the remembered offset.
std::map<DC_ImportAndMergeTemplateCommand::OffsetKey, GR_Vector2d> DC_ImportAndMergeTemplateCommand::m_offsetMap;

namespace {

// The camera frame's half-width in model units, which signatures sit inside.
constexpr double kSignatureHalfWidth = 2500.0;

// The template's levels as a drag object; null from a damaged template
// (the user is told) or one without levels.
std::unique_ptr<DD_DragObject> TemplateDragObject(const QV_QuorvaneTemplate* node,
                                                  const DD_DragObject::TemplateImageBufferStruct* image)
{
    // The commands fill their template pointer with a dynamic_cast, so a node of another kind
    // arrives here as null and ends in a null result without a message.
    if (!node)
        return nullptr;
    std::unique_ptr<DD_DragObject> converted;
    try {
        converted = node->ConvertToDragObject();
    } catch (const DB_Exception& error) {
        UT_WarningMessage(error.GetMessage());
        return nullptr;
    }
    if (!converted)
        return nullptr;
    // The image can be given only through the constructor used here, so a second drag object is
    // built round the released parts. Releasing them matters: the converted object is destroyed on
    // return and must no longer hold what the new one uses.
    CPersistentObjBase* data = converted->ReleaseDragDataObject();
    DD_DragObjectDescriptor* descriptor = converted->ReleaseDragObjectDescriptor();
    DD_DragBmpList* bitmaps = converted->ReleaseDragBmpList();
    return std::make_unique<DD_DragObject>(data, descriptor, bitmaps, image, 0);
}

// Whether the drag holds a level of the wanted descriptor class.
bool HoldsLevelOf(const DD_DragObject& object, const std::string& className)
{
    // The class names are compared as exact strings. A drag without descriptors or without levels
    // counts as not holding the wanted kind, and a descriptor that is not a level descriptor is
    // passed over.
    DD_DragInfo parts = DD_DragUtil::GetDragInfo(object);
    if (!parts.descriptors || !parts.levels)
        return false;
    for (unsigned i = 0; i < parts.descriptors->CountObjectDescriptor(); ++i)
        if (const DD_DragLevelDescriptor* level = parts.descriptors->GetLevelDescriptor(i))
            if (level->GetClassName() == className)
                return true;
    return false;
}

// A plain import copies and overwrites, with name conflict mode 0. A merge turns copy, move and
// link all off, so the write mode eMergeDrawings alone says what the drop does, and the name
// conflict mode keeps its preset.
DD_DropMode TemplateDropMode(const QV_QuorvaneTemplate& node, bool merge)
{
    DD_DropMode mode = DD_DropMode::DrawingTimingOnly();
    mode.SetDrop(DD_DropMode::eCopy, !merge);
    mode.SetDrop(DD_DropMode::eMove, false);
    mode.SetDrop(DD_DropMode::eLink, false);
    mode.SetWriteMode(merge ? DD_DropMode::eMergeDrawings : DD_DropMode::eOverwrite);
    mode.SetDeleteKind(merge ? 3 : 1);
    if (!merge)
        mode.SetNameConflictMode(0);
    // Records which template, and which version of it, the dropped cells come from.
    mode.SetTemplateSource(node.GetId(), node.GetVersionId());
    return mode;
}

void NotifyApplicationTiming(CAnimationSetObj* set, AS_DopeSheetUpdateData::enNotifKind kind)
{
    if (AS_DopeSheetNotifProxy* proxy = set ? set->GetDopeSheetNotifProxy() : nullptr) {
        // Observers get a copy of the global cursor as it stands now, so callers must finish
        // moving the cursor before they notify.
        const AS_CellIterator copy(AS_GlobalCellIteratorObservable::GetInstance());
        proxy->NotifyTiming(nullptr, kind, copy);
    }
}

GR_Point2d ToModel(const CGraphicOps& ops, int x, int y)
{
    GR_Point2d out;
    ops.DeviceToModel(UT_Point(x, y), out);
    return out;
}

} // namespace

DC_ImportTemplateOnTopCommand::DC_ImportTemplateOnTopCommand(QV_TemplateNode* node, CAnimationSetObj* set,
                                                             const AS_DopeSheetId& scene, bool notify)
    : DC_Command(set, notify, scene)
    , m_template(dynamic_cast<QV_QuorvaneTemplate*>(node))
{}

UT_Command* DC_ImportTemplateOnTopCommand::Execute()
{
    std::unique_ptr<DD_DragObject> dragged = TemplateDragObject(m_template, nullptr);
    // Only a template with at least one vector level is taken. One that holds nothing but sound is
    // turned away here, before the sheet is touched.
    if (!dragged || !HoldsLevelOf(*dragged, DD_DragVectorLevelDescriptor().GetClassName()))
        return nullptr;
    CDopeSheetObj* scene = m_animationSet ? m_animationSet->GetCurrentDopeSheet() : nullptr;
    AS_SPCompositionOrder* order = scene ? scene->GetSPCompositionOrder() : nullptr;
    if (!order)
        return nullptr;
    // Index 0 of group 1 is looked up as a visible position. The lookup may give a negative index,
    // which is raised to 0 in the drop below, as a negative current frame is here.
    const AS_COVisIdx top = order->GetVisIdxFromIdx(AS_COVisIdx::eGroup1, 0);
    const int frame = std::max(0, AS_GlobalCellIteratorObservable::GetInstance().GetCurrentFrame());
    unsigned int columns = 0;
    unsigned int frames = 0;
    bool allowed = false;
    bool nothing = false;
    UT_Command* reverse =
        DD_DragUtilCmd::DropObjectToDopeSheet(*dragged, TemplateDropMode(*m_template, false), m_animationSet, *scene,
                                              *order, AS_COVisIdx(AS_COVisIdx::eGroup1, std::max(0, top.index)), frame,
                                              true, false, true, columns, frames, allowed, nothing);
    // Sent whether or not the drop gave a reverse command; the early returns above send nothing.
    NotifyApplicationTiming(m_animationSet, AS_DopeSheetUpdateData::eLevelsAdded);
    return reverse;
}

DC_ImportSoundTemplateCommand::DC_ImportSoundTemplateCommand(QV_TemplateNode* node, const DopeSheetLevelId& level,
                                                             CAnimationSetObj* set, const AS_DopeSheetId& scene,
                                                             const DD_DragObject::TemplateImageBufferStruct* image,
                                                             bool notify)
    : DC_Command(set, notify, scene)
    , m_template(dynamic_cast<QV_QuorvaneTemplate*>(node))
    , m_level(level)
{
    // The command keeps its own copy of the struct, since Execute may run after the caller's one
    // has gone. A missing or invalid image leaves m_image null, and the drag object is then built
    // without an image.
    if (image && image->IsValid())
        m_image = std::make_unique<DD_DragObject::TemplateImageBufferStruct>(*image);
}

UT_Command* DC_ImportSoundTemplateCommand::Execute()
{
    std::unique_ptr<DD_DragObject> dragged = TemplateDragObject(m_template, m_image.get());
    if (!dragged || !HoldsLevelOf(*dragged, DD_DragSoundLevelDescriptor().GetClassName()))
        return nullptr;
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    CDopeSheetObj* scene = m_animationSet ? m_animationSet->GetCurrentDopeSheet() : nullptr;
    AS_SPCompositionOrder* order = scene ? scene->GetSPCompositionOrder() : nullptr;
    if (!order)
        return nullptr;
    // The level was named by id when the command was built; its column is looked up only now, as
    // columns can move in between.
    const AS_COVisIdx column = order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, m_level);
    // The new sound starts where the last clip in the level's list stops: with a last stop frame
    // of 48 it is dropped at frame 48. A level without clips, or one that is not a sound level,
    // gives frame 0.
    int start = 0;
    if (auto* sound = dynamic_cast<AS_SoundLevel*>(order->GetLevelVisiblePtr(column))) {
        std::vector<SE_SoundBufferIntrf*> clips;
        sound->GetBuffers(clips);
        if (!clips.empty() && clips.back())
            start = int(clips.back()->GetProperties().m_stopFrame);
    }
    // A level that the order does not show has a negative index. Nothing has been changed up to
    // this point, so leaving is free of side effects.
    if (column.index < 0)
        return nullptr;
    unsigned int columns = 0;
    unsigned int frames = 0;
    bool allowed = false;
    bool nothing = false;
    UT_Command* reverse = DD_DragUtilCmd::DropObjectToDopeSheet(*dragged, TemplateDropMode(*m_template, false),
                                                                m_animationSet, *scene, *order, column, start, false,
                                                                false, true, columns, frames, allowed, nothing);

    // The cursor goes to the sound, or as far as the sheet shows past its end.
    AS_CellIterator range(global);
    // With a visible range of 60 and 10 empty frames set, the reach is 70: a sound starting at 48
    // puts the cursor on 48, one starting at 90 puts it on 70.
    const int reach =
        range.GetMaxVisibleRange() + UT_Config<UT_ConfigCore>::GetInt(UT_ConfigCore::eEmptyFramesAfterLast, 0);
    // The order counts: the selection is taken from the current position, so the position is set
    // first, and observers are told only when both agree.
    global.SetCurrentPos(reach < start ? reach : start, column);
    global.SetSelectionToCurrentPos();
    global.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
    global.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::ePositionMoved));
    NotifyApplicationTiming(m_animationSet, AS_DopeSheetUpdateData::eTimingChanged);
    return reverse;
}

// The ops pointer is stored, not copied, so it must stay valid until Execute has run. Null is
// allowed: the offset is then reckoned without a view.
DC_ImportAndMergeTemplateCommand::DC_ImportAndMergeTemplateCommand(QV_TemplateNode* node, CAnimationSetObj* set,
                                                                   const AS_DopeSheetId& scene,
                                                                   const AS_CellIterator& it, bool notify,
                                                                   const UT_Rect& viewRect, const GR_Box2d& templateBox,
                                                                   CGraphicOps* ops, bool pageElementPlacement,
                                                                   UT_Progress*, const ImportType& type)
    : DC_Command(set, notify, scene)
    , m_template(dynamic_cast<QV_QuorvaneTemplate*>(node))
    , m_it(it)
    , m_viewRect(viewRect)
    , m_templateBox(templateBox)
    , m_ops(ops)
    , m_pageElementPlacement(pageElementPlacement)
    , m_type(type)
{}

void DC_ImportAndMergeTemplateCommand::RestoreContext()
{
    DC_Command::RestoreContext();
    // Execute takes its scene, column and frame from m_it, so the iterator is set up again once
    // the base class has restored its own context.
    InitCellIterator(m_it);
}

// Puts the template in the corner at positive x and negative y of the camera frame. With 640 x 480
// and a 200 x 100 box the offset is (2500 - 100, -1875 + 50) = (2400, -1825). A box centred on the
// origin then ends exactly at x = 2500 and y = -1875. Only the size of the box is used, not its
// centre.
void DC_ImportAndMergeTemplateCommand::CalcSignatureOffSet()
{
    // The size used when the scene has neither a current nor a default camera.
    double width = 640.0;
    double height = 480.0;
    CDopeSheetObj* scene = m_it.GetDopeSheet();
    const AS_CameraLevelObj* camera =
        scene ? (scene->GetCurrentCamera() ? scene->GetCurrentCamera() : scene->GetDefaultCamera()) : nullptr;
    if (camera) {
        width = camera->GetWidth();
        height = camera->GetHeight();
    }
    // A camera of height 0 would make the frame infinitely tall.
    const double ratio = width / (height > 0.0 ? height : 1.0);
    const double hx = m_templateBox.IsEmpty() ? 0.0 : m_templateBox.GetWidth() / 2.0;
    const double hy = m_templateBox.IsEmpty() ? 0.0 : m_templateBox.GetHeight() / 2.0;
    // A zero or negative ratio, as from a camera of width 0, is replaced by 1, which treats the
    // frame as square and avoids dividing by zero.
    m_offset = GR_Vector2d(kSignatureHalfWidth - hx, -kSignatureHalfWidth / (ratio > 0.0 ? ratio : 1.0) + hy);
}

// Chooses the offset in this order: one remembered for the same template and place, the middle of
// the current page element, no shift at all while the model origin is in view, and last the
// drawing tools' paste rule. A newly chosen offset is remembered for the next import.
void DC_ImportAndMergeTemplateCommand::CalcOffset()
{
    // Stays null unless page placement was asked for and the current level is a page level. Both
    // the key and the choice of offset below depend on it.
    GR_PageElementObj* element = nullptr;
    const AS_DopeSheetLevelObj* level = m_it.GetCurrentLevelPtr();
    if (m_pageElementPlacement && level && level->GetLevelType() == ePageLevel)
        element = m_it.GetCurrentPageElement();
    const OffsetKey key(m_template ? m_template->GetId() : UT_Id(0),
                        std::make_pair(m_it.GetCurrentFrame(), element ? element->GetID() : UT_Id(0)));
    const GR_Point2d centre = m_templateBox.IsEmpty() ? GR_Point2d(0.0, 0.0) : m_templateBox.GetCenter();
    DC_DrawingToolsInterface* tools = DC_DrawingToolsInterface::Get();
    // The drawing tools' paste rule from a given offset; without the tools
    // (or a view) the offset stays where it starts.
    const auto pasteRule = [&](const GR_Vector2d& from, GR_Vector2d& out) {
        // Set before the tools are asked, so the caller has a usable offset even when the && chain
        // stops early for want of tools or a view.
        out = from;
        std::pair<GR_Vector2d, GR_Vector2d> offsets(GR_Vector2d(), from);
        return tools && m_ops && tools->CalculateFinalPastePos(*m_ops, centre, m_viewRect, true, offsets, out);
    };

    // The paste rule starts from the remembered offset. The map entry is rewritten only when the
    // rule returns false; after true it keeps its old value and only this import uses the new one.
    if (auto found = m_offsetMap.find(key); found != m_offsetMap.end()) {
        if (!pasteRule(found->second, m_offset))
            found->second = m_offset;
        return;
    }
    if (element && m_ops) {
        // The element's box is known in device units, so its corners are converted and averaged.
        // The average is the same whichever corner ends up lower: y values 400 and 200 give 300
        // either way.
        const GR_Box2d device = element->GetDeviceBBox(*m_ops);
        GR_Point2d low;
        GR_Point2d high;
        m_ops->DeviceToModel(device.m_min, low);
        m_ops->DeviceToModel(device.m_max, high);
        m_offset = GR_Vector2d((low.x + high.x) / 2.0, (low.y + high.y) / 2.0);
    } else {
        // Without a view this stays false, and the paste rule then hands back its starting offset,
        // which brings the template's centre to the origin.
        bool originShown = false;
        if (m_ops) {
            const GR_Box2d visible = GR_Rect2d(ToModel(*m_ops, m_viewRect.left, m_viewRect.top),
                                               ToModel(*m_ops, m_viewRect.right, m_viewRect.bottom))
                                         .GetBox();
            originShown = !visible.IsEmpty() && visible.IsContaining(GR_Point2d(0.0, 0.0));
        }
        // A template whose drawing area is already in view keeps its own coordinates. Otherwise
        // the rule starts from minus the centre: a centre at (300, -50) gives (-300, 50).
        if (originShown)
            m_offset = GR_Vector2d();
        else
            pasteRule(GR_Vector2d(-centre.x, -centre.y), m_offset);
    }
    m_offsetMap[key] = m_offset;
}

UT_Command* DC_ImportAndMergeTemplateCommand::Execute()
{
    if (!m_template)
        return nullptr;
    // A signature has a fixed place in the camera frame, so it neither reads nor fills the map of
    // remembered offsets.
    if (m_type == eSignature)
        CalcSignatureOffSet();
    else
        CalcOffset();
    std::unique_ptr<DD_DragLevelList> levels;
    std::unique_ptr<DD_DragLevelDescriptorList> descriptors;
    std::unique_ptr<DD_DragBmpList> bitmaps;
    int version = 0;
    try {
        m_template->GetDragLevelList(levels, descriptors, bitmaps, version);
    } catch (const DB_Exception& error) {
        UT_WarningMessage(error.GetMessage());
        return nullptr;
    }
    CDopeSheetObj* scene = m_it.GetDopeSheet();
    AS_SPCompositionOrder* order = m_it.GetCompositionOrder();
    const AS_COVisIdx column = m_it.GetCurrentLevelIdx(AS_COVisIdx::eGroup1);
    // Tested before anything is lent or released: up to here the unique pointers still free the
    // lists on return.
    if (!levels || !descriptors || !scene || !order || column.index < 0)
        return nullptr;
    // The drop call has no argument for an offset, so it travels through the level. A level that
    // is not a drawing level gets none.
    auto* drawings = dynamic_cast<AS_DrawingLevelObj*>(m_it.GetCurrentLevelPtr());
    if (drawings)
        drawings->SetDropOffset(m_offset);
    // release() ends the unique pointers' hold on the three lists; from here the adapter has them.
    const DD_CellItrDragAdapter dragged(levels.release(), descriptors.release(), bitmaps.release());
    UT_Command* reverse =
        dragged.DropToDopsheetObject(m_animationSet, scene, order, TemplateDropMode(*m_template, true), {column},
                                     std::max(0, m_it.GetCurrentFrame()), false, true, false);
    // The offset belongs to this drop alone.
    if (drawings)
        drawings->SetDropOffset(GR_Vector2d());
    if (m_notify)
        if (DC_DrawingToolsInterface* tools = DC_DrawingToolsInterface::Get())
            tools->ResetCurrentDrawingTool();
    return reverse;
}

DC_NewTemplateFromSelectionCommand::DC_NewTemplateFromSelectionCommand(
    CAnimationSetObj* set, const AS_DopeSheetId& scene, bool notify, QV_CatalogNode* catalog,
    const DC_TemplateSelection& selection, CGraphicOps* ops, const AS_CellIterator& it, const UT_String& name,
    QV_RightListCtrlIntr* list, QV_LeftTreeCtrlIntr* tree)
    : DC_Command(set, notify, scene)
    , m_it(it)
    , m_selection(selection)
    , m_ops(ops)
    , m_catalog(catalog)
    , m_name(name)
    , m_list(list)
    , m_tree(tree)
{}

DC_NewTemplateFromSelectionCommand::~DC_NewTemplateFromSelectionCommand() = default;

namespace {

// The layer type of the source drawing's layer at that position; ordinary
// when there is none.
GR_Layer::LayerType LayerTypeAt(GR_VectorDrawingObj* source, const UT_NodePosition& position)
{
    // Gives the ordinary type for a missing drawing, a position without a node, a node that is not
    // a layer node and a node without a layer, so callers need no checks of their own.
    UT_Node* root = source ? source->GetRootnode() : nullptr;
    auto* node = root ? dynamic_cast<GR_LayerNode*>(position.GetNode(*root)) : nullptr;
    return node && node->GetLayer() ? node->GetLayer()->GetLayerType() : GR_Layer::eOrdinary;
}

// The selected strokes and text layers copied into the target, shifted so
// that the selection's centre is the view's.
void CopyCentred(const DC_TemplateSelection& selection, CGraphicOps* ops, GR_VectorDrawingObj* source,
                 GR_VectorDrawingObj* target)
{
    // Without a view there is no centre to aim at and the objects stay where they are. With a view
    // centre of (100, 50) and a selection centre of (400, -50) the shift is (-300, 100).
    GR_Vector2d offset(0, 0);
    if (ops) {
        UT_Rect view;
        ops->GetWindowCoord(view);
        GR_Point2d centre;
        ops->DeviceToModel(GR_Point2d((view.left + view.right) / 2.0, (view.top + view.bottom) / 2.0), centre);
        const GR_Box2d box = selection.GetBoundingBox();
        offset = GR_Vector2d(centre.x - (box.m_min.x + box.m_max.x) / 2.0, centre.y - (box.m_min.y + box.m_max.y) / 2.0);
    }
    GR_DrawingAccess access(ops);
    access.SetCurrentDrawing(target);
    access.BeginOperations(GR_DrawingAccess::FillType(1));
    // These copies belong to this function and are deleted further down, inserted or not. That
    // relies on Insert not holding on to the pointers it is given.
    std::map<UT_NodePosition, std::vector<GR_StrokeData*>> strokes;
    selection.GetStrokeCopies(strokes);
    DC_DrawingToolsInterface* tools = DC_DrawingToolsInterface::Get();
    DC_DrawingToolsInterface::MovedColors moved;
    // Counts only the layers really made, so the target's layers follow on without gaps: if the
    // second of three cannot be created, the third takes position 1.
    unsigned n = 0;
    for (auto& [position, copies] : strokes) {
        if (tools)
            tools->ApplyOffsetToObjects(offset, copies, moved);
        UT_NodePosition at;
        at.Append(0);
        at.Append(n);
        // A selection that brings its own layer types can do without the source drawing, which is
        // why the caller accepts a null source in that case.
        const GR_Layer::LayerType type =
            selection.CarriesLayerTypes() ? selection.GetLayerType(position) : LayerTypeAt(source, position);
        if (GR_LayerNode* node = access.CreateLayerNodeAt(type, at); node && node->GetLayer()) {
            access.Insert(copies, node->GetLayer());
            ++n;
        }
    }
    for (auto& [position, copies] : strokes)
        for (GR_StrokeData* copy : copies)
            delete copy;
    unsigned m = 0;
    for (const GR_TextLayer* text : selection.GetTextLayers()) {
        UT_NodePosition at;
        at.Append(0);
        at.Append(m);
        GR_TextNode* node = access.CreateTextNodeAt(at);
        if (!node || !node->GetTextLayer() || !text)
            continue;
        *node->GetTextLayer() = *text;
        // The text gets the same offset as the strokes through its transform, so its content need
        // not be changed.
        node->GetTextLayer()->setTransform(text->getTransform() * GR_Matrix2x3::CreateTranslate(offset));
        ++m;
    }
    access.EndOperations(true);
}

} // namespace

// The template is written from a real drawing entry of the current level, made only for this call.
// Every path that has made one must go through removeEntry before it returns, or the entry would
// stay in the level.
UT_Command* DC_NewTemplateFromSelectionCommand::Execute()
{
    CDopeSheetObj* scene = m_it.GetDopeSheet();
    auto* level = dynamic_cast<AS_DrawingLevelObj*>(m_it.GetCurrentLevelPtr());
    if (!m_catalog || m_selection.IsEmpty() || !scene || !level)
        return nullptr;
    const std::vector<GR_PageElementObj*> elements = m_selection.GetPageElements();
    AS_DopeSheetDrawingObj* entry = nullptr;
    // The page elements lent to the template's page, with their own pages.
    std::vector<std::pair<GR_PageElementObj*, GR_PageObj*>> lent;
    GR_PageObj* lentTo = nullptr;
    // Works at any stage, since it captures by reference: with nothing lent and no entry it does
    // nothing. The elements leave the page before the entry is deleted, so they do not go with it.
    // lentTo is set before the first element is lent, so the loop does not meet it as null.
    auto removeEntry = [&] {
        // Quietly back: their own pages never saw them go (a notified move
        // would put each in front of its page and forget the current one).
        for (auto& [element, owner] : lent) {
            lentTo->RemovePageElement(element);
            element->SetOwner(owner, false);
        }
        if (entry)
            level->DeleteDrawing(entry->GetDrawingId());
    };
    if (!elements.empty()) {
        entry = level->CreateDopeSheetDrawingObj();
        if (entry)
            entry->CreateDrawing();
        // The cast fails on a level whose new drawings are not pages; page elements cannot be
        // stored there, and the command gives up.
        auto* page = entry ? dynamic_cast<GR_PageObj*>(entry->GetDrawingObj()) : nullptr;
        if (!page) {
            removeEntry();
            return nullptr;
        }
        lentTo = page;
        // Runs from last to first: of A, B and C, C is added first and A last. Turning the loop
        // round would reverse their order on the page.
        for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
            // The owner must be noted before SetOwner replaces it, because removeEntry has no
            // other way to give the element back.
            lent.emplace_back(*it, (*it)->GetOwner());
            (*it)->SetOwner(page, false);
            page->AddPageElement(*it, true);
        }
    } else {
        GR_VectorDrawingObj* source = nullptr;
        if (dynamic_cast<AS_PageLevelObj*>(level)) {
            // A page takes strokes into one of its elements' layers.
            GR_PageElementObj* element = AS_GlobalCellIteratorObservable::GetInstance().GetCurrentPageElement();
            // The source serves only to look up layer types. It is the element's current layer
            // drawing or, if there is none, that of layer 0.
            source = element ? element->GetLayerDrawing(element->GetCurrentLayerIndex()) : nullptr;
            if (element && !source)
                source = element->GetLayerDrawing(0);
            // The page branch above expects CreateDrawing to make a page, while strokes need a
            // vector drawing, so one is set on the entry directly.
            entry = level->CreateDopeSheetDrawingObj();
            if (entry)
                entry->SetDrawingObj(new GR_VectorDrawingObj());
        } else {
            AS_DopeSheetDrawingObj* shown = level->GetDrawing(unsigned(std::max(0, m_it.GetCurrentFrame())));
            source = shown ? dynamic_cast<GR_VectorDrawingObj*>(shown->GetDrawingObj()) : nullptr;
            if (source || m_selection.CarriesLayerTypes()) {
                entry = level->CreateDopeSheetDrawingObj();
                if (entry)
                    entry->CreateDrawing();
            }
        }
        auto* target = entry ? dynamic_cast<GR_VectorDrawingObj*>(entry->GetDrawingObj()) : nullptr;
        // Without a source and without types carried by the selection the layer types are unknown.
        // The page case may have made an entry by now, so this exit cleans up too.
        if ((!source && !m_selection.CarriesLayerTypes()) || !target) {
            removeEntry();
            return nullptr;
        }
        CopyCentred(m_selection, m_ops, source, target);
    }

    // The adapter refers to the temporary entry, which therefore has to last until the node
    // command has run.
    const DD_DrawingDragAdapter dragged(scene, level, entry);
    UT_String levelName = level->GetLevelName();
    bool fromLevels = false;
    const UT_String extension =
        m_catalog->DetermineFileName(levelName, dragged, DD_DropMode(), nullptr, fromLevels);
    // Without the setting a template still gets its usual extension. A name
    // taken from a level may hold path separators: the file name is cleaned.
    const UT_String requested = QV_CatalogNode::SafeFileName(m_name.empty() ? levelName : m_name);
    // An empty name falls back to the level's. For instance, a cleaned name "walk" with no
    // extension found becomes "walk.qvx" before the catalog makes it unique.
    UT_String name =
        m_catalog->GetUniqName(requested + UT_String(".") + (extension.empty() ? UT_String("qvx") : extension));
    UT_Command* reverse = nullptr;
    {
        // Both logs are held while the node command is built and run, and let go at the end of
        // this block, before the temporary entry is removed.
        SmPtr<DB_SaveLog> journal = CDatabaseManager::GetSaveLog();
        SmPtr<DB_ErrorLog> errors = CDatabaseManager::GetErrorLog();
        std::unique_ptr<QV_NewNodeCommand> make;
        try {
            make = std::make_unique<QV_NewNodeCommand>(const_cast<DD_DrawingDragAdapter&>(dragged), m_list, m_tree,
                                                       m_catalog->GetId(), name, GetSceneId(), nullptr);
        } catch (const DB_Exception& error) {
            errors->AddErrorMessage(error);
        }
        // Building the command can fail as well as running it. It is run only if it exists and the
        // log is still empty.
        if (make && errors->IsEmpty()) {
            try {
                reverse = make->Execute();
            } catch (const DB_Exception& error) {
                errors->AddErrorMessage(error);
            }
        }
        // An entry in the log counts as failure even if Execute returned a command, so that
        // command is deleted. The log is emptied so that these errors do not linger for its next
        // user; the person sees one general message instead.
        if (!errors->IsEmpty()) {
            errors->Clear();
            delete reverse;
            reverse = nullptr;
            UT_MessageBox(UT_MessageHandler::eError, UT_String(QCoreApplication::translate("QObject", "Error")),
                          UT_String(QCoreApplication::translate("QObject", "Cannot create template.\n[E1177]")));
        }
    }
    // Reached on success and failure alike, and only after the template has been written from the
    // entry.
    removeEntry();
    // From here m_name holds the name actually used, with its extension and any change that made
    // it unique. After a failure it keeps the requested one.
    if (reverse)
        m_name = name;
    return reverse;
}
