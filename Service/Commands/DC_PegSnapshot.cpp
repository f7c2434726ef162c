#include "Service/Commands/DC_PegSnapshot_p.h"

#include "Service/Commands/DC_CellCommands.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Scene/AS_BoneLevelObj.h"
#include "Service/Scene/AS_CommonBoneLevel.h"
#include "Service/Scene/AS_CommonPegLevel.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"

DC_PegSnapshot::DC_PegSnapshot(const AS_CellIterator& it)
{
    for (const AS_CellIterator& at : DC_SelectedLevels(it)) {
        AS_DopeSheetLevelObj* level = at.GetCurrentLevelPtr();
        if (auto* bone = dynamic_cast<AS_BoneLevelObj*>(level); bone && bone->GetCommon()) {
            Saved saved{level->GetLevelId(), {}, std::make_unique<DB_MemFile>()};
            {
                CPersistentStore store(saved.curves.get(), true);
                bone->GetCommon()->PropertyStore(store);
                bone->PropertyStore(store);
            }
            m_saved.push_back(std::move(saved));
            continue;
        }
        AS_PegLevelBase* peg = at.GetCellLevel() ? at.GetCurrentPegLevelBasePtr() : nullptr;
        AS_CommonPegLevel* common = peg ? peg->GetCommonPegLevel() : nullptr;
        if (!common || !level)
            continue;
        Saved saved{level->GetLevelId(), peg->GetProperties(), std::make_unique<DB_MemFile>()};
        {
            CPersistentStore store(saved.curves.get(), true);
            common->PropertyStore(store);
        }
        m_saved.push_back(std::move(saved));
    }
}

void DC_PegSnapshot::Restore(const AS_CellIterator& it) const
{
    for (const AS_CellIterator& at : DC_SelectedLevels(it)) {
        AS_DopeSheetLevelObj* level = at.GetCurrentLevelPtr();
        if (auto* bone = dynamic_cast<AS_BoneLevelObj*>(level); bone && bone->GetCommon()) {
            for (const Saved& saved : m_saved)
                if (saved.level == level->GetLevelId()) {
                    saved.curves->Reset();
                    CPersistentStore store(saved.curves.get(), true);
                    bone->GetCommon()->PropertyLoad(store, false);
                    bone->PropertyLoad(store, false, true);
                    saved.curves->Reset();
                }
            continue;
        }
        AS_PegLevelBase* peg = at.GetCurrentPegLevelBasePtr();
        AS_CommonPegLevel* common = peg ? peg->GetCommonPegLevel() : nullptr;
        if (!common || !level)
            continue;
        for (const Saved& saved : m_saved)
            if (saved.level == level->GetLevelId()) {
                saved.curves->Reset();
                CPersistentStore store(saved.curves.get(), true);
                common->PropertyLoad(store, false);
                saved.curves->Reset();
                peg->GetProperties() = saved.properties;
            }
    }
}

int DC_PegSnapshot::GetSize() const
{
    int size = 0;
    for (const Saved& saved : m_saved)
        size += int(saved.curves->GetLength()) + int(sizeof(AS_PegLevelBase::PegProperties));
    return size;
}
