/*
 * Builds the element types one by one through KLV_BuilderFactory and checks what becomes of their
 * attributes and children. The container tests also show what happens to comments, to misplaced
 * children and to children that build nothing. The fixture passes one widget as both top and
 * parent: a plain QWidget by default, or a Window where docking or a slot matters. Texts go
 * through the fixture's localizer, where a key with an entry is replaced and one without is shown
 * as it stands.
 */
#include "GUI/Widgets/KLV_BuilderFactory.h"
#include "GUI/Widgets/KLV_QFrame.h"
#include "GUI/Widgets/tests/WidgetsTestSupport.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QDomDocument>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

namespace {

// A top widget with a slot for the tab bar to call.
class Window : public QMainWindow
{
    Q_OBJECT
public:
    // The tab indexes in the order the slot received them, so a test can check both how often it
    // was called and with what.
    QList<int> chosen;
public slots:
    // Connected by the text "onTab(int)" in a tab bar's slot attribute, so the name and the
    // parameter type must match it.
    void onTab(int index) { chosen << index; }
};

class KLV_ElementBuildersTest : public WidgetsTest
{
protected:
    // Gives null if nothing was built and also if the widget is not a W, so a test's null check
    // covers the type as well.
    template <class W = QWidget>
    W* build(const QString& xml, QWidget* top = nullptr)
    {
        QDomDocument document;
        Description(document, xml);
        QWidget* t = top ? top : &plain;
        return qobject_cast<W*>(KLV_BuilderFactory::getWidget(document.documentElement(), t, t));
    }
    // Reads the left margin only and needs a widget that already has a layout.
    static int gridMargin(QWidget* widget) { return widget->layout()->contentsMargins().left(); }

    QWidget plain;
};

} // namespace

TEST_F(KLV_ElementBuildersTest, a_frame_without_a_layout_child_gets_an_empty_grid)
{
    // In the second description the text is a direct child of the frame and not inside a layout
    // element, so it is passed over and the grid stays empty.
    for (const char* xml : {"<frame/>", "<frame><text name=\"inner\" value=\"x\"/></frame>"}) {
        auto* frame = build<QFrame>(QString::fromLatin1(xml));
        ASSERT_NE(frame, nullptr) << xml;
        auto* grid = qobject_cast<QGridLayout*>(frame->layout());
        ASSERT_NE(grid, nullptr) << xml;
        EXPECT_EQ(grid->count(), 0) << xml;
        EXPECT_EQ(frame->findChild<QLabel*>(), nullptr) << xml << ": the text is not built";
    }
}

TEST_F(KLV_ElementBuildersTest, the_frames_margin_beats_the_layouts_and_a_style_margin_is_the_least)
{
    // The 13 pixel edge picture gives the style "wide" a margin of 12, the figure the cases below
    // rely on.
    WritePng(file(QStringLiteral("edge.png")), Qt::blue, 13, 13);
    writeText(QStringLiteral("styles.xml"), "<styles><style name=\"wide\" left=\"edge.png\"/></styles>");
    const QString cell = QStringLiteral("<row><col><text value=\"x\"/></col></row>");
    // A margin on the frame itself decides alone, even when it is 0. Without one, the larger of
    // the layout's and the style's margin is used: 3 against 12 gives 12, and 20 against 12 gives
    // 20.
    const struct
    {
        const char* what;
        QString xml;
        int margin;
    } cases[] = {
        {"frame margin 5 over layout margin 10",
         "<frame margin=\"5\"><layout margin=\"10\">" + cell + "</layout></frame>", 5},
        {"no frame margin: the layout's", "<frame><layout margin=\"10\">" + cell + "</layout></frame>", 10},
        {"style margin 12 over a smaller layout margin",
         "<frame style=\"wide\"><!-- grid --><layout margin=\"3\">" + cell + "</layout></frame>", 12},
        {"a larger layout margin stays", "<frame style=\"wide\"><layout margin=\"20\">" + cell + "</layout></frame>",
         20},
        {"frame margin 0 over the style",
         "<frame style=\"wide\" margin=\"0\"><layout margin=\"3\">" + cell + "</layout></frame>", 0},
    };
    for (const auto& c : cases) {
        QWidget* frame = build(c.xml);
        ASSERT_NE(frame, nullptr) << c.what;
        EXPECT_EQ(gridMargin(frame), c.margin) << c.what;
    }
}

