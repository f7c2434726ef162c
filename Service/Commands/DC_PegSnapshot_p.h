#pragma once

// The pegs and bones of the selected levels (element pegs included), or of
// a whole scene, as they stand, to give them back exactly after a command
// moved or cleared their keys along with cells: the saved cells of such a
// command do not hold them.

#include "Service/Functions/C3DFunction.h"
#include "Service/Functions/CFunctionBase.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_PegLevelBase.h"

#include <memory>
#include <string>
#include <vector>

class CDopeSheetObj;

class DC_PegSnapshot
{
public:
    DC_PegSnapshot() = default;
    explicit DC_PegSnapshot(const AS_CellIterator& it);
    // Every level of the scene's tree that has keys.
    explicit DC_PegSnapshot(const CDopeSheetObj& scene);

    void Restore(const AS_CellIterator& it) const;
    // The levels of the scene the snapshot holds; the ids of those it gave back.
    std::vector<DopeSheetLevelId> Restore(CDopeSheetObj& scene) const;
    // What this snapshot holds of the levels that now stand otherwise or are
    // no longer there.
    DC_PegSnapshot ChangedIn(const DC_PegSnapshot& now) const;
    bool IsEmpty() const { return m_saved.empty(); }
    int GetSize() const;

private:
    struct Saved
    {
        DopeSheetLevelId level;
        AS_PegLevelBase::PegProperties properties;
        std::unique_ptr<DB_MemFile> curves;
        // The curves and the level's own key properties as stored: equal
        // bytes, the same keys and timing.
        std::string stored;
        // A peg's curves as they are in memory, which the stored form rounds.
        std::vector<std::unique_ptr<CFunctionBase>> functions;
        std::vector<std::unique_ptr<C3DFunction>> paths;
    };
    static Saved Copy(const Saved& saved);
    void Save(AS_DopeSheetLevelObj* level);
    static void Load(const Saved& saved, AS_DopeSheetLevelObj* level);
    std::vector<Saved> m_saved;
};
