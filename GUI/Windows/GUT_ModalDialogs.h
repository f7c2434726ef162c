#pragma once

// GUT_ModalDialogs: two small modal dialogs that ask for one value: a text
// or an integer. A title, a label with its field, Cancel and OK (the
// default button, so Return confirms); neither can be resized.

class QValidator;
class QWidget;
class UT_String;

namespace GUT_ModalDialogs {

// On OK the text goes to `value` and the answer is true; otherwise `value`
// stays. The validator (may be null) stays the caller's.
bool AskForOneString(QWidget* parent, const UT_String& title, const UT_String& label, UT_String& value,
                     QValidator* validator);
// The same for an integer (text that is no number reads as 0), clamped to
// the bounds of an integer validator, saying so in a box when the number
// typed was clamped; with no validator, or another kind, nothing is clamped.
bool AskForOneNumber(QWidget* parent, const UT_String& title, const UT_String& label, int& value,
                     QValidator* validator);

} // namespace GUT_ModalDialogs
