/*
 * Checks a Fusion-based style in three ways: the metrics and hints it answers itself, the
 * measurements it offers as static calls, and the looks it takes from a style sheet. Metrics and
 * hints that should pass through are compared with a freshly created Fusion style, not with fixed
 * numbers. Sheet text goes through ReadSkinLook into a SkinLook, then through SetSkinLook into the
 * style, and the result is read back from the tool tip palette, the pixel metrics and painted
 * pixels. The application font and the tool tip palette outlive a single style object, so tests
 * that change them also put them back.
 */
#include "GUI/Widgets/UI_QuorvaneStyle.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QMainWindow>
#include <QMenu>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolTip>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Stand-ins for the classes the style recognises by name.
class GQL_ShapeComboBox : public QComboBox
{
    Q_OBJECT
};

// Q_OBJECT gives the subclass its own meta-object, so its class name is no longer QMenu's.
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
    // The two loops make four combinations of null and real option and widget, so the fixed
    // metrics may neither depend on these arguments nor dereference them unchecked.
    for (const QStyleOption* o : std::initializer_list<const QStyleOption*>{nullptr, &option}) {
        for (const QWidget* w : std::initializer_list<const QWidget*>{nullptr, &widget}) {
            EXPECT_EQ(style.pixelMetric(QStyle::PM_ToolBarIconSize, o, w), 32);
            EXPECT_EQ(style.pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, o, w), 3);
        }
    }
    // Everything else is Fusion's.
    std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
    EXPECT_EQ(style.pixelMetric(QStyle::PM_SmallIconSize), fusion->pixelMetric(QStyle::PM_SmallIconSize));
    // Centring a 10 pixel pixmap in a 40 pixel square leaves (40 - 10) / 2 = 15 pixels on each
    // side.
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

    // Without a widget the style cannot tell that a menu is asking, so the answer has to be
    // Fusion's.
    EXPECT_EQ(style.styleHint(QStyle::SH_Menu_SloppySubMenus), fusion->styleHint(QStyle::SH_Menu_SloppySubMenus));
    EXPECT_EQ(style.styleHint(QStyle::SH_Menu_SloppySubMenus, nullptr, &plain),
              fusion->styleHint(QStyle::SH_Menu_SloppySubMenus, nullptr, &plain));
    EXPECT_EQ(style.styleHint(QStyle::SH_Menu_SloppySubMenus, nullptr, &menu), 1);
    // A subclass of QMenu gets the same answer as QMenu itself, so an exact match on the class
    // name would fail here.
    EXPECT_EQ(style.styleHint(QStyle::SH_Menu_SloppySubMenus, nullptr, &derived), 1);

    // A hint of 0 makes the combo box open a plain drop-down list instead of a menu-like popup. An
    // ordinary QComboBox must keep Fusion's answer.
    EXPECT_EQ(style.styleHint(QStyle::SH_ComboBox_Popup, nullptr, &shapes), 0);
    EXPECT_EQ(style.styleHint(QStyle::SH_ComboBox_Popup, nullptr, &combo),
              fusion->styleHint(QStyle::SH_ComboBox_Popup, nullptr, &combo));
}

TEST(UI_QuorvaneStyle, the_check_box_size_is_measured_once)
{
    // Keep this as a reference: the address is compared further down, and a copy would make that
    // comparison meaningless.
    const QSize& first = UI_QuorvaneStyle::CheckBoxSizeHint();
    EXPECT_EQ(first, QCheckBox().sizeHint());
    EXPECT_FALSE(first.isEmpty());

    const QFont before = QApplication::font();
    QFont large = before;
    // At 40 points a check box measured anew would normally come out larger, so an unchanged size
    // shows that the first measurement is reused.
    large.setPointSize(40);
    QApplication::setFont(large);
    const QSize& second = UI_QuorvaneStyle::CheckBoxSizeHint();
    // Equal addresses show that both calls return the same stored object, not just equal values.
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(second, first);
    // The font belongs to the whole application and would otherwise change the sizes that later
    // tests measure.
    QApplication::setFont(before);
}

