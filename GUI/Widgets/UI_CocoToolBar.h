#pragma once

// UI_CocoToolBar: puts the program's named actions on the native tool bar
// of a window: a QToolBar fixed at the top of a main window whose items the
// user may arrange (QV_NSToolbar). It keeps the items the user may place
// (single actions and pull-down groups) and the default set, creates the
// native tool bar, attaches it with its delegate to a window, refreshes the
// items at idle time and offers the customise and show/hide commands.
//
// It also turns the program's icon names into icon references: QIcons
// holding a 32 and a 16 pixel picture, made once per name and flavour and
// kept for the life of the program. The tool-bar items and the floating
// palettes' buttons show them.
//
// Identifiers stay the same from one run to the next, since the user's
// arrangement is stored under them: the tool bar's is a fixed prefix
// followed by its name, an item's is the tool bar's, a dot and the item id.

#include "Service/UtilitiesSrv/UT_String.h"

#include <QIcon>
#include <QObject>

#include <list>
#include <memory>
#include <string>
#include <vector>

class GUT_Action;
class GUT_CmdUI;
class QV_NSToolbar;
class QWidget;
class UI_CocoToolBarPriv;

class UI_CocoToolBar : public QObject
{
    Q_OBJECT

public:
    // One item the user may place: one action, or a pull-down group.
    struct Action
    {
        std::string itemId; // the action's object name, or the group's id
        UT_String text;     // empty: the first action's text
        std::vector<GUT_Action*> actions;
        std::vector<UT_String> iconNames;
    };

    // The prefix of every tool-bar identifier; it ends in a dot.
    static const char* const kIdentifierPrefix;
    // Default-set names of the standard items.
    static const char* const kSeparator;
    static const char* const kSpace;
    static const char* const kFlexibleSpace;
    static const char* const kCustomize;

    UI_CocoToolBar(QObject* parent, const char* name);
    ~UI_CocoToolBar() override;

    // Icon names: the action's, then its toggle icon's for a toggle action.
    void AddAllowedAction(GUT_Action* action, const UT_String& text);
    // Icon names: each action's, in order.
    void AddAllowedActionPopup(const std::string& id, const UT_String& text, const std::vector<GUT_Action*>& actions);
    void setDefaultActions(const std::vector<std::string>& names);
    // Makes the native tool bar and joins the idle refresh.
    void Create(const UT_String& name);
    // Puts the tool bar at the top of the widget's main window; nothing
    // before Create or for a widget outside a main window.
    void AddToWindow(QWidget* widget);

    // The allowed item that a native item identifier names: the whole
    // identifier, the item id with a leading dot, or the bare item id.
    const Action* FindItemByIdetifier(const QString& identifier) const;

    const UT_String& Identifier() const;
    const std::list<Action>& AllowedItems() const;
    const std::vector<std::string>& DefaultItems() const;
    QV_NSToolbar* NativeToolbar() const;

    // Closes every open Qt pop-up, so that a native control's command runs
    // after open menus are gone.
    static void HidePopupWidgets();
    // Cached per name and flavour; the toggled flavour lies over the
    // "tools/toggleBG.png" background (or is darkened without one).
    static QIcon LoadIconRef(const UT_String& iconName, bool toggled);

public slots:
    void OnShowHideToolbar();
    void OnUpdateShowHideToolbar(GUT_CmdUI* io_cmdUI);
    void OnCustomizeToolbar();
    void OnUpdateCustomizeToolbar(GUT_CmdUI* io_cmdUI);
    void validate();

protected:
    // What's This is offered over the whole window, tool bar included.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<UI_CocoToolBarPriv> m_priv;
    static std::list<UI_CocoToolBar*> s_cocoToolBarList;
};
