#pragma once

// GUT_MenuItemId: the numbered menu items of the old item interface on top
// of QMenu. An item is a QAction whose data() holds its id; choosing it is
// reported as that id. Items inserted without an id get one of a process-
// wide sequence of negative ids (-2, -3, ...), so automatic ids never clash
// with the non-negative ids callers choose.
//
// A QMenu also emits triggered(QAction*) for the actions of its submenus;
// an id is reported only by the menu that holds the item itself, so a
// submenu's choice is not reported twice nor mistaken for a parent's own
// item with the same id.

#include <QMetaObject>

#include <functional>

class QAction;
class QMenu;
class QObject;
class QString;
class QWidget;

class GUT_MenuItemId
{
public:
    GUT_MenuItemId() = delete;

    // Appends (index -1) or inserts the item before the item at index;
    // returns the id it got (a new one when id is -1).
    static int InsertItem(QMenu* menu, const QString& text, int id = -1, int index = -1);
    // The same for a sub-menu under `title` in a menu or a menu bar (any
    // widget that shows actions); a null `subMenu` inserts a text-only item.
    static int InsertMenu(QWidget* container, QMenu* subMenu, const QString& title, int id = -1, int index = -1);
    // The first item of the menu with that id, or null.
    static QAction* FindActionForId(const QMenu* menu, int id);
    // The id an action carries; -1 for none.
    static int ItemId(const QAction* action);
    static void SetItemId(QAction* action, int id);
    // Calls `chosen` with the id of each item of this very menu that the
    // user chooses, for as long as `context` lives.
    static QMetaObject::Connection ConnectActivated(QMenu* menu, QObject* context, std::function<void(int)> chosen);
};
