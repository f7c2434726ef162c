#include "GUI/ToolFramework/DT_ToolManager.h"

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
    for (DT_ToolManager* t = m_twin; t && t->m_current == value; t = t->m_twin) {
        value = !value;
        t->m_current = value;
    }
}
