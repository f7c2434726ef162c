/*
 * Connects the layers of the current page element to a list of rows and to undoable commands. The
 * element comes from the application-wide cell iterator, and the rows are a snapshot of its
 * layers. A slot checks the element and the index, then hands a layer command to the project's
 * undo manager; it does not touch the rows. The rows follow when the cell iterator or the project
 * sends a notice that leads to UpdateList. FinishCreate must run before there is a list or a menu,
 * and SetAnimationSetObj before a command can run.
 */
#include "GUI/ProjectDialogs/Layers/SQ_PageElementLayerListDlg.h"

#include "GUI/Resources/RM_CoreResource.h"
#include "GUI/Resources/RM_GuiResource.h"
#include "GUI/Widgets/UI_Accelerators.h"
#include "GUI/Widgets/UI_CheckRowDelegate.h"
#include "GUI/Widgets/UI_DragListBox.h"
#include "GUI/Widgets/UI_WidgetFactory.h"
#include "GUI/Windows/Commands/GUT_ActionTarget.h"
#include "GUI/Windows/Commands/GUT_AppServices.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/Commands/GUT_PopupMenu.h"
#include "Service/Commands/DC_PageElementLayerCommands.h"
#include "Service/Geometry/Access/GR_PageElementObj.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_ComplexCommand.h"
#include "Service/UtilitiesSrv/UT_SkinsManager.h"

#include <QCoreApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QInputDialog>

#include <memory>

namespace {

// The context string is the one OnRename uses for its dialog texts, so labels and dialog share one
// set of translations.
UT_String LayerTr(const char* text)
{
    return UT_String(QCoreApplication::translate("SQ_PageElementLayerListDlg", text));
}

// Null when the current cell shows no page element. The rows depend on this alone, while the
// commands go through Element(), which also asks for a project with a current scene.
GR_PageElementObj* CurrentElement()
{
    return AS_GlobalCellIteratorObservable::GetInstance().GetCurrentPageElement();
}

} // namespace

// Rows.

SQ_PageElementLayerItem::SQ_PageElementLayerItem(std::int32_t id, bool visible, const UT_String& name,
                                                 GR_VectorDrawingObj* drawing)
    : m_id(id)
    , m_visible(visible)
    , m_name(name)
    , m_drawing(drawing)
{
    // ItemIsDropEnabled is left out, so a row takes no drop onto itself, and so is ItemIsEditable,
    // so a double click opens no editor in the row and is free to mean "make current".
    setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
}

// Name and visibility are answered from the values stored when the row was made. The marker is
// worked out afresh at each call.
QVariant SQ_PageElementLayerItem::data(int role) const
{
    switch (role) {
    case Qt::DisplayRole:
        return m_name.ToQString();
    case UI_CheckRowDelegate::eCheckedRole:
        return m_visible;
    // The row does not know its own index, so it compares its drawing with the drawing of the
    // element's current layer. A row without a drawing is never marked, and a change of current
    // layer needs only a repaint to show.
    case UI_CheckRowDelegate::eMarkedRole: {
        const GR_PageElementObj* element = CurrentElement();
        return element && m_drawing && element->GetLayerDrawing(element->GetCurrentLayerIndex()) == m_drawing;
    }
    default:
        return QListWidgetItem::data(role);
    }
}

// The panel.

SQ_PageElementLayerListDlg::SQ_PageElementLayerListDlg(QWidget* parent, DT_DrawingToolManager& tools)
    : QWidget(parent)
    , m_tools(tools)
{
    setObjectName(QStringLiteral("Panel Layer Manager"));
    // Registered before FinishCreate has built anything, so a notice or a command can arrive while
    // m_list is still null. That is why UpdateList and Row() test it.
    GUT_ActionTargetList::RegisterTarget(this);
    AS_GlobalCellIteratorObservable::GetInstance().AddObserver(this);
    // Read by its format: a plain QPixmap load looks through every image
    // plug-in first.
    m_marker = UT_SkinsManager::GetInstance()->LoadPixmap(QStringLiteral("sequenceUI/current.png"));
}

