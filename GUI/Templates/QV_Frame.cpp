#include "GUI/Templates/QV_Frame.h"

#include "GUI/Resources/RM_CoreResource.h"
#include "GUI/Resources/RM_RenderResource.h"
#include "GUI/Templates/QV_LibraryCommands.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_LoadString.h"
#include "GUI/Templates/QV_CategoriesSelector.h"
#include "GUI/Templates/QV_LeftTreeCtrl.h"
#include "GUI/Templates/QV_PreviewCtrl.h"
#include "GUI/Templates/QV_RightListCtrl.h"
#include "GUI/Widgets/UI_WidgetFactory.h"
#include "Service/Templates/QV_CatalogRootNode.h"
#include "Service/Templates/QV_TemplateMgr.h"

#include <QDebug>
#include <set>
#include <QFile>
#include <QFrame>
#include <QIcon>
#include <QToolButton>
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

// The numbers the live browsers' panes took; a new browser takes the
// lowest free one, so the first alive is always 1.
std::set<int>& TargetNumbers()
{
    static std::set<int> taken;
    return taken;
}

int TakeTargetNumber()
{
    int number = 1;
    while (TargetNumbers().count(number))
        ++number;
    TargetNumbers().insert(number);
    return number;
}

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

QV_Frame::QV_Frame(QWidget* parent, const UT_String& name, const UT_String& formFile, int templatesType,
                   const std::list<UT_String>& libraries, bool hidden, bool previewOption, bool withPropertyDialog)
    : QWidget(parent)
    , m_instance(TakeTargetNumber())
    , m_libraryNames(libraries)
    , m_templatesType(templatesType)
    , m_hidden(hidden)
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
    m_list = new QV_RightListCtrl(m_instance, m_items, m_preview, host, nullptr, previewOption, withPropertyDialog);
    (listPlace ? listPlace->layout() : layout)->addWidget(m_list);
    if (QFrame* treePlace = Place(form, "leftTreeCtrl")) {
        m_tree = new QV_LeftTreeCtrl(m_instance, m_items, m_preview, treePlace);
        treePlace->layout()->addWidget(m_tree);
        connect(m_tree, &QV_LeftTreeCtrl::ChangeParentName, this,
                qOverload<const QString&>(&QV_Frame::setCaption));
        m_leftPane = m_tree;
    } else if (QFrame* selectorPlace = Place(form, "categoriesSelector")) {
        m_selector = new QV_CategoriesSelector(m_instance, m_items, selectorPlace, objectName());
        selectorPlace->layout()->addWidget(m_selector);
        m_leftPane = m_selector;
    }
    if (m_leftPane) {
        m_leftPane->SetRightPane(m_list);
        m_list->SetLeftPane(m_leftPane);
    }
    SetUpButtons();
}

int QV_Frame::GetTargetCtrlNum()
{
    return TakeTargetNumber();
}

void QV_Frame::ReleaseTargetCtrlNum(int number)
{
    TargetNumbers().erase(number);
}

void QV_Frame::SetUpButtons()
{
    const std::string table = UT_Config<GUT_ConfigGUI>::GetString(GUT_ConfigGUI::eHelpStringsTable).utf8();
    auto* next = findChild<QToolButton*>(QStringLiteral("btnNextCatalogue"));
    auto* previous = findChild<QToolButton*>(QStringLiteral("btnPreviousCatalogue"));
    // The strip's own Previous/Next, bound to this browser's selector.
    if (m_selector) {
        if (GUT_Action* action =
                QV_LibraryCommands::BoundAction(this, m_selector, "selectNextCatalog", SLOT(OnSelectNext())))
            action->addTo(next);
        if (GUT_Action* action =
                QV_LibraryCommands::BoundAction(this, m_selector, "selectPrevCatalog", SLOT(OnSelectPrev())))
            action->addTo(previous);
    }
    if (next) {
        next->setIcon(QIcon(RM_RenderResource::RM_LoadPixmap(UT_String("icons/TemplateBrowserLib/next_catalogue.png"))));
        next->setToolTip(UT_LoadString(UT_String("IDS_LDESC_NEXT_CATALOGUE"), table.c_str()).ToQString());
    }
    if (previous) {
        previous->setIcon(
            QIcon(RM_RenderResource::RM_LoadPixmap(UT_String("icons/TemplateBrowserLib/previous_catalogue.png"))));
        previous->setToolTip(UT_LoadString(UT_String("IDS_LDESC_PREV_CATALOGUE"), table.c_str()).ToQString());
    }
    auto* newLibrary = findChild<QToolButton*>(QStringLiteral("newLibrary"));
    auto* delLibrary = findChild<QToolButton*>(QStringLiteral("delLibrary"));
    auto* pane = dynamic_cast<QObject*>(m_leftPane);
    if (newLibrary && delLibrary && pane) {
        // The table's commands, bound to this browser's own pane (the table's
        // actions reach the first browser's only).
        if (GUT_Action* action = QV_LibraryCommands::BoundAction(this, pane, "qvLeftContextCreateLibrary", SLOT(OnNewLibrary())))
            action->addTo(newLibrary);
        if (GUT_Action* action =
                QV_LibraryCommands::BoundAction(this, pane, "qvLeftContextDeleteLibrary", SLOT(OnDeleteLibrary())))
            action->addTo(delLibrary);
    }
}

