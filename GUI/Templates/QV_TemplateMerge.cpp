/*
 * Carries drawing content both ways between the edited drawing and the template libraries. Merging
 * hands a template leaf to the import command. Making a template wraps either the tools' selection
 * or a serialized select-tool record in a DC_TemplateSelection, so one new-template command reads
 * both sources. Each command's Execute gives back a reverse command, or null when it did nothing.
 * The functions here then put the reverse in the project's undo history, except Merge, which
 * leaves that to its caller. A missing project, scene or template ends the work early with null,
 * false or an empty name.
 */
#include "GUI/Templates/QV_TemplateMerge.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"
#include "Service/UtilitiesSrv/UT_ConfigStrings.h"
#include "Service/Templates/QV_CatalogRootNode.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "GUI/Templates/QV_RightListCtrl.h"
#include "GUI/ToolFramework/DT_DrawingSelection.h"
#include "GUI/ToolFramework/DT_SelectionManipulator.h"
#include "GUI/ToolFramework/DT_Selection.h"
#include "GUI/ToolFramework/CDrawTool.h"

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
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_TextLayer.h"
#include "Service/Geometry/GR_Constants.h"
#include "Service/Geometry/Access/GR_PageElementObj.h"
#include "Service/Scene/AS_PageLevelObj.h"
#include "Service/Persistence/PL_Clipboard.h"
#include "Service/Templates/QV_CatalogNode.h"

#include <QCoreApplication>

#include <exception>
#include <memory>

