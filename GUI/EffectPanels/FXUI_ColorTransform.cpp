#include "GUI/EffectPanels/FXUI_ColorTransform.h"

#include "GUI/Widgets/UI_WidgetFactory.h"
#include "Service/Persistence/QUI_DocumentInterface.h"

FXUI_ColorTransform::FXUI_ColorTransform(QWidget* parent, const char* name)
    : GUT_PropertyPanel(parent, name)
{}

void FXUI_ColorTransform::RegisterWidget()
{
    UI_WidgetFactory::RegisterCreator(QStringLiteral("FXUI_ColorTransform"), [](QWidget* parent, const QString& name) {
        return new FXUI_ColorTransform(parent, name.toUtf8().constData());
    });
}

void FXUI_ColorTransform::SetWorkingDoc(QUI_DocumentInterface* doc)
{
    m_animationSet = doc ? doc->GetAnimationSet() : nullptr;
}
