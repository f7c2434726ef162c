#include "GUI/Templates/QV_ArtLibrary.h"

#include "GUI/Templates/QV_CategoriesSelector.h"
#include "GUI/Templates/QV_Frame.h"
#include "GUI/Templates/QV_RightListCtrl.h"
#include "GUI/Templates/QV_TemplateMerge.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "Service/Templates/QV_CatalogRootNode.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Templates/QV_TemplateNodes.h"
#include "GUI/Windows/Commands/GUT_ActionTarget.h"

#include <QVBoxLayout>

#include <map>

QV_ArtLibrary::QV_ArtLibrary(DT_DrawingToolManager* tools, QWidget* parent)
    : QWidget(parent)
    , m_tools(tools)
{
    setObjectName(QStringLiteral("QV_ArtLibrary"));
    auto* layout = new QVBoxLayout(this);
    m_target = QV_Frame::GetTargetCtrlNum();
    const int target = m_target;
    m_selector = new QV_CategoriesSelector(target, m_items, this, QString());
    layout->addWidget(m_selector);
    m_list = new QV_RightListCtrl(target, m_items, nullptr, this, nullptr, false, true);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    m_list->m_noCopy = true;
    m_list->m_noPaste = true;
    m_list->m_allowDuplicateNames = true;
    m_list->m_noContextMenu = true;
    m_list->SetLeftPane(m_selector);
    m_selector->SetRightPane(m_list);
    GUT_ActionTargetList::RegisterTarget(this);
}

QV_ArtLibrary::~QV_ArtLibrary()
{
    // The panes go before the collection they refer to.
    delete m_selector;
    m_selector = nullptr;
    delete m_list;
    m_list = nullptr;
    GUT_ActionTargetList::UnregisterTarget(this);
    QV_Frame::ReleaseTargetCtrlNum(m_target);
}

void QV_ArtLibrary::ConnectToAnimationSet(CAnimationSetObj* set)
{
    m_set = set;
    m_list->ConnectToAnimationSet(set);
    m_selector->ConnectToAnimationSet(set);
    m_list->setMode(UI_MultipleListView::LargeIconMode);
    if (set) {
        // Filled anew for each project: the project's own library changes.
        m_selector->Clear();
        m_selector->CrtlSyncToRootNodes(false);
    }
}

bool QV_ArtLibrary::ItsVectorDrawingObjTemplate(const QV_ItemId& key)
{
    static std::map<QV_ItemId, bool> s_mustImportInPageElementMap;
    const auto known = s_mustImportInPageElementMap.find(key);
    if (known != s_mustImportInPageElementMap.end())
        return known->second;
    QV_Node* node = key == m_list->GetSelectedItemId() ? m_list->GetNodeSelected() : nullptr;
    const bool vector = QV_TemplateMerge::IsVectorDrawingTemplate(node);
    s_mustImportInPageElementMap.emplace(key, vector);
    return vector;
}

void QV_ArtLibrary::ImportTemplate()
{
    QV_Node* node = m_list->GetNodeSelected();
    if (!dynamic_cast<QV_QuorvaneTemplate*>(node))
        return;
    QV_TemplateMerge::MergeAsStep(node, m_tools, m_set, ItsVectorDrawingObjTemplate(m_list->GetSelectedItemId()));
}

void QV_ArtLibrary::UpdateImportTemplate(GUT_CmdUI* cmdUI)
{
    const bool isTemplate = dynamic_cast<QV_TemplateNode*>(m_list->GetNodeSelected()) != nullptr;
    bool enabled = isTemplate && isVisible();
    if (enabled && ItsVectorDrawingObjTemplate(m_list->GetSelectedItemId())) {
        // A page level takes a vector template only into one of its elements.
        AS_CellIterator& cells = AS_GlobalCellIteratorObservable::GetInstance();
        AS_DopeSheetLevelObj* level = cells.GetCurrentLevelPtr();
        if (level && level->GetLevelType() == ePageLevel && !cells.GetCurrentPageElement())
            enabled = false;
    }
    cmdUI->SetEnabled(enabled);
}

void QV_ArtLibrary::ExportTemplate()
{
    QV_Node* root = m_selector->SelectedNode();
    const UT_String name = QV_TemplateMerge::NewTemplateFromSelection(dynamic_cast<QV_CatalogRootNode*>(root), m_tools,
                                                                      m_set, m_list, m_selector);
    QV_TemplateMerge::ShowNewTemplate(m_list, name, "E1136");
}

void QV_ArtLibrary::UpdateExportTemplate(GUT_CmdUI* cmdUI)
{
    auto* root = dynamic_cast<QV_CatalogRootNode*>(m_selector->SelectedNode());
    cmdUI->SetEnabled(root && !root->IsLocked() && m_tools && !m_tools->IsSelectionEmpty() && isVisible()
                      && m_list->count() < QV_TemplateMerge::kMaxTemplates);
}
