/*
 * Fills a list view with the leaf nodes of one catalog or the drawings of one level, and handles
 * renaming, view modes, thumbnails and sound preview for them. Each entry holds a key into the
 * item collection and the id of its node; NodeOf turns the two back into a node and yields null
 * once that node is gone. Update and SetParentSelectedItemId choose the parent, RefreshAllItem
 * rebuilds the entries, and a timer then draws the large pictures one entry per tick. The
 * thumbnails share one canvas, so a picture has to be copied out of it before the next one is
 * drawn.
 */
#include "GUI/Templates/QV_RightListCtrl.h"

#include "GUI/Resources/RM_GuiResource.h"
#include "GUI/Windows/Commands/GUT_PopupMenu.h"
#include "GUI/Resources/RM_RenderResource.h"
#include "GUI/Templates/QV_PaneSetup.h"
#include "GUI/Templates/QV_PreviewCtrl.h"
#include "GUI/Templates/QV_PropertyDialog.h"
#include "GUI/ToolFramework/CVNAppCommandInterface.h"
#include "GUI/Windows/Commands/GUT_ActionTarget.h"
#include "GUI/Windows/Commands/GUT_AppServices.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "Service/Canvas/Offscreen/VS_RenderUtil.h"
#include "Service/Canvas/VS_RGBA.h"
#include "Service/Commands/DC_DrawingNameCommands.h"
#include "Service/DragDrop/DD_DragDescriptor.h"
#include "Service/DragDrop/DD_DragFileDescriptor.h"
#include "Service/DragDrop/DD_DragObject.h"
#include "Service/DragDrop/Qt/DD_DragSource.h"
#include "Service/DragDrop/Qt/DD_DropReceiver.h"
#include "Service/DragDrop/Qt/DD_QtDragSource.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_CommonDrawingLevel.h"
#include "Service/Scene/AS_DopeSheetSoundCell.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Sound/SE_SoundBuffer.h"
#include "Service/Sound/SE_SoundPlayerManagerAbstract.h"
#include "Service/Scene/AS_MediaManager.h"
#include "Service/Scene/AS_MediaObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Templates/QV_CatalogRootNode.h"
#include "Service/Templates/QV_LeftTreeCtrlIntr.h"
#include "Service/Templates/QV_NewNodeCommand.h"
#include "Service/Templates/QV_TemplateNodes.h"
#include "Service/UtilitiesSrv/PL_FileUtil.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_FormatMessage.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMenu>
#include <QPixmapCache>
#include <QResizeEvent>
#include <QStackedWidget>

#include <ctime>
#include <stdexcept>

