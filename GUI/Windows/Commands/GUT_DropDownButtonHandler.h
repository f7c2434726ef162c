#pragma once

// GUT_DropDownButtonHandler: fills a menu whose content changes at run time
// just before it opens, and is told which numbered item was chosen. One
// handler may serve several menus of several types; each call names the
// type. Implementations derive from QObject first and from this second.
//
// SignalCatcher: the small QObject, one per type and handler, that receives
// the connected menus' signals and calls the handler.

#include <QObject>

#include <map>
#include <utility>

class QMenu;
class QSignalMapper;
class SignalCatcher;

class GUT_DropDownButtonHandler
{
public:
    enum eDropDownType {
        eWindowMenu = 0, // the Window menu; the tab bar's context menu
        eWorkspaceDropDown = 1,
        eCameraDropDown = 2,
        eSceneDropDown = 3,
        eGoodiesMenu = 4,
        eLanguageMenu = 5,
        eSkinsMenu = 6,
        ePageFormatMenu = 7,
    };

    GUT_DropDownButtonHandler() = default;
    GUT_DropDownButtonHandler(const GUT_DropDownButtonHandler&) = delete;
    GUT_DropDownButtonHandler& operator=(const GUT_DropDownButtonHandler&) = delete;
    virtual ~GUT_DropDownButtonHandler();

    // Clearing what the menu showed before is the handler's task.
    virtual void PopulateDropDownMenu(eDropDownType type, QMenu* menu) = 0;
    virtual void OnDropDownMenuActivated(eDropDownType type, int id) = 0;

    // Connecting the same menu twice connects its signals twice.
    void ConnectToDropDownMenu(eDropDownType type, QMenu* menu);

    // The catcher of a type, null before its first connection.
    SignalCatcher* GetCatcher(eDropDownType type) const;

private:
    std::map<eDropDownType, std::pair<QSignalMapper*, SignalCatcher*>> m_catchers;
};

class SignalCatcher : public QObject
{
    Q_OBJECT

public:
    SignalCatcher(GUT_DropDownButtonHandler* handler, GUT_DropDownButtonHandler::eDropDownType type);

public slots:
    void PopulateDropDownMenu(QWidget* w);
    void OnDropDownMenuActivated(int id);

private:
    GUT_DropDownButtonHandler* m_handler;
    GUT_DropDownButtonHandler::eDropDownType m_type;
};
