/*
 * Keeps a list widget in step with a project's scenes and turns clicks, typing and drags on it
 * into undoable commands. Row i stands for scene i of the project; SelectedScene depends on this,
 * so the rows are refreshed whenever the scenes change. Changes come back as notifications from
 * the project's notifier, which Attach joins and leaves. The add, delete and reorder handlers pass
 * this list to their command and refresh it themselves. One scene must stay visible, so the delete
 * and hide paths check VisibleScenes first.
 */
#include "GUI/ProjectDialogs/Storyline/SQ_SceneListDlg.h"

#include "GUI/ProjectDialogs/Storyline/SQ_PropertiesDlg.h"
#include "GUI/Resources/RM_GuiResource.h"
#include "GUI/Resources/RM_RenderResource.h"
#include "GUI/Widgets/UI_Accelerators.h"
#include "GUI/Widgets/UI_CheckRowDelegate.h"
#include "GUI/Widgets/UI_DragListBox.h"
#include "GUI/Widgets/UI_WidgetFactory.h"
#include "GUI/Windows/Commands/GUT_ActionTarget.h"
#include "GUI/Windows/Commands/GUT_AppServices.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/Commands/GUT_PopupMenu.h"
#include "Service/Commands/DC_SceneCommands.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/PL_FileUtil.h"
#include "Service/UtilitiesSrv/UT_FormatMessage.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QCoreApplication>
#include <QCursor>
#include <QMenu>
#include <QScrollBar>
#include <QToolButton>

namespace {

// Looks the text up under this class's context; a text without a translation comes back as it is.
UT_String SceneListTr(const char* text)
{
    return UT_String(QCoreApplication::translate("SQ_SceneListDlg", text));
}

} // namespace

// Rows.

SQ_SceneListItem::SQ_SceneListItem(CAnimationSetObj* project, CDopeSheetObj* scene)
    : m_project(project)
    , m_scene(scene)
{
    recreate(project, scene);
}

// Points an existing row at another scene, which lets RefreshContent reuse rows.
void SQ_SceneListItem::recreate(CAnimationSetObj* project, CDopeSheetObj* scene)
{
    m_project = project;
    m_scene = scene;
    // A hidden scene's name cannot be selected or typed over; its check box
    // still answers.
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsDragEnabled;
    if (scene && scene->IsVisible())
        flags |= Qt::ItemIsSelectable | Qt::ItemIsEditable;
    // On a listed item setFlags raises itemChanged, so it is called just when the flags differ.
    // The signal reaches OnSceneRenamed, which finds no typed name and returns.
    if (flags != this->flags())
        setFlags(flags);
}

// Name, marker and check state are read from the scene on each call, so a repaint is enough to
// show a change.
QVariant SQ_SceneListItem::data(int role) const
{
    if (!m_scene)
        return QListWidgetItem::data(role);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return m_scene->GetName().ToQString();
    case UI_CheckRowDelegate::eMarkedRole:
        return m_project && m_project->GetCurrentDopeSheet() == m_scene;
    case UI_CheckRowDelegate::eCheckedRole:
        return m_scene->IsVisible();
    default:
        return QListWidgetItem::data(role);
    }
}

void SQ_SceneListItem::setData(int role, const QVariant& value)
{
    if (role == Qt::EditRole && m_scene) {
        // Stored before the signal below, because itemChanged runs OnSceneRenamed at once and that
        // takes m_typed. The counter gives the base class a new value each time; it reports no
        // change for an equal one.
        m_typed = value.toString();
        // Tells the list (itemChanged), every time; the name shown stays the
        // scene's.
        QListWidgetItem::setData(Qt::UserRole, ++m_edits);
        return;
    }
    QListWidgetItem::setData(role, value);
}

// The swap leaves m_typed empty, so one typed name renames the scene once and later itemChanged
// signals find nothing.
QString SQ_SceneListItem::TakeTypedName()
{
    QString typed;
    typed.swap(m_typed);
    return typed;
}

