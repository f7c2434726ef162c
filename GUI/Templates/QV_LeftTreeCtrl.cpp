/*
 * Shows the open libraries' catalogues as a tree, together with the project's scenes and levels
 * where a configuration flag allows it, and lets the user edit, copy, drag and drop there. A tree
 * item carries a key into an item collection it shares with the list and the preview; the entry
 * behind the key leads to a node, scene or level, and NodeOf tells whether a node still belongs to
 * an open library. A selection change travels to the right pane, the preview and the caption.
 * Project changes arrive through two observer callbacks, while library edits run as node commands
 * that are given the tree and the right pane. Insertions and removals keep item, entry and the
 * remembered item pointers in step, and raise m_settingText or m_removing so that Qt's signals are
 * not taken for acts of the user.
 */
#include "GUI/Templates/QV_LeftTreeCtrl.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"

#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Resources/RM_CoreResource.h"
#include "GUI/Resources/RM_GuiResource.h"
#include "GUI/Resources/RM_RenderResource.h"
#include "GUI/Templates/QV_LibraryCommands.h"
#include "GUI/Templates/QV_PaneSetup.h"
#include "GUI/Templates/QV_PreviewCtrl.h"
#include "GUI/Windows/Commands/GUT_PopupMenu.h"
#include "GUI/Windows/GUT_FileDialog.h"
#include "GUI/Windows/QUI_AppServices.h"
#include "GUI/Templates/QV_RightListCtrl.h"
#include "GUI/Templates/QV_TemplateMerge.h"
#include "Service/Persistence/DB_MemFile.h"
#include "GUI/Windows/Commands/GUT_ActionTarget.h"
#include "GUI/Windows/Commands/GUT_AppServices.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "Service/Commands/DC_ClipBoardInfo.h"
#include "Service/DragDrop/Cells/DD_DragUtilCmd.h"
#include "Service/DragDrop/Cells/DD_DrawingDragAdapter.h"
#include "Service/DragDrop/DD_DragData.h"
#include "Service/DragDrop/DD_DragObject.h"
#include "Service/DragDrop/Cells/DD_TemplateUpdateDragAdapter.h"
#include "Service/DragDrop/DD_DragDescriptor.h"
#include "Service/DragDrop/DD_DragLevel.h"
#include "Service/DragDrop/DD_DragFileDescriptor.h"
#include "Service/DragDrop/DD_DragUtil.h"
#include "Service/DragDrop/DD_DrawingUpdateInfo.h"
#include "Service/DragDrop/Drops/DD_FileDragAdapter.h"
#include "Service/DragDrop/Qt/DD_DragSource.h"
#include "Service/DragDrop/Qt/DD_QtComponent.h"
#include "Service/DragDrop/Qt/DD_QtDragSource.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_MediaManager.h"
#include "Service/Templates/QV_TemplateNodes.h"
#include "Service/UtilitiesSrv/PL_Keyboard.h"
#include "Service/Persistence/CDatabaseManager.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_MediaObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Templates/QV_CatalogRootNode.h"
#include "Service/Templates/QV_NewNodeCommand.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_FormatMessage.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <set>
#include <stdexcept>

namespace {

// The context is the fixed name QObject, so a translation is found only when it is filed under
// that context; without one the source text comes back unchanged.
QString TreeTr(const char* text)
{
    return QCoreApplication::translate("QObject", text);
}

bool TreeGuiBool(GUT_ConfigGUI::BoolConfig_t key)
{
    return UT_Config<GUT_ConfigGUI>::GetBool(key, true);
}

// The object name carries the browser's number from the second browser on, and then only with the
// categories flag set: target 2 gives "Template Browser Left Tree Ctrl2", while target 1, or the
// flag off, gives the bare name.
QString TreeName(int target)
{
    QString name = QStringLiteral("Template Browser Left Tree Ctrl");
    if (TreeGuiBool(GUT_ConfigGUI::eTemplateCategories) && target >= 2)
        name += QString::number(target);
    return name;
}

// Icon kinds; each has an open and a closed picture.
enum Icon : int { eGlobal, eGlobalLocked, eLocal, eCatalog, eAnimation, eElement, eScene, eIconKinds };

// Translates the text itself, so callers pass the plain literal, with its code at the end.
void TreeRenameError(const char* text)
{
    UT_MessageBox(UT_MessageHandler::eWarning, UT_String(TreeTr("Error Renaming File")), UT_String(TreeTr(text)));
}

} // namespace

// Flags are set before the item joins its parent (no change to report),
// and appending needs no search for the item before.
QV_LeftTreeCtrlItem::QV_LeftTreeCtrlItem(QV_ItemId id, QTreeWidgetItem* parent, QV_LeftTreeCtrlItem* after)
    : m_id(id)
{
    setFlags(flags() | Qt::ItemIsDragEnabled);
    // The sibling counts only when it has the same parent: behind a sibling at index 2 the new
    // item gets index 3. With null, or a sibling from another branch, the item goes last.
    if (after && after->parent() == parent)
        parent->insertChild(parent->indexOfChild(after) + 1, this);
    else
        parent->addChild(this);
}

// The same rule for the top level: a sibling that has a parent itself, or sits in another tree,
// cannot fix a place among the libraries, so the item is appended.
QV_LeftTreeCtrlItem::QV_LeftTreeCtrlItem(QV_ItemId id, QTreeWidget* tree, QV_LeftTreeCtrlItem* after)
    : m_id(id)
{
    setFlags(flags() | Qt::ItemIsDragEnabled);
    if (after && after->treeWidget() == tree && !after->parent())
        tree->insertTopLevelItem(tree->indexOfTopLevelItem(after) + 1, this);
    else
        tree->addTopLevelItem(this);
}

QV_LeftTreeCtrlItem::~QV_LeftTreeCtrlItem() = default;

// Null while the item is in no tree, as in its constructor before it has joined one. Hence pixmap
// and setup test the result before they use it.
QV_LeftTreeCtrl* QV_LeftTreeCtrlItem::Tree() const
{
    return dynamic_cast<QV_LeftTreeCtrl*>(treeWidget());
}

// The neighbour directly above at the same level: index 3 gives the item at 2, and index 0 gives
// null. ReloadLibrary uses it to put a library back where it stood.
QV_LeftTreeCtrlItemIntr* QV_LeftTreeCtrlItem::PreviousSibling() const
{
    QTreeWidgetItem* above = nullptr;
    if (QTreeWidgetItem* up = parent()) {
        // The const_cast only serves Qt's index lookup, which takes a non-const pointer; nothing
        // is changed through it.
        const int index = up->indexOfChild(const_cast<QV_LeftTreeCtrlItem*>(this));
        above = index > 0 ? up->child(index - 1) : nullptr;
    } else if (QTreeWidget* tree = treeWidget()) {
        const int index = tree->indexOfTopLevelItem(const_cast<QV_LeftTreeCtrlItem*>(this));
        above = index > 0 ? tree->topLevelItem(index - 1) : nullptr;
    }
    return dynamic_cast<QV_LeftTreeCtrlItem*>(above);
}

QPixmap QV_LeftTreeCtrlItem::pixmap(int) const
{
    QV_LeftTreeCtrl* tree = Tree();
    return tree ? tree->GetItemPixmap(this) : QPixmap();
}

// The picture is worked out at each request instead of being stored in the item, so a plain
// repaint of the viewport is enough to swap the open and closed pictures when the selection moves.
QVariant QV_LeftTreeCtrlItem::data(int column, int role) const
{
    if (role == Qt::DecorationRole && column == 0) {
        const QPixmap picture = pixmap(column);
        // A null picture is answered with an invalid variant, so the delegate draws the row as one
        // without an icon.
        return picture.isNull() ? QVariant() : QVariant(picture);
    }
    return QTreeWidgetItem::data(column, role);
}

// Brings text, expansion arrow and edit flag back in line with the entry. setText and setFlags
// make the tree emit itemChanged, so the callers here raise m_settingText around this call;
// otherwise a refresh could pass for a rename.
void QV_LeftTreeCtrlItem::setup()
{
    QV_LeftTreeCtrl* tree = Tree();
    if (!tree)
        return;
    setText(0, tree->GetItemText(this).ToQString());
    setChildIndicatorPolicy(tree->IsItemExpandable(this) ? ShowIndicator : DontShowIndicator);
    // Entries without a live node (the project, a scene, a level) and nodes that are locked lose
    // the edit flag. StartRename relies on that flag to refuse them.
    QV_Node* node = tree->NodeOf(tree->EntryOf(this));
    // Every flag change tells the model; most calls change nothing.
    const Qt::ItemFlags wanted =
        node && !node->IsLocked() ? flags() | Qt::ItemIsEditable : flags() & ~Qt::ItemIsEditable;
    if (wanted != flags())
        setFlags(wanted);
}

// Prepares an empty tree: widget settings, menu, drop types and signals. Items come later, through
// the CrtlSync calls or through insertions.
QV_LeftTreeCtrl::QV_LeftTreeCtrl(const int& targetNumber, QV_ItemCol& items, QV_PreviewCtrl* preview,
                                 QWidget* parent)
    : QTreeWidget(parent)
    , m_items(items)
    , m_preview(preview)
{
    setObjectName(TreeName(targetNumber));
    setSelectionMode(SingleSelection);
    setRootIsDecorated(true);
    setColumnCount(1);
    setHeaderLabels({QStringLiteral("Category")});
    setHeaderHidden(true);
    setSortingEnabled(false);
    // Renaming opens from the command; a click only selects.
    setEditTriggers(NoEditTriggers);
    setContextMenuPolicy(Qt::CustomContextMenu);
    if (TreeGuiBool(GUT_ConfigGUI::eBool44))
        LoadIcons();
    GUT_ActionTargetList::RegisterTarget(this);
    CreateMenus();
    // Drags start here (startDrag); drops arrive through the receiver.
    setDragDropMode(DragOnly);
    for (const DD_DragObjectType* type : QV_PaneSetup::LevelAndFileDragTypes())
        AddSupportedObject(*type);
    // Catalogues are accepted on top of the level and file types. DragOver then keeps them away
    // from scenes and levels.
    AddSupportedObject(*DD_DragCatalogFileDescriptor::s_pObjectType);
    // The receiver is attached to the viewport because a scroll area gets its drag events there,
    // and because itemAt expects viewport coordinates, which DragOver passes on unchanged from the
    // message.
    ConnectTo(DD_QtComponent(viewport()));
    // Drawing objects come by a route of their own, beside the receiver. The first callback turns
    // a point into the node under it, null over empty space or a project item; the second makes a
    // template of the dropped record in that node.
    auto* drawingObjects = new QV_PaneSetup::DrawingObjectsDrop(
        this,
        [this](const QPoint& point) {
            auto* item = dynamic_cast<QV_LeftTreeCtrlItem*>(itemAt(point));
            return item ? NodeOf(EntryOf(item)) : nullptr;
        },
        [this](QV_Node* catalog, DB_MemFile& record) { return NewTemplateOfDrawingObjects(catalog, &record, 0); });
    drawingObjects->Watch(viewport());
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
        // Single selection leaves at most one item here. An empty selection is passed on as null,
        // which OnSelectionChanged ignores, so the right pane keeps what it shows.
        const QList<QTreeWidgetItem*> chosen = selectedItems();
        OnSelectionChanged(chosen.isEmpty() ? nullptr : chosen.front());
    });
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        // itemChanged is emitted for changes of flags as well as of text, and for changes made by
        // the code. Only a change to the item whose editor was opened, while m_settingText is
        // down, is a name typed by the user.
        if (!m_settingText && item == m_renaming)
            OnItemRenamed(item, column, item->text(column));
    });
    // An edit given up with Escape changes no item, so without this m_renaming would stay set.
    // After an accepted edit the delegate commits first and closes afterwards, so OnItemRenamed
    // has already run by then.
    connect(itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] { m_renaming = nullptr; });
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& point) { OnContextMenuRequested(itemAt(point), viewport()->mapToGlobal(point), 0); });
}

