/*
 * Shows template libraries as a strip of cover buttons, keeps one selected and tells the right
 * pane which one it is. Each button holds the id of an entry in a collection owned elsewhere, and
 * the entry points back to its button, so the two are added and removed together. Choosing a
 * button goes through setSelected, which places the strip, updates the counter and refreshes the
 * right pane. Commands and cover pictures reach a library's node through a check that it is still
 * open. Picture files are cached by library address, so the cache follows the adding and removing
 * of libraries.
 */
#include "GUI/Templates/QV_CategoriesSelector.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"

#include "GUI/Templates/QV_RightListCtrl.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/Commands/GUT_ActionTarget.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "Service/DragDrop/DD_DragFileDescriptor.h"
#include "Service/DragDrop/DD_DragMessage.h"
#include "Service/DragDrop/Qt/DD_QtComponent.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_MediaManager.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Templates/QV_CatalogRootNode.h"
#include "Service/Templates/QV_NewNodeCommand.h"
#include "Service/Templates/QV_TemplateNodes.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_FormatMessage.h"
#include "Service/UtilitiesSrv/UT_SkinsManager.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDebug>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

const QV_LibraryCommands::Codes kSelectorCodes{"E1139", "E1140", "E1137", "E1138"};

// Looks the text up in the QObject context, not in one named after the selector, so translations
// have to be stored there.
QString SelectorTr(const char* text)
{
    return QCoreApplication::translate("QObject", text);
}

bool SelectorBool(GUT_ConfigGUI::BoolConfig_t key)
{
    return UT_Config<GUT_ConfigGUI>::GetBool(key, true);
}

// GUI entry 53 also switches the libraries' recorded covers.
bool CoversKept()
{
    return UT_Config<GUT_ConfigGUI>::GetBool(GUT_ConfigGUI::eDeepFrameCopy, false);
}

// Takes a plain int because MergeThumbnail addresses its frame entries by number.
int SelectorInt(int key)
{
    return UT_Config<GUT_ConfigGUI>::GetInt(GUT_ConfigGUI::IntConfig_t(key), 0);
}

QString SelectorString(GUT_ConfigGUI::StringConfig_t key)
{
    return UT_Config<GUT_ConfigGUI>::GetString(key).ToQString();
}

bool SelectorFramed()
{
    return SelectorBool(GUT_ConfigGUI::eBool41);
}

// Read once per skin file: every button reset asks for its placeholder.
QPixmap SelectorSkin(const char* name)
{
    // Keyed by what the skin lookup depends on, so that no file is probed
    // once a picture is known.
    static std::map<QString, QPixmap> s_read;
    UT_SkinsManager* skins = UT_SkinsManager::GetInstance();
    // The separator keeps neighbouring parts apart: without it, skin "ab" with language "c" and
    // skin "a" with language "bc" would share one key and so one picture.
    const QString key = UT_SkinsManager::StylesFolder() + QLatin1Char('|') + skins->CurrentSkin().name
                        + QLatin1Char('|') + skins->CurrentLang() + QLatin1Char('|')
                        + UT_Config<UT_ConfigCore>::GetString(UT_ConfigCore::eDefaultSkin).ToQString()
                        + QLatin1Char('|') + QLatin1String(name);
    const auto known = s_read.find(key);
    if (known != s_read.end())
        return known->second;
    // A missing picture is remembered too: it stays missing for this skin.
    return s_read.emplace(key, QPixmap::fromImage(skins->LoadImage(QString::fromLatin1(name)))).first->second;
}

// The node of an entry while the library it belongs to is open: a root by
// address among the manager's roots, anything else by its id.
QV_Node* SelectorLiveNode(const QV_ItemElem& entry, CAnimationSetObj* project)
{
    QV_Node* node = entry.GetNode();
    if (!node)
        return nullptr;
    QV_TemplateMgr* manager = QV_TemplateMgr::GetInstance();
    // Roots are matched by address alone, so this loop does not read through the stored pointer,
    // which may belong to a library closed since. It relies on the root types from general to
    // advanced motion being consecutive values.
    for (int type = QV_TemplateMgr::eGeneralTemplates; type <= QV_TemplateMgr::eAdvancedMotionTemplates; ++type)
        for (QV_CatalogRootNode* root : manager->GetRoots(QV_TemplateMgr::CatalogRootType(type)))
            if (root == node)
                return node;
    // Finding the id is not enough: the node found must also have the stored address. After a
    // reload the same id can lead to a new object, and the old entry then yields null.
    AS_MediaManager* media = project ? project->GetMediaManager() : AS_MediaManager::GetInstance();
    return media && media->FindTemplateNode(entry.GetGuid()) == node ? node : nullptr;
}

} // namespace

// --- buttons ----------------------------------------------------------------------------

QV_CategoriesSelectorItem::QV_CategoriesSelectorItem(QV_ItemId id, const QV_TemplateMgr::CatalogRootType& type,
                                                     QV_CategoriesSelector* selector)
    : QAbstractButton(selector)
    , m_itemId(id)
    , m_selector(selector)
    , m_rootType(type)
{
    // A framed button starts with the placeholder and its size, so it takes up room before a cover
    // is known. Unframed, it has no picture until setPixmap supplies one.
    if (SelectorFramed()) {
        m_pixmap = Placeholder(type);
        if (!m_pixmap.isNull())
            resize(m_pixmap.size());
    }
    AddSupportedObject(*DD_DragTemplateFileDescriptor::s_pObjectType);
    ConnectTo(DD_QtComponent(this));
}

QV_CategoriesSelectorItem::~QV_CategoriesSelectorItem() = default;

// Null when frames are switched off, which callers must expect. Sound libraries have a placeholder
// of their own.
QPixmap QV_CategoriesSelectorItem::Placeholder(QV_TemplateMgr::CatalogRootType type)
{
    if (!SelectorFramed())
        return QPixmap();
    return SelectorSkin(type == QV_TemplateMgr::eSoundTemplates ? "templateBrowser/emptySoundCatalog.png"
                                                        : "templateBrowser/emptyCatalog.png");
}

void QV_CategoriesSelectorItem::setPixmap(const QPixmap& picture)
{
    // A null picture changes nothing: the button keeps what it shows, and m_hasThumbnail is not
    // set, so a later UpdateThumbnailof still tries to find a cover.
    if (picture.isNull())
        return;
    m_pixmap = picture;
    m_hasThumbnail = true;
    resize(picture.size());
    update();
}

void QV_CategoriesSelectorItem::ResetThumbnail()
{
    if (SelectorFramed()) {
        m_pixmap = Placeholder(m_rootType);
        if (!m_pixmap.isNull())
            resize(m_pixmap.size());
    }
    // Clearing the flag is what allows a new cover, since UpdateThumbnailof returns at once for a
    // button that has one. Unframed, the old picture stays until it is replaced.
    m_hasThumbnail = false;
    update();
}

