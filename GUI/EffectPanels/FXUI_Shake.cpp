#include "GUI/EffectPanels/FXUI_Shake.h"

#include "GUI/Widgets/UI_WidgetFactory.h"
#include "Service/Persistence/QUI_DocumentInterface.h"

FXUI_Shake::FXUI_Shake(QWidget* parent, const char* name)
    : GUT_PropertyPanel(parent, name)
{}

void FXUI_Shake::RegisterWidget()
{
    UI_WidgetFactory::RegisterCreator(QStringLiteral("FXUI_Shake"), [](QWidget* parent, const QString& name) {
        return new FXUI_Shake(parent, name.toUtf8().constData());
    });
}

void FXUI_Shake::SetWorkingDoc(QUI_DocumentInterface* doc)
{
    m_animationSet = doc ? doc->GetAnimationSet() : nullptr;
}