QV_LeftTreeCtrl::~QV_LeftTreeCtrl()
{
    // No observer may outlive the tree.
    ConnectToAnimationSet(nullptr);
    // Signals raised while the items go must not be read as a rename. ClearTree also takes this
    // tree's entries out of the shared collection, so that collection must still exist when the
    // tree is destroyed.
    m_settingText = true;
    ClearTree();
}

// Stores two pictures for each kind, the open one first, so kind k lies at 2k and 2k + 1: eCatalog
// is 3 and has 6 (open) and 7 (closed). The names must keep the order of the Icon values, since
// GetItemPixmap computes the index from them.
void QV_LeftTreeCtrl::LoadIcons()
{
    static const char* const names[eIconKinds] = {"global", "global", "local", "catalog",
                                                  "animation", "element", "scene"};
    m_icons.clear();
    for (int kind = 0; kind < eIconKinds; ++kind)
        for (const char* state : {"_open", "_closed"}) {
            QString file = QStringLiteral("icons/TemplateBrowserLib/") + names[kind] + state;
            // The locked global kind shares its base name with the unlocked one and differs by
            // this suffix alone, which gives "global_open_lock.png" beside "global_open.png".
            if (kind == eGlobalLocked)
                file += QStringLiteral("_lock");
            m_icons.push_back(
                QPixmap::fromImage(RM_RenderResource::RM_LoadImage(UT_String(file + QStringLiteral(".png")), true)));
        }
}

void QV_LeftTreeCtrl::CreateMenus()
{
    // When the menu cannot be loaded m_contextMenu keeps its former value, and
    // OnContextMenuRequested tests it before opening anything.
    if (GUT_PopupMenu* menu = QV_PaneSetup::LoadContextMenu("template_browser_left_menus.xml", this))
        m_contextMenu = menu;
}

// --- attaching and filling ---------------------------------------------

void QV_LeftTreeCtrl::ConnectToAnimationSet(CAnimationSetObj* set)
{
    // Leaves the old project through the two remembered pointers before joining the new one, so
    // the tree is never registered with both. Null only disconnects. The items are not touched
    // here: filling the tree is a separate call.
    if (m_observedProxy)
        m_observedProxy->RemoveObserver(this);
    if (m_observedMedia)
        m_observedMedia->RemoveObserver(this);
    // Reset before the new project is asked: it may have no proxy or media manager, and an old
    // pointer left here would be asked to remove this observer a second time.
    m_observedProxy = nullptr;
    m_observedMedia = nullptr;
    if (set) {
        m_observedProxy = set->GetDopeSheetNotifProxy();
        m_observedMedia = set->GetMediaManager();
        if (m_observedProxy)
            m_observedProxy->AddObserver(this);
        if (m_observedMedia)
            m_observedMedia->AddObserver(this);
    }
    m_project = set;
}

// With the flag off no project item is made, and notifications about scenes and media are ignored.
// The flag is read at each call, not remembered.
bool QV_LeftTreeCtrl::ProjectPartShown() const
{
    return TreeGuiBool(GUT_ConfigGUI::eBool73);
}

// Making an item current also selects it, and that signal fills the right pane and sets the
// caption. In an empty tree neither happens.
void QV_LeftTreeCtrl::SelectFirst()
{
    if (topLevelItemCount() > 0)
        setCurrentItem(topLevelItem(0));
}

// Adds to whatever the tree already shows and clears nothing, so a fresh view needs ClearTree
// first.
void QV_LeftTreeCtrl::CrtlSyncToRootNodes(bool hidden)
{
    CreateCtrl(hidden);
    SelectFirst();
}

void QV_LeftTreeCtrl::CrtlSyncToSpecificRootNodes(const std::list<UT_String>& libraries)
{
    CreateCtrl(libraries);
    SelectFirst();
}

void QV_LeftTreeCtrl::CrtlSyncToSoundTemplatesRootNodes()
{
    CreateCtrlForSoundTemplates();
    SelectFirst();
}

// The entry is built from m_project, so ConnectToAnimationSet has to come before any filling that
// should show the project.
void QV_LeftTreeCtrl::InsertProjectItem()
{
    if (ProjectPartShown())
        InsertQVItem(QV_ItemElem(m_project, -1, AS_CommonLevelId(-1)), nullptr, nullptr, true);
}

void QV_LeftTreeCtrl::InsertRoot(QV_CatalogRootNode* root)
{
    m_shownRoots.push_back(root);
    InsertQVItem(QV_ItemElem(root), nullptr, nullptr, false);
}

void QV_LeftTreeCtrl::CreateCtrl(bool hidden)
{
    InsertProjectItem();
    for (QV_CatalogRootNode* root : QV_TemplateMgr::GetInstance()->GetRoots(
             hidden ? QV_TemplateMgr::eHiddenTemplates : QV_TemplateMgr::eGeneralTemplates))
        InsertRoot(root);
}

// The libraries are the outer loop, so they appear in the manager's order and not in that of the
// names. Only hidden libraries are searched, and a name that none of them bears is passed over
// without a message.
void QV_LeftTreeCtrl::CreateCtrl(const std::list<UT_String>& names)
{
    InsertProjectItem();
    for (QV_CatalogRootNode* root : QV_TemplateMgr::GetInstance()->GetRoots(QV_TemplateMgr::eHiddenTemplates))
        for (const UT_String& name : names)
            if (name == root->GetName()) {
                qCDebug(cvnDiagnostics).noquote() << "Wanted catalogue: \"" + name.ToQString() + "\" Current catalogue: \""
                                          + root->GetName().ToQString() + "\"";
                InsertRoot(root);
            }
}

// The sound view leaves out the project item, even where the flag would allow it.
void QV_LeftTreeCtrl::CreateCtrlForSoundTemplates()
{
    for (QV_CatalogRootNode* root : QV_TemplateMgr::GetInstance()->GetRoots(QV_TemplateMgr::eSoundTemplates))
        InsertRoot(root);
}

// Compares addresses and their order against the general libraries: the same two libraries in the
// other order count as a change. The answer has a meaning only for a tree that was filled with the
// general libraries.
bool QV_LeftTreeCtrl::RootsChanged() const
{
    std::vector<QV_CatalogRootNode*> roots = QV_TemplateMgr::GetInstance()->GetRoots(QV_TemplateMgr::eGeneralTemplates);
    return roots != m_shownRoots;
}

void QV_LeftTreeCtrl::ClearTree()
{
    // The former value is put back at the end instead of false, because the destructor has already
    // raised the flag and needs it to stay up.
    const bool wasSetting = m_settingText;
    m_settingText = true;
    // Every entry goes with its item; the items go at once.
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        m_items.RemoveItem(static_cast<QV_LeftTreeCtrlItem*>(*it)->GetItemId());
    // clear() makes Qt move the selection while items die; the raised counter makes
    // OnSelectionChanged ignore that.
    ++m_removing;
    clear();
    --m_removing;
    m_settingText = wasSetting;
    // These pointed at items that clear() has just deleted.
    m_projectItem = nullptr;
    m_currentItem = nullptr;
    m_renaming = nullptr;
    m_shownRoots.clear();
}

// The order of steps is fixed: the entry comes first because the item needs its key, then the
// entry learns its item, then the item takes its look, and last the branch below is built. Through
// PopulateItem this method calls itself, so one call inserts a whole catalogue or scene with all
// that is listed under it.
void QV_LeftTreeCtrl::InsertQVItem(const QV_ItemElem& entry, QV_LeftTreeCtrlItem* parent, QV_LeftTreeCtrlItem* after,
                                   bool isProjectItem)
{
    const QV_ItemId key = m_items.Add(entry);
    auto* item = parent ? new QV_LeftTreeCtrlItem(key, parent, after) : new QV_LeftTreeCtrlItem(key, this, after);
    if (isProjectItem)
        m_projectItem = item;
    // Must come before setup: NodeOf climbs from the entry's item to the library at the top, and
    // setup needs the node for the name, the arrow and the edit flag.
    m_items.At(key).SetTreeItem(item);
    m_settingText = true;
    item->setup();
    m_settingText = false;
    PopulateItem(item);
    // Children known now: expandability may have changed.
    m_settingText = true;
    item->setChildIndicatorPolicy(IsItemExpandable(item) ? QTreeWidgetItem::ShowIndicator
                                                          : QTreeWidgetItem::DontShowIndicator);
    m_settingText = false;
}

// Chooses the children by the kind of entry: a catalogue gets its subcatalogues, a scene its
// drawing levels, the project its scenes and media. A level gets nothing, which ends the
// recursion.
void QV_LeftTreeCtrl::PopulateItem(QV_LeftTreeCtrlItem* item)
{
    const QV_ItemElem& entry = EntryOf(item);
    if (entry.GetNode()) {
        if (auto* catalog = dynamic_cast<QV_CatalogNode*>(NodeOf(entry)))
            AddCatalog(item, catalog);
        return;
    }
    if (!entry.GetAnimationSet())
        return;
    if (entry.IsDopeSheet()) {
        AddSceneLevels(item, entry.GetSceneId());
    } else if (entry.IsMedia()) {
        // A media entry is opened up only if it loads and the project finds a template node under
        // its id. Otherwise the item stays without levels.
        AS_MediaObj* media = entry.GetMediaObj();
        if (!media || !media->Load())
            return;
        AS_MediaManager* manager = m_project ? m_project->GetMediaManager() : nullptr;
        if (!manager || !dynamic_cast<QV_TemplateNode*>(manager->FindTemplateNode(media->GetGuid())))
            return;
        AddSceneLevels(item, entry.GetSceneId());
    } else if (entry.GetLevelId() == -1) {
        // Scenes and media were dealt with above, so level id -1 here marks the project itself. An
        // entry with another level id is a level and has no children.
        AddAnimationScenes(item);
    }
}

// Only subcatalogues become items; templates and other leaves are left to the list pane. The
// result counts direct subcatalogues: a catalogue with 2 subcatalogues and 5 templates gives 2,
// however much lies deeper.
int QV_LeftTreeCtrl::AddCatalog(QV_LeftTreeCtrlItem* item, const QV_CatalogNode* catalog)
{
    // A counter and not a flag, since InsertQVItem comes back here for deeper catalogues. While it
    // is above zero, OnSelectionChanged does not refill the right pane.
    ++m_populating;
    int added = 0;
    for (const auto& child : catalog->GetChildren())
        if (auto* sub = dynamic_cast<QV_CatalogNode*>(child.get())) {
            InsertQVItem(QV_ItemElem(sub), item, nullptr, false);
            ++added;
        }
    --m_populating;
    return added;
}

void QV_LeftTreeCtrl::AddAnimationScenes(QV_LeftTreeCtrlItem* item)
{
    if (!m_project)
        return;
    ++m_populating;
    // The project's own scenes come first, in their stored order. The scenes of its media follow,
    // and their entries carry the media's id, which a plain scene entry lacks.
    for (std::size_t i = 0; i < m_project->GetDopeSheetCount(); ++i)
        if (CDopeSheetObj* scene = m_project->GetDopeSheetAt(i))
            InsertQVItem(QV_ItemElem(m_project, scene->GetId(), AS_CommonLevelId(-1)), item, nullptr, false);
    if (AS_MediaManager* media = m_project->GetMediaManager())
        for (auto it = media->Begin(); it != media->End(); ++it)
            InsertQVItem(QV_ItemElem(m_project, (*it)->GetDopeSheetId(), (*it)->GetGuid()), item, nullptr, false);
    --m_populating;
}

