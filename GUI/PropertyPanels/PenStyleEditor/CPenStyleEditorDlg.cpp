/*
 * Edits a working copy of the current pen, m_pen, and turns each change into a command. Sliders,
 * fields and shape choices write into m_pen, then DoEditWithCommand runs it through the undo
 * manager or directly. Pen-style updates come back through the global observable: the panel copies
 * the current pen into m_pen, and RefreshUI writes the controls with their signals blocked so that
 * no new edit starts. The current row lives in a CPenStyleSelection, given from outside or created
 * on demand. FinishCreate must run once the child widgets exist, because it finds them by object
 * name; absent ones are skipped.
 */
#include "GUI/PropertyPanels/PenStyleEditor/CPenStyleEditorDlg.h"

#include "GUI/PropertyPanels/PenStyleEditor/CPenSizeListBox.h"
#include "GUI/PropertyPanels/PenStyleEditor/CPenStyleEditorView.h"
#include "GUI/PropertyPanels/PenStyleEditor/CPenStyleSelection.h"
#include "GUI/PropertyPanels/PenStyleEditor/GQL_ShapeWidgets.h"
#include "GUI/Resources/RM_GuiResource.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/GUT_PenStyleRender.h"
#include "GUI/Widgets/UI_DialogController.h"
#include "GUI/Widgets/UI_WidgetFactory.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "Service/Color/CM_Color.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Drawing/GR_PenStyleManager.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/PL_DeviceContext.h"
#include "Service/UtilitiesSrv/UT_MakeUnique.h"
#include "Service/UtilitiesSrv/UT_Rect.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>
#include <QTableWidgetItem>
#include <QVBoxLayout>
#include <QValidator>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

using Config = UT_Config<GUT_ConfigGUI>;

UT_String PanelTr(const char* text)
{
    return UT_String(QCoreApplication::translate("CPenStyleEditorDlg", text));
}

// The creator turns the name into a temporary UTF-8 buffer that dies when the constructor returns,
// so a widget registered here must copy the name, not keep the pointer.
template <class Widget>
void Register(const char* className)
{
    UI_WidgetFactory::RegisterCreator(QString::fromLatin1(className), [](QWidget* parent, const QString& name) {
        return new Widget(parent, name.toUtf8().constData());
    });
}

// Does nothing for a missing widget. Only the widget's own signals are blocked, and the previous
// blocking state returns on exit.
template <class Widget>
void SetQuietly(Widget* widget, const std::function<void(Widget*)>& set)
{
    if (!widget)
        return;
    const QSignalBlocker quiet(widget);
    set(widget);
}

} // namespace

CPenStyleEditorDlg::CPenStyleEditorDlg(QWidget* parent, const char* name)
    : GUT_PropertyPanel(parent, name)
{}

// Only FinishCreate registers the panel, so one that was never finished has nothing to remove.
CPenStyleEditorDlg::~CPenStyleEditorDlg()
{
    if (m_observing)
        GR_GlobalPenStyleObservable.RemoveObserver(this);
}

// Has to run before the factory is asked for one of these class names.
void CPenStyleEditorDlg::RegisterWidget()
{
    Register<CPenStyleEditorDlg>("CPenStyleEditorDlg");
    Register<CPenSizeListBox>("CPenSizeListBox");
    Register<CPenStyleEditorView>("CPenStyleEditorView");
    Register<GQL_ShapeComboBox>("GQL_ShapeComboBox");
}

// The same switch decides whether the list's delegate loads its brush and eraser marks. It is read
// on each call, not cached.
bool CPenStyleEditorDlg::ListEditing() const
{
    return Config::GetBool(GUT_ConfigGUI::ePenStyleEditorCommands, true);
}

