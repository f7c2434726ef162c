/*
 * Shows tab bars and checks what they do with sizes, titles, buttons, mouse, keys and painting.
 * Most tests start from Bar, which stores a numeric id as the data of each tab; buttons, titles
 * and signal arguments are then looked up by that id, while rectangles and texts are read by
 * index. Expected sizes are worked out from the style in use and from a plain QTabBar, so they
 * hold under different fonts. The last tests use a fixture that supplies a style and the resource
 * folder, grab the bar as an image and compare pixels.
 */
#include "GUI/Windows/GUT_MainWindowTabBar.h"

#include "GUI/Widgets/UI_QuorvaneStyle.h"
#include "GUI/Windows/GUT_MainWindowDockWidget.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "TestSupport/CvnTimerTurn.h"

#include <QImage>
#include <QPointer>
#include <QSignalSpy>
#include <QStyleOption>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The 16 and 14 come back as bare numbers in the expected widths and positions below, so a change
// here has to be made there too.
const QRect kButton(0, 0, 16, 14);

// QTabBar keeps tabSizeHint protected; the using-declaration makes it callable, so a test can ask
// for the width Qt itself would give a tab.
struct PlainBar : QTabBar
{
    using QTabBar::tabSizeHint;
};

// A bar with a 16-pixel close button and the tabs given, shown at 400 x 30.
std::unique_ptr<GUT_MainWindowTabBar> Bar(std::initializer_list<std::pair<const char*, int>> tabs)
{
    auto bar = std::make_unique<GUT_MainWindowTabBar>();
    // Defined before the tabs are added. Tests that never call UpdateButton still find a close
    // button for the ids given here.
    bar->addButton(GUT_MainWindowTabBarButton::eClose, QIcon(), kButton);
    // addTab returns the new index, and the id is attached to that index afterwards, so for a
    // moment the tab exists without an id.
    for (const auto& [title, id] : tabs)
        bar->setTabData(bar->addTab(title), id);
    bar->resize(400, 30);
    bar->show();
    return bar;
}

} // namespace

TEST(GUT_MainWindowTabBar, tabs_widen_for_their_buttons_and_titles_elide_to_what_is_left)
{
    auto bar = Bar({{"Timeline", 7}, {"A rather long panel title for a tab", 8}});
    PlainBar plain;
    plain.addTab("Timeline");
    plain.addTab("A rather long panel title for a tab");
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        QStyleOptionTab option;
        option.initFrom(bar.get());
        option.shape = bar->shape();
        const int space = bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &option, bar.get());
        // A tab is Qt's own hint plus 16 for the button and 32 of padding, less the horizontal
        // space the style has already put into the hint. With a style space of 24 the tab would be
        // 16 + 32 - 24 = 24 pixels wider than the plain one.
        const QSize widened = plain.tabSizeHint(i) + QSize(16 + 32 - space, 0);
        // The bar's own tabSizeHint is protected: the laid-out rectangles show it.
        EXPECT_EQ(bar->tabRect(i).width(), widened.width());
        // The title gets the tab width less the button's 16 and another 23 pixels: a tab 139 wide
        // leaves 100 for the text. The same mnemonic flag is needed on both sides, as it decides
        // whether an ampersand takes up room.
        EXPECT_EQ(bar->ElidedTitle(i),
                  bar->fontMetrics().elidedText(bar->tabText(i), Qt::ElideRight, bar->tabRect(i).width() - 16 - 23,
                                                Qt::TextShowMnemonic));
    }
    EXPECT_EQ(bar->ButtonsWidth(), 16);
    // A second definition of the same type changes nothing.
    bar->addButton(GUT_MainWindowTabBarButton::eClose, QIcon(), QRect(0, 0, 40, 40));
    // Neither replaced by the new 40 nor added up to 56: the first definition stands.
    EXPECT_EQ(bar->ButtonsWidth(), 16);
    EXPECT_TRUE(bar->hasButton(GUT_MainWindowTabBarButton::eClose));
    EXPECT_FALSE(bar->hasButton(GUT_MainWindowTabBarButton::eFloat));
}