// Lists the levels in composition order. A scene that is gone or has no order adds nothing.
void QV_LeftTreeCtrl::AddSceneLevels(QV_LeftTreeCtrlItem* item, AS_DopeSheetId sceneId)
{
    CDopeSheetObj* scene = EntryOf(item).GetDopeSheet();
    if (!scene || !scene->GetSPCompositionOrder())
        return;
    (void)sceneId;
    const AS_SPCompositionOrder& order = *scene->GetSPCompositionOrder();
    std::vector<AS_CommonLevelId> ids;
    for (int i = 0; i < order.GetSize(); ++i) {
        AS_DopeSheetLevelObj* level = scene->GetLevelPtr(order.GetLevelId(i));
        if (!level)
            continue;
        const AS_CommonLevelId id = level->GetCommonLevelId();
        // The order can lead to one level more than once, while the tree shows it once, at its
        // first place: common ids 4, 7, 4 give 4 and 7.
        if (std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
    }
    InsertIfValid(item, EntryOf(item).GetSceneId(), ids);
}

// Adds an item for each id that names a drawing level of the scene and tells whether there was
// one. Ids of another kind of level and ids the scene does not know fail the same cast and are
// passed over, so callers need not filter.
bool QV_LeftTreeCtrl::InsertIfValid(QV_LeftTreeCtrlItem* item, AS_DopeSheetId sceneId,
                                    const std::vector<AS_CommonLevelId>& ids)
{
    const QV_ItemElem& owner = EntryOf(item);
    CDopeSheetObj* scene = owner.GetDopeSheet();
    if (!scene)
        return false;
    bool inserted = false;
    for (AS_CommonLevelId id : ids)
        if (dynamic_cast<AS_DrawingLevelObj*>(scene->GetLevelPtrByCommonId(id))) {
            // A template's scene is found by its scene id too.
            InsertQVItem(QV_ItemElem(m_project, sceneId, id), item, nullptr, false);
            inserted = true;
        }
    return inserted;
}

// --- removing --------------------------------------------------------------

void QV_LeftTreeCtrl::DeleteAllChildren(QV_LeftTreeCtrlItem* item)
{
    // Child 0 is taken each time because DeleteItem removes it from the parent and the rest move
    // up. A rising index would skip every second child.
    while (item->childCount() > 0)
        DeleteItem(static_cast<QV_LeftTreeCtrlItem*>(item->child(0)));
}

void QV_LeftTreeCtrl::DeleteItem(QV_LeftTreeCtrlItem* item)
{
    // Qt moves the selection off a dying item: that is no user's choice.
    ++m_removing;
    // The children go first and one by one, as each has an entry to take out of the shared
    // collection. Deleting the parent alone would free their items in Qt but leave those entries
    // behind, pointing at dead items.
    DeleteAllChildren(item);
    // The remembered pointers must not outlast their item; later commands and notifications use
    // them without asking the tree.
    if (item == m_currentItem)
        m_currentItem = nullptr;
    if (item == m_projectItem)
        m_projectItem = nullptr;
    if (item == m_renaming)
        m_renaming = nullptr;
    // Before the delete, because the key is read from the item.
    m_items.RemoveItem(item->GetItemId());
    delete item;
    --m_removing;
}

// Goes by the id alone and ignores the node. False means that the tree does not show the id, as
// with a template that only the list shows.
bool QV_LeftTreeCtrl::RemoveQVItem(QV_Node*, const UT_Id& nodeId)
{
    QV_LeftTreeCtrlItem* item = GetItemFromGuid(nodeId);
    if (!item)
        return false;
    DeleteItem(item);
    return true;
}

// Works only under a parent the tree shows; otherwise it reports false and inserts nothing.
bool QV_LeftTreeCtrl::InsertQVItem(QV_Node* node, const UT_Id& parentId)
{
    QV_LeftTreeCtrlItem* parent = GetItemFromGuid(parentId);
    if (!parent || !node)
        return false;
    InsertQVItem(QV_ItemElem(node), parent, nullptr, false);
    m_settingText = true;
    // The parent is set up again because its first child gives it an expansion arrow.
    parent->setup();
    m_settingText = false;
    return true;
}

// The new name is read back from the node, so the node must be renamed before this call. The
// caption and the preview follow through SetParentName, then the item's own text.
bool QV_LeftTreeCtrl::SetParentNameAndSort(QV_Node*, const UT_Id& nodeId)
{
    QV_LeftTreeCtrlItem* item = GetItemFromGuid(nodeId);
    if (!item)
        return false;
    SetParentName(item->GetItemId());
    m_settingText = true;
    item->setup();
    m_settingText = false;
    // The tree keeps its insertion order: nothing to sort.
    return true;
}

// An entry may be in the collection without an item here, because the list keeps its entries there
// too. The cast of its null item then gives null, the same answer as for an unknown id.
QV_LeftTreeCtrlItem* QV_LeftTreeCtrl::GetItemFromGuid(const UT_Id& id) const
{
    const QV_ItemId key = m_items.Find(id);
    if (!key)
        return nullptr;
    return dynamic_cast<QV_LeftTreeCtrlItem*>(m_items.At(key).GetTreeItem());
}

// Callers pass level -1 when they mean the scene itself. An entry that is missing or has no tree
// item is left alone.
void QV_LeftTreeCtrl::UpdateAnimItem(const AS_DopeSheetId& scene, const AS_CommonLevelId& level)
{
    const auto it = std::find_if(m_items.Begin(), m_items.End(), QV_EqualLevelId(scene, level));
    if (it == m_items.End())
        return;
    if (auto* item = dynamic_cast<QV_LeftTreeCtrlItem*>(it->second.GetTreeItem())) {
        m_settingText = true;
        item->setup();
        m_settingText = false;
    }
}

void QV_LeftTreeCtrl::RemoveAnimItem(const AS_DopeSheetId& scene, const AS_CommonLevelId& level)
{
    const auto it = std::find_if(m_items.Begin(), m_items.End(), QV_EqualLevelId(scene, level));
    if (it == m_items.End())
        return;
    // DeleteItem also removes the entry and all that hangs below. An entry without an item has
    // nothing to show, so it is just dropped.
    if (auto* item = dynamic_cast<QV_LeftTreeCtrlItem*>(it->second.GetTreeItem()))
        DeleteItem(item);
    else
        m_items.RemoveItem(it->first);
}

// --- the look ------------------------------------------------------------------

const QV_ItemElem& QV_LeftTreeCtrl::EntryOf(const QV_LeftTreeCtrlItem* item) const
{
    // Null is read as key 0, the key that also stands for no selection. The result refers into the
    // shared collection, so a caller that goes on to change the tree takes a copy, as DropObject
    // does.
    return m_items.At(item ? item->GetItemId() : 0);
}

// Gives the entry's node only if it can still be traced to an open library, else null. An entry
// may hold its pointer longer than the node exists, so code here takes nodes from this method and
// treats null as nothing to act on.
QV_Node* QV_LeftTreeCtrl::NodeOf(const QV_ItemElem& entry) const
{
    QV_Node* node = entry.GetNode();
    if (!node)
        return nullptr;
    // A root is compared by address with the open libraries; any other node
    // is found again by the id the tree can read from its still open root.
    QV_TemplateMgr* manager = QV_TemplateMgr::GetInstance();
    if (manager->IsOpenRoot(node))
        return node;
    AS_MediaManager* media = m_project ? m_project->GetMediaManager() : AS_MediaManager::GetInstance();
    if (!media)
        return nullptr;
    // The item's parent chain ends in a live root.
    auto liveUnder = [&](const QV_LeftTreeCtrlItemIntr* shown) {
        const QTreeWidgetItem* top = dynamic_cast<const QV_LeftTreeCtrlItem*>(shown);
        while (top && top->parent())
            top = top->parent();
        const auto* topItem = dynamic_cast<const QV_LeftTreeCtrlItem*>(top);
        // The order of the tests matters: node->GetId() reads through the pointer and must wait
        // until the library at the top is known to be open. The lookup then has to give the same
        // address, because a reloaded library may hold another node under that id.
        return topItem && manager->IsOpenRoot(m_items.At(topItem->GetItemId()).GetNode())
               && media->FindTemplateNode(node->GetId()) == node;
    };
    if (entry.GetTreeItem())
        return liveUnder(entry.GetTreeItem()) ? node : nullptr;
    // The entry may be a second one for a node that the tree shows under its own entry. In that
    // case the tree's item is climbed instead.
    for (auto it = m_items.Begin(); it != m_items.End(); ++it)
        if (it->second.GetNode() == node && it->second.GetTreeItem())
            return liveUnder(it->second.GetTreeItem()) ? node : nullptr;
    // A leaf the list shows has no item here: the project finds it by the
    // id its entry kept.
    QV_Node* found = media->FindTemplateNode(entry.GetGuid());
    // The pointer itself is not read on this path: the lookup uses the id kept in the entry, and
    // only the addresses are compared.
    return found == node ? node : nullptr;
}

// Asks from the particular to the general. Levels, scenes and media all have the project set as
// well, so the test that answers "Animation" must come after theirs.
UT_String QV_LeftTreeCtrl::GetItemText(const QV_LeftTreeCtrlItem* item) const
{
    const QV_ItemElem& entry = EntryOf(item);
    // A level id other than -1 together with drawing id -1 marks a level as such; with a drawing
    // id set, the entry stands for a drawing on it. The same pair of tests recurs through this
    // code.
    if (entry.GetLevelId() != -1 && entry.GetDrawingId() == -1 && entry.GetAnimationSet()) {
        AS_DopeSheetLevelObj* level = entry.GetLevel();
        return level ? level->GetLevelName() : UT_String();
    }
    if (entry.IsDopeSheet() && entry.GetAnimationSet()) {
        CDopeSheetObj* scene = entry.GetDopeSheet();
        return scene ? scene->GetName() : UT_String();
    }
    if (entry.IsMedia()) {
        AS_MediaObj* media = entry.GetMediaObj();
        return media ? media->GetName() : UT_String();
    }
    if (entry.GetAnimationSet())
        return UT_String(TreeTr("Animation"));
    QV_Node* node = NodeOf(entry);
    return node ? node->GetName() : UT_String();
}

bool QV_LeftTreeCtrl::IsItemExpandable(const QV_LeftTreeCtrlItem* item) const
{
    const QV_ItemElem& entry = EntryOf(item);
    if (!entry.GetNode()) {
        if (!entry.GetAnimationSet())
            return false;
        // Scenes and the project open; a level has nothing below it.
        return entry.IsDopeSheet() || entry.GetLevelId() == -1 || entry.GetDrawingId() != -1;
    }
    auto* catalog = dynamic_cast<QV_CatalogNode*>(NodeOf(entry));
    return catalog && catalog->HasChildren();
}

QPixmap QV_LeftTreeCtrl::GetItemPixmap(const QV_LeftTreeCtrlItem* item) const
{
    // Without a full set of icons, as when the flag that loads them is off, there is no picture;
    // this also keeps the index below within the vector.
    if (m_icons.size() != std::size_t(2 * eIconKinds))
        return QPixmap();
    const QV_ItemElem& entry = EntryOf(item);
    // Open here means selected, not expanded. The selected item uses state 0, so a chosen local
    // library takes picture 2 * 2 + 0 = 4, and 5 once it is no longer chosen.
    const int state = item && item->GetItemId() == GetSelectedItemId() ? 0 : 1;
    auto icon = [&](int kind) { return m_icons[std::size_t(2 * kind + state)]; };
    if (entry.GetAnimationSet() && !entry.GetNode()) {
        if (entry.GetLevelId() != -1 && entry.GetDrawingId() == -1)
            return icon(eElement);
        if (entry.IsDopeSheet() || entry.IsMedia())
            return icon(eScene);
        return icon(eAnimation);
    }
    auto* catalog = dynamic_cast<QV_CatalogNode*>(NodeOf(entry));
    if (!catalog)
        return QPixmap();
    // A library root is a catalogue too, so it is told apart first. Only global libraries have a
    // locked picture; a local one looks the same either way.
    auto* root = dynamic_cast<QV_CatalogRootNode*>(catalog);
    if (!root)
        return icon(eCatalog);
    if (!root->IsGlobal())
        return icon(eLocal);
    return icon(root->IsLocked() ? eGlobalLocked : eGlobal);
}

// --- selection and caption ---------------------------------------------------------

QV_ItemId QV_LeftTreeCtrl::GetSelectedItemId() const
{
    const QList<QTreeWidgetItem*> chosen = selectedItems();
    auto* item = chosen.isEmpty() ? nullptr : dynamic_cast<QV_LeftTreeCtrlItem*>(chosen.front());
    return item ? item->GetItemId() : 0;
}

// Besides giving the key, it records the item in m_currentItem, which renaming and New Catalog use
// afterwards. Menu updates call it too, so m_currentItem follows the selection whenever a menu
// entry is refreshed, and becomes null when nothing is selected.
QV_ItemId QV_LeftTreeCtrl::SelectedForCommand()
{
    const QList<QTreeWidgetItem*> chosen = selectedItems();
    m_currentItem = chosen.isEmpty() ? nullptr : dynamic_cast<QV_LeftTreeCtrlItem*>(chosen.front());
    return m_currentItem ? m_currentItem->GetItemId() : 0;
}

void QV_LeftTreeCtrl::UpdateRightPane()
{
    if (m_rightPane)
        m_rightPane->Update(GetSelectedItemId());
}

void QV_LeftTreeCtrl::OnSelectionChanged(QTreeWidgetItem* item)
{
    auto* treeItem = dynamic_cast<QV_LeftTreeCtrlItem*>(item);
    if (!treeItem || m_removing > 0)
        return;
    const QV_ItemElem& entry = EntryOf(treeItem);
    if (!entry.GetNode() && !entry.GetAnimationSet())
        return;
    // While branches are being filled the list is not refreshed, but the caption and the preview
    // still follow the item.
    if (m_populating == 0)
        UpdateRightPane();
    SetParentName(treeItem->GetItemId());
    viewport()->update(); // the open and closed pictures follow the selection
}

void QV_LeftTreeCtrl::SetParentName(QV_ItemId key)
{
    // The preview is told first, and so also when the node turns out to be gone and no caption
    // follows.
    if (m_preview)
        m_preview->SelectItem(key);
    const QV_ItemElem& entry = m_items.At(key);
    QString caption = TreeTr("Library - ");
    if (entry.GetNode()) {
        QV_Node* node = NodeOf(entry);
        if (!node)
            return;
        QStringList names;
        // Built from the node upwards, each parent being put in front: template Hat in catalogue
        // Props of library Lib gives "Library - Lib\Props\Hat".
        names.push_front(node->GetName().ToQString());
        // Catalogues answer for their parent themselves; other nodes keep it in the fields that
        // FieldsOf gives. From the first parent on, both climb in the same way.
        if (auto* catalog = dynamic_cast<QV_CatalogNode*>(node))
            for (QV_CatalogNode* up = catalog->GetParent(); up; up = up->GetParent())
                names.push_front(up->GetName().ToQString());
        else if (const QV_NodeFields* fields = QV_CatalogNode::FieldsOf(*node))
            for (QV_CatalogNode* up = fields->parent; up; up = up->GetParent())
                names.push_front(up->GetName().ToQString());
        caption += names.join(QLatin1Char('\\'));
    } else if (entry.GetAnimationSet()) {
        caption += TreeTr("Animation");
        const bool level = entry.GetLevelId() != -1 && entry.GetDrawingId() == -1;
        // The project entry has no scene of its own, so it is not asked for one and its caption
        // stays "Library - Animation". A level Body in scene Walk gives "Library - Animation :
        // Walk : Body"; if the level cannot be found, the caption ends with the scene.
        if (CDopeSheetObj* scene = (level || entry.IsDopeSheet() || entry.IsMedia()) ? entry.GetDopeSheet() : nullptr) {
            caption += QStringLiteral(" : ") + scene->GetName().ToQString();
            if (AS_DopeSheetLevelObj* found = level ? entry.GetLevel() : nullptr)
                caption += QStringLiteral(" : ") + found->GetLevelName().ToQString();
        }
    } else {
        return;
    }
    emit ChangeParentName(caption);
}

// Opens the ancestors from the library down, then makes the node itself current. A node that has
// no item here, such as a template, still gets its ancestors opened, while the selection stays
// where it was.
void QV_LeftTreeCtrl::SelectNode(QV_Node* node, bool openOnly)
{
    if (!node)
        return;
    QV_CatalogNode* parent = nullptr;
    if (auto* catalog = dynamic_cast<QV_CatalogNode*>(node))
        parent = catalog->GetParent();
    else if (const QV_NodeFields* fields = QV_CatalogNode::FieldsOf(*node))
        parent = fields->parent;
    // The recursion only expands the ancestors. Selecting them as well would refill the right pane
    // once for each step.
    if (parent)
        SelectNode(parent, true);
    const QV_ItemId key = m_items.Find(node->GetId());
    auto* item = key ? dynamic_cast<QV_LeftTreeCtrlItem*>(m_items.At(key).GetTreeItem()) : nullptr;
    if (!item)
        return;
    if (openOnly)
        item->setOpen(true);
    else
        setCurrentItem(item);
}

// --- following the project -----------------------------------------------------------

void QV_LeftTreeCtrl::OnUpdateDopeSheetObj(const AS_DopeSheetUpdateData& data)
{
    if (data.kind == AS_DopeSheetUpdateData::eCurrentSceneChanging)
        return;
    const bool projectPart = ProjectPartShown();
    // The data may come without a scene object; then its id alone names the scene.
    const AS_DopeSheetId sceneId = data.scene ? data.scene->GetId() : data.sceneId;
    // True when the selected item is this level, so the right pane is showing its drawings and has
    // to be refilled.
    auto selectedLevelIs = [&](const AS_DopeSheetLevelObj* level) {
        const QV_ItemElem& selected = m_items.At(GetSelectedItemId());
        return level && selected.GetLevelId() != -1 && selected.GetDrawingId() == -1 && selected.GetLevel()
               && selected.GetLevelId() == level->GetCommonLevelId();
    };
    switch (data.subject) {
    case AS_DopeSheetUpdateData::eSceneSubject:
        if (!projectPart || !m_project)
            return;
        if (data.kind == AS_DopeSheetUpdateData::eSceneAdded) {
            // Without a project item the scene goes in at the top level.
            if (m_projectItem)
                InsertQVItem(QV_ItemElem(m_project, sceneId, AS_CommonLevelId(-1)), m_projectItem, nullptr, false);
            else
                InsertQVItem(QV_ItemElem(m_project, sceneId, AS_CommonLevelId(-1)), nullptr, nullptr, false);
        } else if (data.kind == AS_DopeSheetUpdateData::eSceneDeleting) {
            RemoveAnimItem(sceneId, -1);
        } else if (data.kind == 3 || data.kind == AS_DopeSheetUpdateData::eScenePropertiesChanged) {
            UpdateAnimItem(sceneId, -1);
        }
        return;
    case AS_DopeSheetUpdateData::eLevelSubject:
        if (data.kind == AS_DopeSheetUpdateData::eLevelsAdded || data.kind == AS_DopeSheetUpdateData::eLevelsCreated) {
            // New levels go under the scene's item. If the scene is not shown there is nowhere to
            // put them, and the notification is passed over.
            const auto it = std::find_if(m_items.Begin(), m_items.End(), QV_EqualSceneId(sceneId));
            auto* item = it == m_items.End() ? nullptr : dynamic_cast<QV_LeftTreeCtrlItem*>(it->second.GetTreeItem());
            if (item)
                InsertIfValid(item, sceneId, std::vector<AS_CommonLevelId>(data.commonLevelIds.begin(),
                                                                           data.commonLevelIds.end()));
        } else if (data.kind == AS_DopeSheetUpdateData::eLevelsRemoving) {
            for (std::int32_t id : data.commonLevelIds)
                RemoveAnimItem(sceneId, id);
        } else if (data.kind == AS_DopeSheetUpdateData::eLevelNameChanged) {
            if (data.level)
                UpdateAnimItem(sceneId, data.level->GetCommonLevelId());
            // The level's item has its new text by now; the right pane is refilled as well if it
            // shows that level.
            if (selectedLevelIs(data.level))
                UpdateRightPane();
        }
        return;
    case AS_DopeSheetUpdateData::eDrawingSubject:
    case AS_DopeSheetUpdateData::eTimingSubject:
        if (data.kind == AS_DopeSheetUpdateData::eLevelsAdded && data.cells && data.cells->GetDopeSheet()) {
            // Levels a drop made: the scene's item lists those it lacks.
            CDopeSheetObj* scene = data.cells->GetDopeSheet();
            const auto it = std::find_if(m_items.Begin(), m_items.End(), QV_EqualSceneId(scene->GetId()));
            auto* item = it == m_items.End() ? nullptr : dynamic_cast<QV_LeftTreeCtrlItem*>(it->second.GetTreeItem());
            const AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
            if (!item || !order)
                return;
            std::vector<AS_CommonLevelId> missing;
            for (int i = 0; i < order->GetSize(); ++i) {
                AS_DopeSheetLevelObj* level = scene->GetLevelPtr(order->GetLevelId(i));
                if (!level)
                    continue;
                const AS_CommonLevelId id = level->GetCommonLevelId();
                // Only an entry with a tree item counts as shown, because the list's entries for
                // drawings of the level share the collection. With 4, 7 and 9 in the order and
                // items for 4 and 7, just 9 is missing.
                const auto shown = std::find_if(m_items.Begin(), m_items.End(), [&](const auto& entry) {
                    return entry.second.GetSceneId() == scene->GetId() && entry.second.GetLevelId() == id
                           && entry.second.GetDrawingId() == -1 && entry.second.GetTreeItem();
                });
                if (shown == m_items.End() && std::find(missing.begin(), missing.end(), id) == missing.end())
                    missing.push_back(id);
            }
            InsertIfValid(item, scene->GetId(), missing);
            return;
        }
        if (data.kind == AS_DopeSheetUpdateData::eDrawingNameChanged
            || data.kind == AS_DopeSheetUpdateData::eDrawingsRemoved
            || data.kind == AS_DopeSheetUpdateData::eDrawingAdded) {
            // Drawings have no items in the tree, so a change to them matters here only through
            // the list of the selected level.
            if (selectedLevelIs(data.level))
                UpdateRightPane();
        } else if (data.kind == AS_DopeSheetUpdateData::eTimingChanged
                   || data.kind == AS_DopeSheetUpdateData::eCellsRemoved) {
            if (data.cells && selectedLevelIs(data.cells->GetCurrentLevelPtr()))
                UpdateRightPane();
        }
        return;
    default:
        return;
    }
}

void QV_LeftTreeCtrl::OnUpdateMediaManager(const AS_MediaManagerUpdateData& data)
{
    if (!ProjectPartShown() || !data.media || !m_project)
        return;
    auto add = [&] {
        // A media scene goes under the project item, and only when that already has children.
        if (m_projectItem && m_projectItem->childCount() > 0)
            InsertQVItem(QV_ItemElem(m_project, data.media->GetDopeSheetId(), data.media->GetGuid()), m_projectItem,
                         nullptr, false);
    };
    switch (data.Operation) {
    case AS_MediaManagerUpdateData::eAdded:
        add();
        break;
    case AS_MediaManagerUpdateData::eReleased:
        RemoveAnimItem(data.media->GetDopeSheetId(), -1);
        break;
    case AS_MediaManagerUpdateData::eNodeDeleted:
        // Taken out and put in again instead of refreshed: the old item may have levels below it,
        // and PopulateItem lists levels only while the template node can be found.
        RemoveAnimItem(data.media->GetDopeSheetId(), -1);
        add();
        break;
    default:
        break;
    }
}

// --- editing -------------------------------------------------------------------------

AS_DopeSheetId QV_LeftTreeCtrl::CurrentSceneId() const
{
    // The node commands are given this id when they are built; -1 says that there is no project or
    // no current scene.
    CDopeSheetObj* scene = m_project ? m_project->GetCurrentDopeSheet() : nullptr;
    return scene ? scene->GetId() : AS_DopeSheetId(-1);
}

void QV_LeftTreeCtrl::StartRename(QV_LeftTreeCtrlItem* item)
{
    // The edit flag, kept up to date by setup, decides here, so a locked node or a project item
    // never gets an editor.
    if (!item || !(item->flags() & Qt::ItemIsEditable))
        return;
    scrollToItem(item);
    // Set before the editor opens, because the itemChanged handler accepts a new name only for
    // this item.
    m_renaming = item;
    editItem(item, 0);
}

void QV_LeftTreeCtrl::OnUpdateQvLeftContextRename(GUT_CmdUI* cmdUI)
{
    const QV_ItemElem& entry = m_items.At(SelectedForCommand());
    QV_Node* node = NodeOf(entry);
    cmdUI->SetEnabled(node && !node->IsLocked());
    if (dynamic_cast<QV_CatalogRootNode*>(node))
        cmdUI->SetText(UT_String(TreeTr("&Rename Library...")));
    else
        cmdUI->SetText(UT_String(TreeTr("&Rename Catalog...")));
}

void QV_LeftTreeCtrl::OnQvLeftContextRename()
{
    QV_Node* node = NodeOf(m_items.At(SelectedForCommand()));
    if (!node)
        return;
    if (node->IsLocked()) {
        QApplication::beep();
        return;
    }
    StartRename(m_currentItem);
}

// Qt has already put the typed text into the item while the node still has its old name. Each path
// past the comparison ends in restore(), which writes the item again from the node: the old name
// after a refusal, the new one after success.
void QV_LeftTreeCtrl::OnItemRenamed(QTreeWidgetItem* item, int column, const QString& text)
{
    auto* treeItem = dynamic_cast<QV_LeftTreeCtrlItem*>(item);
    m_renaming = nullptr;
    m_currentItem = nullptr;
    if (!treeItem || column != 0)
        return;
    const UT_String name(text);
    // GetItemText reads the node, so this compares the typed name with the stored one. An
    // unchanged name leaves no undo step.
    if (name == GetItemText(treeItem))
        return;
    QV_Node* node = NodeOf(EntryOf(treeItem));
    auto restore = [&] {
        m_settingText = true;
        treeItem->setup();
        m_settingText = false;
    };
    if (!node) {
        restore();
        return;
    }
    // The editor is closing: it opens again once this edit has ended.
    auto reopen = [this, treeItem] {
        // Holds the key and not the item: the item may be deleted before the timer fires. The key
        // is searched for in the collection, and if it is gone no editor opens.
        QTimer::singleShot(0, this, [this, id = treeItem->GetItemId()] {
            for (auto it = m_items.Begin(); it != m_items.End(); ++it)
                if (it->first == id)
                    StartRename(dynamic_cast<QV_LeftTreeCtrlItem*>(it->second.GetTreeItem()));
        });
    };
    if (name.empty()) {
        TreeRenameError("Please specify a filename.\n[E1142]");
        restore();
        reopen();
        return;
    }
    auto* catalog = dynamic_cast<QV_CatalogNode*>(node);
    // A library has no parent, and a node that is no catalogue leaves this null; for both, the
    // check for a duplicate name is skipped.
    QV_CatalogNode* parent = catalog ? catalog->GetParent() : nullptr;
    if (parent && parent->IsDuplicateName(name)) {
        TreeRenameError("This name is already in use.\n[E1143]");
        restore();
        reopen();
        return;
    }
    QV_RenameNodeCommand command(node->GetId(), name, m_rightPane, this, CurrentSceneId());
    UT_Command* reverse = command.Execute();
    // The reverse command passes to the undo manager, which keeps it for Undo. Without a manager
    // nobody would take it, so it is deleted here; deleting null does nothing.
    if (reverse && m_project && m_project->GetUndoRedoManager())
        m_project->GetUndoRedoManager()->AddUndo(reverse, UT_String(TreeTr("Rename")));
    else
        delete reverse;
    restore();
}

void QV_LeftTreeCtrl::OnUpdateQvLeftContextNewCatalog(GUT_CmdUI* cmdUI)
{
    // The item recorded when the menu was asked for.
    QV_Node* node = m_currentItem ? NodeOf(EntryOf(m_currentItem)) : NodeOf(m_items.At(SelectedForCommand()));
    cmdUI->SetEnabled(node && !node->IsLocked());
}

void QV_LeftTreeCtrl::OnQvLeftContextNewCatalog()
{
    // The item recorded when the menu came up is used first; the selection is asked only when none
    // was recorded.
    if (!m_currentItem)
        SelectedForCommand();
    QV_LeftTreeCtrlItem* current = m_currentItem;
    auto* parent = dynamic_cast<QV_CatalogNode*>(NodeOf(EntryOf(current)));
    if (!parent) {
        m_currentItem = nullptr;
        return;
    }
    if (parent->IsLocked()) {
        QApplication::beep();
        m_currentItem = nullptr;
        return;
    }
    const UT_String name = parent->GetUniqName(UT_String(TreeTr("NewCatalog")));
    QV_CatalogNode temporary(parent, name, true);
    // Kept so that the new catalogue's item can be found by its id once the command has run.
    const UT_Id newId = temporary.GetId();
    SmPtr<DB_SaveLog> saveLog = CDatabaseManager::GetSaveLog();
    SmPtr<DB_ErrorLog> errors = CDatabaseManager::GetErrorLog();
    QV_NewNodeCommand command(&temporary, m_rightPane, this, parent->GetId(), name, CurrentSceneId());
    UT_UndoRedoManager* undo = m_project ? m_project->GetUndoRedoManager() : nullptr;
    // The error log is taken before the command is built and asked right after, so an error met
    // while building stops the command before it is run. Without an undo manager it cannot run
    // either.
    if (!errors->IsEmpty() || !undo) {
        UT_MessageBox(UT_MessageHandler::eError, UT_String(TreeTr("Error")), UT_String(TreeTr("Cannot create catalog.\n[E1147]")));
        return;
    }
    undo->ExecuteBorrowed(command, UT_String(TreeTr("New Catalog")));
    current->setOpen(true);
    // The new catalogue appears under its made-up name, is selected and opens for renaming at
    // once. The lookup gives null if the command put nothing into the tree.
    if (QV_LeftTreeCtrlItem* made = GetItemFromGuid(newId)) {
        setCurrentItem(made);
        StartRename(made);
    }
    m_currentItem = nullptr;
}

// A catalogue inside a library can be deleted here if it is not locked. A library itself is
// refused, as it goes through OnDeleteLibrary.
bool QV_LeftTreeCtrl::IsValidContextDelete()
{
    QV_Node* node = NodeOf(m_items.At(SelectedForCommand()));
    return node && !node->IsLocked() && !dynamic_cast<QV_CatalogRootNode*>(node);
}

void QV_LeftTreeCtrl::OnUpdateQvLeftContextDelete(GUT_CmdUI* cmdUI)
{
    cmdUI->SetEnabled(IsValidContextDelete());
    cmdUI->SetText(UT_String(TreeTr("&Delete")));
}

void QV_LeftTreeCtrl::OnQvLeftContextDelete()
{
    if (IsValidContextDelete())
        DeleteCatalog();
}

void QV_LeftTreeCtrl::DeleteCatalog()
{
    QV_Node* node = NodeOf(m_items.At(SelectedForCommand()));
    m_currentItem = nullptr;
    if (!node)
        return;
    if (node->IsLocked()) {
        QApplication::beep();
        return;
    }
    // Leave a template's scene being edited before its catalogue goes.
    if (m_project && m_project->GetCurrentDopeSheet() && m_project->GetDopeSheetCount() > 0) {
        AS_MediaManager* media = m_project->GetMediaManager();
        const AS_DopeSheetId current = m_project->GetCurrentDopeSheet()->GetId();
        // The media manager knowing the current scene's id is the sign that a template's scene is
        // being edited and not one of the project's own. The project's first scene takes over
        // then.
        if (media && media->Find(current)) {
            m_project->SetCurrentDopeSheet(m_project->GetDopeSheetAt(0));
            if (AS_DopeSheetNotifProxy* proxy = m_project->GetDopeSheetNotifProxy()) {
                // The observers are told of the change of scene before the delete command is
                // built, so that they have turned to the project's scene by the time the nodes go.
                AS_DopeSheetUpdateData data;
                data.kind = AS_DopeSheetUpdateData::eCurrentSceneChanged;
                data.subject = AS_DopeSheetUpdateData::eSceneSubject;
                data.scene = m_project->GetCurrentDopeSheet();
                proxy->UpdateAllObserver(nullptr, data);
            }
        }
    }
    QV_DeleteNodeCommand command(node, m_rightPane, this, CurrentSceneId());
    UT_Command* reverse = command.Execute();
    if (reverse && m_project && m_project->GetUndoRedoManager())
        m_project->GetUndoRedoManager()->AddUndo(reverse, UT_String(TreeTr("&Delete")));
    else
        delete reverse;
    // Done whether or not the command gave a reverse, since the list may still show what was
    // deleted.
    UpdateRightPane();
}


// --- menu and keys ---------------------------------------------------------------------

void QV_LeftTreeCtrl::OnContextMenuRequested(QTreeWidgetItem*, const QPoint& point, int)
{
    // The tree takes the focus before the menu opens, as the menu's commands work on this pane's
    // selection. The point is already in global coordinates.
    setFocus(Qt::OtherFocusReason);
    if (m_contextMenu)
        m_contextMenu->exec(point);
}

void QV_LeftTreeCtrl::keyPressEvent(QKeyEvent* event)
{
    QTreeWidget::keyPressEvent(event);
    // The base class sees the key first and ends the edit. Accepting it afterwards keeps it from
    // travelling on to the parent widget.
    if (state() == EditingState && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter))
        event->accept();
}

