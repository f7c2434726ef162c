/*
 * Lets the user pick a first and last name of a column, how long each is exposed and how the run
 * loops, then builds one undoable command from it. The names of all media records are treated as
 * one continuous numbering, which the sliders use and which is converted to record and index where
 * needed. A change of slider, name or number ends in a recount that stores positions, exposures
 * and totals in members. Accept passes those members to the command, so they have to be current by
 * then. The loop and frame counts depend on each other, and flags remember which of them was typed
 * last.
 */
#include "GUI/ExposureSheet/DS_AdvancedColumnateDlg.h"

#include "GUI/Widgets/UI_OKCancelButtons.h"
#include "Service/Canvas/Offscreen/VS_FrameRenderer.h"
#include "Service/Canvas/Offscreen/VS_RenderUtil.h"
#include "Service/Canvas/Software/Renderer/SR_BitMapRenderer.h"
#include "Service/Canvas/Software/SR_BitMapCanvas.h"
#include "Service/Commands/DC_ColumnateCommands.h"
#include "Service/Persistence/GUT_CommandContext.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_MediaObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_Command.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QDialog>
#include <QGroupBox>
#include <QImage>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>

#include <cstdlib>

namespace {

QString ColumnateTr(const char* text)
{
    return QCoreApplication::translate("DS_AdvancedColumnateDlg", text);
}

template <class T>
T* ColumnateChild(QDialog* dialog, const char* name)
{
    // Null for a missing dialog or widget, so users of the result test it before use.
    return dialog ? dialog->findChild<T*>(QLatin1String(name)) : nullptr;
}

void ColumnateEnable(QWidget* widget, bool on)
{
    if (widget)
        widget->setEnabled(on);
}

int FieldValue(const QLineEdit* field)
{
    // Empty or non-numeric text gives 0, which the callers treat as not entered.
    return field ? field->text().trimmed().toInt() : 0;
}

void ShowNumber(QLineEdit* field, int value)
{
    // setText does not emit editingFinished, so writing a result into a field does not start
    // another recount.
    if (field)
        field->setText(QString::asprintf("%d", value));
}

// Gives each button its position in the name list as id; the mode tests elsewhere compare against
// these ids.
QButtonGroup* GroupOver(QGroupBox* box, QDialog* dialog, std::initializer_list<const char*> buttons)
{
    if (!box)
        return nullptr;
    auto* group = new QButtonGroup(box);
    int id = 0;
    for (const char* name : buttons) {
        if (QRadioButton* button = ColumnateChild<QRadioButton>(dialog, name))
            group->addButton(button, id);
        // Counts missing buttons too, so the ids of the remaining ones do not shift.
        ++id;
    }
    return group;
}

} // namespace