// The list.

SQ_SceneListDlg::SQ_SceneListDlg(QWidget* parent, const char* name)
    : QWidget(parent)
{
    m_commandName = name ? QString::fromUtf8(name) : QStringLiteral("Scene Manager");
    setObjectName(m_commandName);
}

SQ_SceneListDlg::~SQ_SceneListDlg()
{
    GUT_ActionTargetList::UnregisterTarget(this);
    // Leaves the notifier, which would otherwise keep a pointer to a deleted list.
    Attach(nullptr);
}

void SQ_SceneListDlg::RegisterWidget()
{
    // The form's object name is its place in the storyline window; commands
    // find the list as "Scene Manager".
    UI_WidgetFactory::RegisterCreator(QStringLiteral("SQ_SceneListDlg"), [](QWidget* parent, const QString& name) {
        (void)name;
        return new SQ_SceneListDlg(parent, nullptr);
    });
}

// Leaves the old notifier before joining the new one, so attaching the same project again gives
// one registration, not two. A null project just leaves.
void SQ_SceneListDlg::Attach(CAnimationSetObj* project)
{
    // The notifier may be destroyed before the list, so its address is used as an object only
    // after IsAlive accepts it.
    if (m_notifier && AS_DopeSheetNotifProxy::IsAlive(m_notifier))
        const_cast<AS_DopeSheetNotifProxy*>(static_cast<const AS_DopeSheetNotifProxy*>(m_notifier))
            ->RemoveObserver(this);
    m_notifier = nullptr;
    m_project = project;
    if (project && project->GetDopeSheetNotifProxy()) {
        project->GetDopeSheetNotifProxy()->AddObserver(this);
        m_notifier = project->GetDopeSheetNotifProxy();
    }
}

// Null is allowed; RefreshContent then empties the list.
void SQ_SceneListDlg::SetAnimationSet(CAnimationSetObj* project)
{
    Attach(project);
    RefreshContent();
}

// Needs the form's children to exist and runs once per list: a second call would connect the
// signals again, and one click on the add button would add two scenes.
void SQ_SceneListDlg::FinishCreateAsSubview()
{
    m_view = this;
    QPalette palette = m_view->palette();
    // Copies the active colours over the inactive ones, so the panel looks the same when its
    // window is not the active one.
    for (int role = 0; role < QPalette::NColorRoles; ++role)
        palette.setColor(QPalette::Inactive, QPalette::ColorRole(role),
                         palette.color(QPalette::Active, QPalette::ColorRole(role)));
    m_view->setPalette(palette);
    m_addButton = m_view->findChild<QToolButton*>(QStringLiteral("m_addButton"));
    m_eraseButton = m_view->findChild<QToolButton*>(QStringLiteral("m_eraseButton"));
    m_contextButton = m_view->findChild<QToolButton*>(QStringLiteral("m_contextButton"));
    m_sceneList = m_view->findChild<UI_DragListBox*>(QStringLiteral("m_sceneList"));
    m_marker = QPixmap::fromImage(RM_RenderResource::RM_LoadImage(UT_String("icons/SequenceUI/current.png"), true));
    const unsigned int button = palette.color(QPalette::Button).rgba();
    const std::pair<QToolButton*, const char*> icons[] = {
        {m_addButton, "icons/add.png"}, {m_eraseButton, "icons/delete.png"}, {m_contextButton, "icons/context.png"}};
    for (const auto& [widget, icon] : icons)
        if (widget) {
            widget->setText(QString());
            widget->setIcon(RM_GuiResource::RM_LoadFadeWhiteIconSet(UT_String(icon), button));
        }
    // The form loader gave it the form's name; commands know the list by its own.
    setObjectName(m_commandName);
    GUT_ActionTargetList::RegisterTarget(this);
    CreateMenus();
    if (m_sceneList) {
        m_sceneList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // A view does not own its delegate, so the list is made the parent that deletes it.
        m_sceneList->setItemDelegate(new UI_CheckRowDelegate(&m_marker, m_sceneList));
        // Every row has the same height and the list never scrolls sideways:
        // the view need not measure each row.
        m_sceneList->setUniformItemSizes(true);
        connect(m_sceneList, &UI_DragListBox::mouseButtonClicked, this, &SQ_SceneListDlg::OnSceneListClicked);
        // Names are opened for typing by the double-click alone.
        m_sceneList->setEditTriggers(QAbstractItemView::NoEditTriggers);
        connect(m_sceneList, &QListWidget::itemDoubleClicked, this, &SQ_SceneListDlg::OnSceneListDoubleClicked);
        connect(m_sceneList, &QListWidget::itemChanged, this, &SQ_SceneListDlg::OnSceneRenamed);
        connect(m_sceneList, &UI_DragListBox::contextMenuRequested, this, &SQ_SceneListDlg::OnContextMenuRequested);
        connect(m_sceneList, &UI_DragListBox::ItemMoved, this, &SQ_SceneListDlg::OnSceneListItemMoved);
    }
    if (m_addButton)
        connect(m_addButton, &QToolButton::clicked, this, &SQ_SceneListDlg::OnButtonAdd);
    if (m_eraseButton)
        connect(m_eraseButton, &QToolButton::clicked, this, &SQ_SceneListDlg::OnButtonErase);
    if (m_contextButton)
        connect(m_contextButton, &QToolButton::clicked, this, &SQ_SceneListDlg::OnButtonContext);
}