// Meant to be called once: a second call would connect every slot again, so one user action would
// run its handler twice.
void CPenStyleEditorDlg::FinishCreate()
{
    // rgb() carries alpha in the top byte; the mask leaves the plain colour, so 0xFFC0C0C0 becomes
    // 0xC0C0C0.
    m_fadeColour = palette().color(QPalette::Current, QPalette::Button).rgb() & 0xFFFFFFu;
    auto* addButton = findChild<QAbstractButton*>(QStringLiteral("addButton"));
    m_listBox = findChild<CPenSizeListBox*>(QStringLiteral("penSizeListBox"));
    m_preview = findChild<CPenStyleEditorView*>(QStringLiteral("penStylePreview"));
    if (ListEditing()) {
        if (addButton) {
            addButton->setIcon(RM_GuiResource::RM_LoadFadeWhiteIconSet(UT_String("icons/add.png"), m_fadeColour));
            connect(addButton, SIGNAL(clicked()), this, SLOT(OnNewPen()));
        }
        m_removeButton = findChild<QAbstractButton*>(QStringLiteral("removeButton"));
        if (m_removeButton) {
            m_removeButton->setIcon(
                RM_GuiResource::RM_LoadFadeWhiteIconSet(UT_String("icons/delete.png"), m_fadeColour));
            connect(m_removeButton, SIGNAL(clicked()), this, SLOT(OnDeletePen()));
        }
        // The list connected its own OnNewName in its constructor, and Qt calls slots in
        // connection order. An open rename is therefore committed before OnSelChange moves to the
        // new row.
        if (m_listBox)
            connect(m_listBox, SIGNAL(itemSelectionChanged()), this, SLOT(OnSelChange()));
    } else {
        if (m_listBox)
            m_listBox->hide();
        // Lays the panel out again at once, now without the hidden list.
        if (layout())
            layout()->activate();
    }

    if (auto* frame = findChild<QFrame*>(QStringLiteral("shapePreviewFrame"))) {
        m_shapeTable = new GQL_ShapeTableWidget(this);
        // A widget can have only one layout, so one the form already gave the frame is reused.
        // Adding the table to it also makes the frame the table's parent.
        if (!frame->layout()) {
            auto* column = new QVBoxLayout(frame);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(0);
        }
        frame->layout()->addWidget(m_shapeTable);
        m_shapeTable->show();
        connect(m_shapeTable, SIGNAL(itemClicked(QTableWidgetItem*)), this, SLOT(OnItemClicked(QTableWidgetItem*)));
    }

    m_previewLabel = findChild<QLabel*>(QStringLiteral("previewLabel"));
    m_shapeCombo = findChild<GQL_ShapeComboBox*>(QStringLiteral("shapeComboBox"));
    m_minSlider = findChild<QAbstractSlider*>(QStringLiteral("m_minSlider"));
    m_maxSlider = findChild<QAbstractSlider*>(QStringLiteral("m_maxSlider"));
    m_smoothSlider = findChild<QAbstractSlider*>(QStringLiteral("m_smoothSlider"));
    m_minLineEdit = findChild<QLineEdit*>(QStringLiteral("m_minLineEdit"));
    m_maxLineEdit = findChild<QLineEdit*>(QStringLiteral("m_maxLineEdit"));
    m_smoothLineEdit = findChild<QLineEdit*>(QStringLiteral("m_smoothLineEdit"));

    // Kept by the panel and asked by the field handlers, so that a refused
    // text can be put back rather than left half typed.
    const int top = int(CPenStyle::PRESSURE_MAX);
    // The lower bounds for minimum and maximum come from the configuration, with 0 as the default;
    // smoothing starts at 0 in any case.
    m_minValidator = new QIntValidator(Config::GetInt(GUT_ConfigGUI::eInt37, 0), top, m_minLineEdit);
    m_maxValidator = new QIntValidator(Config::GetInt(GUT_ConfigGUI::eInt36, 0), top, m_maxLineEdit);
    m_smoothValidator = new QIntValidator(0, top, m_smoothLineEdit);

    const struct
    {
        QAbstractSlider* slider;
        const char* released;
        const char* moved;
    } sliders[] = {
        {m_minSlider, SLOT(EndMinSliderEdit()), SLOT(OnMinSliderEdit(int))},
        {m_maxSlider, SLOT(EndMaxSliderEdit()), SLOT(OnMaxSliderEdit(int))},
        {m_smoothSlider, SLOT(EndSmoothSliderEdit()), SLOT(OnSmoothSliderEdit(int))},
    };
    for (const auto& s : sliders) {
        if (!s.slider)
            continue;
        // StrongFocus takes focus by click or Tab but not by wheel. Together with the event filter
        // this keeps scrolling across the panel from changing a slider it passes over.
        s.slider->setFocusPolicy(Qt::StrongFocus);
        s.slider->installEventFilter(this);
        connect(s.slider, SIGNAL(sliderReleased()), this, s.released);
        connect(s.slider, SIGNAL(valueChanged(int)), this, s.moved);
    }
    const std::pair<QLineEdit*, const char*> fields[] = {
        {m_minLineEdit, SLOT(OnMinEdit())}, {m_maxLineEdit, SLOT(OnMaxEdit())}, {m_smoothLineEdit, SLOT(OnSmoothEdit())}};
    for (const auto& [field, slot] : fields)
        if (field)
            connect(field, SIGNAL(editingFinished()), this, slot);
    if (m_shapeCombo)
        connect(m_shapeCombo, SIGNAL(currentIndexChanged(int)), this, SLOT(OnBrushShapeChanged(int)));

    UI_DialogController::CorrectCustomFont(this);
    // The flag keeps the registration single and tells the destructor to undo it.
    if (!m_observing) {
        GR_GlobalPenStyleObservable.AddObserver(this);
        m_observing = true;
    }
}