DS_AdvancedColumnateDlg::DS_AdvancedColumnateDlg(const AS_CellIterator& it, CAnimationSetObj* set, QWidget* parent)
    : UI_DialogController(nullptr, "Advanced Columnate Dialog")
    , m_it(it)
    , m_set(set)
{
    LoadDialog("forms/DS_AdvancedColumnateDlg.ui", parent);
    QDialog* dialog = GetDialog();
    // The values follow the member order of Side: preview, slider, media label, name field.
    m_from = {ColumnateChild<QLabel>(dialog, "m_fromPreviewLabel"), ColumnateChild<QSlider>(dialog, "m_fromSlider"),
              ColumnateChild<QLabel>(dialog, "m_fromMediaLabel"), ColumnateChild<QLineEdit>(dialog, "m_fromNameEdit")};
    m_to = {ColumnateChild<QLabel>(dialog, "m_toPreviewLabel"), ColumnateChild<QSlider>(dialog, "m_toSlider"),
            ColumnateChild<QLabel>(dialog, "m_toMediaLabel"), ColumnateChild<QLineEdit>(dialog, "m_toNameEdit")};
    m_exposeEachEdit = ColumnateChild<QLineEdit>(dialog, "m_exposeEachEdit");
    m_exposeLastEdit = ColumnateChild<QLineEdit>(dialog, "m_exposeLastEdit");
    m_loopCountEdit = ColumnateChild<QLineEdit>(dialog, "m_loopCountEdit");
    m_frameCountEdit = ColumnateChild<QLineEdit>(dialog, "m_frameCountEdit");
    auto* loopsBox = ColumnateChild<QGroupBox>(dialog, "m_loopsButtonGroup");
    auto* whereBox = ColumnateChild<QGroupBox>(dialog, "m_whereButtonGroup");
    m_loopsBox = loopsBox;
    m_whereBox = whereBox;
    m_loops = GroupOver(loopsBox, dialog, {"m_noneRadioButton", "m_continuousRadioButton", "m_forwardBackwardRadioButton"});
    m_where = GroupOver(whereBox, dialog, {"m_overwriteRadioButton", "m_insertRadioButton"});
    if (m_loops && m_loops->button(0))
        m_loops->button(0)->setChecked(true);
    if (m_where && m_where->button(0))
        m_where->button(0)->setChecked(true);
    UI_OKCancelButtons* buttons = InstallOKCancelButtons(UT_String("m_OKCancelButtons"));
    if (buttons)
        buttons->SetOKDefault(false);

    const auto setup = [](QLineEdit* field, int low, int high, const char* text) {
        if (!field)
            return;
        // The field owns its validator.
        field->setValidator(new QIntValidator(low, high, field));
        field->setText(QLatin1String(text));
    };
    setup(m_exposeEachEdit, 1, 999, "1");
    // Zero is allowed here, unlike for the other names: the last name may be exposed for no frame
    // at all.
    setup(m_exposeLastEdit, 0, 999, "1");
    setup(m_loopCountEdit, 0, 999, "0");
    setup(m_frameCountEdit, 0, 99999, "0");
    for (QLabel* label : {m_from.preview.data(), m_to.preview.data()}) {
        if (!label)
            continue;
        QPalette palette = label->palette();
        // DrawPreview reads the Window colour back as the picture's background, so label and
        // picture match.
        palette.setColor(QPalette::Window, palette.color(QPalette::Base));
        label->setPalette(palette);
        label->setAutoFillBackground(true);
    }

    m_level = m_it.GetNamedCellLevel();
    // Slider positions are numbers into this list, so the list must not change while the dialog is
    // open.
    if (m_level)
        m_level->GetNameCol(m_names);
    // Without names there is nothing to expose, so the inputs and the OK button are disabled.
    const bool some = TotalNames() > 0;
    for (Side* side : {&m_from, &m_to}) {
        ColumnateEnable(side->preview, some);
        ColumnateEnable(side->slider, some);
        ColumnateEnable(side->name, some);
    }
    for (QWidget* widget : {static_cast<QWidget*>(m_exposeEachEdit.data()), static_cast<QWidget*>(m_exposeLastEdit.data()),
                            m_loopsBox.data(), m_whereBox.data()})
        ColumnateEnable(widget, some);
    if (buttons)
        buttons->EnableBtnOK(some);
    // The counts belong to the looping modes.
    ColumnateEnable(m_loopCountEdit, false);
    ColumnateEnable(m_frameCountEdit, false);

    if (some) {
        QSize size = m_from.preview ? m_from.preview->size() : QSize(96, 96);
        // A minimum size set in the form takes precedence over the label's current size, which may
        // not be settled before the dialog is laid out.
        if (m_from.preview && m_from.preview->minimumSize().isValid() && !m_from.preview->minimumSize().isEmpty())
            size = m_from.preview->minimumSize();
        m_canvas = std::make_unique<SR_BitMapCanvasQImage>();
        m_canvas->Create(size.width(), size.height(), 32);
        m_canvas->SetWindowPos(0, 0, size.width(), size.height());
        m_renderer = std::make_unique<SR_BitMapRenderer>(true, true, false, false, true, true, false);
        m_frames = std::make_unique<VS_FrameRenderer>();
        // The frame renderer receives plain pointers to the canvas and renderer, so both are
        // created first and must stay alive while it is used.
        m_frames->Setup(true, unsigned(size.width()), unsigned(size.height()), m_canvas.get(), nullptr, m_renderer.get(),
                        32);
        SetupOneSlider(m_from);
        SetupOneSlider(m_to);
    } else {
        for (Side* side : {&m_from, &m_to})
            if (side->media)
                side->media->clear();
    }

    // The signals are connected last, so the initial values set above do not run the handlers.
    if (m_from.name)
        connect(m_from.name, &QLineEdit::editingFinished, this, &DS_AdvancedColumnateDlg::OnFromNameChanged);
    if (m_to.name)
        connect(m_to.name, &QLineEdit::editingFinished, this, &DS_AdvancedColumnateDlg::OnToNameChanged);
    if (m_from.slider)
        connect(m_from.slider, &QSlider::valueChanged, this, &DS_AdvancedColumnateDlg::OnFromSliderValueChanged);
    if (m_to.slider)
        connect(m_to.slider, &QSlider::valueChanged, this, &DS_AdvancedColumnateDlg::OnToSliderValueChanged);
    if (m_exposeEachEdit)
        connect(m_exposeEachEdit, &QLineEdit::editingFinished, this, &DS_AdvancedColumnateDlg::OnExposeEachChanged);
    if (m_exposeLastEdit)
        connect(m_exposeLastEdit, &QLineEdit::editingFinished, this, &DS_AdvancedColumnateDlg::OnExposeLastChanged);
    if (m_loops)
        connect(m_loops, &QButtonGroup::idClicked, this, &DS_AdvancedColumnateDlg::OnLoopModeChanged);
    if (m_frameCountEdit)
        connect(m_frameCountEdit, &QLineEdit::editingFinished, this, &DS_AdvancedColumnateDlg::OnFrameCountChanged);
    if (m_loopCountEdit)
        connect(m_loopCountEdit, &QLineEdit::editingFinished, this, &DS_AdvancedColumnateDlg::OnLoopCountChanged);
}

