// The layout manager's menus and workspace commands, and the saving
// sequence run when a document is closed.

#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Resources/RM_CoreResource.h"
#include "GUI/Widgets/UI_Accelerators.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "GUI/Windows/Commands/GUT_MenuItemId.h"
#include "GUI/Windows/GUT_ModalDialogs.h"
#include "GUI/Windows/QUI_AppServices.h"
#include "GUI/Windows/QUI_LayoutManagerInterface.h"
#include "GUI/Windows/QUI_LayoutManager_p.h"
#include "Service/UtilitiesSrv/UT_FormatMessage.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"
#include "Service/UtilitiesSrv/UserSettings.h"

#include <QAction>
#include <QCoreApplication>
#include <QIntValidator>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QRegularExpressionValidator>

#include <algorithm>
#include <climits>
#include <list>

namespace {

// Gives null while no application services exist; AddCommand treats that like an unknown command
// and adds nothing to the menu.
UI_Accelerators* Accelerators()
{
    const GUT_AppServices* services = GUT_AppServices::Get();
    return services ? services->GetAccelerators() : nullptr;
}

// Adds the command to the menu with its state brought up to date; a command
// the table does not hold is skipped.
void AddCommand(QMenu* menu, const QString& name)
{
    UI_Accelerators* accelerators = Accelerators();
    GUT_Action* action = accelerators ? accelerators->GetAction(name) : nullptr;
    if (!action)
        return;
    action->addTo(menu, false);
    // Validated after it is added, so the entry's enabled state and text match the present moment
    // when the menu opens.
    action->validateAction();
}

// Workspace names: letters, digits, underscore, blank and hyphen.
QRegularExpression NamePattern()
{
    // Only ASCII letters pass. The hyphen stands last in the class and so is literal, and the
    // validator matches the pattern against the whole input, not a part of it.
    return QRegularExpression(QStringLiteral("[A-Za-z0-9_ -]+"));
}

// The pointer refers to the list's own element, so writing through it changes the stored
// workspace. It stays valid until that element is erased; inserting or erasing others does not
// disturb it.
QUI_Layout* Find(std::list<QUI_Layout>& list, int id)
{
    for (QUI_Layout& layout : list) {
        if (layout.GetID() == id)
            return &layout;
    }
    return nullptr;
}

} // namespace

void QUI_LayoutManagerInterface::PopulateDropDownMenu(eDropDownType type, QMenu* menu)
{
    if (type == eWindowMenu)
        PopulateWindowMenu(menu);
    else if (type == eWorkspaceDropDown)
        PopulateWorkspace(menu);
}

void QUI_LayoutManagerInterface::OnDropDownMenuActivated(eDropDownType type, int id)
{
    if (type == eWindowMenu)
        OnMenuWindowActivated(id);
    else if (type == eWorkspaceDropDown)
        SwitchToMenuLayout(id);
}

// An id that is no longer in m_menuLayouts changes nothing.
void QUI_LayoutManagerInterface::SwitchToMenuLayout(int id)
{
    for (const QUI_Layout& layout : m_menuLayouts) {
        if (layout.GetID() == id) {
            // A copy is passed, so the argument does not depend on the list element should
            // m_menuLayouts be rebuilt during the call. The loop is left at once for the same
            // reason.
            SetCurrentLayout(QUI_Layout(layout), true);
            return;
        }
    }
}

void QUI_LayoutManagerInterface::OnWorkspaceSubMenuActivated(int id)
{
    SwitchToMenuLayout(id);
}

// Runs on each aboutToShow of the sub-menu, so the entries, the check mark and the enabled states
// are rebuilt from the current lists every time it opens.
void QUI_LayoutManagerInterface::PopulateWorkspaceSubMenu()
{
    if (m_workspaceSubMenu)
        PopulateWorkspace(m_workspaceSubMenu);
}

void QUI_LayoutManagerInterface::WorkspaceSubMenuDestroyed()
{
    m_workspaceSubMenu = nullptr;
}

