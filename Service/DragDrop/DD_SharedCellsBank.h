#pragma once

// Where the content of one drop went: per bank (a level, or the global
// bank), the name under which each dropped label was placed, so that later
// frames of the same drop refer to what earlier frames created.

#include "Service/UtilitiesSrv/UT_String.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

class CPersistentObjBase;
class DD_DragDataStore;

class DD_SharedCellsBank
{
public:
    DD_SharedCellsBank(std::int32_t levelId, const UT_String& name, std::int32_t commonLevelId);
    explicit DD_SharedCellsBank(const UT_String& name);

    const UT_String& GetName() const { return m_name; }
    std::int32_t GetLevelId() const { return m_levelId; }
    std::int32_t GetCommonLevelId() const { return m_commonId; }
    ~DD_SharedCellsBank();
    DD_SharedCellsBank(const DD_SharedCellsBank&) = delete;
    DD_SharedCellsBank& operator=(const DD_SharedCellsBank&) = delete;

    // The name recorded for the label; empty when none.
    UT_String FindCell(const UT_String& label) const;
    // A renaming.
    void AddCell(const UT_String& from, const UT_String& to);
    // A placement: the drawing the label landed on, with the content it
    // replaced (taken; null when none), kept for the command's undo.
    void AddCell(const UT_String& label, const UT_String& name, std::int32_t drawingId, DD_DragDataStore* replaced);
    // The drawing id recorded for the label; -1 when none.
    std::int32_t FindCellDrawingId(const UT_String& label) const;
    DD_DragDataStore* FindCellData(const UT_String& label) const;
    // The replaced content of the label, handed to the caller.
    DD_DragDataStore* TakeCellData(const UT_String& label);

    // Where dropped content went: 0 not placed yet, 2 placed in that common
    // level, 1 placed in another one only.
    int FindDrawingInOtherCommonLevel(const void* content, std::int32_t commonLevelId) const;
    void AddDrawing(const void* content, std::int32_t commonLevelId);
    // Content the drop read but placed nowhere (merged, vectorised): it
    // lives as long as the bank, since later frames of the drop may refer
    // to the same object.
    void KeepUnplaced(CPersistentObjBase* content);
    // Back to the caller, who places it; false when the bank holds no such content.
    bool TakeUnplaced(CPersistentObjBase* content);
    // Placed in some common level.
    bool IsPlaced(const void* content) const { return m_placed.count(content) != 0; }

    // The drawings the drop placed, in label order: created ones without
    // replaced content, overwritten ones with it (still the bank's).
    struct Placement
    {
        UT_String label;
        std::int32_t drawingId = -1;
        DD_DragDataStore* replaced = nullptr;
    };
    std::vector<Placement> GetPlacements() const;

private:
    struct Cell
    {
        UT_String name;
        std::int32_t drawingId = -1;
        std::unique_ptr<DD_DragDataStore> replaced;
    };

    UT_String m_name;
    std::int32_t m_levelId = -1;
    std::int32_t m_commonId = -1;
    std::map<UT_String, Cell> m_cells;
    std::map<const void*, std::set<std::int32_t>> m_placed;
    std::vector<std::unique_ptr<CPersistentObjBase>> m_unplaced;
};

class DD_SharedCellsBankList
{
public:
    DD_SharedCellsBank* FindBank(const UT_String& name) const;
    // Owned by the list when own is set.
    void AddBank(DD_SharedCellsBank* bank, bool own);
    const std::vector<DD_SharedCellsBank*>& GetBanks() const { return m_banks; }
    // Set for a drop of a single sequence: nothing it reads can be named
    // again by a later sequence of the same drop.
    void SetReadOnce(bool once) { m_readOnce = once; }
    bool IsReadOnce() const { return m_readOnce; }

private:
    std::vector<DD_SharedCellsBank*> m_banks;
    bool m_readOnce = false;
    std::vector<std::unique_ptr<DD_SharedCellsBank>> m_owned;
};
