/*
 * Builds one template browser from a form resource: the item list sits in its place in the form,
 * or straight in the frame when there is none, with a preview and one left pane (tree or picture
 * strip) where the form has room for them. The panes work on the shared collection m_items, and
 * list and left pane hold pointers to each other. ConnectToAnimationSet is where a project enters;
 * it decides whether the left pane, a single hidden catalogue or the project's own library fills
 * the list. The commands further down start from the list's selected node or the left pane's
 * selected library and pass the work to QV_TemplateMerge, the undo manager or the application
 * interface.
 */
#include "GUI/Templates/QV_Frame.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"

#include "GUI/Resources/RM_CoreResource.h"
#include "GUI/Resources/RM_RenderResource.h"
#include "GUI/Templates/QV_LibraryCommands.h"
#include "GUI/Templates/QV_TemplateMerge.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/CVNAppCommandInterface.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/Commands/GUT_ActionTarget.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Resources/PR_Preferences.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Templates/QV_TemplateNodes.h"
#include "Service/UtilitiesSrv/UT_ConfigStrings.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/DragDrop/DD_DragObject.h"
#include "Service/DragDrop/DD_DropMode.h"
#include <QImage>
#include <memory>
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_LoadString.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"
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
#include <QDockWidget>
#include <QFrame>
#include <QHBoxLayout>
#include <QSplitter>
#include <QIcon>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The browser's own form comes with the browser: until then the frame lays
// out its list alone, and a missing form is no fault.
QWidget* LoadForm(const UT_String& formFile, QWidget* parent)
{
    // Null stands for no form name, a form that is not found and one that cannot be opened alike.
    // The constructor then finds no places and lays the list out in the frame itself.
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
    // A local static is built on first use, so the set exists whenever the first browser asks for
    // a number, and all browsers draw from the same one.
    static std::set<int> taken;
    return taken;
}

// With 1 and 3 taken the loop stops at 2, and the next call gives 4. The number stays reserved
// until ReleaseTargetCtrlNum erases it.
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
    // The search goes through all descendants and matches both name and type. No form, no such
    // name or a widget that is not a QFrame gives null, which the constructor reads as "this
    // browser has no such pane".
    auto* frame = form ? form->findChild<QFrame*>(QString::fromLatin1(name)) : nullptr;
    // A layout that the form already gives the frame is kept. After this step a returned frame has
    // a layout, and the constructor relies on that when it calls place->layout()->addWidget
    // without a test.
    if (frame && !frame->layout()) {
        auto* inner = new QVBoxLayout(frame);
        inner->setContentsMargins(0, 0, 0, 0);
    }
    return frame;
}

} // namespace