// Defined where the types held by the unique_ptr members are complete.
DS_AdvancedColumnateDlg::~DS_AdvancedColumnateDlg() = default;

int DS_AdvancedColumnateDlg::TotalNames() const
{
    int total = 0;
    for (const AS_MediaName& record : m_names)
        total += int(record.GetNames().size());
    return total;
}

// Walks the records, subtracting each size until the number fits. With records of 3 and 2 names, 4
// becomes 4 - 3 = 1 in the second record, giving {1, 1}. Numbers out of range give {0, 0}, as does
// an empty list, so callers must still compare the record with the list size.
std::pair<unsigned, unsigned> DS_AdvancedColumnateDlg::Locate(int global) const
{
    if (global < 0)
        return {0, 0};
    for (std::size_t record = 0; record < m_names.size(); ++record) {
        const int size = int(m_names[record].GetNames().size());
        if (global < size)
            return {unsigned(record), unsigned(global)};
        global -= size;
    }
    return {0, 0};
}

// The inverse of Locate: with records of 3 and 2 names, {1, 1} gives 3 + 1 = 4.
int DS_AdvancedColumnateDlg::GlobalOf(unsigned record, unsigned index) const
{
    int global = 0;
    for (unsigned r = 0; r < record && r < m_names.size(); ++r)
        global += int(m_names[r].GetNames().size());
    return global + int(index);
}