// Fills the menu in two groups, system workspaces with their user replacements first and the
// user's own after them, then the workspace commands. m_menuLayouts is walked twice with opposite
// conditions, so each entry lands in exactly one group.
void QUI_LayoutManagerInterface::PopulateWorkspace(QMenu* menu)
{
    if (!menu)
        return;
    menu->clear();
    const bool document = HasWorkingDoc();
    // The menu position of the next entry. It has to count separators too, because the lambda
    // fetches the item it just inserted by this position. With 3 system and 2 user workspaces the
    // entries are at 0 to 2, the separator at 3 and the user's at 4 and 5.
    int index = 0;
    auto insert = [&](const QUI_Layout& layout, const QString& text) {
        // The item's id is the workspace id, not its position; SwitchToMenuLayout looks the
        // workspace up by it on activation.
        GUT_MenuItemId::InsertItem(menu, text, layout.GetID(), index);
        QAction* item = menu->actions().at(index);
        item->setEnabled(document);
        // Only the current workspace is made checkable, so the others show no check box.
        if (layout.GetID() == m_currentLayout.GetID()) {
            item->setCheckable(true);
            item->setChecked(true);
        }
        ++index;
    };
    std::size_t system = 0;
    for (const QUI_Layout& layout : m_menuLayouts) {
        if (!IsSystemLayout(layout.GetID()) && !DoesLayoutOverwriteSystemLayout(layout.GetID()))
            continue;
        const QByteArray name = layout.GetName().ToQString().toLatin1();
        // Names in this group serve as translation keys in the "Workspaces" context. The user's
        // own names in the second loop are shown exactly as typed.
        insert(layout, QCoreApplication::translate("Workspaces", name.constData()));
        ++system;
    }
    // The separator is added only when both groups have entries; a size above the system count
    // means at least one user workspace follows.
    if (system > 0 && m_menuLayouts.size() > system) {
        menu->addSeparator();
        ++index;
    }
    for (const QUI_Layout& layout : m_menuLayouts) {
        if (IsSystemLayout(layout.GetID()) || DoesLayoutOverwriteSystemLayout(layout.GetID()))
            continue;
        insert(layout, layout.GetName().ToQString());
    }
    menu->addSeparator();
    for (const char* command : {"newLayout", "saveLayout", "renameLayout", "restoreLayout", "deleteLayout"})
        AddCommand(menu, QString::fromLatin1(command));
}

// Reuses the existing sub-menu when the same parent is filled again. PopulateWindowMenu clears its
// menu first, which takes out the entry but does not delete the sub-menu, so it only needs adding
// again. Another parent gets a sub-menu of its own.
void QUI_LayoutManagerInterface::AddWorksapceSubMenu(QMenu* parent)
{
    if (!parent)
        return;
    // One for the whole program: the parent menu the sub-menu was made for.
    static QPointer<QMenu> s_lastParent;
    // Both are QPointers and turn null when their menu is destroyed, so a new parent that happens
    // to get the old address is not mistaken for the former one.
    if (m_workspaceSubMenu && parent == s_lastParent) {
        parent->addMenu(m_workspaceSubMenu);
        return;
    }
    s_lastParent = parent;
    auto* sub = new QMenu(tr("Workspaces"), parent);
    m_workspaceSubMenu = sub;
    connect(sub, &QObject::destroyed, this, &QUI_LayoutManagerInterface::WorkspaceSubMenuDestroyed);
    connect(sub, &QMenu::aboutToShow, this, &QUI_LayoutManagerInterface::PopulateWorkspaceSubMenu);
    GUT_MenuItemId::ConnectActivated(sub, this, [this](int id) { OnWorkspaceSubMenuActivated(id); });
    parent->addMenu(sub);
}

// The configuration gives the order: -1 stands for a separator, and an id with no registered panel
// is skipped. The command is found by the panel's objectName plus "ShowHide", so renaming the
// object breaks the link to its command.
void QUI_LayoutManagerInterface::AddShowHideWindowsActions(QMenu* menu)
{
    GUT_ConfigGUI* config = GUT_ConfigGUI::GetInstance();
    if (!menu || !config)
        return;
    std::list<int> order;
    config->GetWindowsMenuOrder(order);
    for (int id : order) {
        if (id == -1) {
            menu->addSeparator();
            continue;
        }
        const QUI_Window* window = GetWindow(id);
        if (window)
            AddCommand(menu, window->objectName() + QStringLiteral("ShowHide"));
    }
}

void QUI_LayoutManagerInterface::PopulateWindowMenu(QMenu* menu)
{
    if (!menu)
        return;
    menu->clear();
    menu->addSeparator();
    AddWorksapceSubMenu(menu);
    menu->addSeparator();
    AddShowHideWindowsActions(menu);
}

// Nothing to do here: the panel entries are actions that carry their own command, and the
// Workspaces sub-menu has its own connection.
void QUI_LayoutManagerInterface::OnMenuWindowActivated(int)
{}

