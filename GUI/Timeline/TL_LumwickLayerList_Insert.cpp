// Cells and frames inserted from the timeline, exposures extended and
// cycles made, the notes of elements and drawings brought up to date with
// their templates: each change one undo step, a cancelled dialog none.

#include "GUI/Timeline/TL_LumwickLayerList.h"

#include "GUI/ExposureSheet/DS_AdvancedColumnateDlg.h"
#include "GUI/ExposureSheet/DS_AnnotationDlg.h"
#include "GUI/ExposureSheet/DS_CreateCellDlg.h"
#include "GUI/ExposureSheet/DS_CreateCycleDlg.h"
#include "GUI/ExposureSheet/DS_ExtendExposureDlg.h"
#include "GUI/ExposureSheet/DS_ValidateDrawingsDlg.h"
#include "GUI/TimelineControls/TL_LayerKinds.h"
#include "GUI/Windows/GUT_MessageHandler.h"
#include "Service/Commands/DC_CellCommands.h"
#include "Service/Commands/DC_CycleCommands.h"
#include "Service/Commands/DC_DrawingCommands.h"
#include "Service/Commands/DC_NoteCommands.h"
#include "Service/Commands/DC_TimingCommands.h"
#include "Service/Commands/DC_UpdateFromTemplate.h"
#include "Service/DragDrop/DD_DrawingUpdateInfo.h"
#include "Service/Geometry/GR_DrawingObj.h"
#include "Service/Persistence/AS_DrawingKey.h"
#include "Service/Persistence/DB_CopyObject.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_ComplexCommand.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QCoreApplication>

#include <algorithm>
#include <memory>

namespace {

// Carries out the timeline's cell, exposure, cycle, template, note and duplication commands on the
// current scene. A command reads the layer selection and the cell iterator, returns early if
// either gives it nothing to work on, asks its dialog if it has one, and then changes the scene.
// Simple changes go to Execute as a command with an undo label, while others collect or receive
// reverse commands and record those themselves. The methods named Is...Possible and Has... change
// nothing in the scene and answer whether a command applies. Where a change spreads over several
// records, an undo mark is opened only if none is open yet.
UT_String InsertText(const char* text)
{
    return UT_String(QCoreApplication::translate("TL_LumwickLayerList", text));
}

// Inserting cells: the cells of a drawing element take part, and the
// cells after them move down.
DD_DropMode InsertCellsMode()
{
    // Starts from drawings and timing only, then adds the cells function and switches the write
    // mode to insert, which distinguishes it from the overwrite mode DuplicateDrawing uses to put
    // cells back.
    DD_DropMode mode = DD_DropMode::DrawingTimingOnly();
    mode.SetFunction(DD_DropMode::eCells, true);
    mode.SetWriteMode(DD_DropMode::eInsert);
    return mode;
}

} // namespace

// Needs a single selected row and a cell iterator. A row without frames qualifies only when cells
// are selected on it, and in the end only element, sound and media rows are accepted.
bool TL_LumwickLayerList::IsInsertCellsPossible() const
{
    int row = -1;
    TL_Layer* layer = OnlySelectedRow(row);
    // A new element has no frames yet: a run of its cells takes them.
    if (!layer || !m_cellIterator ||
        (layer->GetTrack().GetNumberOfFrames() == 0 && !m_selection.HasCellSelected()))
        return false;
    const int kind = layer->GetLayerType();
    return kind == eElementLayer || kind == eSoundLayer || kind == eMediaLayer;
}

