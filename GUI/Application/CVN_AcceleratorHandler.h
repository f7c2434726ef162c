#pragma once

// CVN_AcceleratorHandler: the one place where key presses become commands.
// Installed on the application object, it sees every key press, looks its
// key sequence up in the application's accelerator table and runs the bound
// command through the command routing. Keys pass on while the application
// prevents shortcuts (text typed, a dialog or menu up) and when no command
// is bound to them.

#include <QObject>

class QApplication;
class QWidget;

class CVN_AcceleratorHandler : public QObject
{
    Q_OBJECT

public:
    CVN_AcceleratorHandler(QWidget* menuBar, QApplication* application);

    bool eventFilter(QObject* watched, QEvent* event) override;

    // The key sequence a key press with these modifiers is looked up under.
    static int KeyCombination(int key, Qt::KeyboardModifiers modifiers);

private:
    QWidget* m_menuBar; // not used by the filter
};
