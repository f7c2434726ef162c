#pragma once

// MainMainWindow: the program's main window. Docks and tool bars offer no
// context menu; tabified docks get the program's tab bar; closing asks the
// application to close the working project first and is refused when the
// user keeps it. Window layouts are kept by the layout manager, so the
// state functions are empty.

#include "GUI/Windows/CVN_MainWindowEx.h"

#include <QMainWindow>

class MainMainWindow : public QMainWindow, public CVN_MainWindowEx
{
    Q_OBJECT

public:
    explicit MainMainWindow(QWidget* parent = nullptr);
    ~MainMainWindow() override;

    QMenu* createPopupMenu() override { return nullptr; }
    virtual void SaveState() const {}
    virtual void RestoreState() {}
    QTabBar* CreateTabBar(QWidget* parent) override;

protected:
    void closeEvent(QCloseEvent* event) override;
};