QV_Frame::~QV_Frame()
{
    // The panes go before the collection they refer to.
    delete m_tree;
    delete m_selector;
    delete m_list;
    delete m_preview;
    ReleaseTargetCtrlNum(m_instance);
}

void QV_Frame::ConnectToAnimationSet(CAnimationSetObj* set)
{
    m_set = set;
    m_list->ConnectToAnimationSet(set);
    if (m_preview) {
        m_preview->ClearSelection();
        m_preview->SetAnimationSet(set);
    }
    const bool oneCatalogue = m_templatesType == 0 && m_libraryNames.size() == 1 && (!m_leftPane || !m_hidden);
    if (m_leftPane && !oneCatalogue) {
        // The pane follows this project only; it is filled anew for it.
        m_leftPane->ConnectToAnimationSet(set);
        SyncTree();
    } else if (!set)
        ClearItemListView();
    else if (oneCatalogue)
        ShowSingleCatalogue();
    else if (m_list->FollowsProject())
        ShowProjectLibrary();
}

void QV_Frame::ShowSingleCatalogue()
{
    for (QV_CatalogRootNode* root : QV_TemplateMgr::GetInstance()->GetRoots(QV_TemplateMgr::eHiddenTemplates))
        InsertItem_priv(QV_ItemElem(root));
    const UT_String& wanted = m_libraryNames.front();
    for (auto it = m_items.Begin(); it != m_items.End(); ++it) {
        QV_CatalogNode* catalog = it->second.GetCatalogNode();
        if (!catalog)
            continue;
        qDebug().noquote() << "Wanted node: " + wanted.ToQString() + " Current Hiddend node: "
                                  + catalog->GetName().ToQString();
        if (catalog->GetName() == wanted) {
            m_list->SetParentSelectedItemId(it->first);
            return;
        }
    }
}

void QV_Frame::InsertItem_priv(const QV_ItemElem& entry)
{
    m_items.Add(entry);
    QV_CatalogNode* catalog = entry.GetCatalogNode();
    if (!catalog)
        return;
    for (const auto& child : catalog->GetChildren())
        if (auto* inner = dynamic_cast<QV_CatalogNode*>(child.get()))
            InsertItem_priv(QV_ItemElem(inner));
}

void QV_Frame::ReloadCVNTemplates()
{
    if (m_leftPane)
        m_leftPane->OpenTemplateLibrary();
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
    if (m_tree)
        m_tree->ClearTree();
    if (m_selector)
        m_selector->Clear();
    if (!m_set || !m_leftPane)
        return;
    if (m_templatesType == 1)
        m_leftPane->CrtlSyncToSoundTemplatesRootNodes();
    else if (m_templatesType != 0)
        return;
    else if (m_libraryNames.empty() && !m_hidden)
        m_leftPane->CrtlSyncToRootNodes(false);
    else if (m_libraryNames.size() > 1 || m_hidden) {
        qDebug() << "Use selector for hidden nodes.";
        if (m_hidden)
            m_leftPane->CrtlSyncToRootNodes(true);
        else
            m_leftPane->CrtlSyncToSpecificRootNodes(m_libraryNames);
    }
}
