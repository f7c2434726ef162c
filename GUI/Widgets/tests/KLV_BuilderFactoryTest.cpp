/*
 * Turns short XML descriptions into widgets through KLV_BuilderFactory and checks what comes back.
 * The tests cover how an element name finds its builder, how the common attributes for fonts,
 * colours, sizes, tooltips and styles are applied, and how the use of actions is recorded. The
 * fixture parses the text and passes one widget as top and, by default, as parent. The factory is
 * reached through static functions, so its builders, actions and records are shared by its callers
 * and the order of calls within a test matters.
 */
#include "GUI/Widgets/KLV_BuilderFactory.h"
#include "GUI/Widgets/KLV_QFrame.h"
#include "GUI/Widgets/KLV_Style.h"
#include "GUI/Widgets/KLV_WidgetBuilder.h"
#include "GUI/Widgets/tests/WidgetsTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDomDocument>
#include <QLabel>
#include <QScrollBar>
#include <QTreeWidget>

#include <memory>

namespace {

// A builder that makes a plain labelled widget and remembers what it polished.
class MarkerBuilder : public KLV_WidgetBuilder
{
public:
    void polish(QWidget* widget) const override { polished = widget; }
    // Mutable because polish is const in the base class, yet the test needs to see which widget it
    // was given.
    mutable QWidget* polished = nullptr;

protected:
    QWidget* _build(const QDomNode&, const QDomElement&, QWidget*, QWidget* parent, const QString&, Qt::WindowFlags,
                    KLV_Style*) const override
    {
        auto* widget = new QLabel(parent);
        // The text is fixed and ignores the description, so a label that reads "marker" can be
        // traced to this builder.
        widget->setText(QStringLiteral("marker"));
        return widget;
    }
};

class KLV_BuilderFactoryTest : public WidgetsTest
{
protected:
    // Returns null when nothing was built. The document is gone once this returns, so the widget
    // must already hold whatever it needs from the description.
    QWidget* build(const QString& xml, QWidget* parent = nullptr)
    {
        QDomDocument document;
        Description(document, xml);
        return KLV_BuilderFactory::getWidget(document.documentElement(), &top, parent ? parent : &top);
    }
    // Starts at the root's first child node instead of the root, so that a comment can be the very
    // node the factory is given.
    QWidget* buildFirst(const QString& xml)
    {
        QDomDocument document;
        Description(document, xml);
        return KLV_BuilderFactory::getWidget(document.documentElement().firstChild(), &top, &top);
    }

    QWidget top;
};

} // namespace