namespace QV_TemplateMerge {

// The current manager is tried before its twin, so it wins when both of them draw.
DT_DrawingToolManager* DrawingTools(DT_ToolManager* current)
{
    if (auto* tools = dynamic_cast<DT_DrawingToolManager*>(current))
        return tools;
    // A null current also arrives here, because a dynamic_cast of null gives null, so it has to be
    // tested before its twin is asked for.
    return current ? dynamic_cast<DT_DrawingToolManager*>(current->GetTwinToolManager()) : nullptr;
}

DT_DrawingToolManager* CurrentDrawingTools()
{
    // Without an application interface the result is null, the same answer as when neither manager
    // draws, so callers need only one test.
    CVNAppCommandInterface* app = CVNAppCommandInterface::_instance;
    return app ? DrawingTools(app->GetCurrentToolManager()) : nullptr;
}

// Both are defaulted here and not in the header, because the unique_ptr members point to types the
// header only forward declares, and deleting them needs the complete types.
TemplateLevels::TemplateLevels() = default;
TemplateLevels::~TemplateLevels() = default;

// Only DB_Exception becomes false; an exception of another kind still reaches the caller. After
// false, out must not be relied on, since the read may have stopped partway.
bool ReadTemplateLevels(const QV_QuorvaneTemplate& content, TemplateLevels& out)
{
    try {
        content.GetDragLevelList(out.levels, out.descriptors, out.bitmaps, out.version);
    } catch (const DB_Exception&) {
        return false;
    }
    return true;
}

// A template whose content does not read also counts as vector. The caller therefore cannot take
// true as proof that the content was readable.
bool IsVectorDrawingTemplate(QV_Node* node)
{
    auto* leaf = dynamic_cast<QV_QuorvaneTemplate*>(node);
    TemplateLevels content;
    if (!leaf || !ReadTemplateLevels(*leaf, content))
        return true;
    DD_DragLevelDescriptorList* descriptors = content.descriptors.get();
    // The descriptor list may be null; the loop condition tests that first, and the answer stays
    // true. One page level decides: for vector, page, vector the loop stops at i = 1 with false.
    for (unsigned i = 0; descriptors && i < descriptors->CountObjectDescriptor(); ++i)
        if (dynamic_cast<DD_DragPageLevelDescriptor*>(descriptors->GetObjectDescriptor(i)))
            return false;
    return true;
}

// Leaves the undo history alone: the caller has to record the returned reverse, as MergeAsStep
// does, or the merge cannot be undone.
UT_Command* Merge(QV_Node* node, DT_DrawingToolManager* tools, CAnimationSetObj* set, bool vector,
                  DC_ImportAndMergeTemplateCommand::ImportType type)
{
    auto* leaf = dynamic_cast<QV_QuorvaneTemplate*>(node);
    // Null tools give a null twin, so the later test of twin also covers tools.
    DT_ToolManager* twin = tools ? tools->GetTwinToolManager() : nullptr;
    CDopeSheetObj* scene = set ? set->GetCurrentDopeSheet() : nullptr;
    // The placement is the camera view's, which the scene-planning twin has.
    if (!leaf || !twin || dynamic_cast<DT_DrawingToolManager*>(twin) || !scene)
        return nullptr;
    // Stays a default rectangle when the twin has no main canvas view; the merge goes on all the
    // same.
    UT_Rect target;
    if (CCanvasViewInterface* camera = twin->GetMainCanvasView())
        camera->GetWindow().GetClientRect(target);
    bool existed = false;
    // This has to come before GetDrawingObj below: in an empty cell the drawing exists only once
    // it has been loaded here, and its box is an argument of the command.
    tools->LoadDrawingObj(&existed);
    AS_CellIterator cells(AS_GlobalCellIteratorObservable::GetInstance());
    // The template's own drawings are merged (no drag preview stands in for
    // them: the level's dropped drawing stays unset).
    GR_DrawingObj* drawing = tools->GetDrawingObj();
    // Without a drawing the command gets a default box, and without a drawing view it gets null
    // graphics operations.
    const GR_Box2d box = drawing ? drawing->GetWorldBBox() : GR_Box2d();
    CGraphicOps* ops = tools->GetDrawingView() ? tools->GetDrawingView()->GetGrOps() : nullptr;
    DC_ImportAndMergeTemplateCommand command(leaf, set, scene->GetId(), cells, true, target, box, ops, vector, nullptr,
                                             type);
    return command.Execute();
}

bool MergeAsStep(QV_Node* node, DT_DrawingToolManager* tools, CAnimationSetObj* set, bool vector)
{
    // Everything that can be refused cheaply is refused before the undo mark opens, so these exits
    // have no mark to close or cancel.
    UT_UndoRedoManager* undo = set ? set->GetUndoRedoManager() : nullptr;
    if (!undo || !dynamic_cast<QV_QuorvaneTemplate*>(node))
        return false;
    const UT_String label(QCoreApplication::translate("QObject", "Import Template"));
    // From here on each return must be preceded by either CloseUndoMark or CancelUndoMark.
    undo->OpenUndoMark();
    if (UT_Command* reverse = Merge(node, tools, set, vector, DC_ImportAndMergeTemplateCommand::eTemplate)) {
        // Recorded also when the drawing had to be made for the merge: the
        // merge is undone with the drawing made for it.
        undo->AddUndo(reverse, label);
        undo->CloseUndoMark(label);
        return true;
    }
    // Nothing merged, so the mark is dropped and no empty "Import Template" step appears in the
    // history.
    undo->CancelUndoMark();
    return false;
}

// Copies by writing the selection to memory and restoring it into a separate DT_Selection. If
// there is no tool context, or the restore fails, the members stay null and the object reports
// itself empty.
SelectionCopy::SelectionCopy(DT_DrawingToolManager* tools)
{
    // Null tools and an empty selection both give a null tool, which the context test below then
    // turns into an early return.
    CDrawTool* tool = tools && !tools->IsSelectionEmpty() ? tools->GetCurrentSelectionTool() : nullptr;
    DT_ToolContext* context = tool ? tool->GetCurrentToolContext() : nullptr;
    if (!context)
        return;
    DB_MemFile file;
    {
        CPersistentStore out(&file, true);
        tools->StoreSelection(out);
    }
    file.Reset();
    auto selection = std::make_unique<DT_Selection>();
    try {
        CPersistentStore in(&file, true);
        if (!selection->Restore(*context, in))
            return;
    } catch (const std::exception&) {
        return;
    }
    // Stored only after Restore has succeeded, so a non-null m_selection means a complete copy;
    // the other methods rely on that.
    m_selection = std::move(selection);
    m_ops = tools->GetDrawingView() ? tools->GetDrawingView()->GetGrOps() : nullptr;
}

// Defined here because the header knows DT_Selection only by a forward declaration, which is not
// enough to delete it.
SelectionCopy::~SelectionCopy() = default;

bool SelectionCopy::IsEmpty() const
{
    return !m_selection || m_selection->GetPaintedZoneSelection().IsEmpty();
}

GR_Box2d SelectionCopy::GetBoundingBox() const
{
    return m_selection ? m_selection->GetPaintedZoneSelection().GetBoundingBox() : GR_Box2d();
}

// Appends to what out already holds for a position and does not replace it. The receiver takes
// over the stroke pointers.
void SelectionCopy::GetStrokeCopies(std::map<UT_NodePosition, std::vector<GR_StrokeData*>>& out) const
{
    if (!m_selection)
        return;
    DT_DrawingSelection::StrokeMap copies;
    DT_SelectionManipulator().GetOriginalStrokes(m_selection->GetPaintedZoneSelection(), copies);
    for (auto& [position, container] : copies) {
        std::vector<GR_StrokeData*>& layer = out[position];
        layer.insert(layer.end(), container.strokes.begin(), container.strokes.end());
        // The pointers now stand in out as well; clearing the container leaves out as their only
        // holder before copies is destroyed.
        container.strokes.clear();
    }
}

std::vector<const GR_TextLayer*> SelectionCopy::GetTextLayers() const
{
    return m_selection ? m_selection->GetPaintedZoneSelection().GetTextLayers() : std::vector<const GR_TextLayer*>();
}

// The vector follows the selection's Z order. It holds the selection's own element pointers and no
// copies, so it must not be used after this object is gone.
std::vector<GR_PageElementObj*> SelectionCopy::GetPageElements() const
{
    std::vector<GR_PageElementObj*> elements;
    if (m_selection)
        for (const auto& [z, element] : m_selection->GetPaintedZoneSelection().GetPageElements().InZOrder())
            elements.push_back(element);
    return elements;
}

// The position of bytes on entry does not matter, since it is reset first. A refused record or an
// exception leaves m_record null, which the other methods treat as empty.
RecordSelection::RecordSelection(DB_MemFile& bytes, int version)
{
    auto record = std::make_unique<DT_SelectToolClipboard::Record>();
    try {
        bytes.Reset();
        CPersistentStore in(&bytes, true);
        // The version has to be set before anything is read. The old clipboard format passes 51
        // here; 0 leaves the store at its own version.
        if (version > 0)
            in.SetFileVersion(version);
        if (!DT_SelectToolClipboard::ReadRecord(in, *record))
            return;
    } catch (const std::exception&) {
        return;
    }
    m_record = std::move(record);
}

RecordSelection::~RecordSelection() = default;

// A layer position may be present with no strokes in it, so the number of positions proves
// nothing: each container is looked into.
bool RecordSelection::IsEmpty() const
{
    if (!m_record)
        return true;
    for (const auto& [position, container] : m_record->strokes)
        if (!container.strokes.empty())
            return false;
    return m_record->texts.empty() && m_record->elements.empty();
}

// The box grows from the points of the stroke paths, the corners of the transformed text boxes and
// the world boxes of the page elements. Stroke thickness is not added. A record without content
// gives the default box.
GR_Box2d RecordSelection::GetBoundingBox() const
{
    GR_Box2d box;
    if (!m_record)
        return box;
    for (const auto& [position, container] : m_record->strokes)
        for (const GR_StrokeData* stroke : container.strokes)
            for (std::size_t i = 0; stroke && i < stroke->GetPath().GetPointCount(); ++i)
                box.Add(stroke->GetPath().GetPoint(i), GR_Constants::kClosed);
    for (const GR_TextLayer* text : m_record->texts)
        for (const GR_Point2d& corner : text->getTransfoBox())
            box.Add(corner, GR_Constants::kClosed);
    for (const GR_PageElementObj* element : m_record->elements)
        box.Add(element->GetWorldBBox());
    return box;
}

// Each call allocates new strokes that the receiver must own, while the record keeps its own. The
// method can therefore be called again with the same result, and null entries are passed over.
void RecordSelection::GetStrokeCopies(std::map<UT_NodePosition, std::vector<GR_StrokeData*>>& out) const
{
    if (!m_record)
        return;
    for (const auto& [position, container] : m_record->strokes) {
        std::vector<GR_StrokeData*>& layer = out[position];
        for (const GR_StrokeData* stroke : container.strokes)
            if (stroke)
                layer.push_back(new GR_StrokeData(*stroke));
    }
}

// The pointers still belong to the record; the range constructor only turns them into pointers to
// const.
std::vector<const GR_TextLayer*> RecordSelection::GetTextLayers() const
{
    return m_record ? std::vector<const GR_TextLayer*>(m_record->texts.begin(), m_record->texts.end())
                    : std::vector<const GR_TextLayer*>();
}

std::vector<GR_PageElementObj*> RecordSelection::GetPageElements() const
{
    return m_record ? m_record->elements : std::vector<GR_PageElementObj*>();
}

// A position the record gives no type for counts as an ordinary layer, as does any position when
// nothing was read.
GR_Layer::LayerType RecordSelection::GetLayerType(const UT_NodePosition& position) const
{
    if (!m_record)
        return GR_Layer::eOrdinary;
    const auto found = m_record->types.find(position);
    return found != m_record->types.end() ? found->second : GR_Layer::eOrdinary;
}

namespace {

// The record's clipboard format and the version it reads at: the select
// tool's own first, else the older programs' one.
bool ClipboardRecordFormat(UT_String& format, int& version)
{
    const UT_String current = CDrawTool::DrawingObjectsClipboardFormat();
    // The select tool's own format is asked for first, so it is used when the clipboard offers
    // both.
    if (PL_Clipboard::IsDataAvailable(current)) {
        format = current;
        version = 0;
        return true;
    }
    if (PL_Clipboard::IsDataAvailable(DT_DrawingToolManager::OldVectorClipboardFormat())) {
        format = DT_DrawingToolManager::OldVectorClipboardFormat();
        version = 51;
        return true;
    }
    // format and version are left as they were, so callers must look at the result before using
    // them.
    return false;
}

// Looks the text up in the "QObject" context. Qt returns the source text when it finds no
// translation, so the message is never lost.
UT_String MergeTr(const char* text)
{
    return UT_String(QCoreApplication::translate("QObject", text));
}

} // namespace

// Asks only whether a format is on offer and reads no data. The content can still turn out
// unreadable or empty, which NewTemplateFromRecord finds out later.
bool ClipboardHoldsDrawingObjects()
{
    UT_String format;
    int version = 0;
    return ClipboardRecordFormat(format, version);
}

// Checks run from the record to the place: first that it holds something, then that the current
// cell suits it. Nothing is changed until the command executes.
UT_String NewTemplateFromRecord(QV_CatalogNode* catalog, DB_MemFile& bytes, int version, CAnimationSetObj* set,
                                QV_RightListCtrl* list, QV_LeftTreeCtrlIntr* pane)
{
    CDopeSheetObj* scene = set ? set->GetCurrentDopeSheet() : nullptr;
    UT_UndoRedoManager* undo = set ? set->GetUndoRedoManager() : nullptr;
    if (!catalog || catalog->IsLocked() || !scene || !undo)
        return UT_String();
    const RecordSelection selection(bytes, version);
    if (selection.IsEmpty()) {
        UT_WarningMessage(MergeTr("These drawing objects could not be read, or hold nothing to make a template "
                                  "of.\n[E1274]"));
        return UT_String();
    }
    AS_CellIterator cells(AS_GlobalCellIteratorObservable::GetInstance());
    AS_DopeSheetLevelObj* level = cells.GetCurrentLevelPtr();
    // The cast also fails for a null level, so having no current level gives the same message, and
    // level can be dereferenced below.
    if (!dynamic_cast<AS_DrawingLevelObj*>(level)) {
        UT_WarningMessage(MergeTr("A template is made in a drawing element: choose a drawing element's cell in the "
                                  "exposure sheet or the timeline, then try again.\n[E1275]"));
        return UT_String();
    }
    // Strokes and text are accepted in any drawing level, but a single page element in the record
    // requires a page level.
    if (!selection.GetPageElements().empty() && !dynamic_cast<AS_PageLevelObj*>(level)) {
        UT_WarningMessage(MergeTr("Page elements make a template in a page: choose a cell of a page element, then "
                                  "try again.\n[E1275]"));
        return UT_String();
    }
    DT_DrawingToolManager* tools = CurrentDrawingTools();
    CGraphicOps* ops = tools && tools->GetDrawingView() ? tools->GetDrawingView()->GetGrOps() : nullptr;
    // The command is given the selection, the cells and the level's name, so these locals are
    // declared before it and outlive it.
    DC_NewTemplateFromSelectionCommand command(set, scene->GetId(), true, catalog, selection, ops, cells,
                                               level->GetLevelName(), list, pane);
    UT_Command* reverse = command.Execute();
    if (!reverse)
        return UT_String();
    undo->AddUndo(reverse, UT_ConfigStrings::GetInstance()->GetTranslatedConfigString(UT_ConfigStrings::eExportTemplate));
    // The name is asked of the command after Execute, while the command is still alive.
    return command.GetTemplateName();
}

UT_String NewTemplateFromClipboard(QV_CatalogNode* catalog, CAnimationSetObj* set, QV_RightListCtrl* list,
                                   QV_LeftTreeCtrlIntr* pane)
{
    UT_String format;
    int version = 0;
    DB_MemFile bytes;
    // The clipboard can change between the moment a menu was enabled and this call, so the format
    // is determined again. The data is fetched only when a format was found.
    if (!ClipboardRecordFormat(format, version) || !PL_Clipboard::GetData(bytes, format)) {
        UT_WarningMessage(MergeTr("The clipboard holds no drawing objects any more.\n[E1274]"));
        return UT_String();
    }
    return NewTemplateFromRecord(catalog, bytes, version, set, list, pane);
}

// Accepts only a catalogue root, where the record functions take any catalogue node. Each refusal
// gives an empty name without a message.
UT_String NewTemplateFromSelection(QV_Node* library, DT_DrawingToolManager* tools, CAnimationSetObj* set,
                                   QV_RightListCtrl* list, QV_LeftTreeCtrlIntr* pane)
{
    auto* root = dynamic_cast<QV_CatalogRootNode*>(library);
    CDopeSheetObj* scene = set ? set->GetCurrentDopeSheet() : nullptr;
    UT_UndoRedoManager* undo = set ? set->GetUndoRedoManager() : nullptr;
    if (!root || root->IsLocked() || !scene || !undo)
        return UT_String();
    const SelectionCopy selection(tools);
    if (selection.IsEmpty())
        return UT_String();
    AS_CellIterator cells(AS_GlobalCellIteratorObservable::GetInstance());
    AS_DopeSheetLevelObj* level = cells.GetCurrentLevelPtr();
    // Unlike a record, a selection needs no particular level here: without a current level the
    // command gets an empty level name.
    DC_NewTemplateFromSelectionCommand command(set, scene->GetId(), true, root, selection, selection.GetGrOps(), cells,
                                               level ? level->GetLevelName() : UT_String(), list, pane);
    UT_Command* reverse = command.Execute();
    if (!reverse)
        return UT_String();
    undo->AddUndo(reverse, UT_ConfigStrings::GetInstance()->GetTranslatedConfigString(UT_ConfigStrings::eExportTemplate));
    return command.GetTemplateName();
}

// Selects only the first matching row. The fullness test runs even when no row matched, but not
// for an empty name, which means that no template was made.
void ShowNewTemplate(QV_RightListCtrl* list, const UT_String& name, const char* limitCode)
{
    if (!list || name.empty())
        return;
    // The list may show names without their extension.
    const QString wanted = name.ToQString();
    // Cuts at the last dot only: "Hop.qvx" gives "Hop" and "a.b.qvx" gives "a.b". A name without a
    // dot stays whole.
    const QString base = wanted.contains(QLatin1Char('.')) ? wanted.left(wanted.lastIndexOf(QLatin1Char('.'))) : wanted;
    // GetRow ends the loop with null after the last row. For "Hop.qvx" a row "hop" matches by its
    // base and "HOP.QVX" by the prefix, but "Hopper" matches neither.
    for (std::size_t i = 0; QV_RightListCtrlItem* row = list->GetRow(i); ++i)
        if (const QString text = list->GetItemText(row).ToQString();
            text.startsWith(wanted, Qt::CaseInsensitive) || text.compare(base, Qt::CaseInsensitive) == 0) {
            // The earlier selection is cleared first, so that the new template ends up as the only
            // selected row.
            list->clearSelection();
            list->setCurrentItem(row);
            row->setSelected(true);
            break;
        }
    list->activateWindow();
    // The limit counts the new template too: 95 entries say nothing, 96 bring the message.
    if (list->count() >= kMaxTemplates)
        SayLibraryFull(limitCode);
}

// The code is appended after translation, so the translated text is the same for all codes. A code
// "X1" ends the message with "[X1]" on its own line.
void SayLibraryFull(const char* limitCode)
{
    UT_MessageBox(UT_MessageHandler::eInformation,
                  UT_String(QCoreApplication::translate("QObject", "Maximum Number of Template Reached")),
                  UT_String(QCoreApplication::translate(
                                "QObject", "You have reached the maximum number of Template. Please delete some "
                                           "one or create a new collection.")
                            + QStringLiteral("\n[%1]").arg(QString::fromLatin1(limitCode))));
}

} // namespace QV_TemplateMerge
