#pragma once

// GUT_ToolBar: a Qt tool bar of the main window that the tool-bar
// definition loader creates. It adds itself to its main window and
// registers as a command target under its object name, so that the action
// definitions can address its show/hide command pair by that name.

#include <QToolBar>

class GUT_CmdUI;
class QMainWindow;

class GUT_ToolBar : public QToolBar
{
    Q_OBJECT

public:
    // The parent widget, the flag and the window flags are not used: the
    // main window is the parent.
    GUT_ToolBar(const QString& title, QMainWindow* mainWindow, QWidget* parent, bool, const char* name,
                Qt::WindowFlags flags = Qt::WindowFlags());
    GUT_ToolBar(QMainWindow* mainWindow, const char* name);

    // Follows the orientation changes (which, as yet, changes nothing).
    void KeepVertical();

public slots:
    void LoadPosition() {}
    void SavePosition() {}
    void OnShowToolBar();
    void OnUpdateShowToolBar(GUT_CmdUI* io_cmdUI);
    void TrackOrientation(Qt::Orientation) {}

protected:
    // Enabled, and checked (in menus too) while visible.
    virtual void UpdateShowToolBar(GUT_CmdUI* cmdUI);

private:
    void Attach(QMainWindow* mainWindow, const char* name);
};