DD_DropMode QV_CategoriesSelectorItem::DragEnter(const DD_DragMessage& message, const DD_DragObjectDescriptor&)
{
    // One preview per drag: the repeated calls of a drag answer alike.
    if (!(message.id == m_dragTemplateId)) {
        // The id is noted even when no preview can be made, so a refused template is not tried
        // again on each move. DropObject later reads the template from here.
        m_dragTemplateId = message.id;
        m_previewShown = m_selector->UpdateThumbnailWith(this, message.id);
    }
    DD_DropMode mode = DD_DropMode::DrawingTimingOnly();
    // A drop is offered just when the preview succeeded, which rules out a locked library and a
    // template that is not a direct child of this one. Move is refused in either case.
    mode.SetDrop(DD_DropMode::eCopy, m_previewShown);
    mode.SetDrop(DD_DropMode::eMove, false);
    return mode;
}

DD_DropMode QV_CategoriesSelectorItem::DragOver(const DD_DragMessage& message, const DD_DragObjectDescriptor& descriptor)
{
    return DragEnter(message, descriptor);
}

void QV_CategoriesSelectorItem::DragLeave()
{
    // Forgetting the id lets the same drag build its preview again when it comes back to this
    // button.
    m_dragTemplateId = UT_Id();
    if (m_previewShown) {
        // The reset has to come first: while the preview still counts as a thumbnail,
        // UpdateThumbnailof would do nothing and the preview would stay.
        ResetThumbnail();
        m_selector->UpdateThumbnailof(this);
    }
    m_previewShown = false;
}

bool QV_CategoriesSelectorItem::DropObject(const DD_DropMode&, DD_DragObject&)
{
    // Only the cover changes; the library's content never does.
    m_selector->ResetThumbnailWith(this, m_dragTemplateId);
    // Cleared without ResetThumbnail, unlike in DragLeave, so the previewed picture remains as the
    // cover. The id is cleared after the call above has used it.
    m_previewShown = false;
    m_dragTemplateId = UT_Id();
    return true;
}

void QV_CategoriesSelectorItem::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    double scale = m_scale;
    double opacity = m_opacity;
    // Hover and press add up: a button at scale 1.0 is drawn at 0.96 under the pointer and at 0.92
    // while it is also held down. Either one overrides the fading set by ScrollTo.
    if (m_hovered) {
        scale -= 0.04;
        opacity = 1.0;
    }
    if (m_pressed) {
        scale -= 0.04;
        opacity = 1.0;
    }
    painter.scale(scale, scale);
    painter.setOpacity(opacity);
    const int x = int((width() - width() * scale) * 0.5);
    const int y = int((height() - height() * scale) * 0.5);
    painter.drawPixmap(x, y, m_pixmap);
}

void QV_CategoriesSelectorItem::mousePressEvent(QMouseEvent* event)
{
    m_pressed = true;
    QAbstractButton::mousePressEvent(event);
}

void QV_CategoriesSelectorItem::mouseReleaseEvent(QMouseEvent* event)
{
    m_pressed = false;
    QAbstractButton::mouseReleaseEvent(event);
}

void QV_CategoriesSelectorItem::enterEvent(QEvent* event)
{
    m_hovered = true;
    QAbstractButton::enterEvent(event);
}

void QV_CategoriesSelectorItem::leaveEvent(QEvent* event)
{
    m_hovered = false;
    QAbstractButton::leaveEvent(event);
}

// --- the selector ----------------------------------------------------------------------------

QV_CategoriesSelector::QV_CategoriesSelector(const int& targetCtrlNum, QV_ItemCol& collection, QWidget* parent,
                                             QString roleName)
    : QWidget(parent)
    , m_collection(collection)
    , m_roleName(std::move(roleName))
{
    QString name = QStringLiteral("Template Browser Left Tree Ctrl");
    // With categories on, target number 2 gives "Template Browser Left Tree Ctrl2", while lower
    // numbers keep the plain name. Several browsers can thus be told apart by object name.
    if (SelectorBool(GUT_ConfigGUI::eTemplateCategories) && targetCtrlNum >= 2)
        name += QString::number(targetCtrlNum);
    setObjectName(name);
    if (SelectorFramed()) {
        if (m_roleName == SelectorString(GUT_ConfigGUI::eSoundsCatalogueTitle))
            m_framePicture = SelectorSkin("templateBrowser/emptySoundCatalog.png");
        // Serves other roles and also a sound browser whose own picture could not be loaded.
        if (m_framePicture.isNull())
            m_framePicture = SelectorSkin("templateBrowser/emptyCatalog.png");
        // ScrollTo puts the buttons 5 pixels from the top, so the extra 10 leave the same margin
        // below a button as high as the frame picture: a picture 90 high gives a strip of 100.
        setFixedHeight(m_framePicture.height() + 10);
    } else {
        setFixedHeight(15);
    }
    // The context menu's commands are routed to the pane with the focus.
    setFocusPolicy(Qt::ClickFocus);
    GUT_ActionTargetList::RegisterTarget(this);
    m_selectionLabel = new QLabel(this);
    m_selectionLabel->hide();
    m_selectionLabel->setText(QStringLiteral("0 / 0"));
    CreateMenus();
}

// The collection is held by reference, so its owner must keep it alive until this destructor has
// run.
QV_CategoriesSelector::~QV_CategoriesSelector()
{
    GUT_ActionTargetList::UnregisterTarget(this);
    // The buttons go with the widget; their entries go with them.
    for (QV_CategoriesSelectorItem* item : m_items)
        m_collection.RemoveItem(item->GetItemId());
    m_items.clear();
}

void QV_CategoriesSelector::CreateMenus()
{
    // The table's commands, bound to this selector: a second browser's menu
    // acts on its own libraries.
    struct Entry
    {
        const char* id;
        const char* slot;
    };
    // A null id stands for a separator. The slots are given as text and resolved at run time, so
    // renaming one of them in the class is not caught by the compiler here.
    static const Entry entries[] = {
        {"selectPrevCatalog", SLOT(OnSelectPrev())},
        {"selectNextCatalog", SLOT(OnSelectNext())},
        {nullptr, nullptr},
        {"qvLeftContextOpenLibrary", SLOT(OnOpenLibrary())},
        {"qvLeftContextCreateLibrary", SLOT(OnNewLibrary())},
        {"qvLeftContextCreateSoundLibrary", SLOT(OnNewSoundLibrary())},
        {"qvLeftContextCloseLibrary", SLOT(OnCloseLibrary())},
        {"qvLeftContextDeleteLibrary", SLOT(OnDeleteLibrary())},
        {"qvLeftContextLock", SLOT(OnLock())},
        {"qvLeftContextReloadLibrary", SLOT(OnReload())},
        {nullptr, nullptr},
        {"qvLeftContextDelete", SLOT(OnQvLeftContextDelete())},
    };
    m_contextMenu = new QMenu(this);
    m_contextMenu->setObjectName(QStringLiteral("context"));
    for (const Entry& entry : entries) {
        if (!entry.id) {
            m_contextMenu->addSeparator();
            continue;
        }
        // An id for which no action comes back is left out of the menu, and the remaining entries
        // keep their order.
        if (GUT_Action* action = QV_LibraryCommands::BoundAction(this, this, entry.id, entry.slot))
            action->addTo(m_contextMenu);
    }
}

