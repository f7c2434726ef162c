/*
 * Changes how many frames a drawing is held and returns, for a change made, a command that puts
 * the earlier lengths back. The work rests on one primitive: DC_RestoreTimingCommand reads the
 * present lengths, writes new ones and hands out a reverse holding those it read. DC_ExtendLevels
 * and the drawing branch of DC_AddRemoveExposure build that command on the stack, run it at once
 * and keep its reverse. DC_AddRemoveExposure also moves the peg keys, after the cells have
 * changed. Frames are zero-based, and the end that SetTiming reports is one past the last frame
 * covered.
 */
#include "Service/Commands/DC_TimingCommands.h"

#include "Service/Commands/DC_CellCommands.h"
#include "Service/Commands/DC_UpdatePegCommand.h"
#include "Service/Commands/DS_ExtendExposureDlgInterface.h"
#include "Service/DragDrop/DD_DropMode.h"
#include "Service/Scene/AS_CellLevelInterface.h"
#include "Service/Scene/AS_CompositionOrder.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_PegLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_ComplexCommand.h"

#include <algorithm>
#include <cstdlib>

namespace {

AS_NamedCellLevelInterface* TimingNamedCells(AS_DopeSheetLevelObj* level)
{
    // A null level gives null as well, so callers test the result alone.
    return dynamic_cast<AS_NamedCellLevelInterface*>(level);
}

// The cell shows a named drawing.
bool TimingShowsDrawing(AS_NamedCellLevelInterface& level, int frame)
{
    // The cast to unsigned below would turn a negative frame into a huge one.
    if (frame < 0)
        return false;
    AS_MediaName name;
    level.GetCellName(unsigned(frame), name);
    return !name.GetNames().empty() && !name.GetNames().back().empty();
}

void TimingNotify(CAnimationSetObj* set, const AS_CellIterator& cells)
{
    if (AS_DopeSheetNotifProxy* proxy = set ? set->GetDopeSheetNotifProxy() : nullptr)
        proxy->NotifyTiming(nullptr, AS_DopeSheetUpdateData::eTimingChanged, cells);
}

// Levels whose peg keys follow their exposures.
bool KeysFollowExposure(const AS_DopeSheetLevelObj* level)
{
    // A missing level is taken for a sound level, which falls to the default and gives false.
    switch (level ? level->GetLevelType() : eSoundLevel) {
    case eVectorDrawingLevel:
    case eBitmapLevel:
    case ePegLevel:
    case eMediaLinkLevel:
    case eSkeletonLevel: return true;
    default: return false;
    }
}

UT_Command* MovePegKeys(CAnimationSetObj* set, const AS_DopeSheetLevelObj& level, int frame, int delta,
                        const AS_DopeSheetId& scene)
{
    DC_UpdatePegCommand::stPegData_t data;
    // For this kind m_duration carries the signed change, not a length: taking 2 frames out at
    // frame 10 passes 10 and -2.
    data.m_frame = frame;
    data.m_duration = delta;
    DC_UpdatePegCommand move(set, level.GetLevelId(), DC_UpdatePegCommand::eAddRemoveExposure, data, scene);
    return move.Execute();
}

} // namespace

// Setting exposure lengths.

DC_RestoreTimingCommand::DC_RestoreTimingCommand(CAnimationSetObj* set, bool notify, bool firstExposureOnly,
                                                 int length, std::vector<int>& lengths, int exposureCount,
                                                 const AS_CellIterator& it, const AS_DopeSheetId& scene)
    : DC_Command(set, notify, scene)
    , m_firstExposureOnly(firstExposureOnly)
    , m_length(length)
    , m_lengths(lengths)
    , m_exposureCount(exposureCount)
    , m_it(it)
{}

void DC_RestoreTimingCommand::RestoreContext()
{
    DC_Command::RestoreContext();
    InitCellIterator(m_it);
}

