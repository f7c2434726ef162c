/*
 * Paints with KLV_Style into white images and reads single pixels back to see which piece landed
 * where. Every frame piece has a colour of its own, so one pixel is enough to name the piece that
 * covered it, and a pixel that is still white was not painted. The tests make styles through the
 * fixture's helpers or the long constructor, describe the control in a style option, draw, and
 * then compare. Sizes, sub-control rectangles and the storing of attributes are checked by direct
 * calls.
 */
#include "GUI/Widgets/KLV_Style.h"
#include "GUI/Widgets/tests/WidgetsTestSupport.h"

#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QSlider>
#include <QStyleOption>

#include <memory>

namespace {

const QColor kTopLeft(200, 0, 0);
const QColor kTop(0, 200, 0);
const QColor kTopRight(0, 0, 200);
const QColor kLeft(200, 200, 0);
const QColor kRight(0, 200, 200);
const QColor kBottomLeft(200, 0, 200);
const QColor kBottom(100, 50, 0);
const QColor kBottomRight(0, 50, 100);
// The same grey as "#5a5a5a", since 0x5a is 90. The helpers pass the text form to the style and
// the tests compare with this one, so both must change together.
const QColor kFill(90, 90, 90);
const QColor kPaper(255, 255, 255);

// Gives the tests picture files and styles built from them. In the constructor's arguments the
// eight frame pieces come first, then the two arrows, the groove, the fill, the alternate fill and
// the text colour. An empty string leaves the part out.
class KLV_StyleTest : public WidgetsTest
{
protected:
    // The style takes file names, not pixmaps, so each piece is written out first. The file is
    // named after the piece: using a name twice in one test overwrites the earlier picture.
    QString piece(const char* name, const QColor& color, int width, int height)
    {
        const QString path = file(QString::fromLatin1(name) + QStringLiteral(".png"));
        WritePng(path, color, width, height);
        return path;
    }

    // Corners 3x2 / 4x2 at the top and 3x5 / 4x5 at the bottom, edges 2 and 5 thick.
    std::unique_ptr<KLV_Style> framed(const QString& fill = QStringLiteral("#5a5a5a"))
    {
        return std::make_unique<KLV_Style>(piece("tl", kTopLeft, 3, 2), piece("t", kTop, 1, 2),
                                           piece("tr", kTopRight, 4, 2), piece("l", kLeft, 3, 1),
                                           piece("r", kRight, 4, 1), piece("bl", kBottomLeft, 3, 5),
                                           piece("b", kBottom, 1, 5), piece("br", kBottomRight, 4, 5), QString(),
                                           QString(), QString(), fill, QString(), QString(), QString(), false);
    }

    // No frame pieces unless a top-left one is given, so what is drawn comes from the fill, the
    // text or that single picture.
    static std::unique_ptr<KLV_Style> bare(const QString& fill, const QString& text = QString(),
                                           const QString& topLeft = QString())
    {
        return std::make_unique<KLV_Style>(topLeft, QString(), QString(), QString(), QString(), QString(), QString(),
                                           QString(), QString(), QString(), QString(), fill, QString(), text, QString(),
                                           false);
    }

    static QImage paper(int width, int height)
    {
        QImage image(width, height, QImage::Format_ARGB32);
        image.fill(kPaper);
        return image;
    }
};

QColor at(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y);
}

} // namespace

TEST_F(KLV_StyleTest, frame_pieces_land_at_the_corners_and_edges_and_the_fill_between_the_edges)
{
    auto style = framed();
    QImage image = paper(20, 15);
    {
        // The block ends the painter before the pixels are read. The other drawing blocks here do
        // the same.
        QPainter painter(&image);
        style->drawFrame(&painter, QRect(0, 0, 20, 15), kFill);
    }
    // The points sit on the borders between pieces. In a 20x15 frame the right pieces, 4 wide,
    // start at x = 16, and the bottom ones, 5 high, at y = 10. The fill therefore covers x from 3
    // to 15 and y from 2 to 9, and its first and last pixel are both checked.
    const struct
    {
        const char* what;
        int x;
        int y;
        QColor color;
    } cases[] = {
        {"top-left corner at its natural size", 2, 1, kTopLeft},
        {"top-right corner against the right edge", 16, 0, kTopRight},
        {"bottom-left corner against the bottom", 0, 10, kBottomLeft},
        {"bottom-right corner", 19, 14, kBottomRight},
        {"top edge stretched between the corners", 10, 1, kTop},
        {"left edge stretched between the corners", 1, 5, kLeft},
        {"right edge", 18, 9, kRight},
        {"bottom edge", 10, 10, kBottom},
        {"fill starts inside the left and top edges", 3, 2, kFill},
        {"fill ends inside the right and bottom edges", 15, 9, kFill},
    };
    for (const auto& c : cases)
        EXPECT_EQ(at(image, c.x, c.y), c.color) << c.what;

    // The height is the sum of the top piece, the left edge and the bottom piece, 8 in all. The
    // width asked for with true is 8 and not 3 + 4 = 7, although the left pieces are only 3 wide.
    // The margin of 2 equals the thinnest side, the top.
    EXPECT_EQ(style->minHeight(false), 2 + 1 + 5);
    EXPECT_EQ(style->minWidth(true), 4 + 4);
    EXPECT_EQ(style->margin(), 2);
}