namespace {

// Looks the text up in the "QObject" translation context, not in that of this class, so the
// strings passed here must be filed under that context to be translated.
QString Tr(const char* text)
{
    return QCoreApplication::translate("QObject", text);
}

bool GuiBool(GUT_ConfigGUI::BoolConfig_t key)
{
    return UT_Config<GUT_ConfigGUI>::GetBool(key, true);
}

int GuiInt(GUT_ConfigGUI::IntConfig_t key, int absent)
{
    return UT_Config<GUT_ConfigGUI>::GetInt(key, absent);
}

// Resolves an id through the media manager and gives null when there is no manager. The methods
// below use it to find out whether a node pointer kept in the item collection still belongs to a
// registered node.
QV_Node* FindNode(const UT_Id& id)
{
    AS_MediaManager* media = AS_MediaManager::GetInstance();
    return media ? media->FindTemplateNode(id) : nullptr;
}

// Only instances from 2 upwards get a number, and only with the category setting on: instance 1
// keeps the plain name, instance 2 ends in "Ctrl2".
QString ListName(int instance)
{
    QString name = QStringLiteral("Template Browser Right List Ctrl");
    if (GuiBool(GUT_ConfigGUI::eTemplateCategories) && instance >= 2)
        name += QString::number(instance);
    return name;
}

// The local date of a file time. Qt looks the zone up again for every local
// conversion (a file check each time); the C library once per tzset().
QDate LocalDate(long seconds)
{
    const std::time_t time = std::time_t(seconds);
    std::tm local{};
    if (!localtime_r(&time, &local))
        return QDate();
    // The C library counts years from 1900 and months from 0, so tm_year 124 with tm_mon 0 becomes
    // January 2024. localtime_r need not read the time zone itself, which is why RefreshAllItem
    // calls tzset() before the entries are built.
    return QDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

void RenameError(const char* text)
{
    UT_MessageBox(UT_MessageHandler::eWarning, UT_String(Tr("Error Renaming File")), UT_String(Tr(text)));
}

} // namespace

// The node id has to be stored before the three calls on the list, because they go through NodeOf,
// which treats an id of 0 as "no node". An entry for a drawing keeps 0 and is described by its
// collection element instead. The entry also needs its key to be in the collection already, so
// AddItem adds the element first.
QV_RightListCtrlItem::QV_RightListCtrlItem(QV_ItemId id, QV_RightListCtrl* list)
    : UI_MultipleListViewItem(list)
    , m_itemId(id)
    , m_list(list)
{
    if (QV_Node* node = list->GetItemCol().At(id).GetNode())
        m_nodeId = node->GetId();
    else
        m_nodeId = UT_Id(0);
    list->SetItemText(this);
    list->SetItemPixmaps(this, true);
    list->SetItemRenameEnabled(this);
    setDragEnabled(true);
}

QV_RightListCtrlItem::~QV_RightListCtrlItem() = default;

// An entry of another class compares as equal, which leaves the order between the two to the sort.
int QV_RightListCtrlItem::compare(const UI_MultipleListViewItem* other, int column, bool) const
{
    auto* item = dynamic_cast<const QV_RightListCtrlItem*>(other);
    return item ? m_list->Compare(this, item, column) : 0;
}

// The order matters in two places: the stock pictures are loaded before any entry can ask for
// them, and the canvas gets its background before the frame renderer is set up on it. The frame
// renderer is given the addresses of the canvas and the thumbnail renderer, both members of this
// list.
QV_RightListCtrl::QV_RightListCtrl(const int& instanceNumber, QV_ItemCol& itemCol, QV_PreviewCtrl* previewCtrl,
                                   QWidget* parent, QWidget* companionWidget, bool previewOption,
                                   bool withPropertyDialog)
    : UI_MultipleListView(parent, ListName(instanceNumber).toLatin1().constData())
    , m_itemCol(itemCol)
    , m_previewCtrl(previewCtrl)
    , m_thumbnailRenderer(true, true, false, false, true, true, false)
    , m_thumbnailTimer(this)
    , m_previewOption(previewOption)
    , m_companionWidget(companionWidget)
{
    setObjectName(ListName(instanceNumber));
    m_thumbnailCanvas.SetBackground(VS_RGBA(255, 255, 255, 255));
    setMode(ListMode);
    LoadStockPictures();
    // The thumbnail size comes from the settings, with 80 by 80 as the fallback;
    // RecreateThumbnailCanvas falls back to the same size.
    m_frameRenderer.Setup(true, unsigned(GuiInt(GUT_ConfigGUI::eInt12, 80)),
                          unsigned(GuiInt(GUT_ConfigGUI::eInt13, 80)), &m_thumbnailCanvas, nullptr,
                          &m_thumbnailRenderer, 32);
    static const struct
    {
        const char* title;
        int width;
        int alignment;
    } columns[] = {
        {"Name", 120, Qt::AlignLeft},   {"Type", 60, Qt::AlignLeft},          {"Size", 60, Qt::AlignRight},
        {"Last Modified", 100, Qt::AlignHCenter}, {"Version", 50, Qt::AlignLeft},
        {"Artist Name", 96, Qt::AlignLeft}, {"Copyright", 96, Qt::AlignLeft},
    };
    for (const auto& column : columns) {
        const int index = addColumn(Tr(column.title), column.width);
        setColumnAlignment(index, column.alignment);
    }
    m_withPropertyDialog = withPropertyDialog;
    for (const DD_DragObjectType* type : QV_PaneSetup::LevelAndFileDragTypes())
        AddSupportedObject(*type);
    AddSupportedObject(*DD_DragFileDescriptor::s_pObjectType);
    if (GuiBool(GUT_ConfigGUI::eBool45))
        ConnectDropReceiver();
    GUT_ActionTargetList::RegisterTarget(this);
    CreateMenus();
    // The signal and the timer lead to the same slot. Emitting the signal starts a run at once,
    // and the timer then calls the slot again for each further entry.
    connect(this, &QV_RightListCtrl::GenerateThumbnails, this, &QV_RightListCtrl::OnGenerateThumbnails);
    connect(this, qOverload<UI_MultipleListViewItem*>(&UI_MultipleListView::selectionChanged), this,
            &QV_RightListCtrl::OnSelectionChanged);
    connect(this, &UI_MultipleListView::doubleClicked, this,
            [this](UI_MultipleListViewItem* item, QPoint, int) { OnDoubleClicked(item); });
    connect(this, &UI_MultipleListView::contextMenuRequested, this,
            [this](UI_MultipleListViewItem* item, QPoint point, int column) {
                OnContextMenuRequested(item, point, column);
            });
    connect(this, &UI_MultipleListView::itemRenamed, this,
            [this](UI_MultipleListViewItem* item, int column, QString text) { OnItemRenamed(item, column, text); });
    connect(this, &UI_MultipleListView::modeChanged, this, [this](UI_MultipleListView::Mode) { OnModeChanged(); });
    connect(&m_thumbnailTimer, &QTimer::timeout, this, &QV_RightListCtrl::OnGenerateThumbnails);
    setSelectionMode(Single);
}

// The sound goes first, while the player can still be told to stop using the buffer, and the timer
// next, so that no tick looks for entries that are going away. ClearList is called directly and
// not through ClearListCtrl, so this code does not take the entries' keys out of the collection or
// call the preview.
QV_RightListCtrl::~QV_RightListCtrl()
{
    StopPlayingSoundFromTemplate();
    m_thumbnailTimer.stop();
    ClearList();
}

void QV_RightListCtrl::LoadStockPictures()
{
    auto load = [](const char* name) {
        return QPixmap::fromImage(
            RM_RenderResource::RM_LoadImage(UT_String(QStringLiteral("icons/TemplateBrowserLib/") + name), true));
    };
    m_smallBitmapIcon = load("small_bitmap.png");
    m_smallDrawingIcon = load("small_drawing.png");
    m_smallErrorIcon = load("small_error.png");
    m_smallMovieIcon = load("small_movie.png");
    m_smallSoundIcon = load("small_sound.png");
    m_smallTemplateIcon = load("small_template.png");
    m_largeErrorIcon = load("large_error.png");
    m_largeMovieIcon = load("large_movie.png");
    m_largeSoundIcon = load("large_sound.png");
}

void QV_RightListCtrl::CreateMenus()
{
    // Loaded even without a context menu: it binds the list's commands.
    GUT_PopupMenu* menu = QV_PaneSetup::LoadContextMenu("template_browser_right_menus.xml", this);
    if (menu && !m_noContextMenu)
        m_contextMenu = menu;
}

// Null is ignored, so a pane that has been set stays set.
void QV_RightListCtrl::SetLeftPane(QV_LeftTreeCtrlIntr* pane)
{
    if (pane)
        m_leftPane = pane;
}

// With a left pane its selection decides which parent is current, otherwise the parent this list
// was last told to show. The two can differ while the pane's selection has moved and the list has
// not been updated yet.
QV_ItemId QV_RightListCtrl::SelectedKey() const
{
    return m_leftPane ? m_leftPane->GetSelectedItemId() : m_parentItemId;
}

const QV_ItemElem& QV_RightListCtrl::CurrentElement() const
{
    return m_itemCol.At(SelectedKey());
}

// Walks the rows and takes the first selected one, which is enough because the constructor sets
// single selection. GetSelectedItemId turns a null result into key 0, the same key that clears the
// preview.
QV_RightListCtrlItem* QV_RightListCtrl::SelectedEntry() const
{
    for (int i = 0; i < count(); ++i)
        if (auto* item = dynamic_cast<QV_RightListCtrlItem*>(itemAt(i)); item && item->isSelected())
            return item;
    return nullptr;
}

QV_ItemId QV_RightListCtrl::GetSelectedItemId() const
{
    QV_RightListCtrlItem* item = SelectedEntry();
    return item ? item->GetItemId() : 0;
}

// The index is checked before it is narrowed to int, so an index past the end gives null and never
// reaches itemAt.
QV_RightListCtrlItem* QV_RightListCtrl::GetRow(std::size_t index) const
{
    return index < std::size_t(count()) ? dynamic_cast<QV_RightListCtrlItem*>(itemAt(int(index))) : nullptr;
}

QV_RightListCtrlItem* QV_RightListCtrl::EntryOf(QV_ItemId id) const
{
    for (int i = 0; i < count(); ++i)
        if (auto* item = dynamic_cast<QV_RightListCtrlItem*>(itemAt(i)); item && item->GetItemId() == id)
            return item;
    return nullptr;
}

// The pointer in the collection is only compared here, not followed, because its node may be gone.
// It is returned only if looking up the stored id yields that very address; if the id is unknown
// or now leads to another node, the result is null. Callers should use this instead of the
// element's own pointer before they touch a node.
QV_Node* QV_RightListCtrl::NodeOf(const QV_RightListCtrlItem* item) const
{
    if (!item || item->GetNodeId() == UT_Id(0))
        return nullptr;
    QV_Node* node = m_itemCol.At(item->GetItemId()).GetNode();
    return node && FindNode(item->GetNodeId()) == node ? node : nullptr;
}

QV_Node* QV_RightListCtrl::GetNodeSelected() const
{
    return NodeOf(SelectedEntry());
}

// Makes the same check for the parent as NodeOf does for an entry, using the id saved when the
// parent was chosen. It gives null for a parent that is a level, for a catalog that is gone, and
// for a node that is not a catalog.
QV_CatalogNode* QV_RightListCtrl::GetShownCatalog() const
{
    const QV_ItemElem& shown = m_itemCol.At(m_parentItemId);
    if (!shown.GetNode() || m_parentGuid == UT_Id(0))
        return nullptr;
    QV_Node* node = FindNode(m_parentGuid);
    return node == shown.GetNode() ? dynamic_cast<QV_CatalogNode*>(node) : nullptr;
}

// The collection is keyed by number and not by node, so this searches all of it. Key 0 means that
// the node is not registered or has no element, and callers take it as "nothing to do".
QV_ItemId QV_RightListCtrl::FindNodeKey(const UT_Id& id) const
{
    QV_Node* node = FindNode(id);
    if (!node)
        return 0;
    for (auto it = m_itemCol.Begin(); it != m_itemCol.End(); ++it)
        if (it->second.GetNode() == node)
            return it->first;
    return 0;
}

// Update resets the follow flag, so the flag has to be set after the call. A null root shows key 0
// and ends the following.
void QV_RightListCtrl::FollowProject(QV_CatalogNode* root)
{
    Update(root ? m_itemCol.Add(QV_ItemElem(root)) : 0);
    m_followsProject = root != nullptr;
}

// The parent's id is saved beside its key so that GetShownCatalog can later tell whether the
// catalog still exists. Details mode is left when the parent is not a node, as OnViewDetails
// allows it for nodes only. Unlike SetParentSelectedItemId, this does not bring back the previewed
// entry, and it leaves the first row current but unselected.
void QV_RightListCtrl::Update(QV_ItemId parentId)
{
    m_followsProject = false;
    m_parentItemId = parentId;
    const QV_ItemElem& shown = m_itemCol.At(parentId);
    m_parentGuid = shown.GetNode() ? shown.GetNode()->GetId() : UT_Id(0);
    if (!shown.GetNode() && mode() == DetailsMode)
        setMode(ListMode);
    RefreshAllItem(false);
    // Current, not chosen: nothing is selected until the user picks.
    if (count() > 0) {
        setCurrentItem(itemAt(0));
        clearSelection();
    }
}

void QV_RightListCtrl::SetParentSelectedItemId(const QV_ItemId& parentId)
{
    m_followsProject = false;
    m_parentItemId = parentId;
    const QV_ItemElem& shown = m_itemCol.At(parentId);
    m_parentGuid = shown.GetNode() ? shown.GetNode()->GetId() : UT_Id(0);
    if (!shown.GetNode() && mode() == DetailsMode)
        setMode(ListMode);
    RefreshAllItem(true);
}

// Each entry owns one key in the collection, so the keys are removed along with the entries;
// clearing the view alone would leave them behind. The previewed key is read once before the loop,
// and the preview is cleared if it shows one of the entries that go.
void QV_RightListCtrl::ClearListCtrl()
{
    const QV_ItemId previewed = m_previewCtrl ? m_previewCtrl->GetSelectedItemId() : -1;
    for (int i = 0; i < count(); ++i) {
        auto* item = dynamic_cast<QV_RightListCtrlItem*>(itemAt(i));
        if (!item)
            continue;
        m_itemCol.RemoveItem(item->GetItemId());
        if (m_previewCtrl && item->GetItemId() == previewed)
            m_previewCtrl->ClearSelection();
    }
    ClearList();
}

// The element is added first to get its key, and the new entry joins the view through its
// constructor, which is why the result of new is not kept. The drawing's element is built from
// that of its level plus the drawing id.
void QV_RightListCtrl::AddItem(const QV_ItemElem& level, DopeSheetDrawingId drawing)
{
    new QV_RightListCtrlItem(m_itemCol.Add(QV_ItemElem(level, drawing)), this);
}

void QV_RightListCtrl::AddItem(QV_Node* node)
{
    new QV_RightListCtrlItem(m_itemCol.Add(QV_ItemElem(node)), this);
}

void QV_RightListCtrl::SortByName()
{
    if (GuiBool(GUT_ConfigGUI::eBool46))
        sort(0, true);
}

// Rebuilds the whole list: drop the entries and their keys, add the children or drawings of the
// parent, sort, then bring back the preview and start the thumbnails. A parent that is neither a
// node nor part of an animation set ends the refresh early, with an empty list and no thumbnail
// run.
void QV_RightListCtrl::RefreshAllItem(bool selectPreviewed)
{
    // This is a copy, not a reference, because ClearListCtrl may remove that very element. The
    // rebuilt entries get their keys from new additions to the collection, so the previewed entry
    // is found again further down by its content and not by its old key.
    const QV_ItemElem previewed = m_previewCtrl ? m_itemCol.At(m_previewCtrl->GetSelectedItemId()) : QV_ItemElem();
    ClearListCtrl();
    const QV_ItemElem& shown = m_itemCol.At(m_parentItemId);
    std::vector<UT_String> unreadable;
    tzset(); // the dates below in the zone of the moment
    m_dateTexts.clear();
    // The entries go into the view all at once, in order.
    BeginFill();
    bool listed = true;
    {
        // One pass over the library: each folder is checked and listed once.
        const QV_FolderCheckScope folders;
        m_folderFiles.clear();
        // While this is set, MayBeFile answers from one listing per folder. It is reset and the
        // listings are dropped after the pass, so that files created later are not judged by an
        // old listing.
        m_listingFolders = true;
        if (shown.GetNode()) {
            // A library that went (its project closed) lists nothing.
            if (QV_CatalogNode* catalog = GetShownCatalog()) {
                // Sub-catalogs are left out, so only leaf nodes become entries. A file that failed
                // to load is still listed, and its name is gathered for a single message at the
                // end.
                for (const auto& child : catalog->GetChildren()) {
                    if (!child || dynamic_cast<QV_CatalogNode*>(child.get()))
                        continue;
                    AddItem(child.get());
                    if (auto* file = dynamic_cast<QV_FileNode*>(child.get()); file && file->HasFailToLoad())
                        unreadable.push_back(file->GetName());
                }
            }
        } else if (shown.GetAnimationSet()) {
            // Only a level as such has drawings to list: the element must name a level and no
            // single drawing. Each further null check covers a level that cannot be resolved any
            // more; the list is then empty but still counts as listed.
            if (shown.GetLevelId() != -1 && shown.GetDrawingId() == -1)
                if (AS_DrawingLevelObj* level = shown.GetDrawingLevel())
                    if (AS_CommonDrawingLevel* common = level->GetCommon())
                        for (auto it = common->BeginDrawing(); it != common->EndDrawing(); ++it)
                            AddItem(shown, it->first);
        } else {
            listed = false;
        }
        m_listingFolders = false;
        m_folderFiles.clear();
    }
    if (!listed) {
        // This early return needs its own EndFill, or the BeginFill above would stay open.
        EndFill();
        return;
    }
    SortByName();
    EndFill();
    if (selectPreviewed && m_previewCtrl) {
        // The search runs over the whole collection and so can also find an equal element that is
        // not in this list. The preview is cleared first and stays empty when nothing matches, for
        // instance because the previewed file is gone.
        const auto found = std::find_if(m_itemCol.Begin(), m_itemCol.End(), QV_EqualAllId(previewed));
        m_previewCtrl->ClearSelection();
        if (found != m_itemCol.End())
            m_previewCtrl->SelectItem(found->first);
    }
    if (!unreadable.empty()) {
        UT_String names;
        for (const UT_String& name : unreadable)
            names += (names.empty() ? UT_String() : UT_String(", ")) + name;
        // The message comes after EndFill, so the list is complete when the user sees it. It names
        // all failed files at once, as in "a, b, c".
        UT_WarningMessage(UT_FormatMessage(UT_String(Tr("Could not load these template files: %S.\n[E1154]")), names));
    }
    triggerUpdate();
    emit GenerateThumbnails();
}

// Gives the full name of a node, whereas m_shownName may hold a template's name as displayed.
// OnItemRenamed compares against both for this reason. An entry whose node is gone, or whose
// drawing cannot be found, gives an empty text.
UT_String QV_RightListCtrl::GetItemText(QV_RightListCtrlItem* item) const
{
    if (!item)
        return UT_String();
    if (QV_Node* node = NodeOf(item))
        return node->GetName();
    const QV_ItemElem& element = m_itemCol.At(item->GetItemId());
    if (element.GetDrawingId() != -1)
        if (AS_DopeSheetDrawingObj* drawing = element.GetDrawingObj())
            return drawing->GetName();
    return UT_String();
}

void QV_RightListCtrl::SetItemText(QV_RightListCtrlItem* item)
{
    if (!item)
        return;
    if (QV_Node* node = NodeOf(item)) {
        // The extension is the file's business; the Type column names the kind.
        auto* leaf = dynamic_cast<QV_TemplateNode*>(node);
        // The shown name is kept on the entry because Compare sorts by it without going back to
        // the node.
        item->m_shownName = leaf ? leaf->GetShownName() : node->GetName();
        item->setText(0, item->m_shownName.ToQString());
        item->setText(1, node->GetFileTypeAsString().ToQString());
        item->setText(2, QString::number(qulonglong(node->GetSize())));
        if (auto* file = dynamic_cast<QV_FileNode*>(node)) {
            const long modified = file->GetModifTime();
            // A time of -1 means there is none, and the column stays as it is. Formatted dates are
            // kept by Julian day, so a hundred files of the same day cost one formatting;
            // RefreshAllItem empties that store before each rebuild.
            if (modified != -1) {
                const QDate day = LocalDate(modified);
                auto known = m_dateTexts.find(day.toJulianDay());
                if (known == m_dateTexts.end())
                    known = m_dateTexts.insert(day.toJulianDay(), day.toString(Tr("dd/MM/yyyy")));
                item->setText(3, *known);
            }
        }
        if (auto* content = dynamic_cast<QV_QuorvaneTemplate*>(node))
            item->setText(4, QString::fromLocal8Bit(content->GetVersion().c_str()));
        item->setText(5, node->GetArtistName().ToQString());
        item->setText(6, node->GetCopyright().ToQString());
        return;
    }
    item->m_shownName = GetItemText(item);
    item->setText(0, item->m_shownName.ToQString());
}

// Renaming in place needs the setting and then either a drawing, or a node that still exists and
// is not locked. The entry keeps the answer, so it has to be asked again if the lock or the
// setting changes.
void QV_RightListCtrl::SetItemRenameEnabled(QV_RightListCtrlItem* item)
{
    if (!item)
        return;
    const QV_ItemElem& element = m_itemCol.At(item->GetItemId());
    const bool allowed = GuiBool(GUT_ConfigGUI::eBool39) &&
                         (element.GetDrawingId() != -1 || (NodeOf(item) && !element.IsLocked()));
    item->setRenameEnabled(0, allowed);
}

// Returns a negative, zero or positive value like a string comparison. Column 0 is answered from
// the kept names when both entries have node ids, and a node against a drawing counts as equal.
// Two drawings fall through to the end and are compared by name whatever the column. The other
// columns go through NodeOf, so entries whose nodes are gone do not reach the switch.
int QV_RightListCtrl::Compare(const QV_RightListCtrlItem* a, const QV_RightListCtrlItem* b, int column) const
{
    if (column == 0 && a && b) {
        // By the names the entries show: a sort compares each entry many
        // times, and the name is all column 0 needs.
        const bool nodeA = a->GetNodeId() != UT_Id(0);
        const bool nodeB = b->GetNodeId() != UT_Id(0);
        if (nodeA && nodeB)
            return UT_CompareNoCase(a->m_shownName, b->m_shownName);
        if (nodeA || nodeB)
            return 0;
    }
    QV_Node* na = NodeOf(a);
    QV_Node* nb = NodeOf(b);
    // Compares instead of subtracting, so large or unsigned sizes cannot wrap around: sign(3, 5)
    // is -1, sign(5, 5) is 0 and sign(5, 3) is 1.
    auto sign = [](auto x, auto y) { return x < y ? -1 : (x == y ? 0 : 1); };
    if (na && nb) {
        switch (column) {
        case 0: return UT_CompareNoCase(na->GetName(), nb->GetName());
        case 1: return sign(na->GetFileType(), nb->GetFileType());
        case 2: return sign(na->GetSize(), nb->GetSize());
        case 3: {
            auto* fa = dynamic_cast<QV_FileNode*>(na);
            auto* fb = dynamic_cast<QV_FileNode*>(nb);
            return sign(fa ? fa->GetModifTime() : 0L, fb ? fb->GetModifTime() : 0L);
        }
        case 4: {
            auto* ta = dynamic_cast<QV_QuorvaneTemplate*>(na);
            auto* tb = dynamic_cast<QV_QuorvaneTemplate*>(nb);
            // Versions are compared as text, so "10" comes before "9". A node that has a version
            // sorts after one that has none, and two without are equal.
            if (ta && tb)
                return UT_CompareNoCase(UT_String(ta->GetVersion()), UT_String(tb->GetVersion()));
            return ta ? 1 : (tb ? -1 : 0);
        }
        case 5: return UT_CompareNoCase(na->GetArtistName(), nb->GetArtistName());
        case 6: return UT_CompareNoCase(na->GetCopyright(), nb->GetCopyright());
        default: return 0;
        }
    }
    const QV_ItemElem& ea = m_itemCol.At(a->GetItemId());
    const QV_ItemElem& eb = m_itemCol.At(b->GetItemId());
    if (!ea.GetNode() && !eb.GetNode() && ea.GetAnimationSet() && eb.GetAnimationSet())
        return UT_CompareNoCase(GetItemText(const_cast<QV_RightListCtrlItem*>(a)),
                                GetItemText(const_cast<QV_RightListCtrlItem*>(b)));
    return 0;
}

// Climbs the parents to the nearest stacked widget and shows the page that contains this list. The
// variable child trails one step behind, so at the stack it is the page itself. Stacks further out
// are left as they are.
void QV_RightListCtrl::BringPageForward()
{
    QWidget* child = this;
    for (QWidget* parent = parentWidget(); parent; child = parent, parent = parent->parentWidget())
        if (auto* stack = qobject_cast<QStackedWidget*>(parent)) {
            if (stack->indexOf(child) >= 0)
                stack->setCurrentWidget(child);
            return;
        }
}

// The node must already be registered with the media manager, or its new entry will not be
// recognised by NodeOf and stays unselected. The entry is added only if the parent is the current
// one, but the page comes forward and the timer starts for any known parent. Catalogs are ignored,
// as they are in the full refresh.
void QV_RightListCtrl::RefreshForAdd(const UT_Id& parentId, QV_Node* node)
{
    const QV_ItemId parent = FindNodeKey(parentId);
    if (!parent || !node || dynamic_cast<QV_CatalogNode*>(node))
        return;
    if (parent == SelectedKey()) {
        AddItem(node);
        for (int i = 0; i < count(); ++i)
            if (auto* item = dynamic_cast<QV_RightListCtrlItem*>(itemAt(i)); item && NodeOf(item) == node) {
                setCurrentItem(item);
                setSelected(item, true);
            }
    }
    BringPageForward();
    m_thumbnailTimer.start(100);
}

// Has to run while both nodes can still be found by id; after that FindNodeKey gives 0 and the
// entry would stay. The cached picture is dropped before those checks, so that it goes even if the
// node is not listed here.
void QV_RightListCtrl::RefreshForRemove(const UT_Id& parentId, const UT_Id& nodeId, QV_Node* node)
{
    RemoveFromPixmapCache(node);
    const QV_ItemId parent = FindNodeKey(parentId);
    const QV_ItemId removed = FindNodeKey(nodeId);
    if (!parent || !removed)
        return;
    if (parent == SelectedKey()) {
        for (int i = 0; i < count(); ++i) {
            auto* item = dynamic_cast<QV_RightListCtrlItem*>(itemAt(i));
            if (!item || item->GetItemId() != removed)
                continue;
            // The entry is deleted before its key leaves the collection, so no entry is left
            // pointing at a missing key. The rows before it keep their places, so removing row 3
            // selects row 2; when row 0 goes, nothing is selected here. The loop must end now,
            // because the row count has changed.
            delete item;
            m_itemCol.RemoveItem(removed);
            if (m_previewCtrl && m_previewCtrl->GetSelectedItemId() == removed)
                m_previewCtrl->ClearSelection();
            if (i > 0) {
                setCurrentItem(itemAt(i - 1));
                setSelected(itemAt(i - 1), true);
            }
            break;
        }
    }
    BringPageForward();
    update();
}

// Only the text of the one entry is renewed, and its place in the order is kept; OnItemRenamed
// sorts afterwards. With a left pane, the parent must be the one selected there.
void QV_RightListCtrl::RefreshForRename(const UT_Id& parentId, const UT_Id& nodeId)
{
    const QV_ItemId parent = FindNodeKey(parentId);
    const QV_ItemId renamed = FindNodeKey(nodeId);
    if (!parent || !renamed || (m_leftPane && m_leftPane->GetSelectedItemId() != parent))
        return;
    if (QV_RightListCtrlItem* item = EntryOf(renamed))
        SetItemText(item);
}

void QV_RightListCtrl::OnContextRename()
{
    auto* item = SelectedEntry();
    if (!item)
        return;
    // A drawing may be edited as it is, while a node must still exist and be unlocked. The
    // in-place edit started below reports back through itemRenamed, which ends in OnItemRenamed.
    const QV_ItemElem& element = m_itemCol.At(item->GetItemId());
    if (element.GetDrawingId() == -1 && !(NodeOf(item) && !element.IsLocked()))
        return;
    activateWindow();
    item->rename(0);
}

void QV_RightListCtrl::OnUpdateContextRename(GUT_CmdUI* pCmdUI)
{
    if (!pCmdUI)
        return;
    auto* item = SelectedEntry();
    // Without a selection key 0 is used, so that there is an element to refer to in either case;
    // the menu item is then meant to end up disabled in the last branch.
    const QV_ItemElem& element = m_itemCol.At(item ? item->GetItemId() : 0);
    if (item && NodeOf(item) && !element.IsLocked()) {
        pCmdUI->SetText(UT_String(Tr("&Rename Template")));
        pCmdUI->SetEnabled(true);
    } else if (element.GetDrawingId() != -1) {
        pCmdUI->SetText(UT_String(Tr("Rename Drawing")));
        pCmdUI->SetEnabled(true);
    } else {
        pCmdUI->SetText(UT_String(Tr("&Rename Template")));
        pCmdUI->SetEnabled(false);
    }
}

// Handles the end of an in-place edit for both kinds of entries. A node gets its extension
// completed, is checked for characters and duplicates, and is renamed by a command whose reverse
// goes to the undo list. A drawing is checked against its level and renamed through the undo
// manager. After a rejected node name the old text is put back and the edit opens again. Without a
// left pane nothing is renamed.
void QV_RightListCtrl::OnItemRenamed(UI_MultipleListViewItem* io_item, int, const QString& i_text)
{
    auto* item = dynamic_cast<QV_RightListCtrlItem*>(io_item);
    if (!m_leftPane || !item)
        return;
    const UT_String typed(i_text);
    // Both names are compared because the entry may show a template without its extension: leaving
    // either form unchanged is not a rename.
    if (typed == GetItemText(item) || typed == item->m_shownName)
        return;
    if (typed.empty()) {
        RenameError("Please specify a filename.\n[E1156]");
        SetItemText(item);
        OnContextRename();
        return;
    }
    // Taken as a copy, so that the later steps do not depend on the collection keeping this
    // element in place.
    const QV_ItemElem element = m_itemCol.At(item->GetItemId());
    if (QV_Node* node = NodeOf(item)) {
        UT_String name = typed;
        UT_String base = typed;
        // The last dot decides. "walk" on a node with extension "ext" becomes "walk.ext" with base
        // "walk", while "walk.abc" stays as typed, also with base "walk". Only the base is
        // validated: "a.b.c" leaves "a.b", so its inner dot is still seen by the check.
        const std::size_t dot = typed.rfind(u'.');
        if (dot == UT_String::npos) {
            auto* file = dynamic_cast<QV_TemplateNode*>(node);
            if (file)
                name = typed + UT_String(".") + file->GetFileExtension();
        } else {
            base = typed.substr(0, dot);
        }
        auto* parent = dynamic_cast<QV_CatalogNode*>(FindNode(m_parentGuid));
        if (!ValidateCVNName(base)) {
            RenameError("Invalid character : \\ / : * ? lt; > \" | .\n[E1158]");
            SetItemText(item);
            OnContextRename();
            return;
        }
        // A file's name cannot change in letter case alone (its save path
        // is matched without regard to case), duplicates allowed or not.
        const bool caseOnly = !dynamic_cast<QV_CatalogNode*>(node) && name != node->GetName() &&
                              UT_CompareNoCase(name, node->GetName()) == 0;
        // With duplicates allowed, only a change of letter case is turned down, for example
        // "Walk.ext" to "walk.ext". Without a known parent there is nothing to compare with, and
        // the name goes on to the command.
        if (parent && parent->IsDuplicateName(name) && (!m_allowDuplicateNames || caseOnly)) {
            RenameError("This name is already in use.\n[E1157]");
            SetItemText(item);
            OnContextRename();
            return;
        }
        CAnimationSetObj* project = CAnimationSetObj::s_pAS;
        const AS_DopeSheetId scene =
            project && project->GetCurrentDopeSheet() ? project->GetCurrentDopeSheet()->GetId() : -1;
        QV_RenameNodeCommand command(node->GetId(), name, this, m_leftPane, scene);
        // Execute hands back the command that undoes the rename, and this code owns it. It goes to
        // the undo manager if there is one and is deleted otherwise; deleting null does nothing,
        // which covers a command without a reverse.
        UT_Command* reverse = command.Execute();
        if (reverse && m_animationSet && m_animationSet->GetUndoRedoManager())
            m_animationSet->GetUndoRedoManager()->AddUndo(reverse, UT_String(Tr("Rename")));
        else
            delete reverse;
        SortByName();
        return;
    }
    AS_DrawingLevelObj* level = element.GetDrawingLevel();
    if (element.GetDrawingId() == -1 || !level)
        return;
    if (!ValidateCVNName(typed)) {
        RenameError("Invalid character : \\ / : * ? lt; > \" | .\n[E1159]");
        OnContextRename();
        return;
    }
    // Finding the drawing itself is no conflict, so only a drawing with another id stops the
    // rename.
    AS_DopeSheetDrawingObj* same = level->GetDrawing(typed);
    if (same && same->GetDrawingId() != element.GetDrawingId()) {
        UT_InfoMessage(UT_FormatMessage(
            UT_String(Tr("Cannot rename drawing %S. A drawing with the same name already exists. Specify a "
                         "different name.\n[E1160]")),
            typed));
        return;
    }
    if (!m_animationSet || !m_animationSet->GetUndoRedoManager())
        return;
    CDopeSheetObj* current = m_animationSet->GetCurrentDopeSheet();
    DC_RenameDrawingCommand command(m_animationSet, true, element.GetSceneId(), level->GetLevelId(),
                                    element.GetDrawingId(), typed, AS_GlobalCellIteratorObservable::GetInstance(),
                                    current ? current->GetId() : -1);
    // The command lives on this stack frame, so the manager must be done with it on return and
    // must not keep it. ExecuteBorrowed is the call for that, in contrast to the AddUndo above,
    // which is given a heap object.
    m_animationSet->GetUndoRedoManager()->ExecuteBorrowed(command, UT_String(Tr("Rename Drawing")));
}

// Selecting an entry does not load it into the preview, only a double click does. Losing the
// selection clears the preview, and an open property dialog is refilled for the new entry.
void QV_RightListCtrl::OnSelectionChanged(UI_MultipleListViewItem* io_item)
{
    if (!io_item && m_previewCtrl)
        m_previewCtrl->ClearSelection();
    if (io_item && m_propertyDialog && m_propertyDialog->IsVisible())
        OnQvContextProperties();
}

void QV_RightListCtrl::OnDoubleClicked(UI_MultipleListViewItem* io_item)
{
    if (auto* item = dynamic_cast<QV_RightListCtrlItem*>(io_item); item && m_previewCtrl)
        m_previewCtrl->SelectItem(item->GetItemId());
}

void QV_RightListCtrl::OnContextMenuRequested(UI_MultipleListViewItem*, const QPoint& i_point, int)
{
    if (m_noContextMenu || !m_contextMenu)
        return;
    setFocus(Qt::OtherFocusReason);
    m_contextMenu->exec(i_point);
}

// Entering large icon mode starts drawing at once. Leaving it stops the timer but keeps the
// counters of the run, so coming back continues with the same total, unless GenerateThumbnails was
// emitted in between and reset them.
void QV_RightListCtrl::OnModeChanged()
{
    ConnectDropReceiver();
    if (mode() == LargeIconMode)
        emit GenerateThumbnails();
    else
        m_thumbnailTimer.stop();
}

void QV_RightListCtrl::OnViewLargeIcon()
{
    if (mode() != LargeIconMode)
        setMode(LargeIconMode);
}

void QV_RightListCtrl::OnUpdateViewLargeIcon(GUT_CmdUI* pCmdUI)
{
    if (!pCmdUI)
        return;
    pCmdUI->SetEnabled(true);
    pCmdUI->SetCheck(mode() == LargeIconMode, true);
}

void QV_RightListCtrl::OnViewList()
{
    if (mode() != ListMode)
        setMode(ListMode);
}

void QV_RightListCtrl::OnUpdateViewList(GUT_CmdUI* pCmdUI)
{
    if (!pCmdUI)
        return;
    pCmdUI->SetEnabled(true);
    pCmdUI->SetCheck(mode() == ListMode, true);
}

// Details are offered for nodes only: SetItemText fills just the name column for a drawing.
void QV_RightListCtrl::OnViewDetails()
{
    if (CurrentElement().GetNode() && mode() != DetailsMode)
        setMode(DetailsMode);
}

void QV_RightListCtrl::OnUpdateViewDetails(GUT_CmdUI* pCmdUI)
{
    if (!pCmdUI)
        return;
    pCmdUI->SetEnabled(CurrentElement().GetNode() != nullptr);
    pCmdUI->SetCheck(mode() == DetailsMode, true);
}

// A locked library is reloaded from its root by the left pane; in all other cases only the entries
// here are rebuilt, with the preview restored.
void QV_RightListCtrl::OnRefresh()
{
    const QV_ItemElem& current = CurrentElement();
    if (m_leftPane && current.GetNode() && current.GetNode()->IsLocked())
        m_leftPane->ReloadRoot();
    else
        RefreshAllItem(true);
}

void QV_RightListCtrl::OnUpdateRefresh(GUT_CmdUI* pCmdUI)
{
    if (!pCmdUI)
        return;
    pCmdUI->SetText(UT_String(Tr("Refresh")));
    pCmdUI->SetEnabled(true);
}

void QV_RightListCtrl::resizeEvent(QResizeEvent* event)
{
    UI_MultipleListView::resizeEvent(event);
    if (!m_companionWidget || !m_companionWidget->parentWidget())
        return;
    // Centres the companion at the lower edge: a list of 400 by 300 and a companion of 100 by 40
    // give the point 150, 260. The detour over global coordinates is needed because the companion
    // may have another parent, and raise() keeps it above its siblings.
    const QPoint local(int(width() * 0.5 - m_companionWidget->width() * 0.5), height() - m_companionWidget->height());
    m_companionWidget->move(m_companionWidget->parentWidget()->mapFromGlobal(mapToGlobal(local)));
    m_companionWidget->raise();
}

// Thumbnails.

QColor QV_RightListCtrl::Background() const
{
    QColor colour = palette().color(QPalette::Base);
    colour.setAlpha(255);
    return colour;
}

// Creates the canvas anew at its present size, giving the next thumbnail a fresh image. Pictures
// taken from it earlier are deep copies and are not affected.
void QV_RightListCtrl::RecreateThumbnailCanvas()
{
    const unsigned width = m_thumbnailCanvas.GetImage() ? unsigned(m_thumbnailCanvas.GetImage()->width()) : 80;
    const unsigned height = m_thumbnailCanvas.GetImage() ? unsigned(m_thumbnailCanvas.GetImage()->height()) : 80;
    m_thumbnailCanvas.Create(width, height, 32);
}

// Works out the template's file and the picture file that goes with it. A file node without a save
// path or with a pending rename, and another node whose file is only a folder, get their path from
// the library root and the node's name. False means there is no usable path, and GetItemPixmaps
// then stores nothing.
bool QV_RightListCtrl::ThumbnailFiles(QV_TemplateNode* node, PL_FileSpec& templateFile, PL_FileSpec& pngFile) const
{
    auto* file = dynamic_cast<QV_FileNode*>(node);
    // Without a file name the node's file is its library's folder.
    const bool unnamed = file && file->GetSavePath().empty();
    templateFile = node->GetFileName();
    if (unnamed || (file && file->IsRename()) || (!file && templateFile.IsFolder())) {
        QV_CatalogRootNode* root = node->GetRoot();
        if (!root)
            return false;
        templateFile = root->GetSavePath(node->GetName());
    }
    if (!templateFile.IsValid())
        return false;
    pngFile = QV_ThumbnailFileOf(templateFile);
    return pngFile.IsValid();
}

QPixmap QV_RightListCtrl::LoadThumbnailFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > kThumbnailFileLimit)
        return QPixmap();
    QImageReader reader(path, "PNG");
    // The reader takes the size from the file's header, so an oversized picture is refused before
    // its pixels are decoded. 1024 by 1024 still passes, while 1025 in either direction does not.
    const QSize size = reader.size();
    // A thumbnail is small: anything else beside a template is not one.
    if (!size.isValid() || size.width() > 1024 || size.height() > 1024)
        return QPixmap();
    QImage image;
    if (!reader.read(&image))
        return QPixmap();
    return QPixmap::fromImage(image);
}