bool QV_LeftTreeCtrl::event(QEvent* event)
{
    // Return closes the editor instead of reaching a menu shortcut.
    if (event->type() == QEvent::ShortcutOverride && (state() == EditingState || m_renaming)) {
        auto* key = static_cast<QKeyEvent*>(event);
        QTreeWidget::event(event);
        // Accepting a ShortcutOverride makes Qt deliver the key as an ordinary key press to the
        // widget instead of firing a shortcut bound to it.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            event->accept();
        return true;
    }
    return QTreeWidget::event(event);
}

// --- whole libraries ---------------------------------------------------------------------

namespace {

const QV_LibraryCommands::Codes kTreeCodes{"E1152", "E1153", "E1149", "E1150"};

} // namespace

// Only a selected library item counts, not a catalogue inside the library, whereas ReloadLibrary
// climbs from any selected node to its library. Local libraries give null.
QV_CatalogRootNode* QV_LeftTreeCtrl::SelectedGlobalRoot()
{
    auto* root = dynamic_cast<QV_CatalogRootNode*>(NodeOf(m_items.At(SelectedForCommand())));
    return root && root->IsGlobal() ? root : nullptr;
}

void QV_LeftTreeCtrl::LeaveTemplateScene()
{
    QV_LibraryCommands::LeaveTemplateScene(m_project);
}

