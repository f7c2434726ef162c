/*
 * Creates a named tool bar, registers it as a command target and adds it to the main window; both
 * constructors share Attach for this. The command pair below then toggles the bar and reports its
 * state.
 */
#include "GUI/Windows/GUT_ToolBar.h"

#include "GUI/Windows/Commands/GUT_ActionTarget.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"

#include <QMainWindow>

GUT_ToolBar::GUT_ToolBar(const QString& title, QMainWindow* mainWindow, QWidget*, bool, const char* name,
                         Qt::WindowFlags)
    : QToolBar(title, mainWindow)
{
    Attach(mainWindow, name);
}

GUT_ToolBar::GUT_ToolBar(QMainWindow* mainWindow, const char* name)
    : QToolBar(mainWindow)
{
    Attach(mainWindow, name);
}

void GUT_ToolBar::Attach(QMainWindow* mainWindow, const char* name)
{
    // The name is set before registering because the bar is addressed as a target by its object
    // name.
    setObjectName(QString::fromUtf8(name ? name : ""));
    GUT_ActionTargetList::RegisterTarget(this);
    if (mainWindow)
        mainWindow->addToolBar(this);
}

void GUT_ToolBar::KeepVertical()
{
    connect(this, &QToolBar::orientationChanged, this, &GUT_ToolBar::TrackOrientation);
}

void GUT_ToolBar::OnShowToolBar()
{
    // A minimised bar is not hidden, so it is restored first and hidden by the next call.
    if (isHidden()) {
        setVisible(true);
        raise();
    } else if (isMinimized()) {
        showNormal();
        raise();
    } else {
        hide();
    }
}

void GUT_ToolBar::OnUpdateShowToolBar(GUT_CmdUI* io_cmdUI)
{
    UpdateShowToolBar(io_cmdUI);
}

void GUT_ToolBar::UpdateShowToolBar(GUT_CmdUI* cmdUI)
{
    cmdUI->SetEnabled(true);
    cmdUI->SetCheck(isVisible(), true);
}