// Works out a frame range and a row range, then picks one of three insertions. A run of several
// selected cells is taken as the answer and inserts at once; a single cell, or no cell selection,
// asks the dialog for number, side and kind.
void TL_LumwickLayerList::InsertCells()
{
    CDopeSheetObj* scene = CurrentScene();
    AS_COVisIdxCol rows;
    if (!scene || !m_animationSet || !m_cellIterator || !IsInsertCellsPossible() ||
        !GetSelectedLayerRange(m_selection, rows, false, false, false, false) || rows.empty())
        return;
    // Without selected cells the insertion is one cell at the current frame. With frames 5 to 7
    // selected, first becomes 5 and count 3, and the iterator's selection below runs from 5 to 5 +
    // 3 - 1 = 7.
    int first = m_cellIterator->GetCurrentFrame();
    int count = 1;
    if (m_selection.HasCellSelected()) {
        first = GetSelectionStartFrame();
        count = std::max(1, GetSelectionNumberOfFrames());
    }
    // The range can hold more rows than the selection counts, so only the leading ones are kept.
    // The inner max keeps at least one row, which rows.front() below depends on.
    const std::size_t n = std::min<std::size_t>(rows.size(), std::size_t(std::max(1, m_selection.GetNumberOfLayers())));
    rows.resize(n);
    // A copy is changed, so the timeline's own iterator keeps its selection and position.
    AS_CellIterator it(*m_cellIterator);
    it.SetSelection(rows, first, first + count - 1);
    it.SetCurrentPos(first, rows.front());

    int row = -1;
    TL_Layer* layer = FirstSelectedLayer(row);
    if (count > 1) {
        // Bitmap elements get blank cells for a multi-cell run, and other rows get numbered ones.
        // The cast gives null for a row that is no element layer, which sends it to the numbered
        // case.
        const auto* element = dynamic_cast<const TL_ElementLayer*>(layer);
        if (element && element->IsBitmapLayer())
            AddEmptyCell(it, InsertCellsMode(), unsigned(count), true);
        else
            CreateNamedCell(it, InsertCellsMode(), unsigned(count), true);
    } else {
        CCreateCellDialog dialog(true, GUT_MessageHandler::GetMainWindow());
        dialog.SetBefore(true);
        dialog.SetNumber(1);
        if (dialog.Exec() != 1)
            return;
        const unsigned number = unsigned(std::max(1, dialog.GetNumber()));
        const bool before = dialog.GetBefore();
        // Inserting in all elements takes precedence over the named choice. The frame handed on
        // already includes the side: at current frame 10, before gives 10 and after gives 11.
        if (dialog.GetInAllElements())
            AddFrameImpl(it, number, it.GetCurrentFrame() + (before ? 0 : 1), !before);
        else if (dialog.GetNamed())
            CreateNamedCell(it, InsertCellsMode(), number, before);
        else
            AddEmptyCell(it, InsertCellsMode(), number, before);
    }
    // Reached after either kind of insertion but not after a cancel. The waveforms are worked out
    // again only if they are being drawn and the row is a sound row.
    if (m_drawSoundWaveforms && layer && layer->GetLayerType() == eSoundLayer) {
        RecomputeWaveforms();
        NotifyListeners(0);
    }
}

namespace {

// The iterator's selection one frame later, so that cells go after it.
AS_CellIterator AfterSelection(const AS_CellIterator& it, bool before)
{
    AS_CellIterator copy(it);
    // The whole span moves by one frame, so 4 to 6 becomes 5 to 7 with the columns unchanged. For
    // an insertion before, the copy goes back as it came.
    if (!before)
        copy.SetSelection(copy.GetTopFrame() + 1, copy.GetLeftIdx(), copy.GetBottomFrame() + 1, copy.GetRightIdx());
    return copy;
}

} // namespace

// Differs from CreateNamedCell in the fourth command argument, which is false here and true there,
// and in the undo label. An empty selection or a zero count returns before any command is made, so
// no step is recorded.
void TL_LumwickLayerList::AddEmptyCell(const AS_CellIterator& it, const DD_DropMode& mode, unsigned count, bool before)
{
    CDopeSheetObj* scene = CurrentScene();
    if (!scene || !m_animationSet || it.IsEmptySelection() || count == 0)
        return;
    Execute(new DC_CreateCellsCommand(m_animationSet, true, count, false, AfterSelection(it, before), mode,
                                      scene->GetId(), true),
            InsertText("Insert Blank Cell"));
}

// The numbered counterpart of AddEmptyCell, with the same preconditions and the same shift of the
// selection when the cells go after it.
void TL_LumwickLayerList::CreateNamedCell(const AS_CellIterator& it, const DD_DropMode& mode, unsigned count,
                                          bool before)
{
    CDopeSheetObj* scene = CurrentScene();
    if (!scene || !m_animationSet || it.IsEmptySelection() || count == 0)
        return;
    Execute(new DC_CreateCellsCommand(m_animationSet, true, count, true, AfterSelection(it, before), mode,
                                      scene->GetId(), true),
            InsertText("Create Numbered Cell"));
}

