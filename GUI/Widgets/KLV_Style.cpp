/*
 * Paints widgets from images and colours loaded once at construction and measures them from the
 * same pieces, so sizes and drawing agree. Qt enters through the draw, rectangle and metric
 * overrides, which handle a few elements and pass the rest to QCommonStyle. drawFrame is the
 * shared painter behind frames, push buttons, tabs and the scroll bar groove. Scroll bar layout
 * runs from subControlRect to scrollBarRect, which builds on minHeight, minWidth, offset and
 * pixelMetric. The slider handle is not a frame piece but the image attribute "handle".
 */
#include "GUI/Widgets/KLV_Style.h"

#include "GUI/Widgets/KLV_WidgetBuilder_p.h"
#include "Service/UtilitiesSrv/UT_ImageFile.h"

#include <QAbstractSlider>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QStyleOption>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// Pieces are plain files; a device or pipe named by a style would block.
QImage imageFrom(const QString& path)
{
    // A null image measures 0 by 0, so a missing piece adds nothing to the size sums below and
    // drawInto skips it.
    return path.isEmpty() || !QFileInfo(path).isFile() ? QImage() : UT_ReadImageFile(path);
}

QColor colorFrom(const QString& name)
{
    // An invalid colour stands for "not set": drawFrame then leaves out the fill, push buttons
    // fall back to black text and selected tabs to the plain fill.
    return name.isNull() ? QColor() : QColor(name);
}

// Scales the whole image into the target; empty images are skipped.
void drawInto(QPainter* painter, const QImage& image, qreal x, qreal y, qreal w, qreal h)
{
    if (!image.isNull())
        painter->drawImage(QRectF(x, y, w, h), image, QRectF());
}

void drawInto(QPainter* painter, const QImage& image, const QRect& target)
{
    drawInto(painter, image, target.x(), target.y(), target.width(), target.height());
}

} // namespace

KLV_Style::KLV_Style(const QString& topLeft, const QString& top, const QString& topRight, const QString& left,
                     const QString& right, const QString& bottomLeft, const QString& bottom, const QString& bottomRight,
                     const QString& up, const QString& down, const QString& mask, const QString& fillColor,
                     const QString& fillColorAlt, const QString& textColor, const QString& textColorAlt, bool noFocus)
    : _topLeft(imageFrom(topLeft))
    , _top(imageFrom(top))
    , _topRight(imageFrom(topRight))
    , _left(imageFrom(left))
    , _right(imageFrom(right))
    , _bottomLeft(imageFrom(bottomLeft))
    , _bottom(imageFrom(bottom))
    , _bottomRight(imageFrom(bottomRight))
    , _up(imageFrom(up))
    , _down(imageFrom(down))
    , _mask(imageFrom(mask))
    , _fillColor(colorFrom(fillColor))
    , _fillColorAlt(colorFrom(fillColorAlt))
    , _textColor(colorFrom(textColor))
    , _textColorAlt(colorFrom(textColorAlt))
    , _noFocus(noFocus)
{}

// Copies the look only; the QCommonStyle base is constructed anew, because a QObject cannot be
// copied. `other` is read without a check and must not be null.
KLV_Style::KLV_Style(const KLV_Style* other)
    : _topLeft(other->_topLeft)
    , _top(other->_top)
    , _topRight(other->_topRight)
    , _left(other->_left)
    , _right(other->_right)
    , _bottomLeft(other->_bottomLeft)
    , _bottom(other->_bottom)
    , _bottomRight(other->_bottomRight)
    , _up(other->_up)
    , _down(other->_down)
    , _mask(other->_mask)
    , _fillColor(other->_fillColor)
    , _fillColorAlt(other->_fillColorAlt)
    , _textColor(other->_textColor)
    , _textColorAlt(other->_textColorAlt)
    , _noFocus(other->_noFocus)
    , _attributes(other->_attributes)
    , _imageAttributes(other->_imageAttributes)
{}

KLV_Style::~KLV_Style() = default;

QString KLV_Style::attribute(const QString& name, const QString& defaultValue) const
{
    return _attributes.value(name, defaultValue);
}