void QV_CategoriesSelector::contextMenuEvent(QContextMenuEvent* event)
{
    // Focus is taken before the menu opens, because exec does not return until the menu has
    // closed, and by then the chosen command has been routed.
    setFocus(Qt::OtherFocusReason);
    if (m_contextMenu)
        m_contextMenu->exec(event->globalPos());
}

// --- filling ---------------------------------------------------------------------------------

void QV_CategoriesSelector::Clear()
{
    // The selection is dropped before its button is deleted, so that setSelected cannot later
    // compare a new button with a dead address. The right pane is not told; it keeps its content
    // until the next selection.
    m_selectedItem = nullptr;
    m_libraryFiles.clear();
    for (QV_CategoriesSelectorItem* item : m_items) {
        // The id is read from the button, so the entry has to go before the button does.
        m_collection.RemoveItem(item->GetItemId());
        item->disconnect();
        delete item;
    }
    m_items.clear();
    UpdateSelectionLabel();
}

void QV_CategoriesSelector::AddRoots(QV_TemplateMgr::CatalogRootType type)
{
    for (QV_CatalogRootNode* root : QV_TemplateMgr::GetInstance()->GetRoots(type))
        AddRootCatalog(root, type, nullptr);
}

void QV_CategoriesSelector::SelectFirst()
{
    // setSelected ignores the button already selected, so calling this again after adding more
    // libraries does not refresh the right pane when the first button has stayed the same.
    if (!m_items.empty())
        setSelected(m_items.front());
}

void QV_CategoriesSelector::CreateCtrl(bool hidden)
{
    // Adds to whatever is in the strip. A caller that wants a fresh list calls Clear first, as the
    // art library does for a new project; otherwise the same libraries appear twice.
    AddRoots(hidden ? QV_TemplateMgr::eHiddenTemplates : QV_TemplateMgr::eGeneralTemplates);
    SelectFirst();
}

void QV_CategoriesSelector::CreateCtrl(const std::list<UT_String>& names)
{
    // The order follows the manager's roots, not the names passed in: roots A, B with names B, A
    // give A, B. A name listed twice adds its library twice.
    for (QV_CatalogRootNode* root : QV_TemplateMgr::GetInstance()->GetRoots(QV_TemplateMgr::eHiddenTemplates))
        for (const UT_String& name : names)
            if (name == root->GetName()) {
                qCDebug(cvnDiagnostics).noquote() << "Wanted catalogue: " << '"' + name.ToQString() + '"' << " Current catalogue: "
                                   << '"' + root->GetName().ToQString() + '"';
                AddRootCatalog(root, QV_TemplateMgr::eHiddenTemplates, nullptr);
            }
    SelectFirst();
}

void QV_CategoriesSelector::CreateCtrlForSoundTemplates()
{
    AddRoots(QV_TemplateMgr::eSoundTemplates);
    SelectFirst();
}

void QV_CategoriesSelector::CrtlSyncToRootNodes(bool hidden)
{
    CreateCtrl(hidden);
}

void QV_CategoriesSelector::CrtlSyncToSpecificRootNodes(const std::list<UT_String>& names)
{
    CreateCtrl(names);
}

void QV_CategoriesSelector::CrtlSyncToSoundTemplatesRootNodes()
{
    CreateCtrlForSoundTemplates();
}

void QV_CategoriesSelector::InsertQVItem(const QV_ItemElem& entry, const QV_TemplateMgr::CatalogRootType& type,
                                         QV_CategoriesSelectorItem* after)
{
    // The entry goes into the collection first, because the button is made with the id that Add
    // returns.
    const QV_ItemId key = m_collection.Add(entry);
    auto* item = new QV_CategoriesSelectorItem(key, type, this);
    connect(item, &QAbstractButton::clicked, this, &QV_CategoriesSelector::OnCatalogClicked);
    // A null or unknown button is not found, and the new one is appended. With A, B, C in the
    // strip and A given as after, the new button lands between A and B.
    auto at = std::find(m_items.begin(), m_items.end(), after);
    m_items.insert(at == m_items.end() ? m_items.end() : at + 1, item);
    // The link back from the entry is what GetItemFromGuid, SelectNode and RemoveQVItem use to
    // reach the button. It is set before the cover is built.
    m_collection.At(key).SetTreeItem(item);
    UpdateThumbnailof(item);
    // A child widget created after its parent is already visible stays hidden until shown. Its
    // place in the strip comes with the next ScrollTo, on a selection or a resize.
    item->show();
    UpdateSelectionLabel();
}

void QV_CategoriesSelector::AddRootCatalog(QV_CatalogRootNode* root, const QV_TemplateMgr::CatalogRootType& type,
                                           QV_CategoriesSelectorItem* after)
{
    if (!root)
        return;
    // In the lip-sync role, libraries whose full display name lacks this text get no button, and
    // the caller is not told.
    if (m_roleName == SelectorString(GUT_ConfigGUI::eLipSyncCatalogueTitle)
        && !root->GetFullDisplayName().ToQString().contains(QLatin1String("Normal Catalog")))
        return;
    // The cache is keyed by address, and a new library may be given the address of one closed
    // earlier. Erasing the entry makes its picture files be read again.
    m_libraryFiles.erase(root);
    InsertQVItem(QV_ItemElem(root), type, after);
}