TEST_F(KLV_BuilderFactoryTest, a_comment_before_an_element_builds_the_element_and_names_match_exactly)
{
    // The node passed in is the comment. The factory moves on from it to the next element instead
    // of giving up.
    auto* label = qobject_cast<QLabel*>(buildFirst("<d><!-- a label --><text name=\"t\" value=\"Hello\"/></d>"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Hello"));
    EXPECT_EQ(label->objectName(), QStringLiteral("t"));
    EXPECT_EQ(label->parentWidget(), &top);

    // Element names are case sensitive, so "Text" finds no builder. An unregistered name and a
    // null node also give null.
    EXPECT_EQ(build("<Text value=\"x\"/>"), nullptr);
    EXPECT_EQ(build("<gadget/>"), nullptr);
    EXPECT_EQ(KLV_BuilderFactory::getWidget(QDomNode(), &top, &top), nullptr);
}

TEST_F(KLV_BuilderFactoryTest, the_first_registration_of_a_name_stays)
{
    // The standard builders have to be in place first, so that the MarkerBuilder comes second
    // under "frame" and is dropped. Had it replaced the first, the result would be a QLabel and
    // the cast below would give null.
    KLV_BuilderFactory::registerBuilders();
    KLV_BuilderFactory::registerBuilder(QStringLiteral("frame"), std::make_unique<MarkerBuilder>());
    KLV_BuilderFactory::registerBuilders(); // a second run is turned away too
    EXPECT_NE(dynamic_cast<KLV_QFrame*>(build("<frame/>")), nullptr);

    auto marker = std::make_unique<MarkerBuilder>();
    // The raw pointer is taken before the builder moves into the factory, which owns it from then
    // on; it is needed later to see what was polished.
    MarkerBuilder* kept = marker.get();
    KLV_BuilderFactory::registerBuilder(QStringLiteral("marker"), std::move(marker));
    auto* label = qobject_cast<QLabel*>(build("<marker/>"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("marker"));

    // The name given here picks the builder, whatever the widget is; the unknown name further down
    // is ignored.
    KLV_BuilderFactory::polishWidget(label, QStringLiteral("marker"));
    EXPECT_EQ(kept->polished, label);
    KLV_BuilderFactory::polishWidget(label, QStringLiteral("nobody")); // nothing happens
}

TEST_F(KLV_BuilderFactoryTest, booleans_are_true_only_when_written_true_and_fonts_follow_the_attributes)
{
    // The parent is bold, so a label left alone would inherit bold. The plain <text/> case can
    // then show that a missing attribute is applied as false and not skipped.
    QFont boldFont = top.font();
    boldFont.setBold(true);
    top.setFont(boldFont);
    // Only the exact lower-case word counts: "True" and "1" both read as false.
    const struct
    {
        const char* xml;
        bool bold;
        bool italic;
    } cases[] = {
        {"<text bold=\"true\" italic=\"true\"/>", true, true},
        {"<text bold=\"True\" italic=\"1\"/>", false, false},
        {"<text/>", false, false},
    };
    for (const auto& c : cases) {
        QWidget* label = build(QString::fromLatin1(c.xml));
        ASSERT_NE(label, nullptr) << c.xml;
        EXPECT_EQ(label->font().bold(), c.bold) << c.xml << ": a missing bold turns a bold font normal";
        EXPECT_EQ(label->font().italic(), c.italic) << c.xml;
    }
    QWidget* sized = build("<text font=\"DejaVu Sans\" size=\"17\"/>");
    EXPECT_EQ(sized->font().pointSize(), 17);
    EXPECT_EQ(sized->font().family(), QStringLiteral("DejaVu Sans"));
}

TEST_F(KLV_BuilderFactoryTest, background_colours_come_from_rgba_or_the_colour_name_or_the_parent)
{
    // Gives the parent a colour unlike the others in the table, so that an inherited background
    // can be recognised.
    QPalette palette = top.palette();
    palette.setColor(QPalette::Window, QColor(11, 22, 33));
    top.setPalette(palette);
    // The first two rows carry both kinds of colour to show which one wins. Four values beat the
    // name, but without alpha the r, g and b are dropped together and the name applies. With
    // neither, the widget does not fill its background itself.
    const struct
    {
        const char* what;
        const char* xml;
        QColor color;
        bool autoFill;
    } cases[] = {
        {"all four of r, g, b and alpha", "<text r=\"1\" g=\"2\" b=\"3\" alpha=\"255\" backgroundcolor=\"#ff0000\"/>",
         QColor(1, 2, 3), true},
        {"r, g and b without alpha give way to the colour name",
         "<text r=\"1\" g=\"2\" b=\"3\" backgroundcolor=\"#ff0000\"/>", QColor(255, 0, 0), true},
        {"nothing: the parent's colour", "<text/>", QColor(11, 22, 33), false},
    };
    for (const auto& c : cases) {
        QWidget* widget = build(QString::fromLatin1(c.xml));
        ASSERT_NE(widget, nullptr) << c.what;
        EXPECT_EQ(widget->palette().color(QPalette::Window), c.color) << c.what;
        EXPECT_EQ(widget->autoFillBackground(), c.autoFill) << c.what;
    }

    WritePng(file(QStringLiteral("back.png")), Qt::blue, 4, 4);
    QWidget* pictured = build("<text backgroundimage=\"back.png\" backgroundcolor=\"#ff0000\"/>");
    EXPECT_TRUE(pictured->autoFillBackground());
    // The picture ends up as the texture of the background brush at its own 4 by 4 size. It is
    // read from the disabled group although the widget is enabled, so that group has to be set
    // too.
    EXPECT_EQ(pictured->palette().brush(QPalette::Disabled, pictured->backgroundRole()).texture().size(), QSize(4, 4));
}

TEST_F(KLV_BuilderFactoryTest, sizes_apply_above_zero_and_fixed_sizes_come_last)
{
    // minwidth 0 and minheight -3 are not above zero and are skipped. maxwidth first sets 100,
    // then fixedwidth sets both minimum and maximum to 120; in the reverse order the maximum would
    // end at 100.
    QWidget* widget =
        build("<text minwidth=\"0\" maxwidth=\"100\" fixedwidth=\"120\" minheight=\"-3\" maxheight=\"40\"/>");
    EXPECT_EQ(widget->minimumWidth(), 120);
    EXPECT_EQ(widget->maximumWidth(), 120);
    EXPECT_EQ(widget->minimumHeight(), 0);
    EXPECT_EQ(widget->maximumHeight(), 40);

    // The attribute is a key into the localizer's help texts and not the tip itself. A key whose
    // help text is empty leaves the widget without a tip.
    localizer->help[QStringLiteral("tip.key")] = QStringLiteral("Helpful");
    EXPECT_EQ(build("<text tooltip=\"tip.key\"/>")->toolTip(), QStringLiteral("Helpful"));
    localizer->help[QStringLiteral("blank")] = QString();
    EXPECT_TRUE(build("<text tooltip=\"blank\"/>")->toolTip().isEmpty());
}

TEST_F(KLV_BuilderFactoryTest, used_actions_are_recorded_for_known_ids_and_taken_once)
{
    QAction open(QStringLiteral("&Open"), nullptr);
    QAction save(QStringLiteral("&Save"), nullptr);
    KLV_BuilderFactory::setActions({{QStringLiteral("open"), &open}, {QStringLiteral("save"), &save}});
    EXPECT_EQ(KLV_BuilderFactory::getAction(QStringLiteral("open")), &open);
    EXPECT_EQ(KLV_BuilderFactory::getAction(QString()), nullptr);
    EXPECT_EQ(KLV_BuilderFactory::getAction(QStringLiteral("close")), nullptr);

    QWidget first;
    QWidget second;
    // One record is kept for each action id. "open" goes to first and then to second, "save" goes
    // to first and is withdrawn by the null widget, and "close" is not a known action, so just the
    // pair of "open" and second remains.
    KLV_BuilderFactory::setActionUsed(QStringLiteral("open"), &first);
    KLV_BuilderFactory::setActionUsed(QStringLiteral("open"), &second);
    KLV_BuilderFactory::setActionUsed(QStringLiteral("save"), &first);
    KLV_BuilderFactory::setActionUsed(QStringLiteral("close"), &first);
    KLV_BuilderFactory::setActionUsed(QStringLiteral("save"), nullptr);

    KLV_BuilderFactory::UsedActionMap used;
    KLV_BuilderFactory::getActionUsed(used);
    ASSERT_EQ(used.size(), 1);
    EXPECT_EQ(used.value(QStringLiteral("open")), qMakePair(static_cast<const QAction*>(&open), &second));
    // The map still holds the entry from the first call, so finding it empty shows that the call
    // replaces its contents and that the factory's own records were emptied before.
    KLV_BuilderFactory::getActionUsed(used);
    EXPECT_TRUE(used.isEmpty()) << "a take, not a peek";

    KLV_BuilderFactory::setActionUsed(QStringLiteral("open"), &first);
    KLV_BuilderFactory::clearActionUsed();
    KLV_BuilderFactory::getActionUsed(used);
    EXPECT_TRUE(used.isEmpty());
}

TEST_F(KLV_BuilderFactoryTest, scroll_bars_are_switched_off_by_false_or_styled_by_name)
{
    writeText(QStringLiteral("styles.xml"), "<styles><style name=\"bar\"/><style name=\"panel\"/></styles>");
    // The same attribute takes either the word "false", which hides the bar for good, or the name
    // of a style, which leaves the bar to appear as needed.
    auto* view = qobject_cast<QTreeWidget*>(build("<listview hscrollbar=\"false\" vscrollbar=\"bar\"/>"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(view->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    auto* barStyle = dynamic_cast<KLV_Style*>(view->verticalScrollBar()->style());
    ASSERT_NE(barStyle, nullptr);
    EXPECT_EQ(barStyle->parent(), view->verticalScrollBar()) << "the bar owns its style";

    // A name that no style bears changes nothing: the bar keeps its policy and the application's
    // style.
    auto* plain = qobject_cast<QTreeWidget*>(build("<listview hscrollbar=\"nosuchstyle\"/>"));
    EXPECT_EQ(plain->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_EQ(plain->horizontalScrollBar()->style(), QApplication::style());
}

TEST_F(KLV_BuilderFactoryTest, a_named_style_is_installed_on_the_widget_which_owns_it)
{
    WritePng(file(QStringLiteral("edge.png")), Qt::blue, 5, 5);
    // Declared as "Panel" and asked for as "panel": style names match without regard to case,
    // unlike element names.
    writeText(QStringLiteral("styles.xml"), "<styles><style name=\"Panel\" left=\"edge.png\"/></styles>");
    auto* frame = qobject_cast<QFrame*>(build("<frame style=\"panel\"/>"));
    ASSERT_NE(frame, nullptr);
    auto* style = dynamic_cast<KLV_Style*>(frame->style());
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->parent(), frame);
    EXPECT_EQ(frame->frameShape(), QFrame::StyledPanel);
    EXPECT_EQ(frame->frameShadow(), QFrame::Sunken);

    QWidget* list = build("<listbox style=\"panel\"/>");
    ASSERT_NE(list, nullptr);
    list->resize(100, 100);
    top.show();
    // The viewport's place is settled by the events that follow showing, so they are processed
    // before it is measured.
    QCoreApplication::processEvents();
    // The 5 pixel edge picture gives a margin of 4 on each side, so 100 - 2 * 4 = 92 pixels are
    // left each way.
    EXPECT_EQ(static_cast<QAbstractScrollArea*>(list)->viewport()->geometry(), QRect(4, 4, 92, 92))
        << "the style's margin frames the view";

    QWidget* unknown = build("<frame style=\"nothing\"/>");
    EXPECT_EQ(unknown->style(), QApplication::style());
}