// Creates the panel's own selection the first time one is needed and none was set. GetCurrentIndex
// and IsLineStyleMode do not come through here, so merely reading them creates nothing.
CPenStyleSelection& CPenStyleEditorDlg::Selection()
{
    if (!m_selection) {
        // Its own follows the pens before the panel does, as the program's.
        m_ownSelection = std::make_unique<CPenStyleSelection>(m_observing ? this : nullptr);
        m_selection = m_ownSelection.get();
    }
    return *m_selection;
}

// The panel does not own a selection passed in, so it must stay alive until it is replaced. Null
// drops the panel's own as well, and the next Selection() call makes a new one.
void CPenStyleEditorDlg::SetSelection(CPenStyleSelection* selection)
{
    m_selection = selection;
    if (m_ownSelection.get() != selection)
        m_ownSelection.reset();
}

int CPenStyleEditorDlg::GetCurrentIndex() const
{
    // Without a selection, row 0 counts as current.
    return m_selection ? m_selection->GetCurrentIndex() : 0;
}

bool CPenStyleEditorDlg::IsLineStyleMode() const
{
    return m_selection && m_selection->IsLineStyleMode();
}

// A null document, or one without an animation set, clears both the undo manager and the pen list;
// edits then reach only the current pen and are not recorded.
void CPenStyleEditorDlg::SetWorkingDoc(QUI_DocumentInterface* doc)
{
    CAnimationSetObj* set = doc ? doc->GetAnimationSet() : nullptr;
    m_undo = set ? set->GetUndoRedoManager() : nullptr;
    m_penList = set ? &set->GetPenStyles() : nullptr;
    // The rows must be rebuilt before RefreshUI below sets the current one.
    if (m_listBox)
        m_listBox->SetWorkingDoc(m_penList, m_undo);
    // The program's selection started with the project, maybe long before
    // the panel was made: the panel takes the pen it made current. The
    // panel's own starts now.
    if (m_ownSelection || !m_selection)
        Selection().SetWorkingDoc(doc);
    else if (const CPenStyle* current = GR_GlobalPenStyleObservable.m_currentPenStyle;
             current && m_penList && m_penList->Size() > 0)
        m_pen = *current;
    RefreshUI();
    update();
}

void CPenStyleEditorDlg::CopyRowIntoWorkingPen()
{
    // The list shows the nearest row for one out of range.
    const int row = GetCurrentIndex();
    // The condition groups as (m_listBox || row >= 0). With no list box and row -1, m_pen keeps
    // its values.
    if (const CPenStyle* pen = m_listBox || row >= 0 ? Selection().RowPen(row) : nullptr)
        m_pen = *pen;
}

// Sends m_pen as it stands, so callers copy the row into it first.
void CPenStyleEditorDlg::Notify()
{
    CPenStyleSelection::Notify(m_pen);
}

void CPenStyleEditorDlg::OnUpdatePenstyleEditor(const OB_PenStyleUpdateData& data)
{
    // The selection has taken the update already.
    switch (data.m_kind) {
    case 0:
    case 1:
    case 3:
    case 4:
    case 5:
        if (const CPenStyle* current = GR_GlobalPenStyleObservable.m_currentPenStyle)
            m_pen = *current;
        // The list's delegate reads this flag while painting, so it is set before RefreshUI asks
        // for a repaint.
        bPenStyleEditorDlgIsSelection = GetCurrentIndex() != -1;
        break;
    default: break;
    }
    RefreshUI();
}

