#pragma once

// UI_WidgetFactory: the designer-form loader that also makes the widget
// framework's own classes by class name, and polishes the animated elements
// of a loaded form through their builder.

#include <QUiLoader>

class UI_WidgetFactory : public QUiLoader
{
public:
    UI_WidgetFactory();

    // Builds the form read from the device under the parent; null when the
    // loader fails. The form's animated elements are polished afterwards.
    QWidget* load(QIODevice* device, QWidget* parent = nullptr);

    QWidget* createWidget(const QString& className, QWidget* parent = nullptr,
                          const QString& name = QString()) override;
};
