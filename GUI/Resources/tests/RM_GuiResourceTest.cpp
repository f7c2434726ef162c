/*
 * Checks how icon sets are put together from picture files named by suffix, and that the work
 * waits until an icon is drawn. Picture writes single-colour files into a temporary resource
 * folder, RM_GuiResource builds an icon from their names, and RedOf draws one mode and state to
 * tell which file was used. The last test drives RM_DeferredIcon directly, counting how often its
 * maker runs.
 */
#include "GUI/Resources/RM_DeferredIcon.h"
#include "GUI/Resources/RM_GuiResource.h"

#include "Platform/Bundle/PLT_Bundle.h"
#include "TestSupport/CvnTestTemp.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

namespace {

class IconSetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir().mkpath(temp.file("Resources"));
        PLT_Bundle::SetResourceFolder(temp.file("Resources").toStdU16String());
    }
    void TearDown() override { PLT_Bundle::SetResourceFolder(u""); }

    // Each picture is one colour, told apart by its red value.
    void Picture(const char* name, int red)
    {
        // The size matches the one RedOf asks for, so no scaling blends the colour, and PNG keeps
        // the red value exactly.
        QImage image(8, 8, QImage::Format_ARGB32);
        image.fill(QColor(red, 0, 0));
        ASSERT_TRUE(image.save(temp.file(QString("Resources/") + name)));
    }
    // Gives -1 when the icon draws nothing, which no real red value from 0 to 255 can be mistaken
    // for.
    static int RedOf(const QIcon& icon, QIcon::Mode mode, QIcon::State state)
    {
        const QImage image = icon.pixmap(QSize(8, 8), mode, state).toImage();
        return image.isNull() ? -1 : QColor(image.pixel(4, 4)).red();
    }

    CvnTestTemp temp;
};

} // namespace

TEST_F(IconSetTest, a_toggle_icon_from_one_name_takes_its_five_state_pictures)
{
    Picture("onion.png", 10);
    Picture("onion_off.png", 20);
    Picture("onion_hover_on.png", 30);
    Picture("onion_hover_off.png", 40);
    Picture("onion_disabled_on.png", 50);
    Picture("onion_disabled_off.png", 60);
    // The suffix goes before the extension. The bare name is the normal picture for On and "_off"
    // the one for Off; "_hover" fills the Active mode, "_disabled" the Disabled mode, each with
    // its own "_on" or "_off".
    const QIcon icon = RM_GuiResource::RM_LoadToggleIconSet(UT_String("onion.png"));
    EXPECT_EQ(RedOf(icon, QIcon::Normal, QIcon::On), 10);
    EXPECT_EQ(RedOf(icon, QIcon::Normal, QIcon::Off), 20);
    EXPECT_EQ(RedOf(icon, QIcon::Active, QIcon::On), 30);
    EXPECT_EQ(RedOf(icon, QIcon::Active, QIcon::Off), 40);
    EXPECT_EQ(RedOf(icon, QIcon::Disabled, QIcon::On), 50);
    EXPECT_EQ(RedOf(icon, QIcon::Disabled, QIcon::Off), 60);
}

TEST_F(IconSetTest, a_plain_icon_and_a_toggle_icon_from_two_names)
{
    Picture("my.tool.png", 70);
    const QIcon plain = RM_GuiResource::RM_LoadIconSet(UT_String("my.tool.png"));
    EXPECT_EQ(RedOf(plain, QIcon::Normal, QIcon::Off), 70);
    EXPECT_EQ(RedOf(plain, QIcon::Normal, QIcon::On), 70);
    // Without a hover picture the Active mode is left unfilled rather than given a copy of the
    // normal one.
    EXPECT_EQ(plain.availableSizes(QIcon::Active, QIcon::Off).size(), 0);

    Picture("a.png", 80);
    Picture("b.png", 90);
    Picture("b_disabled.png", 100);
    // With two names the first is the Off picture and the second the On picture: a.png gives 80
    // for Off, b.png 90 for On. The suffix is added to each name, so b_disabled.png serves
    // Disabled with On.
    const QIcon toggle = RM_GuiResource::RM_LoadToggleIconSet(UT_String("a.png"), UT_String("b.png"));
    EXPECT_EQ(RedOf(toggle, QIcon::Normal, QIcon::On), 90);
    EXPECT_EQ(RedOf(toggle, QIcon::Normal, QIcon::Off), 80);
    EXPECT_EQ(RedOf(toggle, QIcon::Disabled, QIcon::On), 100);

    EXPECT_TRUE(RM_GuiResource::RM_LoadIconSet(UT_String("missing.png")).isNull());
}

TEST_F(IconSetTest, asking_whether_an_icon_set_is_empty_finds_its_pictures_without_reading_them)
{
    Picture("late.png", 110);
    Picture("hovered_hover.png", 120);
    Picture("switch_disabled_off.png", 130);
    const QIcon plain = RM_GuiResource::RM_LoadIconSet(UT_String("late.png"));
    // This question must come before any drawing: had it loaded the picture, removing the file
    // below would no longer make the icon draw nothing.
    EXPECT_FALSE(plain.isNull());
    EXPECT_FALSE(RM_GuiResource::RM_LoadIconSet(UT_String("hovered.png")).isNull()) << "a hover picture alone";
    EXPECT_FALSE(RM_GuiResource::RM_LoadToggleIconSet(UT_String("switch.png")).isNull()) << "one state's picture";
    EXPECT_TRUE(RM_GuiResource::RM_LoadToggleIconSet(UT_String("none.png")).isNull());
    EXPECT_TRUE(RM_GuiResource::RM_LoadToggleIconSet(UT_String("none.png"), UT_String("nothing.png")).isNull());
    // The picture is read when the icon is first drawn: gone by then, it
    // draws nothing.
    ASSERT_TRUE(QFile::remove(temp.file("Resources/late.png")));
    EXPECT_EQ(RedOf(plain, QIcon::Normal, QIcon::Off), -1);
}

TEST(DeferredIcon, is_made_once_when_first_drawn_and_a_probe_answers_whether_it_is_empty_before)
{
    int made = 0;
    // The counter is captured by reference, so it is declared before the icons and outlives them.
    const auto maker = [&made] {
        ++made;
        QPixmap picture(8, 8);
        picture.fill(Qt::red);
        return QIcon(picture);
    };
    QIcon probed = RM_DeferredIcon::Make(maker, [] { return false; });
    EXPECT_FALSE(probed.isNull());
    EXPECT_EQ(made, 0);
    EXPECT_FALSE(probed.pixmap(QSize(8, 8)).isNull());
    EXPECT_FALSE(probed.pixmap(QSize(8, 8)).isNull());
    // Two drawings, one call: the made icon is kept.
    EXPECT_EQ(made, 1);

    // Without a probe, the question makes it.
    QIcon plain = RM_DeferredIcon::Make(maker);
    EXPECT_FALSE(plain.isNull());
    // The count runs on from the first icon, so 2 means one further call.
    EXPECT_EQ(made, 2);
    // Once made, the icon itself answers.
    QIcon empty = RM_DeferredIcon::Make([] { return QIcon(); }, [] { return false; });
    // Drawn just to force the maker; the probe's "not empty" then gives way to the empty icon it
    // made.
    empty.pixmap(QSize(8, 8));
    EXPECT_TRUE(empty.isNull());
}