// Widens the iterator to every internal row at one frame, so the insertion is not confined to the
// selected element.
void TL_LumwickLayerList::AddFrameImpl(const AS_CellIterator& it, unsigned count, int frame, bool after)
{
    CDopeSheetObj* scene = CurrentScene();
    const int rows = GetNumberOfInternalLayers();
    // A negative frame must be refused before it is cast to unsigned, and with no rows the
    // selection below would end at row -1.
    if (!scene || !m_animationSet || rows < 1 || frame < 0 || count == 0)
        return;
    AS_CellIterator all(it);
    all.SetSelection(AS_COVisIdx::eGroup1, frame, 0, frame, rows - 1);
    all.SetCurrentPos(frame, AS_COVisIdx(AS_COVisIdx::eGroup1, 0));
    Execute(new DC_AddFramesCommand(m_animationSet, true, count, unsigned(frame), all, after,
                                    DD_DropMode::DrawingTimingOnly(), scene->GetId()),
            InsertText("Insert Blank Cell"));
}

// Returns true as soon as a layer is selected and an iterator exists. The finer answer comes back
// in oneFilledCell: a single selected cell of a named-cell drawing level that holds a drawing. It
// is cleared first, so it is defined on the early return too.
bool TL_LumwickLayerList::IsExtendExposurePossible(bool& oneFilledCell) const
{
    oneFilledCell = false;
    if (m_selection.GetNumberOfLayers() == 0 || !m_cellIterator)
        return false;
    const AS_CellIterator& it = *m_cellIterator;
    const auto* drawing = dynamic_cast<const AS_DrawingLevelObj*>(it.GetCurrentLevelPtr());
    const int top = it.GetTopFrame();
    oneFilledCell = it.GetNamedCellLevel() && drawing && top >= 0 && !drawing->IsEmpty(0, top) &&
                    !drawing->IsEmpty(top, top) && it.IsOneCellSelection();
    return true;
}

// The first output is always false; the second carries the single filled cell answer of
// IsExtendExposurePossible.
bool TL_LumwickLayerList::IsExtendPossible(bool& first, bool& second) const
{
    first = false;
    return IsExtendExposurePossible(second);
}

void TL_LumwickLayerList::ExtendLevel()
{
    AS_COVisIdxCol levels;
    if (!m_animationSet || !m_cellIterator || !GetSelectedLayerRange(m_selection, levels, true, true, false, true) ||
        levels.empty())
        return;
    // The command receives the dialog by pointer, and this method does not run it itself. Both are
    // locals, so the pointer is good for the Execute call below and must not be kept beyond this
    // method.
    DC_ExtendLevels extend(m_animationSet, levels, *m_cellIterator);
    DS_ExtendExposureDlg dialog(m_cellIterator->GetTopFrame(), GUT_MessageHandler::GetMainWindow());
    extend.setDialog(&dialog);
    // A null reverse command records no undo step, yet the view is still marked for update
    // afterwards.
    if (UT_Command* reverse = extend.Execute())
        m_animationSet->GetUndoRedoManager()->AddUndo(reverse, InsertText("Change Exposure"));
    MarkForUpdate(true);
}

// A cycle is made on one layer only, and that layer must be a named-cell level.
bool TL_LumwickLayerList::IsCreateCyclePossible() const
{
    return m_cellIterator && m_selection.GetNumberOfLayers() == 1 && m_cellIterator->GetNamedCellLevel();
}

void TL_LumwickLayerList::CreateCycle()
{
    CDopeSheetObj* scene = CurrentScene();
    if (!scene || !m_animationSet || !IsCreateCyclePossible())
        return;
    DS_CreateCycleDlg dialog(GUT_MessageHandler::GetMainWindow());
    if (dialog.Exec() != 1)
        return;
    Execute(new DC_CycleCommand(m_animationSet, *m_cellIterator, scene->GetId(), dialog.GetCycle()),
            InsertText("Create Cycle"));
}

void TL_LumwickLayerList::CreateAdvancedCycle()
{
    if (!m_animationSet || !IsCreateCyclePossible())
        return;
    // The dialog gets the iterator and the animation set and its result is not looked at here. No
    // undo step is recorded in this method, and the view is refreshed however the dialog was
    // closed.
    DS_AdvancedColumnateDlg dialog(*m_cellIterator, m_animationSet, GUT_MessageHandler::GetMainWindow());
    dialog.Exec();
    MarkForUpdate(true);
}

