#include "GUI/ExposureSheet/DS_SLTListBox.h"

#include "GUI/ExposureSheet/CDopeSheetView.h"
#include "GUI/ExposureSheet/DS_StaticLightTableControl.h"
#include "GUI/Resources/RM_GuiResource.h"
#include "GUI/Resources/RM_RenderResource.h"
#include "GUI/Widgets/UI_Accelerators.h"
#include "GUI/Widgets/UI_QuorvaneStyle.h"
#include "GUI/Windows/Commands/GUT_ActionTarget.h"
#include "GUI/Windows/Commands/GUT_AppServices.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/Commands/GUT_PopupMenu.h"
#include "GUI/Windows/GUT_ActionComboBox.h"
#include "Service/Commands/DC_DrawingSelection.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTimer>

#include <functional>
#include <stdexcept>

namespace {
constexpr int kCheckInterval = 5000;
constexpr int kElementRole = Qt::UserRole + 1;

// The rectangle from (left, top) to (right, bottom), both included.
QRect Span(int left, int top, int right, int bottom)
{
    return QRect(QPoint(left, top), QPoint(right, bottom));
}
} // namespace

DS_SLTListBoxItem::DS_SLTListBoxItem(QListWidget* strip, DS_StaticLightTableElement* element)
    : QListWidgetItem(strip, QListWidgetItem::UserType)
    , m_element(element)
{
    setData(kElementRole, QVariant::fromValue(static_cast<void*>(element)));
    setSizeHint(Size());
    setFlags(Qt::ItemIsEnabled | Qt::ItemIsDragEnabled);
}

DS_SLTListBoxItemDelegate::DS_SLTListBoxItemDelegate(const QPixmap& overlay, const QPixmap& underlay,
                                                     QObject* parent)
    : QStyledItemDelegate(parent)
    , m_overlay(overlay)
    , m_underlay(underlay)
{}

QRect DS_SLTListBoxItemDelegate::CheckBoxRect()
{
    const QSize box = UI_QuorvaneStyle::CheckBoxSizeHint();
    return QRect(QPoint(17 - box.width() / 2, 12 - box.height() / 2), box);
}

QSize DS_SLTListBoxItemDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return DS_SLTListBoxItem::Size().expandedTo(QApplication::globalStrut());
}

void DS_SLTListBoxItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const
{
    const auto* element = static_cast<const DS_StaticLightTableElement*>(index.data(kElementRole).value<void*>());
    if (!element)
        return;
    const QWidget* strip = option.widget;
    QStyle* style = strip ? strip->style() : QApplication::style();
    const QPalette& palette = option.palette;
    painter->save();
    painter->translate(option.rect.topLeft());

    QStyleOptionFrame frame;
    frame.palette = palette;
    frame.state = QStyle::State_Enabled | QStyle::State_Raised;
    frame.lineWidth = 1;
    frame.rect = Span(1, 1, 33, 23);
    style->drawPrimitive(QStyle::PE_Frame, &frame, painter, strip);

    QStyleOptionButton box;
    box.palette = palette;
    box.rect = CheckBoxRect();
    box.state = QStyle::State_Enabled | (element->IsVisible() ? QStyle::State_On : QStyle::State_Off);
    style->drawControl(QStyle::CE_CheckBox, &box, painter, strip);

    frame.rect = Span(36, 1, 68, 23);
    style->drawPrimitive(QStyle::PE_Frame, &frame, painter, strip);
    const QPixmap& side = element->GetOverlay() ? m_overlay : m_underlay;
    if (!side.isNull()) {
        QRect at(QPoint(), side.size());
        at.moveCenter(frame.rect.center());
        painter->drawPixmap(at.topLeft(), side);
    }

    QStyleOptionFrame group;
    group.palette = palette;
    group.state = QStyle::State_Enabled;
    group.lineWidth = 1;
    group.rect = Span(1, 26, 68, 110);
    style->drawPrimitive(QStyle::PE_FrameGroupBox, &group, painter, strip);
    if (const CThumbnail* thumbnail = element->GetThumbnail(); thumbnail && !thumbnail->isNull()) {
        QRect at(QPoint(), thumbnail->size());
        at.moveCenter(Span(1, 26, 68, 88).center());
        painter->drawPixmap(at.topLeft(), *thumbnail);
    }

    frame.rect = Span(2, 92, 67, 109);
    style->drawPrimitive(QStyle::PE_Frame, &frame, painter, strip);
    GUT_DrawText::DrawCenteredTextWithElipsis(*style, *painter, frame.rect, palette, true,
                                              element->GetName().ToQString());
    painter->restore();
}

