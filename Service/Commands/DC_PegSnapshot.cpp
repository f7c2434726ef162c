/*
 * Serialises the curves of a level's peg or bone into memory and puts them back on demand. Both
 * constructors pass levels to Save, which adds one record per peg or bone; both Restore methods
 * find a record's level by id and hand the pair to Load, which reads in the order Save wrote. The
 * stored bytes serve comparison alone, in ChangedIn, while Load works from the curves file, the
 * properties and the duplicated functions.
 */
#include "Service/Commands/DC_PegSnapshot_p.h"

#include "Service/Commands/DC_CellCommands.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Scene/AS_BoneLevelObj.h"
#include "Service/Scene/AS_CommonBoneLevel.h"
#include "Service/Scene/AS_CommonPegLevel.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Functions/C3DFunction.h"
#include "Service/Functions/CCatmullCurve.h"
#include "Service/Functions/CFunctionBase.h"

#include <algorithm>

// A bone is tried first and fills just the file and the bytes, leaving properties and function
// lists at their defaults. A level with neither bone nor peg data adds no record, so a snapshot
// can end up empty.
void DC_PegSnapshot::Save(AS_DopeSheetLevelObj* level)
{
    if (auto* bone = dynamic_cast<AS_BoneLevelObj*>(level); bone && bone->GetCommon()) {
        Saved saved{level->GetLevelId(), {}, std::make_unique<DB_MemFile>(), {}, {}, {}};
        {
            // The scope ends the store before the buffer is read below, so whatever it writes up
            // to its end is counted.
            CPersistentStore store(saved.curves.get(), true);
            bone->GetCommon()->PropertyStore(store);
            bone->PropertyStore(store);
        }
        // The length is given explicitly because the bytes are binary and may hold zeros.
        saved.stored.assign(reinterpret_cast<const char*>(saved.curves->GetBuffer()), saved.curves->GetLength());
        m_saved.push_back(std::move(saved));
        return;
    }
    auto* peg = dynamic_cast<AS_PegLevelBase*>(level);
    AS_CommonPegLevel* common = peg ? peg->GetCommonPegLevel() : nullptr;
    if (!common)
        return;
    Saved saved{level->GetLevelId(), peg->GetProperties(), std::make_unique<DB_MemFile>(), {}, {}, {}};
    {
        CPersistentStore store(saved.curves.get(), true);
        common->PropertyStore(store);
    }
    // The key properties go to a file of their own, appended to the compared bytes but not to the
    // curves, since Load reads the curves file for the common level alone and takes the properties
    // from the struct.
    DB_MemFile properties;
    {
        CPersistentStore store(&properties, true);
        peg->PegPropertyStore(store);
    }
    saved.stored.assign(reinterpret_cast<const char*>(saved.curves->GetBuffer()), saved.curves->GetLength());
    saved.stored.append(reinterpret_cast<const char*>(properties.GetBuffer()), properties.GetLength());
    // A missing function is kept as a null entry, so the positions stay fixed: Load relies on
    // rotation 0, north-south scale 1, east-west scale 2, skew 3 and velocity 4.
    for (CFunctionBase* f : {common->GetPegRotationAngle(), common->GetPegScaleNS(), common->GetPegScaleEW(),
                             common->GetPegSkewingAngle(), common->GetPegVelocity()})
        saved.functions.push_back(f ? f->Duplicate(true) : nullptr);
    for (C3DFunction* f : {common->GetPegMotionPath(), common->GetPegPivotPoint()})
        saved.paths.push_back(f ? f->Duplicate(true) : nullptr);
    m_saved.push_back(std::move(saved));
}

