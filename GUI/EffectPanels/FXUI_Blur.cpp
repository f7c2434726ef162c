#include "GUI/EffectPanels/FXUI_Blur.h"

#include "GUI/Widgets/UI_WidgetFactory.h"
#include "Service/Persistence/QUI_DocumentInterface.h"

FXUI_Blur::FXUI_Blur(QWidget* parent, const char* name)
    : GUT_PropertyPanel(parent, name)
{}

void FXUI_Blur::RegisterWidget()
{
    UI_WidgetFactory::RegisterCreator(QStringLiteral("FXUI_Blur"), [](QWidget* parent, const QString& name) {
        return new FXUI_Blur(parent, name.toUtf8().constData());
    });
}

void FXUI_Blur::SetWorkingDoc(QUI_DocumentInterface* doc)
{
    m_animationSet = doc ? doc->GetAnimationSet() : nullptr;
}