TEST(GUT_MainWindowTabBar, a_squeezed_tab_shows_its_whole_title_as_its_tool_tip)
{
    auto bar = Bar({{"Colour Palette", 7}, {"Properties", 8}});
    struct Case
    {
        const char* name;
        int width;
        QString tip;
    };
    const Case cases[] = {
        {"room for every title", 400, QString()},
        {"squeezed", 90, QStringLiteral("Colour Palette")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A tip still up from an earlier case would be read as the answer to this one.
        QToolTip::hideText();
        bar->resize(c.width, 30);
        // Sending the event directly avoids waiting for the hover delay. It needs the same point
        // twice, in the bar's coordinates and in the screen's.
        QHelpEvent help(QEvent::ToolTip, bar->tabRect(0).center(), bar->mapToGlobal(bar->tabRect(0).center()));
        QCoreApplication::sendEvent(bar.get(), &help);
        // No visible tip counts as an empty string, which QString treats as equal to the null
        // string of the first case.
        EXPECT_EQ(QToolTip::isVisible() ? QToolTip::text() : QString(), c.tip);
    }
}

TEST(GUT_MainWindowTabBar, buttons_sit_at_the_right_of_their_tabs)
{
    auto bar = Bar({{"One", 7}, {"Two", 8}});
    bar->addButton(GUT_MainWindowTabBarButton::eFloat, QIcon(), QRect(0, 0, 12, 12));
    // The second type was defined when both tabs already existed, so the buttons are brought up to
    // date before their positions are read.
    bar->UpdateButton();
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const QRect tab = bar->tabRect(i);
        const auto buttons = bar->Buttons(GUT_MainWindowTabBar::TabIdOf(bar.get(), i));
        ASSERT_EQ(buttons.size(), 2u);
        const GUT_MainWindowTabBarButton* close = buttons.at(GUT_MainWindowTabBarButton::eClose);
        const GUT_MainWindowTabBarButton* floating = buttons.at(GUT_MainWindowTabBarButton::eFloat);
        // QRect::right() is the last column inside the tab. For a tab at 0 that is 100 wide and 30
        // high it is 99, which puts the close button at x = 99 - 16 - 8 = 75 and y = (30 - 14) / 2
        // + 1 = 9.
        EXPECT_EQ(close->pos(), QPoint(tab.right() - 16 - 8, (tab.height() - 14) / 2 + 1));
        // In the same tab this one starts at x = 63; being 12 wide it ends where the close button
        // begins, with no gap between them.
        EXPECT_EQ(floating->pos(), QPoint(tab.right() - 16 - 12 - 8, (tab.height() - 12) / 2 + 1));
        EXPECT_TRUE(close->isVisible());
    }
}

TEST(GUT_MainWindowTabBar, removing_a_tab_deletes_its_buttons_and_moves_the_others)
{
    auto bar = Bar({{"One", 7}, {"Two", 8}});
    // A QPointer turns null when its object is destroyed, so the deletion can be checked without
    // touching freed memory. The other button has to survive, so a plain pointer will do for it.
    QPointer<GUT_MainWindowTabBarButton> gone = bar->Buttons(7).at(GUT_MainWindowTabBarButton::eClose);
    GUT_MainWindowTabBarButton* kept = bar->Buttons(8).at(GUT_MainWindowTabBarButton::eClose);
    bar->removeTab(0);
    // No event loop runs here, so deletions posted with deleteLater have to be delivered by hand
    // before the pointer is looked at.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    CvnRunTimersStartedBefore(0);
    EXPECT_TRUE(gone.isNull());
    EXPECT_TRUE(bar->Buttons(7).empty());
    // The tab with id 8 has moved to index 0. Its button is the same object and must have followed
    // to the right end of the new rectangle.
    EXPECT_EQ(kept->x(), bar->tabRect(0).right() - 16 - 8);
}

TEST(GUT_MainWindowTabBar, a_tab_without_a_numeric_id_has_id_0_and_no_buttons)
{
    auto bar = Bar({{"One", 7}});
    const int odd = bar->addTab("Odd");
    bar->setTabData(odd, QStringLiteral("not a number"));
    bar->UpdateButton();
    EXPECT_EQ(GUT_MainWindowTabBar::TabIdOf(bar.get(), odd), 0u);
    EXPECT_TRUE(bar->Buttons(0).empty());
    // The first argument is an id, not an index: 0 matches the tab without a number, at index 1,
    // and leaves the one at index 0 alone.
    bar->UpdateTabTitle(0, "Renamed");
    EXPECT_EQ(bar->tabText(odd), QString("Renamed"));
    // No tab has id 99, so the call must change no title.
    bar->UpdateTabTitle(99, "Nobody");
    EXPECT_EQ(bar->tabText(0), QString("One"));
}

