#include "GUI/EffectPanels/FXUI_Weather.h"

#include "GUI/Widgets/UI_WidgetFactory.h"
#include "Service/Persistence/QUI_DocumentInterface.h"

FXUI_Weather::FXUI_Weather(QWidget* parent, const char* name)
    : GUT_PropertyPanel(parent, name)
{}

void FXUI_Weather::RegisterWidget()
{
    UI_WidgetFactory::RegisterCreator(QStringLiteral("FXUI_Weather"), [](QWidget* parent, const QString& name) {
        return new FXUI_Weather(parent, name.toUtf8().constData());
    });
}

void FXUI_Weather::SetWorkingDoc(QUI_DocumentInterface* doc)
{
    m_animationSet = doc ? doc->GetAnimationSet() : nullptr;
}