UT_Command* DC_RestoreTimingCommand::Execute()
{
    AS_NamedCellLevelInterface* level = TimingNamedCells(m_it.GetCurrentLevelPtr());
    if (!level)
        return nullptr;
    const int top = m_it.GetTopFrame();
    std::vector<int> saved;
    // Read before any SetTiming call, since these lengths are what the reverse will apply.
    level->GetRangeTiming(top, m_firstExposureOnly ? top : m_it.GetBottomFrame(), saved);

    int start = -1;
    int end = -1;
    if (m_length < 0) {
        int frame = top;
        bool firstCall = true;
        // Each entry sets one exposure, and the frame then steps by that length to the next. From
        // top frame 5 the lengths 3, 2 and 4 are set at frames 5, 8 and 10; start comes from the
        // first call and end from the last.
        for (int length : m_lengths) {
            // A length below one would never advance.
            if (length < 1)
                break;
            int first = -1;
            int last = -1;
            level->SetTiming(unsigned(frame), 1, length, first, last);
            if (firstCall)
                start = first;
            firstCall = false;
            end = last;
            frame += length;
        }
    } else {
        level->SetTiming(unsigned(std::max(top, 0)), m_exposureCount, m_length, start, end);
    }
    // The member changes meaning here, from the exposures asked for to the frames covered: start 5
    // and end 14 give 9. If start and end both stayed at -1, it is 0.
    m_exposureCount = end - start;

    // The selection is moved onto the changed frames before the reverse copies the iterator, so
    // the reverse starts from the first of them. An end of 0 is left out because end - 1 would
    // select up to frame -1.
    if (start != -1 && end != -1 && end != 0) {
        const int current = m_it.GetCurrentFrame();
        const AS_COVisIdx left = m_it.GetLeftIdx();
        m_it.SetSelection(start, left, end - 1, m_it.GetRightIdx());
        m_it.SetCurrentPos(current, left);
        if (m_notify) {
            AS_CellIteratorObserverData data(AS_CellIteratorObserverData::eSelectionChanged);
            AS_GlobalCellIteratorObservable::GetInstance().UpdateAllObserver(nullptr, data);
            TimingNotify(m_animationSet, m_it);
        }
    }
    // The length of -1 makes the reverse apply the saved list. Running it gives back a command of
    // the same form, which serves as the redo.
    return new DC_RestoreTimingCommand(m_animationSet, m_notify, false, -1, saved, m_exposureCount, m_it,
                                       GetSceneId());
}

// Extending exposures to a frame.

DC_ExtendLevels::DC_ExtendLevels(CAnimationSetObj* set, const AS_COVisIdxCol& levels, const AS_CellIterator& it)
    : m_levels(levels)
    , m_animationSet(set)
    , m_it(it)
{}

UT_Command* DC_ExtendLevels::Execute()
{
    auto result = std::make_unique<DC_ExtendLevels>(m_animationSet, m_levels, m_it);
    // A command that holds reverses is an undo or redo: it runs them last to first and collects
    // what they return, so its own result goes the other way. One without reverses does the
    // extending.
    if (!m_reverses.empty()) {
        for (auto it = m_reverses.rbegin(); it != m_reverses.rend(); ++it)
            if (UT_Command* reverse = (*it)->Execute())
                result->m_reverses.emplace_back(reverse);
    } else {
        int newEnd = -1;
        if (getNewExposure(newEnd)) {
            AS_SPCompositionOrder* order = m_it.GetCompositionOrder();
            for (const AS_COVisIdx& level : m_levels) {
                if (order && dynamic_cast<AS_PegLevelObj*>(order->GetLevelVisiblePtr(level)))
                    continue;
                if (UT_Command* reverse = ExtendExposure(level, newEnd))
                    result->m_reverses.emplace_back(reverse);
            }
        }
    }
    // Sent once for the whole block of levels, as ExtendExposure runs its timing commands with
    // notification off.
    if (!m_levels.empty() && m_it.GetDopeSheet()) {
        AS_CellIterator cells(m_it);
        const int current = AS_GlobalCellIteratorObservable::GetInstance().GetCurrentFrame();
        cells.SetSelection(current, m_levels.front(), std::max(current, m_it.GetBottomFrame()), m_levels.back());
        TimingNotify(m_animationSet, cells);
    }
    if (result->m_reverses.empty())
        return nullptr;
    return result.release();
}

