#pragma once

// What every property tab does alike: find its children, wire its numeric
// fields to the guarded commit slot, show model values without committing
// them, bind the buttons of named actions and run a command through the
// project's undo manager under the command's own label. Private to the
// property tabs.

#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

#include <QString>
#include <QWidget>

class AS_GlobalCellIteratorObservable;
class AS_PegLevelBase;
class GUT_BasePanelDlg;
class GUT_NumericalData;
class QAbstractButton;
class QLabel;
class QLineEdit;
class QToolButton;

namespace PT {

AS_GlobalCellIteratorObservable& Cursor();

template <class W>
W* Child(QWidget* form, const char* name)
{
    return form->findChild<W*>(QString::fromLatin1(name));
}

// Both the field's lostFocus() and returnPressed() commit it.
QLineEdit* NumericField(GUT_BasePanelDlg* tab, const char* name);
// The check state, with the box's signals blocked.
void ShowChecked(QAbstractButton* box, bool checked);
// The value object's text into the field, signals blocked.
void ShowValue(QLineEdit* field, const GUT_NumericalData& value);
// A label with an axis picture of the resource folder.
void ShowPicture(QLabel* label, const char* path);
// The button triggers the named action of the application's table.
void BindAction(QToolButton* button, const char* actionId);

// A value object's value in the unit it displays.
double Shown(const GUT_NumericalData* value);
// A label's text, signals blocked.
void ShowLabel(QLabel* label, const QString& text);

// Edits within a thousandth count as no change.
inline bool Differs(double before, double after)
{
    return before < after - 0.001 || before > after + 0.001;
}
inline double ClampScale(double scale)
{
    return scale < -9999.0 ? -9999.0 : (scale > 9999.0 ? 9999.0 : scale);
}

// The id of the project's current scene, the context of every command.
inline AS_DopeSheetId SceneId(CAnimationSetObj* set)
{
    CDopeSheetObj* scene = set ? set->GetCurrentDopeSheet() : nullptr;
    return scene ? scene->GetId() : AS_DopeSheetId();
}

// One undo step under the command's label.
template <class Command>
void Run(CAnimationSetObj* set, Command& command)
{
    if (UT_UndoRedoManager* undo = set ? set->GetUndoRedoManager() : nullptr)
        undo->ExecuteBorrowed(command, command.GetLabel());
}

// The transform of a peg or an element as the tabs show it: what it is at
// the current frame, its static part and its curve together.
enum class Channel { eRotation, eSkew, eScaleNS, eScaleEW };
double AtFrame(AS_PegLevelBase& peg, Channel channel, int frame);
// The position at the frame: the motion path's point with the offsets.
void PositionAtFrame(AS_PegLevelBase& peg, int frame, double& x, double& y, double& z);
// A peg is animated once its path or one of its curves holds a key that
// moves it, even one alone (one drag makes it); the keys a new peg or
// element is made with hold the rest values. A value typed into any of its
// fields then keys that channel at the frame, as a drag does, where it
// would otherwise set the static part.
bool Animated(AS_PegLevelBase& peg);
// Keys the curve at the frame so that the channel reads `value` there,
// the peg's key-frame span grown to the frame first, as one step under the
// label; with proportional scaling a scale keys both axes. False, with
// nothing changed, when there is no scene.
bool KeyAtFrame(CAnimationSetObj* set, AS_PegLevelBase& peg, Channel channel, double value, int frame,
                const UT_String& label);
bool KeyPositionAtFrame(CAnimationSetObj* set, AS_PegLevelBase& peg, double x, double y, double z, int frame,
                        const UT_String& label);

} // namespace PT