// Writes m_pen and the selection into the controls. Every setter that could signal goes through
// SetQuietly; otherwise setting a slider would call its edit slot and start another command.
void CPenStyleEditorDlg::RefreshUI()
{
    const QString maximum = QString::number(m_pen.m_maximum);
    const QString minimum = QString::number(m_pen.GetEffectiveMinimum());
    const QString smoothing = QString::number(m_pen.m_smoothness);
    SetQuietly<QAbstractSlider>(m_maxSlider, [&](QAbstractSlider* s) { s->setValue(int(m_pen.m_maximum)); });
    SetQuietly<QLineEdit>(m_maxLineEdit, [&](QLineEdit* e) { e->setText(maximum); });
    SetQuietly<GQL_ShapeComboBox>(m_shapeCombo, [&](GQL_ShapeComboBox* c) { c->setLinStyleMode(IsLineStyleMode()); });
    // With signals blocked, moving the row neither calls OnSelChange again nor commits an open
    // rename.
    SetQuietly<CPenSizeListBox>(m_listBox, [&](CPenSizeListBox* l) { l->setCurrentRow(GetCurrentIndex()); });
    SetQuietly<QAbstractSlider>(m_minSlider, [&](QAbstractSlider* s) {
        s->setEnabled(true);
        s->setValue(int(m_pen.GetEffectiveMinimum()));
    });
    SetQuietly<QLineEdit>(m_minLineEdit, [&](QLineEdit* e) {
        e->setEnabled(true);
        e->setText(minimum);
    });
    SetQuietly<QAbstractSlider>(m_smoothSlider, [&](QAbstractSlider* s) { s->setValue(int(m_pen.m_smoothness)); });
    SetQuietly<QLineEdit>(m_smoothLineEdit, [&](QLineEdit* e) { e->setText(smoothing); });
    SetQuietly<GQL_ShapeComboBox>(m_shapeCombo, [&](GQL_ShapeComboBox* c) { c->setCurrentIndex(int(m_pen.m_shape)); });

    // Rows hold no data, so a changed pen does not repaint its row by itself.
    if (m_listBox)
        m_listBox->UpdateItem(m_listBox->currentRow());
    // The last pen cannot be removed: the button is on with two pens and off with one.
    if (m_removeButton)
        m_removeButton->setEnabled(m_penList && m_penList->Size() > 1);
    if (m_preview)
        m_preview->update();
    if (m_shapeCombo)
        m_shapeCombo->update();
    if (m_previewLabel)
        UpdatePreviewLabel();
}

void CPenStyleEditorDlg::UpdatePreviewLabel()
{
    const CPenStyle* current = GR_GlobalPenStyleObservable.m_currentPenStyle;
    const int w = m_previewLabel->width(), h = m_previewLabel->height();
    // The pixmap is 20 pixels smaller than the label each way, so a label of 100 by 60 gives 80 by
    // 40. At 20 or less it would have no area, and the label keeps what it showed.
    if (!current || w <= 20 || h <= 20)
        return;
    QPixmap pixmap(w - 20, h - 20);
    pixmap.fill(Qt::transparent);
    unsigned long first = 0;
    CAnimationSetObj* set = GetWorkingDoc() ? GetWorkingDoc()->GetAnimationSet() : nullptr;
    if (Config::GetBool(GUT_ConfigGUI::eBool77, true) && set && set->GetCurrentPaletteList()) {
        // The scene of the cell iterator comes first, and the project's current scene is only the
        // fallback. The palette lookup takes the scene's id, so the same colour id is resolved for
        // that scene.
        CDopeSheetObj* scene = AS_GlobalCellIteratorObservable::GetInstance().GetDopeSheet();
        if (!scene)
            scene = set->GetCurrentDopeSheet();
        const CM_StylizedColor found = set->GetCurrentPaletteList()->GetColor(scene ? scene->GetId() : AS_DopeSheetId(0),
                                                                             CM_ColorId_t(current->m_colorId));
        // A gradient or a texture has no one colour to show: black.
        const auto* colour = dynamic_cast<const CM_Color*>(found.GetBaseColorObj());
        if (colour && colour->GetColorType() == CM_Color::eSolid)
            first = colour->GetColor(found.GetStyleId()).Packed() & 0xFFFFFFu;
    }
    {
        // The block ends the painter before the pixmap goes to the label.
        QPainter painter(&pixmap);
        const PL_DeviceContext dc(&painter);
        UT_Rect rect(20, 20, w - 20, h - 20);
        GUT_PenStyleRender(CPenStyle(*current)).DrawInEditor(dc, rect, first, 0x969696);
    }
    m_previewLabel->setPixmap(pixmap);
}