TEST_F(KLV_StyleTest, without_images_the_frame_is_the_bare_fill_and_an_invalid_fill_leaves_the_centre_as_it_was)
{
    auto style = bare(QStringLiteral("#5a5a5a"));
    EXPECT_EQ(style->minHeight(true), 0);
    EXPECT_EQ(style->minWidth(true), 0);
    EXPECT_EQ(style->margin(), 0);
    QImage image = paper(10, 10);
    {
        QPainter painter(&image);
        style->drawFrame(&painter, QRect(0, 0, 10, 10), style->fillColor());
    }
    // With no edges to leave room for, the fill reaches the outermost pixels at both ends.
    EXPECT_EQ(at(image, 0, 0), kFill);
    EXPECT_EQ(at(image, 9, 9), kFill);

    // A null fill text overrides the helper's default and gives an invalid colour. Only the centre
    // is then skipped: the corner is still drawn, which the last check of this test confirms.
    auto unfilled = framed(QString());
    EXPECT_FALSE(unfilled->fillColor().isValid());
    QImage second = paper(20, 15);
    {
        QPainter painter(&second);
        unfilled->drawFrame(&painter, QRect(0, 0, 20, 15), unfilled->fillColor());
    }
    EXPECT_EQ(at(second, 10, 5), kPaper);
    EXPECT_EQ(at(second, 1, 1), kTopLeft);
}

TEST_F(KLV_StyleTest, a_pressed_push_button_is_drawn_one_pixel_right_and_down)
{
    // A picture of a single pixel makes the shift visible: it covers (0, 0) when released and (1,
    // 1) when pressed, and leaves (0, 0) white.
    auto style = bare(QString(), QString(), piece("dot", kTopLeft, 1, 1));
    QStyleOptionButton option;
    option.rect = QRect(0, 0, 20, 10);
    option.state = QStyle::State_Enabled;
    QImage released = paper(20, 10);
    {
        QPainter painter(&released);
        style->drawControl(QStyle::CE_PushButton, &option, &painter);
    }
    // The flag is added to the state, so the button stays enabled and being pressed is the only
    // difference between the two images.
    option.state |= QStyle::State_Sunken;
    QImage pressed = paper(20, 10);
    {
        QPainter painter(&pressed);
        style->drawControl(QStyle::CE_PushButton, &option, &painter);
    }
    EXPECT_EQ(at(released, 0, 0), kTopLeft);
    EXPECT_EQ(at(pressed, 0, 0), kPaper);
    EXPECT_EQ(at(pressed, 1, 1), kTopLeft);
}

TEST_F(KLV_StyleTest, push_button_text_is_black_unless_the_style_has_a_text_colour)
{
    // Counts the pixels that match a colour exactly. Smoothed glyph edges are blends and do not
    // match, so the text is large and bold to leave solid areas well above the limit of 20.
    auto countColour = [](KLV_Style& style, const QColor& wanted) {
        QStyleOptionButton option;
        option.rect = QRect(0, 0, 120, 60);
        option.state = QStyle::State_Enabled;
        option.text = QStringLiteral("MMMM");
        // Green appears in no expectation: it is there so that text drawn in the palette's colour
        // would fail the count for black.
        option.palette.setColor(QPalette::ButtonText, Qt::green);
        QImage image = paper(120, 60);
        QPainter painter(&image);
        QFont font = painter.font();
        font.setPixelSize(40);
        font.setBold(true);
        painter.setFont(font);
        style.drawControl(QStyle::CE_PushButton, &option, &painter);
        // Here the image is read in the same scope, so the painter has to be ended by hand.
        painter.end();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixelColor(x, y) == wanted;
        return count;
    };
    auto plain = bare(QString());
    EXPECT_GT(countColour(*plain, QColor(0, 0, 0)), 20);
    auto red = bare(QString(), QStringLiteral("#ff0000"));
    EXPECT_GT(countColour(*red, QColor(255, 0, 0)), 20);
    // No black at all means the text is drawn once in the style's colour and not over a black
    // copy.
    EXPECT_EQ(countColour(*red, QColor(0, 0, 0)), 0);
}

