#include "Service/Persistence/UT_UndoRedoManager.h"

#include "Service/Persistence/DB_Exception.h"
#include "Service/UtilitiesSrv/UT_CommandError.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

UT_UndoRedoManager::UT_UndoRedoManager() = default;
UT_UndoRedoManager::~UT_UndoRedoManager() = default;

void UT_UndoRedoManager::RecomputeTotalSize()
{
    std::uint32_t total = 0;
    for (const Entry& entry : m_undo)
        total += static_cast<std::uint32_t>(entry.command->GetSize());
    m_totalSize = total;
}

void UT_UndoRedoManager::ShiftMarkers(std::int32_t by)
{
    m_animationSetMarker -= by;
    m_globalTemplatesMarker -= by;
}

void UT_UndoRedoManager::Record(UT_Command* command, const UT_String& label)
{
    if (m_capture) {
        m_capture->AddCommand(command);
        return;
    }
    m_totalSize += static_cast<std::uint32_t>(command->GetSize());

    // Trimming removes a fifth at once, never one entry at a time.
    if (m_undo.size() > m_entryLimit && m_entryLimit > 4) {
        const unsigned fifth = m_entryLimit / 5;
        m_undo.erase(m_undo.begin(), m_undo.begin() + fifth);
        RecomputeTotalSize();
        ShiftMarkers(static_cast<std::int32_t>(fifth));
    }

    if (m_totalSize > m_sizeLimit) {
        const std::uint64_t threshold = m_sizeLimit / 5;
        std::uint64_t sum = 0;
        std::size_t count = 0;
        for (const Entry& entry : m_undo) {
            sum += static_cast<std::uint32_t>(entry.command->GetSize());
            ++count;
            if (sum > threshold)
                break;
        }
        m_undo.erase(m_undo.begin(), m_undo.begin() + static_cast<std::ptrdiff_t>(count));
        RecomputeTotalSize();
        ShiftMarkers(static_cast<std::int32_t>(count));
    }

    // A saved state among the undone changes that this one discards is gone.
    const auto n = static_cast<std::int32_t>(m_undo.size());
    if (m_animationSetMarker > n)
        m_animationSetMarker = -1;
    if (m_globalTemplatesMarker > n)
        m_globalTemplatesMarker = -1;

    m_undo.push_back(Entry{SmPtr<UT_Command>(command), label});
    m_redo.clear();
}

namespace {
void ReportStreamFailure()
{
    UT_MessageBox(UT_MessageHandler::eError, UT_String("Error"),
                  UT_String("Unable to complete the operation, insufficient memory"));
}

void ReportCommandFailure(UT_CommandError const& error)
{
    UT_MessageBox(UT_MessageHandler::eError, UT_String("Error"), error.GetMessage());
}
} // namespace

// The group runs its members newest first: the command's reverse, then
// the reverses of what it recorded on its way.
UT_Command* UT_UndoRedoManager::ExecuteGathering(UT_Command& command)
{
    if (m_capture || m_openGroup)
        return command.Execute(); // an outer step or mark gathers already
    auto gathered = std::make_unique<UT_ComplexCommand>();
    m_capture = gathered.get();
    UT_Command* reverse = nullptr;
    try {
        reverse = command.Execute();
    } catch (...) {
        m_capture = nullptr;
        throw;
    }
    m_capture = nullptr;
    if (!reverse || gathered->IsEmpty())
        return reverse;
    gathered->AddCommand(reverse);
    return gathered.release();
}

// Records the reverse of what ran; without one the change cannot be undone,
// so the history before it no longer holds.
bool UT_UndoRedoManager::Keep(UT_Command* reverse, const UT_String& label)
{
    if (reverse) {
        if (m_openGroup)
            m_openGroup->AddCommand(reverse);
        else
            Record(reverse, label);
        return true;
    }
    m_undo.clear();
    RecomputeTotalSize();
    m_animationSetMarker = m_globalTemplatesMarker = -1;
    m_redo.clear();
    return false;
}

bool UT_UndoRedoManager::ExecuteCommand(std::unique_ptr<UT_Command> command, const UT_String& label)
{
    return command && ExecuteBorrowed(*command, label);
}

bool UT_UndoRedoManager::ExecuteBorrowed(UT_Command& command, const UT_String& label)
{
    return ExecuteBorrowed(command, label, [] { return true; });
}

bool UT_UndoRedoManager::ExecuteBorrowed(UT_Command& command, const UT_String& label,
                                         const std::function<bool()>& changed)
{
    // A failing stream must not cross the event loop; what the command
    // could not do is not recorded, and the history before it still holds.
    UT_Command* reverse = nullptr;
    try {
        reverse = ExecuteGathering(command);
    } catch (const DB_Exception&) {
        ReportStreamFailure();
        return false;
    } catch (const UT_CommandError& error) {
        ReportCommandFailure(error);
        return false;
    }
    if (reverse && !changed()) {
        delete reverse;
        return false;
    }
    return Keep(reverse, label);
}