// Leaves m_contextMenu null when the services, the file or the entry is not there; both places
// that open the menu test for that.
void SQ_SceneListDlg::CreateMenus()
{
    GUT_AppServices* services = GUT_AppServices::Get();
    UI_Accelerators* accelerators = services ? services->GetAccelerators() : nullptr;
    if (!accelerators || !m_view)
        return;
    RM_GuiResource::tMenuBarMap menus;
    try {
        RM_GuiResource::RM_LoadMenus(UT_String("scene_manager_menus.xml"), *accelerators, m_view, &menus);
    } catch (const std::runtime_error&) {
        return; // the buttons and the list still work
    }
    // The key is the translated word, so the loaded menus must be keyed by the same translation.
    const auto at = menus.find(UT_String(QCoreApplication::translate("Menu", "context")));
    if (at != menus.end())
        m_contextMenu = at->second.second;
}

// Brings the rows into line with the project, then selects the remembered row number again. That
// emits sceneChanged even when nothing changed; if no row was current, nothing is emitted.
void SQ_SceneListDlg::RefreshContent()
{
    if (!m_sceneList)
        return;
    // Read before clear(), which resets the current row. With five scenes, row 4 current and one
    // scene deleted, the list is refilled with four rows and setSelectedItem turns 4 into 3.
    const int remembered = m_sceneList->currentRow();
    const int scenes = m_project ? int(m_project->GetDopeSheetCount()) : 0;
    // Surplus rows would point at scenes that are gone, so a shorter project starts from an empty
    // list. Otherwise the rows are reused.
    if (!m_project || scenes < m_sceneList->count())
        m_sceneList->clear();
    if (!m_project)
        return;
    for (int i = 0; i < scenes; ++i) {
        CDopeSheetObj* scene = m_project->GetDopeSheetAt(std::size_t(i));
        if (i < m_sceneList->count())
            static_cast<SQ_SceneListItem*>(m_sceneList->item(i))->recreate(m_project, scene);
        else
            m_sceneList->addItem(new SQ_SceneListItem(m_project, scene));
    }
    // A reused row whose flags did not change sends no signal, so the repaint is asked for here.
    m_sceneList->viewport()->update();
    setSelectedItem(remembered);
}