void QV_CategoriesSelector::RemoveQVItem(const QV_ItemElem& entry, const QV_ItemId& id)
{
    // Taken before the button is erased, since the place cannot be found afterwards. If the second
    // of three buttons is selected and removed, the third moves to position 1 and is selected; if
    // the third is removed, position 2 no longer exists and the last one is taken.
    const int noted = SelectedPosition();
    // The button is found through the entry, so a caller that builds an entry on the spot must set
    // its tree item first.
    auto* item = dynamic_cast<QV_CategoriesSelectorItem*>(entry.GetTreeItem());
    // The cast reads the node's type, so a node named by the entry must still exist when this
    // runs. Remove the button before the library is freed.
    m_libraryFiles.erase(dynamic_cast<const QV_CatalogRootNode*>(entry.GetNode()));
    const auto at = std::find(m_items.begin(), m_items.end(), item);
    if (at != m_items.end()) {
        m_items.erase(at);
        // Without this, the selection would point at a deleted button, and a later button created
        // at the same address would pass for the selected one.
        if (m_selectedItem == item)
            m_selectedItem = nullptr;
        item->disconnect();
        delete item;
    }
    m_collection.RemoveItem(id);
    if (m_items.empty()) {
        m_selectedItem = nullptr;
        UpdateSelectionLabel();
        return;
    }
    // The button now at the noted place, else the last.
    if (noted >= 0 && std::size_t(noted) < m_items.size())
        setSelected(m_items[std::size_t(noted)]);
    else
        setSelected(m_items.back());
    UpdateSelectionLabel();
}

QV_CategoriesSelectorItem* QV_CategoriesSelector::GetItemFromGuid(const UT_Id& id) const
{
    const auto at = std::find_if(m_collection.Begin(), m_collection.End(), QV_EqualGUID(id));
    // The collection can be shared with the item list, so an entry found by id need not belong to
    // a button. The cast then gives null, as for an id that is not found.
    return at == m_collection.End() ? nullptr : dynamic_cast<QV_CategoriesSelectorItem*>(at->second.GetTreeItem());
}

QV_CategoriesSelectorItem* QV_CategoriesSelector::ItemOf(QV_CatalogRootNode* root) const
{
    for (QV_CategoriesSelectorItem* item : m_items)
        if (m_collection.At(item->GetItemId()).GetNode() == root)
            return item;
    return nullptr;
}

bool QV_CategoriesSelector::InsertQVItem(QV_Node* node, const UT_Id& parentId)
{
    QV_CategoriesSelectorItem* parent = GetItemFromGuid(parentId);
    // False when the parent has no button in this strip, so nothing is inserted for nodes deeper
    // down than the strip shows.
    if (!parent || !node)
        return false;
    InsertQVItem(QV_ItemElem(node), QV_TemplateMgr::eGeneralTemplates, parent);
    return true;
}

bool QV_CategoriesSelector::RemoveQVItem(QV_Node* node, const UT_Id& nodeId)
{
    QV_CategoriesSelectorItem* item = GetItemFromGuid(nodeId);
    if (!item)
        return false;
    // The other overload finds the button through its entry, so a temporary one is built and
    // linked to the button first.
    QV_ItemElem entry(node);
    entry.SetTreeItem(item);
    RemoveQVItem(entry, item->GetItemId());
    return true;
}

bool QV_CategoriesSelector::SetParentNameAndSort(QV_Node*, const UT_Id& nodeId)
{
    QV_CategoriesSelectorItem* item = GetItemFromGuid(nodeId);
    if (!item)
        return false;
    SetParentName(item->GetItemId());
    item->update();
    return true;
}

QV_ItemId QV_CategoriesSelector::GetSelectedItemId() const
{
    // Zero means no selection. The collection's Find uses the same value for an entry it does not
    // have, as SelectNode shows.
    return m_selectedItem ? m_selectedItem->GetItemId() : 0;
}

const QV_ItemElem& QV_CategoriesSelector::SelectedEntry() const
{
    return m_collection.At(GetSelectedItemId());
}

QV_Node* QV_CategoriesSelector::SelectedNode() const
{
    return SelectorLiveNode(SelectedEntry(), m_animationSet);
}

QV_CatalogRootNode* QV_CategoriesSelector::SelectedRoot() const
{
    return dynamic_cast<QV_CatalogRootNode*>(SelectedNode());
}

QV_CatalogRootNode* QV_CategoriesSelector::SelectedGlobalRoot() const
{
    QV_CatalogRootNode* root = SelectedRoot();
    return root && root->IsGlobal() ? root : nullptr;
}

int QV_CategoriesSelector::SelectedPosition() const
{
    const auto at = std::find(m_items.begin(), m_items.end(), m_selectedItem);
    // With nothing selected this is -1. ScrollTo, the counter and the next and previous commands
    // all handle that value.
    return m_selectedItem && at != m_items.end() ? int(at - m_items.begin()) : -1;
}

void QV_CategoriesSelector::RefreshForAdd(const UT_Id& parentId, QV_Node*)
{
    // The loop runs over a copy, so a change to m_items during these calls does not break the
    // iteration.
    for (QV_CategoriesSelectorItem* item : std::vector<QV_CategoriesSelectorItem*>(m_items))
        if (m_collection.At(item->GetItemId()).GetGuid() == parentId) {
            // Content changes can change the cover, which may come from the first template. The
            // reset is needed before the update, or the old cover would count as final. If the
            // library is already selected, setSelected returns early and the right pane is not
            // refreshed from here.
            item->ResetThumbnail();
            UpdateThumbnailof(item);
            setSelected(item);
        }
}

void QV_CategoriesSelector::RefreshForRemove(const UT_Id& parentId, const UT_Id&)
{
    RefreshForAdd(parentId, nullptr);
}

QV_Node* QV_CategoriesSelector::FindNodeInSelector(const QV_ItemCol& collection, const UT_String& path) const
{
    for (QV_CategoriesSelectorItem* item : m_items) {
        QV_CatalogNode* catalog = collection.At(item->GetItemId()).GetCatalogNode();
        if (!catalog)
            continue;
        // Find goes one catalogue deeper per call.
        QV_Node* found = catalog;
        // For a template x in catalogue A of library L, the first pass reaches A, the second
        // reaches x, and the third stops because x is no catalogue. The limit ends the search even
        // if the nesting is deeper than can be stored.
        for (int depth = 0; depth < QV_CatalogNode::kMaxStoredDepth; ++depth) {
            auto* inner = dynamic_cast<QV_CatalogNode*>(found);
            QV_Node* next = inner ? inner->Find(path) : nullptr;
            if (!next || next == found)
                break;
            found = next;
        }
        // The walk may stop halfway, for example at A when x is not there. Comparing full names
        // rejects that partial match, and the next library is tried.
        if (found && found->GetFullDisplayName() == path)
            return found;
    }
    return nullptr;
}

void QV_CategoriesSelector::SelectNode(QV_Node* node)
{
    if (!node)
        return;
    // Ancestors are selected first, from the root down, and a node without a button changes
    // nothing. Selecting template x in library L therefore leaves L selected when just L has a
    // button.
    if (auto* catalog = dynamic_cast<QV_CatalogNode*>(node); catalog && catalog->GetParent())
        SelectNode(catalog->GetParent());
    else if (auto* file = dynamic_cast<QV_FileNode*>(node); file && file->GetParent())
        SelectNode(file->GetParent());
    const QV_ItemId key = m_collection.Find(node->GetId());
    if (key == 0)
        return;
    if (auto* item = dynamic_cast<QV_CategoriesSelectorItem*>(m_collection.At(key).GetTreeItem()))
        setSelected(item);
}

