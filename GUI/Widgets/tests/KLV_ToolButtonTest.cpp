/*
 * Builds tool buttons from short XML descriptions, the way a skin describes them, and checks the
 * widgets that come out. A description is parsed into a document, its root element goes to the
 * builder factory, and the result is cast to the button class. The fixture writes the pictures and
 * registers the builders first, because a build needs both. Icons are told apart by colour: red is
 * the normal picture, green the active one, blue the one under the mouse and yellow a command's
 * own.
 */
#include "GUI/Widgets/KLV_BuilderFactory.h"
#include "GUI/Widgets/KLV_ToolButton.h"
#include "GUI/Widgets/tests/WidgetsTestSupport.h"

#include <QAction>
#include <QDomDocument>
#include <QImage>
#include <QTest>

namespace {

// Stands in for the window that owns the buttons and receives their clicks. The description names
// the slot as text, "OnRefresh()", so it is found through the meta-object, which needs Q_OBJECT
// and the .moc file included at the end.
class Owner : public QWidget
{
    Q_OBJECT
public:
    int refreshes = 0;
public slots:
    void OnRefresh() { ++refreshes; }
};

class KLV_ToolButtonTest : public WidgetsTest
{
protected:
    KLV_ToolButtonTest()
    {
        WritePng(file("normal.png"), Qt::red, 16, 16);
        WritePng(file("active.png"), Qt::green, 16, 16);
        WritePng(file("over.png"), Qt::blue, 16, 16);
        KLV_BuilderFactory::registerBuilders();
    }
    // Descriptions that need full paths carry %1 for the active picture and %2 for the hover one.
    // They are filled in only when present, since arg() logs a warning on a text without markers.
    // The result is null when nothing was built or the widget is of another class.
    KLV_ToolButton* build(const QString& xml)
    {
        QDomDocument document;
        Description(document, xml.contains("%1") ? xml.arg(file("active.png"), file("over.png")) : xml);
        return qobject_cast<KLV_ToolButton*>(KLV_BuilderFactory::getWidget(document.documentElement(), &owner, &owner));
    }
    // Reads the middle pixel of a 16x16 rendering. An icon without a picture gives an invalid
    // colour, which equals none of the expected ones, so the comparison fails instead of reading
    // outside an image.
    static QColor Centre(const QIcon& icon, QIcon::Mode mode = QIcon::Normal, QIcon::State state = QIcon::Off)
    {
        const QImage image = icon.pixmap(QSize(16, 16), mode, state).toImage();
        return image.isNull() ? QColor() : QColor(image.pixel(8, 8));
    }
    Owner owner;
};

} // namespace

