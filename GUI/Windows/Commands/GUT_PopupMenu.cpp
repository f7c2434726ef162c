/*
 * Builds numbered menu items and routes them through GUT_NullTarget. InsertItem stores an invoker
 * under the item's id; aboutToShow then triggers validateMenu, which gives each item a fresh
 * state, and choosing an item leads through its id to activateAction. Both search for the receiver
 * anew rather than keeping one.
 */
#include "GUI/Windows/Commands/GUT_PopupMenu.h"

#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/Commands/GUT_MenuItemId.h"
#include "GUI/Windows/Commands/GUT_NullTarget.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <QAction>
#include <QDebug>
#include <QKeySequence>

#include <stdexcept>

GUT_PopupMenu::GUT_PopupMenu(QWidget* parent, const char* title)
    : QMenu(QString::fromLatin1(title), parent)
{
    connect(this, &QMenu::aboutToShow, this, &GUT_PopupMenu::validateMenu);
    GUT_MenuItemId::ConnectActivated(this, this, [this](int id) { activateAction(id); });
}

GUT_PopupMenu::~GUT_PopupMenu() = default;

int GUT_PopupMenu::InsertItem(const UT_String& text, const GUT_ActionTarget& target, const char* slot,
                              const QKeySequence& accel, int index, int id)
{
    QString label = text.ToQString();
    // The text after the tab is only shown as the shortcut; no shortcut is set on the item here.
    if (!accel.isEmpty() && accel[0] != 0)
        label += QLatin1Char('\t') + accel.toString();
    const int itemId = GUT_MenuItemId::InsertItem(this, label, id, index);
    // A null slot becomes an empty text, which RespondsToSlot rejects, so such an item finds no
    // receiver.
    const std::string slotText = slot ? slot : "";
    m_invokers.emplace(itemId, ActionInvoker{target, slotText, GUT_NullTarget::GenerateUpdateSlotName(slotText)});
    return itemId;
}

void GUT_PopupMenu::validateMenu()
{
    for (auto& [id, invoker] : m_invokers) {
        GUT_CmdUI state;
        if (GUT_ActionTargetList::ResolveTarget(invoker.target)) {
            try {
                GUT_NullTarget::ValidateAction(invoker.target.GetObject(), invoker.slot, invoker.updateSlot, state);
            } catch (const std::invalid_argument& e) {
                qCDebug(cvnDiagnostics) << e.what();
                // ValidateAction enables the state before it calls the update slot, so after a
                // failure the state starts over.
                state = GUT_CmdUI();
            }
        }
        QAction* action = GUT_MenuItemId::FindActionForId(this, id);
        if (!action)
            continue;
        if (action->isEnabled() != state.IsEnabled())
            action->setEnabled(state.IsEnabled());
        // An item becomes checkable only when its mark first has to change, since a non-checkable
        // action takes no mark; plain commands stay without one.
        if (action->isChecked() != state.IsCheckedInMenus()) {
            action->setCheckable(true);
            action->setChecked(state.IsCheckedInMenus());
        }
        // Ampersands stay: they are the item's mnemonic here.
        const QString text = state.GetText().ToQString();
        if (!text.isEmpty() && text != action->text())
            action->setText(text);
    }
}

void GUT_PopupMenu::activateAction(int i_id)
{
    auto it = m_invokers.find(i_id);
    if (it == m_invokers.end())
        return;
    if (!GUT_ActionTargetList::ResolveTarget(it->second.target))
        return;
    // std::invalid_argument derives from std::exception, so its handler has to come first for an
    // uncallable slot to be logged and not shown.
    try {
        GUT_NullTarget::PerformAction(it->second.target.GetObject(), it->second.slot);
    } catch (const std::invalid_argument& e) {
        qCDebug(cvnDiagnostics) << e.what();
    } catch (const std::exception& e) {
        // A failing command is reported; it must not cross the event loop.
        UT_ErrorMessage(UT_String(e.what()));
    }
}

QObject* GUT_PopupMenu::FindItem(const QObject* parent, const QString& title)
{
    if (!parent)
        return nullptr;
    for (QObject* child : parent->children()) {
        // Only menus are descended into, so a menu beneath some other kind of child is not found.
        if (child->inherits("QAction") || !child->inherits("QMenu"))
            continue;
        // A mnemonic's ampersand counts: "&File" does not match "File".
        if (static_cast<QMenu*>(child)->title() == title)
            return child;
        if (QObject* found = FindItem(child, title))
            return found;
    }
    return nullptr;
}