// True means only that the file may exist, so LoadThumbnailFile still checks; false spares that
// check. During a listing, "/lib/a.png" looks for "a.png" in the names of "/lib", which are read
// once and then reused. Outside a listing the answer is true, so the disk is asked directly.
bool QV_RightListCtrl::MayBeFile(const QString& path)
{
    if (!m_listingFolders)
        return true;
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return true;
    const QString folder = path.left(slash);
    auto files = m_folderFiles.find(folder);
    if (files == m_folderFiles.end()) {
        const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
        files = m_folderFiles.insert(folder, QSet<QString>(names.begin(), names.end()));
    }
    return files->contains(path.mid(slash + 1));
}

// Looks for a template's picture in order of cost: the file beside the template, Qt's pixmap
// cache, then a new rendering. With cacheOnly set, the last step is skipped and a null picture
// tells the caller to use an icon for now.
QPixmap QV_RightListCtrl::GetItemPixmaps(QV_TemplateNode* node, bool cacheOnly)
{
    PL_FileSpec templateFile;
    PL_FileSpec pngFile;
    if (!node)
        return QPixmap();
    if (!ThumbnailFiles(node, templateFile, pngFile)) {
        // A template whose library has no folder yet (the global library
        // before its first save) is drawn from what it holds, kept nowhere.
        if (cacheOnly || !RenderTemplateThumbnail(node, true) || !m_thumbnailCanvas.GetImage())
            return QPixmap();
        const QPixmap picture = QPixmap::fromImage(m_thumbnailCanvas.GetImage()->copy());
        RecreateThumbnailCanvas();
        return picture;
    }
    const QString key = pngFile.GetFilePath().ToQString();
    auto* file = dynamic_cast<QV_FileNode*>(node);
    // A node without save path ignores a file beside it: not read at all.
    if (UT_Config<GUT_ConfigGUI>::GetBool(GUT_ConfigGUI::eTemplateItemPictures2, true) && file &&
        !file->GetSavePath().empty()) {
        QPixmap loaded = MayBeFile(key) ? LoadThumbnailFile(key) : QPixmap();
        if (!loaded.isNull()) {
            long changed = 0;
            long modified = 0;
            QV_CatalogRootNode* root = node->GetRoot();
            // The file counts as fresh if it is no older than the template: picture time 200
            // against template time 150 is used, 100 against 150 is not. In a locked library it is
            // used whatever its age. A stale file is drawn again and overwritten at once, even
            // with cacheOnly; if that fails, the cache is tried next.
            const bool fresh = pngFile.GetFileTime(changed, modified) == 0 && modified >= file->GetModifTime();
            if ((root && root->IsLocked()) || fresh)
                return loaded;
            if (RenderTemplateThumbnail(node, true) && templateFile.TestAccess(false) == 0 &&
                m_thumbnailCanvas.GetImage()) {
                const QPixmap picture = QPixmap::fromImage(m_thumbnailCanvas.GetImage()->copy());
                SaveTemplateThumbnailOndisk(node, pngFile, picture, true);
                return picture;
            }
        }
    }
    QPixmap cached;
    if (QPixmapCache::find(key, &cached) && !cached.isNull())
        return cached;
    if (cacheOnly || !RenderTemplateThumbnail(node, true) || !m_thumbnailCanvas.GetImage())
        return QPixmap();
    const QPixmap picture = QPixmap::fromImage(m_thumbnailCanvas.GetImage()->copy());
    // Saving refuses to replace an existing file here. The picture goes into the pixmap cache only
    // if it was not saved, under the path of the picture file as key. Either way the canvas is
    // recreated, by the save routine or below.
    if (UT_Config<GUT_ConfigGUI>::GetBool(GUT_ConfigGUI::eTemplateItemPictures, true) &&
        templateFile.TestAccess(false) == 0 && SaveTemplateThumbnailOndisk(node, pngFile, picture, false))
        return picture;
    if (!key.isEmpty())
        QPixmapCache::insert(key, picture);
    RecreateThumbnailCanvas();
    return picture;
}