// The levels are tried in order and the first that calls for the dialog ends the search: a peg
// whose key span holds the iterator's frame, or a drawing under the current frame while one cell
// is selected. If none does, the exposures are to end on the current frame without asking.
bool DC_ExtendLevels::getNewExposure(int& newEnd)
{
    const int current = AS_GlobalCellIteratorObservable::GetInstance().GetCurrentFrame();
    AS_SPCompositionOrder* order = m_it.GetCompositionOrder();
    bool ask = false;
    int firstFrame = 0;
    int frame = 0;
    for (const AS_COVisIdx& index : m_levels) {
        AS_DopeSheetLevelObj* level = order ? order->GetLevelVisiblePtr(index) : nullptr;
        if (auto* peg = dynamic_cast<AS_PegLevelObj*>(level)) {
            const int first = peg->GetFirstKeyframe();
            const int at = m_it.GetCurrentFrame();
            // Both ends count: a first key at 4 with a duration of 10 covers frames 4 to 13.
            if (at >= first && at <= first + peg->GetKeyframeDuration() - 1) {
                ask = true;
                firstFrame = first;
                frame = current + 1;
                break;
            }
        } else if (AS_NamedCellLevelInterface* cells = TimingNamedCells(level)) {
            if (TimingShowsDrawing(*cells, current) && m_it.IsOneCellSelection()) {
                ask = true;
                firstFrame = current;
                frame = current + 1;
                break;
            }
        }
    }
    if (!ask) {
        newEnd = current;
        return true;
    }
    auto* dialog = dynamic_cast<DS_ExtendExposureDlgInterface*>(getDialog());
    if (dialog) {
        dialog->setFirstFrame(firstFrame);
        dialog->SetFrame(frame);
        if (dialog->Exec() == 1) {
            // The dialog's frame is one above the zero-based one: current frame 11 is shown as 12,
            // and an answer of 20 makes the new end 19.
            newEnd = dialog->GetFrame() - 1;
            return true;
        }
    }
    newEnd = -1;
    return false;
}

UT_Command* DC_ExtendLevels::ExtendExposure(AS_COVisIdx index, int newEnd)
{
    const int current = AS_GlobalCellIteratorObservable::GetInstance().GetCurrentFrame();
    // A copy is moved about, so m_it stays as it is for the levels still to come.
    AS_CellIterator it(m_it);
    it.SetCurrentPos(current, index);
    it.SetSelection(current, index, current, index);
    AS_NamedCellLevelInterface* level = TimingNamedCells(it.GetCurrentLevelPtr());
    if (!level || !m_animationSet || !m_animationSet->GetCurrentDopeSheet())
        return nullptr;
    int d = current;
    // Steps back over empty cells, so a drawing that stopped before the current frame is the one
    // stretched: with cells 3 to 5 filled and the current frame 9, the search stops at 5.
    while (d >= 0 && !TimingShowsDrawing(*level, d))
        --d;
    if (d < 0)
        return nullptr;
    level->GetCurrentExposure(d);
    it.SetSelection(d, index, std::max(d, m_it.GetBottomFrame()), index);
    it.SetCurrentPos(d, index);
    std::vector<int> saved;
    level->GetRangeTiming(d, d, saved);
    // Both end frames count in the length: from frame 3 to a new end of 9 it is 9 - 3 + 1 = 7.
    DC_RestoreTimingCommand extend(m_animationSet, false, true, newEnd - d + 1, saved, 1, it,
                                   m_animationSet->GetCurrentDopeSheet()->GetId());
    return extend.Execute();
}

