/*
 * Keeps one pointer to the running application, which it does not own, and forwards requests
 * through it after testing for null.
 */
#include "Service/Commands/DC_ApplicationInterface.h"

namespace {
DC_ApplicationInterface* s_installed = nullptr;
}

DC_ApplicationInterface* DC_ApplicationInterface::Install(DC_ApplicationInterface* application)
{
    DC_ApplicationInterface* previous = s_installed;
    s_installed = application;
    return previous;
}

DC_ApplicationInterface* DC_ApplicationInterface::Installed()
{
    return s_installed;
}

std::unique_ptr<DC_ApplicationInterface::WaitCursor> DC_ApplicationInterface::ShowWaitCursor()
{
    // SetWaitCursor may give null as well, so callers must accept a null cursor even with an
    // application installed.
    return s_installed ? s_installed->SetWaitCursor() : nullptr;
}

void DC_ApplicationInterface::NotifySettingsObservers(SPO_SettingsMgr* settings, int kind)
{
    if (s_installed && settings)
        s_installed->UpdateSettingsObservers(settings, kind);
}
