#pragma once

// UI_DrawingToolButton: one tool-bar button for a group of commands
// (typically drawing tools). It shows the icon, tool tip and what's-this
// help of the group's current command, opens a menu of every command of the
// group when pressed, and follows the commands at idle time: the checked
// command becomes the current one, a disabled current command shows its
// disabled picture, and an exclusive group shows the button pressed while
// one of its commands is checked. The commands are not owned.

#include <QToolButton>

#include <list>

class GUT_Action;

class UI_DrawingToolButton : public QToolButton
{
    Q_OBJECT

public:
    UI_DrawingToolButton(QWidget* parent, bool exclusive);

    // The first command becomes the current one and brings the menu.
    void addTool(GUT_Action* action);

    GUT_Action* CurrentAction() const { return m_currentAction; }
    const std::list<GUT_Action*>& Actions() const { return m_actions; }

private slots:
    void buttonActivated();
    void validateToolAction();

private:
    // Compares addresses only: the command is being destroyed.
    void actionDeleted(const GUT_Action* action);
    void ShowCurrent();
    void RefreshEnabledIcon();

    GUT_Action* m_currentAction = nullptr;
    bool m_exclusive = false;
    bool m_lastEnabled = false;
    std::list<GUT_Action*> m_actions;
};
