/*
 * Lets the user pick one template from a single library and puts it on top of the current scene.
 * The constructor builds the browser frame inside the loaded form and fills its list with the
 * library, reusing one the template manager already holds. Execute runs the dialog, then reads the
 * frame's selected node and passes it to the import command. A form that did not load or has no
 * place for the frame leaves m_frame null, and Execute then returns false.
 */
#include "GUI/Templates/QV_TemplateSelectorDlg.h"

#include "GUI/Templates/QV_Frame.h"
#include "GUI/Templates/QV_RightListCtrl.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "GUI/Windows/Commands/GUT_AppServices.h"
#include "GUI/Windows/QUI_AppServices.h"
#include "Service/Commands/DC_TemplateImportCommands.h"
#include "Service/Persistence/QUI_DocumentInterface.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Templates/QV_CatalogRootNode.h"
#include "Service/Templates/QV_TemplateMgr.h"
#include "Service/Templates/QV_TemplateNodes.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/Persistence/UT_UndoRedoManager.h"

#include <QDialog>
#include <QFrame>
#include <QVBoxLayout>

namespace {

// Asked for anew at each use and not stored, so the constructor and Execute each get the project
// open at that moment. Any missing link in the chain gives null.
CAnimationSetObj* OpenProject()
{
    auto* services = dynamic_cast<QUI_AppServices*>(GUT_AppServices::Get());
    QUI_DocumentInterface* document = services ? services->GetWorkingDoc() : nullptr;
    return document ? document->GetAnimationSet() : nullptr;
}

} // namespace

QV_TemplateSelectorDlg::QV_TemplateSelectorDlg(QWidget* parent, const QString& catalogFile)
    : UI_DialogController(parent, "QV_TemplateSelectorDlg")
{
    LoadDialog("forms/QV_TemplateSelectorDlg.ui", parent);
    QDialog* dialog = GetDialog();
    if (!dialog)
        return;
    InstallOKCancelButtons(UT_String("m_OKCancelButtons"));
    dialog->setWindowTitle(tr("Templates"));
    auto* place = dialog->findChild<QFrame*>(QStringLiteral("templateBrowserFrame"));
    if (!place)
        return;
    m_frame = new QV_Frame(place, UT_Config<GUT_ConfigGUI>::GetString(GUT_ConfigGUI::eLipSyncCatalogueTitle),
                           UT_String("forms/QV_TemplateBrowserForSelector.ui"), 0, {}, false, false, false);
    m_frame->ConnectToAnimationSet(OpenProject());
    QV_RightListCtrl* list = m_frame->GetItemList();
    list->setMode(UI_MultipleListView::LargeIconMode);
    list->SetContextMenuEnabled(false);
    // A Qt widget takes only one layout, so one is made only when the form did not bring its own.
    if (!place->layout()) {
        auto* layout = new QVBoxLayout(place);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    place->layout()->addWidget(m_frame);
    // These string-based connections are matched by signature at run time. Renaming a slot or
    // changing its parameters still compiles, but the connection then fails.
    connect(list, SIGNAL(clicked(UI_MultipleListViewItem*)), this, SLOT(OnClicked(UI_MultipleListViewItem*)));
    connect(list, SIGNAL(doubleClicked(UI_MultipleListViewItem*, QPoint, int)), this,
            SLOT(OnRightDoubleClicked(UI_MultipleListViewItem*)));
    // Set before Exec shows the dialog, because Qt hides a visible widget when its window flags
    // change.
    dialog->setWindowFlags(Qt::WindowFlags(0x2003003));

    QV_TemplateMgr* templates = QV_TemplateMgr::GetInstance();
    QV_CatalogRootNode* root = nullptr;
    // The comparison is exact and case-sensitive. The same file spelled in another way is not
    // recognised among the held libraries and goes to OpenGlobalRootNode instead.
    for (QV_CatalogRootNode* held : templates->GetRoots(QV_TemplateMgr::eHiddenTemplates))
        if (held->GetFileName().GetFilePath().ToQString() == catalogFile) {
            root = held;
            break;
        }
    if (!root)
        root = templates->OpenGlobalRootNode(PL_FileSpec(UT_String(catalogFile)), false,
                                             QV_TemplateMgr::eHiddenTemplates);
    // When the library could not be opened, the list stays unfilled and the dialog can still be
    // shown.
    if (root)
        list->Update(list->GetItemCol().Add(QV_ItemElem(root)));
}

QV_TemplateSelectorDlg::~QV_TemplateSelectorDlg() = default;

void QV_TemplateSelectorDlg::OnClicked(UI_MultipleListViewItem*) {}

// Ends the dialog as accepted. The item passed in is not used, since Execute takes the frame's
// selected node.
void QV_TemplateSelectorDlg::OnRightDoubleClicked(UI_MultipleListViewItem*)
{
    Accept();
}

bool QV_TemplateSelectorDlg::Execute()
{
    // Exec comes first in the test, so the dialog runs even when there is no frame to choose from.
    if (Exec() != 1 || !m_frame)
        return false;
    // The cast gives null when nothing is selected or the node is no template, and the project is
    // then left unchanged.
    auto* chosen = dynamic_cast<QV_QuorvaneTemplate*>(m_frame->GetNodeSelected());
    CAnimationSetObj* project = OpenProject();
    CDopeSheetObj* scene = project ? project->GetCurrentDopeSheet() : nullptr;
    if (!chosen || !scene)
        return false;
    DC_ImportTemplateOnTopCommand command(chosen, project, scene->GetId(), true);
    UT_Command* reverse = command.Execute();
    if (!reverse)
        return false;
    // Recorded only when the command returned a reverse, so a failed import adds no step to the
    // history.
    project->GetUndoRedoManager()->AddUndo(reverse, UT_String(tr("Add Templates")));
    return true;
}
