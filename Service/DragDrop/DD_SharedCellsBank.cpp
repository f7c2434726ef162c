/*
 * Keeps a record of what one drop did, so that later frames of the same drop can look it up. Each
 * cell ties a label to its new name, the drawing it landed on and the content it replaced, while a
 * separate map notes which common levels each content object went to. Content placed nowhere stays
 * owned here until a caller takes it back or the bank is destroyed.
 */
#include "Service/DragDrop/DD_SharedCellsBank.h"

#include "Service/DragDrop/DD_DragData.h"
#include "Service/Persistence/CPersistentObjBase.h"

DD_SharedCellsBank::DD_SharedCellsBank(std::int32_t levelId, const UT_String& name, std::int32_t commonLevelId)
    : m_name(name)
    , m_levelId(levelId)
    , m_commonId(commonLevelId)
{}

DD_SharedCellsBank::DD_SharedCellsBank(const UT_String& name)
    : m_name(name)
{}

DD_SharedCellsBank::~DD_SharedCellsBank() = default;

UT_String DD_SharedCellsBank::FindCell(const UT_String& label) const
{
    const auto found = m_cells.find(label);
    return found == m_cells.end() ? UT_String() : found->second.name;
}

void DD_SharedCellsBank::AddCell(const UT_String& from, const UT_String& to)
{
    // A new label gets an entry with drawing id -1, so a mere renaming is not a placement; an
    // existing entry keeps its drawing and replaced content.
    m_cells[from].name = to;
}

void DD_SharedCellsBank::AddCell(const UT_String& label, const UT_String& name, std::int32_t drawingId,
                                 DD_DragDataStore* replaced)
{
    Cell& cell = m_cells[label];
    cell.name = name;
    cell.drawingId = drawingId;
    // Placing the same label again deletes the content kept from its earlier placement.
    cell.replaced.reset(replaced);
}

std::int32_t DD_SharedCellsBank::FindCellDrawingId(const UT_String& label) const
{
    const auto found = m_cells.find(label);
    return found == m_cells.end() ? -1 : found->second.drawingId;
}

DD_DragDataStore* DD_SharedCellsBank::FindCellData(const UT_String& label) const
{
    const auto found = m_cells.find(label);
    return found == m_cells.end() ? nullptr : found->second.replaced.get();
}

DD_DragDataStore* DD_SharedCellsBank::TakeCellData(const UT_String& label)
{
    const auto found = m_cells.find(label);
    // The entry itself stays, so a second take returns null and GetPlacements then lists the
    // drawing without replaced content.
    return found == m_cells.end() ? nullptr : found->second.replaced.release();
}

int DD_SharedCellsBank::FindDrawingInOtherCommonLevel(const void* content, std::int32_t commonLevelId) const
{
    const auto found = m_placed.find(content);
    if (found == m_placed.end())
        return 0;
    // Content placed in common levels 3 and 5 gives 2 when asked for 5 and 1 when asked for 7.
    return found->second.count(commonLevelId) ? 2 : 1;
}

void DD_SharedCellsBank::AddDrawing(const void* content, std::int32_t commonLevelId)
{
    m_placed[content].insert(commonLevelId);
}

void DD_SharedCellsBank::KeepUnplaced(CPersistentObjBase* content)
{
    if (!content)
        return;
    // A second owning pointer to the same object would delete it twice.
    for (const auto& kept : m_unplaced)
        if (kept.get() == content)
            return;
    m_unplaced.emplace_back(content);
}

bool DD_SharedCellsBank::TakeUnplaced(CPersistentObjBase* content)
{
    for (auto it = m_unplaced.begin(); it != m_unplaced.end(); ++it)
        if (it->get() == content) {
            // Released before the erase, which would otherwise delete the object being handed
            // over.
            it->release();
            m_unplaced.erase(it);
            return true;
        }
    return false;
}

DD_SharedCellsBank* DD_SharedCellsBankList::FindBank(const UT_String& name) const
{
    // With two banks of one name, the one added first is found.
    for (DD_SharedCellsBank* bank : m_banks)
        if (bank->GetName() == name)
            return bank;
    return nullptr;
}

void DD_SharedCellsBankList::AddBank(DD_SharedCellsBank* bank, bool own)
{
    if (!bank)
        return;
    m_banks.push_back(bank);
    if (own)
        m_owned.emplace_back(bank);
}

std::vector<DD_SharedCellsBank::Placement> DD_SharedCellsBank::GetPlacements() const
{
    std::vector<Placement> placements;
    for (const auto& [label, cell] : m_cells)
        if (cell.drawingId >= 0)
            placements.push_back({label, cell.drawingId, cell.replaced.get()});
    return placements;
}
