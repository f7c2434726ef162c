#include "GUI/EffectPanels/FXUI_DropShadow.h"

#include "GUI/Widgets/UI_WidgetFactory.h"
#include "Service/Persistence/QUI_DocumentInterface.h"

FXUI_DropShadow::FXUI_DropShadow(QWidget* parent, const char* name)
    : GUT_PropertyPanel(parent, name)
{}

void FXUI_DropShadow::RegisterWidget()
{
    UI_WidgetFactory::RegisterCreator(QStringLiteral("FXUI_DropShadow"), [](QWidget* parent, const QString& name) {
        return new FXUI_DropShadow(parent, name.toUtf8().constData());
    });
}

void FXUI_DropShadow::SetWorkingDoc(QUI_DocumentInterface* doc)
{
    m_animationSet = doc ? doc->GetAnimationSet() : nullptr;
}