bool QV_RightListCtrl::SaveTemplateThumbnailOndisk(QV_TemplateNode* node, const PL_FileSpec& pngFile,
                                                   const QPixmap& picture, bool overwrite)
{
    if (!overwrite && pngFile.TestAccess(false) == 0)
        return false;
    if (auto* file = dynamic_cast<QV_FileNode*>(node))
        file->SetThumbnailSavePath(pngFile.GetFilePath());
    picture.save(pngFile.GetFilePath().ToQString(), "PNG", -1);
    RecreateThumbnailCanvas();
    return true;
}

// Draws a template into the shared canvas, from where the caller has to copy it. Unless forced, it
// works in large icon mode only, the one mode for which the drawing slot generates pictures. The
// media object is the template's own if it has one; otherwise a temporary one is made, which needs
// an animation set and lives until the rendering returns.
bool QV_RightListCtrl::RenderTemplateThumbnail(QV_TemplateNode* node, bool force)
{
    if (!node || (!force && mode() != LargeIconMode))
        return false;
    AS_MediaObj* media = nullptr;
    std::unique_ptr<AS_MediaObj> temporary;
    if (auto* content = dynamic_cast<QV_QuorvaneTemplate*>(node))
        media = content->GetMediaObj(false, false);
    if (!media) {
        if (!m_animationSet)
            return false;
        temporary.reset(AS_MediaManager::CreateMediaObjPtr(*node, 0));
        media = temporary.get();
    }
    const QColor colour = Background();
    m_thumbnailRenderer.FreeTextureMemory();
    return VS_RenderUtil::RenderMediaAsSceneOrDrawing(
        &m_thumbnailCanvas, VS_RGBA(uint8_t(colour.red()), uint8_t(colour.green()), uint8_t(colour.blue()), 255),
        &m_thumbnailRenderer, m_frameRenderer, media, 0, GuiBool(GUT_ConfigGUI::eBool47), true);
}

