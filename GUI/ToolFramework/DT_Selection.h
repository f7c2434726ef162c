#pragma once

// DT_Selection: the selection the vector tools share through their context,
// with a backup in stored form. The tool manager backs it up and clears it
// before the drawing changes behind the tools' back, and restores it from
// the backup when the drawing is used again; the backup stays, so it can be
// restored more than once.

#include "GUI/ToolFramework/DT_DrawingSelection.h"

#include <memory>

class CPersistentStore;
class DB_MemFile;
class DT_ToolContext;

class DT_Selection
{
public:
    DT_Selection();
    DT_Selection(DT_Selection const&) = delete;
    DT_Selection& operator=(DT_Selection const&) = delete;
    virtual ~DT_Selection();

    DT_DrawingSelection& GetPaintedZoneSelection() { return m_selection; }
    DT_DrawingSelection const& GetPaintedZoneSelection() const { return m_selection; }
    bool Empty() const { return m_selection.IsEmpty(); }
    // The backup stays.
    void Clear() { m_selection.Clear(); }

    virtual bool Store(DT_ToolContext& context, CPersistentStore& store) const;
    virtual bool Restore(DT_ToolContext& context, CPersistentStore& store);

    // True, keeping no backup, for an empty selection.
    bool Backup(DT_ToolContext& context);
    // Nothing without a backup. A backup that no longer reads leaves the
    // selection empty.
    void Restore(DT_ToolContext& context);
    void FlushBackup();
    bool HasBackup() const { return m_backup != nullptr; }

private:
    DT_DrawingSelection m_selection;
    std::unique_ptr<DB_MemFile> m_backup;
};
