/*
 * Builds animated elements from small XML descriptions and from a designer form, then checks which
 * animation plays for each mouse, checked and enabled state. The fixture writes a five-frame GIF,
 * and build() turns a description into an element owned by the fixture's top widget. The tests
 * then send events and compare the element's current animation, by pointer, with the one stored
 * for a state. Image files, translations, actions and message capture must be in place before
 * build() runs, because the element reads or reports them while it is being built.
 */
#include "GUI/Widgets/KLV_Animation.h"
#include "GUI/Widgets/KLV_BuilderFactory.h"
#include "GUI/Widgets/KLV_InterativeAnimatedElement.h"
#include "GUI/Widgets/UI_WidgetFactory.h"
#include "GUI/Widgets/tests/WidgetsTestSupport.h"

#include <QAction>
#include <QBuffer>
#include <QDesktopServices>
#include <QDomDocument>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

namespace {

using Element = KLV_InterativeAnimatedElement;

// Takes the links the element hands to the desktop.
class LinkCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls this by its name, "open", so it has to stay a slot with a single QUrl
    // parameter.
    void open(const QUrl& url) { opened << url; }
};

class KLV_InterativeAnimatedElementTest : public WidgetsTest
{
protected:
    // Written before any test body runs, so each description can name tool.gif. Files for single
    // states are absent unless a test adds them.
    KLV_InterativeAnimatedElementTest() { WriteFiveFrameGif(file(QStringLiteral("tool.gif"))); }

    Element* build(const QString& xml)
    {
        QDomDocument document;
        Description(document, xml);
        // The cast gives null both when the builder returns nothing and when it returns another
        // class, which is why callers check the result before using it. The element is a child of
        // top and is deleted with it.
        return qobject_cast<Element*>(KLV_BuilderFactory::getWidget(document.documentElement(), &top, &top));
    }
    static bool available(const Element* e, Element::ElementState state)
    {
        const Element::StateInfo* info = e->stateInfo(state);
        // A state may have no info, no animation, or an animation that could not be loaded. All
        // three count as unavailable.
        return info && info->animation && info->animation->isValid();
    }
    static KLV_Animation* animationOf(const Element* e, Element::ElementState state)
    {
        // Expects a state that has info, since nothing is checked here. Use available() to ask
        // about a state that may be absent.
        return e->stateInfo(state)->animation;
    }
    // Lets queued work run, so that an animation change put off to the event loop is done before
    // it is checked.
    static void settle() { QCoreApplication::processEvents(); }

    QWidget top;
};

} // namespace

