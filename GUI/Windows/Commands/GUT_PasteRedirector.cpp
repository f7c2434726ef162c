/*
 * Passes one paste command to whichever registered strategy last answered that it can paste.
 * updatePaste makes the choice and paste uses it without asking again, so a refresh has to come
 * first. The pointers are not owned; a strategy must unregister before it is destroyed.
 */
#include "GUI/Windows/Commands/GUT_PasteRedirector.h"

#include <algorithm>

GUT_PasteRedirector* GUT_PasteRedirector::GetInstance()
{
    // Never destroyed: views may unregister during static destruction.
    static GUT_PasteRedirector* const instance = new GUT_PasteRedirector;
    return instance;
}

void GUT_PasteRedirector::RegisterPaster(GUT_PasteStrategyInterface* strategy)
{
    if (strategy)
        m_strategies.push_back(strategy);
}

void GUT_PasteRedirector::UnregisterPaster(GUT_PasteStrategyInterface* strategy)
{
    auto it = std::find(m_strategies.begin(), m_strategies.end(), strategy);
    if (it == m_strategies.end())
        return;
    m_strategies.erase(it);
    // A strategy registered twice stays choosable while one entry is left.
    if (m_chosen == strategy && std::find(m_strategies.begin(), m_strategies.end(), strategy) == m_strategies.end())
        m_chosen = nullptr;
}

bool GUT_PasteRedirector::updatePaste(GUT_CmdUI* cmdUI)
{
    // The loop runs over a copy, so a strategy that registers or unregisters one while being asked
    // does not invalidate the iteration.
    const std::vector<GUT_PasteStrategyInterface*> strategies = m_strategies;
    for (GUT_PasteStrategyInterface* strategy : strategies) {
        if (strategy->updatePasteStrategy(cmdUI)) {
            m_chosen = strategy;
            return true;
        }
    }
    return false;
}

void GUT_PasteRedirector::paste()
{
    if (m_chosen)
        m_chosen->pasteStrategy();
}
