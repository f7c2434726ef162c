#include "GUI/Templates/QV_Frame.h"

#include "GUI/Resources/RM_CoreResource.h"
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

QV_Frame::QV_Frame(QWidget* parent, const UT_String& name, const UT_String& formFile, int,
                   const std::list<UT_String>&, bool, bool, bool)
    : QWidget(parent)
{
    setObjectName(name.empty() ? QStringLiteral("QV_Frame") : name.ToQString());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget* place = this;
    if (QWidget* form = LoadForm(formFile, this)) {
        layout->addWidget(form);
        if (auto* frame = form->findChild<QFrame*>(QStringLiteral("itemListFrame"))) {
            place = frame;
            if (!frame->layout()) {
                auto* inner = new QVBoxLayout(frame);
                inner->setContentsMargins(0, 0, 0, 0);
            }
        }
    }
    m_list = new QV_RightListCtrl(place, "QV_RightListCtrl");
    (place == this ? layout : place->layout())->addWidget(m_list);
}

QV_Frame::~QV_Frame() = default;

void QV_Frame::ConnectToAnimationSet(CAnimationSetObj* set)
{
    m_set = set;
    if (!set)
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
    if (m_list->FollowsProject())
        ShowProjectLibrary();
    else
        m_list->Rebuild();
}