TEST_F(KLV_ElementBuildersTest, a_button_group_is_exclusive_unless_told_false)
{
    const QString buttons = QStringLiteral("<layout><row><col><button name=\"a\" text=\"A\" toggle=\"true\"/></col>"
                                           "<col><button name=\"b\" text=\"B\" toggle=\"true\"/></col></row></layout>");
    // Only the exact word "false" lifts the exclusiveness; "no" and an empty value leave it on.
    for (const char* exclusive : {"false", "no", ""}) {
        auto* group = dynamic_cast<KLV_QButtonGroup*>(
            build(QStringLiteral("<buttongroup exclusive=\"%1\">").arg(QLatin1String(exclusive)) + buttons
                  + "</buttongroup>"));
        ASSERT_NE(group, nullptr) << exclusive;
        // The buttons sit inside rows and columns of a layout, and the group has still taken in
        // both of them.
        ASSERT_EQ(group->group()->buttons().size(), 2) << exclusive;
        auto* a = group->findChild<QPushButton*>(QStringLiteral("a"));
        auto* b = group->findChild<QPushButton*>(QStringLiteral("b"));
        // With a checked first, checking b lets go of a in an exclusive group. Otherwise both stay
        // checked, so a's state tells the two kinds apart while b is checked either way.
        a->click();
        b->click();
        const bool together = QLatin1String(exclusive) == QLatin1String("false");
        EXPECT_EQ(a->isChecked(), together) << exclusive;
        EXPECT_TRUE(b->isChecked()) << exclusive;
    }
}

TEST_F(KLV_ElementBuildersTest, slider_attributes_fall_back_on_the_values_set_before_them)
{
    // With only min given, the maximum takes the minimum, which leaves 10 as the one possible
    // value. Tick interval and page step take the single step, so the step has to be set before
    // them.
    auto* lone = build<QSlider>("<slider min=\"10\"/>");
    ASSERT_NE(lone, nullptr);
    EXPECT_EQ(lone->orientation(), Qt::Vertical);
    EXPECT_EQ(lone->minimum(), 10);
    EXPECT_EQ(lone->maximum(), 10);
    EXPECT_EQ(lone->value(), 10);
    EXPECT_EQ(lone->tickInterval(), lone->singleStep());
    EXPECT_EQ(lone->pageStep(), lone->singleStep());

    auto* full = build<QSlider>("<slider orientation=\"hor\" min=\"-5\" max=\"50\" pos=\"7\" step=\"3\" "
                                "tickInterval=\"9\" pageStep=\"11\"/>");
    EXPECT_EQ(full->orientation(), Qt::Horizontal);
    EXPECT_EQ(full->minimum(), -5);
    EXPECT_EQ(full->maximum(), 50);
    EXPECT_EQ(full->value(), 7);
    EXPECT_EQ(full->singleStep(), 3);
    EXPECT_EQ(full->tickInterval(), 9);
    EXPECT_EQ(full->pageStep(), 11);

    // The word for a horizontal slider is "hor", so "horizontal" leaves it vertical. The step of 4
    // again supplies the tick interval and the page step.
    auto* steps = build<QSlider>("<slider orientation=\"horizontal\" max=\"x\" step=\"4\" min=\"\"/>");
    EXPECT_EQ(steps->orientation(), Qt::Vertical);
    EXPECT_EQ(steps->maximum(), 0) << "a max that is not a number reads as 0";
    EXPECT_EQ(steps->tickInterval(), 4);
    EXPECT_EQ(steps->pageStep(), 4);
}

