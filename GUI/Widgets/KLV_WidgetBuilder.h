#pragma once

// KLV_WidgetBuilder: the base of the builders that turn one element of an XML
// widget description into a Qt widget. Builders hold no state; each is
// registered under its element name with KLV_BuilderFactory.

#include <Qt>

class KLV_Style;
class QAbstractScrollArea;
class QDomElement;
class QDomNode;
class QWidget;

class KLV_WidgetBuilder
{
public:
    virtual ~KLV_WidgetBuilder();

    // Builds the widget of an element: reads its "name" and "style" and
    // hands them to _build. Returns the widget or null. A style the widget
    // did not take is freed; one it took lives as the widget's child.
    virtual QWidget* build(const QDomNode& node, QWidget* top, QWidget* parent) const;
    // Adjusts a widget made elsewhere (a designer form) as this builder
    // would. The base does nothing.
    virtual void polish(QWidget* widget) const;

    // The attribute groups that builders share.
    void setCommonAttributes(QWidget* widget, const QDomElement& element) const;
    void setStyleAttributes(QWidget* widget, KLV_Style* style) const;
    void setScrollViewAttributes(QAbstractScrollArea* view, const QDomElement& element) const;
    static void setFontAttributes(QWidget* widget, const QDomElement& element);

protected:
    // The builder's own work: the new widget (owned by its Qt parent, or by
    // the caller when there is none), or null when nothing can be built.
    virtual QWidget* _build(const QDomNode& node, const QDomElement& element, QWidget* top, QWidget* parent,
                            const QString& name, Qt::WindowFlags flags, KLV_Style* style) const = 0;
};

// Boolean attributes are true only when written exactly "true".
bool KLV_IsTrue(const QString& value);