// Takes three level types; a caller with fewer repeats one, as HasAtLeastOneDrawingSelected does
// with the vector type.
bool TL_LumwickLayerList::HasAtLeastOneLevelSelectedOfType(int first, int second, int third) const
{
    AS_COVisIdxCol levels;
    const AS_SPCompositionOrder* order = m_cellIterator ? m_cellIterator->GetCompositionOrder() : nullptr;
    if (!order || !GetSelectedLayerRange(m_selection, levels, true, true, false, false))
        return false;
    return std::any_of(levels.begin(), levels.end(), [&](const AS_COVisIdx& at) {
        const AS_DopeSheetLevelObj* level = order->GetLevelVisiblePtr(at);
        const int kind = level ? int(level->GetLevelType()) : -1;
        // The null test is needed besides the kinds, since a missing level has kind -1 and would
        // match a caller that passes -1.
        return level && (kind == first || kind == second || kind == third);
    });
}

bool TL_LumwickLayerList::HasAtLeastOneDrawingSelected() const
{
    return HasAtLeastOneLevelSelectedOfType(eVectorDrawingLevel, eBitmapLevel, eVectorDrawingLevel);
}

void TL_LumwickLayerList::UpdateDrawingFromTemplate()
{
    AS_COVisIdxCol levels;
    if (!m_animationSet || !m_cellIterator || !CurrentScene() ||
        !GetSelectedLayerRange(m_selection, levels, true, true, false, false) || levels.empty())
        return;
    // The selection is saved before the update and set again after it. The early returns between
    // these points have changed no drawings and need no restoring.
    const TL_Selection saved = GetSelection();
    DC_UpdateFromTemplate update(m_animationSet, *m_cellIterator, levels);
    // The same collection is filled by the check, shown in the dialog and then handed to the
    // update, so it has to outlive all three.
    DD_DrawingUpdateInfoCol changed(UT_String(), DD_DrawingUpdateInfoCol::eById);
    update.CheckChangedDrawings(changed);
    if (changed.GetInfos().empty()) {
        UT_InfoMessage(InsertText("The drawings of the selected elements are those of their templates."));
        return;
    }
    DS_ValidateDrawingsDlg dialog(changed, m_animationSet, GUT_MessageHandler::GetMainWindow());
    if (dialog.Exec() != 1)
        return;
    UT_UndoRedoManager* undo = m_animationSet->GetUndoRedoManager();
    // Colours the templates' drawings need belong to the same step.
    const bool marked = !undo->IsUndoMarkOpen();
    if (marked)
        undo->OpenUndoMark();
    if (UT_Command* reverse = update.Update(changed, dialog.GetUpdateColor()))
        undo->AddUndo(reverse, InsertText("Update Drawings"));
    if (marked)
        undo->CloseUndoMark(InsertText("Update Drawings"));
    SetSelection(saved);
    MarkForUpdate(true);
}

bool TL_LumwickLayerList::IsInsertNotePossible() const
{
    return m_selection.GetNumberOfLayers() == 1;
}

void TL_LumwickLayerList::InsertSelectionAnnotation()
{
    CDopeSheetObj* scene = CurrentScene();
    // The note belongs to the iterator's current level, whatever frame is current. The dialog
    // starts with the existing note, so accepting it unedited keeps the text.
    AS_DopeSheetLevelObj* level = m_cellIterator ? m_cellIterator->GetCurrentLevelPtr() : nullptr;
    if (!scene || !m_animationSet || !level)
        return;
    DS_AnnotationDlg dialog(GUT_MessageHandler::GetMainWindow());
    dialog.SetAnnotation(level->GetAnnotation());
    if (dialog.Exec() != 1)
        return;
    Execute(new DC_ModifyElementNoteCommand(m_animationSet, dialog.GetAnnotation(), level->GetLevelId(),
                                            scene->GetId()),
            InsertText("Modify Element Note"));
}

