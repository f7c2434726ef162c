/*
 * Builds an animated tool button from a description element and wires it to its action, slot and
 * link. _build creates the widget, stores the element's attributes on it as dynamic properties and
 * then calls polish, which reads them back, so the property names used in the two methods must
 * match. polish resolves texts and images through the localizer, loads the animations first and
 * makes the signal connections last.
 */
#include "GUI/Widgets/KLV_InterativeAnimatedElementBuilder.h"

#include "GUI/Widgets/KLV_BuilderFactory.h"
#include "GUI/Widgets/KLV_InterativeAnimatedElement.h"
#include "GUI/Widgets/KLV_Localizer.h"
#include "GUI/Widgets/KLV_WidgetBuilder_p.h"

#include <QAction>
#include <QDomElement>
#include <QLabel>
#include <QTimer>
#include <QVariant>

QWidget* KLV_InterativeAnimatedElementBuilder::_build(const QDomNode&, const QDomElement& element, QWidget*,
                                                      QWidget* parent, const QString& name, Qt::WindowFlags flags,
                                                      KLV_Style* style) const
{
    // An element with neither attribute yields no widget; an attribute that is present but empty
    // still passes.
    if (!element.hasAttribute(QStringLiteral("text")) && !element.hasAttribute(QStringLiteral("image")))
        return nullptr;

    auto* widget = new KLV_InterativeAnimatedElement(parent, name.toUtf8().constData(), flags);
    setCommonAttributes(widget, element);
    setStyleAttributes(widget, style);

    auto text = [&](const char* attribute) { return element.attribute(QLatin1String(attribute)); };
    auto flag = [&](const char* attribute) { return KLV_IsTrue(text(attribute)); };
    const QString actionId = text("action");
    const QAction* action = KLV_BuilderFactory::getAction(actionId);

    widget->setCheckable(flag("toggle") || (action && action->isCheckable()));
    widget->setAutoRepeat(flag("autorepeat"));
    // toInt gives 0 for a missing or non-numeric value, and 0 leaves that dimension unconstrained.
    if (const int width = text("fixedWidth").toInt())
        widget->setFixedWidth(width);
    if (const int height = text("fixedHeight").toInt())
        widget->setFixedHeight(height);
    // Read after the fixed sizes, because setting those resizes the widget at once and the icon
    // size has to follow.
    widget->setIconSize(widget->size());

    widget->setProperty("overrideText", text("text"));
    widget->setProperty("image", text("image"));
    widget->setProperty("DisabledCacheMovie", flag("DisabledCacheMovie"));
    widget->setProperty("SpeedPercentage",
                        element.attribute(QStringLiteral("SpeedPercentage"), QStringLiteral("100")).toInt());
    widget->setProperty("EnabledTextImageTransformation", flag("EnabledTextImageTransformation"));
    widget->setProperty("IsButton", flag("IsButton"));
    widget->setProperty("ShowLabel", flag("ShowLabel"));
    widget->setProperty("UseTextImage", flag("UseTextImage"));
    widget->setProperty("ScaledContent", flag("ScaledContent"));
    // The id is stored rather than the action pointer; polish looks the action up again.
    widget->setProperty("action", actionId);
    widget->setProperty("url", text("url"));
    widget->setProperty("slot", text("slot"));

    polish(widget);
    return widget;
}

void KLV_InterativeAnimatedElementBuilder::polish(QWidget* target) const
{
    auto* widget = qobject_cast<KLV_InterativeAnimatedElement*>(target);
    if (!widget)
        return;
    const KLV_Localizer* localizer = KLV_Localizer::Instance();
    const QString text = localizer->GetString(widget->property("overrideText").toString());
    const QString image = localizer->GetResourcePath(widget->property("image").toString());
    // Tests for null, not for empty: an empty but non-null text or path still goes on to the
    // configuration below.
    if (text.isNull() && image.isNull())
        return;

    auto flag = [widget](const char* property) { return widget->property(property).toBool(); };
    const int speed = widget->property("SpeedPercentage").toInt();
    const QString actionId = widget->property("action").toString();
    const QString url = widget->property("url").toString();
    const QString slot = widget->property("slot").toString();

    // The property disables caching while the parameter enables it, hence the negation; an unset
    // property reads as false and so means caching.
    widget->setBaseImagePath(image, !flag("DisabledCacheMovie"), speed, flag("EnabledTextImageTransformation"));
    widget->setButton(flag("IsButton"));
    widget->textLabel()->setVisible(flag("ShowLabel"));
    widget->setUseTextImage(flag("UseTextImage"));
    widget->overWriteActionText(text);
    widget->imageLabel()->setScaledContents(flag("ScaledContent"));

    // An auto-repeating button triggers the action from its clicked signal; any other adopts it as
    // default action, which also copies the action's text, icon and checked state. The unique
    // connection keeps a repeated polish from triggering the action twice per click.
    if (const QAction* action = KLV_BuilderFactory::getAction(actionId)) {
        KLV_BuilderFactory::setActionUsed(actionId, widget);
        if (widget->autoRepeat())
            QObject::connect(widget, &QAbstractButton::clicked, action, &QAction::trigger, Qt::UniqueConnection);
        else
            widget->setDefaultAction(const_cast<QAction*>(action));
        widget->setFlag(KLV_InterativeAnimatedElement::On, action->isChecked());
        // Runs once control is back in the event loop; with the widget as context the call is
        // dropped if the widget is destroyed first.
        QTimer::singleShot(0, widget, &KLV_InterativeAnimatedElement::ReselectCurrentMovie);
    }
    // Asked after setDefaultAction, which replaces the button's checkable state with that of the
    // action.
    if (widget->isCheckable())
        QObject::connect(widget, &QAbstractButton::toggled, widget, &KLV_InterativeAnimatedElement::OnToggle,
                         Qt::UniqueConnection);
    widget->setLink(url);
    // The slot name comes from data, so the string-based connect looks it up at run time, on the
    // window the widget belongs to at this moment.
    if (!slot.isEmpty() && widget->window())
        QObject::connect(widget, SIGNAL(clicked()), widget->window(), KLV_SlotCode(slot).constData());
    QObject::connect(widget, &QAbstractButton::clicked, widget, &KLV_InterativeAnimatedElement::OnClicked,
                     Qt::UniqueConnection);
}
