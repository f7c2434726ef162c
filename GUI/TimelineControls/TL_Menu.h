#pragma once

// The timeline's context menus as a platform-free tree: command items that
// name an application action or carry a numeric id, the one separator, and
// submenus. A menu never owns its items; they must outlive it.

#include "Service/UtilitiesSrv/UT_String.h"

#include <vector>

class TL_MenuItem
{
public:
    virtual ~TL_MenuItem() = default;
    bool IsDisabled() const { return m_disabled; }
    void SetDisabled(bool disabled) { m_disabled = disabled; }

private:
    bool m_disabled = false;
};

// The filler sets the fields directly after construction.
class TL_SimpleMenuItem : public TL_MenuItem
{
public:
    // An action item: the action brings its own text, shortcut and state.
    explicit TL_SimpleMenuItem(const UT_String& actionName)
        : m_actionName(actionName)
    {}
    // An id item: choosing it comes back as ExecuteMenuCommand(id).
    explicit TL_SimpleMenuItem(int id)
        : m_commandId(id)
    {}

    bool IsActionItem() const { return !m_actionName.empty(); }

    int m_commandId = -1;
    UT_String m_actionName;
    UT_String m_text;
    bool m_checked = false;
};

class TL_MenuSeparator : public TL_MenuItem
{
public:
    // The program-wide separator every menu adds.
    static const TL_MenuSeparator& GetGlobalInstance();

private:
    TL_MenuSeparator() = default;
};

class TL_Menu : public TL_MenuItem
{
public:
    TL_Menu() = default;
    explicit TL_Menu(const UT_String& name)
        : m_name(name)
    {}

    // The same item may be added to several menus, and more than once.
    void AddItem(const TL_MenuItem& item) { m_items.push_back(&item); }
    int GetNumberOfItems() const { return int(m_items.size()); }
    const TL_MenuItem& GetItem(int index) const { return *m_items[std::size_t(index)]; }
    UT_String GetItemName() const { return m_name; }

private:
    std::vector<const TL_MenuItem*> m_items;
    UT_String m_name;
};
