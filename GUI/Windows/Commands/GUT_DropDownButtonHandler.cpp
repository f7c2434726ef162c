/*
 * Routes the signals of connected menus to the handler's two virtual methods. The first connection
 * of a type creates a catcher and a mapper, which later menus of that type share. An opening menu
 * goes through the mapper to the catcher, while a chosen id reaches the catcher directly; the
 * catcher adds its type to both.
 */
#include "GUI/Windows/Commands/GUT_DropDownButtonHandler.h"

#include "GUI/Windows/Commands/GUT_MenuItemId.h"

#include <QMenu>
#include <QSignalMapper>

GUT_DropDownButtonHandler::~GUT_DropDownButtonHandler()
{
    for (auto& [type, pair] : m_catchers) {
        // The mapper is a child of the catcher, so it goes first; deleting the catcher first would
        // already destroy it.
        delete pair.first;
        delete pair.second;
    }
}

SignalCatcher* GUT_DropDownButtonHandler::GetCatcher(eDropDownType type) const
{
    auto it = m_catchers.find(type);
    return it == m_catchers.end() ? nullptr : it->second.second;
}

void GUT_DropDownButtonHandler::ConnectToDropDownMenu(eDropDownType type, QMenu* menu)
{
    if (!menu)
        return;
    auto it = m_catchers.find(type);
    if (it == m_catchers.end()) {
        auto* catcher = new SignalCatcher(this, type);
        auto* mapper = new QSignalMapper(catcher);
        QObject::connect(mapper, &QSignalMapper::mappedWidget, catcher, &SignalCatcher::PopulateDropDownMenu);
        it = m_catchers.emplace(type, std::make_pair(mapper, catcher)).first;
    }
    QSignalMapper* mapper = it->second.first;
    SignalCatcher* catcher = it->second.second;
    QObject::connect(menu, &QMenu::aboutToShow, mapper, qOverload<>(&QSignalMapper::map));
    GUT_MenuItemId::ConnectActivated(menu, catcher, [catcher](int id) { catcher->OnDropDownMenuActivated(id); });
    // aboutToShow carries no argument, so the menu is mapped to itself and mappedWidget can tell
    // the catcher which one is opening.
    mapper->setMapping(menu, menu);
}

SignalCatcher::SignalCatcher(GUT_DropDownButtonHandler* handler, GUT_DropDownButtonHandler::eDropDownType type)
    : m_handler(handler)
    , m_type(type)
{}

void SignalCatcher::PopulateDropDownMenu(QWidget* w)
{
    m_handler->PopulateDropDownMenu(m_type, qobject_cast<QMenu*>(w));
}

void SignalCatcher::OnDropDownMenuActivated(int id)
{
    m_handler->OnDropDownMenuActivated(m_type, id);
}
