#include "GUI/Templates/QV_Frame.h"

#include "GUI/Resources/RM_CoreResource.h"
#include "GUI/Templates/QV_LeftTreeCtrl.h"
#include "GUI/Templates/QV_PreviewCtrl.h"
#include "GUI/Templates/QV_RightListCtrl.h"
#include "GUI/Widgets/UI_WidgetFactory.h"
#include "Service/Templates/QV_CatalogRootNode.h"
#include "Service/Templates/QV_TemplateMgr.h"

#include <QFile>
#include <QFrame>
#include <QVBoxLayout>

namespace {

// The browser's own form comes with the browser: until then the frame lays
// out its list alone, and a missing form is no fault.
QWidget* LoadForm(const UT_String& formFile, QWidget* parent)
{
    if (formFile.empty())
        return nullptr;
    const UT_String path = RM_CoreResource::RM_GetResourcePath(formFile, false);
    QFile file(path.ToQString());
    if (path.empty() || !file.open(QIODevice::ReadOnly))
        return nullptr;
    UI_WidgetFactory factory;
    return factory.load(&file, parent);
}

} // namespace

namespace {

int s_liveFrames = 0;

// The form's place of that name, given a layout of its own.
QFrame* Place(QWidget* form, const char* name)
{
    auto* frame = form ? form->findChild<QFrame*>(QString::fromLatin1(name)) : nullptr;
    if (frame && !frame->layout()) {
        auto* inner = new QVBoxLayout(frame);
        inner->setContentsMargins(0, 0, 0, 0);
    }
    return frame;
}

} // namespace

QV_Frame::QV_Frame(QWidget* parent, const UT_String& name, const UT_String& formFile, int,
                   const std::list<UT_String>&, bool flag1, bool flag2, bool)
    : QWidget(parent)
    , m_instance(++s_liveFrames)
{
    setObjectName(name.empty() ? QStringLiteral("QV_Frame") : name.ToQString());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget* form = LoadForm(formFile, this);
    if (form)
        layout->addWidget(form);
    if (QFrame* place = Place(form, "previewCtrl")) {
        m_preview = new QV_PreviewCtrl(m_items, place);
        place->layout()->addWidget(m_preview);
    }
    QFrame* listPlace = Place(form, "rightCtrl");
    if (!listPlace)
        listPlace = Place(form, "itemListFrame");
    QWidget* host = listPlace ? static_cast<QWidget*>(listPlace) : this;
    m_list = new QV_RightListCtrl(m_instance, m_items, m_preview, host, nullptr, flag1, flag2);
    (listPlace ? listPlace->layout() : layout)->addWidget(m_list);
    if (QFrame* treePlace = Place(form, "leftTreeCtrl")) {
        m_tree = new QV_LeftTreeCtrl(m_instance, m_items, m_preview, treePlace);
        treePlace->layout()->addWidget(m_tree);
        connect(m_tree, &QV_LeftTreeCtrl::ChangeParentName, this,
                qOverload<const QString&>(&QV_Frame::setCaption));
        m_tree->SetRightPane(m_list);
        m_list->SetLeftPane(m_tree);
    }
}

QV_Frame::~QV_Frame()
{
    // The panes go before the collection they refer to.
    delete m_tree;
    delete m_list;
    delete m_preview;
    --s_liveFrames;
}

void QV_Frame::ConnectToAnimationSet(CAnimationSetObj* set)
{
    m_set = set;
    m_list->ConnectToAnimationSet(set);
    if (m_preview) {
        m_preview->ClearSelection();
        m_preview->SetAnimationSet(set);
    }
    if (m_tree) {
        // The tree follows this project only; it is filled anew for it.
        m_tree->ConnectToAnimationSet(set);
        SyncTree();
    } else if (!set)
        ClearItemListView();
    else if (m_list->FollowsProject())
        ShowProjectLibrary();
}

void QV_Frame::ClearItemListView()
{
    m_list->ClearShown();
}

void QV_Frame::ShowProjectLibrary()
{
    QV_CatalogRootNode* root = m_set ? QV_TemplateMgr::GetInstance()->GetRoot(true) : nullptr;
    if (root)
        m_list->FollowProject(root);
    else
        m_list->ClearShown();
}

QV_Node* QV_Frame::GetNodeSelected() const
{
    return m_list->GetNodeSelected();
}

void QV_Frame::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The project's library may have been opened since.
    if (m_tree) {
        if (m_tree->RootsChanged())
            SyncTree();
    } else if (m_list->FollowsProject())
        ShowProjectLibrary();
    else
        m_list->Rebuild();
}

void QV_Frame::SyncTree()
{
    m_list->ClearShown();
    m_tree->ClearTree();
    if (m_set)
        m_tree->CrtlSyncToRootNodes(false);
}
