#include "GUI/Widgets/UI_WidgetFactory.h"

#include "GUI/Widgets/KLV_BuilderFactory.h"
#include "GUI/Widgets/KLV_InterativeAnimatedElement.h"

UI_WidgetFactory::UI_WidgetFactory()
    : QUiLoader(nullptr)
{}

QWidget* UI_WidgetFactory::load(QIODevice* device, QWidget* parent)
{
    QWidget* form = QUiLoader::load(device, parent);
    if (!form)
        return nullptr;
    KLV_BuilderFactory::clearActionUsed();
    for (KLV_InterativeAnimatedElement* element : form->findChildren<KLV_InterativeAnimatedElement*>())
        KLV_BuilderFactory::polishWidget(element, QStringLiteral("animatedElement"));
    return form;
}

QWidget* UI_WidgetFactory::createWidget(const QString& className, QWidget* parent, const QString& name)
{
    if (className == QLatin1String("KLV_InterativeAnimatedElement"))
        return new KLV_InterativeAnimatedElement(parent, name.toUtf8().constData(), Qt::WindowFlags());
    return QUiLoader::createWidget(className, parent, name);
}