void QV_CategoriesSelector::SetParentName(QV_ItemId id)
{
    const QV_ItemElem& entry = m_collection.At(id);
    QString caption = SelectorTr("Library - ");
    if (QV_Node* node = SelectorLiveNode(entry, m_animationSet)) {
        QString path = node->GetName().ToQString();
        QV_CatalogNode* parent = nullptr;
        if (auto* catalog = dynamic_cast<QV_CatalogNode*>(node))
            parent = catalog->GetParent();
        else if (auto* file = dynamic_cast<QV_FileNode*>(node))
            parent = file->GetParent();
        // Walks up to the root and puts each name in front: node x in catalogue A of library L
        // becomes "Library - L\A\x".
        for (; parent; parent = parent->GetParent())
            path = parent->GetName().ToQString() + QLatin1Char('\\') + path;
        caption += path;
    } else {
        caption += SelectorTr("Animation");
        // A level entry names a level but no single drawing; -1 marks the part that is absent. For
        // level Body in scene Scene1 the untranslated caption reads "Library - Animation : Scene1
        // : Body". Other entries get less of it, down to "Library - Animation" alone.
        const bool levelEntry = entry.GetLevelId() != -1 && entry.GetDrawingId() == -1;
        if ((levelEntry || entry.IsDopeSheet() || entry.IsMedia()) && entry.GetDopeSheet()) {
            caption += QStringLiteral(" : ") + entry.GetDopeSheet()->GetName().ToQString();
            if (levelEntry && entry.GetLevel())
                caption += QStringLiteral(" : ") + entry.GetLevel()->GetLevelName().ToQString();
        }
    }
    emit ChangeParentName(caption);
}

// --- selection -------------------------------------------------------------------------------

void QV_CategoriesSelector::setSelected(QV_CategoriesSelectorItem* item)
{
    // A button not in the strip, null included, is refused, so callers may pass the result of a
    // lookup unchecked. Refusing the current one avoids filling the right pane again for no
    // change.
    if (item == m_selectedItem || std::find(m_items.begin(), m_items.end(), item) == m_items.end())
        return;
    m_selectedItem = item;
    // The position is derived from m_selectedItem, which is why that is assigned before the strip
    // is placed and the label written.
    ScrollTo(SelectedPosition());
    UpdateSelectionLabel();
    UpdateRight();
}

void QV_CategoriesSelector::setSelectedItemNdx(int position)
{
    if (m_items.empty())
        return;
    // A negative position compares as a large one.
    const auto at = static_cast<std::size_t>(static_cast<unsigned>(position));
    // Out of range means the last button: with three libraries, position 5 selects the third, and
    // so does -1, which becomes 4294967295 as a 32-bit unsigned value.
    setSelected(at < m_items.size() ? m_items[at] : m_items.back());
}

void QV_CategoriesSelector::OnSelectNext()
{
    if (m_items.empty())
        return;
    const int at = SelectedPosition();
    // Wraps around at the end: with three buttons, position 2 leads back to the first. With none
    // selected, the position is -1 and the first is taken too.
    setSelected(at < 0 || std::size_t(at) + 1 >= m_items.size() ? m_items.front() : m_items[std::size_t(at) + 1]);
}

void QV_CategoriesSelector::OnSelectPrev()
{
    if (m_items.empty())
        return;
    // With none selected, the last, as from the first.
    const int at = SelectedPosition();
    setSelected(at <= 0 ? m_items.back() : m_items[std::size_t(at) - 1]);
}

void QV_CategoriesSelector::OnCatalogClicked(bool)
{
    // sender() names the button while the slot runs through its signal. Called directly, it gives
    // null and nothing happens.
    if (auto* item = dynamic_cast<QV_CategoriesSelectorItem*>(sender()))
        setSelected(item);
}

void QV_CategoriesSelector::UpdateSelectionLabel()
{
    // Positions count from 0 and the label from 1, so the third of eight reads "3 / 8". No
    // selection gives -1 + 1, shown as "0 / 8".
    m_selectionLabel->setText(
        UT_FormatMessage(UT_String("%i / %i"), SelectedPosition() + 1, int(m_items.size())).ToQString());
}

void QV_CategoriesSelector::UpdateRight()
{
    if (m_rightPane)
        m_rightPane->Update(GetSelectedItemId());
}

// The numbered panel commands share the range rule of setSelectedItemNdx: with two libraries, the
// third to sixth all select the second.
void QV_CategoriesSelector::OnShowTemplatesFirstPanel() { setSelectedItemNdx(0); }
void QV_CategoriesSelector::OnShowTemplatesSecondPanel() { setSelectedItemNdx(1); }
void QV_CategoriesSelector::OnShowTemplatesThirdPanel() { setSelectedItemNdx(2); }
void QV_CategoriesSelector::OnShowTemplatesFourthPanel() { setSelectedItemNdx(3); }
void QV_CategoriesSelector::OnShowTemplatesFifthPanel() { setSelectedItemNdx(4); }
void QV_CategoriesSelector::OnShowTemplatesSixthPanel() { setSelectedItemNdx(5); }

// --- update handlers -------------------------------------------------------------------------

void QV_CategoriesSelector::OnUpdateSelectNext(GUT_CmdUI* cmdUI) { cmdUI->SetEnabled(isVisible()); }
void QV_CategoriesSelector::OnUpdateSelectPrev(GUT_CmdUI* cmdUI) { cmdUI->SetEnabled(isVisible()); }
void QV_CategoriesSelector::OnUpdateNewSoundLibrary(GUT_CmdUI* cmdUI) { cmdUI->SetEnabled(isVisible()); }
void QV_CategoriesSelector::OnUpdateNewLibrary(GUT_CmdUI* cmdUI) { cmdUI->SetEnabled(isVisible()); }
void QV_CategoriesSelector::OnUpdateOpenLibrary(GUT_CmdUI* cmdUI) { cmdUI->SetEnabled(isVisible()); }

void QV_CategoriesSelector::OnUpdateDeleteLibrary(GUT_CmdUI* cmdUI)
{
    QV_CatalogRootNode* root = SelectedRoot();
    cmdUI->SetEnabled(root && !root->IsLocked() && isVisible());
}

void QV_CategoriesSelector::OnUpdateQvLeftContextDelete(GUT_CmdUI* cmdUI)
{
    QV_Node* node = SelectedNode();
    cmdUI->SetText(UT_String(SelectorTr("&Delete")));
    // A library root is excluded here, because removing a whole library is a command of its own
    // with its own enabling rule.
    cmdUI->SetEnabled(node && !node->IsLocked() && !dynamic_cast<QV_CatalogRootNode*>(node));
}

