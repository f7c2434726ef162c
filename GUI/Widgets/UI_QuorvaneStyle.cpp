#include "GUI/Widgets/UI_QuorvaneStyle.h"

#include "GUI/Resources/RM_DeferredIcon.h"
#include "GUI/Resources/RM_RenderResource.h"

#include <QApplication>
#include <QCheckBox>
#include <QPainter>
#include <QPointer>
#include <QPixmap>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>

namespace {

QSize g_checkBoxSizeHint(0, 0);

bool IsMainWindowTabBar(const QWidget* widget)
{
    return widget && widget->inherits("GUT_MainWindowTabBar");
}

} // namespace

UI_QuorvaneStyle::UI_QuorvaneStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{}

const QSize& UI_QuorvaneStyle::CheckBoxSizeHint()
{
    if (g_checkBoxSizeHint.width() != 0 || g_checkBoxSizeHint.height() != 0)
        return g_checkBoxSizeHint;
    QCheckBox probe;
    g_checkBoxSizeHint = probe.sizeHint();
    return g_checkBoxSizeHint;
}

QRect UI_QuorvaneStyle::BranchIndicatorRect(int right, int itemTop, int itemHeight)
{
    const int middle = itemTop + itemHeight / 2;
    return QRect(QPoint(right - 15, middle - 4), QPoint(right - 7, middle + 4));
}

QRect UI_QuorvaneStyle::itemPixmapRect(const QRect& rect, int flags, const QPixmap& pixmap) const
{
    return QStyle::itemPixmapRect(rect, flags, pixmap);
}

void UI_QuorvaneStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                     const QWidget* widget) const
{
    if (element == PE_FrameTabBarBase && IsMainWindowTabBar(widget)) {
        const auto* base = qstyleoption_cast<const QStyleOptionTabBarBase*>(option);
        if (base && base->version > 0) {
            const QPixmap texture = RM_RenderResource::RM_LoadPixmap(UT_String("MacTabBarBG.png"));
            // A null texture would fill black: then the base stays undrawn.
            if (!texture.isNull())
                painter->fillRect(QRect(1, 0, widget->width() - 2, widget->height()), QBrush(texture));
            return;
        }
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void UI_QuorvaneStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                   const QWidget* widget) const
{
    if (element == CE_TabBarTabLabel && IsMainWindowTabBar(widget)) {
        const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
        if (tab && tab->version > 0) {
            DrawMainWindowTabLabel(option, painter, widget);
            return;
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void UI_QuorvaneStyle::DrawMainWindowTabLabel(const QStyleOption* option, QPainter* painter,
                                              const QWidget* widget) const
{
    const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
    QRect r = tab->rect;

    const bool east = tab->shape == QTabBar::RoundedEast || tab->shape == QTabBar::TriangularEast;
    const bool west = tab->shape == QTabBar::RoundedWest || tab->shape == QTabBar::TriangularWest;
    const bool vertical = east || west;
    if (vertical) {
        painter->save();
        QTransform m;
        if (east) {
            m.translate(r.width(), r.top());
            m.rotate(90);
        } else {
            m.translate(0, r.bottom() + 1);
            m.rotate(-90);
        }
        painter->setTransform(m, true);
        r = QRect(0, 0, r.height(), r.width());
    }

    const int shiftH = pixelMetric(PM_TabBarTabShiftHorizontal, tab, widget);
    const int shiftV = pixelMetric(PM_TabBarTabShiftVertical, tab, widget);
    r.setRight(r.right() + shiftH);
    r.setBottom(r.bottom() + shiftV);
    if (tab->state & State_Selected) {
        r.setRight(r.right() - shiftH);
        r.setBottom(r.bottom() - shiftV);
    }
    r.setLeft(r.left() + 8);

    int alignment = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic;
    if (!styleHint(SH_UnderlineShortcut, tab, widget))
        alignment |= Qt::TextHideMnemonic;

    const bool enabled = tab->state & State_Enabled;
    if (!tab->icon.isNull()) {
        QSize iconSize = tab->iconSize;
        if (iconSize.width() < 0 || iconSize.height() < 0) {
            const int side = pixelMetric(PM_SmallIconSize, tab, widget);
            iconSize = QSize(side, side);
        }
        const QPixmap pixmap = tab->icon.pixmap(iconSize, enabled ? QIcon::Normal : QIcon::Disabled, QIcon::Off);
        const QSize logical = pixmap.size() / pixmap.devicePixelRatio();
        painter->drawPixmap(r.left() + 6, (r.top() + r.bottom()) / 2 - logical.height() / 2, pixmap);
        r.setLeft(r.left() + logical.width() + 4);
    }
    drawItemText(painter, r, alignment, tab->palette, enabled, tab->text, QPalette::WindowText);

    if (vertical)
        painter->restore();

    if (tab->state & State_HasFocus) {
        const int f = pixelMetric(PM_DefaultFrameWidth, tab, widget);
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(*tab);
        focus.rect = tab->rect.adjusted(f + 2, f + 1, -(f + 2), -(f + 1));
        drawPrimitive(PE_FrameFocusRect, &focus, painter, widget);
    }
}

int UI_QuorvaneStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    switch (metric) {
    case PM_ToolBarIconSize: return 32;
    case PM_DockWidgetSeparatorExtent: return 3;
    default: return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

int UI_QuorvaneStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                                QStyleHintReturn* returnData) const
{
    if (hint == SH_Menu_SloppySubMenus && widget && widget->inherits("QMenu"))
        return 1;
    if (hint == SH_ComboBox_Popup && widget && widget->inherits("GQL_ShapeComboBox"))
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

QIcon UI_QuorvaneStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const
{
    // A plain option is kept with the icon; a fuller one is not deferred.
    if ((option && option->type != QStyleOption::SO_Default) || !baseStyle())
        return QProxyStyle::standardIcon(icon, option, widget);
    QStyleOption kept;
    if (option)
        kept = *option;
    // The object it names may be gone when the icon is first drawn.
    kept.styleObject = nullptr;
    return RM_DeferredIcon::Make([style = QPointer<QStyle>(baseStyle()), icon, kept, hasOption = option != nullptr,
                                  target = QPointer<QWidget>(const_cast<QWidget*>(widget))] {
        QStyle* from = style ? style.data() : QApplication::style();
        return from ? from->standardIcon(icon, hasOption ? &kept : nullptr, target) : QIcon();
    });
}
