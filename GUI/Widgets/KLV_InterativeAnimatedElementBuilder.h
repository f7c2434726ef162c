#pragma once

// KLV_InterativeAnimatedElementBuilder: the builder of "animatedElement".
// It records the element's attributes on the new KLV_InterativeAnimatedElement
// as dynamic properties and configures it from those in polish, so that
// elements of designer forms with the same properties are configured alike.

#include "GUI/Widgets/KLV_WidgetBuilder.h"

class KLV_InterativeAnimatedElementBuilder : public KLV_WidgetBuilder
{
public:
    // Configures a KLV_InterativeAnimatedElement from its dynamic
    // properties; does nothing for any other widget.
    void polish(QWidget* widget) const override;

protected:
    QWidget* _build(const QDomNode& node, const QDomElement& element, QWidget* top, QWidget* parent,
                    const QString& name, Qt::WindowFlags flags, KLV_Style* style) const override;
};
