#pragma once

// The one Paste command, several places that can paste. Views register as
// paste strategies; their paste() and updatePaste(GUT_CmdUI*) slots forward
// here. A refresh asks the strategies in registration order and remembers
// the first that can paste; the next paste goes to it. Registration order
// is thus the priority, whichever view the chain of command reached.

#include <vector>

class GUT_CmdUI;

class GUT_PasteStrategyInterface
{
public:
    virtual ~GUT_PasteStrategyInterface() = default;
    // Sets the paste command's state for this strategy; true when it can
    // paste now.
    virtual bool updatePasteStrategy(GUT_CmdUI* cmdUI) = 0;
    virtual void pasteStrategy() = 0;
};

class GUT_PasteRedirector
{
public:
    static GUT_PasteRedirector* GetInstance();

    // Null does nothing; registering twice appends twice.
    void RegisterPaster(GUT_PasteStrategyInterface* strategy);
    // Removes the first occurrence. A strategy no longer registered is
    // never chosen again.
    void UnregisterPaster(GUT_PasteStrategyInterface* strategy);

    // Without a strategy that can paste the choice stays what it was and
    // the state is what the last strategy asked made of it.
    bool updatePaste(GUT_CmdUI* cmdUI);
    // Pastes through the chosen strategy; nothing while none is chosen.
    void paste();

private:
    GUT_PasteRedirector() = default;

    std::vector<GUT_PasteStrategyInterface*> m_strategies;
    GUT_PasteStrategyInterface* m_chosen = nullptr;
};