void QV_CategoriesSelector::OnUpdateQvLeftContextNewCatalog(GUT_CmdUI* cmdUI)
{
    QV_Node* node = m_selectedItem ? SelectedNode() : nullptr;
    cmdUI->SetEnabled(node && !node->IsLocked());
}

void QV_CategoriesSelector::OnQvLeftContextNewCatalog() {}

void QV_CategoriesSelector::OnUpdateLock(GUT_CmdUI* cmdUI)
{
    QV_CatalogRootNode* root = SelectedGlobalRoot();
    cmdUI->SetEnabled(root != nullptr);
    // The check mark stands for an unlocked library, so a locked one shows none.
    cmdUI->SetCheck(root && !root->IsLocked(), true);
}

void QV_CategoriesSelector::OnUpdateReload(GUT_CmdUI* cmdUI)
{
    QV_Node* node = SelectedNode();
    // Goes from the selected node up to its root, so reloading is also offered for a node inside a
    // library, while locking and closing need the root itself to be selected.
    QV_CatalogRootNode* root = node ? node->GetRoot() : nullptr;
    cmdUI->SetEnabled(root && root->IsGlobal());
}

void QV_CategoriesSelector::OnUpdateCloseLibrary(GUT_CmdUI* cmdUI)
{
    cmdUI->SetEnabled(SelectedGlobalRoot() != nullptr);
}

// --- library commands ------------------------------------------------------------------------

void QV_CategoriesSelector::AddLibraryEntry(QV_CatalogRootNode* root)
{
    AddRootCatalog(root, QV_TemplateMgr::eGeneralTemplates, nullptr);
}

void QV_CategoriesSelector::RemoveLibraryEntry(QV_CatalogRootNode* root)
{
    // Does nothing for a library without a button. Since RemoveQVItem reads the node, this has to
    // be called while the library still exists.
    if (QV_CategoriesSelectorItem* item = ItemOf(root)) {
        QV_ItemElem entry(root);
        entry.SetTreeItem(item);
        RemoveQVItem(entry, item->GetItemId());
    }
}

void QV_CategoriesSelector::OnOpenLibrary()
{
    QV_LibraryCommands::OpenLibrary(*this, kSelectorCodes);
}

void QV_CategoriesSelector::OpenTemplateLibrary()
{
    QV_LibraryCommands::OpenDefaultLibrary(*this);
}

void QV_CategoriesSelector::OnNewLibrary()
{
    CreateCatalog(QV_TemplateMgr::eGeneralTemplates);
}

void QV_CategoriesSelector::OnNewSoundLibrary()
{
    CreateCatalog(QV_TemplateMgr::eSoundTemplates);
}

void QV_CategoriesSelector::CreateCatalog(const QV_TemplateMgr::CatalogRootType& type)
{
    if (type != QV_TemplateMgr::eGeneralTemplates && type != QV_TemplateMgr::eSoundTemplates)
        return;
    QV_TemplateMgr* manager = QV_TemplateMgr::GetInstance();
    PL_FileSpec base;
    if (!manager->GetTemplateFolder(base, false) || !base.IsValid())
        return;
    // A result of 0 from TestAccess means the folder is there. It is created when it is not, and
    // if that fails nothing has been registered yet.
    if (base.TestAccess(false) != 0 && base.CreateFolder() != 0)
        return;
    // The next automatic name whose folder does not exist yet.
    UT_String name;
    PL_FileSpec folder;
    for (;;) {
        // The loop ends at the first name without a folder, so it depends on each call giving a
        // further name.
        name = QV_TemplateMgr::GetNextCatalogName(type);
        folder = base;
        if (folder.Add(name) != 0)
            return;
        if (folder.TestAccess(false) != 0)
            break;
    }
    if (folder.CreateFolder() != 0)
        return;
    // Folder and file share the automatic name: a library called Name is stored as Name/Name.qvc
    // below the template folder.
    PL_FileSpec file = folder;
    file.Add(name);
    file.AddExtension(UT_String("qvc"));
    QV_CatalogRootNode* library = manager->NewGlobalRootNode(file, file.GetName(false), type);
    if (!library)
        return;
    AddRootCatalog(library, type, nullptr);
    library->Lock(false);
    library->SetModif(true);
    // SelectNode looks the library up in the collection, so it works only after AddRootCatalog has
    // put the entry there.
    SelectNode(library);
}

void QV_CategoriesSelector::OnCloseLibrary()
{
    QV_LibraryCommands::CloseLibrary(*this, SelectedGlobalRoot());
}

void QV_CategoriesSelector::OnDeleteLibrary()
{
    // Read before the library goes. If the second of three is deleted, the button that has moved
    // to position 1 is selected; if the last is deleted, the new last one is. A refused deletion
    // leaves everything unchanged.
    const int noted = SelectedPosition();
    if (!QV_LibraryCommands::DeleteLibrary(*this, SelectedRoot()))
        return;
    if (!m_items.empty()) {
        const std::size_t at = noted < 0 ? m_items.size() : std::size_t(noted);
        setSelected(at < m_items.size() ? m_items[at] : m_items.back());
    }
    // The refresh runs once control is back in the event loop. As the selector is the timer's
    // receiver, the call is dropped if the selector has been destroyed by then.
    QTimer::singleShot(0, this, &QV_CategoriesSelector::UpdateRight);
}

void QV_CategoriesSelector::OnLock()
{
    QV_LibraryCommands::ToggleLock(*this, SelectedRoot(), kSelectorCodes);
}

QV_CatalogRootNode* QV_CategoriesSelector::ReloadLibrary()
{
    QV_Node* node = SelectedNode();
    if (!node)
        return nullptr;
    // The path is copied now because the node may not survive the reload. It is the one means of
    // finding the same place in the new tree.
    const UT_String path = node->GetFullDisplayName();
    QV_CatalogRootNode* root = node->GetRoot();
    if (!root || !root->IsGlobal())
        return nullptr;
    QV_LibraryCommands::LeaveTemplateScene(m_animationSet);
    if (root->IsSomethingModified())
        QV_LibraryCommands::ClearUndo(m_animationSet);
    // The button goes while the old root is still valid. Removing it may select a neighbour and
    // fill the right pane, so the pane is emptied after this, not before.
    RemoveLibraryEntry(root);
    if (m_rightPane)
        m_rightPane->ClearListCtrl();
    QV_CatalogRootNode* reloaded = QV_TemplateMgr::GetInstance()->ReloadRootNode(root);
    // When the reload gives nothing, the old root is put back in the strip, so the library does
    // not vanish from view.
    if (!reloaded)
        reloaded = root;
    AddRootCatalog(reloaded, QV_TemplateMgr::eGeneralTemplates, nullptr);
    QV_Node* found = reloaded;
    for (int depth = 0; depth < QV_CatalogNode::kMaxStoredDepth; ++depth) {
        auto* catalog = dynamic_cast<QV_CatalogNode*>(found);
        QV_Node* next = catalog ? catalog->Find(path) : nullptr;
        if (!next || next == found)
            break;
        found = next;
    }
    // If the path no longer exists in the reloaded library, the walk has stopped short, the names
    // differ, and the library itself is selected.
    SelectNode(found && found->GetFullDisplayName() == path ? found : reloaded);
    return reloaded;
}

