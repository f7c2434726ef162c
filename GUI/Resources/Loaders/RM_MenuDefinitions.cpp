// The menu definition files: menu-def > menu > element | menu | separator.

#include "GUI/Resources/Loaders/RM_DefinitionFile.h"
#include "GUI/Resources/RM_GuiResource.h"
#include "GUI/Widgets/UI_Accelerators.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/Commands/GUT_ActionTarget.h"
#include "GUI/Windows/Commands/GUT_MenuItemId.h"
#include "GUI/Windows/Commands/GUT_PopupMenu.h"

#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include <stdexcept>
#include <string>

namespace {

constexpr const char* kMenuKind = "menu";
constexpr const char* kContext = "Menu";

int ItemId(const QDomElement& element)
{
    const QString id = element.attribute(QStringLiteral("id"));
    return id.isEmpty() ? -1 : UT_W2Int(UT_String(id));
}

QString Title(const QDomElement& element)
{
    const QString title = RM_DefinitionFile::Translate(kContext, element.attribute(QStringLiteral("text")));
    if (title.isEmpty())
        throw std::runtime_error("menu with no text");
    return title;
}

GUT_PopupMenu* BuildMenu(const UI_Accelerators& table, const QDomElement& menuElement, QWidget* parent,
                         const QString& title)
{
    auto* menu = new GUT_PopupMenu(parent, title.toLatin1().constData());
    RM_DefinitionFile::ForEachElement(menuElement, [&](const QDomElement& element) {
        const QString name = element.tagName();
        if (name == QLatin1String("element")) {
            const QString actionId = element.attribute(QStringLiteral("action"));
            if (!actionId.isEmpty()) {
                GUT_Action* action = table.GetAction(actionId);
                if (!action)
                    throw std::runtime_error("menu element with undefined action \"" + actionId.toStdString() + "\"");
                action->addTo(menu, false);
                return;
            }
            const QString text = RM_DefinitionFile::Translate(kContext, element.attribute(QStringLiteral("text")));
            const QString slot = element.attribute(QStringLiteral("slot"));
            if (slot.isEmpty())
                throw std::runtime_error("action with no slot");
            if (text.isEmpty())
                throw std::runtime_error("action with no text");
            const QByteArray slotCode = "1" + slot.toUtf8();
            const QKeySequence shortcut(element.attribute(QStringLiteral("accel")), QKeySequence::PortableText);
            menu->InsertItem(UT_String(text), GUT_ActionTarget(element.attribute(QStringLiteral("target")).toStdString()),
                             slotCode.constData(), shortcut, -1, ItemId(element));
        } else if (name == QLatin1String("menu")) {
            const QString subTitle = Title(element);
            GUT_PopupMenu* subMenu = BuildMenu(table, element, menu, subTitle);
            GUT_MenuItemId::InsertMenu(menu, subMenu, subTitle, ItemId(element));
        } else if (name == QLatin1String("separator")) {
            menu->addSeparator();
        } else {
            RM_DefinitionFile::Raise(kMenuKind, "invalid element");
        }
    });
    return menu;
}

} // namespace

void RM_GuiResource::RM_LoadMenus(const UT_String& fileName, const UI_Accelerators& table, QWidget* parent,
                                  tMenuBarMap* menus)
{
    if (menus)
        menus->clear();
    const QDomDocument document = RM_DefinitionFile::Read(fileName, kMenuKind, QStringLiteral("menu-def"));
    RM_DefinitionFile::ForEachElement(document.documentElement(), [&](const QDomElement& element) {
        if (element.tagName() != QLatin1String("menu"))
            RM_DefinitionFile::Raise(kMenuKind, "invalid element");
        if (!parent && !menus)
            return;
        const QString title = Title(element);
        GUT_PopupMenu* menu = BuildMenu(table, element, parent, title);
        int itemId = -1;
        if (qobject_cast<QMenuBar*>(parent) || qobject_cast<QMenu*>(parent))
            itemId = GUT_MenuItemId::InsertMenu(parent, menu, title);
        if (menus)
            (*menus)[UT_String(title)] = tMenuBarElem(itemId, menu);
    });
}
