/*
 * Wraps three Qt widgets that take their object name from a UTF-8 string; the group box forwards
 * exclusivity to a QButtonGroup it owns as a child.
 */
#include "GUI/Widgets/KLV_QFrame.h"

#include <QAbstractButton>
#include <QButtonGroup>

KLV_QFrame::KLV_QFrame(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : QFrame(parent, flags)
{
    setObjectName(QString::fromUtf8(name));
}

KLV_QButtonGroup::KLV_QButtonGroup(QWidget* parent, const char* name)
    : QGroupBox(parent)
    , _group(new QButtonGroup(this))
{
    setObjectName(QString::fromUtf8(name));
}

void KLV_QButtonGroup::setExclusive(bool exclusive)
{
    _group->setExclusive(exclusive);
}

bool KLV_QButtonGroup::isExclusive() const
{
    return _group->exclusive();
}

void KLV_QButtonGroup::insertChildButtons()
{
    for (QAbstractButton* button : findChildren<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Skipping buttons already in the group lets this run again after more children are added.
        if (!_group->buttons().contains(button))
            _group->addButton(button);
    }
}

KLV_QListBox::KLV_QListBox(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : QListWidget(parent)
{
    setObjectName(QString::fromUtf8(name));
    // Zero flags keep those the QListWidget constructor set.
    if (flags)
        setWindowFlags(flags);
}
