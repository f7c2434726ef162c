/*
 * Draws rectangles, lines, polygons, text, bitmaps and check boxes through the caller's QPainter,
 * and hands out palette colours as packed numbers. Local helpers convert colours, build fonts and
 * limit coordinates. ComputeTextDimensions() gives the size that both ElidedText() and DrawText()
 * work with, so a caller should pass the same point size and style to all three. Pens, brushes and
 * fonts set here stay on the painter after a call. The painter must not be null, while a null
 * widget falls back to the application's palette and style.
 */
#include "GUI/TimelineControls/TL_GraphicToolbox.h"

#include "GUI/TimelineControls/TL_BitmapQT.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

#include <algorithm>

namespace {

// Red sits in the lowest byte: 0x0094DD becomes red 221, green 148, blue 0.
QColor ToColor(unsigned long c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

unsigned long FromColor(const QColor& c)
{
    return (unsigned long)c.red() | ((unsigned long)c.green() << 8) | ((unsigned long)c.blue() << 16);
}

QPen LinePen(unsigned long c)
{
    return QPen(QBrush(ToColor(c)), 1);
}

QFont TextFont(QFont font, int pointSize, unsigned long style)
{
    // A size of 0 or less keeps the size the font came with, since Qt needs a positive point size.
    if (pointSize > 0)
        font.setPointSize(pointSize);
    font.setWeight(style & TL_GraphicToolbox::kBold ? 75 : 50);
    font.setItalic(style & TL_GraphicToolbox::kItalic);
    return font;
}

// The palette is read on each call, so a changed theme shows at the next paint.
unsigned long Role(const QWidget* widget, QPalette::ColorRole role)
{
    const QPalette palette = widget ? widget->palette() : QApplication::palette();
    return FromColor(palette.color(role));
}

int L(int v)
{
    return TL_GraphicToolbox::LimitCoordinate(v);
}

} // namespace

unsigned long TL_GraphicToolbox::GetTextColor() const
{
    return Role(m_widget, QPalette::Text);
}

unsigned long TL_GraphicToolbox::GetSelectedTextColor() const
{
    return Role(m_widget, QPalette::HighlightedText);
}

unsigned long TL_GraphicToolbox::GetSelectionColor() const
{
    return Role(m_widget, QPalette::Highlight);
}

unsigned long TL_GraphicToolbox::GetShadowColor() const
{
    return Role(m_widget, QPalette::Dark);
}

unsigned long TL_GraphicToolbox::GetDarkShadowColor() const
{
    return Role(m_widget, QPalette::Shadow);
}

unsigned long TL_GraphicToolbox::GetHilightColor() const
{
    return Role(m_widget, QPalette::Light);
}

unsigned long TL_GraphicToolbox::GetFaceColor() const
{
    return Role(m_widget, QPalette::Button);
}

// Each channel is tested before the subtraction because unsigned values would wrap below 0.
// 0x0094DD becomes 0x00549D: DD falls to 9D, 94 to 54, and 00 stays.
unsigned long TL_GraphicToolbox::CreateDarkerColor(unsigned long c)
{
    unsigned long out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const unsigned long channel = (c >> shift) & 0xFF;
        out |= (channel < 64 ? 0 : channel - 64) << shift;
    }
    return out;
}

unsigned long TL_GraphicToolbox::CreateLighterColor(unsigned long c)
{
    // Stopping at 255 keeps a bright channel from carrying into the next one: 0x0094DD becomes
    // 0x40D4FF.
    unsigned long out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const unsigned long channel = (c >> shift) & 0xFF;
        out |= (channel >= 192 ? 255 : channel + 64) << shift;
    }
    return out;
}

void TL_GraphicToolbox::DrawSolidRectangle(int x, int y, int width, int height, unsigned long colour)
{
    m_painter->fillRect(QRect(L(x), L(y), width, height), ToColor(colour));
}

void TL_GraphicToolbox::SetPixel(int x, int y, unsigned long colour)
{
    m_painter->fillRect(QRect(L(x), L(y), 1, 1), ToColor(colour));
}

void TL_GraphicToolbox::DrawLine(int x1, int y1, int x2, int y2, unsigned long colour, int /*unused*/)
{
    x1 = L(x1);
    y1 = L(y1);
    x2 = L(x2);
    y2 = L(y2);
    // Rows and columns are filled, end points included: a track draws
    // thousands of them a repaint, and a pen costs more than the pixels.
    if (y1 == y2 || x1 == x2) {
        // A QRect made from two points includes both corners and needs them in order, hence min
        // and max. A line from (5, 3) to (2, 3) fills the four pixels from 2 to 5.
        m_painter->fillRect(QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2))),
                            ToColor(colour));
        return;
    }
    m_painter->setPen(LinePen(colour));
    m_painter->drawLine(x1, y1, x2, y2);
}