void DS_AdvancedColumnateDlg::SetupOneSlider(Side& side)
{
    const int total = TotalNames();
    if (total > 0) {
        ColumnateEnable(side.slider, true);
        ColumnateEnable(side.name, true);
        if (side.slider) {
            side.slider->setValue(0);
            side.slider->setRange(0, total - 1);
        }
        // Called directly, because the slider's signal is not connected yet during construction.
        ShowIndex(side, 0);
    } else {
        if (side.media)
            side.media->clear();
        if (side.slider) {
            side.slider->setValue(0);
            side.slider->setEnabled(false);
        }
        if (side.name) {
            side.name->setEnabled(false);
            side.name->clear();
        }
    }
}

void DS_AdvancedColumnateDlg::ShowIndex(Side& side, int global)
{
    const auto [record, index] = Locate(global);
    if (record < m_names.size()) {
        const AS_MediaName& names = m_names[record];
        if (side.name && index < names.GetNames().size()) {
            // While this counter is above zero NameChanged returns at once, so text set by the
            // program is not looked up as if it had been typed.
            ++m_lookup;
            side.name->setText(names.GetNames()[index].ToQString());
            --m_lookup;
        }
        if (side.media)
            side.media->setText(names.GetName().ToQString());
    }
    DrawPreview(side.preview, global);
}

void DS_AdvancedColumnateDlg::OnFromSliderValueChanged(int value)
{
    ShowIndex(m_from, value);
    UpdateCounts();
}

void DS_AdvancedColumnateDlg::OnToSliderValueChanged(int value)
{
    ShowIndex(m_to, value);
    UpdateCounts();
}

void DS_AdvancedColumnateDlg::OnFromNameChanged()
{
    NameChanged(m_from);
}

void DS_AdvancedColumnateDlg::OnToNameChanged()
{
    NameChanged(m_to);
}

void DS_AdvancedColumnateDlg::NameChanged(Side& side)
{
    if (m_lookup > 0 || !side.name || side.name->text().isEmpty() || m_names.empty())
        return;
    // Opening the warning box can take the focus from the field and make it emit editingFinished
    // again; the raised counter stops that nested call.
    ++m_lookup;
    // Only the record the slider currently points into is searched, so a name that exists in
    // another record is reported as not found. The slider then stays where it was.
    const unsigned record = Locate(side.slider ? side.slider->value() : 0).first;
    const std::vector<UT_String>& names = m_names[record].GetNames();
    const QString typed = side.name->text();
    std::size_t found = names.size();
    for (std::size_t j = 0; j < names.size(); ++j)
        if (names[j].ToQString().compare(typed, Qt::CaseInsensitive) == 0) {
            found = j;
            break;
        }
    if (found < names.size()) {
        const int global = GlobalOf(record, unsigned(found));
        if (side.slider) {
            // The slider's handler would update the texts, preview and counts a second time; the
            // lines below already do this.
            const QSignalBlocker quiet(side.slider);
            side.slider->setValue(global);
        }
        // Replaces the typed text with the stored spelling, since the comparison ignores case.
        side.name->setText(names[found].ToQString());
        if (side.media)
            side.media->setText(m_names[record].GetName().ToQString());
        // The recount reads the slider, so it has to follow setValue.
        UpdateCounts();
        DrawPreview(side.preview, global);
    } else {
        UT_WarningMessage(UT_String(ColumnateTr("Drawing not found.\n[E1060]")));
    }
    --m_lookup;
}

