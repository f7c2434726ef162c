#pragma once

// What the library browser's tree and item list set up the same way: the
// context menu from their menu file and the drag kinds both take.

#include <vector>

class DD_DragObjectType;
class GUT_PopupMenu;
class QWidget;

namespace QV_PaneSetup {

// The "context" menu of FILE, its actions bound to TARGET; null without
// accelerators, when the file does not load (the pane works without it) or
// when it has no such menu.
GUT_PopupMenu* LoadContextMenu(const char* file, QWidget* target);

// The level descriptors and the template, sound, image and movie files both
// panes take.
const std::vector<const DD_DragObjectType*>& LevelAndFileDragTypes();

} // namespace QV_PaneSetup
