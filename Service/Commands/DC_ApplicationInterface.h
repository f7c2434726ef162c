#pragma once

// DC_ApplicationInterface: what the document commands ask of the running
// application, which sits above them. The application installs its own at
// start-up; without one (tools, tests) every request is a no-op.

#include <memory>

class SPO_SettingsMgr;

class DC_ApplicationInterface
{
public:
    // Restores the cursor when destroyed.
    class WaitCursor
    {
    public:
        virtual ~WaitCursor() = default;
    };

    virtual ~DC_ApplicationInterface() = default;

    // The wait cursor while a long command runs; null when there is none.
    virtual std::unique_ptr<WaitCursor> SetWaitCursor() = 0;
    // Tells the observers of a project's scene-planning settings that they
    // changed, with the notice's kind; the settings live above the
    // commands, so only the application can reach them.
    virtual void UpdateSettingsObservers(SPO_SettingsMgr*, int) {}

    // Returns the one installed before; null uninstalls.
    static DC_ApplicationInterface* Install(DC_ApplicationInterface* application);
    static DC_ApplicationInterface* Installed();
    // The installed one's wait cursor, or null.
    static std::unique_ptr<WaitCursor> ShowWaitCursor();
    // Through the installed one; nothing without one or without settings.
    static void NotifySettingsObservers(SPO_SettingsMgr* settings, int kind);
};
