/*
 * Builds Qt widgets from the elements of a widget description. KLV_BuilderFactory picks a builder
 * by element name, and its _build creates the widget under the given parent, applies the shared
 * attribute groups it supports and then reads the attributes of its own element. Containers build
 * their children through the factory again, so descriptions nest to any depth. Slots named in a
 * description are connected to the top widget, and named actions come from the factory's table,
 * where their use is recorded. A null result means that the element gives no widget, and
 * containers pass over it.
 */
#include "GUI/Widgets/KLV_ElementBuilders.h"

#include "GUI/Widgets/KLV_BuilderFactory.h"
#include "GUI/Widgets/KLV_Button.h"
#include "GUI/Widgets/KLV_Layout.h"
#include "GUI/Widgets/KLV_Localizer.h"
#include "GUI/Widgets/KLV_QFrame.h"
#include "GUI/Widgets/KLV_SVGButton.h"
#include "GUI/Widgets/KLV_Style.h"
#include "GUI/Widgets/KLV_ToolButton.h"
#include "GUI/Widgets/KLV_WidgetBuilder_p.h"
#include "Service/UtilitiesSrv/UT_ImageFile.h"

#include <QAction>
#include <QComboBox>
#include <QDomElement>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QSlider>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <functional>

namespace {

QString text(const QDomElement& element, const char* attribute)
{
    return element.attribute(QLatin1String(attribute));
}

// The attribute holds a text key, not the text to show; the localizer supplies the text.
QString localized(const QDomElement& element, const char* attribute)
{
    return KLV_Localizer::Instance()->GetString(text(element, attribute));
}

// Callers pass constData() of this temporary straight to a constructor. The bytes live until the
// end of that statement, so the widget has to copy the name while it is being constructed.
QByteArray nameOf(const QString& name)
{
    return name.toUtf8();
}

// Frames and button groups: the grid from the first child ("layout"), and the
// element's own margin last, so that it wins over the layout's.
void layOut(QWidget* widget, const QDomNode& node, const QDomElement& element, QWidget* top, KLV_Style* style)
{
    QGridLayout* grid = nullptr;
    // An element without children still gets an empty grid, so that the margin rules below apply
    // to it too.
    if (!node.hasChildNodes()) {
        grid = new QGridLayout(widget);
    } else {
        KLV_Layout layout(top, widget);
        layout.parse(node.firstChild());
        grid = layout.grid();
    }
    if (!grid)
        return;
    // The default of -1 stands for "not given", which keeps margin="0" usable as a real margin.
    // Text that is not a number converts to 0 and so also sets a margin of 0.
    const int margin = element.attribute(QStringLiteral("margin"), QStringLiteral("-1")).toInt();
    if (margin >= 0) {
        grid->setContentsMargins(margin, margin, margin, margin);
    } else if (style) {
        // Without a margin of its own, the element takes the larger of the layout's left margin
        // and the style's, on all four sides: 4 from the layout and 6 from the style give 6
        // everywhere.
        const int m = std::max(grid->contentsMargins().left(), style->margin());
        grid->setContentsMargins(m, m, m, m);
    }
}

// Builds every child element into the container; comments are passed over,
// so that no element is built twice.
void buildChildren(const QDomNode& node, QWidget* top, QWidget* container, const std::function<void(QWidget*)>& add)
{
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (child.isComment())
            continue;
        // The new widget already has the container as its parent; `add` puts it into the
        // container's own order of pages or items. An element name without a builder gives null
        // and is skipped.
        if (QWidget* widget = KLV_BuilderFactory::getWidget(child, top, container))
            add(widget);
    }
}

} // namespace

QWidget* KLV_FrameBuilder::_build(const QDomNode& node, const QDomElement& element, QWidget* top, QWidget* parent,
                                  const QString& name, Qt::WindowFlags flags, KLV_Style* style) const
{
    auto* frame = new KLV_QFrame(parent, nameOf(name).constData(), flags);
    setCommonAttributes(frame, element);
    setStyleAttributes(frame, style);
    setFontAttributes(frame, element);
    layOut(frame, node, element, top, style);
    return frame;
}

