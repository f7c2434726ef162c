#pragma once

// UI_QuorvaneStyle: the application's style, Fusion underneath with a few
// changes: 32-pixel tool-bar icons, 3-pixel dock separators, sloppy
// submenus, a list pop-up for the brush-shape combo box, and the textured
// base and left-aligned labels of the main window's tab bars (recognised by
// class name, so the style needs no link to the windows). The style sheets
// are applied over it, except the looks it draws itself (SkinLook).

#include <QColor>
#include <QProxyStyle>

class UI_QuorvaneStyle : public QProxyStyle
{
    Q_OBJECT

public:
    // What a skin's sheet may give that the style draws itself: the dock
    // separators' fill (and its colour under the mouse) and extent, and the
    // tool tips' colours, border and padding. A sheet made of these rules
    // only needs no application style sheet, which would put a style-sheet
    // style over every widget (about a sixth of a new project's making).
    struct SkinLook
    {
        QColor separator;
        QColor separatorHover;
        int separatorExtent = 3;
        QColor tipText;
        QColor tipBase;
        QColor tipBorder;
        int tipBorderWidth = 0;
        int tipPadding = -1; // -1: the base style's frame
    };

    UI_QuorvaneStyle();

    // Reads `sheet` into `look` when each of its rules is one the style
    // draws ("QToolTip", "QMainWindow::separator" and its ":hover", with
    // colours as "#rrggbb" or names and lengths in pixels); false, and
    // `look` untouched, for any other sheet.
    static bool ReadSkinLook(const QString& sheet, SkinLook& look);
    // The style in force for the application: this style, or the one under
    // the application's style sheet; null when the application uses another.
    static UI_QuorvaneStyle* OfApplication();
    // Takes the look and shows it on every window.
    void SetSkinLook(const SkinLook& look);
    const SkinLook& skinLook() const { return m_look; }

    // While one lives, the style asks for no widget animation. A main
    // window's layout makes an animation of each dock and tool bar it moves
    // whenever the style gives the animations a duration, even when it does
    // not animate (of zero length then): restoring a workspace places them
    // at once instead.
    class StillLayout
    {
    public:
        StillLayout();
        ~StillLayout();
        StillLayout(const StillLayout&) = delete;
        StillLayout& operator=(const StillLayout&) = delete;
    };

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
    SkinLook m_look;

    void DrawMainWindowTabLabel(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
};