bool QV_RightListCtrl::RenderDrawingThumbnail(AS_DopeSheetDrawingObj* drawing, CDopeSheetObj* scene, bool force)
{
    if ((!force && mode() != LargeIconMode) || !drawing || !drawing->GetDrawingObj())
        return false;
    const QColor colour = Background();
    m_thumbnailRenderer.FreeTextureMemory();
    VS_RenderUtil::RenderDrawing(drawing, scene, &m_thumbnailCanvas,
                                 VS_RGBA(uint8_t(colour.red()), uint8_t(colour.green()), uint8_t(colour.blue()), 255),
                                 &m_thumbnailRenderer, true, true);
    return true;
}

// Gives the entry its small and large picture by file type. In the first pass, made from the
// entry's constructor, a template takes what GetItemPixmaps has at hand and a drawing gets the
// error icon as a placeholder. Templates that got a picture are marked done, so the timer run
// skips them; the rest are visited again by OnGenerateThumbnails.
void QV_RightListCtrl::SetItemPixmaps(QV_RightListCtrlItem* item, bool firstPass)
{
    if (!item)
        return;
    const QV_ItemElem& element = m_itemCol.At(item->GetItemId());
    // The deep copy matters: the canvas image is drawn over by the next thumbnail.
    auto canvasPicture = [this]() {
        QPixmap picture = m_thumbnailCanvas.GetImage() ? QPixmap::fromImage(m_thumbnailCanvas.GetImage()->copy())
                                                       : QPixmap();
        return picture;
    };
    if (QV_Node* node = NodeOf(item)) {
        auto* leaf = dynamic_cast<QV_TemplateNode*>(node);
        switch (node->GetFileType()) {
        case QV_Node::eImageFileNode:
            if (leaf && RenderTemplateThumbnail(leaf, false))
                item->setPixmaps(m_smallBitmapIcon, canvasPicture());
            else
                item->setPixmaps(m_smallBitmapIcon, m_largeErrorIcon);
            return;
        case QV_Node::eTemplateNode: {
            const QPixmap picture = leaf ? GetItemPixmaps(leaf, firstPass) : QPixmap();
            if (!picture.isNull()) {
                item->setPixmaps(m_smallTemplateIcon, picture);
                item->m_thumbnailDone = true;
            } else {
                item->setPixmaps(m_smallTemplateIcon, m_largeErrorIcon);
            }
            return;
        }
        case QV_Node::eSoundFileNode: item->setPixmaps(m_smallSoundIcon, m_largeSoundIcon); return;
        case QV_Node::eMovieFileNode: item->setPixmaps(m_smallMovieIcon, m_largeMovieIcon); return;
        default: item->setPixmaps(m_smallErrorIcon, m_largeErrorIcon); return;
        }
    }
    if (element.GetDrawingId() == -1)
        return;
    AS_DopeSheetDrawingObj* drawing = element.GetDrawingObj();
    if (!drawing)
        return;
    if (RenderDrawingThumbnail(drawing, element.GetDopeSheet(), false) && !firstPass)
        item->setPixmaps(m_smallDrawingIcon, canvasPicture());
    else
        item->setPixmaps(m_smallDrawingIcon, m_largeErrorIcon);
}

