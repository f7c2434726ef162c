#include "GUI/Widgets/KLV_ToolButton.h"

#include <QAction>

KLV_ToolButton::KLV_ToolButton(QWidget* parent, const char* name)
    : QToolButton(parent)
{
    setObjectName(QString::fromLatin1(name));
}

void KLV_ToolButton::enterEvent(QEvent*)
{
    m_hovered = true;
    if (isChecked())
        return;
    const QPixmap hover = icon().pixmap(size(), QIcon::Active, QIcon::Off);
    setIcon(QIcon(hover));
}

void KLV_ToolButton::leaveEvent(QEvent*)
{
    m_hovered = false;
    // A button showing its command's icon (no pictures of its own) keeps it.
    if (m_normalIcon.isNull() && defaultAction())
        setIcon(defaultAction()->icon());
    else
        setIcon(m_normalIcon);
}
