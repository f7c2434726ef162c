#include "GUI/ToolFramework/DT_ToolManager.h"

#include "GUI/ToolFramework/CVNAppCommandInterface.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"

namespace {
void DisableCommand(GUT_CmdUI* cmdUI)
{
    if (cmdUI)
        cmdUI->SetEnabled(false);
}
} // namespace

DT_ToolManager::DT_ToolManager(const char* name)
    : QObject(nullptr)
{
    setObjectName(QString::fromUtf8(name));
}

DT_ToolManager::~DT_ToolManager()
{
    if (m_twin && m_twin->m_twin == this) {
        m_twin->m_twin = nullptr;
        m_twin->m_current = true;
    }
}

void DT_ToolManager::SetCurrentToolManager(bool current)
{
    m_current = current;
    bool value = current;
    // The walk stops when it comes back here: a manager twinned with itself,
    // or an odd ring of twins, would flip flags for ever. A pair is what the
    // program makes; a few more steps bound any other ring.
    int steps = 0;
    for (DT_ToolManager* t = m_twin; t && t != this && t->m_current == value && steps < 16; t = t->m_twin, ++steps) {
        value = !value;
        t->m_current = value;
    }
}

CCanvasViewInterface* DT_ToolManager::GetCanvasViewWithFocus() const
{
    CVNAppCommandInterface* app = CVNAppCommandInterface::_instance;
    return app ? app->CanvasWndWithFocus() : nullptr;
}

void DT_ToolManager::updateCut(GUT_CmdUI* i_cmdUI)
{
    DisableCommand(i_cmdUI);
}
void DT_ToolManager::updateCopy(GUT_CmdUI* i_cmdUI)
{
    DisableCommand(i_cmdUI);
}
void DT_ToolManager::updatePaste(GUT_CmdUI* i_cmdUI)
{
    DisableCommand(i_cmdUI);
}
void DT_ToolManager::OnEditPasteSpecial(UT_Dialog*)
{}
void DT_ToolManager::OnUpdateEditPasteSpecial(GUT_CmdUI* i_cmdUI)
{
    DisableCommand(i_cmdUI);
}
void DT_ToolManager::OnUpdateClear(GUT_CmdUI* i_cmdUI)
{
    DisableCommand(i_cmdUI);
}
void DT_ToolManager::updateSelectAll(GUT_CmdUI* i_cmdUI)
{
    DisableCommand(i_cmdUI);
}
void DT_ToolManager::updateDeselect(GUT_CmdUI* i_cmdUI)
{
    DisableCommand(i_cmdUI);
}
