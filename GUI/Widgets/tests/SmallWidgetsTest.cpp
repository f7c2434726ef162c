/*
 * Covers two small helpers: the provider of 16-pixel file icons and the base class of panels that
 * can be laid out in either direction. The icon tests work on real files, links and an icon theme
 * made in a temporary folder, and compare pictures pixel by pixel. The panel test counts how often
 * the layout is rebuilt.
 */
#include "GUI/Widgets/UI_FileIconProvider.h"
#include "GUI/Widgets/UI_MultipleDirectionWidgetInterface.h"
#include "TestSupport/CvnTestTemp.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPixmap>

TEST(UI_FileIconProvider, icons_are_16_pixels_and_a_link_loop_ends_at_qts_icon)
{
    CvnTestTemp temp;
    QFile file(temp.file("scene.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_TRUE(QFile::link(temp.file("scene.txt"), temp.file("link")));
    // Each link points to the other, so following them never reaches a file. The first can be made
    // before its target exists, because a symbolic link only stores a name.
    ASSERT_TRUE(QFile::link(temp.file("loop-a"), temp.file("loop-b")));
    ASSERT_TRUE(QFile::link(temp.file("loop-b"), temp.file("loop-a")));

    UI_FileIconProvider provider(nullptr, "icons");
    const QPixmap* target = provider.pixmap(QFileInfo(temp.file("scene.txt")));
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->size(), QSize(16, 16));
    // The pixels are copied before the next request, since the provider answers through one pixmap
    // that it overwrites. Comparing the two pointers alone would say nothing about the pictures.
    const QImage targetImage = target->toImage();
    const QPixmap* linked = provider.pixmap(QFileInfo(temp.file("link")));
    EXPECT_EQ(linked, target); // the same pointer, overwritten
    EXPECT_EQ(linked->toImage(), targetImage);

    const QPixmap* loop = provider.pixmap(QFileInfo(temp.file("loop-a")));
    EXPECT_EQ(loop->size(), QSize(16, 16));
    EXPECT_EQ(provider.pixmap(QFileInfo(temp.file("missing")))->size(), QSize(16, 16));
    EXPECT_FALSE(provider.webPagePixmap()->isNull());
}

// The web lines' icon is kept between lines: it must be the provider's own,
// and follow a change of icon theme.
TEST(UI_FileIconProvider, the_web_line_icon_is_the_providers_and_follows_the_icon_theme)
{
    // A new provider for each call holds nothing from before, so this is the right icon for the
    // theme set at that moment, to measure the kept one against.
    auto fresh = [] { return UI_FileIconProvider(nullptr, nullptr).webPagePixmap()->toImage(); };
    // The theme is a setting of the whole process, so the old values are put back at the end. The
    // assertions that can leave the test early all come before the change; after it there are only
    // expectations, which carry on.
    const QString theme = QIcon::themeName();
    const QStringList paths = QIcon::themeSearchPaths();
    // This first request also fills the kept icon under the old theme. Without it the red icon
    // below would not prove that a kept one is replaced.
    EXPECT_EQ(UI_FileIconProvider::LineIcon(QString(), true).toImage(), fresh());

    // A theme of its own whose "text-html" is a red square.
    CvnTestTemp temp;
    ASSERT_TRUE(QDir().mkpath(temp.file("red/16x16/mimetypes")));
    QFile index(temp.file("red/index.theme"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=red\nDirectories=16x16/mimetypes\n\n[16x16/mimetypes]\nSize=16\nType=Fixed\n");
    index.close();
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(temp.file("red/16x16/mimetypes/text-html.png")));
    // The search path is the folder that contains "red", and the theme's name is that folder's
    // name. Both must fit for index.theme to be found.
    QIcon::setThemeSearchPaths(QStringList{temp.path()});
    QIcon::setThemeName(QStringLiteral("red"));
    const QImage shown = UI_FileIconProvider::LineIcon(QString(), true).toImage();
    EXPECT_EQ(shown, fresh());
    EXPECT_EQ(shown.pixelColor(8, 8), QColor(Qt::red));

    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName(theme);
    EXPECT_EQ(UI_FileIconProvider::LineIcon(QString(), true).toImage(), fresh());
}

namespace {
// Replaces the layout work by a counter, so the test sees each rebuild and nothing else.
struct Panel : UI_MultipleDirectionWidgetInterface
{
    Panel()
        : UI_MultipleDirectionWidgetInterface(nullptr)
    {}
    void UpdateLayout() override { ++rebuilds; }
    int rebuilds = 0;
};
} // namespace

TEST(UI_MultipleDirectionWidgetInterface, the_layout_is_rebuilt_on_each_show_and_each_change_of_direction)
{
    Panel panel;
    EXPECT_EQ(panel.layoutDirection(), UI_MultipleDirectionWidgetInterface::eVertical);
    // Vertical is already the direction, so setting it again must not rebuild: the count stays at
    // 0.
    panel.setLayoutDirection(UI_MultipleDirectionWidgetInterface::eVertical);
    EXPECT_EQ(panel.rebuilds, 0);
    panel.show();
    EXPECT_EQ(panel.rebuilds, 1);
    panel.hide();
    panel.show();
    EXPECT_EQ(panel.rebuilds, 2);
    // Two real changes add one rebuild each to the two from showing the panel, 4 in all. Hiding it
    // added none.
    panel.setLayoutDirection(UI_MultipleDirectionWidgetInterface::eHorizontal);
    panel.setLayoutDirection(UI_MultipleDirectionWidgetInterface::eVertical);
    EXPECT_EQ(panel.rebuilds, 4);
}
