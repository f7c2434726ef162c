/*
 * Adapts the Fusion style to the program, partly by fixed rules and partly by a look that can be
 * changed at run time. ReadSkinLook turns a small subset of style sheet text into a SkinLook or
 * refuses it, and SetSkinLook stores such a look in m_look, renews the tool tip palette and makes
 * the open windows follow. From then on drawPrimitive and pixelMetric read m_look whenever Qt asks
 * them to paint or measure. The main window's tab bar, some style hints and the standard icons are
 * handled apart from the look; whatever is not handled here goes on to Fusion.
 */
#include "GUI/Widgets/UI_QuorvaneStyle.h"

#include "GUI/Resources/RM_DeferredIcon.h"
#include "GUI/Resources/RM_RenderResource.h"

#include <QApplication>
#include <QCheckBox>
#include <QMainWindow>
#include <QPainter>
#include <QPointer>
#include <QPixmap>
#include <QStyleFactory>
#include <QStyleOption>
#include <QRegularExpression>
#include <QTabBar>
#include <QToolTip>

#include <algorithm>

namespace {

QSize g_checkBoxSizeHint(0, 0);

// The class is matched by name through Qt's meta-object, which spares including its header; if the
// class is renamed, its special drawing stops without a build error.
bool IsMainWindowTabBar(const QWidget* widget)
{
    return widget && widget->inherits("GUT_MainWindowTabBar");
}

enum class SkinRule { ToolTip, Separator, SeparatorHover };

bool ReadColor(const QString& value, QColor& out)
{
    const QColor color(value);
    if (!color.isValid())
        return false;
    out = color;
    return true;
}

// Takes "4px" as 4 and "0" or "0px" as 0; "4", "-1px" and "1000px" fail and leave `out` as it was.
bool ReadPixels(const QString& value, int& out)
{
    static const QRegularExpression pixels(QStringLiteral("^(\\d{1,3})(px)?$"));
    const QRegularExpressionMatch match = pixels.match(value);
    // A bare number means pixels only when it is 0.
    if (!match.hasMatch() || (match.captured(2).isEmpty() && match.captured(1).toInt() != 0))
        return false;
    out = match.captured(1).toInt();
    return true;
}

// "1px solid #a0a0a0", in any order.
bool ReadBorder(const QString& value, int& width, QColor& color)
{
    // Each flag lets its kind of part in once, so "1px 2px solid red" fails: the second size is
    // tried as a colour and is none. A failure can come after width or color has been written, so
    // the caller must drop both.
    bool solid = false, sized = false, coloured = false;
    for (const QString& part : value.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("solid") && !solid)
            solid = true;
        else if (!sized && ReadPixels(part, width))
            sized = true;
        else if (!coloured && ReadColor(part, color))
            coloured = true;
        else
            return false;
    }
    return solid && sized && coloured;
}

bool ReadDeclaration(SkinRule rule, const QString& name, const QString& value, UI_QuorvaneStyle::SkinLook& look,
                     int& width, int& height)
{
    const bool background = name == QLatin1String("background") || name == QLatin1String("background-color");
    // Each rule knows a closed set of properties. A name outside it returns false, which makes
    // ReadSkinLook refuse the whole sheet instead of skipping the declaration.
    switch (rule) {
    case SkinRule::ToolTip:
        if (name == QLatin1String("color"))
            return ReadColor(value, look.tipText);
        if (background)
            return ReadColor(value, look.tipBase);
        if (name == QLatin1String("border"))
            return ReadBorder(value, look.tipBorderWidth, look.tipBorder);
        if (name == QLatin1String("padding"))
            return ReadPixels(value, look.tipPadding);
        return false;
    case SkinRule::Separator:
        if (background)
            return ReadColor(value, look.separator);
        if (name == QLatin1String("width"))
            return ReadPixels(value, width);
        if (name == QLatin1String("height"))
            return ReadPixels(value, height);
        return false;
    case SkinRule::SeparatorHover:
        return background && ReadColor(value, look.separatorHover);
    }
    return false;
}

} // namespace

