#pragma once

class UT_Dialog;
class UT_Progress;

// An undoable change. Execute applies it and returns a new command that
// reverses it (the caller owns that one), or null when it cannot be reversed.
// Executing does not consume the command.
class UT_Command
{
public:
    virtual ~UT_Command();
    virtual UT_Command* Execute() = 0;
    // Memory weight for the undo manager's size limit.
    virtual int GetSize();
    // Makes the context the command was made in current again (its scene,
    // for example); called before undo and redo.
    virtual void RestoreContext();
    virtual void Dump();
    virtual UT_Dialog* getDialog();
    virtual void setDialog(UT_Dialog* dialog);
    virtual UT_Progress* getProgressWnd();
    virtual void setProgressWnd(UT_Progress* progress);

    static constexpr int kDefaultSize = 500;

private:
    UT_Dialog* m_dialog = nullptr;
    UT_Progress* m_progress = nullptr;
};
