#pragma once

// QUComboBox: the program's combo box. It is always an editable Qt combo
// box, so it looks like a text field with a list, but unless it is made
// editable its text field is read-only: the user picks from the list.

#include <QComboBox>

class QUComboBox : public QComboBox
{
    Q_OBJECT

public:
    QUComboBox(QWidget* parent, const char* name);
    QUComboBox(bool editable, QWidget* parent, const char* name);

    // A replacement text field of a non-editable box is made read-only too.
    virtual void setLineEdit(QLineEdit* edit);

private:
    bool m_editable = false;
};