void UT_UndoRedoManager::AddUndo(UT_Command* command, const UT_String& label)
{
    if (!command)
        return;
    if (m_openGroup)
        m_openGroup->AddCommand(command);
    else
        Record(command, label);
}

void UT_UndoRedoManager::AddUndo(std::unique_ptr<UT_Command>& command, const UT_String& label)
{
    AddUndo(command.release(), label);
}

bool UT_UndoRedoManager::Walk(List& source, List& target)
{
    if (source.empty() || m_walking)
        return false;
    // The entry leaves its list before it runs. What it records on the way
    // (loading a drawing can recover its palette) is a consequence of the
    // step, not a step of the user's: it joins the step's reverse.
    const Entry entry = source.back();
    source.pop_back();
    m_walking = true;
    UT_Command* reverse = nullptr;
    try {
        entry.command->RestoreContext();
        reverse = ExecuteGathering(*entry.command);
    } catch (const DB_Exception&) {
        m_walking = false;
        source.push_back(entry);
        ReportStreamFailure();
        return false;
    } catch (const UT_CommandError& error) {
        // The command changed nothing; it stays where it was.
        m_walking = false;
        source.push_back(entry);
        ReportCommandFailure(error);
        return false;
    } catch (const char* reason) {
        // A command that cannot find what it changed stays where it was.
        m_walking = false;
        source.push_back(entry);
        UT_MessageBox(UT_MessageHandler::eError, UT_String("Error"), UT_String(reason));
        return false;
    }
    m_walking = false;
    if (reverse) {
        target.push_back(Entry{SmPtr<UT_Command>(reverse), entry.label});
    } else {
        target.clear();
        RecomputeTotalSize();
    }
    return true;
}

bool UT_UndoRedoManager::Undo()
{
    return !m_liveChange && Walk(m_undo, m_redo);
}

bool UT_UndoRedoManager::Redo()
{
    return !m_liveChange && Walk(m_redo, m_undo);
}

void UT_UndoRedoManager::OpenUndoMark()
{
    m_openGroup = std::make_unique<UT_ComplexCommand>();
}

void UT_UndoRedoManager::CloseUndoMark(const UT_String& label, UT_Command* update)
{
    std::unique_ptr<UT_Command> updateCommand(update);
    if (!m_openGroup)
        return;
    if (m_openGroup->IsEmpty()) {
        m_openGroup.reset();
        return;
    }
    if (updateCommand)
        m_openGroup->SetUpdateCommand(updateCommand.release());
    Record(m_openGroup.release(), label);
}

void UT_UndoRedoManager::CancelUndoMark()
{
    m_openGroup.reset();
}

std::unique_ptr<UT_ComplexCommand> UT_UndoRedoManager::TakeUndoMark()
{
    std::unique_ptr<UT_ComplexCommand> group = std::move(m_openGroup);
    if (group && group->IsEmpty())
        group.reset();
    return group;
}

void UT_UndoRedoManager::RevertUndoMark()
{
    const std::unique_ptr<UT_ComplexCommand> group = std::move(m_openGroup);
    if (!group || group->IsEmpty())
        return;
    try {
        std::unique_ptr<UT_Command>(group->Execute());
    } catch (const DB_Exception&) {
        ReportStreamFailure();
    }
}

std::size_t UT_UndoRedoManager::GetUndoMarkCommandCount() const
{
    return m_openGroup ? m_openGroup->GetCommandCount() : 0;
}

UT_String UT_UndoRedoManager::GetUndoLabel() const
{
    return m_undo.empty() ? UT_String() : m_undo.back().label;
}

UT_String UT_UndoRedoManager::GetRedoLabel() const
{
    return m_redo.empty() ? UT_String() : m_redo.back().label;
}

void UT_UndoRedoManager::SetAnimationSetUnmodifiedMarker()
{
    m_animationSetMarker = static_cast<std::int32_t>(m_undo.size());
}

void UT_UndoRedoManager::SetGlobalTemplatesUnmodifiedMarker()
{
    m_globalTemplatesMarker = static_cast<std::int32_t>(m_undo.size());
}

bool UT_UndoRedoManager::IsModified(bool globalTemplatesOnly) const
{
    const auto length = static_cast<std::int32_t>(m_undo.size());
    if (globalTemplatesOnly)
        return m_globalTemplatesMarker != length;
    return m_globalTemplatesMarker != length || m_animationSetMarker != length;
}

void UT_UndoRedoManager::ClearAll()
{
    m_undo.clear();
    m_redo.clear();
    m_totalSize = 0;
    m_animationSetMarker = m_globalTemplatesMarker = -1;
}