// Returns true and sets value only for text the validator finds acceptable. Otherwise value is
// untouched and the field returns to the shown number: with 40 shown, an emptied field reads 40
// again. The signal block keeps that correction from counting as input.
bool CPenStyleEditorDlg::ReadField(QLineEdit* field, QIntValidator* validator, unsigned shown, unsigned& value)
{
    if (!field)
        return false;
    QString text = field->text();
    int position = 0;
    if (validator && validator->validate(text, position) == QValidator::Acceptable) {
        value = text.toUInt();
        return true;
    }
    const QSignalBlocker quiet(field);
    field->setText(QString::number(shown));
    return false;
}

// Keeps the maximum at or above the minimum by raising it: with 10 and 20, a minimum of 30 gives
// 30 and 30.
void CPenStyleEditorDlg::ApplyMinimum(unsigned value)
{
    m_pen.m_minimum = value;
    if (m_pen.m_maximum < value)
        m_pen.m_maximum = value;
}

// Lowers the minimum along with the maximum only when tablet pressure applies. With a minimum of
// 30, a new maximum of 20 gives 20 and 20 with pressure on, while with it off the stored 30 stays.
void CPenStyleEditorDlg::ApplyMaximum(unsigned value)
{
    m_pen.m_maximum = value;
    if (m_pen.m_applyTabletPressure && value < m_pen.m_minimum)
        m_pen.m_minimum = value;
}

void CPenStyleEditorDlg::OnMinEdit()
{
    // Return and every focus loss both finish the field: only a new value
    // is an edit.
    unsigned value = 0;
    // Compared with the effective minimum, because that is the number the field shows, not the
    // stored one.
    if (!ReadField(m_minLineEdit, m_minValidator, m_pen.GetEffectiveMinimum(), value)
        || value == m_pen.GetEffectiveMinimum())
        return;
    ApplyMinimum(value);
    DoEditWithCommand(false, false);
}

void CPenStyleEditorDlg::OnMaxEdit()
{
    unsigned value = 0;
    if (!ReadField(m_maxLineEdit, m_maxValidator, m_pen.m_maximum, value) || value == m_pen.m_maximum)
        return;
    ApplyMaximum(value);
    DoEditWithCommand(false, false);
}

void CPenStyleEditorDlg::OnSmoothEdit()
{
    unsigned value = 0;
    if (!ReadField(m_smoothLineEdit, m_smoothValidator, m_pen.m_smoothness, value) || value == m_pen.m_smoothness)
        return;
    // Smoothing has no tie to the other two values, so nothing else is adjusted.
    m_pen.m_smoothness = value;
    DoEditWithCommand(false, false);
}

bool CPenStyleEditorDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Wheel) {
        // Only the sliders have this filter installed. One that has focus gets its wheel events as
        // usual, and each notch then becomes a one-step edit.
        auto* slider = qobject_cast<QAbstractSlider*>(watched);
        if (slider && !slider->hasFocus()) {
            // Ignored, the wheel goes on to the panel's scroll area.
            event->ignore();
            return true;
        }
    }
    return GUT_PropertyPanel::eventFilter(watched, event);
}

// Dragging is told from wheel, key and groove changes by the handle being held down; the others
// are complete edits of their own.
void CPenStyleEditorDlg::SliderEdit(const QAbstractSlider* slider)
{
    DoEditWithCommand(slider->isSliderDown(), false);
}

// Called on release, after the slider's last value is in m_pen, to send the closing step of a
// drag.
void CPenStyleEditorDlg::EndSliderEdit()
{
    // A press and release on the handle without a move changed nothing.
    if (m_phase == 0)
        return;
    DoEditWithCommand(true, true);
}

void CPenStyleEditorDlg::OnMinSliderEdit(int)
{
    // The value is clamped before the cast, since a negative one would wrap to a huge unsigned
    // number.
    ApplyMinimum(unsigned(std::max(m_minSlider->value(), 0)));
    SliderEdit(m_minSlider);
}

