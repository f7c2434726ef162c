// The meta-object facts that designer forms and string-based connections
// rely on: class names, signals and slots in their order.
#include "GUI/Widgets/KLV_Animation.h"
#include "GUI/Widgets/KLV_Button.h"
#include "GUI/Widgets/KLV_InterativeAnimatedElement.h"
#include "GUI/Widgets/KLV_SVGButton.h"

#include <QMetaMethod>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// The class's own methods, as "signal name(args)" or "slot name(args)".
QStringList ownMethods(const QMetaObject& meta)
{
    // Starting at methodOffset leaves out everything inherited, so a change in a Qt base class
    // does not alter the lists. Whatever is not a signal is labelled as a slot.
    QStringList methods;
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod m = meta.method(i);
        const char* kind = m.methodType() == QMetaMethod::Signal ? "signal " : "slot ";
        methods << QString::fromLatin1(kind) + QString::fromLatin1(m.methodSignature());
    }
    return methods;
}

} // namespace

// The lists are compared as a whole, so an added, renamed or reordered method fails as well as a
// missing one. Signals come before slots because moc writes them in that order, whatever their
// order in the class.
TEST(MetaObjects, animation_button_and_svg_button_declare_their_signals_and_slots_in_order)
{
    EXPECT_STREQ(KLV_Animation::staticMetaObject.className(), "KLV_Animation");
    EXPECT_EQ(ownMethods(KLV_Animation::staticMetaObject),
              (QStringList{"signal LoopFinished()", "signal NeedsReplacement()", "slot OnFrameChanged(int)"}));
    EXPECT_STREQ(KLV_Button::staticMetaObject.className(), "KLV_Button");
    EXPECT_EQ(ownMethods(KLV_Button::staticMetaObject), (QStringList{"signal DoubleClicked()", "slot toggled(bool)"}));
    EXPECT_STREQ(KLV_SVGButton::staticMetaObject.className(), "KLV_SVGButton");
    EXPECT_EQ(ownMethods(KLV_SVGButton::staticMetaObject), (QStringList{"slot toggled(bool)", "slot poluteImage()"}));
}

TEST(MetaObjects, the_animated_element_has_exactly_six_slots_and_no_signals_or_properties)
{
    const QMetaObject& meta = KLV_InterativeAnimatedElement::staticMetaObject;
    EXPECT_STREQ(meta.className(), "KLV_InterativeAnimatedElement");
    EXPECT_EQ(ownMethods(meta),
              (QStringList{"slot OnCurrentMovieLoopFinished()", "slot OnCurrentMovieNeedsReplacement()",
                           "slot OnToggle(bool)", "slot OnClicked(bool)", "slot ReselectCurrentMovie()",
                           "slot ReselectCurrentMovieOnNextLoop()"}));
    // The count includes inherited properties and the offset is where the class's own begin, so
    // equal numbers mean that it adds none.
    EXPECT_EQ(meta.propertyCount(), meta.propertyOffset());

    // Invoking by index reaches the member: OnToggle(true) sets the on flag.
    KLV_InterativeAnimatedElement element(nullptr, "e", Qt::WindowFlags());
    // Index 2 after the inherited methods is the third entry of the list above, OnToggle(bool).
    // Reordering the slots would make this call a different one, which is why the order is checked
    // first.
    const QMetaMethod onToggle = meta.method(meta.methodOffset() + 2);
    ASSERT_TRUE(onToggle.invoke(&element, Q_ARG(bool, true)));
    EXPECT_TRUE(element.persistentFlags() & KLV_InterativeAnimatedElement::On);
}

TEST(MetaObjects, invoking_the_button_slots_by_name_reaches_the_virtual_members)
{
    // The active pixmap is set before the call because the slot is expected to show it when
    // switched on.
    KLV_Button button(nullptr, "b", Qt::WindowFlags());
    QPixmap active(4, 4);
    active.fill(Qt::green);
    button.setActivePixmap(active);
    button.setIconSize(QSize(4, 4));
    // The result only says that a method of this name and argument was found and called. The green
    // pixel below proves that it was the button's own slot: the search by name begins at the most
    // derived class.
    ASSERT_TRUE(QMetaObject::invokeMethod(&button, "toggled", Q_ARG(bool, true)));
    EXPECT_EQ(button.icon().pixmap(QSize(4, 4)).toImage().pixelColor(0, 0), QColor(Qt::green));

    // The signal is emitted by hand, so this checks only that it can be connected to and arrives
    // once, not when the button sends it.
    QSignalSpy doubles(&button, &KLV_Button::DoubleClicked);
    emit button.DoubleClicked();
    EXPECT_EQ(doubles.count(), 1);
}