// Makes a row current and announces its scene. An index past the end becomes the last row; in an
// empty list that is -1, and nothing is emitted.
void SQ_SceneListDlg::setSelectedItem(int index)
{
    if (!m_sceneList)
        return;
    if (index >= m_sceneList->count())
        index = m_sceneList->count() - 1;
    if (index < 0)
        return;
    QListWidgetItem* item = m_sceneList->item(index);
    m_sceneList->setCurrentItem(item);
    m_sceneList->scrollToItem(item);
    emit sceneChanged(static_cast<SQ_SceneListItem*>(item)->GetDopeSheet());
}

// Follows a change of the current scene made elsewhere. It emits no sceneChanged and silences the
// list's own signals, so the change is not reported back as a user's choice. A scene without a row
// leaves the selection alone.
void SQ_SceneListDlg::setSelectedDopesheet(CDopeSheetObj* scene)
{
    if (!m_sceneList)
        return;
    const QSignalBlocker quiet(m_sceneList);
    for (int i = 0; i < m_sceneList->count(); ++i)
        if (static_cast<SQ_SceneListItem*>(m_sceneList->item(i))->GetDopeSheet() == scene) {
            m_sceneList->setCurrentRow(i);
            m_sceneList->scrollToItem(m_sceneList->item(i));
        }
}

// Finds a visible row at or after start, then wraps to the rows before it: start 2 of 5 tries 2,
// 3, 4, 0, 1. The result is also 0 when no row qualifies, so 0 does not prove that row visible.
int SQ_SceneListDlg::getNextValidSceneId(int start) const
{
    if (!m_sceneList || m_sceneList->count() == 0)
        return 0;
    const auto visible = [this](int i) {
        CDopeSheetObj* scene = static_cast<SQ_SceneListItem*>(m_sceneList->item(i))->GetDopeSheet();
        return scene && scene->IsVisible();
    };
    for (int i = std::max(start, 0); i < m_sceneList->count(); ++i)
        if (visible(i))
            return i;
    // After the last row is erased start equals the row count, so the wrap stops at the smaller of
    // the two.
    for (int i = 0; i < std::min(start, m_sceneList->count()); ++i)
        if (visible(i))
            return i;
    return 0;
}

// Counts in the project, not in the rows, so it is right even before the list is refreshed. Zero
// without a project.
int SQ_SceneListDlg::VisibleScenes() const
{
    int visible = 0;
    for (std::size_t i = 0; m_project && i < m_project->GetDopeSheetCount(); ++i)
        if (m_project->GetDopeSheetAt(i)->IsVisible())
            ++visible;
    return visible;
}

// Uses the row number as the scene's index in the project, so the rows must be up to date. A scene
// returned also means that m_project is set, which callers rely on.
CDopeSheetObj* SQ_SceneListDlg::SelectedScene() const
{
    if (!m_project || !m_sceneList || m_sceneList->currentRow() < 0)
        return nullptr;
    return m_project->GetDopeSheetAt(std::size_t(m_sceneList->currentRow()));
}

void SQ_SceneListDlg::OnNewScene()
{
    OnButtonAdd();
}

void SQ_SceneListDlg::OnButtonAdd()
{
    if (!m_project)
        return;
    UT_String name;
    // Takes the first number the project accepts: with Scene-2 and Scene-3 in use, the new scene
    // is Scene-4.
    for (int n = 2;; ++n) {
        name = UT_FormatMessage(SceneListTr("Scene-%i"), n);
        if (m_project->ValidateDopeSheetName(name))
            break;
    }
    // Lives on the stack, so the command must run before this method returns. Id, name and default
    // levels are complete before the command gets it.
    CDopeSheetObj scene;
    scene.Initialize(m_project->GetNextDopeSheetId(), name, m_project->GetMainPaletteList());
    scene.AddDefaultLevelsForNewScene(m_project->GetCameraWidth(), m_project->GetCameraHeight());
    DC_AddSceneCommand add(m_project, 1000000, &scene, this);
    m_project->GetUndoRedoManager()->ExecuteBorrowed(add, SceneListTr("Add Scene"));
    // The command announces the scene to everybody but this list.
    RefreshContent();
    if (m_eraseButton)
        m_eraseButton->setEnabled(m_sceneList && m_sceneList->count() > 1);
}

