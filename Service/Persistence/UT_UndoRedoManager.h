#pragma once

#include "Service/UtilitiesSrv/SmPtr.h"
#include "Service/UtilitiesSrv/UT_ComplexCommand.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

// Keeps the reverse commands of a document's changes with their labels, walks
// back and forth between them, groups the commands of one user action, bounds
// its memory by an entry count and a summed size, and remembers where the
// document and the global templates were last saved.
class UT_UndoRedoManager
{
public:
    static constexpr unsigned kEntryLimit = 1000;
    static constexpr unsigned kSizeLimit = 20000000;

    UT_UndoRedoManager();
    ~UT_UndoRedoManager();
    UT_UndoRedoManager(const UT_UndoRedoManager&) = delete;
    UT_UndoRedoManager& operator=(const UT_UndoRedoManager&) = delete;

    // Executes the command, records its reverse and destroys the command.
    // False when there is no reverse: the whole history is then discarded.
    // What the command records on its way (colours a pasted drawing brings
    // back to its palette) belongs to its step, and so it does when the step
    // is undone or redone.
    bool ExecuteCommand(std::unique_ptr<UT_Command> command, const UT_String& label);
    // The same for a command the caller keeps (a member, a local).
    bool ExecuteBorrowed(UT_Command& command, const UT_String& label);
    // A bare pointer says nothing about who deletes the command.
    bool ExecuteCommand(UT_Command* command, const UT_String& label) = delete;
    // As ExecuteBorrowed, but a command that ran and left `changed` false
    // records no step and keeps the history: it did nothing to take back.
    bool ExecuteBorrowed(UT_Command& command, const UT_String& label, const std::function<bool()>& changed);
    // Records the reverse of a change already made; takes ownership. While
    // Undo or Redo runs a step, what is recorded is that step's consequence
    // and is kept out of the lists.
    void AddUndo(UT_Command* command, const UT_String& label);
    void AddUndo(std::unique_ptr<UT_Command>& command, const UT_String& label);

    // A step runs whole or not at all: one that fails stays where it was,
    // and the user is told why. Refused while a step or a live change runs.
    bool Undo();
    bool Redo();
    // A tool changing the document live, before it records its step: an undo
    // then would be overwritten by its next change and its redo dropped by
    // the step it records.
    void SetLiveChangeRunning(bool running) { m_liveChange = running; }
    bool IsLiveChangeRunning() const { return m_liveChange; }

    // Marks do not nest: opening a mark while one is open discards the first.
    void OpenUndoMark();
    // Records the group under the label. Takes ownership of the update
    // command, which is destroyed unused when there is nothing to record.
    void CloseUndoMark(const UT_String& label, UT_Command* update = nullptr);
    void CancelUndoMark();
    // Ends the mark and hands over what it gathered (null when nothing), for
    // a caller that records it inside a command of its own.
    std::unique_ptr<UT_ComplexCommand> TakeUndoMark();
    // Takes back what the open mark gathered, newest first, and drops the
    // mark: an operation that made a part of its change and then came to
    // nothing leaves the document as it found it, with nothing recorded.
    void RevertUndoMark();
    // How many commands the open mark holds; 0 without one.
    std::size_t GetUndoMarkCommandCount() const;

    UT_String GetUndoLabel() const;
    UT_String GetRedoLabel() const;
    bool IsUndoListEmpty() const { return m_undo.empty(); }
    bool IsRedoListEmpty() const { return m_redo.empty(); }

    void SetAnimationSetUnmodifiedMarker();
    void SetGlobalTemplatesUnmodifiedMarker();
    bool IsModified(bool globalTemplatesOnly) const;
    void ClearAll();

    std::size_t GetUndoCount() const { return m_undo.size(); }
    std::size_t GetRedoCount() const { return m_redo.size(); }
    std::uint32_t GetTotalSize() const { return m_totalSize; }
    std::int32_t GetAnimationSetMarker() const { return m_animationSetMarker; }
    std::int32_t GetGlobalTemplatesMarker() const { return m_globalTemplatesMarker; }
    bool IsUndoMarkOpen() const { return m_openGroup != nullptr; }

private:
    struct Entry
    {
        SmPtr<UT_Command> command;
        UT_String label;
    };
    using List = std::deque<Entry>;

    void Record(UT_Command* command, const UT_String& label);
    bool Keep(UT_Command* reverse, const UT_String& label);
    // Runs the command; what it records on the way joins its reverse.
    UT_Command* ExecuteGathering(UT_Command& command);
    bool Walk(List& source, List& target);
    void RecomputeTotalSize();
    void ShiftMarkers(std::int32_t by);

    std::int32_t m_animationSetMarker = 0;
    std::int32_t m_globalTemplatesMarker = 0;
    std::uint32_t m_totalSize = 0;
    List m_undo;
    List m_redo;
    std::unique_ptr<UT_ComplexCommand> m_openGroup;
    // While a command runs: what it records goes here, not into a step.
    UT_ComplexCommand* m_capture = nullptr;
    // True while Undo or Redo runs a step.
    bool m_walking = false;
    bool m_liveChange = false;
    const unsigned m_entryLimit = kEntryLimit;
    const unsigned m_sizeLimit = kSizeLimit;
};
