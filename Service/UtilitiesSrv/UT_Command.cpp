/*
 * Supplies the defaults for commands: a fixed size, context and dump steps that do nothing, and
 * dialog and progress pointers kept without ownership.
 */
#include "Service/UtilitiesSrv/UT_Command.h"

UT_Command::~UT_Command() = default;

int UT_Command::GetSize()
{
    return kDefaultSize;
}

void UT_Command::RestoreContext()
{}

void UT_Command::Dump()
{}

UT_Dialog* UT_Command::getDialog()
{
    return m_dialog;
}

void UT_Command::setDialog(UT_Dialog* dialog)
{
    m_dialog = dialog;
}

UT_Progress* UT_Command::getProgressWnd()
{
    return m_progress;
}

void UT_Command::setProgressWnd(UT_Progress* progress)
{
    m_progress = progress;
}
