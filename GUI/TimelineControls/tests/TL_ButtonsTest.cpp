/*
 * Drives the timeline's button controls without user input: presses go straight to
 * OnLeftButtonDown, and drawing goes to an in-memory picture whose pixels are then read.
 * PaintButton supplies the toolbox that Draw needs, and a ButtonListener attached to a control
 * records how often it was notified and with which code. The last test follows a native button
 * from settings made before its Qt widget exists, through CreateQTWindow, to the QPushButton that
 * carries them.
 */
#include "GUI/TimelineControls/TL_BasicWindowQT.h"
#include "GUI/TimelineControls/TL_ButtonQT.h"
#include "GUI/TimelineControls/TL_Buttons.h"
#include "GUI/TimelineControls/TL_GraphicToolbox.h"
#include "GUI/Widgets/UI_QuorvaneStyle.h"

#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

namespace {

struct ButtonListener : TL_Listener
{
    void OnNotified(TL_Notifier*, int code) override
    {
        ++calls;
        lastCode = code;
    }
    int calls = 0;
    // Starts at -1 so that a received code of 0 can be told from no notification.
    int lastCode = -1;
};

const PL_Keyboard::Flags kNoButtonKeys(false);

// Runs the callback before returning, so callers may capture locals by reference. The toolbox
// lives only during the callback, and pixels left untouched stay opaque white.
QImage PaintButton(const std::function<void(TL_GraphicToolbox&)>& draw)
{
    QImage image(30, 30, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    TL_GraphicToolbox toolbox(&painter, nullptr);
    draw(toolbox);
    // The painter still refers to the local image, so painting ends before the image is returned.
    painter.end();
    return image;
}

} // namespace

TEST(TL_ImageButton, toggles_on_a_press_inside_only)
{
    TL_ImageButton button(nullptr);
    button.SetSize(20, 10);
    ButtonListener listener;
    button.AddListener(listener);
    // With a width of 20 the columns run from 0 to 19, so x = 20 is the first one outside; y = 0
    // is inside, which leaves x alone to decide.
    EXPECT_EQ(button.OnLeftButtonDown(20, 0, kNoButtonKeys), nullptr);
    EXPECT_FALSE(button.GetState());
    EXPECT_EQ(listener.calls, 0);
    EXPECT_EQ(button.OnLeftButtonDown(0, 0, kNoButtonKeys), nullptr);
    EXPECT_TRUE(button.GetState());
    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(listener.lastCode, 0);
}

TEST(TL_ImageButton, draws_raised_then_sunken)
{
    TL_ImageButton button(nullptr);
    button.SetPosition(2, 3);
    button.SetSize(10, 8);
    const QImage raised = PaintButton([&](TL_GraphicToolbox& t) { button.Draw(&t, 0, 0, 0, 0, 10, 8); });
    // The press is in the button's own coordinates: (1, 1) counts as inside although the button
    // stands at (2, 3).
    button.OnLeftButtonDown(1, 1, kNoButtonKeys);
    const QImage sunken = PaintButton([&](TL_GraphicToolbox& t) {
        button.Draw(&t, 0, 0, 0, 0, 10, 8);
        // Toolbox colours keep red in the lowest byte, so each channel is unpacked before the
        // comparison. The check sits in this callback because it needs a live toolbox, but it
        // reads the finished raised picture.
        EXPECT_EQ(raised.pixel(2, 3), QColor(int(t.GetHilightColor() & 0xFF), int((t.GetHilightColor() >> 8) & 0xFF),
                                             int(t.GetHilightColor() >> 16))
                                          .rgb());
    });
    EXPECT_NE(raised.pixel(2, 3), sunken.pixel(2, 3));
    // The button covers columns 2 to 11 and rows 3 to 10, so (11, 10) is its last pixel. Pressing
    // moves the highlight from the top left edge to the bottom right one.
    EXPECT_EQ(raised.pixel(2, 3), sunken.pixel(11, 10));
}

TEST(TL_RadioButton, every_press_toggles_and_notifies)
{
    TL_RadioButton radio(nullptr);
    EXPECT_EQ(radio.GetWidth(), UI_QuorvaneStyle::CheckBoxSizeHint().width());
    EXPECT_EQ(radio.GetHeight(), UI_QuorvaneStyle::CheckBoxSizeHint().height());
    ButtonListener listener;
    radio.AddListener(listener);
    // Far outside the control, yet it still toggles: unlike TL_ImageButton, the radio button does
    // not test the position.
    radio.OnLeftButtonDown(500, -3, kNoButtonKeys);
    EXPECT_TRUE(radio.GetState());
    radio.OnLeftButtonDown(0, 0, kNoButtonKeys);
    EXPECT_FALSE(radio.GetState());
    EXPECT_EQ(listener.calls, 2);
}

TEST(TL_CollapseExpandControl, hits_its_13_pixels_and_nothing_without_children)
{
    TL_CollapseExpandControl control(nullptr);
    control.SetPosition(40, 3);
    EXPECT_EQ(control.GetWidth(), 13);
    // (45, 8) lies within the control's square, so the miss comes from its initial state alone.
    EXPECT_FALSE(control.TestCollapseControlHit(45, 8));
    const QImage none = PaintButton([&](TL_GraphicToolbox& t) {
        // Moved into the 30 x 30 picture for the drawing; at x = 40 anything drawn would fall
        // outside and the white check would prove nothing. The old position is put back for the
        // hit tests below.
        control.SetPosition(5, 5);
        control.Draw(&t, 0, 0, 0, 0, 13, 13);
        control.SetPosition(40, 3);
    });
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            ASSERT_EQ(none.pixel(x, y), qRgb(255, 255, 255));

    control.SetState(TL_CollapseExpandControl::eCollapsed);
    // Hits are tested in the coordinates of the control's position, with the far side excluded:
    // columns 40 to 52 and rows 3 to 15.
    EXPECT_TRUE(control.TestCollapseControlHit(40 + 12, 3 + 12));
    EXPECT_FALSE(control.TestCollapseControlHit(40 + 13, 3));
    EXPECT_TRUE(control.TestCollapseControlHit(40, 3));
    EXPECT_FALSE(control.TestCollapseControlHit(39, 3));
    // A press on the control itself leaves its state as it was.
    EXPECT_EQ(control.OnLeftButtonDown(1, 1, kNoButtonKeys), nullptr);
    EXPECT_EQ(control.GetState(), TL_CollapseExpandControl::eCollapsed);
}

TEST(TL_CollapseExpandControl, points_down_when_expanded_and_right_when_collapsed)
{
    TL_CollapseExpandControl control(nullptr);
    control.SetPosition(5, 5);
    unsigned long fill = 0, dark = 0;
    auto colour = [](unsigned long c) { return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); };
    control.SetState(TL_CollapseExpandControl::eExpanded);
    const QImage down = PaintButton([&](TL_GraphicToolbox& t) {
        fill = t.GetSelectionColor();
        dark = t.GetDarkShadowColor();
        control.Draw(&t, 0, 0, 0, 0, 13, 13);
    });
    // Each pixel is the control's position, 5, plus an offset within its 13-pixel square.
    EXPECT_EQ(down.pixel(5 + 6, 5 + 3), colour(dark)) << "the top edge";
    EXPECT_EQ(down.pixel(5 + 6, 5 + 6), colour(fill)) << "inside, pointing down";
    EXPECT_EQ(down.pixel(5 + 1, 5 + 9), qRgb(255, 255, 255)) << "left of the point";

