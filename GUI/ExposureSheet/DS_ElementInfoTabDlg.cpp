/*
 * Shows the name, the frames and a small preview of the drawing in the selected cells, and
 * relabels those cells from a slider or a name field. Enable reads the selection into the shared
 * members, and both kinds of edit reach the cells through Notify. A slider drag relabels the cells
 * at each step but ends as one undo step, for which m_pendingReverse keeps the reverse of the
 * first. While a command runs, m_busy holds off refreshes. The preview is checked by a timer as
 * well as after edits, and is drawn again only when the drawing or its modification stamp differs.
 */
#include "GUI/ExposureSheet/DS_ElementInfoTabDlg.h"

#include "GUI/Widgets/UI_DialogController.h"
#include "GUI/Widgets/UI_WidgetFactory.h"
#include "GUI/Windows/QUI_AppServices.h"
#include "Service/Canvas/Offscreen/VS_RenderUtil.h"
#include "Service/Canvas/Software/Renderer/SR_BitMapRenderer.h"
#include "Service/Canvas/Software/SR_BitMapCanvas.h"
#include "Service/Commands/DC_ReplaceCellsCommands.h"
#include "Service/Geometry/GR_DrawingObj.h"
#include "Service/Persistence/QUI_DocumentInterface.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_CommonDrawingLevel.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_Command.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int kInfoPreviewSize = 128;

QString InfoTr(const char* text)
{
    return QCoreApplication::translate("DS_ElementInfoTabDlg", text);
}

// Advances the shared counter and returns the new value, so no two calls give the same stamp. The
// preview uses this to forget what it last drew.
std::uint64_t InfoFreshStamp()
{
    return ++GR_DrawingObjModif::m_globalVal;
}

bool InfoInPlayback()
{
    QUI_AppServices* services = QUI_AppServices::Get();
    return services && services->InPlayback();
}

// Searches the children of the panel at any depth and gives null when no child has this type and
// name. The widget members can therefore be null, and the methods test them before use.
template <class T>
T* InfoChild(QWidget* panel, const char* name)
{
    return panel->findChild<T*>(QLatin1String(name));
}

UT_String InfoSuffixOf(const AS_DopeSheetDrawingObj* drawing)
{
    return drawing ? drawing->GetNameSuffix() : UT_String();
}

} // namespace

DS_ElementInfoTabDlg::DS_ElementInfoTabDlg(QWidget* parent, const char* name)
    : GUT_PropertyPanel(parent, name)
    , m_previewStamp(InfoFreshStamp())
{}

DS_ElementInfoTabDlg::~DS_ElementInfoTabDlg() = default;

void DS_ElementInfoTabDlg::RegisterWidget()
{
    UI_WidgetFactory::RegisterCreator(QStringLiteral("DS_ElementInfoTabDlg"), [](QWidget* parent, const QString& name) {
        return new DS_ElementInfoTabDlg(parent, name.toUtf8().constData());
    });
}