// Returns an id of 5 or more that neither list uses. Every hit raises the candidate and forces
// another full pass, since an id already passed over may equal the new candidate. With 5 in the
// system list and 7, 6 in the user list, the first pass reaches 7, the second 8, and the third
// finds 8 free.
int QUI_LayoutManagerInterface::NewLayoutId() const
{
    int candidate = 5;
    for (bool taken = true; taken;) {
        taken = false;
        for (const LayoutList* list : {&m_systemLayouts, &m_userLayouts}) {
            for (const QUI_Layout& layout : *list) {
                if (layout.GetID() == candidate) {
                    ++candidate;
                    taken = true;
                }
            }
        }
    }
    return candidate;
}

QUI_Layout QUI_LayoutManagerInterface::CreateNewLayout(const UT_String& name, int position)
{
    // Hidden palettes and docks must be back on screen before the capture, or the new workspace
    // would record them as hidden.
    if (m_floatingToolsHidden)
        OnShowFloatingTools();
    // Brings the current workspace's record up to date with the screen, as the copy below is taken
    // from it.
    SaveActualWindowsState(m_currentLayout);
    QUI_Layout layout(NewLayoutId());
    layout.CopyLayoutInfo(m_currentLayout);
    // Name and replacement mark are set after the copy so that they are the new workspace's own;
    // -1 marks it as replacing no system workspace.
    layout.SetName(name);
    layout.SetOverWritedLayout(-1);

    LayoutList& list = EditMode() ? m_systemLayouts : m_userLayouts;
    // Turns the 1-based position into an index within the list. With 3 workspaces, position 2
    // gives index 1, 0 gives 0, and INT_MAX gives 3, which is the end.
    const long long index = std::clamp<long long>(static_cast<long long>(position) - 1, 0, (long long)list.size());
    list.insert(std::next(list.begin(), static_cast<long>(index)), layout);
    BuildLayoutListForLayoutMode();
    return layout;
}

void QUI_LayoutManagerInterface::OnNewLayout()
{
    QRegularExpressionValidator validator(NamePattern());
    UT_String name;
    bool accepted = false;
    // An empty name asks again with the suggestion restored; only a cancel leaves the loop without
    // a name.
    do {
        name = UT_String(tr("User Workspace"));
        accepted = GUT_ModalDialogs::AskForOneString(m_mainWindow, UT_String(tr("Workspace Name")),
                                                     UT_String(tr("Enter Workspace Name:")), name, &validator);
    } while (accepted && name.empty());
    if (!accepted)
        return;

    // CreateNewLayout clamps this to the end of the list. Cancelling the position question
    // therefore still creates the workspace, as the last one.
    int position = INT_MAX;
    if (EditMode()) {
        QIntValidator range(0, 1000);
        int answer = int(m_systemLayouts.size()) + 1;
        if (GUT_ModalDialogs::AskForOneNumber(m_mainWindow, UT_String(tr("Workspace Pos")),
                                              UT_String(tr("Enter Workspace Position (1 is first):")), answer, &range))
            position = answer;
    }
    // Not applied, because the new workspace was just captured from what is already on screen.
    SetCurrentLayout(CreateNewLayout(name, position), false);
}

// Updates only the lists in memory; ClosingApplication writes them to storage. In edit mode the
// system workspace itself is overwritten, or appended when its id is not in the list.
void QUI_LayoutManagerInterface::OnSaveCurrentLayout()
{
    if (m_floatingToolsHidden)
        OnShowFloatingTools();
    SaveActualWindowsState(m_currentLayout);
    const int id = m_currentLayout.GetID();
    if (EditMode()) {
        if (QUI_Layout* system = Find(m_systemLayouts, id))
            *system = m_currentLayout;
        else
            m_systemLayouts.push_back(m_currentLayout);
        BuildLayoutListForLayoutMode();
        return;
    }
    // Nothing on the screen changes: the status bar says it was done.
    const auto saved = [name = m_currentLayout.GetName().ToQString()] {
        if (GUT_AppServices* services = GUT_AppServices::Get())
            services->ShowHint(tr("Workspace \"%1\" saved.").arg(name));
    };
    // Example: saving system workspace 3 when 5 is the first free id adds user workspace 5, marked
    // as replacing 3, and makes it current. The next save finds 5 in the user list and updates it
    // in place instead of adding another.
    if (IsSystemLayout(id)) {
        // The system workspace stays; a user workspace takes its place.
        QUI_Layout replacement(NewLayoutId());
        replacement.CopyLayoutInfo(m_currentLayout);
        replacement.SetOverWritedLayout(id);
        m_userLayouts.push_back(replacement);
        BuildLayoutListForLayoutMode();
        SetCurrentLayout(replacement, false);
        saved();
        return;
    }
    if (QUI_Layout* user = Find(m_userLayouts, id)) {
        *user = m_currentLayout;
        BuildLayoutListForLayoutMode();
        saved();
    }
}

