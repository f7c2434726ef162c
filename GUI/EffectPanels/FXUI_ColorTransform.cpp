/*
 * Edits eight channels of an FX_ColorTransform, with one channel index tying together the edit,
 * slider, number and effect curve. Indices 0 to 3 are multipliers and 4 to 7 are addends, whose
 * shown values sit at index minus 4. Refresh carries values from the effect through SetMult and
 * SetAdd to sliders, numbers and edits. In the other direction, an edit or slider updates its
 * number and Commit runs a command for that channel. The shown values record what the panel last
 * displayed, which lets a refresh skip unchanged channels and a rejected entry be put back.
 */
#include "GUI/EffectPanels/FXUI_ColorTransform.h"

#include "GUI/Widgets/UI_DialogController.h"
#include "GUI/Widgets/UI_WidgetFactory.h"
#include "GUI/Windows/Commands/GUT_LineEdit.h"
#include "Service/Commands/DC_EffectCommands.h"
#include "Service/Effects/FX_Effects.h"
#include "Service/Functions/CInterpolation.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QAbstractSlider>
#include <QCheckBox>
#include <QDoubleValidator>
#include <QIntValidator>
#include <QLineEdit>
#include <QSignalBlocker>

#include <cmath>

namespace {

// The order is fixed: the same index goes to GetChannel() and is cast to the command's data type,
// so moving a name here would connect an edit to another channel.
const char* const kChannelEdits[FXUI_ColorTransform::kChannels] = {
    "multRedEdit", "multGreenEdit", "multBlueEdit", "multAlphaEdit",
    "addRedEdit",  "addGreenEdit",  "addBlueEdit",  "addAlphaEdit",
};
const char* const kChannelSliders[FXUI_ColorTransform::kChannels] = {
    "multRedSlider", "multGreenSlider", "multBlueSlider", "multAlphaSlider",
    "addRedSlider",  "addGreenSlider",  "addBlueSlider",  "addAlphaSlider",
};

bool IsMultiplier(int channel)
{
    return channel < 4;
}

int MultiplierPosition(double value)
{
    // Maps 0 to 2 onto slider positions 0 to 1000, so 1.0 lands on 500. Truncation drops what a
    // step can't hold: 1.2345 gives 617.25, hence 617, which SliderValue reads back as 1.234.
    return int(std::trunc(0.5 * value * 1000.0));
}

} // namespace

FXUI_ColorTransform::FXUI_ColorTransform(QWidget* parent, const char* name)
    : FXUI_EffectPanel(parent, name)
{}

void FXUI_ColorTransform::RegisterWidget()
{
    UI_WidgetFactory::RegisterCreator(QStringLiteral("FXUI_ColorTransform"),
                                      [](QWidget* parent, const QString& name) {
                                          return new FXUI_ColorTransform(parent, name.toUtf8().constData());
                                      });
}

void FXUI_ColorTransform::FinishCreate()
{
    ShowEffectPicture("icons/effects/colourtransformicon.png");
    SetUpKeyFrameButtons();
    for (int c = 0; c < kChannels; ++c) {
        QLineEdit* edit = m_edits[c] = findChild<QLineEdit*>(QString::fromLatin1(kChannelEdits[c]));
        if (edit) {
            if (IsMultiplier(c)) {
                auto* validator = new QDoubleValidator(0.0, 2.0, 3, edit);
                // Standard notation keeps exponent forms such as 1e0 from being accepted.
                validator->setNotation(QDoubleValidator::StandardNotation);
                edit->setValidator(validator);
            } else {
                edit->setValidator(new QIntValidator(-255, 255, edit));
            }
            if (auto* line = qobject_cast<GUT_LineEdit*>(edit))
                connect(line, &GUT_LineEdit::lostFocus, this, &GUT_BasePanelDlg::OnLineEditLostFocus);
            // With a validator set, Qt emits returnPressed only for acceptable text.
            connect(edit, &QLineEdit::returnPressed, this, &GUT_BasePanelDlg::OnLineEditLostFocus);
        }
        QAbstractSlider* slider = m_sliders[c] = findChild<QAbstractSlider*>(QString::fromLatin1(kChannelSliders[c]));
        if (slider) {
            connect(slider, &QAbstractSlider::valueChanged, this, &FXUI_ColorTransform::OnSliderChange);
            connect(slider, &QAbstractSlider::sliderPressed, this, &FXUI_ColorTransform::OnSliderPressed);
            connect(slider, &QAbstractSlider::sliderMoved, this, &FXUI_ColorTransform::OnSliderMoved);
            connect(slider, &QAbstractSlider::sliderReleased, this, &FXUI_ColorTransform::OnSliderReleased);
        }
        m_numbers[c].SetUnit(IsMultiplier(c) ? UT_Number::ePercent : UT_Number::eNone);
        // Multipliers of 1 and addends of 0 leave a colour unchanged. The UpdateData(false) below
        // prints these until a refresh brings an effect's values.
        m_numbers[c].SetValue(IsMultiplier(c) ? 1.0 : 0.0);
    }
    m_flatten = findChild<QCheckBox*>(QStringLiteral("flattenCB"));
    if (m_flatten)
        connect(m_flatten, &QCheckBox::stateChanged, this, &FXUI_ColorTransform::OnFlattenStateChanged);
    UpdateData(false);
    UI_DialogController::CorrectCustomFont(this);
}