// Finds the widgets by name, connects them, and makes the canvas and the renderer that
// UpdatePreview draws with. Enable comes last because it fills the widgets found here.
void DS_ElementInfoTabDlg::FinishCreate()
{
    m_slider = InfoChild<QSlider>(this, "slider");
    m_drawingName = InfoChild<QLineEdit>(this, "drawingName");
    m_preview = InfoChild<QLabel>(this, "preview");
    m_frameNb = InfoChild<QLabel>(this, "frameNb");
    m_elementName = InfoChild<QLabel>(this, "elementName");
    m_showPreview = InfoChild<QCheckBox>(this, "_showPreview");
    if (m_slider) {
        connect(m_slider, &QSlider::sliderPressed, this, &DS_ElementInfoTabDlg::OnFrameSliderPressed);
        connect(m_slider, &QSlider::valueChanged, this, &DS_ElementInfoTabDlg::OnFrameSliderChange);
        connect(m_slider, &QSlider::sliderReleased, this, &DS_ElementInfoTabDlg::OnFrameSliderReleased);
        m_slider->setTickInterval(1);
        m_slider->setPageStep(1);
    }
    // Return and the loss of focus both end an edit.
    if (m_drawingName)
        connect(m_drawingName, &QLineEdit::editingFinished, this, &DS_ElementInfoTabDlg::OnNameChange);
    if (m_showPreview)
        connect(m_showPreview, &QCheckBox::stateChanged, this, &DS_ElementInfoTabDlg::OnShowStateChanged);
    m_canvas = std::make_unique<SR_BitMapCanvasQImage>();
    m_canvas->Create(kInfoPreviewSize, kInfoPreviewSize, 32);
    m_canvas->SetWindowPos(0, 0, kInfoPreviewSize, kInfoPreviewSize);
    m_canvas->SetBackground(VS_RGBA(255, 255, 255, 255));
    m_renderer = std::make_unique<SR_BitMapRenderer>(true, true, false, false, true, true, false);
    if (m_preview) {
        m_preview->setPixmap(QPixmap());
        m_preview->setFixedSize(kInfoPreviewSize, kInfoPreviewSize);
        // The drawing shows on the canvas's white.
        QPalette palette = m_preview->palette();
        palette.setColor(QPalette::Window, Qt::white);
        m_preview->setPalette(palette);
        m_preview->setAutoFillBackground(true);
    }
    UI_DialogController::CorrectCustomFont(this);
    m_previewTimer = new QTimer(this);
    connect(m_previewTimer, &QTimer::timeout, this, &DS_ElementInfoTabDlg::UpdatePreview);
    // Every two seconds the preview looks for changes made to the drawing itself, which need not
    // come with a Refresh. A tick with nothing new only shows the finished image again.
    m_previewTimer->start(2000);
    Enable();
}

void DS_ElementInfoTabDlg::SetWorkingDoc(QUI_DocumentInterface* doc)
{
    // The pointers, the names and the kept reverse command all belong to the previous document, so
    // they are dropped before Enable reads the selection again.
    m_set = doc ? doc->GetAnimationSet() : nullptr;
    m_level = nullptr;
    m_drawing = nullptr;
    m_drawingId = AS_NoDrawingId;
    m_names.clear();
    m_pendingReverse.reset();
    Enable();
}

void DS_ElementInfoTabDlg::Refresh(bool rebuild)
{
    // A drag in progress keeps its element, its names and the reverse of its
    // first step, or its undo step would restore a name of the drag.
    if (m_busy || m_sliding)
        return;
    // Clearing the level makes Enable see a difference and read the names again, even when the
    // selection still points at the same element and drawing.
    if (rebuild) {
        m_names.clear();
        m_level = nullptr;
        m_drawing = nullptr;
        m_drawingId = AS_NoDrawingId;
    }
    m_pendingReverse.reset();
    Enable();
    // The preview is drawn from the event loop, after the caller has returned. With the panel as
    // receiver, Qt drops the call if the panel is destroyed first.
    QTimer::singleShot(1, this, &DS_ElementInfoTabDlg::UpdatePreview);
}

void DS_ElementInfoTabDlg::RefreshForFrameChange()
{
    if (!InfoInPlayback())
        Refresh();
}

// Accepts a selection only within one column, which must be the current one and a drawing element.
// Each false return leaves the pointers null and the numbers zero. A valid result can still have a
// null drawing, for an empty cell.
bool DS_ElementInfoTabDlg::IsSelectionValid(AS_DrawingLevelObj*& level, AS_DopeSheetDrawingObj*& drawing, int& length,
                                            int& frame) const
{
    level = nullptr;
    drawing = nullptr;
    length = 0;
    frame = 0;
    const AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    if (!m_set || !cells.GetDopeSheet() || cells.IsEmptySelection())
        return false;
    const AS_COVisIdx left = cells.GetTopLeft().visIdx;
    const AS_COVisIdx right = cells.GetBottomRight().visIdx;
    const AS_COVisIdx current = cells.GetCurrentPos().visIdx;
    if (left.index != right.index || left.index != current.index)
        return false;
    level = cells.GetCurrentDrawingLevelPtr();
    if (!level)
        return false;
    frame = cells.GetCurrentFrame();
    drawing = frame >= 0 ? level->GetDrawing(unsigned(frame)) : nullptr;
    if (cells.IsOneCellSelection() || cells.IsWholeLevels()) {
        // A single cell or a whole column stands for the rest of its exposure. If
        // GetCurrentExposure sets start to 4 and returns 6 while frame is 7, the length is 4 + 6 -
        // 7 = 3, for frames 7 to 9. The result is never below 1.
        int start = frame;
        const int exposure = level->GetCurrentExposure(start);
        length = std::max(1, start + exposure - frame);
    } else {
        length = cells.GetBottomFrame() - cells.GetTopFrame() + 1;
    }
    return true;
}