TEST(UI_QuorvaneStyle, the_branch_indicator_sits_fifteen_pixels_in_from_the_right)
{
    // The left edge is 200 - 15 = 185. The square is 9 pixels wide and high, so it covers 185 to
    // 193 across and 46 to 54 down.
    EXPECT_EQ(UI_QuorvaneStyle::BranchIndicatorRect(200, 40, 20), QRect(185, 46, 9, 9));
}

#include "UI_QuorvaneStyleTest.moc"

TEST(UI_QuorvaneStyle, a_sheet_of_the_looks_the_style_draws_is_read_and_any_other_is_refused)
{
    // The leading comment holds metadata that the reader has to skip. The separator's width and
    // height are equal, which lets them be stored as the one value separatorExtent.
    const QString shipped = "/* <CVN_METADATA><META name=\"Name\" content=\"x\"/></CVN_METADATA> */\n"
                            "QToolTip { color: #202020; background-color: #fffbe0;\n"
                            "  border: 1px solid #a0a0a0; padding: 2px; }\n"
                            "QMainWindow::separator { background: #b4b4b4; width: 3px; height: 3px; }\n"
                            "QMainWindow::separator:hover { background: #8c8c8c; }\n";
    UI_QuorvaneStyle::SkinLook look;
    ASSERT_TRUE(UI_QuorvaneStyle::ReadSkinLook(shipped, look));
    EXPECT_EQ(look.tipText, QColor("#202020"));
    EXPECT_EQ(look.tipBase, QColor("#fffbe0"));
    EXPECT_EQ(look.tipBorder, QColor("#a0a0a0"));
    EXPECT_EQ(look.tipBorderWidth, 1);
    EXPECT_EQ(look.tipPadding, 2);
    EXPECT_EQ(look.separator, QColor("#b4b4b4"));
    EXPECT_EQ(look.separatorHover, QColor("#8c8c8c"));
    EXPECT_EQ(look.separatorExtent, 3);

    struct Case
    {
        const char* name;
        const char* sheet;
        bool drawn;
    };
    // The flag tells whether the whole sheet can be drawn by the style. One foreign selector,
    // property or value refuses the sheet even when the other rules are fine, as with QToolTip
    // beside QLabel. A sheet without rules is accepted, and the last semicolon of a rule may be
    // missing.
    const std::vector<Case> cases = {
        {"empty", "", true},
        {"comments only", "/* a */ /* b */", true},
        {"a wider separator", "QMainWindow::separator { width: 5px; height: 5px }", true},
        {"two selectors of one rule", "QMainWindow::separator, QMainWindow::separator:hover { background: red; }", true},
        {"another widget", "QLabel { color: blue; }", false},
        {"a drawn rule beside another", "QToolTip { color: red; } QLabel { color: blue; }", false},
        {"a property the style does not draw", "QToolTip { font-size: 12px; }", false},
        {"an image", "QMainWindow::separator { image: url(x.png); }", false},
        {"unequal width and height", "QMainWindow::separator { width: 3px; height: 4px; }", false},
        {"a width alone, not the style's", "QMainWindow::separator { width: 5px; }", false},
        {"a colour Qt cannot name", "QToolTip { color: rgb(1, 2, 3); }", false},
        {"a length in ems", "QToolTip { padding: 1em; }", false},
        {"a dashed border", "QToolTip { border: 1px dashed #a0a0a0; }", false},
        {"an unclosed rule", "QToolTip { color: red;", false},
        {"text after the last rule", "QToolTip { color: red; } QLabel", false},
        {"another state", "QMainWindow::separator:pressed { background: red; }", false},
    };
    for (const Case& c : cases) {
        UI_QuorvaneStyle::SkinLook read;
        // 77 is a marker value. If a refused sheet had been parsed straight into the caller's
        // look, a padding read before the refusal could replace it.
        read.tipPadding = 77;
        EXPECT_EQ(UI_QuorvaneStyle::ReadSkinLook(c.sheet, read), c.drawn) << c.name;
        if (!c.drawn) {
            EXPECT_EQ(read.tipPadding, 77) << c.name << ": the look is left as it was";
        }
    }
    UI_QuorvaneStyle::SkinLook wide;
    // Width and height are both 5 and so agree, which makes the extent 5 instead of the style's
    // own 3.
    ASSERT_TRUE(UI_QuorvaneStyle::ReadSkinLook("QMainWindow::separator { width: 5px; height: 5px }", wide));
    EXPECT_EQ(wide.separatorExtent, 5);
}

