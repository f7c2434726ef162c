#pragma once

// RM_GuiResource: icons assembled from the state pictures of one base
// resource name. A state picture's name is the base name with a suffix put
// before its last "." ("tool.png" with "_hover" is "tool_hover.png"). A
// missing picture leaves its mode and state empty; only a missing normal
// picture is reported, through the resource look-up's debug line. Nothing
// is cached: every call reads the pictures again.

#include "Service/UtilitiesSrv/UT_String.h"

#include <map>
#include <utility>

class GUT_PopupMenu;
class GUT_ToolBar;
class QCursor;
class QDomElement;
class QIcon;
class QMainWindow;
class QObject;
class QWidget;
class UI_Accelerators;
class UI_CarbonFloatingToolBar;
class UI_CocoToolBar;

class RM_GuiResource
{
public:
    // Normal: the base picture; Active (under the mouse): "_hover";
    // Disabled: "_disabled"; the same for both states.
    static QIcon RM_LoadIconSet(const UT_String& name);
    // A toggle icon from one base name: On shows the base picture, Off
    // "_off"; Active "_hover_on"/"_hover_off"; Disabled
    // "_disabled_on"/"_disabled_off".
    static QIcon RM_LoadToggleIconSet(const UT_String& name);
    // A toggle icon from two base names: the unchecked picture first, the
    // checked one second, each with its "_hover" and "_disabled" pictures.
    static QIcon RM_LoadToggleIconSet(const UT_String& offName, const UT_String& onName);
    // The plain icon set for push buttons on a panel; the colour is not used.
    static QIcon RM_LoadFadeWhiteIconSet(const UT_String& name, const unsigned int& colour);
    // The same toggle icons for buttons on a panel; the background colour
    // is not used.
    static QIcon RM_LoadFadeToggleWhiteIconSet(const UT_String& name, const unsigned int& colour);
    static QIcon RM_LoadFadeToggleWhiteIconSet(const UT_String& offName, const UT_String& onName,
                                               const unsigned int& colour);
    // A cursor from the picture "cursors/macos/" + name with the hot spot.
    static QCursor RM_LoadCursor(const UT_String& name, int hotX, int hotY);

    // The definition files. They build commands and menus of the GUI
    // libraries above this one, so their loaders are defined in
    // GUI/Resources/Loaders (cvn_resources_loaders), which a caller
    // links. Every error is a std::runtime_error naming the file kind.

    // A top-level menu as the menu loader returns it: the item id it got in
    // the menu bar or menu it was inserted into (-1 when none), and the menu.
    using tMenuBarElem = std::pair<int, GUT_PopupMenu*>;
    using tMenuBarMap = std::map<UT_String, tMenuBarElem>;

    // An element applies when its "platform" attribute is absent, empty or
    // exactly "macos".
    static bool RM_IsOnValidPlatform(const QDomElement& element);
    // Registers every action of the action file in `table`, each a child of
    // `parent`.
    static void RM_LoadActions(const UT_String& fileName, UI_Accelerators& table, QObject* parent);
    // Builds the top-level menus of a menu file; with a menu bar or menu as
    // `parent` they are inserted into it. `menus`, when given, is emptied and
    // receives them by title. With neither only the top level is checked.
    static void RM_LoadMenus(const UT_String& fileName, const UI_Accelerators& table, QWidget* parent,
                             tMenuBarMap* menus);

    // The tool-bar definition files (root "toolbar-def"), resolved in the
    // resource folder. They build objects of the widgets and windows, so
    // they are defined in GUI/Resources/Loaders (cvn_resources_loaders).
    // Every failure is a std::runtime_error with the loader's message.
    //
    // Fills the native tool bar from the file's first tool bar and its
    // "default" list, then creates it; nothing when `bar` is null.
    static void RM_LoadToolBars(UI_CocoToolBar* bar, const UT_String& file, const UI_Accelerators& accelerators);
    // The palette of the file's first tool bar, or null: a tool window of
    // the main window. Owned by the caller.
    static UI_CarbonFloatingToolBar* RM_LoadFloatingToolBar(QMainWindow* mainWindow,
                                                           const UI_Accelerators& accelerators,
                                                           const UT_String& file);
    // The docked tool bar of the file's first tool bar, in the main window,
    // or null (always null without a main window, after the checks).
    static GUT_ToolBar* RM_LoadNotFloatingToolBar(QMainWindow* mainWindow, const UI_Accelerators& accelerators,
                                                  const UT_String& file);
};