DS_SLTListBox::DS_SLTListBox(QWidget* parent)
    : QListWidget(parent)
    , m_checkTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("SLTListBox"));
    setSelectionMode(QAbstractItemView::NoSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setViewMode(QListView::IconMode);
    setFlow(QListView::LeftToRight);
    setWrapping(false);
    setUniformItemSizes(true);
    setGridSize(DS_SLTListBoxItem::Size());
    setSpacing(0);
    setMovement(QListView::Snap);
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    setItemDelegate(new DS_SLTListBoxItemDelegate(
        QPixmap::fromImage(RM_RenderResource::RM_LoadImage(UT_String("icons/DopeSheetLib/slt_overlay.png"), true)),
        QPixmap::fromImage(RM_RenderResource::RM_LoadImage(UT_String("icons/DopeSheetLib/slt_underlay.png"), true)),
        this));
    CM_GlobalColorEditorObservable.AddObserver(this);
    GUT_ActionTargetList::RegisterTarget(this);
    CreateMenus();
    connect(m_checkTimer, &QTimer::timeout, this, &DS_SLTListBox::OnTimer);
}

DS_SLTListBox::~DS_SLTListBox()
{
    m_checkTimer->stop();
    GUT_ActionTargetList::UnregisterTarget(this);
    CM_GlobalColorEditorObservable.RemoveObserver(this);
    SetAnimationSet(nullptr);
}

void DS_SLTListBox::SetDopeSheetView(CDopeSheetView* window)
{
    m_window = window;
}

void DS_SLTListBox::CreateMenus()
{
    GUT_AppServices* services = GUT_AppServices::Get();
    UI_Accelerators* accelerators = services ? services->GetAccelerators() : nullptr;
    if (!accelerators)
        return;
    RM_GuiResource::tMenuBarMap menus;
    try {
        RM_GuiResource::RM_LoadMenus(UT_String("dope_sheet_slt_menus.xml"), *accelerators, this, &menus);
    } catch (const std::runtime_error&) {
        return; // the strip still pins and toggles; only its menus are missing
    }
    const auto find = [&menus](const char* name) -> QMenu* {
        const auto at = menus.find(UT_String(QCoreApplication::translate("Menu", name)));
        return at == menus.end() ? nullptr : at->second.second;
    };
    m_allMenu = find("sltAll");
    m_elementMenu = find("sltElement");
}

QMenu* DS_SLTListBox::GetMenu(const char* name) const
{
    const QString wanted = QString::fromLatin1(name);
    return wanted == QLatin1String("sltAll") ? m_allMenu.data()
           : wanted == QLatin1String("sltElement") ? m_elementMenu.data()
                                                    : nullptr;
}

// A project's pinned drawings never outlive it: the table belongs to the
// drawing view, which stays when the project closes.
void DS_SLTListBox::SetAnimationSet(CAnimationSetObj* project)
{
    if (m_project && m_project->GetDopeSheetNotifProxy())
        m_project->GetDopeSheetNotifProxy()->RemoveObserver(this);
    if (project != m_project) {
        clear();
        if (m_control)
            m_control->RemoveAll();
        m_checkTimer->stop();
        m_currentIndex = -1;
    }
    m_project = project;
    if (m_project && m_project->GetDopeSheetNotifProxy())
        m_project->GetDopeSheetNotifProxy()->AddObserver(this);
}

unsigned long DS_SLTListBox::ThumbnailColour() const
{
    const QWidget* owner = parentWidget() ? parentWidget() : this;
    const QColor colour = owner->palette().color(QPalette::Base);
    return static_cast<unsigned long>(colour.red()) + static_cast<unsigned long>(colour.green()) * 256 +
           static_cast<unsigned long>(colour.blue()) * 65536;
}

void DS_SLTListBox::AppendItem(DS_StaticLightTableElement* element)
{
    new DS_SLTListBoxItem(this, element);
}

DS_SLTListBoxItem* DS_SLTListBox::ItemAt(int row) const
{
    return row < 0 ? nullptr : static_cast<DS_SLTListBoxItem*>(item(row));
}

void DS_SLTListBox::AddDrawing(const AS_DrawingKey& key)
{
    if (!m_control)
        return;
    if (DS_StaticLightTableElement* element = m_control->Add_Element(key, ThumbnailColour()))
        AppendItem(element);
}

