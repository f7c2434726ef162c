#pragma once

// CAddLevelDlg: what kind of element to add, under which name and how many.
// It only collects and checks the input; the caller adds the elements.
// The type list carries each kind's element-type code and whether it is an
// annotation element.

#include "GUI/Widgets/UI_DialogController.h"

#include <QPointer>

class CDopeSheetObj;
class QComboBox;
class QLineEdit;
class QSpinBox;
class UT_String;

class CAddLevelDlg : public UI_DialogController
{
    Q_OBJECT

public:
    explicit CAddLevelDlg(QWidget* parent);

    // The scene whose element names must not be repeated; not owned.
    void Attach(CDopeSheetObj* scene) { m_scene = scene; }
    void SetName(const UT_String& name);
    UT_String GetName() const;
    void SetNumber(int number);
    int GetNumber() const;
    // The position in the type list.
    void SetType(int position);
    // The element-type code of the chosen item.
    int GetType() const;
    bool GetIsNoteLevel() const;

public slots:
    void Accept() override;

private:
    QPointer<QComboBox> m_typeComboBox;
    QPointer<QLineEdit> m_nameEdit;
    QPointer<QSpinBox> m_numberEdit;
    CDopeSheetObj* m_scene = nullptr;
};
