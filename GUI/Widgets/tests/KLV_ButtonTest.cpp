/*
 * Builds buttons from XML through KLV_BuilderFactory and checks what they show and what they set
 * off. The state pictures are plain red, green and blue for normal, checked and hover, so one
 * pixel of the icon tells which is on show. A click reaches either an action handed to the factory
 * or a slot of the top widget named in the description. The last test reads the pixels of an SVG
 * button and then counts how often it is painted.
 */
#include "GUI/Widgets/KLV_BuilderFactory.h"
#include "GUI/Widgets/KLV_Button.h"
#include "GUI/Widgets/KLV_SVGButton.h"
#include "GUI/Widgets/tests/WidgetsTestSupport.h"
#include "TestSupport/CvnTimerTurn.h"

#include <QAction>
#include <QDir>
#include <QDomDocument>
#include <QSignalSpy>
#include <QSvgRenderer>
#include <QTest>

namespace {

class Top : public QWidget
{
    Q_OBJECT
public:
    int clicks = 0;
public slots:
    // Found by the text "onClick()" in a slot attribute, so its name and empty parameter list must
    // match that text.
    void onClick() { ++clicks; }
};

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint;
        // False passes the event on, so the watched widget still paints itself.
        return false;
    }
};

class KLV_ButtonTest : public WidgetsTest
{
protected:
    KLV_ButtonTest()
    {
        WritePng(file(QStringLiteral("normal.png")), Qt::red, 8, 6);
        WritePng(file(QStringLiteral("active.png")), Qt::green, 8, 6);
        WritePng(file(QStringLiteral("over.png")), Qt::blue, 8, 6);
    }
    // Null means either that nothing was built or that the widget is not a KLV_Button.
    KLV_Button* build(const QString& xml)
    {
        QDomDocument document;
        Description(document, xml);
        return qobject_cast<KLV_Button*>(KLV_BuilderFactory::getWidget(document.documentElement(), &top, &top));
    }
    static QColor shown(const QAbstractButton* button)
    {
        // Drawn at the button's own icon size. The pictures are one solid colour, so a single
        // pixel away from the edge is enough.
        return button->icon().pixmap(button->iconSize()).toImage().pixelColor(1, 1);
    }
    static void enter(QWidget* w)
    {
        // Sent straight to the widget and handled before sendEvent returns, so the real pointer's
        // position plays no part.
        QEvent event(QEvent::Enter);
        QCoreApplication::sendEvent(w, &event);
    }
    static void leave(QWidget* w)
    {
        QEvent event(QEvent::Leave);
        QCoreApplication::sendEvent(w, &event);
    }

    Top top;
};

} // namespace

TEST_F(KLV_ButtonTest, an_action_with_an_icon_gives_an_icon_only_button_that_triggers_it_and_is_recorded)
{
    QPixmap icon(16, 16);
    icon.fill(Qt::yellow);
    QAction play(QIcon(icon), QStringLiteral("&Play"), nullptr);
    QAction open(QStringLiteral("&Open && Go"), nullptr);
    open.setCheckable(true);
    KLV_BuilderFactory::setActions({{QStringLiteral("play"), &play}, {QStringLiteral("open"), &open}});

    KLV_Button* button = build("<button name=\"p\" action=\"play\" fixedwidth=\"40\" fixedheight=\"40\"/>");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->text().isEmpty());
    // The icon keeps its own 16 by 16 size and is not stretched to the 40 by 40 button.
    EXPECT_EQ(button->iconSize(), QSize(16, 16));
    EXPECT_EQ(shown(button), QColor(Qt::yellow));
    EXPECT_FALSE(button->isCheckable());
    QSignalSpy triggered(&play, &QAction::triggered);
    top.show();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(triggered.count(), 1);
    KLV_BuilderFactory::UsedActionMap used;
    KLV_BuilderFactory::getActionUsed(used);
    EXPECT_EQ(used.value(QStringLiteral("play")).second, button);

    KLV_Button* texted = build("<button action=\"open\"/>");
    ASSERT_NE(texted, nullptr);
    // Taking all three ampersands out of "&Open && Go" leaves two spaces side by side; the doubled
    // one is not turned into a literal ampersand.
    EXPECT_EQ(texted->text(), QStringLiteral("Open  Go")) << "every & goes";
    EXPECT_TRUE(texted->isCheckable()) << "a checkable action makes a checkable button";
}