void QV_LeftTreeCtrl::ClearUndo()
{
    QV_LibraryCommands::ClearUndo(m_project);
}

// Finds the item by comparing the address alone, without NodeOf, so it also works for a library
// that is no longer open. The root leaves m_shownRoots even if it had no item.
void QV_LeftTreeCtrl::RemoveRootItem(QV_CatalogRootNode* root)
{
    for (int i = 0; i < topLevelItemCount(); ++i) {
        auto* item = static_cast<QV_LeftTreeCtrlItem*>(topLevelItem(i));
        if (m_items.At(item->GetItemId()).GetNode() == root) {
            DeleteItem(item);
            break;
        }
    }
    m_shownRoots.erase(std::remove(m_shownRoots.begin(), m_shownRoots.end(), root), m_shownRoots.end());
}

// m_shownRoots keeps the order of insertion and the tree the order of display: a library put back
// behind a sibling stands last in the first and in its old place in the second. Null as sibling
// puts the item last in both.
void QV_LeftTreeCtrl::InsertRootItem(QV_CatalogRootNode* root, QV_LeftTreeCtrlItem* after)
{
    m_shownRoots.push_back(root);
    InsertQVItem(QV_ItemElem(root), nullptr, after, false);
}

bool QV_LeftTreeCtrl::OpenLibraryFiles(const std::vector<PL_FileSpec>& files)
{
    return QV_LibraryCommands::OpenLibraryFiles(*this, files, kTreeCodes);
}