void QUI_LayoutManagerInterface::OnRenameCurrentLayout()
{
    QRegularExpressionValidator validator(NamePattern());
    UT_String name;
    for (;;) {
        name = m_currentLayout.GetName();
        if (!GUT_ModalDialogs::AskForOneString(m_mainWindow, UT_String(tr("Rename workspace")),
                                               UT_String(tr("Workspace Name:")), name, &validator))
            return;
        if (!name.empty())
            break;
        UT_MessageBox(UT_MessageHandler::eWarning, UT_String(), UT_String(tr("The name cannot be empty.\n[E1123]")));
    }
    // Outside edit mode only the user list is searched, so a system workspace is not found and
    // keeps its name.
    LayoutList& list = EditMode() ? m_systemLayouts : m_userLayouts;
    QUI_Layout* layout = Find(list, m_currentLayout.GetID());
    if (!layout)
        return;
    layout->SetName(name);
    BuildLayoutListForLayoutMode();
    // The current workspace is a separate copy and must take over the new name; nothing on screen
    // needs applying.
    SetCurrentLayout(*layout, false);
}

void QUI_LayoutManagerInterface::OnDeleteCurrentLayout()
{
    LayoutList& list = EditMode() ? m_systemLayouts : m_userLayouts;
    auto it = std::find_if(list.begin(), list.end(), [this](const QUI_Layout& layout) {
        // A user workspace that replaces a system one is left alone here; OnRestoreCurrentLayout
        // is the command that removes it.
        return layout.GetID() == m_currentLayout.GetID() && !DoesLayoutOverwriteSystemLayout(layout.GetID());
    });
    if (it == list.end())
        return;
    // Erased before the successor is chosen, so that in edit mode the deleted workspace cannot be
    // picked again.
    list.erase(it);
    SetCurrentLayout(QUI_LayoutManager_p::getFirst(m_systemLayouts, false), true);
    BuildLayoutListForLayoutMode();
}

// Drops the user's replacement and goes back to the system workspace it stood for. If user
// workspace 5 replaces 3, entry 5 is erased and 3 applied. Both must be found, otherwise nothing
// changes.
void QUI_LayoutManagerInterface::OnRestoreCurrentLayout()
{
    const QUI_Layout* system = Find(m_systemLayouts, m_currentLayout.GetOverWritedLayout());
    auto user = std::find_if(m_userLayouts.begin(), m_userLayouts.end(),
                             [this](const QUI_Layout& layout) { return layout.GetID() == m_currentLayout.GetID(); });
    if (!system || user == m_userLayouts.end())
        return;
    m_userLayouts.erase(user);
    SetCurrentLayout(*system, true);
    BuildLayoutListForLayoutMode();
}

// Only switches to a system workspace; the stored lists stay as they are.
void QUI_LayoutManagerInterface::OnLoadDefaultLayout()
{
    if (!m_systemLayouts.empty())
        SetCurrentLayout(QUI_LayoutManager_p::getFirst(m_systemLayouts, false), true);
}

namespace {

// Enabled with `enabledText` (the workspace's name put in), or disabled
// with the general text.
void ShowNamed(GUT_CmdUI* cmdUI, bool enabled, const QString& enabledText, const QString& otherText,
               const UT_String& name)
{
    cmdUI->SetEnabled(enabled);
    cmdUI->SetText(enabled ? UT_FormatMessage(UT_String(enabledText), name) : UT_String(otherText));
}

} // namespace

void QUI_LayoutManagerInterface::OnUpdateNewLayout(GUT_CmdUI* io_cmdUI)
{
    if (io_cmdUI)
        io_cmdUI->SetEnabled(HasWorkingDoc());
}

void QUI_LayoutManagerInterface::OnUpdateSaveCurrentLayout(GUT_CmdUI* io_cmdUI)
{
    if (io_cmdUI)
        ShowNamed(io_cmdUI, HasWorkingDoc(), tr("Save \"%S\""), tr("Save workspace"), m_currentLayout.GetName());
}

