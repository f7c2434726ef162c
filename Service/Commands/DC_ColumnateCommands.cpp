/*
 * Fills a run of frames by walking from a start name to an end name and setting each name on the
 * cells for its hold. The input is checked first, then the undo command is built while the old
 * cells still stand, and then the cells are named and one timing announcement is sent. NameWalk
 * finds the next position; the loop in DC_AdvancedColumnate decides how long it is held and where
 * the walk turns or restarts.
 */
#include "Service/Commands/DC_ColumnateCommands.h"

#include "Service/Commands/DC_CellCommands.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/UtilitiesSrv/UT_ComplexCommand.h"

#include <algorithm>

namespace {

// A place in the name list: the index of a record and of a part within it. The comparison lets the
// fill loop recognize its start and end.
struct WalkPosition
{
    unsigned name = 0;
    unsigned part = 0;
    bool operator==(const WalkPosition&) const = default;
};

class NameWalk
{
public:
    explicit NameWalk(const std::vector<AS_MediaName>& names)
        : m_names(names)
    {}

    // A record without parts holds no position, so a start or end there is refused.
    bool Holds(const WalkPosition& at) const
    {
        return at.name < m_names.size() && at.part < m_names[at.name].GetNames().size();
    }

    // One step along the parts, across records; records without parts are
    // passed over and the walk wraps at either end.
    WalkPosition Step(WalkPosition at, bool forward) const
    {
        // The modulo below needs a list that is not empty; a start that Holds accepted guarantees
        // it.
        const std::size_t records = m_names.size();
        // With records of 2, 0 and 1 parts, forward from (0, 1) tries (1, 0), finds no part there
        // and returns (2, 0); backward from (2, 0) returns (0, 1). The bound ends the search after
        // one full round.
        for (std::size_t tries = 0; tries <= records; ++tries) {
            if (forward) {
                if (at.part + 1 < Parts(at.name)) {
                    ++at.part;
                    return at;
                }
                at.name = unsigned((at.name + 1) % records);
                at.part = 0;
            } else {
                if (at.part > 0 && at.part <= Parts(at.name)) {
                    --at.part;
                    return at;
                }
                at.name = unsigned((at.name + records - 1) % records);
                at.part = Parts(at.name) > 0 ? Parts(at.name) - 1 : 0;
            }
            if (Holds(at))
                return at;
        }
        return at;
    }

private:
    unsigned Parts(unsigned name) const { return unsigned(m_names[name].GetNames().size()); }

    // Held by reference: the list must outlive the walk.
    const std::vector<AS_MediaName>& m_names;
};

// The frames the element holds, empty ones at its end included.
int CellCount(const AS_DopeSheetLevelObj* level)
{
    if (const auto* drawings = dynamic_cast<const AS_DrawingLevelObj*>(level))
        return int(drawings->GetCells().size());
    return level ? level->LastFrame() + 1 : 0;
}

} // namespace

UT_Command* DC_AdvancedColumnate(CAnimationSetObj* set, const AS_CellIterator& it,
                                 const std::vector<AS_MediaName>& names, unsigned int startName,
                                 unsigned int startPart, unsigned int endName, unsigned int endPart,
                                 unsigned int hold, unsigned int lastHold, unsigned int frames,
                                 unsigned int backAndForth, bool insert, const GUT_CommandContext& context)
{
    AS_CellIterator cells(it);
    AS_NamedCellLevelInterface* level = cells.GetNamedCellLevel();
    const NameWalk walk(names);
    const WalkPosition start{startName, startPart};
    const WalkPosition end{endName, endPart};
    const int first = cells.GetCurrentFrame();
    if (!level || frames == 0 || first < 0 || !walk.Holds(start) || !walk.Holds(end))
        return nullptr;
    // A hold of 0 would never move on to the next frame.
    hold = std::max(hold, 1u);
    lastHold = std::max(lastHold, 1u);

    const AS_COVisIdx column = cells.GetCurrentPos().visIdx;
    // The copied iterator is narrowed to the frames to fill in one column: 5 frames from frame 8
    // select 8 to 12.
    cells.SetSelection(first, column, first + int(frames) - 1, column);
    cells.SetCurrentPos(first, column);
    const AS_DopeSheetId scene = context.GetSceneId();

    UT_Command* undo = nullptr;
    if (insert) {
        DD_DropMode removal = DD_DropMode::DrawingTimingOnly();
        removal.SetDeleteKind(DD_DropMode::eDeleteRemoves);
        // Undoing an insertion removes the same frames again, so no old names need keeping.
        undo = new DC_RemoveCellsCommand(set, true, cells, removal, scene, -1, true);
        level->CreateCells(first, true, int(frames));
    } else {
        // Frames past the element's end are new: undo removes them rather
        // than leaving them empty. The frames before are written back.
        const int length = CellCount(cells.GetCurrentLevelPtr());
        const int last = first + int(frames) - 1;
        auto* both = new UT_ComplexCommand;
        // With 10 frames in the element and 5 to fill from frame 8, undo writes back frames 8 and
        // 9 and removes 10 to 12.
        if (first < length) {
            AS_CellIterator kept(cells);
            kept.SetSelection(first, column, std::min(last, length - 1), column);
            DD_DropMode overwrite = DD_DropMode::DrawingTimingOnly();
            overwrite.SetWriteMode(DD_DropMode::eOverwrite);
            both->AddCommand(new DC_AddCellsCommand(set, true, kept, overwrite, DD_DragMode(true), scene, true));
        }
        if (last >= length) {
            AS_CellIterator added(cells);
            added.SetSelection(std::max(length, 0), column, last, column);
            added.SetCurrentPos(std::max(length, 0), column);
            DD_DropMode removal = DD_DropMode::DrawingTimingOnly();
            removal.SetDeleteKind(DD_DropMode::eDeleteRemoves);
            both->AddCommand(new DC_RemoveCellsCommand(set, true, added, removal, scene, -1, true));
        }
        undo = both;
    }

    // A start that comes later in the list than the end makes the walk run backward.
    bool forward = startName < endName || (startName == endName && endPart >= startPart);
    bool bounce = backAndForth != 0 && !(start == end);
    bool toEnd = true;
    WalkPosition at = start;
    unsigned frame = unsigned(first);
    unsigned left = frames;
    // With start part 0, end part 2 of one record, hold 2, last hold 1, 10 frames, back and forth,
    // the parts are 0 0 1 1 2 1 1 0 0 1; the final hold is cut to the one frame left.
    while (left > 0) {
        const unsigned length = std::min(at == end ? lastHold : hold, left);
        level->SetCellName(names[at.name], int(at.part), frame, length);
        frame += length;
        left -= length;
        if (left == 0)
            break;
        if (toEnd && at == end) {
            // Without a turn the walk jumps straight back to the start; a start equal to the end
            // repeats that one name.
            if (!bounce) {
                at = start;
                continue;
            }
            forward = !forward;
            toEnd = false;
        } else if (!toEnd && at == start) {
            forward = !forward;
            toEnd = true;
        }
        at = walk.Step(at, forward);
    }

    if (AS_DopeSheetNotifProxy* proxy = set ? set->GetDopeSheetNotifProxy() : nullptr)
        proxy->NotifyTiming(nullptr, AS_DopeSheetUpdateData::eTimingChanged, AS_CellIterator(cells));
    return undo;
}
