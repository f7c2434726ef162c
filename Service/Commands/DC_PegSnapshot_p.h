#pragma once

// The pegs and bones of the selected levels (element pegs included) as
// they stand, to give them back exactly after a command moved or cleared
// their keys along with cells: the saved cells of such a command do not
// hold them.

#include "Service/Persistence/DB_MemFile.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_PegLevelBase.h"

#include <memory>
#include <vector>

class DC_PegSnapshot
{
public:
    explicit DC_PegSnapshot(const AS_CellIterator& it);

    void Restore(const AS_CellIterator& it) const;
    bool IsEmpty() const { return m_saved.empty(); }
    int GetSize() const;

private:
    struct Saved
    {
        DopeSheetLevelId level;
        AS_PegLevelBase::PegProperties properties;
        std::unique_ptr<DB_MemFile> curves;
    };
    std::vector<Saved> m_saved;
};