void DS_AdvancedColumnateDlg::DrawPreview(QLabel* label, int global)
{
    if (!label)
        return;
    bool shown = false;
    const auto [record, index] = Locate(global);
    if (m_canvas && m_level && record < m_names.size()) {
        // A record with media is rendered through the frame renderer, which draws into m_canvas. A
        // record without media takes its drawing by name from the current level.
        const UT_ShareBase* shared = m_names[record].GetMedia();
        auto* media = const_cast<AS_MediaObj*>(dynamic_cast<const AS_MediaObj*>(shared));
        auto* drawings = dynamic_cast<AS_DrawingLevelObj*>(m_it.GetCurrentLevelPtr());
        if (media && m_frames) {
            shown = VS_RenderUtil::RenderMedia(*m_frames, media, index);
        } else if (!shared && drawings && index < m_names[record].GetNames().size()) {
            if (AS_DopeSheetDrawingObj* drawing = drawings->GetDrawing(m_names[record].GetNames()[index])) {
                m_renderer->FreeTextureMemory();
                const QColor window = label->palette().color(QPalette::Window);
                // The canvas still holds the previous preview, so it is filled before the new
                // drawing is rendered.
                m_canvas->GetImage()->fill(window.rgb());
                VS_RenderUtil::RenderDrawing(drawing, m_it.GetDopeSheet(), m_canvas.get(),
                                             VS_RGBA(window.red(), window.green(), window.blue(), 255), m_renderer.get(),
                                             true, true);
                shown = true;
            }
        }
    }
    // When nothing could be rendered the label is emptied, so it does not keep the picture of
    // another name.
    if (shown && m_canvas->GetImage())
        label->setPixmap(QPixmap::fromImage(*m_canvas->GetImage()));
    else
        label->setPixmap(QPixmap());
}

// Counts the names from one end to the other, both included and in either direction, and stores
// both positions for Accept. Within one record, indices 5 and 2 give 3 + 1 = 4.
int DS_AdvancedColumnateDlg::GetDrawingRange()
{
    m_fromPos = Locate(m_from.slider ? m_from.slider->value() : 0);
    m_toPos = Locate(m_to.slider ? m_to.slider->value() : 0);
    if (m_fromPos.first == m_toPos.first)
        return std::abs(int(m_toPos.second) - int(m_fromPos.second)) + 1;
    const auto& early = m_fromPos.first < m_toPos.first ? m_fromPos : m_toPos;
    const auto& late = m_fromPos.first < m_toPos.first ? m_toPos : m_fromPos;
    // Across records, the rest of the earlier record, all records between and the start of the
    // later one are added. With sizes 3 and 2, {0, 1} to {1, 0} gives (3 - 1) + 0 + 1 = 3.
    int range = int(m_names[early.first].GetNames().size()) - int(early.second);
    for (unsigned r = early.first + 1; r < late.first; ++r)
        range += int(m_names[r].GetNames().size());
    return range + int(late.second) + 1;
}

int DS_AdvancedColumnateDlg::LoopMode() const
{
    // The group returns -1 when no button is checked; UpdateCounts treats that like mode 0.
    return m_loops ? m_loops->checkedId() : 0;
}

// Recomputes the totals from the fields and stores them. The base length is the last exposure plus
// the other names times their exposure: 4 names, each 2 and last 1, give 1 + 2 * 3 = 7 frames.
void DS_AdvancedColumnateDlg::UpdateCounts()
{
    int range = GetDrawingRange();
    int each = FieldValue(m_exposeEachEdit);
    if (each <= 0) {
        each = 1;
        ShowNumber(m_exposeEachEdit, 1);
    }
    int last = FieldValue(m_exposeLastEdit);
    if (last < 0) {
        last = each;
        ShowNumber(m_exposeLastEdit, each);
    }
    m_exposeEach = each;
    m_exposeLast = last;
    m_forwardBackward = false;
    int frames = 0;
    int loops = 1;
    const int mode = LoopMode();
    if (mode != 1 && mode != 2) {
        frames = last + each * (range - 1);
    } else {
        if (mode == 2) {
            m_forwardBackward = true;
            // Going back repeats neither end: 4 names make 2 * 4 - 2 = 6 steps. A single name
            // would give 0 and is set to 1.
            range = 2 * range - 2;
            if (range == 0)
                range = 1;
        }
        const int base = last + each * (range - 1);
        // Reached with one name and a last exposure of 0. It also keeps the division below from
        // dividing by zero.
        if (base <= 0) {
            // A lone name exposed for no frame fills nothing, however often
            // it runs.
            loops = 0;
            frames = 0;
        } else if (m_frameCountTyped) {
            // A typed frame count is raised until it holds at least one run. With a base of 11 in
            // forward-backward mode, a typed 5 becomes 12.
            if (m_frameCount < base)
                m_frameCount = m_forwardBackward ? base + 1 : base;
            // Only whole runs are counted, while the frame count stays as typed: 25 frames over a
            // base of 11 show 2 loops.
            loops = m_frameCount / base;
            frames = m_frameCount;
        } else {
            loops = m_loopCountTyped ? m_loopCount : 1;
            // Forward-backward adds one more exposure after the final run. With a base of 11, each
            // 2 and one loop, this gives 11 + 2 = 13 frames.
            frames = base * loops + (m_forwardBackward ? each : 0);
        }
    }
    m_frameCount = frames;
    m_loopCount = loops;
    ShowNumber(m_frameCountEdit, frames);
    ShowNumber(m_loopCountEdit, loops);
}