// Reads all or nothing: values gather in a local look, and `out` is written only after the last
// check, so a refused sheet leaves the caller's look untouched. An empty sheet is accepted and
// gives the default look.
bool UI_QuorvaneStyle::ReadSkinLook(const QString& sheet, SkinLook& out)
{
    // The lazy match ends at the first closing mark, so the rules between two comments survive;
    // the option lets one comment span several lines.
    static const QRegularExpression comments(QStringLiteral("/\\*.*?\\*/"),
                                             QRegularExpression::DotMatchesEverythingOption);
    QString text = sheet;
    text.remove(comments);
    SkinLook look;
    // The separators have one extent: the sheet's width (vertical ones) and
    // height (horizontal ones) must agree with each other.
    int width = -1, height = -1;
    int at = 0;
    for (;;) {
        const int open = text.indexOf(QLatin1Char('{'), at);
        // After the last block only white space may remain; a stray selector without a block
        // refuses the sheet.
        if (open < 0) {
            if (!text.midRef(at).trimmed().isEmpty())
                return false;
            break;
        }
        const int close = text.indexOf(QLatin1Char('}'), open);
        if (close < 0)
            return false;
        const QStringList selectors = text.mid(at, open - at).split(QLatin1Char(','));
        const QStringList declarations = text.mid(open + 1, close - open - 1).split(QLatin1Char(';'));
        // The block is applied once per selector in the list, so each declaration must suit them
        // all: a width given to the separator and its hover state together is refused, because the
        // hover rule takes only a background.
        for (const QString& selector : selectors) {
            const QString name = selector.simplified();
            SkinRule rule;
            if (name == QLatin1String("QToolTip"))
                rule = SkinRule::ToolTip;
            else if (name == QLatin1String("QMainWindow::separator"))
                rule = SkinRule::Separator;
            else if (name == QLatin1String("QMainWindow::separator:hover"))
                rule = SkinRule::SeparatorHover;
            else
                return false;
            for (const QString& declaration : declarations) {
                if (declaration.trimmed().isEmpty())
                    continue;
                const int colon = declaration.indexOf(QLatin1Char(':'));
                if (colon < 0)
                    return false;
                if (!ReadDeclaration(rule, declaration.left(colon).trimmed().toLower(),
                                     declaration.mid(colon + 1).simplified(), look, width, height))
                    return false;
            }
        }
        at = close + 1;
    }
    if (width >= 0 && height >= 0 && width != height)
        return false;
    if (width >= 0 || height >= 0)
        look.separatorExtent = std::max(width, height);
    // With one of the two given, the other direction would keep the default extent, and a single
    // extent cannot serve both unless they are equal. So a width of 4 with a height of 4 gives 4,
    // 4 with 6 was refused above, and 4 alone passes only if 4 is the default. A missing value is
    // -1, so the maximum above picks the given one.
    if ((width >= 0) != (height >= 0) && look.separatorExtent != SkinLook().separatorExtent)
        return false;
    out = look;
    return true;
}

// Gives null when neither the application's style nor a direct child of it is of this class.
UI_QuorvaneStyle* UI_QuorvaneStyle::OfApplication()
{
    QStyle* style = QApplication::style();
    if (auto* ours = qobject_cast<UI_QuorvaneStyle*>(style))
        return ours;
    // The application's style sheet puts its style over the application's
    // style, which becomes its child.
    return style ? style->findChild<UI_QuorvaneStyle*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void UI_QuorvaneStyle::SetSkinLook(const SkinLook& look)
{
    // Compared before m_look is overwritten, because the costly style change below is needed only
    // for a new extent.
    const bool extentChanged = look.separatorExtent != m_look.separatorExtent;
    m_look = look;
    // The tips take their colours from the tool tips' palette.
    static const QPalette plainTips = QToolTip::palette();
    QPalette tips = plainTips;
    if (look.tipText.isValid())
        tips.setColor(QPalette::ToolTipText, look.tipText);
    if (look.tipBase.isValid())
        tips.setColor(QPalette::ToolTipBase, look.tipBase);
    QToolTip::setPalette(tips);
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (extentChanged) {
            // A main window takes its separators' extent at a style change.
            QList<QMainWindow*> mains = window->findChildren<QMainWindow*>();
            // findChildren looks at all depths but leaves out the window itself, so that is added
            // here.
            if (auto* main = qobject_cast<QMainWindow*>(window))
                mains.push_back(main);
            for (QMainWindow* main : mains) {
                QEvent change(QEvent::StyleChange);
                QCoreApplication::sendEvent(main, &change);
            }
        }
        window->update();
    }
}

