// The preview: where a frame shows, when frames are ignored, what the
// filters and the onion skin make of it, and the grey of no picture.

#include "GUI/Acquisition/IA_PreviewWidget.h"

#include <QApplication>
#include <QMenu>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Green key on the left half, red on the right.
QImage Frame(int width, int height)
{
    // Qt's qRgb gives full opacity, so a transparent pixel in a result can only come from the
    // keying. At a width of 64, columns 0 to 31 are green and 32 to 63 red.
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, x < width / 2 ? qRgb(0, 255, 0) : qRgb(255, 0, 0));
    return image;
}

struct Preview
{
    Preview()
        : widget(nullptr, "Preview")
    {
        // The expected positions and sizes in the tests are worked out for this size.
        widget.resize(640, 480);
    }
    // grab() draws the widget at once, without a window on screen. Tests call it before reading
    // the filtered frame or the display position, so that these reflect the latest settings.
    QImage Shown()
    {
        return widget.grab().toImage();
    }
    IA_PreviewWidget widget;
};

} // namespace

TEST(Preview, frames_fit_the_widget_and_are_keyed_at_most_at_display_size)
{
    struct Case
    {
        QSize frame, displayed;
        QPoint at;
    } cases[] = {{{1280, 720}, {640, 360}, {0, 60}}, {{320, 240}, {640, 480}, {0, 0}}};
    for (const Case& c : cases) {
        Preview preview;
        preview.widget.setColorSpace(IMA_Filters::eChromaRGB);
        preview.widget.setChromaKeyColor(QColor(0, 255, 0));
        preview.widget.setImage(Frame(c.frame.width(), c.frame.height()));
        preview.Shown();
        EXPECT_EQ(preview.widget.DisplaySize(), c.displayed) << c.frame.width();
        EXPECT_EQ(preview.widget.DisplayPosition(), c.at) << c.frame.width();
        const QImage filtered = preview.widget.FilteredFrame();
        EXPECT_EQ(filtered.size(), c.displayed) << c.frame.width();
        // Column 10 lies in the green half and is cut out; ten columns from the right edge is red
        // and stays opaque.
        EXPECT_EQ(qAlpha(filtered.pixel(10, 10)), 0) << "the key is cut out";
        EXPECT_EQ(qAlpha(filtered.pixel(c.displayed.width() - 10, 10)), 255);
    }
}

TEST(Preview, frames_wait_while_capturing_or_while_a_list_is_open)
{
    Preview preview;
    preview.widget.setImage(Frame(64, 48));
    const QImage first = preview.widget.Frame();
    // Invoked by name, as a signal connected to the slot would be.
    QMetaObject::invokeMethod(&preview.widget, "captureBegin");
    preview.widget.setImage(Frame(32, 24));
    EXPECT_EQ(preview.widget.Frame(), first) << "during a capture";
    QMetaObject::invokeMethod(&preview.widget, "captureEnd");

    QMenu list;
    list.addAction(QStringLiteral("An item"));
    list.popup(QPoint(0, 0));
    // Makes sure the popup really counts as open; otherwise the next check would test nothing.
    ASSERT_EQ(QApplication::activePopupWidget(), &list);
    preview.widget.setImage(Frame(32, 24));
    // Still the first frame even though the capture is over, so a frame that came during it was
    // dropped and not kept for later.
    EXPECT_EQ(preview.widget.Frame(), first) << "while a popup is open";
    list.close();
    preview.widget.setImage(Frame(32, 24));
    EXPECT_EQ(preview.widget.Frame().size(), QSize(32, 24));
}

TEST(Preview, no_keying_shows_and_captures_the_frame_as_it_is)
{
    Preview preview;
    const QImage frame = Frame(640, 480);
    preview.widget.setImage(frame);
    const QImage shown = preview.Shown();
    EXPECT_EQ(shown.pixel(10, 10), qRgb(0, 255, 0));
    EXPECT_EQ(shown.pixel(630, 470), qRgb(255, 0, 0));
    const QImage captured = preview.widget.FilterCapturedImage(frame);
    EXPECT_EQ(captured, frame);
    // QImage shares its data between copies, so equal pictures could have the same address; a
    // different address shows that the pixels were duplicated.
    EXPECT_NE(captured.constBits(), frame.constBits()) << "a copy";

    // Keyed captures are cut out at full size, without the checkerboard.
    preview.widget.setColorSpace(IMA_Filters::eChromaRGB);
    preview.widget.setChromaKeyColor(QColor(0, 255, 0));
    const QImage keyed = preview.widget.FilterCapturedImage(Frame(1280, 720));
    EXPECT_EQ(keyed.size(), QSize(1280, 720));
    EXPECT_EQ(qAlpha(keyed.pixel(10, 10)), 0);
}