void DS_AdvancedColumnateDlg::OnLoopCountChanged()
{
    // The count typed last decides, so a typed frame count no longer applies and is derived from
    // the loops.
    m_frameCountTyped = false;
    const int value = FieldValue(m_loopCountEdit);
    if (value <= 0) {
        m_loopCountTyped = false;
        // Empty or zero input clears the other field and returns without a recount, which would
        // write numbers into both fields again.
        if (m_frameCountEdit)
            m_frameCountEdit->clear();
        return;
    }
    m_loopCountTyped = true;
    m_loopCount = value;
    UpdateCounts();
}

void DS_AdvancedColumnateDlg::OnFrameCountChanged()
{
    const int value = FieldValue(m_frameCountEdit);
    if (value <= 0) {
        m_frameCountTyped = false;
        m_loopCountTyped = false;
        if (m_loopCountEdit)
            m_loopCountEdit->clear();
        return;
    }
    // From now on the loops follow from the frames, so the loop flag is dropped.
    m_frameCountTyped = true;
    m_loopCountTyped = false;
    m_frameCount = value;
    UpdateCounts();
}

void DS_AdvancedColumnateDlg::OnLoopModeChanged(int id)
{
    // Id 0 is the mode without looping, where both counts are results and not input.
    ColumnateEnable(m_loopCountEdit, id != 0);
    ColumnateEnable(m_frameCountEdit, id != 0);
    UpdateCounts();
}

void DS_AdvancedColumnateDlg::OnExposeEachChanged()
{
    UpdateCounts();
}

void DS_AdvancedColumnateDlg::OnExposeLastChanged()
{
    UpdateCounts();
}

void DS_AdvancedColumnateDlg::Accept()
{
    // A field still being edited reports its value through editingFinished on losing focus, so
    // this must come before the members are read below.
    InsureFocusLoss();
    if (TotalNames() > 0 && m_set && m_it.GetDopeSheet()) {
        // Id 1 is the second button, insert; without the group the command overwrites.
        const bool insert = m_where && m_where->checkedId() == 1;
        // The positions go in as chosen, even when the first lies after the last. The frame count
        // is limited to zero or more, because a negative number would turn into a huge unsigned
        // one.
        UT_Command* undo = DC_AdvancedColumnate(
            m_set, m_it, m_names, m_fromPos.first, m_fromPos.second, m_toPos.first, m_toPos.second,
            unsigned(m_exposeEach), unsigned(m_exposeLast), unsigned(std::max(m_frameCount, 0)),
            m_forwardBackward ? 1u : 0u, insert, GUT_CommandContext(m_it.GetDopeSheet()->GetId()));
        // The command goes to the undo manager if there is one and is deleted here otherwise;
        // deleting a null command does nothing.
        if (undo && m_set->GetUndoRedoManager())
            m_set->GetUndoRedoManager()->AddUndo(undo, UT_String(ColumnateTr("Advanced Cycle")));
        else
            delete undo;
    }
    UI_DialogController::Accept();
}