QWidget* KLV_ButtonGroupBuilder::_build(const QDomNode& node, const QDomElement& element, QWidget* top, QWidget* parent,
                                        const QString& name, Qt::WindowFlags, KLV_Style* style) const
{
    auto* group = new KLV_QButtonGroup(parent, nameOf(name).constData());
    setCommonAttributes(group, element);
    setStyleAttributes(group, style);
    // Exclusive unless the attribute is exactly "false": a missing attribute, "0" or "False"
    // leaves the group exclusive.
    group->setExclusive(text(element, "exclusive") != QLatin1String("false"));
    layOut(group, node, element, top, style);
    // Has to follow layOut, which fills the group from the description; before that there are no
    // child buttons to insert.
    group->insertChildButtons();
    return group;
}

QWidget* KLV_TextBuilder::_build(const QDomNode&, const QDomElement& element, QWidget*, QWidget* parent,
                                 const QString& name, Qt::WindowFlags flags, KLV_Style* style) const
{
    auto* label = new QLabel(parent, flags);
    label->setObjectName(name);
    setCommonAttributes(label, element);
    setStyleAttributes(label, style);
    setFontAttributes(label, element);
    label->setText(localized(element, "value"));
    return label;
}

QWidget* KLV_ListViewBuilder::_build(const QDomNode&, const QDomElement& element, QWidget*, QWidget* parent,
                                     const QString& name, Qt::WindowFlags, KLV_Style* style) const
{
    auto* view = new QTreeWidget(parent);
    view->setObjectName(name);
    setCommonAttributes(view, element);
    setScrollViewAttributes(view, element);
    setStyleAttributes(view, style);
    return view;
}

QWidget* KLV_ListBoxBuilder::_build(const QDomNode&, const QDomElement& element, QWidget*, QWidget* parent,
                                    const QString& name, Qt::WindowFlags flags, KLV_Style* style) const
{
    auto* list = new KLV_QListBox(parent, nameOf(name).constData(), flags);
    setCommonAttributes(list, element);
    setScrollViewAttributes(list, element);
    setStyleAttributes(list, style);
    return list;
}

QWidget* KLV_StackBuilder::_build(const QDomNode& node, const QDomElement& element, QWidget* top, QWidget* parent,
                                  const QString& name, Qt::WindowFlags, KLV_Style*) const
{
    auto* stack = new QStackedWidget(parent);
    stack->setObjectName(name);
    setCommonAttributes(stack, element);
    // Page indexes follow the order of the children that gave a widget. A child that is skipped
    // takes no index, so the pages after it move up by one.
    buildChildren(node, top, stack, [stack](QWidget* page) { stack->addWidget(page); });
    return stack;
}

QWidget* KLV_TabbarBuilder::_build(const QDomNode& node, const QDomElement& element, QWidget* top, QWidget* parent,
                                   const QString&, Qt::WindowFlags, KLV_Style* style) const
{
    auto* bar = new QTabBar(parent);
    setCommonAttributes(bar, element);
    setStyleAttributes(bar, style);
    const QString slot = text(element, "slot");
    // Connected before the tabs are added. The first tab added becomes the current one, so the
    // slot is already called with index 0 during the build and must cope with a bar that is not
    // yet complete.
    if (!slot.isEmpty() && top)
        QObject::connect(bar, SIGNAL(currentChanged(int)), top, KLV_SlotCode(slot).constData());
    for (QDomElement tab = node.firstChildElement(QStringLiteral("tab")); !tab.isNull();
         tab = tab.nextSiblingElement(QStringLiteral("tab")))
        bar->addTab(localized(tab, "text"));
    return bar;
}

