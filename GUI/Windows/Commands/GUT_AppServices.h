#pragma once

// GUT_AppServices: what the windows and widgets ask of the application
// object. The application installs its implementation at start-up; tests
// install a fake. With none installed every question has no answer.

class QString;
class UI_Accelerators;

class GUT_AppServices
{
public:
    virtual ~GUT_AppServices() = default;
    // The application's table of named commands; null when it has none.
    virtual UI_Accelerators* GetAccelerators() const = 0;
    // Tells the user for a moment, in the status bar, what a command is
    // waiting for or why it showed nothing.
    virtual void ShowHint(const QString&) {}
    // Whether each view frame carries a tool bar of its own; the main
    // window's tool bar serves them all.
    virtual bool ViewFramesHaveToolBar() const { return false; }

    // Not owned; null uninstalls.
    static void Install(GUT_AppServices* services);
    static GUT_AppServices* Get();
};
