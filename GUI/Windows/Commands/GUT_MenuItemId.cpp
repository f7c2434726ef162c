/*
 * Keeps each item's id in its QAction's data, so no separate table needs updating when actions go.
 * Insertion, lookup and reporting all go through that one value.
 */
#include "GUI/Windows/Commands/GUT_MenuItemId.h"

#include <QAction>
#include <QMenu>

namespace {
int NextAutomaticId()
{
    // Starts below -1, which stands for "no id" throughout; numbers are not reused.
    static int next = -2;
    return next--;
}
} // namespace

int GUT_MenuItemId::InsertItem(QMenu* menu, const QString& text, int id, int index)
{
    return InsertMenu(menu, nullptr, text, id, index);
}

int GUT_MenuItemId::InsertMenu(QWidget* container, QMenu* subMenu, const QString& title, int id, int index)
{
    if (!container)
        return -1;
    if (id == -1)
        id = NextAutomaticId();
    // A sub-menu is represented by its own menuAction(), so the id and title are set on that
    // action.
    QAction* action = subMenu ? subMenu->menuAction() : new QAction(container);
    action->setText(title);
    SetItemId(action, id);
    const QList<QAction*> items = container->actions();
    // An index past the end appends: in a menu of three items, 3 adds a fourth at the bottom.
    if (index >= 0 && index < items.size())
        container->insertAction(items.at(index), action);
    else
        container->addAction(action);
    return id;
}

QAction* GUT_MenuItemId::FindActionForId(const QMenu* menu, int id)
{
    if (!menu)
        return nullptr;
    for (QAction* action : menu->actions())
        if (action->data().isValid() && ItemId(action) == id)
            return action;
    return nullptr;
}

int GUT_MenuItemId::ItemId(const QAction* action)
{
    if (!action)
        return -1;
    bool ok = false;
    const int id = action->data().toInt(&ok);
    return ok ? id : -1;
}

void GUT_MenuItemId::SetItemId(QAction* action, int id)
{
    if (!action)
        return;
    action->setData(id);
}

QMetaObject::Connection GUT_MenuItemId::ConnectActivated(QMenu* menu, QObject* context, std::function<void(int)> chosen)
{
    if (!menu || !context)
        return {};
    return QObject::connect(menu, &QMenu::triggered, context, [menu, chosen = std::move(chosen)](QAction* action) {
        if (action && action->data().isValid() && menu->actions().contains(action))
            chosen(ItemId(action));
    });
}
