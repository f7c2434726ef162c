/*
 * Fills the bar in a fixed order: the add-element actions, a separator, the display actions, then
 * two actions created here and wired to the window's slots. The shared actions are looked up by id
 * among the application's accelerators, while the two created here are children of the bar. The
 * update handler sets the enabled and checked state of a command from the window and the bar.
 */
#include "GUI/ExposureSheet/DS_ButtonBar.h"

#include "GUI/ExposureSheet/CDopeSheetView.h"
#include "GUI/Resources/RM_GuiResource.h"
#include "GUI/Widgets/UI_Accelerators.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/Commands/GUT_AppServices.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"

#include <QAction>
#include <QCoreApplication>
#include <QPalette>

namespace {
constexpr const char* kElementActions[] = {"addVectorElement", "addImageElement", "addSoundElement",
                                           "addMediaElement", "addNoteVectorElement"};
constexpr const char* kDisplayActions[] = {"dopesheetShowBmp", "toggleSLT", "toggleElementList"};

// The services, the accelerators and the action may each be null; the bar then goes without that
// button.
void AddApplicationAction(QWidget* bar, const char* id)
{
    const GUT_AppServices* services = GUT_AppServices::Get();
    UI_Accelerators* accelerators = services ? services->GetAccelerators() : nullptr;
    if (GUT_Action* action = accelerators ? accelerators->GetAction(QString::fromLatin1(id)) : nullptr)
        action->addTo(bar);
}
} // namespace

DS_ButtonBar::DS_ButtonBar(CDopeSheetView* window)
    : GUT_ToolBar(QCoreApplication::translate("DS_ButtonBar", "Toolbar"), window, nullptr, false, "xsheet_toolbar")
    , m_window(window)
{
    for (const char* id : kElementActions)
        AddApplicationAction(this, id);
    addSeparator();
    for (const char* id : kDisplayActions)
        AddApplicationAction(this, id);
    QAction* scenes = AddOwnAction("icons/DopeSheetLib/scene_list.png", "Scene List", "dopeSheetShowSceneList");
    QAction* menu =
        AddOwnAction("icons/DopeSheetLib/menu_button.png", "Show Contextual Menu", "dopeSheetShowContextMenu");
    // Without a window the two buttons still appear but trigger nothing.
    if (window) {
        connect(scenes, &QAction::triggered, window, &CDopeSheetView::OnShowSceneList);
        connect(menu, &QAction::triggered, window, &CDopeSheetView::OnShowContextMenu);
    }
}

QAction* DS_ButtonBar::AddOwnAction(const char* icon, const char* text, const char* name)
{
    // The mask drops the alpha byte, so an opaque ff336699 is passed on as 336699.
    const unsigned colour = unsigned(palette().color(QPalette::Button).rgb() & 0xFFFFFF);
    auto* action = new QAction(RM_GuiResource::RM_LoadFadeWhiteIconSet(UT_String(icon), colour),
                               QCoreApplication::translate("DS_ButtonBar", text), this);
    action->setObjectName(QString::fromLatin1(name));
    addAction(action);
    return action;
}

void DS_ButtonBar::UpdateShowToolBar(GUT_CmdUI* cmdUI)
{
    if (!cmdUI)
        return;
    // A null window leaves the central widget null too, which disables the command; a window
    // without a parent counts as not hidden.
    const QWidget* central = m_window ? m_window->centralWidget() : nullptr;
    const QWidget* parent = m_window ? m_window->parentWidget() : nullptr;
    cmdUI->SetEnabled(central && central->isVisible() && !(parent && parent->isHidden()));
    cmdUI->SetCheck(isVisible(), true);
}