void KLV_Style::addAttribute(const QString& name, const QString& value)
{
    // Removing first lets a null value act as a delete. An empty but non-null value is stored, and
    // attribute() then returns it instead of the default.
    _attributes.remove(name);
    if (!value.isNull())
        _attributes.insert(name, value);
}

void KLV_Style::addImageAttribute(const QString& name, QPixmap* image)
{
    // Ownership is taken before any test, so an image that is not stored is deleted on return.
    std::unique_ptr<QPixmap> owned(image);
    // Unlike addAttribute, the first image of a name stays, so pointers handed out by
    // imageAttribute are not invalidated by a later add.
    if (owned && !_imageAttributes.contains(name))
        _imageAttributes.insert(name, std::shared_ptr<QPixmap>(std::move(owned)));
}

const QPixmap* KLV_Style::imageAttribute(const QString& name) const
{
    auto it = _imageAttributes.constFind(name);
    // The pointer still belongs to the style and lasts as long as some copy sharing the image
    // exists; callers must not delete it.
    return it == _imageAttributes.constEnd() ? nullptr : it->get();
}

int KLV_Style::minHeight(bool withMiddle) const
{
    // The taller of the left and right columns. With 8-high corners, a 20-high left edge and a
    // 14-high right edge, the columns are 36 and 30, giving 36.
    int result = std::max({0, _topLeft.height() + _left.height() + _bottomLeft.height(),
                           _topRight.height() + _right.height() + _bottomRight.height()});
    // The middle column holds only the top and bottom edges. If each is 20 high, the 36 above
    // becomes 40.
    if (withMiddle)
        result = std::max(result, _top.height() + _bottom.height());
    return result;
}

int KLV_Style::minWidth(bool withMiddle) const
{
    // The same rule by rows: the top and bottom rows count in full, and the middle row of left and
    // right edges only on request.
    int result = std::max({0, _topLeft.width() + _top.width() + _topRight.width(),
                           _bottomLeft.width() + _bottom.width() + _bottomRight.width()});
    if (withMiddle)
        result = std::max(result, _left.width() + _right.width());
    return result;
}

int KLV_Style::margin() const
{
    // One pixel less than the thicker of the left and top edges: 6 and 4 give 5. The 0 keeps a
    // style without these pieces from returning -1.
    return std::max({0, _left.width() - 1, _top.height() - 1});
}

int KLV_Style::offset() const
{
    // Text that is not a whole number also gives 0, as toInt returns 0 on failure. scrollBarRect
    // uses the result as the gap between the frame's ends and the arrows.
    return attribute(QStringLiteral("offset"), QStringLiteral("0")).toInt();
}

void KLV_Style::drawFrame(QPainter* painter, const QRect& r, const QColor& fill) const
{
    const int x1 = r.left();
    const int y1 = r.top();
    // QRect's right and bottom are the last pixels inside, hence the "+ 1" in the positions below.
    // For a left of 0 and a width of 100, x2 is 99, and a 10-wide right corner starts at 99 - 10 +
    // 1 = 90.
    const int x2 = r.right();
    const int y2 = r.bottom();
    const int W = r.width();
    const int H = r.height();

    // The centre is bounded by the edges, not the corners.
    if (fill.isValid())
        painter->fillRect(
            QRect(QPoint(x1 + _left.width(), y1 + _top.height()), QPoint(x2 - _right.width(), y2 - _bottom.height())),
            QBrush(fill));

    // Corners keep their own size and are painted after the fill, so they lie on top where the
    // fill reaches under them.
    drawInto(painter, _topLeft, x1, y1, _topLeft.width(), _topLeft.height());
    drawInto(painter, _topRight, x2 - _topRight.width() + 1, y1, _topRight.width(), _topRight.height());
    drawInto(painter, _bottomLeft, x1, y2 - _bottomLeft.height() + 1, _bottomLeft.width(), _bottomLeft.height());
    drawInto(painter, _bottomRight, x2 - _bottomRight.width() + 1, y2 - _bottomRight.height() + 1, _bottomRight.width(),
             _bottomRight.height());
    // Edges stretch along one direction only, to fill the space between their corners: a width of
    // 100 with two 10-wide corners leaves 80 for the top edge. A missing corner counts as 0, so
    // the edge then runs to the end.
    drawInto(painter, _top, x1 + _topLeft.width(), y1, W - _topLeft.width() - _topRight.width(), _top.height());
    drawInto(painter, _left, x1, y1 + _topLeft.height(), _left.width(), H - _topLeft.height() - _bottomLeft.height());
    drawInto(painter, _right, x2 - _right.width() + 1, y1 + _topRight.height(), _right.width(),
             H - _topRight.height() - _bottomRight.height());
    drawInto(painter, _bottom, x1 + _bottomLeft.width(), y2 - _bottom.height() + 1,
             W - _bottomLeft.width() - _bottomRight.width(), _bottom.height());
}