// The build order follows the pointers handed on: the preview comes before the list and the tree
// that receive it, the list and the left pane before they are linked, and the buttons last,
// because their commands are bound to whichever pane was made.
QV_Frame::QV_Frame(QWidget* parent, const UT_String& name, const UT_String& formFile, int templatesType,
                   const std::list<UT_String>& libraries, bool hidden, bool previewOption, bool withPropertyDialog)
    : QWidget(parent)
    , m_instance(TakeTargetNumber())
    , m_libraryNames(libraries)
    , m_templatesType(templatesType)
    , m_hidden(hidden)
{
    // The object name is also the browser's role. It goes to the selector as its role name, and
    // SetUpButtons, the double click and the "Lip-sync" test compare against it, so renaming the
    // widget changes which commands it offers.
    setObjectName(name.empty() ? QStringLiteral("QV_Frame") : name.ToQString());
    GUT_ActionTargetList::RegisterTarget(this);
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget* form = LoadForm(formFile, this);
    if (form) {
        layout->addWidget(form);
        m_horizontalSplitter = form->findChild<QSplitter*>(QStringLiteral("horizontalSplitter"));
        m_verticalSplitter = form->findChild<QSplitter*>(QStringLiteral("verticalSplitter"));
    }
    if (QFrame* place = Place(form, "previewCtrl")) {
        m_preview = new QV_PreviewCtrl(m_items, place);
        place->layout()->addWidget(m_preview);
    }
    // The list's place goes by either of two names, "rightCtrl" being tried first. With neither,
    // listPlace stays null and the list becomes a direct child of the frame, in the frame's own
    // layout.
    QFrame* listPlace = Place(form, "rightCtrl");
    if (!listPlace)
        listPlace = Place(form, "itemListFrame");
    QWidget* host = listPlace ? static_cast<QWidget*>(listPlace) : this;
    m_list = new QV_RightListCtrl(m_instance, m_items, m_preview, host, nullptr, previewOption, withPropertyDialog);
    (listPlace ? listPlace->layout() : layout)->addWidget(m_list);
    // A form that has both places gets the tree, so at most one of m_tree and m_selector is set.
    // m_leftPane points to that same object through the common pane interface and stays null when
    // the form has neither place.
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
    // A resized browser gives the room to the list: the inner splitter and
    // the preview keep their sizes.
    if (m_horizontalSplitter && m_verticalSplitter && m_horizontalSplitter->indexOf(m_verticalSplitter) >= 0)
        for (int i = 0; i < m_horizontalSplitter->count(); ++i)
            m_horizontalSplitter->setStretchFactor(i, m_horizontalSplitter->widget(i) == m_verticalSplitter ? 0 : 1);
    // The preview lies inside its place, so the splitter's child to look for is the one that
    // contains it, not the preview itself. That child gets stretch 0 and the others 1.
    if (m_verticalSplitter && m_preview)
        for (int i = 0; i < m_verticalSplitter->count(); ++i)
            m_verticalSplitter->setStretchFactor(
                i, m_verticalSplitter->widget(i)->isAncestorOf(m_preview) ? 0 : 1);
    // Without the tree a double click imports; the Lip-sync browser's
    // dialog takes its double clicks itself.
    if (!m_tree && listPlace && objectName() != QLatin1String("Lip-sync"))
        connect(m_list, SIGNAL(doubleClicked(UI_MultipleListViewItem*, QPoint, int)), this,
                SLOT(OnRightDoubleClicked(UI_MultipleListViewItem*)));
    // The link runs both ways and so has to wait until both objects exist. A browser with a list
    // alone skips it, and the methods below test m_leftPane for that reason.
    if (m_leftPane) {
        m_leftPane->SetRightPane(m_list);
        m_list->SetLeftPane(m_leftPane);
    }
    SetUpButtons();
}

// The call reserves a number from the pool the browsers use, so two calls give two different
// numbers. Whoever takes one has to hand it back through ReleaseTargetCtrlNum, or later browsers
// skip it for good.
int QV_Frame::GetTargetCtrlNum()
{
    return TakeTargetNumber();
}

// Erasing a number that is not in the set does nothing.
void QV_Frame::ReleaseTargetCtrlNum(int number)
{
    TargetNumbers().erase(number);
}

