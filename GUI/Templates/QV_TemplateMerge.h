#pragma once

// Merging a library template into the drawing being edited, as the library
// browser and the art library do it: into the drawing tool manager's
// current drawing (made in an empty cell), placed for the camera view of its
// scene-planning twin.

#include "Service/Commands/DC_TemplateImportCommands.h"
#include "Service/Commands/DC_TemplateSelection.h"
#include "GUI/ToolFramework/DT_SelectToolClipboard.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <memory>

class CAnimationSetObj;
class CGraphicOps;
class DB_MemFile;
class DD_DragBmpList;
class DD_DragLevelDescriptorList;
class DD_DragLevelList;
class DT_Selection;
class GR_VectorDrawingObj;
class QV_LeftTreeCtrlIntr;
class QV_RightListCtrl;
class DT_DrawingToolManager;
class DT_ToolManager;
class QV_CatalogNode;
class QV_Node;
class QV_QuorvaneTemplate;
class UT_Command;

namespace QV_TemplateMerge {

// The current manager when it draws, else its twin when that draws; null
// when neither does.
DT_DrawingToolManager* DrawingTools(DT_ToolManager* current);
// The application's current drawing tool manager (see DrawingTools).
DT_DrawingToolManager* CurrentDrawingTools();
// A template's content as its levels, level descriptors and bitmaps.
struct TemplateLevels
{
    TemplateLevels();
    ~TemplateLevels();
    std::unique_ptr<DD_DragLevelList> levels;
    std::unique_ptr<DD_DragLevelDescriptorList> descriptors;
    std::unique_ptr<DD_DragBmpList> bitmaps;
    int version = 0;
};
// False when the template's content does not read (a damaged file).
bool ReadTemplateLevels(const QV_QuorvaneTemplate& content, TemplateLevels& out);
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

// The tools' selection as the new-template command reads it: written and
// read back in the selection tool's context, so that the copy does not move
// with later edits. Empty without a selection or a selection tool.
class SelectionCopy : public DC_TemplateSelection
{
public:
    explicit SelectionCopy(DT_DrawingToolManager* tools);
    ~SelectionCopy() override;
    bool IsEmpty() const override;
    GR_Box2d GetBoundingBox() const override;
    void GetStrokeCopies(std::map<UT_NodePosition, std::vector<GR_StrokeData*>>& out) const override;
    std::vector<const GR_TextLayer*> GetTextLayers() const override;
    std::vector<GR_PageElementObj*> GetPageElements() const override;
    // The selection tool's graphics context; null when there is none.
    CGraphicOps* GetGrOps() const { return m_ops; }

private:
    std::unique_ptr<DT_Selection> m_selection;
    CGraphicOps* m_ops = nullptr;
};
// A select-tool record (what Copy put on the clipboard, or what a drag out
// of the drawing view carries) as the new-template command reads it: the
// record brings the kinds of its layers, so no drawing need be shown.
class RecordSelection : public DC_TemplateSelection
{
public:
    // Holds nothing when the bytes are no select-tool record or do not
    // read; version 0 reads at the current version.
    RecordSelection(DB_MemFile& bytes, int version);
    ~RecordSelection() override;
    bool IsEmpty() const override;
    GR_Box2d GetBoundingBox() const override;
    void GetStrokeCopies(std::map<UT_NodePosition, std::vector<GR_StrokeData*>>& out) const override;
    std::vector<const GR_TextLayer*> GetTextLayers() const override;
    std::vector<GR_PageElementObj*> GetPageElements() const override;
    bool CarriesLayerTypes() const override { return true; }
    GR_Layer::LayerType GetLayerType(const UT_NodePosition& position) const override;

private:
    std::unique_ptr<DT_SelectToolClipboard::Record> m_record;
};
// Whether the clipboard holds drawing objects a template can be made of.
bool ClipboardHoldsDrawingObjects();
// A new template of the catalogue made from a select-tool record, as one
// step ("Export Template"); its name. The strokes keep the project's
// colours, as New Template from Selection keeps them. When none was made
// the user is told why and the name is empty.
UT_String NewTemplateFromRecord(QV_CatalogNode* catalog, DB_MemFile& bytes, int version, CAnimationSetObj* set,
                                QV_RightListCtrl* list, QV_LeftTreeCtrlIntr* pane);
// The same from the drawing objects on the clipboard.
UT_String NewTemplateFromClipboard(QV_CatalogNode* catalog, CAnimationSetObj* set, QV_RightListCtrl* list,
                                   QV_LeftTreeCtrlIntr* pane);

// A new template of the library made from the tools' selection as one step
// ("Export Template"); its name, empty when none was made.
UT_String NewTemplateFromSelection(QV_Node* library, DT_DrawingToolManager* tools, CAnimationSetObj* set,
                                   QV_RightListCtrl* list, QV_LeftTreeCtrlIntr* pane);
// After a new template: the list's entry of that name chosen and its
// window raised; when the list then holds the most a catalogue takes, the
// information message with the code.
void ShowNewTemplate(QV_RightListCtrl* list, const UT_String& name, const char* limitCode);
// The library shown holds as many templates as it may.
void SayLibraryFull(const char* limitCode);
// The largest number of entries a catalogue takes from the browsers' new
// template commands.
constexpr int kMaxTemplates = 96;

} // namespace QV_TemplateMerge
