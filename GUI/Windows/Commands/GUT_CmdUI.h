#pragma once

// GUT_CmdUI: the state of one command as its update slot reports it: the
// text to show (empty: a named action shows its own text, a pop-up menu
// item keeps its current one), whether it can run, whether it is checked,
// and whether the check mark also shows when the command sits in a menu
// that is about to open. A fresh state is disabled: the
// command routing enables it only once it has found a receiver.

#include "Service/UtilitiesSrv/UT_String.h"

class GUT_CmdUI
{
public:
    void SetText(const UT_String& text) { m_text = text; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    // Tool-bar toggles whose menu entry shows no check mark pass false as
    // the second argument.
    void SetCheck(bool checked, bool showInMenu)
    {
        m_checked = checked;
        m_checkedInMenus = checked && showInMenu;
    }

    const UT_String& GetText() const { return m_text; }
    bool IsEnabled() const { return m_enabled; }
    bool IsChecked() const { return m_checked; }
    bool IsCheckedInMenus() const { return m_checkedInMenus; }

private:
    UT_String m_text;
    bool m_enabled = false;
    bool m_checked = false;
    bool m_checkedInMenus = false;
};
