#include "GUI/Widgets/UI_FileIconProvider.h"
#include "GUI/Widgets/UI_MultipleDirectionWidgetInterface.h"
#include "TestSupport/CvnTestTemp.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPixmap>

TEST(UI_FileIconProvider, icons_are_16_pixels_and_a_link_loop_ends_at_qts_icon)
{
    CvnTestTemp temp;
    QFile file(temp.file("scene.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_TRUE(QFile::link(temp.file("scene.txt"), temp.file("link")));
    ASSERT_TRUE(QFile::link(temp.file("loop-a"), temp.file("loop-b")));
    ASSERT_TRUE(QFile::link(temp.file("loop-b"), temp.file("loop-a")));

    UI_FileIconProvider provider(nullptr, "icons");
    const QPixmap* target = provider.pixmap(QFileInfo(temp.file("scene.txt")));
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->size(), QSize(16, 16));
    const QImage targetImage = target->toImage();
    const QPixmap* linked = provider.pixmap(QFileInfo(temp.file("link")));
    EXPECT_EQ(linked, target); // the same pointer, overwritten
    EXPECT_EQ(linked->toImage(), targetImage);

    const QPixmap* loop = provider.pixmap(QFileInfo(temp.file("loop-a")));
    EXPECT_EQ(loop->size(), QSize(16, 16));
    EXPECT_EQ(provider.pixmap(QFileInfo(temp.file("missing")))->size(), QSize(16, 16));
    EXPECT_FALSE(provider.webPagePixmap()->isNull());
}

namespace {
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
    panel.setLayoutDirection(UI_MultipleDirectionWidgetInterface::eVertical);
    EXPECT_EQ(panel.rebuilds, 0);
    panel.show();
    EXPECT_EQ(panel.rebuilds, 1);
    panel.hide();
    panel.show();
    EXPECT_EQ(panel.rebuilds, 2);
    panel.setLayoutDirection(UI_MultipleDirectionWidgetInterface::eHorizontal);
    panel.setLayoutDirection(UI_MultipleDirectionWidgetInterface::eVertical);
    EXPECT_EQ(panel.rebuilds, 4);
}
