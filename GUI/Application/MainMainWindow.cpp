#include "GUI/Application/MainMainWindow.h"

#include "GUI/Application/MainApplication.h"
#include "GUI/Windows/GUT_MainWindowTabBar.h"

#include <QCloseEvent>

MainMainWindow::MainMainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainMainWindow"));
}

MainMainWindow::~MainMainWindow() = default;

QTabBar* MainMainWindow::CreateTabBar(QWidget* parent)
{
    return new GUT_MainWindowTabBar(parent);
}

void MainMainWindow::closeEvent(QCloseEvent* event)
{
    MainApplication* app = MainApplication::Instance();
    if (app && !app->CloseWorkingDoc(true)) {
        event->ignore();
        return;
    }
    SaveState();
    QMainWindow::closeEvent(event);
    // Without the main window no menu bar is left to go on from: the
    // program ends.
    if (app)
        app->PostSlot("OnQuit()");
}
