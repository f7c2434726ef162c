/*
 * Applies the attributes of an XML element to a Qt widget. build() reads the name and the style,
 * lets the subclass's _build make the widget, then settles who owns the style. The attribute
 * setters are separate steps for builders to call on the widget they made. Ownership of a style is
 * shown by its QObject parent: setStyleAttributes sets it and build() tests it. Background colours
 * travel through palettes, so setScrollViewAttributes belongs after whatever sets the view's
 * colour, because it copies that colour to the scroll bars.
 */
#include "GUI/Widgets/KLV_WidgetBuilder.h"

#include "GUI/Widgets/KLV_Localizer.h"
#include "GUI/Widgets/KLV_Style.h"
#include "GUI/Widgets/KLV_StyleFactory.h"
#include "GUI/Widgets/KLV_WidgetBuilder_p.h"
#include "Service/UtilitiesSrv/UT_ImageFile.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QDomElement>
#include <QFont>
#include <QFrame>
#include <QPixmap>
#include <QScrollBar>
#include <QWidget>

#include <memory>

namespace {

// A scroll view's margin around its contents is its viewport margin, which
// only subclasses may set; the using-declaration hands out the member.
struct ViewportMargins : QAbstractScrollArea
{
    using QAbstractScrollArea::setViewportMargins;
};

// A scroll bar's own style: "false" switches the bar off, anything else
// names a style (one the style file lacks leaves the application style).
void setScrollBar(QAbstractScrollArea* view, QScrollBar* bar, const QString& value, Qt::Orientation orientation)
{
    // A missing attribute reads as an empty string and leaves the bar as Qt made it.
    if (value.isEmpty())
        return;
    if (value == QLatin1String("false")) {
        if (orientation == Qt::Horizontal)
            view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        else
            view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        return;
    }
    if (!bar)
        return;
    KLV_Style* style = KLV_StyleFactory::getStyle(value);
    // This style is not the one build() holds, so the bar has to become its parent here or nothing
    // would free it.
    bar->setStyle(style);
    if (style)
        style->setParent(bar);
}

} // namespace

bool KLV_IsTrue(const QString& value)
{
    return value == QLatin1String("true");
}

KLV_WidgetBuilder::~KLV_WidgetBuilder() = default;

QWidget* KLV_WidgetBuilder::build(const QDomNode& node, QWidget* top, QWidget* parent) const
{
    // A node that is not an element gives a null QDomElement whose attributes read as empty, so
    // _build still runs, with an empty name.
    const QDomElement element = node.toElement();
    const QString name = element.attribute(QStringLiteral("name"));
    // Held here while _build runs, so the style is also freed when _build returns null without
    // having parented it.
    std::unique_ptr<KLV_Style> style(KLV_StyleFactory::getStyle(element.attribute(QStringLiteral("style"))));
    QWidget* widget = _build(node, element, top, parent, name, Qt::WindowFlags(), style.get());
    // A style that a widget took is that widget's child; one nobody took goes.
    if (style && style->parent())
        style.release();
    return widget;
}

void KLV_WidgetBuilder::polish(QWidget*) const
{}