TEST_F(KLV_ElementBuildersTest, tab_widget_titles_split_at_commas_keeping_empty_parts_and_comments_build_nothing_twice)
{
    // The attribute is a key, and the split works on the localized text: "One,,Three" becomes
    // "One", an empty title and "Three".
    localizer->strings[QStringLiteral("tabs.key")] = QStringLiteral("One,,Three");
    // The comment adds no page, and neither does the image, which has no picture path and builds
    // nothing. That leaves four pages for three titles.
    auto* tabs = build<QTabWidget>("<tabwidget tabs=\"tabs.key\"><text value=\"1\"/><!-- second -->"
                                   "<text value=\"2\"/><text value=\"3\"/><image/><text value=\"4\"/></tabwidget>");
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 4);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("One"));
    EXPECT_EQ(tabs->tabText(1), QString());
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("Three"));
    EXPECT_EQ(tabs->tabText(3), QString()) << "a page beyond the titles";
    // The page after the comment is the second text, so the comment neither shifted the pages nor
    // had its neighbour built twice.
    EXPECT_EQ(qobject_cast<QLabel*>(tabs->widget(1))->text(), QStringLiteral("2"));

    auto* stack = build<QStackedWidget>("<stack><!-- a --><text value=\"a\"/><!-- b --><text value=\"b\"/></stack>");
    ASSERT_EQ(stack->count(), 2);
    // Counts the labels as well as the pages: a child built a second time would show up here even
    // if it never became a page.
    EXPECT_EQ(stack->findChildren<QLabel*>().size(), 2);
}

TEST_F(KLV_ElementBuildersTest, a_tool_bar_goes_to_a_main_window_and_stays_a_child_elsewhere)
{
    const QString xml =
        QStringLiteral("<toolbar name=\"tools\"><!-- c --><text value=\"a\"/><text value=\"b\"/></toolbar>");
    auto* plainBar = build<QToolBar>(xml);
    ASSERT_NE(plainBar, nullptr);
    // A plain top widget has no tool bar areas, so the bar is simply its child.
    EXPECT_EQ(plainBar->parentWidget(), &plain);
    EXPECT_EQ(plainBar->findChildren<QLabel*>().size(), 2);

    Window window;
    auto* docked = build<QToolBar>(xml, &window);
    ASSERT_NE(docked, nullptr);
    // The area is asked of the main window, which shows that the bar was handed to it and is not
    // merely a child.
    EXPECT_EQ(window.toolBarArea(docked), Qt::TopToolBarArea);
    EXPECT_EQ(docked->objectName(), QStringLiteral("tools"));
}