TEST_F(KLV_ToolButtonTest, attributes)
{
    // Only the exact text "true" turns auto-repeat on. A width that is no number acts like 0 and
    // leaves the button free to resize.
    const struct
    {
        const char* name;
        const char* xml;
        bool built;
        bool autoRepeat;
        int fixedWidth; // 0: free
    } rows[] = {
        {"autorepeat true", "<toolbutton image=\"normal.png\" autorepeat=\"true\"/>", true, true, 0},
        {"autorepeat True differs in case", "<toolbutton image=\"normal.png\" autorepeat=\"True\"/>", true, false, 0},
        {"fixed width 24", "<toolbutton image=\"normal.png\" fixedWidth=\"24\"/>", true, false, 24},
        {"fixed width 0 leaves it free", "<toolbutton image=\"normal.png\" fixedWidth=\"0\"/>", true, false, 0},
        {"a fixed width that is no number", "<toolbutton image=\"normal.png\" fixedWidth=\"wide\"/>", true, false, 0},
        {"a text alone builds", "<toolbutton text=\"Play\"/>", true, false, 0},
        {"a slot alone builds nothing", "<toolbutton slot=\"OnRefresh()\"/>", false, false, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        KLV_ToolButton* button = build(QString::fromLatin1(row.xml));
        ASSERT_EQ(button != nullptr, row.built);
        if (!button)
            continue;
        EXPECT_EQ(button->autoRepeat(), row.autoRepeat);
        // A fixed width shows as equal minimum and maximum, a free one as two different limits.
        if (row.fixedWidth) {
            EXPECT_EQ(button->minimumWidth(), row.fixedWidth);
            EXPECT_EQ(button->maximumWidth(), row.fixedWidth);
        } else {
            EXPECT_NE(button->minimumWidth(), button->maximumWidth());
        }
        EXPECT_EQ(button->iconSize(), button->size());
    }
}

TEST_F(KLV_ToolButtonTest, the_hover_picture_shows_on_unchecked_buttons_only)
{
    KLV_ToolButton* button =
        build("<toolbutton name=\"tb\" image=\"normal.png\" active=\"%1\" over=\"%2\" slot=\"OnRefresh()\"/>");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->objectName(), QString("tb"));
    EXPECT_EQ(Centre(button->icon()), QColor(Qt::red));
    EXPECT_EQ(Centre(button->icon(), QIcon::Normal, QIcon::On), QColor(Qt::green));
    // The events are sent straight to the button, so the test does not depend on where the mouse
    // really is.
    QEvent enter(QEvent::Enter), leave(QEvent::Leave);
    QApplication::sendEvent(button, &enter);
    EXPECT_TRUE(button->IsHovered());
    EXPECT_EQ(Centre(button->icon()), QColor(Qt::blue));
    QApplication::sendEvent(button, &leave);
    EXPECT_EQ(Centre(button->icon()), QColor(Qt::red));

    // Once checked, the button must keep showing the active picture: the same enter event that
    // turned it blue above now leaves it green.
    button->setCheckable(true);
    button->setChecked(true);
    QApplication::sendEvent(button, &enter);
    EXPECT_EQ(Centre(button->icon(), QIcon::Normal, QIcon::On), QColor(Qt::green));
    QApplication::sendEvent(button, &leave);

    button->click();
    // Exactly one call: setChecked did not reach the slot, only the click did.
    EXPECT_EQ(owner.refreshes, 1);
}

TEST_F(KLV_ToolButtonTest, a_command_gives_its_icon_and_the_later_button_is_recorded)
{
    QAction play(QStringLiteral("Play"), nullptr);
    QPixmap own(16, 16);
    own.fill(Qt::yellow);
    play.setIcon(QIcon(own));
    // Commands are looked up by name while a button is being built, so the table has to be set
    // before the first build.
    KLV_BuilderFactory::setActions({{QStringLiteral("play"), &play}});

    KLV_ToolButton* plain = build("<toolbutton action=\"play\"/>");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->defaultAction(), &play);
    EXPECT_EQ(Centre(play.icon()), QColor(Qt::yellow));
    QEvent enter(QEvent::Enter), leave(QEvent::Leave);
    // Leaving normally puts the button's normal picture back. This button was given none, so it
    // must not replace the command's icon with an empty one.
    QApplication::sendEvent(plain, &enter);
    QApplication::sendEvent(plain, &leave);
    EXPECT_EQ(Centre(plain->icon()), QColor(Qt::yellow)) << "the command's icon stays after hovering";

    KLV_ToolButton* pictured = build("<toolbutton action=\"play\" image=\"normal.png\"/>");
    ASSERT_NE(pictured, nullptr);
    // The picture goes into the command itself, not just the button, so every other place that
    // shows this command turns red too.
    EXPECT_EQ(Centre(play.icon()), QColor(Qt::red));
    KLV_BuilderFactory::UsedActionMap used;
    KLV_BuilderFactory::getActionUsed(used);
    // Both buttons were built for "play", and the map keeps one entry for each command: the second
    // build replaced the first.
    EXPECT_EQ(used.value(QStringLiteral("play")).second, pictured);
}

#include "KLV_ToolButtonTest.moc"
