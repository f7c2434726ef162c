#include "Service/UtilitiesSrv/UT_ComplexCommand.h"

UT_ComplexCommand::UT_ComplexCommand() = default;
UT_ComplexCommand::~UT_ComplexCommand() = default;

void UT_ComplexCommand::AddCommand(UT_Command* command)
{
    if (command)
        m_commands.emplace_back(command);
}

void UT_ComplexCommand::SetUpdateCommand(UT_Command* command)
{
    m_update.reset(command);
}

int UT_ComplexCommand::GetSize()
{
    int size = 0;
    for (const auto& command : m_commands)
        size += command->GetSize();
    if (m_update)
        size += m_update->GetSize();
    return size;
}

UT_Command* UT_ComplexCommand::Execute()
{
    auto reverse = std::make_unique<UT_ComplexCommand>();
    try {
        for (auto it = m_commands.rbegin(); it != m_commands.rend(); ++it) {
            (*it)->RestoreContext();
            reverse->AddCommand((*it)->Execute());
        }
    } catch (...) {
        // The group runs whole or not at all: what ran is taken back first.
        // Each member that throws has itself changed nothing.
        delete reverse->Execute();
        throw;
    }
    if (m_update)
        reverse->SetUpdateCommand(m_update->Execute());
    return reverse.release();
}

void UT_ComplexCommand::RestoreContext()
{}