// Buttons are found by object name anywhere below the frame, and a form may leave any of these
// out. BoundAction's result is tested before use, so a button without an action is simply left
// unbound.
void QV_Frame::SetUpButtons()
{
    // The text is kept in a local string because both tooltip lookups below take a plain character
    // pointer into it.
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
    // The import button: templates merged in the "Library" browser, sounds
    // dropped in the "Sounds Catalogue" one.
    auto* import = findChild<QToolButton*>(QStringLiteral("importTemplate"));
    // The program's own library panel has no role name; it is the Library.
    const QString role = objectName() == QLatin1String("QV_Frame")
                             ? UT_Config<GUT_ConfigGUI>::GetString(GUT_ConfigGUI::eLibraryTitle).ToQString()
                             : objectName();
    // The one "importTemplate" button gets one of two commands, chosen by comparing the role with
    // the configured titles. A browser whose role equals neither title leaves the button unbound.
    if (import && role == UT_Config<GUT_ConfigGUI>::GetString(GUT_ConfigGUI::eLibraryTitle).ToQString()) {
        if (GUT_Action* action = QV_LibraryCommands::BoundAction(this, this, "importTemplate", SLOT(ImportTemplate())))
            action->addTo(import);
    } else if (import && role == UT_Config<GUT_ConfigGUI>::GetString(GUT_ConfigGUI::eSoundsCatalogueTitle).ToQString()) {
        if (GUT_Action* action =
                QV_LibraryCommands::BoundAction(this, this, "importSoundTemplate", SLOT(ImportSoundTemplate())))
            action->addTo(import);
    }
    if (auto* exportButton = findChild<QToolButton*>(QStringLiteral("exportTemplate")))
        if (GUT_Action* action = QV_LibraryCommands::BoundAction(this, this, "exportTemplate", SLOT(ExportTemplate())))
            action->addTo(exportButton);
    if (auto* record = findChild<QToolButton*>(QStringLiteral("recordSoundTemplate")))
        if (GUT_Action* action =
                QV_LibraryCommands::BoundAction(this, this, "recordSoundTemplate", SLOT(OnRecordSoundTemplate())))
            action->addTo(record);
    if (auto* play = findChild<QToolButton*>(QStringLiteral("playStopSound")))
        if (GUT_Action* action = QV_LibraryCommands::BoundAction(this, this, "libraryPlayStop",
                                                                 SLOT(OnLibraryPlayStopButtonPressed())))
            action->addTo(play);
    auto* newLibrary = findChild<QToolButton*>(QStringLiteral("newLibrary"));
    auto* delLibrary = findChild<QToolButton*>(QStringLiteral("delLibrary"));
    // The pane interface is not itself a QObject, but the slots are bound by name and need one.
    // The dynamic cast crosses over to the QObject side of the same pane, and gives null when
    // there is no left pane.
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

// Left to Qt, the child widgets would be deleted by the QWidget base, after this class's members,
// m_items among them, are already gone. Deleting them here also takes them off their parents, so
// they are not deleted twice.
QV_Frame::~QV_Frame()
{
    // Unregistering comes first, so that no command is routed to a browser whose panes are being
    // taken down.
    GUT_ActionTargetList::UnregisterTarget(this);
    // The panes go before the collection they refer to.
    delete m_tree;
    delete m_selector;
    delete m_list;
    delete m_preview;
    // The number goes back only once the panes that were built with it are gone.
    ReleaseTargetCtrlNum(m_instance);
}

// Also called with null to let go of a project: the list then ends up empty, whether through
// SyncTree or through ClearItemListView. The list and the preview get the new project before
// anything is filled in for it.
void QV_Frame::ConnectToAnimationSet(CAnimationSetObj* set)
{
    m_set = set;
    m_list->ConnectToAnimationSet(set);
    if (m_preview) {
        m_preview->ClearSelection();
        m_preview->SetAnimationSet(set);
    }
    // True for template type 0 with exactly one library name, unless there is a left pane and the
    // browser is a hidden one. For example, one name with a tree and m_hidden false bypasses the
    // tree and shows the catalogue straight in the list; the same with m_hidden true goes through
    // SyncTree.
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

// Needs at least one name in m_libraryNames, since front() on an empty list is undefined; the
// caller has checked that there is exactly one. When no catalogue bears the name, the list is left
// as it is.
void QV_Frame::ShowSingleCatalogue()
{
    for (QV_CatalogRootNode* root : QV_TemplateMgr::GetInstance()->GetRoots(QV_TemplateMgr::eHiddenTemplates))
        InsertItem_priv(QV_ItemElem(root));
    const UT_String& wanted = m_libraryNames.front();
    // InsertItem_priv also adds the catalogues inside each root, so the name may match a nested
    // one. The first match in the collection's order wins.
    for (auto it = m_items.Begin(); it != m_items.End(); ++it) {
        QV_CatalogNode* catalog = it->second.GetCatalogNode();
        if (!catalog)
            continue;
        qCDebug(cvnDiagnostics).noquote() << "Wanted node: " + wanted.ToQString() + " Current Hiddend node: "
                                  + catalog->GetName().ToQString();
        if (catalog->GetName() == wanted) {
            m_list->SetParentSelectedItemId(it->first);
            return;
        }
    }
}

// Adds an entry and then, depth first, the catalogues below it; templates stay out. A root that
// holds template T and catalogue A, with catalogue B inside A, adds root, A and B in that order.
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

// Without a project or without its library the list is cleared, so it cannot go on showing entries
// of the previous one.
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

// A tree is filled again only when its roots have changed, so hiding and showing the panel
// otherwise leaves it as it was. A browser with the picture strip or with the list alone takes one
// of the last two branches.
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

// Empties the list and the left pane before the first return, so that a browser without a project
// shows nothing. Type 1 then asks for the sound libraries, and any other type but 0 stays empty.
// For type 0, m_hidden takes precedence over the names; one name alone without m_hidden matches no
// branch, since ConnectToAnimationSet shows that case through ShowSingleCatalogue.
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
        qCDebug(cvnDiagnostics) << "Use selector for hidden nodes.";
        if (m_hidden)
            m_leftPane->CrtlSyncToRootNodes(true);
        else
            m_leftPane->CrtlSyncToSpecificRootNodes(m_libraryNames);
    }
}

