#pragma once

// Commands that rewrite cells in place: replacing a range by saved cells
// (also the reverse of the two others and of drops), relabelling cells
// with a drawing or a name, and writing one mouth drawing per frame.
// Drawings they create on the way go again on undo.

#include "Service/Commands/DC_Command.h"
#include "Service/DragDrop/DD_DropMode.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_CellLevelInterface.h"

class DC_PegSnapshot;

#include <memory>
#include <utility>
#include <vector>

// Clears the range and writes the cells it held when the command was made
// back into it (a write mode of 3 saves nothing and only clears).
class DC_ReplaceCellsCommand : public DC_Command
{
public:
    DC_ReplaceCellsCommand(CAnimationSetObj* set, bool notify, const AS_CellIterator& range, DD_DropMode mode,
                           const AS_DopeSheetId& scene);
    ~DC_ReplaceCellsCommand() override;

    UT_Command* Execute() override;
    int GetSize() override;
    void RestoreContext() override;

    // Runs between clearing and refilling; taken.
    void SetEmbeddedCommand(UT_Command* command);
    UT_Command* GetEmbeddedCommand() const { return m_embedded.get(); }
    const DB_MemFile* GetSavedCells() const { return m_saved.get(); }
    const DD_DropMode& GetDropMode() const { return m_mode; }

private:
    AS_CellIterator m_it;
    AS_CellIterator m_user;
    DD_DropMode m_mode = DD_DropMode::DrawingTimingOnly();
    std::unique_ptr<DB_MemFile> m_saved;
    std::unique_ptr<UT_Command> m_embedded;
    // The cell count of each selected drawing level when the cells were
    // saved: putting them back gives the level that length again.
    std::vector<std::pair<DopeSheetLevelId, std::size_t>> m_lengths;
    // With peg or bone functions, clearing the range edits the pegs' and
    // bones' keys, which the saved cells do not hold: they go back whole.
    std::unique_ptr<DC_PegSnapshot> m_pegs;
};

// Shows the drawing named by the cell name in the selected frames (or from
// the current frame to the end of its exposure), making the drawing when
// the level has none of that name; an empty name clears the cells; levels
// whose cells carry names take the name.
class DC_ReLabelCellCommand : public DC_Command
{
public:
    DC_ReLabelCellCommand(CAnimationSetObj* set, bool notify, const AS_CellIterator& it, const AS_MediaName& name,
                          const AS_DopeSheetId& scene);
    DC_ReLabelCellCommand(CAnimationSetObj* set, bool notify, const AS_CellIterator& it, const UT_String& name,
                          const AS_DopeSheetId& scene, bool restOfExposure);

    UT_Command* Execute() override;
    int GetSize() override { return 116 + 10 * int(m_name.GetNames().size()); }
    void RestoreContext() override;
    // A caller that already keeps the reverse of an earlier step of the same
    // change (a slider drag over existing drawings) saves the copy of the
    // cells: Execute then returns null. A drawing it makes stays.
    void SetWithoutReverse() { m_withoutReverse = true; }

private:
    bool m_restOfExposure = false;
    bool m_withoutReverse = false;
    AS_CellIterator m_it;
    AS_MediaName m_name;
};

// Frame k of the current level shows the k-th mouth drawing (made when
// missing); pairs whose flag is false leave their frame alone, an empty
// name clears it.
class DC_ApplyLipsync : public DC_Command
{
public:
    using Mouths = std::vector<std::pair<bool, UT_String>>;

    DC_ApplyLipsync(CAnimationSetObj* set, bool notify, const AS_CellIterator& it, const Mouths& mouths,
                    const AS_DopeSheetId& scene);

    UT_Command* Execute() override;
    int GetSize() override;
    void RestoreContext() override;

private:
    AS_CellIterator m_it;
    Mouths m_mouths;
};
