#pragma once

// How long drawings stay exposed. An exposure is a run of cells of one
// level showing the same drawing; an empty cell is an exposure of one
// frame.
//
// DC_RestoreTimingCommand sets the exposure lengths from the top frame of a
// named-cell level: one length for the exposures over a number of frames,
// or a list of lengths applied one after the other (how it undoes itself).
// DC_ExtendLevels stretches the exposure under the current frame of several
// levels to a frame the extend-exposure dialog asks for. DC_AddRemoveExposure
// lengthens or shortens the exposure at the current frame, moving the peg
// keys along.

#include "Service/Commands/DC_Command.h"
#include "Service/Scene/AS_CellIterator.h"

#include <memory>
#include <vector>

class DC_RestoreTimingCommand : public DC_Command
{
public:
    // A negative length applies the list instead. With firstExposureOnly the
    // saved timing covers the top frame's exposure alone.
    DC_RestoreTimingCommand(CAnimationSetObj* set, bool notify, bool firstExposureOnly, int length,
                            std::vector<int>& lengths, int exposureCount, const AS_CellIterator& it,
                            const AS_DopeSheetId& scene);

    // Null when the current level has no named cells.
    UT_Command* Execute() override;
    void RestoreContext() override;

    // After execution, the number of frames the change covered.
    int GetExposureCount() const { return m_exposureCount; }
    const AS_CellIterator& GetCellIterator() const { return m_it; }

private:
    bool m_firstExposureOnly;
    int m_length;
    std::vector<int> m_lengths;
    int m_exposureCount;
    AS_CellIterator m_it;
};

// Run directly, not through the undo manager: its caller files a non-null
// result with AddUndo ("Change Exposure"). The caller sets its dialog to an
// extend-exposure dialog; without one, where a dialog is needed, it acts as
// cancelled.
class DC_ExtendLevels : public UT_Command
{
public:
    DC_ExtendLevels(CAnimationSetObj* set, const AS_COVisIdxCol& levels, const AS_CellIterator& it);

    // Null when cancelled or when nothing was extended.
    UT_Command* Execute() override;

    // The frame the exposures are to end on; false when the dialog was
    // cancelled.
    bool getNewExposure(int& newEnd);
    // The reverse of extending the exposure at the current frame of the
    // level to newEnd, or null.
    UT_Command* ExtendExposure(AS_COVisIdx level, int newEnd);

private:
    std::vector<std::unique_ptr<UT_Command>> m_reverses;
    AS_COVisIdxCol m_levels;
    CAnimationSetObj* m_animationSet; // not owned
    AS_CellIterator m_it;
};

// Applies the change at once and returns its reverse (owned by the caller),
// or null when nothing could change: the current level has no cells, or a
// shortening would leave an exposure below nothing.
UT_Command* DC_AddRemoveExposure(CAnimationSetObj* set, bool notify, int delta, const AS_CellIterator& it,
                                 const AS_DopeSheetId& scene);