void CPenStyleEditorDlg::OnMaxSliderEdit(int)
{
    ApplyMaximum(unsigned(std::max(m_maxSlider->value(), 0)));
    SliderEdit(m_maxSlider);
}

void CPenStyleEditorDlg::OnSmoothSliderEdit(int)
{
    m_pen.m_smoothness = unsigned(std::max(m_smoothSlider->value(), 0));
    SliderEdit(m_smoothSlider);
}

void CPenStyleEditorDlg::EndMinSliderEdit()
{
    // Reads the slider again, so the closing step carries the position at release.
    ApplyMinimum(unsigned(std::max(m_minSlider->value(), 0)));
    EndSliderEdit();
}

void CPenStyleEditorDlg::EndMaxSliderEdit()
{
    ApplyMaximum(unsigned(std::max(m_maxSlider->value(), 0)));
    EndSliderEdit();
}

void CPenStyleEditorDlg::EndSmoothSliderEdit()
{
    m_pen.m_smoothness = unsigned(std::max(m_smoothSlider->value(), 0));
    EndSliderEdit();
}

AS_DopeSheetId CPenStyleEditorDlg::CurrentSceneId() const
{
    CAnimationSetObj* set = GetWorkingDoc() ? GetWorkingDoc()->GetAnimationSet() : nullptr;
    CDopeSheetObj* scene = set ? set->GetCurrentDopeSheet() : nullptr;
    // Id 0 stands in when there is no project or no current scene.
    return scene ? scene->GetId() : AS_DopeSheetId(0);
}

// A drag with three moves and a release sends phases 1, 2, 2 and 3, then returns to 0. Only the
// first goes through the undo manager, so the whole drag adds one undo entry.
void CPenStyleEditorDlg::DoEditWithCommand(bool sliding, bool ending)
{
    // 0 idle, 1 first step of a drag (the undoable one), 2 later steps, 3 the
    // release. An edit that is not a drag (a typed value, a shape, a wheel
    // notch) is a one-step edit: it records its entry and leaves the phase
    // idle, so the next drag still gets its own undo step.
    if (ending) {
        // From idle an ending call leaves the phase at 0, which is how a shape choice becomes a
        // one-step edit with its own undo entry.
        if (m_phase == 1 || m_phase == 2)
            m_phase = OB_PenStyleUpdateData::Status(3);
    } else if (sliding) {
        if (m_phase == 0)
            m_phase = OB_PenStyleUpdateData::Status(1);
        else if (m_phase == 1)
            m_phase = OB_PenStyleUpdateData::Status(2);
    }
    // Without a list only the current pen can change.
    PenStyleCommand command(m_pen, m_penList, PenStyleCommand::eEdit, m_penList ? GetCurrentIndex() : -1,
                            CurrentSceneId(), m_phase);
    // Edits in line style mode run directly and leave no undo entry, as do steps 2 and 3 of a
    // drag.
    if (m_undo && !IsLineStyleMode() && (m_phase == 0 || m_phase == 1))
        m_undo->ExecuteBorrowed(command, PanelTr("Edit Pen"));
    else
        std::unique_ptr<UT_Command>(command.Execute());
    // Reset only after the command has run, so the command itself still carries the release phase.
    if (m_phase == 3)
        m_phase = OB_PenStyleUpdateData::Status(0);
    if (m_listBox)
        m_listBox->viewport()->update();
}

void CPenStyleEditorDlg::OnBrushShapeChanged(int index)
{
    // The combo index is used as the enum value, and RefreshUI casts it back the same way, so the
    // order of the entries must match CPenStyle::PenStyleEnum.
    m_pen.m_shape = CPenStyle::PenStyleEnum(index);
    DoEditWithCommand(false, true);
}

void CPenStyleEditorDlg::OnItemClicked(QTableWidgetItem* item)
{
    if (!item)
        return;
    // The number comes from the cell's display data, so the table's cells must hold the enum value
    // there.
    m_pen.m_shape = CPenStyle::PenStyleEnum(item->data(Qt::DisplayRole).toInt());
    DoEditWithCommand(false, true);
}

void CPenStyleEditorDlg::OnSelChange()
{
    // The order matters: the selection takes the row first, the copy then reads that row, and
    // Notify sends the copy. Notifying earlier would announce the previous pen.
    Selection().Choose(m_listBox ? m_listBox->currentRow() : GetCurrentIndex());
    CopyRowIntoWorkingPen();
    Notify();
}

