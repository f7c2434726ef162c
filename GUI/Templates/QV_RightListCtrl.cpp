#include "GUI/Templates/QV_RightListCtrl.h"

#include "Service/DragDrop/DD_DragFileDescriptor.h"
#include "Service/DragDrop/DD_DragObject.h"
#include "Service/DragDrop/Qt/DD_DragSource.h"
#include "Service/DragDrop/Qt/DD_DropReceiver.h"
#include "Service/DragDrop/Qt/DD_QtDragSource.h"
#include "Service/Scene/AS_MediaManager.h"
#include "Service/Templates/QV_CatalogNode.h"

QV_RightListCtrlItem::QV_RightListCtrlItem(UI_MultipleListView* view, const QV_Node& node)
    : UI_MultipleListViewItem(view)
    , m_id(node.GetId())
{
    setText(0, node.GetName().ToQString());
    setDragEnabled(true);
}

QV_RightListCtrlItem::~QV_RightListCtrlItem() = default;

namespace {

QV_Node* FindNode(const UT_Id& id)
{
    AS_MediaManager* media = AS_MediaManager::GetInstance();
    return media ? media->FindTemplateNode(id) : nullptr;
}

} // namespace

QV_RightListCtrl::QV_RightListCtrl(QWidget* parent, const char* name)
    : UI_MultipleListView(parent, name)
{
    setSelectionMode(Single);
}

QV_RightListCtrl::~QV_RightListCtrl()
{
    m_rows.clear();
}

void QV_RightListCtrl::Update(QV_ItemId id)
{
    m_followsProject = false;
    Show(id);
}

void QV_RightListCtrl::FollowProject(QV_CatalogNode* root)
{
    Show(m_items.Add(QV_ItemElem(root)));
    m_followsProject = true;
}

void QV_RightListCtrl::Show(QV_ItemId id)
{
    m_shown = id;
    Rebuild();
}

void QV_RightListCtrl::ClearShown()
{
    m_shown = 0;
    Rebuild();
}

QV_CatalogNode* QV_RightListCtrl::GetShownCatalog() const
{
    const QV_ItemElem& element = m_items.At(m_shown);
    return element.GetNode() ? dynamic_cast<QV_CatalogNode*>(FindNode(element.GetGuid())) : nullptr;
}

bool QV_RightListCtrl::IsShown(const UT_Id& catalog) const
{
    const QV_ItemElem& element = m_items.At(m_shown);
    return element.GetNode() && element.GetGuid() == catalog;
}

void QV_RightListCtrl::Rebuild()
{
    const QV_Node* selected = GetNodeSelected();
    const UT_Id keep = selected ? selected->GetId() : UT_Id(0);
    m_rows.clear();
    clear();
    const QV_CatalogNode* catalog = GetShownCatalog();
    if (!catalog)
        return;
    for (const auto& child : catalog->GetChildren()) {
        m_rows.push_back(std::make_unique<QV_RightListCtrlItem>(this, *child));
        if (child->GetId() == keep)
            setSelected(m_rows.back().get(), true);
    }
}

QV_Node* QV_RightListCtrl::GetNodeSelected() const
{
    const QV_CatalogNode* catalog = GetShownCatalog();
    if (!catalog)
        return nullptr;
    for (const auto& row : m_rows) {
        if (!row->isSelected())
            continue;
        for (const auto& child : catalog->GetChildren())
            if (child->GetId() == row->GetNodeId())
                return child.get();
    }
    return nullptr;
}

void QV_RightListCtrl::RefreshForRemove(const UT_Id& parent, const UT_Id&, QV_Node*)
{
    if (IsShown(parent))
        Rebuild();
}

void QV_RightListCtrl::RefreshForAdd(const UT_Id& parent, QV_Node* node)
{
    if (!IsShown(parent))
        return;
    Rebuild();
    for (const auto& row : m_rows)
        if (node && row->GetNodeId() == node->GetId())
            setSelected(row.get(), true);
}

void QV_RightListCtrl::RefreshForRename(const UT_Id& parent, const UT_Id&)
{
    if (IsShown(parent))
        Rebuild();
}

void QV_RightListCtrl::startDrag(Qt::DropActions)
{
    const QV_Node* node = GetNodeSelected();
    if (!node)
        return;
    std::unique_ptr<DD_DragFile> file = node->ConvertToDragFile();
    if (!file)
        return;
    const DD_DragObject object(file.release(), node->CreateDragFileDescriptor(), nullptr, nullptr, 0);
    DD_DragSource source;
    source.SetNativeDragSource(DD_QtDragSource::ForWidget(source, this));
    DD_DropMode offered = DD_DropReceiver::Nothing();
    offered.SetDrop(DD_DropMode::eCopy, true);
    offered.SetDrop(DD_DropMode::eLink, true);
    source.DoDragAndDrop(offered, object);
}
