/*
 * Builds a browser from a strip of libraries above an item list, both working on one shared item
 * collection. The panes are linked in both directions, so choosing a library in the strip fills
 * the list. The target number and the action target registration taken in the constructor are
 * given back in the destructor.
 */
#include "GUI/Templates/QV_ArtLibrary.h"

#include "GUI/Templates/QV_CategoriesSelector.h"
#include "GUI/Templates/QV_Frame.h"
#include "GUI/Templates/QV_RightListCtrl.h"
#include "GUI/Windows/Commands/GUT_ActionTarget.h"

#include <QVBoxLayout>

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
    // The list gets the project before the selector is filled, because filling selects the first
    // library and that updates the list at once.
    m_list->ConnectToAnimationSet(set);
    m_selector->ConnectToAnimationSet(set);
    m_list->setMode(UI_MultipleListView::LargeIconMode);
    // A null set leaves the strip's buttons as they are.
    if (set) {
        // Filled anew for each project: the project's own library changes.
        m_selector->Clear();
        m_selector->CrtlSyncToRootNodes(false);
    }
}
