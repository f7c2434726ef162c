#pragma once

// Opening the sound element editor on one element: the full editor, or the
// simple one when the GUI configuration asks for it; OK applies the edit as
// one undoable "Edit Sound Element", Cancel leaves the element as it was.

#include "Service/Scene/AS_DopeSheetLevelType.h"

class CAnimationSetObj;
class QWidget;

// The editor's sound colour (red in the low byte).
constexpr unsigned long kSE_SoundColour = 0xFFC896UL;

// False when there is no such element or the editor was cancelled.
// alwaysFull: the full editor whatever the configuration says.
bool SE_EditSoundElement(CAnimationSetObj* project, const DopeSheetLevelId& level, QWidget* parent,
                         bool alwaysFull = false);
// Whether the simple editor opens in place of the full one.
bool SE_UseSimpleSoundEditor();
