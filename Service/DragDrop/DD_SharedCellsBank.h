#pragma once

// Where the content of one drop went: per bank (a level, or the global
// bank), the name under which each dropped label was placed, so that later
// frames of the same drop refer to what earlier frames created.

#include "Service/UtilitiesSrv/UT_String.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class DD_SharedCellsBank
{
public:
    DD_SharedCellsBank(std::int32_t levelId, const UT_String& name, std::int32_t commonLevelId);
    explicit DD_SharedCellsBank(const UT_String& name);

    const UT_String& GetName() const { return m_name; }
    std::int32_t GetLevelId() const { return m_levelId; }
    std::int32_t GetCommonLevelId() const { return m_commonId; }
    // The name recorded for the label; empty when none.
    UT_String FindCell(const UT_String& label) const;
    void AddCell(const UT_String& from, const UT_String& to);

private:
    UT_String m_name;
    std::int32_t m_levelId = -1;
    std::int32_t m_commonId = -1;
    std::map<UT_String, UT_String> m_cells;
};

class DD_SharedCellsBankList
{
public:
    DD_SharedCellsBank* FindBank(const UT_String& name) const;
    // Owned by the list when own is set.
    void AddBank(DD_SharedCellsBank* bank, bool own);

private:
    std::vector<DD_SharedCellsBank*> m_banks;
    std::vector<std::unique_ptr<DD_SharedCellsBank>> m_owned;
};
