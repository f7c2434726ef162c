#pragma once

// UI_CarbonFloatingToolBar: a floating tool palette: a small tool window
// with one column of 40-pixel square buttons (UI_BevelToolButton), each
// bound to a named action or to a group of actions offered in a menu on the
// button. Closing the palette only hides it. The layout manager owns the
// palettes, shows and hides them and keeps their places in its workspaces.
//
// UI_BevelToolButton: one button of a palette. Its control (a widget of the
// palette window) owns it: the button object goes when its control goes.
// A single-action button runs its action; a group button runs the member it
// shows, and a long press opens the menu of all members.

#include "Service/UtilitiesSrv/UT_String.h"

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QToolButton>

#include <vector>

class GUT_Action;
class GUT_CmdUI;
class QMenu;
class UI_BevelToolButton;

class UI_CarbonFloatingToolBar : public QObject
{
    Q_OBJECT

public:
    // Every button takes a square of this size.
    static constexpr int kCellSize = 40;

    // Hidden; the object name is the tool bar's id. The palette window is a
    // tool window of `owner` (the main window): the window manager keeps it
    // above that window and raises and minimises it with it.
    explicit UI_CarbonFloatingToolBar(const char* name, QWidget* owner = nullptr);
    ~UI_CarbonFloatingToolBar() override;

    void AddAction(GUT_Action* action);
    // None adds nothing, one adds a single-action button, more a group.
    void AddActions(std::vector<GUT_Action*> actions);
    // Grows the palette by one cell and returns it, in window coordinates.
    QRect UpdateForNextControlBounds();
    bool IsVisible() const;

    // The top-left corner of the window's content, in global coordinates.
    void GetState(int& x, int& y, bool& visible) const;
    // Shows or hides, then moves; a place off every screen moves to (5, 50).
    void RestoreState(int x, int y, bool visible);
    // Lays the buttons out in as many columns as a palette no higher than
    // `height` needs (one column when it fits).
    void FitHeight(int height);

    QWidget* Window() const { return m_window; }
    const std::vector<UI_BevelToolButton*>& Buttons() const { return m_buttons; }

public slots:
    void validate();
    void OnShowToolBar();
    void OnUpdateShowToolBar(GUT_CmdUI* io_cmdUI);

private:
    void ButtonGone(UI_BevelToolButton* button);

    QPointer<QWidget> m_window;
    std::vector<UI_BevelToolButton*> m_buttons;
};

// The widget of a bevel button; it draws its icon centred and, for a group,
// a small triangle in the icon's bottom-right corner.
class UI_BevelControl : public QToolButton
{
    Q_OBJECT

public:
    UI_BevelControl(QWidget* window, const QRect& bounds, bool group);

    void SetContentIcon(const QIcon& icon);
    const QIcon& ContentIcon() const { return m_icon; }
    // The on state shown by a single-action button.
    int Value() const { return m_value; }
    void SetValue(int value) { m_value = value; }
    // The on state shown by a group button ("isOn").
    bool IsOnProperty() const { return m_isOn; }
    void SetIsOnProperty(bool on) { m_isOn = on; }
    bool IsGroup() const { return m_group; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QIcon m_icon;
    int m_value = 0;
    bool m_isOn = false;
    bool m_group;
};

class UI_BevelToolButton
{
public:
    // The command id of the button itself; menu entries count from 1.
    static constexpr quint32 kButtonCommand = 0xFFFFFFFF;

    UI_BevelToolButton(GUT_Action* action, QWidget* window, const QRect& bounds);
    // The first action becomes the current one.
    UI_BevelToolButton(std::vector<GUT_Action*> actions, QWidget* window, const QRect& bounds);
    UI_BevelToolButton(const UI_BevelToolButton&) = delete;
    UI_BevelToolButton& operator=(const UI_BevelToolButton&) = delete;
    ~UI_BevelToolButton();

    void validate();
    // Runs the button's current action or a menu entry's action (or, in
    // What's This mode, shows its help). Any other id does nothing; always
    // handled.
    bool HandleCommand(quint32 commandId);

    GUT_Action* CurrentAction() const { return m_currentAction; }
    UI_BevelControl* Control() const { return m_control; }
    const std::vector<GUT_Action*>& Actions() const { return m_actions; }
    const std::vector<QIcon>& MenuIcons() const { return m_menuIcons; }
    // The menu entry marked as the current one, from 1; 0 without a menu.
    int MenuValue() const;

private:
    void SetHelpTag(const GUT_Action* action);
    void SetMenuValue(int entry);

    GUT_Action* m_currentAction = nullptr;
    QPointer<UI_BevelControl> m_control;
    std::vector<GUT_Action*> m_actions;
    std::vector<QIcon> m_menuIcons;
};