TEST(Preview, the_onion_skin_blends_only_a_picture_that_exists)
{
    Preview preview;
    preview.widget.setImage(Frame(640, 480));
    preview.widget.setShowOnionSkin(true);
    // A null image with the onion skin switched on: the frame must come through unblended, not
    // darkened by an empty reference.
    preview.widget.setBackgroundImage(QImage());
    preview.Shown();
    EXPECT_EQ(preview.widget.FilteredFrame().pixel(10, 10), qRgb(0, 255, 0)) << "no reference: the live picture";
    QImage reference(320, 240, QImage::Format_ARGB32);
    reference.fill(qRgb(0, 0, 255));
    preview.widget.setBackgroundImage(reference);
    preview.Shown();
    // Half of green 255 and half of blue 255 are 127.5 each, cut down to 127.
    EXPECT_EQ(preview.widget.FilteredFrame().pixel(10, 10), qRgb(0, 127, 127)) << "half the reference over it";
}

TEST(Preview, no_picture_is_grey_with_the_message_in_the_middle)
{
    Preview preview;
    QImage shown = preview.Shown();
    EXPECT_EQ(shown.pixel(5, 5), qRgb(128, 128, 128));
    // The middle is checked before a message is set, so the dark pixels found later can only be
    // the text.
    EXPECT_EQ(shown.pixel(320, 240), qRgb(128, 128, 128)) << "plain grey";
    preview.widget.setMessage(QStringLiteral("No device connected"));
    shown = preview.Shown();
    EXPECT_EQ(shown.pixel(5, 5), qRgb(128, 128, 128));
    int dark = 0;
    for (int x = 220; x < 420; ++x)
        for (int y = 225; y < 255; ++y)
            dark += qGray(shown.pixel(x, y)) < 64;
    EXPECT_GT(dark, 20) << "the message is drawn in the middle";
}

TEST(Preview, picking_shows_the_frame_unfiltered_and_tells_the_eye_dropper)
{
    Preview preview;
    preview.widget.setColorSpace(IMA_Filters::eChromaRGB);
    preview.widget.setChromaKeyColor(QColor(0, 255, 0));
    preview.widget.setImage(Frame(640, 480));
    // The signal carries a QPixmap pointer, and the spy can record an argument only if its type is
    // registered.
    qRegisterMetaType<QPixmap*>("QPixmap*");
    QSignalSpy changed(&preview.widget, &IA_PreviewWidget::ImageChanged);
    preview.widget.m_pickingColor = true;
    // A changed range makes the next drawing filter again. The setters before it and this one
    // together lead to a single signal.
    preview.widget.setMinimum(6); // a rebuild
    preview.Shown();
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][1].toPoint(), QPoint(0, 0));
    EXPECT_EQ(changed[0][2].toSize(), QSize(640, 480));
    // Keying is on and this pixel has the key colour, so it would be transparent if the filter
    // weren't skipped. The user has to see the colour to pick it.
    EXPECT_EQ(preview.widget.FilteredFrame().pixel(10, 10), qRgb(0, 255, 0)) << "the key colour itself";
    preview.widget.setMinimum(7);
    preview.Shown();
    EXPECT_EQ(changed.count(), 2) << "each rebuild";

    // Dragging a range slider suspends the effect, and gives it back.
    preview.widget.setEffectFilter(IMA_Filters::eGaussian);
    // While suspended the widget reports no effect but remembers the chosen one, which comes back
    // without being set again.
    preview.widget.SetForceStopEffectFilter(true);
    EXPECT_EQ(preview.widget.EffectFilter(), IMA_Filters::eNoEffect);
    preview.widget.SetForceStopEffectFilter(false);
    EXPECT_EQ(preview.widget.EffectFilter(), IMA_Filters::eGaussian);
    preview.widget.restoreDefaultValues();
    EXPECT_EQ(preview.widget.ColorSpace(), IMA_Filters::eNone);
    EXPECT_DOUBLE_EQ(preview.widget.Maximum(), 20.0);
    EXPECT_TRUE(preview.widget.m_pickingColor) << "picking stays";
}