void KLV_Style::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const
{
    switch (element) {
    case PE_Frame:
    case PE_FrameFocusRect:
    case PE_FrameGroupBox: drawFrame(painter, option->rect, _fillColor); return;
    // Button panels paint nothing here; drawPushButton paints a push button's whole face itself.
    case PE_PanelButtonCommand:
    case PE_PanelButtonTool: return;
    default: QCommonStyle::drawPrimitive(element, option, painter, widget);
    }
}

void KLV_Style::drawPushButton(const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    // State_On makes a checked toggle button look held down, like one under the mouse button.
    const bool pressed = option->state & (State_Sunken | State_On);
    QRect r = option->rect;
    if (pressed)
        r.translate(pixelMetric(PM_ButtonShiftHorizontal, option, widget),
                    pixelMetric(PM_ButtonShiftVertical, option, widget));

    // The mask asks for the button's area to be cleared to the widget's
    // background first; without a widget there is no background to take.
    if (!_mask.isNull() && widget && !r.isEmpty()) {
        // Only the presence of the mask matters for buttons; its pixels are painted by drawSlider
        // alone.
        QPixmap background(r.size());
        background.fill(KLV_BackgroundOf(widget));
        drawItemPixmap(painter, r, Qt::AlignLeft, background);
    }

    // Painted after the background and before icon and text, which would otherwise be covered by
    // the fill.
    drawFrame(painter, r, _fillColor);

    QPalette palette = option->palette;
    // Setting all colour groups gives disabled and inactive buttons the same text colour.
    palette.setBrush(QPalette::All, QPalette::ButtonText,
                     QBrush(_textColor.isValid() ? _textColor : QColor(0, 0, 0, 255)));

    // An option of another type gives null, and then only the frame is painted.
    if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
        const bool enabled = option->state & State_Enabled;
        const QPixmap icon = button->icon.pixmap(button->iconSize, enabled ? QIcon::Normal : QIcon::Disabled,
                                                 pressed ? QIcon::On : QIcon::Off);
        if (!icon.isNull())
            drawItemPixmap(painter, r, Qt::AlignLeft, icon);
        // Icon and text share the shifted rectangle, so both move with the frame when pressed. The
        // text is centred on the whole button, not on the space beside the icon.
        drawItemText(painter, r, Qt::AlignCenter, palette, enabled, button->text, QPalette::ButtonText);
    }
}

void KLV_Style::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                            const QWidget* widget) const
{
    switch (element) {
    // Replaces the whole element, so the common style's separate steps for bevel, label and focus
    // rectangle do not run.
    case CE_PushButton: drawPushButton(option, painter, widget); return;
    case CE_TabBarTabShape: {
        const bool selected = option->state & State_Selected;
        drawFrame(painter, option->rect, selected && _fillColorAlt.isValid() ? _fillColorAlt : _fillColor);
        return;
    }
    default: QCommonStyle::drawControl(element, option, painter, widget);
    }
}

QRect KLV_Style::subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const
{
    return QCommonStyle::subElementRect(element, option, widget);
}

