#pragma once

// The Timeline window of the shell tests: its dock frame, the Qt widget of
// each pane, and showing it beside the main window at a size that holds
// every pane.

#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/TimelineControls/TL_BasicWindowQT.h"
#include "GUI/TimelineControls/TL_DockWindowQT.h"

#include <QApplication>
#include <QMainWindow>

namespace shell_timeline {

inline TL_QTDockWnd* Frame()
{
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* frame = qobject_cast<TL_QTDockWnd*>(widget); frame && frame->objectName() == "timeline")
            return frame;
    return nullptr;
}

inline QWidget* Pane(TL_BasicWindow& view)
{
    auto* qt = dynamic_cast<TL_BasicWindowQT*>(view.Implementation());
    return qt ? qt->GetWidget() : nullptr;
}

// Shows the Timeline window through Window > Timeline when it is hidden.
template <class Trigger>
void Show(ShellTestApplication* app, Trigger&& trigger)
{
    QMainWindow* main = app->GetMainWindow();
    main->resize(1400, 900);
    main->show();
    QCoreApplication::processEvents();
    TL_QTDockWnd* frame = Frame();
    if (!frame || !frame->isVisible() || frame->visibleRegion().isEmpty())
        trigger("TimeLineWindowShowHide");
    QCoreApplication::processEvents();
    if (QWidget* top = frame ? frame->window() : nullptr)
        if (top->width() < 900)
            top->resize(1000, 400);
    if (frame && frame->width() < 900)
        frame->resize(1000, 400);
    QCoreApplication::processEvents();
}

} // namespace shell_timeline
