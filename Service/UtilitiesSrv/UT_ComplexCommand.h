#pragma once

#include "Service/UtilitiesSrv/UT_Command.h"

#include <memory>
#include <vector>

// A group of commands that execute as one. Its reverse runs the members'
// reverses in the opposite order, so a group undoes and redoes correctly
// any number of times.
class UT_ComplexCommand : public UT_Command
{
public:
    UT_ComplexCommand();
    ~UT_ComplexCommand() override;

    // Takes ownership; null is ignored.
    void AddCommand(UT_Command* command);
    // Replaces (and destroys) the previous update command.
    void SetUpdateCommand(UT_Command* command);
    // The update command does not count.
    bool IsEmpty() const { return m_commands.empty(); }
    int GetSize() override;
    // Never null.
    UT_Command* Execute() override;
    // Each member restores its own context.
    void RestoreContext() override;

    std::size_t GetCommandCount() const { return m_commands.size(); }
    UT_Command* GetCommand(std::size_t index) const { return m_commands[index].get(); }
    UT_Command* GetUpdateCommand() const { return m_update.get(); }

private:
    std::vector<std::unique_ptr<UT_Command>> m_commands;
    std::unique_ptr<UT_Command> m_update;
};