TEST_F(KLV_ButtonTest, state_pictures_follow_the_pointer_and_the_checked_state)
{
    // The normal picture is given by its bare name and the other two by the path from file(); both
    // forms are found.
    KLV_Button* button = build("<button image=\"normal.png\" active=\"" + file("active.png") + "\" over=\""
                               + file("over.png") + "\" toggle=\"true\" text=\"hidden\"/>");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->text().isEmpty()) << "a loaded picture hides the text";
    EXPECT_EQ(button->iconSize(), QSize(8, 6));
    EXPECT_EQ(shown(button), QColor(Qt::red));

    // Each step starts from the state the one before it left, so their order matters. When the
    // button is unchecked with the pointer still inside, no new enter event comes, so it must know
    // by itself that the hover picture is due.
    const struct
    {
        const char* what;
        std::function<void()> act;
        QColor icon;
    } steps[] = {
        {"pointer enters: hover picture", [&] { enter(button); }, Qt::blue},
        {"pointer leaves: normal picture", [&] { leave(button); }, Qt::red},
        {"checked: checked picture", [&] { button->setChecked(true); }, Qt::green},
        {"a checked button keeps its icon on enter", [&] { enter(button); }, Qt::green},
        {"unchecked while inside: hover picture", [&] { button->setChecked(false); }, Qt::blue},
        {"checked again, then leaving keeps it",
         [&] {
             button->setChecked(true);
             leave(button);
         },
         Qt::green},
        {"unchecked outside: normal picture", [&] { button->setChecked(false); }, Qt::red},
    };
    for (const auto& step : steps) {
        step.act();
        EXPECT_EQ(shown(button), step.icon) << step.what;
        EXPECT_EQ(button->iconSize(), QSize(8, 6)) << step.what;
    }

    KLV_Button* noActive = build("<button image=\"normal.png\" toggle=\"true\"/>");
    noActive->setChecked(true);
    EXPECT_EQ(shown(noActive), QColor(Qt::red)) << "without an active picture checking changes nothing";
}

TEST_F(KLV_ButtonTest, a_missing_picture_lets_the_text_show_with_its_font_and_nothing_at_all_builds_nothing)
{
    localizer->strings[QStringLiteral("go")] = QStringLiteral("Go");
    // The picture cannot be loaded, so the button falls back on its text, which is looked up in
    // the localizer: "go" becomes "Go". A loaded picture would have hidden it.
    KLV_Button* button = build("<button text=\"go\" image=\"absent.png\" bold=\"true\" slot=\"onClick()\" "
                               "autorepeat=\"true\"/>");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("Go"));
    EXPECT_TRUE(button->font().bold());
    EXPECT_TRUE(button->autoRepeat());
    button->click();
    EXPECT_EQ(top.clicks, 1);

    EXPECT_EQ(build("<button/>"), nullptr);
    // An id that no action bears counts as no content, and asking for an SVG button does not make
    // up for it.
    EXPECT_EQ(build("<button action=\"unknown\" svg=\"1\"/>"), nullptr);
}

TEST_F(KLV_ButtonTest, a_double_click_emits_double_clicked_and_is_handled_as_usual)
{
    KLV_Button* button = build("<button text=\"x\"/>");
    QSignalSpy doubles(button, &KLV_Button::DoubleClicked);
    QSignalSpy presses(button, &QAbstractButton::pressed);
    top.show();
    QTest::mouseDClick(button, Qt::LeftButton);
    EXPECT_EQ(doubles.count(), 1);
    // A lower bound and not an exact count, because the simulated double click also contains an
    // ordinary press.
    EXPECT_GE(presses.count(), 1) << "the default double-click handling presses the button";
}

TEST_F(KLV_ButtonTest, an_svg_button_paints_only_the_resource_folders_picture_and_only_when_asked)
{
    QDir(temp.path()).mkpath(QStringLiteral("images"));
    writeText(QStringLiteral("images/bubbles.svg"),
              "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
              "<rect width=\"10\" height=\"10\" fill=\"#ff0000\"/></svg>");
    // No attribute names the SVG file: it is found as bubbles.svg in the images folder. The text
    // and the image given here must leave no trace in the painting.
    KLV_Button* button = build("<button svg=\"1\" text=\"Label\" image=\"normal.png\"/>");
    auto* svg = qobject_cast<KLV_SVGButton*>(button);
    ASSERT_NE(svg, nullptr);
    EXPECT_TRUE(svg->renderer()->isValid());
    button->resize(40, 20);
    const QImage image = button->grab().toImage();
    // Two opposite corners and the middle of the 40 by 20 button are red, so the square 10 by 10
    // picture is stretched over the whole of it.
    for (const QPoint p : {QPoint(0, 0), QPoint(20, 10), QPoint(39, 19)})
        EXPECT_EQ(image.pixelColor(p), QColor(255, 0, 0)) << "the picture covers the button, no text or icon";

    PaintCounter counter;
    // Installed after the grab, so that painting into the image is not counted.
    button->installEventFilter(&counter);
    top.show();
    ASSERT_TRUE(QTest::qWaitFor([&counter] { return counter.paints > 0; })) << "shown, it is painted";
    // Two of the frames an animated picture would ask for have had their turn.
    CvnRunTimersStartedBefore(2 * 1000 / svg->renderer()->framesPerSecond());
    // Showing costs at least one paint. A repaint for each of the two frames waited for would
    // bring the count to 3 or more.
    EXPECT_LE(counter.paints, 2) << "a still picture is not repainted over and over";
}

#include "KLV_ButtonTest.moc"