void QV_CategoriesSelector::OnQvLeftContextDelete()
{
    DeleteCatalog();
}

void QV_CategoriesSelector::DeleteCatalog()
{
    QV_Node* node = SelectedNode();
    if (!node)
        return;
    if (node->IsLocked()) {
        QApplication::beep();
        return;
    }
    QV_LibraryCommands::LeaveTemplateScene(m_animationSet);
    // The command still needs a scene when this selector has no project attached, so the global
    // project is used. With no scene at all, the id is -1.
    CAnimationSetObj* project = m_animationSet ? m_animationSet : CAnimationSetObj::s_pAS;
    const AS_DopeSheetId scene =
        project && project->GetCurrentDopeSheet() ? project->GetCurrentDopeSheet()->GetId() : AS_DopeSheetId(-1);
    QV_DeleteNodeCommand command(node, m_rightPane, this, scene);
    UT_Command* reverse = command.Execute();
    // Execute returns the command that reverses the deletion. With an undo manager it goes there;
    // otherwise it is freed here and the deletion cannot be undone.
    if (reverse && m_animationSet && m_animationSet->GetUndoRedoManager())
        m_animationSet->GetUndoRedoManager()->AddUndo(reverse, UT_String(SelectorTr("&Delete")));
    else
        delete reverse;
    UpdateRight();
}

// --- pictures --------------------------------------------------------------------------------

QPixmap QV_CategoriesSelector::LibraryPicture(QV_CatalogRootNode* root, const char* fileName)
{
    PL_FileSpec folder;
    if (!root || !root->GetTemplateFolder(folder) || !folder.IsValid())
        return QPixmap();
    const QString path = folder.GetFilePath().ToQString() + QLatin1Char('/') + QLatin1String(fileName);
    return QV_RightListCtrl::LoadThumbnailFile(path);
}

const QV_CategoriesSelector::LibraryFiles& QV_CategoriesSelector::FilesOf(QV_CatalogRootNode* root) const
{
    auto known = m_libraryFiles.find(root);
    // Both files are read at the first request, and null results are kept too. A picture added to
    // the folder later is therefore seen only after the library's cache entry has been erased.
    if (known == m_libraryFiles.end())
        known =
            m_libraryFiles
                .emplace(root, LibraryFiles{LibraryPicture(root, "book.png"), LibraryPicture(root, "thumbnail.png")})
                .first;
    return known->second;
}

const QPixmap& QV_CategoriesSelector::LibraryBook(QV_CatalogRootNode* root) const
{
    return FilesOf(root).book;
}

const QPixmap& QV_CategoriesSelector::LibraryThumbnail(QV_CatalogRootNode* root) const
{
    return FilesOf(root).thumbnail;
}

QPixmap QV_CategoriesSelector::ScaleThumbnail(const QPixmap& picture)
{
    if (picture.isNull())
        return picture;
    // The width follows the height in proportion: with a configured height of 50, a picture of 200
    // by 100 becomes 100 by 50.
    return picture.scaledToHeight(SelectorInt(GUT_ConfigGUI::eInt15), Qt::FastTransformation);
}

QPixmap QV_CategoriesSelector::MergeThumbnail(const QPixmap& background, const QPixmap& picture,
                                              const QString& roleName)
{
    QPixmap result = background.copy();
    QRect frame;
    // The role decides which four numbers give x, y, width and height of the window inside the
    // background. Any other role leaves the frame empty, and the check below then returns the
    // background alone.
    if (roleName == SelectorString(GUT_ConfigGUI::eLibraryTitle) || roleName == SelectorString(GUT_ConfigGUI::eLipSyncCatalogueTitle))
        frame = QRect(SelectorInt(16), SelectorInt(17), SelectorInt(18), SelectorInt(19));
    else if (roleName == SelectorString(GUT_ConfigGUI::eSoundsCatalogueTitle))
        frame = QRect(SelectorInt(20), SelectorInt(21), SelectorInt(22), SelectorInt(23));
    // No frame of its own (the art library): the background unchanged.
    if (result.isNull() || picture.isNull() || frame.width() <= 0 || frame.height() <= 0)
        return result;
    QRect part;
    const int pw = picture.width();
    const int ph = picture.height();
    if (ph > 0 && frame.width() / frame.height() > pw / ph) {
        const int h = pw * frame.height() / frame.width();
        part = QRect(0, (ph - h) / 2, pw, h);
    } else {
        const int w = ph * frame.width() / frame.height();
        part = QRect((pw - w) / 2, 0, w, ph);
    }
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawPixmap(frame, picture, part);
    if (SelectorBool(GUT_ConfigGUI::eBool87))
        painter.drawRect(frame);
    return result;
}

QPixmap QV_CategoriesSelector::SearchForCatalogThumb(QV_CatalogRootNode* root) const
{
    if (!root)
        return QPixmap();
    // A recorded template takes precedence over the library's thumbnail file. If its picture
    // cannot be made, the result is null and the file is not tried; BuildCatalogPixamp then looks
    // for a first template.
    if (QV_Node* cover = CoversKept() ? root->GetThumbnailSource() : nullptr;
        cover && cover->GetFileType() == QV_Node::eTemplateNode) {
        auto* leaf = dynamic_cast<QV_TemplateNode*>(cover);
        return m_rightPane && leaf ? m_rightPane->GetItemPixmaps(leaf, false) : QPixmap();
    }
    return LibraryThumbnail(root);
}