// Brings the members and widgets in line with the selection. The length is renewed on each call,
// but the names and m_currentName only when the element or the drawing has changed.
void DS_ElementInfoTabDlg::Enable()
{
    AS_DrawingLevelObj* level = nullptr;
    AS_DopeSheetDrawingObj* drawing = nullptr;
    int frame = 0;
    const bool valid = IsSelectionValid(level, drawing, m_length, frame);
    if (level != m_level || drawing != m_drawing) {
        m_level = level;
        m_drawing = drawing;
        m_drawingId = drawing ? drawing->GetDrawingId() : AS_NoDrawingId;
        m_currentName = InfoSuffixOf(drawing);
        BuildDrawingNames();
    }
    if (valid != m_enabled) {
        for (QWidget* widget : {static_cast<QWidget*>(m_slider.data()), static_cast<QWidget*>(m_drawingName.data())})
            if (widget) {
                // Disabling the name field can take the focus from it, which ends an edit. Without
                // the blocker that would call OnNameChange in the middle of this update.
                const QSignalBlocker blocker(widget);
                widget->setEnabled(valid);
            }
        m_enabled = valid;
        // Too few names keep the slider off.
        if (valid && m_slider && m_names.size() < 2)
            m_slider->setEnabled(false);
    }
    if (valid) {
        if (m_elementName)
            m_elementName->setText(m_level->GetLevelName().ToQString());
        // Frames count from 0 inside and from 1 on screen: frame 4 with a length of 3 reads
        // "Frames 5 to 7".
        if (m_frameNb)
            m_frameNb->setText(m_length == 1 ? InfoTr("Frame %1").arg(frame + 1)
                                             : InfoTr("Frames %1 to %2").arg(frame + 1).arg(frame + m_length));
    } else {
        if (m_elementName)
            m_elementName->clear();
        if (m_frameNb)
            m_frameNb->clear();
    }
    UpdateEdit();
}

void DS_ElementInfoTabDlg::BuildDrawingNames()
{
    // The first entry is the empty name, which stands for a cell without a drawing. Slider
    // position 0 therefore empties the cells, and three drawings give positions 0 to 3.
    m_names.assign(1, UT_String());
    if (m_level) {
        std::vector<AS_MediaName> columns;
        m_level->GetNameCol(columns);
        if (!columns.empty())
            m_names.insert(m_names.end(), columns.front().GetNames().begin(), columns.front().GetNames().end());
    }
    if (!m_slider)
        return;
    const QSignalBlocker blocker(m_slider);
    if (m_names.size() < 2) {
        m_slider->setRange(0, 0);
        m_slider->setEnabled(false);
    } else {
        m_slider->setRange(0, int(m_names.size()) - 1);
        m_slider->setEnabled(m_enabled);
    }
    // Must follow setRange, because the slider clamps a value to the range it has at that moment.
    UpdateSlider(m_currentName);
    // Leaves about 8 pixels for each tick. A width of 200 has room for 25, so a maximum of 60
    // gives 60 / 25 + 1 = 3. Raising the width to at least 8 keeps the divisor from being zero.
    m_slider->setTickInterval(m_slider->maximum() / (std::max(m_slider->width(), 8) / 8) + 1);
}

