#include "GUI/SoundEditor/SE_SoundTabDlg.h"

#include "GUI/Widgets/UI_WidgetFactory.h"
#include "Service/Persistence/QUI_DocumentInterface.h"

SE_SoundTabDlg::SE_SoundTabDlg(QWidget* parent, const char* name)
    : GUT_PropertyPanel(parent, name)
{}

void SE_SoundTabDlg::RegisterWidget()
{
    UI_WidgetFactory::RegisterCreator(QStringLiteral("SE_SoundTabDlg"), [](QWidget* parent, const QString& name) {
        return new SE_SoundTabDlg(parent, name.toUtf8().constData());
    });
}

void SE_SoundTabDlg::SetWorkingDoc(QUI_DocumentInterface* doc)
{
    m_animationSet = doc ? doc->GetAnimationSet() : nullptr;
}