QPixmap QV_CategoriesSelector::BuildCatalogPixamp(const QV_ItemElem& entry) const
{
    auto* root = dynamic_cast<QV_CatalogRootNode*>(SelectorLiveNode(entry, m_animationSet));
    if (!root)
        return QPixmap();
    QPixmap background = m_framePicture;
    if (const QPixmap& book = LibraryBook(root); !book.isNull())
        background = book;
    QPixmap cover = SearchForCatalogThumb(root);
    if (cover.isNull()) {
        const QV_CatalogNode* catalog = root;
        // Follows first children down: a library that starts with catalogue A, which starts with
        // template t, shows t. If A is empty the search ends there, even when later siblings hold
        // templates.
        while (catalog && !catalog->GetChildren().empty()) {
            QV_Node* first = catalog->GetChildren().front().get();
            const int kind = first->GetFileType();
            if (kind == QV_Node::eCatalogNode) {
                catalog = dynamic_cast<QV_CatalogNode*>(first);
                continue;
            }
            // A library that starts with a sound file gets no built cover, so its button keeps the
            // placeholder.
            if (kind == QV_Node::eSoundFileNode)
                return QPixmap();
            if (kind == QV_Node::eTemplateNode && m_rightPane)
                if (auto* leaf = dynamic_cast<QV_TemplateNode*>(first))
                    cover = m_rightPane->GetItemPixmaps(leaf, false);
            break;
        }
    }
    if (cover.isNull())
        return QPixmap();
    return SelectorFramed() ? MergeThumbnail(background, cover, m_roleName) : ScaleThumbnail(cover);
}

void QV_CategoriesSelector::UpdateThumbnailof(QV_CategoriesSelectorItem* item)
{
    // A button that has a cover is left alone, which makes repeated calls cheap. To force a
    // rebuild, call ResetThumbnail first.
    if (!item || item->HasThumbnail())
        return;
    const QPixmap picture = BuildCatalogPixamp(m_collection.At(item->GetItemId()));
    if (!picture.isNull())
        item->setPixmap(picture);
}

bool QV_CategoriesSelector::UpdateThumbnailWith(QV_CategoriesSelectorItem* item, const UT_Id& templateId)
{
    auto* root = item ? dynamic_cast<QV_CatalogRootNode*>(SelectorLiveNode(m_collection.At(item->GetItemId()), m_animationSet))
                      : nullptr;
    if (!root || root->IsLocked())
        return false;
    QPixmap background;
    if (SelectorFramed()) {
        background = LibraryBook(root);
        if (background.isNull())
            background = m_framePicture;
    }
    QV_TemplateNode* leaf = nullptr;
    // Looks at the library's direct children and no deeper, so a template from another library or
    // from an inner catalogue gives false and DragEnter refuses the drop.
    for (const auto& child : root->GetChildren())
        if (child->GetFileType() == QV_Node::eTemplateNode && child->GetId() == templateId) {
            leaf = dynamic_cast<QV_TemplateNode*>(child.get());
            break;
        }
    if (!leaf || !m_rightPane)
        return false;
    const QPixmap picture = m_rightPane->GetItemPixmaps(leaf, false);
    const QPixmap shown = SelectorFramed() ? MergeThumbnail(background, picture, m_roleName) : ScaleThumbnail(picture);
    // The picture is tested as well as the result, because MergeThumbnail returns the bare
    // background when there is no picture, and that would pass for a successful preview.
    if (picture.isNull() || shown.isNull())
        return false;
    item->setPixmap(shown);
    return true;
}

bool QV_CategoriesSelector::ResetThumbnailWith(QV_CategoriesSelectorItem* item, const UT_Id& templateId)
{
    auto* root = item ? dynamic_cast<QV_CatalogRootNode*>(SelectorLiveNode(m_collection.At(item->GetItemId()), m_animationSet))
                      : nullptr;
    if (!root || root->IsLocked())
        return false;
    for (const auto& child : root->GetChildren())
        if (child->GetId() == templateId) {
            // The choice is recorded only when covers are kept. Otherwise the dropped picture
            // lasts until this button is reset or made anew.
            if (CoversKept())
                root->SetThumbnailSource(child.get());
            // After a drop the preview already counts as the thumbnail, so this leaves it in
            // place; it fills a button that has none.
            UpdateThumbnailof(item);
            return true;
        }
    return false;
}

// --- layout ------------------------------------------------------------------------------------

void QV_CategoriesSelector::ScrollTo(int position)
{
    const int count = int(m_items.size());
    if (count == 0)
        return;
    const int width = this->width();
    const int frame = SelectorFramed() && !m_framePicture.isNull() ? m_framePicture.width() : 15;
    const int ring = SelectorInt(GUT_ConfigGUI::eInt11);
    // Up to ring buttons, the strip is a plain row with the buttons before the selection on its
    // left. Above that it becomes a ring: with 8 buttons, a ring of 5 and position 1, left is 4,
    // so 1, 2, 3, 4 run to the right and 0, 7, 6, 5 to the left.
    const int left = count > ring ? count / 2 : position;
    // With no selection in a plain row, left is -1 and becomes a huge unsigned value. The test
    // below then fails, and the buttons are not moved.
    const auto leftCount = static_cast<unsigned>(left);
    // The second remainder handles indices below zero: for 8 buttons, -1 gives -1, plus 8 is 7,
    // the last button.
    auto at = [&](int index) { return m_items[std::size_t(((index % count) + count) % count)]; };
    const int start = position < 0 || position >= count ? 0 : position;
    if (leftCount < unsigned(count)) {
        // The selected button is centred by the frame's width: a strip of 400 and a frame of 100
        // put its left edge at 150.
        int x = width / 2 - frame / 2;
        for (int k = 0; k < count - left; ++k) {
            QV_CategoriesSelectorItem* item = at(start + k);
            // Each step away from the centre fades and shrinks further: opacity 1, 0.55, 0.3025
            // and scale 1, 0.85, 0.7225.
            item->SetOpacity(std::clamp(std::pow(0.55, k), 0.0, 1.0));
            item->SetScale(std::clamp(std::pow(0.85, k), 0.0, 1.0));
            item->move(x, 5);
            // Advances by the width as drawn, not the widget's own: buttons 100 wide starting at
            // 150 stand at 150, 250 and 335.
            x += int(item->width() * item->GetScale());
            item->update();
        }
    }
    if (left >= 1) {
        int x = width / 2 - frame / 2;
        for (int k = 1; k <= left; ++k) {
            QV_CategoriesSelectorItem* item = at(start - k);
            item->SetOpacity(std::clamp(std::pow(0.55, k), 0.0, 1.0));
            item->SetScale(std::clamp(std::pow(0.85, k), 0.0, 1.0));
            // On the left, x is moved before the button is placed, since it marks the left edge.
            // From 150, a button 100 wide at scale 0.85 takes 85 plus a gap of 5 and stands at 60.
            // Starting at k = 1 leaves out the selected button, which the first loop has placed.
            x -= int(item->width() * item->GetScale() + 5);
            item->move(x, 5);
            item->update();
        }
    }
}

void QV_CategoriesSelector::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Places are computed from the strip's width, so the selection has to be centred again after
    // each change of size.
    ScrollTo(SelectedPosition());
}