void SQ_SceneListDlg::OnButtonErase()
{
    // With fewer than two visible scenes a deletion could leave none to show.
    if (!m_project || VisibleScenes() < 2 || !m_sceneList)
        return;
    // Read before the command, as RefreshContent may change the current row; the scene pointer is
    // not used once the command has run.
    const int row = m_sceneList->currentRow();
    CDopeSheetObj* scene = SelectedScene();
    if (!scene)
        return;
    DC_DeleteSceneCommand erase(m_project, scene->GetId(), true, this);
    m_project->GetUndoRedoManager()->ExecuteBorrowed(erase, SceneListTr("Delete Scene"));
    RefreshContent();
    // RefreshContent has selected by number, perhaps a hidden scene; this moves to a visible one.
    // Erasing row 3 of 4 leaves rows 0 to 2, so the search wraps to the first visible row.
    setSelectedItem(getNextValidSceneId(row));
    if (m_eraseButton)
        m_eraseButton->setEnabled(m_sceneList->count() > 1);
}

void SQ_SceneListDlg::OnDeleteScene()
{
    if (m_project && m_project->GetDopeSheetCount() >= 2)
        OnButtonErase();
}

// Disabled for the last visible scene, even if hidden ones remain. Without a selection the
// command's state is left as it was.
void SQ_SceneListDlg::OnUpdateDeleteScene(GUT_CmdUI* cmdUI)
{
    CDopeSheetObj* scene = SelectedScene();
    if (!cmdUI || !scene)
        return;
    if (scene->IsVisible() && VisibleScenes() < 2)
        cmdUI->SetEnabled(false);
    else
        cmdUI->SetEnabled(m_project && m_project->GetDopeSheetCount() >= 2);
}

void SQ_SceneListDlg::OnEditTransition()
{
    CDopeSheetObj* scene = SelectedScene();
    if (scene && scene->IsVisible())
        emit transitionWanted(scene);
}

void SQ_SceneListDlg::OnUpdateEditTransition(GUT_CmdUI* cmdUI)
{
    // A hidden scene has no place in the storyline, nor a transition there.
    CDopeSheetObj* scene = SelectedScene();
    if (cmdUI)
        cmdUI->SetEnabled(scene && scene->IsVisible());
}

void SQ_SceneListDlg::OnSceneListDoubleClicked(QListWidgetItem* item)
{
    // A hidden scene's row lacks the editable flag, so its name does not open.
    if (item && m_sceneList && m_sceneList->currentItem() == item && (item->flags() & Qt::ItemIsEditable))
        m_sceneList->editItem(item);
}