// The path is left open: the fill closes it by itself, but the pen does not draw the closing side.
// A caller who wants that side outlined repeats the first point at the end.
void TL_GraphicToolbox::DrawSolidPolygon(int (*points)[2], int count, unsigned long colour)
{
    m_painter->setPen(LinePen(colour));
    m_painter->setBrush(QBrush(ToColor(colour)));
    QPainterPath path;
    for (int i = 0; i < count; ++i) {
        const QPointF p(L(points[i][0]), L(points[i][1]));
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    m_painter->drawPath(path);
}

void TL_GraphicToolbox::DrawBitmap(int x, int y, const TL_Bitmap& bitmap)
{
    // A bitmap with no implementation, or with one of another kind, fails the cast and is skipped.
    const auto* qt = dynamic_cast<const TL_BitmapQT*>(bitmap.GetImplementation());
    if (!qt)
        return;
    const QPixmap pixmap = qt->GetPixmap();
    if (!pixmap.isNull())
        m_painter->drawPixmap(L(x), L(y), pixmap);
}

void TL_GraphicToolbox::DrawInvertTracker(int x, int y, int width, int height)
{
    // The pattern brush paints about half of the pixels and leaves the others as they were, so
    // what lies below shows through.
    m_painter->fillRect(QRect(L(x), L(y), width, height), QBrush(Qt::black, Qt::Dense4Pattern));
}

void TL_GraphicToolbox::DrawCheckBox(int x, int y, int width, int height, bool enabled, bool checked)
{
    QStyleOptionButton option;
    option.rect = QRect(x, y, width, height);
    // The style reads the mark from State_On or State_Off, so one of the two is set in either
    // case.
    option.state = (enabled ? QStyle::State_Enabled : QStyle::State_None) | (checked ? QStyle::State_On
                                                                                       : QStyle::State_Off);
    QStyle* style = m_widget ? m_widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_CheckBox, &option, m_painter, nullptr);
}

void TL_GraphicToolbox::ComputeTextDimensions(int pointSize, const UT_String& text, int& width, int& height,
                                              unsigned long style)
{
    // Measured in the application's font, as a static method has no painter. DrawText() starts
    // from the painter's font, so the size fits as long as both have the same family.
    const QFont font = TextFont(QApplication::font(), pointSize, style);
    QString measured = text.ToQString();
    if (style & kItalic)
        measured += QLatin1Char(' ');
    const QRect box = QFontMetrics(font).boundingRect(measured);
    width = box.width();
    height = box.height();
}

UT_String TL_GraphicToolbox::ElidedText(int pointSize, const UT_String& text, int maxWidth, unsigned long style)
{
    int width = 0;
    int height = 0;
    ComputeTextDimensions(pointSize, text, width, height, style);
    if (width <= maxWidth)
        return text;
    // Reached when the text is too wide. With maxWidth 100 and a blank of 4 pixels, italic text
    // gets 96. A crowded row can pass a negative maxWidth, which is raised to 0.
    const QFontMetrics metrics(TextFont(QApplication::font(), pointSize, style));
    // Italic names are measured with a trailing blank: keep room for it.
    const int room = std::max(0, maxWidth - (style & kItalic ? metrics.horizontalAdvance(QLatin1Char(' ')) : 0));
    return UT_String(metrics.elidedText(text.ToQString(), Qt::ElideRight, room));
}

void TL_GraphicToolbox::DrawText(int x, int y, int pointSize, const UT_String& text, unsigned long colour,
                                 unsigned long style)
{
    int width = 0;
    int height = 0;
    ComputeTextDimensions(pointSize, text, width, height, style);
    m_painter->setFont(TextFont(m_painter->font(), pointSize, style));
    m_painter->setPen(LinePen(colour));
    // TextDontClip lets strokes that lean out of the measured box be drawn whole.
    m_painter->drawText(QRect(L(x), L(y), width, height),
                        Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, text.ToQString());
}

void TL_GraphicToolbox::DrawBox(int x, int y, int width, int height, unsigned long topLeftColour,
                                unsigned long fillColour, unsigned long bottomRightColour, bool leftEdge,
                                bool rightEdge, bool solidTop, bool solidBottom, int tickStep)
{
    x = L(x);
    y = L(y);
    if (width < 3 || height < 3)
        return;
    // The last column and row inside the box: x 10 and width 5 give 14. They are limited again
    // because adding the size can leave the coordinate range.
    const int x2 = L(x + width - 1);
    const int y2 = L(y + height - 1);
    // The fill goes first and the edges over it. The top row follows the side columns and the
    // bottom row comes last, so with solid edges the top corners take the first colour and the
    // bottom corners the second.
    m_painter->fillRect(QRect(x, y, width, height), ToColor(fillColour));

    const QColor topLeft = ToColor(topLeftColour);
    const QColor bottomRight = ToColor(bottomRightColour);
    // The solid edges and the ticks are filled rows and columns.
    if (leftEdge)
        m_painter->fillRect(QRect(x, y, 1, y2 - y + 1), topLeft);
    if (rightEdge)
        m_painter->fillRect(QRect(x2, y, 1, y2 - y + 1), bottomRight);
    if (solidTop) {
        m_painter->fillRect(QRect(x, y, x2 - x + 1, 1), topLeft);
    } else {
        QPen top(topLeft);
        top.setStyle(Qt::DashLine);
        m_painter->setPen(top);
        m_painter->drawLine(x, y, x2, y);
    }
    if (solidBottom) {
        m_painter->fillRect(QRect(x, y2, x2 - x + 1, 1), bottomRight);
    } else {
        QPen bottom(bottomRight);
        bottom.setStyle(Qt::DashLine);
        m_painter->setPen(bottom);
        m_painter->drawLine(x, y2, x2, y2);
    }

    if (tickStep == 0)
        return;
    // With width 40, step 10 and a left edge, n is 4 and ticks stand at x + 10, 20 and 30. Without
    // a left edge the box goes on from an earlier cell, so x itself gets a tick too.
    const int n = width / tickStep;
    for (int k = leftEdge ? 1 : 0; k < n; ++k) {
        const int xt = x + k * tickStep;
        // A box may start left of the painter's origin; ticks at column 0 or before are left out.
        if (xt <= 0)
            continue;
        m_painter->fillRect(QRect(xt, y2 - 2, 1, 3), bottomRight);
    }
}