QWidget* KLV_SliderBuilder::_build(const QDomNode&, const QDomElement& element, QWidget*, QWidget* parent,
                                   const QString& name, Qt::WindowFlags, KLV_Style* style) const
{
    auto* slider = new QSlider(parent);
    slider->setObjectName(name);
    setCommonAttributes(slider, element);
    setStyleAttributes(slider, style);

    // Each fallback takes the value set just before it.
    auto given = [&](const char* attribute) { return !text(element, attribute).isEmpty(); };
    auto number = [&](const char* attribute) { return text(element, attribute).toInt(); };
    // Only "hor" gives a horizontal slider; another value or none gives a vertical one.
    slider->setOrientation(text(element, "orientation") == QLatin1String("hor") ? Qt::Horizontal : Qt::Vertical);
    if (given("min"))
        slider->setMinimum(number("min"));
    // The range is set before the position because QSlider clamps its value to the range: with max
    // 200, a position of 150 set earlier would be cut to the default maximum of 99. Without "max"
    // the range shrinks to the minimum alone.
    slider->setMaximum(given("max") ? number("max") : slider->minimum());
    slider->setValue(given("pos") ? number("pos") : slider->minimum());
    if (given("step"))
        slider->setSingleStep(number("step"));
    // Ticks and page step fall back to the single step, so that must be set first. With min 10,
    // max 50 and step 5 and nothing else given, the slider starts at 10 with ticks and pages of 5.
    slider->setTickInterval(given("tickInterval") ? number("tickInterval") : slider->singleStep());
    slider->setPageStep(given("pageStep") ? number("pageStep") : slider->singleStep());
    return slider;
}

QWidget* KLV_ImageBuilder::_build(const QDomNode&, const QDomElement& element, QWidget*, QWidget* parent,
                                  const QString& name, Qt::WindowFlags flags, KLV_Style* style) const
{
    const QString path = KLV_Localizer::Instance()->GetResourcePath(text(element, "src"));
    // Leaves before the label is created, so that an element without a picture path puts no empty
    // child into the parent.
    if (path.isEmpty())
        return nullptr;
    auto* label = new QLabel(parent, flags);
    label->setObjectName(name);
    setCommonAttributes(label, element);
    setStyleAttributes(label, style);
    label->setPixmap(UT_ReadPixmapFile(path));
    return label;
}

QWidget* KLV_ToolBarBuilder::_build(const QDomNode& node, const QDomElement& element, QWidget* top, QWidget* parent,
                                    const QString& name, Qt::WindowFlags, KLV_Style* style) const
{
    auto* bar = new QToolBar(parent);
    bar->setObjectName(name);
    setCommonAttributes(bar, element);
    setStyleAttributes(bar, style);
    // In a main window the bar goes to the window's tool bar area; with any other top widget it
    // stays a plain child of its parent.
    if (auto* window = qobject_cast<QMainWindow*>(top))
        window->addToolBar(bar);
    buildChildren(node, top, bar, [bar](QWidget* item) { bar->addWidget(item); });
    return bar;
}

QWidget* KLV_TabWidgetBuilder::_build(const QDomNode& node, const QDomElement& element, QWidget* top, QWidget* parent,
                                      const QString& name, Qt::WindowFlags, KLV_Style*) const
{
    auto* tabs = new QTabWidget(parent);
    tabs->setObjectName(name);
    setCommonAttributes(tabs, element);
    // One localized text holds the titles of all pages, separated by commas. Empty parts are kept
    // so that titles and pages stay in step: "A,,C" leaves the second page untitled and gives "C"
    // to the third.
    const QStringList titles = localized(element, "tabs").split(QLatin1Char(','), Qt::KeepEmptyParts);
    buildChildren(node, top, tabs, [tabs, &titles](QWidget* page) {
        // The count before the page is added is the index it will get. Pages beyond the list get
        // an empty title, and a child that built nothing uses up no title.
        const int index = tabs->count();
        tabs->addTab(page, index < titles.size() ? titles.at(index) : QString());
    });
    return tabs;
}