// --- commands ------------------------------------------------------------------------------

namespace {

// These texts are looked up under the context "QObject", not the class's own as with tr(), so
// their translations have to be filed there. A text with no translation comes back unchanged.
QString FrameTr(const char* text)
{
    return QCoreApplication::translate("QObject", text);
}

// With no application interface the answer is false, so the commands that ask are not held back by
// playback.
bool InPlayback()
{
    CVNAppCommandInterface* app = CVNAppCommandInterface::_instance;
    return app && app->InPlayback();
}

} // namespace

bool QV_Frame::ItsVectorDrawingObjTemplate(const QV_ItemId& key)
{
    // Only the list's selected entry is known to be alive.
    return QV_TemplateMerge::IsVectorDrawingTemplate(key == m_list->GetSelectedItemId() ? m_list->GetNodeSelected()
                                                                                         : nullptr);
}

// The vector test is made on the node passed in, not on the list's selection, so that a
// double-clicked entry is judged by itself.
bool QV_Frame::MergeTemplate(QV_Node* node)
{
    return QV_TemplateMerge::MergeAsStep(node, QV_TemplateMerge::CurrentDrawingTools(), m_set,
                                         QV_TemplateMerge::IsVectorDrawingTemplate(node));
}

void QV_Frame::ImportTemplate()
{
    MergeTemplate(m_list->GetNodeSelected());
}

// The constructor connects this slot by its signature as text, so a changed name or parameter
// shows only at run time, as a connection that fails. The two casts drop a null item, a foreign
// item and a catalogue, leaving only real templates to import.
void QV_Frame::OnRightDoubleClicked(UI_MultipleListViewItem* item)
{
    auto* entry = dynamic_cast<QV_RightListCtrlItem*>(item);
    auto* leaf = dynamic_cast<QV_QuorvaneTemplate*>(entry ? m_list->NodeOf(entry) : nullptr);
    if (!leaf)
        return;
    if (objectName() == UT_Config<GUT_ConfigGUI>::GetString(GUT_ConfigGUI::eSoundsCatalogueTitle).ToQString())
        ImportSoundTemplateFromTemplateNode(leaf);
    else
        MergeTemplate(leaf);
}

// Only a browser with the picture strip can give a node here. An unset preference reads as an
// empty path and gives null as well.
QV_Node* QV_Frame::GetPreferedNode() const
{
    if (!m_selector)
        return nullptr;
    const UT_String path =
        PR_Preferences::GetInstance()->LoadUserPref(UT_String("UserFilePath"), UT_String("Signature"), UT_String());
    return path.empty() ? nullptr : m_selector->FindNodeInSelector(m_items, path);
}