// QProxyStyle takes ownership of the Fusion style created here.
UI_QuorvaneStyle::UI_QuorvaneStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{}

// Measured at the first call from a throwaway check box, so a QApplication must exist by then. A
// size of 0x0 stands for "not measured yet"; later changes of style or font do not renew the
// value.
const QSize& UI_QuorvaneStyle::CheckBoxSizeHint()
{
    if (g_checkBoxSizeHint.width() != 0 || g_checkBoxSizeHint.height() != 0)
        return g_checkBoxSizeHint;
    QCheckBox probe;
    g_checkBoxSizeHint = probe.sizeHint();
    return g_checkBoxSizeHint;
}

// QRect includes both corner points, so this is a 9x9 square centred on the row: right 20, top 0
// and height 18 give middle 9 and the corners (5, 5) and (13, 13).
QRect UI_QuorvaneStyle::BranchIndicatorRect(int right, int itemTop, int itemHeight)
{
    const int middle = itemTop + itemHeight / 2;
    return QRect(QPoint(right - 15, middle - 4), QPoint(right - 7, middle + 4));
}

// Calls QStyle's own version by name, past QProxyStyle's, which would hand the question to the
// base style.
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
    if (element == PE_IndicatorDockWidgetResizeHandle && m_look.separator.isValid() && widget &&
        widget->inherits("QMainWindow")) {
        // Without a hover colour in the look, the separator keeps its normal colour under the
        // mouse.
        const bool hover = (option->state & State_MouseOver) && m_look.separatorHover.isValid();
        painter->fillRect(option->rect, hover ? m_look.separatorHover : m_look.separator);
        return;
    }
    // A border alone is enough to take over the panel; its ground then comes from the option's
    // palette.
    if (element == PE_PanelTipLabel && (m_look.tipBase.isValid() || m_look.tipBorderWidth > 0)) {
        const QRect r = option->rect;
        painter->fillRect(r, m_look.tipBase.isValid() ? m_look.tipBase : option->palette.toolTipBase().color());
        // Held to half the tip's size so that opposite strips cannot overlap: a border of 5 on a
        // tip 8 high becomes 4, and the side strips shrink to height 0.
        const int b = std::min({m_look.tipBorderWidth, r.width() / 2, r.height() / 2});
        if (b > 0 && m_look.tipBorder.isValid()) {
            painter->fillRect(QRect(r.left(), r.top(), r.width(), b), m_look.tipBorder);
            // bottom() and right() name the last pixel inside, hence the + 1: a tip 20 high from 0
            // with a border of 2 gets its lower strip on rows 18 and 19. The side strips leave out
            // the corners, so a translucent colour is not laid on twice there.
            painter->fillRect(QRect(r.left(), r.bottom() - b + 1, r.width(), b), m_look.tipBorder);
            painter->fillRect(QRect(r.left(), r.top() + b, b, r.height() - 2 * b), m_look.tipBorder);
            painter->fillRect(QRect(r.right() - b + 1, r.top() + b, b, r.height() - 2 * b), m_look.tipBorder);
        }
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void UI_QuorvaneStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                   const QWidget* widget) const
{
    // Only the label is replaced; the tab's shape is another control element and still comes from
    // the base style.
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
    // Turns the painter so the rest can lay out a vertical tab as if it were horizontal. An east
    // tab of 30x100 at (0, 50) moves the origin to (30, 50) and reads downwards; a west one moves
    // it to (0, 150) and reads upwards; r becomes 100x30 in both. The rect's left edge is not
    // used, so tabs are taken to start at x = 0.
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
    // The selected tab has the shift taken back and the others keep it: with a vertical shift of 2
    // their rect is 2 taller, so the centred text sits 1 pixel lower than in the selected tab.
    r.setRight(r.right() + shiftH);
    r.setBottom(r.bottom() + shiftV);
    if (tab->state & State_Selected) {
        r.setRight(r.right() - shiftH);
        r.setBottom(r.bottom() - shiftV);
    }
    r.setLeft(r.left() + 8);

    int alignment = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic;
    // The extra flag drops the underline, while the ampersand is still treated as a mnemonic mark
    // and not shown.
    if (!styleHint(SH_UnderlineShortcut, tab, widget))
        alignment |= Qt::TextHideMnemonic;

    const bool enabled = tab->state & State_Enabled;
    if (!tab->icon.isNull()) {
        QSize iconSize = tab->iconSize;
        // An option without a valid icon size falls back to the style's small icon.
        if (iconSize.width() < 0 || iconSize.height() < 0) {
            const int side = pixelMetric(PM_SmallIconSize, tab, widget);
            iconSize = QSize(side, side);
        }
        const QPixmap pixmap = tab->icon.pixmap(iconSize, enabled ? QIcon::Normal : QIcon::Disabled, QIcon::Off);
        // Layout needs logical pixels: a 32 pixel wide pixmap with a device pixel ratio of 2 takes
        // up 16.
        const QSize logical = pixmap.size() / pixmap.devicePixelRatio();
        painter->drawPixmap(r.left() + 6, (r.top() + r.bottom()) / 2 - logical.height() / 2, pixmap);
        r.setLeft(r.left() + logical.width() + 4);
    }
    drawItemText(painter, r, alignment, tab->palette, enabled, tab->text, QPalette::WindowText);

    // Restored before the focus frame, whose rect comes from the untransformed tab->rect.
    if (vertical)
        painter->restore();

    if (tab->state & State_HasFocus) {
        const int f = pixelMetric(PM_DefaultFrameWidth, tab, widget);
        QStyleOptionFocusRect focus;
        // The qualified assignment copies just the common part, such as state and palette, from
        // the tab option.
        focus.QStyleOption::operator=(*tab);
        focus.rect = tab->rect.adjusted(f + 2, f + 1, -(f + 2), -(f + 1));
        drawPrimitive(PE_FrameFocusRect, &focus, painter, widget);
    }
}

