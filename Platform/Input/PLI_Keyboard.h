#pragma once

// The live keyboard state: the modifier keys held now, and whether the
// space bar is down (tracked from the key events the application sees,
// since the system offers no query for a single key).

#include <Qt>

namespace PLI_Keyboard {

// The modifiers held now, read from the system; none without a keyboard.
Qt::KeyboardModifiers CurrentModifiers();

// Whether the space bar is held. The first call starts watching the
// application's key events; the state resets when the application loses focus.
bool IsSpacePressed();
// Starts watching now (the application object must exist).
void WatchSpaceBar();

// Whether mouse moves (and tablet moves) that pile up in the queue are
// merged into the last one; on by default.
void SetMouseCoalescingEnabled(bool enabled);
bool IsMouseCoalescingEnabled();
// From now on, each button press the window system delivers stops the
// merging at once, until the press's receiver chooses (above) or the button
// is released. Otherwise moves queued behind a press, while the application
// was busy, are merged before the press reaches anyone who could say no:
// a quick stroke would keep only its last point.
void KeepMovesAfterEachPress();

} // namespace PLI_Keyboard
