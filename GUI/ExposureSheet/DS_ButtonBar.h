#pragma once

// DS_ButtonBar: the exposure-sheet window's tool bar "xsheet_toolbar". It
// carries the application's add-element and display actions, skipping any
// the action definitions lack, and two actions of its own that open the
// scene list and the grid's context menu.

#include "GUI/Windows/GUT_ToolBar.h"

class CDopeSheetView;
class QAction;

class DS_ButtonBar : public GUT_ToolBar
{
    Q_OBJECT

public:
    explicit DS_ButtonBar(CDopeSheetView* window);

protected:
    // Enabled while the window's central widget shows and its parent, if
    // any, is not hidden; checked while the bar is visible.
    void UpdateShowToolBar(GUT_CmdUI* cmdUI) override;

private:
    QAction* AddOwnAction(const char* icon, const char* text, const char* name);

    CDopeSheetView* m_window;
};
