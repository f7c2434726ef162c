#pragma once

// CVN_MainWindowEx: what the dock machinery asks of the program's main
// window: the tab bar it shows for docks tabified together.

class QTabBar;
class QWidget;

class CVN_MainWindowEx
{
public:
    virtual ~CVN_MainWindowEx() = default;
    virtual QTabBar* CreateTabBar(QWidget* parent) = 0;
};