void KLV_Style::drawScrollBar(const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const
{
    // Composed off-screen at the widget's size and copied in one step.
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared even when no valid background colour
    // follows.
    image.fill(Qt::transparent);
    const QColor background = KLV_BackgroundOf(widget);
    if (background.isValid())
        image.fill(background);

    QPainter offscreen(&image);
    // Only the groove and the two arrows are painted; there is no thumb. The arrows come later so
    // that they lie over the groove's fill.
    drawFrame(&offscreen, subControlRect(CC_ScrollBar, option, SC_ScrollBarGroove, widget), _fillColor);
    if (!_up.isNull()) {
        QRect target = subControlRect(CC_ScrollBar, option, SC_ScrollBarSubLine, widget);
        // The active arrow moves 2 pixels right and down, on the off-screen image only; the
        // rectangle used for layout stays put.
        if (option->activeSubControls & SC_ScrollBarSubLine)
            target.translate(2, 2);
        drawInto(&offscreen, _up, target);
    }
    if (!_down.isNull()) {
        QRect target = subControlRect(CC_ScrollBar, option, SC_ScrollBarAddLine, widget);
        if (option->activeSubControls & SC_ScrollBarAddLine)
            target.translate(2, 2);
        drawInto(&offscreen, _down, target);
    }
    // The painter has to finish before its image is read by the next call.
    offscreen.end();
    painter->drawImage(QPoint(0, 0), image);
}

void KLV_Style::drawSlider(const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const
{
    // drawComplexControl has already checked this cast, so the result is used without a null test.
    const auto* slider = qobject_cast<const QAbstractSlider*>(widget);
    const QPixmap* handle = imageAttribute(QStringLiteral("handle"));
    // Without a handle image nothing is painted, not even the mask.
    if (!handle)
        return;

    const int range = slider->maximum() - slider->minimum();
    const bool noRange = range == 0;
    // Position of the value within the range, from 0 to 1: a value of 50 between 0 and 200 gives
    // 0.25. The zero range is split off to avoid dividing by zero.
    const double ratio = noRange ? 0.0 : double(slider->value() - slider->minimum()) / double(range);

    const QRect& r = option->rect;
    const int x1 = r.left();
    const int y1 = r.top();
    const int x2 = r.right();
    const int y2 = r.bottom();
    const int wh = handle->width();
    const int hh = handle->height();

    // For a slider the mask image is the track background, stretched over the whole rectangle.
    drawInto(painter, _mask, r);

    if (slider->orientation() == Qt::Horizontal) {
        // s and e are the handle's centre at the two ends of the track. With x from 0 to 99 and a
        // 10-wide handle, s is 5 and e is 94.
        const int s = int(x1 + 0.5 * wh);
        const int e = x2 - x1 - wh + s;
        // Turns the centre back into a left edge. With those numbers a ratio of 0.5 gives 5 + 90 *
        // 0.5 = 50, so left is 45; a ratio of 1 gives 90, and the handle ends exactly at pixel 99.
        const int left = int(int(s + (e - s + 1) * ratio) - 0.5 * wh);
        const int top = int((y2 - y1 + 1) * 0.5 - std::floor(hh / 2.0));
        painter->drawPixmap(left, top, *handle);
    } else {
        // The maximum of a vertical slider is at the top.
        const int s = int(y1 + 0.5 * hh);
        const int e = y2 - y1 - hh + s;
        const int left = int((x2 - x1 + 1) * 0.5 - std::floor(wh / 2.0));
        // A slider without a range keeps its handle at the track start.
        const double along = noRange ? 0.0 : 1.0 - ratio;
        // For y from 0 to 99 and a 10-high handle, a ratio of 0.25 gives along 0.75, a centre of
        // 72.5 cut to 72, and a top of 67. The maximum gives a top of 0.
        const int top = int(int(s + (e - s + 1) * along) - 0.5 * hh);
        painter->drawPixmap(left, top, *handle);
    }
}

void KLV_Style::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                   const QWidget* widget) const
{
    // The cast also rejects a null widget. The private helpers use the widget unchecked and rely
    // on the tests made here and in subControlRect.
    if (control == CC_ScrollBar && qobject_cast<const QScrollBar*>(widget)) {
        drawScrollBar(option, painter, widget);
        return;
    }
    if (control == CC_Slider && qobject_cast<const QAbstractSlider*>(widget)) {
        drawSlider(option, painter, widget);
        return;
    }
    QCommonStyle::drawComplexControl(control, option, painter, widget);
}

QRect KLV_Style::scrollBarRect(const QStyleOptionComplex* option, SubControl subControl, const QWidget* widget) const
{
    const bool vertical = static_cast<const QScrollBar*>(widget)->orientation() == Qt::Vertical;
    // L is the widget's length and N the frame's natural length. A longer widget does not stretch
    // the frame but centres it: L = 200 and N = 120 give len 120 and g 40. A shorter one squeezes
    // it to L, with g at 0.
    const int L = vertical ? widget->height() : widget->width();
    const int N = vertical ? minHeight(true) : minWidth(true);
    const int len = std::min(N, L);
    const int g = (L - len) / 2;
    const int T = pixelMetric(PM_ScrollBarExtent, option, widget);
    const int o = offset();

    switch (subControl) {
    case SC_ScrollBarAddLine:
        // The far arrow is placed back from the frame's end. With g 40, len 120, offset 4 and a
        // 16-high arrow, it starts at 140 and ends at 155, 4 pixels short of the frame's last
        // pixel, 159.
        return vertical ? QRect((T - _down.width()) / 2, g + len - o - _down.height(), _down.width(), _down.height())
                        : QRect(g + len - o - _down.width(), (T - _down.height()) / 2, _down.width(), _down.height());
    case SC_ScrollBarSubLine:
        // The near arrow mirrors this and starts at 40 + 4 = 44. Across the bar it is centred in
        // the thickness T: 16 wide in 20 gives x = 2.
        return vertical ? QRect((T - _up.width()) / 2, g + o, _up.width(), _up.height())
                        : QRect(g + o, (T - _up.height()) / 2, _up.width(), _up.height());
    case SC_ScrollBarGroove: return vertical ? QRect(0, g, T, len) : QRect(g, 0, len, T);
    // Thumb and page areas get a null rectangle.
    default: return QRect();
    }
}

QRect KLV_Style::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                                const QWidget* widget) const
{
    if (control == CC_ScrollBar && qobject_cast<const QScrollBar*>(widget))
        return scrollBarRect(option, subControl, widget);
    return QCommonStyle::subControlRect(control, option, subControl, widget);
}