QWidget* KLV_LineEditBuilder::_build(const QDomNode&, const QDomElement& element, QWidget*, QWidget* parent,
                                     const QString& name, Qt::WindowFlags, KLV_Style*) const
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    // The values are looked up as text keys only to see whether they are
    // set; the attribute as written is what counts.
    if (!localized(element, "align").isEmpty()) {
        // A value other than "left" or "center" aligns to the right.
        const QString align = text(element, "align");
        if (align == QLatin1String("left"))
            edit->setAlignment(Qt::AlignLeft);
        else if (align == QLatin1String("center"))
            edit->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        else
            edit->setAlignment(Qt::AlignRight);
    }
    if (!localized(element, "maxlength").isEmpty())
        edit->setMaxLength(text(element, "maxlength").toInt());
    return edit;
}

QWidget* KLV_ComboBoxBuilder::_build(const QDomNode&, const QDomElement& element, QWidget*, QWidget* parent,
                                     const QString& name, Qt::WindowFlags, KLV_Style* style) const
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    setCommonAttributes(combo, element);
    setStyleAttributes(combo, style);
    return combo;
}

QWidget* KLV_ToolButtonBuilder::_build(const QDomNode&, const QDomElement& element, QWidget* top, QWidget* parent,
                                       const QString& name, Qt::WindowFlags, KLV_Style* style) const
{
    const QString id = text(element, "action");
    // The table hands out const actions, but binding one to the button needs a mutable pointer:
    // its icon may be replaced below and the button becomes one of its widgets.
    QAction* action = const_cast<QAction*>(KLV_BuilderFactory::getAction(id));
    const QString label = localized(element, "text");
    const QString image = element.hasAttribute(QStringLiteral("image"))
                              ? KLV_Localizer::Instance()->GetResourcePath(text(element, "image"))
                              : QString();
    const int fixedWidth = text(element, "fixedWidth").toInt();
    const int fixedHeight = text(element, "fixedHeight").toInt();
    // The text counts only for this test; what is set on the button from the description is icons.
    // With no text, picture or action, nothing is built.
    if (label.isEmpty() && image.isEmpty() && !action)
        return nullptr;

    auto* button = new KLV_ToolButton(parent, nameOf(name).constData());
    setCommonAttributes(button, element);
    setStyleAttributes(button, style);
    button->setAutoRepeat(text(element, "autorepeat") == QLatin1String("true"));

    const QString active = text(element, "active");
    const QString over = text(element, "over");
    QIcon icon;
    // The icon carries the states itself, so no code has to swap pictures: "image" serves the
    // unchecked button, "active" the checked one, and "over" the hovered one whether it is checked
    // or not.
    if (!image.isEmpty())
        icon.addPixmap(QPixmap(image), QIcon::Normal, QIcon::Off);
    if (!active.isEmpty())
        icon.addPixmap(QPixmap(active), QIcon::Normal, QIcon::On);
    if (!over.isEmpty()) {
        icon.addPixmap(QPixmap(over), QIcon::Active, QIcon::Off);
        icon.addPixmap(QPixmap(over), QIcon::Active, QIcon::On);
    }
    button->SetNormalIcon(icon);
    button->setIcon(icon);

    if (action) {
        // The action's own icon is replaced only when the description names a picture; otherwise
        // an empty icon would wipe it. This has to come before setDefaultAction, which copies the
        // action's icon to the button and would bring back the old one.
        if (!image.isEmpty() || !active.isEmpty() || !over.isEmpty())
            action->setIcon(icon);
        button->setDefaultAction(action);
        KLV_BuilderFactory::setActionUsed(id, button);
    }
    // 0 means that the attribute is missing or is not a number, and leaves the width free.
    if (fixedWidth != 0)
        button->setFixedWidth(fixedWidth);
    if (fixedHeight != 0)
        button->setFixedHeight(fixedHeight);
    // Comes after the fixed sizes because the icon takes the button's size as it then is: a fixed
    // 24 by 24 gives icons of up to 24 by 24.
    button->setIconSize(button->size());

    const QString slot = text(element, "slot");
    if (!slot.isEmpty() && top)
        QObject::connect(button, SIGNAL(clicked()), top, KLV_SlotCode(slot).constData());
    return button;
}

