/*
 * Keeps action records in a map sorted by id and moves shortcuts between the live actions, plain
 * maps and the preferences. The current shortcut is read from the GUT_Action itself; the record
 * stores only the one it had when added. Records outlive their actions, so code that uses an
 * action tests the pointer first. A shortcut map can be filled by GetKeySequenceMap or
 * LoadFromDefaults, changed freely, and takes effect only through LoadFromKeySequenceMap;
 * SaveSettings then writes what the actions hold.
 */
#include "GUI/Widgets/UI_Accelerators.h"

#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "Service/UtilitiesSrv/UserSettings.h"

#include <QAction>

namespace {
const UT_String kSection("Shortcut");

// Qt's portable form does not depend on the platform's or the user's language, so LoadSettings can
// parse it back anywhere.
UT_String PortableText(const QKeySequence& shortcut)
{
    return UT_String(shortcut.toString(QKeySequence::PortableText));
}
} // namespace

UI_Accelerators::UI_Accelerators() = default;
UI_Accelerators::~UI_Accelerators() = default;

void UI_Accelerators::Add(const QString& id, Mode mode, const QString& category, const QString& description,
                          GUT_Action* action)
{
    const QKeySequence shortcut = action ? action->accel() : QKeySequence();
    // Replacing a record frees the old one, so pointers from GetActionInfo for this id do not
    // survive a second Add.
    m_actions[id] = std::make_unique<ActionInfo>(ActionInfo{mode, category, description, shortcut, action});
}

GUT_Action* UI_Accelerators::GetAction(const QString& id) const
{
    // Null means either an unknown id or an action that is gone; GetActionMode still succeeds in
    // the second case.
    auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second->action;
}

bool UI_Accelerators::GetActionMode(const QString& id, Mode& mode) const
{
    auto it = m_actions.find(id);
    // On an unknown id the caller's variable keeps its value.
    if (it == m_actions.end())
        return false;
    mode = it->second->mode;
    return true;
}

bool UI_Accelerators::GetActionDescription(const QString& id, QString& description) const
{
    auto it = m_actions.find(id);
    if (it == m_actions.end())
        return false;
    description = it->second->description;
    return true;
}

UI_Accelerators::ActionInfo* UI_Accelerators::GetActionInfo(const QKeySequence& shortcut) const
{
    // A linear search over the live shortcuts, so changes made by setAccel are found at once. An
    // empty shortcut matches the first action that has none.
    for (const auto& [id, info] : m_actions)
        if (info->action && info->action->accel() == shortcut)
            return info.get();
    return nullptr;
}

std::map<QString, QAction*> UI_Accelerators::GetSimpleActionMap() const
{
    std::map<QString, QAction*> map;
    for (const auto& [id, info] : m_actions)
        if (info->action)
            map[id] = info->action->GetQAction();
    return map;
}

void UI_Accelerators::GetCategories(Mode mode, std::set<QString>& categories) const
{
    categories.clear();
    for (const auto& [id, info] : m_actions)
        if (info->mode == mode)
            categories.insert(info->category);
}

void UI_Accelerators::GetActionIds(Mode mode, const QString& category, std::set<QString>& ids) const
{
    ids.clear();
    for (const auto& [id, info] : m_actions)
        if (info->mode == mode && info->category == category)
            ids.insert(id);
}

void UI_Accelerators::GetKeySequenceMap(KeySequenceMap& map) const
{
    map.clear();
    // Records without an action are listed too, with an empty shortcut, unlike in
    // GetSimpleActionMap.
    for (const auto& [id, info] : m_actions)
        map[id] = {info->action ? info->action->accel() : QKeySequence(), info->mode};
}

void UI_Accelerators::LoadFromDefaults(KeySequenceMap& map) const
{
    for (const auto& [id, info] : m_actions)
        map[id] = {info->defaultShortcut, info->mode};
}

void UI_Accelerators::LoadFromKeySequenceMap(const KeySequenceMap& map)
{
    for (const auto& [id, entry] : map) {
        // Unknown ids and records whose action is gone are skipped, so a map made earlier can
        // still be applied.
        auto it = m_actions.find(id);
        if (it != m_actions.end() && it->second->action)
            it->second->action->setAccel(entry.first);
    }
}

void UI_Accelerators::SaveSettings() const
{
    PR_Preferences* prefs = PR_Preferences::GetInstance();
    // One write of the shortcuts' group, not one per action.
    const UserSettings::WriteBatch batch;
    // An action without a shortcut is stored as empty text, which LoadSettings reads back as no
    // shortcut.
    for (const auto& [id, info] : m_actions)
        if (info->action)
            prefs->StoreUserPref(kSection, UT_String(id), PortableText(info->action->accel()));
}

void UI_Accelerators::LoadSettings()
{
    PR_Preferences* prefs = PR_Preferences::GetInstance();
    // One read of the shortcuts' group, not one per action.
    const UserSettings::ReadScope reading;
    for (const auto& [id, info] : m_actions) {
        if (!info->action)
            continue;
        // The action's present shortcut is handed over with the key, in the same text form that is
        // stored.
        const UT_String text = prefs->LoadUserPref(kSection, UT_String(id), PortableText(info->action->accel()));
        info->action->setAccel(QKeySequence::fromString(text.ToQString(), QKeySequence::PortableText));
    }
}

bool UI_Accelerators::IsProhibited(const QKeySequence& shortcut)
{
    // Empty sequences and those of several strokes are not prohibited, even if one stroke is on
    // the list.
    if (shortcut.count() != 1)
        return false;
    // The value holds key and modifiers together, so only exact combinations match: Up alone is
    // refused, Ctrl+Up is not.
    switch (shortcut[0]) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case int(Qt::CTRL) | int(Qt::Key_Q):
    case int(Qt::CTRL) | int(Qt::Key_Comma): return true;
    default: return false;
    }
}