int KLV_Style::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    switch (metric) {
    case PM_ButtonDefaultIndicator:
    case PM_DefaultFrameWidth: return 0;
    case PM_ButtonShiftHorizontal:
    // Read back by drawPushButton as the shift of a pressed button.
    case PM_ButtonShiftVertical: return 1;
    case PM_ScrollBarExtent:
        // Thickness is measured across the bar, so a horizontal one takes the frame's height and a
        // vertical one its width. Without a slider widget the orientation is unknown and the
        // common style's value applies.
        if (const auto* slider = qobject_cast<const QAbstractSlider*>(widget))
            return slider->orientation() == Qt::Horizontal ? minHeight(true) : minWidth(true);
        break;
    case PM_SliderLength:
        if (const QPixmap* handle = imageAttribute(QStringLiteral("handle")))
            return handle->width();
        break;
    default: break;
    }
    return QCommonStyle::pixelMetric(metric, option, widget);
}

QSize KLV_Style::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize,
                                  const QWidget* widget) const
{
    // A tab needs its contents plus the edges, but at least the room of its corner pieces. With
    // 6-wide side edges and a minimum width of 40, contents of 40 give 52, while contents of 10
    // give 22, raised to 40.
    if (type == CT_TabBarTab)
        return QSize(std::max(contentsSize.width() + _left.width() + _right.width(), minWidth(false)),
                     std::max(contentsSize.height() + _top.height() + _bottom.height(), minHeight(false)));
    return QCommonStyle::sizeFromContents(type, option, contentsSize, widget);
}

int KLV_Style::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                         QStyleHintReturn* returnData) const
{
    return QCommonStyle::styleHint(hint, option, widget, returnData);
}
