#pragma once

// KLV_ToolButton: the icon-only tool button of the "toolbutton" element,
// with a normal picture, a picture for the checked state and a hover
// picture. Under the mouse an unchecked button shows its hover picture.

#include <QIcon>
#include <QToolButton>

class KLV_ToolButton : public QToolButton
{
    Q_OBJECT

public:
    KLV_ToolButton(QWidget* parent, const char* name);

    // The icon as built, put back when the mouse leaves.
    void SetNormalIcon(const QIcon& icon) { m_normalIcon = icon; }
    bool IsHovered() const { return m_hovered; }

protected:
    void enterEvent(QEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    bool m_hovered = false;
    QIcon m_normalIcon;
};