// Runs on any itemChanged of the list, so an empty typed name means there is nothing to rename. A
// refused name needs no restoring, because setData did not put it in the row.
void SQ_SceneListDlg::OnSceneRenamed(QListWidgetItem* item)
{
    auto* row = static_cast<SQ_SceneListItem*>(item);
    const QString typed = row ? row->TakeTypedName() : QString();
    CDopeSheetObj* scene = row ? row->GetDopeSheet() : nullptr;
    if (!scene || !m_project || typed.isEmpty())
        return;
    // Trimmed before the tests: a name typed with a trailing blank equals the one without, and a
    // name of blanks alone becomes empty and is refused.
    const UT_String name(typed.trimmed());
    if (name == scene->GetName())
        return;
    if (name.empty() || !ValidateCVNName(name)) {
        UT_MessageBox(UT_MessageHandler::eWarning, SceneListTr("Error"),
                      SceneListTr("This name contains invalid characters; please choose a different one.\n"
                                  "[E1133]"));
        return;
    }
    if (!m_project->ValidateDopeSheetName(name)) {
        UT_MessageBox(UT_MessageHandler::eWarning, SceneListTr("Error"),
                      SceneListTr("This name is already used by another scene; please choose a different one.\n"
                                  "[E1134]"));
        return;
    }
    const VS_RGBA colour = scene->GetBackgroundColor();
    // The command takes name and colour together, so the present colour is passed along. Red is
    // the low byte: 255, 128, 0 packs to 0x0080FF.
    const unsigned long packed = unsigned(colour.r) | unsigned(colour.g) << 8 | unsigned(colour.b) << 16;
    DC_ChangeSceneProperties change(m_project, scene->GetId(), name, packed);
    m_project->GetUndoRedoManager()->ExecuteBorrowed(change, SceneListTr("Rename Scene"));
    // The list observes this notifier too and refreshes from OnUpdateDopeSheetObj.
    m_project->GetDopeSheetNotifProxy()->NotifyDopeSheet(nullptr, AS_DopeSheetUpdateData::eScenePropertiesChanged,
                                                         *scene);
}

void SQ_SceneListDlg::OnUpdateMakeCurrent(GUT_CmdUI* cmdUI)
{
    CDopeSheetObj* scene = SelectedScene();
    // A selected scene implies a project, so m_project needs no test here.
    if (cmdUI && scene)
        cmdUI->SetEnabled(scene != m_project->GetCurrentDopeSheet());
}

void SQ_SceneListDlg::OnSceneListItemMoved(int source, int destination)
{
    if (!m_project || !m_sceneList)
        return;
    // RefreshContent scrolls to the row it selects, so the position is saved and put back before
    // the moved row is selected.
    const int scroll = m_sceneList->verticalScrollBar()->value();
    DC_ReorderScene reorder(m_project, unsigned(source), unsigned(destination), this);
    m_project->GetUndoRedoManager()->ExecuteBorrowed(reorder, SceneListTr("Reorder Scene"));
    RefreshContent();
    m_sceneList->verticalScrollBar()->setValue(scroll);
    // destination is counted with the dragged row still in its old place. Row 1 moved to 4 ends up
    // as row 3; row 4 moved to 1 ends up as row 1.
    setSelectedItem(destination < source ? destination : std::max(destination - 1, 0));
}

void SQ_SceneListDlg::ToggleVisibility(CDopeSheetObj* scene)
{
    if (!m_project || !scene)
        return;
    // Read before the command changes it, since it also chooses the undo label. Showing a scene
    // has no limit; hiding the last visible one is refused.
    const bool visible = scene->IsVisible();
    if (visible && VisibleScenes() < 2)
        return;
    DC_ToggleSceneVisibility toggle(m_project, scene->GetId());
    m_project->GetUndoRedoManager()->ExecuteBorrowed(toggle, SceneListTr(visible ? "Hide Scene" : "Show Scene"));
}

void SQ_SceneListDlg::OnSceneListClicked(int button, QListWidgetItem* item, const QPoint& globalPos)
{
    if (button != Qt::LeftButton || !item || !m_sceneList)
        return;
    auto* row = static_cast<SQ_SceneListItem*>(item);
    CDopeSheetObj* scene = row->GetDopeSheet();
    // The check box is tested first because it works on hidden rows too; a click on a hidden
    // scene's name does nothing.
    if (UI_CheckRowDelegate::InCheckBox(*m_sceneList, item, m_marker, globalPos)) {
        ToggleVisibility(scene);
        if (m_eraseButton)
            m_eraseButton->setEnabled(VisibleScenes() >= 2);
        // Stays on the current row while its scene is visible, otherwise moves to the next visible
        // one; sceneChanged is emitted in both cases.
        setSelectedItem(getNextValidSceneId(m_sceneList->currentRow()));
    } else if (scene && scene->IsVisible()) {
        m_sceneList->setCurrentItem(item);
        m_sceneList->scrollToItem(item);
        emit sceneChanged(scene);
    }
}