TEST_F(KLV_StyleTest, a_slider_without_a_handle_draws_nothing_not_even_its_groove)
{
    // Only the groove is given, the eleventh argument. Its picture has the size of the whole
    // slider, so if it were drawn the image would differ everywhere.
    auto style = std::make_unique<KLV_Style>(QString(), QString(), QString(), QString(), QString(), QString(),
                                             QString(), QString(), QString(), QString(), piece("groove", kFill, 50, 10),
                                             QString(), QString(), QString(), QString(), false);
    QSlider slider(Qt::Horizontal);
    QStyleOptionSlider option;
    option.initFrom(&slider);
    option.rect = QRect(0, 0, 50, 10);
    QImage image = paper(50, 10);
    {
        QPainter painter(&image);
        style->drawComplexControl(QStyle::CC_Slider, &option, &painter, &slider);
    }
    EXPECT_EQ(image, paper(50, 10));
}

TEST_F(KLV_StyleTest, slider_handles_sit_at_their_value_with_a_vertical_minimum_at_the_bottom)
{
    const QColor handleColor(10, 20, 30);
    const struct
    {
        const char* what;
        Qt::Orientation orientation;
        int minimum;
        int maximum;
        int value;
        // Where the handle's first pixel must lie. The handle is 4x4 on a track 50 long and 10
        // thick: across, it is centred at (10 - 4) / 2 = 3, and along, it travels 50 - 4 = 46
        // pixels. A vertical slider counts from the bottom, so its minimum is at y = 46. With
        // minimum and maximum equal there is no span to divide by, and the handle stays at 0 in
        // both directions.
        QPoint handleTopLeft;
    } cases[] = {
        {"vertical at its minimum: bottom end", Qt::Vertical, 0, 10, 0, {3, 46}},
        {"vertical at its maximum: top end", Qt::Vertical, 0, 10, 10, {3, 0}},
        {"horizontal at its minimum: left end", Qt::Horizontal, 0, 10, 0, {0, 3}},
        {"horizontal at its maximum: right end", Qt::Horizontal, 0, 10, 10, {46, 3}},
        {"no range: at the track start", Qt::Horizontal, 5, 5, 5, {0, 3}},
        {"no range, vertical: at the track start", Qt::Vertical, 5, 5, 5, {3, 0}},
    };
    for (const auto& c : cases) {
        auto style = bare(QString());
        QPixmap* handle = new QPixmap(4, 4);
        handle->fill(handleColor);
        // The pixmap is handed over as a raw pointer and the test never deletes it: from here on
        // it belongs to the style.
        style->addImageAttribute(QStringLiteral("handle"), handle);
        QSlider slider(c.orientation);
        slider.setRange(c.minimum, c.maximum);
        slider.setValue(c.value);
        QStyleOptionSlider option;
        // initFrom fills only the general part of the option, not the range, value or orientation.
        // The expected positions can therefore only come from the slider passed along with it.
        option.initFrom(&slider);
        option.rect = c.orientation == Qt::Vertical ? QRect(0, 0, 10, 50) : QRect(0, 0, 50, 10);
        QImage image = paper(option.rect.width(), option.rect.height());
        {
            QPainter painter(&image);
            style->drawComplexControl(QStyle::CC_Slider, &option, &painter, &slider);
        }
        const QPoint p = c.handleTopLeft;
        EXPECT_EQ(at(image, p.x(), p.y()), handleColor) << c.what;
        EXPECT_EQ(at(image, p.x() + 3, p.y() + 3), handleColor) << c.what;
        // Looks at the pixel next to the handle, to prove that it ends there. At the right end x +
        // 4 would be 50, outside the image, so the pixel before the handle, at 45, is taken
        // instead.
        EXPECT_EQ(at(image, p.x() + 4 < image.width() ? p.x() + 4 : p.x() - 1, p.y()), kPaper) << c.what;
        EXPECT_EQ(style->pixelMetric(QStyle::PM_SliderLength, nullptr, &slider), 4) << c.what;
    }
}

