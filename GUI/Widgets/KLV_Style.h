#pragma once

// KLV_Style: a widget style that paints frames, push buttons, tabs, scroll
// bars and sliders from pieces cut like a picture frame (four corners, four
// edges), two arrows, a mask image and a few colours. Everything it does not
// draw itself is the common style's. Built by the style factory from one
// "style" element of the style file.

#include <QColor>
#include <QCommonStyle>
#include <QImage>
#include <QMap>
#include <QString>

#include <memory>

class QPixmap;

class KLV_Style : public QCommonStyle
{
public:
    // Image paths of the eight frame pieces, the two arrows and the mask;
    // colour names of fill, alternate fill, text and alternate text (a null
    // string gives an invalid colour); the no-focus flag.
    KLV_Style(const QString& topLeft, const QString& top, const QString& topRight, const QString& left,
              const QString& right, const QString& bottomLeft, const QString& bottom, const QString& bottomRight,
              const QString& up, const QString& down, const QString& mask, const QString& fillColor,
              const QString& fillColorAlt, const QString& textColor, const QString& textColorAlt, bool noFocus);
    // A copy; the image attributes are shared with `other`, not duplicated.
    explicit KLV_Style(const KLV_Style* other);
    ~KLV_Style() override;

    QString attribute(const QString& name, const QString& defaultValue) const;
    // Replaces the text attribute; a null value only removes it.
    void addAttribute(const QString& name, const QString& value);
    // Takes ownership of `image`; a name already present keeps its image.
    void addImageAttribute(const QString& name, QPixmap* image);
    // The image attribute of that name, or null.
    const QPixmap* imageAttribute(const QString& name) const;

    int minHeight(bool withMiddle) const;
    int minWidth(bool withMiddle) const;
    int margin() const;
    int offset() const;

    // Paints the nine-piece frame over r; an invalid fill leaves the centre as it was.
    void drawFrame(QPainter* painter, const QRect& r, const QColor& fill) const;

    const QColor& fillColor() const { return _fillColor; }
    const QColor& fillColorAlt() const { return _fillColorAlt; }
    const QColor& textColor() const { return _textColor; }
    const QColor& textColorAlt() const { return _textColorAlt; }
    bool noFocus() const { return _noFocus; }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    QRect subElementRect(SubElement element, const QStyleOption* option,
                         const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                         const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize,
                           const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;

private:
    void drawPushButton(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
    void drawScrollBar(const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const;
    void drawSlider(const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const;
    QRect scrollBarRect(const QStyleOptionComplex* option, SubControl subControl, const QWidget* widget) const;

    QImage _topLeft;
    QImage _top;
    QImage _topRight;
    QImage _left;
    QImage _right;
    QImage _bottomLeft;
    QImage _bottom;
    QImage _bottomRight;
    QImage _up;
    QImage _down;
    QImage _mask;
    QColor _fillColor;
    QColor _fillColorAlt;
    QColor _textColor;
    QColor _textColorAlt;
    bool _noFocus = false;
    QMap<QString, QString> _attributes;
    QMap<QString, std::shared_ptr<QPixmap>> _imageAttributes;
};