bool DS_SLTListBox::OnAddDopeSheetSelection()
{
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    const AS_CellIterator& cells = AS_GlobalCellIteratorObservable::GetInstance();
    CDopeSheetObj* scene = cells.GetDopeSheet();
    if (!m_control || !project || !scene || cells.IsEmptySelection())
        return false;
    DC_DrawingSelection drawings;
    drawings.BuildSelectionFromIterator(cells, false);
    bool any = false;
    for (auto info = drawings.BeginDrawing(); info != drawings.EndDrawing(); ++info) {
        const AS_DrawingKey& found = info->GetKey();
        auto* level = dynamic_cast<AS_DrawingLevelObj*>(scene->GetLevelPtrByCommonId(found.level));
        AS_DopeSheetDrawingObj* drawing = level ? level->GetDrawing(found.drawing) : nullptr;
        if (!drawing)
            continue;
        any = true;
        const AS_DrawingKey key(scene->GetId(), found.level, found.drawing);
        if (DS_StaticLightTableElement* element = m_control->Add_Element(
                drawing, key, drawing->GetName(), ThumbnailColour(), project->GetCurrentPaletteList(), true))
            AppendItem(element);
    }
    if (any)
        m_checkTimer->start(kCheckInterval);
    return any;
}

void DS_SLTListBox::StopCheckWhenEmpty()
{
    if (count() == 0)
        m_checkTimer->stop();
}

void DS_SLTListBox::RemoveItemsWhere(const std::function<bool(const AS_DrawingKey&)>& matches)
{
    for (int row = count() - 1; row >= 0; --row) {
        DS_SLTListBoxItem* entry = ItemAt(row);
        if (!entry || !matches(entry->GetElement()->GetKey()))
            continue;
        const AS_DrawingKey key = entry->GetElement()->GetKey();
        delete takeItem(row);
        if (m_control)
            m_control->Remove_Element(key);
    }
    StopCheckWhenEmpty();
}

void DS_SLTListBox::RenameDrawing(const AS_DrawingKey& key, const UT_String& name)
{
    if (DS_StaticLightTableElement* element = m_control ? m_control->Find(key) : nullptr) {
        element->SetName(name);
        viewport()->update();
    }
}

void DS_SLTListBox::AttachDetachDrawing(const AS_DrawingKey& key)
{
    DS_StaticLightTableElement* element = m_control ? m_control->Find(key) : nullptr;
    if (!element)
        return;
    CDopeSheetObj* scene = m_project ? m_project->GetDopeSheet(key.scene) : nullptr;
    m_control->AttachDetach_Drawing(element, scene ? scene->GetPalList() : nullptr);
    viewport()->update();
}

void DS_SLTListBox::Remove_OneElement(const AS_DrawingKey& key)
{
    RemoveItemsWhere([&key](const AS_DrawingKey& at) { return at == key; });
}

void DS_SLTListBox::RemoveDrawingInDopesheet(const AS_DopeSheetId& scene)
{
    RemoveItemsWhere([&scene](const AS_DrawingKey& at) { return at.scene == scene; });
}

void DS_SLTListBox::RemoveDrawingInLevel(std::int32_t commonLevelId)
{
    RemoveItemsWhere([commonLevelId](const AS_DrawingKey& at) { return at.level == commonLevelId; });
}

void DS_SLTListBox::OnUpdateDopeSheetObj(const AS_DopeSheetUpdateData& data)
{
    if (count() == 0)
        return;
    switch (data.kind) {
    case AS_DopeSheetUpdateData::eSceneDeleting:
        RemoveDrawingInDopesheet(data.sceneId);
        return;
    case AS_DopeSheetUpdateData::eLevelsRemoving:
        for (std::int32_t level : data.commonLevelIds)
            RemoveDrawingInLevel(level);
        return;
    default:
        break;
    }
    if (data.subject != AS_DopeSheetUpdateData::eDrawingSubject)
        return;
    switch (data.kind) {
    case AS_DopeSheetUpdateData::eDrawingNameChanged:
        if (data.drawing)
            RenameDrawing(data.drawingKey, data.drawing->GetName());
        break;
    case AS_DopeSheetUpdateData::eDrawingRemoving:
    case AS_DopeSheetUpdateData::eDrawingAdded:
        AttachDetachDrawing(data.drawingKey);
        break;
    case AS_DopeSheetUpdateData::eDrawingRemovalStart:
        Remove_OneElement(data.drawingKey);
        break;
    default:
        break;
    }
}

void DS_SLTListBox::OnUpdateColorEditor(const CM_ColorUpdateData& data)
{
    if (m_control && m_control->CheckColorUpdate(data.m_colorId))
        viewport()->update();
}

