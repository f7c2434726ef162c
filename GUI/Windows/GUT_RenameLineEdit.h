#pragma once

// GUT_RenameLineEdit: the in-place editor with which the user renames the
// current element of the current scene (the exposure sheet and the timeline
// place it over the element's name and call Activate). At most 20
// characters can be typed, none of . * / \ < > : ? " |. A finished name is
// checked against the scene's other elements and the name rules; a refused
// one shows a warning and the editor stays open with the old name, an
// accepted one closes it and renames the element as one undoable step.
// Escape closes it without a change.

#include "GUI/Windows/Commands/GUT_LineEdit.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <QPointer>

class GUT_RenameLineEdit : public GUT_LineEdit
{
    Q_OBJECT

public:
    GUT_RenameLineEdit(QWidget* parent, const QString& name);

    void Activate(const UT_String& name);
    // Opens on the name of what it renames, the current element, rather
    // than on a label drawn for it (a clone's "(n)", an annotation's or an
    // effect's prefix); `shown` only when there is no current element.
    void ActivateOnCurrentElement(const UT_String& shown);
    bool IsActive() const { return m_active; }
    // Renames the current element of the open project's current scene;
    // nothing without an open project, a current scene or a current element.
    void ChangeElementName(const UT_String& name);

public slots:
    void OnLineEditLostFocus();

protected slots:
    void OnFinishedEdition();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void GiveFocusBack();

    bool m_active = false;
    UT_String m_oldName;
    bool m_finishing = false;
    QPointer<QWidget> m_previousFocus;
};