void DS_ElementInfoTabDlg::UpdateSlider(const UT_String& name)
{
    if (!m_slider)
        return;
    // Blocked so that moving the slider from code does not come back as a user's change and
    // relabel cells. A name that is not in the list leaves the slider at 0.
    const QSignalBlocker blocker(m_slider);
    int position = 0;
    for (size_t i = 0; i < m_names.size(); ++i)
        if (m_names[i].ToQString() == name.ToQString()) {
            position = int(i);
            break;
        }
    m_slider->setValue(position);
}

void DS_ElementInfoTabDlg::UpdateEdit()
{
    if (!m_drawingName)
        return;
    const QSignalBlocker blocker(m_drawingName);
    m_drawingName->setText(InfoSuffixOf(m_drawing).ToQString());
}

void DS_ElementInfoTabDlg::OnFrameSliderPressed()
{
    m_sliding = true;
}

void DS_ElementInfoTabDlg::OnFrameSliderReleased()
{
    // Cleared before the handler is called, so that this last call finishes the change instead of
    // counting as another step of the drag. The call is needed because releasing the slider does
    // not by itself change its value.
    m_sliding = false;
    if (m_slider)
        OnFrameSliderChange(m_slider->value());
}

// During a drag each value relabels the cells without an undo step. Outside a drag, a new name is
// recorded as one step, and a return to the starting name takes back what the drag did.
void DS_ElementInfoTabDlg::OnFrameSliderChange(int value)
{
    if (!m_level || value < 0 || size_t(value) >= m_names.size())
        return;
    const UT_String name = m_names[size_t(value)];
    m_drawing = name.ToQString().isEmpty() ? nullptr : m_level->GetDrawing(name);
    m_drawingId = m_drawing ? m_drawing->GetDrawingId() : AS_NoDrawingId;
    UpdateEdit();
    if (m_sliding) {
        Notify(false, false, name);
    } else if (name.ToQString() != m_currentName.ToQString()) {
        // The first step of the change leaves the cells as they were, so its
        // reverse is the one the undo step keeps.
        Notify(false, false, m_currentName);
        Notify(false, true, name);
        // The recorded name becomes the starting point that the next change is compared with and,
        // if need be, put back to.
        m_currentName = name;
    } else if (m_pendingReverse) {
        // A drag back to the name it started from: the cells are put back as
        // they were and no step is recorded, since nothing changed.
        m_busy = true;
        // Execute hands back a command of its own, which is deleted at once. The busy flag matters
        // here: a Refresh during the call would reset m_pendingReverse and destroy the command
        // while it runs.
        std::unique_ptr<UT_Command>(m_pendingReverse->Execute());
        m_pendingReverse.reset();
        m_busy = false;
    }
    UpdatePreview();
}

void DS_ElementInfoTabDlg::OnNameChange()
{
    if (m_busy || !m_level || !m_drawingName)
        return;
    const UT_String name(m_drawingName->text());
    AS_DopeSheetDrawingObj* drawing = name.ToQString().isEmpty() ? nullptr : m_level->GetDrawing(name);
    if (!drawing && !name.ToQString().isEmpty()) {
        // The message can take the focus from the field and so end the edit a second time. The
        // flag makes that nested call return instead of warning again.
        m_busy = true;
        UT_WarningMessage(UT_String(InfoTr("Drawing not found.") + QLatin1Char('\n') + QStringLiteral("[E1069]")));
        m_busy = false;
        UpdateEdit();
        return;
    }
    m_drawing = drawing;
    m_drawingId = drawing ? drawing->GetDrawingId() : AS_NoDrawingId;
    // Leaving the field without a change also arrives here, and it must not run a command or
    // record a step.
    if (name.ToQString() == m_currentName.ToQString())
        return;
    UpdateEdit();
    UpdatePreview();
    UpdateSlider(name);
    Notify(false, true, name);
    m_currentName = name;
}