TEST_F(KLV_ElementBuildersTest, line_edit_alignment_follows_the_raw_value_once_its_key_is_not_empty)
{
    localizer->strings[QStringLiteral("hidden")] = QString();
    // The localized text only decides whether an alignment is set at all; the raw value then
    // decides which. "hidden" localizes to nothing, so the default stays. "Left" and "justify" are
    // neither "left" nor "center" and so end up right.
    const struct
    {
        const char* align;
        Qt::Alignment expected;
    } cases[] = {
        {"left", Qt::AlignLeft},     {"center", Qt::AlignHCenter | Qt::AlignVCenter},
        {"right", Qt::AlignRight},   {"Left", Qt::AlignRight},
        {"justify", Qt::AlignRight}, {"hidden", Qt::AlignLeft | Qt::AlignVCenter},
    };
    for (const auto& c : cases) {
        auto* edit =
            build<QLineEdit>(QStringLiteral("<lineedit align=\"%1\" fixedwidth=\"33\"/>").arg(QLatin1String(c.align)));
        ASSERT_NE(edit, nullptr) << c.align;
        EXPECT_EQ(edit->alignment(), c.expected) << c.align;
        EXPECT_NE(edit->minimumWidth(), 33) << "a line edit ignores the common attributes";
    }
    EXPECT_EQ(build<QLineEdit>("<lineedit/>")->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_EQ(build<QLineEdit>("<lineedit maxlength=\"12\"/>")->maxLength(), 12);
}

TEST_F(KLV_ElementBuildersTest, a_tab_bar_makes_its_tabs_and_calls_the_top_widgets_slot)
{
    localizer->strings[QStringLiteral("first")] = QStringLiteral("First");
    Window window;
    // Only tab elements become tabs: the comment and the other element are skipped, which leaves
    // two. The name attribute is not applied either.
    auto* bar = build<QTabBar>("<tabbar name=\"ignored\" slot=\"onTab(int)\"><tab text=\"first\"/><!-- c -->"
                               "<other text=\"no\"/><tab text=\"second\"/></tabbar>",
                               &window);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->objectName().isEmpty());
    ASSERT_EQ(bar->count(), 2);
    EXPECT_EQ(bar->tabText(0), QStringLiteral("First"));
    EXPECT_EQ(bar->tabText(1), QStringLiteral("second"));
    // Adding the first tab makes it current and may already have called the slot, so the list is
    // emptied to catch just the change below.
    window.chosen.clear();
    bar->setCurrentIndex(1);
    EXPECT_EQ(window.chosen, QList<int>{1});

    // Without a slot attribute nothing is connected, although the same window offers a fitting
    // slot.
    auto* quiet = build<QTabBar>("<tabbar><tab text=\"a\"/><tab text=\"b\"/></tabbar>", &window);
    window.chosen.clear();
    quiet->setCurrentIndex(1);
    EXPECT_TRUE(window.chosen.isEmpty());
}

TEST_F(KLV_ElementBuildersTest, images_labels_and_inputs_build_from_their_attributes)
{
    WritePng(file(QStringLiteral("pic.png")), Qt::red, 6, 5);
    auto* image = build<QLabel>("<image src=\"pic.png\"/>");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixmap(Qt::ReturnByValue).size(), QSize(6, 5));
    EXPECT_EQ(build("<image/>"), nullptr) << "no picture path builds nothing";
    // A path that cannot be read differs from no path at all: the label is still made, just with
    // no picture on it.
    auto* unreadable = build<QLabel>("<image src=\"missing.png\"/>");
    ASSERT_NE(unreadable, nullptr);
    EXPECT_TRUE(unreadable->pixmap(Qt::ReturnByValue).isNull());

    localizer->strings[QStringLiteral("greeting")] = QStringLiteral("Hello");
    EXPECT_EQ(build<QLabel>("<text value=\"greeting\"/>")->text(), QStringLiteral("Hello"));
    EXPECT_NE(build<QComboBox>("<combobox name=\"c\"/>"), nullptr);
    EXPECT_NE(dynamic_cast<KLV_QListBox*>(build("<listbox/>")), nullptr);
}

TEST_F(KLV_ElementBuildersTest, a_tool_button_binds_its_action_and_is_recorded_as_its_user)
{
    QAction play(QStringLiteral("Play"), nullptr);
    KLV_BuilderFactory::setActions({{QStringLiteral("play"), &play}});
    // The button has no text or picture of its own; the known action is enough for it to be built.
    auto* button = build<QToolButton>("<toolbutton name=\"tb\" action=\"play\" fixedwidth=\"30\"/>");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->defaultAction(), &play);
    // The common size attributes do apply to a tool button, unlike to a line edit.
    EXPECT_EQ(button->width(), 30);
    KLV_BuilderFactory::UsedActionMap used;
    KLV_BuilderFactory::getActionUsed(used);
    EXPECT_EQ(used.value(QStringLiteral("play")).second, button);

    // An unknown action with no text and no picture builds nothing.
    EXPECT_EQ(build<QToolButton>("<toolbutton action=\"stop\"/>"), nullptr);
}

#include "KLV_ElementBuildersTest.moc"