TEST_F(KLV_StyleTest, a_scroll_bar_longer_than_its_images_centres_its_groove_and_a_shorter_one_uses_its_length)
{
    // Two side pieces of 6x20 make a bar 12 wide whose pictures are 20 long; the arrows are 4x4.
    KLV_Style style(QString(), QString(), QString(), piece("l", kLeft, 6, 20), piece("r", kRight, 6, 20), QString(),
                    QString(), QString(), piece("up", kTopLeft, 4, 4), piece("down", kTopRight, 4, 4), QString(),
                    QString(), QString(), QString(), QString(), false);
    style.addAttribute(QStringLiteral("offset"), QStringLiteral("2"));
    QScrollBar bar(Qt::Vertical);
    bar.resize(12, 100);
    EXPECT_EQ(style.pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &bar), 12);
    QStyleOptionSlider option;
    option.initFrom(&bar);
    // Set by hand because initFrom leaves it at its default, horizontal.
    option.orientation = Qt::Vertical;

    // The 20 pixels of picture are centred in 100, so the groove starts at (100 - 20) / 2 = 40.
    // The arrows are centred across at (12 - 4) / 2 = 4 and kept 2 pixels, the offset attribute,
    // from the groove's ends: the upper at 40 + 2 = 42, the lower at 60 - 2 - 4 = 54.
    EXPECT_EQ(style.subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, &bar),
              QRect(0, 40, 12, 20));
    EXPECT_EQ(style.subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSubLine, &bar),
              QRect(4, 42, 4, 4));
    EXPECT_EQ(style.subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarAddLine, &bar),
              QRect(4, 54, 4, 4));
    // This bar offers arrows only. The slider's rectangle is null, so there is nothing to drag.
    EXPECT_TRUE(style.subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, &bar).isNull());

    option.activeSubControls = QStyle::SC_ScrollBarSubLine;
    QImage image = paper(12, 100);
    {
        QPainter painter(&image);
        style.drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, &bar);
    }
    EXPECT_EQ(at(image, 2, 50), kLeft);
    EXPECT_EQ(at(image, 9, 41), kRight);
    EXPECT_EQ(at(image, 2, 30), bar.palette().color(bar.backgroundRole())) << "the margins show the background";
    EXPECT_EQ(at(image, 6, 44), kTopLeft) << "the pressed arrow moves by (2, 2)";
    EXPECT_EQ(at(image, 5, 55), kTopRight);

    // The option still holds the old rectangle of 12x100. The answer follows the bar's new length
    // of 10, so the widget's size counts and not the option's.
    bar.resize(12, 10);
    EXPECT_EQ(style.subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, &bar),
              QRect(0, 0, 12, 10));
    // Asked without the widget, the common style answers.
    option.rect = QRect(0, 0, 12, 100);
    EXPECT_FALSE(style.subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, nullptr).isNull());
}

TEST_F(KLV_StyleTest, tabs_use_the_alternate_fill_when_selected_and_grow_by_the_edges)
{
    KLV_Style style(QString(), QString(), QString(), piece("l", kLeft, 3, 1), piece("r", kRight, 4, 1), QString(),
                    QString(), QString(), QString(), QString(), QString(), QStringLiteral("#5a5a5a"),
                    QStringLiteral("#00ff00"), QString(), QString(), false);
    QStyleOptionTab option;
    option.rect = QRect(0, 0, 20, 10);
    option.state = QStyle::State_Selected;
    QImage image = paper(20, 10);
    {
        QPainter painter(&image);
        style.drawControl(QStyle::CE_TabBarTabShape, &option, &painter);
    }
    EXPECT_EQ(at(image, 10, 5), QColor(0, 255, 0));
    // The side pieces add 3 + 4 to the width of 30. The height stays at 12, as there are no top or
    // bottom pieces.
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_TabBarTab, &option, QSize(30, 12)), QSize(37, 12));
}

TEST_F(KLV_StyleTest, a_repeated_image_attribute_keeps_the_first_and_copies_share_them)
{
    auto style = bare(QString());
    auto* first = new QPixmap(2, 2);
    style->addImageAttribute(QStringLiteral("handle"), first);
    // The second pixmap is refused, and the pointer check below shows that the first is still the
    // one stored. This test does not free the refused one either.
    style->addImageAttribute(QStringLiteral("handle"), new QPixmap(5, 5));
    EXPECT_EQ(style->imageAttribute(QStringLiteral("handle")), first);

    // Text that is not a number counts as an offset of 0, even with a digit in it.
    style->addAttribute(QStringLiteral("offset"), QStringLiteral("x7"));
    EXPECT_EQ(style->offset(), 0);
    // Text attributes behave the other way round from pictures: the later value replaces the
    // earlier. A null value then reads as absent, so the default comes back and not "x7".
    style->addAttribute(QStringLiteral("offset"), QString());
    EXPECT_EQ(style->attribute(QStringLiteral("offset"), QStringLiteral("none")), QStringLiteral("none"));

    auto copy = std::make_unique<KLV_Style>(style.get());
    // The original is destroyed before the copy is used, so the copy must hold a share in the
    // pixmap and not just its address.
    style.reset();
    ASSERT_EQ(copy->imageAttribute(QStringLiteral("handle")), first);
    EXPECT_EQ(copy->imageAttribute(QStringLiteral("handle"))->size(), QSize(2, 2));
}