// Casting null gives null, so the one test covers both a missing node and one that is not a
// template. Unlike MergeTemplate, this hands the command back to the caller and adds nothing to
// the undo manager itself.
UT_Command* QV_Frame::ImportSignatureTemplate()
{
    QV_Node* node = GetPreferedNode();
    if (!dynamic_cast<QV_QuorvaneTemplate*>(node))
        return nullptr;
    AS_GlobalCellIteratorObservable::GetInstance().LastDrawableFrame();
    return QV_TemplateMerge::Merge(node, QV_TemplateMerge::CurrentDrawingTools(), m_set,
                                   QV_TemplateMerge::IsVectorDrawingTemplate(node),
                                   DC_ImportAndMergeTemplateCommand::eSignature);
}

void QV_Frame::UpdateImportTemplate(GUT_CmdUI* cmdUI)
{
    cmdUI->SetText(UT_ConfigStrings::GetInstance()->GetTranslatedConfigString(UT_ConfigStrings::eImportTemplate));
    QV_Node* node = m_list->GetNodeSelected();
    // Casting a null selection also gives null, so no separate test is needed. The visibility test
    // keeps a browser the user cannot see from offering its selected template.
    bool enabled = dynamic_cast<QV_TemplateNode*>(node) && !InPlayback() && isVisible();
    if (enabled && QV_TemplateMerge::IsVectorDrawingTemplate(node)) {
        // A page level takes a vector template only into one of its elements.
        AS_CellIterator& cells = AS_GlobalCellIteratorObservable::GetInstance();
        // Only a page level without a current element turns the command off. With no current level
        // at all, or a level of another type, it stays enabled.
        AS_DopeSheetLevelObj* level = cells.GetCurrentLevelPtr();
        if (level && level->GetLevelType() == ePageLevel && !cells.GetCurrentPageElement())
            enabled = false;
    }
    cmdUI->SetEnabled(enabled);
}

void QV_Frame::ImportSoundTemplate()
{
    ImportSoundTemplateFromTemplateNode(dynamic_cast<QV_QuorvaneTemplate*>(m_list->GetNodeSelected()));
}

// The selection plays no part here; with nothing suitable selected the import itself returns
// without doing anything.
void QV_Frame::UpdateImportSoundTemplate(GUT_CmdUI* cmdUI)
{
    cmdUI->SetEnabled(!InPlayback());
}

void QV_Frame::ImportSoundTemplateFromTemplateNode(QV_QuorvaneTemplate* node)
{
    CDopeSheetObj* scene = m_set ? m_set->GetCurrentDopeSheet() : nullptr;
    UT_UndoRedoManager* undo = m_set ? m_set->GetUndoRedoManager() : nullptr;
    if (!node || !scene || !undo)
        return;
    // Only the call that opened the undo mark may close or cancel it. When a caller already has
    // one open, opened is false, the reverse command joins that mark, and ending it is left to the
    // caller.
    const bool opened = !undo->IsUndoMarkOpen();
    if (opened)
        undo->OpenUndoMark();
    // The picture beside the template travels with the sound (GUI bool 50,
    // on when absent).
    std::unique_ptr<DD_DragObject::TemplateImageBufferStruct> picture;
    // Declared outside the block because the picture below is built from a pointer to its pixels;
    // at this scope they stay alive until the command has run.
    QImage image;
    if (UT_Config<GUT_ConfigGUI>::GetBool(GUT_ConfigGUI::eBool50, true)) {
        // The picture is looked for under the template's own file name with the extension png.
        PL_FileSpec png = node->GetFileName();
        png.SetExtension(UT_String("png"));
        if (png.TestAccess(false) == 0 && image.load(png.GetFilePath().ToQString()))
            image = image.convertToFormat(QImage::Format_ARGB32);
        // There are three outcomes: with the setting off the command gets a null pointer, with no
        // readable picture an empty structure, and otherwise the pixels. Four bytes a pixel make a
        // 64 by 48 picture 64 * 48 * 4 = 12288 bytes.
        picture = image.isNull() ? std::make_unique<DD_DragObject::TemplateImageBufferStruct>()
                                 : std::make_unique<DD_DragObject::TemplateImageBufferStruct>(
                                     image.width(), image.height(), int(image.format()), int(image.sizeInBytes()),
                                     image.constBits());
    }
    CVNAppCommandInterface* app = CVNAppCommandInterface::_instance;
    // Without the application interface there is no level under the drop, and -1 is passed in its
    // place.
    const int level = app ? app->TimelineGraphicsViewDropTemplateSoundLevelId() : -1;
    DC_ImportSoundTemplateCommand command(node, level, m_set, scene->GetId(), picture.get(), true);
    // Execute returns the command that undoes the import, or null when nothing was done. On null a
    // mark opened here is cancelled, so the user does not find an empty step in the undo list.
    if (UT_Command* reverse = command.Execute()) {
        undo->AddUndo(reverse, UT_String("External timeline sound drop"));
        if (opened)
            undo->CloseUndoMark(UT_String(FrameTr("Insert Files")));
    } else if (opened) {
        undo->CancelUndoMark();
    }
}