TEST_F(KLV_InterativeAnimatedElementTest,
       with_only_the_base_file_the_generated_states_exist_and_press_and_release_do_not)
{
    Element* e = build("<animatedElement image=\"tool.gif\" IsButton=\"true\"/>");
    ASSERT_NE(e, nullptr);
    // The casts give single flags and combinations one common type, which the braced list needs.
    // Combinations such as MouseDown with On are states with their own animation.
    for (int state :
         {int(Element::Normal), int(Element::On), int(Element::Disabled), int(Element::MouseOver),
          int(Element::MouseOver | Element::On), int(Element::MouseDown), int(Element::MouseDown | Element::On)})
        EXPECT_TRUE(available(e, Element::ElementState(state))) << state;
    EXPECT_FALSE(available(e, Element::MousePress));
    EXPECT_FALSE(available(e, Element::MouseRelease));
    EXPECT_EQ(e->currentAnimation(), animationOf(e, Element::Normal));
    EXPECT_TRUE(e->currentAnimation()->isRunning());

    // A generated mouse-over frame is the base frame shrunk by 3 pixels on a transparent ground.
    KLV_Animation* over = animationOf(e, Element::MouseOver);
    // The animation may have moved on already, so it is put back to frame 0 before its image is
    // read. The canvas stays 8 by 8: the corner has become transparent, while (4, 4), near the
    // middle, still shows the red of the base frame.
    ASSERT_TRUE(over->jumpToFrame(0));
    const QImage frame = over->currentImage();
    EXPECT_EQ(frame.size(), QSize(8, 8));
    EXPECT_EQ(frame.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(frame.pixelColor(4, 4), QColor(Qt::red));

    top.show();
    // With no press animation to play, the element must go straight to MouseDown. There is no
    // settle() here, so the change has to be complete when the event returns.
    QTest::mousePress(e, Qt::LeftButton);
    EXPECT_EQ(e->currentAnimation(), animationOf(e, Element::MouseDown)) << "press is never chosen";
    QTest::mouseRelease(e, Qt::LeftButton);
    EXPECT_EQ(e->currentAnimation(), animationOf(e, Element::Normal)) << "nor is release";
}

TEST_F(KLV_InterativeAnimatedElementTest, a_gif_base_finds_its_png_hover_file_and_a_longer_extension_splits_at_its_dot)
{
    // The hover file is found from the base name without its extension plus "_over.png", although
    // the base itself is a GIF. It must exist before the build to replace the generated hover
    // animation.
    WritePng(file(QStringLiteral("tool_over.png")), Qt::blue, 8, 8);
    Element* e = build("<animatedElement image=\"tool.gif\"/>");
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(animationOf(e, Element::MouseOver)->fileName().endsWith(QStringLiteral("/tool_over.png")));
    EXPECT_TRUE(animationOf(e, Element::Normal)->fileName().endsWith(QStringLiteral("/tool.gif")));

    // Only the name matters here. The extension ".jpeg" has five characters, so cutting a fixed
    // four would leave "wide." and miss wide_disabled.png. Splitting at the dot gives "wide".
    QFile::copy(file(QStringLiteral("tool.gif")), file(QStringLiteral("wide.jpeg")));
    WritePng(file(QStringLiteral("wide_disabled.png")), Qt::blue, 8, 8);
    Element* jpeg = build("<animatedElement image=\"wide.jpeg\"/>");
    EXPECT_TRUE(animationOf(jpeg, Element::Disabled)->fileName().endsWith(QStringLiteral("/wide_disabled.png")));
}

TEST_F(KLV_InterativeAnimatedElementTest, disabled_wins_over_everything_and_each_combination_is_chosen_once)
{
    // The toggle attribute is needed for setChecked() below, because a Qt button that is not
    // checkable ignores it.
    Element* e = build("<animatedElement image=\"tool.gif\" IsButton=\"true\" toggle=\"true\"/>");
    ASSERT_NE(e, nullptr);
    top.show();
    e->setChecked(true);
    QTest::mouseMove(e);
    // The enter event is sent directly so that the hover state does not depend on where the real
    // pointer is. sendEvent() does not take ownership, so the event can live on the stack.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(e, &enter);
    settle();
    EXPECT_EQ(e->currentAnimation(), animationOf(e, Element::MouseOver | Element::On));

    e->setEnabled(false);
    settle();
    // The element is still checked at this point, yet the plain Disabled animation is expected and
    // not one combined with On.
    EXPECT_TRUE(e->persistentFlags() & Element::Disabled);
    EXPECT_EQ(e->currentAnimation(), animationOf(e, Element::Disabled));
    e->setEnabled(true);
    settle();
    // Only a change away from Disabled is required, because the animation that follows depends on
    // whether the element still counts as hovered.
    EXPECT_NE(e->currentAnimation(), animationOf(e, Element::Disabled));
}

TEST_F(KLV_InterativeAnimatedElementTest, the_right_button_and_a_non_button_element_change_nothing_and_do_not_click)
{
    for (const char* xml :
         {"<animatedElement image=\"tool.gif\" IsButton=\"true\"/>", "<animatedElement image=\"tool.gif\"/>"}) {
        Element* e = build(QString::fromLatin1(xml));
        ASSERT_NE(e, nullptr);
        top.show();
        QSignalSpy clicks(e, &QAbstractButton::clicked);
        const Element::ElementState before = e->persistentFlags();
        // Picks the click that has to be ignored: the right button on a real button, and the left
        // button on an element without IsButton.
        const Qt::MouseButton button = e->isButton() ? Qt::RightButton : Qt::LeftButton;
        QTest::mouseClick(e, button);
        settle();
        EXPECT_EQ(e->persistentFlags(), before) << xml;
        EXPECT_EQ(clicks.count(), 0) << xml;
        EXPECT_EQ(e->currentAnimation(), animationOf(e, Element::Normal)) << xml;
    }
}

TEST_F(KLV_InterativeAnimatedElementTest, a_missing_base_image_says_so_and_leaving_then_only_clears_the_flag)
{
    // Must be created before build(), since the error is reported while the base image is being
    // set.
    MessageCapture messages;
    Element* e = build("<animatedElement image=\"nothing.gif\" IsButton=\"true\"/>");
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(messages.contains(QStringLiteral("ERROR in KLV_InterativeAnimatedElement::setBaseImagePath: no normal "
                                                 "image, file not found or bad format (")));
    EXPECT_TRUE(messages.contains(QStringLiteral("QMovie number of supported file format ")));
    // A missing image still yields an element, but one without a current animation. The enter and
    // leave events below must therefore work with a null animation and change just the MouseOver
    // flag.
    EXPECT_EQ(e->currentAnimation(), nullptr);
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(e, &enter);
    EXPECT_TRUE(e->persistentFlags() & Element::MouseOver);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(e, &leave);
    EXPECT_FALSE(e->persistentFlags() & Element::MouseOver);
    settle();
    EXPECT_TRUE(messages.contains(QStringLiteral("trying to set a invalid movie [")));
}

TEST_F(KLV_InterativeAnimatedElementTest, remove_parenthesis_drops_one_letter_groups_and_lone_opening_parentheses)
{
    // A group goes only if it holds exactly one letter; otherwise its opening parenthesis alone is
    // dropped. "Zoom (in)" thus becomes "Zoom in)". In "((a))" the first "(" is dropped, then
    // "(a)" as a group, which leaves ")". Spaces around a removed group stay.
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"Brush", "Brush"},
        {"Brush (B)", "Brush "},
        {"(B)rush", "rush"},
        {"Open (", "Open "},
        {"Zoom (in)", "Zoom in)"},
        {"a (b) c (d)", "a  c "},
        {"(", ""},
        {"x()", "x)"},
        {"((a))", ")"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Element::RemoveParenthesis(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

TEST_F(KLV_InterativeAnimatedElementTest, with_autorepeat_an_action_is_triggered_through_clicked_not_as_default_action)
{
    QAction play(QStringLiteral("Play (P)"), nullptr);
    QAction toggle(QStringLiteral("Loop"), nullptr);
    toggle.setCheckable(true);
    toggle.setChecked(true);
    // Descriptions refer to actions by these names, so the map has to be set before the elements
    // are built.
    KLV_BuilderFactory::setActions({{QStringLiteral("play"), &play}, {QStringLiteral("loop"), &toggle}});

    Element* repeating =
        build("<animatedElement image=\"tool.gif\" action=\"play\" autorepeat=\"true\" IsButton=\"true\"/>");
    ASSERT_NE(repeating, nullptr);
    // With autorepeat the action is not the default action, and the click reaches it through
    // clicked. The count of exactly 1 below also shows that the two routes are not both connected,
    // which would trigger it twice.
    EXPECT_EQ(repeating->defaultAction(), nullptr);
    QSignalSpy triggered(&play, &QAction::triggered);
    top.show();
    QTest::mouseClick(repeating, Qt::LeftButton);
    EXPECT_EQ(triggered.count(), 1);

    // Without autorepeat the action becomes the default action, and the element takes over its
    // text, checkability and checked state.
    Element* bound = build("<animatedElement image=\"tool.gif\" action=\"loop\" ShowLabel=\"true\"/>");
    EXPECT_EQ(bound->defaultAction(), &toggle);
    EXPECT_TRUE(bound->isCheckable()) << "a checkable action makes the element checkable";
    EXPECT_TRUE(bound->persistentFlags() & Element::On) << "it starts in the action's checked state";
    EXPECT_EQ(bound->textLabel()->text(), QStringLiteral("Loop"));
    settle();
    EXPECT_EQ(bound->currentAnimation(), animationOf(bound, Element::On));

    // Maps each action name to a pair whose second part is the element built for it, whichever of
    // the two ways the action was attached.
    KLV_BuilderFactory::UsedActionMap used;
    KLV_BuilderFactory::getActionUsed(used);
    EXPECT_EQ(used.value(QStringLiteral("play")).second, repeating);
    EXPECT_EQ(used.value(QStringLiteral("loop")).second, bound);
}

TEST_F(KLV_InterativeAnimatedElementTest, attributes_become_properties_with_their_defaults)
{
    // A description without an image yields no element at all, whereas one naming a file that does
    // not exist still does.
    EXPECT_EQ(build("<animatedElement name=\"nothing\"/>"), nullptr);

    localizer->strings[QStringLiteral("brush.key")] = QStringLiteral("Brush (B)");
    Element* e = build("<animatedElement name=\"brush\" text=\"brush.key\" image=\"tool.gif\" fixedWidth=\"0\" "
                       "fixedheight=\"40\"/>");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->objectName(), QStringLiteral("brush"));
    EXPECT_EQ(e->property("SpeedPercentage").toInt(), 100);
    EXPECT_EQ(e->currentAnimation()->speed(), 100);
    EXPECT_FALSE(e->property("IsButton").toBool());
    // The property keeps the untranslated key. The label goes further: "brush.key" is translated
    // to "Brush (B)", and removing the one-letter group leaves "Brush " with its trailing space.
    EXPECT_EQ(e->property("overrideText").toString(), QStringLiteral("brush.key"));
    EXPECT_EQ(e->minimumWidth(), 0) << "fixedWidth 0 leaves the width free";
    EXPECT_EQ(e->maximumHeight(), 40) << "the common group's fixedheight";
    EXPECT_EQ(e->textLabel()->text(), QStringLiteral("Brush ")) << "the translated text, cleaned";

    Element* fixed = build("<animatedElement image=\"tool.gif\" fixedWidth=\"50\" SpeedPercentage=\"250\" "
                           "DisabledCacheMovie=\"true\"/>");
    EXPECT_EQ(fixed->width(), 50);
    // The percentage is handed on to the movie unchanged, so 250 plays at two and a half times
    // normal speed.
    EXPECT_EQ(fixed->currentAnimation()->speed(), 250);
    EXPECT_EQ(fixed->currentAnimation()->cacheMode(), QMovie::CacheNone);
}

TEST_F(KLV_InterativeAnimatedElementTest, polish_configures_only_animated_elements)
{
    // The label carries the same property names as an element. Its text must stay as it was, which
    // shows that the widget's class decides and not its properties or the name passed in.
    QLabel label(QStringLiteral("plain"));
    label.setProperty("image", QStringLiteral("tool.gif"));
    label.setProperty("ShowLabel", true);
    KLV_BuilderFactory::polishWidget(&label, QStringLiteral("animatedElement"));
    EXPECT_EQ(label.text(), QStringLiteral("plain"));
    // There is nothing to compare for a null widget; the call just has to return.
    KLV_BuilderFactory::polishWidget(nullptr, QStringLiteral("animatedElement"));
}

TEST_F(KLV_InterativeAnimatedElementTest, a_designer_form_element_is_configured_like_a_built_one)
{
    const QByteArray form = R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>Panel</class>
 <widget class="QWidget" name="Panel">
  <layout class="QVBoxLayout">
   <item>
    <widget class="KLV_InterativeAnimatedElement" name="tool">
     <property name="image" stdset="0"><string>tool.gif</string></property>
     <property name="IsButton" stdset="0"><bool>true</bool></property>
     <property name="SpeedPercentage" stdset="0"><number>100</number></property>
    </widget>
   </item>
  </layout>
 </widget>
 <customwidgets>
  <customwidget><class>KLV_InterativeAnimatedElement</class><extends>QToolButton</extends></customwidget>
 </customwidgets>
</ui>)";
    // The buffer is passed on unopened, so opening it is left to load().
    QBuffer device;
    device.setData(form);
    UI_WidgetFactory factory;
    // Loaded without a parent, the panel belongs to the test, and the elements inside are deleted
    // with it.
    std::unique_ptr<QWidget> panel(factory.load(&device, nullptr));
    ASSERT_NE(panel, nullptr);
    auto* tool = panel->findChild<Element*>(QStringLiteral("tool"));
    ASSERT_NE(tool, nullptr);
    EXPECT_TRUE(tool->isButton());
    // MouseDown has no file of its own here, so its presence shows that the state animations were
    // generated for the form's element too.
    EXPECT_TRUE(available(tool, Element::MouseDown));
    EXPECT_EQ(tool->currentAnimation(), animationOf(tool, Element::Normal));

    QBuffer broken;
    // XML that breaks off inside a tag must give null and not a partly built widget.
    broken.setData("<ui><widget class=");
    EXPECT_EQ(factory.load(&broken, nullptr), nullptr);
}

TEST_F(KLV_InterativeAnimatedElementTest, only_web_and_mail_links_are_opened)
{
    LinkCatcher catcher;
    // The schemes that must be refused get a handler as well. A link that slipped through would
    // then land in the catcher and spoil the comparison, and would not reach the desktop.
    for (const char* scheme : {"http", "https", "mailto", "file", "javascript"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "open");
    MessageCapture messages;
    for (const char* url :
         {"https://example.org/help", "mailto:help@example.org", "file:///etc/passwd", "javascript:alert(1)"}) {
        Element* e = build(QStringLiteral("<animatedElement image=\"tool.gif\" IsButton=\"true\" url=\"%1\"/>")
                               .arg(QLatin1String(url)));
        ASSERT_NE(e, nullptr);
        // Emitting the signal is enough to follow the link, so the element need not be shown or
        // clicked.
        emit e->clicked(false);
    }
    // Handlers are global to the process, so they are removed while the catcher still exists.
    for (const char* scheme : {"http", "https", "mailto", "file", "javascript"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    // Compares the whole list, so an extra link, a missing one or a different order fails.
    EXPECT_EQ(catcher.opened, (QList<QUrl>{QUrl(QStringLiteral("https://example.org/help")),
                                           QUrl(QStringLiteral("mailto:help@example.org"))}));
    EXPECT_TRUE(messages.contains(QStringLiteral("file:///etc/passwd")));
}

TEST_F(KLV_InterativeAnimatedElementTest, a_press_plays_its_animation_once_and_then_settles_on_the_click_animation)
{
    // Supplying a press file is what makes MousePress available; without it a press goes directly
    // to MouseDown.
    WriteGif(file(QStringLiteral("tool_press.gif")), {Qt::cyan, Qt::cyan, Qt::cyan}, 8, 8, true, 1);
    WriteGif(file(QStringLiteral("tool_click.gif")), {Qt::gray, Qt::gray}, 8, 8, true, 1);
    // At 20 by 6 the text image cannot be mistaken for the 8 by 8 animation frames when the
    // label's pixmap size is checked.
    WritePng(file(QStringLiteral("tool_text.png")), Qt::darkGreen, 20, 6);
    Element* e =
        build("<animatedElement image=\"tool.gif\" IsButton=\"true\" UseTextImage=\"true\" ShowLabel=\"true\"/>");
    ASSERT_NE(e, nullptr);
    settle();
    EXPECT_EQ(e->textLabel()->pixmap(Qt::ReturnByValue).size(), QSize(20, 6)) << "the state's text image";

    top.show();
    QTest::mousePress(e, Qt::LeftButton);
    EXPECT_EQ(e->currentAnimation(), animationOf(e, Element::MousePress));
    // Frames advance by timer, so this keeps the event loop running until the press animation has
    // played through, for at most three seconds. The button is still held down all that time.
    QTRY_COMPARE_WITH_TIMEOUT(e->currentAnimation(), animationOf(e, Element::MouseDown), 3000);
    EXPECT_TRUE(e->currentAnimation()->isRunning());
    QTest::mouseRelease(e, Qt::LeftButton);
    // No release image was written, so the element returns to Normal at once.
    EXPECT_EQ(e->currentAnimation(), animationOf(e, Element::Normal));

    // Hiding stops the current animation and showing starts it again, so a hidden element does no
    // frame work.
    e->hide();
    EXPECT_FALSE(e->currentAnimation()->isRunning());
    e->show();
    EXPECT_TRUE(e->currentAnimation()->isRunning());
}

#include "KLV_InterativeAnimatedElementTest.moc"