void DS_SLTListBox::OnTimer()
{
    if (count() > 0 && m_control && m_control->CheckDrawingUpdate())
        viewport()->update();
}

DS_StaticLightTableElement* DS_SLTListBox::CurrentElement() const
{
    DS_SLTListBoxItem* entry = ItemAt(m_currentIndex);
    return entry ? entry->GetElement() : nullptr;
}

void DS_SLTListBox::UpdateAnyItem(GUT_CmdUI* ui) const
{
    if (ui)
        ui->SetEnabled(count() > 0);
}

void DS_SLTListBox::OnShowHideElement()
{
    if (DS_StaticLightTableElement* element = CurrentElement())
        m_control->ShowHideCurrent(element->GetKey());
    viewport()->update();
}

void DS_SLTListBox::OnHideAllOthers()
{
    if (DS_StaticLightTableElement* element = CurrentElement())
        m_control->HideAllOthers(element->GetKey());
    viewport()->update();
}

void DS_SLTListBox::OnShowAll()
{
    if (m_control)
        m_control->ShowHideAll(true);
    viewport()->update();
}

void DS_SLTListBox::OnHideAll()
{
    if (m_control)
        m_control->ShowHideAll(false);
    viewport()->update();
}

void DS_SLTListBox::OnOverLayAll()
{
    if (m_control)
        m_control->OverUnderLayAll(true);
    viewport()->update();
}

void DS_SLTListBox::OnUnderLayAll()
{
    if (m_control)
        m_control->OverUnderLayAll(false);
    viewport()->update();
}

void DS_SLTListBox::OnRemove()
{
    if (DS_StaticLightTableElement* element = CurrentElement()) {
        const AS_DrawingKey key = element->GetKey();
        delete takeItem(m_currentIndex);
        m_control->Remove_Element(key);
        m_currentIndex = -1;
        StopCheckWhenEmpty();
    }
    viewport()->update();
}

void DS_SLTListBox::OnRemoveAll()
{
    clear();
    if (m_control)
        m_control->RemoveAll();
    m_currentIndex = -1;
    m_checkTimer->stop();
}

void DS_SLTListBox::OnUpdateShowHideElement(GUT_CmdUI* ui) { UpdateAnyItem(ui); }
void DS_SLTListBox::OnUpdateHideAllOthers(GUT_CmdUI* ui) { UpdateAnyItem(ui); }
void DS_SLTListBox::OnUpdateShowAll(GUT_CmdUI* ui) { UpdateAnyItem(ui); }
void DS_SLTListBox::OnUpdateHideAll(GUT_CmdUI* ui) { UpdateAnyItem(ui); }
void DS_SLTListBox::OnUpdateOverLayAll(GUT_CmdUI* ui) { UpdateAnyItem(ui); }
void DS_SLTListBox::OnUpdateUnderLayAll(GUT_CmdUI* ui) { UpdateAnyItem(ui); }
void DS_SLTListBox::OnUpdateRemove(GUT_CmdUI* ui) { UpdateAnyItem(ui); }
void DS_SLTListBox::OnUpdateRemoveAll(GUT_CmdUI* ui) { UpdateAnyItem(ui); }

void DS_SLTListBox::OnClicked(DS_SLTListBoxItem* entry, const QPoint& at)
{
    DS_StaticLightTableElement* element = entry ? entry->GetElement() : nullptr;
    if (!element || !m_control || !m_control->Find(element->GetKey()))
        return;
    if (DS_SLTListBoxItem::VisibilityZone().contains(at))
        element->SetVisible(!element->IsVisible());
    else if (DS_SLTListBoxItem::OverlayZone().contains(at))
        element->SetOverlay(element->GetOverlay() ? 0u : 1u);
    else
        return;
    m_control->Refresh_Canvas();
    viewport()->update(visualItemRect(entry));
}

// A click is a press and release on the strip; a drag that moves an item
// ends in its drop and never gets here.
void DS_SLTListBox::mouseReleaseEvent(QMouseEvent* event)
{
    QListWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    auto* entry = static_cast<DS_SLTListBoxItem*>(itemAt(event->pos()));
    if (entry)
        OnClicked(entry, event->pos() - visualItemRect(entry).topLeft());
}

void DS_SLTListBox::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    QListWidgetItem* entry = itemAt(event->pos());
    m_currentIndex = entry ? row(entry) : -1;
    if (QMenu* menu = entry ? m_elementMenu.data() : m_allMenu.data())
        menu->exec(event->globalPos());
}
