/*
 * Connects three tool buttons of a form to the program's actions and shows the name of the current
 * sound level. The factory builds the panel by its class name; FinishCreate then looks up the
 * buttons and the label, and Refresh does nothing until that label has been found.
 */
#include "GUI/SoundEditor/SE_SoundTabDlg.h"

#include "GUI/Widgets/UI_Accelerators.h"
#include "GUI/Widgets/UI_WidgetFactory.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/Commands/GUT_AppServices.h"
#include "Service/Persistence/QUI_DocumentInterface.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_SoundLevel.h"

#include <QLabel>
#include <QStyle>
#include <QToolButton>

SE_SoundTabDlg::SE_SoundTabDlg(QWidget* parent, const char* name)
    : GUT_PropertyPanel(parent, name)
{}

void SE_SoundTabDlg::RegisterWidget()
{
    // The bytes from toUtf8 live only until the constructor returns, so the name pointer is good
    // for that call alone.
    UI_WidgetFactory::RegisterCreator(QStringLiteral("SE_SoundTabDlg"), [](QWidget* parent, const QString& name) {
        return new SE_SoundTabDlg(parent, name.toUtf8().constData());
    });
}

void SE_SoundTabDlg::FinishCreate()
{
    GUT_AppServices* services = GUT_AppServices::Get();
    UI_Accelerators* accelerators = services ? services->GetAccelerators() : nullptr;
    const int m = style()->pixelMetric(QStyle::PM_LargeIconSize);
    const std::pair<const char*, const char*> bindings[] = {
        {"importBtn", "dopesheet_ImportSound"},
        {"editBtn", "editSound"},
        {"lipSyncBtn", "lipSyncSound"},
    };
    for (auto const& [button, id] : bindings) {
        auto* widget = findChild<QToolButton*>(QString::fromLatin1(button));
        GUT_Action* action = accelerators ? accelerators->GetAction(QString::fromLatin1(id)) : nullptr;
        // A form without the button, or a program without the action, leaves out just that
        // binding.
        if (!widget || !action)
            continue;
        action->addTo(widget, false);
        widget->setAutoRaise(false);
        widget->setIconSize(QSize(m, m));
        widget->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    m_name = findChild<QLabel*>(QStringLiteral("soundLayerName"));
}

void SE_SoundTabDlg::Refresh()
{
    if (!m_name)
        return;
    // The level is asked for at each refresh and not kept, so the panel holds no pointer that
    // could go stale.
    AS_SoundLevel* level = AS_GlobalCellIteratorObservable::GetInstance().GetCurrentSoundLevelPtr();
    m_name->setText(level ? level->GetLevelName().ToQString() : tr("<No Sound Selected>"));
}

void SE_SoundTabDlg::SetWorkingDoc(QUI_DocumentInterface* doc)
{
    m_animationSet = doc ? doc->GetAnimationSet() : nullptr;
}