void FXUI_ColorTransform::UpdateData(bool fromEdits)
{
    for (int c = 0; c < kChannels; ++c) {
        if (!m_edits[c])
            continue;
        if (fromEdits)
            m_numbers[c].InputValue(UT_String(m_edits[c]->text()));
        else
            ShowText(m_edits[c], m_numbers[c].OutputValue(false).ToQString().trimmed());
    }
}

void FXUI_ColorTransform::SetMult(int channel, double m)
{
    // An unchanged value leaves slider, number and edits alone. The exact comparison is enough
    // because m_shownMult holds the very value passed in last or the one set by a drag.
    if (m == m_shownMult[channel])
        return;
    if (QAbstractSlider* slider = m_sliders[channel]) {
        // An unblocked setValue would emit valueChanged, and OnSliderChange would commit the value
        // just read from the effect, rounded to a slider step.
        const QSignalBlocker blocker(slider);
        slider->setValue(MultiplierPosition(m));
    }
    m_numbers[channel].SetValue(m);
    m_shownMult[channel] = m;
    if (!m_batchingRefresh)
        UpdateData(false);
}

void FXUI_ColorTransform::SetAdd(int channel, int a)
{
    // Takes channels 4 to 7 only, since channel 4 maps to m_shownAdd[0] and channel 7 to
    // m_shownAdd[3]. A lower channel would index before the array.
    if (a == m_shownAdd[channel - 4])
        return;
    if (QAbstractSlider* slider = m_sliders[channel]) {
        const QSignalBlocker blocker(slider);
        slider->setValue(a);
    }
    m_numbers[channel].SetValue(a);
    m_shownAdd[channel - 4] = a;
    if (!m_batchingRefresh)
        UpdateData(false);
}

double FXUI_ColorTransform::ShownValue(int channel) const
{
    return IsMultiplier(channel) ? m_shownMult[channel] : m_shownAdd[channel - 4];
}

void FXUI_ColorTransform::Refresh()
{
    if (!TakeCurrentLevel())
        return;
    FX_ColorTransform* effect = Effect<FX_ColorTransform>();
    if (!effect)
        return;
    const int frame = LocalFrame();
    // The red multiplier stands for all channels here: its key points and duration decide whether
    // the whole panel is editable and which key-frame buttons are enabled.
    CInterpolation* red = effect->GetChannel(FX_ColorTransform::eRedMultiplier);
    const bool atKey = red->GetKeyPointNumber(frame) >= 0;
    if (m_flatten) {
        const QSignalBlocker blocker(m_flatten);
        m_flatten->setChecked(effect->m_flatten);
    }
    for (int c = 0; c < kChannels; ++c) {
        if (m_edits[c])
            m_edits[c]->setEnabled(atKey);
        if (m_sliders[c])
            m_sliders[c]->setEnabled(atKey);
    }
    ShowNote(KeyFrameNote(atKey));
    const int duration = red->GetDuration();
    // Excludes the first and last frames, where a key can be neither added nor removed from this
    // panel. With a duration of 10, frames 1 to 8 qualify.
    const bool inner = 0 < frame && frame < duration - 1;
    if (AddButton())
        AddButton()->setEnabled(inner && !atKey);
    if (RemoveButton())
        RemoveButton()->setEnabled(inner && atKey);
    // The values first, then one print of every edit.
    m_batchingRefresh = true;
    for (int c = 0; c < kChannels; ++c) {
        // During a drag the effect still has the old value, so reading it would pull the slider
        // back from under the mouse. The shown values are used until the release.
        const double value = m_sliderPressed ? ShownValue(c) : effect->GetChannel(c)->ValueAt(frame);
        if (IsMultiplier(c))
            SetMult(c, value);
        else
            SetAdd(c, int(value));
    }
    m_batchingRefresh = false;
    UpdateData(false);
}

int FXUI_ColorTransform::ChannelOfEdit(const QObject* edit) const
{
    for (int c = 0; c < kChannels; ++c)
        if (edit && m_edits[c] == edit)
            return c;
    return -1;
}

int FXUI_ColorTransform::ChannelOfSlider(const QObject* slider) const
{
    for (int c = 0; c < kChannels; ++c)
        if (slider && m_sliders[c] == slider)
            return c;
    return -1;
}

double FXUI_ColorTransform::SliderValue(int channel, int position) const
{
    // Inverse of MultiplierPosition: position 250 gives 0.5. An addend's position is already its
    // value.
    return IsMultiplier(channel) ? position / 1000.0 * 2.0 : double(position);
}

void FXUI_ColorTransform::OnSliderMoved(int position)
{
    // sender() identifies the channel, so this works only while a slider's signal is being
    // handled. OnSliderChange calls it directly within its own slot call, where the sender is
    // still the slider.
    const int c = ChannelOfSlider(sender());
    if (c < 0)
        return;
    const double value = SliderValue(c, position);
    if (IsMultiplier(c))
        m_shownMult[c] = value;
    else
        m_shownAdd[c - 4] = int(value);
    m_numbers[c].SetValue(value);
    NotifyShown();
}