bool QV_RightListCtrl::IsThumbnailGenerationNeeded(QV_RightListCtrlItem* pItem, bool)
{
    return IsThumbnailGenerationNeeded(pItem);
}

bool QV_RightListCtrl::IsThumbnailGenerationNeeded(QV_RightListCtrlItem* pItem)
{
    return pItem && !pItem->m_thumbnailDone;
}

// Draws one missing thumbnail per call and restarts the timer, so the interface stays responsive
// between entries. When no entry is left, or the mode is no longer large icons, it falls through
// to the end, which stops the timer and resets the run.
void QV_RightListCtrl::OnGenerateThumbnails()
{
    CVNAppCommandInterface* app = CVNAppCommandInterface::_instance;
    if (mode() == LargeIconMode) {
        // The total is counted only when a run starts. With five rows of which two still need a
        // picture it is 2, while m_thumbnailPosition holds a row index and not a count.
        if (!m_generatingThumbnails) {
            for (int i = 0; i < count(); ++i)
                if (IsThumbnailGenerationNeeded(GetRow(std::size_t(i))))
                    ++m_thumbnailTotal;
            if (m_thumbnailTotal == 0)
                return;
        }
        m_generatingThumbnails = true;
        for (int i = 0; i < count(); ++i) {
            QV_RightListCtrlItem* item = GetRow(std::size_t(i));
            if (!IsThumbnailGenerationNeeded(item))
                continue;
            SetItemPixmaps(item, false);
            // Marked done even if only the error icon could be set; otherwise the same entry would
            // be tried on each tick and the rows after it would never be reached.
            item->m_thumbnailDone = true;
            m_thumbnailPosition = i;
            if (app) {
                app->RefreshStatusBar();
                app->RefreshAllEditors(nullptr);
            }
            m_thumbnailTimer.start(100);
            return;
        }
    }
    m_thumbnailTimer.stop();
    m_thumbnailTotal = 0;
    m_thumbnailPosition = 0;
    m_generatingThumbnails = false;
    if (app) {
        app->RefreshStatusBar();
        app->RefreshAllEditors(nullptr);
    }
}