// Gives each selected drawing level its own copy of the drawing at the current frame, from that
// frame to the end of its exposure. The changes are made directly on the level, so the group
// collects the commands that take them back.
void TL_LumwickLayerList::DuplicateDrawing()
{
    CDopeSheetObj* scene = CurrentScene();
    AS_COVisIdxCol levels;
    const AS_SPCompositionOrder* order = m_cellIterator ? m_cellIterator->GetCompositionOrder() : nullptr;
    if (!scene || !m_animationSet || !order || !GetSelectedLayerRange(m_selection, levels, true, true, false, false))
        return;
    const TL_Selection saved = GetSelection();
    const int frame = m_cellIterator->GetCurrentFrame();
    AS_DopeSheetNotifProxy* proxy = m_animationSet->GetDopeSheetNotifProxy();
    // What making the drawings records joins the one step.
    UT_UndoRedoManager* undo = m_animationSet->GetUndoRedoManager();
    const bool opened = !undo->IsUndoMarkOpen();
    if (opened)
        undo->OpenUndoMark();
    auto group = std::make_unique<UT_ComplexCommand>();
    for (const AS_COVisIdx& at : levels) {
        auto* level = dynamic_cast<AS_DrawingLevelObj*>(order->GetLevelVisiblePtr(at));
        AS_DopeSheetDrawingObj* old = level && frame >= 0 ? level->GetDrawing(unsigned(frame)) : nullptr;
        if (!old)
            continue;
        int first = frame;
        // The block's end is computed from first as it stands after this call. With the block
        // starting at 10, a length of 5 and current frame 12, last is 14; frames 12 to 14 then get
        // the copy, while 10 and 11 keep the old drawing.
        const int length = level->GetCurrentExposure(first);
        const int last = first + length - 1;
        if (last < frame)
            continue;
        AS_CellIterator it(*m_cellIterator);
        it.SetSelection(first, at, last, at);
        it.SetCurrentPos(frame, at);
        // Made now, it holds the block as it is and puts it back when run.
        DD_DropMode restore = DD_DropMode::DrawingTimingOnly();
        restore.SetWriteMode(DD_DropMode::eOverwrite);
        auto putBack = std::make_unique<DC_AddCellsCommand>(m_animationSet, true, it, restore, DD_DragMode(true),
                                                            scene->GetId(), true);
        // The iterator now narrows to the current cell, where the new drawing is created and which
        // the removal command below refers to.
        it.SetSelection(frame, at, frame, at);
        AS_DopeSheetDrawingObj* made = it.CreateDrawing(this);
        // If no drawing is made, putBack is still owned here and is freed with the iteration, so
        // the group gets nothing for this level.
        if (!made)
            continue;
        group->AddCommand(putBack.release());
        // The count includes both ends: frames 12 to 14 give 14 - 12 + 1 = 3 cells.
        level->SetCellDrawingId(made->GetDrawingId(), unsigned(frame), unsigned(last - frame + 1));
        // The artwork is copied rather than shared, so later edits to one drawing leave the other
        // alone. An old drawing without content skips the copy.
        if (GR_DrawingObj* content = old->GetDrawingObj()) {
            GR_DrawingObj* copied = nullptr;
            DB_CopyObject(content, copied, level->GetPalettes(), scene->GetId());
            made->SetDrawingObj(copied);
        }
        // Completes the reverse pair for this level: the saved cells go back and the added drawing
        // is removed. Both commands must be in the group, or undo would restore only half the
        // change.
        group->AddCommand(new DC_RemoveDrawingCommand(m_animationSet, true, it, scene->GetId()));
        if (proxy) {
            proxy->NotifyTiming(this, AS_DopeSheetUpdateData::eTimingChanged, it);
            proxy->NotifyDrawingLevel(this, AS_DopeSheetUpdateData::eDrawingAdded,
                                      AS_DrawingKey(scene->GetId(), level->GetCommonLevelId(), made->GetDrawingId()),
                                      *scene, level, made);
        }
    }
    // The emptiness test belongs here because RecordGroup, called without an earlier scene state,
    // would record an empty group as a step.
    if (!group->IsEmpty())
        RecordGroup(group.release(), InsertText("Duplicate Drawing Exposure"), true);
    if (opened)
        undo->CloseUndoMark(InsertText("Duplicate Drawing Exposure"));
    SetSelection(saved);
    MarkForUpdate(true);
}