void FXUI_ColorTransform::OnSliderReleased()
{
    // The flag must be cleared first, or OnSliderChange would return early and the dragged value
    // would never be committed.
    m_sliderPressed = false;
    if (auto* slider = qobject_cast<QAbstractSlider*>(sender()))
        OnSliderChange(slider->value());
}

void FXUI_ColorTransform::OnSliderChange(int position)
{
    // valueChanged also fires during a drag and is ignored here, which keeps a drag to one commit.
    // A change without a press, such as an arrow key step, goes on and commits at once.
    if (m_sliderPressed)
        return;
    OnSliderMoved(position);
    const int c = ChannelOfSlider(sender());
    if (c < 0 || !Effect<FX_ColorTransform>())
        return;
    const double value = SliderValue(c, position);
    m_numbers[c].SetValue(value);
    UpdateData(false);
    Commit(c, value);
    NotifyShown();
}

void FXUI_ColorTransform::Commit(int channel, double value)
{
    FX_ColorTransform* effect = Effect<FX_ColorTransform>();
    if (!effect)
        return;
    // The command receives the channel's existing curve along with the frame and the new value.
    DC_UpdateColorTransformCommand::FunctionWithInfo info(CurrentFrame(), value, *effect->GetChannel(channel));
    DC_UpdateColorTransformCommand command(Project(), LevelId(),
                                           DC_UpdateColorTransformCommand::enCTDataType(channel), info, SceneId());
    Run(command, tr("Change Colour Transform"));
}

bool FXUI_ColorTransform::IsDataChanged(const char* editName)
{
    // An unknown name counts as changed and returns before the edits are read.
    int c = -1;
    for (int k = 0; k < kChannels; ++k)
        if (qstrcmp(kChannelEdits[k], editName) == 0)
            c = k;
    if (c < 0)
        return true;
    const double before = m_numbers[c].GetValue();
    // Has a side effect: all the edits are read into their numbers, so the old value must be taken
    // before this call.
    UpdateData(true);
    double after = m_numbers[c].GetValue();
    // Addends are whole numbers, so typing 12.7 over 12 truncates to 12 and is no change.
    if (!IsMultiplier(c))
        after = std::trunc(after);
    return std::fabs(before - after) > 0.001;
}

bool FXUI_ColorTransform::IsValidEntry(double value, double minimum, double maximum)
{
    // Both limits are themselves allowed. NaN would pass both comparisons, which is why the caller
    // tests isfinite first.
    if (value < minimum) {
        UT_WarningMessage(UT_String(
            tr("The minimum value is %s.\n[E1078]").replace(QLatin1String("%s"), QString::number(minimum, 'f', 2))));
        return false;
    }
    if (value > maximum) {
        UT_WarningMessage(UT_String(
            tr("The maximum value is %s.\n[E1079]").replace(QLatin1String("%s"), QString::number(maximum, 'f', 2))));
        return false;
    }
    return true;
}

void FXUI_ColorTransform::OnEditLostFocus()
{
    const QObject* edit = sender();
    const int c = ChannelOfEdit(edit);
    const QByteArray name = edit ? edit->objectName().toLatin1() : QByteArray();
    if (!IsDataChanged(name.constData())) {
        UpdateData(false);
        return;
    }
    if (c < 0)
        return;
    UpdateData(true);
    const double value = m_numbers[c].GetValue();
    // A non-finite entry is rejected here without a warning, because IsValidEntry is not reached.
    // Addends are truncated before the test, so -255.4 becomes -255 and is accepted.
    const bool accepted = std::isfinite(value)
                          && (IsMultiplier(c) ? IsValidEntry(value, 0.0, 2.0)
                                              : IsValidEntry(std::trunc(value), -255.0, 255.0));
    FX_ColorTransform* effect = Effect<FX_ColorTransform>();
    if (!accepted) {
        // Puts back the value last shown, so the rejected one does not stay in the number and get
        // printed again.
        m_numbers[c].SetValue(ShownValue(c));
        UpdateData(false);
    } else if (effect && effect->GetChannel(c)->GetKeyPointNumber(LocalFrame()) >= 0) {
        Commit(c, IsMultiplier(c) ? value : std::trunc(value));
    }
    NotifyShown();
}

void FXUI_ColorTransform::OnFlattenStateChanged(int state)
{
    FX_ColorTransform* effect = Effect<FX_ColorTransform>();
    if (!effect)
        return;
    // A drawing switch, kept out of the undo history.
    effect->m_flatten = state == Qt::Checked;
    NotifyShown();
}

void FXUI_ColorTransform::OnAddKeyFrame()
{
    RunKeyFrameCommand<DC_AddColorTransformPointCommand>(tr("Add CT KeyFrame"));
}

void FXUI_ColorTransform::OnRemoveKeyFrame()
{
    RunKeyFrameCommand<DC_DeleteColorTransformPointCommand>(tr("Remove CT KeyFrame"));
}