int UI_QuorvaneStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    switch (metric) {
    case PM_ToolBarIconSize: return 32;
    case PM_DockWidgetSeparatorExtent: return m_look.separatorExtent;
    case PM_ToolTipLabelFrameWidth:
        // A negative padding means that the look sets none. Border 1 with padding 3 gives 4,
        // border 1 alone gives 1, and a padding of 0 without a border gives 0, not Fusion's own
        // width.
        if (m_look.tipPadding >= 0 || m_look.tipBorderWidth > 0)
            return m_look.tipBorderWidth + std::max(0, m_look.tipPadding);
        return QProxyStyle::pixelMetric(metric, option, widget);
    default: return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

namespace {

// A counter, not a flag, so that StillLayout objects may nest: animations return when the last one
// is destroyed. It is shared by all instances of the style and not guarded by a lock.
int g_stillLayouts = 0;

} // namespace

UI_QuorvaneStyle::StillLayout::StillLayout()
{
    ++g_stillLayouts;
}

UI_QuorvaneStyle::StillLayout::~StillLayout()
{
    --g_stillLayouts;
}

int UI_QuorvaneStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                                QStyleHintReturn* returnData) const
{
    // A duration of 0 makes widgets that ask for it jump to their end state; the hint is read when
    // they ask, so the StillLayout object must be alive at that moment.
    if (hint == SH_Widget_Animation_Duration && g_stillLayouts > 0)
        return 0;
    if (hint == SH_Menu_SloppySubMenus && widget && widget->inherits("QMenu"))
        return 1;
    // 0 asks for the plain drop-down list instead of the menu-like popup laid over the box.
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
    // The function may run long after this call, so it holds the style and the widget by QPointer,
    // which turn null when their objects die: a lost style is replaced by the application's
    // current one, a lost widget is passed as null. hasOption keeps "no option given" apart from a
    // default one.
    return RM_DeferredIcon::Make([style = QPointer<QStyle>(baseStyle()), icon, kept, hasOption = option != nullptr,
                                  target = QPointer<QWidget>(const_cast<QWidget*>(widget))] {
        QStyle* from = style ? style.data() : QApplication::style();
        return from ? from->standardIcon(icon, hasOption ? &kept : nullptr, target) : QIcon();
    });
}