TEST(GUT_MainWindowTabBar, a_press_then_leaving_the_tab_reports_a_press_and_a_move_once_each)
{
    auto bar = Bar({{"One", 7}, {"Two", 8}});
    QSignalSpy pressed(bar.get(), &GUT_MainWindowTabBar::mousePressed);
    QSignalSpy moved(bar.get(), &GUT_MainWindowTabBar::mouseMove);
    const QPoint inFirst = bar->tabRect(0).center();

    // A click inside the tab only selects it.
    QTest::mousePress(bar.get(), Qt::LeftButton, Qt::NoModifier, inFirst);
    // Two pixels from the centre is still inside the tab, so this press counts as a click and
    // neither signal may be sent.
    QTest::mouseMove(bar.get(), inFirst + QPoint(2, 0));
    QTest::mouseRelease(bar.get(), Qt::LeftButton, Qt::NoModifier, inFirst);
    EXPECT_EQ(pressed.count(), 0);
    EXPECT_EQ(moved.count(), 0);

    QTest::mousePress(bar.get(), Qt::LeftButton, Qt::NoModifier, inFirst);
    const QPoint outside(bar->tabRect(0).center().x(), bar->height() + 20);
    for (int i = 0; i < 3; ++i) {
        // Built by hand to state that the left button is held during the move, while no button
        // caused the event itself.
        QMouseEvent move(QEvent::MouseMove, outside + QPoint(i, 0), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(bar.get(), &move);
    }
    ASSERT_EQ(pressed.count(), 1);
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(pressed.at(0).at(0).value<quintptr>(), 7u);
    // Both signals carry the point where the button went down, not the point outside where the
    // move was noticed.
    EXPECT_EQ(pressed.at(0).at(1).toPoint(), inFirst);
    EXPECT_EQ(moved.at(0).at(1).toPoint(), inFirst);
    QTest::mouseRelease(bar.get(), Qt::LeftButton, Qt::NoModifier, outside);
}

TEST(GUT_MainWindowTabBar, a_right_press_neither_selects_nor_reaches_the_docks)
{
    auto bar = Bar({{"One", 7}, {"Two", 8}});
    QSignalSpy pressed(bar.get(), &GUT_MainWindowTabBar::mousePressed);
    QMouseEvent press(QEvent::MouseButtonPress, bar->tabRect(1).center(), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    // sendEvent returns what the receiver reported, so the condition fails only if the press was
    // both handled and still accepted afterwards.
    EXPECT_FALSE(QCoreApplication::sendEvent(bar.get(), &press) && press.isAccepted());
    EXPECT_EQ(bar->currentIndex(), 0);
    // A left press followed by leaving the tab would report a press; after a right press the same
    // movement must not.
    QTest::mouseMove(bar.get(), QPoint(1, 200));
    EXPECT_EQ(pressed.count(), 0);
}

TEST(GUT_MainWindowTabBar, a_double_click_reports_the_tab_under_the_pointer)
{
    auto bar = Bar({{"One", 7}, {"Two", 8}});
    QSignalSpy doubled(bar.get(), &GUT_MainWindowTabBar::mouseDoubleClick);
    QTest::mouseDClick(bar.get(), Qt::LeftButton, Qt::NoModifier, bar->tabRect(1).center());
    ASSERT_EQ(doubled.count(), 1);
    EXPECT_EQ(doubled.at(0).at(0).value<quintptr>(), 8u);
}

TEST(GUT_MainWindowTabBar, keys_are_swallowed_only_while_a_dock_drag_is_monitored)
{
    auto bar = Bar({{"One", 7}, {"Two", 8}});
    bar->setFocusPolicy(Qt::StrongFocus);
    // Shows first that the arrow key reaches the bar and moves the selection from 0 to 1;
    // otherwise an unchanged index later would prove nothing.
    QTest::keyClick(bar.get(), Qt::Key_Right);
    EXPECT_EQ(bar->currentIndex(), 1);

    GUT_MainWindowDockWidget dock(UT_String("d"), UT_String("D"), nullptr, Qt::WindowFlags());
    // isDragging is static, so the bar needs no link to this dock. Monitoring has to be stopped
    // again below for the keys to work.
    dock.StartDragHoverMonitoring();
    ASSERT_TRUE(GUT_MainWindowDockWidget::isDragging());
    QTest::keyClick(bar.get(), Qt::Key_Left);
    EXPECT_EQ(bar->currentIndex(), 1);
    dock.StopDragHoverMonitoring();
    QTest::keyClick(bar.get(), Qt::Key_Left);
    EXPECT_EQ(bar->currentIndex(), 0);
}

TEST(GUT_MainWindowTabBar, a_button_reports_its_tab_and_type)
{
    auto bar = Bar({{"One", 7}});
    QSignalSpy activated(bar.get(), &GUT_MainWindowTabBar::buttonActivated);
    bar->Buttons(7).at(GUT_MainWindowTabBarButton::eClose)->click();
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.at(0).at(0).value<quintptr>(), 7u);
    EXPECT_EQ(activated.at(0).at(1).value<GUT_MainWindowTabBarButton::eBtnType>(), GUT_MainWindowTabBarButton::eClose);
}

namespace {

// The style is a member, built before SetUp sets the resource folder. QWidget::setStyle takes no
// ownership, and the bars are locals of the test bodies, so they are gone before the style is
// destroyed.
class StyledBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PLT_Bundle::SetResourceFolder(QStringLiteral(CVN_SOURCE_ROOT "/Resources").toStdU16String());
    }
    void TearDown() override { PLT_Bundle::SetResourceFolder(u""); }

    // The leftmost column in [from, to) of the row band whose pixels differ
    // from the background at (from, y).
    static int FirstInk(const QImage& image, int from, int to, int top, int bottom)
    {
        // Ink here means a grey value below 100, so lighter pixels are passed over even where they
        // differ from the background. Going column by column makes the first hit the leftmost; -1
        // means there was none.
        for (int x = from; x < to; ++x)
            for (int y = top; y < bottom; ++y)
                if (qGray(image.pixel(x, y)) < 100)
                    return x;
        return -1;
    }

    UI_QuorvaneStyle style;
};

} // namespace