// Adding or removing exposure at the current frame.

UT_Command* DC_AddRemoveExposure(CAnimationSetObj* set, bool notify, int delta, const AS_CellIterator& it,
                                 const AS_DopeSheetId& scene)
{
    AS_DopeSheetLevelObj* level = it.GetCurrentLevelPtr();
    if (!set || !level)
        return nullptr;
    const int f = it.GetCurrentFrame();
    const int n = std::abs(delta);
    AS_NamedCellLevelInterface* named = TimingNamedCells(level);
    // Shortening a drawing's exposure goes the same way as lengthening it,
    // so that a removal longer than the exposure is refused rather than
    // taking the cells of the exposures after it.
    if (named && delta != 0 && TimingShowsDrawing(*named, f)) {
        std::vector<int> timing;
        named->GetRangeTiming(f, f, timing);
        // The first entry is the length of the exposure at f. With a length of 5, a delta of -2
        // leaves 3, while -5 would leave 0 and is refused.
        if (timing.empty() || delta + timing.front() < 1)
            return nullptr;
        AS_CellIterator cells(it);
        cells.SetSelection(f, it.GetCurrentPos().visIdx, f + n - 1, it.GetCurrentPos().visIdx);
        auto complex = std::make_unique<UT_ComplexCommand>();
        // The length is at least 1 here, so the timing list passed along is not applied.
        DC_RestoreTimingCommand lengthen(set, true, false, delta + timing.front(), timing, 1, cells, scene);
        complex->AddCommand(lengthen.Execute());
        if (KeysFollowExposure(level))
            complex->AddCommand(MovePegKeys(set, *level, f, delta, scene));
        return complex.release();
    }
    if (!dynamic_cast<AS_CellLevelInterface*>(level))
        return nullptr;
    if (it.GetCurrentPegLevelPtr())
        return MovePegKeys(set, *level, f, delta, scene);
    // With no frames to add or remove, the selection below would end before it starts.
    if (delta == 0)
        return nullptr;
    AS_CellIterator cells(it);
    cells.SetSelection(f, it.GetCurrentPos().visIdx, f + n - 1, it.GetCurrentPos().visIdx);
    DD_DropMode mode = DD_DropMode::DrawingTimingOnly();
    mode.SetWriteMode(DD_DropMode::eInsert);
    mode.SetDeleteKind(DD_DropMode::eDeleteRemoves);
    mode.SetNameConflictMode(2);
    auto complex = std::make_unique<UT_ComplexCommand>();
    if (delta > 0) {
        DC_CreateCellsCommand insert(set, notify, 1, false, cells, mode, scene, true);
        // The cell count is an exclusive bound and LastFrame an inclusive one: with 12 cells,
        // frame 11 is the last that can be taken out.
        complex->AddCommand(insert.Execute());
    } else if (const auto* drawings = dynamic_cast<const AS_DrawingLevelObj*>(level);
               drawings ? f < int(drawings->GetCells().size()) : f <= level->LastFrame()) {
        // Past the element's last cell there is no frame to take out.
        mode.SetFunction(DD_DropMode::eCreateKeyframe, true);
        mode.SetFunction(DD_DropMode::ePegPivot, false);
        mode.SetFunction(DD_DropMode::eBonePositionY, false);
        DC_RemoveCellsCommand remove(set, notify, cells, mode, scene, -1, true);
        complex->AddCommand(remove.Execute());
    }
    // When no cell change was filed, the peg keys must stay where they are too, or they would
    // drift from the drawings.
    if (complex->IsEmpty())
        return nullptr;
    if (KeysFollowExposure(level))
        complex->AddCommand(MovePegKeys(set, *level, f, delta, scene));
    return complex.release();
}
