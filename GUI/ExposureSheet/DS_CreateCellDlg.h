#pragma once

// CCreateCellDialog: how many cells to insert, before or after the
// selection, named (each with a new drawing) or blank, in the current
// element or in all of them. Inserting into all elements always inserts
// blank cells; turning that off brings the named choice back.

#include "GUI/Widgets/UI_DialogController.h"

#include <QPointer>

class QCheckBox;
class QRadioButton;
class QSpinBox;
class QWidget;

class CCreateCellDialog : public UI_DialogController
{
    Q_OBJECT

public:
    CCreateCellDialog(bool namedAllowed, QWidget* parent);

    int GetNumber() const;
    void SetNumber(int number);
    bool GetNamed() const;
    void SetNamed(bool named);
    bool GetInAllElements() const;
    bool GetBefore() const;
    void SetBefore(bool before);

public slots:
    void Accept() override { UI_DialogController::Accept(); }

private slots:
    void OnInAllElementsToggled();

private:
    QPointer<QSpinBox> m_numberEdit;
    QPointer<QCheckBox> m_namedCheckBox;
    QPointer<QCheckBox> m_inAllElementsCheckBox;
    QPointer<QRadioButton> m_beforeButton;
    QPointer<QRadioButton> m_afterButton;
    bool m_namedAllowed;
    bool m_rememberedNamed;
    bool m_inAllLatch = false;
};