void QV_Frame::OnRecordSoundTemplate()
{
    CVNAppCommandInterface* app = CVNAppCommandInterface::_instance;
    if (!app)
        return;
    app->StopPlayback();
    app->RecordSound([this](const PL_FileSpec& recorded) {
        // The selection is read when the callback runs, not when recording starts, so the sound
        // goes to the library selected at that moment. It is read a second time below because
        // CreateCatalog may have changed it.
        QV_Node* node = m_leftPane ? m_items.At(m_leftPane->GetSelectedItemId()).GetNode() : nullptr;
        if (!node)
            return;
        if (node->IsLocked())
            m_leftPane->CreateCatalog(QV_TemplateMgr::eSoundTemplates);
        // A pane that makes no sound library (the tree) leaves the locked one
        // shown: it takes nothing.
        QV_Node* shown = m_items.At(m_leftPane->GetSelectedItemId()).GetNode();
        if (!shown || shown->IsLocked())
            return;
        m_list->ImportFiles({recorded}, UT_String(FrameTr("Import Sound...")));
    });
}

void QV_Frame::OnUpdateRecordSoundTemplate(GUT_CmdUI* cmdUI)
{
    cmdUI->SetEnabled(isVisible());
}

// A toggle: while a sound plays the press stops it, whatever is selected by then. Otherwise only a
// template or a sound file is played, and any other selection is ignored.
void QV_Frame::OnLibraryPlayStopButtonPressed()
{
    if (m_list->IsSoundFromTemplatePlaying()) {
        m_list->StopPlayingSoundFromTemplate();
        return;
    }
    QV_Node* node = m_list->GetNodeSelected();
    if (node && (node->GetFileType() == QV_Node::eTemplateNode || node->GetFileType() == QV_Node::eSoundFileNode))
        m_list->PlaySoundFromTemplate(dynamic_cast<QV_TemplateNode*>(node));
}

void QV_Frame::OnUpdateLibraryPlayStopButtonPressed(GUT_CmdUI* cmdUI)
{
    // Left enabled without regard to the selection, so that a playing sound can be stopped at any
    // time.
    cmdUI->SetEnabled(true);
    cmdUI->SetCheck(m_list->IsSoundFromTemplatePlaying(), true);
}

// Gives null for a catalogue inside a library, as only roots are compared. The node is matched by
// address alone and never dereferenced here. The loop counts through the root types, so a new type
// has to lie between these two enum values to be found.
QV_Node* QV_Frame::LeftSelectedRoot() const
{
    QV_Node* node = m_leftPane ? m_items.At(m_leftPane->GetSelectedItemId()).GetNode() : nullptr;
    // Only a library root that the manager still holds.
    for (int type = QV_TemplateMgr::eGeneralTemplates; node && type <= QV_TemplateMgr::eAdvancedMotionTemplates; ++type)
        for (QV_CatalogRootNode* root : QV_TemplateMgr::GetInstance()->GetRoots(QV_TemplateMgr::CatalogRootType(type)))
            if (root == node)
                return node;
    return nullptr;
}