void CPenStyleEditorDlg::OnNewPen()
{
    if (!ListEditing())
        return;
    CPenStyle pen;
    // The new pen starts with the current one's pressure range, smoothing and shape; other members
    // keep their defaults. The effective minimum is stored as the real one, so the new pen opens
    // with the number the panel was showing.
    if (const CPenStyle* current = GR_GlobalPenStyleObservable.m_currentPenStyle) {
        pen.m_minimum = current->GetEffectiveMinimum();
        pen.m_maximum = current->m_maximum;
        pen.m_smoothness = current->m_smoothness;
        pen.m_shape = current->m_shape;
    }
    const UT_MakeUnique<CPenStyleList> names(m_penList, &CPenStyleList::CheckNameExist);
    // The list's CheckNameExist decides which names are taken, starting from the translated base
    // name.
    pen.m_name = names.MakeUnique(PanelTr("Pen 1"));
    EditPenListCommand command(pen, m_penList, this, EditPenListCommand::eAdd, -1, CurrentSceneId());
    if (m_undo)
        m_undo->ExecuteBorrowed(command, PanelTr("New Pen"));
    else
        std::unique_ptr<UT_Command>(command.Execute());
}

void CPenStyleEditorDlg::OnDeletePen()
{
    // The current item is required because GetPenStyle clamps: with no current row, -1 would turn
    // into row 0 and the first pen would be deleted.
    if (!ListEditing() || !m_listBox || !m_listBox->currentItem())
        return;
    const CPenStyle* row = m_listBox->GetPenStyle(m_listBox->currentRow());
    if (!row)
        return;
    // Copied because the row pointer refers to a pen in the list from which the command removes
    // it.
    const CPenStyle pen(*row);
    EditPenListCommand command(pen, m_penList, this, EditPenListCommand::eRemove, -1, CurrentSceneId());
    if (m_undo)
        m_undo->ExecuteBorrowed(command, PanelTr("Delete Pen"));
    else
        std::unique_ptr<UT_Command>(command.Execute());
}

// Brings selection, rows and m_pen in line with a pen added at index. The pen must be in the list
// by now, as its row is read back below.
void CPenStyleEditorDlg::OnAddCommandExecute(const CPenStyle& pen, int index)
{
    if (!ListEditing())
        return;
    Selection().SetCurrentIndex(index);
    if (m_listBox) {
        // Inserting a row can move the selection, and OnSelChange would then choose a row while
        // the update is half done.
        const QSignalBlocker quiet(m_listBox);
        m_listBox->OnAdd(pen, index);
    }
    CopyRowIntoWorkingPen();
    Notify();
}

// Expects the pen to be gone from the list already, since the remaining count decides which row
// becomes current.
void CPenStyleEditorDlg::OnDeleteCommandExecute(int index)
{
    if (!ListEditing())
        return;
    Selection().SetCurrentIndex(index);
    if (m_listBox) {
        // The panel chooses the row itself: the one that took the removed
        // pen's place, or the new last one.
        const QSignalBlocker quiet(m_listBox);
        m_listBox->OnRemove(index);
    }
    const int count = m_penList ? int(m_penList->Size()) : 0;
    // Overrides the row the list box picked. With three pens left, removing index 1 keeps 1,
    // removing index 3 gives 2, and an empty list gives -1.
    Selection().SetCurrentIndex(count > 0 ? std::clamp(index, 0, count - 1) : -1);
    if (GetCurrentIndex() >= 0) {
        CopyRowIntoWorkingPen();
        Notify();
    } else {
        // No pen is left to copy or announce, so only the controls are updated.
        RefreshUI();
    }
}

bool CPenStyleEditorDlg::IsLineStyleTool(int tool)
{
    return CPenStyleSelection::IsLineStyleTool(tool);
}

// The manager goes to the selection, not the panel. After SetSelection it is the new selection's
// manager that OnDrawingToolChanged looks at.
void CPenStyleEditorDlg::SetDrawingToolManager(DT_DrawingToolManager* manager)
{
    Selection().SetDrawingToolManager(manager);
}

void CPenStyleEditorDlg::OnDrawingToolChanged()
{
    if (!Selection().GetDrawingToolManager())
        return;
    // The selection handles the tool change first, because RefreshUI asks it for the line style
    // mode and the current row.
    Selection().OnDrawingToolChanged();
    RefreshUI();
}