void QUI_LayoutManagerInterface::OnUpdateRenameCurrentLayout(GUT_CmdUI* io_cmdUI)
{
    if (!io_cmdUI)
        return;
    const int id = m_currentLayout.GetID();
    // System workspaces can be renamed only in edit mode, and replacements of system workspaces
    // not at all.
    const bool enabled = HasWorkingDoc() && (!IsSystemLayout(id) || EditMode()) && !DoesLayoutOverwriteSystemLayout(id);
    ShowNamed(io_cmdUI, enabled, tr("Rename \"%S\"..."), tr("Rename workspace"), m_currentLayout.GetName());
}

void QUI_LayoutManagerInterface::OnUpdateRestoreCurrentLayout(GUT_CmdUI* io_cmdUI)
{
    if (!io_cmdUI)
        return;
    const bool enabled = HasWorkingDoc() && DoesLayoutOverwriteSystemLayout(m_currentLayout.GetID());
    ShowNamed(io_cmdUI, enabled, tr("Restore \"%S\""), tr("Restore workspace"), m_currentLayout.GetName());
}

void QUI_LayoutManagerInterface::OnUpdateDeleteCurrentLayout(GUT_CmdUI* io_cmdUI)
{
    if (!io_cmdUI)
        return;
    const int id = m_currentLayout.GetID();
    bool userOwn = false;
    for (const QUI_Layout& layout : m_userLayouts)
        userOwn = userOwn || layout.GetID() == id;
    // A replacement does not count as the user's own: it is offered Restore instead of Delete.
    userOwn = userOwn && !DoesLayoutOverwriteSystemLayout(id);
    const bool enabled = HasWorkingDoc() && (EditMode() || userOwn);
    ShowNamed(io_cmdUI, enabled, tr("Delete \"%S\""), tr("Delete workspace"), m_currentLayout.GetName());
}

// The order matters: full screen is left and hidden tools are shown first, then the arrangement is
// captured, and only then is the idle state set up and the lists written.
void QUI_LayoutManagerInterface::ClosingApplication()
{
    // One file write per settings group, not one per value.
    const UserSettings::WriteBatch batch;
    if (m_fullScreen) {
        SetupFullScreen(false);
        // The normal arrangement comes back; the full-screen one is not captured.
        const auto normal = QUI_Layout::LayoutMode_t(m_currentLayout.GetLayoutMode() & ~int(QUI_Layout::eFullScreen));
        m_currentLayout = QUI_LayoutManager_p::ModeLayout(m_modeLayouts, normal);
        // Lets the pending resize and dock events run, for up to five seconds, so that the later
        // capture sees the settled arrangement. User input is handled too, so other slots may run
        // during this call.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5000);
    }
    if (m_floatingToolsHidden) {
        OnShowFloatingTools();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5000);
    }
    if (UT_Config<GUT_ConfigGUI>::GetBool(GUT_ConfigGUI::eSaveWorkspaceAutomatically, true)) {
        const UT_String automatic(tr("Workspace saved automatically"));
        // The automatic workspace is recognised by its translated name. When another one is
        // current, the stored automatic one becomes current instead, so the workspace the user
        // worked in keeps its last saved form.
        if (m_currentLayout.GetName() != automatic) {
            bool matched = false;
            for (const QUI_Layout& layout : m_userLayouts) {
                if (layout.GetName() == automatic) {
                    m_currentLayout = layout;
                    matched = true;
                }
            }
            if (!matched)
                m_currentLayout = CreateNewLayout(automatic, INT_MAX);
        }
        // Captures the live arrangement into the now current automatic workspace, replacing the
        // older state just loaded from the list.
        OnSaveCurrentLayout();
        KeptAutomatically(m_currentLayout);
    }
    // Comes after the capture, so whatever it changes on screen does not get into the saved
    // workspace.
    SetupAppForIdleState();
    SavePresetLayoutInPref(m_userLayouts);
    if (EditMode())
        SavePresetLayoutInFile(RM_CoreResource::RM_GetResourcePath(LayoutFileName(), true), m_systemLayouts);
    // Stays set until UpdateLayout lifts it for the next document.
    m_updatesSuspended = true;
    // Makes the next AddWorksapceSubMenu build a new sub-menu, even for the same parent.
    m_workspaceSubMenu = nullptr;
}
