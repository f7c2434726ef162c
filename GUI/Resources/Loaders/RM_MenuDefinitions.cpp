// The menu definition files: menu-def > menu > element | menu | separator.

#include "GUI/Resources/Loaders/RM_DefinitionFile.h"
#include "GUI/Resources/RM_GuiResource.h"
#include "GUI/Widgets/UI_Accelerators.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/Commands/GUT_ActionTarget.h"
#include "GUI/Windows/Commands/GUT_MenuItemId.h"
#include "GUI/Windows/Commands/GUT_PopupMenu.h"
#include "Service/UtilitiesSrv/UT_XmlReader.h"

#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include <stdexcept>
#include <string>

namespace {

constexpr const char* kMenuKind = "menu";
constexpr const char* kContext = "Menu";

// Gives -1 for an element without an id, the same value RM_LoadMenus uses for a menu inserted
// nowhere.
int ItemId(const UT_XmlElement& element)
{
    const QString id = element.Attribute(QLatin1String("id"));
    return id.isEmpty() ? -1 : UT_W2Int(UT_String(id));
}

QString Title(const UT_XmlElement& element)
{
    const QString title = RM_DefinitionFile::Translate(kContext, element.Attribute(QLatin1String("text")));
    // The translated title is tested, as it is the one shown and, for a top-level menu, the key in
    // the caller's map.
    if (title.isEmpty())
        throw std::runtime_error("menu with no text");
    return title;
}

// Builds one menu with everything below it, calling itself for each submenu. The reader refuses
// files nested deeper than 256 levels, which bounds the recursion.
GUT_PopupMenu* BuildMenu(const UI_Accelerators& table, const UT_XmlElement& menuElement, QWidget* parent,
                         const QString& title)
{
    auto* menu = new GUT_PopupMenu(parent, title.toLatin1().constData());
    RM_DefinitionFile::ForEachElement(menuElement, [&](const UT_XmlElement& element) {
        const QString& name = element.name;
        if (name == QLatin1String("element")) {
            const QString actionId = element.Attribute(QLatin1String("action"));
            // An element that names an action shows the registered one, so the action table has to
            // be filled before the menus load. Its other attributes are then not read: the return
            // leaves the visitor before text, slot and accel are considered.
            if (!actionId.isEmpty()) {
                GUT_Action* action = table.GetAction(actionId);
                if (!action)
                    throw std::runtime_error("menu element with undefined action \"" + actionId.toStdString() + "\"");
                action->addTo(menu, false);
                return;
            }
            const QString text = RM_DefinitionFile::Translate(kContext, element.Attribute(QLatin1String("text")));
            const QString slot = element.Attribute(QLatin1String("slot"));
            // From here the element defines a command of its own and needs both a slot and a text.
            // The slot is checked first, as for actions in the action file.
            if (slot.isEmpty())
                throw std::runtime_error("action with no slot");
            if (text.isEmpty())
                throw std::runtime_error("action with no text");
            // The leading "1" is the SLOT() code of Qt's string-based connections: "OnOpen()"
            // becomes "1OnOpen()".
            const QByteArray slotCode = "1" + slot.toUtf8();
            const QKeySequence shortcut(element.Attribute(QLatin1String("accel")), QKeySequence::PortableText);
            menu->InsertItem(UT_String(text), GUT_ActionTarget(element.Attribute(QLatin1String("target")).toStdString()),
                             slotCode.constData(), shortcut, -1, ItemId(element));
        } else if (name == QLatin1String("menu")) {
            const QString subTitle = Title(element);
            // The submenu takes the current menu as its parent and is complete before it is
            // inserted, so an error inside it leaves it out of the menu's entries.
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
    // Cleared before the file is read, so entries of an earlier load are gone even if this one
    // fails. Menus built before an error stay in the map.
    if (menus)
        menus->clear();
    // Read without a document tree: the menu bar is built before the main
    // window first shows.
    const UT_XmlElement root = RM_DefinitionFile::ReadElements(fileName, kMenuKind, QStringLiteral("menu-def"));
    RM_DefinitionFile::ForEachElement(root, [&](const UT_XmlElement& element) {
        if (element.name != QLatin1String("menu"))
            RM_DefinitionFile::Raise(kMenuKind, "invalid element");
        // With neither a parent nor a map nobody could receive the menus, so none is built. The
        // element name has already been checked, and a wrong one still raises.
        if (!parent && !menus)
            return;
        const QString title = Title(element);
        GUT_PopupMenu* menu = BuildMenu(table, element, parent, title);
        // Stays -1 when the parent is null or a widget other than a menu bar or menu. The menu is
        // then inserted nowhere and can be reached through the map.
        int itemId = -1;
        if (qobject_cast<QMenuBar*>(parent) || qobject_cast<QMenu*>(parent))
            itemId = GUT_MenuItemId::InsertMenu(parent, menu, title);
        // The key is the translated title, so it changes with the language, and of two menus with
        // the same title the later one replaces the earlier entry.
        if (menus)
            (*menus)[UT_String(title)] = tMenuBarElem(itemId, menu);
    });
}
