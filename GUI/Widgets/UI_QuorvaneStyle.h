#pragma once

// UI_QuorvaneStyle: the application's style, Fusion underneath with a few
// changes: 32-pixel tool-bar icons, 3-pixel dock separators, sloppy
// submenus, a list pop-up for the brush-shape combo box, and the textured
// base and left-aligned labels of the main window's tab bars (recognised by
// class name, so the style needs no link to the windows). The style sheets
// are applied over it.

#include <QProxyStyle>

class UI_QuorvaneStyle : public QProxyStyle
{
    Q_OBJECT

public:
    UI_QuorvaneStyle();

    // The size hint of a plain check box, measured on first use and kept
    // (a later change of fonts is not seen).
    static const QSize& CheckBoxSizeHint();
    // The 9 x 9 tree indicator of an item row of a tree view, 15 pixels in
    // from the view's right edge, for views that draw their own branches.
    static QRect BranchIndicatorRect(int right, int itemTop, int itemHeight);

    QRect itemPixmapRect(const QRect& rect, int flags, const QPixmap& pixmap) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
    // Fusion's own icons, read from their files only when first drawn or
    // measured: reading the first one asks every picture plug-in whether it
    // reads the file, which loads them all, and most (the hidden overflow
    // buttons of the menu and tool bars) are never drawn.
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;

private:
    void DrawMainWindowTabLabel(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
};