QWidget* KLV_ButtonBuilder::_build(const QDomNode&, const QDomElement& element, QWidget* top, QWidget* parent,
                                   const QString& name, Qt::WindowFlags, KLV_Style* style) const
{
    const QString id = text(element, "action");
    const QAction* action = KLV_BuilderFactory::getAction(id);
    const QString label = localized(element, "text");
    const QString path = KLV_Localizer::Instance()->GetResourcePath(text(element, "image"));
    if (label.isEmpty() && path.isEmpty() && !action)
        return nullptr;

    KLV_Button* button = text(element, "svg") == QLatin1String("1")
                             ? new KLV_SVGButton(parent, nameOf(name).constData(), Qt::WindowFlags())
                             : new KLV_Button(parent, nameOf(name).constData(), Qt::WindowFlags());
    setCommonAttributes(button, element);
    setStyleAttributes(button, style);

    // A checkable action makes its button checkable even without the "toggle" attribute.
    const bool checkable = KLV_IsTrue(text(element, "toggle")) || (action && action->isCheckable());
    button->setCheckable(checkable);
    button->setAutoRepeat(KLV_IsTrue(text(element, "autorepeat")));

    if (action) {
        KLV_BuilderFactory::setActionUsed(id, button);
        const QIcon icon = action->icon();
        button->setIcon(icon);
        if (!icon.isNull()) {
            const QSize size = button->size();
            // QIcon may return a smaller picture than asked for, but does not enlarge one. The
            // icon size is therefore taken from the result: a 16 by 16 icon on a 100 by 30 button
            // is shown at 16 by 16.
            const QPixmap normal = icon.pixmap(size, QIcon::Normal, QIcon::Off);
            button->setIcon(QIcon(normal));
            button->setIconSize(normal.size());
            button->setNormalPixmap(normal);
            button->setActivePixmap(icon.pixmap(size, QIcon::Active, QIcon::On));
        } else {
            // Drops the shortcut marker of menu texts: "&Open" becomes "Open". The text is a copy,
            // so the action keeps its own.
            button->setText(action->text().remove(QLatin1Char('&')));
        }
        QObject::connect(button, &QAbstractButton::clicked, action, &QAction::trigger);
    }

    QPixmap pixmap;
    // A picture named in the description wins over the action: it replaces the icon set above and
    // clears the action's text.
    if (!path.isEmpty()) {
        pixmap = UT_ReadPixmapFile(path);
        button->setNormalPixmap(pixmap);
        const QString active = text(element, "active");
        if (checkable && !active.isEmpty()) {
            button->setActivePixmap(UT_ReadPixmapFile(active));
            // KLV_Button has a slot of the same name that hides the signal, so the signal has to
            // be named through QAbstractButton. The slot is virtual, which lets a derived button
            // react in its own way.
            QObject::connect(button, &QAbstractButton::toggled, button, &KLV_Button::toggled);
        }
        const QString over = text(element, "over");
        if (!over.isEmpty())
            button->setOverPixmap(QPixmap(over));
        button->setIcon(QIcon(pixmap));
        button->setIconSize(pixmap.size());
        button->setText(QString());
    }

    // The label steps in when no picture was named or the named one could not be read. With an
    // action, it replaces the action's text, or stands beside the action's icon.
    if (pixmap.isNull() && !label.isEmpty()) {
        setFontAttributes(button, element);
        button->setText(label);
    }

    // The slot comes in addition to the action. Qt calls connected slots in the order of
    // connection, so the action is triggered first.
    const QString slot = text(element, "slot");
    if (!slot.isEmpty() && top)
        QObject::connect(button, SIGNAL(clicked()), top, KLV_SlotCode(slot).constData());
    return button;
}
