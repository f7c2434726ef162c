/*
 * Checks the helpers that keep pages and dialogs usable on a small screen. UI_ScrollPages puts tab
 * pages into scroll areas, and UI_TabPage and UI_TabOf translate between a tab and the page
 * inside. After UI_ScreenFit::Install, a dialog that is too tall gets its contents moved into a
 * scroll area when shown, with the OK and Cancel buttons left outside it. UI_WheelScrollsPage
 * keeps a wheel turn from changing a value widget that has no keyboard focus. The dialog tests run
 * the event loop once after show, before they look at the result.
 */
#include "GUI/Widgets/UI_ScreenFit.h"

#include "GUI/Widgets/UI_OKCancelButtons.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QWheelEvent>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>

namespace {

// A page that asks for the given least height.
QWidget* TallPage(const QString& name, int height)
{
    // The page is created without a parent; the tab widget or layout it is added to takes
    // ownership.
    auto* page = new QWidget;
    page->setObjectName(name);
    auto* layout = new QVBoxLayout(page);
    auto* label = new QLabel(name);
    // The label's minimum height passes through the layout into the page's own minimum, which is
    // what forces scrolling.
    label->setMinimumHeight(height);
    layout->addWidget(label);
    return page;
}

// Where the widget lies on the screen.
QRect OnScreen(const QWidget* widget)
{
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

} // namespace

TEST(UI_ScreenFit, tab_pages_scroll_and_are_still_found_by_their_tab)
{
    QTabWidget tabs;
    QWidget* first = TallPage("first", 900);
    QWidget* second = TallPage("second", 50);
    tabs.addTab(first, "First");
    tabs.addTab(second, "Second");
    tabs.setTabToolTip(1, "the second page");
    tabs.setCurrentIndex(1);
    // Wrapping takes pages out of their tabs and puts them back, so the text, tool tip and current
    // index set above are at risk and are checked below. The second call must not wrap the scroll
    // areas again.
    UI_ScrollPages(&tabs);
    UI_ScrollPages(&tabs); // a second time changes nothing
    ASSERT_EQ(tabs.count(), 2);
    EXPECT_NE(qobject_cast<QScrollArea*>(tabs.widget(0)), nullptr);
    // The tab's direct widget is now the scroll area, so tabs.widget(0) no longer returns the page
    // and callers need UI_TabPage.
    EXPECT_EQ(UI_TabPage(&tabs, 0), first);
    EXPECT_EQ(UI_TabPage(&tabs, 1), second);
    EXPECT_EQ(UI_TabOf(&tabs, second), 1);
    EXPECT_EQ(UI_TabOf(&tabs, nullptr), -1);
    EXPECT_EQ(tabs.tabText(1), "Second");
    EXPECT_EQ(tabs.tabToolTip(1), "the second page");
    EXPECT_EQ(tabs.currentIndex(), 1) << "the page shown stays in front";
    // Unwrapped, the first page alone would ask for at least 900 pixels.
    EXPECT_LT(tabs.minimumSizeHint().height(), 300) << "the tall page scrolls";
}

TEST(UI_ScreenFit, a_dialog_taller_than_the_screen_scrolls_above_buttons_that_stay_in_sight)
{
    UI_ScreenFit::Install();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QDialog dialog;
    dialog.setObjectName("tall");
    auto* column = new QVBoxLayout(&dialog);
    auto* top = new QLabel("top");
    // The label by itself takes the full available height, so together with the row and the
    // buttons the dialog cannot fit on any screen size.
    top->setMinimumHeight(area.height());
    auto* row = new QHBoxLayout;
    auto* more = new QPushButton("More");
    row->addWidget(more);
    column->addWidget(top);
    column->addLayout(row);
    auto* buttons = new UI_OKCancelButtons(&dialog, "m_OKCancelButtons");
    column->addWidget(buttons);
    dialog.show();
    // Pending layout and resize events are handled here; the geometry read below would otherwise
    // be out of date.
    QApplication::processEvents();
    EXPECT_TRUE(area.contains(dialog.frameGeometry())) << dialog.frameGeometry().height() << " on " << area.height();
    EXPECT_TRUE(area.contains(OnScreen(buttons->getOKButton())));
    // The scroll area is named after the dialog: "tall" becomes "tallScroll".
    auto* scroll = dialog.findChild<QScrollArea*>("tallScroll");
    ASSERT_NE(scroll, nullptr);
    EXPECT_TRUE(scroll->isAncestorOf(top));
    EXPECT_TRUE(scroll->isAncestorOf(more)) << "a row above the buttons scrolls with the rest";
    EXPECT_FALSE(scroll->isAncestorOf(buttons));
    dialog.hide();
}

TEST(UI_ScreenFit, a_dialog_that_fits_is_left_as_it_is)
{
    // Installed here too, so that this test also means something when it runs alone.
    UI_ScreenFit::Install();
    QDialog dialog;
    auto* column = new QVBoxLayout(&dialog);
    auto* label = new QLabel("small");
    column->addWidget(label);
    column->addWidget(new UI_OKCancelButtons(&dialog, "m_OKCancelButtons"));
    dialog.resize(300, 200);
    dialog.move(40, 30);
    dialog.show();
    QApplication::processEvents();
    EXPECT_EQ(dialog.size(), QSize(300, 200));
    EXPECT_EQ(dialog.findChild<QScrollArea*>(), nullptr);
    // The label's parent is still the dialog, so its contents were not moved into another
    // container.
    EXPECT_EQ(label->parentWidget(), &dialog);
    dialog.hide();
}

TEST(UI_ScreenFit, a_wheel_over_a_value_widget_without_the_keyboard_is_left_to_the_page)
{
    QScrollArea scroll;
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    auto* combo = new QComboBox;
    // The start values leave room to move: the first of three entries, 5 and 50 can all change on
    // a turn downwards.
    combo->addItems({"first", "second", "third"});
    auto* spin = new QSpinBox;
    spin->setValue(5);
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setValue(50);
    auto* field = new QLineEdit;
    column->addWidget(combo);
    column->addWidget(spin);
    column->addWidget(slider);
    column->addWidget(field);
    column->addWidget(TallPage("tall", 900));
    scroll.setWidget(page);
    scroll.resize(300, 200);
    UI_WheelScrollsPage(&scroll);
    UI_WheelScrollsPage(&scroll); // a second time changes nothing
    scroll.show();
    // A widget only reports keyboard focus inside the active window, and the checks below rely on
    // hasFocus.
    QApplication::setActiveWindow(&scroll);
    const struct
    {
        const char* what;
        QWidget* widget;
        std::function<int()> value;
    } rows[] = {
        {"combo box", combo, [combo] { return combo->currentIndex(); }},
        {"spin box", spin, [spin] { return spin->value(); }},
        {"slider", slider, [slider] { return slider->value(); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // StrongFocus accepts Tab and click. WheelFocus would add the wheel, so the turn itself
        // would give the widget focus and then change its value.
        EXPECT_EQ(row.widget->focusPolicy(), Qt::StrongFocus) << "a wheel gives it no keyboard";
        const auto turn = [&] {
            // An angle delta of -120 is one ordinary wheel notch downwards, 15 degrees counted in
            // eighths of a degree.
            QWheelEvent down(QPointF(5, 5), QPointF(row.widget->mapToGlobal(QPoint(5, 5))), QPoint(), QPoint(0, -120),
                             Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            // sendEvent delivers at once, so the accepted flag can be read right after it. An
            // event that is not accepted is what lets the page scroll.
            QApplication::sendEvent(row.widget, &down);
            return down.isAccepted();
        };
        // Focus goes to the line edit first, which also takes it away from the widget of the
        // previous row.
        field->setFocus();
        const int before = row.value();
        EXPECT_FALSE(turn()) << "left for the page to take";
        EXPECT_EQ(row.value(), before);
        // Once the user has chosen it, the wheel is its own.
        row.widget->setFocus();
        ASSERT_TRUE(row.widget->hasFocus());
        turn();
        EXPECT_NE(row.value(), before);
    }
}
