/*
 * Keeps the selection's backup by writing it through a persistent store into a memory file and
 * reading it back the same way, with the file reset after each use so that one backup serves
 * several restores.
 */
#include "GUI/ToolFramework/DT_Selection.h"

#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"

#include <QDebug>

#include <exception>

DT_Selection::DT_Selection() = default;

DT_Selection::~DT_Selection() = default;

bool DT_Selection::Store(DT_ToolContext& context, CPersistentStore& store) const
{
    return m_selection.Store(context, store);
}

bool DT_Selection::Restore(DT_ToolContext& context, CPersistentStore& store)
{
    return m_selection.Restore(context, store, nullptr);
}

bool DT_Selection::Backup(DT_ToolContext& context)
{
    m_backup.reset();
    if (m_selection.IsEmpty())
        return true;
    auto backup = std::make_unique<DB_MemFile>();
    {
        // The inner scope destroys the store before the file is reset and handed to m_backup.
        CPersistentStore store(backup.get(), true);
        Store(context, store);
    }
    backup->Reset();
    m_backup = std::move(backup);
    return false;
}

void DT_Selection::Restore(DT_ToolContext& context)
{
    if (!m_backup)
        return;
    try {
        CPersistentStore store(m_backup.get(), true);
        Restore(context, store);
    } catch (std::exception const& error) {
        // The pointers read so far are valid, but half a selection would
        // surprise the user more than none.
        qDebug("%s", error.what());
        m_selection.Clear();
    }
    // Reached after a failed read too, so the next restore starts afresh.
    m_backup->Reset();
}

void DT_Selection::FlushBackup()
{
    m_backup.reset();
}