void SQ_SceneListDlg::OnContextMenuRequested(QListWidgetItem* item, const QPoint& globalPos)
{
    if (item && m_contextMenu)
        m_contextMenu->popup(globalPos);
}

void SQ_SceneListDlg::OnButtonContext()
{
    if (m_contextMenu && SelectedScene())
        m_contextMenu->popup(QCursor::pos());
}

// Runs the same dialog object until a name is accepted or the user cancels, so what was typed
// survives a refusal. Name and colour go into one command, and one undo takes both back.
void SQ_SceneListDlg::OnProperties()
{
    CDopeSheetObj* scene = SelectedScene();
    if (!scene)
        return;
    SQ_PropertiesDlg dialog(m_view ? m_view : this);
    dialog.SetDope(scene);
    dialog.SetName(scene->GetName());
    const VS_RGBA stored = scene->GetBackgroundColor();
    // Shown opaque, whatever alpha the scene has; the comparison below uses this same opaque
    // colour.
    const QColor shown(stored.r, stored.g, stored.b, 255);
    dialog.SetBackgroundColor(shown);
    bool colourChanged = false;
    while (dialog.Exec() == 1) {
        const QColor colour = dialog.GetBackgroundColor();
        colourChanged = colourChanged || colour != shown;
        const UT_String name = dialog.GetName();
        if (!ValidateCVNName(name)) {
            UT_MessageBox(UT_MessageHandler::eWarning, SceneListTr("Error"),
                          SceneListTr("This name contains invalid characters; please choose a different one.\n"
                                      "[E1133]"));
            continue;
        }
        // The scene's own name skips the in-use test. If the colour is unchanged too, no command
        // runs and no undo step appears.
        if (name == scene->GetName()) {
            if (!colourChanged)
                break;
        } else if (!m_project->ValidateDopeSheetName(name)) {
            UT_MessageBox(UT_MessageHandler::eWarning, SceneListTr("Error"),
                          SceneListTr("This name is already used by another scene; please choose a different one.\n"
                                      "[E1134]"));
            continue;
        }
        const unsigned long packed = unsigned(colour.red()) | unsigned(colour.green()) << 8 |
                                     unsigned(colour.blue()) << 16;
        DC_ChangeSceneProperties change(m_project, scene->GetId(), name, packed);
        m_project->GetUndoRedoManager()->ExecuteBorrowed(change, SceneListTr("Change Scene Properties"));
        break;
    }
    m_project->GetDopeSheetNotifProxy()->NotifyDopeSheet(nullptr, AS_DopeSheetUpdateData::eScenePropertiesChanged,
                                                         *scene);
}

// Other subjects are dropped, among them the transition changes announced by
// SQ_SceneTransitionUICtrl's command.
void SQ_SceneListDlg::OnUpdateDopeSheetObj(const AS_DopeSheetUpdateData& data)
{
    if (data.subject != AS_DopeSheetUpdateData::eSceneSubject || data.kind > 8)
        return;
    // Kind 3 has no name of its own but is still sent for a scene change.
    switch (int(data.kind)) {
    case AS_DopeSheetUpdateData::eSceneAdded:
    case AS_DopeSheetUpdateData::eSceneDeleted:
    case 3:
    case AS_DopeSheetUpdateData::eSceneReordered:
    case AS_DopeSheetUpdateData::eSceneVisibilityChanged:
    case AS_DopeSheetUpdateData::eScenePropertiesChanged:
        RefreshContent();
        break;
    case AS_DopeSheetUpdateData::eCurrentSceneChanged:
        // The marker is not stored in the rows: data() compares with the current scene, so a
        // repaint moves it.
        if (m_sceneList)
            m_sceneList->viewport()->update();
        setSelectedDopesheet(AS_GlobalCellIteratorObservable::GetInstance().GetDopeSheet());
        break;
    default:
        break;
    }
}
