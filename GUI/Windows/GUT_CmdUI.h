#pragma once

// GUT_CmdUI: the state of one command that its update handler fills in:
// the menu text and whether the command can run. The command routing
// enables a command before it calls the handler.

#include "Service/UtilitiesSrv/UT_String.h"

class GUT_CmdUI
{
public:
    virtual ~GUT_CmdUI() = default;

    virtual void SetText(const UT_String& text) { m_text = text; }
    virtual void SetEnabled(bool enabled) { m_enabled = enabled; }

    const UT_String& GetText() const { return m_text; }
    bool IsEnabled() const { return m_enabled; }

private:
    UT_String m_text;
    bool m_enabled = true;
};
