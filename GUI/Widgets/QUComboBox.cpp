/*
 * Makes the Qt box editable either way and expresses the caller's choice through the text field's
 * read-only flag.
 */
#include "GUI/Widgets/QUComboBox.h"

#include <QLineEdit>

QUComboBox::QUComboBox(QWidget* parent, const char* name)
    : QUComboBox(false, parent, name)
{}

QUComboBox::QUComboBox(bool editable, QWidget* parent, const char* name)
    : QComboBox(parent)
    , m_editable(editable)
{
    setObjectName(QString::fromLatin1(name));
    // Must precede the next step: lineEdit() is null until the box is editable.
    setEditable(true);
    if (!m_editable && lineEdit())
        lineEdit()->setReadOnly(true);
}

void QUComboBox::setLineEdit(QLineEdit* edit)
{
    if (!m_editable && edit)
        edit->setReadOnly(true);
    QComboBox::setLineEdit(edit);
}
