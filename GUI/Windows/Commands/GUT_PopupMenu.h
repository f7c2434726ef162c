#pragma once

// GUT_PopupMenu: the menus the menu definition loader builds. Entries that
// name an action are added as that action and refresh themselves; entries
// defined in place are numbered items whose routing this menu does itself:
// each id maps to an invoker (target, command slot, update slot), refreshed
// from the update slot when the menu is about to open and run when chosen.

#include "GUI/Windows/Commands/GUT_ActionTarget.h"

#include <QMenu>

#include <map>
#include <string>

class QKeySequence;
class UT_String;

class GUT_PopupMenu : public QMenu
{
    Q_OBJECT

public:
    struct ActionInvoker
    {
        GUT_ActionTarget target;
        std::string slot;
        std::string updateSlot;
    };

    GUT_PopupMenu(QWidget* parent, const char* title);
    ~GUT_PopupMenu() override;

    // Inserts a numbered item (index -1 appends, id -1 lets the menu choose)
    // showing the shortcut after a tab; returns the item's id. A second item
    // with an id already bound keeps the first item's command.
    int InsertItem(const UT_String& text, const GUT_ActionTarget& target, const char* slot, const QKeySequence& accel,
                   int index, int id);

    // Depth first in child order: the first sub-menu of `parent` titled
    // `title` exactly; null when none.
    static QObject* FindItem(const QObject* parent, const QString& title);

private slots:
    void validateMenu();
    void activateAction(int i_id);

private:
    std::map<int, ActionInvoker> m_invokers;
};