void QV_LeftTreeCtrl::OnOpenLibrary()
{
    QV_LibraryCommands::OpenLibrary(*this, kTreeCodes);
}

void QV_LeftTreeCtrl::OpenTemplateLibrary()
{
    QV_LibraryCommands::OpenDefaultLibrary(*this);
}

void QV_LeftTreeCtrl::OnNewLibrary()
{
    CreateCatalog(QV_TemplateMgr::eGeneralTemplates);
}

void QV_LeftTreeCtrl::CreateCatalog(const QV_TemplateMgr::CatalogRootType& type)
{
    // Only general libraries can be created here; for another type nothing happens, not even a
    // dialog.
    if (type != QV_TemplateMgr::eGeneralTemplates)
        return;
    QV_TemplateMgr* manager = QV_TemplateMgr::GetInstance();
    PL_FileSpec start = PR_Preferences::GetInstance()->LoadUserPathPref(UT_String("Template"), UT_String("ExportDir"),
                                                                         PL_FileSpec());
    if (auto* root = dynamic_cast<QV_CatalogRootNode*>(NodeOf(m_items.At(SelectedForCommand())))) {
        PL_FileSpec folder;
        // The folder dialog starts one level above the selected library's template folder, so a
        // new library is offered a place beside it. If that folder is unknown or cannot be climbed
        // from, the folder from the preferences stays.
        if (!root->IsLocked() && root->GetTemplateFolder(folder) && folder.IsValid() && folder.Up() == 0
            && folder.IsFolder())
            start = folder;
    }
    const UT_String title(TreeTr("Create Library"));
    // Asks again for as long as a choice cannot be used. The loop ends when the dialog is
    // cancelled, when a library found in the folder is opened, or when a new one has been made.
    for (;;) {
        const UT_String chosen = GUT_FileDialog::GetExistingFolder(start.GetFilePath(), title,
                                                                     QV_LibraryCommands::MainWindow());
        const PL_FileSpec folder(chosen);
        if (chosen.empty() || !folder.IsFolder())
            break;
        // The library takes the name of its folder: choosing a folder Props gives the library
        // Props in the file Props/Props.qvc. A folder without a name of its own, such as the root
        // of a drive, leads back to the dialog.
        const UT_String name(QFileInfo(chosen.ToQString()).fileName());
        if (name.empty())
            continue;
        PL_FileSpec file = folder;
        file.Add(name);
        file.AddExtension(UT_String("qvc"));
        if (manager->IsTemplateLoaded(folder)) {
            UT_WarningMessage(UT_String(TreeTr("A template library was already found in the specified folder. Choose "
                                               "a different folder for your new template library.\n[E1151]")));
            continue;
        }
        // An existing library file is opened and not overwritten.
        if (CDatabaseManager::FileExists(file)) {
            OpenLibraryFiles({file});
            break;
        }
        QV_CatalogRootNode* library = manager->NewGlobalRootNode(file, name, type);
        if (!library)
            continue;
        InsertRootItem(library, nullptr);
        // The new library is unlocked and marked as changed before it is written for the first
        // time just below.
        library->Lock(false);
        library->SetModif(true);
        {
            SmPtr<DB_SaveLog> journal = CDatabaseManager::GetSaveLog();
            SmPtr<DB_ErrorLog> errors = CDatabaseManager::GetErrorLog();
            try {
                CDatabaseManager::StoreTemplateRoot(file, library);
            } catch (const DB_Exception& exception) {
                // A failed write is recorded in the error log and does not leave this method; the
                // library stays in the tree.
                errors->AddErrorMessage(exception);
            }
        }
        library->SetLibraryVersion(76);
        break;
    }
    // A library just added stands last, because it was inserted without a sibling. The last
    // library is also chosen when the loop ended in another way.
    if (topLevelItemCount() > 0)
        setCurrentItem(topLevelItem(topLevelItemCount() - 1));
}

void QV_LeftTreeCtrl::OnUpdateCloseLibrary(GUT_CmdUI* cmdUI)
{
    cmdUI->SetEnabled(SelectedGlobalRoot() != nullptr);
}

void QV_LeftTreeCtrl::OnCloseLibrary()
{
    QV_LibraryCommands::CloseLibrary(*this, SelectedGlobalRoot());
}

void QV_LeftTreeCtrl::OnUpdateDeleteLibrary(GUT_CmdUI* cmdUI)
{
    auto* root = dynamic_cast<QV_CatalogRootNode*>(NodeOf(m_items.At(SelectedForCommand())));
    // Unlike closing, deleting is also open to a local library, provided it is unlocked and the
    // tree is visible.
    cmdUI->SetEnabled(root && !root->IsLocked() && isVisible());
}

void QV_LeftTreeCtrl::OnDeleteLibrary()
{
    auto* root = dynamic_cast<QV_CatalogRootNode*>(NodeOf(m_items.At(SelectedForCommand())));
    if (!QV_LibraryCommands::DeleteLibrary(*this, root) || !m_rightPane)
        return;
    // The refill waits for the next turn of the event loop, when the deletion has finished. With
    // the tree as context the call is dropped if the tree goes first, and the right pane is tested
    // again because it may have gone meanwhile.
    QTimer::singleShot(0, this, [this] {
        if (m_rightPane)
            m_rightPane->Update(GetSelectedItemId());
    });
}

void QV_LeftTreeCtrl::DeleteLibraryFiles(const QV_CatalogRootNode& root, const PL_FileSpec& folder)
{
    QV_LibraryCommands::DeleteLibraryFiles(root, folder);
}

void QV_LeftTreeCtrl::OnUpdateLock(GUT_CmdUI* cmdUI)
{
    QV_CatalogRootNode* root = SelectedGlobalRoot();
    cmdUI->SetEnabled(root != nullptr);
    // The check mark means unlocked: it is set while the library is open for changes.
    cmdUI->SetCheck(root && !root->IsLocked(), true);
}

void QV_LeftTreeCtrl::OnLock()
{
    QV_LibraryCommands::ToggleLock(*this, dynamic_cast<QV_CatalogRootNode*>(NodeOf(m_items.At(SelectedForCommand()))),
                                   kTreeCodes);
}

QV_CatalogRootNode* QV_LeftTreeCtrl::ReloadLibrary()
{
    QV_Node* node = NodeOf(m_items.At(SelectedForCommand()));
    if (!node)
        return nullptr;
    // Remembered as text, since reloading can replace the nodes; the selection is found again by
    // this path afterwards.
    const UT_String path = node->GetFullDisplayName();
    QV_CatalogRootNode* root = node->GetRoot();
    if (!root || !root->IsGlobal())
        return nullptr;
    // The project leaves the template's scene, and the undo list is emptied if something in the
    // library was changed, before the library is read again. Undo steps for those changes would
    // refer to what the reload throws away.
    LeaveTemplateScene();
    if (root->IsSomethingModified())
        ClearUndo();
    QV_LeftTreeCtrlItem* item = nullptr;
    for (int i = 0; i < topLevelItemCount() && !item; ++i) {
        auto* top = static_cast<QV_LeftTreeCtrlItem*>(topLevelItem(i));
        if (m_items.At(top->GetItemId()).GetNode() == root)
            item = top;
    }
    QV_LeftTreeCtrlItem* after = nullptr;
    // The sibling must be looked up before RemoveRootItem deletes the item.
    if (item && TreeGuiBool(GUT_ConfigGUI::eBool51))
        after = dynamic_cast<QV_LeftTreeCtrlItem*>(item->PreviousSibling());
    // The item goes first, then the list, and only after that does the manager replace the root,
    // so neither pane keeps entries for the old nodes.
    RemoveRootItem(root);
    if (m_rightPane)
        m_rightPane->ClearListCtrl();
    QV_CatalogRootNode* reloaded = QV_TemplateMgr::GetInstance()->ReloadRootNode(root);
    // When reloading fails, the former root is shown again, so the library does not vanish from
    // the tree.
    if (!reloaded)
        reloaded = root;
    // Without an item before it (or flag 51 off) the library goes last.
    InsertRootItem(reloaded, after);
    QV_Node* found = reloaded;
    // Goes down from the library, asking the catalogue reached so far for the path each time, and
    // stops when there is no answer, the same node again, or no catalogue left to ask. The fixed
    // bound ends the walk even if the answers went round in a circle.
    for (int depth = 0; depth < QV_CatalogNode::kMaxStoredDepth; ++depth) {
        auto* catalog = dynamic_cast<QV_CatalogNode*>(found);
        QV_Node* next = catalog ? catalog->Find(path) : nullptr;
        if (!next || next == found)
            break;
        found = next;
    }
    // Only a full match is selected. If Props\Hat was chosen and Hat has gone, the walk may end at
    // Props, whose full name differs, and the library itself is selected.
    if (found->GetFullDisplayName() != path)
        found = reloaded;
    SelectNode(found, false);
    return reloaded;
}

void QV_LeftTreeCtrl::OnUpdateProperty(GUT_CmdUI* cmdUI)
{
    cmdUI->SetEnabled(NodeOf(m_items.At(SelectedForCommand())) != nullptr);
}

void QV_LeftTreeCtrl::OnProperty()
{
    QV_Node* node = NodeOf(m_items.At(SelectedForCommand()));
    // The message tells about the library that holds the selected node, not about the node. A
    // library without a valid file name shows "Unknown " as its path.
    QV_CatalogRootNode* root = node ? node->GetRoot() : nullptr;
    if (!root)
        return;
    const PL_FileSpec file = root->GetFileName();
    const UT_String path = file.IsValid() ? file.GetFilePath() : UT_String(TreeTr("Unknown "));
    UT_MessageBox(UT_MessageHandler::eInformation, UT_String(),
                  UT_FormatMessage(UT_String(TreeTr("Library: %1$S \nPath: %2$S ")), root->GetName(), path));
}

// --- clipboard and drops --------------------------------------------------------------------