void DS_ElementInfoTabDlg::Notify(bool, bool addUndo, const UT_String& name)
{
    CDopeSheetObj* scene = m_set ? m_set->GetCurrentDopeSheet() : nullptr;
    if (!scene || m_length < 1)
        return;
    AS_CellIterator cells(AS_GlobalCellIteratorObservable::GetInstance());
    // On the local iterator, a single cell or a whole column is first reduced to the current cell.
    // The range is then m_length frames from there: first frame 4 and length 3 cover frames 4 to
    // 6.
    if (cells.IsOneCellSelection() || cells.IsWholeLevels())
        cells.SetSelectionToCurrentPos();
    cells.TopLeft();
    const int first = cells.GetCurrentFrame();
    const AS_COVisIdx column = cells.GetCurrentPos().visIdx;
    cells.SetSelection(first, column, first + m_length - 1, column);
    cells.SetCurrentPos(first, column);

    m_busy = true;
    DC_ReLabelCellCommand relabel(m_set, true, cells, name, scene->GetId(), false);
    // The change's undo step is the reverse of its first step: the later
    // steps of a drag need none of their own.
    if (m_pendingReverse)
        relabel.SetWithoutReverse();
    std::unique_ptr<UT_Command> reverse(relabel.Execute());
    // In a drag from "1" through "2" to "3", the step to "2" keeps a reverse that restores "1". On
    // release that reverse is recorded in place of the last step's own, so one undo goes straight
    // back to "1". Moving it out leaves the member empty for the next change.
    if (addUndo) {
        if (m_pendingReverse)
            reverse = std::move(m_pendingReverse);
        if (reverse)
            m_set->GetUndoRedoManager()->AddUndo(reverse, UT_String(InfoTr("Rename Cell")));
    } else if (!m_pendingReverse) {
        // Reached only when no reverse is held yet, so later steps cannot replace the one that
        // leads back to the start.
        m_pendingReverse = std::move(reverse);
    }
    m_busy = false;
}

void DS_ElementInfoTabDlg::ClearPreview()
{
    if (m_preview)
        m_preview->clear();
}

void DS_ElementInfoTabDlg::OnShowStateChanged(int state)
{
    if (state == Qt::Checked)
        UpdatePreview();
    else
        ClearPreview();
}

void DS_ElementInfoTabDlg::UpdatePreview()
{
    if (!isVisible() || window()->isMinimized() || !m_enabled || InfoInPlayback() || !m_canvas || !m_preview ||
        !m_showPreview || !m_showPreview->isChecked())
        return;
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    CDopeSheetObj* scene = cells.GetDopeSheet();
    if (!scene)
        return;
    // The drawing is found again by its id, because this can run from a timer long after m_drawing
    // was set, and the drawing may have left the level since.
    m_drawing = m_level && m_level->GetCommon() && m_drawingId != AS_NoDrawingId
                    ? m_level->GetCommon()->GetDrawing(m_drawingId)
                    : nullptr;
    GR_DrawingObj* data = m_drawing ? m_drawing->GetDrawingObj() : nullptr;
    if (!data || !m_level) {
        ClearPreview();
        // Key and stamp are reset together, so the next drawing to appear is drawn even if it is
        // the one shown before.
        m_previewKey = AS_DrawingKey();
        m_previewStamp = InfoFreshStamp();
        return;
    }
    const AS_DrawingKey key(scene->GetId(), m_level->GetCommonLevelId(), m_drawing->GetDrawingId());
    const std::uint64_t stamp = data->GetModificationStamp().Value();
    // The key tells which drawing it is and the stamp whether it was modified. When both match,
    // the image still on the canvas is used again.
    if (!(key == m_previewKey) || stamp != m_previewStamp) {
        m_previewKey = key;
        m_previewStamp = stamp;
        m_renderer->FreeTextureMemory();
        const QColor window = m_preview->palette().color(QPalette::Window);
        const VS_RGBA background(window.red(), window.green(), window.blue(), 255);
        // The canvas is reused from one drawing to the next, so the previous picture has to be
        // painted over first.
        m_canvas->GetImage()->fill(window.rgb());
        VS_RenderUtil::RenderDrawing(m_drawing, scene, m_canvas.get(), background, m_renderer.get(), true, true);
        ++m_previewRenders;
    }
    ClearPreview();
    // Done even when nothing was drawn again, since the label may have been cleared by the check
    // box while the canvas kept its image.
    m_preview->setPixmap(QPixmap::fromImage(*m_canvas->GetImage()));
}