    control.SetState(TL_CollapseExpandControl::eCollapsed);
    const QImage right = PaintButton([&](TL_GraphicToolbox& t) { control.Draw(&t, 0, 0, 0, 0, 13, 13); });
    // The three offsets are those of the expanded case with x and y swapped: (6, 3) becomes (3, 6)
    // and (1, 9) becomes (9, 1).
    EXPECT_EQ(right.pixel(5 + 3, 5 + 6), colour(dark)) << "the left edge";
    EXPECT_EQ(right.pixel(5 + 6, 5 + 6), colour(fill)) << "inside, pointing right";
    EXPECT_EQ(right.pixel(5 + 9, 5 + 1), qRgb(255, 255, 255)) << "above the point";
}

TEST(TL_ButtonQT, a_button_sized_before_its_window_is_built_one_larger)
{
    QWidget parent;
    auto* impl = new TL_BasicWindowQT;
    struct Window : TL_BasicWindow
    {
        void OnExternalDrop(unsigned long) override {}
    } window;
    window.SetImplementation(impl);
    TL_NativeVisualControl control(nullptr);
    control.SetImplementation(impl->CreateButtonImplementation());
    auto* button = static_cast<TL_ButtonQT*>(control.GetImplementation());
    EXPECT_STREQ(button->GetType(), "Button");
    // From here to Activate there is no Qt widget yet, so the implementation has to remember the
    // values until CreateQTWindow builds one.
    control.SetSize(20, 10);
    control.SetPosition(4, 5);
    button->SetName(UT_String("Split"));
    button->Activate(false);
    EXPECT_FALSE(button->IsPushed());
    impl->CreateQTWindow(&parent, 0);
    auto* push = qobject_cast<QPushButton*>(button->GetQtWidget());
    ASSERT_NE(push, nullptr);
    // Only the size grows by one, from 20 x 10 to 21 x 11; the position is taken over unchanged.
    EXPECT_EQ(push->size(), QSize(21, 11));
    EXPECT_EQ(push->pos(), QPoint(4, 5));
    EXPECT_EQ(push->objectName(), QStringLiteral("Split"));
    EXPECT_TRUE(push->isFlat());
    EXPECT_FALSE(push->isEnabled());

    ButtonListener listener;
    control.AddListener(listener);
    // Qt ignores click() on a disabled button, so it has to be enabled before the listener can
    // hear anything.
    button->Activate(true);
    push->click();
    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(impl->GetNativeControls().size(), 1u);
}