DD_DragObject* QV_LeftTreeCtrl::GetDragObject(const QV_ItemElem& entry, DD_DropMode& options)
{
    if (entry.GetNode()) {
        QV_Node* node = NodeOf(entry);
        if (!node || dynamic_cast<QV_CatalogRootNode*>(node))
            return nullptr;
        options.SetDrop(DD_DropMode::eCopy, true);
        // A move takes the node away from its catalogue, so a locked node can only be copied.
        options.SetDrop(DD_DropMode::eMove, !node->IsLocked());
        options.SetDrop(DD_DropMode::eLink, false);
        try {
            // A library file travels as itself (its id and descriptor),
            // which a paste or a drop finds again; a template must be
            // readable to be dragged.
            if (!QV_RightListCtrl::IsReadableTemplate(*node))
                throw DB_Exception(UT_String("unreadable template"));
            if (std::unique_ptr<DD_DragFile> file = node->ConvertToDragFile())
                return new DD_DragObject(file.release(), node->CreateDragFileDescriptor(), nullptr, nullptr, 0);
            return node->ConvertToDragObject().release();
        } catch (const DB_Exception&) {
            UT_MessageBox(UT_MessageHandler::eWarning, UT_String(TreeTr("Error")),
                          UT_FormatMessage(UT_String(TreeTr("File %S is corrupted.\n[E1148]")), node->GetName()));
            return nullptr;
        }
    }
    if (entry.GetAnimationSet() && entry.GetLevelId() != -1 && entry.GetDrawingId() == -1) {
        AS_DrawingLevelObj* level = entry.GetDrawingLevel();
        CDopeSheetObj* scene = entry.GetDopeSheet();
        if (!level || !scene)
            return nullptr;
        // Levels of the project are only copied; dragging one out leaves the scene as it is.
        options.SetDrop(DD_DropMode::eCopy, true);
        options.SetDrop(DD_DropMode::eMove, false);
        options.SetDrop(DD_DropMode::eLink, false);
        options.SetNameConflictMode(0);
        return new DD_DrawingDragAdapter(scene, level);
    }
    return nullptr;
}

bool QV_LeftTreeCtrl::CopyToClipboard(const QV_ItemElem& element)
{
    DD_DropMode options = DD_DropMode::DrawingTimingOnly();
    // The clipboard gets the object by reference, so it is freed here whether or not the clipboard
    // took it. An entry that cannot be dragged gives false.
    std::unique_ptr<DD_DragObject> object(GetDragObject(element, options));
    return object && DC_ClipBoardInfo::SetDragObjectToClipboard(*object, options);
}

void QV_LeftTreeCtrl::copy()
{
    CopyToClipboard(m_items.At(SelectedForCommand()));
}

void QV_LeftTreeCtrl::updateCopy(GUT_CmdUI* cmdUI)
{
    cmdUI->SetEnabled(true);
}

void QV_LeftTreeCtrl::updatePaste(GUT_CmdUI* cmdUI)
{
    const bool data = DC_ClipBoardInfo::IsClipboardDataAvailable();
    const QV_ItemElem& entry = m_items.At(SelectedForCommand());
    QV_Node* node = NodeOf(entry);
    const bool level = entry.GetLevelId() != -1 && entry.GetDrawingId() == -1;
    // A library target must be a live, unlocked node. On the project's side a level or a scene
    // takes a paste, the project item itself does not.
    const bool target = entry.GetNode() ? node && !node->IsLocked()
                                        : entry.GetAnimationSet() && (level || entry.IsDopeSheet());
    // Dragged content on the clipboard comes first; drawing objects count only when there is none.
    // paste() decides in the same order, so the menu text tells what will happen.
    if (!data && entry.GetNode() && QV_TemplateMerge::ClipboardHoldsDrawingObjects()) {
        // Drawing objects copied in the drawing view become a template.
        auto* catalog = dynamic_cast<QV_CatalogNode*>(node);
        cmdUI->SetEnabled(catalog && !catalog->IsLocked());
        cmdUI->SetText(UT_String(TreeTr("Paste as New Template")));
        return;
    }
    cmdUI->SetEnabled(data && target);
    // Writes the usual text again, since the branch above may have replaced it.
    if (data)
        cmdUI->SetText(UT_String(TreeTr("Paste Template")));
}

// A null record means that the drawing objects come from the clipboard, otherwise from the dropped
// record. Both ways meet the same checks first: an unlocked catalogue with room for one more
// template.
bool QV_LeftTreeCtrl::NewTemplateOfDrawingObjects(QV_Node* node, DB_MemFile* record, int version)
{
    auto* catalog = dynamic_cast<QV_CatalogNode*>(node);
    if (!catalog || catalog->IsLocked()) {
        UT_WarningMessage(UT_String(TreeTr("Templates are made in a library's catalogue that is open for changes: "
                                           "choose one, or unlock its library.\n[E1146]")));
        return false;
    }
    if (catalog->GetChildren().size() >= std::size_t(QV_TemplateMerge::kMaxTemplates)) {
        QV_TemplateMerge::SayLibraryFull("E1141");
        return false;
    }
    // The list shows the catalogue the template goes to.
    if (catalog != NodeOf(m_items.At(GetSelectedItemId())))
        SelectNode(catalog, false);
    const UT_String name =
        record ? QV_TemplateMerge::NewTemplateFromRecord(catalog, *record, version, m_project, m_rightPane, this)
               : QV_TemplateMerge::NewTemplateFromClipboard(catalog, m_project, m_rightPane, this);
    // An empty name says that no template was made, and the method then returns false.
    QV_TemplateMerge::ShowNewTemplate(m_rightPane, name, "E1141");
    return !name.empty();
}

void QV_LeftTreeCtrl::paste()
{
    // A copy, because pasting can change the collection the reference would point into.
    const QV_ItemElem target = m_items.At(SelectedForCommand());
    DD_DropMode options = DD_DropMode::DrawingTimingOnly();
    if (!DC_ClipBoardInfo::IsClipboardDataAvailable() && target.GetNode()
        && QV_TemplateMerge::ClipboardHoldsDrawingObjects()) {
        NewTemplateOfDrawingObjects(NodeOf(target), nullptr, 0);
        return;
    }
    std::unique_ptr<DD_DragObject> object(DC_ClipBoardInfo::GetDragObjectFromClipboard(options, true));
    if (!object)
        return;
    // Whatever modes came with the clipboard content, a paste copies, so the source stays where it
    // is.
    DD_DropMode copy = DD_DropMode::DrawingTimingOnly();
    copy.SetDrop(DD_DropMode::eCopy, true);
    copy.SetDrop(DD_DropMode::eMove, false);
    copy.SetDrop(DD_DropMode::eLink, false);
    // A copied library item pastes with what it holds: its node is the
    // source when the project still has it.
    DD_DragInfo parts = DD_DragUtil::GetDragInfo(*object);
    AS_MediaManager* media = m_project ? m_project->GetMediaManager() : nullptr;
    QV_Node* source = parts.file && media ? media->FindTemplateNode(parts.file->GetGuid()) : nullptr;
    DropObject(target, source ? QV_ItemElem(source) : QV_ItemElem(), copy, *object);
}

// Two kinds of target meet here. A catalogue gets a new or moved node, whereas a scene or level of
// the project has the content dropped into it with an undo step. The project item and an empty
// entry take nothing.
bool QV_LeftTreeCtrl::DropObject(const QV_ItemElem& target, const QV_ItemElem& source, const DD_DropMode& options,
                                 DD_DragObject& object)
{
    if (target.GetNode()) {
        auto* catalog = dynamic_cast<QV_CatalogNode*>(NodeOf(target));
        if (!catalog || catalog->IsLocked())
            return false;
        QV_Node* dragged = NodeOf(source);
        bool renamed = false;
        // A library item keeps its name unless the catalogue holds it.
        UT_String name = dragged ? dragged->GetName() : UT_String();
        const UT_String extension = catalog->DetermineFileName(name, object, options, dragged, renamed);
        if (!extension.empty())
            name += UT_String(".") + extension;
        // A change made here counts as renaming: if the catalogue already holds Hat.png, the
        // unique name differs from it and renamed becomes true. That stops a move, and opens the
        // editor after a copy.
        const UT_String unique = catalog->GetUniqName(name);
        renamed = renamed || unique != name;
        UT_UndoRedoManager* undo = m_project ? m_project->GetUndoRedoManager() : nullptr;
        bool result = true;
        if (options.IsMove()) {
            // A move keeps the name, so it is refused when the name is taken. It also needs the
            // node itself, which content from elsewhere does not have.
            if (renamed || !dragged) {
                UT_WarningMessage(UT_String(TreeTr("A template with this name already exist.\n[E1144]")));
            } else if (undo) {
                QV_MoveNodeCommand command(dragged, catalog->GetId(), m_rightPane, this, CurrentSceneId());
                undo->ExecuteBorrowed(command, UT_String(TreeTr("Move")));
            }
        } else {
            try {
                SmPtr<DB_SaveLog> journal = CDatabaseManager::GetSaveLog();
                SmPtr<DB_ErrorLog> errors = CDatabaseManager::GetErrorLog();
                QV_NewNodeCommand command(object, m_rightPane, this, catalog->GetId(), unique, CurrentSceneId(),
                                          dragged);
                // The command is built between taking the error log and this test, so errors met
                // while building are noticed before anything is run.
                if (errors->IsEmpty() && undo) {
                    undo->ExecuteBorrowed(command, UT_String(TreeTr("Move to Catalog")));
                } else {
                    errors->Clear();
                    UT_MessageBox(UT_MessageHandler::eError, UT_String(TreeTr("Error")),
                                  UT_String(TreeTr("Cannot move to Catalog.\n[E1145]")));
                    result = false;
                }
            } catch (const std::exception&) {
                UT_WarningMessage(UT_String(TreeTr("Paste now allowed here.\n[E1146]")));
            }
        }
        // A copy that had to take another name opens for renaming if the tree shows it. The search
        // starts at the target, runs on in tree order and goes by name; a template has no item
        // here, so for it no editor opens.
        if (renamed && dragged)
            if (auto* item = dynamic_cast<QV_LeftTreeCtrlItem*>(target.GetTreeItem())) {
                item->setOpen(true);
                for (QTreeWidgetItemIterator it(item); *it; ++it) {
                    auto* below = dynamic_cast<QV_LeftTreeCtrlItem*>(*it);
                    QV_Node* node = below ? NodeOf(EntryOf(below)) : nullptr;
                    if (node && node->GetName() == unique) {
                        StartRename(below);
                        break;
                    }
                }
            }
        return result;
    }
    if (!target.GetAnimationSet())
        return false;
    CDopeSheetObj* scene = target.GetDopeSheet();
    if (!scene)
        return false;
    if (target.GetLevelId() != -1 && target.GetDrawingId() == -1) {
        AS_DopeSheetLevelObj* level = target.GetLevel();
        return level && DropToLevel(level, *scene, object, options);
    }
    if (target.IsDopeSheet() || target.IsMedia())
        return DropToDopeSheet(scene, object, options);
    return false;
}