TEST_F(StyledBarTest, the_base_of_a_main_window_tab_bar_is_the_textured_strip_less_a_pixel_each_side)
{
    GUT_MainWindowTabBar bar;
    bar.setStyle(&style);
    bar.setDrawBase(true);
    bar.setAutoFillBackground(true);
    QPalette palette = bar.palette();
    // Magenta shows wherever the bar's painting leaves the background uncovered.
    palette.setColor(QPalette::Window, Qt::magenta);
    bar.setPalette(palette);
    bar.resize(100, 22);
    const QPixmap texture(QStringLiteral(CVN_SOURCE_ROOT "/Resources/MacTabBarBG.png"));
    ASSERT_FALSE(texture.isNull());
    const QImage shot = bar.grab().toImage();
    const QColor fill = texture.toImage().pixelColor(0, 0);
    EXPECT_EQ(shot.pixelColor(0, 10), QColor(Qt::magenta));
    EXPECT_EQ(shot.pixelColor(99, 10), QColor(Qt::magenta));
    // The texture repeats from the bar's own corner, not from the first painted column: with a
    // texture 20 wide, x = 50 would show its column 10. Columns 1 and 98 are the first and last of
    // the strip, rows 0 and 21 the top and bottom.
    for (int x : {1, 50, 98})
        for (int y : {0, 21})
            EXPECT_EQ(shot.pixelColor(x, y), texture.toImage().pixelColor(x % texture.width(), y % texture.height()))
                << x << "," << y;
    // Were the texture's corner magenta itself, the edge checks could not tell strip from
    // background.
    EXPECT_NE(fill, QColor(Qt::magenta));
}

TEST_F(StyledBarTest, labels_of_a_main_window_tab_bar_are_left_aligned_eight_pixels_in)
{
    GUT_MainWindowTabBar ours;
    QTabBar plain;
    for (QTabBar* bar : {static_cast<QTabBar*>(&ours), &plain}) {
        bar->setStyle(&style);
        bar->setDrawBase(false);
        // Without this the single tab could be stretched over the 300 pixels, and its label would
        // move with it.
        bar->setExpanding(false);
        bar->addTab("Ab");
        bar->resize(300, 30);
    }
    // A wide tab in ours (the extra 32 pixels), so centring would show.
    const QRect tab = ours.tabRect(0);
    const QImage shot = ours.grab().toImage();
    // The search keeps off the tab's outermost columns and three rows at top and bottom, so that a
    // dark frame is not taken for the label.
    const int ink = FirstInk(shot, tab.left() + 1, tab.right(), tab.top() + 3, tab.bottom() - 3);
    ASSERT_GE(ink, 0);
    EXPECT_GE(ink, tab.left() + 8);
    // Three pixels of slack for the blank space a font leaves before the stroke of its first
    // letter.
    EXPECT_LE(ink, tab.left() + 8 + 3);

    const QRect plainTab = plain.tabRect(0);
    const QImage plainShot = plain.grab().toImage();
    const int plainInk =
        FirstInk(plainShot, plainTab.left() + 1, plainTab.right(), plainTab.top() + 3, plainTab.bottom() - 3);
    ASSERT_GE(plainInk, 0);
    // Qt's own label is centred, further in than ours.
    EXPECT_GT(plainInk - plainTab.left(), ink - tab.left());
}