void KLV_WidgetBuilder::setCommonAttributes(QWidget* widget, const QDomElement& element) const
{
    // The background comes from the first source that applies: picture, the four colour parts, the
    // named colour, then the parent's colour.
    const QString path =
        KLV_Localizer::Instance()->GetResourcePath(element.attribute(QStringLiteral("backgroundimage")));
    // All four parts are required: r, g and b without alpha fall through to "backgroundcolor".
    const bool hasColor = element.hasAttribute(QStringLiteral("r")) && element.hasAttribute(QStringLiteral("g"))
                          && element.hasAttribute(QStringLiteral("b")) && element.hasAttribute(QStringLiteral("alpha"));

    if (!path.isEmpty()) {
        // Qt does not paint a child widget's palette background by itself; without this flag the
        // brush set below could stay unseen.
        widget->setAutoFillBackground(true);
        QPalette palette = widget->palette();
        palette.setBrush(QPalette::All, widget->backgroundRole(), QBrush(UT_ReadPixmapFile(path)));
        widget->setPalette(palette);
    } else if (hasColor) {
        widget->setAutoFillBackground(true);
        KLV_SetBackgroundColor(widget, QColor(element.attribute(QStringLiteral("r")).toInt(),
                                              element.attribute(QStringLiteral("g")).toInt(),
                                              element.attribute(QStringLiteral("b")).toInt(),
                                              element.attribute(QStringLiteral("alpha")).toInt()));
    } else if (element.hasAttribute(QStringLiteral("backgroundcolor"))) {
        widget->setAutoFillBackground(true);
        KLV_SetBackgroundColor(widget, QColor(element.attribute(QStringLiteral("backgroundcolor"))));
    } else if (QWidget* parent = widget->parentWidget()) {
        // Only the palette colour is copied here; the auto-fill flag stays as it was.
        const QColor inherited = KLV_BackgroundOf(parent);
        if (inherited.isValid())
            KLV_SetBackgroundColor(widget, inherited);
    }

    // Missing or non-numeric values become 0, and the tests below skip 0 and negative numbers, so
    // Qt's own limits stay in force.
    auto size = [&](const char* attribute) { return element.attribute(attribute, QStringLiteral("0")).toInt(); };
    if (const int v = size("minwidth"); v > 0)
        widget->setMinimumWidth(v);
    if (const int v = size("maxwidth"); v > 0)
        widget->setMaximumWidth(v);
    if (const int v = size("minheight"); v > 0)
        widget->setMinimumHeight(v);
    if (const int v = size("maxheight"); v > 0)
        widget->setMaximumHeight(v);
    // Comes after the limits because a fixed size sets both of them: minwidth 50, maxwidth 200 and
    // fixedwidth 120 end as minimum 120 and maximum 120.
    if (const int v = size("fixedwidth"); v > 0)
        widget->setFixedWidth(v);
    if (const int v = size("fixedheight"); v > 0)
        widget->setFixedHeight(v);

    // The attribute is the key of a help string, not the text itself; an empty result keeps the
    // tip the widget already has.
    const QString tip = KLV_Localizer::Instance()->GetHelpString(element.attribute(QStringLiteral("tooltip")));
    if (!tip.isEmpty())
        widget->setToolTip(tip);
}

void KLV_WidgetBuilder::setStyleAttributes(QWidget* widget, KLV_Style* style) const
{
    // Without a style the viewport margins and the frame are left alone too.
    if (!widget || !style)
        return;
    widget->setStyle(style);
    // The widget does not own a style it is given; parenting does.
    style->setParent(widget);
    if (auto* view = qobject_cast<QAbstractScrollArea*>(widget)) {
        const int m = style->margin();
        (view->*static_cast<void (QAbstractScrollArea::*)(const QMargins&)>(&ViewportMargins::setViewportMargins))(
            QMargins(m, m, m, m));
    }
    // A scroll area is also a QFrame, so it gets this frame as well as the margins above.
    if (auto* frame = qobject_cast<QFrame*>(widget))
        frame->setFrameStyle(int(QFrame::StyledPanel) | int(QFrame::Sunken));
}

void KLV_WidgetBuilder::setScrollViewAttributes(QAbstractScrollArea* view, const QDomElement& element) const
{
    setScrollBar(view, view->horizontalScrollBar(), element.attribute(QStringLiteral("hscrollbar")), Qt::Horizontal);
    setScrollBar(view, view->verticalScrollBar(), element.attribute(QStringLiteral("vscrollbar")), Qt::Vertical);

    // Read from the view's palette as it stands now; a colour given to the view later does not
    // reach the bars through this code.
    const QColor color = KLV_BackgroundOf(view);
    if (color.isValid()) {
        for (QScrollBar* bar : {view->horizontalScrollBar(), view->verticalScrollBar()}) {
            if (bar)
                KLV_SetBackgroundColor(bar, color);
        }
    }
}

void KLV_WidgetBuilder::setFontAttributes(QWidget* widget, const QDomElement& element)
{
    // Missing family and size fall back to the widget's present font, but missing "bold" and
    // "italic" count as false: a bold widget without a "bold" attribute becomes normal.
    const QFont current = widget->font();
    const QString family =
        element.hasAttribute(QStringLiteral("font")) ? element.attribute(QStringLiteral("font")) : current.family();
    const int size = element.hasAttribute(QStringLiteral("size")) ? element.attribute(QStringLiteral("size")).toInt()
                                                                  : current.pointSize();
    const bool bold = KLV_IsTrue(element.attribute(QStringLiteral("bold")));
    const bool italic = KLV_IsTrue(element.attribute(QStringLiteral("italic")));

    // When nothing would change, setFont is not called, because an explicitly set font stops
    // following the parent's or the application's font.
    if (family == current.family() && size == current.pointSize() && bold == (current.weight() > QFont::Normal)
        && italic == (current.style() != QFont::StyleNormal))
        return;
    widget->setFont(QFont(family, size, bold ? QFont::Bold : QFont::Normal, italic));
}