bool QV_LeftTreeCtrl::DropToDopeSheet(CDopeSheetObj* scene, DD_DragObject& object, const DD_DropMode& options)
{
    DD_DropMode mode = options;
    // Shift turns a copy into one of drawings only. m_dropShift holds the key as it was in the
    // last drag message; the keyboard is asked as well, because a paste comes without such a
    // message.
    if (mode.IsCopy() && (m_dropShift || PL_Keyboard::Flags(true).IsShiftPressed())) {
        mode.SetWriteMode(DD_DropMode::eDrawingsOnly);
        mode.SetDeleteKind(2);
    }
    AS_SPCompositionOrder* order = scene ? scene->GetSPCompositionOrder() : nullptr;
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    if (!order || !project || !project->GetUndoRedoManager())
        return false;
    unsigned columns = 0, frames = 0;
    bool allowed = false, nothing = false;
    // The position behind the last visible entry: with 5 entries in the group the index is 5, one
    // past the last.
    const AS_COVisIdx after(AS_COVisIdx::eGroup3, order->GetVisibleSize(AS_COVisIdx::eGroup3));
    UT_Command* reverse = nullptr;
    DD_DragInfo parts = DD_DragUtil::GetDragInfo(object);
    if (!parts.levels && parts.file && parts.fileDescriptor) {
        // A library file (a template, a sound, a picture, a movie) comes in
        // through the project's copy of its node; the parts stay with the
        // drag object.
        struct Borrowed : DD_FileDragAdapter
        {
            using DD_FileDragAdapter::DD_FileDragAdapter;
            // Lets go of the parts before the base class destructor runs, as they belong to the
            // drag object. Otherwise they would be freed here and once more with that object.
            ~Borrowed() override
            {
                ReleaseDragDataObject();
                ReleaseDragObjectDescriptor();
                ReleaseDragBmpList();
            }
        };
        const Borrowed dragged(parts.file, parts.fileDescriptor, parts.bitmaps, nullptr, nullptr);
        reverse = dragged.DropToDopsheetObject(*scene, *order, mode, true, after, 0, false, project, true);
    } else {
        reverse = DD_DragUtilCmd::DropObjectToDopeSheet(object, mode, project, *scene, *order, after, 0, true, false,
                                                        true, columns, frames, allowed, nothing);
    }
    // No reverse command means that nothing was dropped, so there is nothing to undo either.
    if (!reverse)
        return false;
    project->GetUndoRedoManager()->AddUndo(reverse, UT_String("internal drop to dopesheet from library"));
    return true;
}

bool QV_LeftTreeCtrl::DropToLevel(AS_DopeSheetLevelObj* level, CDopeSheetObj& scene, DD_DragObject& object,
                                  const DD_DropMode& options)
{
    DD_DropMode mode = options;
    // Onto a level a copy brings drawings only, with or without Shift, unlike a drop on the whole
    // scene.
    if (mode.IsCopy()) {
        mode.SetWriteMode(DD_DropMode::eDrawingsOnly);
        mode.SetDeleteKind(2);
    }
    DD_DragInfo parts = DD_DragUtil::GetDragInfo(object);
    // Owns the levels read from a template file. parts comes to point into it, so it is declared
    // ahead of the adapter that borrows them and outlives it.
    std::unique_ptr<DD_DragObject> resolved;
    if (parts.file && m_project && m_project->GetMediaManager())
        if (auto* node =
                dynamic_cast<QV_TemplateNode*>(m_project->GetMediaManager()->FindTemplateNode(parts.file->GetGuid()))) {
            // Records the id and version of the template the drawings come from.
            mode.SetTemplateSource(node->GetId(), node->GetVersionId());
            // A template dragged as its library file brings its levels.
            auto* content = dynamic_cast<QV_QuorvaneTemplate*>(node);
            if (!parts.levels && content) {
                try {
                    resolved = content->ConvertToDragObject();
                } catch (const DB_Exception&) {
                    // A template that cannot be read leaves parts without levels, and the test
                    // below then refuses the drop.
                    resolved.reset();
                }
                if (resolved)
                    parts = DD_DragUtil::GetDragInfo(*resolved);
            }
        }
    if (!parts.levels || !parts.descriptors || !m_project || !m_project->GetUndoRedoManager())
        return false;
    // The lists stay with the drag object.
    struct Borrowed : DD_TemplateUpdateDragAdapter
    {
        using DD_TemplateUpdateDragAdapter::DD_TemplateUpdateDragAdapter;
        ~Borrowed() override
        {
            ReleaseDragDataObject();
            ReleaseDragObjectDescriptor();
            ReleaseDragBmpList();
        }
    };
    const Borrowed dragged(parts.levels, parts.descriptors, parts.bitmaps);
    DD_DrawingUpdateInfoCol changes(UT_String(), DD_DrawingUpdateInfoCol::eByName);
    // Finds out first which drawings of the level are concerned; the drop below works from that
    // list.
    dragged.QueryUpdateDrawings(mode, level, changes);
    UT_Command* reverse = dragged.DropToLevel(m_project, scene, AS_GlobalCellIteratorObservable::GetInstance(), mode,
                                              level, changes);
    if (reverse)
        m_project->GetUndoRedoManager()->AddUndo(reverse, UT_String("internal"));
    return true;
}

namespace {

// The catalogue holding the node; null for a library root.
QV_CatalogNode* ParentOf(QV_Node* node)
{
    if (auto* catalog = dynamic_cast<QV_CatalogNode*>(node))
        return catalog->GetParent();
    if (auto* file = dynamic_cast<QV_FileNode*>(node))
        return file->GetParent();
    return nullptr;
}

} // namespace

// A drag begun in this tree comes before one from the list. 0 means that the source is in neither
// pane, and DragOver then goes by the descriptor alone.
QV_ItemId QV_LeftTreeCtrl::DragSourceKey() const
{
    if (m_draggedItem)
        return m_draggedItem;
    return m_rightPane ? m_rightPane->GetDragItemId() : 0;
}

DD_DropMode QV_LeftTreeCtrl::DragEnter(const DD_DragMessage& message, const DD_DragObjectDescriptor& descriptor)
{
    return DragOver(message, descriptor);
}

DD_DropMode QV_LeftTreeCtrl::DragOver(const DD_DragMessage& message, const DD_DragObjectDescriptor& descriptor)
{
    DD_DropMode answer = DD_DropReceiver::Nothing();
    // The drop itself comes without a position, so DropObject uses the one from the last message
    // kept here, and its Shift state.
    m_lastMessage = message;
    auto* item = dynamic_cast<QV_LeftTreeCtrlItem*>(itemAt(QPoint(message.x, message.y)));
    if (!item)
        return answer;
    const QV_ItemElem& target = EntryOf(item);
    const QV_ItemId sourceKey = DragSourceKey();
    const DD_DragLevelDescriptorList* levels = nullptr;
    const DD_DragExternalFileDescriptor* external = nullptr;
    const DD_DragFileDescriptor* file = nullptr;
    const DD_DragObjectDescriptorList* list = nullptr;
    DD_DragUtil::GetDragDescriptorInfo(descriptor, levels, external, file, list);
    const bool copyKey = message.copyKey;
    if (target.GetNode()) {
        auto* catalog = dynamic_cast<QV_CatalogNode*>(NodeOf(target));
        if (!catalog || catalog->IsLocked())
            return answer;
        if (!sourceKey) {
            // Content from elsewhere is taken by a catalogue if it has levels, or if the copy key
            // is held.
            answer.SetDrop(DD_DropMode::eCopy, copyKey || levels);
            return answer;
        }
        const QV_ItemElem& source = m_items.At(sourceKey);
        if (source.GetNode()) {
            QV_Node* dragged = NodeOf(source);
            if (!dragged)
                return answer;
            // A catalogue cannot go into itself or into one below it: Props dropped on Props\Hats
            // would cut its own branch off from the library.
            const bool above = dragged == catalog || catalog->IsAParent(dragged);
            QV_Node* parent = ParentOf(dragged);
            // Moving a node to the catalogue it is already in would change nothing, so that is
            // refused; with the copy key it makes a second one. A node without a parent is a
            // library and stays where it is.
            if (above || !parent || (parent == catalog && !copyKey))
                return answer;
            // A node that is locked cannot leave its place, so it is copied even without the copy
            // key.
            const bool copy = copyKey || dragged->IsLocked();
            answer.SetDrop(copy ? DD_DropMode::eCopy : DD_DropMode::eMove, true);
            return answer;
        }
        answer.SetDrop(DD_DropMode::eCopy, source.GetAnimationSet() != nullptr);
        return answer;
    }
    if (!target.GetAnimationSet())
        return answer;
    // A catalogue goes into catalogues only.
    if (file && dynamic_cast<const DD_DragCatalogFileDescriptor*>(file))
        return answer;
    if (target.GetLevelId() != -1 && target.GetDrawingId() == -1) {
        // A level takes drawings, so content without levels, such as a plain library file, is
        // refused here.
        answer.SetDrop(DD_DropMode::eCopy, levels != nullptr);
        return answer;
    }
    if (target.IsDopeSheet() || target.IsMedia())
        answer.SetDrop(message.linkKey ? DD_DropMode::eLink : DD_DropMode::eCopy, true);
    return answer;
}

int QV_LeftTreeCtrl::CanRenderWith(const DD_DragObjectDescriptor& descriptor) const
{
    const DD_DragLevelDescriptorList* levels = nullptr;
    const DD_DragExternalFileDescriptor* external = nullptr;
    const DD_DragFileDescriptor* file = nullptr;
    const DD_DragObjectDescriptorList* list = nullptr;
    DD_DragUtil::GetDragDescriptorInfo(descriptor, levels, external, file, list);
    // Combined content is judged by the part this pane can use: the levels if there are some, else
    // the file, else the whole descriptor.
    const DD_DragObjectDescriptor* shown = levels ? static_cast<const DD_DragObjectDescriptor*>(levels)
                                                  : file ? static_cast<const DD_DragObjectDescriptor*>(file)
                                                         : &descriptor;
    return DD_DropReceiver::CanRenderWith(*shown) == 1 ? 1 : 0;
}

bool QV_LeftTreeCtrl::DropObject(const DD_DropMode& options, DD_DragObject& object)
{
    auto* item = dynamic_cast<QV_LeftTreeCtrlItem*>(itemAt(QPoint(m_lastMessage.x, m_lastMessage.y)));
    if (!item)
        return false;
    // Copies: the tree may change while the drop runs.
    const QV_ItemElem target = EntryOf(item);
    const QV_ItemId sourceKey = DragSourceKey();
    const QV_ItemElem source = sourceKey ? m_items.At(sourceKey) : QV_ItemElem();
    // Held only for the length of this drop, where DropToDopeSheet reads it; a later paste must
    // not find it still set.
    m_dropShift = m_lastMessage.shift;
    const bool result = DropObject(target, source, options, object);
    m_dropShift = false;
    return result;
}

// Replaces Qt's own drag, and its proposed actions are not used: dragObject works out what the
// source allows.
void QV_LeftTreeCtrl::startDrag(Qt::DropActions)
{
    dragObject();
}

void QV_LeftTreeCtrl::dragObject()
{
    DD_DropMode options = DD_DropMode::DrawingTimingOnly();
    auto* item = dynamic_cast<QV_LeftTreeCtrlItem*>(currentItem());
    // The current item can be without selection; then there is nothing to drag.
    if (!item || !item->isSelected())
        return;
    // Set before the drag starts, since DragOver and DropObject ask for the source while it runs,
    // also when the drop lands on this same tree.
    m_draggedItem = item->GetItemId();
    std::unique_ptr<DD_DragObject> object(GetDragObject(EntryOf(item), options));
    if (!object) {
        // Must be cleared on each way out, or a later drag from elsewhere would be taken for one
        // of this item.
        m_draggedItem = 0;
        return;
    }
    UT_UndoRedoManager* undo = m_project ? m_project->GetUndoRedoManager() : nullptr;
    // The mark gathers what the drop does, here or in another pane, into a single undo step. It is
    // opened before the drag, because the drop runs inside it.
    if (undo)
        undo->OpenUndoMark();
    DD_DragSource source;
    source.SetNativeDragSource(DD_QtDragSource::ForWidget(source, this));
    m_dragging = true;
    const DD_DropMode done = source.DoDragAndDrop(options, *object);
    if (undo) {
        // The step is named after what was really done with the content. A drag that was refused
        // or given up cancels the mark.
        if (done.IsCopy())
            undo->CloseUndoMark(UT_String(TreeTr("Copy")));
        else if (done.IsMove())
            undo->CloseUndoMark(UT_String(TreeTr("Move")));
        else if (done.IsLink())
            undo->CloseUndoMark(UT_String(TreeTr("Link")));
        else
            undo->CancelUndoMark();
    }
    m_draggedItem = 0;
    m_dragging = false;
}