// Leaves the record as it was, its file rewound, so one snapshot can be loaded many times.
void DC_PegSnapshot::Load(const Saved& saved, AS_DopeSheetLevelObj* level)
{
    if (auto* bone = dynamic_cast<AS_BoneLevelObj*>(level); bone && bone->GetCommon()) {
        saved.curves->Reset();
        CPersistentStore store(saved.curves.get(), true);
        bone->GetCommon()->PropertyLoad(store, false);
        bone->PropertyLoad(store, false, true);
        saved.curves->Reset();
        return;
    }
    auto* peg = dynamic_cast<AS_PegLevelBase*>(level);
    AS_CommonPegLevel* common = peg ? peg->GetCommonPegLevel() : nullptr;
    if (!common)
        return;
    saved.curves->Reset();
    CPersistentStore store(saved.curves.get(), true);
    // The stored form goes in first; the exact duplicates then replace its rounded curves.
    common->PropertyLoad(store, false);
    saved.curves->Reset();
    // The level gets duplicates, so the snapshot keeps its own curves; null stays null.
    const auto copy = [](const auto& function) { return function ? function->Duplicate(true) : nullptr; };
    if (saved.functions.size() == 5 && saved.paths.size() == 2) {
        // The velocity first: the path and the velocity-based scales are timed by it.
        common->SetPegVelocity(copy(saved.functions[4]));
        common->SetPegRotationAngle(copy(saved.functions[0]));
        common->SetPegScaleNS(copy(saved.functions[1]));
        common->SetPegScaleEW(copy(saved.functions[2]));
        common->SetPegSkewingAngle(copy(saved.functions[3]));
        common->SetPegMotionPath(copy(saved.paths[0]));
        common->SetPegPivotPoint(copy(saved.paths[1]));
    }
    peg->GetProperties() = saved.properties;
    // Done after curves and properties are in place, so that what is derived from them is worked
    // out anew.
    common->InvalidateBoundingCube();
    if (auto* path = dynamic_cast<CCatmullCurve*>(peg->GetPegMotionPath()))
        path->MakeDirty();
}

DC_PegSnapshot::DC_PegSnapshot(const AS_CellIterator& it)
{
    for (const AS_CellIterator& at : DC_SelectedLevels(it))
        if (AS_DopeSheetLevelObj* level = at.GetCurrentLevelPtr(); level && (at.GetCellLevel() || dynamic_cast<AS_BoneLevelObj*>(level)))
            Save(level);
}

DC_PegSnapshot::DC_PegSnapshot(const CDopeSheetObj& scene)
{
    const AS_SPCompositionOrder* order = scene.GetSPCompositionOrder();
    for (int i = 0; order && i < order->GetSize(); ++i)
        if (AS_DopeSheetLevelObj* level = order->GetLevelPtr(unsigned(i)))
            Save(level);
}

void DC_PegSnapshot::Restore(const AS_CellIterator& it) const
{
    for (const AS_CellIterator& at : DC_SelectedLevels(it)) {
        AS_DopeSheetLevelObj* level = at.GetCurrentLevelPtr();
        if (!level)
            continue;
        // A selected level without a record is left alone, and so is a record whose level is not
        // selected.
        for (const Saved& saved : m_saved)
            if (saved.level == level->GetLevelId())
                Load(saved, level);
    }
}

std::vector<DopeSheetLevelId> DC_PegSnapshot::Restore(CDopeSheetObj& scene) const
{
    std::vector<DopeSheetLevelId> restored;
    const AS_SPCompositionOrder* order = scene.GetSPCompositionOrder();
    for (const Saved& saved : m_saved) {
        // Without a composition order each index is -1, nothing is loaded and the result is empty.
        const int node = order ? order->GetIdxFromLevelId(saved.level) : -1;
        AS_DopeSheetLevelObj* level = node >= 0 ? order->GetLevelPtr(unsigned(node)) : nullptr;
        if (!level)
            continue;
        Load(saved, level);
        restored.push_back(saved.level);
    }
    return restored;
}

DC_PegSnapshot DC_PegSnapshot::ChangedIn(const DC_PegSnapshot& now) const
{
    DC_PegSnapshot changed;
    for (const Saved& saved : m_saved) {
        // Both id and bytes must match. If this snapshot holds A, B and C, and the other holds A
        // unchanged and B altered, the result holds B and C as recorded here; levels found just in
        // the other are not reported.
        const auto same = std::find_if(now.m_saved.begin(), now.m_saved.end(), [&](const Saved& other) {
            return other.level == saved.level && other.stored == saved.stored;
        });
        if (same != now.m_saved.end())
            continue;
        changed.m_saved.push_back(Copy(saved));
    }
    return changed;
}

DC_PegSnapshot::Saved DC_PegSnapshot::Copy(const Saved& saved)
{
    auto curves = std::make_unique<DB_MemFile>();
    curves->Write(saved.curves->GetBuffer(), saved.curves->GetLength());
    // Rewinds the file after writing.
    curves->Reset();
    Saved copy{saved.level, saved.properties, std::move(curves), saved.stored, {}, {}};
    for (const auto& f : saved.functions)
        copy.functions.push_back(f ? f->Duplicate(true) : nullptr);
    for (const auto& f : saved.paths)
        copy.paths.push_back(f ? f->Duplicate(true) : nullptr);
    return copy;
}

int DC_PegSnapshot::GetSize() const
{
    int size = 0;
    for (const Saved& saved : m_saved)
        size += int(saved.curves->GetLength()) + int(sizeof(AS_PegLevelBase::PegProperties));
    return size;
}