SQ_PageElementLayerListDlg::~SQ_PageElementLayerListDlg()
{
    // The child widgets live on until the QWidget base is destroyed, so the rows are dropped here,
    // while the panel's own members still exist.
    if (m_list)
        m_list->clear();
    // Each registration has to be undone, the project's notifier included, or a later notice would
    // call into a destroyed panel.
    Attach(nullptr);
    AS_GlobalCellIteratorObservable::GetInstance().RemoveObserver(this);
    GUT_ActionTargetList::UnregisterTarget(this);
}

// A second call does nothing once the form is loaded. After a failed load m_form stays null, so
// calling again tries again.
void SQ_PageElementLayerListDlg::FinishCreate()
{
    if (m_form)
        return;
    const UT_String path = RM_CoreResource::RM_GetResourcePath(UT_String("forms/SQ_LayersListDlg.ui"), true);
    QFile file(path.ToQString());
    if (!path.empty() && file.open(QIODevice::ReadOnly)) {
        UI_WidgetFactory factory;
        m_form = factory.load(&file, this);
        file.close();
    }
    if (!m_form)
        return; // an empty panel: the resources are broken
    m_form->show();
    m_form->setFocusPolicy(Qt::StrongFocus);
    // May be null when the form has no list of that name. The panel then still shows, and the list
    // slots do nothing.
    m_list = m_form->findChild<UI_DragListBox*>(QStringLiteral("layers_List"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_form);
    if (m_list) {
        // The delegate gets the address of the member pixmap, not a copy, so m_marker has to be
        // loaded first, as the constructor does, and must not move.
        m_list->setItemDelegate(new UI_CheckRowDelegate(&m_marker, m_list));
        m_list->setUniformItemSizes(true); // every row has the same height
        connect(m_list, &UI_DragListBox::mouseButtonClicked, this, &SQ_PageElementLayerListDlg::OnListClicked);
        connect(m_list, &QListWidget::itemDoubleClicked, this, &SQ_PageElementLayerListDlg::OnListDoubleClicked);
        connect(m_list, &UI_DragListBox::ItemMoved, this, &SQ_PageElementLayerListDlg::OnListItemMoved);
        connect(m_list, &UI_DragListBox::contextMenuRequested, this,
                &SQ_PageElementLayerListDlg::OnContextMenuRequested);
    }
    // Comes last because CreateMenus passes m_form to the menu loader and gives up without it.
    CreateMenus();
}

// The context menu is optional: without services, accelerators, a readable menu file or a matching
// entry, m_contextMenu stays null and OnContextMenuRequested shows nothing.
void SQ_PageElementLayerListDlg::CreateMenus()
{
    GUT_AppServices* services = GUT_AppServices::Get();
    UI_Accelerators* accelerators = services ? services->GetAccelerators() : nullptr;
    if (!accelerators || !m_form)
        return;
    RM_GuiResource::tMenuBarMap menus;
    try {
        RM_GuiResource::RM_LoadMenus(UT_String("layer_manager_menus.xml"), *accelerators, m_form, &menus);
    } catch (const std::runtime_error&) {
        return; // the list still works
    }
    // The key is the translated word, so the lookup follows the language in use.
    const auto at = menus.find(UT_String(QCoreApplication::translate("Menu", "context")));
    if (at != menus.end())
        m_contextMenu = at->second.second;
}

// Moves the observer registration from the old project to the new one. Null only detaches, which
// is how the destructor uses it.
void SQ_PageElementLayerListDlg::Attach(CAnimationSetObj* project)
{
    // The old project may already be gone and its notifier with it. The stored pointer is
    // therefore kept as a plain address and checked with IsAlive before it is used as an object.
    if (m_notifier && AS_DopeSheetNotifProxy::IsAlive(m_notifier))
        const_cast<AS_DopeSheetNotifProxy*>(static_cast<const AS_DopeSheetNotifProxy*>(m_notifier))
            ->RemoveObserver(this);
    m_notifier = nullptr;
    m_project = project;
    if (project && project->GetDopeSheetNotifProxy()) {
        project->GetDopeSheetNotifProxy()->AddObserver(this);
        m_notifier = project->GetDopeSheetNotifProxy();
    }
}

void SQ_PageElementLayerListDlg::SetAnimationSetObj(CAnimationSetObj* project)
{
    Attach(project);
}

// Rebuilds every row from the element. Clearing also drops the list's current row, so Row() gives
// -1 until a row is picked again, and adding, duplicating and removing then fall back on the
// current layer.
void SQ_PageElementLayerListDlg::UpdateList()
{
    // Counted before the early returns, so the count tells how often a rebuild was asked for, even
    // with no list or no element.
    ++m_updates;
    if (!m_list)
        return;
    // Cleared before the element is looked up, so that moving to a cell without a page element
    // empties the list instead of leaving the old rows.
    m_list->clear();
    GR_PageElementObj* element = CurrentElement();
    if (!element)
        return;
    const std::deque<GR_PageElementObj::Layers> layers = element->GetLayers();
    for (const GR_PageElementObj::Layers& layer : layers)
        m_list->addItem(new SQ_PageElementLayerItem(layer.id, layer.visible, layer.name, layer.drawing));
}

void SQ_PageElementLayerListDlg::OnUpdateCellIterator(const AS_CellIteratorObserverData& data)
{
    if (data.state == AS_CellIteratorObserverData::State(1))
        UpdateList();
}

void SQ_PageElementLayerListDlg::OnUpdateDopeSheetObj(const AS_DopeSheetUpdateData& data)
{
    // Subject and kind must both match. A timing notice about removed cells has the right subject
    // but not the right kind, and leaves the rows alone.
    const bool subject = data.subject == AS_DopeSheetUpdateData::eTimingSubject ||
                         data.subject == AS_DopeSheetUpdateData::eCompositionOrderSubject;
    const bool kind = data.kind == AS_DopeSheetUpdateData::eTimingChanged ||
                      data.kind == AS_DopeSheetUpdateData::eCompositionOrderChanged;
    if (subject && kind)
        UpdateList();
}

// The gate for every command: a non-null result also means that m_project and its current scene
// are non-null, which the slots rely on when they ask for the scene's id without a further check.
GR_PageElementObj* SQ_PageElementLayerListDlg::Element() const
{
    return m_project && m_project->GetCurrentDopeSheet() ? CurrentElement() : nullptr;
}

int SQ_PageElementLayerListDlg::Row() const
{
    return m_list ? m_list->currentRow() : -1;
}

// Takes ownership of the command. It uses m_project unchecked, so call it only after Element() has
// returned non-null.
void SQ_PageElementLayerListDlg::Run(UT_Command* command, const char* label)
{
    m_project->GetUndoRedoManager()->ExecuteCommand(std::unique_ptr<UT_Command>(command), LayerTr(label));
}

// The range check lives here so that stepping can pass an index beyond either end: with four
// layers, next from index 3 asks for 4 and nothing is recorded.
void SQ_PageElementLayerListDlg::ChangeCurrent(int layer)
{
    GR_PageElementObj* element = Element();
    if (!element || layer < 0 || layer >= element->GetLayerCount())
        return;
    Run(new DC_ChangeCurrentLayerCommand(m_project, true, AS_GlobalCellIteratorObservable::GetInstance(),
                                         m_project->GetCurrentDopeSheet()->GetId(), element->GetID(), layer),
        "Change current layer");
}

void SQ_PageElementLayerListDlg::OnAddLayer()
{
    GR_PageElementObj* element = Element();
    if (!element)
        return;
    // The new layer takes the index of the selected row and pushes that row down: with row 1 of A
    // B C D selected it lands between A and B.
    const int at = Row() >= 0 ? Row() : element->GetCurrentLayerIndex();
    GR_PageElementObj::Layers layer;
    layer.id = -1;
    layer.visible = true;
    Run(new DC_AddPageElementLayerCommand(m_project, m_tools, true, AS_GlobalCellIteratorObservable::GetInstance(),
                                          m_project->GetCurrentDopeSheet()->GetId(), element->GetID(), layer, at, -1,
                                          nullptr),
        "Add a layer");
}

void SQ_PageElementLayerListDlg::OnDuplicateLayer()
{
    GR_PageElementObj* element = Element();
    if (!element)
        return;
    const int source = Row() >= 0 ? Row() : element->GetCurrentLayerIndex();
    // Needed before GetLayers() is indexed below, since the row comes from the list and the count
    // from the element.
    if (source < 0 || source >= element->GetLayerCount())
        return;
    GR_PageElementObj::Layers copy = element->GetLayers()[std::size_t(source)];
    // The copy keeps the source's visibility but not its id or name, so it does not pass for the
    // layer it came from.
    copy.id = -1;
    copy.name = UT_String();
    // Above the row above the source; the first row's copy goes above it.
    const int at = std::max(source - 1, 0);
    Run(new DC_AddPageElementLayerCommand(m_project, m_tools, true, AS_GlobalCellIteratorObservable::GetInstance(),
                                          m_project->GetCurrentDopeSheet()->GetId(), element->GetID(), copy, at, -1,
                                          nullptr),
        "Duplicate a layer");
}

// Does not use Run, because removing the last layer takes two commands that must be undone
// together. Both are executed here, and what they return is collected in one group.
void SQ_PageElementLayerListDlg::OnRemoveLayer()
{
    GR_PageElementObj* element = Element();
    if (!element)
        return;
    UT_UndoRedoManager& undo = *m_project->GetUndoRedoManager();
    const int current = element->GetCurrentLayerIndex();
    const int row = Row();
    const int layer = row < 0 ? current : row;
    // The index that should be current afterwards. Layers below the removed one move up by one:
    // with current 2 and row 0 removed, the same layer is now at 1. With current 0 and row 3
    // removed it stays 0. Removing the current layer itself picks the one above, and for layer 0
    // this gives -1.
    const int next = row < 0 || current >= row ? current - 1 : current;
    // Checked before the undo mark is opened, so that this return cannot leave a mark open.
    if (layer < 0 || layer >= element->GetLayerCount())
        return;
    const AS_CellIterator& cells = AS_GlobalCellIteratorObservable::GetInstance();
    const AS_DopeSheetId scene = m_project->GetCurrentDopeSheet()->GetId();
    const UT_Id id = element->GetID();
    const UT_String label = LayerTr("Remove selected layer");
    undo.OpenUndoMark();
    auto group = std::make_unique<UT_ComplexCommand>();
    DC_RemovePageElementLayerCommand remove(m_project, m_tools, true, cells, scene, id, layer, next, -1, nullptr);
    group->AddCommand(remove.Execute());
    // Counted after the removal has run. An element left with no layers gets a visible, unnamed
    // one at index 0 within the same undo step.
    if (element->GetLayerCount() == 0) {
        GR_PageElementObj::Layers fresh;
        fresh.id = -1;
        fresh.visible = true;
        DC_AddPageElementLayerCommand add(m_project, m_tools, true, cells, scene, id, fresh, 0, -1, nullptr);
        group->AddCommand(add.Execute());
    }
    // The group is released to the undo manager here. This must come before CloseUndoMark for the
    // step to fall inside the mark.
    undo.AddUndo(group.release(), label);
    undo.CloseUndoMark(label);
}

void SQ_PageElementLayerListDlg::OnNextLayer()
{
    if (GR_PageElementObj* element = Element())
        ChangeCurrent(element->GetCurrentLayerIndex() + 1);
}

void SQ_PageElementLayerListDlg::OnPreviousLayer()
{
    if (GR_PageElementObj* element = Element())
        ChangeCurrent(element->GetCurrentLayerIndex() - 1);
}

void SQ_PageElementLayerListDlg::OnMakeCurrent()
{
    GR_PageElementObj* element = Element();
    // Skips the layer that is already current, which would otherwise add an undo step that changes
    // nothing.
    if (element && Row() >= 0 && Row() != element->GetCurrentLayerIndex())
        ChangeCurrent(Row());
}

void SQ_PageElementLayerListDlg::OnRename()
{
    GR_PageElementObj* element = Element();
    const int row = Row();
    if (!element || row < 0 || row >= element->GetLayerCount())
        return;
    bool ok = false;
    const QString typed = QInputDialog::getText(
        this, QCoreApplication::translate("SQ_PageElementLayerListDlg", "Layer name"),
        QCoreApplication::translate("SQ_PageElementLayerListDlg", "Rename layer:"), QLineEdit::Normal,
        element->GetLayers()[std::size_t(row)].name.ToQString(), &ok);
    // Cancelling and an empty name both leave the layer as it was.
    if (!ok || typed.isEmpty())
        return;
    // The dialog ran the event loop: look again.
    element = Element();
    // The layers may have changed while the dialog was open, so the row is checked against the new
    // count. An unchanged name is not recorded.
    if (!element || row >= element->GetLayerCount() || element->GetLayers()[std::size_t(row)].name.ToQString() == typed)
        return;
    Run(new DC_RenameLayerCommand(m_project, true, AS_GlobalCellIteratorObservable::GetInstance(),
                                  m_project->GetCurrentDopeSheet()->GetId(), element->GetID(), row, UT_String(typed)),
        "Rename layer");
}

void SQ_PageElementLayerListDlg::OnUpdateAddLayer(GUT_CmdUI* cmdUI)
{
    if (cmdUI)
        cmdUI->SetEnabled(Element() != nullptr);
}

void SQ_PageElementLayerListDlg::OnUpdateRemoveLayer(GUT_CmdUI* cmdUI)
{
    OnUpdateAddLayer(cmdUI);
}

void SQ_PageElementLayerListDlg::OnUpdateDuplicateLayer(GUT_CmdUI* cmdUI)
{
    OnUpdateAddLayer(cmdUI);
}

void SQ_PageElementLayerListDlg::OnUpdateNextLayer(GUT_CmdUI* cmdUI)
{
    const GR_PageElementObj* element = Element();
    // Off at the last layer, so with four layers at index 3, and also off without an element.
    if (cmdUI)
        cmdUI->SetEnabled(element && element->GetCurrentLayerIndex() != element->GetLayerCount() - 1);
}

void SQ_PageElementLayerListDlg::OnUpdatePreviousLayer(GUT_CmdUI* cmdUI)
{
    const GR_PageElementObj* element = Element();
    if (cmdUI)
        cmdUI->SetEnabled(element && element->GetCurrentLayerIndex() != 0);
}

// Toggles visibility only for a left click inside the check box; a click elsewhere in the row is
// left to the list's own selection. The hit test is given the same marker pixmap as the delegate.
void SQ_PageElementLayerListDlg::OnListClicked(int button, QListWidgetItem* item, const QPoint& globalPos)
{
    GR_PageElementObj* element = Element();
    if (!element || !item || button != Qt::LeftButton || !m_list ||
        !UI_CheckRowDelegate::InCheckBox(*m_list, item, m_marker, globalPos))
        return;
    // The layer is the list's current row, not the row of the item passed in.
    const int row = Row();
    if (row < 0 || row >= element->GetLayerCount())
        return;
    Run(new DC_VisibleLayerCommand(m_project, true, AS_GlobalCellIteratorObservable::GetInstance(),
                                   m_project->GetCurrentDopeSheet()->GetId(), element->GetID(), row),
        "Change visible layer");
}

void SQ_PageElementLayerListDlg::OnListDoubleClicked(QListWidgetItem* item)
{
    GR_PageElementObj* element = Element();
    if (!element || !item || !m_list)
        return;
    // Taken from the item rather than from Row(), so it does not depend on the selection. An item
    // not in the list gives -1, which ChangeCurrent turns down.
    const int row = m_list->row(item);
    if (row != element->GetCurrentLayerIndex())
        ChangeCurrent(row);
}

void SQ_PageElementLayerListDlg::OnListItemMoved(int source, int destination)
{
    GR_PageElementObj* element = Element();
    if (!element)
        return;
    // Both indexes go to the command unchecked. The destination counts with the layer already
    // taken out: moving 3 to 1 turns A B C D into A D B C.
    Run(new DC_ReorderLayerCommand(m_project, true, AS_GlobalCellIteratorObservable::GetInstance(),
                                   m_project->GetCurrentDopeSheet()->GetId(), element->GetID(), source, destination),
        "Change current layer");
}

void SQ_PageElementLayerListDlg::OnContextMenuRequested(QListWidgetItem* item, const QPoint& globalPos)
{
    // A request over the empty part of the list has no item and opens no menu.
    if (item && m_contextMenu)
        m_contextMenu->popup(globalPos);
}
