#pragma once

// KLV_Button: a push button that swaps its icon between the pictures of its
// normal, checked and hovered states.

#include <QPixmap>
#include <QPushButton>

class KLV_Button : public QPushButton
{
    Q_OBJECT

public:
    KLV_Button(QWidget* parent, const char* name, Qt::WindowFlags flags);

    void setNormalPixmap(const QPixmap& pixmap) { _normalPixmap = pixmap; }
    void setActivePixmap(const QPixmap& pixmap) { _activePixmap = pixmap; }
    void setOverPixmap(const QPixmap& pixmap) { _overPixmap = pixmap; }
    const QPixmap& normalPixmap() const { return _normalPixmap; }
    const QPixmap& activePixmap() const { return _activePixmap; }
    const QPixmap& overPixmap() const { return _overPixmap; }
    bool isHovered() const { return _hover; }

signals:
    void DoubleClicked();

public slots:
    // Shows the picture of the new checked state.
    virtual void toggled(bool on);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

    // Changes the icon and keeps its size.
    void showPixmap(const QPixmap& pixmap);

private:
    bool _hover = false;
    QPixmap _normalPixmap;
    QPixmap _activePixmap;
    QPixmap _overPixmap;
};