// The cache is keyed by the path of the picture file, so that path is rebuilt from the library
// folder and the node's name. Nothing is removed when the node has no library or the library has
// no folder.
void QV_RightListCtrl::RemoveFromPixmapCache(QV_Node* node)
{
    QV_CatalogRootNode* root = node ? node->GetRoot() : nullptr;
    PL_FileSpec folder;
    if (!root || !root->GetTemplateFolder(folder) || folder.Add(node->GetName()) != 0)
        return;
    QPixmapCache::remove(QV_ThumbnailFileOf(folder).GetFilePath().ToQString());
}

void QV_RightListCtrl::CleanCatalogPixmapCache()
{
    for (int i = 0; i < count(); ++i)
        if (QV_Node* node = NodeOf(GetRow(std::size_t(i))); node && node->GetRoot())
            RemoveFromPixmapCache(node);
}

// The sound preview.

void QV_RightListCtrl::PlaySoundFromTemplate(QV_TemplateNode* node)
{
    // Only one preview sound exists at a time, so the earlier one is stopped before anything else
    // is checked; a call that fails later still ends it.
    StopPlayingSoundFromTemplate();
    SE_SoundPlayerManagerAbstract* players = SE_SoundPlayerManagerAbstract::m_impl;
    SE_SoundBufferFactoryAbstract* factory = SE_SoundBufferFactoryAbstract::m_impl;
    if (!node || !players || !factory)
        return;
    AS_MediaObj* media = nullptr;
    std::unique_ptr<AS_MediaObj> temporary;
    if (auto* content = dynamic_cast<QV_QuorvaneTemplate*>(node))
        media = content->GetMediaObj(false, false);
    if (!media) {
        if (!m_animationSet)
            return;
        temporary.reset(AS_MediaManager::CreateMediaObjPtr(*node, 0));
        media = temporary.get();
    }
    AS_CellIterator cells;
    if (!media->GetCellIterator(cells) || !cells.GetCompositionOrder())
        return;
    AS_SPCompositionOrder* order = cells.GetCompositionOrder();
    // Only media with exactly one visible level is played, and that level must be a sound level
    // with a cell at the top frame.
    if (order->GetVisibleSize(AS_COVisIdx::eGroup1) != 1)
        return;
    auto* level = dynamic_cast<AS_SoundLevel*>(order->GetLevelPtr(0u));
    const int top = cells.GetTopFrame();
    AS_DopeSheetSoundCell* cell = level ? level->GetSoundCellAt(top) : nullptr;
    SE_SoundBufferIntrf* buffer = cell ? cell->GetSoundBuffer() : nullptr;
    SE_SoundBufferDesc description;
    if (!buffer || !cell->GetProperties(&description))
        return;
    // The player is given a plain pointer to this buffer, so the member has to hold it until
    // playback has been stopped.
    m_previewSound.reset(factory->Create(cell->GetSoundData(), description));
    if (!m_previewSound)
        return;
    const int rate = AS_SoundLevel::GetFrameRate();
    const long start = cell->GetStartFrame();
    const int bottom = cells.GetBottomFrame();
    // The end is counted from the start of the sound cell, and a range of a single frame passes
    // -1. With start 4, top 10, bottom 20 and rate 24, the end is 16 and the offset is 6 / 24 =
    // 0.25 seconds; the casts to float keep that division from giving 0.
    const int end = bottom == top ? -1 : int(bottom - start);
    players->PlayerStart(m_previewSound.get(), end, rate, float(top - start) / float(rate));
}

// Playback is stopped before the buffer is released, because the player still refers to it. The
// stop applies to all players, not just to the one started here.
void QV_RightListCtrl::StopPlayingSoundFromTemplate()
{
    if (!m_previewSound)
        return;
    if (SE_SoundPlayerManagerAbstract::m_impl)
        SE_SoundPlayerManagerAbstract::m_impl->PlayerStopAll();
    m_previewSound.reset();
}

// Gives false without a preview buffer or player manager. The buffer stays after a sound has run
// out, so its presence alone does not mean that it is playing.
bool QV_RightListCtrl::IsSoundFromTemplatePlaying() const
{
    return m_previewSound && SE_SoundPlayerManagerAbstract::m_impl &&
           SE_SoundPlayerManagerAbstract::m_impl->PlayerIsPlaying(m_previewSound.get());
}