TEST(UI_QuorvaneStyle, the_skin_look_draws_the_main_windows_separators_and_the_tips)
{
    UI_QuorvaneStyle style;
    UI_QuorvaneStyle::SkinLook look;
    ASSERT_TRUE(UI_QuorvaneStyle::ReadSkinLook("QToolTip { color: #202020; background-color: #fffbe0; "
                                               "border: 1px solid #a0a0a0; padding: 2px; }"
                                               "QMainWindow::separator { background: #b4b4b4; }"
                                               "QMainWindow::separator:hover { background: #8c8c8c; }",
                                               look));
    // SetSkinLook changes the palette shared by QToolTip, so the earlier one is kept for the
    // comparison at the end.
    const QPalette tipsBefore = QToolTip::palette();
    style.SetSkinLook(look);
    EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipText), QColor("#202020"));
    EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase), QColor("#fffbe0"));
    // The frame width is border plus padding: 1 + 2 = 3.
    EXPECT_EQ(style.pixelMetric(QStyle::PM_ToolTipLabelFrameWidth), 3);

    QMainWindow window;
    QWidget plain;
    // Paints one primitive on a white 8 by 8 image, so a pixel the style leaves alone stays white.
    // The widget is passed on because the style decides by it whether the separator colours apply.
    const auto draw = [&](QStyle::PrimitiveElement element, QStyle::State state, const QWidget* on) {
        QImage image(8, 8, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QStyleOption option;
        option.rect = image.rect();
        option.state = state;
        style.drawPrimitive(element, &option, &painter, on);
        // Painting must end before the image is returned, as a painter should not be active on an
        // image that is handed on.
        painter.end();
        return image;
    };
    EXPECT_EQ(draw(QStyle::PE_IndicatorDockWidgetResizeHandle, QStyle::State_None, &window).pixelColor(4, 4),
              QColor("#b4b4b4"));
    EXPECT_EQ(draw(QStyle::PE_IndicatorDockWidgetResizeHandle, QStyle::State_MouseOver, &window).pixelColor(4, 4),
              QColor("#8c8c8c"));
    // Only a main window's separators are the sheet's.
    EXPECT_NE(draw(QStyle::PE_IndicatorDockWidgetResizeHandle, QStyle::State_None, &plain).pixelColor(4, 4),
              QColor("#b4b4b4"));
    const QImage tip = draw(QStyle::PE_PanelTipLabel, QStyle::State_None, nullptr);
    // With a 1 pixel border on an 8 pixel image, column 0 and column 7 belong to the border, while
    // (4, 4) lies in the background.
    EXPECT_EQ(tip.pixelColor(0, 0), QColor("#a0a0a0"));
    EXPECT_EQ(tip.pixelColor(7, 4), QColor("#a0a0a0"));
    EXPECT_EQ(tip.pixelColor(4, 4), QColor("#fffbe0"));

    // An empty look gives the plain style back.
    style.SetSkinLook(UI_QuorvaneStyle::SkinLook());
    // The whole palette is compared, so a colour left behind by the look would show up even if it
    // is not one of the two checked above.
    EXPECT_EQ(QToolTip::palette(), tipsBefore);
    EXPECT_EQ(style.pixelMetric(QStyle::PM_DockWidgetSeparatorExtent), 3);
}
