#pragma once

// UI_Accelerators: the table of named actions. Every action of the action
// definition file is entered under its id with the editing mode and
// category the shortcut editor groups it by, its description and the
// shortcut it was loaded with. It finds actions by id and by shortcut,
// keeps the user's shortcuts in the preferences (section "Shortcut") and
// knows the keys that may not be assigned. The application owns one.

#include <QKeySequence>
#include <QPointer>
#include <QString>

#include <map>
#include <memory>
#include <set>
#include <utility>

class GUT_Action;
class QAction;

class UI_Accelerators
{
public:
    // The definition file names them "global", "drawing-mode",
    // "sceneplanning-mode" and "other".
    enum Mode {
        eGlobal = 0,
        eDrawingMode = 1,
        eScenePlanningMode = 2,
        eOther = 3,
    };

    struct ActionInfo
    {
        Mode mode;
        QString category;
        QString description;
        QKeySequence defaultShortcut;
        // Not owned: null once the command is gone (its menu bar or parent
        // may go before the table).
        QPointer<GUT_Action> action;
    };

    using KeySequenceMap = std::map<QString, std::pair<QKeySequence, Mode>>;

    UI_Accelerators();
    ~UI_Accelerators();
    UI_Accelerators(const UI_Accelerators&) = delete;
    UI_Accelerators& operator=(const UI_Accelerators&) = delete;

    // The action's current shortcut becomes its default; a record under the
    // same id is replaced.
    void Add(const QString& id, Mode mode, const QString& category, const QString& description, GUT_Action* action);
    GUT_Action* GetAction(const QString& id) const;
    bool GetActionMode(const QString& id, Mode& mode) const;
    bool GetActionDescription(const QString& id, QString& description) const;
    // The first record in id order whose action has this shortcut now.
    ActionInfo* GetActionInfo(const QKeySequence& shortcut) const;
    std::map<QString, QAction*> GetSimpleActionMap() const;
    void GetCategories(Mode mode, std::set<QString>& categories) const;
    void GetActionIds(Mode mode, const QString& category, std::set<QString>& ids) const;

    void GetKeySequenceMap(KeySequenceMap& map) const;
    // Writes the default shortcuts over the map's entries; other entries stay.
    void LoadFromDefaults(KeySequenceMap& map) const;
    // Sets the shortcuts of the known ids; modes are ignored.
    void LoadFromKeySequenceMap(const KeySequenceMap& map);

    void SaveSettings() const;
    void LoadSettings();

    // Up, Down, Left, Right alone, Ctrl+Q and Ctrl+Comma.
    static bool IsProhibited(const QKeySequence& shortcut);

private:
    std::map<QString, std::unique_ptr<ActionInfo>> m_actions;
};
