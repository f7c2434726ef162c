#include "GUI/Widgets/UI_QuorvaneStyle.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QMenu>
#include <QStyleFactory>
#include <QStyleOption>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Stand-ins for the classes the style recognises by name.
class GQL_ShapeComboBox : public QComboBox
{
    Q_OBJECT
};

class ContextMenu : public QMenu
{
    Q_OBJECT
};

} // namespace

TEST(UI_QuorvaneStyle, the_style_is_fusion_with_its_own_metrics)
{
    UI_QuorvaneStyle style;
    ASSERT_NE(style.baseStyle(), nullptr);
    EXPECT_EQ(style.baseStyle()->objectName().toLower(), QString("fusion"));

    QWidget widget;
    QStyleOption option;
    for (const QStyleOption* o : std::initializer_list<const QStyleOption*>{nullptr, &option}) {
        for (const QWidget* w : std::initializer_list<const QWidget*>{nullptr, &widget}) {
            EXPECT_EQ(style.pixelMetric(QStyle::PM_ToolBarIconSize, o, w), 32);
            EXPECT_EQ(style.pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, o, w), 3);
        }
    }
    // Everything else is Fusion's.
    std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
    EXPECT_EQ(style.pixelMetric(QStyle::PM_SmallIconSize), fusion->pixelMetric(QStyle::PM_SmallIconSize));
    EXPECT_EQ(style.itemPixmapRect(QRect(0, 0, 40, 40), Qt::AlignCenter, QPixmap(10, 10)), QRect(15, 15, 10, 10));
}

TEST(UI_QuorvaneStyle, sloppy_submenus_and_the_list_popup_apply_to_their_widgets_only)
{
    UI_QuorvaneStyle style;
    std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
    QMenu menu;
    ContextMenu derived;
    QWidget plain;
    GQL_ShapeComboBox shapes;
    QComboBox combo;

    EXPECT_EQ(style.styleHint(QStyle::SH_Menu_SloppySubMenus), fusion->styleHint(QStyle::SH_Menu_SloppySubMenus));
    EXPECT_EQ(style.styleHint(QStyle::SH_Menu_SloppySubMenus, nullptr, &plain),
              fusion->styleHint(QStyle::SH_Menu_SloppySubMenus, nullptr, &plain));
    EXPECT_EQ(style.styleHint(QStyle::SH_Menu_SloppySubMenus, nullptr, &menu), 1);
    EXPECT_EQ(style.styleHint(QStyle::SH_Menu_SloppySubMenus, nullptr, &derived), 1);

    EXPECT_EQ(style.styleHint(QStyle::SH_ComboBox_Popup, nullptr, &shapes), 0);
    EXPECT_EQ(style.styleHint(QStyle::SH_ComboBox_Popup, nullptr, &combo),
              fusion->styleHint(QStyle::SH_ComboBox_Popup, nullptr, &combo));
}

TEST(UI_QuorvaneStyle, the_check_box_size_is_measured_once)
{
    const QSize& first = UI_QuorvaneStyle::CheckBoxSizeHint();
    EXPECT_EQ(first, QCheckBox().sizeHint());
    EXPECT_FALSE(first.isEmpty());

    const QFont before = QApplication::font();
    QFont large = before;
    large.setPointSize(40);
    QApplication::setFont(large);
    const QSize& second = UI_QuorvaneStyle::CheckBoxSizeHint();
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(second, first);
    QApplication::setFont(before);
}

TEST(UI_QuorvaneStyle, the_branch_indicator_sits_fifteen_pixels_in_from_the_right)
{
    EXPECT_EQ(UI_QuorvaneStyle::BranchIndicatorRect(200, 40, 20), QRect(185, 46, 9, 9));
}

#include "UI_QuorvaneStyleTest.moc"
