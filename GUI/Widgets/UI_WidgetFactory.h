#pragma once

// UI_WidgetFactory: the designer-form loader that knows the program's own
// widget classes. It makes them by class name, every QLineEdit and QSpinBox
// as the program's line edit and spin box and Qt 3 class names as their
// Qt 5 successors, and leaves all other classes to the standard loader.
// After loading it localises the form's help texts, polishes its animated
// and favourite-colour buttons and hooks the commands they use into the
// idle-time refresh. Classes of higher libraries join through
// RegisterCreator. Made on the stack for one load.

#include <QUiLoader>

#include <functional>

class UI_WidgetFactory : public QUiLoader
{
public:
    // Makes a widget of one class: the parent and the form's object name.
    using Creator = std::function<QWidget*(QWidget* parent, const QString& name)>;

    UI_WidgetFactory();

    // Builds the form read from the device under the parent; null when the
    // loader fails, and then nothing else happens.
    QWidget* load(QIODevice* device, QWidget* parent = nullptr);

    QWidget* createWidget(const QString& className, QWidget* parent = nullptr,
                          const QString& name = QString()) override;

    // Called once by the application; the creators register themselves.
    static void AddWidgetFactory();
    // A class of a higher library (a panel, the action combo box, ...); a
    // later registration of a name replaces an earlier one.
    static void RegisterCreator(const QString& className, Creator creator);
};