QV_CatalogRootNode* QV_Frame::TemplateLibrary() const
{
    // The library chosen in the tree, else the first one that takes new
    // templates: the command is reached from the views and the sheet too.
    if (auto* chosen = dynamic_cast<QV_CatalogRootNode*>(LeftSelectedRoot()); chosen && !chosen->IsLocked())
        return chosen;
    // The fallback looks at general libraries only, while the chosen one may be of any root type.
    // With a locked library chosen and the general roots being locked A and unlocked B, the result
    // is B.
    for (QV_CatalogRootNode* root : QV_TemplateMgr::GetInstance()->GetRoots(QV_TemplateMgr::eGeneralTemplates))
        if (root && !root->IsLocked())
            return root;
    return nullptr;
}

// The common start of both export commands: it finds the library, brings the panel into view and
// checks for room. On null the user has already been told why, so the callers just return.
QV_CatalogRootNode* QV_Frame::LibraryForNewTemplate()
{
    QV_CatalogRootNode* root = TemplateLibrary();
    if (!root) {
        UT_WarningMessage(UT_String(tr("No library takes new templates: open or create one from the Library "
                                       "panel's menu (Create Library), then choose New Template from Selection again.")));
        return nullptr;
    }
    // The user sees the template arrive in its library.
    for (QWidget* up = this; up; up = up->parentWidget())
        if (auto* dock = qobject_cast<QDockWidget*>(up)) {
            // The climb goes on past the first dock, so docks nested in one another are all shown
            // and raised.
            dock->show();
            dock->raise();
        }
    // Only a tree is moved to the library, and only if it is not there already. This has to come
    // before the count below, which is taken from what the list then shows.
    if (auto* tree = dynamic_cast<QV_LeftTreeCtrl*>(m_leftPane); tree && root != LeftSelectedRoot())
        tree->SelectNode(root, false);
    // The limit counts as full: a list that already holds kMaxTemplates entries takes no more.
    if (m_list->count() >= QV_TemplateMerge::kMaxTemplates) {
        QV_TemplateMerge::SayLibraryFull("E1141");
        return nullptr;
    }
    return root;
}

void QV_Frame::ExportTemplate()
{
    QV_CatalogRootNode* root = LibraryForNewTemplate();
    if (!root)
        return;
    const UT_String name = QV_TemplateMerge::NewTemplateFromSelection(root, QV_TemplateMerge::CurrentDrawingTools(),
                                                                      m_set, m_list, m_leftPane);
    QV_TemplateMerge::ShowNewTemplate(m_list, name, "E1141");
}

// The library is only tested for here; the template itself goes wherever the list's own drop puts
// it.
void QV_Frame::ExportTemplateFromCells(DD_DragObject& cells)
{
    if (!LibraryForNewTemplate())
        return;
    DD_DropMode copy = DD_DropMode::DrawingTimingOnly();
    copy.SetDrop(DD_DropMode::eCopy, true);
    // The list's own drop, which makes the template as one step and names
    // a template that had to be renamed; it tells the user when it fails.
    m_list->DropObject(copy, cells);
}

void QV_Frame::UpdateExportTemplate(GUT_CmdUI* cmdUI)
{
    // Offered with a drawing selection wherever the user is; choosing it
    // says when no library takes templates.
    DT_DrawingToolManager* tools = QV_TemplateMerge::CurrentDrawingTools();
    // Unlike UpdateImportTemplate, this does not ask whether the browser is visible, because
    // LibraryForNewTemplate brings the panel up when the command is chosen.
    cmdUI->SetEnabled(tools && !tools->IsSelectionEmpty() && !InPlayback());
}
